// Objects opened in place without a window: a chart's own drawing state
// kept between the calls that open and close it, with its edit state freed
// when it goes; a map object's click handed to its owner (a click on its
// first row recorded as a selection macro with the owner's column text, a
// skip-once or changed flag taken first); one open object per family.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "chartcurrent.h"
#include "drawxform.h"
#include "inplace.h"
#include "objname.h"
#include "objplace.h"
#include "objselect.h"
#include "viewrec.h"

namespace {

// One RecordMacro call as the test captures it. The strings are copies, so a case can compare them
// after the caller's buffers are gone, and the zero defaults would show an argument that was not
// filled in.
struct Recorded {
  std::string format;
  int keyword = 0;
  std::string name, text;
  int category = 0;
};
std::vector<Recorded> g_recorded;

struct OwnerCall {
  uint16_t serial;
  int16_t code, mode;
  intptr_t first, second;
};
std::vector<OwnerCall> g_owner;

// Plays the map's owner. Each call is logged before it is answered, so the order in g_owner is the
// order of the calls. What second means depends on the code: for kMapCodeColumnText it is the
// address of a buffer to fill, which needs 7 bytes for "Region" with its end, while for a click it
// is a row number.
int32_t Owner(uint16_t serial, int16_t code, int16_t mode, intptr_t first, intptr_t second) {
  g_owner.push_back({serial, code, mode, first, second});
  if (code == kMapCodeColumnText) std::strcpy(reinterpret_cast<char*>(second), "Region");
  return 0;
}

}  // namespace

// The recorder as the test sees it: the selection macro's text and its
// arguments.
void RecordMacro(const char* format, int merge, ...) {
  va_list a;
  va_start(a, merge);
  Recorded r;
  r.format = format;
  // The arguments carry no types of their own, so these four reads must match the caller in order
  // and type: int, string, string, int. A macro with other arguments could not be captured by this
  // function.
  r.keyword = va_arg(a, int);
  r.name = va_arg(a, const char*);
  r.text = va_arg(a, const char*);
  r.category = va_arg(a, int);
  va_end(a);
  g_recorded.push_back(r);
}

