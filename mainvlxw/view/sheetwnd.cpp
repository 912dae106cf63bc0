// The worksheet window: its classes, its child windows and their layout,
// and the window procedures that turn Windows messages into calls of the
// routines kept in the window's record.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>
#include <win/dialogs.h>

#include <cstring>

#include "command.h"
#include "drawobj.h"
#include "drawtool.h"
#include "exchange.h"
#include "fmtstate.h"
#include "keyboard.h"
#include "msgnum.h"
#include "neighbours.h"
#include "printer.h"
#include "shell.h"
#include "slots.h"
#include "startup_internal.h"
#include "undo.h"
#include "view.h"
#include "wincontext.h"

namespace {

// The pointer outlives deactivation: activation sets it, a later activation replaces it, and
// SheetWindowChildrenFree clears it when its window goes, so code here must still test it for
// null.
WindowRec* g_current = nullptr;   // the current worksheet window
uint16_t g_sheetActive = 0;       // the activation flag of the last worksheet window told
// Set by the system menu's size and move commands, so that only the WM_SIZE or WM_MOVE that
// follows such a command is recorded as a macro; any WM_COMMAND drops both marks.
uint16_t g_recordSize = 0, g_recordMove = 0;
uint8_t g_firstDc = 0;            // the cell-area device context was taken once
HWND g_lastChildClick = 0;        // a left-button press in a child
WNDPROC g_sysScroll = nullptr;    // the system scroll-bar procedure
uint8_t g_classes = 0;            // 1 "VLXWMacroTraceClass", 2 "VLXWKeyEdit"

constexpr uint16_t kKeywordWindow = 3755;
constexpr uint16_t kKeywordWindowState = 3756;
constexpr uint16_t kTextMinimize = 4061, kTextMaximize = 4062, kTextRestore = 4063;
constexpr uint16_t kKeywordDisplay = 3900;
constexpr uint16_t kTextTabs = 7039, kTextTabsOff = 7172, kTextTabsOn = 7173;
constexpr uint16_t kBitmapHSplit = 207, kBitmapVSplit = 206, kBitmapTabToggle = 237;
constexpr uint16_t kBitmapTabButtonUp = 270, kBitmapTabButtonDown = 295;
constexpr uint16_t kSubKindScrollBars = 29;
constexpr uint16_t kChangeTabs = 98;
constexpr uint8_t kJournalViewChange = 16;

// The bar sizes are what the sheet area gives up along its right and bottom edges; the arrow sizes
// are also the width and height of the split boxes.
struct BarMetrics {
  int hBarHeight, hArrowWidth, vBarWidth, vArrowHeight;
};
BarMetrics Bars() {
  return {GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CXVSCROLL),
          GetSystemMetrics(SM_CYVSCROLL)};
}

// The module handle must be the same for registering and unregistering a class, so both go through
// here.
HINSTANCE Instance() { return g_startup.instance ? g_startup.instance : KernelProgramInstance(); }

// Null when the window has no worksheet view; TabsShown and BarsShown then answer false, and the
// two setters change nothing.
WindowDisplayOptions* Options(WindowRec* r) {
  WorksheetViewRecord* v = WindowSheetView(r);
  return v ? &v->options : nullptr;
}

// The view record that holds a window's current layout: the live one for
// the current window.
WindowViewRec* ViewOf(WindowRec* r) {
  // The current window's own record may lag behind g_currentView, so pane counts and split
  // positions must be read through here and not from the record directly.
  if (r == g_current) return &g_currentView;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v ? &v->view : nullptr;
}

// With three panes the tab strips are not laid out even if the tabs option is on, so layout and
// mouse translation both test this beside TabsShown.
bool ThreePanes(WindowRec* r) {
  const WindowViewRec* v = ViewOf(r);
  return v && v->paneCount == 3;
}

bool TabsShown(WindowRec* r) {
  const WindowDisplayOptions* o = Options(r);
  return o && o->tabsShown;
}
bool BarsShown(WindowRec* r) {
  const WindowDisplayOptions* o = Options(r);
  return o && o->scrollBarsShown;
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool IsMenuMessage(UINT m) {
  return m == WM_INITMENU || m == WM_INITMENUPOPUP || m == WM_MENUSELECT || m == WM_MENUCHAR ||
         m == WM_ENTERIDLE || m == WM_ENTERMENULOOP || m == WM_EXITMENULOOP;
}

// The condition groups as (filter mode and indicator) ? 0 : 1: scrolling is refused only while the
// filter is in scroll mode and the mode indicator is something other than 5.
LRESULT MayScroll() { return MessageFilterMode() == kFilterScroll && ModeIndicatorGet() != 5 ? 0 : 1; }

// ------------------------------------------------------------- recording

struct FrameSizes {
  int frameW, frameH, border, caption;
};
// Used to turn the client origin and size that WM_MOVE and WM_SIZE carry into the outer window's
// position and size, which is what the recorded macro holds.
FrameSizes Frames() {
  return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYBORDER),
          GetSystemMetrics(SM_CYCAPTION)};
}

void RecordWindowState(uint16_t text) { RecordMacro("{%m \"%i\"}", 0, kKeywordWindowState, text); }

// ------------------------------------------------------ WM_CREATE and more

