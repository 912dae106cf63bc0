// The "listbox" class: single, multiple and extended selection, sorted
// lists, owner-drawn fixed and variable items, tab stops, the keyboard
// messages to the owner, and the list of combo boxes.
#include <win/dos.h>
#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace {

// Window messages arrive in ListBoxProc, which works on one Lb per window, fetched through L and
// made on first use. Changes to the rows, the selection or the first shown row go on to Redraw,
// which refreshes the scroll bar and paints at once rather than waiting for WM_PAINT. Keyboard and
// plain mouse moves meet in MoveCaret, which applies the selection style, scrolls and then
// notifies. Owner-drawn lists are measured, compared, drawn and deleted through messages to the
// owner, and a list that belongs to a combo box sends them in the combo's name.
constexpr int kMaxItems = 32767;

struct Item {
  std::string text;
  // The item's own value when the list keeps no strings; otherwise a number set apart from the
  // text through LB_SETITEMDATA.
  DWORD data = 0;
  bool sel = false;
  // Set for variable-height lists; 0 means not measured, and HeightOf then falls back to
  // Lb::itemHeight.
  int height = 0;
};

struct Lb {
  std::vector<Item> items;
  // An index into items, or -1 for none. The caret is separate from the selection: in multiple
  // selection it can rest on an unselected item.
  int cur = -1;     // caret (focus) item
  // The fixed end of a Shift range, -1 until one is set. MoveCaret selects everything between it
  // and the caret.
  int anchor = -1;  // extended selection anchor
  // Index of the first row shown. Row positions are summed from here, so scrolling is by whole
  // items and never by pixels.
  int top = 0;
  int itemHeight = 16;
  HFONT font = 0;
  HWND combo = 0;   // the combo box this list belongs to
  // True from a button press on an item until the release, while the list holds the mouse capture.
  bool tracking = false;
  // The WM_SETREDRAW switch. While false, Redraw still updates the scroll bar but paints nothing.
  bool redraw = true;
  // Tab positions in pixels, already converted from the dialog units of LB_SETTABSTOPS.
  std::vector<int> tabs;
};

ctl::StateMap<Lb> g_lists;

// State is made on the first request, so a message does not depend on WM_CREATE having run; the
// defaults in Lb apply until something changes them.
Lb* L(HWND h) {
  Lb* l = g_lists.Get(h);
  return l ? l : g_lists.Make(h);
}

