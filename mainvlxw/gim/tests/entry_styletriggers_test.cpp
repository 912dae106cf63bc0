// The Style menu's dialogs whose OK builds style commands from their
// controls, in the started program, opened from the menu as the frame hears
// it: Font & Attributes, Lines & Color and Alignment. OK gives the cell
// pointer's cell what the user changed or typed, and nothing else; Escape
// and Cancel change nothing. A picture of each dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/dialogs.h>
#include <win/user.h>

#include <array>
#include <cstring>

#include "attrstore.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "fmtfont.h"
#include "program_keys.h"
#include "rangelayout.h"
#include "run_bound.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

// The menu ids are WPARAM because MenuDialog takes them as a menu command; the control ids below
// are int for GetDlgItem and the driving helpers.
constexpr WPARAM kStyleFont = 1071, kStyleLines = 1072, kStyleAlign = 1073;
constexpr int kSize = 521, kBold = 522, kItalic = 523, kUnderline = 524;
constexpr int kOutline = 541, kLeft = 542, kTextColour = 546;
// The ids do not follow the order of the buttons: the arrow keys below reach kEvenly (535) as the
// last of the across group. kTop and kBottom form a second group.
constexpr int kGeneral = 531, kAlignLeft = 532, kEvenly = 535, kRight = 533, kCenter = 534, kTop = 536, kBottom = 538;

// A snapshot of what a style command may change in a cell. The defaulted comparison covers every
// field, so one EXPECT_EQ of two snapshots shows that nothing moved. The initializers matter: a
// field that A1 does not fill compares equal as zero or false.
struct Look {
  std::array<uint8_t, 14> style{};
  bool bold = false, italic = false;
  unsigned size = 0, colour = 0;
  bool operator==(const Look&) const = default;
};

// Reads the cell afresh on each call, so a snapshot is taken only once the dialog's command has
// run. The style bytes are copied out, which keeps an older snapshot independent of later changes
// to the record.
Look A1() {
  Look l;
  uint32_t word = 0;
  const StyleRecord* style = nullptr;
  const FontDescription* font = nullptr;
  // The pointers start as null and are tested before each use, so a cell without a style or font
  // leaves the defaults in place.
  CellStyleAndFont(At(0, 0), 1, &word, &style, &font, nullptr);
  if (style != nullptr) std::memcpy(l.style.data(), style->b, l.style.size());
  int bold = 0, colour = 0;
  CellBoldAndColour(At(0, 0), &bold, &colour);
  l.bold = bold != 0;
  // Italic and size are taken only when the style names a font of its own. With font id 0 the size
  // stays 0 here, even though the dialog shows the size in effect.
  if (font != nullptr && style != nullptr && StyleFontId(*style) != 0) {
    l.italic = (font->style & kFontItalic) != 0;
    l.size = font->size;
    l.colour = font->underlineStyle;
  }
  return l;
}

// The alignment fields of the cell's style: across (byte 5 bits 2-4) and
// up and down (byte 5 bits 0-1).
unsigned Across(const Look& l) { return (l.style[5] >> 2) & 7; }
// Example: low bits 0x0E give Across 3 and UpDown 2, which is centred at the top; 0x0A gives 2 and
// 2, right at the top.
unsigned UpDown(const Look& l) { return l.style[5] & 3; }

}  // namespace

