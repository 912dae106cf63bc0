// Painting drawn objects: golden streams of the device calls for smoothed
// outlines, arrowheads, a printed map object, a chart over too many rows, a
// stale chart's placeholder and a button that is never framed.
#include <cstring>
#include <string>
#include <vector>

#include "sheetdisp.h"
#include "devops.h"
#include "drawobj.h"
#include "layout_fixture.h"
#include "namedobj.h"
#include "objpaint.h"
#include "player_fixture.h"

using namespace laytest;

namespace {

using LoggingDevice = playtest::LoggedPainter;
// The alias shares the log the LoggingDevice writes to, so a test can count single calls in it
// while d.Text() serves for searches over several lines.
const std::vector<std::string>& g_calls = playtest::g_log;

// The object and its tail lie in one byte buffer, and o() points straight into it. The pointer
// holds only while the Obj lives and its bytes are not resized.
struct Obj {
  std::vector<uint8_t> bytes;
  DrawObject* o() { return reinterpret_cast<DrawObject*>(bytes.data()); }
};

// An object with the drawing layer's default attributes.
Obj MakeObject(uint8_t kind, uint8_t subKind, size_t tail = 64) {
  Obj x;
  // The tail follows the DrawObject directly and starts as zeroes. The recordSize set below counts
  // both parts, which is what bounds reads of variable data such as a line's points.
  x.bytes.assign(sizeof(DrawObject) + tail, 0);
  DrawObject* o = x.o();
  o->kind = kind;
  o->subKind = subKind;
  const uint8_t attrs[8] = {255, 1, 0, 255, 15, 2, 255, 0};
  std::memcpy(o->attrs, attrs, sizeof attrs);
  const uint16_t size = uint16_t(x.bytes.size());
  std::memcpy(&o->recordSize, &size, sizeof size);
  return x;
}

// A line shape of the points, with its end flags and smoothing.
Obj LineShape(std::initializer_list<std::pair<int16_t, int16_t>> points, uint8_t ends, uint8_t smoothing) {
  // Each point is two int16_t values, so the tail gets 4 bytes a point; three points make 12.
  Obj x = MakeObject(2, 1, 4 * points.size());
  DrawObject* o = x.o();
  LinePointsPut(o, points, ends, smoothing);
  return x;
}

void Box(DrawObject* o, int16_t l, int16_t t, int16_t r, int16_t b) {
  // The order is left, top, right, bottom, the same order in which the logged box and frame calls
  // show the corners.
  const int16_t box[4] = {l, t, r, b};
  std::memcpy(o->objectBox, box, sizeof box);
}

TEST(Paint, SmoothingAClosedFourPointOutline) {
  std::string all;
  // All three smoothings go into one golden stream, with a heading line each, so a difference
  // shows which smoothing caused it.
  for (uint8_t s = 0; s < 3; ++s) {
    Obj x = LineShape({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, kLineClosed, s);
    LoggingDevice d;
    DrawObjectPaint(0, x.o());
    all += "smoothing " + std::to_string(s) + "\n" + d.Text();
  }
  EXPECT_TRUE(MatchesGoldenStream(all, "paint_smoothing"));
  // Smoothing 2 is an ellipse: every curve ends at a side's middle and its
  // control points lie 5523/10000 of the way to the corner.
  Obj x = LineShape({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, kLineClosed, 2);
  LoggingDevice d;
  DrawObjectPaint(0, x.o());
  std::vector<std::string> curves;
  for (const std::string& c : g_calls)
    if (c.rfind("curve", 0) == 0) curves.push_back(c);
  // The loop has already painted this ellipse once, so four curves here also means that the log
  // starts afresh with each LoggingDevice.
  ASSERT_EQ(curves.size(), 4u);
  // The offsets are cut to whole numbers: 30 * 5523 / 10000 gives 16 and 50 * 5523 / 10000 gives
  // 27. The control points are therefore (0, 30 - 16) = (0, 14) and (50 - 27, 0) = (23, 0), and
  // the curve ends at (50, 0).
  EXPECT_EQ(curves[0], "curve 0 14 23 0 50 0") << "from the left side's middle (0, 30) to the bottom's";
}

TEST(Paint, ArrowheadsNeedALineStyle) {
  Obj x = LineShape({{0, 0}, {50, 10}, {100, 0}}, kLineArrowFirst | kLineArrowLast, 0);
  x.o()->attrs[2] = 3;
  {
    LoggingDevice d;
    DrawObjectPaint(0, x.o());
    const std::string t = d.Text();
    // The tip comes first and then the neighbouring point that gives the direction. Both ends of
    // this three-point line have (50, 10) as their neighbour.
    EXPECT_NE(t.find("arrow 14 0 0 50 10"), std::string::npos) << t;
    EXPECT_NE(t.find("arrow 14 100 0 50 10"), std::string::npos) << t;
    EXPECT_NE(t.find("fill 255\narrow"), std::string::npos) << "filled with the line colour";
  }
  // The end flags stay set and only the line style goes to 0, so the missing arrowheads can only
  // come from the style.
  x.o()->attrs[1] = 0;
  LoggingDevice d;
  DrawObjectPaint(0, x.o());
  EXPECT_EQ(d.Text().find("arrow"), std::string::npos);
  EXPECT_TRUE(MatchesGoldenStream(d.Text(), "paint_arrows_style0"));
  // A closed outline never has arrowheads.
  Obj closed = LineShape({{0, 0}, {50, 10}, {100, 0}}, kLineArrowFirst | kLineClosed, 0);
  LoggingDevice d2;
  DrawObjectPaint(0, closed.o());
  EXPECT_EQ(d2.Text().find("arrow"), std::string::npos);
}

TEST(Paint, APrintedMapObjectLeavesNothingButOnScreenItsFrame) {
  Obj map = MakeObject(kDrawMap, 11);
  Box(map.o(), 0, 0, 200, 100);
  // A frame is asked for here, so its absence from the printed stream comes from printing and not
  // from the attributes.
  map.o()->attrs[7] = 3;
  {
    LoggingDevice d;
    // The first argument tells the two paints apart: 80 is the printed one, 0 further down the one
    // on screen.
    DrawObjectPaint(80, map.o());
    EXPECT_EQ(d.Text().find("frame"), std::string::npos);
    EXPECT_EQ(d.Text().find("box"), std::string::npos);
    EXPECT_TRUE(MatchesGoldenStream(d.Text(), "paint_map_printed"));
  }
  LoggingDevice d;
  DrawObjectPaint(0, map.o());
  EXPECT_NE(d.Text().find("frame 3 255 0 0 200 100"), std::string::npos) << d.Text();
}

TEST(Paint, AChartOverTwoThousandRowsPaintsOnlyItsBox) {
  NamedDisplayObject shows{};
  Obj chart = MakeObject(kDrawChart, 9);
  NamedDisplayObject* p = &shows;
  // A chart's tail begins with the pointer to its display object. It points at the local above,
  // which must outlive the paint.
  std::memcpy(chart.bytes.data() + sizeof(DrawObject), &p, sizeof p);
  Box(chart.o(), 0, 0, 300, 200);
  chart.o()->placement.mode = 1;
  chart.o()->placement.startRow = 0;
  // Both rows are included, so 0 to 1999 is 2000 rows.
  chart.o()->placement.endRow = 1999;
  LoggingDevice d;
  DrawObjectPaint(0, chart.o());
  // The box and its frame line, nothing played into it.
  EXPECT_TRUE(MatchesGoldenStream(d.Text(), "paint_chart_2000_rows"));
  int boxes = 0;
  // The search is anchored at position 0, so only calls that begin with "box" are counted.
  for (const std::string& c : g_calls) boxes += c.rfind("box", 0) == 0;
  EXPECT_EQ(boxes, 2);
}

TEST(Paint, AStaleChartOnScreenGetsItsPlaceholder) {
  NamedDisplayObject shows{};
  shows.state = kNamedStateStale;
  Obj chart = MakeObject(kDrawChart, 9);
  NamedDisplayObject* p = &shows;
  std::memcpy(chart.bytes.data() + sizeof(DrawObject), &p, sizeof p);
  Box(chart.o(), 0, 0, 300, 200);
  // The stale chart asks for a frame too; otherwise the last check would prove nothing.
  chart.o()->attrs[7] = 2;
  LoggingDevice d;
  DrawObjectPaint(0, chart.o());
  const std::string t = d.Text();
  // The line breaks in the searched text demand that the four calls follow each other directly.
  EXPECT_NE(t.find("fill 15\npattern 17\nbackground 255\nbox 0 0 300 200 0"), std::string::npos) << t;
  EXPECT_EQ(t.find("frame"), std::string::npos) << "a stale chart on screen has no frame";
}

TEST(Paint, AButtonIsNeverFramed) {
  Obj button = MakeObject(kDrawControl, 13);
  Box(button.o(), 0, 0, 80, 20);
  button.o()->attrs[7] = 4;
  LoggingDevice d;
  DrawObjectPaint(0, button.o());
  EXPECT_EQ(d.Text().find("frame"), std::string::npos);
  EXPECT_TRUE(MatchesGoldenStream(d.Text(), "paint_button_framed"));
  // This object differs from the button only in its sub-kind, 14 instead of 13, which ties the
  // missing frame to the button alone.
  Obj text = MakeObject(kDrawControl, 14);
  Box(text.o(), 0, 0, 80, 20);
  text.o()->attrs[7] = 4;
  LoggingDevice d2;
  DrawObjectPaint(0, text.o());
  EXPECT_NE(d2.Text().find("frame 4 255 0 0 80 20"), std::string::npos) << "a text block is";
}

TEST(Paint, APointCountBeyondTheRecordIsNotRead) {
  Obj x = LineShape({{0, 0}, {10, 10}}, 0, 0);
  const int16_t lie = 30000;
  // In a line shape the first two bytes of objectBox hold the point count, so this claims 30000
  // points in a record made for two.
  std::memcpy(&x.o()->objectBox[0], &lie, 2);
  // The count is cut to what the record has room for: the bytes from objectBox on, less 4 before
  // the first point, at 4 bytes a point. This is the room in the record, not the two points
  // stored.
  EXPECT_EQ(LineShapePointCount(x.o()), int((x.bytes.size() - offsetof(DrawObject, objectBox) - 4) / 4));
  LoggingDevice d;
  DrawObjectPaint(0, x.o());
  SUCCEED();
}

TEST(Paint, AGroupThatHoldsItselfIsPaintedOnce) {
  Obj group = MakeObject(kDrawGroup, 0);
  DrawGroupTailOf(group.o())->groupId = 5;
  Obj line = LineShape({{0, 0}, {10, 10}}, 0, 0);
  // The id 5 matches the groupId in the group's tail, which is how painting gets from the object
  // to its member list.
  DrawGroupRec g{nullptr, 5, 1, line.o()};
  line.o()->next = group.o();   // the member list leads back to the group
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* record = SheetDisplayRecord(0);
  ASSERT_NE(record, nullptr);
  DrawGroupRec* keep = record->groups;
  record->groups = &g;
  LoggingDevice d;
  DrawObjectPaint(0, group.o());
  // The record's own list goes back before the blocks are dropped, because g lives on this test's
  // stack and must not be reached by the drop.
  record->groups = keep;
  SheetDisplayBlocksDrop(0, 1);
  int begins = 0;
  for (const std::string& c : g_calls) begins += c == "begin";
  EXPECT_EQ(begins, 1);
}

}  // namespace
