// Menus: the menu objects, menu bars and popups drawn as Windows 3.1 draws
// them, the modal menu loop, menu templates and accelerators.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_bridge.h"
#include "user_impl.h"

#if __has_include(<win/resource.h>)
#include <win/resource.h>
#else
// Keeps menus as items in one map keyed by handle, and turns them into pictures and commands.
// Layout stores a rectangle in each item, and the mouse's hit tests read those same rectangles, so
// a menu must be laid out before it can be clicked. While a menu is open, a modal loop takes the
// messages and holds a stack of levels with the bar or a tracked popup at the bottom; the chosen
// command is posted after the loop ends. Templates and accelerator tables are read within a byte
// limit. Accelerators look their command up in the window's menus, so a greyed item blocks its
// key.
WINLAYER_API HRSRC FindResource(HINSTANCE inst, LPCSTR name, LPCSTR type);
WINLAYER_API HGLOBAL LoadResource(HINSTANCE inst, HRSRC res);
WINLAYER_API LPVOID LockResource(HGLOBAL res);
WINLAYER_API BOOL FreeResource(HGLOBAL res);
#endif
#if __has_include(<win/kernel.h>)
#include <win/kernel.h>
#else
WINLAYER_API DWORD GlobalSize(HGLOBAL h);
#endif
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
// Without the owner-draw structures the owner is asked neither to measure nor to draw its items.
#define USER_OWNER_DRAW 1
#endif
#pragma weak FindResource
#pragma weak LoadResource
#pragma weak LockResource
#pragma weak FreeResource
#pragma weak GlobalSize

