// The task's message queue: posted and input messages, sent messages, the
// synthesised WM_PAINT and WM_TIMER, hooks, keyboard state and translation.
#include <algorithm>
#include <cstring>
#include <thread>

#include "gdi_bridge.h"
#include "user_impl.h"

using namespace user;

namespace {

// Carries a task's messages from their sources to its window procedures. Posts and injected input
// land in two queues in the shared state S(); PumpOne, behind both PeekMessage and GetMessage,
// serves posted messages, input, quit, paint and timers in that order. Input is stored raw and
// gets its window only when read, since focus, capture and activation may change in between.
// TranslateMessage then puts a character at the front of the posted queue, and DispatchMessage
// calls the window or timer procedure. Program code called on the way may destroy windows or
// change these lists, so handles are looked up again and scans end or restart.
constexpr size_t kMaxPosted = 8192;  // a runaway poster cannot eat memory

// The pair 0, 0 means no filter. With first greater than last the range wraps: 0x200 to 0x10
// accepts 0x300 and 0x05 but not 0x100.
bool InRange(UINT m, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  if (first <= last) return m >= first && m <= last;
  return m >= first || m <= last;  // Windows accepts a wrapped range
}

// A filter window also admits messages for its children, so a loop reading for a dialog gets those
// of its controls.
bool WindowMatches(HWND target, HWND filter) {
  if (!filter) return true;
  return target == filter || IsChild(filter, target);
}

// Set-1 scan codes of the virtual keys the layer produces.
BYTE ScanCode(BYTE vk) {
  static const struct { BYTE vk, sc; } t[] = {
      {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
      {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F},
      {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16},
      {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E},
      {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25},
      {'L', 0x26}, {VK_SHIFT, 0x2A}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
      {'N', 0x31}, {'M', 0x32}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},
      {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F},
      {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_NUMLOCK, 0x45},
      {VK_SCROLL, 0x46}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_SUBTRACT, 0x4A},
      {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F}, {VK_DOWN, 0x50},
      {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F11, 0x57}, {VK_F12, 0x58},
      {0xBA, 0x27}, {0xBB, 0x0D}, {0xBC, 0x33}, {0xBD, 0x0C}, {0xBE, 0x34}, {0xBF, 0x35},
      {0xC0, 0x29}, {0xDB, 0x1A}, {0xDC, 0x2B}, {0xDD, 0x1B}, {0xDE, 0x28}};
  for (auto& e : t)
    if (e.vk == vk) return e.sc;
  // The keypad digits share scan codes with the navigation keys: VK_NUMPAD7 and VK_HOME both give
  // 0x47. Only the bit that Extended decides tells them apart in the packed lParam.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    static const BYTE np[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return np[vk - VK_NUMPAD0];
  }
  // An unknown key gives 0, and InjectKey then leaves the scan code byte of lParam empty.
  return 0;
}

// Decides bit 24 of the key lParam, which marks the separate navigation keys as against those of
// the numeric keypad.
bool Extended(BYTE vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: return true;
    default: return false;
  }
}

// The character a key gives on a US keyboard with the current shift state.
int KeyChar(BYTE vk, const BYTE* keys) {
  // Bit 7 of a key byte means held down and bit 0 is the toggle, so Shift is tested with 0x80 but
  // Caps Lock with 1.
  bool shift = keys[VK_SHIFT] & 0x80, caps = keys[VK_CAPITAL] & 1, ctrl = keys[VK_CONTROL] & 0x80;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26, whatever Shift and Caps Lock say: Ctrl+M
    // gives 13.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other. With just one of them 'A' stays 65; with both or
    // neither it becomes 97, the small letter.
    return (shift != caps) ? vk : vk + 32;
  }
  if (ctrl) {
    if (vk == VK_RETURN) return 10;
    if (vk == 0xDB) return 27;
    if (vk == 0xDC) return 28;
    if (vk == 0xDD) return 29;
    if (vk == VK_BACK) return 127;
    // Ctrl with another key gives no character; the -1 makes TranslateMessage post nothing.
    return -1;
  }
  // The string is ordered by digit: Shift+2 takes index 2, which is '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (keys[VK_NUMLOCK] & 1) ? '0' + (vk - VK_NUMPAD0) : -1;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return (keys[VK_NUMLOCK] & 1) ? '.' : -1;
    case VK_DIVIDE: return '/';
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return -1;
  }
}

// Raw input as the screen gives it: the target is found when it is read.
// The low byte of the extra word carries an attached character, so the
// mouse mark stays clear of it.
constexpr DWORD kRawMouse = 0x40000;
// The mark sits above the low byte that holds the character, so an attached 0x41 is stored as
// 0x10041 and can be told from a key with no character.
constexpr DWORD kCharAttached = 0x10000;  // extra info: a character the key produced
constexpr DWORD kDeadAttached = 0x20000;

void SetKeyBits(BYTE* keys, BYTE vk, bool down) {
  if (down) {
    // The toggle flips only if the key was up, so auto-repeat of a held Caps Lock does not switch
    // it back and forth. The test must come before the down bit is set.
    if (!(keys[vk] & 0x80)) keys[vk] ^= 1;  // toggle on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= 0x7F;
  }
}

