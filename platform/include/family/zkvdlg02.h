// The shared dialog library ZKVDLG02: the three-dimensional look of dialog
// windows and the help key inside them. Bound by ordinal only.
//
// Look flags. For one window:
//   kLookApplied  the library draws the window and its controls (by
//                 kLook3D) and routes the help key of the window to the
//                 frame; without it the window is left as it is.
//   kLook3D       a light grey face with raised and sunken bevels; without
//                 it the applied window keeps the plain colours.
// As the default (no window):
//   kLookAuto     new windows of the registered dialog class, and of the
//                 modules switched on with entry 108, get the look (the
//                 default flags with kLookApplied) as they are created;
//   kLook3D       that look is three-dimensional;
//   kLookApplied  dialog windows of the system dialog class get it too (the
//                 dialogs of other libraries run while it is set).
#pragma once
#include <win/wintypes.h>

constexpr WORD kDlgOrdInit = 100;        // (instance) -> 1, 0 when already running
constexpr WORD kDlgOrdTerm = 101;        // () -> 1; every window gets its own procedure back
constexpr WORD kDlgOrdHelpSet = 102;     // (state, help message, 0, 0, 0) -> 1
constexpr WORD kDlgOrdLookSet = 103;     // (window or 0, flags) -> the flags before
constexpr WORD kDlgOrdPrepare = 104;     // (window) -> 1; known from now on, with the default flags
constexpr WORD kDlgOrdClassName = 106;   // (class name) -> 1, 0 for a name that does not fit
constexpr WORD kDlgOrdModuleLook = 108;  // (module, on) -> 1
constexpr WORD kDlgOrdColours = 109;     // (far ZkvLookColours) -> 1, 0 for a record of another size
constexpr WORD kDlgOrdLookGet = 111;     // (window or 0) -> flags

constexpr WORD kLookAuto = 0x01;
constexpr WORD kLook3D = 0x02;
constexpr WORD kLookApplied = 0x10;

// The colours of the three-dimensional look (entry 109). `size` is the
// record's size, 18.
#pragma pack(push, 1)
struct ZkvLookColours {
  WORD size;
  COLORREF face;       // dialog face and the background of static texts and buttons
  COLORREF shadow;     // the dark edge of a bevel
  COLORREF highlight;  // the light edge of a bevel
  COLORREF text;       // the text colour on the face
};
#pragma pack(pop)
static_assert(sizeof(ZkvLookColours) == 18, "colour record layout");

using DlgInitFn = int16_t (*)(HINSTANCE instance);
using DlgTermFn = int16_t (*)();
using DlgHelpSetFn = int16_t (*)(WORD state, WORD helpMessage, WORD, WORD, WORD);
using DlgLookSetFn = WORD (*)(HWND window, WORD flags);
using DlgPrepareFn = int16_t (*)(HWND window);
using DlgClassNameFn = int16_t (*)(LPCSTR className);
using DlgModuleLookFn = int16_t (*)(HINSTANCE module, WORD on);
using DlgColoursFn = int16_t (*)(const ZkvLookColours* colours);
using DlgLookGetFn = WORD (*)(HWND window);

// The help key (F1) pressed in an applied window, or in a control of one,
// sends the help message given to entry 102 to the frame (the window that
// owns the dialog, followed to the owner at the top): wParam the dialog
// window, lParam the state word given to entry 102.
