// Lines, shapes and fills with pens and brushes, and clipping to a complex
// region, checked against golden pictures pixel for pixel.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <cstring>

#include "golden.h"

namespace {

// Draws on small in-memory surfaces through a DC and checks the result either pixel by pixel or
// against a stored golden picture. Sel ties a GDI object to a scope: it selects the object on
// entry, and on exit puts the previous one back and deletes its own. Pixels read back as 0xRRGGBB,
// and a fresh TestSurface is white with a black pen. Two tests build their own surface over a
// vector instead, to control the DC origin, the visible region or the surface size.
struct Sel {
  HDC dc;
  HGDIOBJ obj, old;
  Sel(HDC d, HGDIOBJ o) : dc(d), obj(o), old(SelectObject(d, o)) {}
  // The old object goes back first, because GDI objects must not be deleted while selected.
  ~Sel() {
    SelectObject(dc, old);
    DeleteObject(obj);
  }
};

TEST(gdi_Shapes, LinesWithPenStyles) {
  TestSurface t(120, 90);
  const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
  for (int i = 0; i < 6; ++i) {
    Sel p(t.dc, CreatePen(styles[i], 1, RGB(0, 0, 160)));
    MoveTo(t.dc, 5, 5 + i * 8);
    LineTo(t.dc, 115, 5 + i * 8);
  }
  {
    Sel p(t.dc, CreatePen(PS_SOLID, 5, RGB(0, 140, 0)));
    MoveTo(t.dc, 10, 60);
    LineTo(t.dc, 60, 85);
    LineTo(t.dc, 110, 55);
  }
  {
    Sel p(t.dc, CreatePen(PS_DOT, 1, 0));
    // In the default opaque mode a styled pen fills its gaps with the background colour, so the
    // dots alternate with yellow.
    SetBkColor(t.dc, RGB(255, 255, 0));
    MoveTo(t.dc, 5, 52);
    LineTo(t.dc, 115, 52);
  }
  EXPECT_TRUE(MatchesGolden(t, "lines"));
}

TEST(gdi_Shapes, LineLeavesOutItsLastPixel) {
  TestSurface t(10, 10);
  // The line covers x=1 to 4. The endpoint stays unpainted but becomes the current position, which
  // the next MoveTo hands back.
  MoveTo(t.dc, 1, 1);
  LineTo(t.dc, 5, 1);
  EXPECT_EQ(t.at(1, 1), 0u);
  EXPECT_EQ(t.at(4, 1), 0u);
  EXPECT_EQ(t.at(5, 1), 0xFFFFFFu);
  EXPECT_EQ(GetCurrentPosition(t.dc), MAKELONG(5, 1));
  EXPECT_EQ(MoveTo(t.dc, 7, 8), MAKELONG(5, 1));
}

TEST(gdi_Shapes, RectangleEdgesWithAndWithoutPen) {
  TestSurface t(12, 12);
  Sel b(t.dc, CreateSolidBrush(RGB(255, 0, 0)));
  Rectangle(t.dc, 1, 1, 6, 6);  // black frame 1..5, red inside 2..4
  EXPECT_EQ(t.at(1, 1), 0u);
  EXPECT_EQ(t.at(5, 5), 0u);
  EXPECT_EQ(t.at(6, 6), 0xFFFFFFu);
  EXPECT_EQ(t.at(3, 3), 0xFF0000u);
  // Without a pen the strip where the frame would run is not filled: the box ends at 11, so column
  // and row 10 stay white.
  SelectObject(t.dc, GetStockObject(NULL_PEN));
  Rectangle(t.dc, 6, 6, 11, 11);  // no pen: filled 6..9 only
  EXPECT_EQ(t.at(6, 6), 0xFF0000u);
  EXPECT_EQ(t.at(9, 9), 0xFF0000u);
  EXPECT_EQ(t.at(10, 10), 0xFFFFFFu);
  SelectObject(t.dc, GetStockObject(BLACK_PEN));
}

TEST(gdi_Shapes, ShapesAndBrushes) {
  TestSurface t(200, 150);
  {
    Sel b(t.dc, CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0)));
    Rectangle(t.dc, 5, 5, 60, 45);
  }
  {
    Sel b(t.dc, CreateSolidBrush(RGB(255, 200, 0)));
    Sel p(t.dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 200)));
    Ellipse(t.dc, 70, 5, 130, 45);
    RoundRect(t.dc, 140, 5, 195, 45, 20, 16);
  }
  {
    Sel b(t.dc, CreateSolidBrush(RGB(0, 180, 180)));
    // The last four numbers are two points that fix the start and end rays, joined
    // counter-clockwise. Around the centre (35,85) the pie runs from due right to straight up, a
    // quarter; the arc below runs from right to left over the top, a half.
    Pie(t.dc, 5, 55, 65, 115, 65, 85, 35, 55);
    Chord(t.dc, 70, 55, 130, 115, 130, 60, 70, 110);
    Arc(t.dc, 140, 55, 195, 115, 195, 85, 140, 85);
  }
  {
    Sel b(t.dc, CreateSolidBrush(RGB(120, 0, 160)));
    POINT star[5] = {{30, 120}, {45, 148}, {10, 130}, {50, 130}, {15, 148}};
    SetPolyFillMode(t.dc, ALTERNATE);
    Polygon(t.dc, star, 5);
    for (auto& p : star) p.x = static_cast<int16_t>(p.x + 60);
    SetPolyFillMode(t.dc, WINDING);
    Polygon(t.dc, star, 5);
  }
  {
    const int hs[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    SetBkMode(t.dc, TRANSPARENT);
    // Three columns and two rows of swatches: i=4 gives column 1, row 1, which is 152..172 by
    // 134..148.
    for (int i = 0; i < 6; ++i) {
      HBRUSH br = CreateHatchBrush(hs[i], RGB(0, 0, 0));
      RECT r{static_cast<int16_t>(130 + (i % 3) * 22), static_cast<int16_t>(118 + (i / 3) * 16),
             static_cast<int16_t>(150 + (i % 3) * 22), static_cast<int16_t>(132 + (i / 3) * 16)};
      FillRect(t.dc, &r, br);
      DeleteObject(br);
    }
    SetBkMode(t.dc, OPAQUE);
  }
  EXPECT_TRUE(MatchesGolden(t, "shapes"));
}

