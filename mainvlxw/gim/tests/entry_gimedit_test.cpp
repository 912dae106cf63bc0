// A dialog's edit field beyond typing, in the started program: Up and Down
// on a number field keep within its limits, F9 puts a formula's value in
// its place, the clipboard keys copy, cut
// and paste the field's text through the system clipboard, a field
// changed since it took the focus finishes its edit when it loses it, and
// a text past a field's limit is refused unless the dialog is being filled.
//
// One test only: the test processes of one executable share a desktop.
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "dialog_driving.h"
#include "dlgmgr.h"
#include "editline.h"
#include "program_keys.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kEditFind = 1045;
constexpr int kFindSearch = 403, kFindWith = 406;
constexpr uint16_t kCopy = 6259, kCut = 6254, kPaste = 6253;
constexpr uint16_t kMsgElementOf = 2045;

std::string Shown(const EditData& d) { return std::string(d.shown, d.shownLength); }

void SetText(EditData* d, const char* text) {
  d->anchor = 0;
  d->caret = d->shownLength;
  ASSERT_EQ(EditDataReplace(d, text, static_cast<uint16_t>(std::strlen(text))), 0);
}

void PutClipboard(HWND owner, const char* text) {
  const size_t n = std::strlen(text);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n + 1));
  ASSERT_NE(mem, HGLOBAL(0));
  std::memcpy(GlobalLock(mem), text, n + 1);
  GlobalUnlock(mem);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_TEXT, mem), HANDLE(0));
  CloseClipboard();
}

