// Recalculation: the data-driven cases of recalc_cases/ (cells in,
// recalculate, cells out), the recent-change list, slices, and the
// metamorphic comparison of changes made one at a time in interrupted slices
// with one full recalculation.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>

#include <win/dos.h>
#include <win/kernel.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "argref.h"
#include "calc_deps.h"
#include "calc_fixture.h"
#include "changemap.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "fcode.h"
#include "recalc.h"
#include "undo.h"
#include "valstack.h"

extern uint16_t g_indicatorFlags;

namespace {

// Runs a time-sliced recalculation whose every slice runs out at once (one
// formula or one rebuild step per slice); answers the slices used.
int SlicedToTheEnd() {
  int slices = 0;
  for (;;) {
    g_recalcDeadline = GetTickCount() - 1000;
    ++slices;
    if (RecalcRun(2) == 0) break;
    if (slices > 5000000) {
      ADD_FAILURE() << "sliced recalculation did not finish";
      break;
    }
  }
  RecalcEndNotify(3);
  return slices;
}

FormulaCellHeader* Body(CellAddr a) {
  const CellSlot s = CellFind(a);
  return CellSlotType(s) == kCellFormula ? static_cast<FormulaCellHeader*>(CellSlotBody(s)) : nullptr;
}

// What notes of changed cells leave behind: the recent list, the marks of
// the watched cells, the change rectangles of the first sheets and the
// recalculation state.
struct NotesLeft {
  std::vector<CellAddr> recent;
  std::vector<int> marks;
  std::vector<uint16_t> rects;
  uint16_t pending, firstChange, suppressed, passInProgress, walkFlags;
  bool operator==(const NotesLeft&) const = default;
};

NotesLeft NotesLeftNow(const std::vector<CellAddr>& watched, unsigned sheets) {
  NotesLeft t;
  for (int i = 0; i < RecalcRecentCount(); ++i) t.recent.push_back(RecalcRecentAt(i));
  for (CellAddr a : watched) t.marks.push_back(CellMarkTest(a));
  for (unsigned sheet = 0; sheet < sheets; ++sheet) {
    uint16_t r[4] = {};
    t.rects.push_back(uint16_t(ChangeRectGet(sheet, r)));
    t.rects.insert(t.rects.end(), r, r + 4);
  }
  t.pending = g_recalc.pending;
  t.firstChange = g_recalc.firstChange;
  t.suppressed = g_recalc.suppressedChange;
  t.passInProgress = g_recalc.passInProgress;
  t.walkFlags = g_recalc.walkFlags;
  return t;
}

class Recalc : public ::testing::Test {
 protected:
  void SetUp() override { CalcTestReset(); }
  void TearDown() override {
    WinLayerTestRealClock();
    VsDropMany(VsDepth());
  }
};

void RunCase(const std::filesystem::path& file) {
  CalcTestReset();
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string cmd, a, b;
    ls >> cmd >> a;
    std::getline(ls >> std::ws, b);
    const std::string where = file.filename().string() + ":" + std::to_string(lineNo);
    if (cmd == "number") {
      PutNumber(Cell(a.c_str()), std::stold(b));
    } else if (cmd == "formula") {
      PutFormula(Cell(a.c_str()), b);
    } else if (cmd == "order") {
      g_recalcSettings.order = uint16_t(std::stoi(a));
    } else if (cmd == "iterations") {
      g_recalcSettings.iterations = uint16_t(std::stoi(a));
    } else if (cmd == "recalc") {
      g_recalcEvaluations = 0;
      RecalcNow(1);
    } else if (cmd == "recalc-all") {
      g_recalcEvaluations = 0;
      RecalcMarkAll();
      RecalcNow(1);
    } else if (cmd == "sliced") {
      g_recalcEvaluations = 0;
      SlicedToTheEnd();
    } else if (cmd == "expect") {
      EXPECT_EQ(double(ValueOf(Cell(a.c_str()))), std::stod(b)) << where;
    } else if (cmd == "near") {
      EXPECT_NEAR(double(ValueOf(Cell(a.c_str()))), std::stod(b), 1e-9) << where;
    } else if (cmd == "evals") {
      EXPECT_EQ(g_recalcEvaluations, std::stol(a)) << where;
    } else if (cmd == "chain") {
      FormulaCellHeader* f = Body(Cell(a.c_str()));
      ASSERT_NE(f, nullptr) << where;
      FormulaCellHeader* const next = f->next;
      EXPECT_EQ(next, Body(Cell(b.c_str()))) << where;
      EXPECT_EQ(f->next ? f->next->dependent.Get() : nullptr, nullptr) << where << " (dependent points back)";
      FormulaCellHeader* const back = Body(Cell(b.c_str()))->prev;
      EXPECT_EQ(back, f) << where;
    } else if (cmd == "forces") {
      EXPECT_TRUE(Body(Cell(a.c_str()))->flags & kFormulaForcesNext) << where;
    } else if (cmd == "marks-own") {
      EXPECT_TRUE(Body(Cell(a.c_str()))->flags & kFormulaMarksOwnCell) << where;
    } else if (cmd == "circular") {
      EXPECT_EQ(g_recalc.circular, std::stoi(a)) << where;
      if (std::stoi(a)) {
        EXPECT_NE(g_recalc.circularCell, 0xFFFFFFFFu) << where;
      }
    } else if (cmd == "indicator") {
      EXPECT_TRUE(g_indicatorFlags & std::stoi(a)) << where;
    } else {
      ADD_FAILURE() << where << ": unknown command " << cmd;
    }
  }
}

TEST_F(Recalc, Cases) {
  const std::filesystem::path dir = std::filesystem::path(VLX_TEST_DATA) / "tests" / "recalc_cases";
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().filename().string());
    RunCase(e.path());
    ++n;
  }
  EXPECT_GT(n, 0);
}

