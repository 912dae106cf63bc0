// The tests over the command engine's state words, the upkeep of a running
// command's addresses, a file's automatic macro and the sort of message
// numbers by their texts.
#include <cstring>

#include "cellentry.h"
#include "openfile.h"
#include "settings.h"
#include "argref.h"
#include "macro.h"
#include "nameitem.h"
#include "structedit.h"
#include "view_fixture.h"

namespace {

class RunState : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    saved_ = *CommandEngineState();
    S() = CommandStateWords{};
    for (CellAddr& a : S().current) a = kNoAddress;
    for (CellAddr& a : S().dialogStep) a = kNoAddress;
    S().further = kNoAddress;
  }
  void TearDown() override {
    StructEditSetBoth(nullptr, nullptr);   // no edit in force
    *CommandEngineState() = saved_;
    ViewProgram::TearDown();
  }
  static CommandStateWords& S() { return *CommandEngineState(); }
  // A command run that the engine's cancel has not ended: its run bits are
  // still up (the cancel finishes the run, which sets the ready flag).
  static bool RunGoesOn() { return (S().runFlags & kRunRunning) != 0; }
  CommandStateWords saved_{};
};

TEST_F(RunState, PredicatesOverTheRunFlags) {
  struct Case {
    uint16_t ready, command, run;
    int running, target, pending, interactiveReady, readyOrRunning;
  } cases[] = {
      {0, 0, 0x0080, 1, 7, 7, 0, 0},
      {0, 0, 0x0180, 0, 7, 7, 0, 0},   // suspended
      {0, 0, 0x0200, 0, 0, 7, 0, 0},   // waits in a dialog
      {1, 0, 0, 0, 0, 0, 1, 1},
      {1, 0x0008, 0, 0, 0, 0, 0, 1},
      {1, 0x4000, 0, 0, 0, 0, 0, 1},
      {0, 0x0008, 0, 0, 0, 0, 0, 1},   // runs interactively
      {0, 0x0008, 0x0040, 0, 0, 0, 0, 0},   // held
  };
  for (const Case& c : cases) {
    S().ready = c.ready;
    S().commandFlags = c.command;
    S().runFlags = c.run;
    S().runTarget = 7;
    const auto at = ::testing::Message() << "ready " << c.ready << " command " << c.command << " run " << c.run;
    EXPECT_EQ(CommandRunStateTest(), c.running) << at;
    EXPECT_EQ(CommandRunTarget(), c.target) << at;
    EXPECT_EQ(CommandPendingTarget(), c.pending) << at;
    EXPECT_EQ(InteractiveReadyTest(), c.interactiveReady) << at;
    EXPECT_EQ(ReadyOrRunningTest(), c.readyOrRunning) << at;
  }
  S() = CommandStateWords{};
  EXPECT_EQ(InteractiveStepTest(), 1);
  S().recorderFlags = 1;
  EXPECT_EQ(RecorderFlagsGet(), 1);
  EXPECT_EQ(InteractiveStepTest(), 0);
}

TEST_F(RunState, FinishingARunSetsReadyAndClearsTheRunBits) {
  S().runFlags = 0x0280 | kRunRecalcOwed;
  S().transcriptFocus = 0x03;
  CommandRunFinish();
  EXPECT_EQ(S().ready, 1);
  EXPECT_EQ(S().runFlags, kRunRecalcOwed);
  EXPECT_EQ(S().transcriptFocus, 0x01);
  S().runFlags = 0;
  S().ready = 0;
  CommandRunFinish();   // nothing ran: nothing changes
  EXPECT_EQ(S().ready, 0);
}

