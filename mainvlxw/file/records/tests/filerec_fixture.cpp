#include "filerec_fixture.h"

#include <win/dos.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "formula.h"
#include "fscall.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"
#include "wkscipher.h"
#include "workdir.h"

namespace filerectest {

namespace {
const bool g_environment = [] {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_TEST_TMP, 0);
  return true;
}();

void loadTexts() {
  static bool loaded = false;
  if (loaded) return;
  TextTable* t = nullptr;
  std::string p = std::string(VLX_BIN_DIR) + "/FILERECTEST.RI";
  char dosPath[200] = "";
  ASSERT_EQ(DosPathFromHost(p.c_str(), dosPath, sizeof dosPath), 0);
  ASSERT_EQ(TextFileLoadSeparate(dosPath, &t), 0) << dosPath;
  TextTableMakeCurrent(t);
  loaded = true;
}
}  // namespace

void RecordTest::SetUp() {
  (void)g_environment;
  loadTexts();
  static bool once = false;
  if (!once) {
    ASSERT_EQ(ArithModeSelect(0), 0);
    ASSERT_EQ(ValueStackInit(), 0);
    ASSERT_EQ(NameDictInit(), 0);
    NameItemUndoInit();
    CellWritersInit();
    once = true;
  }
  CellStoreClearAll();
  CellStoreInit();
  EvalResultCacheClear();
  WksPasswordClear();
  std::string name = "R" + std::to_string(getpid() % 10000000);
  dir_ = "C:\\" + name + "\\";
  std::string full = DosPathToHostString("C:\\") + "/" + name;
  std::string cmd = "rm -rf '" + full + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  ASSERT_EQ(OsSelectDrive(3), 0);
  ASSERT_EQ(OsChangeDir(dir_.substr(0, dir_.size() - 1).c_str(), 0), 0);
  WorkDirStartup(dir_.c_str(), dir_.c_str(), "");
  ASSERT_EQ(FileListReset(0), 0);
  file_ = CurrentFile();
}

void RecordTest::TearDown() {
  HookDispatcherSet(nullptr);
  WksPasswordClear();
  if (g_rangeNameDict) {
    NameDictRelease(g_rangeNameDict);
    g_rangeNameDict = nullptr;
  }
  CellStoreClearAll();
  FileCloseAll(0);
  OsChangeDir("C:\\", 0);
}

PathObj RecordTest::path(const std::string& name) const {
  PathObj p{};
  EXPECT_EQ(PathFromText(&p, dos(name).c_str()), 0);
  return p;
}

std::string RecordTest::readFile(const std::string& name) const {
  std::ifstream f(DosPathToHostString(dos(name).c_str()), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void RecordTest::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream f(DosPathToHostString(dos(name).c_str()), std::ios::binary);
  f << content;
}

std::vector<Record> SplitRecords(const std::string& b) {
  std::vector<Record> out;
  size_t p = 0;
  while (p + 4 <= b.size()) {
    uint16_t type = uint16_t(uint8_t(b[p]) | (uint8_t(b[p + 1]) << 8));
    uint16_t len = uint16_t(uint8_t(b[p + 2]) | (uint8_t(b[p + 3]) << 8));
    if (p + 4 + len > b.size()) break;
    Record r{type, std::vector<uint8_t>(b.begin() + long(p + 4), b.begin() + long(p + 4 + len))};
    out.push_back(r);
    p += 4 + len;
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t c = uint8_t(bytes[i]);
    s += d[c >> 4];
    s += d[c & 15];
    s += (i % 32 == 31) ? '\n' : ' ';
  }
  if (!s.empty() && s.back() == ' ') s.back() = '\n';
  return s;
}

void ExpectGolden(const std::string& name, const std::string& bytes) {
  std::string file = std::string(FILEREC_GOLDEN_DIR) + "/" + name + ".hex";
  std::string hex = Hex(bytes);
  if (const char* u = std::getenv("FILEREC_UPDATE_GOLDEN"); u && *u == '1') {
    std::ofstream(file) << hex;
    return;
  }
  std::ifstream f(file);
  ASSERT_TRUE(f.good()) << "missing golden file " << file;
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), hex) << "bytes differ from " << file;
}

}  // namespace filerectest
