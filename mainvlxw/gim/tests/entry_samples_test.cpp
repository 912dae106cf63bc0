// The samples of the Style menu's dialogs in the started program: the
// number-format sample shows the cell pointer's value in the format, places
// and parentheses picked; the font sample follows the size and the three
// attributes; the lines sample follows the line boxes and the two colours.
// A picture of each dialog is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "cellpaint.h"
#include "devops.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "gimstatic.h"
#include "program_keys.h"
#include "run_bound.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

// Menu command numbers, handed to MenuDialog to open each dialog. The two lines below hold control
// ids, each meaningful only inside its own dialog.
constexpr WPARAM kStyleNumber = 1070, kStyleFont = 1071, kStyleLines = 1072;
constexpr int kList = 501, kPlaces = 502, kParentheses = 503, kNumberSample = 505;
constexpr int kSize = 521, kBold = 522, kItalic = 523, kUnderline = 524, kFontSample = 525;
constexpr int kOutline = 541, kLeft = 542, kTop = 544, kTextColour = 546, kBackground = 547, kCellSample = 548;

// The cast is unchecked, so the caller must name the record type that belongs to the control. The
// pointer is fetched once per dialog and read again after every pick, so the checks rely on the
// sample updating its record in place. It must not be used once the dialog has closed.
template <typename Record>
Record* SampleOf(DlgHeader* h, int id) {
  return static_cast<Record*>(StaticRecordOf(GetDlgItem(h->window, id)));
}

// Entries count from 0: Home goes to the top whatever was chosen before, then entry 7 takes seven
// Downs and lands on the eighth line. The list needs the focus first because the keys go to the
// focused control.
void ChooseFormat(DlgHeader* h, int entry) {
  FocusField(h, kList);
  Keys({VK_HOME});
  for (int i = 0; i < entry; ++i) Keys({VK_DOWN});
}

}  // namespace