int SheetWindowCreated(HWND h, LPARAM l) {
  // An MDI child's creation data is the MDICREATESTRUCT, and its lParam carries the window record.
  // Either pointer missing means there is no record to bind, and creation fails.
  auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
  auto* mc = cs ? static_cast<MDICREATESTRUCT*>(cs->lpCreateParams) : nullptr;
  WindowRec* r = mc ? reinterpret_cast<WindowRec*>(mc->lParam) : nullptr;
  if (!r) return -1;
  r->window = h;
  // Attached before the children are made, because messages sent during their creation look the
  // record up from this window.
  WindowRecAttach(h, r);
  r->childId = static_cast<uint16_t>(GetWindowWord(h, GWW_ID));
  // A left edge of -1 marks the update rectangle as empty; the painter pass and the paint handler
  // use the same mark.
  r->updateLeft = -1;
  ZCO_TOOLINST* instance = nullptr;
  if (r->kind == kWindowWorksheet) {
    if (!SheetWindowChildrenCreate(r)) {
      // Detached before failing, so that the WM_DESTROY that follows a refused creation has no
      // record to free a second time. The cleared lParam leaves no record in the creation data
      // either.
      WindowRecAttach(h, nullptr);
      mc->lParam = 0;
      return -1;
    }
    instance = ContextInstanceCreate(ContextById(kContextWorksheet));
    g_sheetActive = 1;
  } else if (r->kind == kWindowOwnClass) {
    instance = ContextInstanceCreate(static_cast<WindowContext*>(WindowServicePendingContext()));
  } else {
    instance = ContextInstanceCreate(ContextById(kContextTranscript));
  }
  // The record's own create routine runs last and may refuse with any nonzero value. Everything
  // made above is then undone: the context instance, the children of a worksheet, and the tie to
  // the record.
  if (r->create && r->create(r) != 0) {
    if (instance) ContextInstanceDestroy(instance);
    if (r->kind == kWindowWorksheet) SheetWindowChildrenFree(r);
    WindowRecAttach(h, nullptr);
    mc->lParam = 0;
    return -1;
  }
  // Bound only once creation can no longer fail; until then this routine must destroy the instance
  // itself.
  if (instance) WindowContextBind(h, instance);
  return 0;
}

// The order matters: the active flag and the current window are set before the record's activation
// routine runs, so that routine already sees the new state. The context and the repaint come after
// it, on activation only.
void SheetWindowActivated(HWND h, WindowRec* r, WPARAM flag) {
  r->active = flag ? 1 : 0;
  if (r->kind == kWindowWorksheet) {
    g_sheetActive = r->active;
    // Deactivation leaves the current window as it was, so commands still have a worksheet to work
    // on while a window of another kind is active.
    if (flag) CurrentWindowSet(r);
  }
  if (r->activation) r->activation(r);
  if (!flag) return;
  // The background mark is good for one activation: it is cleared here, and the context activation
  // and immediate repaint are skipped that once.
  if (r->background) {
    r->background = 0;
    return;
  }
  if (ZCO_TOOLINST* inst = WindowContextOf(h)) ContextInstanceActivate(inst);
  // While undo replays, the repaint is left to the ordinary WM_PAINT rather than forced in the
  // middle of the replay.
  if (!UndoReplaying()) UpdateWindow(h);
}

// Answers 1 when the keyboard layer took the key.
int SheetKeyMessage(UINT m, WPARAM w) {
  // While a drawn object is dragged, Esc and the arrows are the drag's.
  if (m == WM_KEYDOWN && DrawLayerDragKey(static_cast<uint16_t>(w))) return 1;
  // So are they while a drawing tool draws.
  if (m == WM_KEYDOWN && DrawToolDragKey(static_cast<uint16_t>(w))) return 1;
  // Shift and Ctrl change what a mouse action means, so the mouse code is told of them even if the
  // pointer does not move. The key still goes on to the translation below.
  if ((w == VK_SHIFT || w == VK_CONTROL) && (m == WM_KEYDOWN || m == WM_KEYUP)) {
    if (g_current && g_current->children) MouseKeyState(g_current->children->area, w, m == WM_KEYDOWN);
    if (w == VK_SHIFT && m == WM_KEYUP) SheetMouseShiftEnd();
  }
  return KeyMessageTranslate(m, w, 1, 1);
}

// Mouse messages that reach the worksheet window itself, not one of its children. An icon leaves
// them to Windows; an inactive window only shows the mode's cursor and does not act on the point.
LRESULT SheetMouseMessage(HWND h, WindowRec* r, UINT m, WPARAM w, LPARAM l) {
  if (IsIconic(h)) return DefMDIChildProc(h, m, w, l);
  if (r && r->active)
    MouseDispatch(h, m, w, static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l))));
  else
    ModeCursorShow();
  // The default procedure still runs for its side effects, such as activating the window; its
  // result is dropped and the caller gets 1.
  DefMDIChildProc(h, m, w, l);
  return 1;
}

// A mouse message of the cell area or a box goes to the parent's dispatch
// in the parent's client coordinates.
LRESULT ChildMouseForward(HWND h, UINT m, WPARAM w, LPARAM l, bool area) {
  // Both the sheet area and the split boxes come through here. The point goes to the screen and
  // back, so it is right for any child wherever the layout put it.
  HWND parent = GetParent(h);
  WindowRec* r = WindowRecOf(parent);
  if (r && r->active) {
    POINT p{static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l)))};
    ClientToScreen(h, &p);
    ScreenToClient(parent, &p);
    // The area window starts below the upper tab strip, so taking the strip off turns parent
    // coordinates into area coordinates. With a strip of 20, area point y 5 is 25 in the parent
    // and 5 again here. The test must match the one in SheetWindowLayout.
    if (area && TabsShown(r) && !ThreePanes(r)) p.y = static_cast<int16_t>(p.y - TabStripHeight());
    MouseDispatch(parent, m, w, p.x, p.y);
  } else {
    ModeCursorShow();
  }
  DefWindowProc(h, m, w, l);
  return 1;
}

// The pointer's shape over the sheet area or a split box of the active
// window: the point in the area's coordinates, the keys as they are held.
bool AreaCursorSet(HWND h) {
  WindowRec* r = WindowRecOf(GetParent(h));
  if (!r || !r->active || !r->children || !r->children->area) return false;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(r->children->area, &p);
  uint16_t keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  return SheetCursorSet(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), keys) != 0;
}

// The default procedure's hit code is passed through the message filter, whose answer is what
// Windows gets, so the filter can change what the pointer appears to be over.
LRESULT HitTest(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT hit) {
  const int checked = MessageFilterCheck(static_cast<int>(hit), h, w, l);
  (void)m;
  return checked;
}

}  // namespace

// ------------------------------------------------------------ registration

