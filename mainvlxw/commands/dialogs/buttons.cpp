// The push buttons and radio buttons of command dialogs: a radio button
// keeps its check state in the element and unchecks the rest of its group
// when it is checked; a push button makes itself the dialog's default and
// runs the dialog's Enter action once when it is clicked.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "commands.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgbox.h"
#include "dlgmgr.h"
#include "error.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kNoteClicked = 4, kNoteUncheck = 5, kNoteKey = 10;
constexpr uint16_t kMsgStyle = 1028, kMsgActivated2 = 2108, kMsgReadBack = 2032, kMsgGroupNote = 2073,
                   kMsgDefaultLook = 2122;
constexpr uint16_t kEventChecked = 4, kEventClicked = 13, kEventPressed = 6;
constexpr uint16_t kButtonTouched = 0x0001;   // the state flags' bit 0
constexpr uint8_t kDefaultPressed = 0x08;     // dialog record byte 15
constexpr uint8_t kGroupBroadcast = 0x01;     // element byte 43
constexpr uint8_t kLookBits = 0x06;           // element byte 46
constexpr int32_t kNoButtonWindow = -10;
constexpr int32_t kRegisterFailed = -500;
constexpr uint16_t kMsgRegisterFailed = 9469;
constexpr uint16_t kMsgElementOf = 2045;
constexpr uint16_t kNoteFocus = 3, kNoteDoubleClick = 2;
constexpr int kDialogFontPoints = 8, kDialogFontWeight = 700;
constexpr const char* kDialogFontFace = "HELV";

// The button class this one is made from, and where its element is kept.
struct ButtonClass {
  bool registered = false;
  WNDPROC systemProc = nullptr;
  int elementIndex = 0;
  HWND pressed = 0;
};
ButtonClass g_class;

DlgControl* ElementOfWindow(HWND window) {
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.elementIndex))));
}

uint32_t CheckState(const DlgControl* c) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(c) + 26, 4);
  return v;
}
void CheckStateSet(DlgControl* c, uint32_t v) { std::memcpy(reinterpret_cast<uint8_t*>(c) + 26, &v, 4); }
uint8_t& Byte(DlgControl* c, int offset) { return reinterpret_cast<uint8_t*>(c)[offset]; }

int32_t Attach(DlgControl* c) {
  DlgHeader* h = DlgHeaderOf(c);
  const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, c->id) : 0;
  if (w == 0) return kNoButtonWindow;
  c->window = w;
  if (g_class.registered) SetWindowLong(w, g_class.elementIndex, static_cast<LONG>(FarRefOf(c)));
  return 0;
}

void WindowCheck(DlgControl* c) {
  if (c->window != 0) SendMessage(c->window, BM_SETCHECK, CheckState(c) != 0 ? 1 : 0, 0);
}

int32_t RadioSet(DlgControl* c, HWND owner, uint32_t state) {
  if (c->triggerCount != 0) DlgTriggerFire(c, static_cast<uint16_t>(kEventChecked + (state == 0 ? 1 : 0)));
  CheckStateSet(c, state);
  if (state != 0) {
    DlgHeader* h = DlgHeaderOf(c);
    if (DialogStarting(h) == 0) c->flags |= kButtonTouched;
    DlgControl* members = c->members != 0 ? DlgElementAt(c, c->members) : nullptr;
    if (members != nullptr && c->count != 0) {
      const LPARAM self = reinterpret_cast<LPARAM>(c);
      const int32_t r = (Byte(c, 43) & kGroupBroadcast) != 0
                            ? DlgBroadcast(members, c->count, owner, kDlgNotify, 0, kNoteUncheck, self)
                            : DlgArraySend(members, c->count, owner, kDlgNotify, 0, kNoteUncheck, self);
      if (r < 0 && r != kDlgHandled) return r;
    }
  }
  WindowCheck(c);
  return 0;
}

