// Edit > Find & Replace in the started program, opened from the menu as
// the frame hears it: Find Next goes from match to match, Replace changes
// the labels it finds, Escape and Close change nothing. A picture of the
// dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/user.h>

#include <string>

#include "cell_typed.h"
#include "dialog_driving.h"
#include "dialogpoint.h"
#include "dlgmgr.h"
#include "pointermove.h"
#include "program_keys.h"
#include "view.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kEditFind = 1045;

void Pointer(unsigned column, unsigned row) {
  EXPECT_EQ(CellAddrColumn(CellPointerAddress()), column);
  EXPECT_EQ(CellAddrRow(CellPointerAddress()), row);
}

constexpr int kFindSearch = 403, kFindWith = 406, kFindRange = 402, kFindWhole = 401, kFindFormulas = 404,
              kFindLabels = 405, kFindAll = 407, kFindReplace = 408;

TEST(EntryFindDialog, TheMenuOpensTheDialogAndItsButtonsFindAndReplace) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  CellPutTyped(At(0, 0), "apple");
  CellPutTyped(At(0, 1), "pear");
  CellPutTyped(At(1, 2), "an apple pie");
  CellPutTyped(At(0, 3), "7");
  {
    SCOPED_TRACE("Edit > Find & Replace opens its dialog; Escape finds nothing");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window));
    EXPECT_FALSE(ContextDialogActive()) << "the dialog holds the context";
    EXPECT_EQ(PointingNesting(), 1) << "the open dialog holds the pointing state";
    EXPECT_EQ(RangeTextBaseGet(), At(0, 0)) << "range texts are written from the cell pointer";
    EXPECT_EQ(FieldText(h, kFindRange), "A:A1") << "the range proposed is the cell pointer's";
    EXPECT_FALSE(Checked(h, kFindAll));
    EXPECT_EQ(FieldText(h, kFindSearch), "");
    Capture(h, "find_dialog");
    TypeInto(h, kFindSearch, "pear");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_TRUE(ContextDialogActive());
    EXPECT_EQ(PointingNesting(), 0);
    EXPECT_EQ(RangeTextBaseGet(), 0xFFFFFFFFu) << "the last dialog closed clears the base";
    Pointer(0, 0);
  }
  {
    SCOPED_TRACE("Find Next goes from match to match and stays open; Close ends it");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kFindSearch, "APPLE");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(ModelessCount(), 1) << "the dialog stays for the next find";
    Pointer(0, 0);
    Click(h, IDOK);
    Pointer(1, 2);
    EXPECT_EQ(Cell(1, 2), "an apple pie") << "a find changes nothing";
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("in a range only, unchecking the whole file; no match is shown and the dialog stays");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Click(h, kFindWhole);
    EXPECT_FALSE(Checked(h, kFindWhole));
    TypeInto(h, kFindRange, "A1..A4");
    TypeInto(h, kFindSearch, "pie");
    // The refusal's message waits for a key; the key is typed ahead.
    Press(VK_RETURN);
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 1) << "nothing found keeps the dialog open";
    TypeInto(h, kFindSearch, "pear");
    Click(h, IDOK);
    Pointer(0, 1);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("Replace with every match: the labels change, the number stays");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kFindSearch, "apple");
    TypeInto(h, kFindWith, "plum");
    Click(h, kFindAll);
    EXPECT_TRUE(Checked(h, kFindAll));
    Capture(h, "replace_dialog");
    Click(h, kFindReplace);
    EXPECT_EQ(ModelessCount(), 1);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 0), "plum");
    EXPECT_EQ(Cell(1, 2), "an plum pie");
    EXPECT_EQ(Cell(0, 1), "pear");
    EXPECT_EQ(Cell(0, 3), "7");
  }
  {
    SCOPED_TRACE("Replace without every match changes one match a press; Close keeps what was done");
    CellPutTyped(At(0, 4), "pear tart");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kFindSearch, "pear");
    TypeInto(h, kFindWith, "fig");
    EXPECT_FALSE(Checked(h, kFindAll));
    Click(h, kFindReplace);
    EXPECT_EQ(Cell(0, 1), "fig");
    EXPECT_EQ(Cell(0, 4), "pear tart") << "one match at a time";
    // The last match replaced, the end of the matches is shown; the key
    // that takes the message away is typed ahead.
    Press(VK_RETURN);
    Click(h, kFindReplace);
    EXPECT_EQ(Cell(0, 4), "fig tart");
    EXPECT_EQ(ModelessCount(), 1);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Cell(0, 1), "fig");
  }
  ViewProgramEnd();
}

}  // namespace
