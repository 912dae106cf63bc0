// Releasing the pictures and objects of named display objects: by type, at
// once or when the journal is discarded, and a tools-manager release that is
// not entered twice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <win/gdi.h>

#include "addinhost.h"
#include "events.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "namedobj.h"
#include "toolsbind.h"
#include "undo.h"

namespace {

std::vector<uint32_t> g_released;
int g_depth = 0;
int g_maxDepth = 0;
std::vector<std::pair<uint16_t, uint16_t>> g_events;

int dispatcher(EventRecord* r) {
  g_events.push_back({r->block->event, r->block->phase});
  return 0;
}

}  // namespace

// The tools manager as the test gives it: its release asks for the same
// object's release again, as a closing object may.
int ToolsObjectDestroy(uint32_t handle) {
  ++g_depth;
  g_maxDepth = std::max(g_maxDepth, g_depth);
  g_released.push_back(handle);
  ObjectDataFree(handle, 16);
  --g_depth;
  return 1;
}

namespace {

class Releases : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    FormatJournalRegister();
    FormatJournalSwitch(1);
    g_released.clear();
    g_events.clear();
    g_depth = g_maxDepth = 0;
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    FormatJournalSwitch(0);
    UndoShutdown();
  }
};

TEST_F(Releases, AToolsObjectIsReleasedOnceAndTheEventFollows) {
  HookDispatcherSet(dispatcher);
  HookBitsOr(760, 3);
  ObjectDataFree(0x1234, 16);
  ASSERT_EQ(g_released.size(), 1u);
  EXPECT_EQ(g_released[0], 0x1234u);
  EXPECT_EQ(g_maxDepth, 1);
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.back(), std::make_pair(uint16_t(760), uint16_t(1)));
  HookBitsClear(760, 3);
}

TEST_F(Releases, APictureGoesWhenTheJournalIsDiscarded) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  FormatSet set;
  FormatSetInit(&set);
  CurrentFormatSet = &set;
  NamedDisplayObject* o = NamedObjectCreate("tools", kNamedObjectRing);
  ASSERT_TRUE(o != nullptr);
  o->graphType = 16;
  o->pictureHandle = 0x55;
  UndoBeginCommand();
  ASSERT_EQ(NamedObjectDelete(o, kNamedObjectRing), 0);
  EXPECT_TRUE(g_released.empty());   // an undo could still want it
  UndoClear(kUndoIdle);
  ASSERT_EQ(g_released.size(), 1u);
  EXPECT_EQ(g_released[0], 0x55u);
  CurrentFormatSet = nullptr;
}

TEST_F(Releases, WithUndoOffTheReleaseIsAtOnce) {
  EXPECT_EQ(UndoDeferFormatRelease(0x77, 16), 0);
  ASSERT_EQ(g_released.size(), 1u);
  // Types without a release of their own are left alone.
  ObjectDataFree(0x99, 3);
  EXPECT_EQ(g_released.size(), 1u);
}

TEST(FaceList, EachFaceOnceAndRoomKeptForTheLast) {
  uint8_t list[4096];
  int used = PrinterFaceList(list, sizeof list);
  ASSERT_GT(used, 0);
  std::vector<std::string> faces;
  for (int at = 0; at < used;) {
    std::string face(reinterpret_cast<const char*>(list + at + 2));
    for (const auto& f : faces) EXPECT_NE(f, face);
    faces.push_back(face);
    at += 2 + int(face.size()) + 1;
  }
  EXPECT_FALSE(faces.empty());
  // A buffer without room for 35 more bytes after an entry comes back empty.
  uint8_t small[36];
  EXPECT_EQ(PrinterFaceList(small, sizeof small), 0);
}

}  // namespace
