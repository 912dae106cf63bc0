// The labeled what-if table in the started program: formulas chosen by
// labels, grouped down labels, fill characters around labels, the changes
// that drop input names, every refusal of the check, the prompts for input
// cells and the repeat of the table.
#include <gtest/gtest.h>

#include "attrstore.h"
#include "command.h"
#include "datacmd_fixture.h"
#include "labeledtable.h"
#include "nodeargs.h"
#include "openfile.h"
#include "whatif.h"

using namespace datacmd;

namespace {

class LabeledTable : public DataCommandTest {
 protected:
  void Arg(int which, CellAddr start, CellAddr end) { Hidden(kLabeledArgNames[which], start, end); }
  void Input(int direction, int index, CellAddr cell) {
    char name[9];
    LabeledInputName(direction, index, name);
    Hidden(name, cell);
  }
  int CheckAndRun() {
    if (const int e = LabeledTableCheck()) return e;
    return LabeledTableCommand();
  }
  // The formula range K1:L2: "double" and "square" of X1.
  void Formulas() {
    Put(At(10, 0), "double");
    Put(At(11, 0), "square");
    Put(At(10, 1), "+X1*2");
    Put(At(11, 1), "+X1*X1");
    Arg(kLabeledFormulas, At(10, 0), At(11, 1));
  }
};

TEST_F(LabeledTable, EachColumnShowsTheFormulaItsLabelChoosesForEachRowsValue) {
  Formulas();
  Put(At(23, 0), "7");
  PutColumn(0, 1, {"1", "2", "3"});
  Put(At(1, 0), "square");
  Put(At(2, 0), "double");
  Arg(kLabeledFormulaLabels, At(1, 0), At(2, 0));
  Arg(kLabeledDown, At(0, 1), At(0, 3));
  Input(kDirDown, 0, At(23, 0));
  EXPECT_EQ(CheckAndRun(), 0);
  EXPECT_EQ(Column(1, 1, 3), (std::vector<std::string>{"1", "4", "9"}));
  EXPECT_EQ(Column(2, 1, 3), (std::vector<std::string>{"2", "4", "6"}));
  EXPECT_EQ(Get(At(23, 0)), "7") << "the input cell has its value back";
  EXPECT_EQ(Value(At(10, 1)), 14);
  EXPECT_EQ(FileGetRec28Word(kFile), kWhatIfKindLabeled);
  // The repeat runs it again by the file's kind.
  PutColumn(0, 1, {"4", "5", "6"});
  EXPECT_EQ(WhatIfRun(0), 0);
  EXPECT_EQ(Column(1, 1, 3), (std::vector<std::string>{"16", "25", "36"}));
}

TEST_F(LabeledTable, SheetLabelsGiveEachSheetItsOwnValueAndDownValuesAreReadOnEachSheet) {
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  Put(At(10, 0), "tot");
  Put(At(10, 1), "+X1+Z1");
  Arg(kLabeledFormulas, At(10, 0), At(10, 1));
  Put(At(1, 0), "tot");
  Arg(kLabeledFormulaLabels, At(1, 0), At(1, 0));
  PutColumn(0, 1, {"1", "2"}, 0);
  PutColumn(0, 1, {"3", "4"}, 1);
  Arg(kLabeledDown, At(0, 1, 0), At(0, 2, 0));
  Put(At(3, 0, 0), "100");
  Put(At(3, 0, 1), "200");
  Arg(kLabeledSheet, At(3, 0, 0), At(3, 0, 1));
  Input(kDirDown, 0, At(23, 0));
  Input(kDirSheet, 0, At(25, 0));
  EXPECT_EQ(CheckAndRun(), 0);
  EXPECT_EQ(Column(1, 1, 2, 0), (std::vector<std::string>{"101", "102"}));
  EXPECT_EQ(Column(1, 1, 2, 1), (std::vector<std::string>{"203", "204"}));
  EXPECT_EQ(Get(At(25, 0)), "");
}

TEST_F(LabeledTable, GroupedDownLabelsRepeatTheirValueOverTheGroup) {
  Put(At(10, 0), "sum");
  Put(At(10, 1), "+X1+Y1");
  Arg(kLabeledFormulas, At(10, 0), At(10, 1));
  PutColumn(0, 1, {"10", "", "20", ""});
  PutColumn(1, 1, {"1", "2", "3", "4"});
  Put(At(2, 0), "sum");
  Arg(kLabeledFormulaLabels, At(2, 0), At(2, 0));
  Arg(kLabeledDown, At(0, 1), At(1, 4));
  Input(kDirDown, 0, At(23, 0));
  Input(kDirDown, 1, At(24, 0));
  EXPECT_EQ(CheckAndRun(), 0);
  EXPECT_EQ(Column(2, 1, 4), (std::vector<std::string>{"11", "12", "23", "24"}));
  EXPECT_EQ(Get(At(23, 0)), "");
  EXPECT_EQ(Get(At(24, 0)), "");
}

TEST_F(LabeledTable, ALabelMatchingNoFormulaLeavesItsCellsAlone) {
  Formulas();
  PutColumn(0, 1, {"1", "2"});
  Put(At(1, 0), "nothing");
  Put(At(2, 0), "double");
  PutColumn(1, 1, {"keep", "keep"});
  Arg(kLabeledFormulaLabels, At(1, 0), At(2, 0));
  Arg(kLabeledDown, At(0, 1), At(0, 2));
  Input(kDirDown, 0, At(23, 0));
  EXPECT_EQ(CheckAndRun(), 0);
  EXPECT_EQ(Column(1, 1, 2), (std::vector<std::string>{"keep", "keep"}));
  EXPECT_EQ(Column(2, 1, 2), (std::vector<std::string>{"2", "4"}));
}

TEST_F(LabeledTable, FillCharactersAroundLabelsAreTrimmed) {
  ASSERT_EQ(FileSetRec28Dword(kFile, '*'), 0);
  // Formula labels down the first column, written with fill characters;
  // across values, one of them written so too.
  Put(At(10, 0), "len");
  Put(At(10, 1), "@LENGTH(Z1)");
  Arg(kLabeledFormulas, At(10, 0), At(10, 1));
  PutColumn(0, 1, {"**len*", "len"});
  Put(At(1, 0), "*abc* ");
  Put(At(2, 0), "cd");
  Arg(kLabeledFormulaLabels, At(0, 1), At(0, 2));
  Arg(kLabeledAcross, At(1, 0), At(2, 0));
  Input(kDirAcross, 0, At(25, 0));
  EXPECT_EQ(CheckAndRun(), 0);
  EXPECT_EQ(Column(1, 1, 2), (std::vector<std::string>{"3", "3"})) << "the bare text";
  EXPECT_EQ(Column(2, 1, 2), (std::vector<std::string>{"2", "2"}));
  char buffer[512];
  EXPECT_EQ(LabelTrim(At(1, 0), buffer), 1);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(LabelTrim(At(2, 0), buffer), 0) << "nothing around it";
  Put(At(5, 5), "***");
  EXPECT_EQ(LabelTrim(At(5, 5), buffer), 0) << "no middle";
}

TEST_F(LabeledTable, ChangingALabelRangeDropsThatDirectionsInputNames) {
  Arg(kLabeledDown, At(0, 1), At(1, 3));
  ASSERT_EQ(LabeledInputCountSet(kFile, kDirDown, 2), 0);
  Input(kDirDown, 0, At(23, 0));
  Input(kDirDown, 1, At(24, 0));
  Input(kDirAcross, 0, At(25, 0));
  EXPECT_EQ(LabeledDownRangeSet(Hidden("\x19" "N", At(0, 1), At(0, 3))), 0);
  char name[9];
  for (int i = 0; i < 2; ++i) {
    LabeledInputName(kDirDown, i, name);
    EXPECT_EQ(Found(name), nullptr) << i;
  }
  LabeledInputName(kDirAcross, 0, name);
  EXPECT_NE(Found(name), nullptr) << "other directions keep theirs";
  EXPECT_EQ(FileGetRec29Word(kFile, kDirDown), 1);
  EXPECT_EQ(LabeledInputCount(kDirDown), 1);
  NameItemData* value = NameValueItemCreate("\x19" "V", 3, kFile);
  EXPECT_EQ(LabeledAcrossRangeSet(value), kMsgWhatIfNotPlain);
}

TEST_F(LabeledTable, TheNameOfAnInputIsEightCharactersWithBothBytesSet) {
  char name[9];
  LabeledInputName(kDirSheet, 3, name);
  const char expected[] = {'\x19', '\x80', '\x19', '\x07', 'D', 'T', 'L', 'S', '\0'};
  EXPECT_EQ(std::string(name, 9), std::string(expected, 9));
}

struct Refusal {
  const char* what;
  int expected;
};

TEST_F(LabeledTable, TheCheckRefusesBadSettingsWithTheirMessages) {
  const auto reset = [] {
    for (const char* n : kLabeledArgNames) NodeArgClear(n);
  };
  Formulas();
  PutColumn(0, 1, {"1", "2"});
  Put(At(1, 0), "double");
  const auto good = [&] {
    reset();
    Arg(kLabeledFormulas, At(10, 0), At(11, 1));
    Arg(kLabeledFormulaLabels, At(1, 0), At(2, 0));
    Arg(kLabeledDown, At(0, 1), At(0, 2));
    Input(kDirDown, 0, At(23, 0));
  };
  good();
  EXPECT_EQ(LabeledTableCheck(), 0);

  NodeArgClear(kLabeledArgNames[kLabeledFormulas]);
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledRangeUnset);
  good();
  NodeArgClear(kLabeledArgNames[kLabeledFormulaLabels]);
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledRangeUnset);
  good();
  NodeArgClear(kLabeledArgNames[kLabeledDown]);
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledNoInputs);
  good();
  char name[9];
  LabeledInputName(kDirDown, 0, name);
  NodeArgClear(name);
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledInputMissing);
  good();
  Arg(kLabeledFormulaLabels, At(1, 0), At(2, 1));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledBadShape) << "two rows by two columns";
  good();
  Arg(kLabeledFormulaLabels, At(1, 1), At(1, 3));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledBadShape) << "down labels not in the down range's rows";
  good();
  NodeArgClear(kLabeledArgNames[kLabeledDown]);
  Arg(kLabeledSheet, At(0, 1), At(0, 1));
  LabeledInputName(kDirSheet, 0, name);
  Hidden(name, At(26, 0));
  Arg(kLabeledFormulaLabels, At(1, 0), At(1, 0));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledNoDirection) << "one cell, neither down nor across labels";
  good();
  Arg(kLabeledSheet, At(0, 1), At(1, 2));
  LabeledInputName(kDirSheet, 1, name);
  Hidden(name, At(27, 0));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledSheetRangeShape);
  NodeArgClear(kLabeledArgNames[kLabeledSheet]);
  good();
  Arg(kLabeledFormulaLabels, At(3, 0), At(4, 0));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledFormulaLabelsEmpty);
  good();
  Arg(kLabeledDown, At(5, 1), At(5, 2));
  EXPECT_EQ(LabeledTableCheck(), kMsgLabeledKeyLineEmpty);
  good();
  // Down labels in a row the across inputs use.
  PutColumn(1, 1, {"5"});
  Put(At(2, 1), "6");
  Put(At(3, 1), "double");
  Arg(kLabeledAcross, At(1, 1), At(2, 1));
  Input(kDirAcross, 0, At(25, 0));
  Arg(kLabeledFormulaLabels, At(3, 1), At(3, 2));
  Arg(kLabeledDown, At(0, 1), At(0, 2));
  EXPECT_EQ(LabeledTableCheck(), 0);
  EXPECT_EQ(LabeledTableRun(), kMsgLabeledOverlap);
}

