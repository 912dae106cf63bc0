// Range names redefined: formulas naming the name and formulas holding its
// old range follow it; a single-cell name takes the plain references to
// its old cell along; undo puts the old range back.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../refs/refs_standin.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula_fixture.h"
#include "namedict.h"
#include "nameitem.h"
#include "rangecopy.h"
#include "recalc.h"
#include "refrecord.h"
#include "structedit.h"
#include "undo.h"
#include "valstack.h"

namespace {

long double Value(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (s == 0 || CellSlotType(s) != kCellFormula) return NAN;
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  long double v = 0;
  std::memcpy(&v, h->result.bytes, 10);
  return v;
}

class RangeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart();
    CellWritersInit();
    ASSERT_EQ(NameDictInit(), 0);
    NameItemUndoInit();
    ASSERT_EQ(UndoInit(), 0);
    StructEditUndoInit();
    StandInReset();
  }
  void TearDown() override {
    UndoShutdown();
    FormulaTestStoreClear();
  }
};

TEST_F(RangeNames, ARedefinedNameTakesItsFormulasAndItsOldRangesAlong) {
  for (unsigned r = 0; r < 5; ++r) {
    PutNumber(MakeCellAddr(0, 0, r), 1);
    PutNumber(MakeCellAddr(1, 0, r), 2);
  }
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("A1"), At("A5"), 0, nullptr), 0);
  PutFormula(At("C1"), "@SUM(SALES)");
  PutFormula(At("C2"), "@SUM(A1..A5)");
  PutFormula(At("C3"), "@SUM(A1..A4)");
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C1")), 5);
  EXPECT_EQ(Value(At("C2")), 5);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("B1"), At("B5"), kNameDefineRedefine, nullptr), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Text(At("C1")), "@SUM(SALES)");
  EXPECT_EQ(Value(At("C1")), 10);
  EXPECT_EQ(Value(At("C2")), 10);
  EXPECT_EQ(Value(At("C3")), 4);   // not the old range exactly: it stays
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C2")), 5);
}

TEST_F(RangeNames, ASingleCellNameTakesThePlainReferencesAlong) {
  PutNumber(At("A1"), 3);
  PutNumber(At("B1"), 8);
  ASSERT_EQ(RangeNameDefine(0, "TOP", At("A1"), At("A1"), 0, nullptr), 0);
  PutFormula(At("D1"), "A1*2");
  PutFormula(At("D2"), "A2*2");
  ASSERT_EQ(RangeNameDefine(0, "TOP", At("B1"), At("B1"), kNameDefineRedefine, nullptr), 0);
  EXPECT_EQ(Text(At("D1")), "+TOP*2");   // B1, printed as the name it now is
  EXPECT_EQ(Text(At("D2")), "+A2*2");
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("D1")), 16);
}

TEST_F(RangeNames, AnEmptyNameDoesNothing) {
  EXPECT_EQ(RangeNameDefine(0, "", At("A1"), At("A1"), 0, nullptr), 0);
  NameItemData* item = nullptr;
  EXPECT_EQ(RangeNameFind("", 0, &item), 0);
}

