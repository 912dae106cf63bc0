// The output device: colours, fills, lines, selection and scrolling, on a
// recording printer driver and on small memory targets.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <cstdlib>
#include <cstring>

#include "devops.h"
#include "devops_internal.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "preview.h"
#include "printdev.h"
#include "display_support.h"

using namespace viewtest;

namespace {

// Sets what the next fill uses. The first two are palette indices, with -1 for an unset colour: a
// shows where a pattern bit is clear, b where it is set. Pattern 1 is therefore all a and pattern
// 2 all b.
void fillAttrs(int16_t a, int16_t b, int16_t pattern) {
  Ops().setBackground(a);
  Ops().setFill(b);
  Ops().setPattern(pattern);
}

// SetUp opens the context but does not select it. A test first changes g_driverColors or
// g_printerLanguage and then calls select(), so the selection already sees the printer it is meant
// to have.
class DeviceOnPrinter : public ::testing::Test {
 protected:
  HDC dc = 0;
  void SetUp() override {
    // These globals are shared with the driver and outlive a test, so they are put back to a plain
    // 256-colour printer both here and in TearDown.
    g_driverColors = 256;
    g_printerLanguage = 0;
    dc = DriverDC();
    ASSERT_NE(dc, 0);
  }
  void select() { SelectDrawing(dc, kModePrinter, 800, 600); }
  // Deselects while the context still exists, then deletes it.
  void TearDown() override {
    DeselectDevice();
    DeleteDC(dc);
    g_printerLanguage = 0;
    g_driverColors = 256;
  }
};

}  // namespace

TEST(Palette, BasicColoursSitAtTheirIndices) {
  const struct { int basic, index; COLORREF rgb; } cases[] = {
      {0, 255, RGB(0, 0, 0)},       {1, 15, RGB(255, 255, 255)},   {2, 129, RGB(255, 0, 0)},
      {3, 68, RGB(0, 255, 0)},      {4, 168, RGB(0, 0, 255)},      {5, 50, RGB(255, 255, 0)},
      {6, 124, RGB(255, 0, 255)},   {7, 70, RGB(0, 255, 255)},     {8, 174, RGB(128, 0, 0)},
      {9, 132, RGB(0, 128, 0)},     {10, 186, RGB(0, 0, 128)},     {11, 131, RGB(128, 128, 0)},
      {12, 172, RGB(128, 0, 128)},  {13, 118, RGB(0, 128, 128)},   {14, 95, RGB(192, 192, 192)},
      {15, 159, RGB(128, 128, 128)}};
  // Leaves no device selected, so the lookups below do not depend on what an earlier test had
  // chosen.
  DeselectDevice();
  for (const auto& c : cases) {
    EXPECT_EQ(BasicColorIndex(c.basic), c.index) << c.basic;
    EXPECT_EQ(LineColorRgb(c.basic), c.rgb) << c.basic;
    // Number 18, for example, is 2 again and gives red.
    EXPECT_EQ(LineColorRgb(c.basic + 16), c.rgb) << "basic colours wrap at 16";
    EXPECT_EQ(PaletteColorGet(c.index), c.rgb) << c.index;
    // The search has to lead back to the same index, so these colours survive a round trip through
    // RGB.
    EXPECT_EQ(NearestPaletteIndex(c.rgb), c.index) << c.index;
    EXPECT_EQ(BasicColorNearest(c.rgb), c.basic);
  }
  EXPECT_EQ(PaletteColorGet(0), RGB(255, 255, 255));
  for (int i = 0; i < kPaletteSize; ++i) EXPECT_EQ(BuiltinPalette()[i].peFlags, 2) << i;
}

TEST(Palette, NearestSearchesTakeTheLowestIndexOnATie) {
  // Index 0 (white) is never answered: the search runs over 1-255, so pure
  // white finds 15 and not 0.
  EXPECT_EQ(NearestPaletteIndex(RGB(255, 255, 255)), 15);
  // A colour exactly between two basic colours takes the lower number:
  // (64, 0, 0) is 64 from black (0) and 64 from dark red (8).
  EXPECT_EQ(BasicColorNearest(RGB(64, 0, 0)), 0);
  // Every answer is at least as near as every other index, and no lower
  // index is as near.
  const COLORREF probes[] = {RGB(10, 200, 30), RGB(128, 64, 200), RGB(3, 3, 3), RGB(250, 128, 5)};
  for (COLORREF c : probes) {
    int n = NearestPaletteIndex(c);
    // The distance is the sum of the absolute differences of red, green and blue. For (64, 0, 0)
    // it is 64 to black and |128 - 64| = 64 to dark red, the tie checked above.
    auto dist = [&](int i) {
      const PALETTEENTRY& e = BuiltinPalette()[i];
      return std::abs(e.peRed - GetRValue(c)) + std::abs(e.peGreen - GetGValue(c)) + std::abs(e.peBlue - GetBValue(c));
    };
    // Starts at 1 because index 0 is no candidate. Indices below the answer must be strictly
    // farther away, which is what makes the lowest one win a tie.
    for (int i = 1; i < kPaletteSize; ++i) {
      EXPECT_GE(dist(i), dist(n));
      if (i < n) {
        EXPECT_GT(dist(i), dist(n));
      }
    }
  }
}

TEST(Palette, DarkenAndUserColours) {
  // The flag is combined with the index in one value. 191 is three quarters of 255, rounded down.
  EXPECT_EQ(ColorIndexRgb(129 | kColorDarken), RGB(191, 0, 0));
  // Indices 0 and 15 are both white, so they share one user colour.
  EXPECT_EQ(UserColorNearest(0), 7);
  EXPECT_EQ(UserColorNearest(15), 7);
  EXPECT_EQ(UserColorNearest(129), 2);
  EXPECT_EQ(BasicOfPaletteIndex(168), 4);
  EXPECT_EQ(PaletteReduce(168), 168);
  // Index to code and back must give the same index; a code that stands for nothing falls back to
  // 255, black.
  EXPECT_EQ(ColorCodeToIndex(ColorIndexToCode(129)), 129);
  EXPECT_EQ(ColorCodeToIndex(0x123), 255) << "a code without an entry";
}

TEST(Units, MulDivRoundAndAbsWithSign) {
  // Quotients go to the nearest whole number, but an exact half goes towards zero: 5 / 3 becomes
  // 2, while 3 / 2 becomes 1 and -3 / 2 becomes -1. A result too large for 16 bits and a division
  // by zero both give 0x7FFF. 9 * 10 / 32 = 2.8 and 10 * 10 / 32 = 3.1 meet at 3.
  const struct { int16_t a, b, c, want; } cases[] = {
      {3, 1, 2, 1}, {5, 1, 3, 2}, {-3, 1, 2, -1}, {7, 1, 2, 3}, {30000, 30000, 1, 0x7FFF}, {1, 1, 0, 0x7FFF},
      {6, 96, 72, 8}, {9, 10, 32, 3}, {10, 10, 32, 3}};
  for (const auto& c : cases) EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
  // The low word holds the magnitude and the high word is all ones for a negative number. That way
  // 32768, which an int16_t cannot hold, still comes out right for -32768.
  EXPECT_EQ(AbsWithSign(-5), int32_t(0xFFFF0005u));
  EXPECT_EQ(AbsWithSign(5), 5);
  EXPECT_EQ(AbsWithSign(-32768), int32_t(0xFFFF8000u));
}

TEST(Patterns, SetsAndMasks) {
  // The second argument chooses the set: false is the fine one for screens, true the coarse one
  // for printers. In the coarse set the dots are pairs: pattern 27 alternates 0xAA and 0x55 row by
  // row in the fine set, but changes between 0xCC and 0x33 every two rows in the coarse one.
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(FillPatternBits(0, false)[row], 0xFF);
    EXPECT_EQ(FillPatternBits(2, true)[row], 0xFF);
    EXPECT_EQ(FillPatternBits(1, false)[row], 0x00);
    EXPECT_EQ(FillPatternBits(9, false)[row], 0x55);
    EXPECT_EQ(FillPatternBits(9, true)[row], 0x33);
    EXPECT_EQ(FillPatternBits(27, false)[row], row % 2 ? 0x55 : 0xAA);
    EXPECT_EQ(FillPatternBits(27, true)[row], (row / 2) % 2 ? 0x33 : 0xCC);
    EXPECT_EQ(FillPatternBits(-32, false)[row], 0xFF) << "the densest dither is solid";
  }
  // Only the coarse patterns differ between the sets.
  EXPECT_EQ(std::memcmp(FillPatternBits(12, false), FillPatternBits(12, true), 8), 0);
  // Dither densities rise.
  int last = -1;
  // Negative numbers select the dithers. The set bits of all eight rows are counted, and each step
  // must have more than the one before; last starts at -1, so even an empty first dither would
  // pass.
  for (int k = 1; k <= kDitherPatterns; ++k) {
    int bits = 0;
    for (int row = 0; row < 8; ++row) bits += __builtin_popcount(FillPatternBits(-k, false)[row]);
    EXPECT_GT(bits, last);
    last = bits;
  }
  // Sixteen pixels of a line, a set bit being a drawn pixel. Style 3, 0xF0F0, is the one that the
  // dashed line test checks on a bitmap.
  const uint16_t masks[8] = {0x0000, 0xFFFF, 0xFFF0, 0xF0F0, 0xFF3C, 0xFCCC, 0xCCCC, 0xAAAA};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(LineStyleMask(s), masks[s]);
  EXPECT_EQ(LinePatternBits(5)[3], 0xF0);
  EXPECT_EQ(LinePatternBits(12)[0], 0xFF);
  EXPECT_EQ(LinePatternBits(12)[4], 0x00);
}

