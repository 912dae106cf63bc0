// The external-file table: compaction of the slots nothing refers to, the
// release and the drop of the table with their undo, and the refresh of
// the unbound entries between the hooks of its event.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "events.h"
#include "extfile.h"
#include "fileread_fixture.h"
#include "namedict.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "undo.h"

using namespace readtest;

namespace {
int g_notified = 0;
}  // namespace

// The shell's refresh of the drawn objects, counted.
void FilesGraphObjectsNotify() { ++g_notified; }

namespace {

class ExtFiles : public ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    ExtFileUndoInit();
  }
  void TearDown() override {
    if (UndoIsEnabled()) UndoClear(kUndoOff);
    UndoShutdown();
    HookDispatcherSet(nullptr);
    ExtFileDropAll();
    RefRecordsFreeAll();
    NameDictFree(&g_rangeNameDict);
    ReadTest::TearDown();
  }
  void undoOn() {
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoJournalHead();
  }
  int16_t intern(const std::string& name) {
    PathObj p = path(name);
    int16_t id = 0;
    EXPECT_EQ(ExtFileRefIntern(&p, &id), 0) << name;
    return id;
  }
  // Interned and referred to by a formula's range.
  int16_t referred(const std::string& name) {
    int16_t id = intern(name);
    RangeDesc d = box();
    EXPECT_NE(RangeRecordGet(&d, id, 0, 0), nullptr);
    return id;
  }
  std::string pathOf(int16_t id) {
    char text[256];
    ExtFilePathText(text, sizeof text, id);
    return text;
  }
  RangeDesc box() {
    RangeDesc d;
    MakeRangeDesc(&d, MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 3));
    return d;
  }
};

// The four ways something refers to an external file: a formula's range
// record, an indirect record of a formula's name operand, a name of the
// file, and a name of another file held by an item of this one. Slot 0
// has none of them: the ninth file takes it and the table does not grow;
// undo brings the old entry back.
TEST_F(ExtFiles, CompactionReusesTheSlotNothingRefersTo) {
  int16_t ids[8];
  for (int i = 0; i < 8; ++i) ids[i] = intern("C" + std::to_string(i) + ".WK4");
  RangeDesc d = box();
  ASSERT_NE(RangeRecordGet(&d, ids[1], 0, 0), nullptr);
  ASSERT_NE(RangeRecordGet(&d, ids[2], 0, 1), nullptr);
  NameItemData* other = NameItemCreateRange(kRefFileRange, "THERE", ids[3], &d);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(NameRefRecordGet(other, ids[4], 0, 0), nullptr);
  for (int i = 5; i < 8; ++i) ASSERT_NE(NameItemCreateRange(kRefFileRange, "N", ids[i], &d), nullptr);
  const std::string old = pathOf(ids[0]);
  undoOn();
  int16_t id = intern("NINTH.WK4");
  EXPECT_EQ(uint16_t(id), 0x8000);
  EXPECT_EQ(ExtFileCount, 8);
  EXPECT_NE(pathOf(id), old);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(pathOf(ids[i]), dos("C" + std::to_string(i) + ".WK4")) << i;
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(pathOf(ids[0]), old);
}

TEST_F(ExtFiles, CompactionWithNothingFree) {
  // Every slot referred to: nothing is freed and the caller grows the table.
  for (int i = 0; i < 8; ++i) referred("R" + std::to_string(i) + ".WK4");
  int freed = -1;
  EXPECT_EQ(ExtFileCompact(&freed, 0), 0);
  EXPECT_EQ(freed, -1);
  // Relinking frees nothing either.
  RefRecordsFreeAll();
  EXPECT_EQ(ExtFileCompact(&freed, 1), 0);
  for (int i = 0; i < 8; ++i) EXPECT_NE(ExtFileEntryAt(int16_t(0x8000 | i)), nullptr);
  EXPECT_EQ(ExtFileCompact(&freed, 0), 1);
  EXPECT_EQ(freed, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ExtFileEntryAt(int16_t(0x8000 | i)), nullptr);
}