namespace user {

// Bitmap handles of the items a maximised MDI child puts in its frame's bar.
constexpr HBITMAP kChildSysBox = 0xFFF1;
// Layout and painting test for the two markers before the general MF_BITMAP case, which would ask
// for the size of a real bitmap.
constexpr HBITMAP kChildRestore = 0xFFF2;

// One entry of a menu. The flags decide whether it carries text, a bitmap handle or the owner's
// own value; SetItem clears the other two.
struct Item {
  UINT flags = 0;
  UINT id = 0;
  // For a popup item this and id both hold the submenu's handle.
  HMENU popup = 0;
  std::string text;
  HBITMAP bitmap = 0;
  DWORD data = 0;
  HBITMAP checked = 0, unchecked = 0;
  RECT rc{};  // layout: in the bar (window coordinates) or the popup (client)
};

struct Menu {
  HMENU h = 0;
  bool popup = false;
  // Commands chosen from such a menu go out as WM_SYSCOMMAND.
  bool system = false;
  std::vector<Item> items;
  HWND wnd = 0;  // the window showing it (bar owner or popup window)
  int checkW = 0;  // width of the check column, set by the popup's layout
  HWND owner = 0;  // the window that gets its messages while it is open
  int lineCount = 1;
};

namespace {

// Owns the menus, submenus included: a parent's item just names its popup by handle. A Menu stays
// at its address while the map grows, but a pointer to an Item is good only until its vector
// changes.
std::map<HMENU, std::unique_ptr<Menu>>& Menus() {
  static std::map<HMENU, std::unique_ptr<Menu>> m;
  return m;
}
HMENU g_nextMenu = 0x0200;

HMENU NewMenu(bool popup) {
  auto& m = Menus();
  // Handles run from 0x0200 to 0xFEFF and then start over, skipping those in use, so a freed one
  // is not given out again at once. After 0xF000 used handles in a row the answer is 0.
  for (int n = 0; n < 0xF000; ++n) {
    HMENU h = g_nextMenu++;
    if (g_nextMenu >= 0xFF00) g_nextMenu = 0x0200;
    if (m.count(h)) continue;
    auto mm = std::make_unique<Menu>();
    mm->h = h;
    mm->popup = popup;
    m[h] = std::move(mm);
    return h;
  }
  return 0;
}

// The item a position or command names; with MF_BYCOMMAND the search goes
// into popups and answers the menu that holds the item.
Item* Find(HMENU h, UINT pos, UINT flags, Menu** owner, int* index) {
  Menu* m = M(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = pos;
    return &m->items[pos];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    // Popup items are passed over, because their id is a menu handle and could equal a command by
    // chance.
    if (!(it.flags & MF_POPUP) && it.id == pos) {
      if (owner) *owner = m;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  // Popups are searched after the whole of this level, so an id in the bar wins over the same id
  // in a submenu.
  for (auto& it : m->items)
    if (it.flags & MF_POPUP)
      if (Item* r = Find(it.popup, pos, flags, owner, index)) return r;
  return nullptr;
}

// Fails only when MF_POPUP names no menu. Callers fill a local item first, so a failure leaves
// their menu as it was.
bool SetItem(Item& it, UINT flags, UINT id, LPCSTR item) {
  // MF_APPEND and MF_CHANGE share bits with MF_OWNERDRAW and MF_HILITE;
  // ChangeMenu takes them off before it gets here.
  it.flags = flags & ~MF_BYPOSITION;
  if (it.flags & MF_POPUP) {
    if (!MenuExists(id)) return false;
    it.popup = id;
    it.id = id;
    M(id)->popup = true;
  } else {
    it.popup = 0;
    it.id = id;
  }
  it.text.clear();
  it.bitmap = 0;
  it.data = 0;
  // The flags tell what the pointer argument means: nothing for a separator, a handle or a plain
  // value in its low bits, and otherwise text, which is copied.
  if (flags & MF_SEPARATOR) {
    it.id = 0;
  } else if (flags & MF_BITMAP) {
    it.bitmap = static_cast<HBITMAP>(reinterpret_cast<uintptr_t>(item));
  } else if (flags & MF_OWNERDRAW) {
    it.data = static_cast<DWORD>(reinterpret_cast<uintptr_t>(item));
  } else if (item) {
    it.text = item;
  }
  return true;
}

void DestroyMenuTree(HMENU h) {
  Menu* m = M(h);
  if (!m) return;
  // The submenus are noted and this menu erased before going down. A menu that contains itself
  // therefore ends the recursion, as the second visit no longer finds it.
  std::vector<HMENU> subs;
  for (auto& it : m->items)
    if (it.flags & MF_POPUP) subs.push_back(it.popup);
  Menus().erase(h);
  for (HMENU s : subs) DestroyMenuTree(s);
}

// Takes out the mnemonic marks and splits off the shortcut: "&Close\tAlt+F4" gives "Close" with
// "Alt+F4" in tab, and "A && B" gives "A & B". A single & at the very end is dropped.
std::string Plain(const std::string& t, std::string* tab) {
  std::string out;
  size_t i = 0;
  for (; i < t.size(); ++i) {
    if (t[i] == '\t' || t[i] == '\b') break;
    if (t[i] == '&') {
      if (i + 1 < t.size() && t[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += t[i];
  }
  if (tab) *tab = i < t.size() ? t.substr(i + 1) : std::string();
  return out;
}

// Mnemonics compare without case in Windows-1252.
char UpChar(char c) {
  auto u = static_cast<unsigned char>(c);
  // The accented small letters lie 32 above their capitals too. 0xF7 is the division sign and must
  // stay; 0xFF is left out because its capital is not at 0xDF.
  if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) u = static_cast<unsigned char>(u - 32);
  return static_cast<char>(u);
}

// The letter after the first single &, in upper case, or 0 when there is none; a doubled && is
// skipped as a pair.
char Mnemonic(const std::string& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == '&') {
      if (t[i + 1] == '&') {
        ++i;
        continue;
      }
      return UpChar(t[i + 1]);
    }
  return 0;
}

// Text metrics without a window: a DC on a scratch surface.
struct Measure {
  uint32_t px[4];
  WinSurface s{px, 2, 2, 2};
  HDC dc = 0;
  // Without text drawing dc stays 0, and the methods below answer a fixed 8 by 16 per character,
  // so layouts still work.
  Measure() {
    if (GdiText()) dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  }
  ~Measure() {
    if (dc) GdiDeleteSurfaceDC(dc);
  }
  int Width(const std::string& t) {
    if (!dc) return static_cast<int>(t.size()) * 8;
    return LOWORD(GetTextExtent(dc, t.c_str(), static_cast<int>(t.size())));
  }
  int Height() {
    if (!dc) return 16;
    return HIWORD(GetTextExtent(dc, "Ay", 2));
  }
};

constexpr int kBarGap = 8;  // space each side of a bar item's text

// The size of an item's bitmap (false: none, or no drawing half).
bool BitmapSize(HBITMAP b, int* w, int* h) {
#ifdef USER_HAVE_GDI_H
  BITMAP bm{};
  // A function that is not linked has a null address here. On false, w and h are left unset, so
  // callers must not read them.
  if (!b || &GetObject == nullptr || !GetObject(b, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  *w = bm.bmWidth;
  *h = bm.bmHeight;
  return true;
#else
  (void)b, (void)w, (void)h;
  return false;
#endif
}

// Copies a bitmap to (x, y); a monochrome one takes the text colour for its
// black and the background colour for its white, as a BitBlt to colour does.
void DrawBitmapAt(HDC dc, HBITMAP b, int x, int y, COLORREF text, COLORREF back) {
#ifdef USER_HAVE_GDI_H
  int w, h;
  if (!BitmapSize(b, &w, &h) || &CreateCompatibleDC == nullptr || &DeleteDC == nullptr || &BitBlt == nullptr) return;
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, b);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  BitBlt(dc, x, y, w, h, mem, 0, 0, kSrcCopy);
  // The bitmap is the caller's, so it is taken out of the memory DC before that is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
#else
  (void)dc, (void)b, (void)x, (void)y, (void)text, (void)back;
#endif
}

// Lays out the bar items inside `width` starting at (x0, y0); answers the height.
int LayoutBar(Menu* m, int x0, int y0, int width) {
  Measure ms;
  int lineH = GetSystemMetrics(SM_CYMENU) - 1;
  int x = x0, y = y0;
  int lines = 1;
  size_t helpFrom = m->items.size();
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    int w;
    if (it.bitmap == kChildSysBox || it.bitmap == kChildRestore) w = GetSystemMetrics(SM_CXSIZE) + 1;
    else if (it.flags & MF_BITMAP) {
      int bw, bh;
      w = BitmapSize(it.bitmap, &bw, &bh) ? bw + 2 * kBarGap : 32;
    } else if (it.flags & MF_SEPARATOR) w = kBarGap;
    else w = ms.Width(Plain(it.text, nullptr)) + 2 * kBarGap;
    if ((it.flags & MF_HELP) && helpFrom == m->items.size()) helpFrom = i;
    bool brk = (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && i > 0;
    // A line breaks at a flag or where the item would pass the right edge. The first item of a
    // line stays even if it is too wide, so no line is left empty.
    if (brk || (x + w > x0 + width && x > x0)) {
      x = x0;
      y += lineH;
      ++lines;
    }
    it.rc = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w), static_cast<int16_t>(y + lineH)};
    x += w;
  }
  // Items from the help item on sit at the right end of their line.
  if (helpFrom < m->items.size()) {
    int lineTop = m->items[helpFrom].rc.top;
    int right = x0 + width;
    int total = 0;
    for (size_t i = helpFrom; i < m->items.size() && m->items[i].rc.top == lineTop; ++i)
      total += m->items[i].rc.right - m->items[i].rc.left;
    // The help items move as a block. In a bar 400 wide, a help item of width 60 laid out at 150
    // moves to 340. If that is not further right than it already is, the line is full and nothing
    // moves.
    int sx = right - total;
    if (sx > m->items[helpFrom].rc.left)
      for (size_t i = helpFrom; i < m->items.size() && m->items[i].rc.top == lineTop; ++i) {
        int w = m->items[i].rc.right - m->items[i].rc.left;
        m->items[i].rc.left = static_cast<int16_t>(sx);
        m->items[i].rc.right = static_cast<int16_t>(sx + w);
        sx += w;
      }
  }
  m->lineCount = lines;
  // The extra pixel is the dark line that DrawMenuBarPart draws under the bar.
  return lines * lineH + 1;
}

struct PopupMetrics {
  int width = 0, height = 0;
};

constexpr int kCheckW = 14;

// Works in two passes: the first finds the widest text, shortcut and check mark, the second places
// the items in columns that all have that width.
PopupMetrics LayoutPopup(Menu* m) {
  Measure ms;
  int itemH = ms.Height() + 2;
  int sepH = 8;
  int textW = 0, tabW = 0;
  std::vector<std::pair<int, int>> drawn(m->items.size(), {0, 0});
#ifdef USER_OWNER_DRAW
  // Owner-drawn items are measured by the menu's owner.
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (!(it.flags & MF_OWNERDRAW) || !m->owner) continue;
    // Goes out with width 0 and the usual text height, so an owner that does not answer still
    // leaves a usable row.
    MEASUREITEMSTRUCT mi{ODT_MENU, 0, it.id, 0, static_cast<UINT>(itemH), it.data};
    SendMessage(m->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    drawn[i] = {mi.itemWidth, mi.itemHeight};
    textW = std::max<int>(textW, mi.itemWidth);
  }
#endif
  int checkW = kCheckW;
  for (auto& it : m->items) {
    int bw, bh;
    if ((it.flags & MF_BITMAP) && BitmapSize(it.bitmap, &bw, &bh)) textW = std::max(textW, bw);
    // Check-mark bitmaps wider than the mark widen the column.
    if (BitmapSize(it.checked, &bw, &bh)) checkW = std::max(checkW, bw + 2);
    if (BitmapSize(it.unchecked, &bw, &bh)) checkW = std::max(checkW, bw + 2);
    if (it.flags & MF_BITMAP) continue;
    std::string tab;
    std::string p = Plain(it.text, &tab);
    textW = std::max(textW, ms.Width(p));
    if (!tab.empty()) tabW = std::max(tabW, ms.Width(tab));
  }
  m->checkW = checkW;
  // Check column, text, shortcuts with a gap on each side, then the right margin. With 14, 80 and
  // 50 that is 14 + 80 + 66 + 8 + 4 = 172.
  int width = checkW + textW + (tabW ? tabW + 2 * kBarGap : 0) + kBarGap + 4;
  int x = 0, y = 0, colTop = 0, colW = width, maxH = 0;
  (void)colTop;
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    // Testing y keeps a break on the very first item from leaving an empty column.
    if ((it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && y > 0) {
      maxH = std::max(maxH, y);
      x += colW;
      y = 0;
    }
    int h = itemH;
    if (it.flags & MF_SEPARATOR) {
      h = sepH;
    } else if (it.flags & MF_BITMAP) {
      int bw, bh;
      h = BitmapSize(it.bitmap, &bw, &bh) ? std::max(bh, itemH) : 32;
    }
    if ((it.flags & MF_OWNERDRAW) && drawn[i].second > 0) h = drawn[i].second;
    it.rc = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + colW), static_cast<int16_t>(y + h)};
    y += h;
  }
  maxH = std::max(maxH, y);
  // The minimum height gives an empty menu a window with some area.
  return {x + colW, std::max(maxH, 2)};
}

void FillC(HDC dc, int l, int t, int r, int b, int color) {
  // Empty and reversed rectangles are dropped, so callers can pass computed edges unchecked.
  if (r <= l || b <= t) return;
  RECT rc{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
  FillRect(dc, &rc, ColorBrush(color));
}

// Text with its mnemonic underlined.
void DrawItemText(HDC dc, int x, int y, const std::string& text, COLORREF color, int underlineH) {
  SetTextColor(dc, color);
  SetBkMode(dc, kTransparent);
  std::string tab;
  std::string p = Plain(text, &tab);
  TextOut(dc, x, y, p.c_str(), static_cast<int>(p.size()));
  size_t amp = std::string::npos;
  // Searches the raw text, since Plain has lost the mark's place, and stops at the tab, because
  // shortcuts have no mnemonic.
  for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&' && text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (text[i] == '&') {
      amp = i;
      break;
    }
  }
  if (amp != std::string::npos) {
    // The line starts after the width of the text in front, measured without marks: for "E&xit"
    // that is the width of "E".
    std::string before = Plain(text.substr(0, amp), nullptr);
    std::string ch = text.substr(amp + 1, 1);
    int ux = x + LOWORD(GetTextExtent(dc, before.c_str(), static_cast<int>(before.size())));
    int uw = LOWORD(GetTextExtent(dc, ch.c_str(), 1));
    HBRUSH br = CreateSolidBrush(color);
    RECT r{static_cast<int16_t>(ux), static_cast<int16_t>(y + underlineH - 1), static_cast<int16_t>(ux + uw),
           static_cast<int16_t>(y + underlineH)};
    FillRect(dc, &r, br);
    DeleteObject(br);
  }
}

}  // namespace