TEST_F(RangeNames, ACopyIntoAnotherFileKeepsTheSourcesNames) {
  const StandInFile files[] = {{0, 0, 0, "ONE.VW5", -1}, {1, 1, 1, "TWO.VW5", -1}};
  StandInFilesSet(files, 2);
  ASSERT_EQ(RangeNameDefine(0, "TOTAL", At("B1"), At("B1"), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("C1"), At("C3"), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(1, "COSTS", MakeCellAddr(3, 1, 0), MakeCellAddr(3, 1, 2), 0, nullptr), 0);
  // FUTURE is defined nowhere and COSTS only in the destination file: both
  // are names of the source file not defined there.
  PutFormula(At("A1"), "+$B$1+@SUM($C$1..$C$3)+@SUM(FUTURE)+@SUM(COSTS)+$E$1+@SUM($F$1..$F$2)");
  auto* total = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "TOTAL", 0));
  auto* sales = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "SALES", 0));
  auto* costsThere = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "COSTS", 1));
  ASSERT_NE(total, nullptr);
  ASSERT_NE(sales, nullptr);
  ASSERT_NE(costsThere, nullptr);
  ASSERT_EQ(NameLookup(g_rangeNameDict, "FUTURE", 1), nullptr);

  const CellAddr to = MakeCellAddr(0, 1, 0);
  CopyFileBaseSet(1, 0);
  ASSERT_EQ(CellCopyTo(At("A1"), to, 0), 0);
  CopyFileBaseEnd();

  // The operands of the copy, in order.
  std::vector<const uint8_t*> ops;
  const uint8_t* code = CellFormulaCode(to);
  ASSERT_NE(code, nullptr);
  for (const uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p))
    if (*p == kFcCell || *p == kFcRange) ops.push_back(p);
  ASSERT_EQ(ops.size(), 6u);
  const auto itemOf = [](const uint8_t* p) -> const void* {
    if (*p != kFcRange) return nullptr;
    const auto* rec = static_cast<const IndirectRecord*>(CodeRecord(p));
    return (rec->kind & kRefKindMask) == kRefIndirect ? rec->item : nullptr;
  };
  // $B$1 and $C$1..$C$3 have names in the source: they go on referring
  // into it, by those names.
  EXPECT_EQ(itemOf(ops[0]), total);
  EXPECT_EQ(itemOf(ops[1]), sales);
  // The source's names become the destination file's names of that text:
  // FUTURE made there undefined, COSTS the one the destination file has.
  const auto* futureThere = static_cast<const NameItemData*>(itemOf(ops[2]));
  ASSERT_NE(futureThere, nullptr);
  EXPECT_EQ(NameItemKey(futureThere), 1);
  EXPECT_STREQ(NameItemText(futureThere), "FUTURE");
  EXPECT_EQ(futureThere->kind, kRefUndefined);
  EXPECT_EQ(itemOf(ops[3]), costsThere);
  // Absolute references without a name move to the destination's sheets.
  ASSERT_EQ(ops[4][0], kFcCell);
  EXPECT_EQ(CodeLong(ops[4] + 1), MakeCellAddr(4, 1, 0));
  ASSERT_EQ(ops[5][0], kFcRange);
  RangeDesc d{};
  RangeRecordCopy(&d, CodeRecord(ops[5]));
  EXPECT_EQ(+d.start, MakeCellAddr(5, 1, 0));
  EXPECT_EQ(+d.end, MakeCellAddr(5, 1, 1));
}

TEST_F(RangeNames, UndefiningANameIsJournaledAndAnUnusedOneGoesWhole) {
  ASSERT_EQ(RangeNameDefine(0, "FUTURE", At("A1"), At("A2"), 0, nullptr), 0);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("FUTURE", 0, &item), 1);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(NameItemUndefine(item), 0);
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("FUTURE", 0, &found), 0);
  // An item nothing uses goes away whole.
  RangeDesc r;
  MakeRangeDesc(&r, At("B1"), At("B2"));
  NameItemData* spare = NameItemCreateRange(kRefRangeName, "SPARE", 0, &r);
  ASSERT_NE(spare, nullptr);
  ASSERT_EQ(NameDelete(spare, 0), 0);
  EXPECT_EQ(NameLookup(g_rangeNameDict, "SPARE", 0), nullptr);
  // Undo defines FUTURE again, with its range.
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_EQ(RangeNameFind("FUTURE", 0, &item), 1);
  ASSERT_EQ(item->kind, kRefRangeName);
  EXPECT_EQ(item->record->start, At("A1"));
  EXPECT_EQ(item->record->end, At("A2"));
}

