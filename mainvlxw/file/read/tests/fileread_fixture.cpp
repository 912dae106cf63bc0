#include "fileread_fixture.h"

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "recalc.h"
#include "filehandle.h"
#include "openfile.h"
#include "valstack.h"
#include "wksread.h"

namespace readtest {

WksBuilder& WksBuilder::record(uint16_t type, const Bytes& data) {
  Bytes h;
  h.w(type).w(uint16_t(data.b.size()));
  out_.insert(out_.end(), h.b.begin(), h.b.end());
  out_.insert(out_.end(), data.b.begin(), data.b.end());
  return *this;
}

WksBuilder& WksBuilder::header(uint16_t kind, uint8_t sheetExtent, uint8_t flags, uint16_t revision) {
  Bytes h;
  h.w(kind).w(revision).d(0).w(8191).u8(sheetExtent).u8(255).w(1).w(32).u8(1).u8(flags);
  for (int i = 0; i < 8; ++i) h.u8(0);
  return record(0, h);
}

void ReadTest::SetUp() {
  filetest::FileTest::SetUp();
  ASSERT_EQ(ArithModeSelect(0), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  CellStoreInit();
  CellWritersInit();
  FileOpenDesc desc{};
  ASSERT_EQ(FileRecordCreate(&desc, 1), 0);
  file_ = CurrentFile();
}

void ReadTest::TearDown() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  filetest::FileTest::TearDown();
}

int ReadTest::readBytes(const std::string& content, int sheetCount) {
  writeFile("IN.WK4", content);
  PathObj p = path("IN.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenRead(&p, &h, 0) != 0) return -1;
  int r = WksReadFile(&h, file_, 0, sheetCount);
  FileHandleClose(&h);
  return r;
}

}  // namespace readtest