// The dialog's Enter action: the control the Enter key leads to.
int32_t EnterAction(DlgControl* c) { return DlgFocusByKey(c, 0, kKeyEnter); }

LRESULT CALLBACK GimbuttonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ElementOfWindow(window);
  const HWND owner = c != nullptr ? DlgOwnerWindow(c) : 0;
  switch (message) {
    case WM_SETFOCUS:
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kNoteFocus, 0);
      break;
    case WM_LBUTTONDOWN:
      if (DlgMouseLatch(static_cast<uint16_t>(message)) != 0) g_class.pressed = window;
      break;
    case WM_LBUTTONUP: {
      const bool wasPressed = g_class.pressed == window;
      g_class.pressed = 0;
      RECT r{};
      GetClientRect(window, &r);
      const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
      if (wasPressed && c != nullptr && x >= 0 && y >= 0 && x <= r.right && y <= r.bottom)
        DlgSend(c, owner, kDlgNotify, 0, kNoteClicked, 0);
      break;
    }
    case WM_LBUTTONDBLCLK:
      g_class.pressed = window;
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kNoteDoubleClick, 0);
      break;
    case kMsgElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    default:
      break;
  }
  return DlgControlWindowProc(c, g_class.systemProc, window, message, wParam, lParam, 0);
}

int32_t ClassMessage(uint16_t message, uint16_t wParam) {
  if (message == kDlgClassInit) return GimbuttonRegister(static_cast<HINSTANCE>(wParam));
  GimbuttonUnregister(KernelProgramInstance());
  return 0;
}

}  // namespace

int GimbuttonRegister(HINSTANCE instance) {
  if (g_class.registered) return 0;
  WNDCLASS wc{};
  if (!GetClassInfo(0, "button", &wc)) {
    SetError(static_cast<int16_t>(kMsgRegisterFailed));
    return kRegisterFailed;
  }
  g_class.systemProc = wc.lpfnWndProc;
  g_class.elementIndex = wc.cbWndExtra;
  wc.cbWndExtra += 4;
  wc.lpfnWndProc = GimbuttonWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kGimbuttonClass;
  if (!RegisterClass(&wc)) {
    SetError(static_cast<int16_t>(kMsgRegisterFailed));
    return kRegisterFailed;
  }
  g_class.registered = true;
  return 0;
}

void GimbuttonUnregister(HINSTANCE instance) {
  if (!g_class.registered) return;
  UnregisterClass(kGimbuttonClass, instance);
  g_class.registered = false;
}

HFONT DialogFontCreate(HDC dc) {
  LOGFONT lf{};
  GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kDialogFontFace);
  lf.lfHeight = static_cast<decltype(lf.lfHeight)>(-MulDiv(kDialogFontPoints, GetDeviceCaps(dc, LOGPIXELSY), 72));
  lf.lfWeight = kDialogFontWeight;
  return CreateFontIndirect(&lf);
}

int32_t RadioButtonClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam) {
  if (message == kDlgClassInit || message == kDlgClassExit) return ClassMessage(message, wParam);
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgGetCheck:
      return static_cast<int32_t>(CheckState(c));
    case kDlgSetCheck:
      return RadioSet(c, owner, wParam);
    case kDlgUpdate:
      WindowCheck(c);
      return 0;
    case kMsgReadBack:
      if (c->window != 0) CheckStateSet(c, SendMessage(c->window, BM_GETCHECK, 0, 0) != 0 ? 1 : 0);
      return 0;
    case kDlgApply: {
      const int32_t r = Attach(c);
      if (r != 0) return r;
      WindowCheck(c);
      return 0;
    }
    case kDlgFreeData:
      CheckStateSet(c, 0);
      break;
    case kDlgNotify:
      if (wParam == kNoteClicked) {
        const int32_t r = RadioSet(c, owner, 1);
        DlgTriggerFire(c, kEventClicked);
        return r;
      }
      if (wParam == kNoteUncheck) {
        if (reinterpret_cast<DlgControl*>(lParam) == c || CheckState(c) == 0) return 0;
        const int32_t r = RadioSet(c, owner, 0);
        if (r < 0) SetError(static_cast<int16_t>(r));
        return r;
      }
      break;
    case kDlgKey:
      if (wParam == VK_SPACE) return RadioSet(c, owner, 1);
      break;
    case kDlgActivate:
      DlgTriggerFire(c, kEventClicked);
      return RadioSet(c, owner, 1);
    case kDlgWhichMember:
      if (CheckState(c) == 0) return 0;
      if (lParam != 0) *reinterpret_cast<DlgControl**>(lParam) = c;
      return kDlgHandled;
    default:
      break;
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}

