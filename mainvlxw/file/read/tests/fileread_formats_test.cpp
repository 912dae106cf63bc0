// The format data of a worksheet file through a save and a read: the
// attribute rows, the sheet default, named styles and the records that only
// the file keeps.
#include <gtest/gtest.h>

#include <string>

#include "attrstore.h"
#include "fileread_fixture.h"
#include "filehandle.h"
#include "fileops.h"
#include "openfile.h"
#include "wksformat.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

using namespace readtest;

namespace {

// Adds the attribute store and the file's format data to what is reset around each test.
class Formats : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    AttrStoreReset();
  }
  void TearDown() override {
    forget();
    ReadTest::TearDown();
  }
  // Drops what the read gave the file and the store.
  void forget() {
    AttrStoreReset();
    FormatKeptRecordsFree(file_);
    StyleTableFree(static_cast<StyleTable*>(FileGetFormatTable(file_)));
    // The table was just freed, so the file must not keep its pointer.
    FileSetFormatTable(file_, nullptr);
    for (unsigned n = 1; n <= 16; ++n) NamedStyleSet(file_, n, 0, "", "");
  }
  // The formats are prepared after the save state is set and before the walk writes. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string save(const char* name) {
    PathObj p = path(name);
    FileHandleRec h;
    FileHandleSetClosed(&h);
    EXPECT_EQ(FileCreateExclusive(&p, &h), 0);
    EXPECT_EQ(WksSaveStateForFile(file_, 4096), 0);
    EXPECT_EQ(SaveFormatsPrepare(file_), 0);
    EXPECT_EQ(FileWriteBuffered(&h, WksSaveWalkEntry), 0);
    FileHandleClose(&h);
    return readFile(name);
  }
};

// Reads hand-made format records, checks what they set, then saves, reads that save and saves
// again. Equal second and first saves show that nothing is lost or added on the way.
TEST_F(Formats, KeptRecordsComeBackUnchangedAndTheSaveIsStable) {
  Bytes kept;
  kept.w(5000).text("a record of another program").w(0xBEEF);
  Bytes named;
  // The name fills exactly 16 bytes: six letters and ten zeros.
  named.w(kSubNamedStyle).w(2).d(0x31).raw("Totals\0\0\0\0\0\0\0\0\0\0", 16).text("Sums at the foot");
  Bytes runs;
  // The loop below expects 0x45 in columns 0 to 3 of row 3, so the count byte 3 covers four cells
  // and the top bit is not part of the word.
  runs.u8(0).u8(kAttrRowRuns).w(3).d(0x80000045u).u8(3).d(0x12);
  Bytes sheetDefault;
  sheetDefault.u8(0).u8(kAttrRowDefault).w(0).d(0x71).w('"').w(0);
  WksBuilder f;
  f.header().record(27, kept).record(27, named).record(19, runs).record(19, sheetDefault).end();
  ASSERT_EQ(readBytes(f.str()), 0);
  for (unsigned c = 0; c < 4; ++c) {
    uint32_t w;
    CellAttrWordsRead(MakeCellAddr(c, 0, 3), 1, &w);
    EXPECT_EQ(w, 0x45u) << c;
  }
  EXPECT_EQ(SheetLabelPrefixGet(0), '"');
  char name[kNamedStyleName];
  uint32_t word = 0;
  ASSERT_TRUE(NamedStyleGet(file_, 2, &word, name, nullptr));
  EXPECT_EQ(word, 0x31u);
  EXPECT_STREQ(name, "Totals");

  const std::string first = save("ONE.WK4");
  // Type 27 is 0x1b. The data is 32 bytes long, so the length fits its low byte and the high byte
  // is zero. The explicit 2 keeps the zero byte that would otherwise end the literal.
  const std::string keptRecord = std::string("\x1b\x00", 2) + char(kept.b.size()) + char(0) +
                                 std::string(kept.b.begin(), kept.b.end());
  EXPECT_NE(first.find(keptRecord), std::string::npos);

  // Without this, formats left from the first read could hide a loss in the saved file.
  forget();
  ASSERT_EQ(readBytes(first), 0);
  const std::string second = save("TWO.WK4");
  // Past the header, whose save count goes up by one, the files are the same.
  const size_t header = 4 + size_t(uint8_t(first[2]) | (uint8_t(first[3]) << 8));
  // Also keeps substr from throwing on a position past the end.
  ASSERT_GT(first.size(), header);
  EXPECT_EQ(second.substr(header), first.substr(header));
}

// The record's length is right, so it is the content that the read must refuse, with the message
// code as its result. No attribute row may remain afterwards.
TEST_F(Formats, ADamagedAttributeRecordStopsTheRead) {
  Bytes shared;
  shared.w(kSubSharedGroups).u8(0).u8(120).u8(20).u8(0).u8(2);
  WksBuilder f;
  f.header().record(27, shared).end();
  EXPECT_EQ(readBytes(f.str()), kMsgFormatRecordBad);
  EXPECT_EQ(AttrLastRow(0, 255), -1);
}

}  // namespace
