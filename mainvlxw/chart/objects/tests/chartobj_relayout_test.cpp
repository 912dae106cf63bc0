// The re-layout of drawn objects: the named display objects that charts show
// marked changed and their pictures dropped, the cells under a chart marked
// for redisplay, and the sheet's objects marked for redrawing once.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <array>
#include <cstring>
#include <vector>

#include "addinhost.h"
#include "changemap.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "namedobj.h"
#include "objlist.h"
#include "objplace.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"

// The rectangles the tools manager was given: left, top, right, bottom and
// the instance.
std::vector<std::array<int, 5>> g_rects;
int ToolsObjectSetRect(const ToolsRectRecord* r) {
  g_rects.push_back({r->left, r->top, r->right, r->bottom, int(r->object)});
  return 1;
}

namespace {

constexpr uint8_t kSuppressed = 0x01, kChanged = 0x02;

class ObjectRelayout : public ObjectSheets {
 protected:
  void SetUp() override {
    ObjectSheets::SetUp();
    DrawVisibleAreaSet(0, kAnchorLastRow, 0, kAnchorLastColumn);
    ChangeMapsReset();
    savedSet_ = CurrentFormatSet;
  }
  void TearDown() override {
    CurrentFormatSet = savedSet_;
    ObjectSheets::TearDown();
  }
  // A chart on the range that shows the record.
  DrawObject* Chart(NamedDisplayObject* shows, uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1) {
    DrawObject* o = Make(kDrawChart, 5, sizeof(DrawChartTail));
    const RangeBounds r{c0, 0, r0, c1, 0, r1};
    DrawObjectPlaceOnRange(&r, o, 1);
    DrawChartTailOf(o)->shows = shows;
    if (shows != nullptr) shows->shownBy = o;
    return o;
  }
  // The records in a format set's ring of its own, made the current one.
  void Ring(std::vector<NamedDisplayObject*> records) {
    set_.ring.next = set_.ring.prev = &set_.ring;
    for (NamedDisplayObject* r : records) {
      r->link.prev = set_.ring.prev;
      r->link.next = &set_.ring;
      set_.ring.prev->next = &r->link;
      set_.ring.prev = &r->link;
    }
    CurrentFormatSet = &set_;
  }
  FormatSet* savedSet_ = nullptr;
  static inline FormatSet set_{};
};

TEST_F(ObjectRelayout, RefreshMarksUnlessSuppressed) {
  const struct {
    uint8_t flags, state;
    uint8_t flagsAfter, stateAfter;
  } cases[] = {
      {0x00, 0xFF, kChanged, 0xC7},        // bits 3-5 of the state cleared
      {0x04, 0x38, 0x04 | kChanged, 0x00},
      {kSuppressed, 0xFF, kSuppressed, 0xFF},   // left there
  };
  for (const auto& c : cases) {
    NamedDisplayObject r{};
    r.flags = c.flags;
    r.state = c.state;
    ChartObjectRefresh(&r, 0);
    EXPECT_EQ(+r.flags, c.flagsAfter) << int(c.flags);
    EXPECT_EQ(+r.state, c.stateAfter) << int(c.flags);
  }
}

TEST_F(ObjectRelayout, ElementPicturesAreDropped) {
  GraphElement second{}, first{};
  first.next = &second;
  first.pictureBuilt = second.pictureBuilt = 1;
  NamedDisplayObject r{};
  r.elements = &first;
  ChartObjectRefresh(&r, kRefreshElements);
  EXPECT_EQ(+first.pictureBuilt, 0);
  EXPECT_EQ(+second.pictureBuilt, 0);
  EXPECT_EQ(static_cast<const void*>(first.picture), nullptr);
  // Without the flag they are kept.
  first.pictureBuilt = 1;
  ChartObjectRefresh(&r, 0);
  EXPECT_EQ(+first.pictureBuilt, 1);
}

TEST_F(ObjectRelayout, RangeNotifyMarksTheCellsUnderTheChart) {
  NamedDisplayObject r{};
  Chart(&r, 2, 4, 5, 9);
  ChartObjectRangeNotify(&r);
  uint16_t box[4] = {};
  ASSERT_NE(ChangeRectGet(0, box), 0);
  // The chart covers C5..F10: a non-positive end offset steps back.
  EXPECT_EQ(box[0], 2);
  EXPECT_EQ(box[1], 4);
  EXPECT_EQ(box[2], 5);
  EXPECT_EQ(box[3], 9);
  // A record that no chart shows changes nothing.
  ChangeMapsReset();
  NamedDisplayObject loose{};
  ChartObjectRangeNotify(&loose);
  EXPECT_EQ(ChangeRectGet(0, box), 0);
}

TEST_F(ObjectRelayout, RedrawMarkOnceUntilTheSheetIsRedrawn) {
  NamedDisplayObject r{};
  DrawObject* chart = Chart(&r, 0, 0, 1, 1);
  DrawObject* map = Make(kDrawMap);
  map->flags = kDrawSelected;
  DrawObject* other = Make(kDrawMap);
  DrawObject* shape = Make(kDrawLineShape);
  for (DrawObject* o : {chart, map, other, shape}) o->drawnState = 3;
  LayerObjectsRedrawMark(&r);
  SheetDisplayRec* d = SheetDisplayRecord(0);
  EXPECT_EQ(d->flags & kSheetRedraw, kSheetRedraw);
  EXPECT_EQ(LayerStateFlags() & 0x01, 0x01);
  EXPECT_EQ(chart->flags & kDrawRedraw, kDrawRedraw);
  // Its drawn state was cleared, so the handles are refreshed over it and
  // the drawn state is the flag byte again.
  EXPECT_EQ(+chart->drawnState, +chart->flags);
  EXPECT_EQ(map->flags & kDrawRedraw, 0);   // a selected map object is left
  EXPECT_EQ(+map->drawnState, +map->flags);  // but its handles are refreshed
  EXPECT_EQ(other->flags & kDrawRedraw, kDrawRedraw);
  EXPECT_EQ(shape->flags & kDrawRedraw, kDrawRedraw);
  // Marked already: nothing more until the redraw bit goes.
  chart->flags = 0;
  LayerObjectsRedrawMark(&r);
  EXPECT_EQ(chart->flags & kDrawRedraw, 0);
}

TEST_F(ObjectRelayout, AnEmbeddedObjectSendsItsNewRectangle) {
  g_rects.clear();
  DrawObject* o = Make(kDrawEmbedded, 0x11, 8);
  const uint32_t handle = 0x00C0FFEE;
  std::memcpy(o + 1, &handle, sizeof handle);
  const int16_t box[4] = {40, 30, 4, 3};   // held the wrong way round
  std::memcpy(o->objectBox, box, sizeof box);
  DrawObjectRelayoutOne(CurrentDisplayRecord(), o, kRelayoutEmbedded);
  ASSERT_EQ(g_rects.size(), 1u);
  const std::array<int, 5> want{4, 3, 40, 30, int(handle)};
  EXPECT_EQ(g_rects[0], want);
  // Only for the embedded-object flag, and never without an instance.
  DrawObjectRelayoutOne(CurrentDisplayRecord(), o, kRelayoutCharts | kRelayoutText);
  const uint32_t none = 0;
  std::memcpy(o + 1, &none, sizeof none);
  DrawObjectRelayoutOne(CurrentDisplayRecord(), o, kRelayoutEmbedded);
  EXPECT_EQ(g_rects.size(), 1u);
}

TEST_F(ObjectRelayout, GroupsPassTheFlagsToTheirMembers) {
  NamedDisplayObject r{};
  DrawObject* member = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + sizeof(DrawChartTail)));
  member->kind = kDrawChart;
  DrawChartTailOf(member)->shows = &r;
  DrawGroupRec rec{};
  rec.id = 7;
  rec.useCount = 1;
  rec.members = member;
  DrawObject* group = Make(kDrawGroup, 1, sizeof(DrawGroupTail));
  DrawGroupTailOf(group)->groupId = 7;
  SheetDisplayRec* d = CurrentDisplayRecord();
  rec.next = d->groups;
  d->groups = &rec;
  groupsMade_.push_back(d);
  r.elements = nullptr;
  DrawObjectRelayoutOne(d, group, kRelayoutText);
  EXPECT_EQ(r.flags & kChanged, 0);   // not for charts
  DrawObjectRelayoutOne(d, group, kRelayoutCharts);
  EXPECT_EQ(r.flags & kChanged, kChanged);
}