int SheetClassesRegister() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = MacroTraceWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = Instance();
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "VLXWMacroTraceClass";
  if (!RegisterClass(&wc)) return 0;
  // Each bit is set as soon as its class exists, so if the second registration fails,
  // SheetClassesUnregister still removes the first.
  g_classes |= 1;
  wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SheetWndProc;
  wc.cbWndExtra = 12;
  wc.hInstance = Instance();
  // Without the resource module the class is registered with no icon instead of failing.
  wc.hIcon = g_frameHandles.resources ? LoadIcon(g_frameHandles.resources, MAKEINTRESOURCE(204)) : 0;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "VLXWKeyEdit";
  if (!RegisterClass(&wc)) return 0;
  g_classes |= 2;
  return 1;
}

bool SheetClassesUnregister() {
  bool all = true;
  if ((g_classes & 1) && !UnregisterClass("VLXWMacroTraceClass", Instance())) all = false;
  if ((g_classes & 2) && !UnregisterClass("VLXWKeyEdit", Instance())) all = false;
  // Cleared even when a class could not be removed, so a second call tries nothing and answers
  // true.
  g_classes = 0;
  return all;
}

// --------------------------------------------------------- the procedures

LRESULT SheetWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // During WM_CREATE no record is attached yet; it arrives in the creation data and
  // SheetWindowCreated attaches it. For other messages r may be null, before that and after
  // WM_DESTROY, so each case tests it.
  WindowRec* r = m == WM_CREATE ? nullptr : WindowRecOf(h);
  switch (m) {
    case WM_CREATE:
      if (SheetWindowCreated(h, l) != 0) return -1;
      break;
    case WM_DESTROY:
      if (r) {
        // The record's destroy routine runs first, while the children, their device context and
        // the window context still exist. The record is detached last, so later messages find
        // none.
        if (r->destroy) r->destroy(r);
        if (r->kind == kWindowWorksheet) SheetWindowChildrenFree(r);
        if (ZCO_TOOLINST* inst = WindowContextOf(h)) ContextInstanceDestroy(inst);
        WindowRecAttach(h, nullptr);
      }
      break;
    case WM_MOVE:
      if (r && !IsIconic(h)) {
        // Client coordinates in an MDI frame may be negative, hence the signed casts. An icon's
        // position is not stored, so the record keeps the place of the open window.
        r->x = static_cast<int16_t>(LOWORD(LPARAM32(l)));
        r->y = static_cast<int16_t>(HIWORD(LPARAM32(l)));
        if (r->kind == kWindowWorksheet) {
          if (g_recordMove && CommandEngineState()->recorderFlags == 0) {
            const FrameSizes f = Frames();
            // From client origin to outer origin: with a frame of 4, a caption of 20 and a border
            // of 1, a client origin of 100;50 is recorded as 96;27.
            RecordMacro("{%m %d;%d}", 0, kKeywordWindow, r->x - f.frameW, r->y + f.border - f.caption - f.frameH);
          }
          g_recordMove = 0;
        }
      }
      break;
    case WM_SIZE:
      if (r && !IsIconic(h) && w != SIZE_MINIMIZED) {
        r->minimized = 0;
        int width = static_cast<int16_t>(LOWORD(LPARAM32(l)));
        int height = static_cast<int16_t>(HIWORD(LPARAM32(l)));
        if (r->kind != kWindowWorksheet) {
          r->width = static_cast<int16_t>(width);
          r->height = static_cast<int16_t>(height);
        } else {
          if (g_recordSize && CommandEngineState()->recorderFlags == 0) {
            const FrameSizes f = Frames();
            // From client size to outer size, counting the frame on both sides: with a frame of 4,
            // a caption of 20 and a border of 1, a client area of 400 by 300 is recorded as
            // 408;327.
            RecordMacro("{%m ;;%d;%d}", 0, kKeywordWindow, width + 2 * f.frameW,
                        height + 2 * f.frameH + f.caption - f.border);
            g_recordSize = 0;
          }
          // The record's width and height leave out the scroll bars but include the tab strip;
          // CurrentWindowRelayout and ScrollBarsShowSet rely on this.
          if (BarsShown(r)) {
            const BarMetrics b = Bars();
            width -= b.vBarWidth;
            height -= b.hBarHeight;
          }
          // A window too small to hold anything beside its bars keeps the last usable size in the
          // record.
          if (width >= 1 && height >= 1) {
            r->width = static_cast<int16_t>(width);
            r->height = static_cast<int16_t>(height);
          }
          // The grid comes from the stored size, not from the new one. Zero character sizes are
          // replaced by 1 to avoid a division by zero, and the grid is never less than one by one.
          if (SheetWindowChildren* c = r->children) {
            c->textLines = static_cast<int16_t>(r->height / (c->lineHeight > 0 ? c->lineHeight : 1));
            c->textColumns = static_cast<int16_t>(r->width / (c->charWidth > 0 ? c->charWidth : 1));
            if (c->textLines < 1) c->textLines = 1;
            if (c->textColumns < 1) c->textColumns = 1;
          }
        }
        // A size routine in the record takes over the layout. The fallback passes the client size
        // with the bars still in it, height first, and asks for a full layout, which ignores any
        // split.
        if (r->size)
          r->size(r);
        else if (r->kind == kWindowWorksheet)
          SheetWindowLayout(r, static_cast<int16_t>(HIWORD(LPARAM32(l))), static_cast<int16_t>(LOWORD(LPARAM32(l))),
                            1, 1);
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The transcript window has no text of its own to focus: the focus message is passed on to
      // its edit window, and the default MDI handling is skipped.
      if (r && r->kind == kWindowTranscript) {
        TranscriptFocusSet(m == WM_SETFOCUS);
        if (HWND edit = TranscriptEditWindow()) SendMessage(edit, m, w, l);
        return 0;
      }
      break;
    case WM_PAINT:
      if (r && !IsIconic(h)) r->minimized = 0;
      break;
    case WM_SETCURSOR:
      if (MouseCursorHeld()) return 1;
      break;
    case WM_MOUSEACTIVATE: {
      const UINT mouse = HIWORD(LPARAM32(l));
      const bool right = mouse == WM_RBUTTONDOWN || mouse == WM_RBUTTONUP || mouse == WM_RBUTTONDBLCLK;
      // A right click does not bring the window to the front unless the mode indicator is 1;
      // MA_NOACTIVATE still lets the mouse message through. With no active window in the program
      // the normal activation goes ahead.
      if (right && GetActiveWindow() != 0 && ModeIndicatorGet() != 1) return MA_NOACTIVATE;
      break;
    }
    case WM_NCHITTEST:
      return HitTest(h, m, w, l, DefMDIChildProc(h, m, w, l));
    case WM_COMMAND:
      g_recordSize = g_recordMove = 0;
      // Identifiers from 0xF000 up are the range of system commands and go to the default
      // procedure alone. Lower ones run in the window's context and then reach the default
      // procedure too.
      if (w < 0xF000) {
        ContextCommandRun(WindowContextOf(h), static_cast<int16_t>(w), HIWORD(LPARAM32(l)),
                          static_cast<HWND>(LOWORD(LPARAM32(l))));
      }
      break;
    case WM_SYSCOMMAND: {
      if (SystemCommandFilter(WindowContextOf(h), w)) return 0;
      const bool sheet = r && r->kind == kWindowWorksheet;
      // Windows uses the low four bits of a system command internally, so they must be masked off
      // before comparing.
      switch (w & 0xFFF0) {
        case SC_SIZE:
          if (sheet) g_recordSize = 1;
          break;
        case SC_MOVE:
          if (sheet && !IsIconic(h)) g_recordMove = 1;
          break;
        case SC_MINIMIZE:
          // The state is noted before the default procedure carries the command out, so the
          // messages it causes already find it set.
          if (r) r->minimized = 1;
          if (sheet) RecordWindowState(kTextMinimize);
          break;
        case SC_MAXIMIZE:
          if (r) r->minimized = 0;
          if (sheet) RecordWindowState(kTextMaximize);
          break;
        case SC_RESTORE:
          if (r) r->minimized = 0;
          if (sheet) RecordWindowState(kTextRestore);
          break;
        default:
          break;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (r) {
        // The high word of the message's long parameter is the bar's handle and the low word the
        // thumb position. All of it is left in the record, since the scroll routine gets nothing
        // but the record.
        HWND bar = static_cast<HWND>(HIWORD(LPARAM32(l)));
        r->scrollVertical = m == WM_VSCROLL;
        r->scrollCode = w;
        r->scrollBar = static_cast<uint16_t>(ScrollBarIndex(r, bar, m));
        r->scrollWindow = bar;
        const uint16_t pos = LOWORD(LPARAM32(l));
        // A position of 0 becomes 1, so the scroll routine never sees a thumb below 1.
        r->scrollThumb = pos ? pos : 1;
        if (r->scroll) r->scroll(r);
      }
      break;
    case WM_PARENTNOTIFY:
      if (w == WM_LBUTTONDOWN) {
        // For a button press the notice carries the point in this window's client coordinates,
        // which lets the child under it be looked up. A press on the window itself clears the
        // result in the mouse branch below.
        POINT p{static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l)))};
        g_lastChildClick = ChildWindowFromPoint(h, p);
      }
      return 0;
    case WM_MDIACTIVATE:
      if (r) SheetWindowActivated(h, r, w);
      break;
    default:
      if (IsKeyMessage(m)) {
        if (SheetKeyMessage(m, w)) return 0;
        break;
      }
      if (IsMenuMessage(m)) {
        MenuLoopMessage(h, m, w, l);
        break;
      }
      if (IsMouseMessage(m)) {
        if (m == WM_LBUTTONDOWN) g_lastChildClick = 0;
        return SheetMouseMessage(h, r, m, w, l);
      }
      break;
  }
  return DefMDIChildProc(h, m, w, l);
}

