// The drawn-object lists: their order, numbering across sheets and inside
// groups, groups and their shared member lists, removal, look-up by
// number and the selection count.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <cstring>
#include <vector>

#include "attrstore.h"
#include "cellmetrics.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "drawxform.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objplace.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The tests' ordinary object. In the list it falls among the rest, behind frames and map objects.
constexpr uint8_t kShape = 2;

// Builds group trees by hand on top of the sheets. Make links an object into the current sheet's
// list, Loose leaves it out, and Group ties loose members to a group object through a shared id
// and record.
class ObjectLists : public ObjectSheets {
 protected:
  // A group object over a group record of members (not in the list).
  DrawObject* Group(uint16_t id, std::vector<DrawObject*> members, DrawGroupRec* rec) {
    DrawObject* g = Make(kDrawGroup, 1, sizeof(DrawGroupTail));
    DrawGroupTailOf(g)->groupId = id;
    *rec = DrawGroupRec{};
    rec->id = id;
    rec->useCount = 1;
    // Each member is put at the head, so going backwards keeps the given order: for {a, b}, b goes
    // in first and a then lands before it. An empty vector leaves the member list null. The loop
    // overwrites next, so a member must not still be linked in a sheet's list.
    for (size_t k = members.size(); k-- > 0;) {
      members[k]->next = rec->members;
      rec->members = members[k];
    }
    SheetDisplayRec* d = CurrentDisplayRecord();
    // The record is the caller's own variable and is linked by address, not copied. Later changes
    // to it, such as a new use count, are therefore seen by the list functions.
    rec->next = d->groups;
    d->groups = rec;
    groupsMade_.push_back(d);
    return g;
  }
  // An object that is not linked into the sheet's list.
  DrawObject* Loose(uint8_t kind, uint8_t subKind, uint16_t number) {
    DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
    o->kind = kind;
    o->subKind = subKind;
    o->number = number;
    // The search for an object's top group goes by this sheet, so a loose object has to name the
    // sheet whose groups hold it.
    o->placement.sheet = CurrentDisplayRecord()->sheet;
    return o;
  }
  std::vector<DrawObject*> List(int sheet) {
    std::vector<DrawObject*> out;
    // Follows next to its null end, so the order returned is the list's own, with the topmost
    // object last. It would not end on a list that loops.
    for (DrawObject* o = SheetDisplayRecord(sheet)->objects; o; o = o->next) out.push_back(o);
    return out;
  }
};

// The kinds are made interleaved to show that a new object goes to the end of its own band, not of
// the list: f2 is made fifth but stands second, before m1. A chart has no band of its own and is
// ordered with the shapes.
TEST_F(ObjectLists, FramesThenMapObjectsThenTheRestWithTheNewestOnTop) {
  DrawObject* a = Make(kShape);
  DrawObject* f1 = Make(kDrawRangeFrame, 16);
  DrawObject* m1 = Make(kDrawMap, 11);
  DrawObject* b = Make(kDrawChart, 9);
  DrawObject* f2 = Make(kDrawRangeFrame, 16);
  DrawObject* m2 = Make(kDrawMap, 11);
  DrawObject* c = Make(kShape);
  EXPECT_EQ(List(0), (std::vector<DrawObject*>{f1, f2, m1, m2, a, b, c}));
}

TEST_F(ObjectLists, NumbersSkipThoseOfTheFileAndOfGroupsAndChartsNeverReuse) {
  // Sheet 1 holds a shape numbered 1; a group on sheet 0 holds 2 inside a
  // nested group, and a kept group hides its 3 from the numbering.
  CurrentDisplayRecordSet(SheetDisplayRecord(1));
  Make(kShape, 4)->number = 1;
  CurrentDisplayRecordSet(SheetDisplayRecord(0));
  DrawGroupRec inner, outer, kept;
  DrawObject* two = Loose(kShape, 4, 2);
  DrawObject* innerGroup = Group(8, {two}, &inner);
  // The inner group object lives in the outer group's members.
  SheetDisplayRec* d = CurrentDisplayRecord();
  // Make has linked the inner group object into the sheet's list. Emptying the list leaves that
  // object reachable only through the outer group, so its number 2 is found only by a walk that
  // goes down two levels.
  d->objects = nullptr;
  Group(9, {innerGroup}, &outer);
  DrawObject* three = Loose(kShape, 4, 3);
  DrawObject* keptGroup = Group(10, {three}, &kept);
  DrawGroupTailOf(keptGroup)->keepNumbers = 1;
  DrawObject* fresh = Make(kShape, 4);
  EXPECT_EQ(DrawObjectNumberAssign(fresh), 3) << "1 on another sheet, 2 in a nested group; 3 is kept out";
  DrawObject* other = Make(kShape, 5);
  EXPECT_EQ(DrawObjectNumberAssign(other), 1) << "another sub-kind counts apart";
  // Charts take their number from this counter, which moves on with each one. Chart 40 is removed
  // before the next is numbered, so a search for the lowest free number would give 40 again where
  // 41 is expected.
  ObjectSerialCounter = 40;
  DrawObject* chart1 = Make(kDrawChart, 9);
  EXPECT_EQ(DrawObjectNumberAssign(chart1), 40);
  ASSERT_EQ(DrawObjectRemove(d, chart1), 0);
  DrawObject* chart2 = Make(kDrawChart, 9);
  EXPECT_EQ(DrawObjectNumberAssign(chart2), 41) << "a chart's number is never given again";
}

