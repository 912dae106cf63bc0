// Device contexts and objects: the first things the window half draws with,
// and the rules on handles Windows programs rely on.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "golden.h"

namespace {

TEST(gdi_Basic, FillRectExcludesRightAndBottom) {
  TestSurface t(8, 8);
  HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{1, 1, 4, 3};
  // Covers columns 1 to 3 and rows 1 to 2: (3, 2) is the last painted pixel, while (4, 2) and (3,
  // 3) lie just past the right and bottom edges.
  FillRect(t.dc, &r, br);
  EXPECT_EQ(t.at(1, 1), 0xFF0000u);
  EXPECT_EQ(t.at(3, 2), 0xFF0000u);
  EXPECT_EQ(t.at(4, 2), 0xFFFFFFu);
  EXPECT_EQ(t.at(3, 3), 0xFFFFFFu);
  // Four rows high but no columns wide, so not even its top left pixel may change.
  RECT empty{5, 5, 5, 9};
  FillRect(t.dc, &empty, br);
  EXPECT_EQ(t.at(5, 5), 0xFFFFFFu);
  EXPECT_TRUE(DeleteObject(br));
  EXPECT_FALSE(DeleteObject(br));  // already gone
}

TEST(gdi_Basic, PictureOfShapesAndText) {
  TestSurface t(160, 100);
  HBRUSH br = CreateSolidBrush(RGB(0, 128, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HGDIOBJ ob = SelectObject(t.dc, br);
  HGDIOBJ op = SelectObject(t.dc, pen);
  // A fresh DC holds the stock white brush and black pen, and SelectObject hands back what it
  // replaces.
  EXPECT_EQ(ob, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(op, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(br));  // selected: refused, the DC keeps a sound brush
  Rectangle(t.dc, 5, 5, 60, 40);
  Ellipse(t.dc, 70, 5, 150, 45);
  MoveTo(t.dc, 5, 95);
  LineTo(t.dc, 155, 50);
  // The old objects go back in before the cleanup; the final DeleteObject(br) succeeds only
  // because the brush is no longer selected.
  SelectObject(t.dc, ob);
  SelectObject(t.dc, op);
  // A negative height asks for the character height rather than the height of the whole cell.
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(t.dc, f);
  SetBkMode(t.dc, TRANSPARENT);
  TextOut(t.dc, 8, 55, "Hello, Windows", 14);
  SelectObject(t.dc, of);
  EXPECT_TRUE(MatchesGolden(t, "basic", 20));
  DeleteObject(f);
  EXPECT_TRUE(DeleteObject(br));
  DeleteObject(pen);
}

TEST(gdi_Basic, ObjectsAndTheirRecords) {
  HPEN pen = CreatePen(PS_DASHDOT, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  // The record is 10 bytes: a style word, a width point of two words and a four-byte colour.
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 10);
  // The unary plus yields a temporary, so the macro's reference parameters do not bind to a field
  // of the record itself.
  EXPECT_EQ(+lp.lopnStyle, PS_DASHDOT);
  EXPECT_EQ(+lp.lopnWidth.x, 3);
  EXPECT_EQ(+lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObject(pen, 4, &lp), 4);  // never more than asked
  EXPECT_EQ(GdiObjectType(pen), OBJ_PEN);
  EXPECT_TRUE(IsGDIObject(pen));
  HBRUSH hb = CreateHatchBrush(HS_BDIAGONAL, RGB(9, 9, 9));
  LOGBRUSH lb{};
  GetObject(hb, sizeof lb, &lb);
  EXPECT_EQ(+lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(+lb.lbHatch, HS_BDIAGONAL);
  // 17 is not a hatch style, so no brush is made.
  EXPECT_EQ(CreateHatchBrush(17, 0), 0);
  HBITMAP bm = CreateBitmap(20, 3, 1, 1, nullptr);
  BITMAP b{};
  GetObject(bm, sizeof b, &b);
  // Twenty pixels at one bit need three bytes, rounded up to four.
  EXPECT_EQ(+b.bmWidthBytes, 4);  // rows of whole words
  EXPECT_EQ(+b.bmPlanes, 1);
  // The call returns the previous dimension, which is zero on a new bitmap.
  EXPECT_EQ(SetBitmapDimension(bm, 30, 40), 0u);
  EXPECT_EQ(GetBitmapDimension(bm), MAKELONG(30, 40));
  // Three rows of four bytes. The last byte holds columns 24 to 31 of the bottom row, past the
  // width of 20, so its set bit must read back as 0.
  uint8_t bits[12] = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  EXPECT_EQ(SetBitmapBits(bm, sizeof bits, bits), 12);
  uint8_t back[12] = {};
  EXPECT_EQ(GetBitmapBits(bm, sizeof back, back), 12);
  EXPECT_EQ(back[0], 0xF0);
  EXPECT_EQ(back[11], 0x00);  // padding bits beyond the width are not kept
  for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(hb), HGDIOBJ(bm)}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_EQ(GdiObjectType(pen), 0);
}

TEST(gdi_Basic, PixelsAndMonochromeTargets) {
  TestSurface t(4, 4);
  EXPECT_EQ(SetPixel(t.dc, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(t.dc, 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(t.dc, 9, 9), CLR_INVALID);
  EXPECT_EQ(SetPixel(t.dc, -1, 0, 0), CLR_INVALID);
  HDC mem = CreateCompatibleDC(t.dc);
  HBITMAP bm = CreateBitmap(2, 1, 1, 1, nullptr);
  HGDIOBJ o = SelectObject(mem, bm);
  EXPECT_EQ(SetPixel(mem, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));  // nearest of black and white
  EXPECT_EQ(SetPixel(mem, 1, 0, RGB(40, 40, 90)), 0u);
  // Even a bright red counts as nearer to black, since its green and blue are low.
  EXPECT_EQ(GetNearestColor(mem, RGB(250, 10, 10)), 0u);
  SelectObject(mem, o);
  DeleteObject(bm);
  DeleteDC(mem);
}

TEST(gdi_Basic, DibPatternBrushFromGlobalMemory) {
  // An 80-byte packed DIB: 8x8, 1 bit, two colours, rows bottom up.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 80);
  auto* p = static_cast<uint8_t*>(GlobalLock(g));
  ASSERT_NE(p, nullptr);
  // The image size of 32 is eight rows of one byte, each padded to four.
  BITMAPINFOHEADER h{40, 8, 8, 1, 1, BI_RGB, 32, 0, 0, 2, 0};
  std::memcpy(p, &h, 40);
  // Colour entries are stored blue, green, red, reserved, so byte 2 is red and byte 0 is blue.
  p[40 + 2] = 255;                 // colour 0 red
  p[44 + 0] = 255;                 // colour 1 blue
  p[48 + 7 * 4] = 0x80;            // top row: first pixel colour 1
  GlobalUnlock(g);
  HBRUSH br = CreateDIBPatternBrush(g, DIB_RGB_COLORS);
  ASSERT_NE(br, 0);
  // The memory is freed before the brush is first used, so the brush must hold its own copy of the
  // pattern.
  GlobalFree(g);
  TestSurface t(8, 8);
  RECT r{0, 0, 8, 8};
  FillRect(t.dc, &r, br);
  EXPECT_EQ(t.at(0, 0), 0x0000FFu);
  EXPECT_EQ(t.at(1, 0), 0xFF0000u);
  EXPECT_EQ(t.at(0, 7), 0xFF0000u);
  DeleteObject(br);
}

TEST(gdi_Basic, GrayStringPaintsEveryOtherPixel) {
  TestSurface t(60, 20);
  HFONT f = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(t.dc, f);
  HBRUSH br = CreateSolidBrush(RGB(0, 0, 200));
  // With no output function the LPARAM is taken as the string itself, drawn at (2, 2).
  EXPECT_TRUE(GrayString(t.dc, br, nullptr, reinterpret_cast<LPARAM>("Gray"), 4, 2, 2, 0, 0));
  int ink = 0, odd = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (t.at(x, y) != 0xFFFFFFu) {
        EXPECT_EQ(t.at(x, y), 0x0000C8u);
        ++ink;
        // Parity is counted from the text origin, so ink at (3, 2) would be odd and fail the test.
        odd += ((x - 2 + y - 2) & 1);
      }
  // Without some ink the parity check would pass on an empty picture.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(odd, 0);
  SelectObject(t.dc, of);
  DeleteObject(f);
  DeleteObject(br);
}

TEST(gdi_Basic, InformationContextsDrawNothing) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_TRUE(Rectangle(ic, 0, 0, 10, 10));
  // An information context has no canvas, so the call fails before the path is opened.
  EXPECT_FALSE(GdiSaveDCPng(ic, "/nonexistent/x.png"));
  EXPECT_EQ(GetPixel(ic, 0, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteDC(ic));
  EXPECT_FALSE(DeleteDC(ic));
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);  // a screen of its own
  EXPECT_NE(SetPixel(dc, 5, 5, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(1, 2, 3));
  std::string png = std::string(VLX_TEST_TMP) + "/screen.png";
  EXPECT_TRUE(GdiSaveDCPng(dc, png.c_str()));
  DeleteDC(dc);
}

TEST(gdi_Basic, DisplayDcOnTheScreenSurface) {
  std::vector<uint32_t> px(16 * 16, 0xFFFFFF);
  // The surface wraps the vector's memory, so what the DC draws can be read straight from px.
  WinSurface screen{px.data(), 16, 16, 16};
  GdiSetScreenSurface(&screen);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  SetPixel(dc, 3, 4, RGB(0, 0, 255));
  EXPECT_EQ(px[4 * 16 + 3], 0x0000FFu);
  // The DC goes first and the screen is reset after it, both before px is destroyed; otherwise the
  // library would keep a pointer to freed pixels.
  DeleteDC(dc);
  GdiSetScreenSurface(nullptr);
}

// The hook lambda captures nothing, so its count has to live outside the test.
int g_font_changes = 0;

TEST(gdi_Basic, FontChangeHookRunsOnAddAndRemove) {
  g_font_changes = 0;
  GdiSetFontChangeHook([] { ++g_font_changes; });
  std::string file = "/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf";
  EXPECT_EQ(AddFontResource(file.c_str()), 1);
  EXPECT_EQ(g_font_changes, 1);
  EXPECT_TRUE(RemoveFontResource(file.c_str()));
  EXPECT_EQ(g_font_changes, 2);
  EXPECT_FALSE(RemoveFontResource(file.c_str()));
  // Removes the hook so that font changes in later tests do not reach this counter.
  GdiSetFontChangeHook(nullptr);
}

}  // namespace
