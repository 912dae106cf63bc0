// Removing range frames by their range (exactly on it, or inside it) and
// removing the drawn objects a range holds.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <vector>

#include "rangeframe.h"

namespace {

constexpr uint8_t kShape = 2;

class RangeObjects : public ObjectSheets {
 protected:
  // An object of the kind placed on the cells of the current sheet.
  DrawObject* On(uint8_t kind, uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1, uint8_t subKind = 1) {
    DrawObject* o = Make(kind, subKind);
    const uint8_t sheet = CurrentDisplayRecord()->sheet;
    const RangeBounds range{c0, sheet, r0, c1, sheet, r1};
    DrawObjectPlaceOnRange(&range, o, 0);
    return o;
  }
  std::vector<DrawObject*> List(int sheet) {
    std::vector<DrawObject*> out;
    for (DrawObject* o = SheetDisplayRecord(sheet)->objects; o; o = o->next) out.push_back(o);
    return out;
  }
  static RangeFrameObjectRequest Request(unsigned c0, unsigned r0, unsigned c1, unsigned r1, uint8_t mode,
                                   unsigned s0 = 0, unsigned s1 = 0) {
    RangeFrameObjectRequest q{};
    q.start = MakeCellAddr(c0, s0, r0);
    q.end = MakeCellAddr(c1, s1, r1);
    q.colour = mode;
    return q;
  }
};

TEST_F(RangeObjects, FramesGoByTheirRangeExactlyOrInside) {
  struct Case {
    const char* what;
    RangeFrameObjectRequest request;
    std::vector<int> kept;   // indexes into the frames made below
  } cases[] = {
      {"exact: only the frame on B2..C4", Request(1, 1, 2, 3, kFrameRemoveExact), {1, 2}},
      {"inside: both frames within A1..D6", Request(0, 0, 3, 5, kFrameRemoveInside), {2}},
      {"exact on a range no frame covers", Request(0, 0, 3, 5, kFrameRemoveExact), {0, 1, 2}},
      {"inside a range too small for any", Request(1, 1, 1, 1, kFrameRemoveInside), {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetDisplayBlocksDropAll();
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 3, nullptr), 0);
    CurrentDisplayRecordSet(SheetDisplayRecord(0));
    std::vector<DrawObject*> frames = {On(kDrawRangeFrame, 1, 1, 2, 3, 16), On(kDrawRangeFrame, 0, 4, 3, 5, 16),
                                       On(kDrawRangeFrame, 5, 0, 6, 9, 16)};
    DrawObject* shape = On(kShape, 1, 1, 2, 3);
    EXPECT_EQ(RangeFrameObjectRemove(&c.request), 0);
    std::vector<DrawObject*> want;
    for (int k : c.kept) want.push_back(frames[size_t(k)]);
    want.push_back(shape);
    EXPECT_EQ(List(0), want) << "other objects are no frames and stay";
  }
}

TEST_F(RangeObjects, FramesGoOnEverySheetOfTheRange) {
  On(kDrawRangeFrame, 0, 0, 1, 1, 16);
  CurrentDisplayRecordSet(SheetDisplayRecord(1));
  On(kDrawRangeFrame, 0, 0, 1, 1, 16);
  CurrentDisplayRecordSet(SheetDisplayRecord(2));
  DrawObject* third = On(kDrawRangeFrame, 0, 0, 1, 1, 16);
  const RangeFrameObjectRequest q = Request(0, 0, 1, 1, kFrameRemoveExact, 0, 1);
  EXPECT_EQ(RangeFrameObjectRemove(&q), 0);
  EXPECT_TRUE(List(0).empty());
  EXPECT_TRUE(List(1).empty());
  EXPECT_EQ(List(2), std::vector<DrawObject*>{third}) << "sheet 2 lies outside the range";
}

TEST_F(RangeObjects, ObjectsWhollyInsideTheRangeGoFramesAndMapsStay) {
  DrawObject* frame = On(kDrawRangeFrame, 0, 0, 1, 1, 16);
  DrawObject* map = On(kDrawMap, 0, 0, 1, 1, 11);
  On(kShape, 0, 0, 1, 1);
  DrawObject* across = On(kShape, 2, 2, 6, 6);
  On(kDrawChart, 3, 3, 4, 4, 9);
  DrawObject* outside = On(kShape, 8, 8, 9, 9);
  RangeDesc range{};
  range.type = kRangeDescType;
  range.start = MakeCellAddr(0, 0, 0);
  range.end = MakeCellAddr(5, 0, 5);
  WorkSheetSelect(2);
  EXPECT_EQ(RangeObjectsRemove(&range), 0);
  EXPECT_EQ(List(0), (std::vector<DrawObject*>{frame, map, across, outside}))
      << "a shape reaching past the range stays";
  EXPECT_EQ(WorkSheetNumber(), 2) << "the working sheet is put back";
  for (DrawObject* o : List(0)) EXPECT_EQ(o->flags & 0x04, 0) << "no mark is left behind";
}

}  // namespace
