// Window classes, the window tree, placement, showing, activation and focus.
#include <algorithm>
#include <cstring>

#include "gdi_bridge.h"
#include "user_impl.h"

namespace user {

// Built on first use, so UserLibraryInit can fill in the system classes while the library is still
// loading, whatever order other globals are constructed in.
State& S() {
  static State* s = new State();  // outlives static destructors of callers
  return *s;
}

// Looks a handle up in this process's map; 0 and unknown handles give null. The pointer is
// borrowed from the map and dies when FreeTree erases the window. A window procedure can destroy
// its own window, which is why callers here look the handle up again after sending a message.
Wnd* W(HWND h) {
  if (!h) return nullptr;
  auto& m = S().wnds;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

namespace {

constexpr size_t kMaxExtra = 4096;  // class or window extra bytes

// A name made by MAKEINTRESOURCE is a number in pointer form, so it has to be tested first and
// compared with the atom; reading it as a string would follow a bad address.
bool NameMatches(const WndClass& c, const char* name) {
  if (IS_INTRESOURCE(name)) return RESOURCE_ID(name) == c.atom;
  return IEquals(c.name, name);
}

ATOM g_nextAtom = 0xC100;  // class atoms of this process

// Procedure tokens: a table of procedures for LONG-sized window words.
std::vector<WNDPROC>& Procs() {
  // The index into this table is the low half of a token. Entries are appended and not removed or
  // reordered, because a token already handed to the program must go on naming the same procedure.
  static std::vector<WNDPROC> p;
  return p;
}

// A token has 0x8000 in bits 16 to 31 and nothing above bit 31: 0x80000003 stands for entry 3. The
// test of the upper half keeps a 64-bit code address whose low part happens to look like that from
// being taken for a token.
bool IsToken(uintptr_t v) { return (v & 0xFFFF0000u) == 0x80000000u && (v >> 32) == 0; }

}  // namespace

// Looks for a class in three steps: one registered by `inst` itself, then the first global or
// system class, then a class of that name from another instance. Null when the name is null or
// nothing matches.
WndClass* FindClass(const char* name, HINSTANCE inst) {
  if (!name) return nullptr;
  WndClass* global = nullptr;
  for (auto& c : S().classes) {
    if (!NameMatches(*c, name)) continue;
    if (c->inst == inst && !c->system) return c.get();
    // The first global match is remembered but the scan goes on, since a class of the caller's own
    // instance further down the list still wins. RegisterClass inserts at the front, so a
    // program's CS_GLOBALCLASS class is met before a system class of the same name.
    if (!global && ((c->style & CS_GLOBALCLASS) || c->system)) global = c.get();
  }
  if (global) return global;
  // A local class of another instance of this program still serves when
  // the caller's instance has none (one task, one module set).
  for (auto& c : S().classes)
    if (NameMatches(*c, name)) return c.get();
  return nullptr;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present. A plain non-zero
// test would give a caption to a window with just a border.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Width of the frame on each side for a style.
void FrameSizes(DWORD style, DWORD exstyle, int* cx, int* cy) {
  // The order of the tests decides for mixed styles: a sizing frame beats a dialog frame, which
  // beats a thin border. A captioned window without WS_THICKFRAME has both WS_BORDER and
  // WS_DLGFRAME, fails the second test unless it has WS_EX_DLGMODALFRAME, and gets a frame of 1.
  if (style & WS_THICKFRAME) {
    *cx = GetSystemMetrics(SM_CXFRAME);
    *cy = GetSystemMetrics(SM_CYFRAME);
  } else if ((exstyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER))) {
    *cx = GetSystemMetrics(SM_CXDLGFRAME);
    *cy = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    *cx = *cy = 1;
  } else {
    *cx = *cy = 0;
  }
}

// A window's rectangle is relative to its parent's client area, so the client origins of the
// ancestors are added up. A child at (10,20) in a top-level window whose client starts at (4,30)
// is at (14,50) on the screen. The sum is made in int and cut to 16 bits at the end.
POINT WindowOrigin(Wnd* w) {
  int x = w->window.left, y = w->window.top;
  for (Wnd* p = W(w->parent); p; p = W(p->parent)) {
    x += p->client.left;
    y += p->client.top;
  }
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// `window` and `client` use the same coordinates, so their difference is the width of the frame at
// the left and top. A window at (100,80) with client.left 4 and client.top 23 beyond its own
// corner answers (104,103).
POINT ClientOrigin(Wnd* w) {
  POINT o = WindowOrigin(w);
  o.x = static_cast<int16_t>(o.x + w->client.left - w->window.left);
  o.y = static_cast<int16_t>(o.y + w->client.top - w->window.top);
  return o;
}

Wnd* TopLevelOf(Wnd* w) {
  while (w && w->parent) w = W(w->parent);
  return w;
}

// One hidden ancestor is enough to hide the window, even when its own WS_VISIBLE is set;
// IsWindowVisible relies on this for windows of this process.
bool Visible(Wnd* w) {
  for (; w; w = W(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// Answers a copy of the list, so a caller such as EnumChildWindows can go on walking it while its
// callback creates, destroys or restacks windows. Handles in the copy may be gone by the time they
// are reached and need a check with W.
std::vector<HWND> ChildrenOf(HWND parent) {
  if (!parent) return S().toplevels;
  Wnd* p = W(parent);
  return p ? p->children : std::vector<HWND>{};
}

// The way this layer sends its own messages to a window. Kept DCs that went stale are placed again
// first, so the procedure does not draw at an old position. The procedure may destroy `w` or other
// windows; pointers taken before the call need a fresh lookup after it.
LRESULT CallProc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!w || !w->proc) return 0;
  if (S().keptStale) PlaceKeptDCs();
  return CallWindowProc(w->proc, w->h, msg, wp, lp);
}

// The surface of a top-level window follows its size, up to a side no
// screen shows: a window of a damaged template may be 65,535 pixels each
// way, and what lies beyond the surface is clipped away.
constexpr int kMaxSurfaceSide = 4096;

void EnsureSurface(Wnd* w) {
  if (w->parent) return;
  // The lower limit of 1 keeps the pixel vector from being empty for a window of zero size, so
  // data() and the row copies have something to point at. The upper limit bounds one surface to
  // 4096 x 4096 pixels of 4 bytes, 64 MiB.
  int cx = std::clamp(w->window.right - w->window.left, 1, kMaxSurfaceSide);
  int cy = std::clamp(w->window.bottom - w->window.top, 1, kMaxSurfaceSide);
  // An unchanged size keeps the pixels and their address, so a plain move costs no copy and no
  // repaint here.
  if (w->surface.pixels && w->surface.width == cx && w->surface.height == cy) return;
  std::vector<uint32_t> px(static_cast<size_t>(cx) * cy, GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? 0xFFFFFFu : 0u);
  // Keep what was drawn where the old and new surfaces overlap.
  if (w->surface.pixels) {
    // Rows are copied one at a time because the old and new strides differ. Going from 200x100 to
    // 300x80 copies 80 rows of 200 pixels; the rest keeps the fill colour.
    int mw = std::min(cx, w->surface.width), mh = std::min(cy, w->surface.height);
    for (int y = 0; y < mh; ++y)
      std::memcpy(&px[static_cast<size_t>(y) * cx], &w->pixels[static_cast<size_t>(y) * w->surface.stride],
                  sizeof(uint32_t) * mw);
  }
  // After the swap `px` holds the old pixels and frees them on return, so the surface must be
  // pointed at the new data right away. The stride is counted in pixels and equals the width.
  w->pixels.swap(px);
  w->surface = {w->pixels.data(), cx, cy, cx};
  PaintSurfaceAfterResize(w);
}

// Sets both rectangles of a window without position messages or repainting; SetWindowPos and the
// creation code add those. The procedure is asked for the client area through WM_NCCALCSIZE with
// wParam FALSE: a single RECT goes in as the window and comes back as the client. `r` is copied
// first because CreateWindowEx passes the window's own rectangle.
void SetWindowRectRaw(Wnd* w, const RECT& r) {
  RECT wr = r;
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = wr;
  RECT cr = wr;
  CallProc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&cr));
  // A window smaller than its frame can come back with its edges crossed. Pulling them together
  // gives an empty client area, so later width and height sums do not turn negative.
  if (cr.right < cr.left) cr.right = cr.left;
  if (cr.bottom < cr.top) cr.bottom = cr.top;
  w->window = wr;
  w->client = cr;
  EnsureSurface(w);
  KeptDCsStale();
}

}  // namespace user

using namespace user;

// ------------------------------------------------------------------ classes

WINLAYER_API LONG UserWndProcToken(WNDPROC proc) {
  // A pointer may not fit in the LONG that GetWindowLong answers, so the procedure is stored in a
  // table and its index is handed out. The search first means one procedure has one token, and
  // repeated calls do not grow the table. The first procedure gets 0x80000000, the second
  // 0x80000001; null or a full table gives 0.
  if (!proc) return 0;
  auto& p = Procs();
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] == proc) return static_cast<LONG>(0x80000000u | i);
  if (p.size() >= 0xFFFF) return 0;
  p.push_back(proc);
  return static_cast<LONG>(0x80000000u | (p.size() - 1));
}

WINLAYER_API WNDPROC UserWndProcFromToken(LONG token) {
  auto v = static_cast<uint32_t>(token);
  // A value without the token mark is taken as an address that fits in 32 bits. A marked value
  // with an index past the table gives null, which SetWindowLong and SetClassLong refuse.
  if ((v & 0xFFFF0000u) != 0x80000000u) return reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(v));
  size_t i = v & 0xFFFF;
  return i < Procs().size() ? Procs()[i] : nullptr;
}

