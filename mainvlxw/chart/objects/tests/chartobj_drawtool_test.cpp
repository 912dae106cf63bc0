// The drawing tool and the layer commands: the current tool and its prompt,
// the arrangements of the selection (front and back, group and ungroup,
// lock, duplicate, remove) and their undo, and the selection's state words.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <win/user.h>

#include <cstring>
#include <vector>

#include "chartui.h"
#include "ctlobject.h"
#include "drawtool.h"
#include "objselect.h"
#include "cellmetrics.h"
#include "fmtstate.h"
#include "objpaint.h"
#include "packedlink.h"
#include "undo.h"
#include "viewrec.h"

namespace {

// Fixture with a visible area of its own and undo running, so that layer commands can be taken
// back. Its helpers draw shapes in pixels, read the sheet's object list and set the selection
// directly.
class DrawTool : public ObjectPane {
 protected:
  void SetUp() override {
    // The base pane comes first, as the sheet must exist before the steps below; the journal is
    // registered after UndoInit and then switched on.
    ObjectPane::SetUp();
    DrawVisibleAreaSet(0, 40, 0, 20);
    ASSERT_EQ(UndoInit(), 0);
    FormatJournalRegister();
    FormatJournalSwitch(1);
    ToolCancel();
  }
  // SetUp is taken down from the last step to the first: the undo steps are dropped before the
  // journal is switched off and undo shut down, and the base pane goes last.
  void TearDown() override {
    ToolCancel();
    UndoClear(kUndoOff);
    FormatJournalSwitch(0);
    UndoShutdown();
    // The visible area outlives a test, so it is widened again to the full range of rows and
    // columns.
    DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
    ObjectPane::TearDown();
  }
  SheetDisplayRec* Sheet() { return SheetDisplayRecord(0); }
  // A line shape drawn between two points (pixels from 40, 40 in the
  // pane's cells), selected.
  static constexpr int kIn = 40;
  // The last argument of LineShapeMake comes back as the object's subKind, 1 here and 6 in Rect.
  // The new shape is selected and any earlier selection is lost, so tests call Select after
  // drawing.
  DrawObject* Line(int x0, int y0, int x1, int y1) {
    x0 += kIn, y0 += kIn, x1 += kIn, y1 += kIn;
    const POINT p[2] = {{int16_t(x0), int16_t(y0)}, {int16_t(x1), int16_t(y1)}};
    return LineShapeMake(p, 2, 0, 0, 1);
  }
  // The corners run around the box from (x0, y0), which makes point 2 the opposite corner.
  // kLineClosed joins the last point to the first, so the first is not repeated.
  DrawObject* Rect(int x0, int y0, int x1, int y1) {
    x0 += kIn, y0 += kIn, x1 += kIn, y1 += kIn;
    const POINT p[4] = {{int16_t(x0), int16_t(y0)}, {int16_t(x1), int16_t(y0)}, {int16_t(x1), int16_t(y1)},
                        {int16_t(x0), int16_t(y1)}};
    return LineShapeMake(p, 4, kLineClosed, 0, 6);
  }
  // The list runs from the bottom object to the top one. Members of a group hang from the group's
  // record and do not appear here.
  std::vector<DrawObject*> List() {
    std::vector<DrawObject*> out;
    for (DrawObject* o = Sheet()->objects; o != nullptr; o = o->next) out.push_back(o);
    return out;
  }
  // Flags are written straight to the listed objects, so this makes no undo step. Group members
  // are out of its reach, since List does not return them.
  void Select(std::vector<DrawObject*> chosen) {
    for (DrawObject* o : List()) o->flags = uint8_t(o->flags & ~kDrawSelected);
    for (DrawObject* o : chosen) o->flags |= kDrawSelected;
  }
  // Opens one undo step: what the following layer command changes is then taken back by a single
  // UndoPerform. A failed assertion here leaves this helper, not the test that called it.
  void Command() {
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
  }
};

TEST_F(DrawTool, ToolsBecomeCurrentWithTheirPromptsAnd112KeepsTheToolBefore) {
  const struct {
    uint8_t tool;
    uint16_t prompt;
  } cases[] = {{kToolLine, 3899},      {kToolPolyline, 3903}, {kToolPolygon, 3905},  {kToolFreehand, 3902},
               {kToolArrowLast, 3900}, {kToolRectangle, 3907}, {kToolRoundRect, 3908}, {kToolEllipse, 3909},
               {kToolArc, 3901},       {kToolButton, 3910},   {kToolTextBlock, 3911}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.tool));
    ASSERT_EQ(DrawToolCommand(c.tool, 0), 0);
    EXPECT_EQ(int(LayerToolCurrent()), int(c.tool));
    EXPECT_EQ(DrawPromptShown(), c.prompt);
  }
  EXPECT_EQ(DrawToolLetter(kToolRectangle), 'k');
  EXPECT_EQ(DrawToolLetter(kToolTextBlock), 't');
  ASSERT_EQ(DrawToolCommand(kToolEllipse, 0), 0);
  // kToolKeep1 is accepted like a tool but does not become the current one: the ellipse and its
  // prompt 3909 stay.
  ASSERT_EQ(DrawToolCommand(kToolKeep1, 0), 0);
  EXPECT_EQ(int(LayerToolCurrent()), int(kToolEllipse));
  EXPECT_EQ(DrawPromptShown(), 3909);
  // The second argument is kept with the tool, to be read back through DrawToolArgument while the
  // pick is pending.
  ASSERT_EQ(DrawToolCommand(kToolAttach, 44), 0);
  EXPECT_EQ(int(LayerToolCurrent()), int(kToolAttach));
  EXPECT_EQ(DrawToolArgument(), 44u);
  EXPECT_EQ(DrawPendingPick(), 1);
  ToolCancel();
  EXPECT_EQ(int(LayerToolCurrent()), 0);
  EXPECT_EQ(DrawPromptShown(), 0);
}