TEST_F(ObjectLists, ASharedGroupRecordKeepsItsMembersUntilTheLastGroupObjectGoes) {
  DrawGroupRec rec;
  DrawObject* member = Loose(kShape, 1, 1);
  DrawObject* g1 = Group(5, {member}, &rec);
  DrawObject* g2 = Make(kDrawGroup, 1, sizeof(DrawGroupTail));
  DrawGroupTailOf(g2)->groupId = 5;
  // Group sets a count of 1 and Make doesn't touch the record, so the second user is counted by
  // hand. The removals then take the count from 2 to 1, with the members kept, and to 0, with the
  // members gone.
  rec.useCount = 2;
  SheetDisplayRec* d = CurrentDisplayRecord();
  ASSERT_EQ(DrawObjectRemove(d, g1), 0);
  // The unary plus hands the macro a plain value instead of a reference to the field.
  EXPECT_EQ(+rec.useCount, 1);
  EXPECT_EQ(static_cast<DrawObject*>(rec.members), member) << "still used by the second group object";
  ASSERT_EQ(DrawObjectRemove(d, g2), 0);
  EXPECT_EQ(+rec.useCount, 0);
  EXPECT_EQ(static_cast<DrawObject*>(rec.members), nullptr);
  EXPECT_TRUE(List(0).empty());
}

TEST_F(ObjectLists, RemovingFlaggedObjectsLeavesMapObjects) {
  DrawObject* map = Make(kDrawMap, 11);
  DrawObject* marked = Make(kShape);
  DrawObject* kept = Make(kShape);
  DrawObject* both = Make(kShape);
  map->flags = 0x04;
  marked->flags = 0x04;
  both->flags = 0x05;
  kept->flags = 0x01;
  SheetDisplayRec* d = CurrentDisplayRecord();
  // One matching bit is enough: 0x05 & 0x04 is not 0, so that object goes, while 0x01 stays. The
  // map object carries the bit too and is still passed over; only DrawObjectsRemoveAll takes it.
  EXPECT_EQ(DrawObjectsRemoveFlagged(&d->objects, 0x04, d), 0);
  EXPECT_EQ(List(0), (std::vector<DrawObject*>{map, kept}));
  EXPECT_EQ(DrawObjectsRemoveFlagged(&d->objects, 0, d), 0);
  EXPECT_EQ(List(0), (std::vector<DrawObject*>{map})) << "bits 0: every object but map objects";
  EXPECT_EQ(DrawObjectsRemoveAll(d, &d->objects), 0);
  EXPECT_TRUE(List(0).empty());
}

