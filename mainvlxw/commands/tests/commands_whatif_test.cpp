// What-if tables of one, two and three inputs in the started program: the
// results, the input cells given back, the refusals, the repeat by the
// file's kind, the reset, the services and the undo of a table.
#include <gtest/gtest.h>

#include "argref.h"
#include "attrstore.h"
#include "command.h"
#include "datacmd_fixture.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "labeledtable.h"
#include "nodeargs.h"
#include "openfile.h"
#include "recalc.h"
#include "ritext.h"
#include "undo.h"
#include "whatif.h"

using namespace datacmd;

// The routine of the ready state's repeat key (the command tree's).
int WhatIfRepeatCommand(const CmdCall&);

namespace {

// Adds nothing to the base but the suite's name. The base's TearDown compares the value stack's
// depth with the one at the start, so refused and failed tables must also leave the stack
// balanced.
class WhatIf : public DataCommandTest {};

// Input A1 holding 5; table D1:F4 with formulas on A1 across its top and
// the values 1, 2, 3 down its first column.
void OneInputSheet() {
  // D1 is left blank on purpose: a one-input table has no use for its top-left cell. The formulas
  // stand in E1 and F1, the substitutions in D2 to D4.
  Put(At(0, 0), "5");
  Put(At(4, 0), "+A1*2");
  Put(At(5, 0), "+A1+100");
  PutColumn(3, 1, {"1", "2", "3"});
}

TEST_F(WhatIf, OneInputTableWritesEachFormulasValueForEachSubstitution) {
  OneInputSheet();
  Put(At(7, 0), "+E2+1") ;  // depends on a result: recalculated afterwards
  // With 1, 2 and 3 put into A1 in turn, E1 gives 2, 4, 6 and F1 gives 101, 102, 103.
  EXPECT_EQ(WhatIfTable1Command(Hidden("\x19" "T1", At(3, 0), At(5, 3)), Hidden("\x19" "I1", At(0, 0))), 0);
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"2", "4", "6"}));
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"101", "102", "103"}));
  EXPECT_EQ(CellContentClass(At(4, 1)), 2) << "results are constants";
  EXPECT_EQ(Get(At(0, 0)), "5") << "the input cell has its own value back";
  // E1 must be back at 5*2. A value of 6 would mean that the last substitution, 3, was still
  // showing in the formulas.
  EXPECT_EQ(Value(At(4, 0)), 10) << "formulas recalculated with the input's own value";
  // H1 is E2+1 and E2 received 2. H1 lies outside the table, so it is right only if a
  // recalculation follows the writing of the results.
  EXPECT_EQ(Value(At(7, 0)), 3) << "a formula on a result sees it";
  EXPECT_EQ(Get(At(3, 0)), "") << "the top-left cell is not used";
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindOne);
}

TEST_F(WhatIf, ATwoByTwoTableMakesOneSubstitutionAndABlankFormulaGivesZero) {
  Put(At(0, 0), "1");
  Put(At(4, 0), "+A1*7");
  Put(At(3, 1), "3");
  // The smallest table allowed: one formula and one substitution, 3*7.
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(4, 1)), Hidden("\x19" "I1", At(0, 0))), 0);
  EXPECT_EQ(Get(At(4, 1)), "21");
  // A column whose first-row cell is empty: its results are 0.
  PutColumn(3, 1, {"3", "4"});
  // The table now reaches column F, whose first-row cell is empty; its results must be written as
  // 0, not left blank.
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(5, 2)), Hidden("\x19" "I1", At(0, 0))), 0);
  EXPECT_EQ(Column(5, 1, 2), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(Column(4, 1, 2), (std::vector<std::string>{"21", "28"}));
}

