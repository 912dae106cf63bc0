// core_Undo journal: states, recording, marks and rollback, core_Undo replay through
// the kind registry, deferred frees and clean-ups, and large entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "events.h"
#include "msgnum.h"
#include "pool.h"
#include "slots.h"
#include "undo.h"
#include <win/kernel.h>

namespace {

// A document of one text; kind 10 entries hold its old contents.
std::string g_doc;
std::vector<std::string> g_replayed;
// Number of replayed entries after which replayText sets the stop value; -1 lets the replay run to
// its end.
int g_stopAfter = -1;

// Puts one saved text back. The data has no terminator, so its length comes from size alone.
int replayText(void* data, uint16_t size) {
  g_doc.assign(static_cast<char*>(data), size);
  g_replayed.push_back(g_doc);
  if (g_stopAfter >= 0 && int(g_replayed.size()) == g_stopAfter) UndoSetStopMark(77);
  // Nothing is recorded while replaying.
  EXPECT_EQ(UndoSaveBlock(10, "x", 1), msg::kUndoOff);
  return 0;
}

// Saves the old text before replacing it, as replay needs the state before the change. An undo
// that is off counts as success and the text still changes, unrecorded; any other error leaves the
// text alone.
int change(const std::string& to) {
  int r = UndoSaveBlock(10, g_doc.data(), uint16_t(g_doc.size()));
  if (r != 0 && r != msg::kUndoOff) return r;
  g_doc = to;
  return 0;
}

std::vector<std::pair<uint16_t, uint16_t>> g_events;   // (event, phase)
int g_undoAnswer = 0;
// Logs each event and lets a test refuse an undo: in phase 0 of kEventUndo the answer is
// g_undoAnswer, where 0 means go on. In phase 1 the value is handed back unchanged.
int dispatcher(EventRecord* r) {
  g_events.push_back({r->block->event, r->block->phase});
  if (r->block->event == kEventUndo && r->block->phase == 0) return g_undoAnswer;
  return r->block->phase == 1 ? r->block->value : 0;
}

std::vector<std::string> g_cleanups;
void cleanupA(void* data, uint16_t size) {
  g_cleanups.push_back(std::string(static_cast<char*>(data), size));
  // A clean-up that asks for another during the discard runs it at once.
  if (g_cleanups.back() == "nest") UndoDeferCleanup(-5, "inner", 5);
}

// The journal, its handlers and the event hooks are global, so SetUp builds them anew and resets
// the logs, and TearDown unhooks the dispatcher before closing the journal. Tests change g_doc
// through change() and watch replayText bring it back.
class core_Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    UndoTypeHandlerSet(10, replayText);
    // Clean-ups use negative kinds, apart from the replay kinds, which start at 0 or above.
    UndoCleanupSet(-5, cleanupA);
    g_doc = "v0";
    g_replayed.clear();
    g_events.clear();
    g_cleanups.clear();
    g_stopAfter = -1;
    g_undoAnswer = 0;
    *UndoBackgroundFlag() = 0;
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    UndoShutdown();
  }
  // The dispatcher sees only events whose hook bits are set, so tests that don't call this run
  // without events.
  void hookEvents() {
    HookDispatcherSet(dispatcher);
    HookBitsOr(kEventUndoDiscard, 3);
    HookBitsOr(kEventUndo, 3);
  }
};

TEST_F(core_Undo, OffAndIdleRecordNothing) {
  EXPECT_EQ(UndoState(), kUndoOff);
  EXPECT_EQ(UndoSaveBlock(10, "a", 1), msg::kUndoOff);
  // Idle means switched on with no command begun. UndoIsEnabled says yes, yet a save is still
  // refused because there is no command to attach it to.
  UndoClear(kUndoIdle);
  EXPECT_EQ(UndoIsEnabled(), 1);
  EXPECT_EQ(UndoRecording(), 0);
  EXPECT_EQ(UndoSaveBlock(10, "a", 1), msg::kUndoOff);
  EXPECT_EQ(UndoEntryCount(), 0);
  EXPECT_EQ(UndoPerform(), msg::kUndoOff);
}