WINLAYER_API ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // The signs are tested before the casts to size_t, where a negative count would turn into a huge
  // one. The limit also holds down what `extra` allocates for the class and for its windows.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || static_cast<size_t>(wc->cbClsExtra) > kMaxExtra ||
      static_cast<size_t>(wc->cbWndExtra) > kMaxExtra)
    return 0;
  // The name is copied as a string below, so a numeric name cannot register a class.
  if (IS_INTRESOURCE(wc->lpszClassName)) return 0;
  // A duplicate is refused per instance and without regard to case. The same name under another
  // instance, or the name of a system class, is accepted; FindClass sorts out which one a caller
  // gets.
  for (auto& c : S().classes)
    if (!c->system && c->inst == wc->hInstance && IEquals(c->name, wc->lpszClassName)) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbClsExtra = wc->cbClsExtra;
  c->cbWndExtra = wc->cbWndExtra;
  c->inst = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A numbered menu is kept as text: number 5 becomes "#5", and CreateWindowEx turns it back into
  // a number when it loads the menu.
  if (wc->lpszMenuName)
    c->menuName = IS_INTRESOURCE(wc->lpszMenuName) ? "#" + std::to_string(RESOURCE_ID(wc->lpszMenuName))
                                                   : std::string(wc->lpszMenuName);
  c->extra.assign(wc->cbClsExtra, 0);
  c->atom = g_nextAtom++;
  // Read before the move below empties `c`. Inserting at the front shifts the unique_ptrs and not
  // the classes they own, so the `cls` pointers held by existing windows stay valid.
  ATOM a = c->atom;
  // A class of the program's own goes before a system class of the same name.
  S().classes.insert(S().classes.begin(), std::move(c));
  return a;
}

WINLAYER_API BOOL UnregisterClass(LPCSTR name, HINSTANCE inst) {
  auto& cs = S().classes;
  for (auto it = cs.begin(); it != cs.end(); ++it) {
    WndClass* c = it->get();
    if (c->system || c->inst != inst || !NameMatches(*c, name)) continue;
    // Windows hold a bare pointer to their class, so erasing a class in use would leave them
    // pointing at freed memory.
    for (auto& [h, w] : S().wnds)
      if (w->cls == c) return FALSE;  // Windows refuses while windows use it
    if (c->classDC && Gdi()) GdiDeleteSurfaceDC(c->classDC);
    cs.erase(it);
    return TRUE;
  }
  return FALSE;
}

// The two name pointers handed out point into the class's own strings and hold good until the
// class is unregistered; a caller that needs them longer has to copy them.
WINLAYER_API BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out) {
  WndClass* c = FindClass(name, inst);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->inst;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

WINLAYER_API int GetClassName(HWND hwnd, LPSTR buf, int max) {
  Wnd* w = W(hwnd);
  if (!w || !buf || max <= 0) return 0;
  // One byte is kept for the terminator. "button" into a buffer of 4 gives "but" and the answer 3.
  int n = std::min<int>(max - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buf, w->cls->name.data(), n);
  buf[n] = 0;
  return n;
}

WINLAYER_API WORD GetClassWord(HWND hwnd, int index) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  WndClass* c = w->cls;
  if (index >= 0) {
    // A non-negative index is a byte offset, and both bytes must lie inside the extra area: with 4
    // extra bytes, 2 is the last offset accepted. The word is put together low byte first, so odd
    // offsets work too.
    if (index + 2 > c->cbClsExtra) return 0;
    return static_cast<WORD>(c->extra[index] | (c->extra[index + 1] << 8));
  }
  switch (index) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR: return c->cursor;
    case GCW_HICON: return c->icon;
    case GCW_HMODULE: return c->inst;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->cbWndExtra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->cbClsExtra);
    case GCW_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default: return 0;
  }
}

// Writes to the class, so the change reaches the windows that already use it. The sizes, the
// module and the atom are not writable and answer 0; the class's extra bytes have a fixed length
// from registration on.
WINLAYER_API WORD SetClassWord(HWND hwnd, int index, WORD v) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  WndClass* c = w->cls;
  WORD old = GetClassWord(hwnd, index);
  if (index >= 0) {
    if (index + 2 > c->cbClsExtra) return 0;
    c->extra[index] = LOBYTE(v);
    c->extra[index + 1] = HIBYTE(v);
    return old;
  }
  switch (index) {
    case GCW_HBRBACKGROUND: c->background = v; break;
    case GCW_HCURSOR: c->cursor = v; break;
    case GCW_HICON: c->icon = v; break;
    case GCW_STYLE: c->style = v; break;
    default: return 0;
  }
  return old;
}

WINLAYER_API LONG GetClassLong(HWND hwnd, int index) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (index + 4 > w->cls->cbClsExtra) return 0;
    LONG v;
    std::memcpy(&v, &w->cls->extra[index], 4);
    return v;
  }
  if (index == GCL_WNDPROC) return UserWndProcToken(w->cls->proc);
  return GetClassWord(hwnd, index);
}

WINLAYER_API LONG SetClassLong(HWND hwnd, int index, LONG v) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  // Read through GetClassLong before anything changes, so the old procedure comes back as a token
  // the program can store and pass to CallWindowProc.
  LONG old = GetClassLong(hwnd, index);
  if (index >= 0) {
    if (index + 4 > w->cls->cbClsExtra) return 0;
    std::memcpy(&w->cls->extra[index], &v, 4);
    return old;
  }
  if (index == GCL_WNDPROC) {
    WNDPROC p = UserWndProcFromToken(v);
    if (!p) return 0;
    // This affects windows created from now on. CreateWindowEx copies the procedure into the
    // window, so existing windows keep theirs.
    w->cls->proc = p;
    return old;
  }
  SetClassWord(hwnd, index, static_cast<WORD>(v));
  return old;
}

WINLAYER_API WNDPROC GetClassProc(HWND hwnd) {
  Wnd* w = W(hwnd);
  return w ? w->cls->proc : nullptr;
}

WINLAYER_API WORD GetWindowWord(HWND hwnd, int index) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    // The limit is the window's own buffer and not the class's cbWndExtra, because
    // UserSetSystemClassProc can change the class's count after this window was made.
    if (index + 2 > static_cast<int>(w->extra.size())) return 0;
    return static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
  }
  switch (index) {
    case GWW_HINSTANCE: return w->inst;
    case GWW_HWNDPARENT: return w->parent ? w->parent : w->owner;
    case GWW_ID: return w->id;
    default: return 0;
  }
}

WINLAYER_API WORD SetWindowWord(HWND hwnd, int index, WORD v) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, index);
  if (index >= 0) {
    if (index + 2 > static_cast<int>(w->extra.size())) return 0;
    w->extra[index] = LOBYTE(v);
    w->extra[index + 1] = HIBYTE(v);
    return old;
  }
  switch (index) {
    case GWW_HINSTANCE: w->inst = v; break;
    case GWW_ID: w->id = v; break;
    case GWW_HWNDPARENT:
      // For a child the parent is a real link in the tree, so SetParent has to relink and place
      // the window. For a top-level window the same index means the owner, a plain field.
      if (w->parent) SetParent(hwnd, v);
      else w->owner = v;
      break;
    default: return 0;
  }
  return old;
}

WINLAYER_API LONG GetWindowLong(HWND hwnd, int index) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (index + 4 > static_cast<int>(w->extra.size())) return 0;
    LONG v;
    std::memcpy(&v, &w->extra[index], 4);
    return v;
  }
  switch (index) {
    case GWL_WNDPROC: return UserWndProcToken(w->proc);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exstyle);
    default: return GetWindowWord(hwnd, index);
  }
}

WINLAYER_API LONG SetWindowLong(HWND hwnd, int index, LONG v) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  if (index >= 0) {
    if (index + 4 > static_cast<int>(w->extra.size())) return 0;
    std::memcpy(&w->extra[index], &v, 4);
    return old;
  }
  switch (index) {
    case GWL_WNDPROC: {
      WNDPROC p = UserWndProcFromToken(v);
      // A null procedure is refused, so a bad token leaves the window with the procedure it had.
      if (!p) return 0;
      w->proc = p;
      return old;
    }
    case GWL_STYLE:
      // The bits are stored as given, with no message, layout or repaint; a caller who changes the
      // frame follows up with SetWindowPos and SWP_FRAMECHANGED. Bits such as WS_VISIBLE affect
      // where a kept DC may draw, and the program may draw through one straight after this
      // returns, so they are placed at once.
      w->style = static_cast<DWORD>(v);
      KeptDCsStale();
      PlaceKeptDCs();
      return old;
    case GWL_EXSTYLE: w->exstyle = static_cast<DWORD>(v); return old;
    default: SetWindowWord(hwnd, index, static_cast<WORD>(v)); return old;
  }
}

WINLAYER_API WNDPROC GetWindowProc(HWND hwnd) {
  Wnd* w = W(hwnd);
  return w ? w->proc : nullptr;
}

WINLAYER_API WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Wnd* w = W(hwnd);
  if (!w || !proc) return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

// Calls a procedure with the WH_CALLWNDPROC hooks run first. `proc` may be a real pointer or a
// token cast to one, since a subclassing program passes on whatever SetWindowLong gave it. A token
// that names nothing answers 0.
WINLAYER_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto v = reinterpret_cast<uintptr_t>(proc);
  if (IsToken(v)) proc = UserWndProcFromToken(static_cast<LONG>(v));
  if (!proc) return 0;
  if (HasHook(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lp, wp, msg, hwnd};
    bool handled = false;
    CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp), &handled);
    // A hook can change the message through the structure, so its fields are read back and the
    // procedure gets what the hook left there.
    msg = cwp.message;
    wp = cwp.wParam;
    lp = cwp.lParam;
    hwnd = cwp.hwnd;
  }
  return proc(hwnd, msg, wp, lp);
}

