// A job through the GDI device to a PostScript pseudo-printer that writes
// its file; Ghostscript renders the file, and the picture is compared with
// the golden one.
#include <gtest/gtest.h>
#include <win/gdidriver.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "devops.h"
#include "printer.h"
#include "printjob_internal.h"
#include "printjob_seams.h"
#include "printjob_support.h"

namespace {

// The pseudo-printer: 72 dots an inch, one PostScript page per frame, y
// turned upward.
struct PsFile {
  // Set when a device context is created on the driver and null again once it is deleted; the
  // drawing callbacks write to it without a check.
  std::FILE* f = nullptr;
  int pages = 0;
  // True from a page's %%Page comment until its showpage.
  bool pageOpen = false;
};
PsFile g_ps;
constexpr int kPageW = 612, kPageH = 792;

void psColour(COLORREF c) {
  // A COLORREF keeps red in its lowest byte, so 0x000000FF is written as "1.000 0.000 0.000".
  std::fprintf(g_ps.f, "%.3f %.3f %.3f setrgbcolor\n", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
               ((c >> 16) & 0xFF) / 255.0);
}
// Drawing callbacks call this before they write, so the page comment comes ahead of the page's
// first mark; further calls on the same page do nothing.
void pageOpen() {
  if (g_ps.pageOpen) return;
  g_ps.pageOpen = true;
  std::fprintf(g_ps.f, "%%%%Page: %d %d\n", g_ps.pages + 1, g_ps.pages + 1);
}
// Device y grows downward from the top edge and PostScript y upward from the bottom: 0 becomes
// 792.
int Y(int y) { return kPageH - y; }

const GDIDRIVER kPsDriver = {
    [](const char*, const char* output, const void*, GDIDEVICECAPS* caps) -> void* {
      // At 72 dots an inch a dot equals one PostScript unit, so coordinates go into the file
      // unscaled; 612 by 792 is a page of 8.5 by 11 inches.
      caps->width = kPageW;
      caps->height = kPageH;
      caps->dpi_x = caps->dpi_y = 72;
      caps->num_colors = 256;
      caps->bits_pixel = 8;
      caps->planes = 1;
      g_ps.f = std::fopen(output, "w");
      if (!g_ps.f) return nullptr;
      std::fprintf(g_ps.f, "%%!PS-Adobe-3.0\n%%%%BoundingBox: 0 0 %d %d\n", kPageW, kPageH);
      // The only font the file selects: text comes out in 10 point Helvetica whatever font the job
      // chose.
      std::fprintf(g_ps.f, "/Helvetica findfont 10 scalefont setfont\n");
      return &g_ps;
    },
    [](void*) {
      if (g_ps.f) std::fclose(g_ps.f);
      g_ps.f = nullptr;
    },
    [](void*, int escape, int, const void*, void*) {
      if (escape == NEWFRAME) {
        // A frame on which nothing was drawn still gets its page comment before showpage.
        pageOpen();
        std::fprintf(g_ps.f, "showpage\n");
        g_ps.pageOpen = false;
        ++g_ps.pages;
      }
      return 1;
    },
    nullptr,
    [](void*, const GDIDRVSTATE*, const POINT* pts, int n, const GDIDRVPEN* pen) {
      if (n < 2 || pen->style == PS_NULL) return;
      pageOpen();
      psColour(pen->color);
      // A pen of width 0 is written as 1, because PostScript takes 0 as the thinnest line the
      // device can draw, which would change with the rendering resolution.
      std::fprintf(g_ps.f, "%d setlinewidth %d %d moveto", pen->width > 0 ? pen->width : 1, int(pts[0].x),
                   Y(pts[0].y));
      for (int i = 1; i < n; ++i) std::fprintf(g_ps.f, " %d %d lineto", int(pts[i].x), Y(pts[i].y));
      std::fprintf(g_ps.f, " stroke\n");
    },
    nullptr,
    [](void*, const GDIDRVSTATE*, const RECT* r, const GDIDRVPEN*, const GDIDRVBRUSH* brush) {
      if (!brush || brush->style == BS_NULL) return;
      pageOpen();
      psColour(brush->color);
      // rectfill wants the lower left corner, hence the flipped bottom: left 50, top 100, right
      // 90, bottom 120 gives "50 672 40 20 rectfill". The pen is ignored, so no outline is drawn.
      std::fprintf(g_ps.f, "%d %d %d %d rectfill\n", int(r->left), Y(r->bottom), int(r->right - r->left),
                   int(r->bottom - r->top));
    },
    nullptr,
    nullptr,
    [](void*, const GDIDRVSTATE*, const RECT* r, const GDIDRVBRUSH* brush, DWORD) {
      if (!brush || brush->style == BS_NULL) return;
      pageOpen();
      psColour(brush->color);
      std::fprintf(g_ps.f, "%d %d %d %d rectfill\n", int(r->left), Y(r->bottom), int(r->right - r->left),
                   int(r->bottom - r->top));
    },
    [](void*, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int*, const GDIDRVFONT* font, UINT,
       const RECT*) {
      pageOpen();
      psColour(st->text);
      std::string text;
      for (int i = 0; i < n; ++i) {
        // Parentheses and backslashes delimit or escape inside a PostScript string, so "a(b" is
        // written as "a\(b".
        if (s[i] == '(' || s[i] == ')' || s[i] == '\\') text += '\\';
        text += s[i];
      }
      // The incoming y is taken as the top of the text while show starts at the baseline, so the
      // ascent is added before the flip: y 100 with ascent 8 gives 684. The spacing array and the
      // rectangle are not used.
      std::fprintf(g_ps.f, "%d %d moveto (%s) show\n", x, Y(y + (font ? font->ascent : 8)), text.c_str());
    },
    nullptr,
    nullptr,
    nullptr,
};

struct PsSeams {
  static HDC dc;
};
// Static because the seams are plain function pointers and their lambdas can capture nothing; the
// opening seam stores the context and the information seam hands out the same one.
HDC PsSeams::dc = 0;
// Read when the job opens its printer, so it must be set before RunPrintJob.
std::string g_output;

const PrintJobSeams kPsSeams = {
    [](PageSettings*, const char*) -> HDC {
      PsSeams::dc = CreateDC("PSTEST", "PostScript Test", g_output.c_str(), nullptr);
      return PsSeams::dc;
    },
    [](HDC dc) { return DeleteDC(dc) ? 1 : 0; },
    [](PageSettings*) -> HDC { return PsSeams::dc; },
    [](HDC, PageSettings*) { return 0; },
    [] { return 0; },
    [](HDC) { return 1; },
    [](HDC) { return 1; },
    [](HDC) { return 1; },
    [](HDC dc) { return DeleteDC(dc) ? 1 : 0; },
    [] { return 0; },
    [](HDC dc) {
      // A failed selection is reported as 1 before any operation is replaced or the job's context
      // is set.
      if (DeviceSelect(dc, kModePrinter)) return 1;
      Ops().pageBegin = [](const char*, const uint8_t*, int16_t, int16_t) { return 0; };
      Ops().pageEnd = [] { return PrintPageEnd(); };
      Ops().documentEnd = [] { return 0; };
      PrintJobDCSet(dc);
      return 0;
    },
    [] { PrintJobDCSet(0); },
    [](const char*) { return 0; },
    [](const char*) { return 1; },
    [](const char*) {},
    [](uint16_t, uint16_t) {},
    [](char*, int) -> char* { return nullptr; },
    nullptr, nullptr, nullptr};

// Reads in binary so that the pictures can be compared byte for byte; if the file can't be opened,
// the output string is left as it was.
bool readFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// Prints the fake sheet's range A1:D6 through the pseudo-printer and renders
// the file by Ghostscript at the resolution; compares the picture with
// tests/golden/<name>.png (VLX_GOLDEN_WRITE=1 writes it).
void renderAndCompare(FakeSheet& sheet, PrintFixtureSet& fixture, const std::string& name, int dpi) {
  ASSERT_TRUE(GdiRegisterDriver("PSTEST", &kPsDriver));
  const std::string dir = VLX_TEST_TMP;
  std::system(("mkdir -p " + dir).c_str());
  g_output = dir + "/" + name + ".ps";
  g_ps.pages = 0;
  sheet.install();
  PrintJobSeamsSet(&kPsSeams);
  const int result = RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0);
  // The seams, sheet operations and driver are taken out before the first check on the result,
  // since a failing ASSERT returns at once and would leave them in force for later tests.
  PrintJobSeamsSet(nullptr);
  PrintSheetOpsSet(nullptr);
  GdiRegisterDriver("PSTEST", nullptr);
  (void)fixture;
  ASSERT_EQ(result, 3);
  EXPECT_EQ(g_ps.pages, 1);
  const std::string png = dir + "/" + name + ".png";
  // One alpha bit turns anti-aliasing off, so edges have no blended greys. At 36 dots an inch the
  // page is 306 by 396 pixels.
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r" + std::to_string(dpi) +
                              " -dTextAlphaBits=1 -dGraphicsAlphaBits=1 -sOutputFile=" + png + " " + g_output;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string got, want;
  ASSERT_TRUE(readFile(png, &got));
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  // With the variable set the run replaces the golden picture and returns without comparing.
  if (std::getenv("VLX_GOLDEN_WRITE")) {
    std::ofstream(golden, std::ios::binary) << got;
    return;
  }
  ASSERT_TRUE(readFile(golden, &want)) << golden;
  // Whole PNG files are compared, so a change in their encoding fails too, even with equal pixels.
  // EXPECT_TRUE keeps the binary contents out of the failure message.
  EXPECT_TRUE(got == want) << "the rendered page differs from " << golden << "; see " << png;
}