namespace {
// The panes of every worksheet window share one class DC, which draws where
// the window that last asked for it lies: a window asks for it again before
// it draws, or it would draw into another window's place.
void AreaDcPlace(WindowRec* r) {
  if (!r || !r->children || !r->children->area) return;
  HDC dc = GetDC(r->children->area);
  if (!dc) return;
  r->children->areaDc = dc;
  // Releasing a class context does not destroy it, so the handle kept in the record stays usable.
  ReleaseDC(r->children->area, dc);
}
}  // namespace

LRESULT SheetAreaWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      // While a job prints, its abort procedure pumps messages between
      // pages: the panes are blanked rather than drawn through the output
      // device the job holds.
      if (PrintAbortDialog()) {
        PrintWindowBlank(h);
        return 0;
      }
      WindowRec* r = WindowRecOf(GetParent(h));
      // Must come before any drawing or clipping: the shared context may still lie over another
      // worksheet's area.
      if (r && r->kind == kWindowWorksheet && r->children && r->children->area == h) AreaDcPlace(r);
      RECT u{};
      GetUpdateRect(h, &u, FALSE);
      // Replaces whatever clip the last painter left with a region meant to cover the whole area.
      // SelectClipRgn copies the region, so it can be deleted at once.
      HRGN all = CreateRectRgn(0, 0, 16000, 16000);
      if (r && r->children && r->children->areaDc) SelectClipRgn(r->children->areaDc, all);
      DeleteObject(all);
      if (r) {
        r->updateLeft = u.left;
        r->updateTop = u.top;
        r->updateRight = u.right;
        r->updateBottom = u.bottom;
        if (r->paint) {
          // An empty update rectangle is marked by a left edge of -1 and the paint routine is not
          // called.
          if (u.left >= u.right || u.top >= u.bottom)
            r->updateLeft = -1;
          else
            r->paint(r);
        }
      }
      // Painting goes through the kept context, without BeginPaint, so the area must be validated
      // by hand or Windows would send WM_PAINT again and again.
      ValidateRect(h, nullptr);
      // If the window just painted was not the current one, the shared context now lies over it;
      // this puts it back over the current window for drawing done outside WM_PAINT.
      if (g_current) CurrentWindowSet(g_current);
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(h, m, w, l, DefWindowProc(h, m, w, l));
    case WM_COMMAND: {
      static constexpr uint16_t kDrop[] = {1, 3, 5, 8, 16};
      // Five consecutive menu identifiers stand for uneven answers: 893, for example, is index 2
      // and answers 5.
      if (w >= 891 && w <= 895) {
        DropMenuAnswerSet(kDrop[w - 891]);
        return 0;
      }
      break;
    }
    case kMsgMayScroll:
      return MayScroll();
    case WM_SETCURSOR:
      if (LOWORD(LPARAM32(l)) == HTCLIENT && AreaCursorSet(h)) return 1;
      break;
    case WM_TIMER:
      if (w == kMouseCaptureTimer) {
        MouseCaptureTick();
        return 0;
      }
      break;
    default:
      if (IsMouseMessage(m)) return ChildMouseForward(h, m, w, l, true);
      break;
  }
  return DefWindowProc(h, m, w, l);
}

