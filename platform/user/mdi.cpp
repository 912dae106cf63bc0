// The multiple-document interface: the "MDIClient" class, the frame and
// child default procedures, the window menu and the maximised child's
// merge into the frame's menu bar and caption.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_bridge.h"
#include "user_impl.h"

using namespace user;

namespace user {
// Keeps one record for each MDI client window and changes it from three window procedures: the
// client's own, the default one for frames and the default one for children. Whichever gets the
// message, the work ends in the same helpers, which update the record and then what shows it: the
// list in the window menu, the frame's title and the frame's bar. The record is made in the
// client's WM_CREATE; before that, lookups answer null and handlers skip the MDI part. A child's
// WM_SIZE is what merges it into the frame's bar or takes it out again.
constexpr HBITMAP kChildSysBox = 0xFFF1;
// Markers in place of real bitmap handles: the bar's layout and painting compare an item's bitmap
// with them and draw the two boxes themselves. menu.cpp defines the same two values, so both
// places must change together.
constexpr HBITMAP kChildRestore = 0xFFF2;
}  // namespace user

namespace {

constexpr int kListedChildren = 9;  // the window menu lists nine, then "More Windows..."

// State of one client, held by value in a std::map, so a pointer to it stays good until its own
// entry is erased. The handles in it can go stale whenever a message runs program code, which is
// why they are tested with W() again after such calls.
struct MdiData {
  HWND client = 0;
  HWND frame = 0;
  HMENU windowMenu = 0;
  UINT idFirst = 0;
  std::vector<HWND> children;  // creation order; child k has id idFirst + k
  HWND active = 0;
  HWND maxChild = 0;  // the child merged into the frame's bar
  // The title without the child's name; FrameTitle builds the shown text from it each time, so
  // suffixes do not pile up.
  std::string frameTitle;
  bool titleKnown = false;
  // The bar that got the two boxes, kept because the frame may have another menu by the time they
  // come out.
  HMENU mergedInto = 0;
  int listedCount = 0;  // items the layer added to the window menu
  int cascade = 0;
};

std::map<HWND, MdiData>& Clients() {
  static std::map<HWND, MdiData> m;
  return m;
}

MdiData* Data(HWND client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : &it->second;
}

// Looks at the direct parent alone: a control inside an MDI child gives null here.
MdiData* DataOfChild(HWND child) {
  Wnd* w = W(child);
  return w && w->parent ? Data(w->parent) : nullptr;
}

std::string ChildTitle(HWND h) {
  char buf[256];
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// The window menu: a separator and one item per child (the first nine).
void RefreshWindowMenu(MdiData* d) {
  // The list is rebuilt from nothing: the last listedCount items go, then the new ones are
  // appended. With three children that is four items, the separator included. This relies on the
  // list staying at the end of the menu.
  HMENU m = d->windowMenu;
  if (!m || !IsMenu(m)) return;
  for (int i = 0; i < d->listedCount; ++i) {
    int n = GetMenuItemCount(m);
    if (n > 0) DeleteMenu(m, static_cast<UINT>(n - 1), MF_BYPOSITION);
  }
  d->listedCount = 0;
  if (d->children.empty()) return;
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  ++d->listedCount;
  int k = 0;
  for (HWND c : d->children) {
    // Eleven children give a separator, nine named items and the extra one, so listedCount ends at
    // 11.
    if (k == kListedChildren) {
      AppendMenu(m, MF_STRING, d->idFirst + kListedChildren, "&More Windows...");
      ++d->listedCount;
      break;
    }
    std::string t = "&" + std::to_string(k + 1) + " " + ChildTitle(c);
    AppendMenu(m, MF_STRING | (c == d->active ? MF_CHECKED : 0), d->idFirst + k, t.c_str());
    ++d->listedCount;
    ++k;
  }
}

// Keeps child k at id idFirst + k, which DefFrameProc relies on to turn a command back into an
// index. With idFirst 100, closing child 101 of three makes the former 102 the new 101.
void Renumber(MdiData* d) {
  for (size_t i = 0; i < d->children.size(); ++i)
    if (Wnd* w = W(d->children[i])) w->id = static_cast<WORD>(d->idFirst + i);
}

void FrameTitle(MdiData* d) {
  if (!W(d->frame)) return;
  Wnd* f = W(d->frame);
  // The first call takes the window text as the program's title; later ones must not, as the text
  // may already carry a child's name.
  if (!d->titleKnown) {
    d->frameTitle = f->text;
    d->titleKnown = true;
  }
  std::string t = d->frameTitle;
  if (d->maxChild) t += " - [" + ChildTitle(d->maxChild) + "]";
  // Straight into the window text: the frame's own WM_SETTEXT handler keeps
  // the title the program set.
  f->text = t;
  // No WM_SETTEXT was sent, so the new text is passed on and the caption redrawn here.
  if (!f->parent) DeskAnnounceWindow(f);
  ScreenTitle(f);
  if (Visible(f)) DrawNonClient(f, 0);
}

void Unmerge(MdiData* d) {
  if (!d->maxChild) return;
  HMENU bar = d->mergedInto;
  if (bar && IsMenu(bar)) {
    int n = GetMenuItemCount(bar);
    // Goes from the end so that a removal does not shift the items still to be looked at.
    for (int i = n - 1; i >= 0; --i) {
      char buf[2];
      UINT st = GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION);
      (void)buf;
      // Only the first and last places are tested, where Merge put its boxes; bitmap items between
      // them stay.
      if ((st & MF_BITMAP) && (i == 0 || i == n - 1)) {
        // RemoveMenu keeps the child's system menu alive for the child.
        RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
      }
    }
  }
  // Cleared before FrameTitle runs, so that the title comes out without the child's name.
  d->maxChild = 0;
  d->mergedInto = 0;
  FrameTitle(d);
  if (W(d->frame)) DrawMenuBar(d->frame);
}

// At most one child is merged, so another one is taken out first. In a frame without a menu only
// the title changes and mergedInto stays 0.
void Merge(MdiData* d, HWND child) {
  if (d->maxChild == child) return;
  Unmerge(d);
  HMENU bar = GetMenu(d->frame);
  d->maxChild = child;
  if (bar) {
    HMENU sys = GetSystemMenu(child, FALSE);
    // The popup is the child's own system menu, not a copy: destroying the bar while a child is
    // merged destroys that menu too.
    InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, sys, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(kChildSysBox)));
    // MF_HELP sends the box to the right end of the bar.
    AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(kChildRestore)));
    d->mergedInto = bar;
  }
  FrameTitle(d);
  DrawMenuBar(d->frame);
}

