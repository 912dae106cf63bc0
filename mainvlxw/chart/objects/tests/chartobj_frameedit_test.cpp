// Editing inside an open chart frame: frame units and their rounding, the
// picks of elements (each kind, overlapping, out of reach), the handles,
// moves and resizes driven by mouse messages posted to the queue, a cancel
// by Escape and by the right button, removal with undo, deselection, and
// the parts of an opened chart picture: picking, partners and names.
#include <gtest/gtest.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawobj.h"
#include "fmtstate.h"
#include "frameedit.h"
#include "inplace.h"
#include "namedobj.h"
#include "objects_fixture.h"
#include "objpaint.h"
#include "objselect.h"
#include "undo.h"

namespace {

// The frame: a chart object whose box on the pane is 400 by 400 pixels at
// (100, 50), so that one pixel is 10.24 frame units.
constexpr int16_t kLeft = 100, kTop = 50, kSize = 400;

// Fixture with one open chart whose record, record_, is a member of the test. Elements made by the
// helpers are appended to that record, and the mouse helpers feed the editing loop through the
// message queue.
class FrameEdit : public ObjectPane {
 protected:
  void SetUp() override {
    ObjectPane::SetUp();
    record_.graphType = kGraphBlank;
    chart_ = Make(kDrawChart, 9, uint16_t(sizeof(DrawChartTail)));
    NamedDisplayObject* shows = &record_;
    // Chart and record point at each other: the chart's tail to the record, copied in as bytes,
    // and shownBy back to the chart. Both links must be in place before the chart is opened.
    std::memcpy(&DrawChartTailOf(chart_)->shows, &shows, sizeof shows);
    record_.shownBy = chart_;
    chart_->placement.mode = kPlaceHang;
    const int16_t box[4] = {kLeft, kTop, int16_t(kLeft + kSize), int16_t(kTop + kSize)};
    // The box is written by hand, so that the pixel and unit numbers in the tests do not depend on
    // cell sizes.
    std::memcpy(chart_->box, box, sizeof box);
    ASSERT_EQ(ChartObjectActivate(chart_, kActivateOpen), 1);
    ASSERT_EQ(ChartFrameOpened(), 1);
    Drain();
  }
  // The selection and the open chart go first, while the elements they refer to still exist; after
  // that the elements can be released.
  void TearDown() override {
    ElementsDeselect();
    ChartObjectActivate(chart_, kActivateClose);
    for (GraphElement* e = record_.elements; e != nullptr;) {
      // The link is read before the release, because the element's memory is gone afterwards.
      GraphElement* next = e->next;
      // A picture's parts are records on a test's stack here, not blocks, so they are unhooked
      // before the picture is released.
      if (e->kind == kGraphElementKind) e->parts = nullptr;
      FmtBlockRelease(e);
      e = next;
    }
    record_.elements = nullptr;
    Drain();
    ObjectPane::TearDown();
  }
  // Empties the queue, so that messages left from one drag or from opening the chart are not taken
  // for part of the next drag.
  static void Drain() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    }
  }
  // The order of appending is the order of stacking: where elements overlap, the later one is
  // picked.
  void Append(GraphElement* e) {
    ASSERT_NE(e, nullptr);
    // The records are packed: the list is walked by value, not through
    // pointers to their link fields.
    if (record_.elements == nullptr) {
      record_.elements = e;
      return;
    }
    GraphElement* last = record_.elements;
    while (last->next != nullptr) last = last->next;
    last->next = e;
  }
  GraphElement* Text(int16_t l, int16_t t, int16_t r, int16_t b) {
    const int16_t box[4] = {l, t, r, b};
    GraphElement* e = GraphTextElementMake(box, "North", 0);
    Append(e);
    return e;
  }
  // The points are x and y in turn, so their number is half the vector's length.
  GraphElement* Line(std::vector<int16_t> points) {
    GraphElement* e = GraphLineElementMake(int(points.size() / 2), points.data(), kLineArrowLast);
    Append(e);
    return e;
  }
  // A picture element marked as having its parts recorded, with the list of parts left for the
  // test to hang on. It is measured before it joins the record.
  GraphElement* Picture() {
    auto* e = static_cast<GraphElement*>(DispBlockAlloc(sizeof(GraphElement)));
    e->size = kGraphElementSize;
    e->kind = kGraphElementKind;
    AttrBlockInit(e->transform);
    e->partsRecorded = 1;
    ElementMeasure(e);
    Append(e);
    return e;
  }
  // The pane pixel of a frame unit point.
  static int16_t Px(int unit) { return int16_t(FramePixelX(unit)); }
  static int16_t Py(int unit) { return int16_t(FramePixelY(unit)); }
  // The press, then the moves and the release waiting in the queue.
  int Drag(int16_t x0, int16_t y0, std::vector<POINT> moves, UINT end = WM_LBUTTONUP, uint16_t endKeys = 0) {
    // Moves and release are posted before the press is handled, because ChartEditClick reads them
    // from the queue itself and returns once the drag has ended. Window 0 puts them in this
    // thread's own queue.
    for (const POINT& p : moves) PostMessage(0, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    // The closing message comes at the last move's point, or at the press when there were no
    // moves.
    const POINT last = moves.empty() ? POINT{x0, y0} : moves.back();
    if (end != 0) PostMessage(0, end, endKeys, MAKELPARAM(last.x, last.y));
    const int r = ChartEditClick({x0, y0, WM_LBUTTONDOWN, MK_LBUTTON});
    // A cancelled drag can leave messages behind it.
    Drain();
    return r;
  }
  // Copies the four sides out, so that boxes can be compared and printed as a whole.
  std::vector<int16_t> Box(const GraphElement* e) { return {e->box[0], e->box[1], e->box[2], e->box[3]}; }

  NamedDisplayObject record_{};
  DrawObject* chart_ = nullptr;
};

TEST_F(FrameEdit, FrameUnitsTruncateTowardZero) {
  FrameRecordEnter();
  struct Case {
    int pixel, unit;
  } cases[] = {{100, 0}, {101, 10}, {102, 20}, {300, 2048}, {499, 4085}, {500, 4096}, {99, -10}, {90, -102}};
  for (const Case& c : cases) {
    // 399 pixels are 4085.76 units and give 4085. Left of the frame, -1 pixel is -10.24 units and
    // gives -10, where rounding down would give -11.
    EXPECT_EQ(FrameUnitX(c.pixel), c.unit) << c.pixel;
    // The same offsets are tried downwards: the pixel is shifted from the left edge, 100, to the
    // top edge, 50.
    EXPECT_EQ(FrameUnitY(c.pixel - kLeft + kTop), c.unit) << c.pixel;
  }
  EXPECT_EQ(FramePixelX(2048), 300);
  // Back to pixels the fraction is cut as well: 4095 units are 399.9 pixels and give 399, the last
  // row of the frame.
  EXPECT_EQ(FramePixelY(4095), kTop + kSize - 1);
  const FrameUnits& f = FrameUnitsGet();
  EXPECT_EQ(int(f.left), kLeft);
  EXPECT_EQ(int(f.width), kSize);
}

TEST_F(FrameEdit, HandleTablesPlaceEveryHandleOnItsSides) {
  struct Case {
    int x, y, centring;
  } expected[8] = {{1, 1, 0}, {1, 1, 1}, {2, 1, 0}, {2, 1, 2}, {2, 2, 0}, {1, 2, 1}, {1, 2, 0}, {1, 1, 2}};
  // Handles are numbered 1 to 8 clockwise from the top left, and entry h describes handle h + 1.
  // Side 1 is left or top, side 2 right or bottom; centring 1 puts the handle halfway across and 2
  // halfway down. Handle 4, with (2, 1, 2), is therefore the middle of the right side.
  for (int h = 0; h < 8; ++h) {
    EXPECT_EQ(int(ElementHandleTable[h].xSide), expected[h].x) << h + 1;
    EXPECT_EQ(int(ElementHandleTable[h].ySide), expected[h].y) << h + 1;
    EXPECT_EQ(int(ElementHandleTable[h].centring), expected[h].centring) << h + 1;
    // Corners move both axes, the middles of edges one.
    EXPECT_EQ(int(ElementDragTable[h].mode), h % 2 == 0 ? 3 : 0) << h + 1;
  }
}

TEST_F(FrameEdit, PicksTheNearestElementWithinReach) {
  GraphElement* picture = Picture();
  // A fixed element can still be picked, as the last case shows; what it resists is removal.
  picture->flags |= kElementFixed;
  GraphElement* text = Text(1000, 1000, 2000, 1500);
  GraphElement* line = Line({2500, 500, 3500, 1500});
  GraphElement* over = Text(1800, 1200, 2600, 1800);
  FrameRecordEnter();
  struct Case {
    const char* what;
    int x, y;
    GraphElement* want;
  } cases[] = {
      {"inside a text", 1200, 1100, text},
      {"on a line's segment", 3000, 1000, line},
      {"inside the box of a slanted line", 3000, 1020, line},
      {"where two texts overlap the later one", 1900, 1300, over},
      {"the picture under everything else", 300, 3500, picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pick also replaces the selection left by the case before, which is why the cases can
    // share one set of elements.
    EXPECT_EQ(ElementPick(c.x, c.y, 0), c.want);
    EXPECT_TRUE(c.want->flags & kElementSelected);
    int selected = 0;
    // The sum is a count because the selected bit has the value 1.
    for (GraphElement* e = record_.elements; e != nullptr; e = e->next) selected += e->flags & kElementSelected;
    EXPECT_EQ(selected, 1) << "the pick selects the winner alone";
  }
}

TEST_F(FrameEdit, AnElementOutOfReachIsNotPickedAndTheSelectionClears) {
  GraphElement* text = Text(1000, 1000, 2000, 1500);
  GraphElement* line = Line({2500, 500, 3500, 500});
  FrameRecordEnter();
  EXPECT_EQ(ElementPick(2000 + 32, 1200, 0), text) << "32 units from the box is within reach";
  EXPECT_EQ(ElementPick(2000 + 33, 1200, 0), nullptr) << "33 is not";
  // A pick that finds nothing still acts: it clears the selection made by the pick before.
  EXPECT_FALSE(text->flags & kElementSelected);
  EXPECT_EQ(ElementPick(3000, 500 + 33, 0), nullptr) << "nor 33 units off a line";
  // Over a line the reach is measured from the segment, and 32 units is again the last distance
  // that counts.
  EXPECT_EQ(ElementPick(3000, 500 + 32, kPickHandle), line);
  EXPECT_FALSE(line->flags & kElementSelected) << "the handle flag only finds";
}

TEST_F(FrameEdit, AHandleIsHitWithinSixPixels) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  text->flags |= kElementSelected;
  const int16_t cx = Px(1024), cy = Py(1024);
  struct Case {
    int dx, dy, handle;
  } cases[] = {{0, 0, 1}, {5, 0, 1}, {-3, -2, 1}, {6, 0, 0}, {3, 3, 0}};
  // The distance is the sum of both offsets and must stay below 6: (-3, -2) makes 5 and hits, (3,
  // 3) makes 6 and misses, although in a straight line it is just 4.2 pixels away.
  for (const Case& c : cases) EXPECT_EQ(ElementHandleHit(cx + c.dx, cy + c.dy), c.handle) << c.dx << "," << c.dy;
  // The middle handles lie halfway along their side: (1024 + 2048) / 2 = 1536.
  EXPECT_EQ(ElementHandleHit(Px(1536), Py(2048)), 6) << "the bottom middle";
  EXPECT_EQ(ElementHandleHit(Px(2048), Py(1536)), 4) << "the right middle";
  text->flags = 0;
  EXPECT_EQ(ElementHandleHit(cx, cy), 0) << "only selected elements have handles";
}

TEST_F(FrameEdit, AMoveDragMovesTheSelectionByTheFrameUnitsTheMouseWent) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  GraphElement* line = Line({3000, 3000, 3500, 3500});
  FrameRecordEnter();
  const int16_t x0 = Px(1500), y0 = Py(1500);
  // The text is not selected beforehand: the press selects it and the same drag moves it.
  EXPECT_EQ(Drag(x0, y0, {{int16_t(x0 + 2), y0}, {int16_t(x0 + 30), int16_t(y0 + 7)}}), 1);
  const int dx = FrameUnitX(x0 + 30) - FrameUnitX(x0), dy = FrameUnitY(y0 + 7) - FrameUnitY(y0);
  // Unit 1500 falls on offset 146, which reads back as 1495; 30 pixels on, offset 176 reads as
  // 1802, and 1802 - 1495 = 307. Downwards, offset 153 gives 1566 and so 71, although 7 pixels are
  // 71.68 units.
  EXPECT_EQ(dx, 307);
  EXPECT_EQ(dy, 71) << "each point truncated before the difference";
  EXPECT_EQ(Box(text), (std::vector<int16_t>{int16_t(1024 + dx), int16_t(1024 + dy), int16_t(2048 + dx), int16_t(2048 + dy)}));
  EXPECT_EQ(Box(line), (std::vector<int16_t>{3000, 3000, 3500, 3500})) << "an element not selected stays";
}

TEST_F(FrameEdit, AShakingHandDoesNotMoveAnything) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  const int16_t x0 = Px(1500), y0 = Py(1500);
  // Two pixels across and one down stay under the distance that starts a drag. The press is still
  // taken, hence the 1.
  EXPECT_EQ(Drag(x0, y0, {{int16_t(x0 + 2), int16_t(y0 + 1)}}), 1);
  EXPECT_TRUE(text->flags & kElementSelected) << "the press selected it";
  EXPECT_EQ(Box(text), (std::vector<int16_t>{1024, 1024, 2048, 2048}));
}

TEST_F(FrameEdit, AResizeFromACornerScalesAroundTheFixedSides) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  text->flags |= kElementSelected;
  // From the bottom-right handle 5 pixels off (still on it) to 40 pixels
  // right and 20 down.
  const int16_t x0 = int16_t(Px(2048) + 5), y0 = Py(2048);
  EXPECT_EQ(Drag(x0, y0, {{int16_t(x0 + 40), int16_t(y0 + 20)}}), 1);
  const int dx = FrameUnitX(x0 + 40) - FrameUnitX(x0), dy = FrameUnitY(y0 + 20) - FrameUnitY(y0);
  // The sides move by the distance the mouse went and do not jump to it, so the 5 pixels between
  // press and handle are not added. From offset 205 to 245 is 2508 - 2099 = 409 units across, from
  // 200 to 220 is 2252 - 2048 = 204 down.
  EXPECT_EQ(Box(text), (std::vector<int16_t>{1024, 1024, int16_t(2048 + dx), int16_t(2048 + dy)}));
}

TEST_F(FrameEdit, ResizingATextPastItsFixedSideFlipsIt) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  text->flags |= kElementSelected;
  // The right middle handle dragged left beyond the left side.
  const int16_t x0 = Px(2048), y0 = Py(1536);
  // The mouse goes from unit 2048 to 512, so the right side ends 512 units left of the fixed left
  // side at 1024.
  EXPECT_EQ(Drag(x0, y0, {{int16_t(Px(512)), y0}}), 1);
  DrawObjectTransform t;
  // The transform is kept as bytes in the element and is copied out before its fields are read.
  std::memcpy(&t, text->transform, sizeof t);
  EXPECT_LT(t.matrix[0], 0) << "the x scale is negated";
  EXPECT_EQ(t.matrix[3], 0x10000) << "the y scale is kept";
  EXPECT_EQ(int(text->box[1]), 1024);
  EXPECT_EQ(int(text->box[3]), 2048);
  EXPECT_LT(text->box[0], 1024) << "the box now lies left of the fixed side";
  // The mirroring is held in the scale alone: the box stays in order, with the old left side now
  // its right one.
  EXPECT_EQ(int(text->box[2]), 1024);
}