// ------------------------------------------------------------------ creation

namespace {

HWND g_nextLocal = 0x4000;

// Counts windows placed by default across the whole process; CreateWindowEx uses it modulo 8 to
// pick the next step of the cascade.
int g_defaultCascade = 0;

// Puts a window into its parent's list, or into the top-level list, at the place `after` names.
// Used for new windows and for restacking alike.
void LinkChild(Wnd* w, HWND after) {
  std::vector<HWND>& list = w->parent ? W(w->parent)->children : S().toplevels;
  // Taken out first, so a window already in the list moves and does not appear twice. This has to
  // come before any position is worked out, as erasing invalidates iterators.
  list.erase(std::remove(list.begin(), list.end(), w->h), list.end());
  auto pos = list.begin();
  if (after == HWND_BOTTOM) {
    pos = list.end();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = list.begin();
    // An ordinary window asked to the top stops below the topmost ones: with T1, T2, A in the
    // list, B goes in as T1, T2, B, A. SetWindowPos therefore updates WS_EX_TOPMOST before it
    // calls this.
    if (!w->parent && !(w->exstyle & WS_EX_TOPMOST))
      while (pos != list.end() && W(*pos) && (W(*pos)->exstyle & WS_EX_TOPMOST)) ++pos;
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    // Directly below the window named; one that is not in this list puts the window at the front.
    pos = it == list.end() ? list.begin() : it + 1;
  }
  list.insert(pos, w->h);
  KeptDCsStale();
}

// Sends WM_DESTROY from the parent down to its children, while the whole tree still exists. The
// flag goes up before the message so that a DestroyWindow call from the handler returns FALSE and
// does not start a second teardown. The children are walked from a copy and looked up again, since
// handlers may free some of them.
void SendDestroyTree(Wnd* w) {
  w->destroying = true;
  CallProc(w, WM_DESTROY, 0, 0);
  for (HWND c : std::vector<HWND>(w->children))
    if (Wnd* cw = W(c)) SendDestroyTree(cw);
}

// Removes a window and its descendants from every table. Children go first, so WM_NCDESTROY
// travels from the bottom up, opposite to the WM_DESTROY of SendDestroyTree. A failed creation
// also ends here.
void FreeTree(HWND h) {
  Wnd* w = W(h);
  if (!w) return;
  for (HWND c : std::vector<HWND>(w->children)) FreeTree(c);
  State& s = S();
  // Focus, capture and activation are cleared before WM_NCDESTROY, so that its handler and
  // whatever it calls no longer find the dying window in these fields.
  if (s.focus == h) s.focus = 0;
  if (s.capture == h) s.capture = 0;
  if (s.active == h) s.active = 0;
  if (s.lockUpdate == h) s.lockUpdate = 0;
  KillWindowTimers(h);
  CallProc(w, WM_NCDESTROY, 0, 0);
  // The handler may have freed the window itself, in which case the rest of the cleanup is already
  // done.
  w = W(h);
  if (!w) return;
  RemoveWindowMessages(h);
  DdeWindowGone(h);
  ReleaseAllDCs(w);
  DestroyWindowMenus(w);
  if (!w->parent) {
    ScreenDestroy(w);
    DeskForgetWindow(h);
    s.toplevels.erase(std::remove(s.toplevels.begin(), s.toplevels.end(), h), s.toplevels.end());
  } else if (Wnd* p = W(w->parent)) {
    p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  }
  // Handle values can be handed out again. An owner or last popup left behind would tie other
  // windows to an unrelated new one.
  for (auto& [oh, ow] : s.wnds) {
    if (ow->owner == h) ow->owner = 0;
    if (ow->lastPopup == h) ow->lastPopup = 0;
  }
  MdiWindowFreed(h);
  FreeHandle(h);
  // This frees the Wnd, so `w` must not be used past here; the calls above that need the pointer
  // or the handle's entry have to stay before it.
  s.wnds.erase(h);
  KeptDCsStale();
}

}  // namespace

namespace user {

HWND AllocHandle() {
  HWND h = DeskAllocWindow();
  if (h) return h;
  // Alone: hand out handles locally, skipping the special values.
  for (int n = 0; n < 0xC000; ++n) {
    // Local handles run from 0x4000 to 0xFEFF and then start over. That is 0xBF00 values, fewer
    // than the 0xC000 tries of the loop, so 0 comes back only when each of them is taken.
    HWND c = g_nextLocal++;
    if (g_nextLocal >= 0xFF00) g_nextLocal = 0x4000;
    if (!S().wnds.count(c)) return c;
  }
  return 0;
}

void FreeHandle(HWND h) { DeskFreeWindow(h); }

}  // namespace user

WINLAYER_API HWND CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                               HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowEx(0, cls, title, style, x, y, cx, cy, parent, menu, inst, param);
}