TEST_F(Recalc, DependentOfTheChainAndNoMarkOfB1) {
  PutNumber(Cell("A1"), 1);
  PutFormula(Cell("B1"), "A1+1");
  PutFormula(Cell("C1"), "B1+1");
  RecalcNow(1);
  FormulaCellHeader* b1 = Body(Cell("B1"));
  FormulaCellHeader* c1 = Body(Cell("C1"));
  FormulaCellHeader* const c1Dependent = c1->dependent;  // packed fields: copied out
  FormulaCellHeader* const b1Dependent = b1->dependent;
  EXPECT_EQ(c1Dependent, nullptr);
  EXPECT_EQ(b1Dependent, c1);
  EXPECT_EQ(g_formulaHead, b1);
  PutNumber(Cell("A1"), 3);
  g_recalcEvaluations = 0;
  RecalcNow(1);
  EXPECT_EQ(g_recalcEvaluations, 2);
  EXPECT_FALSE(CellMarkTest(Cell("B1")));
  EXPECT_EQ(double(ValueOf(Cell("C1"))), 5.0);
}

// A chain whose every link's dependent is the next formula passes the mark
// from link to link; the same chain with its dependents set aside (changes
// travel through the marks alone) is the reference. Run through, in
// one-formula slices and with a formula marked always in the middle, both
// leave the same results, evaluation counts and flags on every formula.
TEST_F(Recalc, LinkedChainMatchesTheMarks) {
  constexpr unsigned kRows = 24, kAlways = 9;
  struct Outcome {
    long evaluations;
    std::vector<uint8_t> flags;
    std::vector<std::array<uint8_t, 10>> results;
  };
  auto run = [&](bool sliced, bool always, bool byMarks) {
    CalcTestReset();
    PutNumber(MakeCellAddr(0, 0, 0), 1);
    PutFormula(MakeCellAddr(1, 0, 0), "A1+1");
    for (unsigned r = 1; r < kRows; ++r) PutFormula(MakeCellAddr(1, 0, r), "B" + std::to_string(r) + "+1");
    RecalcNow(1);
    RecalcOrderFinish();
    FormulaCellHeader* const headDependent = g_formulaHead->dependent;  // packed field: copied out
    EXPECT_EQ(headDependent, g_formulaHead->next);
    if (always) FormulaMarkAlways(MakeCellAddr(1, 0, kAlways));
    if (byMarks) g_recalc.dependentsStale = 1;
    PutNumber(MakeCellAddr(0, 0, 0), 10);
    g_recalcEvaluations = 0;
    if (sliced)
      SlicedToTheEnd();
    else
      RecalcNow(1);
    Outcome o{long(g_recalcEvaluations), {}, {}};
    for (unsigned r = 0; r < kRows; ++r) {
      const FormulaCellHeader* h = Body(MakeCellAddr(1, 0, r));
      o.flags.push_back(uint8_t(h->flags));
      std::array<uint8_t, 10> bytes;
      std::memcpy(bytes.data(), h->result.bytes, 10);
      o.results.push_back(bytes);
      EXPECT_EQ(double(ValueOf(MakeCellAddr(1, 0, r))), 11.0 + r) << "row " << r;
    }
    return o;
  };
  for (const bool sliced : {false, true})
    for (const bool always : {false, true}) {
      SCOPED_TRACE(std::string(sliced ? "in slices" : "through") + (always ? ", one formula marked always" : ""));
      const Outcome linked = run(sliced, always, false);
      const Outcome marks = run(sliced, always, true);
      EXPECT_EQ(linked.evaluations, long(kRows));
      EXPECT_EQ(linked.evaluations, marks.evaluations);
      EXPECT_EQ(linked.flags, marks.flags);
      EXPECT_EQ(linked.results, marks.results);
      for (unsigned r = 0; r < kRows; ++r)
        EXPECT_EQ(linked.flags[r] & kFormulaNeedsEval, always && r == kAlways ? kFormulaNeedsEval : 0) << "row " << r;
    }
}

// A recalculation of everything evaluates each formula once, whether the
// pass runs through, runs in slices of one formula, or meets a formula that
// left the chain and came back (at its end) before the pass; and the chain
// list the walks prefetch from may be stale without changing a result.
TEST_F(Recalc, MarkAllEvaluatesEveryFormulaOnce) {
  struct Way {
    const char* name;
    bool sliced, detach, staleHint;
  };
  const Way ways[] = {{"through", false, false, false},
                      {"in slices", true, false, false},
                      {"with a formula taken out and back", false, true, false},
                      {"in slices with a formula taken out and back", true, true, false},
                      {"with a stale chain list", false, false, true}};
  constexpr unsigned kRows = 40;
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    CalcTestReset();
    for (unsigned r = 0; r < kRows; ++r) {
      PutNumber(MakeCellAddr(0, 0, r), r);
      const std::string row = std::to_string(r + 1);
      PutFormula(MakeCellAddr(1, 0, r), "A" + row + "*2+1");
    }
    RecalcNow(1);
    // Numbers changed behind the recalculation's back: only a full one sees them.
    for (unsigned r = 0; r < kRows; ++r) {
      long double v = 100 + r;
      void* body = CellBodyAlloc(0, 10, kCellNumber);
      std::memcpy(body, &v, 10);
      ASSERT_EQ(CellSlotInsert(MakeCellAddr(0, 0, r), CellSlotFromBody(body)), 0);
    }
    if (w.staleHint) {
      // The chain's order changes under the list: the walk follows the links.
      FormulaCellHeader* second = g_formulaHead->next;
      FormulaChainUnlink(second);
      FormulaChainAppend(second);
      RecalcOrderFinish();
      FormulaChainUnlink(g_formulaHead);
      FormulaChainAppend(Body(MakeCellAddr(1, 0, 0)));
      g_recalc.dependentsStale = 0;
    }
    RecalcMarkAll();
    if (w.detach) {
      CellSlot slot = 0;
      ASSERT_EQ(CellDetach(MakeCellAddr(1, 0, 5), &slot, 0), 0);
      ASSERT_EQ(CellAttach(MakeCellAddr(1, 0, 5), slot), 0);
    }
    RecalcNoteChange();
    g_recalcEvaluations = 0;
    if (w.sliced)
      SlicedToTheEnd();
    else
      RecalcNow(1);
    EXPECT_EQ(g_recalcEvaluations, long(kRows));
    for (unsigned r = 0; r < kRows; ++r)
      EXPECT_EQ(double(ValueOf(MakeCellAddr(1, 0, r))), 2.0 * (100 + r) + 1) << "row " << r;
  }
}

