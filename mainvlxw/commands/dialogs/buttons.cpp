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
#include "view.h"
#include "wincontext.h"
#include "addinprop.h"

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

constexpr int kGroupTitleMax = 128;
constexpr int16_t kGroupTitleIndent = 8, kGroupTitleGap = 2;
bool GroupBoxDrawsItself(const DlgControl* c);
void GroupBoxPaint(DlgControl* c, HWND window);

// The button class this one is made from, and where its element is kept.
struct ButtonClass {
  // One registration serves the push, radio, check and group box classes. systemProc is the system
  // button's own procedure, to which messages are passed on; elementIndex is the byte offset of
  // the element reference in the window's extra bytes; pressed is the window that a mouse press
  // went down on, or 0.
  bool registered = false;
  WNDPROC systemProc = nullptr;
  int elementIndex = 0;
  HWND pressed = 0;
};
ButtonClass g_class;

DlgControl* ElementOfWindow(HWND window) {
  // Windows clears the extra bytes of a new window, so the value is 0 until Attach stores the
  // reference. Messages sent during creation come through here too, which is why the window
  // procedure tests for a null element.
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.elementIndex))));
}

uint32_t CheckState(const DlgControl* c) {
  uint32_t v;
  // Offset 26 is not a multiple of four, so the 32-bit state is copied by bytes and not read
  // through a cast pointer.
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(c) + 26, 4);
  return v;
}
void CheckStateSet(DlgControl* c, uint32_t v) { std::memcpy(reinterpret_cast<uint8_t*>(c) + 26, &v, 4); }
uint8_t& Byte(DlgControl* c, int offset) { return reinterpret_cast<uint8_t*>(c)[offset]; }