// A command a macro handed over to (its frame carries the macro's stop)
// ends: the macro goes on behind it.
TEST_F(RunState, FinishingARunAMacroStartedReturnsToTheMacro) {
  ViewTestFile();
  MacroRunBegin(MakeCellAddr(0, 0, 0), 0);
  ASSERT_EQ(MacroStop(0x80), 1);
  ASSERT_EQ(MacroFramePushReturn(), 0);
  const int frames = MacroRunState().frames;
  SavedCommandContext ctx{};
  ctx.data[kCtxPending] = 1;
  S().contexts = &ctx;
  S().runFlags = kRunRunning;
  CommandRunFinish();
  EXPECT_EQ(MacroRunState().frames, frames - 1);
  EXPECT_TRUE(MacroRunState().trapFlags & 0x80);
  EXPECT_EQ(S().ready, 1);
  // At ready no context is completed.
  ASSERT_EQ(MacroFramePushReturn(), 0);
  CommandRunFinish();
  EXPECT_EQ(MacroRunState().frames, frames);
  S().contexts = nullptr;
  MacroRunStateReset();
}

// The view's request 16 stores a text as if typed at the cell pointer.
TEST_F(RunState, TheStoreRequestEntersTheTextAtThePointer) {
  ViewTestFile();
  EXPECT_EQ(SheetViewRequest(16, 0, const_cast<char*>("'hello")), 0u);
  char text[600] = "";
  CellContentsTextAtPointer(text);
  EXPECT_STREQ(text, "'hello");
  EXPECT_EQ(SheetViewRequest(16, 0, const_cast<char*>("+(")), static_cast<uint32_t>(-1));   // a formula that fails
  CellContentsTextAtPointer(text);
  EXPECT_STREQ(text, "'hello");
}

TEST_F(RunState, TheSavedContextWithAPendingWordIsTheTop) {
  SavedCommandContext older{}, newer{};
  newer.next = &older;
  older.data[kCtxPending] = 1;
  S().contexts = &newer;
  EXPECT_EQ(SavedCommandContextTop(), &older);
  older.data[kCtxPending] = 0;
  EXPECT_EQ(SavedCommandContextTop(), nullptr);
  S().contexts = nullptr;
  EXPECT_EQ(SavedCommandContextTop(), nullptr);
}

TEST_F(RunState, DeletingTheSheetOfARunningMacrosCellCancelsItWithCode8) {
  S().runFlags = kRunRunning;
  S().current[0] = MakeCellAddr(1, 3, 4);
  StructEditSetSheets(2, -1);   // sheet 2 deleted
  CommandAddressesAdjust();   // sheet 3 moves down to 2
  EXPECT_TRUE(RunGoesOn());
  EXPECT_EQ(S().current[0], MakeCellAddr(1, 2, 4));
  CommandAddressesAdjust();   // now its sheet goes
  EXPECT_FALSE(RunGoesOn());
  EXPECT_EQ(S().ready, 1);
  EXPECT_EQ(S().current[0], MakeCellAddr(1, 2, 4));   // the copy failed; kept
}

// With a macro running the cancel ends the macro: it stands on the command
// whose cell went.
TEST_F(RunState, TheCancelOfALostAddressEndsARunningMacro) {
  ViewTestFile();
  S().runFlags = kRunRunning;
  S().current[0] = MakeCellAddr(1, 3, 4);
  MacroRunBegin(MakeCellAddr(0, 0, 0), 0);
  ASSERT_TRUE(MacroRunning());
  StructEditSetSheets(2, -1);
  CommandAddressesAdjust();   // sheet 3 moves down to 2: nothing ends
  EXPECT_TRUE(MacroRunning());
  CommandAddressesAdjust();   // its sheet goes
  EXPECT_FALSE(MacroRunning());
  EXPECT_FALSE(MacroRunState().flagsA & kFlagsAPaused);
  MacroRunStateReset();
}

TEST_F(RunState, AnAddressOfMinusOneNeverEndsTheRun) {
  S().runFlags = kRunRunning;
  StructEditSetSheets(0, -1);   // sheet 0 deleted
  CommandAddressesAdjust();
  EXPECT_TRUE(RunGoesOn());
  EXPECT_EQ(S().current[0], kNoAddress);
}