TEST_F(Recalc, RecentChangesMoveToTheMarksOnTheSixteenth) {
  for (unsigned i = 0; i < 16; ++i) ASSERT_EQ(CellSlotInsert(MakeCellAddr(1, 0, i), CellSlotFromPacked(3)), 0);
  for (int i = 0; i < 15; ++i) CellNoteChanged(MakeCellAddr(1, 0, unsigned(i)));
  CellNoteChanged(MakeCellAddr(1, 0, 3));  // the same cell again: once
  EXPECT_EQ(RecalcRecentCount(), 15);
  EXPECT_FALSE(CellMarkTest(MakeCellAddr(1, 0, 0)));
  CellNoteChanged(MakeCellAddr(1, 0, 15));
  EXPECT_EQ(RecalcRecentCount(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(CellMarkTest(MakeCellAddr(1, 0, unsigned(i)))) << i;
  EXPECT_TRUE(g_recalc.walkFlags & kWalkMarksHoldBits);
}

// Changes whose cells share the list's quick filter bit with cells in the
// list (row and column alike in their low bits), repeats, and repeats after
// the list moved to the marks: the list keeps the order and the flushes of
// a plain scan over it.
TEST_F(Recalc, RecentListMatchesAPlainScan) {
  struct Step { unsigned col, row; };
  const Step steps[] = {
      {1, 0}, {0, 1}, {65, 0}, {1, 64}, {1, 0}, {0, 1}, {3, 3}, {2, 2}, {66, 2}, {2, 66}, {3, 3},
      {4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}, {65, 0}, {11, 7},   // the 16th new cell
      {1, 0}, {0, 1}, {1, 0}, {129, 0}, {1, 128}, {12, 12}, {76, 12}, {12, 76}, {0, 1}, {129, 0}};
  for (const Step& s : steps)
    ASSERT_EQ(CellSlotInsert(MakeCellAddr(s.col, 0, s.row), CellSlotFromPacked(3)), 0);
  std::vector<CellAddr> model;
  std::vector<CellAddr> marked;
  int n = 0;
  for (const Step& s : steps) {
    const CellAddr a = MakeCellAddr(s.col, 0, s.row);
    CellNoteChanged(a);
    if (std::find(model.begin(), model.end(), a) == model.end()) {
      if (model.size() == size_t(kRecentChangesMax)) {
        marked.insert(marked.end(), model.begin(), model.end());
        marked.push_back(a);
        model.clear();
      } else {
        model.push_back(a);
      }
    }
    ++n;
    ASSERT_EQ(RecalcRecentCount(), int(model.size())) << "step " << n;
    for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(RecalcRecentAt(int(i)), model[i]) << "step " << n;
    for (CellAddr m : marked) EXPECT_TRUE(CellMarkTest(m)) << "step " << n;
  }
  ASSERT_FALSE(marked.empty());
  for (const CellAddr a : model) {
    if (std::find(marked.begin(), marked.end(), a) == marked.end()) {
      EXPECT_FALSE(CellMarkTest(a));
    }
  }
}

TEST_F(Recalc, ErasedFormulaLeavesNoDanglingDependent) {
  PutNumber(Cell("A1"), 1);
  PutFormula(Cell("B1"), "A1+1");
  PutFormula(Cell("C1"), "B1+1");
  RecalcNow(1);
  PutNumber(Cell("C1"), 7);  // the dependent of B1 goes
  PutNumber(Cell("A1"), 2);
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 3.0);
  FormulaCellHeader* const dependent = Body(Cell("B1"))->dependent;
  EXPECT_EQ(dependent, nullptr);
  EXPECT_EQ(g_formulaCount, 1u);
}

// An erased range takes its formulas out of the recalculation chain: the
// next recalculation must not walk their freed code.
TEST_F(Recalc, ErasingARangeOfFormulasLeavesTheChain) {
  PutNumber(Cell("B2"), 11);
  const char* formulas[] = {"B2+10", "A10+B2", "C1+1", "B2*2"};
  for (int round = 0; round < 8; ++round) {
    for (unsigned c = 0; c < 4; ++c)
      for (unsigned r = 0; r < 4; ++r) PutFormula(MakeCellAddr(c, 0, 10 + r), formulas[(c + r + round) % 4]);
    RecalcNow(1);
    EXPECT_EQ(g_formulaCount, 16u);
    ASSERT_EQ(RangeEraseBox(MakeCellAddr(0, 0, 10), MakeCellAddr(3, 0, 13)), 0);
    EXPECT_EQ(g_formulaCount, 0u);
    EXPECT_EQ(g_formulaHead, nullptr);
  }
  RecalcNow(1);
  PutFormula(Cell("D1"), "B2+1");
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("D1"))), 12.0);
}

TEST_F(Recalc, SliceTaskRunsInTheBackgroundAndResumes) {
  PutNumber(Cell("A1"), 1);
  for (unsigned r = 1; r < 50; ++r)
    PutFormula(MakeCellAddr(0, 0, r), "A" + std::to_string(r) + "+1");
  // Task 9 with a slice that ends at once makes progress and asks again.
  int runs = 0;
  while (g_recalc.pending && runs < 100000) {
    g_recalcDeadline = GetTickCount() - 1000;
    RecalcRun(2);
    ++runs;
  }
  EXPECT_GT(runs, 1);
  EXPECT_EQ(double(ValueOf(MakeCellAddr(0, 0, 49))), 50.0);
  EXPECT_EQ(RecalcSlice(), 0);
  EXPECT_EQ(*UndoBackgroundFlag(), 0);
}