TEST_F(WhatIf, AnInputCellThatHeldAFormulaHoldsTheSameFormulaAfterTheTable) {
  Put(At(25, 0), "4");
  // A1 starts as a formula worth 5. The table has to overwrite it with constants and then restore
  // the formula itself, not just its value.
  Put(At(0, 0), "+Z1+1");
  Put(At(4, 0), "+A1*10");
  PutColumn(3, 1, {"1", "2"});
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(4, 2)), Hidden("\x19" "I1", At(0, 0))), 0);
  EXPECT_EQ(Column(4, 1, 2), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(Get(At(0, 0)), "+Z1+1");
  EXPECT_EQ(Value(At(0, 0)), 5);
  Put(At(25, 0), "6");
  // Z1 is now 6. A1 gives 7 only if the restored formula is again linked to Z1; a plain 5 left in
  // the cell, or a formula missing from the recalculation, would fail here.
  RecalcNow(1);
  EXPECT_EQ(Value(At(0, 0)), 7) << "the formula is back in the recalculation";
  EXPECT_EQ(Value(At(4, 0)), 70);
}

TEST_F(WhatIf, LabelsAndBlanksAreSubstitutedToo) {
  Put(At(4, 0), "@LENGTH(A1)");
  PutColumn(3, 1, {"word", "", "2"});
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(4, 3)), Hidden("\x19" "I1", At(0, 0))), 0);
  // The length of word is 4. The blank and the number reach A1 as they are, without being turned
  // into labels, so the function gives ERR for both.
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"4", "ERR", "ERR"})) << "a label, nothing, a number";
  EXPECT_EQ(Get(At(0, 0)), "") << "an empty input cell stays empty";
}

TEST_F(WhatIf, RefusalsOfTheOneInputTable) {
  OneInputSheet();
  NameItemData* table = Hidden("\x19" "T1", At(3, 0), At(5, 3));
  NameItemData* input = Hidden("\x19" "I1", At(0, 0));
  // A name that holds the value 7 and no range. It tests arguments that are present but of the
  // wrong kind, which get a message of their own, unlike missing ones, which give -1.
  NameItemData* value = NameValueItemCreate("\x19" "V1", 7, kFile);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(WhatIfTable1Command(nullptr, input), -1) << "a value missing";
  EXPECT_EQ(WhatIfTable1Command(table, nullptr), -1);
  EXPECT_EQ(WhatIfTable1Command(value, input), kMsgWhatIfNotPlain);
  EXPECT_EQ(WhatIfTable1Command(table, value), kMsgWhatIfNotPlain);
  // D1..F1 has formulas but no row of substitutions beneath them; the next case, D1..D4, has
  // substitutions but no formula column.
  EXPECT_EQ(WhatIfTable1Command(Hidden("\x19" "T2", At(3, 0), At(5, 0)), input), -1) << "one row";
  EXPECT_EQ(WhatIfTable1Command(Hidden("\x19" "T2", At(3, 0), At(3, 3)), input), -1) << "one column";
  // The arguments are checked before anything is written, so the result cells are still blank.
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"", "", ""})) << "nothing written";
  EXPECT_EQ(Get(At(0, 0)), "5");
}

TEST_F(WhatIf, AProtectedResultStopsTheTableAndTheInputIsGivenBack) {
  OneInputSheet();
  RangeDesc open{};
  MakeRangeDesc(&open, At(0, 0), At(0, 0));
  // Only A1 loses its protection before the sheet's protection is turned on. The substitution can
  // then be stored, and the failure comes later, at the first result cell.
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(5, 3)), Hidden("\x19" "I1", At(0, 0))),
            kMsgCellProtected);
  EXPECT_EQ(Get(At(4, 1)), "");
  EXPECT_EQ(Get(At(0, 0)), "5");
  // On failure the input is restored and the formulas are recalculated as well, so E1 shows 10
  // again.
  EXPECT_EQ(Value(At(4, 0)), 10);
  // A protected input cell: its first value cannot be stored.
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, kAttrProtected), 0);
  // A1 is protected again, so the table fails one step earlier, at the first substitution, and the
  // old 5 must still be there.
  EXPECT_EQ(WhatIfTable1(Hidden("\x19" "T1", At(3, 0), At(5, 3)), Hidden("\x19" "I1", At(0, 0))),
            kMsgCellProtected);
  EXPECT_EQ(Get(At(0, 0)), "5");
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