TEST_F(core_Undo, FirstRecordOfACommandDiscardsThePrevious) {
  hookEvents();
  ASSERT_EQ(UndoEnable(), 0);
  // Held means the command has begun but recorded nothing. The first save moves the state to
  // recording and, at that moment, throws away the entries of the command before.
  UndoBeginCommand();
  EXPECT_EQ(UndoState(), kUndoHeld);
  ASSERT_EQ(change("v1"), 0);
  EXPECT_EQ(UndoState(), kUndoRecording);
  ASSERT_EQ(change("v2"), 0);
  EXPECT_EQ(UndoEntryCount(), 2);
  // A command that records nothing keeps the previous command's entries.
  UndoBeginCommand();
  EXPECT_EQ(UndoEntryCount(), 2);
  // Cleared so that the two events counted below can come only from the discard that the next save
  // causes.
  g_events.clear();
  ASSERT_EQ(change("v3"), 0);   // the next command's first entry
  EXPECT_EQ(UndoEntryCount(), 1);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], std::make_pair(uint16_t(kEventUndoDiscard), uint16_t(0)));
  EXPECT_EQ(g_events[1], std::make_pair(uint16_t(kEventUndoDiscard), uint16_t(1)));
}

TEST_F(core_Undo, RollbackToAMarkThenUndoTheRest) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(change("v1"), 0);
  // The mark is the newest entry at this point, the one that holds v0. A rollback replays what is
  // newer and leaves the mark itself in place.
  void* mark = UndoJournalHead();
  ASSERT_EQ(change("v2"), 0);
  ASSERT_EQ(change("v3"), 0);
  EXPECT_EQ(UndoRollbackTo(mark), 0);
  EXPECT_EQ(g_doc, "v1");
  // Newest first: the change to v3 had saved v2, and the change to v2 had saved v1. Any other
  // order would end on the wrong text.
  EXPECT_EQ(g_replayed, (std::vector<std::string>{"v2", "v1"}));
  EXPECT_EQ(UndoEntryCount(), 1);
  EXPECT_EQ(UndoState(), kUndoRecording);   // put back after the replay
  EXPECT_EQ(UndoRollbackTo(UndoJournalHead()), 0);   // to the head: nothing
  EXPECT_EQ(g_replayed.size(), 2u);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_doc, "v0");
  EXPECT_EQ(UndoState(), kUndoRecording);
  EXPECT_EQ(UndoEntryCount(), 0);
  // The undo used up its entries and recorded none of its own, so a second call finds nothing and
  // cannot act as a redo.
  EXPECT_EQ(UndoPerform(), msg::kUndoOff);   // one level deep
}

TEST_F(core_Undo, StopValueEndsTheReplay) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  for (const char* v : {"v1", "v2", "v3"}) ASSERT_EQ(change(v), 0);
  // The entries hold v0, v1 and v2. The first replay restores v2 and sets 77, which ends the walk,
  // becomes the result of UndoPerform and leaves the two older entries in the journal.
  g_stopAfter = 1;
  EXPECT_EQ(UndoPerform(), 77);
  EXPECT_EQ(g_doc, "v2");
  EXPECT_EQ(UndoEntryCount(), 2);
}

TEST_F(core_Undo, RestoreViewRollsBackToTheCommandMark) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(change("v1"), 0);
  // The mark is set after v1, so restoring the view takes back v2 alone.
  UndoMarkCommandStart();
  ASSERT_EQ(change("v2"), 0);
  EXPECT_EQ(UndoRestoreView(), 0);
  EXPECT_EQ(g_doc, "v1");
}

TEST_F(core_Undo, VetoOfEvent7DiscardsTheJournal) {
  hookEvents();
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(change("v1"), 0);
  g_undoAnswer = 1;
  // An answer of 1 is turned into the general veto message, while a message number such as 9300,
  // further down, is returned as it is.
  EXPECT_EQ(UndoPerform(), msg::kUndoVetoed);
  // After a veto the journal is emptied although nothing was replayed: the text stays at v1 and
  // that change can no longer be undone.
  EXPECT_EQ(UndoEntryCount(), 0);
  EXPECT_EQ(g_doc, "v1");
  // Recording goes on within the same command after the discard, without another UndoBeginCommand.
  ASSERT_EQ(change("v2"), 0);
  g_undoAnswer = 9300;
  EXPECT_EQ(UndoPerform(), 9300);
}