TEST_F(RangeNames, DefiningANameThatFormulasUsedMakesThemCompute) {
  PutNumber(At("A1"), 3);
  PutNumber(At("A2"), 4);
  PutFormula(At("C1"), "@SUM(FUTURE)");   // entered while FUTURE is undefined
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_TRUE(std::isnan(Value(At("C1"))));
  ASSERT_EQ(RangeNameDefine(0, "FUTURE", At("A1"), At("A2"), 0, nullptr), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C1")), 7);
}

TEST_F(RangeNames, ANameDefinedForARangeDescriptor) {
  RangeDesc r;
  MakeRangeDesc(&r, At("B2"), At("C4"));
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameDefineRange("BLOCK", &r, &item, 0), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, kRefRangeName);
  EXPECT_EQ(item->record->start, At("B2"));
  EXPECT_EQ(item->record->end, At("C4"));
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("BLOCK", 0, &found), 1);
  EXPECT_EQ(found, item);
  // An empty name does nothing.
  EXPECT_EQ(RangeNameDefineRange("", &r, &item, 0), 0);
  EXPECT_EQ(item, nullptr);
}

}  // namespace

// Undefining with the bind flag: formulas that held the name's range exactly
// keep the name and give ERR; a range that is not the name's stays a range.
TEST_F(RangeNames, UndefiningANameBindsTheFormulasThatHeldItsRange) {
  for (unsigned r = 0; r < 5; ++r) PutNumber(MakeCellAddr(0, 0, r), 1);
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("A1"), At("A5"), 0, nullptr), 0);
  PutFormula(At("C1"), "@SUM(SALES)");
  PutFormula(At("C2"), "@SUM(A1..A5)");
  PutFormula(At("C3"), "@SUM(A1..A4)");
  ASSERT_EQ(RecalcNow(1), 0);
  ASSERT_EQ(Value(At("C2")), 5);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 0, &item), 1);
  ASSERT_EQ(NameItemUndefine(item), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Text(At("C1")), "@SUM(SALES)");
  EXPECT_EQ(Text(At("C2")), "@SUM(SALES)");
  EXPECT_TRUE(std::isnan(Value(At("C1"))));
  EXPECT_TRUE(std::isnan(Value(At("C2"))));
  EXPECT_EQ(Text(At("C3")), "@SUM(A1..A4)");
  EXPECT_EQ(Value(At("C3")), 4);
  // Defined again, the bound formulas compute with the new range.
  for (unsigned r = 0; r < 5; ++r) PutNumber(MakeCellAddr(1, 0, r), 2);
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("B1"), At("B5"), 0, nullptr), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C1")), 10);
  EXPECT_EQ(Value(At("C2")), 10);
}

// Without the bind flag the formulas keep their ranges.
TEST_F(RangeNames, UndefiningWithoutBindingLeavesTheRanges) {
  for (unsigned r = 0; r < 5; ++r) PutNumber(MakeCellAddr(0, 0, r), 1);
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("A1"), At("A5"), 0, nullptr), 0);
  PutFormula(At("C2"), "@SUM(A1..A5)");
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 0, &item), 1);
  ASSERT_EQ(NameUndefine(item, 0), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Text(At("C2")), "@SUM(A1..A5)");
  EXPECT_EQ(Value(At("C2")), 5);
}

namespace {
// Two open files; the second is known to the first by an entry of the
// external-file table bound to it.
void TwoFiles(bool secondOpen) {
  const StandInFile files[] = {{0, 0, 0, "ONE.VW5", -1},
                               {1, 1, 1, "TWO.VW5", -1},
                               {-3, 0, 0, "TWO.VW5", int16_t(secondOpen ? 1 : -1)}};
  StandInFilesSet(files, secondOpen ? 3 : 2);
  if (!secondOpen) {
    const StandInFile left[] = {{0, 0, 0, "ONE.VW5", -1}, {-3, 0, 0, "TWO.VW5", -1}};
    StandInFilesSet(left, 2);
  }
}

CellAddr Two(unsigned column, unsigned row) { return MakeCellAddr(column, 1, row); }

NameItemData* Kept(const char* name) { return static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, -3)); }
}  // namespace

