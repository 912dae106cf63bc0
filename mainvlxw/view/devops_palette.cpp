// The colour model of the output device: the built-in 256-entry palette, the
// 16 basic colours, nearest-colour searches, the reduction table for targets
// of few planes, the 12-bit colour codes of the older side files and the
// user colour list.
#include <cstdlib>
#include <cstring>

#include "devops.h"

const uint8_t kBasicColorIndex[kBasicColors] = {255, 15, 129, 68, 168, 50, 124, 70,
                                                174, 132, 186, 131, 172, 118, 95, 159};

namespace {

constexpr uint8_t kPaletteRelative = 2;  // the flag byte of a palette-relative colour

struct Rgb { uint8_t r, g, b; };
constexpr Rgb kBasicRgb[kBasicColors] = {
    {0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
    {255, 0, 255}, {0, 255, 255},   {128, 0, 0},   {0, 128, 0},   {0, 0, 128},   {128, 128, 0},
    {128, 0, 128}, {0, 128, 128},   {192, 192, 192}, {128, 128, 128}};

struct Tables {
  PALETTEENTRY palette[kPaletteSize];
  uint8_t reduce[kPaletteSize];
  // The colour codes of the older side files: one pair per listed code,
  // basic colours first, so that each code names one index.
  uint16_t pairCode[kPaletteSize];
  uint8_t pairIndex[kPaletteSize];
  int pairs = 0;
  uint16_t code[kPaletteSize];  // the code each index is written as
  Tables();
};

int distance(const PALETTEENTRY& e, COLORREF c) {
  return std::abs(e.peRed - GetRValue(c)) + std::abs(e.peGreen - GetGValue(c)) + std::abs(e.peBlue - GetBValue(c));
}

bool isBasicIndex(int i) {
  for (uint8_t b : kBasicColorIndex)
    if (b == i) return true;
  return false;
}

// The values between the listed ones: a colour cube of six levels in the
// first 216 entries and a gray ramp after it; no entry repeats a basic
// colour, so each basic colour is found at its own index.
Tables::Tables() {
  for (int i = 0; i < kPaletteSize; ++i) {
    PALETTEENTRY& e = palette[i];
    if (i < 216) {
      e.peRed = uint8_t(255 - (i / 36) * 51);
      e.peGreen = uint8_t(255 - ((i / 6) % 6) * 51);
      e.peBlue = uint8_t(255 - (i % 6) * 51);
    } else {
      uint8_t g = uint8_t(255 - (i - 215) * 6);
      e.peRed = e.peGreen = e.peBlue = g;
    }
    e.peFlags = kPaletteRelative;
  }
  for (int n = 0; n < kBasicColors; ++n)
    palette[kBasicColorIndex[n]] = {kBasicRgb[n].r, kBasicRgb[n].g, kBasicRgb[n].b, kPaletteRelative};
  palette[0] = {255, 255, 255, kPaletteRelative};
  for (int i = 1; i < kPaletteSize; ++i) {
    if (isBasicIndex(i)) continue;
    for (const Rgb& b : kBasicRgb)
      if (palette[i].peRed == b.r && palette[i].peGreen == b.g && palette[i].peBlue == b.b)
        palette[i].peBlue = uint8_t(b.b > 127 ? b.b - 3 : b.b + 3);
  }
  auto codeOf = [&](int i) {
    const PALETTEENTRY& e = palette[i];
    return uint16_t(((e.peRed >> 4) << 8) | ((e.peGreen >> 4) << 4) | (e.peBlue >> 4));
  };
  auto list = [&](int i) {
    uint16_t c = codeOf(i);
    for (int k = 0; k < pairs; ++k)
      if (pairCode[k] == c) return;
    pairCode[pairs] = c;
    pairIndex[pairs++] = uint8_t(i);
  };
  for (uint8_t b : kBasicColorIndex) list(b);
  for (int i = 0; i < kPaletteSize; ++i) list(i);
  // An index without a pair of its own is written as its nearest listed one.
  for (int i = 0; i < kPaletteSize; ++i) {
    int best = 0, bestD = 1 << 30;
    for (int k = 0; k < pairs; ++k) {
      const PALETTEENTRY& a = palette[i];
      const PALETTEENTRY& b = palette[pairIndex[k]];
      int d = std::abs(a.peRed - b.peRed) + std::abs(a.peGreen - b.peGreen) + std::abs(a.peBlue - b.peBlue);
      if (pairIndex[k] == i) {
        best = k;
        break;
      }
      if (d < bestD) best = k, bestD = d;
    }
    code[i] = pairCode[best];
  }
  for (int i = 0; i < kPaletteSize; ++i) reduce[i] = 0;
}

Tables& tables() {
  static Tables t;
  static bool reduced = false;
  if (!reduced) {
    reduced = true;
    for (int i = 0; i < kPaletteSize; ++i) t.reduce[i] = kBasicColorIndex[BasicOfPaletteIndex(i)];
  }
  return t;
}

uint8_t g_userColors[kUserColorCount] = {255, 15, 129, 68, 168, 50, 124, 70, 174,
                                         132, 186, 131, 172, 118, 95, 159, 0, 0};

}  // namespace

const PALETTEENTRY* BuiltinPalette() { return tables().palette; }

COLORREF PaletteColorGet(int n) {
  const PALETTEENTRY* p = Device().palette ? Device().palette : BuiltinPalette();
  const PALETTEENTRY& e = p[n & 255];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

COLORREF LineColorRgb(int n) {
  const Rgb& c = kBasicRgb[n & 15];
  return RGB(c.r, c.g, c.b);
}

uint8_t BasicColorIndex(int n) { return kBasicColorIndex[n & 15]; }

int NearestPaletteIndex(COLORREF rgb) {
  const PALETTEENTRY* p = BuiltinPalette();
  int best = 1, bestD = distance(p[1], rgb);
  for (int i = 2; i < kPaletteSize; ++i) {
    int d = distance(p[i], rgb);
    if (d < bestD) best = i, bestD = d;
  }
  return best;
}

int BasicColorNearest(COLORREF rgb) {
  int best = 0, bestD = 1 << 30;
  for (int n = 0; n < kBasicColors; ++n) {
    const Rgb& c = kBasicRgb[n];
    int d = std::abs(c.r - GetRValue(rgb)) + std::abs(c.g - GetGValue(rgb)) + std::abs(c.b - GetBValue(rgb));
    if (d < bestD) best = n, bestD = d;
  }
  return best;
}

int BasicOfPaletteIndex(int n) {
  const PALETTEENTRY& e = BuiltinPalette()[n & 255];
  COLORREF rgb = RGB(e.peRed, e.peGreen, e.peBlue);
  int best = 0, bestD = 1 << 30;
  for (int b = 0; b < kBasicColors; ++b) {
    int d = distance(e, LineColorRgb(b));
    if (d == 0) return b;
    if (d < bestD) best = b, bestD = d;
  }
  (void)rgb;
  return best;
}

int UserColorNearest(int n) {
  n &= 255;
  if (n == 0 || n == kPaletteWhite) return 7;
  const PALETTEENTRY* p = BuiltinPalette();
  COLORREF rgb = RGB(p[n].peRed, p[n].peGreen, p[n].peBlue);
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 7; ++i) {
    int d = distance(p[g_userColors[i]], rgb);
    if (d == 0) return i;
    if (d < bestD) best = i, bestD = d;
  }
  return best;
}

uint8_t PaletteReduce(int n) { return tables().reduce[n & 255]; }

uint8_t ColorCodeToIndex(uint16_t code) {
  const Tables& t = tables();
  for (int k = 0; k < t.pairs; ++k)
    if (t.pairCode[k] == (code & 0xFFF)) return t.pairIndex[k];
  return kPaletteBlack;
}

uint16_t ColorIndexToCode(int n) { return tables().code[n & 255]; }

void UserColorsGet(uint8_t out[kUserColorCount]) { std::memcpy(out, g_userColors, kUserColorCount); }
void UserColorsSet(const uint8_t in[kUserColorCount]) { std::memcpy(g_userColors, in, kUserColorCount); }

COLORREF ColorIndexRgb(ColorIndex c) {
  COLORREF rgb = PaletteColorGet(c & 255);
  if (c & kColorDarken)
    rgb = RGB(GetRValue(rgb) * 3 / 4, GetGValue(rgb) * 3 / 4, GetBValue(rgb) * 3 / 4);
  return rgb;
}