TEST_F(core_Undo, BackgroundTasksJoinButNeverStartOrDiscard) {
  ASSERT_EQ(UndoEnable(), 0);
  *UndoBackgroundFlag() = 1;
  EXPECT_EQ(change("b1"), 0);   // no journal yet: 9491, counted as success
  EXPECT_EQ(UndoEntryCount(), 0);
  *UndoBackgroundFlag() = 0;
  UndoBeginCommand();
  ASSERT_EQ(change("v1"), 0);
  UndoBeginCommand();           // held
  *UndoBackgroundFlag() = 1;
  ASSERT_EQ(change("b2"), 0);   // joins the held journal
  EXPECT_EQ(UndoEntryCount(), 2);
  // The state stays held, so the next foreground save still counts as the command's first and
  // discards both entries.
  EXPECT_EQ(UndoState(), kUndoHeld);
  UndoJournalHead();            // no discard under the background flag
  EXPECT_EQ(UndoEntryCount(), 2);
  *UndoBackgroundFlag() = 0;
}

TEST_F(core_Undo, DeferredFreesRunOnDiscardNotOnUndo) {
  // The arena must exist before MemAlloc can hand out blocks.
  ASSERT_EQ(MemoryInit(), 0);
  // core_Undo off: freed at once.
  void* a = MemAlloc(40);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(UndoDeferFree(a, 40), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  void* b = MemAlloc(40);
  // From here the journal owns b: the block stays allocated while the command can still be undone,
  // and the caller must not free it.
  ASSERT_EQ(UndoDeferFree(b, 40), 0);
  EXPECT_EQ(UndoDeferCleanup(-5, "nest", 4), 0);
  EXPECT_TRUE(g_cleanups.empty());
  UndoDiscardKeepState();   // frees b, runs the clean-up and the nested one
  EXPECT_EQ(g_cleanups, (std::vector<std::string>{"nest", "inner"}));
  // Undone: the clean-up never runs.
  g_cleanups.clear();
  UndoBeginCommand();
  ASSERT_EQ(change("v1"), 0);
  // Undoing makes the old data current again, so a clean-up that would release it has to be
  // dropped along with its entry.
  EXPECT_EQ(UndoDeferCleanup(-5, "later", 5), 0);
  EXPECT_EQ(UndoPerform(), 0);
  UndoDiscardKeepState();
  EXPECT_TRUE(g_cleanups.empty());
  UndoClear(kUndoOff);
  // With undo off there is no journal to wait for, so the clean-up runs inside the call.
  EXPECT_EQ(UndoDeferCleanup(-5, "now", 3), 0);
  EXPECT_EQ(g_cleanups, (std::vector<std::string>{"now"}));
}

TEST_F(core_Undo, LargeEntriesReserveThenLink) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  void* block = nullptr;
  // Reserving already journals a clean-up entry for the block; linking later adds the entry that
  // carries the data. With the cell change in between, that makes the three entries counted below.
  ASSERT_EQ(UndoReserveBlock(&block, 10, kUndoKindLarge), 0);
  ASSERT_NE(block, nullptr);
  int seen = 0;
  // The handler lambda captures nothing so that it converts to a plain function pointer; the
  // static is its way to reach the counter.
  static int* s_seen = &seen;
  UndoTypeHandlerSet(kUndoKindLarge, [](void* data, uint16_t size) {
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::memcmp(data, "0123456789", 10), 0);
    ++*s_seen;
    return 0;
  });
  ASSERT_EQ(change("v1"), 0);
  ASSERT_EQ(UndoLinkBlock(block, "0123456789", 10), 0);
  EXPECT_EQ(UndoEntryCount(), 3);   // clean-up, cell entry, large entry
  EXPECT_EQ(UndoPerform(), 0);
  // The large entry is the newest, so it is replayed first and once; the change to v1 follows and
  // gives v0.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(g_doc, "v0");
  // Reserved, linked and discarded: the -2 clean-up frees it.
  UndoBeginCommand();
  ASSERT_EQ(UndoReserveBlock(&block, 10, kUndoKindLarge), 0);
  ASSERT_EQ(UndoLinkBlock(block, "0123456789", 10), 0);
  UndoDiscardKeepState();
  EXPECT_EQ(UndoEntryCount(), 0);
}