TEST(PrintPostScript, AJobRendersUnderGhostscriptToTheGoldenPicture) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
  FakeSheet sheet;
  PrintFixtureSet fixture;
  fixture.addRange(0, 0, 0, 3, 0, 5);
  sheet.label(0, 0, 0, '\'', "Quarterly figures");
  for (int r = 1; r <= 5; ++r)
    for (int c = 0; c < 4; ++c) {
      // The value shows its place: row 3, column 2 holds 32.
      sheet.number(0, c, r, r * 10 + c, std::to_string(r * 10 + c));
      PrintCellStyle& s = sheet.style(0, c, r);
      for (int e = 0; e < 4; ++e) s.edgeStyle[e] = 1;
    }
  // Must follow the loop, which sets each edge of these cells to 1.
  sheet.style(0, 0, 1).edgeStyle[kEdgeTop] = 3;
  std::snprintf(fixture.set.header, sizeof fixture.set.header, "Page #||Report");
  renderAndCompare(sheet, fixture, "postscript_job", 36);
}

// A box of double lines with joined corners, a shaded cell with its drop
// shadow beside and below it, and a label in the box.
TEST(PrintPostScript, DoubleLinesAndADropShadowRenderUnderGhostscript) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
  FakeSheet sheet;
  PrintFixtureSet fixture;
  fixture.addRange(0, 0, 0, 3, 0, 5);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) {
      sheet.label(0, c, r, '\'', r == 1 && c == 1 ? "Boxed" : "");
      PrintCellStyle& s = sheet.style(0, c, r);
      // Only the outer edges of the two by two block get style 2; its first cell, for instance,
      // gets top and left, and the lines inside stay unset.
      if (r == 1) s.edgeStyle[kEdgeTop] = 2;
      if (r == 2) s.edgeStyle[kEdgeBottom] = 2;
      if (c == 1) s.edgeStyle[kEdgeLeft] = 2;
      if (c == 2) s.edgeStyle[kEdgeRight] = 2;
    }
  sheet.label(0, 1, 4, '\'', "Shadow");
  PrintCellStyle& shaded = sheet.style(0, 1, 4);
  shaded.pattern = 2;    // solid in the foreground colour
  shaded.shadeFore = 4;
  shaded.shadow = 1;
  // The height word carries the shadow flag beside the height 14, and its key is the sheet and row
  // of the shaded cell.
  sheet.heights[{0, 4}] = uint16_t(14 | kRowShadow);
  renderAndCompare(sheet, fixture, "postscript_lines", 72);
}

}  // namespace
