// Icons and cursors made from bits (CreateIcon / CreateCursor) and DrawIcon,
// which also draws the system icons of message boxes.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ctl_internal.h"

namespace {

struct IconBits {
  int w = 0, h = 0, hotx = 0, hoty = 0;
  bool cursor = false;
  std::vector<BYTE> andMask;  // 1 bit per pixel, rows padded to WORD
  std::vector<uint32_t> colors;  // 0x00BBGGRR per pixel (XOR image)
};

// Handles of made icons stay clear of the window half's icon numbers.
constexpr HICON kFirstIcon = 0xE000;
std::map<HICON, IconBits> g_icons;
HICON g_next = kFirstIcon;

HICON NewHandle() {
  for (int i = 0; i < 0x1000; ++i) {
    HICON h = g_next;
    g_next = static_cast<HICON>(g_next + 1 >= 0xF000 ? kFirstIcon : g_next + 1);
    if (!g_icons.count(h)) return h;
  }
  return 0;
}

int RowBytes(int w, int bits) { return ((w * bits + 15) / 16) * 2; }

HICON Make(int w, int h, int bits, const void* and_bits, const void* xor_bits, bool cursor, int hx, int hy) {
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || !and_bits || !xor_bits) return 0;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
  IconBits ib;
  ib.w = w;
  ib.h = h;
  ib.hotx = hx;
  ib.hoty = hy;
  ib.cursor = cursor;
  int ar = RowBytes(w, 1);
  ib.andMask.assign(static_cast<const BYTE*>(and_bits), static_cast<const BYTE*>(and_bits) + ar * h);
  const BYTE* x = static_cast<const BYTE*>(xor_bits);
  int xr = RowBytes(w, bits);
  static const uint32_t kVga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  ib.colors.resize(static_cast<size_t>(w * h));
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      const BYTE* row = x + yy * xr;
      uint32_t c;
      if (bits == 1) c = (row[xx / 8] >> (7 - xx % 8)) & 1 ? 0xFFFFFF : 0;
      else if (bits == 4) c = kVga[(row[xx / 2] >> (xx % 2 ? 0 : 4)) & 0xF];
      else if (bits == 8) c = kVga[row[xx] & 0xF];
      else c = static_cast<uint32_t>(row[xx * 3 + 2]) | (row[xx * 3 + 1] << 8) | (row[xx * 3] << 16);
      ib.colors[static_cast<size_t>(yy * w + xx)] = c;
    }
  HICON hnd = NewHandle();
  if (!hnd) return 0;
  g_icons[hnd] = std::move(ib);
  return hnd;
}

void Disc(HDC dc, int x, int y, int d, COLORREF fill) {
  HBRUSH br = CreateSolidBrush(fill);
  HGDIOBJ ob = SelectObject(dc, br);
  HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, x, y, x + d, y + d);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(br);
}

void Glyph(HDC dc, int x, int y, const char* s, COLORREF color, int height) {
  HFONT f = CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
  HGDIOBJ of = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 32), static_cast<int16_t>(y + 32)};
  DrawText(dc, s, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, of);
  DeleteObject(f);
}

// The system icons, drawn with GDI in their Windows 3.1 colours.
bool DrawSystemIcon(HDC dc, int x, int y, HICON id) {
  switch (id) {
    case IDI_HAND_ID: {
      POINT p[8];
      const int c[8][2] = {{10, 1}, {22, 1}, {31, 10}, {31, 22}, {22, 31}, {10, 31}, {1, 22}, {1, 10}};
      for (int i = 0; i < 8; ++i) p[i] = {static_cast<int16_t>(x + c[i][0]), static_cast<int16_t>(y + c[i][1])};
      HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
      HGDIOBJ ob = SelectObject(dc, br);
      HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
      Polygon(dc, p, 8);
      SelectObject(dc, ob);
      SelectObject(dc, op);
      DeleteObject(br);
      Glyph(dc, x, y, "STOP", RGB(255, 255, 255), 9);
      return true;
    }
    case IDI_QUESTION_ID:
      Disc(dc, x + 1, y + 1, 30, RGB(255, 255, 255));
      Glyph(dc, x, y, "?", RGB(0, 128, 0), 24);
      return true;
    case IDI_EXCLAMATION_ID: {
      Disc(dc, x + 1, y + 1, 30, RGB(255, 255, 0));
      Glyph(dc, x, y, "!", RGB(0, 0, 0), 24);
      return true;
    }
    case IDI_ASTERISK_ID:
      Disc(dc, x + 1, y + 1, 30, RGB(255, 255, 255));
      Glyph(dc, x, y, "i", RGB(0, 0, 255), 24);
      return true;
    case IDI_APPLICATION_ID: {
      RECT r{static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 4), static_cast<int16_t>(x + 30),
             static_cast<int16_t>(y + 28)};
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      RECT t{r.left, r.top, r.right, static_cast<int16_t>(r.top + 5)};
      HBRUSH cap = CreateSolidBrush(RGB(0, 0, 128));
      FillRect(dc, &t, cap);
      DeleteObject(cap);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

WINLAYER_API HICON CreateIcon(HINSTANCE, int w, int h, BYTE planes, BYTE bits, const void* and_bits,
                              const void* xor_bits) {
  return Make(w, h, planes * bits, and_bits, xor_bits, false, w / 2, h / 2);
}

WINLAYER_API HCURSOR CreateCursor(HINSTANCE, int hotx, int hoty, int w, int h, const void* and_bits,
                                  const void* xor_bits) {
  return Make(w, h, 1, and_bits, xor_bits, true, hotx, hoty);
}

WINLAYER_API BOOL DestroyIcon(HICON icon) { return g_icons.erase(icon) ? TRUE : FALSE; }
WINLAYER_API BOOL DestroyCursor(HCURSOR cursor) { return g_icons.erase(cursor) ? TRUE : FALSE; }

WINLAYER_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto it = g_icons.find(icon);
  if (it == g_icons.end()) return DrawSystemIcon(dc, x, y, icon) ? TRUE : FALSE;
  const IconBits& ib = it->second;
  int ar = RowBytes(ib.w, 1);
  // Screen = (screen AND mask) XOR image, pixel by pixel.
  for (int yy = 0; yy < ib.h; ++yy)
    for (int xx = 0; xx < ib.w; ++xx) {
      bool keep = (ib.andMask[static_cast<size_t>(yy * ar + xx / 8)] >> (7 - xx % 8)) & 1;
      uint32_t c = ib.colors[static_cast<size_t>(yy * ib.w + xx)];
      if (keep) {
        if (c == 0) continue;
        COLORREF s = GetPixel(dc, x + xx, y + yy);
        SetPixel(dc, x + xx, y + yy, (s ^ c) & 0xFFFFFF);
      } else {
        SetPixel(dc, x + xx, y + yy, c);
      }
    }
  return TRUE;
}