TEST_F(core_Undo, FarSavesAndRevert) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  char word[4] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(UndoSaveFar(word, 4), 0);
  std::memcpy(word, "wxyz", 4);
  // This entry holds the already changed bytes "wx". UndoRevertLast takes it off the journal, and
  // the first save, with all four original bytes, is left to restore abcd.
  ASSERT_EQ(UndoSaveFar(word, 2), 0);
  UndoRevertLast();
  EXPECT_EQ(UndoEntryCount(), 1);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(std::string(word, 4), "abcd");
  EXPECT_EQ(SlotTableAddress()[kSlotUndoNewest] != nullptr, true);
}

TEST_F(core_Undo, OutOfArenaMemoryGives9218) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  KernelTestFailAllocAfter(0);
  int r = 0;
  // Early saves may still fit in memory the journal already holds, so the loop goes on until one
  // needs more. The failure must come back as a message number.
  for (int i = 0; i < 200 && r == 0; ++i) r = UndoSaveBlock(10, "0123456789012345678901234567890123456789", 40);
  // Failing allocations are switched off before the check, so that the setting does not reach
  // other tests.
  KernelTestFailAllocAfter(-1);
  EXPECT_EQ(r, msg::kOutOfMemory);
}

TEST_F(core_Undo, TypeHandlerRange) {
  // 105 is the highest kind accepted. Beyond it, or below zero, the call returns 1 instead of
  // writing outside the handler table.
  EXPECT_EQ(UndoTypeHandlerSet(105, replayText), 0);
  EXPECT_EQ(UndoTypeHandlerSet(106, replayText), 1);
  EXPECT_EQ(UndoTypeHandlerSet(-1, replayText), 1);
}

}  // namespace

namespace {

// A replay that stops between a large entry and its reservation must not
// free the block twice at the next discard.
TEST_F(core_Undo, StoppedReplayBetweenLargeEntryAndItsReservation) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  void* block = nullptr;
  ASSERT_EQ(UndoReserveBlock(&block, 4, kUndoKindLarge), 0);
  ASSERT_EQ(UndoLinkBlock(block, "abcd", 4), 0);
  UndoTypeHandlerSet(kUndoKindLarge, [](void*, uint16_t) {
    UndoSetStopMark(1);
    return 0;
  });
  // The large entry is newer than its reservation, so it is replayed first; its handler sets 1,
  // and the walk ends with that result before the reservation is reached.
  EXPECT_EQ(UndoPerform(), 1);
  EXPECT_EQ(UndoEntryCount(), 1);   // the reservation's clean-up entry
  UndoDiscardKeepState();            // the block is not freed again
  EXPECT_EQ(UndoEntryCount(), 0);
}

}  // namespace

namespace {

TEST_F(core_Undo, NearSavesRestoreTheMainDataArea) {
  uint8_t area[32] = {};
  // Near saves take an offset and a length, which are resolved against this registered area.
  UndoNearAreaSet(area, sizeof area);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  area[10] = 5;
  // Covers bytes 8 to 11 and so records the 5 at offset 10, which is overwritten with 9 next.
  ASSERT_EQ(UndoSaveNear(8, 4), 0);
  area[10] = 9;
  // Bytes 30 to 33 would pass the end of the 32-byte area, so the save is refused.
  EXPECT_EQ(UndoSaveNear(30, 4), msg::kOutOfMemory);   // beyond the area
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(area[10], 5);
  // The area is a local array; the journal must not keep its address after the test returns.
  UndoNearAreaSet(nullptr, 0);
}

}  // namespace