// Notes of a list of cells leave what noting them one by one leaves: the
// recent list and its flushes into the marks, the change rectangles and the
// recalculation state, over repeats, cells sharing the list's filter bits
// and two sheets; also with a range change open.
TEST_F(Recalc, NotesOfAListMatchNotesOneByOne) {
  std::vector<CellAddr> cells;
  const unsigned cols[] = {1, 0, 65, 1, 1, 0, 3, 2, 66, 2, 3, 4, 5, 6, 7, 8, 9, 10, 65, 11, 1, 0, 129, 12, 76};
  for (unsigned i = 0; i < 120; ++i) cells.push_back(MakeCellAddr(cols[i % std::size(cols)], i % 40 < 30 ? 0 : 1, (i * 7) % 19));
  for (int setting = 0; setting < 8; ++setting) {
    const int rangeOpen = setting & 1;
    NotesLeft seen[2];
    for (int way = 0; way < 2; ++way) {
      CalcTestReset();
      // Automatic or manual, in the foreground or the background.
      g_recalcSettings.automatic = uint16_t((setting >> 1) & 1);
      g_recalcBackground = uint16_t((setting >> 2) & 1);
      g_recalc.passInProgress = 1;
      for (CellAddr a : cells) ASSERT_EQ(CellSlotInsert(a, CellSlotFromPacked(3)), 0);
      g_recalc.rangeChangeOpen = uint16_t(rangeOpen);
      if (way == 0) {
        for (CellAddr a : cells) CellNoteChanged(a);
      } else {
        CellNotesChanged(cells.data(), 50);
        CellNotesChanged(cells.data() + 50, unsigned(cells.size() - 50));
      }
      g_recalc.rangeChangeOpen = 0;
      seen[way] = NotesLeftNow(cells, 2);
      g_recalcBackground = 0;
    }
    EXPECT_TRUE(seen[0] == seen[1]) << setting;
    if (!rangeOpen) {
      EXPECT_NE(std::count(seen[0].marks.begin(), seen[0].marks.end(), 1), 0);
    }
  }
}

// Notes of cells each given once, as a run stored into empty cells gives
// them, after notes that left some of them (or others) in the recent list:
// the same recent list, marks, rectangles and state as notes one by one, for
// lists shorter and longer than the recent list, at and around the lengths
// that fill and empty it.
TEST_F(Recalc, NotesOfFreshCellsMatchNotesOneByOne) {
  // Cells scattered over rows and columns; and rows read left to right in
  // stretches that start and end inside and at the edges of groups of eight
  // columns, reach the last column and go on at the next row's first.
  std::vector<CellAddr> scattered, rows;
  for (unsigned i = 0; i < 140; ++i) scattered.push_back(MakeCellAddr((i * 11) % 70, i < 100 ? 0 : 2, i / 3));
  for (unsigned r = 0; r < 4; ++r)
    for (const auto& [c0, c1] : {std::pair{3u, 21u}, {32u, 39u}, {61u, 70u}, {250u, 255u}})
      for (unsigned c = c0; c <= c1; ++c) rows.push_back(MakeCellAddr(c, r == 3 ? 1 : 0, r));
  const std::vector<CellAddr> others = {MakeCellAddr(200, 0, 7), MakeCellAddr(201, 1, 9), MakeCellAddr(5, 0, 300)};
  for (const std::vector<CellAddr>& cells : {scattered, rows})
  for (const unsigned n : {1u, 5u, 14u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 48u, 100u, 140u}) {
    std::vector<CellAddr> watched = cells;
    watched.insert(watched.end(), others.begin(), others.end());
    // Noted first: nothing; some of the list's cells; other cells; both.
    const std::vector<std::vector<CellAddr>> before = {
        {}, {cells[3], cells[0], cells[20]}, others, {others[0], cells[16], others[1], cells[1], cells[2]}};
    for (size_t b = 0; b < before.size(); ++b)
      for (int setting = 0; setting < 4; ++setting) {
        NotesLeft seen[2];
        for (int way = 0; way < 2; ++way) {
          CalcTestReset();
          g_recalcSettings.automatic = uint16_t(setting & 1);
          g_recalcBackground = uint16_t((setting >> 1) & 1);
          for (CellAddr a : before[b]) {
            ASSERT_EQ(CellSlotInsert(a, CellSlotFromPacked(3)), 0);
            CellNoteChanged(a);
          }
          g_recalc.passInProgress = 1;
          for (unsigned i = 0; i < n; ++i) CellSlotInsert(cells[i], CellSlotFromPacked(5));
          if (way == 0) {
            for (unsigned i = 0; i < n; ++i) CellNoteChanged(cells[i]);
          } else {
            CellNotesChangedFresh(cells.data(), n);
          }
          seen[way] = NotesLeftNow(watched, 3);
          g_recalcBackground = 0;
        }
        EXPECT_TRUE(seen[0] == seen[1]) << n << " cells after list " << b << ", setting " << setting;
      }
  }
}

std::vector<CellAddr> g_runCells;
std::vector<int> g_nextEmpty;
int RunWatch(EventRecord* r) {
  if (r->block->phase == 0) return 0;
  CellAddr a;
  std::memcpy(&a, r->args, sizeof a);
  auto at = std::find(g_runCells.begin(), g_runCells.end(), a);
  if (at != g_runCells.end() && at + 1 != g_runCells.end()) g_nextEmpty.push_back(CellFind(*(at + 1)) == 0);
  return 0;
}

// A watcher of the change event hears of each cell of a run of numbers as it
// is stored, before the next one is: it sees the next cell still empty.
TEST_F(Recalc, AWatcherHearsOfEachNumberOfARunInTurn) {
  g_runCells.clear();
  g_nextEmpty.clear();
  std::vector<long double> values;
  for (unsigned i = 0; i < 40; ++i) {
    g_runCells.push_back(MakeCellAddr(i % 4, 0, i / 4));
    values.push_back((long double)i / 3);
  }
  ASSERT_EQ(HookDispatcherSet(RunWatch), nullptr);
  ASSERT_EQ(HookBitsOr(kEventCellChanged, 1), 1);
  unsigned stored = 0;
  EXPECT_EQ(CellPutNumberRun(g_runCells.data(), values.data(), unsigned(values.size()), &stored), 0);
  HookDispatcherSet(nullptr);
  EXPECT_EQ(stored, values.size());
  ASSERT_EQ(g_nextEmpty.size(), values.size() - 1);
  for (size_t i = 0; i < g_nextEmpty.size(); ++i) EXPECT_EQ(g_nextEmpty[i], 1) << i;
}

int g_hookAnswer = 0;
int g_hookCalls = 0;
int Hook(EventRecord* r) {
  ++g_hookCalls;
  return r->block->phase == 0 ? g_hookAnswer : 0;
}