// Creates a window in a fixed order: record and links, menu, CBT hook, size limits, WM_NCCREATE,
// layout, WM_CREATE, WM_SIZE and WM_MOVE, parent notification, and showing last. Procedures and
// hooks run in between and may destroy the window, hence the repeated W(h) tests. The answer is 0
// on failure or when the window is already gone.
WINLAYER_API HWND CreateWindowEx(DWORD exstyle, LPCSTR clsName, LPCSTR title, DWORD style, int x, int y,
                                 int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  State& s = S();
  WndClass* cls = FindClass(clsName, inst);
  if (!cls) return 0;
  Wnd* pw = W(parent);
  // A child needs a parent in this process. For other styles the parent argument names an owner,
  // and the desktop window there means no owner.
  if ((style & WS_CHILD) && !pw) return 0;
  if (parent && !pw && parent != GetDesktopWindow()) return 0;
  if (parent == GetDesktopWindow()) parent = 0, pw = nullptr;

  HWND h = AllocHandle();
  if (!h) return 0;
  auto owned = std::make_unique<Wnd>();
  Wnd* w = owned.get();
  w->h = h;
  w->cls = cls;
  // Created hidden even when WS_VISIBLE was asked for. The ShowWindow call at the end then sees a
  // real change and sends WM_SHOWWINDOW, activates and paints.
  w->style = style & ~WS_VISIBLE;
  w->exstyle = exstyle;
  w->proc = cls->proc;
  w->inst = inst;
  w->extra.assign(cls->cbWndExtra, 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument is its control id, the value GetDlgItem looks for. Top-level
    // windows keep a menu handle in the same field.
    w->id = menu;
  } else {
    // The owner is the top-level window above the one given, so a dialog opened from a button is
    // owned by the button's main window.
    w->owner = parent ? TopLevelOf(pw)->h : 0;
    if (!(style & WS_POPUP)) w->style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped always has a caption
  }
  if (title) w->text = title;
  // Entered into the map before any message goes out, so calls made with the new handle from
  // inside the procedure find it. Moving the unique_ptr does not move the window, and `w` stays
  // valid.
  s.wnds[h] = std::move(owned);

  // Default placement of overlapped windows: cascaded, sized to the screen.
  int scx = GetSystemMetrics(SM_CXSCREEN), scy = GetSystemMetrics(SM_CYSCREEN);
  if (!(style & (WS_CHILD | WS_POPUP))) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    if (x == CW_USEDEFAULT) {
      // The default position replaces y as well as x. With a step of 24 the third window goes to
      // (48,48), and the ninth starts again at (0,0).
      int k = g_defaultCascade++ % 8;
      x = k * step;
      y = k * step;
    }
    if (cx == CW_USEDEFAULT) {
      // Three quarters of the screen: 1024 by 768 gives 768 by 576.
      cx = scx * 3 / 4;
      cy = scy * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }

  if (!w->parent) {
    LinkChild(w, HWND_TOP);
  } else {
    LinkChild(w, HWND_TOP);
  }

  // Menus: a top-level window takes the given menu or the class menu.
  if (!(style & WS_CHILD)) {
    if (menu) w->id = menu;
    else if (!cls->menuName.empty()) {
      const std::string& mn = cls->menuName;
      // A stored "#12" is loaded as menu number 12, any other text by name. The class's instance
      // is used, since the resource belongs to the module that registered the class.
      w->id = mn[0] == '#' ? LoadMenu(cls->inst, MAKEINTRESOURCE(static_cast<WORD>(std::atoi(mn.c_str() + 1))))
                           : LoadMenu(cls->inst, mn.c_str());
    }
  }

  if (HasHook(WH_CBT)) {
    bool handled = false;
    CREATESTRUCT cs0{param, inst, menu, parent, static_cast<int16_t>(cy), static_cast<int16_t>(cx),
                     static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<LONG>(style), title,
                     clsName, exstyle};
    // A non-zero answer from the hook cancels the creation. The window is already linked and has a
    // handle, so FreeTree has to take both back.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, h, reinterpret_cast<LPARAM>(&cs0), &handled)) {
      FreeTree(h);
      return 0;
    }
  }

  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi{};
    int fx, fy;
    FrameSizes(w->style, exstyle, &fx, &fy);
    // By default a maximised window covers the screen with its frame hanging over the edges: with
    // a frame of 4 on a screen 1024 wide the size is 1032 and the position -4. The procedure may
    // change these limits, and the size asked for is then cut to the maximum track size.
    mmi.ptMaxSize = {static_cast<int16_t>(scx + 2 * fx), static_cast<int16_t>(scy + 2 * fy)};
    mmi.ptMaxPosition = {static_cast<int16_t>(-fx), static_cast<int16_t>(-fy)};
    mmi.ptMinTrackSize = {static_cast<int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                          static_cast<int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    CallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (cx > mmi.ptMaxTrackSize.x) cx = mmi.ptMaxTrackSize.x;
    if (cy > mmi.ptMaxTrackSize.y) cy = mmi.ptMaxTrackSize.y;
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  w->window = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + cx),
               static_cast<int16_t>(y + cy)};
  // A stand-by value until SetWindowRectRaw asks for the real client area, so that WM_NCCREATE
  // handlers do not find an empty one. `normal` starts as the place to restore to.
  w->client = w->window;
  w->normal = w->window;

  // Holds the final position and size, after defaults and limits, and serves both WM_NCCREATE and
  // WM_CREATE. `style` is as the caller gave it, WS_VISIBLE included.
  CREATESTRUCT cs{param, inst, menu, parent, static_cast<int16_t>(cy), static_cast<int16_t>(cx),
                  static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<LONG>(style), title,
                  clsName, exstyle};
  if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    FreeTree(h);
    return 0;
  }
  if (!W(h)) return 0;
  // The client area is worked out between the two creation messages, so a WM_CREATE handler can
  // already ask GetClientRect where to put its children.
  SetWindowRectRaw(w, w->window);
  if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The window was accepted by WM_NCCREATE, so it gets the full teardown including WM_DESTROY,
    // unlike a refusal of WM_NCCREATE, which goes straight to FreeTree.
    DestroyWindow(h);
    return 0;
  }
  w = W(h);
  if (!w) return 0;
  w->created = true;
  if (!w->parent) DeskAnnounceWindow(w);
  CallProc(w, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  CallProc(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if (!W(h)) return 0;

  if (w->parent && !(exstyle & WS_EX_NOPARENTNOTIFY)) {
    // The notice climbs for as long as the window below is a child. An ancestor with
    // WS_EX_NOPARENTNOTIFY still gets it but does not pass it further up. The low word is the new
    // window and the high word its id.
    for (Wnd* p = W(w->parent), *c = w; p && (c->style & WS_CHILD); c = p, p = W(p->parent)) {
      CallProc(p, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(h, w->id));
      if (p->exstyle & WS_EX_NOPARENTNOTIFY) break;
    }
  }
  if (!W(h)) return 0;
  if (style & WS_MINIMIZE) {
    // ShowWindow works out a place for the icon only when the bit is not yet set, so it is cleared
    // here and set again there. The maximised case below needs the same step.
    w->style &= ~WS_MINIMIZE;
    ShowWindow(h, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if (style & WS_MAXIMIZE) {
    w->style &= ~WS_MAXIMIZE;
    ShowWindow(h, SW_SHOWMAXIMIZED);
  } else if (style & WS_VISIBLE) {
    ShowWindow(h, SW_SHOW);
  }
  return W(h) ? h : 0;
}

// Takes a window down: hook, owned windows, parent notification, hiding, activation, focus and
// capture, then WM_DESTROY for the tree and the release of its records. FALSE for an unknown
// window, one already being destroyed, or a refusal by the hook.
WINLAYER_API BOOL DestroyWindow(HWND h) {
  Wnd* w = W(h);
  if (!w || w->destroying) return FALSE;
  State& s = S();
  if (HasHook(WH_CBT)) {
    bool handled = false;
    if (CallHooks(WH_CBT, HCBT_DESTROYWND, h, 0, &handled)) return FALSE;
  }
  // Owned windows go first, as in Windows.
  if (!w->parent) {
    // Walks a snapshot, because each nested DestroyWindow changes the map. W(oh) is tested before
    // `ow` is used, as a window destroyed earlier in the loop may have taken this one along and
    // left the pointer dead.
    for (auto& [oh, ow] : std::vector<std::pair<HWND, Wnd*>>([&] {
           std::vector<std::pair<HWND, Wnd*>> v;
           for (auto& [k, p] : s.wnds) v.push_back({k, p.get()});
           return v;
         }()))
      if (W(oh) && ow->owner == h && !ow->destroying) DestroyWindow(oh);
    w = W(h);
    if (!w) return TRUE;
  }
  if (w->parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY)) {
    for (Wnd* p = W(w->parent), *c = w; p && (c->style & WS_CHILD); c = p, p = W(p->parent)) {
      CallProc(p, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(h, w->id));
      if (p->exstyle & WS_EX_NOPARENTNOTIFY) break;
    }
    w = W(h);
    if (!w) return TRUE;
  }
  w->destroying = true;
  if (w->style & WS_VISIBLE) {
    // Hidden first so that what lay behind it is repainted while the window still has its place in
    // the tree. SWP_NOACTIVATE keeps SetWindowPos from handing the activation on; the step below
    // does that and also passes over disabled windows.
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = W(h);
    if (!w) return TRUE;
  }
  if (s.active == h) {
    // The next visible top-level window of the program takes over, or none.
    HWND next = 0;
    for (HWND t : s.toplevels)
      if (t != h && W(t) && (W(t)->style & WS_VISIBLE) && !(W(t)->style & WS_DISABLED) && !W(t)->destroying) {
        next = t;
        break;
      }
    ActivateWindow(next, WA_ACTIVE);
  }
  if (s.focus && (s.focus == h || IsChild(h, s.focus))) {
    HWND old = s.focus;
    // Cleared before the message, so the handler of WM_KILLFOCUS finds no focus window and not the
    // one that is going away.
    s.focus = 0;
    if (Wnd* fw = W(old)) CallProc(fw, WM_KILLFOCUS, 0, 0);
  }
  if (s.capture && (s.capture == h || IsChild(h, s.capture))) ReleaseCapture();
  if (Wnd* ww = W(h)) SendDestroyTree(ww);
  if (Wnd* ww = W(h)) MdiChildDestroyed(ww);
  FreeTree(h);
  PlaceKeptDCs();
  return TRUE;
}

// ------------------------------------------------------------------ relations

WINLAYER_API BOOL IsWindow(HWND h) { return W(h) != nullptr || (h && DeskWindowTask(h) != 0); }
namespace {
// The style of a window here, or of another program's top-level window.
bool StyleOf(HWND h, DWORD* style) {
  if (Wnd* w = W(h)) {
    *style = w->style;
    return true;
  }
  return DeskWindowTask(h, style) != 0;
}
}  // namespace

WINLAYER_API BOOL IsWindowVisible(HWND h) {
  Wnd* w = W(h);
  // A window of this process must have visible ancestors too. For another program's window just
  // the style it last announced is known.
  if (w) return Visible(w);
  DWORD st;
  return StyleOf(h, &st) && (st & WS_VISIBLE);
}
WINLAYER_API BOOL IsWindowEnabled(HWND h) {
  DWORD st;
  return StyleOf(h, &st) && !(st & WS_DISABLED);
}
WINLAYER_API BOOL IsIconic(HWND h) {
  DWORD st;
  return StyleOf(h, &st) && (st & WS_MINIMIZE);
}
WINLAYER_API BOOL IsZoomed(HWND h) {
  DWORD st;
  return StyleOf(h, &st) && (st & WS_MAXIMIZE);
}

namespace user {
bool RemoteOp(HWND h, WPARAM op, LPARAM arg) {
  // Refuses windows of this process and handles the desktop does not know. For the others the
  // request is posted, so a true answer does not mean that it has been carried out.
  if (W(h) || !DeskWindowTask(h)) return false;
  return DeskPost(h, kRemoteOp, op, arg, 0);
}
}  // namespace user

// Answers whether the window was disabled before, and sends WM_ENABLE just when that changes.
WINLAYER_API BOOL EnableWindow(HWND h, BOOL enable) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    CallProc(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Comes before the bit is set, so a menu, drag or capture in progress can end while the window
    // still counts as enabled. The handler may destroy the window, hence the test after it.
    CallProc(w, WM_CANCELMODE, 0, 0);
    if (!W(h)) return FALSE;
    w->style |= WS_DISABLED;
    if (S().focus == h || IsChild(h, S().focus)) SetFocus(0);
    CallProc(w, WM_ENABLE, FALSE, 0);
  }
  if (W(h) && !w->parent) DeskAnnounceWindow(w);
  return wasDisabled;
}

WINLAYER_API BOOL IsChild(HWND parent, HWND h) {
  Wnd* w = W(h);
  // Climbs through parent links while the window is a child, so an owned popup is not a child of
  // its owner. A window is not its own child either; callers that want both test for equality as
  // well.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = W(w->parent);
  }
  return FALSE;
}