// Patterns 0, 1 and 2 and unset colours, each as one rectangle on the
// printer: what reaches the driver.
TEST_F(DeviceOnPrinter, SolidPatternsAndUnsetColours) {
  struct Case {
    int16_t a, b, pattern;
    int fills;
    COLORREF colour;
  } cases[] = {
      {129, 168, 0, 0, 0},                     // pattern 0 fills nothing
      {129, 168, 1, 1, RGB(255, 0, 0)},        // pattern 1: colour a
      {129, 168, 2, 1, RGB(0, 0, 255)},        // pattern 2: colour b
      {-1, 168, 2, 0, 0},                      // an unset colour draws nothing
      {129, -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh selection, and the count below expects the fills of this case
    // alone.
    select();
    fillAttrs(c.a, c.b, c.pattern);
    Ops().rectangle(10, 10, 50, 30, 0);
    auto fills = CallsOf("patblt");
    ASSERT_EQ(int(fills.size()), c.fills) << c.pattern;
    // With no fill expected the vector is empty, so its first element may not be touched.
    if (c.fills > 0) {
      EXPECT_EQ(fills[0].brushStyle, BS_SOLID);
      EXPECT_EQ(fills[0].brushColor & 0xFFFFFF, c.colour);
      // The right edge is exclusive: the fill from 10 to 50 covers 40 columns, and one from 10 to
      // 10 covers none.
      EXPECT_EQ(fills[0].rect.left, 10);
      EXPECT_EQ(fills[0].rect.right, 50);
    }
  }
  select();
  fillAttrs(129, 168, 2);
  Ops().rectangle(10, 10, 10, 30, 0);
  EXPECT_TRUE(CallsOf("patblt").empty()) << "a rectangle of width 0";
}

TEST_F(DeviceOnPrinter, GradientOfWidthTenIsThirtyTwoBands) {
  int from[32], to[32], empty = 0;
  for (int i = 0; i < 32; ++i) {
    // A band covers the columns from from[i] up to but not including to[i], so equal ends mean an
    // empty band.
    GradientBandSpan(i, 10, &from[i], &to[i]);
    if (from[i] == to[i]) ++empty;
    if (i > 0) {
      EXPECT_EQ(from[i], to[i - 1]) << "bands tile the width";
    }
  }
  EXPECT_EQ(from[0], 0);
  EXPECT_EQ(to[31], 10);
  // 32 bands share 10 columns. The 22 empty ones leave 10 bands, which can then be just one column
  // wide each.
  EXPECT_EQ(empty, 22);

  select();
  // Set on the device after select(), so the selection cannot overwrite it.
  Device().gradient = 1;
  fillAttrs(15, 168, 60);
  Ops().rectangle(100, 20, 110, 60, 0);
  auto fills = CallsOf("patblt");
  ASSERT_EQ(fills.size(), 10u) << "the empty bands draw nothing";
  // x carries the right edge of the last bar, so a gap, an overlap or a wrong order between bars
  // fails the test.
  int x = 100;
  for (const DriverCall& c : fills) {
    EXPECT_EQ(c.rect.left, x);
    EXPECT_EQ(c.rect.right, x + 1);
    EXPECT_EQ(c.rect.top, 20);
    EXPECT_EQ(c.rect.bottom, 60);
    x = c.rect.right;
  }
  // The driver's own gradient call was not used; this printer gets the bands instead.
  EXPECT_TRUE(g_gradients.empty());
}

TEST_F(DeviceOnPrinter, PostScriptTakesTheWholeGradientInOneCall) {
  // Has to come before select(), which is where the device learns the printer's language.
  g_printerLanguage = kPrinterPostScript;
  select();
  Device().gradient = 1;
  fillAttrs(15, 168, 61);
  Ops().rectangle(100, 20, 300, 60, 0);
  EXPECT_TRUE(CallsOf("patblt").empty());
  ASSERT_EQ(g_gradients.size(), 1u);
  EXPECT_EQ(g_gradients[0].pattern, 61);
  EXPECT_EQ(g_gradients[0].count, 4);
  // Pattern 61 exchanges the colours.
  EXPECT_EQ(g_gradients[0].a, RGB(0, 0, 255));
  EXPECT_EQ(g_gradients[0].b, RGB(255, 255, 255));
}

TEST_F(DeviceOnPrinter, TwoColourPrinterUsesCoarsePatternsAndBlackLines) {
  g_driverColors = 2;
  select();
  EXPECT_EQ(Device().mono, 8);
  fillAttrs(15, 255, 9);
  Ops().rectangle(0, 0, 16, 8, 0);
  auto fills = CallsOf("patblt");
  ASSERT_EQ(fills.size(), 1u);
  // The printer's pattern 9 is 0x33 in every row: pairs of pixels.
  for (int x = 0; x < 8; ++x) {
    // The highest bit is the leftmost pixel. 0x33 is 00110011, so pixels 0 and 1 are white, 2 and
    // 3 black, and so on; a set bit takes colour b, here 255, black.
    bool one = (0x33 >> (7 - x)) & 1;
    EXPECT_EQ(fills[0].pattern[x] & 0xFFFFFF, one ? 0u : 0xFFFFFFu) << x;
  }
}

TEST(DeviceOnScreen, TwoColourScreenDrawsNonWhiteLinesBlackWithScreenPatterns) {
  MemoryTarget mono(32, 16, 1);
  SelectDrawing(mono.dc, kModePane, 32, 16);
  EXPECT_EQ(Device().mono, 8);
  // On two colours just white keeps its colour. Even the light gray 95 becomes black, since a line
  // turned white would vanish on the paper.
  const struct { int16_t colour; COLORREF pen; } lines[] = {
      {129, RGB(0, 0, 0)}, {50, RGB(0, 0, 0)}, {95, RGB(0, 0, 0)}, {15, RGB(255, 255, 255)}};
  for (const auto& l : lines) {
    Ops().setLine(l.colour);
    // setLine records the colour; the pen is brought up to date here, so penColor is read
    // afterwards.
    PenApply();
    EXPECT_EQ(Device().penColor, l.pen) << l.colour;
  }
  // The screen set, not the printer's coarse one: 0x55 in every row.
  fillAttrs(15, 255, 9);
  Ops().rectangle(0, 0, 16, 4, 0);
  // 0x55 is 01010101: pixel 0 is white, pixel 1 black, in single pixels where the printer set has
  // pairs.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(mono.at(x, 1), (0x55 >> (7 - x)) & 1 ? 0u : 0xFFFFFFu) << x;

  MemoryTarget colour(32, 16, 24);
  SelectDrawing(colour.dc, kModePane, 32, 16);
  EXPECT_EQ(Device().mono, 0);
  Ops().setLine(129);
  PenApply();
  EXPECT_EQ(Device().penColor, RGB(255, 0, 0));
}

TEST(DeviceOnScreen, PatternsStayAlignedWhenTheSheetScrollsThreePixels) {
  MemoryTarget t(64, 16, 24);
  SelectDrawing(t.dc, kModePane, 64, 16);
  fillAttrs(15, 168, 29);  // a diagonal: not the same when moved sideways
  Ops().rectangle(0, 0, 64, 16, 0);
  COLORREF before[16][64];
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) before[y][x] = t.at(x, y);
  RECT r{0, 0, 64, 16};
  // Moves the bitmap three pixels to the right, and scrollX keeps the sum so that later pattern
  // brushes can be shifted by the same amount.
  ScrollRect(&r, 3, 0, 0);
  EXPECT_EQ(Device().scrollX, 3);
  // Drawing the whole area again is the real check. A brush still aligned to the window would put
  // the old pattern over the scrolled one, and pieces repainted after a scroll would show seams.
  Ops().rectangle(0, 0, 64, 16, 0);
  int moved = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 3; x < 64; ++x) {
      EXPECT_EQ(t.at(x, y), before[y][x - 3]) << x << "," << y;
      // Counts pixels that differ from the unscrolled picture. If there were none, the comparison
      // above would also hold for a pattern that had not moved.
      if (t.at(x, y) != before[y][x]) ++moved;
    }
  EXPECT_GT(moved, 0) << "the pattern really moved with the sheet";
}