// A file closes and opens again: the first file's formulas go on naming its
// names, computing with the range they last had while it is closed and with
// its own definition once it is open again; undo puts the names back.
TEST_F(RangeNames, ClosingAFileFreezesOtherFilesNamesAndOpeningItResolvesThem) {
  TwoFiles(true);
  for (unsigned r = 0; r < 3; ++r) {
    PutNumber(Two(1, r), 2);
    PutNumber(Two(2, r), 5);
  }
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(1, 0), Two(1, 2), 0, nullptr), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>SALES)");
  PutFormula(At("A2"), "@SUM(<<TWO.VW5>>B1..B3)");
  PutFormula(At("A3"), "@SUM(<<TWO.VW5>>B1..B2)");
  ASSERT_EQ(RecalcNow(1), 0);
  ASSERT_EQ(Value(At("A1")), 6);
  ASSERT_EQ(Value(At("A2")), 6);
  NameItemData* kept = Kept("SALES");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->kind, kRefRangeName);

  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  // Before the second file goes: the range equal to its name names it.
  ASSERT_EQ(FileNamesDetach(1), 0);
  EXPECT_EQ(Text(At("A2")), "@SUM(<<TWO.VW5>>SALES)");
  NameItemData* own = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, "SALES", 1));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->kind, kRefUndefined);
  // Closed: what the first file keeps of SALES stays at B1..B3 of the file.
  TwoFiles(false);
  ExtRefsRebind(-3, 1);
  ASSERT_EQ(Kept("SALES"), kept);
  EXPECT_EQ(kept->kind, kRefOtherFileName);
  EXPECT_EQ(kept->record->kind & kRefKindMask, kRefOtherFileName);
  EXPECT_EQ(kept->record->start, MakeCellAddr(1, 0, 0));
  EXPECT_EQ(kept->record->end, MakeCellAddr(1, 0, 2));
  EXPECT_EQ(Text(At("A1")), "@SUM(<<TWO.VW5>>SALES)");
  // Open again, with SALES now on column C: the formulas follow it.
  TwoFiles(true);
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(2, 0), Two(2, 2), kNameDefineRedefine, nullptr), 0);
  ExtRefsRebind(-3, 0);
  EXPECT_EQ(kept->kind, kRefRangeName);
  EXPECT_EQ(kept->record->start, MakeCellAddr(2, 0, 0));
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("A1")), 15);
  EXPECT_EQ(Value(At("A2")), 15);
  EXPECT_EQ(Value(At("A3")), 4);
  // Undo: the names as they were before the detach.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(kept->kind, kRefRangeName);
  EXPECT_EQ(kept->record->start, MakeCellAddr(1, 0, 0));
  EXPECT_EQ(kept->record->end, MakeCellAddr(1, 0, 2));
  NameItemData* back = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 1, &back), 1);
  EXPECT_EQ(back->kind, kRefRangeName);
  EXPECT_EQ(back->record->start, Two(1, 0));
}

// A name used but not defined in the closed file waits for the file's names;
// opening the file without it leaves it undefined, with it defines it.
TEST_F(RangeNames, AnUndefinedNameOfAClosedFileIsLookedUpWhenItOpens) {
  TwoFiles(true);
  PutNumber(Two(0, 0), 9);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>LATER)");
  NameItemData* later = Kept("LATER");
  ASSERT_NE(later, nullptr);
  ASSERT_EQ(later->kind, kRefUndefined);
  TwoFiles(false);
  const int required = g_standIn.linkedRequired;
  ASSERT_EQ(FileNamesClosed(-3, 2), 0);
  EXPECT_EQ(later->kind, kRefOtherFileName);
  EXPECT_EQ(later->record->kind & kRefKindMask, kRefUndefined);   // its names are still to be read
  EXPECT_GT(g_standIn.linkedRequired, required);
  TwoFiles(true);
  ASSERT_EQ(FileNamesOpened(-3, 0), 0);
  EXPECT_EQ(later->kind, kRefUndefined);
  TwoFiles(false);
  ASSERT_EQ(FileNamesClosed(-3, 1), 0);
  TwoFiles(true);
  ASSERT_EQ(RangeNameDefine(1, "LATER", Two(0, 0), Two(0, 0), 0, nullptr), 0);
  ASSERT_EQ(FileNamesOpened(-3, 0), 0);
  EXPECT_EQ(later->kind, kRefRangeName);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("A1")), 9);
}