// Turns a raw mouse event into the message its window receives; side
// effects (activation, cursor, click history) only when `commit`.
bool CookMouse(QMsg& q, bool commit, bool* eat) {
  State& s = S();
  *eat = false;
  POINT pt = q.msg.pt;
  UINT raw = q.msg.message;
  LRESULT hit = HTCLIENT;
  // A capturing window gets the mouse wherever it is. No hit test is made then, so hit stays
  // HTCLIENT and the message is a client one.
  HWND target = s.capture;
  if (!target) {
    target = HitTestWindow(pt, &hit);
    if (!target) return false;
  }
  Wnd* w = W(target);
  if (!w) return false;
  bool down = raw == WM_LBUTTONDOWN || raw == WM_RBUTTONDOWN || raw == WM_MBUTTONDOWN;
  UINT msg = raw;
  if (down) {
    // The unsigned difference stays right when the millisecond count wraps around between two
    // clicks.
    DWORD dt = q.msg.time - s.clickTime;
    // A second press is a double click only on the same window, with the same button, in time and
    // near the first. A metric of 4 would allow 4 / 2 + 1 = 3 pixels each way.
    bool dbl = s.clickWnd == target && s.clickMsg == raw && dt <= s.dblClickTime &&
               std::abs(pt.x - s.clickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 1 &&
               std::abs(pt.y - s.clickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 + 1;
    // In the client area the window class must ask for double clicks with CS_DBLCLKS; elsewhere on
    // the window they are reported regardless of class.
    bool clientDbl = dbl && (w->cls->style & CS_DBLCLKS);
    bool ncDbl = dbl && hit != HTCLIENT;
    // Each double-click message lies two above its press: WM_LBUTTONDOWN 0x201 becomes
    // WM_LBUTTONDBLCLK 0x203.
    if (clientDbl || ncDbl) msg = raw + 2;
    if (commit) {
      if (msg == raw) {
        s.clickWnd = target;
        s.clickMsg = raw;
        s.clickTime = q.msg.time;
        s.clickPt = pt;
      } else {
        // Forgetting the window makes a third quick press a fresh single click instead of a second
        // double click.
        s.clickWnd = 0;
      }
    }
  }
  if (commit && down && !s.capture) {
    MdiClickActivate(target);
    // Activation can run program code that destroys the target, so the pointer is fetched again
    // from the handle before it is used.
    w = W(target);
    if (!w) return false;
    Wnd* top = TopLevelOf(w);
    if (top && s.active != top->h) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, top->h, MAKELPARAM(static_cast<WORD>(hit), raw));
      // An answer of 0, from a window that does not decide, counts as MA_ACTIVATE. Activating and
      // eating are separate: MA_NOACTIVATEANDEAT leaves the window inactive and still swallows the
      // press.
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
        if (W(top->h)) ActivateWindow(top->h, WA_CLICKACTIVE);
      }
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) *eat = true;
    }
  }
  if (!W(target)) return false;
  // The window sets its cursor before it sees the mouse message. This is skipped while the mouse
  // is captured and on a mere peek, which must have no side effects.
  if (commit && !s.capture) SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(hit), raw));
  w = W(target);
  if (!w) return false;
  WPARAM mk = 0;
  // PumpOne updates s.keys before the committing call, so a press already carries its own button
  // in the flags and a release no longer does.
  if (s.keys[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (s.keys[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (s.keys[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  if (hit == HTCLIENT || s.capture) {
    POINT c = pt;
    ScreenToClient(target, &c);
    q.msg.hwnd = target;
    q.msg.message = msg;
    q.msg.wParam = mk;
    // Client messages carry client coordinates as 16-bit words, so a captured mouse left of the
    // window works: x = -5 is stored as 0xFFFB and reads back as -5 when taken as signed.
    q.msg.lParam = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
  } else {
    q.msg.hwnd = target;
    // The non-client messages run parallel to the client ones: 0x201 - 0x200 + 0xA0 gives 0xA1,
    // WM_NCLBUTTONDOWN. They carry the hit code in wParam and screen coordinates in lParam.
    q.msg.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    q.msg.wParam = static_cast<WPARAM>(hit);
    q.msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
  }
  return true;
}

// The window a key goes to, and the message kind it becomes.
bool CookKey(QMsg& q) {
  State& s = S();
  HWND target = s.focus;
  bool sys = (q.msg.message == WM_SYSKEYDOWN || q.msg.message == WM_SYSKEYUP);
  if (!target) {
    target = s.active;
    if (!target) return false;
    // Without a focus the active window gets every key as a system key.
    if (q.msg.message == WM_KEYDOWN) q.msg.message = WM_SYSKEYDOWN;
    if (q.msg.message == WM_KEYUP) q.msg.message = WM_SYSKEYUP;
  }
  (void)sys;
  q.msg.hwnd = target;
  return true;
}

// With no timers this gives UINT64_MAX, so the waiting loops need no special case: they cap the
// wait anyway.
uint64_t NextTimerDue() {
  uint64_t best = UINT64_MAX;
  for (auto& t : S().timers) best = std::min(best, t.due);
  return best;
}

}  // namespace

// ------------------------------------------------------------------ hooks

namespace user {

bool HasHook(int kind) {
  for (auto& h : S().hooks)
    if (h.kind == kind) return true;
  return false;
}

// Calls just the newest hook of the kind, since new ones go to the front; that procedure passes on
// to older ones itself with CallNextHookEx. The function returns straight after the call because
// the procedure may change the list and invalidate the loop.
LRESULT CallHooks(int kind, int code, WPARAM wp, LPARAM lp, bool* handled) {
  for (auto& h : S().hooks)
    if (h.kind == kind) {
      *handled = true;
      HOOKPROC fn = h.fn;
      return fn(code, wp, lp);
    }
  *handled = false;
  return 0;
}

}  // namespace user

WINLAYER_API HHOOK SetWindowsHookEx(int kind, HOOKPROC fn, HINSTANCE, HTASK) {
  if (!fn || kind < WH_MSGFILTER || kind > WH_SHELL) return 0;
  HHOOK id = S().nextHook++;
  // Insertion at the front keeps the list newest first, the order that CallHooks and
  // CallNextHookEx rely on.
  S().hooks.insert(S().hooks.begin(), Hook{id, kind, fn, false});
  return id;
}

WINLAYER_API BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hs = S().hooks;
  for (auto it = hs.begin(); it != hs.end(); ++it)
    if (it->id == hook) {
      hs.erase(it);
      return TRUE;
    }
  return FALSE;
}

// Finds the caller's own hook and goes on to the next older one of the same kind. If the caller's
// hook has been removed meanwhile, its place is lost and the result is 0.
WINLAYER_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
  auto& hs = S().hooks;
  auto it = std::find_if(hs.begin(), hs.end(), [&](const Hook& h) { return h.id == hook; });
  if (it == hs.end()) return 0;
  int kind = it->kind;
  for (++it; it != hs.end(); ++it)
    if (it->kind == kind) return it->fn(code, wp, lp);
  return 0;
}

WINLAYER_API HOOKPROC SetWindowsHook(int kind, HOOKPROC fn) {
  if (!fn) return nullptr;
  HOOKPROC prev = nullptr;
  // The current head must be read before the new hook is installed, because the new one takes its
  // place at the front. The result is null when the chain was empty as well as on failure.
  for (auto& h : S().hooks)
    if (h.kind == kind) {
      prev = h.fn;
      break;
    }
  HHOOK id = SetWindowsHookEx(kind, fn, 0, 0);
  if (!id) return nullptr;
  for (auto& h : S().hooks)
    if (h.id == id) h.legacy = true;
  return prev;
}

WINLAYER_API BOOL UnhookWindowsHook(int kind, HOOKPROC fn) {
  auto& hs = S().hooks;
  // If the same procedure was installed twice for this kind, the first match is the newer one, and
  // the older stays.
  for (auto it = hs.begin(); it != hs.end(); ++it)
    if (it->kind == kind && it->fn == fn) {
      hs.erase(it);
      return TRUE;
    }
  return FALSE;
}

WINLAYER_API LRESULT DefHookProc(int code, WPARAM wp, LPARAM lp, HOOKPROC* next) {
  if (!next || !*next) return 0;
  HOOKPROC fn = *next;
  // Only a procedure that is on a chain is called.
  for (auto& h : S().hooks)
    if (h.fn == fn) return fn(code, wp, lp);
  return 0;
}

// The system-wide filter is asked first; a nonzero answer from it consumes the message and the
// task's own filter does not see it.
WINLAYER_API BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  bool handled = false;
  if (HasHook(WH_SYSMSGFILTER) && CallHooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg), &handled))
    return TRUE;
  if (HasHook(WH_MSGFILTER) && CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg), &handled))
    return TRUE;
  return FALSE;
}

