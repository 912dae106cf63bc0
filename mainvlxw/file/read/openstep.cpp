// The file open step and the probes that the file dialogs run through it.
#include "fileopen.h"

#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "charset.h"
#include "fileerr.h"
#include "fileops.h"
#include "filesave.h"
#include "mbcs.h"
#include "openfile.h"
#include "prompt.h"
#include "recalc.h"
#include "ritext.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"
#include "workdir.h"

FileOpenState g_fileOpen{};

namespace {

constexpr uint8_t kHeaderFlagBit1 = 2;   // the file asks to be reserved
constexpr uint8_t kHeaderFlagBit2 = 4;
// The save extension, and the extensions of the spreadsheet translator's
// formats.
constexpr uint16_t kTextExtSave = 3331, kTextExtForeignA = 3393, kTextExtForeignB = 3398;
// The file the retrieve command opens when the engine names none.
constexpr uint16_t kTextDefaultFile = 3384;
// The tool that reads the files of other spreadsheet products.
constexpr const char* kTranslatorTool = "Foreign Sheet Translator";

// The state and the current file that a failed step puts back.
struct Saved {
  FileOpenState state;
  FileHandleRec handle;
  PathObj path;
};

void save(Saved* s) {
  s->state = g_fileOpen;
  s->handle = CurrentFileHandle;
  PathCopy(&s->path, &CurrentFilePath);
}
void restore(const Saved& s) {
  g_fileOpen = s.state;
  CurrentFileHandle = s.handle;
  PathCopy(&CurrentFilePath, &s.path);
}

void closeAny() { FileHandleCloseAny(&CurrentFileHandle); }

bool extIs(const PathObj* p, uint16_t text) {
  char ext[kPathTextMax + 1], want[16] = "";
  PathGetPart(ext, p, kPartExt);
  MessageText(text, want, sizeof want);
  return want[0] != 0 && StrCompareNoCase(ext, want) == 0;
}

int probeStep(PathObj* path, int kind, uint16_t FileOpenState::* flag) {
  PathObj p;
  PathCopy(&p, path);
  if (kind) FileKindExists(&p, kind);
  g_fileOpen.*flag = 1;
  FileOpenStep(0, p.text);
  const int left = g_fileOpen.*flag;
  g_fileOpen.*flag = 0;
  return left;
}

}  // namespace

int FileOpenStep(int mode, const char* name) {
  // A file prompt's watchers see the name first.
  if (int a = FileNamePromptHook(name); a != 0 && a != 1) return a;
  Saved before;
  save(&before);
  g_fileReopenFlag = 0;
  g_fileOpen.reserveObtained = 0;
  g_fileOpen.autoSaveActive = AutoSaveEnabled() ? 1 : 0;
  const int16_t target = g_wksRead.targetFile;
  FileSelect(target);

  PathObj completed{};
  if (int e = PathApplyExtension(name, &completed, nullptr, 0)) {
    restore(before);
    return e;
  }
  PathCopy(&CurrentFilePath, &completed);
  PathClear(&g_fileOpen.sourcePath);
  FileHandleSetClosed(&CurrentFileHandle);

  PathObj probe;
  PathCopy(&probe, &CurrentFilePath);
  // A file the property library read was renamed to the save extension as
  // it came in: that is the name it is open under.
  if (g_wksRead.propertyFlag && probe.extLen > 0) {
    char save[16] = "";
    MessageText(kTextExtSave, save, sizeof save);
    if (save[0]) PathSetComponents(&probe, nullptr, save, 1);
  }
  int16_t open = -1;
  if (FileFindByPath(&probe, &open)) {
    if (mode == 0 || open != target) {
      restore(before);
      return kMsgFileAlreadyOpen;
    }
    g_fileReopenFlag = 1;
    FileSelect(open);
    g_fileOpen.reserveObtained = FileGetReserveFlag(open);
    const uint32_t held = FileGetReserveHandleValue(open);
    std::memcpy(&CurrentFileHandle, &held, sizeof held);
  } else if (g_translatorModeWord == 1 &&
             (extIs(&CurrentFilePath, kTextExtForeignA) || extIs(&CurrentFilePath, kTextExtForeignB))) {
    // The translator reads its own formats by their extension as given.
    char ext[kPathTextMax + 1];
    PathGetPart(ext, &CurrentFilePath, kPartExt);
    PathObj again{};
    if (int e = PathApplyExtension(name, &again, ext, 1)) {
      restore(before);
      return e;
    }
    PathCopy(&CurrentFilePath, &again);
  }

  RecalcNow(0);
  FileStatRec st{};
  if (PathStatInfo(&st, &CurrentFilePath) == 0) {
    g_fileOpen.diskDate[0] = st.year;
    g_fileOpen.diskDate[1] = st.month;
    g_fileOpen.diskDate[2] = st.day;
    g_fileOpen.diskTime[0] = st.hour;
    g_fileOpen.diskTime[1] = st.minute;
    g_fileOpen.diskTime[2] = st.second;
    g_fileOpen.diskSize = st.size;
  }

  bool obtainedHere = false;
  if (!g_fileOpen.reserveObtained && FileOpenReserve(&CurrentFilePath, &CurrentFileHandle, 1) == 0) {
    g_fileOpen.reserveObtained = 1;
    obtainedHere = true;
  }
  if (int c = FileOpenRead(&CurrentFilePath, &CurrentFileHandle, 1)) {
    if (obtainedHere && !g_fileReopenFlag) closeAny();
    restore(before);
    g_fileReopenFlag = 0;
    return OsErrorToMessage(uint16_t(c));
  }

  WksHeaderInfo info{};
  const int header = FileReadHeader(&CurrentFileHandle, 1, &info);
  const bool password = header == kMsgReadPassword;

  if (g_fileOpen.passwordProbe || g_fileOpen.reserveProbe) {
    if (g_fileOpen.passwordProbe && !password) g_fileOpen.passwordProbe = 0;
    if (g_fileOpen.reserveProbe && !((info.flags & kHeaderFlagBit1) && !g_fileOpen.reserveObtained))
      g_fileOpen.reserveProbe = 0;
    const uint16_t passwordLeft = g_fileOpen.passwordProbe, reserveLeft = g_fileOpen.reserveProbe;
    closeAny();
    g_fileReopenFlag = 0;
    restore(before);
    g_fileOpen.passwordProbe = passwordLeft;
    g_fileOpen.reserveProbe = reserveLeft;
    return header;
  }

  if (header == 0 || password) {
    const int count = int(CellAddrSheet(info.extent)) + 1;
    const int own = mode == 1 ? FileSheetCount(CurrentFile()) : 0;
    // The sheets free, and in mode 1 the current file's own, must hold the
    // file's sheets behind the last sheet in use.
    if (LastSheetOfAll() + count - own >= kSheetsMax) {
      g_fileReopenFlag = 0;
      closeAny();
      restore(before);
      return kMsgTooManySheets;
    }
    g_fileOpen.sheetCount = uint16_t(count);
    g_fileOpen.headerFlag2 = (info.flags & kHeaderFlagBit2) ? 1 : 0;
    g_fileOpen.headerFlag1 = (info.flags & kHeaderFlagBit1) ? 1 : 0;
    g_fileOpen.revisionCount = info.revisionCount;
    if (password || (g_fileOpen.headerFlag1 && !g_fileOpen.reserveObtained)) {
      // Only the read lets go: the reservation stays with the file for the
      // open that follows the password or the reservation question.
      if (info.kind != kWksKindContainer) FileHandleClose(&CurrentFileHandle);
      return kOpenStepHeld;
    }
    return 0;
  }

  if (!g_fileReopenFlag) {
    // A file the program cannot read may be another product's: the
    // translator's tool is attached for it when it is installed. Without
    // it the file's own message is the answer, with nothing said of a
    // library that was never there.
    ToolAttachInstalled(kTranslatorTool);
    closeAny();
  } else {
    FileHandleClose(&CurrentFileHandle);
  }
  g_fileReopenFlag = 0;
  restore(before);
  return header;
}