// A file's names removed everywhere: a name held across files moves to the
// name the other file keeps of it; nothing is left of the file's names.
TEST_F(RangeNames, RemovingAFilesNamesKeepsOtherFilesFormulasNamingThem) {
  TwoFiles(true);
  PutNumber(Two(1, 0), 4);
  ASSERT_EQ(RangeNameDefine(1, "COSTS", Two(1, 0), Two(1, 0), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(1, "UNUSED", Two(3, 0), Two(3, 0), 0, nullptr), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>B1)");
  ASSERT_EQ(FileNamesRemoveAll(1), 0);
  EXPECT_EQ(Text(At("A1")), "@SUM(<<TWO.VW5>>COSTS)");
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("COSTS", 1, &found), 0);
  EXPECT_EQ(RangeNameFind("UNUSED", 1, &found), 0);
  ASSERT_NE(Kept("COSTS"), nullptr);
  EXPECT_EQ(Kept("COSTS")->kind, kRefRangeName);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("A1")), 4);
}

// The name commands' delete: the other file's copy is undefined, the other
// file's range that came from the name is a plain range again, an alias
// becomes a range of its own, the attached text goes, and the name is
// undefined; undo brings all of it back.
TEST_F(RangeNames, RemovingANameWithItsFormulas) {
  TwoFiles(true);
  for (unsigned r = 0; r < 3; ++r) PutNumber(Two(1, r), 2);
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(1, 0), Two(1, 2), 0, "the note"), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>SALES)");
  const std::string named = Text(At("A1"));
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 1, &item), 1);
  NameItemData* alias = nullptr;
  ASSERT_EQ(RangeRefAlias(1, &alias, item, "OTHER"), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(NameRemoveWithFormulas(item, "SALES"), 0);
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("SALES", 1, &found), 0);
  ASSERT_NE(Kept("SALES"), nullptr);
  EXPECT_EQ(Kept("SALES")->kind, kRefUndefined);
  EXPECT_EQ(alias->kind, kRefCallerRange);
  EXPECT_EQ(alias->record->start, Two(1, 0));
  EXPECT_EQ(alias->record->end, Two(1, 2));
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Text(At("A1")), "@SUM($B$1..$B$3)") << named;
  EXPECT_EQ(Value(At("A1")), 6);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Text(At("A1")), named);
  ASSERT_EQ(RangeNameFind("SALES", 1, &found), 1);
  EXPECT_EQ(found->kind, kRefRangeName);
  EXPECT_STREQ(RefAttachedText(found), "the note");
  EXPECT_EQ(Kept("SALES")->kind, kRefRangeName);
  EXPECT_EQ(alias->kind, kRefAlias);
}

// Both files open: defining a name the first file's formulas used makes
// them compute, and redefining one moves the first file's ranges that held
// its old range (relative to the second file's sheets).
TEST_F(RangeNames, OtherOpenFilesFollowADefinition) {
  TwoFiles(true);
  for (unsigned r = 0; r < 3; ++r) {
    PutNumber(Two(1, r), 2);
    PutNumber(Two(2, r), 5);
  }
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(1, 0), Two(1, 2), 0, nullptr), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>SALES)");
  PutFormula(At("A2"), "@SUM(<<TWO.VW5>>LATER)");
  PutFormula(At("A3"), "@SUM(<<TWO.VW5>>B1..B2)");
  ASSERT_EQ(RecalcNow(1), 0);
  ASSERT_EQ(Value(At("A1")), 6);
  EXPECT_TRUE(std::isnan(Value(At("A2"))));
  ASSERT_EQ(RangeNameDefine(1, "LATER", Two(2, 0), Two(2, 1), 0, nullptr), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(2, 0), Two(2, 2), kNameDefineRedefine, nullptr), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("A2")), 10);
  EXPECT_EQ(Value(At("A1")), 15);
  EXPECT_EQ(Value(At("A3")), 4);
  EXPECT_EQ(Kept("SALES")->record->start, MakeCellAddr(2, 0, 0));
  EXPECT_EQ(UndoPerform(), 0);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("A1")), 6);
  EXPECT_EQ(Kept("SALES")->record->start, MakeCellAddr(1, 0, 0));
}

