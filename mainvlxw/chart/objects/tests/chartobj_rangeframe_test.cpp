// Setting, reading and removing range frames by their range (exactly on it,
// or inside it) and removing the drawn objects a range holds.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <vector>

#include "rangeframe.h"

namespace {

// A kind that is not a frame, map or chart, so the tests can place an object on a frame's cells
// that the frame calls must leave alone.
constexpr uint8_t kShape = 2;

// Tests set up objects with On, make requests with Frame or Request, and compare a sheet's whole
// object list with the pointers they kept.
class RangeObjects : public ObjectSheets {
 protected:
  // An object of the kind placed on the cells of the current sheet.
  DrawObject* On(uint8_t kind, uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1, uint8_t subKind = 1) {
    // Make links the object on the current display record's sheet, and both corners of the range
    // take that same sheet. A test that wants another sheet must call CurrentDisplayRecordSet
    // before On.
    DrawObject* o = Make(kind, subKind);
    const uint8_t sheet = CurrentDisplayRecord()->sheet;
    const RangeBounds range{c0, sheet, r0, c1, sheet, r1};
    DrawObjectPlaceOnRange(&range, o, 0);
    return o;
  }
  // Follows the next links from the head of the sheet's list, so comparing the result checks the
  // order of the objects as well as which ones are left.
  std::vector<DrawObject*> List(int sheet) {
    std::vector<DrawObject*> out;
    for (DrawObject* o = SheetDisplayRecord(sheet)->objects; o; o = o->next) out.push_back(o);
    return out;
  }
  static RangeFrameObjectRequest Frame(unsigned c0, unsigned r0, unsigned c1, unsigned r1, uint8_t colour,
                                       uint8_t style, unsigned s0 = 0, unsigned s1 = 0) {
    // The colour travels through the mode parameter of Request, because both end up in the same
    // field of the request.
    RangeFrameObjectRequest q = Request(c0, r0, c1, r1, colour, s0, s1);
    q.style = style;
    return q;
  }
  // Columns and rows count from 0, so (1, 1, 2, 3) is B2..C4. The colour field holds the removal
  // mode for RangeFrameObjectRemove, and the value-initialised request leaves style and count at
  // 0.
  static RangeFrameObjectRequest Request(unsigned c0, unsigned r0, unsigned c1, unsigned r1, uint8_t mode,
                                   unsigned s0 = 0, unsigned s1 = 0) {
    RangeFrameObjectRequest q{};
    q.start = MakeCellAddr(c0, s0, r0);
    q.end = MakeCellAddr(c1, s1, r1);
    q.colour = mode;
    return q;
  }
};

// Frame 0 lies on B2..C4, frame 1 on A5..D6 and frame 2 on F1..G10. Removing inside A1..D6 takes
// frames 0 and 1, while frame 2 starts at column 5, past the last column 3.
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
    // A removal changes the sheet, so each case starts from new display records. The current
    // record must be set again after that, since On finds its sheet through it.
    SheetDisplayBlocksDropAll();
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 3, nullptr), 0);
    CurrentDisplayRecordSet(SheetDisplayRecord(0));
    // A braced list is evaluated from left to right, so the frames are linked in the order of
    // their indexes and kept can name them by position.
    std::vector<DrawObject*> frames = {On(kDrawRangeFrame, 1, 1, 2, 3, 16), On(kDrawRangeFrame, 0, 4, 3, 5, 16),
                                       On(kDrawRangeFrame, 5, 0, 6, 9, 16)};
    // The shape covers exactly the cells of frame 0, so only its kind can keep it from being
    // removed.
    DrawObject* shape = On(kShape, 1, 1, 2, 3);
    // The result is 0 also in the two cases where no frame matches: finding nothing to remove is
    // not an error.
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
  // The last two arguments make the range run over sheets 0 to 1. All three frames have the same
  // cells, so only the sheet tells the third one apart.
  const RangeFrameObjectRequest q = Request(0, 0, 1, 1, kFrameRemoveExact, 0, 1);
  EXPECT_EQ(RangeFrameObjectRemove(&q), 0);
  EXPECT_TRUE(List(0).empty());
  EXPECT_TRUE(List(1).empty());
  EXPECT_EQ(List(2), std::vector<DrawObject*>{third}) << "sheet 2 lies outside the range";
}

TEST_F(RangeObjects, ObjectsWhollyInsideTheRangeGoFramesAndMapsStay) {
  DrawObject* frame = On(kDrawRangeFrame, 0, 0, 1, 1, 16);
  DrawObject* map = On(kDrawMap, 0, 0, 1, 1, 11);
  // The shape on A1..B2 and the chart on D4..E5 are the two objects expected to go, so their
  // pointers are not kept.
  On(kShape, 0, 0, 1, 1);
  // Covers C3..G7 while the range ends at F6: one column and one row too far is enough to keep it.
  DrawObject* across = On(kShape, 2, 2, 6, 6);
  On(kDrawChart, 3, 3, 4, 4, 9);
  DrawObject* outside = On(kShape, 8, 8, 9, 9);
  RangeDesc range{};
  range.type = kRangeDescType;
  range.start = MakeCellAddr(0, 0, 0);
  range.end = MakeCellAddr(5, 0, 5);
  // The range is on sheet 0, so a different working sheet is chosen first. Otherwise the check
  // below would pass even if the call left sheet 0 selected.
  WorkSheetSelect(2);
  EXPECT_EQ(RangeObjectsRemove(&range), 0);
  EXPECT_EQ(List(0), (std::vector<DrawObject*>{frame, map, across, outside}))
      << "a shape reaching past the range stays";
  EXPECT_EQ(WorkSheetNumber(), 2) << "the working sheet is put back";
  for (DrawObject* o : List(0)) EXPECT_EQ(o->flags & 0x04, 0) << "no mark is left behind";
}

