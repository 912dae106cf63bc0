// Fuzz target: any bytes as a kind-4098 worksheet file on the disk, read end
// to end through its container the way the open path reads it: the header
// (with the search for the label and the cut of what follows it), the
// password when the file asks for one, the records out of the container's
// value, the extended objects kept beside them and the document
// information; then each text of the document information peeked at from
// the file on disk. A read must end with 0 or a message, never crash,
// overrun or leak.
#include <win/dos.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arith.h"
#include "bento.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "charset.h"
#include "docinfo.h"
#include "filehandle.h"
#include "fscall.h"
#include "namedict.h"
#include "openfile.h"
#include "pathobj.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksread.h"
#include "workdir.h"

// The program's transfer flags (bit 3: the caller reads on after the
// records).
extern uint16_t g_exchangeFlags;

namespace {

// The password the protected seeds were saved with.
constexpr const char* kSeedPassword = "tiger";

struct Scratch {
  std::string host;   // the input file on the disk
  PathObj path;       // its DOS path
  int16_t file = 0;   // the open file the reads fill
  bool ready = false;
};

void clearStore() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  CellStoreInit();
}

// Once per process: the headless environment, the texts, an empty store, a
// folder of this process's own on C: (so that parallel fuzzing jobs never
// share the file), one open file and the container session.
Scratch& start() {
  static Scratch s = [] {
    Scratch r;
    setenv("WINLAYER_HEADLESS", "1", 0);
    setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
    setenv("WINLAYER_HOME", VLX_FUZZ_TMP, 0);
    char dos[260];
    if (DosPathFromHost(std::getenv("WINLAYER_PROGRAM_DIR"), dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    LoadMainTextFile("Z5WTXT1.RI");
    ArithModeSelect(0);
    ValueStackInit();
    clearStore();
    CellWritersInit();
    const std::string name = "F" + std::to_string(getpid() % 10000000);
    const std::string dir = "C:\\" + name;
    const std::string hostDir = DosPathToHostString("C:\\") + "/" + name;
    mkdir(hostDir.c_str(), 0755);
    if (OsSelectDrive(3) != 0 || OsChangeDir(dir.c_str(), 0) != 0) return r;
    WorkDirStartup((dir + "\\").c_str(), (dir + "\\").c_str(), "");
    if (FileListReset(0) != 0) return r;
    FileOpenDesc desc{};
    if (FileRecordCreate(&desc, 1) != 0) return r;
    r.file = CurrentFile();
    r.host = hostDir + "/IN.WK4";
    if (PathFromText(&r.path, (dir + "\\IN.WK4").c_str()) != 0) return r;
    r.ready = BentoSessionStart() == 1;
    return r;
  }();
  return s;
}

bool writeInput(const std::string& host, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return false;
  bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scratch& s = start();
  if (!s.ready || size > 300000) return 0;
  // The label recovery cuts the file: every input gets a fresh copy.
  if (!writeInput(s.host, data, size)) return 0;
  BentoErrorClass = 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenReserve(&s.path, &h, 0) != 0) return 0;
  CurrentFileHandle = h;
  PathCopy(&CurrentFilePath, &s.path);
  // Half the inputs leave the value just after their last record.
  g_exchangeFlags = (size & 1) ? kTransferReadsOn : 0;

  FileIoStateReset();
  g_wksRead.targetFile = s.file;
  g_wksRead.firstSheet = 0;
  g_wksRead.sheetCount = 3;
  g_wksRead.target = MakeCellAddr(0, 0, 0);
  WksHeaderInfo info{};
  int r = FileReadHeader(&h, 1, &info);
  if (r == kMsgReadPassword) {
    // A wrong password first (the verifier must survive it), then the
    // seeds' own; any other file stays locked.
    const uint16_t verifier = PasswordState;
    PasswordVerify("lion");
    PasswordState = verifier;
    r = PasswordVerify(kSeedPassword);
  }
  if (r == 0) {
    g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
    FileCharsetSelect();
    r = WksReadRecords(&h, kReadOpen, 0);
    if (r == 0 && CurrentContainer) ExtendedObjectsRead();
  }
  if (CurrentContainer) DocInfoOpenObjects();

  FileHandleCloseReserve(&h);
  FileHandleSetClosed(&CurrentFileHandle);
  // Buffers of several sizes, the smallest of one byte.
  for (int field = 0; field < 6; ++field) {
    char text[300];
    DocInfoPeek(&s.path, field, text, 1 + int((size + unsigned(field) * 97) % sizeof text));
  }
  g_exchangeFlags = 0;
  ExtendedObjectsFree();
  WksPasswordClear();
  clearStore();
  // The open file goes as a closed worksheet goes, with its names and
  // references; the next input reads into a new one.
  FileCloseAll(0);
  NameDictFree(&g_rangeNameDict);
  FileListReset(0);
  FileOpenDesc desc{};
  s.ready = FileRecordCreate(&desc, 1) == 0;
  s.file = CurrentFile();
  ValueStackInit();
  return 0;
}
