// Dialog windows: the dialog procedure of every dialog of the dialog
// manager, the modeless dialog stack with its modal section, placing
// dialogs, and the binding of the shared dialog library ZKVDLG02.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>
#include "msgnum.h"

#include <cstring>
#include <initializer_list>

#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"
#include "keyboard.h"
#include "ifstart.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

// Runs the windows of the dialog manager: a stack of open dialogs, the dialog procedure that hands
// Windows messages on to the control objects, the placing of windows and the loading of the shared
// library. A header is pushed first; ModelessShowOne then creates its window, and WM_INITDIALOG
// ties the two together. The first push and the last pop bracket changes to the whole program,
// such as accelerators, menu bar and icon bar, so pushes and pops must balance. The state between
// these calls lives in g_s.
uint16_t g_dialogUpWord = 0;

namespace {

// Ordinals of the shared dialog library that the program relies on.
constexpr uint16_t kOrdInit = 100, kOrdTerm = 101, kOrdHelpSet = 102, kOrdLookSet = 103, kOrdClassName = 106,
                   kOrdColours = 109, kOrdLookGet = 111;
// The first two are set for window 0 when the library is loaded; the third is added to the flags
// of a single dialog window.
constexpr uint16_t kLookAuto = 0x01, kLook3D = 0x02, kLookApplied = 0x10;
constexpr uint16_t kHelpMessage = 2173;
constexpr uint16_t kIconBarAsk = WM_USER + 83, kIconBarHide = WM_USER + 79, kIconBarShow = WM_USER + 78;
constexpr uint16_t kPopupClose = WM_USER + 15;
constexpr int kHeaderExtra = 30;   // the header's reference in the dialog window's extra bytes
constexpr uint16_t kErrorText = 101;
constexpr uint16_t kMsgNoWindow = 9469, kMsgNoLibrary = 9467;
constexpr uint8_t kLayoutSize = 5, kLayoutMove = 6;

// The text a control hands out for 2041 has no size passed with it: the
// buffer is larger than any text a static control of a dialog holds, and
// its end is forced.
constexpr int kErrorTextBuffer = 2 * kErrorTextMax;

// The error dialog is laid out around its own text: that of its control
// 101, else the newest error's.
void ErrorDialogLayoutAround(HWND window, DlgHeader* h) {
  char text[kErrorTextBuffer + 1] = {};
  if (DlgControl* c = DlgControlById(h, kErrorText); c != nullptr) {
    DlgSend(c, window, kDlgGetText, 0, 0, reinterpret_cast<LPARAM>(text));
  } else {
    ErrorTextBuild(text, kErrorTextMax);
  }
  text[kErrorTextBuffer] = '\0';
  ErrorDialogLayout(window, text);
}

using InitFn = int16_t (*)(HINSTANCE);
using TermFn = int16_t (*)();
using HelpSetFn = int16_t (*)(WORD, WORD, WORD, WORD, WORD);
using LookSetFn = WORD (*)(HWND, WORD);
using ClassNameFn = int16_t (*)(LPCSTR);
using LookGetFn = WORD (*)(HWND);
#pragma pack(push, 1)
// The library reads this record by its byte layout. Packed, it has 2 + 4 * 4 = 18 bytes; normal
// alignment could put a gap after size.
struct LookColours {
  WORD size;
  COLORREF face, shadow, highlight, text;
};
#pragma pack(pop)
static_assert(sizeof(LookColours) == 18, "look colour record layout");
using ColoursFn = int16_t (*)(const LookColours*);

// The topmost dialog is entries[count - 1]. The headers are only referenced: popping one hands it
// back and frees nothing.
struct Stack {
  DlgHeader* entries[kModelessMax];
  int count;
  int modalLevel;
  HACCEL savedAccel;
  int iconBarHidden;
  uint16_t savedMode;
  HINSTANCE library;
  RSRCHDLRPROC previousLoader;
  bool loaderInstalled;
  bool look3D;
};
Stack g_s;

// Gives null both without a library and for an ordinal it does not export, so callers test each
// entry before the call.
FARPROC Entry(uint16_t ordinal) {
  return g_s.library != 0 ? GetProcAddress(g_s.library, MAKEINTRESOURCE(ordinal)) : nullptr;
}

HWND OwnerOf(DlgHeader* h) { return ContextWindow(static_cast<WindowContext*>(FarRefNear(h->context))); }

void Notify(DlgHeader* h, uint16_t note, uint32_t wParam) {
  WindowContext* ctx = static_cast<WindowContext*>(FarRefNear(h->context));
  if (ctx != nullptr && ctx->procedure != nullptr)
    ObjectProcCall(ctx, ctx->lastInstance, note, wParam, reinterpret_cast<LPARAM>(h));
}

// A dialog without elements counts as success, as does one whose elements all answer 0.
int32_t BroadcastTop(DlgHeader* h, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  int count = 0;
  DlgControl* top = DlgTopElements(h, &count);
  return top != nullptr ? DlgBroadcast(top, count, OwnerOf(h), message, 0, wParam, lParam) : 0;
}

// The template loader used while the three-dimensional look is off: the
// template comes as stored, without its modal frame.
HGLOBAL PlainTemplateLoader(HGLOBAL mem, HINSTANCE module, HRSRC res) {
  // The handler that was installed before does the real loading; this one only changes the copy in
  // memory.
  HGLOBAL h = g_s.previousLoader != nullptr ? g_s.previousLoader(mem, module, res) : 0;
  if (h == 0) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(LockResource(h));
  // A dialog template begins with its 32-bit style, lowest byte first, and DS_MODALFRAME is 0x80,
  // so clearing it in byte 0 is enough.
  if (bytes != nullptr && SizeofResource(module, res) >= 4) bytes[0] &= static_cast<uint8_t>(~DS_MODALFRAME);
  UnlockResource(h);
  return h;
}

// Follows a chain of records in the definition block, each with a kind byte, a byte n and n words.
// A record with n = 5 takes 2 + 2 * 5 = 12 bytes, and the next one starts right behind it. Unknown
// kinds and records with too few words are stepped over.
void ApplyLayout(HWND window, DlgHeader* h) {
  if (h->extraRecord == 0) return;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(h, &size);
  if (base == nullptr) return;
  uint32_t at = DefWord(base, size, h->extraRecord + 6u);
  for (int guard = 0; at != 0 && guard < 256; ++guard) {
    // A zero word ends the chain, and so does the end of the block.
    if (at + 2 > size || DefWord(base, size, at) == 0) return;
    const uint8_t kind = base[at];
    const uint8_t n = base[at + 1];
    // A record cut off by the end of the block is not applied, since its words could not be read
    // in full.
    if (at + 2 + 2u * n > size) return;
    auto word = [&](int i) { return static_cast<int16_t>(DefWord(base, size, at + 2 + 2u * i)); };
    if (kind == kLayoutSize && n >= 4) {
      RECT r{word(0), word(1), word(2), word(3)};
      // The record gives dialog units, which depend on the dialog's font; only the resulting width
      // and height are used.
      MapDialogRect(window, &r);
      SetWindowPos(window, 0, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The new size was set without moving the corner, so the window has to be centred again.
      DialogCentreWindow(window);
    } else if (kind == kLayoutMove && n >= 5) {
      DlgControl* e = DlgElementAt(h, static_cast<uint16_t>(word(0)));
      // The words hold x, y, width and height, while MapDialogRect converts edges: 10, 20, 50, 14
      // becomes the rectangle 10, 20, 60, 34.
      RECT r{word(1), word(2), static_cast<int16_t>(word(1) + word(3)), static_cast<int16_t>(word(2) + word(4))};
      MapDialogRect(window, &r);
      HWND item = e != nullptr ? GetDlgItem(window, e->id) : 0;
      if (item != 0) MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    at += 2 + 2u * n;
  }
}

bool OutOfSight() { return CommandRunStateTest() != 0 || EngineDialogsOutOfSight() != 0; }

// A null window never matches. The comparison ignores case, as Windows does with class names.
bool ClassIs(HWND h, const char* name) {
  char cls[32];
  return h != 0 && GetClassName(h, cls, sizeof cls) > 0 && lstrcmpi(cls, name) == 0;
}

BOOL InitDialog(HWND window, DlgHeader* h) {
  if (h == nullptr) return FALSE;
  h->window = window;
  // Stored ahead of the calls below, because they can send messages to this window and
  // DlgDialogProc finds the header through these bytes.
  SetWindowLong(window, kHeaderExtra, static_cast<LONG>(FarRefOf(h)));
  const uint16_t newest = ErrorRecord()->message;
  // False only for the error dialog while it reports exhausted memory or a window that could not
  // be made; that dialog then appears without the library's look.
  const bool errorLook = h->dialogNumber != kErrorDialog || (newest != msg::kOutOfMemory && newest != kMsgNoWindow);
  if ((h->flags & kDlgHdrNo3D) == 0 && g_s.library != 0 && errorLook) {
    auto get = reinterpret_cast<LookGetFn>(Entry(kOrdLookGet));
    auto set = reinterpret_cast<LookSetFn>(Entry(kOrdLookSet));
    if (get != nullptr && set != nullptr) set(window, static_cast<WORD>(get(window) | kLookApplied));
  }
  if (h->dialogNumber == kErrorDialog) {
    // Kept until WM_CLOSE of the error dialog puts the indicator back.
    g_s.savedMode = ModeIndicatorGet();
    ModeIndicatorSet(kModeError);
    ModeIndicatorShow();
    ErrorDialogLayoutAround(window, h);
  } else if (OutOfSight()) {
    DialogMoveAway(window);
  }
  ApplyLayout(window, h);
  MessageFilterModeSet(kFilterDialog, window);
  if (BroadcastTop(h, kDlgApply) != 0) {
    ReportError();
    return FALSE;
  }
  DlgControl* focused = DlgElementAt(h, h->focused);
  // With no control window to receive the focus, the dialog itself is disabled.
  if (focused != nullptr && focused->window != 0) SetFocus(focused->window);
  else EnableWindow(window, FALSE);
  Notify(h, kNoteDialogOpened, window);
  // FALSE tells Windows to leave the focus alone; TRUE would move it to the default control and
  // undo the SetFocus above.
  return FALSE;
}

}  // namespace

void DialogWindowsReset() {
  g_s.count = 0;
  g_s.modalLevel = 0;
  g_s.savedAccel = 0;
  g_s.iconBarHidden = 0;
}

HACCEL* FrameAccelSlot() { return &g_frameHandles.accel; }

HBRUSH DialogBackBrush() { return UserSysColorBrush(COLOR_WINDOW); }

DlgHeader* DialogHeaderOfWindow(HWND window) {
  return static_cast<DlgHeader*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, kHeaderExtra))));
}

