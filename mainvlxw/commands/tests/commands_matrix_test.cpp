// Matrix multiply and invert in the started program: products and inverses
// against values worked out by hand, the refusals (shapes, sizes, blanks,
// singular matrices, blocks past the edge), ranges through sheets, a block
// over its own inputs, the settings services and undo.
#include <gtest/gtest.h>

#include <cmath>

#include "attrstore.h"
#include "datacmd_fixture.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "matrixcmd.h"
#include "nodeargs.h"
#include "events.h"
#include "openfile.h"
#include "undo.h"

using namespace datacmd;

namespace {

// Checks matrix multiply and invert by putting numbers into cells, naming ranges over them,
// running a check or a command and reading the cells back. The checks answer from the shape of the
// ranges, while the commands also look at the contents and at the place of the output. The tests
// share the sheets, the kept arguments and the hook settings, so the looped tests erase their
// cells after each case and the hook test puts the dispatcher back.
class Matrix : public DataCommandTest {};

// Puts the rows of a matrix from (col, row) on a sheet.
void PutMatrix(unsigned col, unsigned row, const std::vector<std::vector<long double>>& m, unsigned sheet = 0) {
  for (size_t r = 0; r < m.size(); ++r)
    for (size_t c = 0; c < m[r].size(); ++c) {
      char text[64];
      // 17 significant digits carry the inputs used here exactly: they are small integers or short
      // binary fractions such as 0.25. An input like 0.1L would lose its last bits on the way
      // through the text.
      std::snprintf(text, sizeof text, "%.17Lg", m[r][c]);
      Put(At(col + unsigned(c), row + unsigned(r), sheet), text);
    }
}

// Both sides are narrowed to double before they are compared, so a difference only a long double
// can hold goes unseen. EXPECT_NEAR accepts a difference equal to the tolerance, so a tolerance of
// 0 asks for equal doubles. Cells outside the block are not looked at.
void ExpectMatrix(unsigned col, unsigned row, const std::vector<std::vector<long double>>& m, long double tolerance,
                  unsigned sheet = 0) {
  for (size_t r = 0; r < m.size(); ++r)
    for (size_t c = 0; c < m[r].size(); ++c)
      EXPECT_NEAR(double(Value(At(col + unsigned(c), row + unsigned(r), sheet))), double(m[r][c]), double(tolerance))
          << "row " << r << " column " << c;
}

const void* Range(const char* name, CellAddr a, CellAddr b) { return Hidden(name, a, b); }
// One cell is enough for an output: the commands take its corner as the top left of the block and
// the size from the inputs.
const void* Range(const char* name, CellAddr a) { return Hidden(name, a, a); }

TEST_F(Matrix, ProductsOfSeveralShapesAgreeWithTheirHandWorkedValues) {
  struct Case {
    const char* what;
    std::vector<std::vector<long double>> a, b, product;
  };
  // The first product's corner is 1*7 + 2*9 + 3*11 = 58. The last two cases swap an inner size of
  // 3 for one of 1, which catches rows and columns taken the wrong way round.
  const Case cases[] = {
      {"2x3 by 3x2", {{1, 2, 3}, {4, 5, 6}}, {{7, 8}, {9, 10}, {11, 12}}, {{58, 64}, {139, 154}}},
      {"1x1", {{-3}}, {{0.5}}, {{-1.5}}},
      {"row by column", {{1, -1, 2}}, {{3}, {4}, {0.25}}, {{-0.5}}},
      {"column by row", {{2}, {3}}, {{1, 10, 100}}, {{2, 20, 200}, {3, 30, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutMatrix(0, 0, c.a);
    PutMatrix(10, 0, c.b);
    const unsigned ar = unsigned(c.a.size()), ac = unsigned(c.a[0].size());
    const unsigned br = unsigned(c.b.size()), bc = unsigned(c.b[0].size());
    // The literal is split because a hex escape takes in every hex digit after it: written as one
    // string, the A would become part of the escape. Corners are inclusive, hence the sizes less
    // one.
    const void* a = Range("\x19" "A", At(0, 0), At(ac - 1, ar - 1));
    const void* b = Range("\x19" "B", At(10, 0), At(10 + bc - 1, br - 1));
    const void* out = Range("\x19" "O", At(20, 5));
    ASSERT_EQ(MatrixMultiplyCheck(a, b), 0);
    ASSERT_EQ(MatrixMultiplyCommand(a, b, out), 0);
    // These products and sums are exact in binary, so no tolerance is needed.
    ExpectMatrix(20, 5, c.product, 0);
    EXPECT_EQ(Get(At(20 + unsigned(c.product[0].size()), 5)), "") << "nothing right of the block";
    EXPECT_EQ(Get(At(20, 5 + unsigned(c.product.size()))), "") << "nothing below it";
    // The box covers both inputs and the output. Without the erase, the 64 that the first case
    // leaves right of the corner would fail the 1x1 case's check for an empty neighbour.
    ASSERT_EQ(RangeEraseBox(At(0, 0), At(30, 20)), 0);
  }
}

TEST_F(Matrix, InversesAgreeWithTheirHandWorkedValues) {
  struct Case {
    const char* what;
    std::vector<std::vector<long double>> a, inverse;
  };
  // The 2x2 case has determinant 4*6 - 7*2 = 10, which gives 6/10, -7/10, -2/10 and 4/10. The last
  // one has determinant 1, so its inverse is all integers.
  const Case cases[] = {
      {"1x1", {{4}}, {{0.25}}},
      {"2x2", {{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}},
      // A small first pivot: the rows are exchanged.
      {"pivoted", {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
      {"3x3", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}, {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}}},
      {"not symmetric", {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned n = unsigned(c.a.size());
    PutMatrix(0, 0, c.a);
    const void* a = Range("\x19" "A", At(0, 0), At(n - 1, n - 1));
    ASSERT_EQ(MatrixInvertCheck(a), 0);
    ASSERT_EQ(MatrixInvertCommand(a, Range("\x19" "O", At(5, 10), At(5, 10))), 0);
    // Values such as 0.6 have no finite binary form and elimination rounds, so a small tolerance
    // is allowed here.
    ExpectMatrix(5, 10, c.inverse, 1e-15L);
    ASSERT_EQ(RangeEraseBox(At(0, 0), At(10, 20)), 0);
  }
}

TEST_F(Matrix, SingularMatricesAreRefusedAndWriteNothing) {
  // In the 3x3 case the first row less twice the second plus the third is zero (1 - 8 + 7 in the
  // first column). A remainder left by rounding must still count as singular.
  const std::vector<std::vector<long double>> cases[] = {
      {{0}},
      {{1, 2}, {0, 0}},          // a zero row
      {{0, 2}, {0, 3}},          // a zero column
      {{1, 2}, {2, 4}},          // dependent rows
      {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
  };
  for (const auto& m : cases) {
    const unsigned n = unsigned(m.size());
    PutMatrix(0, 0, m);
    // Column 5 lies clear of the widest input, so a changed cell there can only come from the
    // command.
    Put(At(5, 0), "old");
    EXPECT_EQ(MatrixInvertCommand(Range("\x19" "A", At(0, 0), At(n - 1, n - 1)), Range("\x19" "O", At(5, 0), At(5, 0))),
              kMsgMatrixSingular)
        << n;
    EXPECT_EQ(Get(At(5, 0)), "old");
    EXPECT_EQ(Get(At(6, 1)), "");
    ASSERT_EQ(RangeEraseBox(At(0, 0), At(10, 10)), 0);
  }
}

TEST_F(Matrix, RefusalsOfShapeSizeAndContents) {
  PutMatrix(0, 0, {{1, 2, 3}, {4, 5, 6}});
  const void* a23 = Range("\x19" "A", At(0, 0), At(2, 1));
  const void* b23 = Range("\x19" "B", At(0, 0), At(2, 1));
  EXPECT_EQ(MatrixMultiplyCheck(a23, b23), kMsgMatrixNoConform) << "2x3 by 2x3";
  EXPECT_EQ(MatrixInvertCheck(a23), kMsgMatrixNotSquare);
  // rows(A) x cols(B): 6553 passes, 6554 does not (the inner size is 1).
  EXPECT_EQ(MatrixMultiplyCheck(Range("\x19" "C", At(0, 0), At(0, 6552)), Range("\x19" "D", At(0, 0), At(0, 0))), 0);
  // Rows count from 0, so a last row of 6553 makes 6554 rows. Nearly all these cells are blank,
  // yet the check just before passes: blanks are refused by the command, not by the check.
  EXPECT_EQ(MatrixMultiplyCheck(Range("\x19" "C", At(0, 0), At(0, 6553)), Range("\x19" "D", At(0, 0), At(0, 0))),
            kMsgMatrixTooLarge);
  EXPECT_EQ(MatrixMultiplyCheck(Range("\x19" "C", At(0, 0), At(0, 112)), Range("\x19" "D", At(0, 0), At(57, 0))),
            kMsgMatrixTooLarge)
      << "113 x 58 = 6554";
  // 80x80 is the largest matrix that can be inverted; one more row and column gets a message of
  // its own, not the one for a large product.
  EXPECT_EQ(MatrixInvertCheck(Range("\x19" "C", At(0, 0), At(79, 79))), 0);
  EXPECT_EQ(MatrixInvertCheck(Range("\x19" "C", At(0, 0), At(80, 80))), kMsgMatrixInvertLarge);
  // A blank inside an input.
  const void* square = Range("\x19" "S", At(0, 0), At(1, 1));
  Put(At(1, 1), "");
  ASSERT_EQ(RangeEraseBox(At(1, 1), At(1, 1)), 0);
  EXPECT_EQ(MatrixInvertCommand(square, Range("\x19" "O", At(9, 9))), kMsgMatrixNotNumber);
  Put(At(1, 1), "label");
  // The square range conforms with itself, so the label is the only ground for refusal.
  EXPECT_EQ(MatrixMultiplyCommand(square, square, Range("\x19" "O", At(9, 9))), kMsgMatrixNotNumber);
  EXPECT_EQ(Get(At(9, 9)), "");
  // The block past the sheet's last column or row.
  Put(At(1, 1), "5");
  EXPECT_EQ(MatrixInvertCommand(square, Range("\x19" "O", At(255, 0))), kMsgResultOffSheet);
  EXPECT_EQ(MatrixInvertCommand(square, Range("\x19" "O", At(0, 8191))), kMsgResultOffSheet);
  // The 2x2 block ends exactly on column 255 and row 8191, the last ones. The matrix is now 1, 2,
  // 4, 5 with determinant -3, so it can be inverted.
  EXPECT_EQ(MatrixInvertCommand(square, Range("\x19" "O", At(254, 8190))), 0);
  // An output that is not a plain range.
  EXPECT_EQ(MatrixInvert(square, nullptr, kMatrixModeCommand), kMsgRangeExpected);
}

TEST_F(Matrix, RangesThroughSheetsGiveOneBlockASheetWithinTheFile) {
  ASSERT_EQ(SheetRunInsert(1, 2), 0);
  ASSERT_EQ(FileLastSheet(kFile), 2);
  for (unsigned s = 0; s < 3; ++s) {
    // The lower right element differs by sheet, so each sheet has its own result: on sheet 2 the
    // second row is 4*3 = 12 and 5*3 = 15. Pairing the wrong sheets would show.
    PutMatrix(0, 0, {{1, 0}, {0, static_cast<long double>(s + 1)}}, s);
    PutMatrix(3, 0, {{2, 3}, {4, 5}}, s);
  }
  const void* a = Range("\x19" "A", At(0, 0, 0), At(1, 1, 2));
  const void* b = Range("\x19" "B", At(3, 0, 0), At(4, 1, 2));
  EXPECT_EQ(MatrixMultiplyCommand(a, b, Range("\x19" "O", At(6, 0, 0))), 0);
  for (unsigned s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    ExpectMatrix(6, 0, {{2, 3}, {4.0L * (s + 1), 5.0L * (s + 1)}}, 0, s);
  }
  EXPECT_EQ(MatrixInvertCommand(a, Range("\x19" "O", At(9, 0, 0))), 0);
  // The tolerance is below the spacing of doubles near 1/3, so the narrowed values must be equal.
  ExpectMatrix(9, 0, {{1, 0}, {0, 1.0L / 3}}, 1e-18L, 2);
  // From the second sheet the third block would lie past the file's last.
  Put(At(12, 0, 1), "old");
  EXPECT_EQ(MatrixInvertCommand(a, Range("\x19" "O", At(12, 0, 1))), kMsgResultOffSheet);
  // The first two blocks would have fitted, so the whole depth has to be checked before the first
  // cell is written.
  EXPECT_EQ(Get(At(12, 0, 1)), "old");
  // Sheet counts that differ do not conform.
  EXPECT_EQ(MatrixMultiplyCheck(a, Range("\x19" "B", At(3, 0, 0), At(4, 1, 1))), kMsgMatrixNoConform);
}

TEST_F(Matrix, ABlockOverItsOwnInputsGetsTheResultOfTheInputsAsTheyWere) {
  PutMatrix(0, 0, {{1, 2}, {3, 4}});
  const void* a = Range("\x19" "A", At(0, 0), At(1, 1));
  // The results must be complete before any is stored. If 7 went into the first cell at once, the
  // next element would be 7*2 + 2*4 = 22 instead of 1*2 + 2*4 = 10.
  EXPECT_EQ(MatrixMultiplyCommand(a, a, Range("\x19" "O", At(0, 0))), 0);
  ExpectMatrix(0, 0, {{7, 10}, {15, 22}}, 0);
  PutMatrix(0, 0, {{4, 7}, {2, 6}});
  EXPECT_EQ(MatrixInvertCommand(a, Range("\x19" "O", At(0, 0))), 0);
  ExpectMatrix(0, 0, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15L);
}

TEST_F(Matrix, ResultsKeepTheirFullPrecision) {
  PutMatrix(0, 0, {{3}});
  EXPECT_EQ(MatrixInvertCommand(Range("\x19" "A", At(0, 0), At(0, 0)), Range("\x19" "O", At(2, 0))), 0);
  // Compared as long doubles, not through ExpectMatrix, whose narrowing to double would hide a
  // lost tail.
  EXPECT_EQ(Value(At(2, 0)), 1.0L / 3) << "the 10-byte real, not a packed or rounded form";
}

TEST_F(Matrix, AnElementThatOverflowsIsWrittenAsErr) {
  // [1e3000] times [1e3000 2]: 1e6000 is past the largest 10-byte real.
  Put(At(0, 0), "1e3000");
  Put(At(1, 0), "2");
  ASSERT_EQ(Value(At(0, 0)), 1e3000L) << "a 10-byte real holds the input";
  // The overflow is no refusal: the command returns 0 and the element beside it is still written.
  // B starts on A's own cell, so the inputs overlap.
  ASSERT_EQ(MatrixMultiplyCommand(Range("\x19" "A", At(0, 0)), Range("\x19" "B", At(0, 0), At(1, 0)),
                                  Range("\x19" "O", At(4, 0))),
            0);
  EXPECT_EQ(CellContentClass(At(4, 0)), 4);
  EXPECT_EQ(Value(At(5, 0)), 2e3000L);
}

TEST_F(Matrix, AProtectedBlockIsRefusedBeforeAnythingIsWritten) {
  PutMatrix(0, 0, {{4, 7}, {2, 6}});
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(MatrixInvertCommand(Range("\x19" "A", At(0, 0), At(1, 1)), Range("\x19" "O", At(5, 0))),
            kMsgCellProtected);
  EXPECT_EQ(Get(At(5, 0)), "");
  // Protection is lifted so that it does not outlast the test.
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(Matrix, UndoPutsTheBlockBack) {
  PutMatrix(0, 0, {{1, 2}, {3, 4}});
  Put(At(5, 0), "old");
  // A formula inside the coming block: undo has to bring back its text, not just the value it
  // showed.
  Put(At(6, 1), "+A1*100");
  ASSERT_EQ(UndoEnable(), 0);
  // Undo is enabled and the command opened after the cells are filled, so the undo takes back the
  // product and leaves the inputs.
  UndoBeginCommand();
  ASSERT_EQ(MatrixMultiplyCommand(Range("\x19" "A", At(0, 0), At(1, 1)), Range("\x19" "B", At(0, 0), At(1, 1)),
                                  Range("\x19" "O", At(5, 0))),
            0);
  EXPECT_EQ(Get(At(6, 1)), "22");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Get(At(5, 0)), "old");
  EXPECT_EQ(Get(At(6, 1)), "+A1*100");
  // Cells that were blank before the command must be blank again.
  EXPECT_EQ(Get(At(5, 1)), "");
  EXPECT_EQ(Get(At(6, 0)), "");
}

TEST_F(Matrix, TheServicesKeepTheArgumentsCheckThemAndRun) {
  PutMatrix(0, 0, {{1, 2}, {3, 4}});
  const void* a = Range("\x19" "A", At(0, 0), At(1, 1));
  const void* col = Range("\x19" "C", At(0, 0), At(0, 1));
  const void* out = Range("\x19" "O", At(5, 0));
  // With a last argument of 1 the service also runs the command: 1*1 + 2*3 = 7 and 3*1 + 4*3 = 15.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixMultiplySet, a, col, out, uint16_t(1))), 0);
  ExpectMatrix(5, 0, {{7}, {15}}, 0);
  const void* got[3] = {};
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixMultiplyGet, &got[0], &got[1], &got[2])), 0);
  // Corners are compared rather than pointers, so the test does not depend on which range object
  // the service hands back.
  EXPECT_EQ(Corners(got[0]), Corners(a));
  EXPECT_EQ(Corners(got[1]), Corners(col));
  EXPECT_EQ(Corners(got[2]), Corners(out));
  // A pair that does not conform is refused and the output is not kept.
  ASSERT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixMultiplyReset)), 0);
  // A 2x1 by a 2x2 has inner sizes 1 and 2. The reset before it matters: the output kept by the
  // earlier call would otherwise still be found below.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixMultiplySet, col, a, out, uint16_t(0))), kMsgMatrixNoConform);
  EXPECT_EQ(NodeArgGet(kMatrixArgNames[kMatrixMulOut]), nullptr);
  ASSERT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixMultiplyReset)), 0);
  for (int i : {kMatrixMulA, kMatrixMulB, kMatrixMulOut}) EXPECT_EQ(NodeArgGet(kMatrixArgNames[i]), nullptr);

  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixInvertSet, col, out, uint16_t(1))), kMsgMatrixNotSquare);
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixInvertSet, a, out, uint16_t(0))), 0);
  // Null arguments leave the kept ones in place, so this runs on the matrix and output given in
  // the call before. The determinant is -2, which gives -2, 1, 1.5 and -0.5.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixInvertSet, nullptr, nullptr, uint16_t(1))), 0);
  ExpectMatrix(5, 0, {{-2, 1}, {1.5, -0.5}}, 1e-15L);
  const void* inv[2] = {};
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixInvertGet, &inv[0], &inv[1])), 0);
  EXPECT_EQ(Corners(inv[0]), Corners(a));
  ASSERT_EQ(int(HostCall(&HostServiceDirect, hs::kMatrixInvertReset)), 0);
  EXPECT_EQ(NodeArgGet(kMatrixArgNames[kMatrixInvA]), nullptr);
  EXPECT_EQ(NodeArgGet(kMatrixArgNames[kMatrixInvOut]), nullptr);
}