TEST_F(RangeObjects, SettingAFrameTwiceChangesItAndAnotherRangeGetsItsOwn) {
  const RangeFrameObjectRequest a = Frame(0, 0, 2, 2, 5, 2);
  ASSERT_EQ(RangeFrameObjectSet(&a), 0);
  std::vector<DrawObject*> list = List(0);
  ASSERT_EQ(list.size(), 1u);
  DrawObject* first = list[0];
  EXPECT_EQ(int(first->kind), int(kDrawRangeFrame));
  EXPECT_EQ(int(first->subKind), 16);
  EXPECT_EQ(int(first->attrs[6]), 5) << "the colour";
  EXPECT_EQ(int(first->attrs[7]), 2) << "the style";
  RangeBounds cells;
  // The range is read back from the object's placement, which shows that the last column and row
  // are the requested ones and not one further.
  ObjectCellRange(&cells, first);
  EXPECT_EQ(int(cells.startColumn), 0);
  EXPECT_EQ(int(cells.endColumn), 2);
  EXPECT_EQ(int(cells.startRow), 0);
  EXPECT_EQ(int(cells.endRow), 2);
  const RangeFrameObjectRequest again = Frame(0, 0, 2, 2, 7, 3);
  ASSERT_EQ(RangeFrameObjectSet(&again), 0);
  // Comparing with the first pointer shows that the same object was changed, not removed and
  // replaced by a new one.
  EXPECT_EQ(List(0), std::vector<DrawObject*>{first}) << "the frame on the range is changed, not doubled";
  EXPECT_EQ(int(first->attrs[6]), 7);
  EXPECT_EQ(int(first->attrs[7]), 3);
  // A1..C4 is another range: a second frame, the first unchanged.
  const RangeFrameObjectRequest longer = Frame(0, 0, 2, 3, 1, 1);
  ASSERT_EQ(RangeFrameObjectSet(&longer), 0);
  ASSERT_EQ(List(0).size(), 2u);
  EXPECT_EQ(int(first->attrs[6]), 7);
  const RangeFrameObjectRequest exact = Request(0, 0, 2, 3, kFrameRemoveExact);
  ASSERT_EQ(RangeFrameObjectRemove(&exact), 0);
  EXPECT_EQ(List(0), std::vector<DrawObject*>{first});
  // The second frame is set again so that the removal inside A1..D9 has two frames of different
  // size to take, A1..C3 and A1..C4.
  ASSERT_EQ(RangeFrameObjectSet(&longer), 0);
  const RangeFrameObjectRequest around = Request(0, 0, 3, 8, kFrameRemoveInside);
  ASSERT_EQ(RangeFrameObjectRemove(&around), 0);
  EXPECT_TRUE(List(0).empty());
}

TEST_F(RangeObjects, ReadingFramesTellsWhetherTheSheetsAgree) {
  // The range is B2..D5 on sheets 0 to 2. RangeFrameObjectGet writes its answer into the request,
  // so q is built anew before the later calls.
  RangeFrameObjectRequest q = Request(1, 1, 3, 4, 0, 0, 2);
  // No frame on any of the sheets counts as agreement, so the result is 0 and the colour 255 tells
  // that there is none.
  EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrStyle), 0);
  EXPECT_EQ(int(q.colour), 255) << "no frame";
  EXPECT_EQ(int(q.style), 0);
  EXPECT_EQ(int(q.count), 0);
  const RangeFrameObjectRequest all = Frame(1, 1, 3, 4, 9, 4, 0, 2);
  ASSERT_EQ(RangeFrameObjectSet(&all), 0);
  for (int sheet = 0; sheet < 3; ++sheet) EXPECT_EQ(List(sheet).size(), 1u) << sheet;
  q = Request(1, 1, 3, 4, 0, 0, 2);
  EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrStyle), 0);
  EXPECT_EQ(int(q.colour), 9);
  EXPECT_EQ(int(q.style), 4);
  EXPECT_EQ(int(q.count), 3);
  // Another style on sheet 1: the styles differ, the colours do not.
  const RangeFrameObjectRequest middle = Frame(1, 1, 3, 4, 9, 6, 1, 1);
  ASSERT_EQ(RangeFrameObjectSet(&middle), 0);
  q = Request(1, 1, 3, 4, 0, 0, 2);
  EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrStyle), -1);
  q = Request(1, 1, 3, 4, 0, 0, 2);
  EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrColour), 0);
  // Framed on sheets A and C but not B.
  const RangeFrameObjectRequest off = Request(1, 1, 3, 4, kFrameRemoveExact, 1, 1);
  ASSERT_EQ(RangeFrameObjectRemove(&off), 0);
  q = Request(1, 1, 3, 4, 0, 0, 2);
  // Sheets 0 and 2 still share colour 9, yet the result is -1 because sheet 1 has no frame. The
  // count of 2 gives the sheets that have one.
  EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrColour), -1);
  EXPECT_EQ(int(q.count), 2);
}

}  // namespace