std::string ClipboardText(HWND owner) {
  std::string out;
  if (!OpenClipboard(owner)) return "(not opened)";
  HGLOBAL mem = GetClipboardData(CF_TEXT);
  if (const char* p = mem != 0 ? static_cast<const char*>(GlobalLock(mem)) : nullptr) {
    out = p;
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return out;
}

TEST(EntryGimedit, NumberFieldsSpinTheClipboardKeysWorkAndLeavingAChangedFieldFinishesIt) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Up and Down change the number by the step within the limits");
    EditData d{};
    ASSERT_EQ(EditDataCreate(&d, 0, 0), 0);
    d.step = 5;
    d.minimum = 1;
    d.maximum = 20;
    struct Case {
      const char* before;
      int up;
      int32_t answer;
      const char* after;
    } cases[] = {
        {"10", 1, 0, "15"},   // up by the step
        {"10", 0, 0, "5"},    // down by the step
        {"18", 1, 1, "18"},   // past the maximum: refused, nothing changed
        {"3", 0, 1, "3"},     // below the minimum: refused
        {"1", 0, 1, "1"},     // Down at the minimum sounds the tone
        {"40", 1, 0, "20"},   // already outside: clamped to the maximum
        {"-7", 0, 0, "1"},    // and to the minimum
        {"", 1, 0, "5"},      // an empty field reads 0, already outside
    };
    for (const Case& c : cases) {
      SetText(&d, c.before);
      EXPECT_EQ(EditDataSpin(&d, c.up), c.answer) << c.before;
      EXPECT_EQ(Shown(d), c.after) << c.before;
      if (c.answer == 0) {
        EXPECT_EQ(d.anchor, 0) << "the number is selected whole";
        EXPECT_EQ(d.caret, d.shownLength);
      }
    }
    EditDataDestroy(&d);
  }
  {
    SCOPED_TRACE("the clipboard keys in a dialog's field");
    Menu(kEditFind);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    const HWND field = GetDlgItem(h->window, kFindSearch);
    auto* control = static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(SendMessage(field, kMsgElementOf, 0, 0))));
    ASSERT_NE(control, nullptr);
    auto key = [&](uint16_t k) { return DlgSend(control, h->window, kDlgKey, 0, 0, k); };
    TypeInto(h, kFindSearch, "apple pie");
    ASSERT_EQ(FieldText(h, kFindSearch), "apple pie");
    // The first word selected is copied.
    DlgSend(control, h->window, 1025, 0, 0, MAKELPARAM(0, 5));
    EXPECT_EQ(key(kCopy), 0);
    EXPECT_EQ(ClipboardText(h->window), "apple");
    EXPECT_EQ(FieldText(h, kFindSearch), "apple pie") << "a copy changes nothing";
    EXPECT_EQ(key(kCut), 0);
    EXPECT_EQ(ClipboardText(h->window), "apple");
    EXPECT_EQ(FieldText(h, kFindSearch), " pie");
    PutClipboard(h->window, "plum\r\nsecond line");
    DlgSend(control, h->window, 1025, 0, 0, MAKELPARAM(0, 0));
    EXPECT_EQ(key(kPaste), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "plum pie") << "a single-line field keeps the first line";
    // The same field made a number field (its spin style bit): Up and
    // Down reach the number; without the bit they only move the caret.
    constexpr uint16_t kUp = 6148, kDown = 6149;
    auto* style47 = reinterpret_cast<uint8_t*>(control) + 47;
    const uint8_t kept = *style47;
    EXPECT_EQ(key(kUp), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "plum pie");
    *style47 = static_cast<uint8_t>(kept | 0x02);
    EXPECT_EQ(key(kUp), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "1") << "a text that is no number is outside the limits";
    EXPECT_EQ(key(kUp), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "2");
    EXPECT_EQ(key(kDown), 0);
    EXPECT_EQ(key(kDown), 0) << "refused with the tone";
    EXPECT_EQ(FieldText(h, kFindSearch), "1");
    *style47 = kept;
    // F9 puts the value of the field's formula in its place; a text that
    // is no value stays as it was.
    constexpr uint16_t kF9 = 6169;
    TypeInto(h, kFindSearch, "2+3*4");
    EXPECT_EQ(key(kF9), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "14");
    DlgSend(control, h->window, 1025, 0, 0, MAKELPARAM(0, 2));   // the field's text selected
    Chars("2+");
    ASSERT_EQ(FieldText(h, kFindSearch), "2+");
    EXPECT_EQ(key(kF9), 0);
    EXPECT_EQ(FieldText(h, kFindSearch), "2+") << "refused with the tone";
    // The field was changed since it took the focus; the next field
    // taking it finishes that edit, and typing there starts its own.
    constexpr uint16_t kSinceFocus = 0x0400;
    EXPECT_NE(control->flags & kSinceFocus, 0);
    const HWND withField = GetDlgItem(h->window, kFindWith);
    auto* with = static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(SendMessage(withField, kMsgElementOf, 0, 0))));
    ASSERT_NE(with, nullptr);
    SetFocus(withField);
    Settle();
    EXPECT_EQ(control->flags & kSinceFocus, 0) << "leaving the changed field finished its edit";
    EXPECT_EQ(with->flags & kSinceFocus, 0) << "coming to a field changes nothing";
    Press(VK_END);
    Settle();
    EXPECT_EQ(with->flags & kSinceFocus, 0) << "a caret move is no change";
    Chars("z");
    EXPECT_NE(with->flags & kSinceFocus, 0);
    // A text past the field's limit is refused and changes nothing; while
    // the dialog is filled automatically the limit grows to fit it, and
    // typing then still stops at the limit.
    const std::string tooLong(kEditDefaultChars + 88, 'x');
    const LPARAM text = reinterpret_cast<LPARAM>(tooLong.c_str());
    EXPECT_EQ(DlgSend(with, h->window, kEditSetText, 0, 0, text), kEditTooLong);
    EXPECT_EQ(FieldText(h, kFindWith), "z");
    h->flags = static_cast<uint16_t>(h->flags | kDlgHdrAutoFill);
    EXPECT_EQ(DlgSend(with, h->window, kEditSetText, 0, 0, text), 0);
    h->flags = static_cast<uint16_t>(h->flags & ~kDlgHdrAutoFill);
    EXPECT_EQ(GetWindowTextLength(withField), static_cast<int>(tooLong.size()));
    EXPECT_EQ(DlgSend(with, h->window, kDlgKey, 0, 'y', 'y'), kEditTooLong);
    EXPECT_EQ(GetWindowTextLength(withField), static_cast<int>(tooLong.size()));
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  ViewProgramEnd();
}

}  // namespace
