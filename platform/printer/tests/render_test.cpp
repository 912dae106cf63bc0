// A test page printed through PSCRIPT to a file renders under Ghostscript,
// at a fixed resolution, to the golden picture: shapes, pens, brushes, a
// picture, text in the faces GDI chose (embedded from their files), and
// PostScript passed through.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "printer_fixture.h"
#include "spool.h"
#include "testpng.h"

namespace {

// The escape's block is a 16-bit count in host byte order followed by the bytes, so `text` may
// hold at most 65535. The 106 bytes TestPage sends make a block of 108.
void Pass(HDC dc, const std::string& text) {
  std::string block(2, '\0');
  const uint16_t n = uint16_t(text.size());
  std::memcpy(block.data(), &n, 2);
  block += text;
  Escape(dc, PASSTHROUGH, int(block.size()), block.data(), nullptr);
}

// The golden picture is compared pixel by pixel, so a change to a shape, colour, position or text
// here needs a new golden file.
void TestPage(HDC dc) {
  HPEN thick = CreatePen(PS_SOLID, 4, RGB(0, 0, 160));
  HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(200, 0, 0));
  SelectObject(dc, thick);
  SelectObject(dc, green);
  Rectangle(dc, 20, 20, 220, 120);
  SelectObject(dc, hatch);
  Ellipse(dc, 260, 20, 460, 120);
  SelectObject(dc, dashed);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, 20, 150, 220, 230, 40, 40);
  // Arcs run counter-clockwise, here from the right end (460,200) to the left end (260,200), which
  // draws the upper half of the ellipse.
  Arc(dc, 260, 150, 460, 250, 460, 200, 260, 200);
  // The five points are joined in an order that crosses itself, so ALTERNATE leaves the pentagon
  // in the middle unfilled.
  const POINT star[] = {{360, 270}, {390, 360}, {310, 305}, {410, 305}, {330, 360}};
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, green);
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, star, 5);

  LOGFONT lf{};
  lf.lfHeight = -30;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT sans = CreateFontIndirect(&lf);
  lf.lfHeight = -24;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "Times New Roman");
  HFONT serif = CreateFontIndirect(&lf);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, sans);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 20, 270, "Velox 1,234.50", 14);
  SelectObject(dc, serif);
  SetTextColor(dc, RGB(128, 0, 128));
  // Two bytes above 127 test the character encoding; the parentheses and the backslash are special
  // inside a PostScript string and must arrive as text.
  TextOut(dc, 20, 320, "Caf\xE9 \x80 (a) \\b", 13);

  // A picture: a 4 x 4 checker of two colours, stretched.
  HDC mem = CreateCompatibleDC(dc);
  // Made from `dc`, not `mem`: a new memory context holds a monochrome bitmap, and one compatible
  // with it would lose the two colours.
  HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ old = SelectObject(mem, bm);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ::SetPixel(mem, x, y, (x + y) % 2 ? RGB(255, 200, 0) : RGB(0, 120, 255));
  // Each source pixel becomes a block of 20 x 20 device units.
  StretchBlt(dc, 20, 380, 80, 80, mem, 0, 0, 4, 4, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);

  // PostScript of the program's own, in device units.
  Pass(dc, "gsave 0.5 setgray newpath 140 380 moveto 80 0 rlineto 0 80 rlineto -80 0 rlineto closepath fill grestore\r\n");

  SelectObject(dc, GetStockObject(BLACK_PEN));
  // `green` is still selected at this point; a stock brush takes its place before it is deleted.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(thick);
  DeleteObject(dashed);
  DeleteObject(green);
  DeleteObject(hatch);
  DeleteObject(sans);
  DeleteObject(serif);
}

