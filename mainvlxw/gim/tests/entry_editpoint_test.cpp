// Pointing from the edit line in the started program, beyond the arrow
// keys after an operator: a selected reference that the pointing request
// key (6221) points from is replaced by the pointed one and the entry stays
// open; a range typed for the entry while it points moves the pointing; a
// text handed to the entry while it points (a chosen name) ends the
// pointing and takes the entry's selection; the edit line shows the pointed
// reference while the pointer moves.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <string>

#include "cellentry.h"
#include "dialog_driving.h"
#include "dialogpoint.h"
#include "viewstate.h"
#include "editline.h"
#include "nameitem.h"
#include "panel.h"
#include "picklist.h"
#include "keyboard.h"
#include "program_keys.h"
#include "runloop.h"
#include "view.h"
#include "view_fixture.h"

namespace {

using namespace dialog_driving;

constexpr WPARAM kRangeTranspose = 1093;
constexpr int kTransposeFrom = 641;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

EditLineState* Line() { return EditLineStateOf(EditLineControl()); }

std::string Shown() {
  const EditLineState* s = Line();
  return s != nullptr && s->data.shown != nullptr ? std::string(s->data.shown, s->data.shownLength) : std::string();
}

std::string ContentsLine() {
  const EditLineState* s = Line();
  if (s == nullptr || s->views[0].window == 0) return {};
  char text[600] = {};
  GetWindowText(s->views[0].window, text, sizeof text);
  return text;
}

int32_t SendLine(uint16_t message, uint16_t wParam, LPARAM lParam) {
  DlgControl* line = EditLineControl();
  return DlgSend(line, GetParent(static_cast<HWND>(line->window)), message, 0, wParam, lParam);
}

bool Pointing() {
  const EditLineState* s = Line();
  return s != nullptr && (s->pointing & 0x03) != 0;
}

TEST(EntryEditPoint, SelectedReferencesTypedRangesAndTextsWhilePointing) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("the contents line shows the pointed reference while the pointer moves");
    Chars("2*");
    Keys({VK_DOWN, VK_RIGHT});
    ASSERT_TRUE(Pointing());
    EXPECT_EQ(Shown(), "2*B2");
    EXPECT_EQ(ContentsLine(), "2*B2");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "2*B2");
  }
  {
    SCOPED_TRACE("6221 on a selected reference points from it and replaces exactly the selection");
    Chars("+A1*2");
    // The reference between the operators selected, as a click would.
    SendLine(kEditSetSel, 0, MAKELPARAM(1, 3));
    KeyPass(key::kAnchor, 1);
    Settle();
    ASSERT_TRUE(Pointing());
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0)) << "pointing starts at the selected reference";
    Keys({VK_DOWN, VK_DOWN});
    EXPECT_EQ(Shown(), "+A3*2");
    Keys({VK_RETURN});
    // Enter ends the pointing only: the entry goes on with the new reference.
    EXPECT_FALSE(Pointing());
    EXPECT_NE(EditLineWord(), 0);
    EXPECT_EQ(Shown(), "+A3*2");
    Chars("+1");
    Keys({VK_RETURN});
    EXPECT_EQ(EditLineWord(), 0);
    // The caret stays behind the reference that took the selection's place.
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+A3+1*2");
  }
  {
    SCOPED_TRACE("a range typed while the entry points moves the pointing there");
    Chars("+");
    Keys({VK_DOWN});
    ASSERT_TRUE(Pointing());
    const char typed[] = "C5";
    EXPECT_EQ(SendLine(2078, 0, reinterpret_cast<LPARAM>(typed)), 0);
    Settle();
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(2, 0, 4));
    EXPECT_EQ(Shown(), "+C5");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+C5");
  }
  {
    SCOPED_TRACE("a text handed in while pointing ends it and takes the caret's place");
    Chars("1+");
    Keys({VK_DOWN});
    ASSERT_TRUE(Pointing());
    const char name[] = "@PI";
    EXPECT_EQ(SendLine(kEditLineText, 0, reinterpret_cast<LPARAM>(name)), 0);
    Settle();
    EXPECT_FALSE(Pointing());
    EXPECT_EQ(Shown(), "1+@PI");
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0)) << "the pointer is back at the entry's cell";
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "1+@PI");
  }
  ASSERT_EQ(RangeNameDefine(0, "PRICES", MakeCellAddr(1, 0, 4), MakeCellAddr(1, 0, 9), 0, nullptr), 0);
  {
    SCOPED_TRACE("F3 in a range field offers the names; the one chosen becomes the field's text");
    DlgHeader* h = MenuDialog(kRangeTranspose);
    ASSERT_NE(h, nullptr);
    FocusField(h, kTransposeFrom);
    Keys({VK_F3});
    ASSERT_NE(PickListWindow(), HWND(0)) << "the range names";
    Chars("p");
    Keys({VK_RETURN});
    EXPECT_EQ(PickListWindow(), HWND(0));
    EXPECT_EQ(FieldText(h, kTransposeFrom), "PRICES");
    EXPECT_EQ(ModelessCount(), 1) << "the dialog stays open";
  }
  {
    SCOPED_TRACE("a name chosen while the field points ends the pointing and becomes the field's text");
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    FocusField(h, kTransposeFrom);
    Keys({VK_F4, VK_DOWN});
    ASSERT_NE(PointingDialogGet(), nullptr);
    DlgSend(EditLineControl(), 0, kEditLineButton, 0, kPanelButtonNames, 0);
    Settle();
    ASSERT_NE(PickListWindow(), HWND(0));
    Chars("p");
    Keys({VK_RETURN});
    EXPECT_EQ(PointingDialogGet(), nullptr);
    EXPECT_TRUE(IsWindowVisible(h->window)) << "the dialog is back";
    EXPECT_EQ(FieldText(h, kTransposeFrom), "PRICES");
    Keys({VK_ESCAPE});
    EXPECT_EQ(ModelessCount(), 0);
  }
  ViewProgramEnd();
}

}  // namespace
