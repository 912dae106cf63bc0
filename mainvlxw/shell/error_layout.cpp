// The error dialogs' layout in dialog units, measured through each dialog's
// own font, and the help buttons' own fonts.
#include "error_layout.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

namespace {

// Turns dialog units into pixels and moves a dialog's controls and then the dialog itself, after
// measuring the text in the fonts in use. A small table links a dialog to the font made for its
// help button. The layout looks that font up to measure the button's label, so the font has to be
// made before the layout runs. It is dropped through the same dialog handle, which frees the slot
// for another dialog.
constexpr int kIconId = 100;
constexpr int kTextId = 101;

constexpr int kMarginX = 7;
constexpr int kMarginY = 6;
constexpr int kTextWidth = 150;
constexpr int kIconGap = 10;
constexpr int kButtonGap = 10;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 14;
constexpr int kButtonSpace = 6;
constexpr int kIconSize = 20;

// An error shown while an error dialog is up nests: a few dialogs can hold
// a help font at once. A dialog that finds no free slot keeps its own font.
constexpr int kNested = 8;
struct HelpFont {
  HWND dialog;
  HFONT font;
} g_fonts[kNested];

// Free slots hold a 0 handle, so a 0 dialog is kept from matching one of them.
HelpFont* SlotOf(HWND dialog) {
  for (HelpFont& f : g_fonts)
    if (dialog != 0 && f.dialog == dialog) return &f;
  return nullptr;
}

// MapDialogRect scales by the dialog font's average character: with one 8 pixels wide, 7 units
// become 7 * 8 / 4 = 14 pixels.
int UnitsX(HWND dlg, int units) {
  RECT r{0, 0, static_cast<int16_t>(units), 0};
  MapDialogRect(dlg, &r);
  return r.right;
}
int UnitsY(HWND dlg, int units) {
  RECT r{0, 0, 0, static_cast<int16_t>(units)};
  MapDialogRect(dlg, &r);
  return r.bottom;
}

// With a font of 0 the DC's own font measures. A missing DC gives 0, and the help button then
// keeps its minimum width.
int TextWidth(HWND control, HFONT font, const char* text) {
  HDC dc = GetDC(control);
  if (!dc) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  SIZE s{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return s.cx;
}

}  // namespace

HFONT ErrorLayoutHelpFont(HWND dialog, int helpId) {
  HWND help = GetDlgItem(dialog, helpId);
  if (!help) return 0;
  // A second call for the same dialog returns the font already held, so one dialog never takes two
  // slots.
  if (HelpFont* had = SlotOf(dialog)) return had->font;
  HelpFont* slot = nullptr;
  for (HelpFont& f : g_fonts)
    if (f.dialog == 0) {
      slot = &f;
      break;
    }
  if (slot == nullptr) return 0;
  HFONT base = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  LOGFONT lf{};
  // The slot is filled only once the font exists; a failure up to there leaves the table
  // unchanged.
  if (!base || GetObject(base, sizeof lf, &lf) == 0) return 0;
  lf.lfWeight = FW_NORMAL;
  HFONT font = CreateFontIndirect(&lf);
  if (!font) return 0;
  *slot = HelpFont{dialog, font};
  SendMessage(help, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return font;
}

void ErrorLayoutFontDrop(HWND dialog, int helpId) {
  HelpFont* slot = SlotOf(dialog);
  if (slot == nullptr) return;
  // The button goes back to the system font first, so that it does not draw with a deleted one.
  if (HWND help = GetDlgItem(dialog, helpId)) SendMessage(help, WM_SETFONT, 0, FALSE);
  DeleteObject(slot->font);
  *slot = HelpFont{0, 0};
}

void ErrorLayoutArrange(HWND dlg, const char* text, int helpId) {
  if (text == nullptr) text = "";
  const int mx = UnitsX(dlg, kMarginX), my = UnitsY(dlg, kMarginY);
  const int icon = UnitsX(dlg, kIconSize);
  const int textX = mx + icon + UnitsX(dlg, kIconGap);
  HWND textWnd = GetDlgItem(dlg, kTextId);
  RECT t{0, 0, static_cast<int16_t>(UnitsX(dlg, kTextWidth)), 0};
  if (textWnd) {
    HDC dc = GetDC(textWnd);
    if (dc) {
      HFONT f = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
      HGDIOBJ old = f ? SelectObject(dc, f) : 0;
      DrawText(dc, text, -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      if (old) SelectObject(dc, old);
      ReleaseDC(textWnd, dc);
    }
  }
  // Without a text control t.bottom stays 0, and the icon's height alone keeps the buttons below
  // the icon.
  const int textH = t.bottom > icon ? t.bottom : icon;
  if (textWnd) MoveWindow(textWnd, textX, my, t.right, t.bottom, FALSE);
  if (HWND i = GetDlgItem(dlg, kIconId)) MoveWindow(i, mx, my, icon, icon, FALSE);

  const int by = my + textH + UnitsY(dlg, kButtonGap);
  const int bh = UnitsY(dlg, kButtonHeight);
  int bx = textX;
  if (HWND ok = GetDlgItem(dlg, IDOK)) {
    MoveWindow(ok, bx, by, UnitsX(dlg, kButtonWidth), bh, FALSE);
    bx += UnitsX(dlg, kButtonWidth) + UnitsX(dlg, kButtonSpace);
  }
  if (HWND help = GetDlgItem(dlg, helpId)) {
    char label[64];
    GetWindowText(help, label, sizeof label);
    int w = UnitsX(dlg, kButtonWidth);
    if (label[0]) {
      const HelpFont* own = SlotOf(dlg);
      // The label gets 6 units of room on each side, and the button grows past 40 units only when
      // that needs more.
      const int need = TextWidth(help, own ? own->font : 0, label) + UnitsX(dlg, 2 * kButtonSpace);
      if (need > w) w = need;
    }
    MoveWindow(help, bx, by, w, bh, FALSE);
    bx += w;
  }
  int right = textX + t.right;
  if (bx > right) right = bx;
  RECT frame{0, 0, static_cast<int16_t>(right + mx), static_cast<int16_t>(by + bh + my)};
  // The rectangle grows outwards from the client area, so its left and top may turn negative; only
  // the differences are used.
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT area{};
  HWND owner = GetParent(dlg);
  if (owner)
    GetWindowRect(owner, &area);
  else
    area = RECT{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
  // An owner from 100 to 500 and a dialog 200 wide give x = 100 + (400 - 200) / 2 = 200. A dialog
  // larger than its owner can come out negative and is held at 0.
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(dlg, x, y, w, h, TRUE);
}