// ------------------------------------------------------------------ timers

namespace user {

// A timer is identified by window, id and the system flag, so setting it again restarts it instead
// of adding a second one. The flag keeps the layer's own timers apart from program timers with the
// same id.
void SetTimerInternal(HWND hwnd, UINT id, UINT elapse, TIMERPROC fn, bool system) {
  auto& ts = S().timers;
  // An elapse of 0 counts as 1 ms, so a new timer is not due at the very moment it is set.
  uint64_t due = NowMs64() + std::max<UINT>(elapse, 1);
  for (auto& t : ts)
    if (t.hwnd == hwnd && t.id == id && t.system == system) {
      t.elapse = elapse;
      t.fn = fn;
      t.due = due;
      return;
    }
  ts.push_back({hwnd, id, elapse, fn, due, system});
}

void KillTimerInternal(HWND hwnd, UINT id, bool system) {
  auto& ts = S().timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(),
                          [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; }),
           ts.end());
}

void KillWindowTimers(HWND h) {
  auto& ts = S().timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == h; }), ts.end());
}

// Only the posted queue needs this: queued input has no window until it is read.
void RemoveWindowMessages(HWND h) {
  auto& p = S().posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const QMsg& q) { return q.msg.hwnd == h; }), p.end());
}

}  // namespace user

