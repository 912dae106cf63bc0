// Mapping modes, extents and origins, with Windows 3.1's DWORD packings.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/surface.h>

#include <cstring>
#include <vector>

namespace {

// At 96 dpi, 100 units of 0.1 mm are 10 mm, or 37.8 pixels, rounded to 38; 100 twips are 100/1440
// inch, or 6.67 pixels, rounded to 7. In the metric, English and twips modes y grows upwards,
// hence the negative results.
TEST(gdi_Mapping, FixedModesAt96Dpi) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, 0);
  struct Case { int mode; int x, y; };
  const Case cases[] = {{MM_TEXT, 100, 100},    {MM_LOMETRIC, 38, -38}, {MM_HIMETRIC, 4, -4},
                        {MM_LOENGLISH, 96, -96}, {MM_HIENGLISH, 10, -10}, {MM_TWIPS, 7, -7}};
  for (const Case& c : cases) {
    SetMapMode(dc, c.mode);
    POINT p{100, 100};
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.x) << c.mode;
    EXPECT_EQ(p.y, c.y) << c.mode;
  }
  SetMapMode(dc, MM_LOENGLISH);
  POINT back{96, -96};
  DPtoLP(dc, &back, 1);
  EXPECT_EQ(back.x, 100);
  EXPECT_EQ(back.y, 100);
  // Fixed modes ignore new extents.
  SetWindowExt(dc, 5, 5);
  EXPECT_EQ(GetWindowExt(dc), MAKELONG(100, 100));
  DeleteDC(dc);
}

TEST(gdi_Mapping, AnisotropicAndIsotropic) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // SetMapMode answers the previous mode, which also shows that a fresh DC starts in MM_TEXT.
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExt(dc, 1000, 1000);
  SetViewportExt(dc, 100, -50);
  // The origin and extent setters return the old pair in one DWORD, x in the low word and y in the
  // high word.
  EXPECT_EQ(SetViewportOrg(dc, 10, 60), 0u);
  EXPECT_EQ(GetViewportOrg(dc), MAKELONG(10, 60));
  // x is 100 * 100 / 1000 + 10 = 20, and y is 100 * -50 / 1000 + 60 = 55.
  POINT p{100, 100};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 55);
  EXPECT_EQ(SetWindowOrg(dc, -5, 7), 0u);
  // Negative coordinates come back as 16-bit two's complement, so -5 is 0xFFFB in the low word.
  // The call returns the origin before the move; the next line sees -5 + 1 and 7 + 1.
  EXPECT_EQ(OffsetWindowOrg(dc, 1, 1), MAKELONG(static_cast<WORD>(-5), 7));
  EXPECT_EQ(GetWindowOrg(dc), MAKELONG(static_cast<WORD>(-4), 8));
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowOrg(dc, 0, 0);
  SetViewportOrg(dc, 0, 0);
  // The window extent goes first, because isotropic mode evens out the two scales when the
  // viewport extent is set against it. Here x would get scale 2 and y scale 1.
  SetWindowExt(dc, 100, 100);
  SetViewportExt(dc, 200, 100);
  EXPECT_EQ(GetViewportExt(dc), MAKELONG(100, 100));  // the larger scale gives way
  POINT q{50, 50};
  LPtoDP(dc, &q, 1);
  EXPECT_EQ(q.x, 50);
  EXPECT_EQ(q.y, 50);
  SIZE old{};
  EXPECT_TRUE(ScaleViewportExtEx(dc, 1, 2, 1, 2, &old));
  EXPECT_EQ(old.cx, 100);
  EXPECT_EQ(GetViewportExt(dc), MAKELONG(50, 50));
  DeleteDC(dc);
}

TEST(gdi_Mapping, DrawingFollowsTheMapping) {
  std::vector<uint32_t> px(50 * 50, 0xFFFFFF);
  WinSurface s{px.data(), 50, 50, 50};
  HDC dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 10, 10);
  SetViewportExt(dc, 20, 20);  // two pixels per unit
  // Logical 1 to 3 becomes pixels 2 to 6 with the right and bottom edges left out, so pixel 5 is
  // black and pixel 6 stays white.
  RECT r{1, 1, 3, 3};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(px[2 * 50 + 2], 0u);
  EXPECT_EQ(px[5 * 50 + 5], 0u);
  EXPECT_EQ(px[6 * 50 + 6], 0xFFFFFFu);
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 25);  // the surface in logical units
  GdiResetDC(dc);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  GdiDeleteSurfaceDC(dc);
}