TEST_F(DrawTool, ASheetWithoutItsDrawingLayerOrHidingItRefuses) {
  Sheet()->flags |= kDisplayObjectsHidden;
  // Layer and tool commands answer 1 when refused and 0 when accepted; the property read below
  // answers -1 instead.
  EXPECT_EQ(DrawLayerCommand(kLayerRemove, 0), 1);
  EXPECT_EQ(DrawToolCommand(kToolLine, 0), 1);
  EXPECT_EQ(int(LayerToolCurrent()), 0);
  uint8_t out = 9;
  // The property read is refused without a message.
  EXPECT_EQ(SelectionPropertyGet(uint32_t(kPropPlacement) << 16, &out), -1);
  Sheet()->flags &= uint8_t(~kDisplayObjectsHidden);
}

TEST_F(DrawTool, ANewShapeLiesOnTopSelectedAnchoredWhereItWasDrawn) {
  DrawObject* a = Rect(100, 80, 200, 140);
  ASSERT_NE(a, nullptr);
  DrawObject* b = Line(50, 50, 150, 90);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{a, b}));
  EXPECT_EQ(b->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(a->flags & kDrawSelected, 0) << "the new object alone is selected";
  EXPECT_EQ(int(b->subKind), 1);
  EXPECT_EQ(int(a->subKind), 6);
  EXPECT_EQ(int(a->attrs[5]), 0) << "shapes are drawn without a fill";
  EXPECT_EQ(a->placement.mode & kPlacePending, 0);
  // The first point is the origin: the points are kept from it.
  int16_t x, y;
  LineShapePoint(a, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Point 2 is the corner opposite the origin: 200 - 100 = 100 across and 140 - 80 = 60 down. The
  // kIn offset drops out, as it moves both corners alike.
  LineShapePoint(a, 2, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 60);
  // Laid out again from its anchors, the box is where it was drawn.
  DrawObjectBoundsUpdate(Sheet(), a);
  // One pixel of tolerance is left because the box went into cell anchors and back.
  EXPECT_NEAR(a->box[0], kIn + 100, 1);
  EXPECT_NEAR(a->box[1], kIn + 80, 1);
  EXPECT_NEAR(a->box[2], kIn + 200, 1);
  EXPECT_NEAR(a->box[3], kIn + 140, 1);
}

TEST_F(DrawTool, FrontAndBackKeepOrderAndNeverPassTheLeadingFramesAndMaps) {
  DrawObject* frame = Make(kDrawRangeFrame);
  DrawObject* map = Make(kDrawMap);
  DrawObject* a = Line(10, 10, 60, 60);
  DrawObject* b = Line(20, 10, 70, 60);
  DrawObject* c = Line(30, 10, 80, 60);
  ASSERT_EQ(List(), (std::vector<DrawObject*>{frame, map, a, b, c}));
  Select({b, c});
  // 0 sends to the back and 1 brings to the front. The back is the first place after the leading
  // frame and map, and b stays before c as it was.
  ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 0), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{frame, map, b, c, a}));
  Select({b});
  ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 1), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{frame, map, c, a, b}));
  // A locked object stays where it is.
  Select({a});
  a->flags |= kDrawLocked;
  // An unlocked a would have gone to the end of the list. The command still returns 0, so its
  // result does not tell whether anything moved.
  ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 1), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{frame, map, c, a, b}));
  a->flags &= uint8_t(~kDrawLocked);
  // The command is undone as one.
  Select({c});
  Command();
  ASSERT_EQ(DrawLayerCommand(kLayerFrontBack, 1), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{frame, map, a, b, c}));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{frame, map, c, a, b}));
}