// Passes the active state on: the old child is told first, then the record changes, then the new
// child is told. With 0 or a dead handle no child stays active.
void Activate(MdiData* d, HWND child) {
  HWND old = d->active;
  if (old == child) {
    if (child) SetFocus(child);
    return;
  }
  // Read before the messages below, whose handlers may restore or destroy the old child.
  bool wasMax = old && IsZoomed(old);
  if (Wnd* ow = W(old)) {
    CallProc(ow, WM_NCACTIVATE, FALSE, 0);
    if (W(old)) SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(child, old));
  }
  // Set before the new child is told or focused: its WM_SETFOCUS handler compares itself with
  // active and would otherwise call Activate again.
  d->active = W(child) ? child : 0;
  if (!d->active) {
    RefreshWindowMenu(d);
    return;
  }
  if (wasMax && W(old)) {
    // Only one child is maximised: the state passes to the new one.
    ShowWindow(old, SW_SHOWNORMAL);
    ShowWindow(child, SW_SHOWMAXIMIZED);
  }
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (Wnd* nw = W(child)) {
    CallProc(nw, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, old));
  }
  // The focus follows only if it is in this frame already or nowhere, so activating a child by
  // program does not take it from some other window.
  if (W(child) && (GetActiveWindow() == d->frame || GetFocus() == d->client || GetFocus() == 0 ||
                   (old && GetFocus() == old) || IsChild(old, GetFocus())))
    SetFocus(child);
  RefreshWindowMenu(d);
}