TEST_F(FrameEdit, EscapeOrTheRightButtonLeavesEveryElementWhereItWas) {
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  const int16_t x0 = Px(1500), y0 = Py(1500);
  {
    SCOPED_TRACE("Escape");
    PostMessage(0, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 30, y0 + 30));
    // Escape comes between the move and the release, so the drag is dropped while the button is
    // still down. Drag posts one closing message after its moves, hence the messages are posted by
    // hand here.
    PostMessage(0, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(0, WM_LBUTTONUP, 0, MAKELPARAM(x0 + 30, y0 + 30));
    EXPECT_EQ(ChartEditClick({x0, y0, WM_LBUTTONDOWN, MK_LBUTTON}), 1);
    Drain();
    EXPECT_EQ(Box(text), (std::vector<int16_t>{1024, 1024, 2048, 2048}));
  }
  {
    SCOPED_TRACE("the right button");
    // The right button's press takes the place of the release, with both buttons reported as down.
    EXPECT_EQ(Drag(x0, y0, {{int16_t(x0 + 30), int16_t(y0 + 30)}}, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON), 1);
    EXPECT_EQ(Box(text), (std::vector<int16_t>{1024, 1024, 2048, 2048}));
  }
  {
    SCOPED_TRACE("the arrow keys move the point a pixel each");
    PostMessage(0, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + 10, y0));
    // The keys continue from the last mouse point: 10 pixels and three steps make 13 across, one
    // step makes 1 down. The release is posted at that same point, so it adds no movement of its
    // own.
    for (int i = 0; i < 3; ++i) PostMessage(0, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessage(0, WM_KEYDOWN, VK_DOWN, 0);
    PostMessage(0, WM_LBUTTONUP, 0, MAKELPARAM(x0 + 13, y0 + 1));
    EXPECT_EQ(ChartEditClick({x0, y0, WM_LBUTTONDOWN, MK_LBUTTON}), 1);
    Drain();
    const int dx = FrameUnitX(x0 + 13) - FrameUnitX(x0), dy = FrameUnitY(y0 + 1) - FrameUnitY(y0);
    // 13 pixels give 1628 - 1495 = 133 units and 1 pixel gives 1505 - 1495 = 10.
    EXPECT_EQ(Box(text), (std::vector<int16_t>{int16_t(1024 + dx), int16_t(1024 + dy), int16_t(2048 + dx), int16_t(2048 + dy)}));
  }
}

TEST_F(FrameEdit, OnlyAPlainLeftPressIsTheFrames) {
  Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  // A 0 hands the click back to the caller: the frame has neither taken it nor changed the
  // selection, although the point lies inside the text.
  EXPECT_EQ(ChartEditClick({Px(1500), Py(1500), WM_RBUTTONDOWN, MK_RBUTTON}), 0);
  EXPECT_EQ(ChartEditClick({Px(1500), Py(1500), WM_LBUTTONDBLCLK, MK_LBUTTON}), 0);
  EXPECT_EQ(record_.elements->flags & kElementSelected, 0);
}