TEST(DeviceOnScreen, DashedLineFollowsTheMask) {
  MemoryTarget t(40, 8, 24);
  SelectDrawing(t.dc, kModePane, 40, 8);
  Ops().setLine(255);
  Ops().setLineStyle(3);  // 0xF0F0: four on, four off
  LineDraw(0, 2, 31, 2);
  // Pixels 0-3 are drawn, 4-7 left white, 8-11 drawn and so on: x / 4 is odd in the gaps.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(t.at(x, 2), (x / 4) % 2 ? 0xFFFFFFu : 0u) << x;
  // Solid thin line with the pen; an inverting colour inverts.
  Ops().setLine(int16_t(255 | kColorInvert));
  LineDraw(0, 5, 9, 5);
  EXPECT_EQ(t.at(3, 5), 0u);
  // Drawing the same inverting line again brings the background back, so such a line can be
  // removed without a repaint.
  LineDraw(0, 5, 9, 5);
  EXPECT_EQ(t.at(3, 5), 0xFFFFFFu);
  // An unset line colour draws nothing.
  Ops().setLine(-1);
  LineDraw(0, 7, 9, 7);
  EXPECT_EQ(t.at(3, 7), 0xFFFFFFu);
}

TEST(DeviceSelection, AnotherContextTearsTheOldOneDownAndNestingIsCounted) {
  MemoryTarget a(8, 8, 24), b(8, 8, 24);
  SelectDrawing(a.dc, kModePane, 8, 8);
  HGDIOBJ pen = GetCurrentObject(a.dc, OBJ_PEN);
  // The device puts its own pen into the context, which is what lets the later check for the stock
  // pen show that it was taken out again.
  EXPECT_NE(pen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(Device().fontNumber, kFontNone);
  // The same context only resets.
  Ops().setLine(129);
  PenApply();
  EXPECT_EQ(DeviceSelect(a.dc, kModePane), 0);
  // Selecting the same context again keeps the pen, while the background and fill modes are set to
  // what the drawing code expects.
  EXPECT_EQ(Device().penColor, RGB(255, 0, 0));
  EXPECT_EQ(GetBkMode(a.dc), TRANSPARENT);
  EXPECT_EQ(GetPolyFillMode(a.dc), WINDING);

  DeviceSaveRec outer{}, inner{};
  DeviceSelectionSave(&outer);
  ASSERT_EQ(DeviceSelect(b.dc, kModeWindowA), 0);
  // The stock objects are back in the old context. GDI cannot properly delete a pen or brush that
  // is still selected, so they have to be swapped out before the device's own are deleted.
  EXPECT_EQ(GetCurrentObject(a.dc, OBJ_PEN), GetStockObject(BLACK_PEN)) << "the old device was torn down";
  EXPECT_EQ(GetCurrentObject(a.dc, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
  DeviceSelectionSave(&inner);
  EXPECT_EQ(DeviceSaveDepth(), 2);
  // Restores must run in the reverse order of the saves. This one takes the depth from 2 to 1 and
  // leaves context b selected; the outer one then brings back context a with its mode.
  EXPECT_EQ(DeviceSelectionRestore(&inner), 0);
  EXPECT_EQ(Device().dc, b.dc) << "only the outermost restore selects again";
  EXPECT_EQ(DeviceSelectionRestore(&outer), 0);
  EXPECT_EQ(Device().dc, a.dc);
  EXPECT_EQ(Device().mode, kModePane);
  EXPECT_EQ(DeviceSaveDepth(), 0);
}

TEST(DeviceOnScreen, LineRectFillAndPolygon) {
  MemoryTarget t(20, 20, 24);
  SelectDrawing(t.dc, kModePane, 20, 20);
  Ops().setLine(168);
  // The third argument is the last row and the fourth the last column, both filled: (9, 4) is blue
  // while (10, 4) and (9, 5) stay white. Ops().rectangle differs on both points: it takes x before
  // y and excludes the right edge.
  LineRectFill(2, 2, 4, 9);  // inclusive
  EXPECT_EQ(t.at(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(t.at(9, 4), RGB(0, 0, 255));
  EXPECT_EQ(t.at(10, 4), 0xFFFFFFu);
  EXPECT_EQ(t.at(9, 5), 0xFFFFFFu);
  fillAttrs(15, 129, 2);
  POINT tri[3] = {{10, 10}, {19, 10}, {10, 19}};
  PolygonFill(tri, 3);
  // The slanted side runs along x + y = 29, so (12, 12) lies inside the triangle and (18, 18)
  // outside.
  EXPECT_EQ(t.at(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(t.at(18, 18), 0xFFFFFFu);
  PolygonFill(tri, 2);  // fewer than 3 points: nothing, no fault
}

TEST_F(DeviceOnPrinter, PatternBrushesWithoutPatternMemoryFallBackToSolid) {
  g_printerLanguage = kPrinterPostScript;  // patterns come from the pattern memory
  select();
  fillAttrs(15, 129, 27);
  Ops().rectangle(0, 0, 16, 16, 0);
  auto fills = CallsOf("patblt");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NE(fills[0].brushStyle, BS_SOLID) << "a pattern brush while the memory is there";
  // The pattern memory could not be had: the same fill becomes solid in
  // colour b rather than failing.
  delete[] Device().patternMemory;
  // The pointer must be cleared after the delete, or a later release of the device would free the
  // same memory twice.
  Device().patternMemory = nullptr;
  // Without this the brush made for the first rectangle would still count as current and the
  // missing memory would go unnoticed.
  Device().brushValid = false;
  g_calls.clear();
  Ops().rectangle(0, 0, 16, 16, 0);
  fills = CallsOf("patblt");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brushStyle, BS_SOLID);
  EXPECT_EQ(fills[0].brushColor & 0xFFFFFF, RGB(255, 0, 0));
}

TEST_F(DeviceOnPrinter, ColourPrinterPatternsAreMonochromeBitmapBrushes) {
  select();
  fillAttrs(15, 168, 9);
  Ops().rectangle(0, 0, 16, 8, 0);
  // No printer language is set here, so the pattern travels as a bitmap brush and not through the
  // pattern memory used in the test before.
  ASSERT_NE(Device().patternBitmap, 0) << "the printer pattern as an 8 x 8 bitmap";
  auto fills = CallsOf("patblt");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brushStyle, BS_PATTERN);
}

TEST(DeviceOnScreen, PicturePlaysIntoTheBoxAndRefusesWhatItCannotSize) {
  MemoryTarget t(16, 16, 24);
  SelectDrawing(t.dc, kModePane, 16, 16);
  // A 2 x 2 picture of red over blue (rows bottom up), stretched into the
  // box (4, 4)-(12, 12).
  struct Dib {
    BITMAPINFOHEADER h;
    uint8_t bits[16];
  } dib{};
  dib.h.biSize = sizeof dib.h;
  dib.h.biWidth = 2;
  dib.h.biHeight = 2;
  dib.h.biPlanes = 1;
  dib.h.biBitCount = 24;
  // Each row has two pixels of blue, green and red, 6 bytes, filled up to 8 because DIB rows end
  // on a multiple of four. The first row is the bottom one: blue, then red above it.
  const uint8_t bits[16] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
  std::memcpy(dib.bits, bits, sizeof bits);
  Ops().rectMap(4, 4, 12, 12, -1);
  ASSERT_EQ(Ops().picture(6, &dib, sizeof dib), 0);
  // The box is 8 x 8, so a picture row becomes four pixel rows: 4 to 7 are red and 8 to 11 blue.
  EXPECT_EQ(t.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(t.at(5, 10), RGB(0, 0, 255));
  EXPECT_EQ(t.at(2, 2), 0xFFFFFFu);
  // Each entry spoils one thing in a good picture. A height of 3000 would need 3000 * 8 = 24000
  // bytes of rows where 16 are present, and 20 bytes do not even hold the 40-byte header, so the
  // size has to be checked before the fields are used.
  const struct { const char* what; void (*spoil)(Dib&); size_t size; } bad[] = {
      {"compressed", [](Dib& d) { d.h.biCompression = BI_RLE8, d.h.biBitCount = 8; }, sizeof(Dib)},
      {"taller than its bytes", [](Dib& d) { d.h.biHeight = 3000; }, sizeof(Dib)},
      {"header cut", [](Dib&) {}, 20},
      {"no width", [](Dib& d) { d.h.biWidth = 0; }, sizeof(Dib)},
      {"odd depth", [](Dib& d) { d.h.biBitCount = 7; }, sizeof(Dib)},
  };
  for (const auto& b : bad) {
    // A fresh copy for each case, so the damage of one does not carry over to the next.
    Dib d = dib;
    b.spoil(d);
    EXPECT_EQ(Ops().picture(6, &d, uint32_t(b.size)), -3) << b.what;
  }
  EXPECT_EQ(Ops().picture(6, nullptr, 0), -3);
}

// A screen that shows a print preview takes the preview's palette mapped to
// its own colours when they all come out gray, and then shows pictures in
// grays; a colour screen, or a screen without a preview, keeps the built-in
// palette.
TEST(DeviceOnScreen, AGrayScreenUnderAPreviewMapsThePaletteAndGraysPictures) {
  PreviewRecord preview{};
  MemoryTarget mono(16, 16, 1), colour(16, 16, 24);
  const struct {
    HDC dc;
    bool withPreview, gray;
  } cases[] = {{mono.dc, true, true}, {colour.dc, true, false}, {mono.dc, false, false}};
  for (const auto& c : cases) {
    // Set before the selection, which is when the device decides about gray.
    viewtest::g_preview = c.withPreview ? &preview : nullptr;
    SelectDrawing(c.dc, kModePane, 16, 16);
    EXPECT_EQ(Device().grayPreview, c.gray) << "preview " << c.withPreview;
    if (c.gray) {
      // A device in gray works on its own mapped entries and must leave the shared built-in
      // palette alone.
      EXPECT_NE(Device().palette, BuiltinPalette());
      for (int i = 0; i < kPaletteSize; ++i) {
        const PALETTEENTRY& e = Device().palette[i];
        ASSERT_TRUE(e.peRed == e.peGreen && e.peGreen == e.peBlue) << "entry " << i;
      }
    } else {
      EXPECT_EQ(Device().palette, BuiltinPalette());
    }
    DeselectDevice();
  }
  // The same screen selected again after the preview has gone takes the
  // built-in palette back.
  viewtest::g_preview = &preview;
  SelectDrawing(mono.dc, kModePane, 16, 16);
  ASSERT_TRUE(Device().grayPreview);
  // The context is the same as before, so a selection that skipped known contexts entirely would
  // keep the gray palette. Clearing the pointer also keeps it from outliving the local record.
  viewtest::g_preview = nullptr;
  DeviceSelect(mono.dc, kModePane);
  EXPECT_FALSE(Device().grayPreview);
  EXPECT_EQ(Device().palette, BuiltinPalette());
  DeselectDevice();

  // A one-colour picture of pure red turns the gray (6 g + 3 r + b) / 10.
  struct Dib {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
    uint8_t bits[8];
  } dib{};
  dib.h.biSize = sizeof dib.h;
  dib.h.biWidth = 2;
  dib.h.biHeight = 2;
  dib.h.biPlanes = 1;
  dib.h.biBitCount = 1;
  dib.h.biClrUsed = 2;
  // Both colour table entries are red, so the picture is red whatever its bits say, and one pixel
  // is enough to check it.
  dib.colours[0] = RGBQUAD{0, 0, 255, 0};   // red (blue, green, red)
  dib.colours[1] = RGBQUAD{0, 0, 255, 0};
  const struct {
    bool gray;
    // For pure red the formula gives 3 * 255 / 10 = 76.5, cut to 76.
    COLORREF want;
  } pictures[] = {{false, RGB(255, 0, 0)}, {true, RGB(76, 76, 76)}};
  for (const auto& p : pictures) {
    SelectDrawing(colour.dc, kModePane, 16, 16);
    // Set by hand after the selection, since selecting a colour screen would set it to false; this
    // tests the picture code apart from the palette.
    Device().grayPreview = p.gray;
    Ops().rectMap(0, 0, 16, 16, -1);
    ASSERT_EQ(Ops().picture(6, &dib, sizeof dib), 0);
    EXPECT_EQ(colour.at(8, 8), p.want) << "gray " << p.gray;
    // The grays have to be worked out in a copy of the colour table, because the caller's picture
    // may be drawn again on a colour device.
    EXPECT_EQ(dib.colours[0].rgbRed, 255) << "the picture itself is not changed";
    DeselectDevice();
  }
}