// Answers null for 0 and for unknown handles. Code that sends messages keeps the handle and calls
// this again afterwards, as a handler may have destroyed the menu.
Menu* M(HMENU h) {
  auto& m = Menus();
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

bool MenuExists(HMENU h) { return M(h) != nullptr; }

void DestroyWindowMenus(Wnd* w) {
  if (w->sysmenu) DestroyMenuTree(w->sysmenu);
  w->sysmenu = 0;
  // In a window without WS_CHILD the id field holds the menu handle. In a child it is the
  // control's id and must not be taken for a menu.
  if (!(w->style & WS_CHILD) && w->id && MenuExists(w->id)) {
    // Windows destroys the menu of a window destroyed with it.
    DestroyMenuTree(w->id);
    w->id = 0;
  }
}

// Measuring lays the bar out at the origin; the items keep the places the
// last painting gave them, which the mouse's hit tests go by.
int MenuBarHeight(Wnd* w, int width) {
  Menu* m = M(w->id);
  if (!m) return 0;
  std::vector<RECT> kept;
  kept.reserve(m->items.size());
  for (const Item& it : m->items) kept.push_back(it.rc);
  // A width below 1 is raised to 1; each item then gets its own line.
  const int height = LayoutBar(m, 0, 0, std::max(width, 1));
  for (size_t i = 0; i < kept.size(); ++i) m->items[i].rc = kept[i];
  return height;
}

void DrawMenuBarPart(Wnd* w, HDC dc, const RECT& bar) {
  Menu* m = M(w->id);
  if (!m) return;
  m->wnd = w->h;
  // Each painting lays the bar out afresh, in window coordinates. These are the places
  // MenuBarHitItem and the menu loop go by.
  LayoutBar(m, bar.left, bar.top, bar.right - bar.left);
  FillC(dc, bar.left, bar.top, bar.right, bar.bottom - 1, COLOR_MENU);
  FillC(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom, COLOR_WINDOWFRAME);
  // Without text drawing the bar is just its background and line.
  if (!GdiText()) return;
  Measure ms;
  int th = ms.Height();
  for (auto& it : m->items) {
    const RECT& r = it.rc;
    bool hi = it.flags & MF_HILITE;
    if (it.bitmap == kChildSysBox) {
      // The child's system-menu box: the short bar of an MDI child.
      FillC(dc, r.left, r.top, r.right - 1, r.bottom, COLOR_BTNFACE);
      int cy = (r.top + r.bottom) / 2;
      FillC(dc, r.left + 4, cy - 1, r.right - 5, cy + 2, COLOR_WINDOWFRAME);
      FillC(dc, r.left + 5, cy, r.right - 6, cy + 1, COLOR_BTNHIGHLIGHT);
      FillC(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_WINDOWFRAME);
      if (hi) PatBlt(dc, r.left, r.top, r.right - r.left - 1, r.bottom - r.top, kDstInvert);
      continue;
    }
    if (it.bitmap == kChildRestore) {
      int l = r.left + 1, t = r.top, rr = r.right, b = r.bottom;
      FillC(dc, r.left, t, l, b, COLOR_WINDOWFRAME);
      FillC(dc, l, t, rr, b, COLOR_BTNFACE);
      FillC(dc, l, t, rr - 1, t + 1, COLOR_BTNHIGHLIGHT);
      FillC(dc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
      FillC(dc, l, b - 1, rr, b, COLOR_BTNSHADOW);
      FillC(dc, rr - 1, t, rr, b, COLOR_BTNSHADOW);
      int cx = (l + rr) / 2 - 1, cy = (t + b) / 2;
      // Rows 1, 3 and 5 pixels wide make the arrow up; the next loop draws 5, 3 and 1 for the
      // arrow down.
      for (int i = 0; i < 3; ++i) FillC(dc, cx - i, cy - 5 + i, cx + i + 1, cy - 4 + i, COLOR_BTNTEXT);
      for (int i = 0; i < 3; ++i) FillC(dc, cx - 2 + i, cy + 1 + i, cx + 3 - i, cy + 2 + i, COLOR_BTNTEXT);
      continue;
    }
    if (it.flags & MF_BITMAP) {
      int bw, bh;
      if (BitmapSize(it.bitmap, &bw, &bh)) {
        DrawBitmapAt(dc, it.bitmap, r.left + kBarGap, r.top + std::max(0, (r.bottom - r.top - bh) / 2),
                     GetSysColor(COLOR_MENUTEXT), GetSysColor(COLOR_MENU));
        if (hi) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kDstInvert);
      }
      continue;
    }
    // These keep their room in the bar but are not painted here.
    if (it.flags & (MF_SEPARATOR | MF_OWNERDRAW)) continue;
    if (hi) FillC(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    // Grey comes before the highlight colour, so a selected greyed item still looks greyed.
    COLORREF c = (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                 : hi                   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : GetSysColor(COLOR_MENUTEXT);
    DrawItemText(dc, r.left + kBarGap, r.top + (r.bottom - r.top - th) / 2, it.text, c, th);
  }
}

void DrawPopup(Menu* m, HDC dc, int cx, int cy) {
  FillC(dc, 0, 0, cx, cy, COLOR_MENU);
  if (!GdiText()) return;
  Measure ms;
  int th = ms.Height();
  // One place for all shortcuts, past the widest text. It counts from an item's left edge, so it
  // fits each column of a menu with breaks.
  int tabX = 0;
  // The stored width is 0 until LayoutPopup has run.
  int checkW = m->checkW ? m->checkW : kCheckW;
  for (auto& it : m->items) {
    std::string tab;
    std::string p = Plain(it.text, &tab);
    tabX = std::max(tabX, checkW + ms.Width(p) + 2 * kBarGap);
  }
  for (auto& it : m->items) {
    const RECT& r = it.rc;
    if (it.flags & MF_SEPARATOR) {
      int y = (r.top + r.bottom) / 2;
      FillC(dc, r.left, y, r.right, y + 1, COLOR_MENUTEXT);
      continue;
    }
    bool hi = it.flags & MF_HILITE;
#ifdef USER_OWNER_DRAW
    // The owner paints the whole row, highlight and check mark included, so nothing more is drawn
    // for it here.
    if ((it.flags & MF_OWNERDRAW) && m->owner) {
      UINT st = (hi ? ODS_SELECTED : 0) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
      DRAWITEMSTRUCT di{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, st, m->h, dc, r, it.data};
      SendMessage(m->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
      continue;
    }
#endif
    if (hi) FillC(dc, r.left, r.top, r.right, r.bottom, COLOR_HIGHLIGHT);
    COLORREF c = (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                 : hi                   ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : GetSysColor(COLOR_MENUTEXT);
    int ty = r.top + (r.bottom - r.top - th) / 2;
    COLORREF back = GetSysColor(hi ? COLOR_HIGHLIGHT : COLOR_MENU);
    // An unchecked item can have a mark as well: the bitmap the program set for that state.
    HBITMAP mark = (it.flags & MF_CHECKED) ? it.checked : it.unchecked;
    int mw, mh;
    if (BitmapSize(mark, &mw, &mh)) {
      // The item's own check-mark bitmaps, centred in the check column.
      DrawBitmapAt(dc, mark, r.left + std::max(0, (checkW - mw) / 2), r.top + (r.bottom - r.top - mh) / 2, c, back);
    } else if (it.flags & MF_CHECKED) {
      // The check mark: a short and a long stroke.
      HBRUSH br = CreateSolidBrush(c);
      int x = r.left + 3, y = ty + th / 2;
      // Columns 3 pixels high, each one pixel lower than the last. The third covers the same rows
      // as the first column of the rising stroke, so the two join.
      for (int i = 0; i < 3; ++i) {
        RECT a{static_cast<int16_t>(x + i), static_cast<int16_t>(y + i - 1), static_cast<int16_t>(x + i + 1), static_cast<int16_t>(y + i + 2)};
        FillRect(dc, &a, br);
      }
      for (int i = 0; i < 5; ++i) {
        RECT a{static_cast<int16_t>(x + 3 + i), static_cast<int16_t>(y + 1 - i), static_cast<int16_t>(x + 4 + i), static_cast<int16_t>(y + 4 - i)};
        FillRect(dc, &a, br);
      }
      DeleteObject(br);
    }
    if (it.flags & MF_BITMAP) {
      // Windows 3.1 shows a chosen bitmap item inverted.
      int bw, bh;
      if (BitmapSize(it.bitmap, &bw, &bh)) {
        // Covers the highlight drawn above: the bitmap goes on the plain menu colour and then the
        // whole row is inverted once.
        if (hi) FillC(dc, r.left, r.top, r.right, r.bottom, COLOR_MENU);
        DrawBitmapAt(dc, it.bitmap, r.left + checkW, r.top + (r.bottom - r.top - bh) / 2, GetSysColor(COLOR_MENUTEXT),
                     GetSysColor(COLOR_MENU));
        if (hi) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kDstInvert);
      }
      continue;
    }
    DrawItemText(dc, r.left + checkW, ty, it.text, c, th);
    std::string tab;
    Plain(it.text, &tab);
    if (!tab.empty()) {
      SetTextColor(dc, c);
      TextOut(dc, r.left + tabX, ty, tab.c_str(), static_cast<int>(tab.size()));
    }
    if (it.flags & MF_POPUP) {
      // The arrow of a cascading item.
      int ax = r.right - 8, ay = (r.top + r.bottom) / 2;
      HBRUSH br = CreateSolidBrush(c);
      // Columns of 7, 5, 3 and 1 pixels form a triangle pointing right.
      for (int i = 0; i < 4; ++i) {
        RECT a{static_cast<int16_t>(ax + i), static_cast<int16_t>(ay - 3 + i), static_cast<int16_t>(ax + i + 1), static_cast<int16_t>(ay + 4 - i)};
        FillRect(dc, &a, br);
      }
      DeleteObject(br);
    }
  }
}

// The first match wins, greyed items included; -1 when no item has the letter.
int MenuMnemonicIndex(HMENU h, char ch) {
  Menu* m = M(h);
  if (!m) return -1;
  char up = UpChar(ch);
  for (size_t i = 0; i < m->items.size(); ++i)
    if (Mnemonic(m->items[i].text) == up) return static_cast<int>(i);
  return -1;
}

HMENU MakeSystemMenu(Wnd* w) {
  HMENU h = CreatePopupMenu();
  if (!h) return 0;
  bool child = w->style & WS_CHILD;
  // Restore has a meaning just for a window that is minimised or maximised, so it is grey
  // otherwise.
  UINT normal = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? MF_ENABLED : MF_GRAYED;
  AppendMenu(h, MF_STRING | normal, SC_RESTORE, "&Restore");
  AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(h, MF_STRING | ((w->style & WS_THICKFRAME) ? 0 : MF_GRAYED), SC_SIZE, "&Size");
  AppendMenu(h, MF_STRING | ((w->style & WS_MINIMIZEBOX) ? 0 : MF_GRAYED), SC_MINIMIZE, "Mi&nimize");
  AppendMenu(h, MF_STRING | ((w->style & WS_MAXIMIZEBOX) ? 0 : MF_GRAYED), SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(h, MF_SEPARATOR, 0, nullptr);
  AppendMenu(h, MF_STRING | ((w->cls->style & CS_NOCLOSE) ? MF_GRAYED : 0), SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (child) {
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  } else {
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
  // Marks the menu for the loop, which reports its commands as system commands and adds MF_SYSMENU
  // to WM_MENUSELECT.
  M(h)->system = true;
  return h;
}

}  // namespace user

using namespace user;

// ------------------------------------------------------------------ menu objects

WINLAYER_API HMENU CreateMenu() { return NewMenu(false); }
WINLAYER_API HMENU CreatePopupMenu() { return NewMenu(true); }
WINLAYER_API BOOL IsMenu(HMENU h) { return MenuExists(h); }

WINLAYER_API BOOL DestroyMenu(HMENU h) {
  if (!M(h)) return FALSE;
  // Windows forget the menu first; otherwise one could keep a handle that NewMenu later gives to
  // another menu.
  for (auto& [hw, w] : S().wnds) {
    if (!(w->style & WS_CHILD) && w->id == h) w->id = 0;
    if (w->sysmenu == h) w->sysmenu = 0;
  }
  DestroyMenuTree(h);
  return TRUE;
}

WINLAYER_API BOOL AppendMenu(HMENU h, UINT flags, UINT id, LPCSTR item) {
  Menu* m = M(h);
  if (!m) return FALSE;
  Item it;
  if (!SetItem(it, flags, id, item)) return FALSE;
  m->items.push_back(it);
  return TRUE;
}

WINLAYER_API BOOL InsertMenu(HMENU h, UINT pos, UINT flags, UINT id, LPCSTR item) {
  Menu* m = M(h);
  if (!m) return FALSE;
  Item it;
  if (!SetItem(it, flags, id, item)) return FALSE;
  // By position, 0xFFFF means the end of the menu.
  if (pos == 0xFFFF && (flags & MF_BYPOSITION)) {
    m->items.push_back(it);
    return TRUE;
  }
  Menu* owner = m;
  int index = static_cast<int>(m->items.size());
  // With MF_BYCOMMAND the named item may sit in a submenu. Find then points owner at that submenu,
  // and the new item goes in there, in front of the named one.
  if (!Find(h, pos, flags, &owner, &index)) {
    // A position past the end appends, but an unknown command fails.
    if (!(flags & MF_BYPOSITION)) return FALSE;
    owner = m;
    index = static_cast<int>(m->items.size());
  }
  owner->items.insert(owner->items.begin() + index, it);
  return TRUE;
}

WINLAYER_API BOOL ModifyMenu(HMENU h, UINT pos, UINT flags, UINT id, LPCSTR item) {
  Item* it = Find(h, pos, flags, nullptr, nullptr);
  if (!it) return FALSE;
  // Filled apart, so that a failure leaves the old item whole. The check-mark bitmaps are carried
  // over, as no argument supplies them.
  Item copy;
  if (!SetItem(copy, flags, id, item)) return FALSE;
  copy.checked = it->checked;
  copy.unchecked = it->unchecked;
  *it = copy;
  return TRUE;
}

// Leaves the item's popup alive under its handle, so it can be used again; DeleteMenu destroys it.
WINLAYER_API BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) {
  Menu* owner = nullptr;
  int index = 0;
  if (!Find(h, pos, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + index);
  return TRUE;
}

WINLAYER_API BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) {
  Menu* owner = nullptr;
  int index = 0;
  Item* it = Find(h, pos, flags, &owner, &index);
  if (!it) return FALSE;
  // Read before the erase, after which the item pointer is no longer good.
  HMENU sub = (it->flags & MF_POPUP) ? it->popup : 0;
  owner->items.erase(owner->items.begin() + index);
  if (sub) DestroyMenuTree(sub);
  return TRUE;
}

// One entry point for five operations: cmd names the existing item, id belongs to the new one.
// With none of the four flags set it inserts.
WINLAYER_API BOOL ChangeMenu(HMENU h, UINT cmd, LPCSTR item, UINT id, UINT flags) {
  if (flags & MF_APPEND) return AppendMenu(h, flags & ~MF_APPEND, id, item);
  if (flags & MF_DELETE) return DeleteMenu(h, cmd, flags & ~MF_DELETE);
  if (flags & MF_REMOVE) return RemoveMenu(h, cmd, flags & ~MF_REMOVE);
  if (flags & MF_CHANGE) return ModifyMenu(h, cmd, flags & ~MF_CHANGE, id, item);
  return InsertMenu(h, cmd, flags, id, item);
}

WINLAYER_API BOOL CheckMenuItem(HMENU h, UINT id, UINT flags) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  // Here -1 says there is no such item; otherwise the answer is the state before the change.
  if (!it) return static_cast<BOOL>(-1);
  BOOL old = (it->flags & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

WINLAYER_API BOOL EnableMenuItem(HMENU h, UINT id, UINT flags) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  if (!it) return static_cast<BOOL>(-1);
  BOOL old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Changes the record without painting, so an item in a bar shows its new state when the bar is
  // next drawn.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

WINLAYER_API BOOL HiliteMenuItem(HWND hwnd, HMENU h, UINT id, UINT flags) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  if (!it) return FALSE;
  it->flags = (it->flags & ~MF_HILITE) | (flags & MF_HILITE);
  if (hwnd) DrawMenuBar(hwnd);
  return TRUE;
}

WINLAYER_API HMENU GetMenu(HWND hwnd) {
  Wnd* w = W(hwnd);
  // A child's id field is its control id, so a child has no menu to answer.
  if (!w || (w->style & WS_CHILD)) return 0;
  return w->id;
}

WINLAYER_API BOOL SetMenu(HWND hwnd, HMENU h) {
  Wnd* w = W(hwnd);
  // A menu of 0 takes the bar away. The menu that was there before is not destroyed, so the caller
  // must still do that.
  if (!w || (w->style & WS_CHILD) || (h && !M(h))) return FALSE;
  w->id = h;
  if (h) M(h)->wnd = hwnd;
  RECT r = w->window;
  // Nothing moves here; SWP_FRAMECHANGED has the frame worked out again, as the client area
  // depends on the height of the bar.
  SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  return TRUE;
}

WINLAYER_API HMENU GetSubMenu(HMENU h, int pos) {
  Menu* m = M(h);
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0;
  const Item& it = m->items[pos];
  return (it.flags & MF_POPUP) ? it.popup : 0;
}

WINLAYER_API int GetMenuItemCount(HMENU h) {
  Menu* m = M(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

WINLAYER_API UINT GetMenuItemID(HMENU h, int pos) {
  Menu* m = M(h);
  // 0xFFFF stands for no such item and also for a popup item, which has no command of its own.
  if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0xFFFF;
  const Item& it = m->items[pos];
  return (it.flags & MF_POPUP) ? 0xFFFF : it.id;
}

// For a popup the high byte holds its item count, as in Windows.
WINLAYER_API UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  if (!it) return 0xFFFF;
  UINT st = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                         MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_HILITE | MF_HELP | MF_SYSMENU);
  if (it->flags & MF_POPUP) {
    Menu* sub = M(it->popup);
    int n = sub ? static_cast<int>(sub->items.size()) : 0;
    // A popup of five items with just MF_POPUP (0x10) set gives 0x0510. Counts above 255 read as
    // 255, and flags above the low byte, such as MF_HELP, give way to the count.
    st = static_cast<UINT>((std::min(n, 255) << 8) | (st & 0xFF));
  }
  return st;
}

WINLAYER_API int GetMenuString(HMENU h, UINT id, LPSTR buf, int max, UINT flags) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  if (!it || !buf || max <= 0) return 0;
  // Room is kept for the closing zero: max 10 copies at most nine characters. The text comes with
  // its & marks and tab.
  int n = std::min<int>(max - 1, static_cast<int>(it->text.size()));
  std::memcpy(buf, it->text.data(), n);
  buf[n] = 0;
  return n;
}

WINLAYER_API HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Wnd* w = W(hwnd);
  if (!w) return 0;
  // Throws the window's system menu away with any changes made to it; the next call without revert
  // builds a new one.
  if (revert) {
    if (w->sysmenu) DestroyMenuTree(w->sysmenu);
    w->sysmenu = 0;
    return 0;
  }
  if (!w->sysmenu) w->sysmenu = MakeSystemMenu(w);
  return w->sysmenu;
}

WINLAYER_API BOOL SetMenuItemBitmaps(HMENU h, UINT id, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  Item* it = Find(h, id, flags, nullptr, nullptr);
  if (!it) return FALSE;
  // Only the handles are stored. Destroying the menu leaves the bitmaps to the program.
  it->unchecked = unchecked;
  it->checked = checked;
  return TRUE;
}

WINLAYER_API DWORD GetMenuCheckMarkDimensions() { return MAKELONG(kCheckW, kCheckW); }

WINLAYER_API void DrawMenuBar(HWND hwnd) {
  Wnd* w = W(hwnd);
  if (!w || !M(w->id)) return;
  RECT r = w->window;
  // The bar may have changed height: place the client anew.
  RECT oldc = w->client;
  SetWindowRectRaw(w, r);
  // The size messages make the program lay itself out again, so they go out only when the client
  // area has really changed.
  if (oldc.top != w->client.top || oldc.bottom != w->client.bottom) {
    WINDOWPOS wp{hwnd, 0, r.left, r.top, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE};
    CallProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    RedrawWindow(hwnd, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // Looked up again, because the messages above may have destroyed the window.
  if (Wnd* ww = W(hwnd)) DrawNonClient(ww, 0);
}

// ------------------------------------------------------------------ templates

namespace {

// The limit for a template whose size is not known, and the cap for one read from a resource.
constexpr size_t kMaxTemplate = 65535;
// Levels 0 to 16 are read; one deeper fails the whole template.
constexpr int kMaxDepth = 16;

// Reads one level of a Windows 3.1 menu template into `menu`.
bool ParseLevel(const BYTE* p, size_t size, size_t* off, HMENU menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    // An item is a flags word, an id word unless it is a popup, and text ending in a zero byte,
    // with words low byte first. Each read is checked against size before it is made.
    if (*off + 2 > size) return false;
    WORD flags = static_cast<WORD>(p[*off] | (p[*off + 1] << 8));
    *off += 2;
    WORD id = 0;
    if (!(flags & MF_POPUP)) {
      if (*off + 2 > size) return false;
      id = static_cast<WORD>(p[*off] | (p[*off + 1] << 8));
      *off += 2;
    }
    size_t start = *off;
    while (*off < size && p[*off]) ++(*off);
    // Text that runs to the end of the data without its zero byte fails the parse.
    if (*off >= size) return false;
    std::string text(reinterpret_cast<const char*>(p + start), *off - start);
    ++(*off);
    // MF_END closes a level of the template and says nothing about the item itself, so it is not
    // stored.
    UINT f = flags & ~MF_END & ~MF_POPUP;
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      // A popup's items follow its text directly. The offset is shared, so this level goes on
      // where the inner one stopped.
      if (!sub || !ParseLevel(p, size, off, sub, depth + 1)) {
        // The submenu hangs on no parent yet, so it must be destroyed here. Those already attached
        // go when ParseMenu destroys the root.
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(menu, f | MF_POPUP, sub, text.c_str());
    } else if (id == 0 && text.empty() && !(flags & ~MF_END)) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, f, id, text.c_str());
    }
    if (flags & MF_END) return true;
  }
}

HMENU ParseMenu(const void* tmpl, size_t size) {
  if (!tmpl || size < 4) return 0;
  auto* p = static_cast<const BYTE*>(tmpl);
  WORD offset = static_cast<WORD>(p[2] | (p[3] << 8));
  // The second header word counts the extra bytes between the four-byte header and the first item;
  // with 0 the items start at byte 4.
  size_t off = 4 + offset;
  if (off >= size) return 0;
  HMENU m = CreateMenu();
  if (!m) return 0;
  if (!ParseLevel(p, size, &off, m, 0)) {
    DestroyMenu(m);
    return 0;
  }
  return m;
}

const void* ResourceBytes(HINSTANCE inst, LPCSTR name, WORD type, size_t* size) {
  // These functions are bound weakly, so a build without them has null addresses here and finds no
  // resource.
  if (&FindResource == nullptr || &LoadResource == nullptr || &LockResource == nullptr) return nullptr;
  HRSRC r = FindResource(inst, name, MAKEINTRESOURCE(type));
  if (!r) return nullptr;
  HGLOBAL g = LoadResource(inst, r);
  if (!g) return nullptr;
  *size = &GlobalSize != nullptr ? GlobalSize(g) : kMaxTemplate;
  if (*size > kMaxTemplate) *size = kMaxTemplate;
  return LockResource(g);
}

}  // namespace

// No size is given, so the memory at tmpl must hold a complete, well-formed template: the limit is
// the largest size, not the real one.
WINLAYER_API HMENU LoadMenuIndirect(const void* tmpl) { return ParseMenu(tmpl, kMaxTemplate); }

// The template size, when the caller knows it, bounds the parse.
WINLAYER_API HMENU UserLoadMenuTemplate(const void* tmpl, size_t size) { return ParseMenu(tmpl, size); }

WINLAYER_API HMENU LoadMenu(HINSTANCE inst, LPCSTR name) {
  size_t size = 0;
  const void* p = ResourceBytes(inst, name, 4, &size);
  return p ? ParseMenu(p, size) : 0;
}

// ------------------------------------------------------------------ the menu loop

namespace {

LRESULT PopupWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // Open stored the menu under this property. If the menu has been destroyed since, M gives null
    // and nothing is drawn, but the paint must still be ended.
    HMENU hm = GetProp(h, "VlxMenu");
    RECT r;
    GetClientRect(h, &r);
    if (dc && M(hm)) DrawPopup(M(hm), dc, r.right, r.bottom);
    EndPaint(h, &ps);
    return 0;
  }
  // DrawPopup fills the whole area itself, so a separate erase is not needed.
  if (msg == WM_ERASEBKGND) return 1;
  // A click must not activate the popup, because Run ends the menu as soon as the active window
  // changes.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProc(h, msg, wp, lp);
}

struct Level {
  HMENU menu;
  HWND wnd;  // popup window (0 for the bar)
  // -1 when nothing is selected; otherwise the item at this index carries MF_HILITE.
  int sel;
};

// One run of the modal menu. levels_ is a stack: level 0 is the bar or a tracked popup, and each
// further one is the popup of the item selected below it. Key, Char, MouseAt and MouseUp move the
// selection and open or close levels until one of them sets done_.
class MenuLoop {
 public:
  // Keeps the owner's handle, not the pointer, since the owner may be destroyed by any message
  // sent during the run.
  MenuLoop(Wnd* owner, HMENU bar) : owner_(owner->h), bar_(bar) {}

  // Runs until a command is chosen or the menu is left; answers the command
  // (0 when none) and whether it came from a system menu.
  UINT Run(int firstSel, bool openFirst, bool mouse, POINT pt, bool* sys) {
    State& s = S();
    // While this count is not 0, MenuLoopFromKey and TrackPopupMenu refuse to start another menu.
    ++s.menuLoop;
    s.menuCancel = false;
    HWND outerOwner = s.menuOwner;
    s.menuOwner = owner_;
    HWND activeAtStart = s.active;
    HWND prevCapture = SetCapture(owner_);
    SendMessage(owner_, WM_ENTERMENULOOP, 0, 0);
    SendMessage(owner_, WM_INITMENU, levels_.empty() ? bar_ : levels_[0].menu, 0);
    // StartPopup has already filled level 0 for a tracked popup; otherwise the bar goes there.
    if (levels_.empty()) levels_.push_back({bar_, 0, -1});
    if (firstSel >= 0) Select(0, firstSel);
    if (openFirst) {
      // A mnemonic of a bar item without a popup chooses it at once.
      Menu* bm = M(levels_[0].menu);
      if (bm && firstSel >= 0 && static_cast<size_t>(firstSel) < bm->items.size() &&
          !(bm->items[firstSel].flags & MF_POPUP))
        Execute(0);
      else
        OpenSub();
    }
    if (mouse) MouseAt(pt, true);
    bool idleSent = false;
    for (int guard = 0; guard < 1000000 && !done_; ++guard) {
      // WM_CANCELMODE, or the activation moving away, ends the menu.
      if (s.menuCancel || s.active != activeAtStart) break;
      MSG m;
      bool quit = false;
      if (!PumpOne(&m, 0, 0, 0, PM_REMOVE, false, &quit)) {
        if (!W(owner_)) break;
        // The owner hears WM_ENTERIDLE once each time the messages run out, not again on each
        // wait.
        if (!idleSent) {
          SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, levels_.back().wnd ? levels_.back().wnd : owner_);
          idleSent = true;
          continue;
        }
        // Bounded, so that a cancel that came by a send is seen.
        WaitMessageFor(100);
        continue;
      }
      idleSent = false;
      if (quit) {
        // The loop has taken the quit message out of the queue, so it is posted again for the
        // program's own loop to see.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      if (CallMsgFilter(&m, MSGF_MENU)) continue;
      switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          TranslateMessage(&m);  // mnemonics arrive as the characters that follow
          Key(static_cast<BYTE>(m.wParam));
          break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
          break;
        case WM_CHAR:
        case WM_SYSCHAR: Char(static_cast<char>(m.wParam)); break;
        case WM_LBUTTONDOWN: case WM_NCLBUTTONDOWN: case WM_RBUTTONDOWN: case WM_NCRBUTTONDOWN:
          MouseAt(m.pt, true);
          break;
        case WM_LBUTTONUP: case WM_NCLBUTTONUP: case WM_RBUTTONUP: case WM_NCRBUTTONUP:
          MouseUp(m.pt);
          break;
        case WM_MOUSEMOVE: case WM_NCMOUSEMOVE:
          // The pointer moves the selection only while the left button is held down.
          if (GetKeyState(VK_LBUTTON) & 0x8000) MouseAt(m.pt, false);
          break;
        case WM_CANCELMODE:
          done_ = true;
          break;
        default:
          // Painting, timers and the program's own messages go on while the menu is open. What is
          // neither handled above nor listed here is dropped.
          if (m.message == WM_PAINT || m.message == WM_TIMER || m.message >= WM_USER || m.message == WM_NULL)
            DispatchMessage(&m);
          break;
      }
      if (!W(owner_)) break;
    }
    CloseFrom(1);
    if (levels_.size() && levels_[0].sel >= 0) Unhilite(levels_[0].menu, levels_[0].sel);
    if (M(bar_) && W(owner_)) DrawMenuBar(owner_);
    if (W(owner_)) {
      // Flags of 0xFFFF with menu 0 are the Windows way to say that the menu has closed.
      SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
      SendMessage(owner_, WM_EXITMENULOOP, 0, 0);
    }
    // Given back only if the owner still has the capture, so one set by the program in the
    // meantime is kept.
    if (S().capture == owner_) SetCapture(prevCapture);
    --s.menuLoop;
    s.menuOwner = outerOwner;
    // The Alt that ended the menu must not open it again when released.
    s.altAlone = false;
    s.menuCancel = false;
    *sys = cmdSys_;
    return cmd_;
  }

  // Must be called before Run, which would otherwise put the bar at level 0.
  void StartPopup(HMENU popup, int x, int y) {
    levels_.push_back({0, 0, -1});
    Open(popup, x, y, false);
  }

 private:
  bool IsSysMenu(HMENU h) const {
    Menu* m = M(h);
    return m && m->system;
  }

  void Unhilite(HMENU h, int i) {
    Menu* m = M(h);
    // The index is checked again, since the program may have shortened the menu while it was open.
    if (m && i >= 0 && static_cast<size_t>(i) < m->items.size()) m->items[i].flags &= ~MF_HILITE;
  }

  void Redraw(size_t level) {
    Level& l = levels_[level];
    if (l.wnd) {
      InvalidateRect(l.wnd, nullptr, FALSE);
      UpdateWindow(l.wnd);
    } else if (l.menu && W(owner_)) {
      // A level without a window is the bar, which is painted as part of the owner's frame.
      if (Wnd* w = W(owner_)) DrawNonClient(w, 0);
    }
  }

  // Moves the highlight, tells the owner by WM_MENUSELECT and redraws once at the end. An i of -1
  // just clears the selection.
  void Select(size_t level, int i) {
    Level& l = levels_[level];
    Menu* m = M(l.menu);
    if (!m) return;
    if (l.sel >= 0) Unhilite(l.menu, l.sel);
    l.sel = i;
    if (i >= 0 && static_cast<size_t>(i) < m->items.size()) {
      Item& it = m->items[i];
      it.flags |= MF_HILITE;
      UINT f = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) | MF_HILITE;
      if (IsSysMenu(l.menu)) f |= MF_SYSMENU;
      // For a popup item the submenu's handle goes out in place of a command id.
      SendMessage(owner_, WM_MENUSELECT, (it.flags & MF_POPUP) ? it.popup : it.id, MAKELPARAM(f, l.menu));
    }
    Redraw(level);
  }

  // Opens the popup of the selected item of the last level.
  void OpenSub() {
    Level& l = levels_.back();
    Menu* m = M(l.menu);
    if (!m || l.sel < 0 || static_cast<size_t>(l.sel) >= m->items.size()) return;
    Item& it = m->items[l.sel];
    // A greyed or disabled popup item can be selected but does not open.
    if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
    int x, y;
    // From the bar the popup hangs below its item; from another popup it opens at the right edge,
    // overlapping by 4 pixels, level with the item.
    if (!l.wnd) {
      Wnd* w = W(owner_);
      POINT o = WindowOrigin(w);
      x = o.x + it.rc.left;
      y = o.y + it.rc.bottom;
    } else {
      RECT wr;
      GetWindowRect(l.wnd, &wr);
      x = wr.right - 4;
      y = wr.top + it.rc.top;
    }
    // Open fills the last level, so the slot must exist first. The push may move the vector, so l
    // is not to be used after this line.
    levels_.push_back({0, 0, -1});
    Open(it.popup, x, y, IsSysMenu(it.popup));
  }

  void Open(HMENU popup, int x, int y, bool sys) {
    Level& l = levels_.back();
    l.menu = popup;
    int index = 0;
    if (levels_.size() >= 2) index = std::max(0, levels_[levels_.size() - 2].sel);
    // The owner may fill, change or destroy the menu in this message, so the menu is looked up and
    // laid out only afterwards.
    SendMessage(owner_, WM_INITMENUPOPUP, popup, MAKELPARAM(static_cast<WORD>(index), sys ? 1 : 0));
    Menu* m = M(popup);
    if (!m) return;
    // Set before the layout, which sends WM_MEASUREITEM to this window.
    m->owner = owner_;
    PopupMetrics pm = LayoutPopup(m);
    // One pixel of border on each side.
    int cx = pm.width + 2, cy = pm.height + 2;
    int scx = GetSystemMetrics(SM_CXSCREEN), scy = GetSystemMetrics(SM_CYSCREEN);
    // Moved back onto the screen: on one 640 wide, a popup of 200 at x = 500 goes to 440.
    if (x + cx > scx) x = std::max(0, scx - cx);
    if (y + cy > scy) y = std::max(0, scy - cy);
    HWND pw = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, cx, cy, owner_, 0, 0, nullptr);
    if (!pw) return;
    // The procedure and the property are in place before the window is shown, so its first
    // painting finds the menu.
    SetWindowProc(pw, PopupWndProc);
    SetProp(pw, "VlxMenu", popup);
    m->wnd = pw;
    l.wnd = pw;
    ShowWindow(pw, SW_SHOWNA);
    UpdateWindow(pw);
  }

  void CloseFrom(size_t level) {
    while (levels_.size() > level) {
      // The level is copied and popped before its window is destroyed, so messages sent by that
      // find a stack without it.
      Level l = levels_.back();
      levels_.pop_back();
      if (l.sel >= 0) Unhilite(l.menu, l.sel);
      if (l.wnd && W(l.wnd)) DestroyWindow(l.wnd);
    }
  }

  int Step(HMENU h, int from, int dir) {
    Menu* m = M(h);
    if (!m || m->items.empty()) return -1;
    int n = static_cast<int>(m->items.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
      // Wraps round at both ends. From -1, stepping forward gives item 0 and stepping back gives
      // (0 - 1 + n) % n, the last one. Greyed items are stopped at, separators are not; -1 means
      // there is nothing to stop at.
      i = ((i < 0 ? (dir > 0 ? -1 : 0) : i) + dir + n) % n;
      if (!(m->items[i].flags & MF_SEPARATOR)) return i;
    }
    return -1;
  }

  void Execute(size_t level) {
    Level& l = levels_[level];
    Menu* m = M(l.menu);
    if (!m || l.sel < 0) return;
    Item& it = m->items[l.sel];
    // A popup item yields no command: it opens and gets its first item selected.
    if (it.flags & MF_POPUP) {
      if (level + 1 == levels_.size()) OpenSub();
      if (levels_.size() > level + 1) {
        int first = Step(levels_.back().menu, -1, 1);
        if (first >= 0) Select(levels_.size() - 1, first);
      }
      return;
    }
    if (it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) return;
    // Just noted here; Run hands it back once it has cleaned up, and the caller posts it.
    cmd_ = it.id;
    cmdSys_ = IsSysMenu(l.menu);
    done_ = true;
  }

  void Key(BYTE vk) {
    size_t top = levels_.size() - 1;
    bool barOnly = top == 0 && levels_[0].wnd == 0;
    switch (vk) {
      case VK_ESCAPE:
        if (top == 0 || (top == 1 && !levels_[0].menu)) {
          done_ = true;
        } else {
          // Escape closes a single level, so the popup or bar below stays in use.
          CloseFrom(top);
          Redraw(top - 1);
        }
        break;
      case VK_MENU:
      case VK_F10:
        done_ = true;
        break;
      case VK_RETURN:
        Execute(top);
        break;
      case VK_UP:
      case VK_DOWN:
        // With just the bar active, either arrow opens the selected popup at its first item.
        if (barOnly) {
          OpenSub();
          if (levels_.size() > 1) Select(1, Step(levels_[1].menu, -1, 1));
        } else {
          Select(top, Step(levels_[top].menu, levels_[top].sel, vk == VK_DOWN ? 1 : -1));
        }
        break;
      case VK_LEFT:
      case VK_RIGHT: {
        int dir = vk == VK_RIGHT ? 1 : -1;
        if (!barOnly && vk == VK_RIGHT) {
          Menu* m = M(levels_[top].menu);
          // On an item with a submenu, Right goes into it instead of moving along the bar.
          if (m && levels_[top].sel >= 0 && (m->items[levels_[top].sel].flags & MF_POPUP)) {
            OpenSub();
            Select(levels_.size() - 1, Step(levels_.back().menu, -1, 1));
            break;
          }
        }
        if (!levels_[0].menu) break;  // a tracked popup has no bar to move along
        // Remembered so that the neighbour's popup opens too if one was open before the move.
        bool wasOpen = levels_.size() > 1;
        CloseFrom(1);
        Select(0, Step(levels_[0].menu, levels_[0].sel, dir));
        if (wasOpen) {
          OpenSub();
          if (levels_.size() > 1) Select(1, Step(levels_[1].menu, -1, 1));
        }
        break;
      }
      default:
        break;
    }
  }

  void Char(char ch) {
    size_t top = levels_.size() - 1;
    HMENU menu = levels_[top].menu;
    if (!menu) return;
    int i = MenuMnemonicIndex(menu, ch);
    if (i < 0) {
      UINT f = (top > 0 ? MF_POPUP : 0) | (IsSysMenu(menu) ? MF_SYSMENU : 0);
      // The owner can make sense of an unknown character: the high word of its answer is the
      // action, the low word the index of the item.
      LRESULT r = SendMessage(owner_, WM_MENUCHAR, static_cast<BYTE>(ch), MAKELPARAM(f, menu));
      WORD action = HIWORD(static_cast<DWORD>(r));
      if (action == MNC_CLOSE) {
        done_ = true;
        return;
      }
      if (action != MNC_EXECUTE && action != MNC_SELECT) {
        MessageBeep(0);
        return;
      }
      i = LOWORD(static_cast<DWORD>(r));
      Menu* m = M(menu);
      if (!m || static_cast<size_t>(i) >= m->items.size()) return;
      Select(top, i);
      if (action == MNC_EXECUTE) Execute(top);
      return;
    }
    if (top == 0) CloseFrom(1);
    Select(top, i);
    Execute(top);
    if (top == 0 && levels_.size() > 1 && levels_[1].sel < 0) {
      int first = Step(levels_[1].menu, -1, 1);
      if (first >= 0) Select(1, first);
    }
  }

  // Which level and item lie under a screen point (-1 when none).
  bool ItemAt(POINT pt, size_t* level, int* item) {
    // Looks from the top of the stack down, since a popup can cover part of the levels below it.
    for (size_t k = levels_.size(); k-- > 0;) {
      Level& l = levels_[k];
      Menu* m = M(l.menu);
      if (!m) continue;
      POINT o;
      if (l.wnd) {
        Wnd* pw = W(l.wnd);
        if (!pw) continue;
        // Rectangles in a popup count from its client area, those in the bar from the owner's
        // window, so the two cases need different origins.
        o = ClientOrigin(pw);
        RECT wr;
        GetWindowRect(l.wnd, &wr);
        if (pt.x < wr.left || pt.x >= wr.right || pt.y < wr.top || pt.y >= wr.bottom) continue;
      } else {
        Wnd* w = W(owner_);
        if (!w) continue;
        o = WindowOrigin(w);
      }
      for (size_t i = 0; i < m->items.size(); ++i) {
        const RECT& r = m->items[i].rc;
        if (pt.x >= o.x + r.left && pt.x < o.x + r.right && pt.y >= o.y + r.top && pt.y < o.y + r.bottom) {
          *level = k;
          *item = static_cast<int>(i);
          return true;
        }
      }
      // Inside the popup but on none of its items: the level counts as hit, so a press here does
      // not end the menu.
      if (l.wnd) {
        *level = k;
        *item = -1;
        return true;
      }
    }
    return false;
  }

  void MouseAt(POINT pt, bool press) {
    size_t level;
    int item;
    if (!ItemAt(pt, &level, &item)) {
      // A press outside all levels leaves the menu; a move there changes nothing.
      if (press) done_ = true;
      return;
    }
    if (item < 0) return;
    if (levels_[level].sel != item) {
      // Popups opened from the item selected before must close before the selection on this level
      // moves.
      CloseFrom(level + 1);
      Select(level, item);
      Menu* m = M(levels_[level].menu);
      if (m && (m->items[item].flags & MF_POPUP)) OpenSub();
    } else if (press && level + 1 == levels_.size()) {
      OpenSub();
    }
  }

  void MouseUp(POINT pt) {
    size_t level;
    int item;
    if (!ItemAt(pt, &level, &item) || item < 0) return;
    Menu* m = M(levels_[level].menu);
    if (!m) return;
    // Letting the button go on a popup item leaves its popup open for a second click.
    if (!(m->items[item].flags & MF_POPUP)) {
      levels_[level].sel = item;
      Execute(level);
    }
  }

  HWND owner_;
  HMENU bar_;
  std::vector<Level> levels_;
  bool done_ = false;
  // 0 stands for no command, so choosing an item with id 0 looks the same as leaving the menu.
  UINT cmd_ = 0;
  bool cmdSys_ = false;
};