int32_t Attach(DlgControl* c) {
  DlgHeader* h = DlgHeaderOf(c);
  // Links element and window both ways: c->window leads to the window, the extra bytes lead back
  // to the element. A dialog without a window, or without a child of this id, gives -10 and
  // changes nothing.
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
  // The event is 4 for checking and 5 for unchecking, and it fires before the state is stored, so
  // code run by the trigger still finds the old state.
  if (c->triggerCount != 0) DlgTriggerFire(c, static_cast<uint16_t>(kEventChecked + (state == 0 ? 1 : 0)));
  CheckStateSet(c, state);
  // Only checking notifies the group, which keeps the notes from going round in circles. With A
  // checked and B clicked, B stores 1 and notifies the members; A stores 0 and sends no notes, and
  // B passes over a note that names B itself.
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

// ---------------------------------------------------------------- group box

// Without the three-dimensional look the group box draws its own etched
// frame; with it the system draws the group box.
bool GroupBoxDrawsItself(const DlgControl* c) {
  const DlgHeader* h = DlgHeaderOf(c);
  return h != nullptr && (h->flags & kDlgHdrNo3D) != 0;
}

// The title's rectangle and length: in the element's style table (word 54)
// when it has one, measured when the dialog window opens.
struct GroupTitle {
  RECT rect;
  int length;
};

GroupTitle GroupTitleMeasure(HWND window) {
  GroupTitle t{};
  char text[kGroupTitleMax] = {};
  t.length = GetWindowText(window, text, sizeof text);
  HDC dc = GetDC(window);
  const HFONT font = static_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SIZE extent{};
  // An empty title is measured as one blank, because the text height is still needed for placing
  // the frame's top line; its width is set to 0 below.
  GetTextExtentPoint(dc, t.length > 0 ? text : " ", t.length > 0 ? t.length : 1, &extent);
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(window, dc);
  // A text 50 wide gives 50 + 2 * 2 = 54, so the title reaches from 8 to 62.
  const int width = t.length > 0 ? extent.cx + 2 * kGroupTitleGap : 0;
  t.rect = RECT{kGroupTitleIndent, 0, static_cast<int16_t>(kGroupTitleIndent + width), static_cast<int16_t>(extent.cy)};
  return t;
}

uint8_t* GroupStyleTable(DlgControl* c, uint16_t bytes) {
  uint16_t table = 0;
  std::memcpy(&table, reinterpret_cast<const uint8_t*>(c) + 54, 2);
  if (table == 0) return nullptr;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(c, &size);
  // The table's offset counts from the start of the definition block. Null means no table or one
  // that would run past the block's end; the title is then measured anew at each paint.
  if (base == nullptr || static_cast<uint32_t>(table) + bytes > size) return nullptr;
  return base + table;
}

void GroupTitleStore(DlgControl* c, const GroupTitle& t) {
  uint8_t* table = GroupStyleTable(c, 10);
  if (table == nullptr) return;
  const int16_t words[5] = {t.rect.left, t.rect.top, t.rect.right, t.rect.bottom, static_cast<int16_t>(t.length)};
  std::memcpy(table, words, sizeof words);
}

GroupTitle GroupTitleOf(DlgControl* c, HWND window) {
  const uint8_t* table = GroupStyleTable(c, 10);
  if (table == nullptr) return GroupTitleMeasure(window);
  int16_t words[5];
  std::memcpy(words, table, sizeof words);
  return GroupTitle{RECT{words[0], words[1], words[2], words[3]}, words[4]};
}

void GroupBoxPaint(DlgControl* c, HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  const GroupTitle title = GroupTitleOf(c, window);
  // The top line runs through the middle of the title: a title 16 high puts it 8 below the
  // window's upper edge.
  const int top = (title.rect.bottom - title.rect.top) / 2;
  // The dialog's description box shows the lines the other way round.
  const DlgHeader* h = DlgHeaderOf(c);
  const bool described = h != nullptr && h->description == DlgOffsetOf(c);
  const COLORREF dark = RGB(128, 128, 128), light = RGB(255, 255, 255);
  HPEN first = CreatePen(PS_SOLID, 1, described ? light : dark), second = CreatePen(PS_SOLID, 1, described ? dark : light);
  HGDIOBJ oldPen = SelectObject(dc, first);
  // With the empty brush Rectangle draws the outline alone and leaves the area inside untouched.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Two outlines one pixel apart give the etched look. Rectangle leaves out its right and bottom
  // limits, so in a window 100 wide the first ends at column 98 and the second at column 99.
  Rectangle(dc, client.left, client.top + top, client.right - 1, client.bottom - 1);
  SelectObject(dc, second);
  Rectangle(dc, client.left + 1, client.top + top + 1, client.right, client.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(first);
  DeleteObject(second);
  if (title.length > 0) {
    // The lines stop where the title stands.
    FillRect(dc, &title.rect, DialogBackBrush());
    char text[kGroupTitleMax] = {};
    const int n = GetWindowText(window, text, sizeof text);
    const HFONT font = static_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != 0 ? SelectObject(dc, font) : 0;
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = title.rect;
    DrawText(dc, text, n, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    SetBkMode(dc, mode);
    if (oldFont != 0) SelectObject(dc, oldFont);
  }
  EndPaint(window, &ps);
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
      // The press is forgotten at any release, here or over another of these windows, before a
      // message goes out. A click counts when press and release hit the same window and the
      // release lies inside it.
      const bool wasPressed = g_class.pressed == window;
      g_class.pressed = 0;
      RECT r{};
      GetClientRect(window, &r);
      // The coordinates are signed: a release 5 pixels left of the window arrives as 0xFFFB and
      // must read as -5, not 65531.
      const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
      if (wasPressed && c != nullptr && x >= 0 && y >= 0 && x <= r.right && y <= r.bottom)
        DlgSend(c, owner, kDlgNotify, 0, kNoteClicked, 0);
      break;
    }
    case WM_LBUTTONDBLCLK:
      // The second press of a double-click comes as this message in place of WM_LBUTTONDOWN, so it
      // must note the window itself or the release after it would not count as a click.
      g_class.pressed = window;
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kNoteDoubleClick, 0);
      break;
    case kMsgElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    case WM_PAINT:
      if (c != nullptr && c->classNumber == kClassGroupBox && GroupBoxDrawsItself(c)) {
        GroupBoxPaint(c, window);
        return 0;
      }
      break;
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
  // The element reference goes behind the bytes the system class uses itself: if that class had 6,
  // the index would be 6 and the new size 10. Overlapping them would damage the system button's
  // own data.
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
  // The registration is not counted: the first class to exit takes it away, and the exit messages
  // of the other classes end at this test.
  if (!g_class.registered) return;
  UnregisterClass(kGimbuttonClass, instance);
  g_class.registered = false;
}

HFONT DialogFontCreate(HDC dc) {
  LOGFONT lf{};
  GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kDialogFontFace);
  // A negative height asks for the size of the characters without the internal leading. At 96 dots
  // per inch 8 points give 8 * 96 / 72 = 10.67, rounded by MulDiv to 11, so -11 is stored.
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
        // A click stores the state before kEventClicked fires; kDlgActivate below does it the
        // other way round, so its trigger finds the old state.
        const int32_t r = RadioSet(c, owner, 1);
        DlgTriggerFire(c, kEventClicked);
        return r;
      }
      if (wParam == kNoteUncheck) {
        // The sender may get its own note back, and members that are already off need no event;
        // both cases end here.
        if (reinterpret_cast<DlgControl*>(lParam) == c || CheckState(c) == 0) return 0;
        const int32_t r = RadioSet(c, owner, 0);
        if (r < 0) SetError(static_cast<int16_t>(r));
        return r;
      }
      break;
    case kDlgKey:
      // Space, like a click, can only check the button; pressing it again leaves it checked.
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
      // A button given a style with bit 0 set becomes the current page, named by its own offset.
      // If it is the current page already, the broadcast to the top elements is left out.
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
        // The bit is set before the Enter action runs, so a second click that arrives during the
        // action, or at any time while the bit stands, returns 0 and does nothing.
        if (h != nullptr && (Byte(reinterpret_cast<DlgControl*>(h), 15) & kDefaultPressed) != 0) return 0;
        if (h != nullptr) Byte(reinterpret_cast<DlgControl*>(h), 15) |= kDefaultPressed;
        return EnterAction(c);
      }
      if (wParam == kNoteKey) {
        // Space runs the same action but does not look at the bit a click sets. An error is passed
        // on; other answers become 1.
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

constexpr uint16_t kMsgOneShotArm = 2171, kMsgWordSet = 2148, kMsgWordGet = 2149, kMsgSelectionAttrs = 2162;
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
  // While no indeterminate state has been seen, a three-state box goes 0, 1, 0. Once automatic
  // filling has set state 2, it goes 0, 2, 1, 0, so that state can be reached again by clicking.
  if (d->state == 0) return d->indeterminateSeen != 0 ? 2 : 1;
  return d->state == 1 ? 0 : 1;
}