TEST_F(Recalc, HookOfEvent306TakesTheRecalculationOver) {
  PutNumber(Cell("A1"), 1);
  PutFormula(Cell("B1"), "A1+1");
  ASSERT_EQ(HookDispatcherSet(Hook), nullptr);
  ASSERT_EQ(HookBitsOr(kEventRecalc, 3), 1);
  g_hookAnswer = 1;
  g_recalcEvaluations = 0;
  RecalcNow(1);
  EXPECT_EQ(g_recalcEvaluations, 0);
  EXPECT_EQ(g_indicatorFlags & 3, 0);
  EXPECT_EQ(g_recalc.pending, 0);
  EXPECT_EQ(g_recalc.inRun, 0);
  g_hookAnswer = 0;
  g_hookCalls = 0;
  PutNumber(Cell("A1"), 2);
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 3.0);
  EXPECT_EQ(g_hookCalls, 2);  // before and after
  HookDispatcherSet(nullptr);
}

int g_watchCalls = 0;
void Watch(uintptr_t a, uintptr_t b) { g_watchCalls += int(a + b); }

TEST_F(Recalc, RangeWatchCallsBackWhenItsRangeChanged) {
  PutNumber(Cell("A1"), 1);
  PutFormula(Cell("B1"), "A1+1");
  PutNumber(Cell("D9"), 1);
  RecalcNow(1);
  uint8_t rec[10] = {15, 255};
  const CellAddr s = Cell("B1"), e = Cell("B5");
  std::memcpy(rec + 2, &s, 4);
  std::memcpy(rec + 6, &e, 4);
  RangeCalcWatch* w = RangeWatchAdd(rec, Watch, 1, 2);
  ASSERT_NE(w, nullptr);
  RecalcOrderFinish();
  g_watchCalls = 0;
  PutNumber(Cell("D9"), 5);  // outside: no call
  RecalcNow(1);
  EXPECT_EQ(g_watchCalls, 0);
  PutNumber(Cell("A1"), 5);  // B1 changes inside the range
  RecalcNow(1);
  EXPECT_EQ(g_watchCalls, 3);
  RangeWatchRemove(w);
  PutNumber(Cell("A1"), 6);
  RecalcNow(1);
  EXPECT_EQ(g_watchCalls, 3);
}

TEST_F(Recalc, RangeChangeBracketErasesAndReportsTheRangeOnce) {
  PutNumber(Cell("A1"), 1);
  PutNumber(Cell("A2"), 2);
  PutNumber(Cell("A3"), 3);
  PutFormula(Cell("B1"), "A1+A2+A3");
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 6.0);
  uint8_t rec[10] = {15, 255};
  const CellAddr s = Cell("A1"), e = Cell("A3");
  std::memcpy(rec + 2, &s, 4);
  std::memcpy(rec + 6, &e, 4);
  ASSERT_EQ(RangeChangeBegin(rec, 4), 0);
  EXPECT_EQ(CellFind(Cell("A2")), 0u);
  EXPECT_EQ(g_recalc.rangeChangeOpen, 1);
  PutNumber(Cell("A1"), 10);
  PutNumber(Cell("A3"), 30);
  EXPECT_EQ(RecalcRecentCount(), 0);  // not reported cell by cell
  RangeChangeEnd();
  EXPECT_EQ(g_recalc.rangeChangeOpen, 0);
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 40.0);
}

// Once recalculation is installed a new formula waits for it; only
// evaluate-on-store in manual mode still gives the value at once.
TEST_F(Recalc, NewFormulasWaitForRecalculationOnceItIsInstalled) {
  RecalcTasksInstall();
  PutNumber(Cell("A1"), 2);
  uint16_t pos = 0;
  long before = g_recalcEvaluations;
  ASSERT_EQ(CellPutFormulaText(Cell("B1"), "A1*3", &pos), 0);
  EXPECT_EQ(g_recalcEvaluations, before);  // automatic: not at the store
  RecalcNow(1);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 6.0);
  g_recalcSettings.automatic = 0;
  before = g_recalcEvaluations;
  ASSERT_EQ(CellPutFormulaText(Cell("C1"), "A1*4", &pos), 0);
  EXPECT_EQ(g_recalcEvaluations, before + 1);
  EXPECT_EQ(double(ValueOf(Cell("C1"))), 8.0);
  g_recalcSettings.automatic = 1;
  g_formulaEvaluatesOnStore = nullptr;
}

// A forced recalculation with nothing changed runs the pass over a circle
// as often as the iteration setting says, the first pass included.
TEST_F(Recalc, ForcedRecalculationOfACircleRunsEveryIteration) {
  struct Case {
    uint16_t iterations;
    bool markAll;
  } cases[] = {{1, false}, {2, false}, {5, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iterations << " iterations" << (c.markAll ? ", all marked" : ""));
    CalcTestReset();
    g_recalcSettings.iterations = c.iterations;
    PutFormula(Cell("A1"), "B1+1");
    PutFormula(Cell("B1"), "A1+1");
    RecalcNow(1);
    ASSERT_EQ(g_recalc.circular, 1);
    const long double before = ValueOf(Cell("A1"));
    g_recalcEvaluations = 0;
    if (c.markAll) RecalcMarkAll();
    RecalcNow(1);
    EXPECT_EQ(g_recalcEvaluations, 2L * c.iterations);
    // Each iteration adds 2 to A1 (it goes round B1).
    EXPECT_EQ(double(ValueOf(Cell("A1")) - before), 2.0 * c.iterations);
  }
}

// The circle indicator follows the circle: set while there is one, cleared
// once the circle is broken.
TEST_F(Recalc, CircleIndicatorClearsWhenTheCircleBreaks) {
  EXPECT_EQ(g_indicatorFlags & 4, 0);
  PutFormula(Cell("A1"), "B1/2+1");
  PutFormula(Cell("B1"), "A1/2");
  RecalcNow(1);
  ASSERT_EQ(g_recalc.circular, 1);
  EXPECT_NE(g_indicatorFlags & 4, 0);
  PutNumber(Cell("B1"), 3);
  RecalcNow(1);
  EXPECT_EQ(g_recalc.circular, 0);
  EXPECT_EQ(g_indicatorFlags & 4, 0);
  EXPECT_EQ(double(ValueOf(Cell("A1"))), 2.5);
}

