// Recalculation over range operands: the cached precedent of shared range
// records during the natural-order rebuild gives the same order and the
// same results as walking the range's cells, also one change at a time in
// interrupted slices; and the range-change bracket's saving of the range's
// cells for undo.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "cellwrite.h"
#include "cellstore.h"
#include "fcode.h"
#include "formula.h"
#include "recalc.h"
#include "undo.h"
#include "valstack.h"

namespace {

#ifdef VLX_CALC_WITH_FORMULA
// Compiles the text with the formula layer's compiler and stores it like a
// typed formula.
FormulaCellHeader* PutCompiled(CellAddr a, const std::string& text) {
  uint8_t code[1100];
  uint16_t read = 0, len = 0;
  const int e = FormulaCompile(text.c_str(), a, code, &read, &len, 0);
  EXPECT_EQ(e, 0) << text;
  if (e) return nullptr;
  const uint8_t carried = g_formulaCompileFlags & (kFormulaGivesPassOn | kFormulaVolatile);
  return PutFormulaCode(a, code, len, uint8_t(kFormulaNeedsEval | carried));
}

class RecalcRanges : public ::testing::Test {
 protected:
  void SetUp() override { CalcTestReset(); }
  void TearDown() override { VsDropMany(VsDepth()); }
};

// Runs a time-sliced recalculation whose every slice runs out at once.
void SlicedToTheEnd() {
  for (int slices = 0; RecalcRun(2) != 0; ++slices) {
    g_recalcDeadline = GetTickCount() - 1000;
    if (slices > 5000000) {
      ADD_FAILURE() << "sliced recalculation did not finish";
      break;
    }
  }
  RecalcEndNotify(3);
}

FormulaCellHeader* Body(CellAddr a) {
  const CellSlot s = CellFind(a);
  return CellSlotType(s) == kCellFormula ? static_cast<FormulaCellHeader*>(CellSlotBody(s)) : nullptr;
}

std::string Name(unsigned col, unsigned row, bool absolute) {
  const std::string c(1, char('A' + col));
  const std::string r = std::to_string(row + 1);
  return absolute ? "$" + c + "$" + r : c + r;
}

// Every formula after the formulas its operands reach, and the chain whole.
void ExpectNaturalOrder(const std::vector<std::pair<CellAddr, std::vector<CellAddr>>>& uses) {
  std::map<const FormulaCellHeader*, size_t> order;
  for (FormulaCellHeader* f = g_formulaHead; f; f = f->next) order.emplace(f, order.size());
  EXPECT_EQ(order.size(), g_formulaCount);
  for (const auto& u : uses)
    for (CellAddr p : u.second) {
      if (FormulaCellHeader* q = Body(p)) {
        EXPECT_LT(order[q], order[Body(u.first)]);
      }
    }
}

// Formulas of sums over shared (absolute) and own (relative) ranges and of
// single cells, typed in a shuffled order; their values are checked against
// a model computed in definition order, after one full rebuild and after
// changes made one at a time in interrupted slices.
TEST_F(RecalcRanges, SlicedChangesOverRangesMatchTheModel) {
  std::mt19937 rng(4711);
  const unsigned inputs = 20, formulas = 350, cols = 7;
  std::vector<long double> input(inputs);
  for (unsigned i = 0; i < inputs; ++i) {
    input[i] = i + 1;
    PutNumber(MakeCellAddr(0, 0, i), input[i]);
  }
  // A formula: terms of (kind, a, b): 0 input cell a, 1 earlier formula a,
  // 2 absolute box rows a..b of columns B..H, 3 the same box relative.
  struct Term {
    int kind;
    unsigned a, b;
  };
  std::vector<std::vector<Term>> terms(formulas);
  const std::pair<unsigned, unsigned> boxes[] = {{0, 2}, {1, 5}, {0, 9}, {4, 12}, {2, 3}};
  std::vector<std::pair<CellAddr, std::string>> defs;
  std::vector<std::pair<CellAddr, std::vector<CellAddr>>> uses;
  auto at = [&](unsigned i) { return MakeCellAddr(1 + i % cols, 0, i / cols); };
  for (unsigned i = 0; i < formulas; ++i) {
    std::string e;
    std::vector<CellAddr> used;
    const int n = 1 + int(rng() % 3);
    for (int t = 0; t < n; ++t) {
      Term term{int(rng() % 4), 0, 0};
      if (term.kind >= 2) {
        const auto& box = boxes[rng() % 5];
        if (box.second >= i / cols) term.kind = 0;  // not all earlier yet
        term.a = box.first, term.b = box.second;
      }
      if (term.kind == 1 && i == 0) term.kind = 0;
      if (term.kind == 0) term.a = unsigned(rng() % inputs);
      if (term.kind == 1) term.a = unsigned(rng() % i);
      terms[i].push_back(term);
      if (t) e += "+";
      if (term.kind == 0) e += Name(0, term.a, false);
      if (term.kind == 1) {
        e += Name(1 + term.a % cols, term.a / cols, false);
        used.push_back(at(term.a));
      }
      if (term.kind >= 2) {
        const bool abs = term.kind == 2;
        e += "@SUM(" + Name(1, term.a, abs) + ".." + Name(cols, term.b, abs) + ")";
        for (unsigned r = term.a; r <= term.b; ++r)
          for (unsigned c = 1; c <= cols; ++c) used.push_back(MakeCellAddr(c, 0, r));
      }
    }
    e += "-" + std::to_string(i % 4);
    defs.emplace_back(at(i), e);
    uses.emplace_back(at(i), used);
  }
  auto model = [&] {
    std::vector<long double> v(formulas);
    for (unsigned i = 0; i < formulas; ++i) {
      long double x = 0;
      for (const Term& t : terms[i]) {
        if (t.kind == 0) x += input[t.a];
        if (t.kind == 1) x += v[t.a];
        if (t.kind >= 2)
          for (unsigned r = t.a; r <= t.b; ++r)
            for (unsigned c = 0; c < cols; ++c) x += v[r * cols + c];
      }
      v[i] = x - i % 4;
    }
    return v;
  };
  auto expectModel = [&](const char* when) {
    const std::vector<long double> v = model();
    for (unsigned i = 0; i < formulas; ++i) ASSERT_EQ(double(ValueOf(at(i))), double(v[i])) << when << " " << defs[i].second;
  };
  std::vector<std::pair<CellAddr, std::string>> typed = defs;
  std::shuffle(typed.begin(), typed.end(), rng);
  for (auto& d : typed) ASSERT_NE(PutCompiled(d.first, d.second), nullptr);
  RecalcNow(1);
  expectModel("after the first recalculation");
  ExpectNaturalOrder(uses);
  for (int k = 0; k < 30; ++k) {
    const unsigned i = unsigned(rng() % inputs);
    input[i] = long(rng() % 1000) - 500;
    PutNumber(MakeCellAddr(0, 0, i), input[i]);
    SlicedToTheEnd();
  }
  expectModel("after sliced changes");
  // A rebuild in interrupted slices gives the same order.
  RecalcOrderRebuildRequest(1);
  SlicedToTheEnd();
  ExpectNaturalOrder(uses);
  PutNumber(MakeCellAddr(0, 0, 0), input[0] = 77);
  RecalcNow(1);
  expectModel("after a sliced rebuild");
}

// Many formulas summing one shared range of formulas: every formula of the
// range marks its own cell and is a precedent, each summing formula follows
// the whole range, and no record keeps the rebuild's cached-precedent bit.
TEST_F(RecalcRanges, SharedRangeOfFormulasFeedsEveryDependent) {
  PutNumber(Cell("A1"), 1);
  for (int r = 2; r <= 40; ++r) PutCompiled(Cell(("A" + std::to_string(r)).c_str()), "A" + std::to_string(r - 1) + "+1");
  std::vector<FormulaCellHeader*> sums;
  for (int r = 1; r <= 30; ++r) sums.push_back(PutCompiled(Cell(("B" + std::to_string(r)).c_str()), "@SUM($A$1..$A$40)+" + std::to_string(r)));
  RecalcNow(1);
  for (int r = 2; r <= 40; ++r) {
    FormulaCellHeader* f = Body(Cell(("A" + std::to_string(r)).c_str()));
    EXPECT_TRUE(f->flags & kFormulaIsPrecedent) << r;
  }
  // A40 feeds thirty sums: it marks its own cell.
  EXPECT_TRUE(Body(Cell("A40"))->flags & kFormulaMarksOwnCell);
  uint32_t n = 0;
  bool rangeDone = false;
  for (FormulaCellHeader* f = g_formulaHead; f; f = f->next, ++n) {
    if (f == Body(Cell("A40"))) rangeDone = true;
    if (CellAddrColumn(f->addr) == 1) {
      EXPECT_TRUE(rangeDone) << "a sum before the end of its range";
    }
  }
  EXPECT_EQ(n, g_formulaCount);
  const uint8_t* code = reinterpret_cast<const uint8_t*>(sums[0] + 1);
  uint8_t op = 3;
  const uint8_t* p = CodeOperandNext(code, &op);
  ASSERT_EQ(op, 2);
  const auto* rec = static_cast<const uint8_t*>(CodeRecord(p));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec[0] & 0x40, 0x40);
  EXPECT_EQ(rec[0] & 0x20, 0) << "the cached-precedent bit outlived the rebuild";
  for (int k = 0; k < 3; ++k) {
    PutNumber(Cell("A1"), 10 * k);
    SlicedToTheEnd();
    // 40 x A1 + (0 + 1 + ... + 39) + r
    for (int r = 1; r <= 30; ++r)
      EXPECT_EQ(double(ValueOf(Cell(("B" + std::to_string(r)).c_str()))), 400.0 * k + 780 + r) << r;
  }
}
class RangeUndo : public RecalcRanges {
 protected:
  void SetUp() override {
    RecalcRanges::SetUp();
    CellWritersInit();
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoJournalHead();
    ASSERT_TRUE(UndoRecording());
  }
  void TearDown() override {
    UndoShutdown();
    g_rangeUndoOpen = 0;
    RecalcRanges::TearDown();
  }
  static void Range(uint8_t rec[10], const char* from, const char* to) {
    rec[0] = 15;
    rec[1] = 255;
    const CellAddr s = Cell(from), e = Cell(to);
    std::memcpy(rec + 2, &s, 4);
    std::memcpy(rec + 6, &e, 4);
  }
  // A1 1, A2 'old, A3 A1*2 (2), A4 and A5 empty; B1 sums A1..A5.
  void Fill() {
    PutNumber(Cell("A1"), 1);
    ASSERT_EQ(CellPutLabel(Cell("A2"), "old", '\''), 0);
    ASSERT_NE(PutCompiled(Cell("A3"), "A1*2"), nullptr);
    ASSERT_NE(PutCompiled(Cell("B1"), "@SUM(A1..A5)"), nullptr);
    RecalcNow(1);
    ASSERT_EQ(double(ValueOf(Cell("B1"))), 3.0);
    UndoBeginCommand();
    UndoJournalHead();
  }
  // Writes over every cell of A1..A5 through the cell writers.
  static void Overwrite() {
    ASSERT_EQ(CellPutLabel(Cell("A1"), "new", '\''), 0);
    ASSERT_EQ(CellErase(Cell("A2")), 0);
    VsPushShort(40);
    ASSERT_EQ(CellPutStackNumber(Cell("A3")), 0);
    VsPushShort(7);
    ASSERT_EQ(CellPutStackNumber(Cell("A4")), 0);
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(Cell("A5"), "A4+1", &pos), 0);
  }
  static void ExpectRestored() {
    EXPECT_EQ(double(ValueOf(Cell("A1"))), 1.0);
    const char* label = CellLabelBody(Cell("A2"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label + 1, "old");
    ASSERT_EQ(CellContentClass(Cell("A3")), 3);
    EXPECT_EQ(double(ValueOf(Cell("A3"))), 2.0);
    EXPECT_EQ(CellFind(Cell("A4")), 0u);
    EXPECT_EQ(CellFind(Cell("A5")), 0u);
    RecalcNow(1);
    EXPECT_EQ(double(ValueOf(Cell("B1"))), 3.0);
  }
};