int32_t PushButtonClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                            LPARAM lParam) {
  if (message == kDlgClassInit || message == kDlgClassExit) return ClassMessage(message, wParam);
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  DlgHeader* h = DlgHeaderOf(c);
  switch (message) {
    case kDlgApply:
      return Attach(c);
    case kMsgStyle: {
      if ((wParam & 1) != 0 && h != nullptr && h->currentPage != DlgOffsetOf(c)) {
        int n = 0;
        if (DlgControl* top = DlgTopElements(h, &n))
          DlgBroadcast(top, n, owner, kDlgSetPage, 0, DlgOffsetOf(c), reinterpret_cast<LPARAM>(c));
        h->currentPage = DlgOffsetOf(c);
      }
      std::memcpy(reinterpret_cast<uint8_t*>(c) + 38, &wParam, 2);
      if (c->window != 0) SendMessage(c->window, BM_SETSTYLE, wParam, 0);
      return 0;
    }
    case kDlgNotify:
      if (wParam == kNoteClicked) {
        if (h != nullptr && (Byte(reinterpret_cast<DlgControl*>(h), 15) & kDefaultPressed) != 0) return 0;
        if (h != nullptr) Byte(reinterpret_cast<DlgControl*>(h), 15) |= kDefaultPressed;
        return EnterAction(c);
      }
      if (wParam == kNoteKey) {
        if (static_cast<uint16_t>(lParam) != VK_SPACE) return 0;
        const int32_t r = EnterAction(c);
        return r < 0 ? r : 1;
      }
      break;
    case kDlgActivate:
    case kMsgActivated2: {
      c->flags |= kButtonTouched;
      if ((Byte(c, 43) & kGroupBroadcast) != 0 && c->members != 0) {
        if (DlgControl* group = DlgElementAt(c, c->members)) DlgSend(group, owner, kMsgGroupNote, 0, 4, 0);
      }
      DlgSend(c, owner, kMsgDefaultLook, 0, static_cast<uint16_t>(Byte(c, 46) & kLookBits), 0);
      DlgTriggerFire(c, kEventPressed);
      return 0;
    }
    default:
      break;
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}

// ---------------------------------------------------------------- check box

namespace {

constexpr uint16_t kMsgOneShotArm = 2171, kMsgWordSet = 2148, kMsgWordGet = 2149;
constexpr uint16_t kEventChanged = 1, kEventOn = 4, kEventOff = 5, kEventIndeterminate = 7;
constexpr uint16_t kHdrAutoFill = 0x0100;   // the dialog is being filled automatically
constexpr uint16_t kCheckKeyDelete = 6164;
constexpr int32_t kCheckNoMemory = -1;

CheckBoxData* CheckData(DlgControl* c) { return static_cast<CheckBoxData*>(FarRefNear(c->privateData)); }

bool ThreeStates(const DlgControl* c) {
  const uint8_t style = c->classBytes38[0] & 0x0F;
  return style == BS_3STATE || style == BS_AUTO3STATE;
}

uint8_t NextState(const DlgControl* c, const CheckBoxData* d) {
  if (!ThreeStates(c)) return d->state == 0 ? 1 : 0;
  if (d->state == 0) return d->indeterminateSeen != 0 ? 2 : 1;
  return d->state == 1 ? 0 : 1;
}

int32_t CheckSet(DlgControl* c, HWND owner, uint8_t state) {
  CheckBoxData* d = CheckData(c);
  if (d == nullptr) return 0;
  DlgHeader* h = DlgHeaderOf(c);
  const bool filling = h != nullptr && (h->flags & kHdrAutoFill) != 0;
  if (state != d->state) {
    DlgTriggerFire(c, kEventChanged);
    if (state == 1) DlgTriggerFire(c, kEventOn);
    else if (state == 2) DlgTriggerFire(c, kEventIndeterminate);
    else if (d->oneShot != 0) d->oneShot = 0;
    else DlgTriggerFire(c, kEventOff);
  }
  d->state = state;
  if (!filling) c->flags |= kDlgFlagFreeData;
  else if (state == 2) d->indeterminateSeen = 1;
  if ((Byte(c, 43) & kGroupBroadcast) != 0 && c->members != 0 && c->count != 0) {
    if (DlgControl* members = DlgElementAt(c, c->members))
      DlgArraySend(members, c->count, owner, kMsgGroupNote, 4, state, reinterpret_cast<LPARAM>(c));
  }
  if (c->window != 0) SendMessage(c->window, BM_SETCHECK, state, 0);
  return 0;
}

}  // namespace

int32_t CheckBoxClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  if (message == kDlgClassInit || message == kDlgClassExit) return ClassMessage(message, wParam);
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgPrepare:
      if (c->privateData == 0) {
        void* block = DlgBlockAlloc(sizeof(CheckBoxData));
        if (block == nullptr) return kCheckNoMemory;
        c->privateData = FarRefOf(block);
      }
      break;
    case kDlgFreeData:
      break;   // the default frees the data
    case kDlgKey: {
      CheckBoxData* d = CheckData(c);
      if (d == nullptr) return 0;
      if (wParam == ' ' || static_cast<uint32_t>(lParam) == ' ') return CheckSet(c, owner, NextState(c, d));
      if (static_cast<uint32_t>(lParam) == kCheckKeyDelete) return CheckSet(c, owner, 0);
      return 0;
    }
    case kDlgGetCheck: {
      const CheckBoxData* d = CheckData(c);
      return d != nullptr ? d->state : 0;
    }
    case kDlgSetCheck:
      return CheckSet(c, owner, static_cast<uint8_t>(wParam));
    case kDlgUpdate:
      if (c->window != 0 && CheckData(c) != nullptr) SendMessage(c->window, BM_SETCHECK, CheckData(c)->state, 0);
      return 0;
    case kMsgReadBack:
      if (c->window != 0 && CheckData(c) != nullptr)
        CheckData(c)->state = static_cast<uint8_t>(SendMessage(c->window, BM_GETCHECK, 0, 0));
      return 0;
    case kDlgApply: {
      const int32_t r = Attach(c);
      if (r != 0) return r;
      if (CheckData(c) != nullptr) SendMessage(c->window, BM_SETCHECK, CheckData(c)->state, 0);
      break;
    }
    case kDlgNotify:
      if (wParam == kNoteClicked && CheckData(c) != nullptr) return CheckSet(c, owner, NextState(c, CheckData(c)));
      break;
    case kDlgActivate:
      if (CheckData(c) != nullptr) return CheckSet(c, owner, NextState(c, CheckData(c)));
      return 0;
    case kMsgWordSet:
      if (CheckData(c) != nullptr && wParam < 3) CheckData(c)->words[wParam] = static_cast<uint16_t>(lParam);
      return 0;
    case kMsgWordGet:
      return CheckData(c) != nullptr && wParam < 3 ? CheckData(c)->words[wParam] : 0;
    case kMsgOneShotArm:
      if (CheckData(c) != nullptr && CheckData(c)->state != 0) CheckData(c)->oneShot = 1;
      return 0;
    default:
      break;
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}