int32_t CheckSet(DlgControl* c, HWND owner, uint8_t state) {
  CheckBoxData* d = CheckData(c);
  if (d == nullptr) return 0;
  DlgHeader* h = DlgHeaderOf(c);
  const bool filling = h != nullptr && (h->flags & kHdrAutoFill) != 0;
  // Setting the present state again fires nothing, though the steps below still run. A change
  // fires kEventChanged, then the event of the new state, both before the state is stored. An
  // armed oneShot swallows one kEventOff and is then spent.
  if (state != d->state) {
    DlgTriggerFire(c, kEventChanged);
    if (state == 1) DlgTriggerFire(c, kEventOn);
    else if (state == 2) DlgTriggerFire(c, kEventIndeterminate);
    else if (d->oneShot != 0) d->oneShot = 0;
    else DlgTriggerFire(c, kEventOff);
  }
  d->state = state;
  // This is the changed mark that ChangedMarksClear takes off for the action trigger. Automatic
  // filling does not set it; a state 2 set that way is remembered for NextState.
  if (!filling) c->flags |= kDlgFlagFreeData;
  else if (state == 2) d->indeterminateSeen = 1;
  if ((Byte(c, 43) & kGroupBroadcast) != 0 && c->members != 0 && c->count != 0) {
    if (DlgControl* members = DlgElementAt(c, c->members))
      DlgArraySend(members, c->count, owner, kMsgGroupNote, 4, state, reinterpret_cast<LPARAM>(c));
  }
  if (c->window != 0) SendMessage(c->window, BM_SETCHECK, state, 0);
  return 0;
}

