// The selection's handle markers: which marker a selected object shows, where
// the markers of a box, a line, a map object and a box of no width lie, and
// that a handles refresh draws the old state's markers again to take them
// away before it draws the new ones.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "devops.h"
#include "drawobj.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"

namespace {

using Mark = std::tuple<int, int, int>;   // marker, x, y
std::vector<Mark> g_marks;

int MarkerSeen(int16_t number, int16_t x, int16_t y, int16_t flags) {
  EXPECT_NE(flags, 0);   // 0 would set the cursor instead
  g_marks.emplace_back(number, x, y);
  return 0;
}

class ObjectHandles : public ObjectSheets {
 protected:
  void SetUp() override {
    ObjectSheets::SetUp();
    kept_ = Ops();
    Ops().marker = MarkerSeen;
    g_marks.clear();
  }
  void TearDown() override {
    Ops() = kept_;
    ObjectSheets::TearDown();
  }
  static void BoxSet(DrawObject* o, int16_t l, int16_t t, int16_t r, int16_t b) {
    const int16_t box[4] = {l, t, r, b};
    std::memcpy(o->box, box, sizeof box);
  }
  std::vector<Mark> Drawn(DrawObject* o, uint8_t flags) {
    g_marks.clear();
    ObjectHandlesToggle(o, flags);
    return g_marks;
  }
  DeviceOps kept_{};
};

TEST_F(ObjectHandles, TheFlagByteChoosesTheMarker) {
  DrawObject* o = Make(kDrawRangeFrame);
  BoxSet(o, 10, 20, 30, 60);
  const struct {
    uint8_t flags;
    int marker;   // 0: none
  } cases[] = {
      {0, 0},
      {kDrawSelected, kMarkerHandle},
      {kDrawSelected | kDrawLocked, kMarkerHandleLocked},
      {kDrawLocked, 0},
      {kDrawSelected | kDrawRedraw | 0x02, kMarkerHandle},   // other bits do not count
  };
  for (const auto& c : cases) {
    const std::vector<Mark> m = Drawn(o, c.flags);
    if (c.marker == 0) {
      EXPECT_TRUE(m.empty()) << int(c.flags);
      continue;
    }
    ASSERT_EQ(m.size(), 8u) << int(c.flags);
    for (const Mark& k : m) EXPECT_EQ(std::get<0>(k), c.marker);
  }
}

TEST_F(ObjectHandles, WhereTheMarkersLie) {
  const struct {
    const char* what;
    int16_t box[4];
    std::vector<std::pair<int, int>> at;
  } cases[] = {
      {"a box: corners and edge middles",
       {10, 20, 30, 60},
       {{10, 20}, {30, 60}, {10, 60}, {30, 20}, {20, 20}, {20, 60}, {10, 40}, {30, 40}}},
      {"no width: the two ends and the left edge", {10, 20, 10, 60}, {{10, 20}, {10, 60}, {10, 40}}},
      {"no height: the two ends and the top edge", {10, 20, 30, 20}, {{10, 20}, {30, 20}, {20, 20}}},
  };
  DrawObject* o = Make(kDrawControl, kSubTextBlock);
  for (const auto& c : cases) {
    BoxSet(o, c.box[0], c.box[1], c.box[2], c.box[3]);
    const std::vector<Mark> m = Drawn(o, kDrawSelected);
    ASSERT_EQ(m.size(), c.at.size()) << c.what;
    for (size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(std::get<1>(m[i]), c.at[i].first) << c.what << " marker " << i;
      EXPECT_EQ(std::get<2>(m[i]), c.at[i].second) << c.what << " marker " << i;
    }
  }
}

TEST_F(ObjectHandles, AMapObjectShowsItsThreeResizeHandlesBeyondItsBox) {
  DrawObject* o = Make(kDrawMap, 11);
  reinterpret_cast<uint8_t*>(o + 1)[0] = 3;   // the handle offset
  BoxSet(o, 0, 0, 10, 20);
  const std::vector<Mark> m = Drawn(o, kDrawSelected);
  const std::vector<Mark> want = {{kMarkerHandle, 13, 23}, {kMarkerHandle, 5, 23}, {kMarkerHandle, 13, 10}};
  EXPECT_EQ(m, want);
}

TEST_F(ObjectHandles, ALineShowsItsEndsAndAClosedOutlineItsBox) {
  constexpr int kPoints = 2;
  DrawObject* o = Make(kDrawLineShape, 1, 4 + 4 * kPoints);
  const int16_t count = kPoints, details = 0;
  std::memcpy(&o->objectBox[0], &count, 2);
  std::memcpy(&o->objectBox[1], &details, 2);
  const int16_t points[4] = {5, 7, 50, 70};
  std::memcpy(&o->objectBox[2], points, sizeof points);
  BoxSet(o, 5, 7, 50, 70);
  const std::vector<Mark> ends = {{kMarkerHandle, 5, 7}, {kMarkerHandle, 50, 70}};
  EXPECT_EQ(Drawn(o, kDrawSelected), ends);
  // Closed, the two points are an outline: the box's eight handles.
  const int16_t closed = kLineClosed;
  std::memcpy(&o->objectBox[1], &closed, 2);
  EXPECT_EQ(Drawn(o, kDrawSelected).size(), 8u);
}

TEST_F(ObjectHandles, ARefreshTakesTheOldMarkersAwayAndDrawsTheNewOnes) {
  DrawObject* o = Make(kDrawRangeFrame);
  BoxSet(o, 10, 20, 30, 60);
  o->drawnState = kDrawSelected;
  o->flags = kDrawSelected | kDrawLocked;   // locked since the handles were drawn
  g_marks.clear();
  DrawHandlesRefresh(0);
  ASSERT_EQ(g_marks.size(), 16u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(std::get<0>(g_marks[i]), kMarkerHandle);
  for (size_t i = 8; i < 16; ++i) EXPECT_EQ(std::get<0>(g_marks[i]), kMarkerHandleLocked);
  // Drawn in exclusive-or: the first eight are those drawn before, in place.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(std::get<1>(g_marks[i]), std::get<1>(g_marks[i + 8]));
    EXPECT_EQ(std::get<2>(g_marks[i]), std::get<2>(g_marks[i + 8]));
  }
  // Nothing changed since: nothing drawn.
  g_marks.clear();
  DrawHandlesRefresh(0);
  EXPECT_TRUE(g_marks.empty());
}

TEST_F(ObjectHandles, ARecordedStreamTakesNoHandles) {
  DrawObject* o = Make(kDrawRangeFrame);
  BoxSet(o, 10, 20, 30, 60);
  o->flags = kDrawSelected;
  o->drawnState = 0;
  Ops().marker = RecorderDevice.marker;   // a picture being recorded
  g_marks.clear();
  DrawHandlesRefresh(0);
  ObjectHandlesToggle(o, kDrawSelected);
  EXPECT_EQ(+o->drawnState, 0);   // left for the screen
  Ops().marker = MarkerSeen;
  DrawHandlesRefresh(0);
  EXPECT_EQ(g_marks.size(), 8u);
  EXPECT_EQ(+o->drawnState, +kDrawSelected);
}

}  // namespace