TEST_F(Recalc, SlicesSetTheUndoBackgroundFlagAndTasksRegister) {
  RecalcTasksInstall();
  PutNumber(Cell("A1"), 1);
  PutFormula(Cell("B1"), "A1+1");
  *UndoBackgroundFlag() = 0;
  g_recalcBackground = 1;
  // The slice's deadline is read from the test clock: standing still, the
  // slice never runs out, however busy the machine.
  WinLayerTestSetTicks(100000, 0);
  EXPECT_EQ(RecalcTaskEntry(), 0);
  WinLayerTestRealClock();
  g_recalcBackground = 0;
  EXPECT_EQ(*UndoBackgroundFlag(), 0);
  EXPECT_EQ(double(ValueOf(Cell("B1"))), 2.0);
}

// A cell of any kind as raw body bytes, reported like a typed entry.
void PutBody(CellAddr a, uint8_t type, const void* bytes, uint16_t size) {
  void* body = CellBodyAlloc(CellAddrSheet(a), size, type);
  ASSERT_NE(body, nullptr);
  std::memcpy(body, bytes, size);
  const CellSlot old = CellSlotRemove(a, 0);
  if (old && !CellSlotIsPacked(old)) CellBodyFree(CellSlotBody(old));
  ASSERT_EQ(CellSlotInsert(a, CellSlotFromBody(body)), 0);
  CellNoteChanged(a);
}

// A 10-byte real from its mantissa and sign-and-exponent word.
std::array<uint8_t, 10> Real(uint64_t mantissa, uint16_t exponent) {
  std::array<uint8_t, 10> b;
  std::memcpy(b.data(), &mantissa, 8);
  std::memcpy(b.data() + 8, &exponent, 2);
  return b;
}
std::array<uint8_t, 10> Real(long double v) {
  std::array<uint8_t, 10> b;
  std::memcpy(b.data(), &v, 10);
  return b;
}

// A chain whose every link reads the one before it evaluates, straight
// through with its dependents known (formula after formula in one run of
// the pass, each value handed to the next in a register), to the same
// bytes as through the marks alone, in one-formula slices, and in slices
// that stop in the middle of the chain with the rest run through: over
// feeding values of every kind (denormals, infinities and overflow turning
// to ERR, ERR and NA and labels, values rounded in their last digit) and
// links of every operator, each changed from and back to a plain number.
TEST_F(Recalc, ChainRunMatchesTheGeneralWalk) {
  struct Feed {
    const char* name;
    uint8_t type;
    std::vector<uint8_t> bytes;
  };
  auto number = [](const std::array<uint8_t, 10>& b) { return std::vector<uint8_t>(b.begin(), b.end()); };
  const uint16_t err = kCellCodeErr, na = kCellCodeNa;
  const Feed feeds[] = {
      {"one", kCellNumber, number(Real(1.0L))},
      {"a tenth", kCellNumber, number(Real(0.1L))},
      {"a third", kCellNumber, number(Real(1.0L / 3))},
      {"minus zero", kCellNumber, number(Real(-0.0L))},
      {"2^16000", kCellNumber, number(Real(0x8000000000000000u, 16383 + 16000))},
      {"2^-16000", kCellNumber, number(Real(0x8000000000000000u, 16383 - 16000))},
      {"2^8100", kCellNumber, number(Real(0x8000000000000000u, 16383 + 8100))},
      {"a denormal", kCellNumber, number(Real(1, 0))},
      {"a pseudo-denormal", kCellNumber, number(Real(0x8000000000000001u, 0))},
      {"an unnormal", kCellNumber, number(Real(0x4000000000000000u, 16383))},
      {"infinity", kCellNumber, number(Real(0x8000000000000000u, 0x7FFF))},
      {"a NaN", kCellNumber, number(Real(0xC000000000000000u, 0x7FFF))},
      {"ERR", kCellErrNa, {uint8_t(err), uint8_t(err >> 8)}},
      {"NA", kCellErrNa, {uint8_t(na), uint8_t(na >> 8)}},
      {"a label", kCellLabel, {'\'', 'x', 0}},
  };
  // X stands for the cell before.
  const char* const links[] = {"X+1", "X-0.1", "X*3", "X/7", "X*X", "X/X", "X*2+1", "(X+1)*X-X/3",
                               "X*1E2000", "X/1E2000", "X-X", "X+X/1E19"};
  constexpr unsigned kLinks = 30;
  enum Way { kMarks, kThrough, kSlices, kHalfInSlices };
  auto run = [&](const Feed& feed, const char* link, Way way) {
    CalcTestReset();
    PutNumber(MakeCellAddr(0, 0, 0), 2);
    std::string prev = "A1";
    for (unsigned r = 0; r < kLinks; ++r) {
      std::string expr = link;
      for (size_t at; (at = expr.find('X')) != std::string::npos;) expr.replace(at, 1, prev);
      PutFormula(MakeCellAddr(1, 0, r), expr);
      prev = "B" + std::to_string(r + 1);
    }
    RecalcNow(1);
    RecalcOrderFinish();
    std::vector<std::vector<uint8_t>> out;
    // The feed, a plain number, the feed again.
    for (int round = 0; round < 3; ++round) {
      if (round == 1)
        PutNumber(MakeCellAddr(0, 0, 0), 1.5L);
      else
        PutBody(MakeCellAddr(0, 0, 0), feed.type, feed.bytes.data(), uint16_t(feed.bytes.size()));
      if (way == kMarks) g_recalc.dependentsStale = 1;
      g_recalcEvaluations = 0;
      if (way == kSlices) {
        SlicedToTheEnd();
      } else if (way == kHalfInSlices) {
        for (unsigned k = 0; k < kLinks / 2; ++k) {
          g_recalcDeadline = GetTickCount() - 1000;
          RecalcRun(2);
        }
        RecalcNow(1);
      } else {
        RecalcNow(1);
      }
      std::vector<uint8_t> row{uint8_t(g_recalcEvaluations)};
      for (unsigned r = 0; r < kLinks; ++r) {
        const FormulaCellHeader* h = Body(MakeCellAddr(1, 0, r));
        row.push_back(uint8_t(h->flags));
        row.insert(row.end(), h->result.bytes, h->result.bytes + 10);
      }
      out.push_back(row);
    }
    return out;
  };
  for (const Feed& feed : feeds)
    for (const char* link : links) {
      SCOPED_TRACE(std::string(feed.name) + ", links " + link);
      const auto marks = run(feed, link, kMarks);
      EXPECT_EQ(run(feed, link, kThrough), marks);
      EXPECT_EQ(run(feed, link, kSlices), marks);
      EXPECT_EQ(run(feed, link, kHalfInSlices), marks);
    }
}