// A release with undo is taken back by the undo; the table dropped for a
// session reset comes back whole, entries and count.
TEST_F(ExtFiles, ReleaseAndDropAreUndone) {
  int16_t a = referred("A.WK4"), b = referred("B.WK4"), c = referred("C.WK4");
  for (int i = 0; i < 9; ++i) referred("G" + std::to_string(i) + ".WK4");
  ASSERT_EQ(ExtFileCount, 16);
  undoOn();
  ExtFileRelease(b, 1);
  EXPECT_EQ(ExtFileEntryAt(b), nullptr);
  ExtFileDropAll();
  EXPECT_EQ(ExtFileTable, nullptr);
  EXPECT_EQ(ExtFileCount, 0);
  // Something interned after the drop is undone first.
  int16_t late = intern("LATE.WK4");
  EXPECT_EQ(uint16_t(late), 0x8000);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ExtFileCount, 16);
  EXPECT_EQ(pathOf(a), dos("A.WK4"));
  EXPECT_EQ(pathOf(b), dos("B.WK4"));
  EXPECT_EQ(pathOf(c), dos("C.WK4"));
  EXPECT_EQ(pathOf(int16_t(0x8000 | 11)), dos("G8.WK4"));
}

// Without a journal a release frees at once and records nothing; the
// release of a free slot or of an index beyond the table does nothing.
TEST_F(ExtFiles, ReleaseWithoutJournal) {
  int16_t a = intern("A.WK4");
  ASSERT_EQ(UndoInit(), 0);   // state 0: undo off
  ExtFileRelease(a, 1);
  EXPECT_EQ(ExtFileEntryAt(a), nullptr);
  EXPECT_EQ(UndoEntryCount(), 0);
  ExtFileRelease(a, 1);
  ExtFileRelease(int16_t(0x8000 | 500), 1);
  ExtFileRelease(700, 0);
  EXPECT_EQ(ExtFileCount, 8);
}

// A file that is not open is entered unbound with its refresh due; a path
// that completes is no failure, one that does not is its status.
TEST_F(ExtFiles, InternOfAFileNotOpen) {
  WksBuilder w;
  w.header(4096, 1).end();
  writeFile("THERE.WK4", w.str());
  int16_t id = intern("THERE.WK4");
  ExtFileEntry* e = ExtFileEntryAt(id);
  ASSERT_NE(e, nullptr);
  int16_t open = e->openId;
  uint16_t status = e->status;
  EXPECT_EQ(open, -1);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(e->flags & kExtNeedsRefresh);
  EXPECT_EQ(ExtFileOpenId(id), -1);
  uint16_t sheets = e->sheetCount;
  EXPECT_EQ(sheets, 2);
  EXPECT_FALSE(e->flags & kExtNeedsRefresh);
}

int g_answer = 0;
int g_before = 0, g_after = 0;
int Hook(EventRecord* r) {
  if (r->block->event != kEventExtFilesRefresh) return 0;
  if (r->block->phase == 0) {
    ++g_before;
    return g_answer;
  }
  ++g_after;
  return r->block->value;
}

// The refresh reads the header of a file that appeared after the formula
// named it. A before-hook that did the work ends it with 0, one that fails
// ends it with its message; neither refreshes anything (the after-hook
// still hears of it).
TEST_F(ExtFiles, RefreshAllBetweenItsHooks) {
  struct Case { int answer, want, before, after, notified; uint16_t sheets; } cases[] = {
      {0, 0, 1, 1, 1, 3}, {1, 0, 1, 1, 0, 0}, {9300, 9300, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    ExtFileDropAll();
    int16_t id = intern("LATER.WK4");
    uint16_t none = ExtFileEntryAt(id)->sheetCount;
    ASSERT_EQ(none, 0);
    WksBuilder w;
    w.header(4096, 2).end();
    writeFile("LATER.WK4", w.str());
    HookDispatcherSet(Hook);
    HookBitsOr(kEventExtFilesRefresh, 3);
    g_answer = c.answer;
    g_before = g_after = g_notified = 0;
    EXPECT_EQ(ExtFileRefreshAll(), c.want) << c.answer;
    EXPECT_EQ(g_before, c.before) << c.answer;
    EXPECT_EQ(g_after, c.after) << c.answer;
    EXPECT_EQ(g_notified, c.notified) << c.answer;
    uint16_t sheets = ExtFileEntryAt(id)->sheetCount;
    EXPECT_EQ(sheets, c.sheets) << c.answer;
    if (c.answer == 0) {
      uint16_t status = ExtFileEntryAt(id)->status;
      EXPECT_EQ(status, 0);
    }
    HookDispatcherSet(nullptr);
    std::remove(host("LATER.WK4").c_str());
  }
}

}  // namespace