WINLAYER_API UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC fn) {
  if (hwnd && !W(hwnd)) return 0;
  if (!hwnd) {
    // A window-less timer gets an id of the layer's choosing.
    static UINT next = 0x7F00;
    id = next++;
    // Zero means failure to the caller of SetTimer, so the counter skips it when it wraps.
    if (next == 0) next = 0x7F00;
  }
  SetTimerInternal(hwnd, id, elapse, fn, false);
  return hwnd ? (id ? id : 1) : id;
}

WINLAYER_API BOOL KillTimer(HWND hwnd, UINT id) {
  auto& ts = S().timers;
  size_t n = ts.size();
  KillTimerInternal(hwnd, id, false);
  // The count changes only if a timer matched, and this is how the caller learns whether there was
  // one. Being non-system here, it cannot stop a timer of the layer's own.
  return ts.size() != n;
}

// ------------------------------------------------------------------ posting and sending

namespace user {

void PostInput(const MSG& m) {
  QMsg q;
  q.msg = m;
  S().input.push_back(q);
}

void WakeLoop() {}

}  // namespace user

WINLAYER_API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  State& s = S();
  if (hwnd == HWND_BROADCAST) {
    // Posting runs no window procedure, so the list cannot change during this loop; SendMessage,
    // which does run them, works on a copy.
    for (HWND t : s.toplevels)
      if (W(t)) PostMessage(t, msg, wp, lp);
    DeskBroadcast(msg, wp, lp, false);
    return TRUE;
  }
  // A handle unknown to this task is handed to the desktop for another program. A null handle
  // stays here and becomes a message for the task itself.
  if (hwnd && !W(hwnd)) return DeskPost(hwnd, msg, wp, lp, 0) ? TRUE : FALSE;
  if (s.posted.size() >= kMaxPosted) return FALSE;
  QMsg q;
  q.msg = {hwnd, msg, wp, lp, Now(), s.cursor};
  s.posted.push_back(q);
  return TRUE;
}

WINLAYER_API BOOL PostAppMessage(HTASK task, UINT msg, WPARAM wp, LPARAM lp) {
  if (task == 0 || task == UserCurrentTask()) return PostMessage(0, msg, wp, lp);
  return DeskPost(0, msg, wp, lp, task) ? TRUE : FALSE;
}

// Sets a flag instead of queuing a message, so WM_QUIT comes only once no matching posted message
// or input is left. A second call before that replaces the exit code.
WINLAYER_API void PostQuitMessage(int code) {
  S().quit = true;
  S().quitCode = code;
}

WINLAYER_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd == HWND_BROADCAST) {
    // A handler may create or destroy top-level windows, so the loop runs over a copy of the list
    // and looks each handle up again before the call.
    for (HWND t : std::vector<HWND>(S().toplevels))
      if (Wnd* w = W(t)) CallProc(w, msg, wp, lp);
    DeskBroadcast(msg, wp, lp, true);
    return 0;
  }
  Wnd* w = W(hwnd);
  if (w) return CallProc(w, msg, wp, lp);
  LRESULT r = 0;
  if (hwnd && DeskSend(hwnd, msg, wp, lp, &r)) return r;
  return 0;
}

WINLAYER_API BOOL InSendMessage() { return S().inSend > 0; }

WINLAYER_API void ReplyMessage(LRESULT result) {
  // Only a send from another program waits for an answer; within the task
  // the handler's return value is the answer anyway.
  ReplyEarly(result);
}

WINLAYER_API HTASK UserMessageSender(int* pid, unsigned* uid) {
  if (pid) *pid = S().lastSenderPid;
  if (uid) *uid = S().lastSenderUid;
  return S().lastSender;
}

// ------------------------------------------------------------------ reading