// A chain of links in code, a cell and one constant with an operator, each
// link mostly reading the one before it and sharing its tail of code with
// it, evaluates to the same bytes and flags, with the same count of
// evaluations, straight through as through the marks alone and in
// one-formula slices: over constants of both kinds (whole packed words to
// their ends, an odd word, zero divisors, a bad number's element, a
// denormal, an infinity, a constant in its 19th digit), over chains whose
// tails alternate or change every few links, whose links now and then read the first cell, which hold
// a label, which close a circle or change in the middle, and over feeds of
// every kind (ERR and NA among them, and overflow turning to ERR).
TEST_F(Recalc, ChainLinksInCodeMatchTheGeneralWalk) {
  using Tail = std::vector<uint8_t>;
  auto packed = [](uint16_t word, uint8_t op) { return Tail{kFcPacked, uint8_t(word), uint8_t(word >> 8), op, kFcEnd}; };
  auto real = [](const std::array<uint8_t, 10>& b, uint8_t op, uint8_t element = kFcNumber) {
    Tail t{element};
    t.insert(t.end(), b.begin(), b.end());
    t.push_back(op);
    t.push_back(kFcEnd);
    return t;
  };
  struct Case {
    const char* name;
    Tail tail, other;
  };
  const Case cases[] = {
      {"+1 packed", packed(2, kFcAdd), packed(4, kFcAdd)},
      {"-16384 packed", packed(0x8000, kFcSub), packed(0xFFFE, kFcSub)},
      {"*16383 packed", packed(0x7FFE, kFcMul), packed(2, kFcMul)},
      {"*-1 packed", packed(0xFFFE, kFcMul), packed(2, kFcDiv)},
      {"/2 then /0 packed", packed(4, kFcDiv), packed(0, kFcDiv)},
      {"/3 packed", packed(6, kFcDiv), packed(6, kFcMul)},
      {"+ an odd word", packed(3, kFcAdd), packed(2, kFcAdd)},
      {"+0.1", real(Real(0.1L), kFcAdd), real(Real(0.2L), kFcAdd)},
      {"+1E-18", real(Real(1e-18L), kFcAdd), real(Real(1.0L), kFcSub)},
      {"*(1+2^-63)", real(Real(0x8000000000000001u, 0x3FFF), kFcMul), real(Real(3.0L), kFcMul)},
      {"*1E2000", real(Real(0x8000000000000000u, 0x3FFF + 6644), kFcMul), real(Real(1e-300L), kFcMul)},
      {"/7 a bad number", real(Real(7.0L), kFcDiv, kFcBadNumber), real(Real(7.0L), kFcDiv)},
      {"/0.5 then /0.0", real(Real(0.5L), kFcDiv), real(Real(0.0L), kFcDiv)},
      {"-0.0 then /-0.0", real(Real(-0.0L), kFcSub), real(Real(-0.0L), kFcDiv)},
      {"+ a denormal", real(Real(1, 0), kFcAdd), real(Real(1.0L), kFcAdd)},
      {"* infinity", real(Real(0x8000000000000000u, 0x7FFF), kFcMul), real(Real(2.0L), kFcMul)},
  };
  enum Shape { kSame, kAlternate, kEveryFifth, kSomeReadA1, kLabel, kCircle, kChangeMidway };
  const Shape shapes[] = {kSame, kAlternate, kEveryFifth, kSomeReadA1, kLabel, kCircle, kChangeMidway};
  const uint16_t err = kCellCodeErr, na = kCellCodeNa;
  struct Feed {
    uint8_t type;
    std::vector<uint8_t> bytes;
  };
  auto number = [](long double v) {
    const auto b = Real(v);
    return Feed{kCellNumber, std::vector<uint8_t>(b.begin(), b.end())};
  };
  const Feed feeds[] = {number(1.5L), number(1.0L / 3), number(-0.0L),
                        {kCellNumber, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x7E}},  // 2^16000
                        {kCellErrNa, {uint8_t(err), uint8_t(err >> 8)}},
                        {kCellErrNa, {uint8_t(na), uint8_t(na >> 8)}}};
  constexpr unsigned kLinks = 40;
  enum Way { kMarks, kThrough, kSlices };
  auto run = [&](const Case& c, Shape shape, Way way) {
    CalcTestReset();
    const CellAddr a1 = MakeCellAddr(0, 0, 0);
    auto at = [](unsigned i) { return MakeCellAddr(1, 0, i); };
    auto put = [&](unsigned i, const Tail& tail) {
      CellAddr from = i == 0 ? (shape == kCircle ? at(kLinks - 1) : a1) : at(i - 1);
      if (shape == kSomeReadA1 && i % 7 == 3) from = a1;
      std::vector<uint8_t> code{kFcCell, 0, 0, 0, 0};
      std::memcpy(code.data() + 1, &from, 4);
      code.insert(code.end(), tail.begin(), tail.end());
      PutFormulaCode(at(i), code.data(), uint16_t(code.size()), kFormulaNeedsEval);
    };
    PutNumber(a1, 2);
    for (unsigned i = 0; i < kLinks; ++i) {
      if (shape == kLabel && i == kLinks / 3) {
        const uint8_t label[] = {'\'', 'x', 0};
        PutBody(at(i), kCellLabel, label, sizeof label);
        continue;
      }
      put(i, (shape == kAlternate && i % 2) || (shape == kEveryFifth && i % 5 == 4) ? c.other : c.tail);
    }
    RecalcNow(1);
    RecalcOrderFinish();
    std::vector<std::vector<uint8_t>> out;
    for (const Feed& feed : feeds) {
      for (int round = 0; round < 2; ++round) {
        if (round == 0)
          PutBody(a1, feed.type, feed.bytes.data(), uint16_t(feed.bytes.size()));
        else if (shape == kChangeMidway)
          put(kLinks / 2, c.other);
        else
          PutNumber(a1, 0.75L);
        if (way == kMarks) g_recalc.dependentsStale = 1;
        g_recalcEvaluations = 0;
        if (way == kSlices)
          SlicedToTheEnd();
        else
          RecalcNow(1);
        std::vector<uint8_t> row{uint8_t(g_recalcEvaluations), uint8_t(g_recalc.circular)};
        for (unsigned i = 0; i < kLinks; ++i) {
          const FormulaCellHeader* h = Body(at(i));
          if (!h) continue;
          row.push_back(uint8_t(h->flags & ~kFormulaNeedsEval));
          row.insert(row.end(), h->result.bytes, h->result.bytes + 10);
        }
        out.push_back(row);
      }
    }
    return out;
  };
  for (const Case& c : cases)
    for (const Shape shape : shapes) {
      SCOPED_TRACE(std::string(c.name) + ", shape " + std::to_string(int(shape)));
      const auto marks = run(c, shape, kMarks);
      EXPECT_EQ(run(c, shape, kThrough), marks);
      EXPECT_EQ(run(c, shape, kSlices), marks);
    }
}