// Posted rather than sent, so that the command is handled from the owner's message loop and not
// inside this call.
void Deliver(HWND owner, UINT cmd, bool sys) {
  if (!cmd) return;
  if (sys) PostMessage(owner, WM_SYSCOMMAND, cmd, 0);
  else PostMessage(owner, WM_COMMAND, cmd, 0);
}

}  // namespace

namespace user {

// Goes by the places the last painting gave the items. The right and bottom edges lie outside, so
// neighbours do not overlap.
int MenuBarHitItem(Wnd* w, POINT screen) {
  Menu* m = M(w->id);
  if (!m) return -1;
  POINT o = WindowOrigin(w);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const RECT& r = m->items[i].rc;
    if (screen.x >= o.x + r.left && screen.x < o.x + r.right && screen.y >= o.y + r.top && screen.y < o.y + r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

// The menu loop of a window started by SC_KEYMENU (key: 0 for Alt alone,
// ' ' for the system menu, else a mnemonic) or SC_MOUSEMENU.
void MenuLoopFromKey(Wnd* w, WPARAM key, bool mouse, POINT pt) {
  // Kept by value, since w may no longer be there after the menu has run.
  HWND h = w->h;
  if (S().menuLoop) return;
  bool hasBar = !(w->style & WS_CHILD) && M(w->id);
  if (mouse) {
    LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    if (hit == HTSYSMENU) key = ' ';
    else if (hit == HTMENU && hasBar) {
      int i = MenuBarHitItem(w, pt);
      if (i < 0) return;
      MenuLoop loop(w, w->id);
      bool sys = false;
      UINT cmd = loop.Run(i, true, false, pt, &sys);
      Deliver(h, cmd, sys);
      return;
    } else {
      return;
    }
  }
  // In a window without a bar, Alt alone opens the system menu too.
  if (key == ' ' || (!hasBar && key == 0)) {
    if (!(w->style & WS_SYSMENU)) return;
    HMENU sm = GetSystemMenu(h, FALSE);
    if (!sm) return;
    MenuLoop loop(w, 0);
    POINT o = WindowOrigin(w);
    int fx, fy;
    FrameSizes(w->style, w->exstyle, &fx, &fy);
    // Placed inside the frame, just under the caption.
    loop.StartPopup(sm, o.x + fx, o.y + fy + GetSystemMetrics(SM_CYCAPTION) - 1);
    bool sys = false;
    UINT cmd = loop.Run(-1, false, false, pt, &sys);
    if (cmd) PostMessage(h, WM_SYSCOMMAND, cmd, 0);
    return;
  }
  if (!hasBar) return;
  int first = 0;
  bool open = false;
  // Alt alone selects the first item without opening it; a mnemonic opens or runs its item at
  // once.
  if (key) {
    first = MenuMnemonicIndex(w->id, static_cast<char>(key));
    if (first < 0) {
      LRESULT r = SendMessage(h, WM_MENUCHAR, key, MAKELPARAM(0, w->id));
      WORD action = HIWORD(static_cast<DWORD>(r));
      if (action != MNC_EXECUTE && action != MNC_SELECT) {
        MessageBeep(0);
        return;
      }
      first = LOWORD(static_cast<DWORD>(r));
    }
    open = true;
  }
  MenuLoop loop(w, w->id);
  bool sys = false;
  UINT cmd;
  {
    cmd = loop.Run(first, open, false, pt, &sys);
  }
  Deliver(h, cmd, sys);
}

}  // namespace user

// Returns only when the menu has ended. TRUE means it was run, not that an item was chosen; FALSE
// comes for an unknown window or menu, or while another menu is open.
WINLAYER_API BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
  Wnd* w = W(owner);
  if (!w || !M(menu) || S().menuLoop) return FALSE;
  MenuLoop loop(w, 0);
  loop.StartPopup(menu, x, y);
  bool sys = false;
  POINT pt{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  UINT cmd = loop.Run(-1, false, false, pt, &sys);
  if (cmd && W(owner)) PostMessage(owner, sys ? WM_SYSCOMMAND : WM_COMMAND, cmd, 0);
  return TRUE;
}

// ------------------------------------------------------------------ accelerators

namespace {

std::map<HACCEL, std::vector<ACCEL>>& Accels() {
  static std::map<HACCEL, std::vector<ACCEL>> m;
  return m;
}
HACCEL g_nextAccel = 0x0100;

}  // namespace

WINLAYER_API HACCEL UserCreateAcceleratorTable(const void* entries, size_t bytes) {
  if (!entries) return 0;
  auto* p = static_cast<const BYTE*>(entries);
  std::vector<ACCEL> table;
  // An entry is five bytes: flags, then the key and the command as words, low byte first. Bytes 01
  // 73 00 2A 00 give flags 1, key 0x73 and command 42. Twelve bytes hold two entries and the rest
  // is ignored.
  for (size_t off = 0; off + 5 <= bytes && table.size() < 4096; off += 5) {
    ACCEL a;
    a.fFlags = p[off];
    a.wEvent = static_cast<WORD>(p[off + 1] | (p[off + 2] << 8));
    a.wId = static_cast<WORD>(p[off + 3] | (p[off + 4] << 8));
    table.push_back(a);
    // This bit marks the last entry.
    if (a.fFlags & 0x80) break;
  }
  if (table.empty()) return 0;
  HACCEL h = g_nextAccel++;
  // 0 means no table, so the counter skips it if it wraps round.
  if (!h) h = g_nextAccel++;
  Accels()[h] = std::move(table);
  return h;
}

WINLAYER_API BOOL DestroyAcceleratorTable(HACCEL h) { return Accels().erase(h) ? TRUE : FALSE; }

WINLAYER_API HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name) {
  size_t size = 0;
  const void* p = ResourceBytes(inst, name, 9, &size);
  return p ? UserCreateAcceleratorTable(p, size) : 0;
}

// An answer of 1 means the key is used up, even if no command went out, and the caller must not
// translate or dispatch the message.
WINLAYER_API int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
  if (!msg || !W(hwnd)) return 0;
  auto it = Accels().find(accel);
  if (it == Accels().end()) return 0;
  UINT m = msg->message;
  bool keyMsg = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyMsg && !charMsg) return 0;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  // Bit 29 of lParam tells that Alt was down for this key.
  bool alt = (LPARAM32(msg->lParam) & 0x20000000u) != 0;
  for (const ACCEL& a : it->second) {
    bool virt = a.fFlags & FVIRTKEY;
    // Entries for virtual keys match key-down messages, all others match characters, so one press
    // is not matched twice by the same entry.
    if (virt != keyMsg) continue;
    if (virt) {
      if (a.wEvent != msg->wParam) continue;
      // Modifiers must match exactly: an entry for Ctrl+S does not fire when Shift is down as
      // well.
      if (((a.fFlags & FSHIFT) != 0) != shift || ((a.fFlags & FCONTROL) != 0) != ctrl) continue;
      if (((a.fFlags & FALT) != 0) != alt) continue;
    } else {
      // Shift and Ctrl are not compared here, since they already show in the character itself.
      if ((a.wEvent & 0xFF) != (msg->wParam & 0xFF)) continue;
      if (((a.fFlags & FALT) != 0) != (m == WM_SYSCHAR && alt)) continue;
    }
    Wnd* w = W(hwnd);
    HMENU menu = (w && !(w->style & WS_CHILD)) ? w->id : 0;
    HMENU sysm = w ? w->sysmenu : 0;
    // The window's own menu comes first; the system menu is searched only if the command is not in
    // it.
    Item* item = menu ? Find(menu, a.wId, MF_BYCOMMAND, nullptr, nullptr) : nullptr;
    Item* sysItem = (!item && sysm) ? Find(sysm, a.wId, MF_BYCOMMAND, nullptr, nullptr) : nullptr;
    if (item || sysItem) {
      // Gives the program the chance to grey or enable items before they are tested. It may also
      // rebuild its menu or close the window, so both are looked up again.
      SendMessage(hwnd, WM_INITMENU, item ? menu : sysm, 0);
      if (!W(hwnd)) return 1;
      item = item ? Find(menu, a.wId, MF_BYCOMMAND, nullptr, nullptr) : nullptr;
      sysItem = sysItem ? Find(sysm, a.wId, MF_BYCOMMAND, nullptr, nullptr) : nullptr;
      Item* x = item ? item : sysItem;
      // A disabled item eats the key without a command, as in Windows.
      if (!x || (x->flags & (MF_GRAYED | MF_DISABLED))) return 1;
      // While the window is an icon, commands of its menu are held back, but those of the system
      // menu still go out.
      if (IsIconic(hwnd) && item) return 1;
    }
    // A command found in neither menu still goes out as WM_COMMAND; the 1 in the high word tells
    // the program that it came from an accelerator.
    if (sysItem) SendMessage(hwnd, WM_SYSCOMMAND, a.wId, 0);
    else SendMessage(hwnd, WM_COMMAND, a.wId, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