TEST_F(FrameEdit, RemovingTakesTheSelectedElementsOutAndUndoPutsThemBack) {
  // Undo is started in the tests that need it and not in SetUp; the journal must be registered and
  // on before the change that is to be undone.
  ASSERT_EQ(UndoInit(), 0);
  FormatJournalRegister();
  FormatJournalSwitch(1);
  ASSERT_EQ(UndoEnable(), 0);
  GraphElement* keep = Text(100, 100, 400, 400);
  GraphElement* gone = Text(1024, 1024, 2048, 2048);
  GraphElement* fixed = Line({3000, 3000, 3500, 3500});
  FrameRecordEnter();
  gone->flags |= kElementSelected;
  fixed->flags |= kElementSelected | kElementFixed;
  auto listed = [&] {
    std::vector<GraphElement*> out;
    for (GraphElement* e = record_.elements; e != nullptr; e = e->next) out.push_back(e);
    return out;
  };
  UndoBeginCommand();
  EXPECT_EQ(ElementsRemoveSelected(), 0);
  // The removed element is unlinked but not released: undo still holds it, and the same pointer
  // returns below.
  EXPECT_EQ(listed(), (std::vector<GraphElement*>{keep, fixed})) << "a fixed element stays";
  ElementsDeselect();
  // The second call changes nothing, so the undo that follows has just the one removal to take
  // back.
  EXPECT_EQ(ElementsRemoveSelected(), 1) << "nothing selected, nothing removed";
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(listed(), (std::vector<GraphElement*>{keep, gone, fixed})) << "undo links the element again";
  EXPECT_EQ(gone->flags & kElementRemoved, 0);
  // Undo lets go of its steps here, before TearDown releases the elements those steps refer to.
  UndoClear(kUndoOff);
  FormatJournalSwitch(0);
  UndoShutdown();
}

TEST_F(FrameEdit, UndoPutsAMovedElementBack) {
  ASSERT_EQ(UndoInit(), 0);
  FormatJournalRegister();
  FormatJournalSwitch(1);
  ASSERT_EQ(UndoEnable(), 0);
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  FrameRecordEnter();
  const int16_t x0 = Px(1500), y0 = Py(1500);
  EXPECT_EQ(Drag(x0, y0, {{int16_t(x0 + 30), int16_t(y0 + 30)}}), 1);
  EXPECT_NE(Box(text), (std::vector<int16_t>{1024, 1024, 2048, 2048}));
  // The test opens no undo command of its own, so what is undone here is what the drag itself
  // recorded.
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Box(text), (std::vector<int16_t>{1024, 1024, 2048, 2048}));
  DrawObjectTransform t;
  std::memcpy(&t, text->transform, sizeof t);
  // A move changes both the box and the transform's offset, and undo has to restore the two
  // together.
  EXPECT_EQ(t.translate[0], 0);
  UndoClear(kUndoOff);
  FormatJournalSwitch(0);
  UndoShutdown();
}

TEST_F(FrameEdit, DeselectingClearsElementsAndClosesTheOpenPicture) {
  GraphElement* picture = Picture();
  GraphElement* text = Text(1024, 1024, 2048, 2048);
  // Two recorded parts: a title box and its partner text.
  struct Part {
    ChartPartRecord r;
  } titles{}, line{};
  titles.r = ChartPartRecord{};
  titles.r.xMin = 500, titles.r.yMin = 100, titles.r.xMax = 3500, titles.r.yMax = 300;
  titles.r.type = kPartBox;
  titles.r.partId = 23;
  line.r.xMin = 1500, line.r.yMin = 120, line.r.xMax = 2500, line.r.yMax = 200;
  line.r.type = kPartText;
  line.r.partId = 24;
  line.r.partIndex = 1;
  // The text follows its box in the list, which makes it the later part when a point lies in both.
  titles.r.next = &line.r;
  picture->parts = &titles.r;
  FrameRecordEnter();
  // The point (2000, 150) is above the text element, which starts at 1024, and inside both parts.
  EXPECT_EQ(ElementPick(2000, 150, 0), picture) << "the picture is under the title";
  EXPECT_EQ(OpenChartElement(), picture) << "and opens for its parts";
  EXPECT_EQ(CurrentChartPart(), &line.r) << "the later part wins the tie inside both";
  EXPECT_EQ(PartnerChartPart(), &titles.r) << "a title line's partner is the titles' box";
  // The index goes in the high word and the part's id in the low one: index 1 and id 24 give
  // 65560.
  EXPECT_EQ(EditedChartPartId(), int32_t((1 << 16) | 24));
  text->flags |= kElementSelected;
  ElementsDeselect();
  EXPECT_EQ(OpenChartElement(), nullptr);
  EXPECT_EQ(CurrentChartPart(), nullptr);
  // Parts mark their selection in editing with the same bit that elements use in flags.
  EXPECT_EQ(line.r.editing & kElementSelected, 0);
  EXPECT_EQ(text->flags & kElementSelected, 0);
  EXPECT_EQ(picture->flags & kElementSelected, 0);
  {
    SCOPED_TRACE("a turned picture is selected but not opened");
    DrawObjectTransform t;
    std::memcpy(&t, picture->transform, sizeof t);
    t.transformClass = 3;
    // The transform goes back as bytes, the way it was read, and the picture now counts as turned.
    std::memcpy(picture->transform, &t, sizeof t);
    EXPECT_EQ(ElementPick(2000, 150, 0), picture);
    EXPECT_EQ(OpenChartElement(), nullptr);
  }
  // The parts are locals of this test, and TearDown deselects and closes the chart before it
  // unhooks a picture's parts. They are taken off here, while they still exist.
  picture->parts = nullptr;
}

