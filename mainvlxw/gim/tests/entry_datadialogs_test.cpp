// The range and data dialogs in the started program, opened from the menu
// as the frame hears it: Range > Fill and Data > What-if Table show their
// windows with the controls filled from the settings; typing into a field
// and Enter runs the dialog's command and closes it; Escape closes it and
// changes nothing; a refused command is shown and the dialog stays open.
// A picture of each dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cell_typed.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "program_keys.h"
#include "view.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kRangeFill = 1090, kRangeSort = 1091, kDataWhatIf = 1112;

std::vector<std::string> Column0() {
  std::vector<std::string> out;
  for (unsigned r = 0; r < 6; ++r) out.push_back(Cell(0, r));
  return out;
}

TEST(EntryDataDialogs, TheMenuOpensTheDialogsAndTheirOkDoesTheWork) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Range > Fill opens its dialog, filled from the settings");
    Menu(kRangeFill);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(int(h->window), 0);
    EXPECT_TRUE(IsWindowVisible(h->window));
    EXPECT_FALSE(ContextDialogActive()) << "the dialog holds the context";
    EXPECT_EQ(FieldText(h, 101), "A:A1") << "the range proposed is the cell pointer's";
    EXPECT_EQ(FieldText(h, 102), "0");
    EXPECT_EQ(FieldText(h, 103), "1");
    EXPECT_TRUE(Checked(h, 111)) << "plain numbers";
    EXPECT_FALSE(Checked(h, 116));
    Capture(h, "fill_dialog");
    SCOPED_TRACE("Escape leaves the dialog and fills nothing");
    TypeInto(h, 101, "A1..A3");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_TRUE(ContextDialogActive());
  }
  {
    SCOPED_TRACE("typed settings and Enter fill the range");
    Menu(kRangeFill);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, 101, "A1..A5");
    EXPECT_EQ(FieldText(h, 101), "A1..A5") << "the field shows what the program keeps";
    // Tab goes on to the next field and selects its text.
    Keys({VK_TAB});
    Chars("10");
    TypeInto(h, 103, "5");
    TypeInto(h, 104, "100");
    EXPECT_EQ(FieldText(h, 102), "10");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"10", "15", "20", "25", "30", ""}));
    EXPECT_TRUE(ContextDialogActive());
  }
  {
    SCOPED_TRACE("a unit chosen shows the start as a date; a start that is no number stays in the dialog");
    Menu(kRangeFill);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, 102), "10") << "the last fill's start";
    Click(h, 116);
    EXPECT_TRUE(Checked(h, 116));
    EXPECT_FALSE(Checked(h, 111));
    EXPECT_NE(FieldText(h, 102).find('-'), std::string::npos) << FieldText(h, 102);
    TypeInto(h, 102, "soon");
    // The refusal's message waits for a key; the key is typed ahead.
    Press(VK_RETURN);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1) << "the refusal keeps the dialog open";
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 0), "10") << "nothing was filled";
  }
  {
    SCOPED_TRACE("Data > What-if Table: a one-way table");
    CellPutTyped(At(3, 0), "0");        // D1 the input cell
    CellPutTyped(At(4, 2), "+D1*2");    // E3 the formula
    CellPutTyped(At(3, 3), "1");
    CellPutTyped(At(3, 4), "2");
    CellPutTyped(At(3, 5), "3");
    Menu(kDataWhatIf);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, 302)) << "a one-way table to start with";
    TypeInto(h, 306, "D3..E6");
    TypeInto(h, 307, "D1");
    Capture(h, "whatif_dialog");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(4, 3), "2");
    EXPECT_EQ(Cell(4, 4), "4");
    EXPECT_EQ(Cell(4, 5), "6");
    EXPECT_EQ(Cell(3, 0), "0") << "the input cell keeps its contents";
  }
  {
    SCOPED_TRACE("a two-way table: the formula in its corner, the inputs down and across");
    CellPutTyped(At(9, 0), "0");            // J1, K1 the input cells
    CellPutTyped(At(10, 0), "0");
    CellPutTyped(At(9, 2), "+J1*10+K1");    // J3 the formula
    CellPutTyped(At(10, 2), "1");
    CellPutTyped(At(11, 2), "2");
    CellPutTyped(At(9, 3), "1");
    CellPutTyped(At(9, 4), "2");
    Menu(kDataWhatIf);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, 303);
    EXPECT_TRUE(Checked(h, 303));
    EXPECT_FALSE(Checked(h, 302));
    TypeInto(h, 306, "J3..L5");
    TypeInto(h, 307, "J1");
    TypeInto(h, 308, "K1");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(10, 3) + " " + Cell(11, 3) + " " + Cell(10, 4) + " " + Cell(11, 4), "11 12 21 22");
  }
  {
    SCOPED_TRACE("a table through sheets without a formula cell in the settings is refused and the dialog stays");
    Menu(kDataWhatIf);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, 302)) << "a one-way table to start with, each time";
    Click(h, 304);
    TypeInto(h, 306, "J3..L5");
    TypeInto(h, 307, "J1");
    TypeInto(h, 308, "K1");
    TypeInto(h, 309, "M1");
    Press(VK_RETURN);   // read by the refusal's message
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(10, 3), "11") << "the two-way table is as it was";
  }
  {
    SCOPED_TRACE("Range > Sort: a key added to the list, OK sorts by it");
    const char* numbers[] = {"3", "1", "2", "1"};
    const char* letters[] = {"c", "a", "b", "d"};
    for (unsigned r = 0; r < 4; ++r) {
      CellPutTyped(At(6, r), numbers[r]);
      CellPutTyped(At(7, r), letters[r]);
    }
    Menu(kRangeSort);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    const HWND list = GetDlgItem(h->window, 202);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1) << "the row for a further key";
    TypeInto(h, 201, "G1..H4");
    TypeInto(h, 204, "G1");
    Click(h, 206);
    EXPECT_TRUE(Checked(h, 206));
    Click(h, 207);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2) << "the key and the further row";
    Capture(h, "sort_dialog");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    std::vector<std::string> sorted;
    for (unsigned r = 0; r < 4; ++r) sorted.push_back(Cell(6, r) + Cell(7, r));
    EXPECT_EQ(sorted, (std::vector<std::string>{"3c", "2b", "1a", "1d"}));
  }
  {
    SCOPED_TRACE("Escape in the sort dialog sorts nothing");
    CellPutTyped(At(6, 0), "0");
    Menu(kRangeSort);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(6, 0), "0");
  }
  ViewProgramEnd();
}

}  // namespace