int FileOpenByName(const char* name) {
  g_currentPasswordFlag = 0;
  std::memset(g_currentPasswordBuffer, 0, sizeof g_currentPasswordBuffer);
  return FileOpenStep(1, name);
}

int FileProbeByName(const char* name) { return FileOpenStep(0, name); }

int FilePasswordProbe(PathObj* path, int kind) { return probeStep(path, kind, &FileOpenState::passwordProbe); }

int FileReserveProbe(PathObj* path, int kind) {
  return probeStep(path, kind, &FileOpenState::reserveProbe) ? 0 : 1;
}

int FileCheckNameForOpen(const char* name) {
  char ext[8] = "";
  SaveExtensionGet(ext);
  PathObj p{};
  if (int e = PathApplyExtension(name, &p, ext, 1)) return e;
  PathCopy(&CurrentFilePath, &p);
  PathObj probe;
  PathCopy(&probe, &p);
  int16_t open = -1;
  if (FileFindByPath(&probe, &open) && open != g_wksRead.targetFile &&
      (FileGetReserveType(open) == 0 || FileGetReserveFlag(open)))
    return kMsgFileAlreadyOpen;
  FileStatRec st{};
  return PathStatInfo(&st, &p) == 0 ? kOpenStepHeld : 0;
}

int FileOpenDefault() {
  char name[kPathTextMax + 1] = "";
  const bool pending = FilePromptPendingName(name, sizeof name) != 0 && name[0] != 0;
  if (!pending) MessageText(kTextDefaultFile, name, sizeof name);
  // The engine's name is taken as it is given; the default name is tried
  // with each of the list's extensions.
  PathObj p{};
  if (int e = pending ? PathSetParts(&p, name, WorkingDirText(), nullptr) : PathApplyExtension(name, &p, nullptr, 0))
    return e;
  if (PathExists(&p) == 0 && (FileKindOpenTest(&p, 0) != 0 || FilePasswordProbe(&p, 0) != 0)) {
    if (FilePromptRefused() && pending) return 0;
  }
  const int r = FileOpenByName(p.text);
  if (r == kMsgNoSuchFile) {
    FilePromptReset();
    return 0;
  }
  FileCharsetSelect();
  return r;
}

int FileOpenCurrentClose() {
  int c;
  if (g_fileReopenFlag) {
    g_fileReopenFlag = 0;
    c = FileHandleClose(&CurrentFileHandle);
  } else {
    c = FileHandleCloseAny(&CurrentFileHandle);
  }
  return OsErrorToMessage(uint16_t(c));
}