// Memory running out anywhere in a close or a name's removal leaves every
// name as it was.
TEST_F(RangeNames, AFailureLeavesTheNamesAsTheyWere) {
  TwoFiles(true);
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(1, 0), Two(1, 2), 0, "a note"), 0);
  ASSERT_EQ(RangeNameDefine(1, "COSTS", Two(2, 0), Two(2, 2), 0, nullptr), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>SALES)+@SUM(<<TWO.VW5>>COSTS)+@SUM(<<TWO.VW5>>LATER)");
  PutFormula(At("A2"), "@SUM(<<TWO.VW5>>B1..B3)");
  NameItemData* sales = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 1, &sales), 1);
  NameItemData* alias = nullptr;
  ASSERT_EQ(RangeRefAlias(1, &alias, sales, "OTHER"), 0);
  const auto state = [&] {
    std::string s;
    for (const char* n : {"SALES", "COSTS", "LATER"}) {
      const NameItemData* k = Kept(n);
      s += std::to_string(k ? k->kind : 0) + ",";
      const auto* own = static_cast<const NameItemData*>(NameLookup(g_rangeNameDict, n, 1));
      s += std::to_string(own ? own->kind : 0) + ";";
    }
    return s + std::to_string(alias->kind) + (RefAttachedText(sales) ? "+note" : "") + Text(At("A2"));
  };
  const std::string before = state();
  ASSERT_EQ(UndoEnable(), 0);
  const std::pair<const char*, int (*)(NameItemData*)> steps[] = {
      {"closed", [](NameItemData*) { return FileNamesClosed(-3, 1); }},
      {"removed", [](NameItemData* item) { return NameRemoveWithFormulas(item, nullptr); }},
      {"detached", [](NameItemData*) { return FileNamesDetach(1); }},
      {"undefined", [](NameItemData* item) { return NameUndefine(item, 1); }},
  };
  for (const auto& [what, step] : steps) {
    // A failure at each allocation in turn, until the step goes through.
    int failures = 0;
    bool done = false;
    for (int n = 0; n < 200 && !done; ++n) {
      UndoBeginCommand();
      UndoMarkCommandStart();
      KernelTestFailAllocAfter(n);
      const int r = step(sales);
      KernelTestFailAllocAfter(-1);
      if (r == 0) {
        done = true;
        EXPECT_NE(state(), before) << what;
        ASSERT_EQ(UndoPerform(), 0) << what << n;
      } else {
        ++failures;
        EXPECT_EQ(r, 9218) << what << n;
      }
      EXPECT_EQ(state(), before) << what << n;
    }
    EXPECT_TRUE(done) << what;
    EXPECT_GT(failures, 1) << what;
  }
}

// A deleted name is undefined for the other open files as well.
TEST_F(RangeNames, ADeletedNameIsUndefinedInOtherFilesToo) {
  TwoFiles(true);
  ASSERT_EQ(RangeNameDefine(1, "SALES", Two(1, 0), Two(1, 2), 0, nullptr), 0);
  PutFormula(At("A1"), "@SUM(<<TWO.VW5>>SALES)");
  ASSERT_NE(Kept("SALES"), nullptr);
  ASSERT_EQ(Kept("SALES")->kind, kRefRangeName);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 1, &item), 1);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(NameDelete(item, 0), 0);
  EXPECT_EQ(Kept("SALES")->kind, kRefUndefined);
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("SALES", 1, &found), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Kept("SALES")->kind, kRefRangeName);
  EXPECT_EQ(RangeNameFind("SALES", 1, &found), 1);
}