TEST(EntrySamples, TheStyleDialogsSamplesFollowWhatTheUserPicks) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  // Enter leaves the pointer on the cell just filled, so the dialogs opened below take their
  // starting values from it.
  Chars("1234.56");
  Keys({VK_RETURN});
  {
    SCOPED_TRACE("the number-format sample starts with the cell's value in the cell's format, General");
    DlgHeader* h = MenuDialog(kStyleNumber);
    ASSERT_NE(h, nullptr);
    const HWND window = GetDlgItem(h->window, kNumberSample);
    ASSERT_NE(window, 0);
    char cls[32] = "";
    // Class and sample kind are checked before SampleOf, which would cast a record of another kind
    // without complaint.
    GetClassName(window, cls, sizeof cls);
    EXPECT_STREQ(cls, kGimstaticClass);
    DlgControl* element = StaticElementOf(window);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(SampleKindOf(element), kSampleNumber);
    auto* r = SampleOf<NumSampleRecord>(h, kNumberSample);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(int(r->initialised), 1);
    EXPECT_EQ(int(r->fromCell), 1);
    EXPECT_EQ(int(r->position), 5);
    // The mask keeps the low seven bits, the format code; the parentheses bit 0x200 lies outside
    // it and is checked separately.
    EXPECT_EQ(r->format & 0x7F, 0x71);
    EXPECT_STREQ(r->text, "1234.56");
    Capture(h, "numberformat_sample");
    // The formats with places are picked with two.
    TypeInto(h, kPlaces, "2");
    struct Case {
      int entry;
      int position;
      int code;
      const char* text;
    };
    // Position is not the list entry: General is entry 7 but position 5, and Date is entry 2 but
    // position 11. In Fixed, Scientific and Percent the code's low digit carries the places, so
    // Scientific with two is 0x10 + 2 = 0x12. Fixed comes last because the checks after the loop
    // change its places.
    const Case cases[] = {
        {7, 5, 0x71, "1234.56"},        // General: places do not apply
        {5, 3, 0x12, "1.23E+03"},      // Scientific, two places
        {9, 7, 0x32, "123456.00%"},    // Percent
        {11, 9, 0x76, ""},             // Hidden: nothing shown
        {2, 11, 0x72, "18-May-03"},    // Date: the cell's value as a date
        {4, 2, 0x02, "1234.56"},       // Fixed again
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      ChooseFormat(h, c.entry);
      EXPECT_EQ(int(r->position), c.position);
      EXPECT_EQ(r->format & 0x7F, c.code);
      EXPECT_STREQ(r->text, c.text);
    }
    SCOPED_TRACE("the places typed and the parentheses box change the sample at once");
    // With Fixed still chosen, no places rounds 1234.56 to 1235 and gives code 0x00; three places
    // pad it to 1234.560 and give 0x03.
    TypeInto(h, kPlaces, "0");
    EXPECT_EQ(r->format & 0x7F, 0x00);
    EXPECT_STREQ(r->text, "1235");
    TypeInto(h, kPlaces, "3");
    EXPECT_EQ(r->format & 0x7F, 0x03);
    EXPECT_STREQ(r->text, "1234.560");
    Click(h, kParentheses);
    EXPECT_TRUE(Checked(h, kParentheses));
    EXPECT_NE(r->format & 0x200, 0);
    Click(h, kParentheses);
    EXPECT_EQ(r->format & 0x200, 0);
    SCOPED_TRACE("places typed for a special format leave its code alone");
    ChooseFormat(h, 7);
    // General's low digit is part of its code, not a count of places: merging the 4 in would turn
    // 0x71 into 0x74, a different code.
    TypeInto(h, kPlaces, "4");
    EXPECT_EQ(r->format & 0x7F, 0x71);
    Capture(h, "numberformat_sample_general");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("the font sample shows the cell's face and size, then the size and attributes picked");
    DlgHeader* h = MenuDialog(kStyleFont);
    ASSERT_NE(h, nullptr);
    auto* r = SampleOf<FontSampleRecord>(h, kFontSample);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(int(r->initialised), 1);
    EXPECT_NE(r->face[0], 0) << "the cell's face";
    // Kept now because the record's size is overwritten by the 18 typed below; the last check of
    // this block compares with it.
    const int cellSize = r->size;
    EXPECT_GT(cellSize, 0);
    EXPECT_EQ(int(r->attributes), 0);
    EXPECT_EQ(int32_t(r->text), int32_t(PaletteColorGet(SheetTextColor())));
    TypeInto(h, kSize, "18");
    EXPECT_EQ(int(r->size), 18);
    struct Case {
      int box;
      uint8_t attributes;
    };
    // Each click toggles one box on top of what the earlier rows left, so the order matters: the
    // second click on bold clears it and leaves italic and underline.
    const Case cases[] = {{kBold, kFontSampleBold},
                          {kItalic, kFontSampleBold | kFontSampleItalic},
                          {kUnderline, kFontSampleBold | kFontSampleItalic | kFontSampleUnderline},
                          {kBold, kFontSampleItalic | kFontSampleUnderline}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.box);
      Click(h, c.box);
      EXPECT_EQ(int(r->attributes), int(c.attributes));
    }
    Capture(h, "font_sample");
    SCOPED_TRACE("an emptied size is the cell's own again");
    TypeInto(h, kSize, "x");
    // The field is emptied by message rather than by keys, and the sample is then told directly
    // that a linked control changed, so that it reads the empty field.
    SendMessage(GetDlgItem(h->window, kSize), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    DlgSend(StaticElementOf(GetDlgItem(h->window, kFontSample)), h->window, kStaticLinkedChanged, 0, 2, 0);
    EXPECT_EQ(int(r->size), cellSize);
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("the lines sample follows the boxes and the colours");
    DlgHeader* h = MenuDialog(kStyleLines);
    ASSERT_NE(h, nullptr);
    auto* r = SampleOf<CellSampleRecord>(h, kCellSample);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(int(r->initialised), 1);
    EXPECT_EQ(int(r->flags), 0);
    EXPECT_EQ(int(r->pattern), 2) << "no pattern control: the plain background";
    EXPECT_EQ(r->background, int32_t(PaletteColorGet(SheetBackgroundColor())));
    struct Case {
      int box;
      uint8_t flags;
    };
    // The rows build on each other here too: outline is clicked first and last, so the loop ends
    // with only left and top set, which the two style checks below depend on.
    const Case cases[] = {{kOutline, kCellSampleOutline},
                          {kLeft, kCellSampleOutline | kCellSampleLeft},
                          {kTop, kCellSampleOutline | kCellSampleLeft | kCellSampleTop},
                          {kOutline, kCellSampleLeft | kCellSampleTop}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.box);
      Click(h, c.box);
      EXPECT_EQ(int(r->flags), int(c.flags));
    }
    EXPECT_EQ(int(r->left.style), 1) << "a box that holds no style of its own draws a single line";
    EXPECT_EQ(int(r->outline.style), 0) << "a cleared side clears its pair";
    // The colour fields take a palette index as text, and the record holds the colour looked up
    // for it.
    TypeInto(h, kTextColour, "4");
    EXPECT_EQ(r->text, int32_t(PaletteColorGet(4)));
    TypeInto(h, kBackground, "15");
    EXPECT_EQ(r->background, int32_t(PaletteColorGet(15)));
    Capture(h, "lines_sample");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
}
