// Raster operations on known pixels: every ROP3 over pattern, source and
// destination, every ROP2, the monochrome/colour conversion rules and
// stretching.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include "golden.h"

namespace {

// A memory DC with a w x h bitmap of `bits` per pixel selected.
struct MemDC {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  MemDC(int w, int h, int bits) {
    dc = CreateCompatibleDC(0);
    bm = CreateBitmap(w, h, 1, static_cast<UINT>(bits), nullptr);
    old = SelectObject(dc, bm);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

// With P = 0xF0, S = 0xCC and D = 0xAA in every channel, the result of a
// ternary operation is its own code: each bit position meets one of the
// eight (P,S,D) combinations.
TEST(gdi_Raster, EveryRop3) {
  MemDC src(1, 1, 24);
  SetPixel(src.dc, 0, 0, RGB(0xCC, 0xCC, 0xCC));
  HBRUSH br = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  TestSurface t(1, 1, 0xAAAAAA);
  HGDIOBJ ob = SelectObject(t.dc, br);
  for (int rop = 0; rop < 256; ++rop) {
    t.px[0] = 0xAAAAAA;
    BitBlt(t.dc, 0, 0, 1, 1, src.dc, 0, 0, static_cast<DWORD>(rop) << 16);
    ASSERT_EQ(t.px[0], static_cast<uint32_t>(rop) * 0x010101u) << "rop " << rop;
  }
  SelectObject(t.dc, ob);
  DeleteObject(br);
}

// With pen P = 0xCC and D = 0xAA, a ROP2's result byte is its truth table
// (code - 1) in both nibbles.
TEST(gdi_Raster, EveryRop2) {
  TestSurface t(2, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xCC, 0xCC, 0xCC));
  HGDIOBJ op = SelectObject(t.dc, pen);
  for (int r2 = R2_BLACK; r2 <= R2_WHITE; ++r2) {
    t.px[0] = 0xAAAAAA;
    EXPECT_GT(SetROP2(t.dc, r2), 0);
    MoveTo(t.dc, 0, 0);
    LineTo(t.dc, 1, 0);
    uint32_t nib = static_cast<uint32_t>(r2 - 1);
    EXPECT_EQ(t.px[0], ((nib << 4) | nib) * 0x010101u) << "rop2 " << r2;
    EXPECT_EQ(t.px[1], 0xFFFFFFu);  // the last pixel stays out
  }
  EXPECT_EQ(GetROP2(t.dc), R2_WHITE);
  SelectObject(t.dc, op);
  DeleteObject(pen);
}

TEST(gdi_Raster, PatBltRejectsSourceRops) {
  TestSurface t(4, 4);
  EXPECT_FALSE(PatBlt(t.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(t.dc, 0, 0, 4, 4, DSTINVERT));
  EXPECT_EQ(t.at(3, 3), 0u);
  EXPECT_TRUE(PatBlt(t.dc, 1, 1, 2, 2, BLACKNESS));
  EXPECT_TRUE(PatBlt(t.dc, 1, 1, 1, 1, WHITENESS));
  EXPECT_EQ(t.at(1, 1), 0xFFFFFFu);
}

TEST(gdi_Raster, MonochromeToColourUsesTextAndBackground) {
  MemDC mono(2, 1, 1);
  SetPixel(mono.dc, 0, 0, 0);          // 0 bit
  SetPixel(mono.dc, 1, 0, 0xFFFFFF);   // 1 bit
  TestSurface t(2, 1, 0x123456);
  SetTextColor(t.dc, RGB(255, 0, 0));
  SetBkColor(t.dc, RGB(0, 0, 255));
  BitBlt(t.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(t.at(0, 0), 0xFF0000u);
  EXPECT_EQ(t.at(1, 0), 0x0000FFu);
}

TEST(gdi_Raster, ColourToMonochromeMatchesSourceBackground) {
  TestSurface t(3, 1);
  t.px = {0x00FF00, 0xFF0000, 0xFFFFFF};
  SetBkColor(t.dc, RGB(0, 255, 0));
  MemDC mono(3, 1, 1);
  BitBlt(mono.dc, 0, 0, 3, 1, t.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));  // the background colour gives 1
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), 0u);
  EXPECT_EQ(GetPixel(mono.dc, 2, 0), 0u);  // white but not the background
}

TEST(gdi_Raster, NewMemoryDcHasOneMonochromePixel) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bm = static_cast<HBITMAP>(SelectObject(dc, GetStockObject(WHITE_PEN)));
  (void)bm;
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  HBITMAP mine = CreateBitmap(5, 5, 1, 24, nullptr);
  HBITMAP first = static_cast<HBITMAP>(SelectObject(dc, mine));
  BITMAP info{};
  ASSERT_EQ(GetObject(first, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(+info.bmWidth, 1);
  EXPECT_EQ(+info.bmBitsPixel, 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  EXPECT_FALSE(DeleteObject(mine));  // still selected
  SelectObject(dc, first);
  EXPECT_TRUE(DeleteObject(mine));
  DeleteDC(dc);
}

TEST(gdi_Raster, StretchDoublesAndMirrors) {
  MemDC src(2, 2, 24);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 255, 0));
  SetPixel(src.dc, 0, 1, RGB(0, 0, 255));
  SetPixel(src.dc, 1, 1, RGB(0, 0, 0));
  TestSurface t(4, 4);
  SetStretchBltMode(t.dc, COLORONCOLOR);
  StretchBlt(t.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(t.at(0, 0), 0xFF0000u);
  EXPECT_EQ(t.at(1, 1), 0xFF0000u);
  EXPECT_EQ(t.at(2, 0), 0x00FF00u);
  EXPECT_EQ(t.at(3, 3), 0u);
  EXPECT_EQ(t.at(0, 3), 0x0000FFu);
  // A negative destination width mirrors.
  StretchBlt(t.dc, 4, 0, -4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(t.at(3, 0), 0xFF0000u);
  EXPECT_EQ(t.at(0, 0), 0x00FF00u);
  // Shrinking monochrome with BLACKONWHITE keeps black (AND).
  MemDC m(2, 1, 1);
  SetPixel(m.dc, 0, 0, 0);
  SetPixel(m.dc, 1, 0, 0xFFFFFF);
  MemDC one(1, 1, 1);
  SetStretchBltMode(one.dc, BLACKONWHITE);
  StretchBlt(one.dc, 0, 0, 1, 1, m.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(one.dc, 0, 0), 0u);
  SetStretchBltMode(one.dc, WHITEONBLACK);
  StretchBlt(one.dc, 0, 0, 1, 1, m.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(one.dc, 0, 0), RGB(255, 255, 255));
}

TEST(gdi_Raster, PatternBrushFollowsBrushOrigin) {
  // An 8x8 monochrome pattern with one 0 bit at (0,0): drawn in the text colour.
  uint16_t rows[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH br = CreatePatternBrush(bm);
  TestSurface t(16, 16);
  SetTextColor(t.dc, RGB(255, 0, 0));
  SetBkColor(t.dc, RGB(255, 255, 255));
  RECT r{0, 0, 16, 16};
  FillRect(t.dc, &r, br);
  EXPECT_EQ(t.at(0, 0), 0xFF0000u);
  EXPECT_EQ(t.at(8, 8), 0xFF0000u);
  EXPECT_EQ(t.at(1, 0), 0xFFFFFFu);
  EXPECT_EQ(SetBrushOrg(t.dc, 11, 3), 0u);
  EXPECT_EQ(GetBrushOrg(t.dc), MAKELONG(3, 3));  // kept modulo 8
  FillRect(t.dc, &r, br);
  EXPECT_EQ(t.at(3, 3), 0xFF0000u);
  EXPECT_EQ(t.at(0, 0), 0xFFFFFFu);
  DeleteObject(br);
  DeleteObject(bm);
}

TEST(gdi_Raster, ScrollDcMovesPixelsAndReportsUncovered) {
  TestSurface t(10, 10);
  t.px[0] = 0x112233;
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  RECT ur{};
  RECT sc{0, 0, 10, 10};
  EXPECT_TRUE(ScrollDC(t.dc, 2, 3, &sc, &sc, upd, &ur));
  EXPECT_EQ(t.at(2, 3), 0x112233u);
  RECT box{};
  EXPECT_EQ(GetRgnBox(upd, &box), COMPLEXREGION);
  EXPECT_EQ(ur.left, 0);
  EXPECT_EQ(ur.top, 0);
  EXPECT_EQ(ur.right, 10);
  EXPECT_EQ(ur.bottom, 10);
  EXPECT_TRUE(PtInRegion(upd, 1, 9));
  EXPECT_TRUE(PtInRegion(upd, 9, 1));
  EXPECT_FALSE(PtInRegion(upd, 5, 5));
  DeleteObject(upd);
}

TEST(gdi_Raster, FloodFillStopsAtBorder) {
  TestSurface t(10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ ob = SelectObject(t.dc, GetStockObject(NULL_BRUSH));
  Rectangle(t.dc, 2, 2, 8, 8);
  SelectObject(t.dc, red);
  EXPECT_TRUE(FloodFill(t.dc, 4, 4, 0));
  EXPECT_EQ(t.at(4, 4), 0xFF0000u);
  EXPECT_EQ(t.at(2, 2), 0u);
  EXPECT_EQ(t.at(0, 0), 0xFFFFFFu);
  EXPECT_TRUE(ExtFloodFill(t.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(t.at(0, 0), 0xFF0000u);
  EXPECT_EQ(t.at(2, 2), 0u);
  SelectObject(t.dc, ob);
  DeleteObject(red);
}

TEST(gdi_Raster, FocusRectTwiceLeavesNothing) {
  TestSurface t(10, 10);
  RECT r{1, 1, 9, 9};
  DrawFocusRect(t.dc, &r);
  EXPECT_EQ(t.at(1, 1), 0u);
  EXPECT_EQ(t.at(2, 1), 0xFFFFFFu);
  DrawFocusRect(t.dc, &r);
  for (uint32_t p : t.px) ASSERT_EQ(p, 0xFFFFFFu);
}

}  // namespace