// Undo of a bind gives the formulas back their own range operands: they
// print as the ranges they were, and a name defined later on that range is
// not what they hold.
TEST_F(RangeNames, UndoOfABindGivesTheFormulasTheirRangesBack) {
  for (unsigned r = 0; r < 5; ++r) PutNumber(MakeCellAddr(0, 0, r), 1);
  ASSERT_EQ(RangeNameDefine(0, "SALES", At("A1"), At("A5"), 0, nullptr), 0);
  PutFormula(At("C2"), "@SUM(A1..A5)");
  const auto kindOfOperand = [](CellAddr a) {
    const uint8_t* code = CellFormulaCode(a);
    for (const uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p))
      if (*p == kFcRange) return static_cast<const RefRecord*>(CodeRecord(p))->kind & kRefKindMask;
    return 0;
  };
  ASSERT_EQ(kindOfOperand(At("C2")), kRefRange);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("SALES", 0, &item), 1);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(NameItemUndefine(item), 0);
  ASSERT_EQ(kindOfOperand(At("C2")), kRefIndirect);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(kindOfOperand(At("C2")), kRefRange);
  ASSERT_EQ(RecalcNow(1), 0);
  EXPECT_EQ(Value(At("C2")), 5);
  // The other file's formula bound by a detach comes back the same way.
  TwoFiles(true);
  ASSERT_EQ(RangeNameDefine(1, "COSTS", Two(1, 0), Two(1, 2), 0, nullptr), 0);
  PutFormula(At("D1"), "@SUM(<<TWO.VW5>>B1..B3)");
  ASSERT_EQ(kindOfOperand(At("D1")), kRefRange);
  UndoBeginCommand();
  UndoMarkCommandStart();
  ASSERT_EQ(FileNamesDetach(1), 0);
  ASSERT_EQ(kindOfOperand(At("D1")), kRefIndirect);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(kindOfOperand(At("D1")), kRefRange);
}

// A file whose path names no external file still gives up its names: a
// name of it that another file's formula holds directly reads undefined.
TEST_F(RangeNames, AFileWithoutAnExternalNameStillGivesUpItsNames) {
  const StandInFile files[] = {{0, 0, 0, "ONE.VW5", -1}, {1, 1, 1, "", -1}};
  StandInFilesSet(files, 2);
  ASSERT_EQ(RangeNameDefine(1, "TOTAL", Two(1, 0), Two(1, 0), 0, nullptr), 0);
  PutFormula(Two(0, 0), "+$B$1");
  // Copied into the first file, the formula holds the second file's name.
  CopyFileBaseSet(0, 1);
  ASSERT_EQ(CellCopyTo(Two(0, 0), At("A1"), 0), 0);
  CopyFileBaseEnd();
  EXPECT_EQ(FileNamesRemoveAll(1), 0);
  NameItemData* found = nullptr;
  EXPECT_EQ(RangeNameFind("TOTAL", 1, &found), 0);
}