LRESULT SplitWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The window word holds the box's index, stored just after the window is created. Messages sent
  // during creation therefore read 0.
  const int kind = GetWindowWord(h, 0);
  switch (m) {
    case WM_MOVE:
      InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      const uint16_t bitmap = kind == kBoxHSplit ? kBitmapHSplit : kind == kBoxVSplit ? kBitmapVSplit : kBitmapTabToggle;
      // The corner box has no picture. It, a missing resource module and a bitmap that fails to
      // load all end in the plain grey fill.
      HBITMAP bmp = kind == kBoxCorner || !g_frameHandles.resources ? 0 : LoadBitmap(g_frameHandles.resources, MAKEINTRESOURCE(bitmap));
      if (bmp) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bmp);
        BITMAP bm{};
        GetObject(bmp, sizeof bm, &bm);
        StretchBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        // The bitmap must be out of the memory context before it is deleted, since GDI does not
        // delete a selected object properly.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
      } else {
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(h, m, w, l, DefWindowProc(h, m, w, l));
    case WM_LBUTTONDOWN:
      if (kind == kBoxTabToggle) {
        // The setter answers the old state, so the macro records the opposite: tabs that were on
        // are recorded as off.
        const int was = SheetTabStateSet(!TabsShown(g_current));
        RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordDisplay, kTextTabs, was ? kTextTabsOff : kTextTabsOn);
        if (!OleDragOverTabs()) EngineResetToReady();
        return 0;
      }
      if (kind == kBoxCorner) return 0;
      return ChildMouseForward(h, m, w, l, true);
    case WM_RBUTTONDOWN:
      if (kind == kBoxTabToggle || kind == kBoxCorner) return 0;
      return ChildMouseForward(h, m, w, l, true);
    case kMsgMayScroll:
      return MayScroll();
    case WM_SETCURSOR:
      if ((kind == kBoxHSplit || kind == kBoxVSplit) && LOWORD(LPARAM32(l)) == HTCLIENT && AreaCursorSet(h)) return 1;
      break;
    default:
      // The split boxes' points are the sheet area's, as the area's own are.
      if (IsMouseMessage(m)) return ChildMouseForward(h, m, w, l, true);
      break;
  }
  return DefWindowProc(h, m, w, l);
}

void SheetScrollBarSystemProcSet(WNDPROC proc) { g_sysScroll = proc; }

LRESULT SheetScrollBarWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The query is answered before the system procedure sees it. Everything else goes to that
  // procedure first, and only its hit-test result is filtered afterwards.
  if (m == kMsgMayScroll) return MayScroll();
  const LRESULT r = g_sysScroll ? CallWindowProc(g_sysScroll, h, m, w, l) : DefWindowProc(h, m, w, l);
  if (m == WM_NCHITTEST) return MessageFilterCheck(static_cast<int>(r), h, w, l);
  return r;
}

// ------------------------------------------------------------ the children