namespace {

// Both logs are globals shared by all tests here, so each test starts by emptying them. Otherwise
// a case would count calls left by the one before.
class InPlace : public ObjectPane {
 protected:
  void SetUp() override {
    ObjectPane::SetUp();
    g_recorded.clear();
    g_owner.clear();
  }
  void TearDown() override {
    // Closes what a test left open before the base fixture is taken down. Closing a map object
    // calls Owner once more, and the next SetUp clears that entry.
    InPlaceCloseAll();
    ObjectPane::TearDown();
  }
  // A map object over columns 1-3 and rows 2-6, listed by name, with the
  // test's owner.
  DrawObject* Map(uint16_t serial) {
    DrawObject* o = Make(kDrawMap, 11, uint16_t(sizeof(MapTail)));
    MapTail* t = MapTailOf(o);
    std::strcpy(t->name, "SALES MAP");
    t->serial = serial;
    t->ownerWord = 1;
    const MapOwnerProc proc = Owner;
    // The procedure's address is stored byte for byte, so the field must be as wide as a function
    // pointer.
    std::memcpy(&t->proc, &proc, sizeof proc);
    o->placement.startRow = 2;
    o->placement.startColumn = 1;
    o->placement.endRow = 6;
    o->placement.endColumn = 3;
    o->placement.mode = kPlaceStretch;
    return o;
  }
  // The pick point in the middle of a cell.
  static void PickCell(int column, int row, uint8_t flags = 0) {
    const int height = WorkRowHeightUnits(0);
    // Cells start at 30 across and 20 down, and columns are 72 pixels wide: column 2 gives 30 +
    // 144 + 36 = 210. The height of row 0 stands for every row, so the point is right only while
    // the rows are equally high.
    InPlacePickSet(int16_t(30 + 72 * column + 36), int16_t(20 + height * row + height / 2), flags);
  }
};

TEST_F(InPlace, AChartKeepsItsOwnDrawingStateBetweenCalls) {
  DrawObject* chart = Make(kDrawChart, 9, uint16_t(sizeof(DrawChartTail)));
  ASSERT_EQ(ChartEditStateAlloc(chart), 0);
  DrawingStateBlock* block;
  std::memcpy(&block, &DrawChartTailOf(chart)->editState, sizeof block);
  ASSERT_NE(block, nullptr);
  // Two different values, 77 in the chart's block and 5 on the device, show that activation swaps
  // the chart's state in and out again. A one-way copy would leave both sides with the same
  // number.
  block->attrs.line = 77;
  DeviceAttrs().line = 5;
  const int depth = GraphicsDepth();
  EXPECT_EQ(ChartObjectActivate(chart, kActivateSelect), 1);
  EXPECT_EQ(OpenChartObject(), chart);
  EXPECT_EQ(ActiveChartObjectTest(), 1);
  EXPECT_EQ(DeviceAttrs().line, 5) << "the caller's state comes back";
  EXPECT_EQ(GraphicsDepth(), depth);
  EXPECT_EQ(block->attrs.line, 77) << "the chart's state is kept in its block";
  EXPECT_EQ(ChartFrameOpened(), 0) << "type 0 does not open the frame";
  ChartObjectActivate(chart, kActivateClose);
  EXPECT_EQ(OpenChartObject(), nullptr);
  EXPECT_EQ(ActiveChartObjectTest(), 0);
  // Freeing the state closes the chart first.
  ChartObjectActivate(chart, kActivateSelect);
  EXPECT_EQ(ChartEditStateFree(chart), 0);
  EXPECT_EQ(OpenChartObject(), nullptr);
  // The pointer is read from the tail again because the local copy still holds the address of the
  // freed block.
  std::memcpy(&block, &DrawChartTailOf(chart)->editState, sizeof block);
  EXPECT_EQ(block, nullptr);
}

// A chart and a map object displace each other in both directions. The second chart is a separate
// object, so the open chart found at the end can't be the first one left over.
TEST_F(InPlace, OpeningAnotherObjectClosesTheOpenOneOfItsFamily) {
  DrawObject* a = Make(kDrawChart, 9, uint16_t(sizeof(DrawChartTail)));
  DrawObject* b = Make(kDrawChart, 9, uint16_t(sizeof(DrawChartTail)));
  DrawObject* map = Map(7);
  EXPECT_EQ(DrawObjectActivate(a, kActivateSelect), 1);
  PickCell(2, 4);
  DrawObjectActivate(map, kActivateOpen);
  EXPECT_EQ(OpenChartObject(), nullptr) << "a map object closes the chart";
  EXPECT_EQ(OpenMapObject(), map);
  DrawObjectActivate(b, kActivateSelect);
  EXPECT_EQ(OpenChartObject(), b);
  EXPECT_EQ(OpenMapObject(), nullptr);
  ASSERT_FALSE(g_owner.empty());
  EXPECT_EQ(g_owner.back().code, kMapCodeClose) << "the map's owner is told it closed";
  EXPECT_EQ(g_owner.back().first, -1);
}

TEST_F(InPlace, AMapObjectHandsTheClickToItsOwner) {
  DrawObject* map = Map(7);
  const struct {
    const char* what;
    int column, row;
    uint8_t pick, flags;
    int wantColumn, wantRow, wantMode, recorded;
  } cases[] = {
      {"a click on another row", 2, 4, 0, 0, 2, 4, 1, 0},
      {"a click on the first row records the selection", 2, 2, 0, 0, 2, 2, 1, 1},
      {"the right button gives mode 2", 1, 5, kMouseRight, 0, 1, 5, 2, 0},
      {"Shift gives mode 3", 1, 5, kMouseShift, 0, 1, 5, 3, 0},
      {"outside its cells: -1, -1", 7, 12, 0, 0, -1, -1, 1, 0},
      {"the changed flag: the first row in the column last clicked", 7, 12, 0, kMapChanged, 1, 2, 1, 1},
  };
  // The same map serves all cases and is not closed between them, so their order matters. The
  // fourth case clicks column 1, the fifth misses the cells and reports -1, and the last still
  // expects column 1: a miss doesn't replace the remembered column. Its row 2 is the map's first
  // row.
  for (const auto& c : cases) {
    g_owner.clear();
    g_recorded.clear();
    map->flags = uint8_t((map->flags & ~(kMapChanged | kMapSkipOnce)) | c.flags);
    PickCell(c.column, c.row, c.pick);
    MapObjectActivate(map, kActivateOpen);
    ASSERT_FALSE(g_owner.empty()) << c.what;
    // The click is the last call, because a recorded selection also makes the owner supply the
    // column text.
    const OwnerCall& click = g_owner.back();
    EXPECT_EQ(click.code, kMapCodeClick) << c.what;
    EXPECT_EQ(click.serial, 7) << c.what;
    EXPECT_EQ(click.mode, c.wantMode) << c.what;
    EXPECT_EQ(click.first, c.wantColumn) << c.what;
    EXPECT_EQ(click.second, c.wantRow) << c.what;
    EXPECT_EQ(int(g_recorded.size()), c.recorded) << c.what;
    EXPECT_EQ(map->flags & kMapChanged, 0) << c.what;
    // EXPECT_EQ lets the test run on after a failure, so an empty log must not be indexed.
    if (c.recorded && !g_recorded.empty()) {
      EXPECT_EQ(g_recorded[0].format, "{%m \"%s\";\"%s\";\"%c\"}");
      EXPECT_EQ(g_recorded[0].keyword, 3797);
      EXPECT_EQ(g_recorded[0].name, "SALES MAP");
      EXPECT_EQ(g_recorded[0].text, "Region") << "the owner's text of the column";
      EXPECT_EQ(g_recorded[0].category, 7448);
    }
  }
}

// The skipped activation returns 0, doesn't reach the owner and uses up the flag. The same call
// with the same pick point then opens the map.
TEST_F(InPlace, AMapObjectSkipsOneActivationWhenItsFlagSaysSo) {
  DrawObject* map = Map(9);
  map->flags |= kMapSkipOnce;
  PickCell(2, 3);
  EXPECT_EQ(MapObjectActivate(map, kActivateOpen), 0);
  EXPECT_TRUE(g_owner.empty());
  EXPECT_EQ(map->flags & kMapSkipOnce, 0);
  EXPECT_EQ(OpenMapObject(), nullptr);
  MapObjectActivate(map, kActivateOpen);
  EXPECT_EQ(OpenMapObject(), map);
  // Going away closes it.
  MapObjectDeactivateIfOpen(map);
  EXPECT_EQ(OpenMapObject(), nullptr);
  EXPECT_EQ(g_owner.back().code, kMapCodeClose);
}

// A control of the window sub-kind refuses even kActivateOpen: the result is 0 and no control
// counts as open.
TEST_F(InPlace, WindowObjectsNeverOpen) {
  DrawObject* window = Make(kDrawControl, kSubWindow, 24);
  EXPECT_EQ(ControlObjectActivate(window, kActivateOpen), 0);
  EXPECT_EQ(OpenControlObject(), nullptr);
}

}  // namespace