// Inputs A1 (down the first column) and B1 (across the first row); the
// table D1:F3 with its formula in D1.
TEST_F(WhatIf, TwoInputTableCrossesBothSeries) {
  Put(At(0, 0), "1");
  Put(At(1, 0), "1");
  // The formula treats its inputs differently, so a mix-up of the two would show: 2 in A1 and 10
  // in B1 give 22, while the reverse gives 30.
  Put(At(3, 0), "+A1*B1+A1");
  PutColumn(3, 1, {"2", "3"});
  Put(At(4, 0), "10");
  Put(At(5, 0), "20");
  EXPECT_EQ(WhatIfTable2Command(Hidden("\x19" "T1", At(3, 0), At(5, 2)), Hidden("\x19" "I1", At(0, 0)),
                                Hidden("\x19" "I2", At(1, 0))),
            0);
  // A1 takes 2 and 3 from the first column while B1 takes 10 from E1, then 20 from F1 for the next
  // column.
  EXPECT_EQ(Column(4, 1, 2), (std::vector<std::string>{"22", "33"}));
  EXPECT_EQ(Column(5, 1, 2), (std::vector<std::string>{"42", "63"}));
  EXPECT_EQ(Get(At(0, 0)), "1");
  EXPECT_EQ(Get(At(1, 0)), "1");
  EXPECT_EQ(Value(At(3, 0)), 2);
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindTwo);
  // A missing second input is refused with -1, as a missing argument is for the one-input table.
  EXPECT_EQ(WhatIfTable2Command(Hidden("\x19" "T1", At(3, 0), At(5, 2)), Hidden("\x19" "I1", At(0, 0)), nullptr),
            -1);
}

TEST_F(WhatIf, ThreeInputTableFillsEverySheetWithItsOwnThirdValue) {
  // The table spans sheets 0 to 2, so two sheets are added after the first before anything is put
  // on them.
  ASSERT_EQ(SheetRunInsert(1, 2), 0);
  // The inputs and the formula on sheet 0, away from the table.
  Put(At(10, 0), "+H1*100+H2*10+H3");
  for (unsigned s = 0; s < 3; ++s) {
    // The top-left cell, unused in a one-input table, supplies the third input for its own sheet.
    Put(At(0, 0, s), std::to_string(s + 1));  // input 3's value
    PutColumn(0, 1, {"1", "2"}, s);
    Put(At(1, 0, s), "5");
    Put(At(2, 0, s), "6");
  }
  // The literal is split because a hex escape takes in as many hex digits as follow it: without
  // the break, F1 would become part of the escape.
  EXPECT_EQ(WhatIfTable3Command(Hidden("\x19" "T1", At(0, 0, 0), At(2, 2, 2)), Hidden("\x19" "F1", At(10, 0)),
                                Hidden("\x19" "I1", At(7, 0)), Hidden("\x19" "I2", At(7, 1)),
                                Hidden("\x19" "I3", At(7, 2))),
            0);
  for (unsigned s = 0; s < 3; ++s) {
    const std::string third = std::to_string(s + 1);
    // On sheet 0, B2 takes 1 from the column, 5 from the row and 1 from the corner: 151. C3 on
    // sheet 2 gives 263 in the same way.
    EXPECT_EQ(Column(1, 1, 2, s), (std::vector<std::string>{"15" + third, "25" + third})) << s;
    EXPECT_EQ(Column(2, 1, 2, s), (std::vector<std::string>{"16" + third, "26" + third})) << s;
  }
  // The three input cells were blank before the table and must be blank again, not zero.
  EXPECT_EQ(Column(7, 0, 2), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindThree);
}

