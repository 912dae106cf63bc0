// Range > Transpose and Range > Name in the started program, as the frame
// hears them: Transpose copies the typed source to the typed target with
// rows and columns traded; Name creates a name for the typed range and
// deletes it again; Escape changes nothing, and a refusal is shown and
// keeps the dialog. A picture of each dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/user.h>

#include <string>

#include "cell_typed.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "menus.h"
#include "openfile.h"
#include "program_keys.h"
#include "run_bound.h"
#include "view.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

constexpr WPARAM kRangeName = 1092, kRangeTranspose = 1093;
constexpr int kNameField = 631, kNameRange = 632, kNameDelete = 3, kTransposeFrom = 641, kTransposeTo = 642;

TEST(EntryRangeMenu, TransposeAndNameRunFromTheFrameMenu) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Range > Transpose trades rows and columns");
    CellPutTyped(At(0, 0), "1");
    CellPutTyped(At(1, 0), "2");
    CellPutTyped(At(2, 0), "3");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    Capture(h, "rangetranspose");
    TypeInto(h, kTransposeFrom, "A1..C1");
    TypeInto(h, kTransposeTo, "E1");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(4, 0), "") << "Escape copies nothing";
    h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTransposeFrom, "A1..C1");
    TypeInto(h, kTransposeTo, "E1");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(4, 0), "1");
    EXPECT_EQ(Cell(4, 1), "2");
    EXPECT_EQ(Cell(4, 2), "3");
    EXPECT_EQ(Cell(5, 0), "");
    // A target past the last column is refused and the dialog stays.
    h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kTransposeFrom, "A1..A3");
    TypeInto(h, kTransposeTo, "IV1");
    ClickThenKey(h, IDOK, VK_RETURN);
    EXPECT_EQ(ModelessCount(), 1) << "the refusal keeps the dialog";
    EXPECT_EQ(Cell(255, 0), "");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("Range > Name creates and deletes a name");
    DlgHeader* h = MenuDialog(kRangeName);
    ASSERT_NE(h, nullptr);
    Capture(h, "rangename");
    TypeInto(h, kNameField, "SALES");
    TypeInto(h, kNameRange, "B2..B5");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(NamedRange("SALES"), "") << "Escape names nothing";
    h = MenuDialog(kRangeName);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kNameField, "SALES");
    TypeInto(h, kNameRange, "B2..B5");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(NamedRange("SALES"), "1,1..1,4");
    // A name too long for a command is refused.
    h = MenuDialog(kRangeName);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kNameField, "SIXTEENCHARSLONG");
    TypeInto(h, kNameRange, "C1");
    ClickThenKey(h, IDOK, VK_RETURN);
    EXPECT_EQ(ModelessCount(), 1);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(NamedRange("SIXTEENCHARSLONG"), "");
    h = MenuDialog(kRangeName);
    ASSERT_NE(h, nullptr);
    TypeInto(h, kNameField, "SALES");
    Click(h, kNameDelete);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(NamedRange("SALES"), "");
  }
}

}  // namespace
