// Data > Regression, Data > Matrix and Data > Parse in the started program, opened from the menu as the frame hears it: each
// dialog's buttons run its command over the typed settings, Escape and
// Cancel change nothing. A picture of each dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cell_typed.h"
#include "dialog_driving.h"
#include "dataparse.h"
#include "dlgmgr.h"
#include "matrixcmd.h"
#include "pointermove.h"
#include "program_keys.h"
#include "regression.h"
#include "view.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

// Fills a worksheet with small known data, runs each dialog by keys and clicks, and compares the
// result cells with hand-computable values. The blocks share one running program and one sheet, so
// their order matters: later ones reuse ranges that an earlier OK stored and cells that an earlier
// command wrote. Settle lets queued input be handled before a check reads cells or the count of
// open dialogs. A static Guard sets a 120-second alarm before the test starts, and the alarm's
// default action ends the process.
struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

// These ids must match the program's menu commands. They are separate from the control ids, such
// as 501 or 603, that the steps pass to the dialog helpers.
constexpr WPARAM kDataRegression = 1113, kDataMatrix = 1114, kDataParse = 1111;

// Each block closes its dialog before the next one begins, because OpenDialog returns a dialog
// only when exactly one modeless dialog is open.
TEST(EntryAnalysisDialogs, TheMenuOpensTheDialogsAndTheirButtonsDoTheWork) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Data > Regression: Escape fits nothing");
    const char* xs[] = {"1", "2", "3", "4"};
    const char* ys[] = {"3", "5", "7", "10"};
    for (unsigned r = 0; r < 4; ++r) {
      // At counts columns and rows from zero, so At(4, 10) is E11 and the cell checks below are
      // one less than the sheet's row numbers.
      CellPutTyped(At(4, 10 + r), xs[r]);   // E11..E14
      CellPutTyped(At(5, 10 + r), ys[r]);   // F11..F14
    }
    Menu(kDataRegression);
    DlgHeader* h = OpenDialog();
    // ASSERT ends the test here on a null dialog, since the helpers below read h->window; the
    // EXPECT checks let it go on.
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, 504)) << "the constant computed to start with";
    EXPECT_FALSE(Checked(h, 505));
    TypeInto(h, 501, "E11..E14");
    TypeInto(h, 502, "F11..F14");
    TypeInto(h, 503, "G11");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    // The heading goes one column right of the output corner: G11 as output puts it in H11, which
    // is At(7, 10).
    EXPECT_EQ(Cell(7, 10), "") << "no heading written";
    const void *x = nullptr, *y = nullptr, *out = nullptr;
    RegressionGet(&x, &y, &out, nullptr);
    EXPECT_EQ(x, nullptr) << "nothing was set";
  }
  {
    SCOPED_TRACE("OK fits Y on X: the constant and the coefficient in their cells");
    Menu(kDataRegression);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, 501, "E11..E14");
    TypeInto(h, 502, "F11..F14");
    TypeInto(h, 503, "G11");
    Capture(h, "regression_dialog");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_NE(Cell(7, 10), "") << "the heading";
    // The means are X 2.5 and Y 6.25, and the slope is 11.5 / 5 = 2.3, so the constant is 6.25 -
    // 2.3 * 2.5 = 0.5.
    EXPECT_EQ(Cell(9, 11), "0.5") << "the constant";
    EXPECT_EQ(Cell(8, 17), "2.3") << "the coefficient";
  }
  {
    SCOPED_TRACE("the constant set to zero; a missing Y is shown and the dialog stays; Reset clears");
    Menu(kDataRegression);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, 505);
    EXPECT_TRUE(Checked(h, 505));
    EXPECT_FALSE(Checked(h, 504));
    // Only the output is typed; X and Y come from the previous OK. Moving the corner from G11 to
    // G21 moves the constant's cell from J12 to J22.
    TypeInto(h, 503, "G21");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0) << "the ranges set before are kept";
    EXPECT_EQ(Cell(9, 21), "0") << "no constant";
    Menu(kDataRegression);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    // Two Y values against the four X values still stored from before make the fit impossible.
    TypeInto(h, 502, "F11..F12");
    TypeInto(h, 503, "G31");
    // The key must be queued before the click with no Settle between them: the click does not
    // return until its message is answered, and a Return handled earlier would go to the dialog
    // itself.
    Press(VK_RETURN);   // the refusal's message waits for a key
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1) << "a Y of another length keeps the dialog open";
    EXPECT_EQ(Cell(7, 30), "");
    Click(h, 506);
    EXPECT_EQ(ModelessCount(), 1) << "Reset stays";
    EXPECT_EQ(FieldText(h, 502), "");
    EXPECT_EQ(FieldText(h, 503), "");
    EXPECT_TRUE(Checked(h, 504));
    const void *x = nullptr, *y = nullptr, *out = nullptr;
    uint16_t intercept = 9;
    RegressionGet(&x, &y, &out, &intercept);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(y, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(intercept, kInterceptComputed);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("Data > Matrix: a product, then an inverse");
    const char* a[] = {"1", "2", "3", "4"};
    // The remainder picks the column and the quotient the row, so the matrix is filled row by row:
    // 1 2 over 3 4.
    for (unsigned i = 0; i < 4; ++i) CellPutTyped(At(10 + i % 2, i / 2), a[i]);   // K1..L2
    CellPutTyped(At(12, 0), "5");   // M1..M2
    CellPutTyped(At(12, 1), "6");
    Menu(kDataMatrix);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, 601)) << "a product to start with";
    TypeInto(h, 603, "K1..L2");
    TypeInto(h, 604, "M1..M2");
    TypeInto(h, 605, "N1");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(13, 0), "") << "Escape multiplies nothing";
    Menu(kDataMatrix);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, 603, "K1..L2");
    TypeInto(h, 604, "M1..M2");
    TypeInto(h, 605, "N1");
    Capture(h, "matrix_dialog");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    // 1*5 + 2*6 = 17 and 3*5 + 4*6 = 39, one result row for each row of the first matrix.
    EXPECT_EQ(Cell(13, 0) + " " + Cell(13, 1), "17 39");
    Menu(kDataMatrix);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, 602);
    EXPECT_TRUE(Checked(h, 602));
    EXPECT_FALSE(Checked(h, 601));
    // An inverse takes a single matrix, so field 604 is left alone.
    TypeInto(h, 603, "K1..L2");
    TypeInto(h, 605, "P1");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    // The determinant is 1*4 - 2*3 = -2, which gives -2 1 over 1.5 -0.5; the cells are read row by
    // row from P1.
    EXPECT_EQ(Cell(15, 0) + " " + Cell(16, 0) + " " + Cell(15, 1) + " " + Cell(16, 1), "-2 1 1.5 -0.5");
  }
  {
    SCOPED_TRACE("a matrix that does not conform is shown and the dialog stays; Reset clears both settings");
    Menu(kDataMatrix);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, 603, "K1..L2");
    // The first matrix has two columns but this one has three rows, so no product exists.
    TypeInto(h, 604, "M1..M3");
    TypeInto(h, 605, "R1");
    Press(VK_RETURN);   // the refusal's message waits for a key
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1);
    EXPECT_EQ(Cell(17, 0), "");
    Click(h, 606);
    EXPECT_EQ(ModelessCount(), 1);
    EXPECT_EQ(FieldText(h, 603), "");
    EXPECT_EQ(FieldText(h, 604), "");
    EXPECT_TRUE(Checked(h, 601));
    // Product and inverse keep separate settings, so both getters are asked after the one Reset.
    const void *ma = nullptr, *mb = nullptr, *mo = nullptr, *ia = nullptr, *io = nullptr;
    MatrixMultiplyGet(&ma, &mb, &mo);
    MatrixInvertGet(&ia, &io);
    EXPECT_EQ(ma, nullptr);
    EXPECT_EQ(mo, nullptr);
    EXPECT_EQ(ia, nullptr);
    EXPECT_EQ(io, nullptr);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("Data > Parse: Escape parses nothing; Create guesses a format line, OK writes it above the labels");
    CellPutTyped(At(0, 40), "Smith 42");   // A41, A42
    CellPutTyped(At(0, 41), "Jones 7");
    // The pointer has to be on A41 before the menu command, because the dialog takes its proposed
    // input from there.
    ASSERT_EQ(CellPointerGoTo(At(0, 40)), 0);
    Settle();
    Menu(kDataParse);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, 104), "A:A41") << "the input proposed is the cell pointer's";
    TypeInto(h, 702, "C41");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(2, 40), "");
    EXPECT_EQ(Cell(0, 40), "Smith 42");
    Menu(kDataParse);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, 104, "A41..A42");
    FocusField(h, 702);
    Click(h, 704);
    EXPECT_EQ(ModelessCount(), 1) << "Create stays";
    // The line matches "Smith 42" character by character: L>>>> covers the five letters, * the
    // blank and V> the two digits.
    EXPECT_EQ(FieldText(h, 703), "L>>>>*V>");
    EXPECT_EQ(Cell(0, 40), "Smith 42") << "nothing written before OK";
    TypeInto(h, 702, "C41");
    Capture(h, "parse_dialog");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    // The format line takes A41 and the labels move down a row, so "Smith 42" is now in A42.
    EXPECT_EQ(Cell(0, 40), "L>>>>*V>") << "the format line above the labels";
    EXPECT_EQ(Cell(0, 41), "Smith 42");
    // Each label is split into a text cell and a number cell, from C41 on, without a row for the
    // format line.
    EXPECT_EQ(Cell(2, 40) + " " + Cell(3, 40) + " " + Cell(2, 41) + " " + Cell(3, 41), "Smith 42 Jones 7");
  }
  {
    SCOPED_TRACE("a format line that is no format line is shown and the dialog stays; Reset clears");
    Menu(kDataParse);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    // The input is one row longer than before, as the format line now sits above the two labels.
    TypeInto(h, 104, "A41..A43");
    TypeInto(h, 702, "F41");
    TypeInto(h, 703, "L>>Q");
    Press(VK_RETURN);   // the refusal's message waits for a key
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1);
    EXPECT_EQ(Cell(5, 40), "");
    Click(h, 705);
    EXPECT_EQ(ModelessCount(), 1);
    EXPECT_EQ(FieldText(h, 104), "");
    EXPECT_EQ(FieldText(h, 703), "");
    EXPECT_EQ(SendMessage(GetDlgItem(h->window, 111), LB_GETCOUNT, 0, 0), 0) << "the preview follows";
    const void *in = nullptr, *out = nullptr;
    DataParseGet(&in, &out);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
  }
  // The program is ended only after the last block, since all of them work in the same session.
  ViewProgramEnd();
}

}  // namespace