std::vector<HWND> Arrangeable(MdiData* d, bool skipDisabled, bool iconic) {
  std::vector<HWND> v;
  for (HWND c : d->children) {
    Wnd* w = W(c);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (skipDisabled && (w->style & WS_DISABLED)) continue;
    if (((w->style & WS_MINIMIZE) != 0) != iconic) continue;
    v.push_back(c);
  }
  return v;
}

// A parent of 0 stands for the desktop, where the whole screen is used.
void ArrangeIcons(HWND parent) {
  Wnd* p = W(parent);
  int pw, ph;
  std::vector<HWND> icons;
  if (p) {
    pw = p->client.right - p->client.left;
    ph = p->client.bottom - p->client.top;
  } else {
    pw = GetSystemMetrics(SM_CXSCREEN);
    ph = GetSystemMetrics(SM_CYSCREEN);
  }
  for (HWND c : ChildrenOf(parent))
    if (W(c) && (W(c)->style & WS_MINIMIZE) && (W(c)->style & WS_VISIBLE)) icons.push_back(c);
  int sp = GetSystemMetrics(SM_CXICONSPACING), icon = GetSystemMetrics(SM_CXICON);
  // At least one per row, as the count divides below and a narrow parent would make it 0.
  int perRow = std::max(1, pw / sp);
  for (size_t i = 0; i < icons.size(); ++i) {
    int x = static_cast<int>(i % perRow) * sp + (sp - icon) / 2;
    // Rows fill from the bottom up. With height 300, spacing 75 and icon 32, the first row lies at
    // 300 - 75 + 21 = 246 and the second at 171.
    int y = ph - static_cast<int>(i / perRow + 1) * sp + (sp - icon) / 2;
    SetWindowPos(icons[i], 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Tile(MdiData* d, WPARAM how) {
  // Restored before the list is built, since a maximised child would cover the others.
  if (d->maxChild) ShowWindow(d->maxChild, SW_SHOWNORMAL);
  std::vector<HWND> v = Arrangeable(d, how & MDITILE_SKIPDISABLED, false);
  ArrangeIcons(d->client);
  if (v.empty()) return;
  RECT cr;
  GetClientRect(d->client, &cr);
  if (!Arrangeable(d, false, true).empty()) cr.bottom = static_cast<int16_t>(cr.bottom - GetSystemMetrics(SM_CYICONSPACING));
  int n = static_cast<int>(v.size());
  // Up to three windows share the area in one band each; more make a grid.
  int cols = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  bool horizontal = how & MDITILE_HORIZONTAL;
  int W_ = cr.right - cr.left, H_ = cr.bottom - cr.top;
  // The major axis is cut into bands, the minor one within a band; swapping them lets one loop
  // tile both ways.
  int major = horizontal ? H_ : W_, minor = horizontal ? W_ : H_;
  int k = 0;
  for (int c = 0; c < cols; ++c) {
    // Left-over windows go to the last bands. Seven windows make ceil(sqrt(7)) = 3 bands of 2, 2
    // and 3.
    int rows = n / cols + (c >= cols - n % cols ? 1 : 0);
    // Taking each edge as a product spreads the rounding and leaves no gaps: 100 pixels in three
    // bands have edges at 0, 33, 66 and 100.
    int a0 = major * c / cols, a1 = major * (c + 1) / cols;
    for (int r = 0; r < rows && k < n; ++r, ++k) {
      int b0 = minor * r / rows, b1 = minor * (r + 1) / rows;
      int x = horizontal ? b0 : a0, y = horizontal ? a0 : b0;
      int cx = horizontal ? b1 - b0 : a1 - a0, cy = horizontal ? a1 - a0 : b1 - b0;
      SetWindowPos(v[k], 0, cr.left + x, cr.top + y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void Cascade(MdiData* d, WPARAM how) {
  if (d->maxChild) ShowWindow(d->maxChild, SW_SHOWNORMAL);
  std::vector<HWND> v = Arrangeable(d, how & MDITILE_SKIPDISABLED, false);
  ArrangeIcons(d->client);
  if (v.empty()) return;
  RECT cr;
  GetClientRect(d->client, &cr);
  if (!Arrangeable(d, false, true).empty()) cr.bottom = static_cast<int16_t>(cr.bottom - GetSystemMetrics(SM_CYICONSPACING));
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  int n = static_cast<int>(v.size());
  // Two thirds of the client, or more when the steps leave room: width 600, step 20 and four
  // windows give max(400, 540) = 540.
  int cx = std::max<int>((cr.right - cr.left) * 2 / 3, cr.right - cr.left - step * (n - 1));
  int cy = std::max<int>((cr.bottom - cr.top) * 2 / 3, cr.bottom - cr.top - step * (n - 1));
  // The active child ends on top: the others first, in z-order from the back.
  std::vector<HWND> order;
  for (HWND c : v)
    if (c != d->active) order.push_back(c);
  if (std::find(v.begin(), v.end(), d->active) != v.end()) order.push_back(d->active);
  int k = 0;
  for (HWND c : order) {
    // Keeps the offset within the room left over: with 40 to spare the modulus is 41, so steps of
    // 20 give 0, 20, 40 and then 19. The inner max keeps the modulus from being 0.
    int off = (k++ * step) % std::max(1, std::min<int>(cr.right - cx, cr.bottom - cy) + 1);
    SetWindowPos(c, HWND_TOP, off, off, cx, cy, SWP_NOACTIVATE);
  }
}

// Answers 0 with fewer than two visible, enabled children, and WM_MDINEXT then does nothing.
HWND NextChild(MdiData* d, HWND from, bool prev) {
  std::vector<HWND> v;
  for (HWND c : ChildrenOf(d->client))
    if (std::find(d->children.begin(), d->children.end(), c) != d->children.end() && W(c) &&
        (W(c)->style & WS_VISIBLE) && !(W(c)->style & WS_DISABLED))
      v.push_back(c);
  if (v.size() < 2) return 0;
  // z-order: next goes to the window at the back; prev to the one below the top.
  auto it = std::find(v.begin(), v.end(), from ? from : d->active);
  if (it == v.end()) return v.front();
  if (prev) return v.back();
  return (it + 1 == v.end()) ? v.front() : *(it + 1);
}

HWND CreateChild(MdiData* d, const MDICREATESTRUCT* mc) {
  if (!mc) return 0;
  DWORD style = static_cast<DWORD>(mc->style) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
  int x = mc->x, y = mc->y, cx = mc->cx, cy = mc->cy;
  RECT cr;
  GetClientRect(d->client, &cr);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  // A default x sets y as well. With a step of 22 the places run 0, 22 and so on to 110, and the
  // seventh such child starts at 0 again.
  if (x == CW_USEDEFAULT) {
    int k = d->cascade++ % 6;
    x = y = k * step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = std::max<int>(cr.right * 3 / 4, 100);
    cy = std::max<int>(cr.bottom * 3 / 4, 60);
  }
  // Read before the window is made: if a child is maximised now, the new one takes that state
  // over.
  bool maxNow = d->maxChild && IsZoomed(d->maxChild);
  UINT id = static_cast<UINT>(d->idFirst + d->children.size());
  // The show styles are held back until the child is listed and numbered; ShowWindow applies them
  // below. The child finds the MDICREATESTRUCT as its creation parameter.
  HWND h = CreateWindowEx(0, mc->szClass, mc->szTitle, style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), x, y, cx, cy,
                          d->client, id, mc->hOwner, const_cast<MDICREATESTRUCT*>(mc));
  if (!h) return 0;
  d->children.push_back(h);
  Renumber(d);
  if (maxNow || (style & WS_MAXIMIZE)) ShowWindow(h, SW_SHOWMAXIMIZED);
  else if (style & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINNOACTIVE);
  else ShowWindow(h, SW_SHOW);
  // Showing the child runs program code that may destroy it, hence the tests here and in the
  // answer.
  if (W(h)) Activate(d, h);
  RefreshWindowMenu(d);
  return W(h) ? h : 0;
}

}  // namespace

namespace user {

// Takes a client, whose record is dropped, or a listed child; any other window leaves things
// unchanged.
void MdiChildDestroyed(Wnd* child) {
  MdiData* d = DataOfChild(child->h);
  if (Clients().count(child->h)) {
    Clients().erase(child->h);
    return;
  }
  if (!d) return;
  auto it = std::find(d->children.begin(), d->children.end(), child->h);
  if (it == d->children.end()) return;
  if (d->maxChild == child->h) Unmerge(d);
  d->children.erase(it);
  Renumber(d);
  if (d->active == child->h) {
    // Cleared first, so that Activate sends no deactivation messages to the window being
    // destroyed.
    d->active = 0;
    HWND next = 0;
    for (HWND c : ChildrenOf(d->client))
      if (c != child->h && std::find(d->children.begin(), d->children.end(), c) != d->children.end() && W(c) &&
          (W(c)->style & WS_VISIBLE)) {
        next = c;
        break;
      }
    if (next) Activate(d, next);
  }
  RefreshWindowMenu(d);
}

void MdiWindowFreed(HWND h) { Clients().erase(h); }

HWND MdiMaximizedChild(HWND client) {
  MdiData* d = Data(client);
  return d ? d->maxChild : 0;
}

// A click inside an MDI child that is not the active one activates it.
void MdiClickActivate(HWND target) {
  // Climbs through the parents, so a click on a control deep inside a child still finds that
  // child.
  for (Wnd* w = W(target); w && (w->style & WS_CHILD); w = W(w->parent)) {
    MdiData* d = DataOfChild(w->h);
    if (d && std::find(d->children.begin(), d->children.end(), w->h) != d->children.end()) {
      if (d->active != w->h) SendMessage(d->client, WM_MDIACTIVATE, w->h, 0);
      return;
    }
  }
}

LRESULT MdiClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MdiData* d = Data(h);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      MdiData nd;
      nd.client = h;
      nd.frame = GetParent(h);
      // Without a CLIENTCREATESTRUCT the client has no window menu and its child ids start at 0.
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        nd.windowMenu = ccs->hWindowMenu;
        nd.idFirst = ccs->idFirstChild;
      }
      Clients()[h] = nd;
      return 0;
    }
    case WM_MDICREATE:
      return d ? CreateChild(d, reinterpret_cast<MDICREATESTRUCT*>(lp)) : 0;
    case WM_MDIDESTROY:
      if (d && W(wp)) DestroyWindow(wp);
      return 0;
    case WM_MDIACTIVATE:
      if (d && std::find(d->children.begin(), d->children.end(), wp) != d->children.end()) {
        if (IsIconic(wp) && false) ShowWindow(wp, SW_RESTORE);
        Activate(d, wp);
      }
      return 0;
    case WM_MDIGETACTIVE:
      if (!d) return 0;
      return MAKELRESULT(d->active, d->active && IsZoomed(d->active) ? 1 : 0);
    case WM_MDINEXT:
      if (d) {
        HWND from = wp ? wp : d->active;
        HWND n = NextChild(d, from, lp != 0);
        if (n) {
          // Sending the child just left to the back makes repeated calls visit all the children in
          // turn instead of swapping the top two.
          if (!lp && from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
          Activate(d, n);
        }
      }
      return 0;
    case WM_MDIMAXIMIZE:
      if (W(wp)) ShowWindow(wp, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (W(wp)) ShowWindow(wp, SW_RESTORE);
      return 0;
    case WM_MDITILE:
      if (d) Tile(d, wp);
      return TRUE;
    case WM_MDICASCADE:
      if (d) Cascade(d, wp);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(h);
      return 0;
    case WM_MDISETMENU: {
      if (!d) return 0;
      HMENU old = GetMenu(d->frame);
      if (!wp) {
        HMENU frameMenu = LOWORD(LPARAM32(lp)), windowMenu = HIWORD(LPARAM32(lp));
        // A merged child leaves the old bar before the swap and joins the new one after it,
        // because Merge asks GetMenu for the frame's current bar.
        HWND maxc = d->maxChild;
        if (maxc) Unmerge(d);
        if (windowMenu && windowMenu != d->windowMenu) {
          // The list moves from the old window menu to the new one.
          int listed = d->listedCount;
          HMENU oldWin = d->windowMenu;
          for (int i = 0; i < listed && oldWin && IsMenu(oldWin); ++i) {
            int n = GetMenuItemCount(oldWin);
            if (n > 0) DeleteMenu(oldWin, static_cast<UINT>(n - 1), MF_BYPOSITION);
          }
          d->listedCount = 0;
          d->windowMenu = windowMenu;
        }
        if (frameMenu && W(d->frame)) {
          W(d->frame)->id = frameMenu;
        }
        if (maxc && W(maxc)) Merge(d, maxc);
      }
      RefreshWindowMenu(d);
      return old;
    }
    case WM_SIZE:
      if (d && d->maxChild && W(d->maxChild)) {
        Wnd* c = W(d->maxChild);
        // Keep the maximised child filling the client, frame outside.
        c->style &= ~WS_MAXIMIZE;
        ShowWindow(d->maxChild, SW_SHOWMAXIMIZED);
      }
      return DefWindowProc(h, msg, wp, lp);
    case WM_SETFOCUS:
      if (d && d->active && W(d->active) && !IsIconic(d->active)) SetFocus(d->active);
      return 0;
    case WM_NCACTIVATE:
      if (d && d->active) SendMessage(d->active, WM_NCACTIVATE, wp, lp);
      return DefWindowProc(h, msg, wp, lp);
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

void RegisterMdiClass() {
  auto c = std::make_unique<WndClass>();
  c->name = "MDIClient";
  c->style = CS_GLOBALCLASS;
  c->proc = MdiClientProc;
  c->cbWndExtra = 2;
  c->background = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  c->cursor = IDC_ARROW_ID;
  c->system = true;
  c->atom = 0xC0FF;
  S().classes.push_back(std::move(c));
}

}  // namespace user

WINLAYER_API LRESULT DefFrameProc(HWND h, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  MdiData* d = Data(client);
  switch (msg) {
    case WM_COMMAND:
      if (d) {
        // The restore box sits in the frame's bar, so its SC_RESTORE arrives as WM_COMMAND and is
        // handed to the child as a system command.
        if (wp >= 0xF000 && d->maxChild && W(d->maxChild)) {
          SendMessage(d->maxChild, WM_SYSCOMMAND, wp, lp);
          return 0;
        }
        // With idFirst 100, command 103 means children[3]. Ids in this range are used up even when
        // no child has that index, so a program must keep its own commands out of it.
        if (wp >= d->idFirst && wp < d->idFirst + kListedChildren + 1) {
          size_t k = wp - d->idFirst;
          if (k < d->children.size()) {
            HWND c = d->children[k];
            if (IsIconic(c)) ShowWindow(c, SW_RESTORE);
            SendMessage(client, WM_MDIACTIVATE, c, 0);
          }
          return 0;
        }
      }
      break;
    case WM_SETTEXT:
      if (d) {
        const char* t = reinterpret_cast<const char*>(lp);
        d->frameTitle = t ? t : "";
        d->titleKnown = true;
        // Sets the plain title; FrameTitle then puts the name of a maximised child back behind it.
        DefWindowProc(h, msg, wp, lp);
        if (d->maxChild) FrameTitle(d);
        return TRUE;
      }
      break;
    case WM_SETFOCUS:
      if (client && W(client)) {
        SetFocus(client);
        return 0;
      }
      break;
    case WM_SIZE:
      if (client && W(client) && wp != SIZE_MINIMIZED)
        MoveWindow(client, 0, 0, LOWORD(LPARAM32(lp)), HIWORD(LPARAM32(lp)), TRUE);
      return 0;
    case WM_MENUCHAR:
      // Alt+'-' opens the maximised child's system menu, item 0 of the bar.
      if (d && d->maxChild && wp == '-') return MAKELRESULT(0, MNC_EXECUTE);
      break;
    case WM_NCACTIVATE:
      if (d && d->active) SendMessage(d->active, WM_NCACTIVATE, wp, lp);
      break;
    default:
      break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

WINLAYER_API LRESULT DefMDIChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MdiData* d = DataOfChild(h);
  switch (msg) {
    case WM_SETTEXT: {
      // Default handling goes first, so that the list and the title read the new text.
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      if (d) {
        RefreshWindowMenu(d);
        if (d->maxChild == h) FrameTitle(d);
      }
      return r;
    }
    case WM_CLOSE:
      if (d) SendMessage(d->client, WM_MDIDESTROY, h, 0);
      return 0;
    case WM_SETFOCUS:
      // The comparison stops a loop, since Activate itself sets the focus to the child.
      if (d && d->active != h) Activate(d, h);
      return 0;
    case WM_CHILDACTIVATE:
      if (d) Activate(d, h);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      if (d && mmi) {
        RECT cr;
        GetClientRect(d->client, &cr);
        Wnd* w = W(h);
        RECT r = cr;
        // Grows the client's area by the child's frame and caption, which then fall outside it.
        // With a frame of 4 and a caption of 20, a 400 by 300 client gives position (-4, -24) and
        // size 408 by 328.
        AdjustWindowRectEx(&r, w->style & ~WS_VSCROLL & ~WS_HSCROLL, FALSE, w->exstyle);
        mmi->ptMaxPosition = {r.left, r.top};
        // Maximized, a child fills the client; it may still be sized or
        // placed larger than the client (the client scrolls), as at
        // creation in a client too small for it.
        mmi->ptMaxSize = {static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
      }
      return 0;
    }
    case WM_SIZE:
      if (d) {
        if (wp == SIZE_MAXIMIZED) {
          if (d->maxChild && d->maxChild != h && W(d->maxChild)) {
            HWND other = d->maxChild;
            // Unmerged before it is shown normal, so that its own WM_SIZE finds maxChild changed
            // and leaves the bar alone.
            Unmerge(d);
            ShowWindow(other, SW_SHOWNORMAL);
          }
          Merge(d, h);
        } else if (d->maxChild == h) {
          Unmerge(d);
        }
      }
      return DefWindowProc(h, msg, wp, lp);
    case WM_SYSCOMMAND:
      if (d) {
        switch (wp & 0xFFF0) {
          case SC_NEXTWINDOW:
          case SC_PREVWINDOW:
            SendMessage(d->client, WM_MDINEXT, h, (wp & 0xFFF0) == SC_PREVWINDOW);
            return 0;
          case SC_KEYMENU:
            if (d->maxChild == h) {
              // A merged child has its system menu in the frame's bar. A space would open the
              // frame's system menu, so it becomes '-', which DefFrameProc answers with item 0 of
              // the bar.
              SendMessage(d->frame, WM_SYSCOMMAND, SC_KEYMENU, LPARAM32(lp) == ' ' ? '-' : lp);
              return 0;
            }
            break;
          case SC_CLOSE:
            SendMessage(h, WM_CLOSE, 0, 0);
            return 0;
          case SC_TASKLIST:
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_MENUCHAR:
      if (d) return SendMessage(d->frame, WM_MENUCHAR, wp, lp);
      break;
    default:
      break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

// Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab go to the next one, and with Shift to the
// previous. TRUE means the key is used up and must not be dispatched too.
WINLAYER_API BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  MdiData* d = Data(client);
  if (!d || !msg || !d->active) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) return FALSE;
  if (W(d->active) && (W(d->active)->style & WS_DISABLED)) return FALSE;
  WPARAM cmd = 0;
  switch (msg->wParam) {
    case VK_F4: cmd = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  SendMessage(d->active, WM_SYSCOMMAND, cmd, 0);
  return TRUE;
}

WINLAYER_API void ArrangeIconicWindows(HWND h) { ArrangeIcons(h == GetDesktopWindow() ? 0 : h); }