TEST_F(LabeledTable, AProtectedInputCellIsRefusedAndEveryInputKeepsItsContents) {
  Formulas();
  PutColumn(0, 1, {"1", "2"});
  PutColumn(1, 1, {"3", "4"});
  Put(At(2, 0), "double");
  Put(At(23, 0), "7");
  Put(At(24, 0), "8");
  Arg(kLabeledFormulaLabels, At(2, 0), At(2, 0));
  Arg(kLabeledDown, At(0, 1), At(1, 2));
  Input(kDirDown, 0, At(23, 0));
  Input(kDirDown, 1, At(24, 0));
  RangeDesc open{};
  MakeRangeDesc(&open, At(23, 0), At(23, 0));
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_EQ(LabeledTableCheck(), 0);
  EXPECT_EQ(LabeledTableRun(), kMsgCellProtected);
  EXPECT_EQ(Get(At(23, 0)), "7");
  EXPECT_EQ(Get(At(24, 0)), "8");
  EXPECT_EQ(Column(2, 1, 2), (std::vector<std::string>{"", ""}));
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(LabeledTable, ThePromptsWalkTheInputsThatHaveNoCellYet) {
  Arg(kLabeledDown, At(0, 1), At(1, 3));
  Arg(kLabeledAcross, At(2, 0), At(3, 0));
  const char node[] = "\x19" "TMP";
  // Down input 1's strip is column B over the range's rows.
  EXPECT_EQ(LabeledInputPrompt(kDirDown, 1, node), 0);
  EXPECT_EQ(Corners(NodeArgGet(node)), std::make_pair(At(1, 1), At(1, 3)));
  // Across inputs are rows.
  EXPECT_EQ(LabeledInputPrompt(kDirAcross, 0, node), 0);
  EXPECT_EQ(Corners(NodeArgGet(node)), std::make_pair(At(2, 0), At(3, 0)));
  // Index -1 takes the first input without a cell.
  Input(kDirDown, 0, At(23, 0));
  EXPECT_EQ(LabeledInputPrompt(kDirDown, -1, node), 0);
  EXPECT_EQ(Corners(NodeArgGet(node)), std::make_pair(At(1, 1), At(1, 3)));
  // Picking that strip offers its start cell, then the cell is defined.
  RangeDesc strip{};
  MakeRangeDesc(&strip, At(1, 1), At(1, 3));
  EXPECT_EQ(LabeledInputPick(kDirDown, node, NodeArgGet(kLabeledArgNames[kLabeledDown]), &strip), 0);
  EXPECT_EQ(Corners(NodeArgGet(node)), std::make_pair(At(1, 1), At(1, 1)));
  RangeDesc cell{};
  MakeRangeDesc(&cell, At(24, 0), At(24, 0));
  EXPECT_EQ(LabeledInputDefine(&cell), 0);
  char name[9];
  LabeledInputName(kDirDown, 1, name);
  EXPECT_EQ(Corners(Found(name)), std::make_pair(At(24, 0), At(24, 0)));
  EXPECT_EQ(LabeledInputPrompt(kDirDown, -1, node), 2) << "every down input has its cell";
  // Picking a defined input offers its present cell.
  EXPECT_EQ(LabeledInputPickAny(node, &strip), 0);
  EXPECT_EQ(Corners(NodeArgGet(node)), std::make_pair(At(24, 0), At(24, 0)));
  RangeDesc outside{};
  MakeRangeDesc(&outside, At(9, 9), At(9, 9));
  EXPECT_EQ(LabeledInputPickAny(node, &outside), kMsgLabeledStripOutside);
  RangeDesc wide{};
  MakeRangeDesc(&wide, At(0, 1), At(1, 1));
  EXPECT_EQ(LabeledInputPick(kDirDown, node, NodeArgGet(kLabeledArgNames[kLabeledDown]), &wide), -1);

  // The walk: down 0, down 1, across 0, then done.
  EXPECT_EQ(LabeledPromptsBegin(), 0);
  std::vector<std::pair<CellAddr, CellAddr>> strips;
  for (int guard = 0; guard < 10; ++guard) {
    const int r = LabeledPromptNext(node);
    if (r == 2) break;
    ASSERT_EQ(r, 0);
    strips.push_back(Corners(NodeArgGet(node)));
    LabeledPromptsStep();
  }
  EXPECT_EQ(strips, (std::vector<std::pair<CellAddr, CellAddr>>{
                        {At(0, 1), At(0, 3)}, {At(1, 1), At(1, 3)}, {At(2, 0), At(3, 0)}}))
      << "two down inputs (columns), one across input (a row)";
  for (const char* n : kLabeledArgNames) NodeArgClear(n);
  EXPECT_EQ(LabeledPromptsBegin(), 0);
  EXPECT_EQ(LabeledPromptNext(node), kMsgLabeledNoInputs);
}

}  // namespace