TEST(Render, ATestPageRendersUnderGhostscriptToTheGoldenPicture) {
  if (spool::Run({"gs", "--version"}, nullptr, 0, nullptr) != 0) GTEST_SKIP() << "Ghostscript is not installed";
  const std::string dir = DosFolderMake("RENDER");
  const std::string file = dir + "\\TEST.PS";
  DriverEntries d = DriverLoad("PSCRIPT");
  DEVMODE dm{};
  // DM_COPY fills `dm` with the driver's settings, so only the fields changed afterwards differ
  // from them.
  d.extDeviceMode(0, d.module, &dm, "Render Printer", "FILE:", nullptr, nullptr, DM_COPY);
  dm.dmPrintQuality = dm.dmYResolution = 75;
  HDC dc = CreateDC("PSCRIPT", "Render Printer", file.c_str(), &dm);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(Escape(dc, STARTDOC, 9, "Test page", nullptr), 1);
  TestPage(dc);
  ASSERT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);

  const std::string png = TestHostPath("test_page.png");
  const std::string ps = DosPathToHostString(file.c_str());
  // One alpha bit turns smoothing off for text and graphics, which keeps edges hard and the
  // picture comparable byte for byte.
  ASSERT_EQ(spool::Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r50",
                        "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", "-sOutputFile=" + png, ps},
                       nullptr, 0, nullptr),
            0)
      << "Ghostscript refused the job";
  std::vector<uint8_t> got, want;
  int w = 0, h = 0, gw = 0, gh = 0;
  ASSERT_TRUE(ReadPng(png, &got, &w, &h));
  // Letter paper at 50 dpi: 8.5 x 50 = 425 and 11 x 50 = 550.
  EXPECT_EQ(w, 425);
  EXPECT_EQ(h, 550);
  const std::string golden = std::string(VLX_TEST_DATA) + "/golden/test_page.png";
  // The new golden file is written before it is read back, so an updating run compares the picture
  // with itself; look at the file before keeping it.
  if (std::getenv("VLX_UPDATE_GOLDEN")) WritePng(golden, got, w, h);
  ASSERT_TRUE(ReadPng(golden, &want, &gw, &gh));
  // The sizes must agree first, because ComparePixels is given only the bytes and no width or
  // height.
  ASSERT_EQ(gw, w);
  ASSERT_EQ(gh, h);
  const PixelDiff diff = ComparePixels(got, want);
  EXPECT_EQ(diff.count, 0) << "first at " << diff.first << "; the picture is " << png;
}

}  // namespace

namespace {

// Landscape: the device's page runs along the paper's length, its top-left
// corner at the paper's lower left (the page is read turned a quarter
// clockwise), and everything drawn stays on the paper.
TEST(Render, ALandscapePageLiesAcrossThePaper) {
  if (spool::Run({"gs", "--version"}, nullptr, 0, nullptr) != 0) GTEST_SKIP() << "Ghostscript is not installed";
  const std::string dir = DosFolderMake("LANDSCAP");
  const std::string file = dir + "\\WIDE.PS";
  DriverEntries d = DriverLoad("PSCRIPT");
  DEVMODE dm{};
  d.extDeviceMode(0, d.module, &dm, "Render Printer", "FILE:", nullptr, nullptr, DM_COPY);
  dm.dmPrintQuality = dm.dmYResolution = 75;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDC("PSCRIPT", "Render Printer", file.c_str(), &dm);
  ASSERT_NE(dc, 0);
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "Wide", nullptr), 1);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Without a pen the fill stops one unit short of the right and bottom edges, so 151 x 76 covers
  // 150 x 75 units, 2 x 1 inches at 75 dpi.
  Rectangle(dc, 0, 0, 151, 76);  // 2 x 1 inches at the printable corner
  // No NEWFRAME was sent, so the page reaches the file only if ENDDOC finishes it.
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  const std::string png = TestHostPath("wide.png");
  ASSERT_EQ(spool::Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
                        "-sOutputFile=" + png, DosPathToHostString(file.c_str())},
                       nullptr, 0, nullptr),
            0);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(png, &px, &w, &h));
  // The paper itself stays upright: at 72 dpi a pixel is a point, and Letter is 612 x 792.
  ASSERT_EQ(w, 612);
  ASSERT_EQ(h, 792);
  int inside = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Three bytes a pixel; the first is enough to tell black from white.
      const bool dark = px[size_t(y * w + x) * 3] < 128;
      // Turned, the 2 inches run up the paper and the 1 inch across it: 72 x 144 pixels, about 18
      // from the left and lower edges, so roughly x 18 to 90 and y 630 to 774. `box` lies about 2
      // pixels within that and `near` about 2 beyond; the band between them is not judged, which
      // leaves room for rounding at the edges.
      const bool box = x >= 20 && x < 88 && y >= 632 && y < 772;  // a pixel inside the rectangle's edges
      const bool near = x >= 16 && x < 92 && y >= 628 && y < 776;
      if (dark && box) ++inside;
      if (dark && !near) ++outside;
    }
  // Every pixel of `box` must be dark: 88 - 20 = 68 across and 772 - 632 = 140 down.
  EXPECT_EQ(inside, 68 * 140);
  EXPECT_EQ(outside, 0);
}

}  // namespace