namespace user {

// Finds the next message that passes the filter, starting over from the posted queue each round.
// It returns false only if wait is false and nothing matches. Without PM_REMOVE a program message
// stays queued, but dead entries, requests from other programs and input without a target are used
// up even by a peek.
bool PumpOne(MSG* out, HWND hwnd, UINT first, UINT last, UINT flags, bool wait, bool* gotQuit) {
  State& s = S();
  *gotQuit = false;
  for (int spin = 0;; ++spin) {
    ScreenPump(0);
    {
      std::vector<QMsg> posted;
      std::vector<IncomingSend> sends;
      if (DeskTakeIncoming(&posted, &sends)) {
        for (auto& q : posted) s.posted.push_back(q);
      }
    }
    ProcessIncomingSends();
    bool remove = flags & PM_REMOVE;

    // Posted messages first.
    for (auto it = s.posted.begin(); it != s.posted.end();) {
      if (it->msg.hwnd && !W(it->msg.hwnd)) {
        it = s.posted.erase(it);  // its window is gone
        continue;
      }
      if (!InRange(it->msg.message, first, last) || !WindowMatches(it->msg.hwnd, hwnd)) {
        ++it;
        continue;
      }
      QMsg q = *it;
      // Both the number and a sender are needed: the same message number posted within the task
      // has no sender and goes to the program like any other.
      if (q.msg.message == kRemoteOp && q.sender) {
        // Another program acts on our window (the desktop checked it is the
        // same user's); the program itself never sees this message.
        s.posted.erase(it);
        HWND target = q.msg.hwnd;
        switch (q.msg.wParam) {
          case kOpShow: ShowWindow(target, static_cast<int>(LPARAM32(q.msg.lParam))); break;
          case kOpActivate:
            SetActiveWindow(target);
            SetFocus(target);
            break;
          case kOpTop: BringWindowToTop(target); break;
          case kOpAppInactive: DeactivateApp(static_cast<HTASK>(LPARAM32(q.msg.lParam))); break;
          default: break;
        }
        // These operations can run program code that posts or destroys, so the iterator can no
        // longer be used and the search starts again.
        goto again;
      }
      if (remove) {
        s.posted.erase(it);
        DdeTaken(q.msg);
      }
      *out = q.msg;
      // Remembered for a peek as well, so GetMessagePos, GetMessageTime and TranslateMessage refer
      // to the message last handed out.
      s.last = q.msg;
      s.lastExtra = q.extra;
      s.lastSender = q.sender;
      s.lastSenderPid = q.senderPid;
      s.lastSenderUid = q.senderUid;
      goto got;
    }
    // Then input, cooked as it is read.
    for (auto it = s.input.begin(); it != s.input.end(); ++it) {
      // The trial cooking works on a copy: the filter needs the final window and message, yet the
      // queue entry must stay raw in case it does not match or is only peeked at.
      QMsg q = *it;
      bool ok;
      bool eat = false;
      bool isMouse = q.extra & kRawMouse;
      if (isMouse) ok = CookMouse(q, false, &eat);
      else ok = CookKey(q);
      if (!ok) {
        // No window takes it: input without a target is dropped.
        if (isMouse) {
          BYTE vk = 0;
          if (q.msg.message == WM_LBUTTONDOWN || q.msg.message == WM_LBUTTONUP) vk = VK_LBUTTON;
          if (vk) SetKeyBits(s.keys, vk, q.msg.message == WM_LBUTTONDOWN);
        }
        s.input.erase(it);
        goto again;
      }
      if (!InRange(q.msg.message, first, last) || !WindowMatches(q.msg.hwnd, hwnd)) continue;
      if (!remove) {
        *out = q.msg;
        goto got;
      }
      // The copy has been cooked by now, so the raw event is taken again. Cooking it twice would
      // treat client coordinates and a double-click message as raw input.
      q = *it;
      s.input.erase(it);
      if (isMouse) {
        UINT raw = q.msg.message;
        if (raw != WM_MOUSEMOVE) {
          BYTE vk = static_cast<BYTE>((raw <= WM_LBUTTONDBLCLK) ? VK_LBUTTON : (raw <= WM_RBUTTONDBLCLK) ? VK_RBUTTON : VK_MBUTTON);
          if (s.swapButtons && vk != VK_MBUTTON) vk = vk == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
          bool down = raw == WM_LBUTTONDOWN || raw == WM_RBUTTONDOWN || raw == WM_MBUTTONDOWN;
          // The key state follows the messages as they are read, not as they are queued, and must
          // change before CookMouse builds the button flags from it.
          SetKeyBits(s.keys, vk, down);
          if (down) s.altAlone = false;
        }
        s.cursor = q.msg.pt;
        // The event is already off the queue, so a press eaten by WM_MOUSEACTIVATE, or one whose
        // window died during activation, is gone and the search goes on.
        if (!CookMouse(q, true, &eat) || eat) goto again;
      } else {
        BYTE vk = static_cast<BYTE>(q.msg.wParam);
        // An injected WM_CHAR holds a character in wParam, not a virtual key, so it must not touch
        // the key table.
        bool isKey = q.msg.message != WM_CHAR;
        bool keyDown = q.msg.message == WM_KEYDOWN || q.msg.message == WM_SYSKEYDOWN;
        if (isKey) SetKeyBits(s.keys, vk, keyDown);
        // Menu mode follows the keys in the order they are read, whoever
        // handles them: a control that eats Alt+Down still spoils the Alt.
        if (isKey && keyDown) {
          // Bit 30 tells that the key was already down. A held Alt therefore does not set the flag
          // again after another key has cleared it.
          bool repeat = LPARAM32(q.msg.lParam) & 0x40000000u;
          if (vk == VK_MENU || vk == VK_F10) {
            if (!repeat) s.altAlone = true;
          } else {
            s.altAlone = false;
          }
        }
        if (!CookKey(q)) goto again;
        if (isKey && HasHook(WH_KEYBOARD)) {
          bool hd = false;
          // A nonzero answer from the keyboard hook swallows the key, but the key state above has
          // already changed.
          if (CallHooks(WH_KEYBOARD, HC_ACTION, q.msg.wParam, q.msg.lParam, &hd)) goto again;
        }
      }
      *out = q.msg;
      s.last = q.msg;
      s.lastExtra = q.extra;
      s.lastSender = 0;
      goto got;
    }
    // A filter that leaves out WM_QUIT holds it back for a later call. A peek without PM_REMOVE
    // leaves the flag set, so the quit is seen again.
    if (s.quit && InRange(WM_QUIT, first, last)) {
      *out = {0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, Now(), s.cursor};
      if (remove) s.quit = false;
      *gotQuit = true;
      return true;
    }
    if (InRange(WM_PAINT, first, last)) {
      // The message is made up on the spot and nothing is removed, so it comes back until the
      // window is validated; DispatchMessage sees to that.
      if (HWND p = FindPaintWindow(hwnd)) {
        *out = {p, WM_PAINT, 0, 0, Now(), s.cursor};
        s.last = *out;
        goto got;
      }
    }
    {
      uint64_t now = NowMs64();
      for (auto& t : s.timers) {
        UINT m = t.system ? WM_SYSTIMER : static_cast<UINT>(WM_TIMER);
        if (t.due > now || !InRange(m, first, last) || !WindowMatches(t.hwnd, hwnd)) continue;
        if (hwnd && !t.hwnd) continue;
        *out = {t.hwnd, m, t.id, reinterpret_cast<LPARAM>(t.fn), Now(), s.cursor};
        // The next tick counts from now, so missed ticks merge into one: a 100 ms timer due at
        // 1000 but read at 1350 is next due at 1450.
        if (remove) t.due = now + std::max<UINT>(t.elapse, 1);
        s.last = *out;
        goto got;
      }
    }
    if (!wait) return false;
    WaitMessage();
    continue;
  again:
    continue;
  got:
    // The hook gets the caller's own message and may change it, so the quit test comes after it.
    if (remove && HasHook(WH_GETMESSAGE)) {
      bool hd = false;
      CallHooks(WH_GETMESSAGE, HC_ACTION, 0, reinterpret_cast<LPARAM>(out), &hd);
    }
    *gotQuit = out->message == WM_QUIT;
    return true;
  }
}

}  // namespace user