// Flag 1 saves the whole range at the bracket's start: the writers inside
// save nothing more, and undo puts every cell back, empty ones too.
TEST_F(RangeUndo, BracketSavesTheRangeAndUndoRestoresEveryCell) {
  Fill();
  uint8_t rec[10];
  Range(rec, "A1", "A5");
  ASSERT_EQ(RangeChangeBegin(rec, 1), 0);
  EXPECT_EQ(g_rangeUndoOpen, 1);
  EXPECT_EQ(g_recalc.rangeUndoOpen, 1);
  const int saved = UndoEntryCount();
  EXPECT_GE(saved, 6);  // five cells and the range
  Overwrite();
  EXPECT_EQ(UndoEntryCount(), saved) << "a writer saved a cell the bracket had saved";
  RangeChangeEnd();
  EXPECT_EQ(g_rangeUndoOpen, 0);
  EXPECT_EQ(g_recalc.rangeUndoOpen, 0);
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 40.0 + 7 + 8);
  ASSERT_EQ(UndoPerform(), 0);
  ExpectRestored();
}

// Flags 1 and 4: the range is erased with undo first; undo brings it back.
TEST_F(RangeUndo, ErasedAndRewrittenRangeIsUndoneWhole) {
  Fill();
  uint8_t rec[10];
  Range(rec, "A1", "A5");
  ASSERT_EQ(RangeChangeBegin(rec, 1 | 4), 0);
  EXPECT_EQ(CellFind(Cell("A1")), 0u);
  EXPECT_EQ(g_rangeUndoOpen, 1);
  Overwrite();
  RangeChangeEnd();
  ASSERT_EQ(UndoPerform(), 0);
  ExpectRestored();
}

// A range too large to save cell by cell, or a bracket without undo, leaves
// the writers saving each cell themselves: undo is still whole.
TEST_F(RangeUndo, LargeRangeLeavesTheSavingToTheWriters) {
  Fill();
  uint8_t rec[10];
  Range(rec, "A1", "Z1000");
  ASSERT_EQ(RangeChangeBegin(rec, 1), 0);
  EXPECT_EQ(g_rangeUndoOpen, 0);
  Overwrite();
  RangeChangeEnd();
  ASSERT_EQ(UndoPerform(), 0);
  ExpectRestored();
}

TEST_F(RangeUndo, NoFlagWithoutUndoRecording) {
  Fill();
  UndoClear(0);
  ASSERT_FALSE(UndoRecording());
  uint8_t rec[10];
  Range(rec, "A1", "A5");
  ASSERT_EQ(RangeChangeBegin(rec, 1), 0);
  EXPECT_EQ(g_rangeUndoOpen, 0);
  RangeChangeEnd();
}
#endif

}  // namespace