// Two display attributes of the current selection by the designator pair
// that wParam names; the first is kept one higher.
int32_t SelectionAttrsRead(DlgControl* c, uint16_t extra, uint16_t which) {
  CheckBoxData* d = CheckData(c);
  if (d == nullptr) return 0;
  struct Pair {
    uint32_t first, second;
  };
  static constexpr Pair kPairs[] = {{0x035D6C00, 0x03626C00}, {0x036A6C00, 0x036E6C00}, {0x036B6C00, 0x036F6C00},
                                    {0x036D6C00, 0x03706C00}, {0x036C6C00, 0x03716C00}};
  // With extra 0 and which 2, the third pair is used; a which of 0, 5 or above, or any nonzero
  // extra, falls back to the first pair.
  const Pair& p = extra == 0 && which >= 1 && which <= 4 ? kPairs[which] : kPairs[0];
  uint16_t values[2] = {0, 0};
  const uint32_t designators[2] = {p.first, p.second};
  for (int i = 0; i < 2; ++i) {
    uint16_t mode = ModeIndicatorGet();
    // A designator is passed in halves: 0x035D6C00 goes as 0x035D and 0x6C00. mode is read anew
    // for each call because the call gets its address.
    PropertyDispatch(static_cast<uint16_t>(designators[i] >> 16), static_cast<uint16_t>(designators[i]), &values[i],
                     &mode, kPropContextNone, sizeof values[i]);
  }
  d->words[1] = static_cast<uint16_t>(values[0] + 1);
  d->words[2] = values[1];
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
      // A space is accepted in either parameter. A key not known here ends with 0 and does not
      // reach the default procedure.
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
      // Unlike the radio button, which returns at this point, the check box lets the default
      // procedure handle kDlgApply as well.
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
      // Indexes from 3 up are ignored here and read as 0 by kMsgWordGet. SelectionAttrsRead also
      // writes words 1 and 2, so it replaces what was set there.
      if (CheckData(c) != nullptr && wParam < 3) CheckData(c)->words[wParam] = static_cast<uint16_t>(lParam);
      return 0;
    case kMsgWordGet:
      return CheckData(c) != nullptr && wParam < 3 ? CheckData(c)->words[wParam] : 0;
    case kMsgOneShotArm:
      // Arming works while the box is on or indeterminate, as the flag is there to hold back the
      // next kEventOff.
      if (CheckData(c) != nullptr && CheckData(c)->state != 0) CheckData(c)->oneShot = 1;
      return 0;
    case kMsgSelectionAttrs:
      return SelectionAttrsRead(c, extra, wParam);
    default:
      break;
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}

// ---------------------------------------------------------------- group box

int32_t GroupBoxClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  if (message == kDlgClassInit || message == kDlgClassExit) return ClassMessage(message, wParam);
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgApply: {
      const int32_t r = Attach(c);
      if (r != 0) {
        SetError(static_cast<int16_t>(r));
        return r;
      }
      // The title is measured after Attach because the window supplies its text and font;
      // GroupBoxPaint then uses the stored numbers.
      if (GroupBoxDrawsItself(c)) GroupTitleStore(c, GroupTitleMeasure(c->window));
      return 0;
    }
    case kDlgNotify:
      if (wParam == kNoteClicked) {
        // A click on the frame goes to the group's Enter target.
        DlgControl* to = c->enter != 0 ? DlgElementAt(c, c->enter) : nullptr;
        if (to == nullptr) return 0;
        WindowContext* ctx = DlgContextOf(c);
        // The move starts from the context's current element, or from the group box when there is
        // no context. The kDlgLinkActivate bit of the same link word goes along as a yes or no.
        return DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : c, to, (c->enter & kDlgLinkActivate) != 0);
      }
      break;
    default:
      break;
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}