TEST_F(ObjectLists, TheTopOfANestedMemberIsTheOutermostGroup) {
  DrawGroupRec inner, outer;
  DrawObject* leaf = Loose(kShape, 1, 1);
  DrawObject* innerGroup = Group(1, {leaf}, &inner);
  SheetDisplayRec* d = CurrentDisplayRecord();
  DrawObject* alone = Make(kShape);
  // Cuts the inner group object out of the sheet's list, so that the outer group made next is its
  // only way up.
  d->objects = alone;   // the inner group object is no top-level object
  alone->next = nullptr;
  DrawObject* top = Group(2, {innerGroup}, &outer);
  EXPECT_EQ(DrawObjectFindTop(leaf), top);
  EXPECT_EQ(DrawObjectFindTop(innerGroup), top);
  EXPECT_EQ(DrawObjectFindTop(alone), alone);
  EXPECT_EQ(DrawObjectContains(d, top, leaf), top);
  EXPECT_EQ(DrawObjectContains(d, alone, leaf), nullptr);
  // The depth counts levels of groups, not objects: the outer group holds a group and gives 2, the
  // inner holds only a shape and gives 1, and a plain shape gives 0.
  EXPECT_EQ(GroupDepth(d, top), 2);
  EXPECT_EQ(GroupDepth(d, innerGroup), 1);
  EXPECT_EQ(GroupDepth(d, alone), 0);
  // The leaf still hangs in sheet 0's group. Only the sheet it names has changed, and that decides
  // which list is searched.
  leaf->placement.sheet = 2;
  EXPECT_EQ(DrawObjectFindTop(leaf), nullptr) << "sheet 2's list is empty";
  EXPECT_EQ(DrawObjectFindTop(nullptr), nullptr);
}

TEST_F(ObjectLists, AGroupThatHoldsItselfEndsTheWalks) {
  DrawGroupRec rec;
  DrawObject* g = Group(3, {}, &rec);
  DrawObject* self = Loose(kDrawGroup, 1, 7);
  DrawGroupTailOf(self)->groupId = 3;
  rec.members = self;   // a damaged file's group holding a group of itself
  SheetDisplayRec* d = CurrentDisplayRecord();
  // Only a depth above 0 is asked for, since a loop has no true depth. What counts is that the
  // call returns.
  EXPECT_GT(GroupDepth(d, g), 0);
  // The object sought is in no group, so the walk can't end early on a match and has to come out
  // of the loop by itself.
  EXPECT_EQ(DrawObjectContains(d, g, Loose(kShape, 1, 1)), nullptr);
  EXPECT_EQ(DrawObjectFindByNumber(99, 1), nullptr);
  // Breaks the loop, so that it doesn't outlast the test.
  rec.members = nullptr;
}

// Number 6 exists on sheets 0 and 2, number 7 only on sheet 2. From sheet 0, 6 gives the local
// object and 7 is found on the other sheet; from sheet 2, 6 gives that sheet's own. The sub-kind
// must match as well, so 6 with sub-kind 5 finds nothing.
TEST_F(ObjectLists, ByNumberTheWorkingSheetFirstThenEverySheetAndTheWorkingSheetStays) {
  DrawObject* here = Make(kShape, 4);
  here->number = 6;
  CurrentDisplayRecordSet(SheetDisplayRecord(2));
  DrawObject* there = Make(kShape, 4);
  there->number = 6;
  DrawObject* only = Make(kShape, 4);
  only->number = 7;
  WorkSheetSelect(0);
  EXPECT_EQ(DrawObjectFindByNumber(6, 4), here);
  EXPECT_EQ(DrawObjectFindByNumber(7, 4), only);
  EXPECT_EQ(WorkSheetNumber(), 0);
  WorkSheetSelect(2);
  EXPECT_EQ(DrawObjectFindByNumber(6, 4), there);
  EXPECT_EQ(DrawObjectFindByNumber(6, 5), nullptr);
  EXPECT_EQ(WorkSheetNumber(), 2);
}

TEST_F(ObjectLists, SelectionCountsAndSheetsWithObjects) {
  DrawObject* a = Make(kShape);
  DrawObject* b = Make(kShape);
  Make(kShape);
  a->flags = kDrawSelected;
  b->flags = kDrawSelected | kDrawLocked;
  // With 0 as the second argument, a selected object that is locked is left out; with 1 it counts
  // too.
  EXPECT_EQ(SelectedObjectCount(0, 0), 1);
  EXPECT_EQ(SelectedObjectCount(0, 1), 2);
  EXPECT_EQ(SelectedObjectCount(1, 1), 0);
  EXPECT_EQ(SelectedObjectCount(200, 1), 0) << "no record";
  // Starting from sheet 1 tells the two outcomes apart. When nothing is found the working sheet is
  // put back to 1; when objects are found it stays on their sheet, 0, so a caller that needs its
  // own sheet must select it again.
  WorkSheetSelect(1);
  EXPECT_EQ(SheetsHaveObjects(0, 2), 0);
  EXPECT_EQ(WorkSheetNumber(), 1) << "put back";
  EXPECT_EQ(SheetsHaveObjects(0, -1), 1);
  EXPECT_EQ(WorkSheetNumber(), 0) << "the sheet with objects";
  LayerStateFlagsSet(0);
  LayerChangedMark();
  EXPECT_EQ(LayerStateFlags() & 1, 1);
  LayerStateFlagsSet(0);
}

}  // namespace

