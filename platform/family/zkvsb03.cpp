// ZKVSB03: the status bar. A child window of the frame with a row of
// sunken cells; what a cell shows, and what a click or a list choice does,
// is the caller's, reached through the callback record.
#include <family/zkvsb03.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kBarClass = "ZkvStatusBar";
constexpr const char* kPopupClass = "ZkvStatusList";
constexpr int kMaxBars = 63;
constexpr WORD kBarTag = 0x5342;
constexpr int kPad = kSbCellPad;
constexpr int kGap = kSbCellGap;
constexpr int kMargin = kSbCellMargin;
constexpr int kPopupRows = 12;
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(255, 255, 255);

struct Item {
  DWORD handle = 0;
  WORD width = 0;
  WORD style = 0;
  bool enabled = true;
  std::string text;
  HBITMAP bitmap = 0;
  RECT cell{};
};

struct Bar {
  bool used = false;
  HWND frame = 0;
  HWND window = 0;
  StatusBarCallbacks cb{};
  std::vector<Item> items;   // in display order
  WORD nextIndex = 0;        // low word of the next item, relative to the base
};

std::array<Bar, kMaxBars + 1> g_bars;   // slot 0 unused
HINSTANCE g_instance = 0;
bool g_classes = false;

WORD BaseOf(int slot) { return static_cast<WORD>(slot * 1024); }

Bar* BarOf(DWORD handle) {
  if (HIWORD(handle) != kBarTag) return nullptr;
  int slot = LOWORD(handle);
  if (slot < 1 || slot > kMaxBars || !g_bars[slot].used) return nullptr;
  return &g_bars[slot];
}

Bar* BarOfWindow(HWND h) {
  for (int s = 1; s <= kMaxBars; ++s)
    if (g_bars[s].used && g_bars[s].window == h) return &g_bars[s];
  return nullptr;
}

Item* ItemOf(DWORD handle, Bar** barOut = nullptr) {
  if (HIWORD(handle) != 0) return nullptr;
  int slot = LOWORD(handle) / 1024;
  if (slot < 1 || slot > kMaxBars || !g_bars[slot].used) return nullptr;
  Bar& b = g_bars[slot];
  for (Item& it : b.items)
    if (it.handle == handle) {
      if (barOut != nullptr) *barOut = &b;
      return &it;
    }
  return nullptr;
}

HFONT BarFont() { return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)); }