TEST_F(WhatIf, TheRepeatRunsTheLastKindWithTheKeptArguments) {
  EXPECT_EQ(WhatIfRun(0), -1) << "no table run yet";
  OneInputSheet();
  const void* table = Hidden("\x19" "T1", At(3, 0), At(4, 3));
  const void* input = Hidden("\x19" "I1", At(0, 0));
  // The last argument decides whether the table also runs. With false the ranges are stored and
  // the result cells are left alone.
  EXPECT_EQ(WhatIfTable1Set(table, input, false), 0);
  EXPECT_EQ(Get(At(4, 1)), "") << "stored, not run";
  const void* t = nullptr;
  const void* i = nullptr;
  ASSERT_EQ(WhatIfTable1Get(&t, &i), 0);
  EXPECT_EQ(Corners(t), std::make_pair(At(3, 0), At(4, 3)));
  EXPECT_EQ(Corners(i), std::make_pair(At(0, 0), At(0, 0)));
  // Null arguments keep the stored ranges, so this runs the table set above; the last
  // substitution, 3, gives 6.
  EXPECT_EQ(WhatIfTable1Set(nullptr, nullptr, true), 0);
  EXPECT_EQ(Get(At(4, 3)), "6");
  PutColumn(3, 1, {"7", "8", "9"});
  // The ranges are stored, not the values in them, so a repeat picks up the new 7, 8 and 9.
  EXPECT_EQ(WhatIfRun(0), 0);
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"14", "16", "18"}));
  // The key of the ready state repeats it too.
  PutColumn(3, 1, {"0", "1", "2"});
  const CmdCall call{};
  EXPECT_EQ(WhatIfRepeatCommand(call), 0);
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"0", "2", "4"}));
}

TEST_F(WhatIf, TheResetClearsEveryTableSettingOfTheFile) {
  OneInputSheet();
  ASSERT_EQ(WhatIfTable1Set(Hidden("\x19" "T1", At(3, 0), At(4, 3)), Hidden("\x19" "I1", At(0, 0)), true), 0);
  // Sets the fill character away from its default, since the reset could not be seen otherwise.
  ASSERT_EQ(FileSetRec28Dword(kFile, '#'), 0);
  // The reset covers the labeled tables too, so a labeled range, an input count and a numbered
  // input name are set up for it to clear.
  Hidden(kLabeledArgNames[kLabeledDown], At(0, 10), At(1, 12));
  ASSERT_EQ(FileSetWhatIfWord(kFile, kDirDown, 2), 0);
  char name[9];
  LabeledInputName(kDirDown, 1, name);
  Hidden(name, At(9, 9));
  EXPECT_EQ(WhatIfReset(), 0);
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindNone);
  const char* fill = TextById(kTextLabelFillDefault);
  ASSERT_NE(fill, nullptr);
  // The cast to uint8_t keeps a character above 127 from being sign-extended, which would spoil
  // the comparison with the stored value.
  EXPECT_EQ(FileGetRec28Value(kFile), uint32_t(uint8_t(fill[0])));
  for (const char* n : kWhatIfArgNames) EXPECT_EQ(Found(n), nullptr);
  for (const char* n : kLabeledArgNames) EXPECT_EQ(Found(n), nullptr);
  EXPECT_EQ(Found(name), nullptr) << "labeled inputs undefined";
  EXPECT_EQ(FileGetRec29Word(kFile, kDirDown), 0);
  // With the kind cleared the repeat has nothing to run and answers -1, as in a file where no
  // table was ever run.
  EXPECT_EQ(WhatIfRun(0), -1);
}

