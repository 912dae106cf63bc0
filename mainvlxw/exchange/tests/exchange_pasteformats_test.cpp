// Pasted worksheet data brings its cells' formats and styles: a copy that
// no longer stands is read from its native data, and the target cells take
// the number formats and the looks of the copied ones, in the target
// file's own style table.
#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "cellwrite.h"
#include "exchange_fixture.h"
#include "filehandle.h"
#include "nameitem.h"
#include "valstack.h"
#include "wksread.h"

#include <win/kernel.h>

#include <vector>

namespace {

constexpr uint16_t kLowAll = 31, kHighAll = 7;

class PasteFormats : public ExchangeProgram {
 protected:
  int copy(const RangeDesc& r) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.range = r;
    const int e = ClipRequestQueue(&q);
    RunJobs();
    return e;
  }
  int pasteAt(CellAddr at, uint16_t low) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.mode = 1;
    q.options = low;
    q.clearFlags = kHighAll;
    q.range = Range(at, at);
    if (int e = ClipRequestQueue(&q)) return e;
    ExchangeJob* job = ExchangeJobHead();
    if (job == nullptr) return -1;
    const int r = PasteJobRun(job);
    ExchangeJobDrop(job);
    return r;
  }
  static StyleRecord look(CellAddr a) {
    StyleRecord r;
    CellStyleRecordGet(int(CellAddrSheet(a)), CellAddrRow(a), CellAddrColumn(a), &r);
    return r;
  }
  static uint32_t format(CellAddr a) { return CellAttrWordResolved(a) & kAttrFormatMask; }
};

TEST_F(PasteFormats, TheNativeDataBringsTheCellsFormatsAndStyles) {
  StyleRecord bold{};
  bold.b[0] = 9;            // a built-in face with its first attribute
  bold.b[5] = 3 << 2;       // centred
  PutLabel(Cell(0, 0), "title");
  VsPushLong(12);
  ASSERT_EQ(CellPutStackNumber(Cell(1, 0)), 0);
  RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0)), b1 = Range(Cell(1, 1), Cell(1, 1));
  ASSERT_EQ(RangeApplyStyle(&a1, StyleRecord{}, bold), 0);
  ASSERT_EQ(RangeChangeAttrs(&b1, kAttrFormatMask, 0x22), 0);   // currency, 2 places
  ASSERT_EQ(std::memcmp(look(Cell(0, 0)).b, bold.b, sizeof bold.b), 0) << "the source's look";
  ASSERT_EQ(copy(Range(Cell(0, 0), Cell(1, 1))), 0);
  // A change inside the copy: the paste reads the native data.
  PutLabel(Cell(1, 0), "changed");
  CopyMarkTouch(&b1);
  ASSERT_EQ(pasteAt(Cell(4, 6), kLowAll), 0);
  const StyleRecord got = look(Cell(4, 6));
  EXPECT_EQ(std::memcmp(got.b, bold.b, sizeof bold.b), 0)
      << "the copied look: font " << StyleFontId(got) << " byte 5 " << int(got.b[5]);
  EXPECT_EQ(format(Cell(5, 7)), 0x22u) << "the copied number format";
  EXPECT_EQ(format(Cell(5, 6)), format(Cell(1, 0))) << "a cell without a format of its own stays so";
  // Without formats and styles among the paste's options the target keeps
  // its own.
  const RangeDesc target = Range(Cell(8, 6), Cell(8, 6));
  ASSERT_EQ(RangeChangeAttrs(&target, kAttrFormatMask, 0x05), 0);
  ASSERT_EQ(pasteAt(Cell(8, 6), kLowAll & ~6), 0);
  EXPECT_EQ(look(Cell(8, 6)).b[5], 0) << "no style came";
}