WINLAYER_API BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  MSG tmp;
  bool quit = false;
  bool got = PumpOne(msg ? msg : &tmp, hwnd, first, last, flags, false, &quit);
  // A program that polls in a tight loop gives up its time slice when there is nothing for it,
  // unless it asks not to.
  if (!got && !(flags & PM_NOYIELD)) std::this_thread::yield();
  return got ? TRUE : FALSE;
}

WINLAYER_API BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  MSG tmp;
  MSG* m = msg ? msg : &tmp;
  bool quit = false;
  PumpOne(m, hwnd, first, last, PM_REMOVE, true, &quit);
  // The message itself decides the result, so a posted WM_QUIT ends the loop just as
  // PostQuitMessage does.
  return m->message == WM_QUIT ? FALSE : TRUE;
}

namespace user {

// WaitMessage that also comes back after `ms` or once a send from another
// program was handled, so a modal loop can look at its own state again.
void WaitMessageFor(int ms) {
  State& s = S();
  // A negative time counts as 0: pending work is still looked at once, then the function returns.
  uint64_t until = NowMs64() + static_cast<uint64_t>(std::max(ms, 0));
  PresentHeldDCs();
  for (;;) {
    ScreenPump(0);
    {
      std::vector<QMsg> posted;
      std::vector<IncomingSend> sends;
      if (DeskTakeIncoming(&posted, &sends))
        for (auto& q : posted) s.posted.push_back(q);
    }
    if (ProcessIncomingSends()) return;
    if (!s.posted.empty() || !s.input.empty() || s.quit) return;
    if (FindPaintWindow(0)) return;
    uint64_t now = NowMs64();
    uint64_t due = std::min(NextTimerDue(), until);
    if (due <= now) return;
    // Each sleep is at most 50 ms, or 10 with a screen, then all sources are looked at again. With
    // 300 ms left it takes several rounds rather than one long wait.
    int slice = static_cast<int>(std::min<uint64_t>(due - now, 50));
    if (ScreenOn()) ScreenPump(std::min(slice, 10));
    else DeskWaitIncoming(slice);
  }
}

}  // namespace user

WINLAYER_API void WaitMessage() {
  State& s = S();
  PresentHeldDCs();
  for (;;) {
    ScreenPump(0);
    {
      std::vector<QMsg> posted;
      std::vector<IncomingSend> sends;
      if (DeskTakeIncoming(&posted, &sends))
        for (auto& q : posted) s.posted.push_back(q);
    }
    // A handled send leaves nothing for the message loop to read, so the wait goes on, unlike in
    // WaitMessageFor. It starts over because the handler may have posted a message or set a timer.
    if (ProcessIncomingSends()) continue;
    if (!s.posted.empty() || !s.input.empty() || s.quit) return;
    if (FindPaintWindow(0)) return;
    uint64_t due = NextTimerDue(), now = NowMs64();
    if (due <= now) return;
    // The cap is applied in 64 bits before the cast, so the UINT64_MAX of a task without timers
    // becomes 50 and does not overflow the int.
    int ms = static_cast<int>(std::min<uint64_t>(due - now, 50));
    if (ScreenOn()) {
      ScreenPump(std::min(ms, 10));
    } else {
      DeskWaitIncoming(ms);
    }
  }
}