TEST_F(DrawTool, UnlockingReachesLockedObjectsThatOtherCommandsSkip) {
  DrawObject* a = Line(10, 10, 60, 60);
  DrawObject* b = Line(20, 10, 70, 60);
  Select({a, b});
  ASSERT_EQ(DrawLayerCommand(kLayerLock, 1), 0);
  EXPECT_EQ(a->flags & kDrawLocked, kDrawLocked);
  EXPECT_EQ(b->flags & kDrawLocked, kDrawLocked);
  EXPECT_EQ(SelectionCommandState(0, 1) & kStateLocked, kStateLocked);
  // The last argument says whether locked objects count: with 0 the two locked lines are left out,
  // with 1 both are found. Unlocking has to work on the second kind of count, or a locked object
  // could not be freed again.
  EXPECT_EQ(SelectedObjectCount(0, 0), 0);
  EXPECT_EQ(SelectedObjectCount(0, 1), 2);
  ASSERT_EQ(DrawLayerCommand(kLayerLock, 0), 0);
  EXPECT_EQ(a->flags & kDrawLocked, 0);
  EXPECT_EQ(b->flags & kDrawLocked, 0);
  EXPECT_EQ(SelectionCommandState(0, 1) & kStateLocked, 0u);
}

TEST_F(DrawTool, GroupingTakesTheMembersAndUngroupingGivesThemBack) {
  DrawObject* a = Line(10, 10, 60, 60);
  DrawObject* b = Rect(100, 20, 160, 90);
  DrawObject* c = Line(5, 100, 40, 120);
  Select({a});
  EXPECT_EQ(SelectionCommandState(0, 1) & kStateCanGroup, 0u) << "one object does not group";
  // Grouping a single object returns 0 too and leaves the list alone; callers learn from
  // kStateCanGroup whether it would do anything.
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 1), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{a, b, c}));
  Select({a, b});
  EXPECT_EQ(SelectionCommandState(0, 1) & (kStateCanGroup | kStateOneGroup), kStateCanGroup);
  Command();
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 1), 0);
  std::vector<DrawObject*> list = List();
  // Three objects become two: the group takes the place of its lowest member, and c keeps its
  // place above.
  ASSERT_EQ(list.size(), 2u);
  DrawObject* g = list[0];
  EXPECT_EQ(int(g->kind), int(kDrawGroup));
  EXPECT_EQ(int(g->subKind), 10);
  EXPECT_EQ(g->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(list[1], c);
  // The group object carries just an id. Its members and the count of group objects using them are
  // in a record that the sheet finds by that id.
  DrawGroupRec* rec = DrawObjectFindById(Sheet(), DrawGroupTailOf(g)->groupId);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(int(rec->useCount), 1);
  EXPECT_EQ(LinkLoad(&rec->members), a);
  EXPECT_EQ(LinkLoad(&a->next), b);
  // The chain of members must end at b. Were its old link to c kept, a walk over the members would
  // run on into the sheet's own list.
  EXPECT_EQ(LinkLoad(&b->next), nullptr);
  EXPECT_EQ(a->flags & kDrawSelected, 0);
  EXPECT_EQ(DrawObjectFindTop(b), g);
  // The group's box is the members' box.
  EXPECT_NEAR(g->box[0], kIn + 10, 1);
  EXPECT_NEAR(g->box[1], kIn + 10, 1);
  EXPECT_NEAR(g->box[2], kIn + 160, 1);
  // The box joins both members: left and top 10 from the line, right 160 and bottom 90 from the
  // rectangle.
  EXPECT_NEAR(g->box[3], kIn + 90, 1);
  // A lone group reports kStateCanGroup as well as kStateOneGroup, although a lone line did not
  // report the first.
  EXPECT_EQ(SelectionCommandState(0, 1) & (kStateCanGroup | kStateOneGroup), kStateCanGroup | kStateOneGroup);
  // Undone, the list is as it was.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{a, b, c}));
  Select({a, b});
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 1), 0);
  // The group is fetched again, since the pointer from before the undo belongs to the group that
  // was taken back.
  g = List()[0];
  ASSERT_EQ(int(g->kind), int(kDrawGroup));
  // Ungrouping puts the members back where the group was, selected.
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 0), 0);
  // The group was first in the list, so both members return ahead of c and in their old order.
  EXPECT_EQ(List(), (std::vector<DrawObject*>{a, b, c}));
  EXPECT_EQ(a->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(b->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(c->flags & kDrawSelected, 0);
}

TEST_F(DrawTool, UngroupingASharedGroupKeepsTheMembersForTheOther) {
  DrawObject* a = Line(10, 10, 60, 60);
  DrawObject* b = Line(20, 30, 90, 40);
  Select({a, b});
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 1), 0);
  DrawObject* g = List()[0];
  // A second group object over the same record (as a copied group is).
  DrawObject* h = DrawObjectAlloc(g->recordSize);
  // Copying the whole record takes the tail along, so h carries the same groupId and leads to the
  // same record as g.
  std::memcpy(static_cast<void*>(h), g, g->recordSize);
  h->next = nullptr;
  // With its flags cleared h is not selected, so the command ungroups g alone.
  h->flags = 0;
  g->next = h;
  DrawGroupRec* rec = DrawObjectFindById(Sheet(), DrawGroupTailOf(g)->groupId);
  // The count must match the two group objects now on the sheet. At 1 the ungrouping would hand
  // out the members themselves, as in the test before, and h would be left without them.
  rec->useCount = 2;
  Select({g});
  ASSERT_EQ(DrawLayerCommand(kLayerGroup, 0), 0);
  std::vector<DrawObject*> list = List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(int(list[0]->kind), int(kDrawLineShape));
  EXPECT_EQ(int(list[1]->kind), int(kDrawLineShape));
  EXPECT_NE(list[0], a) << "copies, the members stay in the record";
  EXPECT_EQ(list[2], h);
  // One user is gone, 2 - 1 = 1, and the record lives on with its members for h.
  EXPECT_EQ(int(rec->useCount), 1);
  EXPECT_EQ(LinkLoad(&rec->members), a);
  EXPECT_EQ(LinkLoad(&a->next), b);
  EXPECT_NE(int(list[0]->number), int(a->number)) << "the copies are numbered anew";
}

