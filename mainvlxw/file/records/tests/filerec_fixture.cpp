#include "filerec_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "formula.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"
#include "wkscipher.h"

namespace filerectest {

void RecordTest::SetUp() {
  // The record layer's texts, before the engine's start needs any.
  filetest::LoadTestTexts(textsFile());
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
  FileTest::SetUp();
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
  FileTest::TearDown();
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
