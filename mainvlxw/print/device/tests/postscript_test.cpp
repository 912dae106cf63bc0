// The PostScript a gradient fill sends, captured line by line from a pseudo
// PostScript driver's pass-through escape, and the device's own bands when
// the driver takes no pass-through text.
#include <gtest/gtest.h>
#include <win/gdidriver.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "devops.h"
#include "postscript.h"

namespace {

// The driver callbacks are plain functions without access to the fixture, so they record into this
// one global, which SetUp replaces whole before a test. passThrough is the switch a test sets; the
// other fields hold what the driver was sent.
struct Capture {
  std::vector<std::string> lines;
  bool passThrough = true;
  int queries = 0;
  int badFrames = 0;
  int fills = 0;
  std::vector<int> escapes;
} g_cap;

const GDIDRIVER kCaptureDriver = {
    [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
      // At 72 dpi one device unit is one PostScript point, so the coordinates in the expected text
      // equal those passed to the fill.
      caps->width = 612;
      caps->height = 792;
      caps->dpi_x = caps->dpi_y = 72;
      caps->num_colors = 256;
      caps->bits_pixel = 8;
      caps->planes = 1;
      return &g_cap;
    },
    [](void*) {},
    [](void*, int escape, int size, const void* in, void*) {
      g_cap.escapes.push_back(escape);
      if (escape == QUERYESCSUPPORT) {
        ++g_cap.queries;
        const uint8_t* b = static_cast<const uint8_t*>(in);
        // The escape asked about arrives as a low byte and a high byte. The answer is 1 for
        // PASSTHROUGH alone, and 0 even for that while passThrough is off.
        return (b[0] | b[1] << 8) == PASSTHROUGH && g_cap.passThrough ? 1 : 0;
      }
      if (escape == PASSTHROUGH) {
        if (!g_cap.passThrough) return -1;
        const uint8_t* b = static_cast<const uint8_t*>(in);
        const int count = b[0] | b[1] << 8;
        // A frame is a count word, then that many bytes ending in CR LF. "end" arrives with count
        // 5 and size 7, and three characters are kept. The count is tested before the bytes are
        // indexed, since a count below 2 has no room for the line end. A malformed frame is
        // counted, not stored.
        if (count + 2 != size || count < 2 || b[2 + count - 2] != '\r' || b[2 + count - 1] != '\n') ++g_cap.badFrames;
        else g_cap.lines.emplace_back(reinterpret_cast<const char*>(b + 2), size_t(count - 2));
        return count;
      }
      return 1;
    },
    nullptr,
    nullptr,
    [](void*, const GDIDRVSTATE*, const POINT*, const int*, int, const GDIDRVPEN*, const GDIDRVBRUSH*) {
      ++g_cap.fills;
    },
    [](void*, const GDIDRVSTATE*, const RECT*, const GDIDRVPEN*, const GDIDRVBRUSH*) { ++g_cap.fills; },
    nullptr,
    nullptr,
    [](void*, const GDIDRVSTATE*, const RECT*, const GDIDRVBRUSH*, DWORD) { ++g_cap.fills; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The red value sits in the low byte of a COLORREF, so RGB(255, 128, 0) gives 255, 128 and 0 in
// that order. An empty suffix names the starting colour, "2" the colour the gradient ends in.
std::string rgbLine(const char* suffix, COLORREF c) {
  char line[128];
  std::snprintf(line, sizeof line, "/L_r%s %d 255 div def /L_g%s %d 255 div def /L_b%s %d 255 div def", suffix,
                int(c & 0xFF), suffix, int((c >> 8) & 0xFF), suffix, int((c >> 16) & 0xFF));
  return line;
}

// Both procedures paint a unit square that translate and scale have fitted to the box: 256
// strokes, each 1/256 wide, with the colour stepped after each. A step is 1/255 of the difference,
// so the 256th stroke has the end colour exactly. L_FV moves along x and L_FH along y.
const std::vector<std::string> kDictionary = {
    "/VXPS 30 dict def VXPS begin",
    "/Lm/moveto load def/Ll/lineto load def",
    "/L_FV",
    "{translate scale L_dx setlinewidth 256 { L_r L_g L_b setrgbcolor",
    "0 0 Lm 0 1 Ll stroke L_dx 0 translate",
    "/L_r L_r L_dr add def /L_g L_g L_dg add def /L_b L_b L_db add def",
    "} repeat } def",
    "/L_FH",
    "{translate scale L_dx setlinewidth 256 { L_r L_g L_b setrgbcolor",
    "0 0 Lm 1 0 Ll stroke 0 L_dx translate",
    "/L_r L_r L_dr add def /L_g L_g L_dg add def /L_b L_b L_db add def",
    "} repeat } def",
};

class PostScript : public ::testing::Test {
 protected:
  HDC dc = 0;
  void SetUp() override {
    g_cap = Capture{};
    ASSERT_TRUE(GdiRegisterDriver("PSCAP", &kCaptureDriver));
    dc = CreateDC("PSCAP", "Capture", nullptr, nullptr);
    ASSERT_TRUE(dc);
    ASSERT_EQ(DeviceSelect(dc, kModePrinter), 0);
    PsJobBegin(dc);
    DeviceAttrs().fill = 255;
    DeviceAttrs().background = 15;
  }
  void TearDown() override {
    // The device layer lets go of the context before it is deleted, and the driver is unregistered
    // last, when no context uses it.
    DeviceSelect(0, 0);
    DeleteDC(dc);
    GdiRegisterDriver("PSCAP", nullptr);
  }
  // Clears the captured lines but not the query or frame counts, and returns a copy, so a test can
  // compare several fills.
  std::vector<std::string> rectFill(int pattern) {
    g_cap.lines.clear();
    DeviceAttrs().pattern = int16_t(pattern);
    EXPECT_EQ(PsGradientFillRect(10, 20, 100, 50), 1);
    return g_cap.lines;
  }
};

TEST_F(PostScript, AGradientRectangleInsideThePageSendsThisText) {
  std::vector<std::string> want = {"/L_saveobj save def"};
  want.insert(want.end(), kDictionary.begin(), kDictionary.end());
  // Width and height become corners here: 10 + 100 = 110 and 20 + 50 = 70. The fill call takes the
  // box as size first, then origin, because translate pops its operands before scale does.
  const std::vector<std::string> tail = {
      "newpath", "10 20 Lm", "110 20 Ll", "110 70 Ll", "10 70 Ll", "10 20 Ll", "closepath clip newpath",
      rgbLine("", PaletteColorGet(255)), rgbLine("2", PaletteColorGet(15)),
      "/L_dr L_r2 L_r sub 255 div def", "/L_dg L_g2 L_g sub 255 div def", "/L_db L_b2 L_b sub 255 div def",
      "/L_dx 1 256 div def", "100 50 10 20 L_FV", "end", "L_saveobj restore"};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(rectFill(60), want);
  EXPECT_EQ(g_cap.badFrames, 0);
  // With equal colours the text could not show which attribute supplies which end.
  EXPECT_NE(PaletteColorGet(255), PaletteColorGet(15));
}

TEST_F(PostScript, RightToLeftIsLeftToRightWithTheColoursExchanged) {
  std::vector<std::string> left = rectFill(60), right = rectFill(61);
  ASSERT_EQ(left.size(), right.size());
  const auto r = std::find(left.begin(), left.end(), rgbLine("", PaletteColorGet(255))) - left.begin();
  // A failed search would give the index past the end; this stops the test before the two lines
  // are touched.
  ASSERT_LT(size_t(r + 1), left.size());
  std::swap(left[size_t(r)], left[size_t(r + 1)]);
  left[size_t(r)] = rgbLine("", PaletteColorGet(15));
  left[size_t(r + 1)] = rgbLine("2", PaletteColorGet(255));
  EXPECT_EQ(left, right);
  const std::vector<std::string> down = rectFill(62);
  // The last three lines are the fill call, "end" and the restore, so the call is third from the
  // end.
  EXPECT_EQ(down[down.size() - 3], "100 50 10 20 L_FH");
}

TEST_F(PostScript, APolygonOutsideTheClipSendsNothing) {
  DeviceAttrs().pattern = 60;
  const POINT outside[3] = {{700, 10}, {800, 10}, {750, 60}};
  EXPECT_EQ(PolygonClipTest(outside, 3), 0);
  EXPECT_EQ(PsGradientFillPolygon(outside, 3, nullptr), 0);
  EXPECT_TRUE(g_cap.lines.empty());
}

TEST_F(PostScript, APolygonPartlyInsideIsClippedToTheDeviceRectangleFirst) {
  DeviceAttrs().pattern = 63;
  const POINT across[3] = {{600, 10}, {700, 10}, {650, 60}};
  EXPECT_EQ(PolygonClipTest(across, 3), 1);
  EXPECT_EQ(PsGradientFillPolygon(across, 3, nullptr), 1);
  const std::vector<std::string>& l = g_cap.lines;
  ASSERT_GT(l.size(), 20u);
  const std::vector<std::string> clip = {"newpath", "0 0 Lm", "612 0 Ll", "612 792 Ll", "0 792 Ll",
                                         "closepath clip newpath", "newpath", "600 10 Lm"};
  // One save line and twelve dictionary lines come first, so the clip path starts at index 13. The
  // device rectangle is clipped before the polygon's own path begins at 600 10.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 13, l.begin() + 21), clip);
  // The gradient still spans the polygon's full box, 600 to 700, although the page ends at 612;
  // the clip does the cutting, so the colours are not squeezed.
  EXPECT_EQ(l[l.size() - 3], "100 50 600 10 L_FH");
}

TEST_F(PostScript, TwoFillsEachCarryTheWholeDictionary) {
  rectFill(60);
  const std::vector<std::string> first = g_cap.lines;
  DeviceAttrs().pattern = 62;
  g_cap.lines.clear();
  PsGradientFillRect(10, 20, 100, 50);
  PsGradientFillRect(200, 300, 10, 10);
  const std::vector<std::string>& l = g_cap.lines;
  ASSERT_EQ(l.size(), 2 * first.size());
  // The second fill starts where the first one's text would end. Each must carry its own
  // definitions because the restore at its end discards them.
  for (size_t start : {size_t(0), first.size()}) {
    EXPECT_EQ(l[start], "/L_saveobj save def");
    EXPECT_EQ(std::vector<std::string>(l.begin() + long(start) + 1, l.begin() + long(start) + 13), kDictionary);
    EXPECT_EQ(l[start + first.size() - 1], "L_saveobj restore");
  }
  EXPECT_EQ(g_cap.queries, 1) << "the driver is asked once per job";
}

TEST_F(PostScript, ADriverWithoutPassThroughGetsTheDevicesOwnBands) {
  g_cap.passThrough = false;
  // The driver's answer is held for a job, so a new job has to begin before the changed switch
  // counts.
  PsJobBegin(dc);
  DeviceAttrs().pattern = 60;
  EXPECT_EQ(PsGradientFillRect(10, 20, 100, 50), 0);
  EXPECT_TRUE(g_cap.lines.empty());
  WindowSizeSet(612, 792);
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(612, 792, 0);
  Device().printerLanguage = 3;
  Device().gradient = 1;
  DeviceAttrs().pattern = 60;
  // Setting up the graphics may draw, so the count starts again just before the fill.
  g_cap.fills = 0;
  // RectFill takes two corners where the PostScript fill takes a size: this is the same 100 by 50
  // rectangle.
  RectFill(10, 20, 110, 70);
  EXPECT_GE(g_cap.fills, kGradientBands) << "the gradient is drawn in bands";
  EXPECT_TRUE(g_cap.lines.empty());
}

TEST_F(PostScript, APathIsBegunAndEndedThroughTheDriversEscapes) {
  DeviceAttrs().pattern = 1;
  g_cap.escapes.clear();
  PsPathBegin();
  EXPECT_EQ(PsPathState(), 3);
  PsPathMoveTo(0, 0);
  PsPathLineTo(10, 0);
  PsPathCurveTo(20, 0, 20, 10, 10, 10);
  PsPathEnd(4);
  EXPECT_EQ(PsPathState(), 0);
  // Five path calls lead to four escapes, so not every call reaches the driver's escape entry.
  const std::vector<int> want = {kEscBeginPath, kEscSetPolyMode, kEscEndPath, kEscSetPolyMode};
  EXPECT_EQ(g_cap.escapes, want);
  g_cap.escapes.clear();
  PsZeroPopRequest();
  PsClipPathBegin();
  PsClipPathEnd();
  // The whole list is compared: "0 pop" is the single line of text in this test, and it goes out
  // ahead of the clip path's escapes.
  EXPECT_EQ(g_cap.lines, std::vector<std::string>{"0 pop"});
  EXPECT_EQ(g_cap.escapes, (std::vector<int>{PASSTHROUGH, kEscClipToPath, kEscBeginPath, kEscEndPath,
                                             kEscClipToPath, kEscClipToPath}));
}

}  // namespace