BOOL DlgDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The header is not yet attached during WM_INITDIALOG; it arrives in lParam from
  // CreateDialogParam instead.
  DlgHeader* h = message == WM_INITDIALOG ? nullptr : DialogHeaderOfWindow(window);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(window, reinterpret_cast<DlgHeader*>(lParam));
    case WM_COMMAND: {
      const HWND control = static_cast<HWND>(lParam & 0xFFFF);
      // The notification goes back to the control window that sent it. A menu or accelerator
      // command has no control handle and is left to the default handling.
      return control != 0 ? static_cast<BOOL>(SendMessage(control, WM_COMMAND, wParam, lParam)) : FALSE;
    }
    case WM_SYSCOMMAND:
      PopupCloseForFocus();
      // Windows uses the low four bits of the command itself, so they are masked off before
      // comparing. TRUE swallows the move while PaletteCustomTest holds.
      if ((wParam & 0xFFF0) == SC_MOVE && PaletteCustomTest()) return TRUE;
      if ((wParam & 0xFFF0) == SC_CLOSE) PointingFromDialogEnd();
      return FALSE;
    case WM_TIMER:
      return FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (h != nullptr && BroadcastTop(h, static_cast<uint16_t>(message), wParam, lParam) != 0) ReportError();
      return FALSE;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      PopupCloseForFocus();
      return FALSE;
    case WM_CLOSE:
      // Undoes what InitDialog did for the error dialog; FALSE then lets the default handling of
      // the close go on.
      if (h != nullptr && h->dialogNumber == kErrorDialog) {
        ErrorDialogFontRelease(window);
        ModeIndicatorSet(g_s.savedMode);
        ModeIndicatorShow();
      }
      return FALSE;
    case WM_WINDOWPOSCHANGING:
      // Changing the pending position here also stops moves that do not come through the system
      // menu.
      if (PaletteCustomTest() && lParam != 0) reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE;
      return FALSE;
    case WM_CTLCOLOR: {
      // With the library's look on, the colours are not chosen here.
      if (g_s.look3D && g_s.library != 0) return 0;
      const WORD type = HIWORD(lParam);
      const HWND child = static_cast<HWND>(LOWORD(lParam));
      if (type == CTLCOLOR_MSGBOX || type == CTLCOLOR_EDIT) return static_cast<BOOL>(GetStockObject(WHITE_BRUSH));
      if (type == CTLCOLOR_LISTBOX) {
        const bool plain = SendMessage(child, kDlgListPlain, 0, 0) != 0 && (GetWindowLong(child, GWL_STYLE) & 3) == 2;
        return static_cast<BOOL>(plain ? UserSysColorBrush(COLOR_WINDOW) : GetStockObject(WHITE_BRUSH));
      }
      // Lets the returned brush show behind the text instead of a box in the current background
      // colour.
      SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
      return static_cast<BOOL>(DialogBackBrush());
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      if (lParam == 0) return FALSE;
      const UINT id = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID
                                             : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID;
      // Windows sends these to the parent of an owner-drawn control; they are passed to the
      // control, which does its own drawing and measuring.
      HWND item = GetDlgItem(window, static_cast<int>(id));
      return item != 0 ? static_cast<BOOL>(SendMessage(item, message, wParam, lParam)) : FALSE;
    }
    case kDlgStoreZero:
      if (lParam != 0) *reinterpret_cast<uint16_t*>(lParam) = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DialogClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(window, message, wParam, lParam);
}

int DialogClassesRegister(HINSTANCE instance) {
  WNDCLASS wc{};
  // A class that is already registered counts as success, so the function can be called again.
  if (GetClassInfo(instance, kDialogClassName, &wc)) return 1;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DialogClassWindowProc;
  // The dialog manager of Windows needs the first 30 extra bytes for itself; the 4 behind them, 34
  // in all, hold the header's reference.
  wc.cbWndExtra = kHeaderExtra + 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kDialogClassName;
  return RegisterClass(&wc) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- the stack

int16_t ModelessPush(DlgHeader* header) {
  // Refused before anything is changed, so a full stack needs no pop afterwards.
  if (g_s.count >= kModelessMax) return kModelessFull;
  if (g_s.count == 0) {
    DialogOpenFlagSet(1);
    ModalSectionBegin();
    MenuBarEnableNested(2, 0);
    PointingDialogsPrepare();
    g_s.iconBarHidden = 0;
    const HWND bar = IconBarManagerWindow();
    // The bar is hidden only if it answers the question with something other than 0. The note in
    // iconBarHidden keeps the last pop from showing a bar that was not hidden here.
    if (bar != 0 && SendMessage(bar, kIconBarAsk, 0, 0) != 0) {
      SendMessage(bar, kIconBarHide, 0, 0);
      g_s.iconBarHidden = 1;
    }
  }
  g_s.entries[g_s.count++] = header;
  return 0;
}

int16_t ModelessPop(DlgHeader** headerOut) {
  if (g_s.count == 0) return kModelessEmpty;
  DlgHeader* top = g_s.entries[--g_s.count];
  if (headerOut != nullptr) *headerOut = top;
  if (g_s.count > 0) {
    // The dialog underneath was disabled when the popped one covered it, so it must be enabled
    // again and become the target of the message filter.
    DlgHeader* now = g_s.entries[g_s.count - 1];
    if (now->window != 0) {
      EnableWindow(now->window, TRUE);
      MessageFilterModeSet(kFilterDialog, now->window);
    }
    return 0;
  }
  // The stack is empty now: the changes made by the first push are taken back.
  MessageFilterModeSet(kFilterOff, 0);
  PointingDialogsRestore();
  DialogOpenFlagSet(0);
  ModalSectionEnd();
  const HWND bar = IconBarManagerWindow();
  if (g_s.iconBarHidden && bar != 0) SendMessage(bar, kIconBarShow, 0, 0);
  g_s.iconBarHidden = 0;
  MenuBarEnableNested(0, 0);
  return 0;
}

int ModelessCount() { return g_s.count; }

// Counts from the top, starting at 1: with three dialogs open, 1 gives entries[2] and 3 gives
// entries[0]. Numbers outside the stack give null.
DlgHeader* ModelessNth(int n) { return n >= 1 && n <= g_s.count ? g_s.entries[g_s.count - n] : nullptr; }

// Creates the window at the first call and only updates the controls at later ones, then settles
// the dialog below. Returns 0 for success and for nothing to do, and -500 when the error message
// is already set.
int16_t ModelessShowOne(int index) {
  if (index < 0 || index >= g_s.count) return 0;
  DlgHeader* h = g_s.entries[index];
  const bool skip = (h->flags & kDlgHdrShowSkip) != 0 || (h->flags & kDlgHdrShowWanted) == 0;
  // While CommandRunStateTest reports a running state, even a dialog marked to be skipped is
  // shown.
  if (skip && CommandRunStateTest() == 0) return 0;
  if (h->window != 0) {
    const int32_t r = BroadcastTop(h, kDlgUpdate);
    if (r != 0) return static_cast<int16_t>(r);
  } else {
    const HWND w = CreateDialogParam(static_cast<HINSTANCE>(h->instance), MAKEINTRESOURCE(h->dialogNumber),
                                     OwnerOf(h), DlgDialogProc, reinterpret_cast<LPARAM>(h));
    if (w == 0 || w == static_cast<HWND>(-1)) {
      // InitDialog may have stored a handle before the creation failed; left in place, it would
      // make the next call take the dialog for an open one.
      h->window = 0;
      SetErrorMessage(kMsgNoWindow, nullptr);
      KeyPushBack(kKeyBreak);
      UpdateTaskRequest();
      return -500;
    }
    // Showing the window activated it, and activation gives the focus to
    // the first tab stop: the header's focused element takes it back.
    DlgControl* focused = DlgElementAt(h, h->focused);
    if (focused != nullptr && focused->window != 0 && IsWindowVisible(w)) SetFocus(focused->window);
  }
  const bool away = OutOfSight();
  // Only the top dialog may take input, so the one below is disabled, or hidden when dialogs are
  // kept out of sight.
  if (index > 0) {
    DlgHeader* below = g_s.entries[index - 1];
    if (below->window != 0) {
      if (away) {
        ShowWindow(below->window, SW_HIDE);
        DialogCentreWindow(below->window);
      } else {
        EnableWindow(below->window, FALSE);
      }
    }
  }
  if (away && index == g_s.count - 1 && h->window != 0) {
    DialogCentreWindow(h->window);
    // DialogCentre moves the window without repainting, so the window and its frame are redrawn at
    // once.
    RedrawWindow(h->window, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
  }
  Notify(h, kNoteDialogShown, 0);
  return 0;
}

int16_t ModelessDialogsRefresh() {
  for (int i = 0; i < g_s.count; ++i) {
    const int16_t r = ModelessShowOne(i);
    if (r != 0) {
      // -500 means the message has been set already; another SetError would replace it.
      if (r != -500) SetError(r);
      return r;
    }
  }
  return 0;
}

int16_t ModelessShowAll() {
  if (g_s.count == 0) return 0;
  int16_t r = 0;
  for (int i = 0; i < g_s.count - 1; ++i) {
    const HWND w = g_s.entries[i]->window;
    if (w == 0) continue;
    EnableWindow(w, FALSE);
    // The covered dialogs appear from the bottom up and without being activated, so that the top
    // one, shown last, ends up active.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    r = ModelessShowOne(i);
    if (r == 0) UpdateWindow(w);
  }
  DlgHeader* top = g_s.entries[g_s.count - 1];
  if (top->window != 0) {
    MessageFilterModeSet(kFilterDialog, top->window);
    ShowWindow(top->window, SW_SHOW);
  }
  r = ModelessShowOne(g_s.count - 1);
  if (top->window != 0) UpdateWindow(top->window);
  return r;
}

// The stack itself stays as it is, so ModelessShowAll can bring the windows back; it disables the
// lower ones again.
void ModelessHideAll() {
  for (int i = g_s.count - 1; i >= 0; --i) {
    if (g_s.entries[i]->window != 0) ShowWindow(g_s.entries[i]->window, SW_HIDE);
    if (i > 0 && g_s.entries[i - 1]->window != 0) EnableWindow(g_s.entries[i - 1]->window, TRUE);
  }
}

// Sections can be nested, and only the outermost one saves and clears the accelerators. A second
// save would store the cleared slot and lose the real table.
void ModalSectionBegin() {
  if (g_s.modalLevel == 0) {
    g_s.savedAccel = *FrameAccelSlot();
    *FrameAccelSlot() = 0;
  }
  ++g_s.modalLevel;
}

void ModalSectionEnd() {
  // The level is tested before it is lowered: after two begins the first end goes from 2 to 1 and
  // leaves the slot alone, the second restores it. An end without a begin does nothing.
  if (g_s.modalLevel == 1) *FrameAccelSlot() = g_s.savedAccel;
  if (g_s.modalLevel > 0) --g_s.modalLevel;
}

int ModalSectionLevel() { return g_s.modalLevel; }

// Only the counter is reset; the accelerator slot keeps what it holds.
void ModalSectionLevelReset() { g_s.modalLevel = 0; }

void ModalSectionRestart() {
  g_s.modalLevel = 0;
  ModalSectionBegin();
}

// ---------------------------------------------------------------- placing

void DialogCentre(HWND window, const RECT* rectangle) {
  RECT own;
  GetWindowRect(window, &own);
  const RECT& r = rectangle != nullptr ? *rectangle : own;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const HWND frame = FrameRec()->frame;
  RECT client{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
              static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
  // Without a frame window the dialog is placed on the whole screen.
  if (frame != 0 && IsWindow(frame)) GetClientRect(frame, &client);
  // Centred across, but with one third of the free height above: a dialog 300 high in a client
  // area of 900 starts at 200 and leaves 400 below.
  POINT p{static_cast<int16_t>((client.right - client.left - w) / 2 + client.left),
          static_cast<int16_t>((client.bottom - client.top - h) / 3 + client.top)};
  if (frame != 0 && IsWindow(frame)) ClientToScreen(frame, &p);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int x = p.x, y = p.y;
  // The right and bottom edges are corrected first and the left and top ones last. A dialog 700
  // wide on a screen 640 wide goes to -60 and then to 0, so its upper left corner stays visible.
  if (x + w > sw) x -= x + w - sw;
  if (y + h > sh) y -= y + h - sh;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(window, x, y, w, h, FALSE);
}

void DialogCentreWindow(HWND window) { DialogCentre(window, nullptr); }

void DialogMoveAway(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // The window starts where the screen ends, so none of it lies on that screen, yet it stays a
  // visible window of the same size.
  MoveWindow(window, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), r.right - r.left,
             r.bottom - r.top, FALSE);
}

void PopupCloseForFocus() {
  HWND focus = GetFocus();
  // The focus may be in a child of the popup, so the parent is looked at too. Only the first match
  // is closed.
  for (HWND w : {focus, focus != 0 ? GetParent(focus) : HWND(0)}) {
    if (ClassIs(w, "Gimcombo") || ClassIs(w, "Palette_popup")) {
      SendMessage(w, kPopupClose, 0, 0);
      return;
    }
  }
}

// ---------------------------------------------------------------- the shared library

int16_t SharedDialogsLoad(HINSTANCE instance) {
  // Fixed at load time: DlgDialogProc goes by this copy, so a later DialogLookSet does not change
  // how it answers for colours.
  g_s.look3D = DialogLookGet() != 0;
  // loaderInstalled prevents a second installation, after which PlainTemplateLoader would be its
  // own predecessor and call itself without end.
  if (!g_s.look3D && !g_s.loaderInstalled && ResourceModule() != 0) {
    g_s.previousLoader = SetResourceHandler(ResourceModule(), RT_DIALOG, PlainTemplateLoader);
    g_s.loaderInstalled = g_s.previousLoader != nullptr;
  }
  const HINSTANCE lib = SharedLibraryLoad("ZKVDLG02.DLL", "Tarso Dialogs", "Program Path");
  if (static_cast<uint16_t>(lib) > 32) {
    g_s.library = lib;
    if (auto f = reinterpret_cast<InitFn>(Entry(kOrdInit))) f(instance);
    if (auto f = reinterpret_cast<ClassNameFn>(Entry(kOrdClassName))) f(kDialogClassName);
    // The grey face and its shades are handed over only for the three-dimensional look.
    if (g_s.look3D) {
      static const LookColours colours{sizeof(LookColours), RGB(192, 192, 192), RGB(128, 128, 128),
                                       RGB(255, 255, 255), RGB(0, 0, 0)};
      if (auto f = reinterpret_cast<ColoursFn>(Entry(kOrdColours))) f(&colours);
    }
    if (auto f = reinterpret_cast<LookSetFn>(Entry(kOrdLookSet)))
      f(0, static_cast<WORD>(g_s.look3D ? kLookAuto | kLook3D : kLookAuto));
    if (auto f = reinterpret_cast<HelpSetFn>(Entry(kOrdHelpSet))) f(g_dialogUpWord, kHelpMessage, 0, 0, 0);
    return 0;
  }
  g_s.library = 0;
  const uint16_t handle = static_cast<uint16_t>(lib);
  int16_t r;
  // Codes 0 and 8 go through SetError(-1). Any other code up to 32, such as 2 for a file not
  // found, gets the message about the library, and -500 says that it is set.
  if (handle != 0 && handle != 8) {
    SetErrorMessage(kMsgNoLibrary, nullptr);
    r = -500;
  } else {
    SetError(-1);
    r = -1;
  }
  // Reporting is left out as long as there is no current context; the caller still gets the code.
  if (ContextCurrent() != nullptr) ReportError();
  return r;
}

void SharedDialogsFree() {
  // Puts the earlier loader back, so that Windows does not go on calling PlainTemplateLoader for
  // this module.
  if (g_s.loaderInstalled && ResourceModule() != 0) SetResourceHandler(ResourceModule(), RT_DIALOG, g_s.previousLoader);
  g_s.loaderInstalled = false;
  g_s.previousLoader = nullptr;
  if (g_s.library != 0) {
    // Has to run before FreeLibrary, since the function is part of the library being released.
    if (auto f = reinterpret_cast<TermFn>(Entry(kOrdTerm))) f();
    FreeLibrary(g_s.library);
  }
  // From here on Entry gives null and DialogLookApply returns early.
  g_s.library = 0;
}

int SharedDialogsLoaded() { return g_s.library != 0 ? 1 : 0; }

HINSTANCE SharedDialogsLibrary() { return g_s.library; }