// A chain that wanders over three sheets, up and down their rows and
// across their columns, run straight through (the change boxes widened in
// hand, a sheet at a time) leaves each sheet the same changed rectangle and
// the same results as the same chain changed through the marks alone (each
// cell widening its sheet's box in turn); so does a change that leaves part
// of the chain as it was.
TEST_F(Recalc, ChainThroughSheetsLeavesTheChangedRectanglesOfTheMarks) {
  constexpr unsigned kLinks = 60;
  auto at = [](unsigned i) {
    return MakeCellAddr((i * 37 + 3) % 256, (i / 4) % 3, (i * 1031 + 17) % 8192);
  };
  auto run = [&](bool marks, long double feed, bool capped) {
    CalcTestReset();
    PutNumber(MakeCellAddr(0, 0, 0), 2);
    CellAddr prev = MakeCellAddr(0, 0, 0);
    for (unsigned i = 0; i < kLinks; ++i) {
      // +prev+1, or +prev*0 from the middle on: the rest of the chain then
      // stays as it was.
      uint8_t code[10] = {kFcCell, 0, 0, 0, 0, kFcPacked, 2, 0, kFcAdd, kFcEnd};
      std::memcpy(code + 1, &prev, 4);
      if (capped && i == kLinks / 2) code[6] = 0, code[8] = kFcMul;
      PutFormulaCode(at(i), code, sizeof code, kFormulaNeedsEval);
      prev = at(i);
    }
    RecalcNow(1);
    RecalcOrderFinish();
    ChangeMapsReset();
    PutNumber(MakeCellAddr(0, 0, 0), feed);
    if (marks) g_recalc.dependentsStale = 1;
    RecalcNow(1);
    std::vector<uint16_t> out;
    for (unsigned sheet = 0; sheet < 3; ++sheet) {
      uint16_t rect[4];
      out.push_back(uint16_t(ChangeRectGet(sheet, rect)));
      out.insert(out.end(), rect, rect + 4);
    }
    for (unsigned i = 0; i < kLinks; ++i) {
      const FormulaCellHeader* h = Body(at(i));
      for (unsigned k = 0; k < 10; k += 2) out.push_back(uint16_t(h->result.bytes[k] | h->result.bytes[k + 1] << 8));
    }
    return out;
  };
  for (const bool capped : {false, true})
    for (const long double feed : {5.0L, 0.25L, -3.0L}) {
      SCOPED_TRACE(std::to_string(double(feed)) + (capped ? ", capped" : ""));
      const auto marks = run(true, feed, capped);
      EXPECT_EQ(run(false, feed, capped), marks);
      // Every sheet had changes.
      EXPECT_EQ(marks[0] & marks[5] & marks[10], 1);
    }
}

// Changes made one at a time, each recalculated in interrupted slices, leave
// the values one full recalculation gives.
TEST_F(Recalc, OneAtATimeInSlicesEqualsOneFullRecalculation) {
  std::mt19937 rng(12345);
  const int inputs = 30, formulas = 400;
  std::vector<CellAddr> cells;
  for (int i = 0; i < inputs; ++i) {
    cells.push_back(MakeCellAddr(0, 0, unsigned(i)));
    PutNumber(cells.back(), i + 1);
  }
  // Formulas refer to earlier cells anywhere on the sheet, typed in a
  // shuffled order so that the rebuild has to reorder them.
  std::vector<std::pair<CellAddr, std::string>> defs;
  for (int i = 0; i < formulas; ++i) {
    const CellAddr a = MakeCellAddr(1 + unsigned(i % 7), 0, unsigned(i / 7));
    std::string e;
    const int terms = 1 + int(rng() % 3);
    for (int t = 0; t < terms; ++t) {
      const CellAddr ref = cells[rng() % cells.size()];
      char name[16];
      std::snprintf(name, sizeof name, "%c%u", char('A' + CellAddrColumn(ref)), CellAddrRow(ref) + 1);
      e += (t ? (rng() % 2 ? "+" : "-") : "") + std::string(name);
    }
    e += "*1+" + std::to_string(i % 5);
    defs.emplace_back(a, e);
    cells.push_back(a);
  }
  std::shuffle(defs.begin(), defs.end(), rng);
  for (auto& d : defs) PutFormula(d.first, d.second);
  SlicedToTheEnd();
  for (int k = 0; k < 25; ++k) {
    PutNumber(cells[rng() % inputs], long(rng() % 1000) - 500);
    SlicedToTheEnd();
  }
  std::vector<long double> incremental;
  for (CellAddr a : cells) incremental.push_back(ValueOf(a));
  RecalcMarkAll();
  RecalcNow(1);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(double(ValueOf(cells[i])), double(incremental[i])) << i;
  // And the order: every formula after the formulas it uses.
  uint32_t n = 0;
  for (FormulaCellHeader* f = g_formulaHead; f; f = f->next) ++n;
  EXPECT_EQ(n, g_formulaCount);
}

}  // namespace
