// Icons and cursors made from bits (CreateIcon / CreateCursor) and DrawIcon,
// which also draws the system icons of message boxes.
#include <win/resource.h>

#include <algorithm>
#include <cstdlib>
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

uint16_t Rd16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Rd32(const BYTE* p) { return static_cast<uint32_t>(Rd16(p)) | (static_cast<uint32_t>(Rd16(p + 2)) << 16); }

// An icon or cursor image (BITMAPINFOHEADER with twice the height, colours,
// XOR bits, AND bits, rows bottom-up) of `n` bytes; nothing read past them.
HICON FromDib(const BYTE* p, size_t n, bool cursor, int hx, int hy) {
  if (n < 40) return 0;
  uint32_t hs = Rd32(p);
  int w = static_cast<int32_t>(Rd32(p + 4));
  int h2 = static_cast<int32_t>(Rd32(p + 8));
  int bits = Rd16(p + 14);
  uint32_t used = Rd32(p + 32);
  if (hs < 40 || hs > n || w <= 0 || w > 256 || h2 <= 0 || h2 > 512) return 0;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return 0;
  int h = h2 / 2;
  size_t ncol = bits <= 8 ? (used ? used : (1u << bits)) : 0;
  if (ncol > 256) return 0;
  size_t colAt = hs, xorAt = colAt + ncol * 4;
  size_t xr = ((static_cast<size_t>(w) * bits + 31) / 32) * 4, ar = ((static_cast<size_t>(w) + 31) / 32) * 4;
  size_t andAt = xorAt + xr * h;
  if (andAt + ar * h > n) return 0;
  IconBits ib;
  ib.w = w;
  ib.h = h;
  ib.hotx = hx;
  ib.hoty = hy;
  ib.cursor = cursor;
  int myAr = RowBytes(w, 1);
  ib.andMask.assign(static_cast<size_t>(myAr * h), 0);
  ib.colors.assign(static_cast<size_t>(w * h), 0);
  for (int y = 0; y < h; ++y) {
    const BYTE* xrow = p + xorAt + xr * static_cast<size_t>(h - 1 - y);
    const BYTE* arow = p + andAt + ar * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if ((arow[x / 8] >> (7 - x % 8)) & 1) ib.andMask[static_cast<size_t>(y * myAr + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
      uint32_t c;
      if (bits <= 8) {
        unsigned idx = bits == 1 ? (xrow[x / 8] >> (7 - x % 8)) & 1
                     : bits == 4 ? (xrow[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                 : xrow[x];
        if (idx >= ncol) idx = 0;
        const BYTE* q = p + colAt + idx * 4;  // blue, green, red
        c = static_cast<uint32_t>(q[2]) | (q[1] << 8) | (q[0] << 16);
      } else {
        const BYTE* q = xrow + x * (bits / 8);
        c = static_cast<uint32_t>(q[2]) | (q[1] << 8) | (q[0] << 16);
      }
      ib.colors[static_cast<size_t>(y * w + x)] = c;
    }
  }
  HICON hnd = NewHandle();
  if (!hnd) return 0;
  g_icons[hnd] = std::move(ib);
  return hnd;
}

}  // namespace

// The icon or cursor of a module's RT_GROUP_ICON / RT_GROUP_CURSOR resource:
// the image nearest the system size with the most colours. 0 when missing
// or damaged. The handle is drawn by DrawIcon and freed by DestroyIcon.
WINLAYER_API HICON CtlLoadIconResource(HINSTANCE inst, LPCSTR name, BOOL cursor) {
  const BYTE* g = nullptr;
  DWORD gn = 0;
  if (!ResourceBytes(inst, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name, &g, &gn) || gn < 6) return 0;
  int count = Rd16(g + 4);
  int want = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  int best = -1, bestScore = -1;
  for (int i = 0; i < count && 6 + (i + 1) * 14u <= gn; ++i) {
    const BYTE* e = g + 6 + i * 14;
    int w = cursor ? Rd16(e) : (e[0] ? e[0] : 256);
    int bits = cursor ? Rd16(e + 6) : Rd16(e + 6);
    int score = 1000 - std::abs(w - want) * 10 + std::min(bits, 24);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) return 0;
  WORD id = Rd16(g + 6 + best * 14 + 12);
  const BYTE* img = nullptr;
  DWORD in = 0;
  if (!ResourceBytes(inst, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCE(id), &img, &in)) return 0;
  if (cursor) {
    if (in < 4) return 0;
    return FromDib(img + 4, in - 4, true, Rd16(img), Rd16(img + 2));
  }
  return FromDib(img, in, false, 0, 0);
}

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