TEST_F(DrawTool, DuplicatingSkipsChartsAndPutsTheCopiesOnTopTwelveDownAndRight) {
  DrawObject* chart = Make(kDrawChart, 9, sizeof(DrawChartTail));
  DrawObject* line = Line(40, 40, 100, 80);
  DrawObject* other = Line(200, 40, 260, 80);
  Select({chart, line});
  Command();
  ASSERT_EQ(DrawLayerCommand(kLayerDuplicate, 0), 0);
  std::vector<DrawObject*> list = List();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], chart);
  EXPECT_EQ(list[1], line);
  // The copy goes to the end of the list, above other, and not next to the line it was made from.
  EXPECT_EQ(list[2], other);
  DrawObject* copy = list[3];
  EXPECT_EQ(int(copy->kind), int(kDrawLineShape));
  EXPECT_EQ(copy->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(line->flags & kDrawSelected, 0);
  // The chart loses its selection although it was not copied: after the command the copies alone
  // are selected.
  EXPECT_EQ(chart->flags & kDrawSelected, 0);
  EXPECT_NE(int(copy->number), int(line->number));
  // Both boxes are computed afresh from their anchors, so the comparison shows that the copy was
  // anchored at its new place.
  DrawObjectBoundsUpdate(Sheet(), line);
  DrawObjectBoundsUpdate(Sheet(), copy);
  EXPECT_NEAR(copy->box[0], line->box[0] + 12, 1);
  EXPECT_NEAR(copy->box[1], line->box[1] + 12, 1);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{chart, line, other}));
}