TEST_F(WhatIf, AnAddinSetsReadsRunsAndResetsThroughTheServices) {
  OneInputSheet();
  const void* table = Hidden("\x19" "T1", At(3, 0), At(5, 3));
  const void* input = Hidden("\x19" "I1", At(0, 0));
  // The closing 1 asks for a run, so the results are there as soon as the call returns; the
  // two-input call below passes 0 and just stores.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfTable1Set, table, input, uint16_t(1))), 0);
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"101", "102", "103"}));
  const void* t = nullptr;
  const void* i = nullptr;
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfTable1Get, &t, &i)), 0);
  EXPECT_EQ(Corners(t), std::make_pair(At(3, 0), At(5, 3)));
  PutColumn(3, 1, {"4", "5", "6"});
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfRun)), 0);
  // The repeat reads the new last substitution: 6 in A1 makes F1's formula 106.
  EXPECT_EQ(Get(At(5, 3)), "106");
  // Two inputs stored without a run, then read back in order.
  const void* in2 = Hidden("\x19" "I2", At(1, 0));
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfTable2Set, table, input, in2, uint16_t(0))), 0);
  const void* out[3] = {};
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfTable2Get, &out[0], &out[1], &out[2])), 0);
  EXPECT_EQ(Corners(out[2]), std::make_pair(At(1, 0), At(1, 0)));
  // The first slot starts non-null, so finding null there afterwards proves that the service wrote
  // it.
  const void* three[5] = {reinterpret_cast<const void*>(1)};
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfTable3Get, &three[0], &three[1], &three[2], &three[3],
                         &three[4])),
            0);
  EXPECT_EQ(three[0], nullptr) << "unset";
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfReset)), 0);
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kWhatIfRun)), -1);
}

TEST_F(WhatIf, UndoTakesTheResultsAwayAndLeavesTheInputAsItWas) {
  OneInputSheet();
  // One result cell already has contents, so undo has to restore old text as well as blank the
  // cells that were empty.
  Put(At(4, 2), "old");
  // Taken from row 0, so the formula in E1 is compared along with the results.
  const auto before = Column(4, 0, 3);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(WhatIfTable1Command(Hidden("\x19" "T1", At(3, 0), At(5, 3)), Hidden("\x19" "I1", At(0, 0))), 0);
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"2", "4", "6"}));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Column(4, 0, 3), before);
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Get(At(0, 0)), "5");
  // The kind is saved with the command: if it stayed at one input after the undo, a repeat would
  // run a table the user had taken back.
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindNone) << "the table kind too";
}

int g_hookAnswer = 0;
int g_hookCalls = 0;
// In phase 0, before the command, the test's chosen answer decides what happens. In a later phase
// the record's own value is handed back, so the command's result stands.
int Dispatch(EventRecord* record) {
  ++g_hookCalls;
  return record->block->phase == 0 ? g_hookAnswer : int(record->block->value);
}

TEST_F(WhatIf, ABeforeHookMayDoTheTableOrRefuseIt) {
  OneInputSheet();
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  ASSERT_EQ(HookBitsOr(kEventWhatIfTable1, 3), 1);
  const void* table = Hidden("\x19" "T1", At(3, 0), At(5, 3));
  const void* input = Hidden("\x19" "I1", At(0, 0));
  g_hookAnswer = 1;
  // An answer of 1 means that the hook has done the work: the command reports success without
  // running, and the result cell stays blank.
  EXPECT_EQ(WhatIfTable1Command(table, input), 0) << "the hook did it";
  EXPECT_EQ(Get(At(4, 1)), "");
  g_hookAnswer = 9284;
  // An answer other than 0 and 1 is taken as an error number and returned unchanged, again with
  // nothing written.
  EXPECT_EQ(WhatIfTable1Command(table, input), 9284);
  EXPECT_EQ(Get(At(4, 1)), "");
  g_hookAnswer = 0;
  // The two calls above were counted as well, so the counter starts over before the run that
  // should reach both phases.
  g_hookCalls = 0;
  EXPECT_EQ(WhatIfTable1Command(table, input), 0);
  EXPECT_EQ(Get(At(4, 1)), "2");
  EXPECT_EQ(g_hookCalls, 2) << "before and after";
  // The hook bits and the dispatcher outlast this test's local state, so both are put back;
  // otherwise a later table would still call Dispatch.
  HookBitsClear(kEventWhatIfTable1, 3);
  HookDispatcherSet(previous);
}

}  // namespace