int FontHeight() {
  HDC dc = GetDC(0);
  if (dc == 0) return 16;
  HGDIOBJ old = SelectObject(dc, BarFont());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The sunken frame inside r.
void Sunken(HDC dc, const RECT& r) {
  HPEN dark = CreatePen(PS_SOLID, 1, kShadow);
  HPEN light = CreatePen(PS_SOLID, 1, kLight);
  HGDIOBJ old = SelectObject(dc, dark);
  Line(dc, r.left, r.bottom - 1, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, light);
  Line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

void Layout(Bar& b) {
  if (b.window == 0) return;
  RECT client;
  GetClientRect(b.window, &client);
  int x = kSbCellFirst;
  for (Item& it : b.items) {
    int w = it.width + 2 * kPad;
    it.cell = {static_cast<int16_t>(x), static_cast<int16_t>(kMargin), static_cast<int16_t>(x + w),
               static_cast<int16_t>(std::max<int>(client.bottom - kMargin, kMargin + 1))};
    x += w + kGap;
  }
  InvalidateRect(b.window, nullptr, TRUE);
}

void PaintItem(HDC dc, const Item& it) {
  HBRUSH face = CreateSolidBrush(kFace);
  RECT inner{static_cast<int16_t>(it.cell.left + 1), static_cast<int16_t>(it.cell.top + 1),
             static_cast<int16_t>(it.cell.right - 1), static_cast<int16_t>(it.cell.bottom - 1)};
  FillRect(dc, &inner, face);
  DeleteObject(face);
  Sunken(dc, it.cell);
  if (!it.enabled) return;
  if ((it.style & kSbStyleBitmap) != 0) {
    if (it.bitmap == 0) return;
    BITMAP bm{};
    if (GetObject(it.bitmap, sizeof bm, &bm) == 0) return;
    HDC mem = CreateCompatibleDC(dc);
    if (mem == 0) return;
    HGDIOBJ old = SelectObject(mem, it.bitmap);
    int w = std::min<int>(bm.bmWidth, inner.right - inner.left);
    int h = std::min<int>(bm.bmHeight, inner.bottom - inner.top);
    int x = inner.left + (inner.right - inner.left - w) / 2;
    int y = inner.top + (inner.bottom - inner.top - h) / 2;
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  RECT tr{static_cast<int16_t>(inner.left + kPad - 1), inner.top, static_cast<int16_t>(inner.right - kPad + 1),
          inner.bottom};
  HGDIOBJ oldFont = SelectObject(dc, BarFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

void Paint(Bar& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(b.window, &ps);
  RECT client;
  GetClientRect(b.window, &client);
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(dc, &client, face);
  DeleteObject(face);
  // A dark line and a light one set the bar off from what lies above it.
  HPEN dark = CreatePen(PS_SOLID, 1, kShadow);
  HPEN light = CreatePen(PS_SOLID, 1, kLight);
  HGDIOBJ old = SelectObject(dc, dark);
  Line(dc, client.left, 0, client.right, 0);
  SelectObject(dc, light);
  Line(dc, client.left, 1, client.right, 1);
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
  for (const Item& it : b.items) PaintItem(dc, it);
  EndPaint(b.window, &ps);
}

void InvalidateItem(Bar& b, const Item& it) {
  if (b.window != 0) InvalidateRect(b.window, &it.cell, FALSE);
}

// What the item shows now, asked of the caller.
void Refetch(Bar& b, Item& it) {
  if ((it.style & kSbStyleBitmap) != 0) {
    if (b.cb.itemBitmap != nullptr) it.bitmap = static_cast<HBITMAP>(LOWORD(b.cb.itemBitmap(it.handle, 0)));
  } else if (b.cb.itemText != nullptr) {
    char buf[kSbTextBuffer];
    std::memset(buf, 0, sizeof buf);
    DWORD r = b.cb.itemText(it.handle, buf, 0);
    buf[kSbTextBuffer - 1] = 0;
    if (r != kSbKeepText) it.text = buf;
  }
  InvalidateItem(b, it);
}

// ------------------------------------------------------------------ the pop-up list

struct Popup {
  std::vector<std::string> entries;
  int current = -1;
  int top = 0;
  int rowHeight = 16;
  bool done = false;
  int chosen = -1;
};

Popup* g_popup = nullptr;

int VisibleRows(const Popup& p) { return std::min<int>(static_cast<int>(p.entries.size()), kPopupRows); }

void PopupScrollTo(Popup& p) {
  int rows = VisibleRows(p);
  if (p.current < p.top) p.top = std::max(p.current, 0);
  if (p.current >= p.top + rows) p.top = p.current - rows + 1;
}

LRESULT PopupProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Popup* p = g_popup;
  if (p == nullptr) return DefWindowProc(h, m, wp, lp);
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      HGDIOBJ old = SelectObject(dc, BarFont());
      SetBkMode(dc, TRANSPARENT);
      for (int i = 0; i < VisibleRows(*p); ++i) {
        int index = p->top + i;
        RECT row{1, static_cast<int16_t>(1 + i * p->rowHeight), static_cast<int16_t>(r.right - 1),
                 static_cast<int16_t>(1 + (i + 1) * p->rowHeight)};
        bool sel = index == p->current;
        if (sel) {
          HBRUSH hl = CreateSolidBrush(RGB(0, 0, 128));
          FillRect(dc, &row, hl);
          DeleteObject(hl);
        }
        SetTextColor(dc, sel ? RGB(255, 255, 255) : RGB(0, 0, 0));
        RECT tr = row;
        tr.left = static_cast<int16_t>(tr.left + kPad);
        const std::string& t = p->entries[index];
        DrawText(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
      SelectObject(dc, old);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, 0, 0, r.right, r.bottom);
      SelectObject(dc, oldBrush);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      int y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      int row = (y - 1) / p->rowHeight;
      if (y >= 1 && row < VisibleRows(*p)) {
        p->chosen = p->top + row;
        p->done = true;
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int n = static_cast<int>(p->entries.size());
      switch (wp) {
        case VK_UP: p->current = std::max(p->current - 1, 0); break;
        case VK_DOWN: p->current = std::min(p->current + 1, n - 1); break;
        case VK_HOME: p->current = 0; break;
        case VK_END: p->current = n - 1; break;
        case VK_RETURN:
          p->chosen = p->current;
          p->done = true;
          return 0;
        case VK_ESCAPE:
          p->chosen = -1;
          p->done = true;
          return 0;
        default: return 0;
      }
      PopupScrollTo(*p);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

bool IsInput(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
         m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN;
}

void RunList(Bar& b, Item& it) {
  if (b.cb.listQuery == nullptr || g_popup != nullptr) return;
  int16_t current = -1;
  DWORD count = b.cb.listQuery(it.handle, &current, 0);
  if (count == 0) return;
  if (count > 0x7FFF) count = 0x7FFF;
  const DWORD handle = it.handle;
  Popup p;
  for (DWORD i = 0; i < count; ++i) {
    char buf[kSbTextBuffer];
    std::memset(buf, 0, sizeof buf);
    if (b.cb.listText != nullptr) b.cb.listText(it.handle, static_cast<WORD>(i), buf, 0);
    buf[kSbTextBuffer - 1] = 0;
    p.entries.emplace_back(buf);
  }
  p.current = (current >= 0 && static_cast<DWORD>(current) < count) ? current : 0;
  p.rowHeight = FontHeight() + 2;
  PopupScrollTo(p);
  // Above the item's cell, as wide as its longest entry.
  int width = it.cell.right - it.cell.left;
  HDC dc = GetDC(b.window);
  if (dc != 0) {
    HGDIOBJ old = SelectObject(dc, BarFont());
    for (const std::string& e : p.entries)
      width = std::max<int>(width, LOWORD(GetTextExtent(dc, e.c_str(), static_cast<int>(e.size()))) + 2 * kPad + 2);
    SelectObject(dc, old);
    ReleaseDC(b.window, dc);
  }
  int height = VisibleRows(p) * p.rowHeight + 2;
  POINT at{it.cell.left, it.cell.top};
  ClientToScreen(b.window, &at);
  int y = at.y - height;
  if (y < 0) y = at.y + (it.cell.bottom - it.cell.top);
  g_popup = &p;
  HWND pop = CreateWindow(kPopupClass, "", WS_POPUP | WS_BORDER, at.x, y, width, height, b.window, 0, g_instance,
                          nullptr);
  if (pop == 0) {
    g_popup = nullptr;
    return;
  }
  ShowWindow(pop, SW_SHOWNOACTIVATE);
  UpdateWindow(pop);
  HWND focusBefore = GetFocus();
  SetCapture(pop);
  MSG msg;
  while (!p.done && GetMessage(&msg, 0, 0, 0)) {
    if (IsInput(msg.message)) {
      bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
      if (!mouse) {
        // Keys drive the list wherever the focus is.
        if (msg.message == WM_KEYDOWN) PopupProc(pop, msg.message, msg.wParam, msg.lParam);
        continue;
      }
      POINT pt = msg.pt;
      RECT pr;
      GetWindowRect(pop, &pr);
      bool inside = pt.x >= pr.left && pt.x < pr.right && pt.y >= pr.top && pt.y < pr.bottom;
      if (inside) {
        POINT local = pt;
        ScreenToClient(pop, &local);
        if (msg.message == WM_LBUTTONDOWN)
          PopupProc(pop, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
        continue;
      }
      HWND under = WindowFromPoint(pt);
      if (b.cb.messageFilter != nullptr &&
          b.cb.messageFilter(HTCLIENT, under, msg.wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))) ==
              kSbFilterRefuse)
        continue;
      if (IsButtonDown(msg.message)) {
        p.chosen = -1;
        p.done = true;
      }
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  ReleaseCapture();
  DestroyWindow(pop);
  g_popup = nullptr;
  if (focusBefore != 0 && IsWindow(focusBefore)) SetFocus(focusBefore);
  // The caller may have rebuilt the bar meanwhile: only a live item chooses.
  if (b.cb.listChoice != nullptr && ItemOf(handle) != nullptr) {
    int chosen = p.chosen;
    const char* text = chosen >= 0 && chosen < static_cast<int>(p.entries.size()) ? p.entries[chosen].c_str() : "";
    b.cb.listChoice(handle, static_cast<int16_t>(chosen), text, 0);
  }
}

Item* ItemAt(Bar& b, LPARAM lp) {
  int x = static_cast<int16_t>(LOWORD(LPARAM32(lp)));
  int y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
  for (Item& it : b.items)
    if (x >= it.cell.left && x < it.cell.right && y >= it.cell.top && y < it.cell.bottom) return &it;
  return nullptr;
}

LRESULT BarProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Bar* b = BarOfWindow(h);
  if (b == nullptr) return DefWindowProc(h, m, wp, lp);
  switch (m) {
    case WM_PAINT:
      Paint(*b);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      Layout(*b);
      return 0;
    case WM_LBUTTONDOWN: {
      Item* it = ItemAt(*b, lp);
      if (it == nullptr || !it->enabled) return 0;
      if ((it->style & kSbStyleList) != 0) RunList(*b, *it);
      else if (b->cb.itemClick != nullptr) b->cb.itemClick(it->handle, 0);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      Item* it = ItemAt(*b, lp);
      if (it != nullptr && it->enabled && b->cb.itemClick2 != nullptr) b->cb.itemClick2(it->handle, 0);
      return 0;
    }
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

bool RegisterClasses() {
  if (g_classes) return true;
  g_instance = GetModuleHandle("ZKVSB03");
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &BarProc;
  wc.hInstance = g_instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kBarClass;
  if (RegisterClass(&wc) == 0) return false;
  WNDCLASS pc{};
  pc.style = CS_SAVEBITS;
  pc.lpfnWndProc = &PopupProc;
  pc.hInstance = g_instance;
  pc.hCursor = LoadCursor(0, IDC_ARROW);
  pc.lpszClassName = kPopupClass;
  if (RegisterClass(&pc) == 0) {
    UnregisterClass(kBarClass, g_instance);
    return false;
  }
  g_classes = true;
  return true;
}

// ------------------------------------------------------------------ entries

DWORD SbCreate(WORD, HWND frame, WORD size, const StatusBarCallbacks* callbacks) {
  if (size != sizeof(StatusBarCallbacks) || callbacks == nullptr || !IsWindow(frame)) return 0;
  if (!RegisterClasses()) return 0;
  int slot = 1;
  while (slot <= kMaxBars && g_bars[slot].used) ++slot;
  if (slot > kMaxBars) return 0;
  Bar& b = g_bars[slot];
  b = Bar{};
  b.used = true;
  b.frame = frame;
  b.cb = *callbacks;
  b.window = CreateWindow(kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, frame, 0, g_instance, nullptr);
  if (b.window == 0) {
    b = Bar{};
    return 0;
  }
  return MAKELONG(static_cast<WORD>(slot), kBarTag);
}

void SbPlace(DWORD bar, int16_t x, int16_t y, int16_t width, int16_t height) {
  Bar* b = BarOf(bar);
  if (b == nullptr) return;
  MoveWindow(b->window, x, y, std::max<int>(width, 0), std::max<int>(height, 0), TRUE);
  Layout(*b);
}

void SbShow(DWORD bar) {
  if (Bar* b = BarOf(bar)) {
    ShowWindow(b->window, SW_SHOWNA);
    UpdateWindow(b->window);
  }
}

void SbDestroy(DWORD bar) {
  Bar* b = BarOf(bar);
  if (b == nullptr) return;
  HWND w = b->window;
  *b = Bar{};
  if (w != 0 && IsWindow(w)) DestroyWindow(w);
}

void SbLayout(DWORD bar) {
  if (Bar* b = BarOf(bar)) Layout(*b);
}

WORD SbTextWidth(const char* text, DWORD bar) {
  if (text == nullptr) return 0;
  Bar* b = BarOf(bar);
  HDC dc = GetDC(b != nullptr ? b->window : 0);
  if (dc == 0) return 0;
  HGDIOBJ old = SelectObject(dc, BarFont());
  int n = static_cast<int>(strnlen(text, kSbTextBuffer));
  WORD w = LOWORD(GetTextExtent(dc, text, n));
  SelectObject(dc, old);
  ReleaseDC(b != nullptr ? b->window : 0, dc);
  return w;
}

void SbHeight(WORD* height, DWORD bar) {
  if (height == nullptr || BarOf(bar) == nullptr) return;
  *height = static_cast<WORD>(FontHeight() + 2 * kMargin + 4);
}

DWORD SbItemAdd(DWORD bar, DWORD, DWORD after, WORD width, WORD style) {
  Bar* b = BarOf(bar);
  if (b == nullptr || b->nextIndex >= kSbItemsPerBar) return 0;
  size_t pos = 0;
  if (after != 0) {
    auto it = std::find_if(b->items.begin(), b->items.end(), [after](const Item& i) { return i.handle == after; });
    if (it == b->items.end()) return 0;
    pos = static_cast<size_t>(it - b->items.begin()) + 1;
  }
  int slot = LOWORD(bar);
  Item item;
  item.handle = MAKELONG(static_cast<WORD>(BaseOf(slot) + b->nextIndex), 0);
  item.width = width;
  item.style = style;
  ++b->nextIndex;
  b->items.insert(b->items.begin() + static_cast<std::ptrdiff_t>(pos), item);
  return item.handle;
}

void SbItemRedraw(DWORD item, WORD) {
  Bar* b = nullptr;
  if (Item* it = ItemOf(item, &b)) Refetch(*b, *it);
}

void SbItemText(DWORD item, const char* text, WORD) {
  Bar* b = nullptr;
  Item* it = ItemOf(item, &b);
  if (it == nullptr) return;
  it->text = text != nullptr ? std::string(text, strnlen(text, kSbTextBuffer - 1)) : std::string();
  InvalidateItem(*b, *it);
}

void SbItemEnable(DWORD item, WORD enabled) {
  Bar* b = nullptr;
  Item* it = ItemOf(item, &b);
  if (it == nullptr || it->enabled == (enabled != 0)) return;
  it->enabled = enabled != 0;
  InvalidateItem(*b, *it);
}

void SbItemBitmap(DWORD item, HBITMAP bitmap) {
  Bar* b = nullptr;
  Item* it = ItemOf(item, &b);
  if (it == nullptr) return;
  it->bitmap = bitmap;
  InvalidateItem(*b, *it);
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kSbOrdCreate, SbCreate)
  WINLAYER_EXPORT(kSbOrdPlace, SbPlace)
  WINLAYER_EXPORT(kSbOrdShow, SbShow)
  WINLAYER_EXPORT(kSbOrdDestroy, SbDestroy)
  WINLAYER_EXPORT(kSbOrdLayout, SbLayout)
  WINLAYER_EXPORT(kSbOrdTextWidth, SbTextWidth)
  WINLAYER_EXPORT(kSbOrdHeight, SbHeight)
  WINLAYER_EXPORT(kSbOrdItemAdd, SbItemAdd)
  WINLAYER_EXPORT(kSbOrdItemRedraw, SbItemRedraw)
  WINLAYER_EXPORT(kSbOrdItemText, SbItemText)
  WINLAYER_EXPORT(kSbOrdItemEnable, SbItemEnable)
  WINLAYER_EXPORT(kSbOrdItemBitmap, SbItemBitmap)
WINLAYER_EXPORTS_END