TEST_F(RunState, SavedContextsAreAdjustedOnlyWhileAMacroFrameIsActive) {
  S().runFlags = kRunRunning;
  SavedCommandContext ctx{};
  std::memset(ctx.data, 0xFF, sizeof ctx.data);
  ctx.data[kCtxKind] = 2;
  const CellAddr doomed = MakeCellAddr(0, 5, 0);
  std::memcpy(ctx.data + kCtxKind2AddrB, &doomed, sizeof doomed);
  S().contexts = &ctx;
  StructEditSetSheets(5, -1);   // sheet 5 deleted
  CommandAddressesAdjust();
  EXPECT_TRUE(RunGoesOn());
  ASSERT_EQ(MacroFramePushReturn(), 0);
  CommandAddressesAdjust();
  EXPECT_FALSE(RunGoesOn());
  S().contexts = nullptr;
  MacroRunStateReset();
}

TEST_F(RunState, ClosingTheFileOfTheCurrentCellEndsTheRun) {
  ViewTestFile();
  S().ready = 1;
  S().current[0] = MakeCellAddr(0, 0, 0);   // file 0 holds sheet 0
  MacroRunBegin(MakeCellAddr(0, 0, 1), 0);
  CommandFileCloseCheck(1);
  EXPECT_TRUE(MacroRunning());
  CommandFileCloseCheck(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(AddressInFileTest(0, kNoAddress), 0);
  EXPECT_EQ(AddressInFileTest(0, MakeCellAddr(0, 0, 9)), 1);
  S().ready = 0;
  MacroRunBegin(MakeCellAddr(0, 0, 1), 0);
  CommandFileCloseCheck(0);   // only at ready
  EXPECT_TRUE(MacroRunning());
  MacroRunStateReset();
}

TEST_F(RunState, AFilesAutomaticMacroRunsOnlyWithTheSettingOn) {
  ViewTestFile();
  const RangeDesc at{kRangeDescType, kRdBuilt, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)};
  NameItemData* name = NameItemCreateRange(kRefRangeName, "\\0", 0, &at);
  ASSERT_NE(name, nullptr);
  RefRetain(name, 1);
  ASSERT_EQ(AutoexecFlagGet(), 0);   // as shipped
  EXPECT_EQ(AutoMacroStart(), 0);
  EXPECT_FALSE(MacroRunning());
  ASSERT_EQ(AutoexecFlagSet(), 0);
  ViewLog().suppressNext = 1;
  EXPECT_EQ(AutoMacroStart(), 0);   // the one-shot suppression
  EXPECT_FALSE(MacroRunning());
  S().ready = 1;
  EXPECT_EQ(AutoMacroStart(), 0);   // the next file's runs again
  EXPECT_TRUE(MacroRunning());
  EXPECT_EQ(MacroRunState().cell, MakeCellAddr(0, 0, 0));
  EXPECT_EQ(S().ready, 1);
  MacroRunStateReset();
  AutoexecFlagClear();
}

TEST_F(RunState, MessageIdsSortOrdersTheOffsetsByTheirTexts) {
  uint16_t ids[3] = {9, 9, 9};
  ASSERT_EQ(MessageIdsSort(3, ids, 4061), 1);   // "Min", "Max", "Restore"
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], 2);
  uint16_t untouched[2] = {77, 78};
  EXPECT_EQ(MessageIdsSort(0, untouched, 4061), 1);
  EXPECT_EQ(untouched[0], 77);
  EXPECT_EQ(untouched[1], 78);
}

TEST_F(RunState, ChangeRecordsAreClearedWithFullMasks) {
  uint8_t rec[60], mask[60];
  std::memset(rec, 0x55, sizeof rec);
  std::memset(mask, 0x55, sizeof mask);
  AttrBlockClear(rec, mask);
  EXPECT_EQ(rec[48], 0);
  EXPECT_EQ(mask[48], 0xFF);
  EXPECT_EQ(rec[49], 0x55);
  EXPECT_EQ(mask[49], 0x55);
  std::memset(rec, 0x55, sizeof rec);
  std::memset(mask, 0x55, sizeof mask);
  StyleChangeClear(rec, mask);
  EXPECT_EQ(rec[13], 0);
  EXPECT_EQ(mask[13], 0xFF);
  EXPECT_EQ(rec[14], 0x55);
}

}  // namespace