// The saved runs start at the copied range's first column and the rows
// keep their own numbers: a copy away from A1 lands cell for cell.
TEST_F(PasteFormats, ACopyAwayFromTheFirstCellLandsCellForCell) {
  StyleRecord boxed{};
  boxed.b[10] = 0x02;   // a top line
  PutLabel(Cell(2, 3), "c4");
  const RangeDesc d5 = Range(Cell(3, 4), Cell(3, 4));
  ASSERT_EQ(RangeApplyStyle(&d5, StyleRecord{}, boxed), 0);
  ASSERT_EQ(copy(Range(Cell(2, 3), Cell(3, 4))), 0);
  PutLabel(Cell(2, 3), "changed");
  const RangeDesc c4 = Range(Cell(2, 3), Cell(2, 3));
  CopyMarkTouch(&c4);
  ASSERT_EQ(pasteAt(Cell(7, 9), kLowAll), 0);
  EXPECT_EQ(std::memcmp(look(Cell(8, 10)).b, boxed.b, sizeof boxed.b), 0) << "D5's look on I11";
  EXPECT_EQ(look(Cell(7, 9)).b[10], 0) << "C4 had none";
  EXPECT_EQ(look(Cell(8, 9)).b[10], 0);
}

// The records a picture takes along go behind what the recorder wrote into
// its sub-block, which then holds exactly the bytes written.
TEST_F(PasteFormats, APicturesRecordsFollowItsStreamInItsSubBlock) {
  ASSERT_EQ(RangeNameDefine(0, "PIC", Cell(0, 0), Cell(1, 1), 0, nullptr), 0);
  struct Case {
    int stylesOnly;
    bool names;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stylesOnly ? "styles only" : "all records");
    ExchangeWriterReset();
    auto* data = static_cast<uint8_t*>(ExchangeBlockBegin(kKindRangePicture, 1024));
    ASSERT_NE(data, nullptr);
    // The recorder's own stream so far, through the output record.
    const MemImage kept = FileMemImage;
    FileMemImage = MemImage{};
    FileMemImage.mode = 1;
    FileMemImage.limit = 1024;
    FileMemImage.base = data;
    std::memcpy(data, "DRAW", 4);
    FileMemImage.position = FileMemImage.end = 4;
    const PictureRecordsDesc picture{0, kKindRangePicture};
    ASSERT_EQ(PictureRecordsWrite(&picture, c.stylesOnly), 0);
    const uint32_t written = FileMemImage.end;
    FileMemImage = kept;
    EXPECT_EQ(g_wksPasteFlags, 0) << "the paste flags are put back";
    ASSERT_EQ(ExchangeBlockEnd(kKindRangePicture, 1), 0);
    const uint16_t handle = ExchangeWriterHandle();
    ExchangeWriterReset();
    ASSERT_NE(handle, 0);
    const auto* block = static_cast<const uint8_t*>(GlobalLock(handle));
    uint32_t size = 0;
    const uint8_t* sub = ExchangeBlockFind(block, GlobalSize(handle), kKindRangePicture, &size);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(size, written) << "grown to the bytes written";
    EXPECT_EQ(std::memcmp(sub, "DRAW", 4), 0) << "the stream stays in front";
    std::vector<uint16_t> types;
    bool namedPic = false;
    for (uint32_t at = 4; at + 4 <= size;) {
      const uint16_t type = uint16_t(sub[at] | sub[at + 1] << 8), length = uint16_t(sub[at + 2] | sub[at + 3] << 8);
      ASSERT_LE(at + 4 + length, size) << "a record runs past the sub-block";
      types.push_back(type);
      if (type == 9 && length >= 6 && std::memcmp(sub + at + 6, "PIC", 4) == 0) namedPic = true;  // flag word, name
      at += 4 + length;
    }
    EXPECT_EQ(namedPic, c.names) << "the range names come unless only styles are asked for";
    EXPECT_EQ(std::count(types.begin(), types.end(), uint16_t(3)) == 1, c.names) << "the calculation settings";
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
  const PictureRecordsDesc picture{0, kKindRangePicture};
  EXPECT_EQ(PictureRecordsWrite(&picture, 0), 9218) << "no output record to write into";
}

}  // namespace