WINLAYER_API LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if ((msg->message == WM_TIMER || msg->message == WM_SYSTIMER) && msg->lParam) {
    // Only a procedure this task registered for the timer is called: a
    // WM_TIMER posted from elsewhere must not name code to run.
    for (auto& t : S().timers)
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.fn) == msg->lParam) {
        // The procedure may kill its own timer, so its address is copied out and the list is not
        // touched after the call.
        TIMERPROC fn = t.fn;
        fn(msg->hwnd, msg->message, msg->wParam, Now());
        return 0;
      }
    // A timer killed after its message was fetched ends here: its procedure is not called, nor is
    // the window's.
    return 0;
  }
  Wnd* w = W(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_PAINT) {
    // Noted before the call, so the validation below applies only to a window that really needed
    // painting, not to a WM_PAINT sent on by hand.
    bool before = NeedsPaint(w);
    LRESULT r = CallProc(w, WM_PAINT, msg->wParam, msg->lParam);
    // A handler that did not validate would be asked again at once; Windows
    // validates for it (after sending the non-client paint).
    Wnd* again = W(msg->hwnd);
    if (again && before && NeedsPaint(again)) {
      ValidateRect(msg->hwnd, nullptr);
      again->ncpaint = false;
      again->internalPaint = false;
    }
    return r;
  }
  if (msg->message == WM_SYSTIMER) return 0;
  LRESULT r = CallProc(w, msg->message, msg->wParam, msg->lParam);
  DdeHandled(*msg);
  return r;
}

WINLAYER_API BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  // A key release yields no character but still returns TRUE, since it is a key message.
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  State& s = S();
  int ch = -1;
  bool dead = false;
  // The attached character belongs to the message last read. Comparing window, message and both
  // parameters makes sure this is that message; otherwise the character is worked out from the key
  // state.
  if (s.last.hwnd == msg->hwnd && s.last.message == m && s.last.wParam == msg->wParam && s.last.lParam == msg->lParam &&
      (s.lastExtra & (kCharAttached | kDeadAttached))) {
    ch = static_cast<int>(s.lastExtra & 0xFF);
    dead = s.lastExtra & kDeadAttached;
  } else {
    ch = KeyChar(static_cast<BYTE>(msg->wParam), s.keys);
  }
  // A key without a character, such as an arrow, still counts as translated.
  if (ch < 0) return TRUE;
  UINT out = m == WM_SYSKEYDOWN ? (dead ? WM_SYSDEADCHAR : WM_SYSCHAR) : (dead ? WM_DEADCHAR : WM_CHAR);
  QMsg q;
  q.msg = {msg->hwnd, out, static_cast<WPARAM>(ch & 0xFF), msg->lParam, msg->time, msg->pt};
  // The character comes next, before anything posted later.
  s.posted.push_front(q);
  return TRUE;
}

WINLAYER_API DWORD GetMessagePos() {
  return MAKELONG(static_cast<WORD>(S().last.pt.x), static_cast<WORD>(S().last.pt.y));
}
WINLAYER_API LONG GetMessageTime() { return static_cast<LONG>(S().last.time); }
// The layer keeps its own marks in the extra word; programs see none.
WINLAYER_API LONG GetMessageExtraInfo() { return 0; }

// Both words of the result hold the same bits: what is pending now, limited to the flags asked
// for. Nothing is marked as seen, so a repeated call gives the same answer while the queues stay
// as they are.
WINLAYER_API DWORD GetQueueStatus(UINT flags) {
  State& s = S();
  UINT now = 0;
  for (auto& q : s.input) now |= (q.extra & kRawMouse) ? (q.msg.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON) : QS_KEY;
  // A pending quit is kept as a flag outside the queue, so it has to be counted here as a posted
  // message.
  if (!s.posted.empty() || s.quit) now |= QS_POSTMESSAGE;
  if (FindPaintWindow(0)) now |= QS_PAINT;
  uint64_t t = NowMs64();
  for (auto& tm : s.timers)
    if (tm.due <= t) now |= QS_TIMER;
  return MAKELONG(static_cast<WORD>(now & flags), static_cast<WORD>(now & flags));
}

WINLAYER_API BOOL GetInputState() { return !S().input.empty(); }

// ------------------------------------------------------------------ keyboard state and injection

WINLAYER_API int GetKeyState(int vk) {
  BYTE b = S().keys[vk & 0xFF];
  // The high byte is filled so that the 16-bit result is negative while the key is down: held and
  // toggled gives 0xFF81, or -127; toggled only gives 1.
  return static_cast<int16_t>(((b & 0x80) ? 0xFF80 : 0) | (b & 1));
}

// Reads the table that changes at injection, so it can show a key as down before the program has
// read the message that GetKeyState waits for.
WINLAYER_API int GetAsyncKeyState(int vk) {
  BYTE b = S().asyncKeys[vk & 0xFF];
  return static_cast<int16_t>((b & 0x80) ? 0x8000 : 0);
}

WINLAYER_API void GetKeyboardState(BYTE* state) {
  if (state) std::memcpy(state, S().keys, 256);
}

// Replaces all 256 bytes of the table that GetKeyState and KeyChar read; the asynchronous state
// stays as it is.
WINLAYER_API void SetKeyboardState(const BYTE* state) {
  if (state) std::memcpy(S().keys, state, 256);
}

namespace {
BYTE g_prevDown[256];
WORD g_repeat[256];
}  // namespace