// The blocks run in order on one cell and build on each other: the alignment, bold, italic and
// size given by one are what later dialogs must show. Moving or dropping a block changes the
// values expected after it.
TEST(EntryStyleTriggers, TheStyleDialogsGiveTheCellWhatTheUserChose) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const Look start = A1();
  {
    SCOPED_TRACE("Style > Alignment: General and Bottom proposed; Escape and Cancel change nothing");
    DlgHeader* h = MenuDialog(kStyleAlign);
    // ASSERT leaves the test at once, so a dialog that did not open is never reached through a
    // null header.
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, kGeneral));
    EXPECT_TRUE(Checked(h, kBottom));
    Capture(h, "alignment_dialog");
    // A choice has to be pending when Escape comes, or the unchanged cell would prove nothing.
    Click(h, kCenter);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), start);
    h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    Click(h, kRight);
    Click(h, IDCANCEL);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), start);
  }
  {
    SCOPED_TRACE("a click of the mouse on a radio button chooses it");
    DlgHeader* h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    RECT r{};
    GetWindowRect(GetDlgItem(h->window, kRight), &r);
    // The middle of the button in screen coordinates, as GetWindowRect gives them. The casts are
    // needed because braces do not allow an int to narrow to the point's fields.
    const POINT p{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(p, WM_LBUTTONUP);
    EXPECT_TRUE(Checked(h, kRight));
    EXPECT_FALSE(Checked(h, kGeneral));
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), start);
  }
  {
    SCOPED_TRACE("the arrow keys go round a group of radio buttons, choosing the one they reach");
    DlgHeader* h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    Press(VK_DOWN);
    Settle();
    EXPECT_TRUE(Checked(h, kAlignLeft));
    EXPECT_FALSE(Checked(h, kGeneral));
    // The first Up returns from Left to General; the second steps off the front of the group and
    // wraps round.
    Press(VK_UP);
    Settle();
    Press(VK_UP);
    Settle();
    EXPECT_TRUE(Checked(h, kEvenly)) << "from the first to the last";
    EXPECT_FALSE(Checked(h, kAlignLeft));
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), start);
  }
  {
    SCOPED_TRACE("Center across and top up and down");
    DlgHeader* h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    // Center and Top belong to different groups, so the second click must not clear the first.
    Click(h, kCenter);
    Click(h, kTop);
    EXPECT_TRUE(Checked(h, kCenter));
    EXPECT_FALSE(Checked(h, kGeneral));
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(Across(A1()), 3u) << "centred";
    EXPECT_EQ(UpDown(A1()), 2u) << "at the top";
    EXPECT_TRUE(ContextDialogActive());
  }
  {
    SCOPED_TRACE("the cell's alignment proposed; right across, up and down kept");
    DlgHeader* h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, kCenter));
    EXPECT_TRUE(Checked(h, kTop));
    EXPECT_FALSE(Checked(h, kGeneral));
    EXPECT_FALSE(Checked(h, kBottom));
    // Only the across group is touched here, and only the other group after the reopening, so each
    // direction is shown to survive a change of the other.
    Click(h, kRight);
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(Across(A1()), 2u) << "right";
    EXPECT_EQ(UpDown(A1()), 2u) << "still at the top";
    h = MenuDialog(kStyleAlign);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Checked(h, kRight));
    Click(h, kBottom);
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(Across(A1()), 2u) << "right kept";
    EXPECT_EQ(UpDown(A1()), 0u) << "at the bottom";
  }
  {
    SCOPED_TRACE("Style > Font & Attributes: Escape and Cancel change nothing");
    // Taken anew, since the alignment blocks have changed the cell since start.
    const Look before = A1();
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSize), "12") << "the cell's size";
    EXPECT_FALSE(Checked(h, kBold));
    Capture(h, "fontattributes_dialog");
    Click(h, kBold);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), before);
    h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    Click(h, kItalic);
    TypeInto(h, kSize, "18");
    Click(h, IDCANCEL);
    EXPECT_EQ(A1(), before);
  }
  {
    SCOPED_TRACE("Bold and italic; the size and underline left as they were change nothing else");
    const Look before = A1();
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    Click(h, kBold);
    Click(h, kItalic);
    EXPECT_TRUE(Checked(h, kBold));
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    const Look after = A1();
    EXPECT_TRUE(after.bold);
    EXPECT_TRUE(after.italic);
    // Whole snapshots cannot be compared here, because bold and italic are meant to differ.
    EXPECT_EQ(Across(after), Across(before)) << "the alignment stays";
  }
  {
    SCOPED_TRACE("a typed size; the attributes left alone stay as they are");
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    // The field already holds the cell's size, so the typed text has to replace it, not follow it.
    TypeInto(h, kSize, "18");
    Click(h, IDOK);
    Settle();
    const Look after = A1();
    EXPECT_EQ(after.size, 18u);
    EXPECT_TRUE(after.bold) << "bold was not touched";
    SCOPED_TRACE("the cell's size, bold and italics shown; bold switched off again");
    h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSize), "18");
    EXPECT_TRUE(Checked(h, kBold));
    EXPECT_TRUE(Checked(h, kItalic));
    EXPECT_FALSE(Checked(h, kUnderline));
    // Each click toggles: from on, the three clicks give off, on, off, and the box is left off for
    // OK.
    Click(h, kBold);
    Click(h, kBold);
    EXPECT_TRUE(Checked(h, kBold));
    Click(h, kBold);
    EXPECT_FALSE(Checked(h, kBold));
    Click(h, IDOK);
    Settle();
    EXPECT_FALSE(A1().bold);
    EXPECT_TRUE(A1().italic);
  }
  {
    SCOPED_TRACE("the size field's spin button steps the size by a point");
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSize), "18");
    // The spin button's id is its field's id plus 50, here 571.
    const HWND spin = GetDlgItem(h->window, kSize + 50);
    ASSERT_NE(spin, HWND(0));
    EXPECT_TRUE(IsWindowVisible(spin));
    RECT c{};
    GetClientRect(spin, &c);
    // Client coordinates: the top left corner lies in the Up half, the bottom right in the Down
    // half. Right and bottom are exclusive, hence the minus one. From 18 the steps give 19, 20,
    // 19.
    for (const POINT at : {POINT{1, 1}, POINT{1, 1}, POINT{int16_t(c.right - 1), int16_t(c.bottom - 1)}}) {
      DlgMouseLatch(1);
      // Sent straight to the spin window, so each press and release is handled before the next.
      SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
      SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    Settle();
    EXPECT_EQ(FieldText(h, kSize), "19") << "Up twice, Down once";
    Capture(h, "fontattributes_spun");
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(A1().size, 19u);
  }
  {
    SCOPED_TRACE("Style > Lines & Color: Escape and Cancel change nothing");
    const Look before = A1();
    DlgHeader* h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(Checked(h, kOutline));
    Capture(h, "linescolor_dialog");
    Click(h, kOutline);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(A1(), before);
    h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    Click(h, kLeft);
    Click(h, IDCANCEL);
    EXPECT_EQ(A1(), before);
  }
  {
    SCOPED_TRACE("the outline draws lines; a typed text colour colours the text");
    const Look before = A1();
    DlgHeader* h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    Click(h, kOutline);
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    const Look lined = A1();
    // Any differing style byte will do; bold and size are compared apart to show that the lines
    // left the font alone.
    EXPECT_NE(lined.style, before.style) << "the edges have lines";
    EXPECT_EQ(lined.bold, before.bold);
    EXPECT_EQ(lined.size, before.size);
    h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    // Outline is not kept as a state of its own: on reopening, the single edges it set are ticked
    // and its own box is clear.
    EXPECT_TRUE(Checked(h, kLeft)) << "the cell's edges are shown";
    EXPECT_FALSE(Checked(h, kOutline));
    TypeInto(h, kTextColour, "4");
    Click(h, IDOK);
    Settle();
    const Look coloured = A1();
    EXPECT_NE(coloured, lined) << "the text colour";
    EXPECT_EQ(coloured.style[6], lined.style[6]);
    h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kTextColour), "4") << "the cell's text colour shown";
    // Nothing is touched before this OK, so the whole snapshot must match.
    Click(h, IDOK);
    Settle();
    EXPECT_EQ(A1(), coloured) << "a colour shown and left alone is not given again";
  }
  ViewProgramEnd();
}