TEST_F(ObjectRelayout, RelayoutMarksTheFilesRecordsAndNotifiesCharts) {
  NamedDisplayObject current{}, named{}, suppressed{}, picture{};
  current.graphType = kGraphCurrentChart;
  named.graphType = kGraphNamedChart;
  suppressed.graphType = kGraphCurrentChart;
  suppressed.flags = kSuppressed;
  picture.graphType = 5;
  GraphElement e{};
  e.pictureBuilt = 1;
  picture.elements = &e;
  Chart(&current, 1, 1, 2, 2);
  Ring({&current, &named, &suppressed, &picture});
  DrawObjectsRelayout(0);
  if (CurrentFormatSet != &set_) GTEST_SKIP() << "the working sheet brings its own format set";
  for (NamedDisplayObject* r : {&current, &named, &suppressed, &picture}) EXPECT_EQ(r->flags & kChanged, kChanged);
  EXPECT_EQ(+e.pictureBuilt, 1);   // a picture record is not a chart
  uint16_t box[4] = {};
  ASSERT_NE(ChangeRectGet(0, box), 0);
  EXPECT_EQ(box[0], 1);
  EXPECT_EQ(box[3], 2);
  // One sheet by ~n refreshes every record.
  DrawObjectsRelayout(~0);
  EXPECT_EQ(+e.pictureBuilt, 0);
}

TEST_F(ObjectRelayout, NothingRunsWhileRefreshIsSuppressed) {
  NamedDisplayObject current{};
  Ring({&current});
  LayerStateFlagsSet(kLayerRefreshSuppress);
  DrawObjectsRelayout(~0);
  EXPECT_EQ(current.flags & kChanged, 0);
}

TEST_F(ObjectRelayout, RefreshBySourceTakesTheGraphType) {
  NamedDisplayObject current{}, other{}, named{};
  current.graphType = kGraphCurrentChart;
  current.ownerFile = 0;
  other.graphType = kGraphCurrentChart;
  other.ownerFile = 5;   // another file's current chart
  named.graphType = kGraphNamedChart;
  Ring({&current, &other, &named});
  ChartObjectsRefreshBySource(kGraphCurrentChart, 0, nullptr, 0);
  if (CurrentFormatSet != &set_) GTEST_SKIP() << "the working sheet brings its own format set";
  EXPECT_EQ(current.flags & kChanged, kChanged);
  EXPECT_EQ(other.flags & kChanged, 0);
  EXPECT_EQ(named.flags & kChanged, 0);
  // A named chart that resolves to nothing: every named record.
  ChartObjectsRefreshBySource(kGraphNamedChart, 0, "NOSUCH", 0);
  EXPECT_EQ(named.flags & kChanged, kChanged);
}

}  // namespace