WINLAYER_API HWND GetParent(HWND h) {
  Wnd* w = W(h);
  if (!w) return 0;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves a window to another parent, or to the top level when `parent` is 0, and keeps its place on
// the screen. Answers the former parent, which is also 0 for a window that was top-level.
WINLAYER_API HWND SetParent(HWND h, HWND parent) {
  Wnd* w = W(h);
  Wnd* np = W(parent);
  // Refuses the window itself and its own descendants as the new parent; such a link would close a
  // loop, and the walks up the parent chain would not end.
  if (!w || (parent && !np) || parent == h || IsChild(h, parent)) return 0;
  HWND old = w->parent;
  bool vis = w->style & WS_VISIBLE;
  // Hidden under the old parent, so the area it leaves is repainted there, and shown again once it
  // is linked and placed. The screen position is read before the links change, as it depends on
  // the old ancestors.
  if (vis) ShowWindow(h, SW_HIDE);
  POINT o = WindowOrigin(w);
  if (old) {
    Wnd* op = W(old);
    op->children.erase(std::remove(op->children.begin(), op->children.end(), h), op->children.end());
  } else {
    S().toplevels.erase(std::remove(S().toplevels.begin(), S().toplevels.end(), h), S().toplevels.end());
    DeskForgetWindow(h);
    ScreenDestroy(w);
    // A child has no surface of its own. Should the window become top-level again,
    // SetWindowRectRaw below builds a new one through EnsureSurface.
    w->pixels.clear();
    w->surface = {};
  }
  w->parent = parent;
  LinkChild(w, HWND_TOP);
  // The window keeps its place on the screen.
  POINT no = np ? ClientOrigin(np) : POINT{0, 0};
  RECT r = w->window;
  // With the window at (100,80) on the screen and the new parent's client at (30,50), the shift
  // puts its corner at (70,30) in the new coordinates.
  int dx = o.x - no.x - r.left, dy = o.y - no.y - r.top;
  r = {static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy), static_cast<int16_t>(r.right + dx),
       static_cast<int16_t>(r.bottom + dy)};
  SetWindowRectRaw(w, r);
  if (!parent) DeskAnnounceWindow(w);
  if (vis) ShowWindow(h, SW_SHOWNA);
  PlaceKeptDCs();
  return old;
}

WINLAYER_API HWND GetDesktopWindow() {
  // The desktop's handle is fixed on every program of the desktop.
  return 0x0020;
}

WINLAYER_API HWND GetWindow(HWND h, UINT cmd) {
  Wnd* w = W(h);
  if (!w) {
    if (h == GetDesktopWindow() && cmd == GW_CHILD) return S().toplevels.empty() ? 0 : S().toplevels.front();
    return 0;
  }
  // For a top-level window the siblings are this process's own top-level windows, not those of
  // other programs.
  const std::vector<HWND>& sib = w->parent ? W(w->parent)->children : S().toplevels;
  auto it = std::find(sib.begin(), sib.end(), h);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.empty() ? 0 : sib.front();
    case GW_HWNDLAST: return sib.empty() ? 0 : sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? 0 : *(it - 1);
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? 0 : w->children.front();
    default: return 0;
  }
}

WINLAYER_API HWND GetTopWindow(HWND h) {
  if (!h || h == GetDesktopWindow()) return S().toplevels.empty() ? 0 : S().toplevels.front();
  return GetWindow(h, GW_CHILD);
}
WINLAYER_API HWND GetNextWindow(HWND h, UINT cmd) { return GetWindow(h, cmd); }

WINLAYER_API HWND GetLastActivePopup(HWND h) {
  Wnd* w = W(h);
  if (!w) return 0;
  // Activate records the popup in its owner. One that is gone or hidden is passed over, and the
  // window itself is the answer.
  if (w->lastPopup && W(w->lastPopup) && (W(w->lastPopup)->style & WS_VISIBLE)) return w->lastPopup;
  return h;
}

WINLAYER_API HWND GetDlgItem(HWND dlg, int id) {
  Wnd* w = W(dlg);
  if (!w) return 0;
  for (HWND c : w->children)
    if (W(c) && W(c)->id == static_cast<WORD>(id)) return c;
  return 0;
}

WINLAYER_API int GetDlgCtrlID(HWND h) {
  Wnd* w = W(h);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

// ------------------------------------------------------------------ text and props

WINLAYER_API void SetWindowText(HWND h, LPCSTR text) {
  if (W(h)) SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  else if (h) SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

WINLAYER_API int GetWindowText(HWND h, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  // Set first, so a window that does not answer WM_GETTEXT leaves an empty string and not whatever
  // was in the buffer.
  buf[0] = 0;
  return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(std::min(max, 0xFFFF)),
                                      reinterpret_cast<LPARAM>(buf)));
}

WINLAYER_API int GetWindowTextLength(HWND h) { return static_cast<int>(SendMessage(h, WM_GETTEXTLENGTH, 0, 0)); }

namespace {
// Atoms become "#n" and strings are lowered, so property names match without regard to case, and
// "#12" as a string names the same property as atom 12.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(RESOURCE_ID(name));
  return Lower(name);
}
}  // namespace

WINLAYER_API BOOL SetProp(HWND h, LPCSTR name, HANDLE data) {
  Wnd* w = W(h);
  if (!w || !name) return FALSE;
  std::string k = PropKey(name);
  for (auto& p : w->props)
    if (p.name == k) {
      p.data = data;
      return TRUE;
    }
  w->props.push_back({k, data});
  return TRUE;
}

WINLAYER_API HANDLE GetProp(HWND h, LPCSTR name) {
  Wnd* w = W(h);
  if (!w || !name) return 0;
  std::string k = PropKey(name);
  for (auto& p : w->props)
    if (p.name == k) return p.data;
  return 0;
}

WINLAYER_API HANDLE RemoveProp(HWND h, LPCSTR name) {
  Wnd* w = W(h);
  if (!w || !name) return 0;
  std::string k = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->name == k) {
      HANDLE d = it->data;
      w->props.erase(it);
      return d;
    }
  return 0;
}

// Calls fn for each property, latest first, until it answers 0; answers the
// last value fn gave, or -1 when there were none.
WINLAYER_API int EnumProps(HWND h, PROPENUMPROC fn) {
  Wnd* w = W(h);
  if (!w || !fn) return -1;
  int r = -1;
  // A copy, so the callback may set or remove properties while the walk goes on. The name it
  // receives points into this copy and ends with the enumeration.
  auto props = w->props;
  for (auto it = props.rbegin(); it != props.rend(); ++it) {
    const char* name = it->name[0] == '#' ? MAKEINTRESOURCE(static_cast<WORD>(std::atoi(it->name.c_str() + 1)))
                                          : it->name.c_str();
    r = fn(h, name, it->data);
    if (!r) break;
  }
  return r;
}

// ------------------------------------------------------------------ geometry

WINLAYER_API void GetWindowRect(HWND h, RECT* r) {
  Wnd* w = W(h);
  if (!r) return;
  if (!w) {
    *r = {0, 0, 0, 0};
    if (h == GetDesktopWindow())
      *r = {0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)), static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
    else
      DeskWindowRect(h, r);  // another program's top-level window, as it last announced it
    return;
  }
  POINT o = WindowOrigin(w);
  *r = {o.x, o.y, static_cast<int16_t>(o.x + w->window.right - w->window.left),
        static_cast<int16_t>(o.y + w->window.bottom - w->window.top)};
}

WINLAYER_API void GetClientRect(HWND h, RECT* r) {
  Wnd* w = W(h);
  if (!r) return;
  if (!w) {
    // No client area is known for a window outside this process, so the whole window rectangle is
    // answered, in screen coordinates.
    GetWindowRect(h, r);
    return;
  }
  *r = {0, 0, static_cast<int16_t>(w->client.right - w->client.left),
        static_cast<int16_t>(w->client.bottom - w->client.top)};
}

WINLAYER_API void AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exstyle) {
  if (!r) return;
  int fx, fy;
  FrameSizes(style, exstyle, &fx, &fy);
  // A style without WS_CHILD and WS_POPUP gets a caption at creation, so it is added here too and
  // the frame measured again: style 0 has a frame of 0 before and 1 after.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION, FrameSizes(style, exstyle, &fx, &fy);
  r->left = static_cast<int16_t>(r->left - fx);
  r->right = static_cast<int16_t>(r->right + fx);
  r->top = static_cast<int16_t>(r->top - fy);
  r->bottom = static_cast<int16_t>(r->bottom + fy);
  // The caption adds one less than its metric. With a frame of 1, a caption metric of 20 and a
  // menu of 18, a top of 100 goes to 99, then 80, then 62.
  if (HasCaption(style)) r->top = static_cast<int16_t>(r->top - (GetSystemMetrics(SM_CYCAPTION) - 1));
  if (menu) r->top = static_cast<int16_t>(r->top - GetSystemMetrics(SM_CYMENU));
}

WINLAYER_API void AdjustWindowRect(RECT* r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }

WINLAYER_API void ClientToScreen(HWND h, POINT* pt) {
  Wnd* w = W(h);
  if (!w || !pt) return;
  POINT o = ClientOrigin(w);
  pt->x = static_cast<int16_t>(pt->x + o.x);
  pt->y = static_cast<int16_t>(pt->y + o.y);
}

WINLAYER_API void ScreenToClient(HWND h, POINT* pt) {
  Wnd* w = W(h);
  if (!w || !pt) return;
  POINT o = ClientOrigin(w);
  pt->x = static_cast<int16_t>(pt->x - o.x);
  pt->y = static_cast<int16_t>(pt->y - o.y);
}

// A handle of 0, or one that is not of this process, leaves its origin at (0,0) and so stands for
// screen coordinates. From a client at (100,50) to one at (30,20), the point (5,5) becomes
// (75,35).
WINLAYER_API void MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (Wnd* f = W(from)) a = ClientOrigin(f);
  if (Wnd* t = W(to)) b = ClientOrigin(t);
  for (UINT i = 0; i < count; ++i) {
    pts[i].x = static_cast<int16_t>(pts[i].x + a.x - b.x);
    pts[i].y = static_cast<int16_t>(pts[i].y + a.y - b.y);
  }
}

