// Embedded objects of the tools manager on a sheet: placed over a range,
// found as the selected one and by their instance, refreshed to the size
// their server reports, opened on a double click and removed.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "celltypes.h"
#include "chartpaste.h"
#include "inplace.h"
#include "objname.h"
#include "rangedesc.h"
#include "toolsbind.h"

// The tools manager of these tests: what it was asked, and the size it
// reports.
namespace {
// Records each call to the tools manager, so a test can see which instance was asked for what and
// in which order. The size is in 1440ths of an inch: an inch wide and half an inch high.
struct ToolsCalls {
  std::vector<uint32_t> rects, destroyed;
  std::vector<std::pair<uint16_t, uint32_t>> opens;
  int sizes = 0;
  ToolsSizeRecord size{1440, 720};
};
// Shared by the four functions below and the tests; SetUp replaces it so that no calls carry over.
ToolsCalls g_tools;
}  // namespace

// These functions stand outside the unnamed namespace because the objects' code has to link to
// them by their declared names.
int ToolsObjectSetRect(const ToolsRectRecord* r) {
  g_tools.rects.push_back(r->object);
  return 1;
}
int ToolsObjectOpen(uint16_t verb, uint32_t object) {
  g_tools.opens.push_back({verb, object});
  return 1;
}
int ToolsObjectDestroy(uint32_t object) {
  g_tools.destroyed.push_back(object);
  return 1;
}
int ToolsObjectGetSize(uint32_t, ToolsSizeRecord* size) {
  ++g_tools.sizes;
  *size = g_tools.size;
  // The height doubles as the result, so a size with no height would read as a failure.
  return size->height;
}

namespace {

constexpr uint16_t kActionRefresh = 1, kActionRemove = 2, kActionAddin = 7, kActionOpen1 = 8, kActionOpen3 = 9;

// Reads a resolution from the screen's device context, which has to be given back after use.
int Dpi(int index) {
  HDC dc = GetDC(0);
  int v = GetDeviceCaps(dc, index);
  ReleaseDC(0, dc);
  return v;
}

class EmbeddedObjects : public ObjectPane {
 protected:
  void SetUp() override {
    ObjectPane::SetUp();
    g_tools = ToolsCalls{};
  }
  // Cells B2:C4 of the current sheet.
  RangeDesc Over() {
    RangeDesc r;
    // Column first, row last, both counted from 0: C4 is (2, 0, 3).
    MakeRangeDesc(&r, MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 3));
    return r;
  }
  // Returns the last embedded object on the sheet, or null when there is none. Each test places at
  // most one, so the last is the one.
  DrawObject* Only() {
    DrawObject* found = nullptr;
    for (DrawObject* o = SheetDisplayRecord(0)->objects; o != nullptr; o = o->next)
      if (o->kind == kDrawEmbedded) found = o;
    return found;
  }
};

TEST_F(EmbeddedObjects, APlacedObjectCoversItsRangeSelectedAndTellsTheManagerItsPlace) {
  const RangeDesc r = Over();
  // Placing answers 1 for success and 0 for failure, the other way round from the layer commands.
  EXPECT_EQ(EmbedObjectPlace(0, &r, 0, nullptr, 0, 0), 0) << "no instance, no object";
  ASSERT_EQ(EmbedObjectPlace(501, &r, 0, nullptr, 0, 0), 1);
  DrawObject* o = Only();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(int(o->subKind), 0x11) << "a numbered object";
  EXPECT_EQ(EmbedObjectHandle(o), 501u);
  EXPECT_TRUE(o->flags & kDrawSelected);
  EXPECT_EQ(int(o->placement.startRow), 1);
  EXPECT_EQ(int(o->placement.startColumn), 1);
  // The end lies one past the range: rows 1 to 3 end at 4 and columns 1 to 2 at 3.
  EXPECT_EQ(int(o->placement.endRow), 4);
  EXPECT_EQ(int(o->placement.endColumn), 3);
  EXPECT_EQ(int(o->placement.width), ColumnWidthUnits(1) + ColumnWidthUnits(2));
  EXPECT_EQ(int(o->placement.height), WorkRowHeightUnits(1) + WorkRowHeightUnits(2) + WorkRowHeightUnits(3));
  ASSERT_FALSE(g_tools.rects.empty());
  EXPECT_EQ(g_tools.rects.back(), 501u);

  int exact = 1;
  // Bit 1 of the mask lets named objects in and bit 2 numbered ones. exact starts at 1 so that the
  // 0 written for a numbered object shows.
  EXPECT_EQ(SelectedEmbedObjectFind(0, 3, &exact), 501u);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(SelectedEmbedObjectFind(0, 1, &exact), 0u) << "only named objects asked for";
  o->flags |= kDrawLocked;
  // Bit 0x100 makes the search pass over a locked object; without it the lock would not matter to
  // this call's mask of 3.
  EXPECT_EQ(SelectedEmbedObjectFind(0, 0x103, &exact), 0u) << "a locked one counts as none";
  o->flags &= uint8_t(~kDrawLocked);
  EXPECT_EQ(SelectedEmbedObjectFind(0, 0x103, &exact), 501u);
}