TEST_F(FrameEdit, PartsHaveTheirPartnersAndNames) {
  struct Case {
    int id, partner;
  } partners[] = {{0, 32}, {1, 32}, {4, 32}, {42, 32}, {6, 37}, {23, 23}, {24, 23}, {25, 25}, {26, 25},
                  {27, 27}, {29, 27}, {32, -1}, {2, -1}};
  // -1 stands for no partner. Ids 0, 1, 4 and 42 share 32, which has none itself, while 23, 25 and
  // 27 are their own.
  for (const Case& c : partners) EXPECT_EQ(ChartPartPartnerId(c.id), c.partner) << c.id;
  int rows = 0;
  while (ChartPartNames[rows].partId != 255) ++rows;
  // The table ends with a row whose id is 255, which is not counted; a new row changes this
  // number.
  EXPECT_EQ(rows, 46);
  struct Name {
    int id, type, index;
    uint16_t text;
  } names[] = {{6, 4, 3, 3931}, {0, 1, 2, 3933}, {28, 7, 0, 3933}, {10, 2, 1, 3935}, {4, 1, 2, 3939},
               {9, 6, 0, 3955}, {24, 6, 1, 3968}, {27, 2, 0, 3974}, {29, 6, 5, 3971}};
  for (const Name& n : names) {
    ChartPartRecord p{};
    p.partId = uint16_t(n.id);
    p.type = uint8_t(n.type);
    p.partIndex = uint16_t(n.index);
    char out[48];
    const char* form = FormatTextById(n.text);
    if (form == nullptr) continue;   // the resource texts are not loaded here
    // The name is looked up by id and type together: id 10 has a row for type 2, while type 1
    // finds none below and gives 0.
    EXPECT_EQ(ChartPartNameText(&p, out, sizeof out), 1) << n.id;
  }
  ChartPartRecord none{};
  none.partId = 10;
  none.type = 1;
  char out[48];
  EXPECT_EQ(ChartPartNameText(&none, out, sizeof out), 0) << "no row names a plot line of kind 1";
}

TEST_F(FrameEdit, TheOpenChartReportsItsFileAndSource) {
  std::strcpy(record_.source, "SALES");
  record_.ownerFile = 0;
  char out[16] = {};
  EXPECT_EQ(EditedChartSource(out, sizeof out), 0);
  EXPECT_STREQ(out, "SALES");
  // The length counts the terminator, so 3 leaves two letters. A cut text still returns 0.
  EXPECT_EQ(EditedChartSource(out, 3), 0);
  EXPECT_STREQ(out, "SA") << "cut to the buffer";
  // File 0 is a valid answer, so a closed chart has to be told by -1.
  EXPECT_EQ(EditedChartFile(), 0);
  // TearDown closes the chart once more, so closing has to bear a chart that is already closed.
  ChartObjectActivate(chart_, kActivateClose);
  EXPECT_EQ(EditedChartFile(), -1);
  EXPECT_EQ(EditedChartSource(out, sizeof out), -1);
}

}  // namespace