namespace user {

// The deepest visible window under a screen point and its hit-test code
// (HTTRANSPARENT answers pass to the windows below).
HWND HitTestWindow(POINT pt, LRESULT* hit) {
  // Tries the windows of one list from the top down and goes into the children before it asks the
  // window itself. An answer of 0 lets the caller one level up ask the parent.
  std::function<HWND(const std::vector<HWND>&, LRESULT*)> search = [&](const std::vector<HWND>& list,
                                                                       LRESULT* code) -> HWND {
    for (HWND c : list) {
      Wnd* w = W(c);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      RECT r;
      GetWindowRect(c, &r);
      if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
      if (w->style & WS_DISABLED) {
        *code = HTERROR;
        // A disabled window ends the search: neither its children nor the windows behind it are
        // asked, and no WM_NCHITTEST is sent to it.
        return c;
      }
      // Children are tried just when the point is inside the client area, where they are clipped,
      // and not for an icon, whose children are not on show.
      if (!(w->style & WS_MINIMIZE)) {
        POINT co = ClientOrigin(w);
        int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
        if (pt.x >= co.x && pt.x < co.x + cw && pt.y >= co.y && pt.y < co.y + ch) {
          HWND deeper = search(w->children, code);
          if (deeper) return deeper;
        }
      }
      LRESULT ht = SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      if (ht == HTTRANSPARENT) continue;
      *code = ht;
      return c;
    }
    return 0;
  };
  LRESULT code = HTNOWHERE;
  HWND h = search(S().toplevels, &code);
  if (hit) *hit = code;
  return h;
}

}  // namespace user

WINLAYER_API HWND WindowFromPoint(POINT pt) { return HitTestWindow(pt, nullptr); }

// The point is in the parent's client coordinates, the same as the children's window rectangles.
// Looks at direct children, hidden and disabled ones included, and sends no hit-test message.
// Answers 0 outside the client area and the parent itself where no child lies.
WINLAYER_API HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Wnd* p = W(parent);
  if (!p) return 0;
  RECT cr;
  GetClientRect(parent, &cr);
  if (pt.x < cr.left || pt.x >= cr.right || pt.y < cr.top || pt.y >= cr.bottom) return 0;
  for (HWND c : p->children) {
    Wnd* w = W(c);
    if (!w) continue;
    const RECT& r = w->window;
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return c;
  }
  return parent;
}

WINLAYER_API HWND FindWindow(LPCSTR cls, LPCSTR title) {
  for (HWND h : S().toplevels) {
    Wnd* w = W(h);
    if (!w) continue;
    if (cls && !(IS_INTRESOURCE(cls) ? RESOURCE_ID(cls) == w->cls->atom : IEquals(w->cls->name, cls))) continue;
    if (title && !IEquals(w->text, title)) continue;
    return h;
  }
  if (cls && IS_INTRESOURCE(cls)) return 0;  // class atoms are local to a program
  // Own windows were searched above, so the desktop is asked to leave this task out.
  return DeskFindWindow(cls, title, DeskTask());
}

WINLAYER_API BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp) {
  if (!fn) return FALSE;
  for (HWND h : S().toplevels)
    if (W(h) && !fn(h, lp)) return FALSE;
  // Own windows came in the first loop, in their z-order. The W(h) test skips them in the
  // desktop's list, so they are not reported twice.
  for (HWND h : DeskTopLevels(0))
    if (!W(h) && !fn(h, lp)) return FALSE;
  return TRUE;
}

WINLAYER_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lp) {
  Wnd* p = W(parent);
  if (!p || !fn) return FALSE;
  // Reports a child before its descendants. A false answer from `fn` is passed up through each
  // level, so the whole walk stops at once.
  std::function<bool(HWND)> walk = [&](HWND h) -> bool {
    for (HWND c : ChildrenOf(h)) {
      if (!W(c)) continue;
      if (!fn(c, lp)) return false;
      if (!walk(c)) return false;
    }
    return true;
  };
  return walk(parent) ? TRUE : FALSE;
}

WINLAYER_API BOOL EnumTaskWindows(HTASK task, WNDENUMPROC fn, LPARAM lp) {
  if (!fn) return FALSE;
  if (task == 0 || task == UserCurrentTask()) {
    for (HWND h : S().toplevels)
      if (W(h) && !fn(h, lp)) return FALSE;
    return TRUE;
  }
  for (HWND h : DeskTopLevels(task))
    if (!fn(h, lp)) return FALSE;
  return TRUE;
}

WINLAYER_API HTASK GetWindowTask(HWND h) {
  if (W(h)) return UserCurrentTask();
  return DeskWindowTask(h);
}

WINLAYER_API HTASK UserCurrentTask() {
  HTASK t = DeskTask();
  // Without a desktop the task is 1, because 0 means "no task" in activation messages and "this
  // task" in EnumTaskWindows.
  return t ? t : 1;
}

// ------------------------------------------------------------------ placement

namespace {

void SendPosChanged(Wnd* w, WINDOWPOS& wp) {
  CallProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

bool TopLevelZ(Wnd* w, HWND after) {
  (void)after;
  return !w->parent;
}

}  // namespace

// Moving, sizing, stacking, showing and hiding all end up here. The order is: normalise the
// request, ask the procedure, restack, lay out, show or hide, activate, repaint, report. FALSE
// when the window is unknown or a handler destroyed it on the way.
WINLAYER_API BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Wnd* w = W(h);
  if (!w) return FALSE;
  State& s = S();
  WINDOWPOS wp{h, after, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(cx),
               static_cast<int16_t>(cy), flags};
  RECT old = w->window;
  // Fields the caller told us to ignore are filled with the current values, so the procedure sees
  // real numbers and the layout below can use them without a test.
  if (flags & SWP_NOMOVE) wp.x = old.left, wp.y = old.top;
  if (flags & SWP_NOSIZE) wp.cx = static_cast<int16_t>(old.right - old.left), wp.cy = static_cast<int16_t>(old.bottom - old.top);
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  // A move or size that changes nothing is marked as such, and the layout and repaint below are
  // skipped. In the same way, showing a visible window or hiding a hidden one loses its flag.
  if (!(flags & SWP_NOMOVE) && wp.x == old.left && wp.y == old.top) wp.flags |= SWP_NOMOVE;
  if (!(flags & SWP_NOSIZE) && wp.cx == old.right - old.left && wp.cy == old.bottom - old.top) wp.flags |= SWP_NOSIZE;
  CallProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!W(h)) return FALSE;
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;

  // Visibility and the old screen rectangle are taken before anything changes; the repaint of the
  // parent needs them later.
  bool wasVisible = Visible(w);
  rgn::Region oldArea;
  if (wasVisible) {
    POINT o = WindowOrigin(w);
    oldArea = rgn::Region(rgn::Box{o.x, o.y, o.x + old.right - old.left, o.y + old.bottom - old.top});
  }

  if (!(wp.flags & SWP_NOZORDER)) {
    // The bit is settled before LinkChild runs, because LinkChild reads it to decide whether the
    // window goes above or below the topmost ones.
    if (after == HWND_TOPMOST && !w->parent) w->exstyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST && !w->parent) w->exstyle &= ~WS_EX_TOPMOST;
    LinkChild(w, after);
    (void)TopLevelZ(w, after);
  }
  bool moved = !(wp.flags & SWP_NOMOVE), sized = !(wp.flags & SWP_NOSIZE);
  RECT oldClient = w->client;
  // SWP_FRAMECHANGED runs the layout even with the same rectangle, since a change of style can
  // alter the client area inside it.
  if (moved || sized || (wp.flags & SWP_FRAMECHANGED)) {
    RECT nr{wp.x, wp.y, static_cast<int16_t>(wp.x + wp.cx), static_cast<int16_t>(wp.y + wp.cy)};
    SetWindowRectRaw(w, nr);
    if (!w->parent) {
      ScreenPlace(w);
      // Other programs ask the desktop for the rectangle; a show or hide
      // below announces it anyway.
      if (!(wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) DeskAnnounceWindow(w);
    }
  }
  if (wp.flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
    KeptDCsStale();
    if (!w->parent) {
      ScreenShow(w, true);
      DeskAnnounceWindow(w);
    }
  }
  if (wp.flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    KeptDCsStale();
    if (!w->parent) {
      ScreenShow(w, false);
      DeskAnnounceWindow(w);
    }
    if (s.focus && (s.focus == h || IsChild(h, s.focus))) {
      // Focus leaves a hidden window for its parent (or nothing).
      SetFocus(w->parent && Visible(W(w->parent)) ? w->parent : 0);
    }
  }
  w = W(h);
  if (!w) return FALSE;

  // Activation comes before the window paints, as in Windows.
  if (!(wp.flags & SWP_NOACTIVATE) && (wp.flags & SWP_SHOWWINDOW) && !w->parent) {
    ActivateWindow(h, WA_ACTIVE);
  } else if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && !w->parent && !(wp.flags & SWP_NOZORDER) &&
             (w->style & WS_VISIBLE) && s.active != h) {
    // Restacking a visible top-level window also activates it unless SWP_NOACTIVATE is given;
    // BringWindowToTop relies on this.
    ActivateWindow(h, WA_ACTIVE);
  }
  w = W(h);
  if (!w) return FALSE;

  // Repaint what the change uncovered and what the window now shows.
  if (!(wp.flags & SWP_NOREDRAW)) {
    bool nowVisible = Visible(w);
    if (nowVisible && (moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))) {
      RedrawWindow(h, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASENOW);
      w = W(h);
      if (!w) return FALSE;
    }
    if (wasVisible && w->parent && (moved || sized || (wp.flags & SWP_HIDEWINDOW))) {
      Wnd* p = W(w->parent);
      POINT po = WindowOrigin(p);
      rgn::Region exposed = oldArea;
      // A window still in view covers part of its old area, and just the remainder is exposed: 100
      // pixels wide and moved right by 30, it leaves a strip 30 wide. A hidden one exposes the
      // whole area.
      if (Visible(w)) {
        POINT o = WindowOrigin(w);
        exposed = rgn::Region::Combine(
            exposed,
            rgn::Region(rgn::Box{o.x, o.y, o.x + w->window.right - w->window.left, o.y + w->window.bottom - w->window.top}),
            rgn::Op::Diff);
      }
      // The region was built in screen coordinates, while InvalidateWindowArea takes them relative
      // to the parent window's own corner.
      exposed.offset(-po.x, -po.y);
      InvalidateWindowArea(p, exposed, true, true, false);
    }
    if (nowVisible && !(wp.flags & SWP_NOZORDER) && !(moved || sized) && w->parent)
      RedrawWindow(h, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  (void)oldClient;
  // Reports the result and not the request, as layout or a handler may have left the window
  // elsewhere.
  wp.x = w->window.left;
  wp.y = w->window.top;
  wp.cx = static_cast<int16_t>(w->window.right - w->window.left);
  wp.cy = static_cast<int16_t>(w->window.bottom - w->window.top);
  SendPosChanged(w, wp);
  PlaceKeptDCs();
  // A hidden active window hands activation on after it is gone from view.
  if ((wp.flags & SWP_HIDEWINDOW) && !(flags & SWP_NOACTIVATE) && s.active == h && W(h)) {
    HWND next = 0;
    for (HWND t : s.toplevels)
      if (t != h && W(t) && (W(t)->style & WS_VISIBLE) && !W(t)->destroying) {
        next = t;
        break;
      }
    ActivateWindow(next, WA_ACTIVE);
  }
  return TRUE;
}