namespace {

// Adds no state of its own; the separate name groups the tests of linking, placing and layer
// scopes over the same helpers.
class ObjectLayer : public ObjectLists {};

TEST_F(ObjectLayer, LinkingWithTheBoundsFlagComputesTheBox) {
  uint8_t widths[kColumnCount];
  // A width of 9 times the column unit of 8 gives the 72 pixels the expected values are built on.
  // Widths and metrics are global, so they are put back at the end of the test.
  std::memset(widths, 9, sizeof widths);
  WorkWidthsLoad(widths);
  const PaneMetrics saved = g_paneLayoutMetrics;
  g_paneLayoutMetrics.columnUnit = 8;   // 72-pixel columns
  WorkRowMetricsSet({0, 12, false, 100});
  const RangeBounds range{1, 0, 1, 2, 0, 2};
  const struct {
    int bounds;
    bool boxed;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
    ASSERT_NE(o, nullptr);
    o->kind = kDrawChart;
    DrawObjectPlaceOnRange(&range, o, 1);
    DrawObjectLink(o, kDrawSelected, c.bounds);
    EXPECT_EQ(o->flags & kDrawSelected, kDrawSelected);
    // A chart goes to the end of the list, so the object just linked is the last one in each pass.
    EXPECT_EQ(List(0).back(), o);
    int16_t box[4];
    std::memcpy(box, o->box, sizeof box);
    if (c.boxed) {
      EXPECT_EQ(box[2] - box[0], o->placement.width);
      EXPECT_EQ(box[3] - box[1], o->placement.height);
    } else {
      EXPECT_EQ(box[0], 32000);   // still no point
      EXPECT_EQ(box[2], -32000);
    }
  }
  // Two columns of 72 make 144, and the placed width is 2 pixels less: 142.
  EXPECT_EQ(List(0).back()->placement.width, 2 * 72 - 2);
  g_paneLayoutMetrics = saved;
  WorkWidthsLoad(nullptr);
}

TEST_F(ObjectLayer, CompletingWithFlagOneTakesTheAnchorsFromTheBox) {
  uint8_t widths[kColumnCount];
  std::memset(widths, 9, sizeof widths);
  WorkWidthsLoad(widths);
  const PaneMetrics saved = g_paneLayoutMetrics;
  g_paneLayoutMetrics = PaneMetrics{};
  g_paneLayoutMetrics.columnUnit = 8;   // 72-pixel columns
  WorkRowMetricsSet({0, 12, false, 100});
  AnchorOriginSet(0, 0, 0);
  for (int flags : {0, 1}) {
    DrawObject* o = Make(kShape);
    const int h = WorkRowHeightUnits(0);   // the file's rows are all of one height
    // B3 and half a column to three pixels into D5.
    const int16_t box[4] = {72 + 36, int16_t(2 * h), 3 * 72, int16_t(4 * h + 3)};
    std::memcpy(o->box, box, sizeof box);
    DrawObjectAdd(o, 3, flags);
    EXPECT_EQ(+o->subKind, 3);
    if (flags == 0) {
      EXPECT_EQ(o->placement.mode & kPlacePending, kPlacePending);
      continue;
    }
    const DrawObjectPlacement& p = o->placement;
    // The mode is compared whole, so the pending bit seen with flag 0 must be gone once the
    // anchors are worked out.
    EXPECT_EQ(+p.mode, kPlaceStretch);
    EXPECT_EQ(+p.startRow, 2);
    EXPECT_EQ(+p.startColumn, 1);
    // Offsets inside a cell are not in pixels: 36 of the column's 72 pixels come out as 450.
    EXPECT_EQ(+p.startX, 450);
    EXPECT_EQ(+p.endRow, 4);
    EXPECT_EQ(+p.endColumn, 3);
    EXPECT_EQ(+p.startY, 0);
    // An edge on a border belongs to the cell that starts there: 216 = 3 * 72 is column 3 with
    // offset 0, not the far end of column 2.
    EXPECT_EQ(+p.endX, 0);
    EXPECT_EQ(p.endY, AnchorYOfPixels(3));
    EXPECT_EQ(+p.width, 3 * 72 - 108);
    EXPECT_EQ(+p.height, 2 * h + 3);
  }
  g_paneLayoutMetrics = saved;
  WorkWidthsLoad(nullptr);
}

TEST_F(ObjectLayer, ScopesNestAndTheKeptStateComesBack) {
  SheetDisplayRec* first = CurrentDisplayRecord();
  const int depth = GraphicsDepth();
  // The three scopes take sheets 1, 2 and 0, and only the first and third keep the state. The
  // first leave therefore returns to sheet 2, the second changes nothing, and the third brings
  // back the record from before them all. Each leave passes the same keep flag as its enter, or
  // the saves and restores would not pair up.
  LayerEnter(SheetDisplayRecord(1), kLayerTake, kLayerKeepState);
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(1));
  EXPECT_EQ(GraphicsDepth(), depth + 1);
  EXPECT_EQ(LayerBusy(), 1);
  LayerEnter(SheetDisplayRecord(2), 0, 0);   // every scope takes its record
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(2));
  LayerEnter(SheetDisplayRecord(0), kLayerTake, kLayerKeepState);
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(0));
  EXPECT_EQ(LayerScopeDepth(), 3);
  // Because the value comes back unchanged, a function can close its scope and return its result
  // in one statement.
  EXPECT_EQ(LayerLeave(9361, kLayerKeepState), 9361);   // the value passes through
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(2));
  // A scope that kept nothing puts nothing back.
  LayerLeave(0, 0);
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(2));
  EXPECT_EQ(LayerBusy(), 1);
  LayerLeave(0, kLayerKeepState);
  EXPECT_EQ(CurrentDisplayRecord(), first);
  EXPECT_EQ(GraphicsDepth(), depth);
  EXPECT_EQ(LayerBusy(), 0);
  // A leave without an enter changes nothing.
  EXPECT_EQ(LayerLeave(5, kLayerKeepState), 5);
  EXPECT_EQ(CurrentDisplayRecord(), first);
  EXPECT_EQ(GraphicsDepth(), depth);
  EXPECT_EQ(LayerStackDepth(), 0);
}

