// Internal helpers shared by the dialog manager and the standard controls.
// Everything runs on the program's one window thread.
#pragma once
#include <win/dialogs.h>
#include <win/gdi.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace ctl {

// Per-window state of one control kind, kept beside the window rather than
// in its extra bytes so that superclasses keep every extra byte they ask for.
template <class T>
class StateMap {
 public:
  T* Get(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* Make(HWND h) {
    auto& p = map_[h];
    p = std::make_unique<T>();
    return p.get();
  }
  void Drop(HWND h) { map_.erase(h); }

 private:
  std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// WM_COMMAND notification of a control to its parent (Windows 3.1 packing:
// wParam = id, lParam = hwnd | code << 16).
void Notify(HWND ctl, WORD code);
// The brush the parent chooses through WM_CTLCOLOR for a control kind; the
// DC's colours are set by the parent's answer.
HBRUSH CtlColor(HWND ctl, HDC dc, WORD kind);
// The font a control draws with: its WM_SETFONT font or the system font.
HFONT FontOf(HFONT set);
// Solid brush of a system colour (owned by USER, never deleted).
HBRUSH SysBrush(int color);
void FillSys(HDC dc, const RECT& r, int color);
void FrameSys(HDC dc, const RECT& r, int color);
// A 3-D raised (or sunken) grey edge of `width` inside r.
void Edge3D(HDC dc, const RECT& r, bool sunken, int width);
// Text with '&' marking the mnemonic (underlined) unless no_prefix.
void DrawLabel(HDC dc, const std::string& text, RECT r, UINT dt);
// The mnemonic character of a label (lower case), 0 when it has none.
char Mnemonic(const std::string& text);
// Window text as a std::string.
std::string TextOf(HWND h);
// Low word of the style: the control kind bits.
inline DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
inline bool HasFocus(HWND h) { return GetFocus() == h; }

// Dialog internals used by the controls.
// A push button took or lost the focus: the dialog moves its default frame.
void PushButtonFocus(HWND button, bool gained);
// TRUE when h is a dialog made by this library (or a class using DefDlgProc).
bool IsDialogWindow(HWND h);
// The button's part of the dialog manager: style changes for the default.
bool IsPushButton(HWND h);
// Button click performed as by the user (checks auto styles, notifies).
void ButtonClick(HWND h);

// Tells a list it belongs to a combo box (owner messages go to the combo's parent).
void ListSetCombo(HWND list, HWND combo);
// A combo's list answers the choice of an item (1) or a cancelling click (0).
constexpr UINT kComboListDone = WM_USER + 0x100;

// Caret drawing hooks for controls.
void CaretHideForPaint(HWND h);
void CaretShowAfterPaint(HWND h);

// Window scroll bars of non-control windows: drawing into the window DC.
void DrawWindowScrollBars(HWND h);
// The place of a window's bar 0 (horizontal) or 1 (vertical) in window
// coordinates, given the client's offset (cx, cy) and size.
RECT WindowBarRect(int bar, int cx, int cy, const RECT& cr, int sv, int sh);

// Class procedures.
LRESULT ButtonProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT StaticProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT EditProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT ListBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT ComboBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT ComboLBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT ScrollBarProc(HWND h, UINT m, WPARAM wp, LPARAM lp);
LRESULT DialogClassProc(HWND h, UINT m, WPARAM wp, LPARAM lp);

// The drawing of a scroll bar in a rectangle (controls and window bars).
struct ScrollInfo {
  int min = 0, max = 100, pos = 0;
  UINT disabled = 0;  // ESB_* bits
  bool shown = true;
  int trackPos = -1;  // while the thumb is dragged
};
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollInfo& si, int pressed_part);
// Parts: 0 none, 1 up/left arrow, 2 page up, 3 thumb, 4 page down, 5 down arrow.
int ScrollHitPart(const RECT& r, bool vertical, const ScrollInfo& si, POINT p);
// Thumb rectangle's start and length along the bar.
void ScrollThumb(const RECT& r, bool vertical, const ScrollInfo& si, int* start, int* len);
int ScrollPosFromPixel(const RECT& r, bool vertical, const ScrollInfo& si, int pixel);

}  // namespace ctl