WINLAYER_API BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

WINLAYER_API void BringWindowToTop(HWND h) {
  if (!W(h)) {
    RemoteOp(h, kOpTop, 0);
    return;
  }
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// Where a minimised window goes: the next free icon slot at the bottom of
// its parent's client area (or of the screen).
RECT IconSlot(Wnd* w) {
  int pw, ph;
  if (Wnd* p = W(w->parent)) {
    pw = p->client.right - p->client.left;
    ph = p->client.bottom - p->client.top;
  } else {
    pw = GetSystemMetrics(SM_CXSCREEN);
    ph = GetSystemMetrics(SM_CYSCREEN);
  }
  int sx = GetSystemMetrics(SM_CXICONSPACING), icon = GetSystemMetrics(SM_CXICON);
  int slot = 0;
  const std::vector<HWND>& sib = ChildrenOf(w->parent);
  for (;; ++slot) {
    // Slots fill rows from left to right, starting at the bottom. With a parent of 640 by 480, a
    // spacing of 75 and icons of 32, a row holds 8: slot 0 is at (21,426), slot 9 at (96,351).
    // max(1, ...) covers a parent narrower than one slot, which would divide by zero.
    int x = (slot % std::max(1, pw / sx)) * sx + (sx - icon) / 2;
    int y = ph - (slot / std::max(1, pw / sx) + 1) * sx + (sx - icon) / 2;
    bool used = false;
    for (HWND c : sib) {
      Wnd* o = W(c);
      // A slot counts as taken when another minimised sibling has its corner exactly there. The
      // window itself is left out, since ShowWindow has set its WS_MINIMIZE before asking.
      if (o && o != w && (o->style & WS_MINIMIZE) && o->window.left == x && o->window.top == y) used = true;
    }
    // Past slot 200 the place is used even if taken, so the search ends.
    if (!used || slot > 200)
      return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + icon),
              static_cast<int16_t>(y + icon)};
  }
}

}  // namespace