TEST_F(EmbeddedObjects, AKeyNamesTheObject) {
  const RangeDesc r = Over();
  ASSERT_EQ(EmbedObjectPlace(502, &r, 1, "Quarterly results link", 0, 0), 1);
  DrawObject* o = Only();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(int(o->subKind), 0x12);
  // 9 letters, a space and 6 more letters fill the 16 bytes, so the rest of the key is dropped.
  EXPECT_STREQ(EmbeddedObjectOwnName(o), "Quarterly result") << "its first 16 bytes";
  int exact = 0;
  EXPECT_EQ(SelectedEmbedObjectFind(0, 3, &exact), 502u);
  EXPECT_EQ(exact, 1);
}

TEST_F(EmbeddedObjects, ActionsFindTheObjectByItsInstance) {
  const RangeDesc r = Over();
  ASSERT_EQ(EmbedObjectPlace(601, &r, 0, nullptr, 0, 0), 1);
  DrawObject* o = Only();
  ASSERT_NE(o, nullptr);

  // The answer 1 says the object was found, not that it was refreshed: the manager was not asked
  // for a size.
  EXPECT_EQ(EmbedObjectAction(kActionRefresh, 601), 1);
  EXPECT_EQ(g_tools.sizes, 0) << "the selected object is not refreshed";
  o->flags &= uint8_t(~kDrawSelected);
  EXPECT_EQ(EmbedObjectAction(kActionRefresh, 601), 1);
  EXPECT_EQ(g_tools.sizes, 1);
  // Adding 720, half of 1440, rounds to the nearest pixel. At 96 dots an inch the width is 138960
  // / 1440 = 96 and the height 69840 / 1440 = 48.
  EXPECT_EQ(int(o->placement.width), (1440 * Dpi(LOGPIXELSX) + 720) / 1440) << "an inch wide";
  EXPECT_EQ(int(o->placement.height), (720 * Dpi(LOGPIXELSY) + 720) / 1440);
  EXPECT_EQ(int(o->objectBox[2]), int(o->placement.width));

  EXPECT_EQ(EmbedObjectAction(kActionAddin, 601), 0);
  // The add-in action answers 1 just for objects with bit 0x80 in subKind; 0x11 becomes 0x91 here.
  o->subKind |= 0x80;
  EXPECT_EQ(EmbedObjectAction(kActionAddin, 601), 1);
  EXPECT_EQ(EmbedObjectAction(kActionOpen1, 601), 1);
  EXPECT_EQ(EmbedObjectAction(kActionOpen3, 601), 1);
  ASSERT_EQ(g_tools.opens.size(), 2u);
  // The two open actions, 8 and 9, reach the manager as verbs 1 and 3.
  EXPECT_EQ(g_tools.opens[0], (std::pair<uint16_t, uint32_t>{1, 601}));
  EXPECT_EQ(g_tools.opens[1], (std::pair<uint16_t, uint32_t>{3, 601}));

  EXPECT_EQ(EmbedObjectAction(kActionRemove, 999), 0) << "no object holds that instance";
  EXPECT_EQ(EmbedObjectAction(kActionRemove, 601), 1);
  // From here on o must not be used, as its object is gone.
  EXPECT_EQ(Only(), nullptr);
  EXPECT_EQ(g_tools.destroyed, std::vector<uint32_t>{601}) << "the instance goes with its object";
}

TEST_F(EmbeddedObjects, ADoubleClickOpensTheObjectUnlessItIsLocked) {
  const RangeDesc r = Over();
  ASSERT_EQ(EmbedObjectPlace(701, &r, 0, nullptr, 0, 0), 1);
  DrawObject* o = Only();
  ASSERT_NE(o, nullptr);
  o->flags |= kDrawLocked;
  EXPECT_EQ(DrawObjectActivate(o, kActivateOpen), 0);
  EXPECT_TRUE(g_tools.opens.empty());
  o->flags &= uint8_t(~kDrawLocked);
  // With this link type the object needs a link to open, and none was set up, so the manager is
  // not called.
  o->linkType = 4;
  EXPECT_EQ(DrawObjectActivate(o, kActivateOpen), 0) << "a link without its link";
  o->linkType = 0;
  EXPECT_EQ(DrawObjectActivate(o, kActivateOpen), 1);
  ASSERT_EQ(g_tools.opens.size(), 1u);
  EXPECT_EQ(g_tools.opens[0], (std::pair<uint16_t, uint32_t>{0, 701})) << "the primary verb";
}

}  // namespace