TEST_F(DrawTool, RemovingTakesTheSelectionAndUndoBringsItBack) {
  DrawObject* a = Line(10, 10, 60, 60);
  DrawObject* b = Line(20, 10, 70, 60);
  // The map is made last and yet comes first in the list, below the lines drawn before it.
  DrawObject* map = Make(kDrawMap);
  Select({a, map});
  Command();
  ASSERT_EQ(DrawLayerCommand(kLayerRemove, 0), 0);
  EXPECT_EQ(List(), (std::vector<DrawObject*>{map, b})) << "map objects stay";
  ASSERT_EQ(UndoPerform(), 0);
  // The same object comes back at its old place, between map and b, not on top.
  EXPECT_EQ(List(), (std::vector<DrawObject*>{map, a, b}));
}

TEST_F(DrawTool, ThePlacementPropertyIsReadAndSetOnTheSelection) {
  DrawObject* a = Rect(10, 10, 60, 60);
  Select({a});
  uint8_t v = 9;
  ASSERT_EQ(SelectionPropertyGet(uint32_t(kPropPlacement) << 16, &v), 0);
  EXPECT_EQ(int(v), 0);
  // A small property like this passes its value in the argument itself; a button's property passes
  // the address of a request there.
  ASSERT_EQ(SelectionPropertySet(kPropPlacement, 1, 0), 0);
  EXPECT_EQ(a->placement.mode & kPlaceModeMask, kPlaceHang);
  ASSERT_EQ(SelectionPropertyGet(uint32_t(kPropPlacement) << 16, &v), 0);
  EXPECT_EQ(int(v), 1);
  Select({});
  EXPECT_EQ(SelectionPropertyGet(uint32_t(kPropPlacement) << 16, &v), -1) << "nothing selected to read";
}

TEST_F(DrawTool, ButtonsAndTextBlocksAreControlObjectsOverTheirBox) {
  DrawObject* button = ControlObjectMake(kSubButton, 30, 40, 130, 90);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(int(button->kind), int(kDrawControl));
  EXPECT_EQ(int(button->subKind), int(kSubButton));
  EXPECT_EQ(int(button->attrs[0]), 159);
  const ControlTail* t = ControlTailOf(button);
  // The tail's pointers are read into locals, because the test macros take their arguments by
  // reference.
  const uint8_t* data = t->data;
  const char* label = t->text;
  ASSERT_NE(data, nullptr);
  ASSERT_NE(label, nullptr);
  // Six characters are compared, so the default label may go on after the word.
  EXPECT_EQ(std::strncmp(label, "Button", 6), 0) << label;
  int16_t box[4];
  std::memcpy(box, button->objectBox, sizeof box);
  // The object box holds a size, not pane positions: 130 - 30 = 100 wide and 90 - 40 = 50 high.
  EXPECT_EQ(box[2], 100);
  EXPECT_EQ(box[3], 50);
  DrawObject* text = ControlObjectMake(kSubTextBlock, 10, 10, 160, 160);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(int(ControlTailOf(text)->reformat), 1);
  EXPECT_NE(int(ControlTailOf(text)->serial), int(ControlTailOf(button)->serial));
  // Removing them frees their blocks.
  Select({button, text});
  ASSERT_EQ(DrawLayerCommand(kLayerRemove, 0), 0);
  // The check goes through the list, since neither pointer may be followed once its object is
  // removed.
  EXPECT_TRUE(List().empty());
}

}  // namespace