TEST(gdi_Mapping, SaveAndRestoreStates) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  SetBkColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(dc), 1);
  SetBkColor(dc, RGB(4, 5, 6));
  SetMapMode(dc, MM_TWIPS);
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkColor(dc, RGB(7, 8, 9));
  EXPECT_EQ(SaveDC(dc), 3);
  // A negative argument counts back from the newest level. Level 3 was saved with the current
  // colour, so the colour does not change here.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
  EXPECT_TRUE(RestoreDC(dc, 1));  // drops level 2 on the way
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Restoring level 1 emptied the stack, so neither a relative nor an absolute level can be found.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_FALSE(RestoreDC(dc, 5));
  DeleteDC(dc);
}

TEST(gdi_Mapping, DisplayProfile) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_GE(GetDeviceCaps(dc, NUMCOLORS), 4);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  // 1024 pixels at 96 dpi are 1024 * 25.4 / 96 = 270.9 mm, rounded to 271.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 271);
  GdiSetScreenSize(800, 600);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  // The screen size is set without naming a DC and shows in one already open, so it is put back
  // for the tests that expect 1024 by 768.
  GdiSetScreenSize(1024, 768);
  DeleteDC(dc);
}

TEST(gdi_Mapping, StockObjectsStay) {
  const int ids[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                     BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                     DEVICE_DEFAULT_FONT, DEFAULT_PALETTE, SYSTEM_FIXED_FONT};
  for (int id : ids) {
    HGDIOBJ h = GetStockObject(id);
    ASSERT_NE(h, 0) << id;
    EXPECT_FALSE(DeleteObject(h)) << id;
    EXPECT_EQ(GetStockObject(id), h);
  }
  // The stock object numbers have a gap at 9, between NULL_PEN and OEM_FIXED_FONT.
  EXPECT_EQ(GetStockObject(9), 0);
  LOGBRUSH lb{};
  // Sizes are those of the 16-bit structures: a 2-byte style, 4-byte colour and 2-byte hatch make
  // 8. LOGPEN has 2 + 4 + 4 = 10 bytes, and LOGFONT 10 + 8 + 32 = 50.
  EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), 8);
  EXPECT_EQ(+lb.lbColor, RGB(192, 192, 192));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp), 10);
  EXPECT_EQ(+lp.lopnStyle, PS_NULL);
  LOGFONT lf{};
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), 50);
  WORD n = 0;
  // For a palette GetObject yields just the number of entries, as one WORD.
  EXPECT_EQ(GetObject(GetStockObject(DEFAULT_PALETTE), sizeof n, &n), 2);
  EXPECT_EQ(n, 20);
}

TEST(gdi_Mapping, PalettesOnATrueColourScreen) {
  // Room for the 4-byte header (version and count) and three 4-byte entries, aligned for the cast
  // to LOGPALETTE.
  alignas(4) uint8_t buf[4 + 3 * 4];
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf);
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  PALETTEENTRY e[3] = {{255, 0, 0, PC_NOCOLLAPSE}, {0, 255, 0, PC_RESERVED}, {10, 20, 30, 0}};
  std::memcpy(lp->palPalEntry, e, sizeof e);
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, 0);
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), 0);
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(SelectPalette(dc, pal, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 0);
  // A palette index is looked up in the selected palette, while PALETTERGB passes its colour
  // through unchanged on this screen.
  EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(2)), RGB(10, 20, 30));
  EXPECT_EQ(GetNearestColor(dc, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(250, 10, 0)), 0);
  PALETTEENTRY anim{1, 1, 1, PC_RESERVED};
  AnimatePalette(pal, 0, 1, &anim);  // not reserved: unchanged
  AnimatePalette(pal, 1, 1, &anim);  // reserved: animated
  PALETTEENTRY got[3];
  EXPECT_EQ(GetPaletteEntries(pal, 0, 3, got), 3);
  EXPECT_EQ(got[0].peRed, 255);
  EXPECT_EQ(got[1].peGreen, 1);
  EXPECT_TRUE(ResizePalette(pal, 5));
  // Asking for zero entries returns the palette's size instead of copying anything.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 5);
  EXPECT_FALSE(DeleteObject(pal));  // selected
  // Selecting the default palette releases pal, and only then can it be deleted.
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_TRUE(DeleteObject(pal));
  DeleteDC(dc);
}

}  // namespace