// Queues one key as the keyboard would: the message kind follows the Alt
// state at the time of the key, the packing is Windows 3.1's.
static void InjectKey(BYTE vk, bool down, DWORD extra) {
  State& s = S();
  BYTE& a = s.asyncKeys[vk];
  // Must be read before the bit is changed, as it tells a repeat from a first press. The Alt and
  // Ctrl states below are read after the change, so pressing Alt counts as Alt being down.
  bool wasDown = a & 0x80;
  if (down) a |= 0x80;
  else a &= 0x7F;
  bool alt = s.asyncKeys[VK_MENU] & 0x80;
  bool ctrl = s.asyncKeys[VK_CONTROL] & 0x80;
  // Alt makes a key a system key, but Ctrl+Alt does not. F10 is one even without Alt, and then
  // lacks the context bit 29.
  bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU && !ctrl);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  if (vk == VK_MENU && !down) msg = WM_SYSKEYUP;
  // The low word is a repeat count of 1 and the scan code sits in bits 16 to 23. A first press of
  // A (0x1E) gives 0x001E0001, its release 0xC01E0001, and Alt+A 0x201E0001.
  DWORD lp = 1u | (static_cast<DWORD>(ScanCode(vk)) << 16);
  if (Extended(vk)) lp |= 1u << 24;
  if (alt && !(vk == VK_MENU && !down) && sys) lp |= 1u << 29;
  if (!down || wasDown) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  g_prevDown[vk] = down;
  g_repeat[vk] = down ? static_cast<WORD>(g_repeat[vk] + 1) : 0;
  QMsg q;
  q.msg = {0, msg, vk, static_cast<LPARAM>(lp), Now(), s.cursor};
  q.extra = extra;
  s.input.push_back(q);
}

WINLAYER_API void UserInjectKey(BYTE vk, BOOL down) { InjectKey(vk, down != 0, 0); }

namespace user {
// The screen's key with the character its layout gave (0: none known).
void InjectKeyWithChar(BYTE vk, bool down, int ch, bool dead) {
  DWORD extra = 0;
  if (ch > 0) extra = (dead ? kDeadAttached : kCharAttached) | static_cast<DWORD>(ch & 0xFF);
  InjectKey(vk, down, extra);
}
}  // namespace user

// The character goes straight into the input queue as WM_CHAR and needs no TranslateMessage; its
// window is still chosen by CookKey when it is read.
WINLAYER_API void UserInjectChar(BYTE ch) {
  State& s = S();
  QMsg q;
  q.msg = {0, WM_CHAR, ch, 1, Now(), s.cursor};
  s.input.push_back(q);
}

WINLAYER_API void UserInjectMouse(int x, int y, UINT button_msg) {
  State& s = S();
  if (button_msg < WM_MOUSEMOVE || button_msg > WM_MBUTTONDBLCLK) return;
  // Mouse positions travel in 16-bit words, so larger values are held at the edge instead of
  // wrapping round to the other side.
  POINT pt{static_cast<int16_t>(std::clamp(x, -32768, 32767)), static_cast<int16_t>(std::clamp(y, -32768, 32767))};
  if (button_msg != WM_MOUSEMOVE) {
    // Each button has three messages in a row: WM_RBUTTONDOWN gives (0x204 - 0x201) % 3 = 0, a
    // press.
    UINT kind = (button_msg - WM_LBUTTONDOWN) % 3;  // down, up, dblclk
    BYTE vk = static_cast<BYTE>(button_msg <= WM_LBUTTONDBLCLK ? VK_LBUTTON : button_msg <= WM_RBUTTONDBLCLK ? VK_RBUTTON : VK_MBUTTON);
    if (s.swapButtons && vk != VK_MBUTTON) vk = vk == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    if (kind == 0) s.asyncKeys[vk] |= 0x80;
    if (kind == 1) s.asyncKeys[vk] &= 0x7F;
    // A double click is queued as a plain press, because CookMouse decides from its own click
    // history whether it is one.
    if (kind == 2) button_msg -= 2;
  }
  // Moves collapse as in Windows: one pending move is enough.
  if (button_msg == WM_MOUSEMOVE && !s.input.empty() && (s.input.back().extra & kRawMouse) &&
      s.input.back().msg.message == WM_MOUSEMOVE) {
    // Only the last entry is ever updated, so a move cannot slip past a press or key that was
    // queued after it.
    s.input.back().msg.pt = pt;
    return;
  }
  QMsg q;
  q.msg = {0, button_msg, 0, 0, Now(), pt};
  q.extra = kRawMouse;
  s.input.push_back(q);
}

WINLAYER_API UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  UINT id = DeskRegisterMessage(name);
  if (id) return id;
  // Alone on the desktop: a local table in the same range.
  static std::vector<std::string> names;
  // Names are compared in lower case, so spellings that differ only in case share one number.
  std::string l = Lower(name);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == l) return static_cast<UINT>(0xC000 + i);
  // Full at 0x3FFF names, which makes 0xFFFE the last number given out and keeps the result within
  // 16 bits.
  if (names.size() >= 0x3FFF) return 0;
  names.push_back(l);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}