int SheetWindowChildrenCreate(WindowRec* r) {
  // The record is built aside and put into r->children only at the end, so messages handled while
  // the windows are being made do not find a half-filled set.
  auto* c = static_cast<SheetWindowChildren*>(MemAllocZero(sizeof(SheetWindowChildren)));
  if (!c) return 0;
  const HWND h = r->window;
  const HINSTANCE inst = Instance();
  // Frees the context and the memory only. The child windows made so far are destroyed with their
  // parent once WM_CREATE answers -1.
  auto fail = [&] {
    if (c->areaDc && c->area) ReleaseDC(c->area, c->areaDc);
    MemFreeSized(c, sizeof(SheetWindowChildren));
    r->children = nullptr;
    return 0;
  };
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  c->area = CreateWindow("VLXWSheetArea", nullptr, kChild, 0, 0, 1, 1, h, kChildArea, inst, nullptr);
  if (!c->area) return fail();
  c->areaDc = GetDC(c->area);
  if (!c->areaDc) return fail();
  SetBkMode(c->areaDc, OPAQUE);
  if (HPALETTE pal = ProgramPalette(!g_firstDc)) {
    SelectPalette(c->areaDc, pal, FALSE);
    RealizePalette(c->areaDc);
  }
  g_firstDc = 1;
  HFONT font = CellAreaFont();
  SelectObject(c->areaDc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  // The width and height of the digit 0 in the cell font become the unit for the text grid and for
  // turning split positions into pixels. If the measurement gives nothing, 8 and 16 stand in, as
  // in WindowSplitOffset.
  const DWORD ext = GetTextExtent(c->areaDc, "0", 1);
  c->charWidth = static_cast<int16_t>(LOWORD(ext) ? LOWORD(ext) : 8);
  c->lineHeight = static_cast<int16_t>(HIWORD(ext) ? HIWORD(ext) : 16);
  c->textLines = c->textColumns = 1;

  constexpr DWORD kBar = WS_CHILD | WS_VISIBLE;
  struct BarSpec {
    HWND* slot;
    uint16_t id;
    bool vertical;
    WORD max;
  } bars[] = {{&c->vbar[0], kChildVBar1, true, 8192},
              {&c->hbar[0], kChildHBar1, false, 256},
              {&c->vbar[1], kChildVBar2, true, 8192},
              {&c->hbar[1], kChildHBar2, false, 256}};
  for (BarSpec& b : bars) {
    *b.slot = CreateWindow("VLXWScrollBar", nullptr, kBar | (b.vertical ? SBS_VERT | SBS_LEFTALIGN : SBS_HORZ | SBS_TOPALIGN),
                           0, 0, 1, 1, h, b.id, inst, nullptr);
    if (!*b.slot) return fail();
    struct {
      WORD kind;
      HWND bar;
      WORD max;
      WORD pos;
    } rq{static_cast<WORD>(b.vertical), *b.slot, b.max, 0};
    UiService(8, 0, &rq);
  }
  for (int k = 0; k < 4; ++k) {
    c->box[k] = CreateWindow("VLXWSplit", nullptr, kChild, 0, 0, 1, 1, h, static_cast<uint16_t>(kChildFirstBox + k),
                             inst, nullptr);
    if (!c->box[k]) return fail();
    // SplitWndProc tells its boxes apart by this word, so the creation order must match the box
    // constants used as indexes into c->box.
    SetWindowWord(c->box[k], 0, static_cast<WORD>(k));
  }
  WorksheetViewRecord* v = WindowSheetView(r);
  if (v) ViewOptionsInit(v);
  const int stripH = TabStripHeight();
  const int side = TabButtonSide();
  for (int t = 0; t < 2; ++t) {
    c->tab[t] = CreateWindow("VLXWTab", nullptr, kChild, 0, 0, 1, stripH, h, static_cast<uint16_t>(kChildFirstTab + t),
                             inst, nullptr);
    if (!c->tab[t]) return fail();
    // The tab-scroll button is the dialog manager's owner-drawn button; a
    // program without that class gets strips without the button.
    WNDCLASS probe{};
    if (GetClassInfo(inst, "GimODPButton", &probe) || GetClassInfo(0, "GimODPButton", &probe)) {
      HWND button = CreateWindow("GimODPButton", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | 0x0B, 0, 0, side, side,
                                 c->tab[t], static_cast<uint16_t>(kChildFirstTabButton + t), inst, nullptr);
      if (!button) return fail();
      OdpButtonSetup(button, kBitmapTabButtonUp, kBitmapTabButtonDown);
      if (v) v->tabs[t].button = button;
    }
  }
  r->children = c;
  return 1;
}

// Does nothing for a null record or one whose children are already gone, so a second call does no
// harm.
void SheetWindowChildrenFree(WindowRec* r) {
  SheetWindowChildren* c = r ? r->children : nullptr;
  if (!c) return;
  if (c->areaDc) {
    // The cell font is taken out of the context first, so that its owner can delete it later.
    SelectObject(c->areaDc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(c->area, c->areaDc);
  }
  if (WorksheetViewRecord* v = WindowSheetView(r)) ViewOptionsFree(v);
  SelectionWindowForget(r);
  MemFreeSized(c, sizeof(SheetWindowChildren));
  r->children = nullptr;
  if (g_current == r) g_current = nullptr;
}

// Takes the client height and width with the bars included. A full layout ignores the split.
// Example for the steps below: 640 by 400, bars and arrows of 16 and a strip of 20 give an area
// 624 wide and 364 high, starting at y 20.
void SheetWindowLayout(WindowRec* r, int H, int W, int invalidate, int full) {
  SheetWindowChildren* c = r ? r->children : nullptr;
  if (!c) return;
  const bool tabs = TabsShown(r) && !ThreePanes(r);
  const bool bars = BarsShown(r);
  const BarMetrics b = Bars();
  const int T = tabs ? TabStripHeight() : 0;
  int areaW = W, areaH = H - T;
  const int boxW = b.hArrowWidth, boxH = b.vArrowHeight;   // split boxes: an arrow's size
  if (bars) {
    areaW -= b.vBarWidth;
    areaH -= b.hBarHeight;
    MoveWindow(c->box[kBoxCorner], W - b.vBarWidth, H - b.hBarHeight, b.vBarWidth, b.hBarHeight, TRUE);
    MoveWindow(c->box[kBoxTabToggle], W - b.vBarWidth, 0, b.vBarWidth, b.vArrowHeight, TRUE);
  }
  // A window smaller than its bars and strip gets an empty area, not a negative size.
  if (areaW < 0) areaW = 0;
  if (areaH < 0) areaH = 0;
  MoveWindow(c->area, 0, T, areaW, areaH, TRUE);

  // At most one of the two offsets is nonzero, since two panes lie either side by side or one
  // above the other; the code below relies on that when it fills the single lower strip.
  const uint32_t side = full ? 0 : WindowSplitOffset(r, 2);
  const uint32_t stacked = full ? 0 : WindowSplitOffset(r, 1);
  const int sx = static_cast<int16_t>(LOWORD(side));
  const int sy = static_cast<int16_t>(LOWORD(stacked));
  const int yBar = H - b.hBarHeight;
  const int xBar = W - b.vBarWidth;
  RECT upper{0, 0, static_cast<int16_t>(areaW), static_cast<int16_t>(T)}, lower{};
  bool lowerShown = false;
  if (bars) {
    // Unsplit, the box sits at the left end and one bar fills the rest. With a split at 300 in a
    // window 640 wide, the first bar covers 0 to 300, the box 300 to 316 and the second bar runs
    // on to 624.
    if (!sx) {
      MoveWindow(c->box[kBoxHSplit], 0, yBar, boxW, b.hBarHeight, TRUE);
      MoveWindow(c->hbar[0], boxW, yBar, xBar - boxW, b.hBarHeight + 1, TRUE);
      ShowWindow(c->hbar[1], SW_HIDE);
      ShowWindow(c->hbar[0], SW_SHOWNA);
      // The box's rectangle is kept in the window's client coordinates and must be updated
      // together with the box, in both branches.
      c->hSplitRect[0] = 0;
      c->hSplitRect[1] = static_cast<int16_t>(yBar);
      c->hSplitRect[2] = static_cast<int16_t>(boxW);
      c->hSplitRect[3] = static_cast<int16_t>(H);
    } else {
      MoveWindow(c->hbar[0], 0, yBar, sx, b.hBarHeight + 1, TRUE);
      MoveWindow(c->box[kBoxHSplit], sx, yBar, boxW, b.hBarHeight, TRUE);
      MoveWindow(c->hbar[1], sx + boxW, yBar, xBar - sx - boxW, b.hBarHeight + 1, TRUE);
      ShowWindow(c->hbar[0], SW_SHOWNA);
      ShowWindow(c->hbar[1], SW_SHOWNA);
      c->hSplitRect[0] = static_cast<int16_t>(sx);
      c->hSplitRect[1] = static_cast<int16_t>(yBar);
      c->hSplitRect[2] = static_cast<int16_t>(sx + boxW);
      c->hSplitRect[3] = static_cast<int16_t>(H);
    }
    // The vertical bars start one arrow's height down, because the tab toggle box takes the top of
    // that column.
    const int vTop = b.vArrowHeight;
    if (!sy) {
      MoveWindow(c->box[kBoxVSplit], xBar, vTop, b.vBarWidth, boxH, TRUE);
      MoveWindow(c->vbar[0], xBar, vTop + boxH, b.vBarWidth + 1, yBar - vTop - boxH, TRUE);
      ShowWindow(c->vbar[1], SW_HIDE);
      ShowWindow(c->vbar[0], SW_SHOWNA);
      c->vSplitRect[0] = static_cast<int16_t>(xBar);
      c->vSplitRect[1] = static_cast<int16_t>(vTop);
      c->vSplitRect[2] = static_cast<int16_t>(W);
      c->vSplitRect[3] = static_cast<int16_t>(vTop + boxH);
    } else {
      // The bottom of the lower strip, so the second bar starts beside the lower pane's cells: the
      // upper strip, the upper pane and the lower strip lie above it. With a strip of 20 and an
      // offset of 160 that is 200, and the lower strip spans 180 to 200.
      const int mid = 2 * T + sy;
      MoveWindow(c->vbar[0], xBar, vTop, b.vBarWidth + 1, mid - vTop, TRUE);
      MoveWindow(c->box[kBoxVSplit], xBar, mid, b.vBarWidth, boxH, TRUE);
      MoveWindow(c->vbar[1], xBar, mid + boxH, b.vBarWidth + 1, yBar - mid - boxH, TRUE);
      ShowWindow(c->vbar[0], SW_SHOWNA);
      ShowWindow(c->vbar[1], SW_SHOWNA);
      c->vSplitRect[0] = static_cast<int16_t>(xBar);
      c->vSplitRect[1] = static_cast<int16_t>(mid);
      c->vSplitRect[2] = static_cast<int16_t>(W);
      c->vSplitRect[3] = static_cast<int16_t>(mid + boxH);
    }
    for (HWND box : c->box) ShowWindow(box, SW_SHOWNA);
  }
  // Side by side, the two strips share the top row and meet at the split. Stacked, the upper strip
  // keeps the full width and the second lies between the panes.
  if (sx) {
    upper.right = static_cast<int16_t>(sx);
    lower = {static_cast<int16_t>(sx), 0, static_cast<int16_t>(areaW), static_cast<int16_t>(T)};
    lowerShown = true;
  }
  if (sy) {
    if (invalidate) InvalidateRect(c->area, nullptr, TRUE);
    lower = {0, static_cast<int16_t>(T + sy), static_cast<int16_t>(areaW), static_cast<int16_t>(2 * T + sy)};
    lowerShown = true;
  }
  if (WorksheetViewRecord* v = WindowSheetView(r)) {
    const RECT rects[2] = {upper, lower};
    for (int t = 0; t < 2; ++t) {
      // A tab strip draws in its own window, so its rectangle is stored from 0,0 while the
      // MoveWindow below uses the parent's coordinates.
      v->tabs[t].left = 0;
      v->tabs[t].top = 0;
      v->tabs[t].right = static_cast<int16_t>(rects[t].right - rects[t].left);
      v->tabs[t].bottom = static_cast<int16_t>(rects[t].bottom - rects[t].top);
    }
    for (int t = 0; t < 2; ++t) {
      // The second strip is shown only with a split. The button is hidden along with its strip,
      // and may be absent altogether.
      const bool show = tabs && (t == 0 || lowerShown);
      if (!show) {
        ShowWindow(c->tab[t], SW_HIDE);
        if (v->tabs[t].button) ShowWindow(v->tabs[t].button, SW_HIDE);
        continue;
      }
      MoveWindow(c->tab[t], rects[t].left, rects[t].top, rects[t].right - rects[t].left, rects[t].bottom - rects[t].top,
                 TRUE);
      ShowWindow(c->tab[t], SW_SHOWNA);
      if (HWND button = v->tabs[t].button) {
        MoveWindow(button, v->tabs[t].buttonX, v->tabs[t].buttonY, v->tabs[t].buttonW, v->tabs[t].buttonH, TRUE);
        ShowWindow(button, SW_SHOWNA);
      }
    }
  }
  if (!bars) {
    for (HWND bar : c->hbar) ShowWindow(bar, SW_HIDE);
    for (HWND bar : c->vbar) ShowWindow(bar, SW_HIDE);
    for (HWND box : c->box) ShowWindow(box, SW_HIDE);
    // With the boxes hidden, their rectangles are emptied so that no old position stays behind.
    std::memset(c->hSplitRect, 0, sizeof c->hSplitRect);
    std::memset(c->vSplitRect, 0, sizeof c->vSplitRect);
  }
}

// Rebuilds the client size from the record by adding the bars back, since the record leaves them
// out: 624 with a bar of 16 gives 640. The option must therefore already hold its new value when
// this is called.
void CurrentWindowRelayout(int invalidate) {
  WindowRec* r = g_current;
  if (!r) return;
  int w = r->width, h = r->height;
  if (BarsShown(r)) {
    const BarMetrics b = Bars();
    w += b.vBarWidth;
    h += b.hBarHeight;
  }
  SheetWindowLayout(r, h, w, invalidate, 0);
}

// Answers the old state, or the undo code if the change could not be saved; in that case nothing
// has been changed. Setting the state it already has does nothing.
int ScrollBarsShowSet(int shown) {
  WindowDisplayOptions* o = Options(g_current);
  if (!o) return 0;
  const uint8_t old = o->scrollBarsShown;
  const uint8_t want = shown ? 1 : 0;
  if ((old != 0) == (want != 0)) return old;
#pragma pack(push, 1)
  // Packed, so that the saved undo block is exactly three bytes, with no padding after the old
  // value.
  struct {
    uint16_t subKind;
    uint8_t old;
  } change{kSubKindScrollBars, old};
#pragma pack(pop)
  static_assert(sizeof change == 3);
  const int u = UndoSaveBlock(kUndoKindView, &change, sizeof change);
  // Undo being switched off is no obstacle; any other code stops the change before the window is
  // touched.
  if (u != 0 && u != msg::kUndoOff) return u;
  const BarMetrics b = Bars();
  // Showing the bars takes their size from the record's width and height, hiding gives it back.
  // Together with the option set next, this makes the relayout arrive at the same client size as
  // before.
  const int sign = want ? -1 : 1;
  g_current->width = static_cast<int16_t>(g_current->width + sign * b.vBarWidth);
  g_current->height = static_cast<int16_t>(g_current->height + sign * b.hBarHeight);
  o->scrollBarsShown = want;
  CurrentWindowRelayout(1);
  InvalidateRect(g_current->window, nullptr, TRUE);
  ScheduleTask(kTaskRedisplay);
  return old;
}

// Unlike the scroll bars, the strips leave the record's width and height alone, because the height
// already includes them; only the layout moves.
int SheetTabStateSet(int shown) {
  WindowDisplayOptions* o = Options(g_current);
  if (!o) return 0;
  const uint8_t old = o->tabsShown;
  const uint8_t want = shown ? 1 : 0;
  if ((old != 0) == (want != 0)) return old;
  // Kind 16: the file id, the change code, the length and the old byte.
  uint8_t entry[8] = {0,
                      static_cast<uint8_t>(g_currentView.fileId & 0xFF),
                      static_cast<uint8_t>((g_currentView.fileId >> 8) & 0xFF),
                      static_cast<uint8_t>(kChangeTabs),
                      0,
                      1,
                      0,
                      old};
  // Recorded before the option changes. The two-byte values are stored low byte first, so file id
  // 0x0102 is written as 02 01 and the length of 1 as 01 00.
  FormatJournalRecord(entry, kJournalViewChange, sizeof entry);
  o->tabsShown = want;
  CurrentWindowRelayout(1);
  ScheduleTask(kTaskRedisplay);
  return old;
}

// Kind 3 asks whether there are three panes; kind 1 gives the pixel offset of a stacked split and
// kind 2 that of a side-by-side one. 0 means no such split, including when one pane is zoomed or
// the window has no view.
uint32_t WindowSplitOffset(WindowRec* r, int kind) {
  const WindowViewRec* v = ViewOf(r);
  if (!v) return 0;
  if (kind == 3) return v->paneCount == 3 ? 1 : 0;
  if (v->paneCount != 2 || (v->flags[0] & kView1PaneZoom)) return 0;
  // Two panes with the same left edge lie one above the other. The offset is then counted in text
  // lines: a lower pane with frameTop 14 and lines of 16 pixels gives (14 - 4) * 16 = 160.
  const bool stacked = v->panes[0].frameLeft == v->panes[1].frameLeft;
  const SheetWindowChildren* c = r->children;
  const int cw = c ? c->charWidth : 8, lh = c ? c->lineHeight : 16;
  if (kind == 1 && stacked) return static_cast<uint16_t>((v->panes[1].frameTop - 4) * lh);
  if (kind == 2 && !stacked) return static_cast<uint16_t>((v->panes[1].frameLeft - 4) * cw);
  return 0;
}

// Null and windows of other kinds are ignored, so the current worksheet stays. Besides the
// pointer, only the shared device context's place changes; the live view in g_currentView is not
// loaded here.
void CurrentWindowSet(WindowRec* r) {
  if (!r || r->kind != kWindowWorksheet) return;
  g_current = r;
  AreaDcPlace(r);
}

WindowRec* CurrentWorksheetWindow() { return g_current; }
int WorksheetWindowActiveWord() { return g_sheetActive; }
HWND LastChildClick() { return g_lastChildClick; }

// Horizontal bars answer 0 and 1, vertical ones 3 and 4. 0 is also the answer for an unknown bar,
// a null handle or a record without children, so it does not prove that the first horizontal bar
// was meant.
int ScrollBarIndex(WindowRec* r, HWND bar, UINT m) {
  const SheetWindowChildren* c = r ? r->children : nullptr;
  if (!c || !bar) return 0;
  if (m == WM_HSCROLL) {
    if (bar == c->hbar[0]) return 0;
    if (bar == c->hbar[1]) return 1;
  } else if (m == WM_VSCROLL) {
    if (bar == c->vbar[0]) return 3;
    if (bar == c->vbar[1]) return 4;
  }
  return 0;
}

// Both results are at least 1 even without a record or children, so callers can divide by them.
void WindowTextGrid(WindowRec* r, int* rows, int* columns) {
  int lines = 1, cols = 1;
  if (r && r->children) {
    lines = r->children->textLines;
    cols = r->children->textColumns;
  }
  *rows = lines;
  *columns = cols;
}