TEST(gdi_Shapes, ClipToComplexRegion) {
  TestSurface t(100, 80);
  HRGN a = CreateEllipticRgn(5, 5, 70, 75);
  HRGN b = CreateRectRgn(40, 20, 95, 60);
  HRGN c = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(CombineRgn(c, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(t.dc, c), COMPLEXREGION);
  HBRUSH br = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  RECT all{0, 0, 100, 80};
  FillRect(t.dc, &all, br);
  MoveTo(t.dc, 0, 0);
  LineTo(t.dc, 100, 80);
  RECT box{};
  EXPECT_EQ(GetClipBox(t.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 95);
  EXPECT_TRUE(PtVisible(t.dc, 10, 40));
  EXPECT_FALSE(PtVisible(t.dc, 50, 40));  // inside both: taken away by XOR
  // Columns 0 to 19 leave the clip region, so the red fill of 0..30 below can only reach columns
  // 20 to 29.
  EXPECT_EQ(ExcludeClipRect(t.dc, 0, 0, 20, 80), COMPLEXREGION);
  RECT r{0, 0, 30, 80};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(t.dc, &r, red);
  SelectClipRgn(t.dc, 0);
  EXPECT_TRUE(MatchesGolden(t, "clip"));
  for (HGDIOBJ o : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(c), HGDIOBJ(br), HGDIOBJ(red)}) DeleteObject(o);
}

TEST(gdi_Shapes, VisibleRegionLimitsEveryCall) {
  std::vector<uint32_t> px(20 * 20, 0xFFFFFF);
  WinSurface s{px.data(), 20, 20, 20};
  HRGN vis = CreateRectRgn(5, 5, 15, 15);
  HDC dc = GdiCreateSurfaceDC(&s, 4, 4, vis, 0x1234);
  DeleteObject(vis);  // the DC keeps its own copy
  EXPECT_EQ(GdiWindowOfDC(dc), 0x1234);
  RECT r{-10, -10, 40, 40};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(px[5 * 20 + 5], 0u);
  EXPECT_EQ(px[14 * 20 + 14], 0u);
  EXPECT_EQ(px[4 * 20 + 4], 0xFFFFFFu);
  EXPECT_EQ(px[15 * 20 + 15], 0xFFFFFFu);
  // A clip region in device coordinates, offset by the DC origin.
  HRGN c = CreateRectRgn(0, 0, 3, 3);
  // The clip covers 4..7 on the surface, and its overlap with the visible 5..15 is 5..7: pixels 5
  // and 6 turn white and 7 keeps its black.
  SelectClipRgn(dc, c);
  RECT r2{0, 0, 20, 20};
  FillRect(dc, &r2, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(px[5 * 20 + 5], 0xFFFFFFu);
  EXPECT_EQ(px[6 * 20 + 6], 0xFFFFFFu);
  EXPECT_EQ(px[7 * 20 + 7], 0u);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);  // (5,5) of the surface is (1,1) of the DC
  EXPECT_EQ(box.right, 3);
  DeleteObject(c);
  GdiDeleteSurfaceDC(dc);
}

}  // namespace