// The state stack holds eight: a ninth save only counts and its pop puts
// nothing back, while the eighth pop still restores the first saved state.
TEST_F(ObjectLayer, ANinthSaveOnlyCounts) {
  SheetDisplayRec* first = CurrentDisplayRecord();
  for (int i = 0; i < 9; ++i) {
    // The save comes before the change, so save number i + 1 holds the sheet set in the pass
    // before: the second holds sheet 0. After nine passes the current sheet is 8 % 3 = 2, and the
    // first pop must leave it there.
    LayerStatePush();
    CurrentDisplayRecordSet(SheetDisplayRecord(i % 3));
  }
  EXPECT_EQ(LayerStackDepth(), 9);
  SheetDisplayRec* ninth = CurrentDisplayRecord();
  LayerStatePop();
  EXPECT_EQ(CurrentDisplayRecord(), ninth) << "the ninth save kept nothing";
  for (int i = 0; i < 7; ++i) LayerStatePop();
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(0)) << "the second saved state";
  LayerStatePop();
  EXPECT_EQ(CurrentDisplayRecord(), first) << "the eighth save's pop gives the first saved state back";
  EXPECT_EQ(LayerStackDepth(), 0);
  // A pop on an empty stack must not take the depth below 0.
  LayerStatePop();
  EXPECT_EQ(LayerStackDepth(), 0);
  CurrentDisplayRecordSet(first);
}