int g_hookAnswer = 0;
int g_hookCalls = 0;
// In phase 0, before the command, the answer is the one the test has set. In the later phase the
// block's own value is handed back, so the hook does not alter the result.
int Dispatch(EventRecord* record) {
  ++g_hookCalls;
  return record->block->phase == 0 ? g_hookAnswer : int(record->block->value);
}

TEST_F(Matrix, ABeforeHookMayDoTheCommandOrRefuseIt) {
  PutMatrix(0, 0, {{4}});
  const void* a = Range("\x19" "A", At(0, 0), At(0, 0));
  const void* out = Range("\x19" "O", At(2, 0));
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  for (uint16_t event : {kEventMatrixInvert, kEventMatrixMultiply}) ASSERT_EQ(HookBitsOr(event, 3), 1);
  // An answer of 1 means the hook has done the work: the command returns 0 and writes nothing. 0
  // lets the command go on, and 9284 comes back as the command's own result.
  g_hookAnswer = 1;
  EXPECT_EQ(MatrixInvertCommand(a, out), 0);
  EXPECT_EQ(MatrixMultiplyCommand(a, a, out), 0);
  EXPECT_EQ(Get(At(2, 0)), "") << "the hook did it";
  g_hookAnswer = 9284;
  EXPECT_EQ(MatrixInvertCommand(a, out), 9284);
  g_hookAnswer = 0;
  // The calls above were counted too, so the counter starts again for the one command that runs
  // through both phases.
  g_hookCalls = 0;
  EXPECT_EQ(MatrixMultiplyCommand(a, a, out), 0);
  EXPECT_EQ(Get(At(2, 0)), "16");
  EXPECT_EQ(g_hookCalls, 2) << "before and after";
  // The bits and the dispatcher are process-wide settings; left in place, they would send later
  // tests' matrix commands to Dispatch.
  for (uint16_t event : {kEventMatrixInvert, kEventMatrixMultiply}) HookBitsClear(event, 3);
  HookDispatcherSet(previous);
}

}  // namespace