namespace {

TEST(gdi_Shapes, SurfaceThatShrinksUnderADc) {
  std::vector<uint32_t> big(40 * 40, 0xFFFFFF);
  WinSurface s{big.data(), 40, 40, 40};
  HDC dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  RECT r{0, 0, 40, 40};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(dc, &r, black);
  std::vector<uint32_t> small(10 * 10, 0xFFFFFF);
  // The DC was made from a pointer to s, so the next call must go by the new size; filling by the
  // old 40 by 40 would write past the 100 pixels of small.
  s = WinSurface{small.data(), 10, 10, 10};  // the window shrank; the DC was not told
  FillRect(dc, &r, black);
  EXPECT_EQ(small[99], 0u);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 40, 40);
  HGDIOBJ o = SelectObject(mem, bm);
  BitBlt(dc, 0, 0, 40, 40, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(small[0], 0u);  // the new bitmap is black
  // White again, so that the flood fill has an area of the colour it looks for; index 55 is pixel
  // (5,5).
  small.assign(100, 0xFFFFFF);
  SelectObject(dc, black);
  EXPECT_TRUE(ExtFloodFill(dc, 5, 5, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(small[55], 0u);
  SelectObject(mem, o);
  DeleteObject(bm);
  DeleteDC(mem);
  GdiDeleteSurfaceDC(dc);
}

}  // namespace

namespace {

// A worksheet's cells as the painter draws them: grid, headers, numbers
// right-aligned and clipped to their cells, a selection inverted.
TEST(gdi_Shapes, WorksheetCells) {
  TestSurface t(240, 110);
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  RECT top{0, 0, 240, 16}, left{0, 0, 30, 110};
  FillRect(t.dc, &top, face);
  FillRect(t.dc, &left, face);
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ op = SelectObject(t.dc, grid);
  for (int x = 30; x <= 240; x += 70) {
    MoveTo(t.dc, x, 0);
    LineTo(t.dc, x, 110);
  }
  for (int y = 16; y <= 110; y += 18) {
    MoveTo(t.dc, 0, y);
    LineTo(t.dc, 240, y);
  }
  SelectObject(t.dc, op);
  HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(t.dc, f);
  SetBkColor(t.dc, RGB(192, 192, 192));
  const char* cols[3] = {"A", "B", "C"};
  for (int c = 0; c < 3; ++c) {
    RECT h{static_cast<int16_t>(31 + c * 70), 1, static_cast<int16_t>(100 + c * 70), 16};
    DrawText(t.dc, cols[c], 1, &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SetBkColor(t.dc, RGB(255, 255, 255));
  SetTextAlign(t.dc, TA_RIGHT | TA_TOP);
  const char* vals[5] = {"1,234.50", "17", "-88.25", "123456789012", "0.5"};
  for (int r = 0; r < 5; ++r) {
    char row[4];
    row[0] = static_cast<char>('1' + r);
    RECT rh{0, static_cast<int16_t>(17 + r * 18), 29, static_cast<int16_t>(34 + r * 18)};
    // DrawText centres by its own reckoning and wants left-top alignment, but the previous round
    // left TA_RIGHT set for the cell values.
    SetTextAlign(t.dc, TA_LEFT | TA_TOP);
    SetTextColor(t.dc, 0);
    SetBkMode(t.dc, TRANSPARENT);
    DrawText(t.dc, row, 1, &rh, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(t.dc, OPAQUE);
    SetTextAlign(t.dc, TA_RIGHT | TA_TOP);
    // Rows start at 17 + 18r, one pixel inside the grid lines, and column B spans 101..170. The
    // text hangs right-aligned from x=168, and ETO_CLIPPED cuts digits that would run left of 101
    // over the grid line.
    RECT cell{101, static_cast<int16_t>(17 + r * 18), 170, static_cast<int16_t>(34 + r * 18)};
    SetTextColor(t.dc, vals[r][0] == '-' ? RGB(255, 0, 0) : 0);
    ExtTextOut(t.dc, cell.right - 2, cell.top + 2, ETO_CLIPPED | ETO_OPAQUE, &cell, vals[r],
               static_cast<UINT>(strlen(vals[r])), nullptr);
  }
  SetTextColor(t.dc, 0);
  SelectObject(t.dc, of);
  // Inverts columns 101 to 169 and rows 35 to 69, the second and third values with the grid line
  // between them. The focus rectangle below lies one pixel outside this block.
  PatBlt(t.dc, 101, 35, 69, 35, DSTINVERT);
  RECT focus{100, 34, 171, 71};
  DrawFocusRect(t.dc, &focus);
  EXPECT_TRUE(MatchesGolden(t, "worksheet", 40));
  DeleteObject(f);
  DeleteObject(grid);
  DeleteObject(face);
}

}  // namespace