// A name defined as the name commands define it, before or after the
// formula that names it, alone or as an argument, on its own sheet or
// another: the formula computes with the name's range and keeps printing
// the name; removing the name and undoing it gives both back.
TEST_F(RangeNames, AFormulaNamingANameComputesWithItsRange) {
  struct Case {
    const char* formula;
    bool definedFirst;
    unsigned sheet;   // of the name's range
    unsigned rows;    // the range: column A, rows 1 to this
    long double value;
  };
  const Case cases[] = {
      {"+TOTAL*2", true, 0, 1, 4},         {"+TOTAL*2", false, 0, 1, 4},
      {"@SUM(TOTAL)", true, 0, 3, 12},     {"@SUM(TOTAL)", false, 0, 3, 12},
      {"@AVG(TOTAL)", true, 0, 3, 4},      {"@AVG(TOTAL)", false, 0, 3, 4},
      {"@SUM(TOTAL)", true, 1, 3, 60},     {"@SUM(TOTAL)", false, 1, 3, 60},
      {"@AVG(TOTAL)+1", true, 1, 2, 16},   {"@SUM(TOTAL,TOTAL)", true, 0, 2, 12},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.formula) + (c.definedFirst ? " defined first" : " defined later") +
                             " sheet " + std::to_string(c.sheet);
    for (unsigned r = 0; r < 3; ++r) {
      PutNumber(MakeCellAddr(0, 0, r), 2 * (r + 1));
      PutNumber(MakeCellAddr(0, 1, r), 10 * (r + 1));
    }
    const CellAddr from = MakeCellAddr(0, c.sheet, 0), to = MakeCellAddr(0, c.sheet, c.rows - 1);
    if (c.definedFirst) {
      ASSERT_EQ(RangeNameDefine(0, "TOTAL", from, to, 0, nullptr), 0) << what;
    }
    PutFormula(At("D1"), c.formula);
    if (!c.definedFirst) {
      ASSERT_EQ(RangeNameDefine(0, "TOTAL", from, to, 0, nullptr), 0) << what;
    }
    NameItemData* item = nullptr;
    ASSERT_EQ(RangeNameFind("TOTAL", 0, &item), 1) << what;
    EXPECT_EQ(item->kind, kRefRangeName) << what;
    ASSERT_EQ(RecalcNow(1), 0);
    EXPECT_EQ(Value(At("D1")), c.value) << what;
    EXPECT_EQ(Text(At("D1")), c.formula) << what;

    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
    ASSERT_EQ(NameRemoveWithFormulas(item, "TOTAL"), 0) << what;
    NameItemData* found = nullptr;
    EXPECT_EQ(RangeNameFind("TOTAL", 0, &found), 0) << what;
    ASSERT_EQ(RecalcNow(1), 0);
    if (c.definedFirst) {
      // Its operand is the range itself: it goes on with the cells.
      EXPECT_EQ(Text(At("D1")).find("TOTAL"), std::string::npos) << what << ": " << Text(At("D1"));
      EXPECT_EQ(Value(At("D1")), c.value) << what;
    } else {
      // Entered while the name was undefined, it names the name: undefined again.
      EXPECT_EQ(Text(At("D1")), c.formula) << what;
      EXPECT_TRUE(std::isnan(Value(At("D1")))) << what;
    }
    ASSERT_EQ(UndoPerform(), 0) << what;
    ASSERT_EQ(RangeNameFind("TOTAL", 0, &found), 1) << what;
    EXPECT_EQ(found->kind, kRefRangeName) << what;
    ASSERT_EQ(RecalcNow(1), 0);
    EXPECT_EQ(Value(At("D1")), c.value) << what;
    EXPECT_EQ(Text(At("D1")), c.formula) << what;
    TearDown();
    SetUp();
  }
}

// What the name commands add to a bare item: the definition's own use. An
// item made without it is a name nothing holds, and the first formula to
// read it and let it go frees it; one made by the commands stays defined.
TEST_F(RangeNames, OnlyADefinitionHoldsItsName) {
  RangeDesc r;
  MakeRangeDesc(&r, At("A1"), At("A3"));
  NameItemData* bare = NameItemCreateRange(kRefRangeName, "BARE", 0, &r);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(int(bare->record->uses), 0);
  ASSERT_EQ(RangeNameDefine(0, "TOTAL", At("A1"), At("A3"), 0, nullptr), 0);
  NameItemData* total = nullptr;
  ASSERT_EQ(RangeNameFind("TOTAL", 0, &total), 1);
  EXPECT_EQ(int(total->record->uses), 1);
  PutFormula(At("D1"), "@SUM(TOTAL)");
  PutFormula(At("D2"), "@SUM(BARE)");
  EXPECT_EQ(NameLookup(g_rangeNameDict, "BARE", 0), nullptr);
  ASSERT_EQ(RangeNameFind("TOTAL", 0, &total), 1);
  EXPECT_EQ(total->kind, kRefRangeName);
  EXPECT_EQ(int(total->record->uses), 1);
}