// Turns a show command into style bits, a target rectangle and SetWindowPos flags, then sends what
// belongs to a change of state. Answers whether the window was visible before, not whether the
// command worked.
WINLAYER_API BOOL ShowWindow(HWND h, int cmd) {
  Wnd* w = W(h);
  if (!w) {
    // Another program's window: its program carries it out.
    BOOL was = IsWindowVisible(h);
    RemoteOp(h, kOpShow, cmd);
    return was;
  }
  State& s = S();
  BOOL was = (w->style & WS_VISIBLE) != 0;
  UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  bool show = true;
  RECT target = w->window;
  bool place = false;
  WPARAM sizeKind = SIZE_RESTORED;
  auto saveNormal = [&] {
    // Saved just from the normal state. A window maximised and then minimised keeps its first
    // rectangle and does not take the maximised one as its place to restore to.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->window;
  };
  switch (cmd) {
    case SW_HIDE:
      if (!was) return FALSE;
      show = false;
      flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      if (HasHook(WH_CBT)) {
        bool hd = false;
        if (CallHooks(WH_CBT, HCBT_MINMAX, h, cmd, &hd)) return was;
      }
      if (!(w->style & WS_MINIMIZE)) {
        // Has to come before the style bits change, or saveNormal would think the window was
        // already an icon and keep an old rectangle.
        saveNormal();
        w->style &= ~WS_MAXIMIZE;
        w->style |= WS_MINIMIZE;
        target = IconSlot(w);
        place = true;
        sizeKind = SIZE_MINIMIZED;
      }
      flags |= SWP_SHOWWINDOW;
      // Of the three commands just SW_SHOWMINIMIZED lets the icon become active.
      if (cmd != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      if (cmd == SW_MINIMIZE && s.active == h) {
        // Windows activates the next top-level window.
      }
      break;
    case SW_SHOWMAXIMIZED:
      if (HasHook(WH_CBT)) {
        bool hd = false;
        if (CallHooks(WH_CBT, HCBT_MINMAX, h, cmd, &hd)) return was;
      }
      if (!(w->style & WS_MAXIMIZE)) {
        saveNormal();
        w->style &= ~WS_MINIMIZE;
        w->style |= WS_MAXIMIZE;
        int fx, fy;
        FrameSizes(w->style, w->exstyle, &fx, &fy);
        int pw = GetSystemMetrics(SM_CXSCREEN), ph = GetSystemMetrics(SM_CYSCREEN);
        // A child fills its parent's client area, a top-level window the screen; the frame hangs
        // over the edges in both cases unless WM_GETMINMAXINFO says otherwise.
        if (Wnd* p = W(w->parent)) pw = p->client.right - p->client.left, ph = p->client.bottom - p->client.top;
        MINMAXINFO mmi{};
        mmi.ptMaxSize = {static_cast<int16_t>(pw + 2 * fx), static_cast<int16_t>(ph + 2 * fy)};
        mmi.ptMaxPosition = {static_cast<int16_t>(-fx), static_cast<int16_t>(-fy)};
        mmi.ptMinTrackSize = {static_cast<int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                              static_cast<int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        CallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!W(h)) return FALSE;
        target = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, static_cast<int16_t>(mmi.ptMaxPosition.x + mmi.ptMaxSize.x),
                  static_cast<int16_t>(mmi.ptMaxPosition.y + mmi.ptMaxSize.y)};
        place = true;
        sizeKind = SIZE_MAXIMIZED;
      }
      flags |= SWP_SHOWWINDOW;
      flags &= ~SWP_NOZORDER;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        if (HasHook(WH_CBT)) {
          bool hd = false;
          if (CallHooks(WH_CBT, HCBT_MINMAX, h, cmd, &hd)) return was;
        }
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->normal;
        place = true;
      }
      flags |= SWP_SHOWWINDOW;
      if (cmd == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE;
      else flags &= ~SWP_NOZORDER;
      break;
    case SW_SHOW:
      flags |= SWP_SHOWWINDOW;
      flags &= ~SWP_NOZORDER;
      break;
    case SW_SHOWNA:
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    default:
      return was;
  }
  // Showing a child neither activates it nor changes its place among its siblings, whatever the
  // command asked.
  if (w->style & WS_CHILD) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  if (show != static_cast<bool>(was)) {
    // Sent just when visibility changes, and before the change takes place.
    CallProc(w, WM_SHOWWINDOW, show, 0);
    if (!W(h)) return was;
  }
  if (place) {
    flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    // The style bits have already changed, so the client area must be worked out again even if the
    // rectangle turns out the same.
    flags |= SWP_FRAMECHANGED;
    SetWindowPos(h, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
  } else {
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, flags);
  }
  w = W(h);
  if (!w) return was;
  if (place) {
    // A change of state reports its size even when the size stayed.
    CallProc(w, WM_SIZE, sizeKind, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  // A minimised active window passes the activation to the next visible one that is not an icon.
  // When there is none it stays active.
  if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE) && s.active == h && !w->parent) {
    for (HWND t : s.toplevels)
      if (t != h && W(t) && (W(t)->style & WS_VISIBLE) && !(W(t)->style & WS_MINIMIZE)) {
        ActivateWindow(t, WA_ACTIVE);
        break;
      }
  }
  if (!w->parent && place) {
    // Owned popups go with their owner into the icon and come back with it.
    bool closing = (w->style & WS_MINIMIZE) != 0;
    // Collected first, because the messages below may create or destroy windows and change the map
    // being walked.
    std::vector<HWND> owned;
    for (auto& [oh, ow] : s.wnds)
      if (ow->owner == h && !ow->parent) owned.push_back(oh);
    for (HWND oh : owned) {
      Wnd* ow = W(oh);
      if (!ow) continue;
      if (closing && (ow->style & WS_VISIBLE)) {
        CallProc(ow, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        if (!W(oh)) continue;
        SetWindowPos(oh, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Marks popups hidden by this step, so that on restore just these come back and not ones
        // the program had hidden itself.
        if (W(oh)) W(oh)->hiddenWithOwner = true;
      } else if (!closing && ow->hiddenWithOwner) {
        ow->hiddenWithOwner = false;
        CallProc(ow, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
        if (!W(oh)) continue;
        SetWindowPos(oh, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    w = W(h);
    if (!w) return was;
  }
  if (!w->parent) DeskAnnounceWindow(w);  // other programs see the new state
  return was;
}

WINLAYER_API BOOL OpenIcon(HWND h) {
  if (!IsIconic(h)) return FALSE;
  ShowWindow(h, SW_SHOWNORMAL);
  return TRUE;
}

WINLAYER_API void CloseWindow(HWND h) {
  if (!IsIconic(h)) ShowWindow(h, SW_MINIMIZE);
}

WINLAYER_API BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* p) {
  Wnd* w = W(h);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
               : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
               : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  p->ptMinPosition = {-1, -1};
  p->ptMaxPosition = {-1, -1};
  // `normal` is up to date while the window is an icon or maximised. In the normal state the
  // window may have moved since it was last saved, so the current rectangle is the right one.
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->window;
  return TRUE;
}

// ------------------------------------------------------------------ activation and focus

namespace user {

namespace {
// Activation moves to `h` (0: away from this program, to `other`'s task);
// `told` when the desktop already knows.
void Activate(HWND h, WPARAM how, HTASK other, bool told);
}  // namespace

void ActivateWindow(HWND h, WPARAM how) { Activate(h, how, 0, false); }

void DeactivateApp(HTASK other) {
  // Runs when another program has taken over, so the desktop is not told again. A program that is
  // not active has nothing to give up.
  if (S().appActive) Activate(0, WA_INACTIVE, other, true);
}

namespace {
// Carries out a change of activation: hook, messages to the old window, then either the program's
// loss of activation or its gain, the move to the top, and messages to the new window. Handlers
// may activate or destroy windows on the way, so the handle is checked again between steps.
void Activate(HWND h, WPARAM how, HTASK other, bool told) {
  State& s = S();
  Wnd* w = W(h);
  // A child cannot be active, so its top-level window takes its place.
  if (w && w->parent) w = TopLevelOf(w), h = w->h;
  if (s.active == h) return;
  if (w && HasHook(WH_CBT)) {
    bool hd = false;
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, h, 0, &hd)) return;
  }
  HWND old = s.active;
  Wnd* ow = W(old);
  if (ow) {
    CallProc(ow, WM_NCACTIVATE, FALSE, 0);
    if (W(old)) CallProc(ow, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(h, (ow->style & WS_MINIMIZE) ? 1 : 0));
  }
  w = W(h);
  // Changed after the old window was told, so its handlers still see themselves as active. A new
  // window destroyed by those handlers leaves no active window, and the program gives up the
  // activation.
  s.active = w ? h : 0;
  if (!w) {
    bool wasActive = s.appActive;
    s.appActive = false;
    // The desktop is told just when the program held the activation and the news did not come from
    // the desktop itself.
    if (wasActive && !told) DeskActivateApp(false);
    if (old && !W(old)) return;
    for (HWND t : std::vector<HWND>(s.toplevels))
      if (Wnd* tw = W(t)) CallProc(tw, WM_ACTIVATEAPP, FALSE, other);
    if (s.focus) {
      HWND f = s.focus;
      s.focus = 0;
      if (Wnd* fw = W(f)) CallProc(fw, WM_KILLFOCUS, 0, 0);
    }
    return;
  }
  // WM_ACTIVATEAPP marks a change between programs. Moving between two windows of this program
  // skips the block.
  if (!ow && !s.appActive) {
    // The program takes the activation from whichever program had it.
    s.appActive = true;
    HTASK prev = DeskActivateApp(true);
    for (HWND t : std::vector<HWND>(s.toplevels))
      if (Wnd* tw = W(t)) CallProc(tw, WM_ACTIVATEAPP, TRUE, prev);
    w = W(h);
    if (!w) return;
  }
  // The window comes to the top of the program's windows.
  if (s.toplevels.empty() || s.toplevels.front() != h) LinkChild(w, HWND_TOP);
  if (w->owner)
    if (Wnd* own = W(w->owner)) own->lastPopup = h;
  CallProc(w, WM_NCACTIVATE, TRUE, 0);
  if (!W(h)) return;
  CallProc(w, WM_ACTIVATE, how, MAKELPARAM(old, (w->style & WS_MINIMIZE) ? 1 : 0));
  ScreenShow(w, (w->style & WS_VISIBLE) != 0);
}
}  // namespace

}  // namespace user

WINLAYER_API HWND GetActiveWindow() { return S().active; }

WINLAYER_API HWND SetActiveWindow(HWND h) {
  HWND old = S().active;
  if (h == GetDesktopWindow()) {
    // The desktop window takes the activation: no program has it.
    ActivateWindow(0, WA_INACTIVE);
    return old;
  }
  // A window of another program is activated by a request to that program; the answer is this
  // program's own active window as it was.
  if (!W(h) && RemoteOp(h, kOpActivate, 0)) return old;
  Wnd* w = W(h);
  if (!w || (w->style & WS_CHILD)) return old;
  ActivateWindow(h, WA_ACTIVE);
  return old;
}

WINLAYER_API HWND GetFocus() { return S().focus; }

WINLAYER_API HWND SetFocus(HWND h) {
  State& s = S();
  HWND old = s.focus;
  if (h == GetDesktopWindow()) {
    ActivateWindow(0, WA_INACTIVE);
    return old;
  }
  if (h) {
    Wnd* w = W(h);
    if (!w) {
      RemoteOp(h, kOpActivate, 0);  // another program's window takes the focus there
      return 0;
    }
    // A disabled ancestor blocks the focus as much as the window's own WS_DISABLED does.
    for (Wnd* a = w; a; a = W(a->parent))
      if ((a->style & WS_DISABLED) && a != w) return 0;
    if (w->style & WS_DISABLED) return 0;
    if (HasHook(WH_CBT)) {
      bool hd = false;
      if (CallHooks(WH_CBT, HCBT_SETFOCUS, h, old, &hd)) return 0;
    }
    Wnd* top = TopLevelOf(w);
    if (s.active != top->h) {
      ActivateWindow(top->h, WA_ACTIVE);
      // Activating the top-level window may already have set the focus here from a WM_ACTIVATE
      // handler; going on would report a change from the window to itself.
      if (s.focus == h) return old;
    }
    if (!W(h)) return 0;
  }
  if (old == h) return old;
  // Stored before the messages, so GetFocus inside WM_KILLFOCUS answers the new window. If that
  // handler moves the focus again, the check after it drops the now outdated WM_SETFOCUS.
  s.focus = h;
  if (Wnd* ow = W(old)) CallProc(ow, WM_KILLFOCUS, h, 0);
  if (s.focus != h) return old;
  if (Wnd* nw = W(h)) CallProc(nw, WM_SETFOCUS, old, 0);
  return old;
}

WINLAYER_API HWND GetCapture() { return S().capture; }
WINLAYER_API HWND SetCapture(HWND h) {
  HWND old = S().capture;
  // A handle that is not a window of this process ends the capture instead of setting it.
  S().capture = W(h) ? h : 0;
  return old;
}
WINLAYER_API void ReleaseCapture() { S().capture = 0; }

// ------------------------------------------------------------------ system classes

namespace {

// Keeps a system class usable until UserSetSystemClassProc puts its real procedure in.
LRESULT PlaceholderProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); }

struct SysClassInit {
  SysClassInit() {
    const struct {
      const char* name;
      UINT style;
      int extra;
      HBRUSH bg;
    } table[] = {
        {"button", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, 4, 0},
        {"edit", CS_DBLCLKS | CS_PARENTDC, 6, 0},
        {"static", CS_DBLCLKS | CS_PARENTDC, 4, 0},
        {"listbox", CS_DBLCLKS | CS_PARENTDC, 4, 0},
        {"combobox", CS_DBLCLKS | CS_PARENTDC, 4, 0},
        {"scrollbar", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, 4, 0},
        {"#32768", CS_SAVEBITS | CS_DBLCLKS, 0, static_cast<HBRUSH>(COLOR_MENU + 1)},
    };
    for (auto& t : table) {
      auto c = std::make_unique<WndClass>();
      c->name = t.name;
      // The global style and the `system` flag let FindClass offer these classes to any instance.
      // They go at the end of the list, behind classes of the program.
      c->style = t.style | CS_GLOBALCLASS;
      c->proc = PlaceholderProc;
      c->cbWndExtra = t.extra;
      c->background = t.bg;
      c->cursor = IDC_ARROW_ID;
      c->system = true;
      c->atom = g_nextAtom++;
      S().classes.push_back(std::move(c));
    }
    RegisterMdiClass();
  }
};

}  // namespace

namespace user {
// The static runs the registration once, however often this is called.
void EnsureSystemClasses() { static SysClassInit init; }
}  // namespace user

WINLAYER_API BOOL UserSetSystemClassProc(LPCSTR cls, WNDPROC proc, int cbWndExtra) {
  if (!cls || !proc || cbWndExtra < 0 || static_cast<size_t>(cbWndExtra) > kMaxExtra) return FALSE;
  for (auto& c : S().classes)
    if (c->system && IEquals(c->name, cls)) {
      // Changed in place, so windows made from now on get the new procedure and extra size.
      // Existing ones keep the procedure and buffer they were created with.
      c->proc = proc;
      c->cbWndExtra = cbWndExtra;
      return TRUE;
    }
  return FALSE;
}

// Registers the system classes when the library loads, before any caller
// can ask GetClassInfo for them.
__attribute__((constructor)) static void UserLibraryInit() { user::EnsureSystemClasses(); }