TEST_F(ObjectLayer, WithThePaneTheObjectsAreTestedAgainstTheRowsThatShow) {
  // The current pane shows sheet 0 from row 30 and column 4 (a pane without
  // a window: a few rows and columns show).
  const WindowViewRec kept = g_currentView;
  const PaneMetrics keptMetrics = g_paneLayoutMetrics;
  PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
  pane.flags = uint8_t(pane.flags | kPaneShowsSheet);
  pane.sheet = 0;
  SheetViewPos* position = SheetPositionSelect(0, 0);
  const SheetViewPos keptPosition = *position;
  position->topRow = 30;
  position->leftColumn = 4;
  DrawObject* o = Make(kShape);
  DrawObjectPlacement& p = o->placement;
  p.mode = kPlaceStretch;
  p.startRow = p.endRow = 30;
  p.startColumn = p.endColumn = 4;
  // Rows and columns 0 to 5 show at first, so the object in row 30 is hidden. It can turn visible
  // only if entering with the pane replaces this area by the pane's own.
  DrawVisibleAreaSet(0, 5, 0, 5);
  EXPECT_FALSE(DrawObjectVisible(o));
  // The scope takes sheet 1's record while the pane shows sheet 0, so the visible area comes from
  // the pane and not from the record taken.
  LayerEnter(SheetDisplayRecord(1), kLayerWithPane, 0);
  EXPECT_EQ(CurrentDisplayRecord(), SheetDisplayRecord(1));
  EXPECT_TRUE(DrawObjectVisible(o));
  p.startRow = p.endRow = 29;   // above the pane's top row
  EXPECT_FALSE(DrawObjectVisible(o));
  p.startRow = p.endRow = 230;   // far below what shows
  EXPECT_FALSE(DrawObjectVisible(o));
  p.startRow = p.endRow = 30;
  p.startColumn = p.endColumn = 3;   // left of the pane's first column
  EXPECT_FALSE(DrawObjectVisible(o));
  p.startColumn = p.endColumn = 4;
  LayerLeave(0, 0);
  // Without the pane the visible area stays as the last layout left it.
  DrawVisibleAreaSet(0, 5, 0, 5);
  p.startRow = p.endRow = 30;
  LayerEnter(SheetDisplayRecord(1), kLayerTake, 0);
  EXPECT_FALSE(DrawObjectVisible(o));
  LayerLeave(0, 0);
  // Opens the area to the whole sheet again, since it is a global that would hide objects from
  // later tests.
  DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
  *position = keptPosition;
  g_currentView = kept;
  g_paneLayoutMetrics = keptMetrics;
  WorkSheetSelect(0);
}

TEST_F(ObjectLayer, HandlesRefreshTakesTheFlagByteIntoTheDrawnState) {
  DrawObject* plain = Make(kShape);
  DrawObject* selected = Make(kShape);
  DrawObject* pending = Make(kShape);
  DrawObject* same = Make(kShape);
  // Four relations of flags to drawn state: deselected, newly selected, a redraw bit added, and no
  // change. The refresh takes over the whole byte, so the redraw bit ends up in the drawn state as
  // well.
  plain->flags = 0, plain->drawnState = kDrawSelected;   // deselected since drawn
  selected->flags = kDrawSelected, selected->drawnState = 0;
  pending->flags = kDrawSelected | kDrawRedraw, pending->drawnState = kDrawSelected;
  same->flags = same->drawnState = kDrawSelected | kDrawLocked;
  DrawHandlesRefresh(1);
  EXPECT_EQ(+plain->drawnState, 0);
  EXPECT_EQ(+selected->drawnState, +kDrawSelected);
  EXPECT_EQ(+pending->drawnState, kDrawSelected | kDrawRedraw);
  EXPECT_EQ(+same->drawnState, kDrawSelected | kDrawLocked);
  // An object that does not show is left as it was drawn.
  DrawObject* hidden = Make(kShape);
  hidden->placement.mode = kPlaceStretch;
  // Row 9 lies outside the rows 0 to 5 set below. The drawn state must stay 0, because it tells
  // which markers are on the screen and none were drawn for this object.
  hidden->placement.startRow = hidden->placement.endRow = 9;
  hidden->flags = kDrawSelected;
  DrawVisibleAreaSet(0, 5, 0, 5);
  DrawHandlesRefresh(0);
  DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
  EXPECT_EQ(+hidden->drawnState, 0);
}

}  // namespace

namespace {

TEST_F(ObjectLayer, PlacingOnARangeMeasuresTheRangesOwnSheet) {
  RowHeightSetOne(1, 0, 40, 8);
  WorkSheetSelect(1);
  const int tall = WorkRowHeightUnits(0);
  WorkSheetSelect(0);
  const int plain = WorkRowHeightUnits(0);
  // With equal heights the test could not tell which sheet was measured, so it stops here.
  ASSERT_NE(tall, plain);
  DrawObject* o = Make(kDrawChart);
  // The second and fifth values are the sheet. Sheet 0 is the working sheet during the call, so a
  // height taken from it would be the plain one.
  const RangeBounds range{0, 1, 0, 0, 1, 0};   // A1 of the second sheet
  DrawObjectPlaceOnRange(&range, o, 0);
  EXPECT_EQ(+o->placement.height, tall);
  EXPECT_EQ(+o->placement.sheet, 1);
  EXPECT_EQ(WorkSheetNumber(), 0);   // the working sheet is put back
}

}  // namespace
