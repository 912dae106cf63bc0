// The MDI window services 500-508: every MDI child of the program is made,
// found, activated, titled and destroyed here, with one WindowRec per child
// in a list, newest first.
#include <win/kernel.h>
#include <win/user.h>

#include <vector>

#include "command.h"
#include "mbcs.h"
#include "shell.h"
#include "slots.h"
#include "startup_internal.h"
#include "view.h"
#include "wincontext.h"

namespace {

// A record enters this list only once its window has been made, and g_count changes together with
// it, so the count matches the list's length.
WindowRec* g_head = nullptr;
uint16_t g_count = 0;
// The next cascade step, counted in caption heights from the client's upper-left corner.
uint16_t g_cascade = 1;
void* g_pendingContext = nullptr;   // the kind-1 window's context while it is made

// Extra long 4 of a child holds a 32-bit token: the index + 1 of its record
// here (records are native pointers, wider than the window word).
std::vector<WindowRec*> g_tokens;

// A LONG at byte offset 4 needs window classes with at least 8 extra bytes, and that includes a
// class named by the caller.
constexpr int kExtraRecord = 4;
constexpr int kTitleBytes = 513;

HWND MdiClient() { return g_frameHandles.mdiClient; }

HINSTANCE Instance() { return g_startup.instance ? g_startup.instance : KernelProgramInstance(); }

struct Placement {
  int x, y, cx, cy;
};

Placement SmallClientPlacement(int caption) {
  return {caption, caption, GetSystemMetrics(SM_CXSCREEN) * 3 / 4, GetSystemMetrics(SM_CYSCREEN) / 2};
}

// Without an MDI client the callers pass a zeroed rectangle, which counts as small and so gets the
// fixed placement taken from the screen's size.
bool ClientIsSmall(const RECT& c, int caption) { return c.right < 6 * caption || c.bottom < 6 * caption; }

// Each window steps one caption down and right while it can still cover half the screen both ways.
// With a caption of 20, a 1000x700 client and a 1024x768 screen, step 3 gives 60,60 with size
// 920x620. Step 15 would leave a height of 380, under 384, so the second pass restarts at step 1
// and accepts it whatever its size.
Placement CascadePlacement() {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT c{};
  if (MdiClient()) GetClientRect(MdiClient(), &c);
  if (ClientIsSmall(c, caption)) return SmallClientPlacement(caption);
  const int halfW = GetSystemMetrics(SM_CXSCREEN) / 2, halfH = GetSystemMetrics(SM_CYSCREEN) / 2;
  // With no windows left the cascade starts over, whatever step was kept.
  int n = g_count == 0 ? 1 : g_cascade;
  for (int pass = 0; pass < 2; ++pass) {
    Placement p{n * caption, n * caption, 0, 0};
    p.cx = c.right - p.x - caption;
    p.cy = c.bottom - p.y - caption;
    if ((p.cx >= halfW && p.cy >= halfH) || pass == 1) {
      g_cascade = static_cast<uint16_t>(n + 1);
      return p;
    }
    n = 1;
  }
  return {caption, caption, c.right - 2 * caption, c.bottom - 2 * caption};
}

Placement DefaultPlacement() {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT c{};
  if (MdiClient()) GetClientRect(MdiClient(), &c);
  if (ClientIsSmall(c, caption)) return SmallClientPlacement(caption);
  return {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
}

void Unlink(WindowRec* r) {
  // Walking the links instead of the records lets the head be removed like any other entry. A
  // record that is not in the list changes nothing, the count included.
  for (WindowRec** p = &g_head; *p; p = &(*p)->next) {
    if (*p == r) {
      *p = r->next;
      if (g_count) --g_count;
      return;
    }
  }
}

void FreeRecord(WindowRec* r) {
  if (!r) return;
  // The sized free needs the size the view was allocated with, so viewSize must not change while
  // the view exists.
  if (r->view) MemFreeSized(r->view, r->viewSize);
  delete r;
}

}  // namespace

void WindowRecAttach(HWND window, WindowRec* record) {
  if (!window) return;
  const LONG token = GetWindowLong(window, kExtraRecord);
  // The window's former slot is released first, so attaching again never leaves two slots for one
  // window.
  if (token > 0 && static_cast<size_t>(token) <= g_tokens.size()) g_tokens[static_cast<size_t>(token) - 1] = nullptr;
  if (!record) {
    SetWindowLong(window, kExtraRecord, 0);
    return;
  }
  // The lowest free slot is reused: with slots {A, empty, C} the new record goes to index 1 and
  // the window gets token 2. Token 0 stays free to mean no record.
  size_t i = 0;
  while (i < g_tokens.size() && g_tokens[i]) ++i;
  if (i == g_tokens.size()) g_tokens.push_back(nullptr);
  g_tokens[i] = record;
  SetWindowLong(window, kExtraRecord, static_cast<LONG>(i + 1));
}

WindowRec* WindowRecOf(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  const LONG token = GetWindowLong(window, kExtraRecord);
  if (token <= 0 || static_cast<size_t>(token) > g_tokens.size()) return nullptr;
  WindowRec* r = g_tokens[static_cast<size_t>(token) - 1];
  // The record must name this same window, so a leftover token or another use of the extra long
  // does not yield a foreign record.
  return r && r->window == window ? r : nullptr;
}

void* WindowServicePendingContext() { return g_pendingContext; }

// Makes the record first, then the window, and links the record only on success. The window gets
// the record through lParam, and a failure at any step frees what was made and returns null.
WindowRec* WindowServiceCreate(const WindowCreateRequest* rq) {
  if (!rq || !MdiClient()) return nullptr;
  auto* r = new (std::nothrow) WindowRec{};
  if (!r) return nullptr;
  r->kind = rq->kind;
  if (rq->viewSize) {
    r->view = MemAllocZero(rq->viewSize);
    if (!r->view) {
      delete r;
      return nullptr;
    }
  }
  r->create = rq->kind == kWindowOwnClass ? nullptr : rq->create;
  r->viewSize = rq->viewSize;
  r->background = rq->activate == 0 ? 1 : 0;

  MDICREATESTRUCT mc{};
  Placement at{};
  switch (rq->kind) {
    case kWindowWorksheet:
      mc.szClass = "VLXWSheet";
      mc.style = static_cast<LONG>(g_viewFixed.sheetStyle);
      at = CascadePlacement();
      break;
    case kWindowOwnClass:
      mc.szClass = rq->className;
      mc.style = static_cast<LONG>(rq->style);
      // The context can be read through WindowServicePendingContext only while MdiCreate runs; it
      // is cleared right after.
      g_pendingContext = rq->context;
      at = DefaultPlacement();
      break;
    default:
      mc.szClass = "VLXWKeyEdit";
      mc.style = static_cast<LONG>(g_viewFixed.transcriptStyle);
      at = DefaultPlacement();
      break;
  }
  char title[kTitleBytes];
  title[0] = 0;
  // When the conversion returns 0 the title is copied as it came, cut to 512 bytes and the
  // terminator.
  if (rq->title && TextMbcsToAnsi(rq->title, title, sizeof title) == 0) lstrcpyn(title, rq->title, sizeof title);
  mc.szTitle = title;
  mc.hOwner = Instance();
  mc.x = static_cast<int16_t>(at.x);
  mc.y = static_cast<int16_t>(at.y);
  mc.cx = static_cast<int16_t>(at.cx);
  mc.cy = static_cast<int16_t>(at.cy);
  mc.lParam = reinterpret_cast<LPARAM>(r);

  const uint32_t activeWord = MdiActiveWindow();
  // The answer packs the active child's handle in the low word and its maximized state in the high
  // word.
  const HWND A = static_cast<HWND>(activeWord & 0xFFFF);
  const bool maximized = (activeWord >> 16) != 0;
  const bool background = r->background != 0;
  // Creating a child disturbs the active one, so the client is hidden or its redrawing stopped
  // until the final state is reached.
  if (A) {
    if (background)
      ShowWindow(MdiClient(), SW_HIDE);
    else if (maximized)
      SendMessage(MdiClient(), WM_SETREDRAW, FALSE, 0);
  }
  HWND w = MdiCreate(&mc);
  g_pendingContext = nullptr;
  // Nothing in this function attaches the record or sets its window, so both must have happened
  // while MdiCreate ran. A cleared lParam also counts as failure.
  const bool made = w && IsWindow(w) && mc.lParam != 0 && WindowRecOf(w) == r;
  if (A && IsWindow(A)) {
    if (background) {
      // The new child may have taken the activation, so the former one gets it back before the
      // client shows again.
      MdiActivate(A);
      ShowWindow(MdiClient(), SW_SHOWNA);
    } else if (maximized) {
      if (made) MdiMaximize(w);
      // Redrawing is turned on again even when the creation failed; otherwise the client would
      // stay frozen.
      SendMessage(MdiClient(), WM_SETREDRAW, TRUE, 0);
    }
  }
  if (!made) {
    if (w && IsWindow(w)) MdiDestroy(w);
    FreeRecord(r);
    return nullptr;
  }
  if (A && IsWindow(A)) {
    if (background) {
      if (!IsIconic(A)) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (maximized) {
      InvalidateRect(w, nullptr, TRUE);
      UpdateWindow(w);
    }
  }
  // These callbacks are stored only now, so messages sent during the creation find no such
  // callback in the record; only create was set beforehand.
  r->size = rq->size;
  r->paint = rq->paint;
  r->activation = rq->activation;
  r->scroll = rq->scroll;
  r->destroy = rq->destroy;
  ++g_count;
  r->next = g_head;
  g_head = r;
  return r;
}

int WindowServiceDestroy(WindowRec* r) {
  if (!r) return 0;
  // The record leaves the list before the window goes, so code run by the destruction no longer
  // finds it there. Size and paint are cleared for the same reason, while the destroy callback
  // stays. The record is freed last because the window may still refer to it until then.
  Unlink(r);
  r->size = nullptr;
  r->paint = nullptr;
  if (CommandEngineState()->recorderFlags & kRecorderEntryOpen) EditLineEndRequest(6);
  if (r->window && IsWindow(r->window)) MdiDestroy(r->window);
  FreeRecord(r);
  return 1;
}

// Bit 1 asks for activation, and bit 2 adds restoring a minimized window but does nothing without
// bit 1. A worksheet becomes the current window even with flags 0.
int WindowServiceSelect(WindowRec* r, uint16_t flags) {
  if (!r) return 0;
  WindowRec* active = WindowServiceActive();
  if ((flags & 1) && r != active && r->window) {
    if ((flags & 2) && IsIconic(r->window))
      MdiRestore(r->window);
    else
      MdiActivate(r->window);
  }
  if (r->kind == kWindowWorksheet) CurrentWindowSet(r);
  return 1;
}

WindowRec* WindowServiceActive() {
  const HWND a = static_cast<HWND>(MdiActiveWindow() & 0xFFFF);
  return a ? WindowRecOf(a) : nullptr;
}

int WindowServiceCount() { return g_count; }

// Null asks for the first record, and null comes back after the last, so a walk must stop there or
// it begins again.
WindowRec* WindowServiceNext(WindowRec* r) { return r ? r->next : g_head; }

void* WindowServiceViewPart(WindowRec* r) {
  // One static block serves every call, so a result holds only until the next call. Its pointers
  // lead into the record and end with it.
  static WindowViewPart part;
  if (!r) return nullptr;
  part = {&r->kind, &r->active, &r->minimized, r->view};
  return &part;
}

// The answer is 0 whether the title was read or the request was incomplete, so it tells the caller
// nothing.
int WindowTitleGet(WindowTitlePair* pair) {
  if (!pair || !pair->record || !pair->text) return 0;
  const int n = GetWindowTextLength(pair->record->window);
  GetWindowText(pair->record->window, pair->text, n + 1);
  return 0;
}

int WindowTitleSet(WindowTitlePair* pair) {
  if (!pair || !pair->record || !pair->text) return 0;
  char title[kTitleBytes];
  if (TextMbcsToAnsi(pair->text, title, sizeof title) == 0) lstrcpyn(title, pair->text, sizeof title);
  SetWindowText(pair->record->window, title);
  return 0;
}

HWND WindowByChildId(uint16_t id) {
  for (WindowRec* r = g_head; r; r = r->next)
    if (r->childId == id) return r->window;
  return 0;
}

void WindowServicesEnd() {
  while (WindowRec* r = g_head) {
    // The head moves on before its record is freed. Windows that still exist are detached, not
    // destroyed, so later lookups on them return null.
    g_head = r->next;
    if (r->window && IsWindow(r->window)) WindowRecAttach(r->window, nullptr);
    FreeRecord(r);
  }
  g_count = 0;
  g_cascade = 1;
  g_tokens.clear();
}

// Pointers and numbers share one return type, and an unknown code gives 0, just like a null
// record. Only service 502 uses value.
uintptr_t MdiWindowService(uint16_t code, uint16_t value, void* arg) {
  switch (code) {
    case 500:
      return reinterpret_cast<uintptr_t>(WindowServiceCreate(static_cast<const WindowCreateRequest*>(arg)));
    case 501:
      return static_cast<uintptr_t>(WindowServiceDestroy(static_cast<WindowRec*>(arg)));
    case 502:
      return static_cast<uintptr_t>(WindowServiceSelect(static_cast<WindowRec*>(arg), value));
    case 503:
      return reinterpret_cast<uintptr_t>(WindowServiceActive());
    case 504:
      return static_cast<uintptr_t>(WindowServiceCount());
    case 505:
      return reinterpret_cast<uintptr_t>(WindowServiceNext(static_cast<WindowRec*>(arg)));
    case 506:
      return reinterpret_cast<uintptr_t>(WindowServiceViewPart(static_cast<WindowRec*>(arg)));
    case 507:
      return static_cast<uintptr_t>(WindowTitleGet(static_cast<WindowTitlePair*>(arg)));
    case 508:
      return static_cast<uintptr_t>(WindowTitleSet(static_cast<WindowTitlePair*>(arg)));
    default:
      return 0;
  }
}

// ------------------------------------------------------- MDI client messages

HWND MdiCreate(MDICREATESTRUCT* mc) {
  return MdiClient() ? static_cast<HWND>(SendMessage(MdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(mc))) : 0;
}
void MdiDestroy(HWND w) {
  if (MdiClient()) SendMessage(MdiClient(), WM_MDIDESTROY, w, 0);
}
void MdiActivate(HWND w) {
  if (MdiClient()) SendMessage(MdiClient(), WM_MDIACTIVATE, w, 0);
}
void MdiRestore(HWND w) {
  if (MdiClient()) SendMessage(MdiClient(), WM_MDIRESTORE, w, 0);
}
void MdiMaximize(HWND w) {
  if (MdiClient()) SendMessage(MdiClient(), WM_MDIMAXIMIZE, w, 0);
}
uint32_t MdiActiveWindow() {
  return MdiClient() ? static_cast<uint32_t>(SendMessage(MdiClient(), WM_MDIGETACTIVE, 0, 0)) : 0;
}