DWORD Style(HWND h) { return ctl::StyleOf(h); }
bool OwnerDraw(HWND h) { return (Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// A list that is not owner-drawn always holds strings; an owner-drawn one does so only with
// LBS_HASSTRINGS. The answer decides whether an incoming LPARAM is read as a text pointer or kept
// as a plain value.
bool HasStrings(HWND h) { return !OwnerDraw(h) || (Style(h) & LBS_HASSTRINGS); }
bool MultiSel(HWND h) { return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Variable(HWND h) { return (Style(h) & LBS_OWNERDRAWVARIABLE) != 0; }

// For a combo's list the owner is the combo's parent, and the control type and id are the combo's
// too, so the program sees one control and not the list inside it.
HWND OwnerOf(HWND h, Lb* l) { return l->combo ? GetParent(l->combo) : GetParent(h); }
UINT CtlTypeOf(Lb* l) { return l->combo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT CtlIdOf(HWND h, Lb* l) { return static_cast<UINT>(GetDlgCtrlID(l->combo ? l->combo : h)); }

// A combo hears every code from its list, whatever the list's style. A free-standing list reports
// to its parent only with LBS_NOTIFY, except for LBN_ERRSPACE, which goes out regardless.
void NotifyLb(HWND h, Lb* l, WORD code) {
  if (l->combo) {
    SendMessage(l->combo, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, code));
    return;
  }
  bool always = code == LBN_ERRSPACE;
  if (always || (Style(h) & LBS_NOTIFY)) ctl::Notify(h, code);
}

int ClientHeight(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.bottom - r.top;
}

int HeightOf(HWND h, Lb* l, int i) {
  if (Variable(h) && i >= 0 && i < static_cast<int>(l->items.size()) && l->items[static_cast<size_t>(i)].height > 0)
    return l->items[static_cast<size_t>(i)].height;
  return l->itemHeight;
}

// Counts the rows that fit completely from top down, and answers at least 1 so that paging and
// scroll sums never work with zero. With equal heights the count is client height over row height,
// even past the last item: 100 pixels at 16 each give 6, also for a list of two items. With
// variable heights it depends on which row is on top.
int VisibleCount(HWND h, Lb* l) {
  int room = ClientHeight(h);
  int n = 0;
  for (int i = l->top; i < static_cast<int>(l->items.size()); ++i) {
    room -= HeightOf(h, l, i);
    if (room < 0) break;
    ++n;
  }
  if (!Variable(h)) n = std::max(1, ClientHeight(h) / std::max(1, l->itemHeight));
  return std::max(1, n);
}

// Works for rows above top as well, which get a negative y: with top at 3 and 16-pixel rows, item
// 1 starts at -32. The index is not checked, and HeightOf gives an index outside the list the
// default height.
RECT ItemRect(HWND h, Lb* l, int i) {
  RECT c;
  GetClientRect(h, &c);
  int y = 0;
  if (i >= l->top)
    for (int k = l->top; k < i; ++k) y += HeightOf(h, l, k);
  else
    for (int k = i; k < l->top; ++k) y -= HeightOf(h, l, k);
  return {c.left, static_cast<int16_t>(y), c.right, static_cast<int16_t>(y + HeightOf(h, l, i))};
}

// Answers -1 above the first shown row and below the last item. Callers treat that as a click or
// move on nothing.
int ItemAt(HWND h, Lb* l, int y) {
  int at = 0;
  for (int i = l->top; i < static_cast<int>(l->items.size()); ++i) {
    int hh = HeightOf(h, l, i);
    if (y >= at && y < at + hh) return i;
    at += hh;
  }
  return -1;
}

void UpdateScroll(HWND h, Lb* l) {
  if (!(Style(h) & WS_VSCROLL)) return;
  int n = static_cast<int>(l->items.size());
  int vis = VisibleCount(h, l);
  // The largest useful top index: 20 items with 6 visible give 14, which puts the last item on the
  // bottom row.
  int max = std::max(0, n - vis);
  if (max == 0 && !(Style(h) & LBS_DISABLENOSCROLL)) {
    SetScrollRange(h, SB_VERT, 0, 0, FALSE);
  } else {
    // With LBS_DISABLENOSCROLL the range is kept at 1 or more, because a range of 0 to 0 would
    // hide the bar; it is shown disabled instead.
    SetScrollRange(h, SB_VERT, 0, std::max(max, 1), FALSE);
    SetScrollPos(h, SB_VERT, l->top, FALSE);
    EnableScrollBar(h, SB_VERT, max == 0 ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  }
}

void DrawItem(HWND h, HDC dc, Lb* l, int i, UINT action) {
  RECT r = ItemRect(h, l, i);
  const Item& it = l->items[static_cast<size_t>(i)];
  bool focus = ctl::HasFocus(h) && i == l->cur;
  // The keyboard focus may stay with the combo while its list is open, so an owner drawing the
  // rows is still told which one has the caret. The built-in drawing asks for the real focus again
  // before it draws the focus rectangle.
  if (l->combo && i == l->cur) focus = focus || IsWindowVisible(h);
  if (OwnerDraw(h)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = CtlTypeOf(l);
    di.CtlID = CtlIdOf(h, l);
    di.itemID = static_cast<UINT>(i);
    di.itemAction = action;
    di.itemState = (it.sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    di.hwndItem = l->combo ? l->combo : h;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = it.data;
    SendMessage(OwnerOf(h, l), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  COLORREF oldText = GetTextColor(dc), oldBk = GetBkColor(dc);
  if (it.sel) {
    ctl::FillSys(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    HBRUSH bg = ctl::CtlColor(l->combo ? l->combo : h, dc, CTLCOLOR_LISTBOX);
    FillRect(dc, &r, bg);
    // Read again after CtlColor, which may have set new colours in the DC. Restoring at the end
    // then undoes the gray text below but keeps the colours chosen for the list.
    oldText = GetTextColor(dc);
    oldBk = GetBkColor(dc);
  }
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  if (Style(h) & LBS_USETABSTOPS) {
    std::vector<int> tabs = l->tabs;
    TabbedTextOut(dc, r.left + 2, r.top, it.text.c_str(), static_cast<int>(it.text.size()),
                  static_cast<int>(tabs.size()), tabs.empty() ? nullptr : tabs.data(), r.left + 2);
  } else {
    TextOut(dc, r.left + 2, r.top, it.text.c_str(), static_cast<int>(it.text.size()));
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  if (focus && ctl::HasFocus(h)) DrawFocusRect(dc, &r);
}

void Paint(HWND h, HDC dc) {
  Lb* l = L(h);
  HGDIOBJ old = SelectObject(dc, ctl::FontOf(l->font));
  RECT c;
  GetClientRect(h, &c);
  HBRUSH bg = ctl::CtlColor(l->combo ? l->combo : h, dc, CTLCOLOR_LISTBOX);
  FillRect(dc, &c, bg);
  int y = 0;
  // Goes on until a row starts below the client area, so a last row that fits only in part is
  // drawn too, although VisibleCount leaves it out.
  for (int i = l->top; i < static_cast<int>(l->items.size()) && y < c.bottom; ++i) {
    DrawItem(h, dc, l, i, ODA_DRAWENTIRE);
    y += HeightOf(h, l, i);
  }
  // An empty list has no caret row, so the focus is shown on the place where the first item would
  // be.
  if (ctl::HasFocus(h) && l->items.empty() && !OwnerDraw(h)) {
    RECT f{c.left, c.top, c.right, static_cast<int16_t>(c.top + l->itemHeight)};
    DrawFocusRect(dc, &f);
  }
  SelectObject(dc, old);
}

void Redraw(HWND h) {
  Lb* l = L(h);
  UpdateScroll(h, l);
  if (!l->redraw || !IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  Paint(h, dc);
  ReleaseDC(h, dc);
  // The paint above went straight to the window, so the pending update region is dropped;
  // otherwise WM_PAINT would draw the same rows again.
  ValidateRect(h, nullptr);
  ctl::DrawWindowScrollBars(h);
}

// Changes top only, so the caller must still call Redraw. Moving down goes one row at a time
// because VisibleCount may change with top when heights vary. The test against i ends the loop
// with the item on the top row even when it is taller than the window.
void EnsureVisible(HWND h, Lb* l, int i) {
  if (i < 0) return;
  if (i < l->top) {
    l->top = i;
    return;
  }
  while (i >= l->top + VisibleCount(h, l) && l->top < i) ++l->top;
}

// Negative, zero or positive as a sorts before, with or after b. Lists without strings leave the
// order to the owner, and an index of -1 marks an item that is not in the list yet.
int Compare(HWND h, Lb* l, const Item& a, int ia, const Item& b, int ib) {
  if (HasStrings(h)) return lstrcmpi(a.text.c_str(), b.text.c_str());
  COMPAREITEMSTRUCT ci{};
  ci.CtlType = CtlTypeOf(l);
  ci.CtlID = CtlIdOf(h, l);
  ci.hwndItem = l->combo ? l->combo : h;
  ci.itemID1 = static_cast<UINT>(ia);
  ci.itemData1 = a.data;
  ci.itemID2 = static_cast<UINT>(ib);
  ci.itemData2 = b.data;
  return static_cast<int>(SendMessage(OwnerOf(h, l), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
}

// Asks the owner for a height, offering the current default as the starting value. A valid index
// stores the answer in that item; any other index, such as the -1 from WM_CREATE, sets the height
// for the whole list. The answer is held between 1 and 255, so row sums always advance.
void Measure(HWND h, Lb* l, int i) {
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = CtlTypeOf(l);
  mi.CtlID = CtlIdOf(h, l);
  mi.itemID = static_cast<UINT>(i);
  RECT c;
  GetClientRect(h, &c);
  mi.itemWidth = static_cast<UINT>(c.right);
  mi.itemHeight = static_cast<UINT>(l->itemHeight);
  mi.itemData = i >= 0 && i < static_cast<int>(l->items.size()) ? l->items[static_cast<size_t>(i)].data : 0;
  SendMessage(OwnerOf(h, l), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  int hh = std::clamp<int>(mi.itemHeight, 1, 255);
  if (i >= 0 && i < static_cast<int>(l->items.size()))
    l->items[static_cast<size_t>(i)].height = hh;
  else
    l->itemHeight = hh;
}

LRESULT Insert(HWND h, Lb* l, int at, LPARAM lp, bool sorted) {
  // The limit keeps every index within a signed 16-bit word, the form in which messages carry it,
  // with -1 left free to mean none or the end.
  if (static_cast<int>(l->items.size()) >= kMaxItems) {
    NotifyLb(h, l, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  Item it;
  if (HasStrings(h)) {
    const char* s = reinterpret_cast<const char*>(lp);
    it.text = s ? s : "";
  } else {
    it.data = LPARAM32(lp);
  }
  int n = static_cast<int>(l->items.size());
  if (sorted) {
    // Binary search for the first item that sorts after the new one.
    int lo = 0, hi = n;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      // Equal items move the search to the right, so a duplicate lands after those already there.
      // Adding "bee" to ant, bee, cat: mid 1 is equal, lo becomes 2; mid 2 sorts after, hi becomes
      // 2; the new item goes in at 2.
      if (Compare(h, l, l->items[static_cast<size_t>(mid)], mid, it, -1) <= 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    at = lo;
  } else if (at < 0 || at > n) {
    // An index of -1 or one past the end means append.
    at = n;
  }
  l->items.insert(l->items.begin() + at, it);
  // Caret and anchor stay on the same items when those shift down. A value of -1 is below any
  // position and stays -1.
  if (l->cur >= at) ++l->cur;
  if (l->anchor >= at) ++l->anchor;
  // Must follow the insertion, since Measure reads the data from the item at this index and stores
  // the height there.
  if (Variable(h)) Measure(h, l, at);
  Redraw(h);
  return at;
}

// Tells the owner of an owner-drawn list that an item is going away so it can release what the
// data refers to. Call it while the item is still in the list, because the data is read from
// there.
void DeleteNotify(HWND h, Lb* l, int i) {
  if (!OwnerDraw(h)) return;
  DELETEITEMSTRUCT di{};
  di.CtlType = CtlTypeOf(l);
  di.CtlID = CtlIdOf(h, l);
  di.itemID = static_cast<UINT>(i);
  di.hwndItem = l->combo ? l->combo : h;
  di.itemData = l->items[static_cast<size_t>(i)].data;
  SendMessage(OwnerOf(h, l), WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

bool Valid(Lb* l, int i) { return i >= 0 && i < static_cast<int>(l->items.size()); }

void SelectOnly(Lb* l, int i) {
  for (auto& it : l->items) it.sel = false;
  if (Valid(l, i)) l->items[static_cast<size_t>(i)].sel = true;
}

// Starts after the given item and wraps, so that item is tried last: with 5 items and after = 3
// the order is 4, 0, 1, 2, 3. With -1 or an index past the end it starts at 0. Text is compared
// without regard to case, either whole or as a prefix. Lists without strings compare the pointer's
// value with the item data.
int Find(HWND h, Lb* l, int after, const char* s, bool exact) {
  int n = static_cast<int>(l->items.size());
  if (n == 0) return LB_ERR;
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const Item& it = l->items[static_cast<size_t>(i)];
    if (!HasStrings(h)) {
      if (it.data == static_cast<DWORD>(reinterpret_cast<uintptr_t>(s))) return i;
      continue;
    }
    if (!s) continue;
    size_t len = std::strlen(s);
    if (exact) {
      if (lstrcmpi(it.text.c_str(), s) == 0) return i;
    } else if (it.text.size() >= len) {
      std::string pre = it.text.substr(0, len);
      if (lstrcmpi(pre.c_str(), s) == 0) return i;
    }
  }
  return LB_ERR;
}

// Clamps the target, so stepping past either end stays on the last possible item. In extended
// selection a plain move selects one item and resets the anchor, while Shift selects from the
// anchor: anchor 5 and target 2 select 2 to 5 and clear the rest. In multiple selection only the
// caret moves. The notification goes out last, when state and screen already agree.
void MoveCaret(HWND h, Lb* l, int to, bool userAction) {
  int n = static_cast<int>(l->items.size());
  if (n == 0) return;
  to = std::clamp(to, 0, n - 1);
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  DWORD st = Style(h);
  l->cur = to;
  if (st & LBS_EXTENDEDSEL) {
    if (!shift || l->anchor < 0) {
      l->anchor = to;
      SelectOnly(l, to);
    } else {
      for (int i = 0; i < n; ++i)
        l->items[static_cast<size_t>(i)].sel = i >= std::min(l->anchor, to) && i <= std::max(l->anchor, to);
    }
  } else if (!(st & LBS_MULTIPLESEL)) {
    SelectOnly(l, to);
  }
  EnsureVisible(h, l, to);
  Redraw(h);
  if (userAction) NotifyLb(h, l, LBN_SELCHANGE);
}

void KeyDown(HWND h, Lb* l, WPARAM vk) {
  int n = static_cast<int>(l->items.size());
  int cur = l->cur < 0 ? 0 : l->cur;
  int page = VisibleCount(h, l);
  switch (vk) {
    // With no caret yet, the first arrow key lands on item 0 instead of stepping from it.
    case VK_UP: MoveCaret(h, l, l->cur < 0 ? 0 : cur - 1, true); break;
    case VK_LEFT: MoveCaret(h, l, l->cur < 0 ? 0 : cur - 1, true); break;
    case VK_DOWN: MoveCaret(h, l, l->cur < 0 ? 0 : cur + 1, true); break;
    case VK_RIGHT: MoveCaret(h, l, l->cur < 0 ? 0 : cur + 1, true); break;
    // A page overlaps by one row: with 5 rows visible, Page Up from item 10 goes to 6 and Page
    // Down to 14.
    case VK_PRIOR: MoveCaret(h, l, cur - page + 1, true); break;
    case VK_NEXT: MoveCaret(h, l, cur + page - 1, true); break;
    case VK_HOME: MoveCaret(h, l, 0, true); break;
    case VK_END: MoveCaret(h, l, n - 1, true); break;
    case VK_SPACE:
      if ((Style(h) & LBS_MULTIPLESEL) && Valid(l, l->cur)) {
        l->items[static_cast<size_t>(l->cur)].sel = !l->items[static_cast<size_t>(l->cur)].sel;
        Redraw(h);
        NotifyLb(h, l, LBN_SELCHANGE);
      }
      break;
    default: break;
  }
}

// LB_DIR: files matching the pattern, "[folder]" names and "[-x-]" drives
// as the attributes ask; answers the index of the last item added.
LRESULT DirFill(HWND h, UINT attr, const char* pattern) {
  std::string pat = pattern && *pattern ? pattern : "*.*";
  LRESULT last = LB_ERR;
  auto add = [&](const std::string& s) {
    // Goes through LB_ADDSTRING so that LBS_SORT and the item limit apply. A failed add leaves the
    // last good index in place.
    LRESULT r = SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    if (r >= 0) last = r;
  };
  bool exclusive = (attr & DDL_EXCLUSIVE) != 0;
  // The find calls write their results to the current transfer area. The program's own is put back
  // after the loop, as the local one ends with this function.
  void* old = DosGetDta();
  DosFindArea area{};
  DosSetDta(&area);
  WORD mask = static_cast<WORD>(attr & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE));
  for (WORD e = DosFindFirst(pat.c_str(), mask); e == 0; e = DosFindNext()) {
    std::string n = area.name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (area.attribute & 0x10) {
      // "." is left out, but ".." is kept so the user can go up a folder.
      if ((attr & DDL_DIRECTORY) && n != ".") add("[" + n + "]");
    } else if (!exclusive) {
      // DDL_EXCLUSIVE drops these plain files and leaves folders and drives to be listed.
      add(n);
    }
  }
  DosSetDta(old);
  if (attr & DDL_DRIVES) {
    for (int d = 1; d <= DOS_DRIVE_COUNT; ++d) {
      char host[1024];
      // Drive 1 becomes "[-a-]" and drive 3 "[-c-]"; numbers with no root behind them are skipped.
      if (DosDriveRootHost(d, host, sizeof host) == 0) add(std::string("[-") + static_cast<char>('a' + d - 1) + "-]");
    }
  }
  return last;
}

}  // namespace

namespace ctl {

void ListSetCombo(HWND list, HWND combo) { L(list)->combo = combo; }

LRESULT ListBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      Lb* l = L(h);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // A combo's list is told its combo by creation data.
      if (cs && cs->lpCreateParams && GetClassProc(h) == ComboLBoxProc)
        l->combo = static_cast<HWND>(reinterpret_cast<uintptr_t>(cs->lpCreateParams));
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, FontOf(l->font));
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      l->itemHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
      // Comes after the font height is known, because that is the default offered to the owner.
      // Variable lists are measured item by item on insertion instead.
      if (StyleOf(h) & LBS_OWNERDRAWFIXED) Measure(h, l, -1);
      return 0;
    }
    case WM_NCDESTROY: {
      Lb* l = L(h);
      // The owner must hear of each item before Drop discards the state; l must not be used after
      // that.
      for (int i = 0; i < static_cast<int>(l->items.size()); ++i) DeleteNotify(h, l, i);
      g_lists.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: {
      Lb* l = L(h);
      l->font = wp;
      // An owner-drawn list keeps the height its owner gave; otherwise the rows follow the new
      // font.
      if (!OwnerDraw(h)) {
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, FontOf(l->font));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        l->itemHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
      }
      if (LOWORD(LPARAM32(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT:
      return L(h)->font;
    case WM_SETREDRAW:
      L(h)->redraw = wp != 0;
      // Changes made while drawing was off were not painted, so the whole window is marked for
      // repainting.
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, dc);
      EndPaint(h, &ps);
      DrawWindowScrollBars(h);
      return 0;
    }
    case WM_NCPAINT: {
      LRESULT r = DefWindowProc(h, m, wp, lp);
      DrawWindowScrollBars(h);
      return r;
    }
    case WM_SIZE:
      UpdateScroll(h, L(h));
      return 0;
    case WM_SETFOCUS:
      Redraw(h);
      NotifyLb(h, L(h), LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Redraw(h);
      NotifyLb(h, L(h), LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Lb* l = L(h);
      // A combo's list leaves the focus where it is, so the combo does not see a focus loss when
      // its list is clicked.
      if (!l->combo) SetFocus(h);
      int i = ItemAt(h, l, static_cast<int16_t>(HIWORD(LPARAM32(lp))));
      if (i < 0) return 0;
      // The first click of the pair has already selected the item. Returning here also leaves
      // tracking off, so the release that follows does not count as another choice.
      if (m == WM_LBUTTONDBLCLK) {
        NotifyLb(h, l, LBN_DBLCLK);
        return 0;
      }
      DWORD st = StyleOf(h);
      if (st & LBS_MULTIPLESEL) {
        l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
        l->cur = i;
        Redraw(h);
        NotifyLb(h, l, LBN_SELCHANGE);
      } else if ((st & LBS_EXTENDEDSEL) && (wp & MK_CONTROL)) {
        l->items[static_cast<size_t>(i)].sel = !l->items[static_cast<size_t>(i)].sel;
        // Ctrl toggles one item, keeps the others, and makes this the start of the next Shift
        // range.
        l->cur = l->anchor = i;
        Redraw(h);
        NotifyLb(h, l, LBN_SELCHANGE);
      } else {
        MoveCaret(h, l, i, true);
      }
      l->tracking = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE: {
      Lb* l = L(h);
      // A visible combo list follows the mouse without a button down. Such moves pass false to
      // MoveCaret, so the highlight changes but no LBN_SELCHANGE is sent until the button is held.
      if (!l->tracking && !(l->combo && IsWindowVisible(h) && GetClassProc(h) == ComboLBoxProc)) return 0;
      int i = ItemAt(h, l, static_cast<int16_t>(HIWORD(LPARAM32(lp))));
      if (i >= 0 && i != l->cur && !(StyleOf(h) & LBS_MULTIPLESEL)) MoveCaret(h, l, i, l->tracking);
      return 0;
    }
    case WM_LBUTTONUP: {
      Lb* l = L(h);
      bool was = l->tracking;
      if (l->tracking) {
        l->tracking = false;
        ReleaseCapture();
      }
      // Sent only if the press began on an item of this list; a release after a press elsewhere
      // does not finish the combo's choice.
      if (l->combo && was) SendMessage(l->combo, kComboListDone, 1, 0);  // chosen by the mouse
      return 0;
    }
    case WM_VSCROLL: {
      Lb* l = L(h);
      int n = static_cast<int>(l->items.size());
      int vis = VisibleCount(h, l);
      int top = l->top;
      switch (wp) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= vis; break;
        case SB_PAGEDOWN: top += vis; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n; break;
        case SB_THUMBPOSITION: case SB_THUMBTRACK: top = static_cast<int16_t>(LOWORD(LPARAM32(lp))); break;
        default: return 0;
      }
      // One clamp serves all the cases above: with 20 items and 6 visible, SB_BOTTOM asks for 20
      // and gets 14, and a line up from 0 stays at 0.
      l->top = std::clamp(top, 0, std::max(0, n - vis));
      Redraw(h);
      return 0;
    }
    case WM_KEYDOWN: {
      Lb* l = L(h);
      if ((StyleOf(h) & LBS_WANTKEYBOARDINPUT) && !l->combo) {
        // The parent's answer decides: -2 means it has dealt with the key, 0 or more names the
        // item to move to, and any other negative value asks for the usual handling.
        LRESULT r = SendMessage(GetParent(h), WM_VKEYTOITEM, wp, MAKELPARAM(h, static_cast<WORD>(l->cur)));
        if (r == -2) return 0;
        if (r >= 0) {
          MoveCaret(h, l, static_cast<int>(r), true);
          return 0;
        }
      }
      KeyDown(h, l, wp);
      return 0;
    }
    case WM_CHAR: {
      Lb* l = L(h);
      if (!HasStrings(h)) {
        if (StyleOf(h) & LBS_WANTKEYBOARDINPUT) {
          LRESULT r = SendMessage(GetParent(h), WM_CHARTOITEM, wp, MAKELPARAM(h, static_cast<WORD>(l->cur)));
          if (r >= 0) MoveCaret(h, l, static_cast<int>(r), true);
        }
        return 0;
      }
      if ((StyleOf(h) & LBS_WANTKEYBOARDINPUT) && !l->combo) {
        LRESULT r = SendMessage(GetParent(h), WM_CHARTOITEM, wp, MAKELPARAM(h, static_cast<WORD>(l->cur)));
        if (r == -2) return 0;
        if (r >= 0) {
          MoveCaret(h, l, static_cast<int>(r), true);
          return 0;
        }
      }
      if (wp == ' ' && (StyleOf(h) & LBS_MULTIPLESEL)) return 0;  // handled on WM_KEYDOWN
      char s[2] = {static_cast<char>(wp), 0};
      // The search starts after the caret, so typing the same letter again steps through the items
      // that begin with it and then wraps.
      int i = Find(h, l, l->cur, s, false);
      if (i >= 0) MoveCaret(h, l, i, true);
      return 0;
    }
    case LB_ADDSTRING:
      return Insert(h, L(h), -1, lp, (StyleOf(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // The given position is used even in a list with LBS_SORT; the cast turns 0xFFFF into -1,
      // which appends.
      return Insert(h, L(h), static_cast<int16_t>(wp), lp, false);
    case LB_DELETESTRING: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      DeleteNotify(h, l, i);
      l->items.erase(l->items.begin() + i);
      // Deleting the caret item leaves no caret; deleting one above it moves the index up so it
      // stays on the same item.
      if (l->cur == i) l->cur = -1; else if (l->cur > i) --l->cur;
      if (l->anchor >= i) --l->anchor;
      l->top = std::clamp(l->top, 0, std::max(0, static_cast<int>(l->items.size()) - 1));
      Redraw(h);
      return static_cast<LRESULT>(l->items.size());
    }
    case LB_RESETCONTENT: {
      Lb* l = L(h);
      for (int i = 0; i < static_cast<int>(l->items.size()); ++i) DeleteNotify(h, l, i);
      l->items.clear();
      l->cur = l->anchor = -1;
      l->top = 0;
      Redraw(h);
      return 0;
    }
    case LB_GETCOUNT:
      return static_cast<LRESULT>(L(h)->items.size());
    case LB_SETCURSEL: {
      Lb* l = L(h);
      if (MultiSel(h)) return LB_ERR;
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) {
        // An index of -1 is the way to clear the selection, and it answers LB_ERR although the
        // clearing is done.
        SelectOnly(l, -1);
        l->cur = -1;
        Redraw(h);
        return LB_ERR;
      }
      l->cur = i;
      SelectOnly(l, i);
      EnsureVisible(h, l, i);
      Redraw(h);
      return i;
    }
    case LB_GETCURSEL: {
      Lb* l = L(h);
      if (MultiSel(h)) return l->cur;
      // Looks for the selected item and not the caret, since LB_SETCARETINDEX can move the caret
      // without selecting.
      for (size_t i = 0; i < l->items.size(); ++i)
        if (l->items[i].sel) return static_cast<LRESULT>(i);
      return LB_ERR;
    }
    case LB_SETSEL: {
      Lb* l = L(h);
      if (!MultiSel(h)) return LB_ERR;
      int i = static_cast<int16_t>(LOWORD(LPARAM32(lp)));
      // Here the flag is in wParam and the index in lParam. An index of -1 sets or clears all
      // items and leaves the caret alone.
      if (i == -1) {
        for (auto& it : l->items) it.sel = wp != 0;
      } else {
        if (!Valid(l, i)) return LB_ERR;
        l->items[static_cast<size_t>(i)].sel = wp != 0;
        l->cur = i;
      }
      Redraw(h);
      return 0;
    }
    case LB_GETSEL: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      return l->items[static_cast<size_t>(i)].sel ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
      Lb* l = L(h);
      if (!MultiSel(h)) return LB_ERR;
      return std::count_if(l->items.begin(), l->items.end(), [](const Item& it) { return it.sel; });
    }
    case LB_GETSELITEMS: {
      Lb* l = L(h);
      if (!MultiSel(h)) return LB_ERR;
      auto* out = reinterpret_cast<int16_t*>(lp);
      int n = 0;
      // Writes at most wParam indexes, in ascending order, as 16-bit values; the result is the
      // number found up to that limit.
      for (size_t i = 0; i < l->items.size() && n < static_cast<int>(wp); ++i)
        if (l->items[i].sel) {
          if (out) out[n] = static_cast<int16_t>(i);
          ++n;
        }
      return n;
    }
    case LB_SELITEMRANGE: {
      Lb* l = L(h);
      if (!MultiSel(h)) return LB_ERR;
      int a = LOWORD(LPARAM32(lp)), b = HIWORD(LPARAM32(lp));
      // The ends may come in either order, so 5 and 2 cover items 2 to 5. The loop stops at the
      // end of the list, which cuts off a range that is too long.
      for (int i = std::min(a, b); i <= std::max(a, b) && Valid(l, i); ++i) l->items[static_cast<size_t>(i)].sel = wp != 0;
      Redraw(h);
      return 0;
    }
    case LB_GETTEXT: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      const Item& it = l->items[static_cast<size_t>(i)];
      if (!HasStrings(h)) {
        if (lp) std::memcpy(reinterpret_cast<void*>(lp), &it.data, sizeof it.data);
        return sizeof(DWORD);
      }
      // The terminator is copied but not counted in the result, so the caller's buffer needs room
      // for LB_GETTEXTLEN plus one byte.
      if (lp) std::memcpy(reinterpret_cast<char*>(lp), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      return HasStrings(h) ? static_cast<LRESULT>(l->items[static_cast<size_t>(i)].text.size()) : 4;
    }
    case LB_SELECTSTRING: {
      Lb* l = L(h);
      if (MultiSel(h)) return LB_ERR;
      int i = Find(h, l, static_cast<int16_t>(wp), reinterpret_cast<const char*>(lp), false);
      // Without a match the caret and selection stay as they were.
      if (i < 0) return LB_ERR;
      l->cur = i;
      SelectOnly(l, i);
      EnsureVisible(h, l, i);
      Redraw(h);
      return i;
    }
    case LB_FINDSTRING:
      return Find(h, L(h), static_cast<int16_t>(wp), reinterpret_cast<const char*>(lp), false);
    case LB_FINDSTRINGEXACT:
      return Find(h, L(h), static_cast<int16_t>(wp), reinterpret_cast<const char*>(lp), true);
    case LB_GETTOPINDEX:
      return L(h)->top;
    case LB_SETTOPINDEX: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      l->top = i;
      Redraw(h);
      return 0;
    }
    case LB_GETITEMDATA: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      return static_cast<LRESULT>(l->items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      l->items[static_cast<size_t>(i)].data = LPARAM32(lp);
      return 0;
    }
    case LB_GETITEMRECT: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      // Item 0 of an empty list is accepted and gets the rectangle the first item would have.
      if (!Valid(l, i) && !(i == 0 && l->items.empty())) return LB_ERR;
      if (RECT* r = reinterpret_cast<RECT*>(lp)) *r = ItemRect(h, l, i);
      return 1;
    }
    case LB_SETCARETINDEX: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (!Valid(l, i)) return LB_ERR;
      l->cur = i;
      EnsureVisible(h, l, i);
      Redraw(h);
      return 0;
    }
    case LB_GETCARETINDEX:
      return L(h)->cur < 0 ? 0 : L(h)->cur;
    case LB_SETITEMHEIGHT: {
      Lb* l = L(h);
      int hh = LOWORD(LPARAM32(lp));
      // The same limits that Measure applies, but here a height outside them is refused instead of
      // clamped.
      if (hh <= 0 || hh > 255) return LB_ERR;
      int i = static_cast<int16_t>(wp);
      if (Variable(h)) {
        if (!Valid(l, i)) return LB_ERR;
        l->items[static_cast<size_t>(i)].height = hh;
      } else {
        l->itemHeight = hh;
      }
      Redraw(h);
      return 0;
    }
    case LB_GETITEMHEIGHT: {
      Lb* l = L(h);
      int i = static_cast<int16_t>(wp);
      if (Variable(h) && Valid(l, i)) return l->items[static_cast<size_t>(i)].height;
      return l->itemHeight;
    }
    case LB_SETTABSTOPS: {
      Lb* l = L(h);
      l->tabs.clear();
      const int16_t* t = reinterpret_cast<const int16_t*>(lp);
      DWORD bu = GetDialogBaseUnits();
      // Converts dialog units to pixels, a unit being a quarter of the base width: with a base of
      // 8, a tab at 10 becomes 20 pixels. A count of 0 leaves the list without tab stops of its
      // own, and at most 64 are taken.
      for (int i = 0; i < static_cast<int>(wp) && t && i < 64; ++i) l->tabs.push_back(t[i] * LOWORD(bu) / 4);
      return TRUE;
    }
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH:
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return 0;
    case LB_DIR:
      return DirFill(h, wp, reinterpret_cast<const char*>(lp));
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl
