// Fonts and text: the mapping of Windows faces onto the pinned face files,
// exact metrics and extents, alignment, ExtTextOut, DrawText and tabs.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "golden.h"

namespace {

// Checks font selection and text output: which face a requested name maps to, exact metrics,
// extents, alignment, tabs, enumeration and loadable raster fonts. Tests that only measure use an
// information context from CreateIC; those that look at ink draw on a TestSurface. FontSel creates
// a font, selects it for one scope, then restores the old one and deletes its own. Extents come
// back packed in a DWORD, width in the low word and height in the high word. Font resources are
// shared by the whole process, so the tests that add them also remove them.
struct FontSel {
  HDC dc;
  HFONT f;
  HGDIOBJ old;
  // The members initialise in the order they are declared, dc, f, old, so f is a finished font
  // when SelectObject takes it. esc serves as both escapement and orientation, in tenths of a
  // degree: 900 turns the text by 90 degrees.
  FontSel(HDC d, int h, int weight, const char* face, BYTE italic = 0, int esc = 0)
      : dc(d), f(CreateFont(h, 0, esc, esc, weight, italic, 0, 0, 0, 0, 0, 0, 0, face)), old(SelectObject(d, f)) {}
  ~FontSel() {
    SelectObject(dc, old);
    DeleteObject(f);
  }
};

// One expected row: a request (face, height, weight) and what GetTextMetrics, GetTextFace and
// GetTextExtent must answer for it. A negative height asks for the character size, so -13 with a
// tmHeight of 15 leaves an internal leading of 2.
struct Metrics {
  const char* face;
  int height, weight;
  const char* shown;
  int tmHeight, tmAscent, tmDescent, tmInternal, tmExternal, tmAve, tmMax;
  // Family in the high nibble, flags in the low: 0x27 is swiss plus variable pitch, vector and
  // TrueType; 0x21 is swiss and variable pitch only, as Helv passes for a raster face; 0x36 has
  // the pitch bit clear, so it is fixed pitch.
  BYTE pitch_family;
  int extent;  // of "Hello, World"
};

// From Liberation Sans, Serif and Mono (fonts-liberation), the same on every run.
const Metrics kMetrics[] = {
    {"Arial", -13, FW_NORMAL, "Arial", 15, 12, 3, 2, 0, 6, 14, 0x27, 70},
    {"Helv", -11, FW_BOLD, "Helv", 12, 10, 2, 1, 0, 5, 12, 0x21, 64},
    {"Times New Roman", -16, FW_BOLD, "Times New Roman", 17, 14, 3, 1, 1, 7, 18, 0x17, 87},
    {"Courier New", 20, FW_NORMAL, "Courier New", 20, 15, 5, 2, 0, 11, 11, 0x36, 132},
    {"Univers (WN)", -13, FW_NORMAL, "Arial", 15, 12, 3, 2, 0, 6, 14, 0x27, 70},
};

TEST(gdi_Text, MetricsOfMappedFaces) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  for (const Metrics& m : kMetrics) {
    FontSel s(dc, m.height, m.weight, m.face);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The unary plus yields a plain int, so the macro binds no reference to a structure field and
    // BYTE fields print as numbers.
    EXPECT_EQ(+tm.tmHeight, m.tmHeight) << m.face;
    EXPECT_EQ(+tm.tmAscent, m.tmAscent) << m.face;
    EXPECT_EQ(+tm.tmDescent, m.tmDescent) << m.face;
    EXPECT_EQ(+tm.tmInternalLeading, m.tmInternal) << m.face;
    EXPECT_EQ(+tm.tmExternalLeading, m.tmExternal) << m.face;
    EXPECT_EQ(+tm.tmAveCharWidth, m.tmAve) << m.face;
    EXPECT_EQ(+tm.tmMaxCharWidth, m.tmMax) << m.face;
    EXPECT_EQ(+tm.tmWeight, m.weight) << m.face;
    EXPECT_EQ(+tm.tmPitchAndFamily, m.pitch_family) << m.face;
    EXPECT_EQ(+tm.tmOverhang, 0);
    EXPECT_EQ(+tm.tmDigitizedAspectX, 96);
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFace(dc, sizeof face, face), static_cast<int>(strlen(m.shown)));
    EXPECT_STREQ(face, m.shown);
    DWORD e = GetTextExtent(dc, "Hello, World", 12);
    EXPECT_EQ(LOWORD(e), m.extent) << m.face;
    EXPECT_EQ(HIWORD(e), m.tmHeight) << m.face;
    // The extent is the sum of the character widths.
    int w[256];
    ASSERT_TRUE(GetCharWidth(dc, 0, 255, w));
    int sum = 0;
    for (char c : std::string("Hello, World")) sum += w[static_cast<uint8_t>(c)];
    EXPECT_EQ(sum, m.extent) << m.face;
  }
  DeleteDC(dc);
}

TEST(gdi_Text, PositiveHeightIsTheCell) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // A positive height asks for the whole cell, ascent plus descent. The size is rounded to whole
  // pixels before the metrics are scaled from it, so the height may be off by one.
  for (int h : {10, 13, 16, 24, 40}) {
    FontSel s(dc, h, FW_NORMAL, "Arial");
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_NEAR(+tm.tmHeight, h, 1) << h;
    EXPECT_EQ(+tm.tmHeight, tm.tmAscent + tm.tmDescent);
  }
  {
    FontSel s(dc, -16, FW_NORMAL, "Arial");
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(+tm.tmHeight - tm.tmInternalLeading, 16);  // negative: the character height
  }
  DeleteDC(dc);
}

TEST(gdi_Text, StockSystemFont) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(+tm.tmHeight, 16);
  EXPECT_EQ(+tm.tmAveCharWidth, 7);
  EXPECT_EQ(+tm.tmWeight, FW_BOLD);
  SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(+tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // clear bit: fixed pitch
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteDC(dc);
}

TEST(gdi_Text, CharacterExtraAndJustification) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  FontSel s(dc, -13, FW_NORMAL, "Arial");
  DWORD base = GetTextExtent(dc, "a b c", 5);
  // Two pixels after each of the five characters, the last included: 5 * 2 = 10.
  SetTextCharacterExtra(dc, 2);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "a b c", 5)), LOWORD(base) + 10);
  SetTextCharacterExtra(dc, 0);
  SetTextJustification(dc, 5, 2);  // 5 pixels over the two blanks
  // Five does not divide by two, yet the sum must come out exact: no pixel may be lost to
  // rounding.
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "a b c", 5)), LOWORD(base) + 5);
  SetTextJustification(dc, 0, 0);
  EXPECT_EQ(GetTextExtent(dc, "a b c", 5), base);
  DeleteDC(dc);
}

TEST(gdi_Text, AlignmentAndCurrentPosition) {
  TestSurface t(200, 40);
  FontSel s(t.dc, -13, FW_NORMAL, "Arial");
  SetTextAlign(t.dc, TA_RIGHT | TA_BASELINE);
  TextOut(t.dc, 100, 20, "Wy", 2);
  // Ink left of x=100 only, and below the baseline (y's tail).
  bool right = false, below = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (t.at(x, y) != 0xFFFFFFu) {
        right |= x >= 100;
        below |= y > 20;
      }
  EXPECT_FALSE(right);
  EXPECT_TRUE(below);
  SetTextAlign(t.dc, TA_UPDATECP);
  MoveTo(t.dc, 10, 5);
  // With TA_UPDATECP the given (0,0) is ignored: text starts at the current position (10,5), and x
  // then moves on by the extent while y stays.
  TextOut(t.dc, 0, 0, "ab", 2);
  DWORD ext = GetTextExtent(t.dc, "ab", 2);
  EXPECT_EQ(GetCurrentPosition(t.dc), MAKELONG(static_cast<WORD>(10 + LOWORD(ext)), 5));
}

TEST(gdi_Text, ExtTextOutOpaqueClippedAndAdvances) {
  TestSurface t(60, 20);
  FontSel s(t.dc, -13, FW_NORMAL, "Arial");
  SetBkColor(t.dc, RGB(0, 0, 255));
  SetTextColor(t.dc, RGB(255, 255, 255));
  RECT r{5, 2, 25, 18};
  // Explicit advances put the three letters at x = 6, 16 and 26.
  int16_t dx[3] = {10, 10, 10};
  ExtTextOut(t.dc, 6, 2, ETO_OPAQUE | ETO_CLIPPED, &r, "MMM", 3, dx);
  EXPECT_EQ(t.at(5, 2), 0x0000FFu);
  EXPECT_EQ(t.at(24, 17), 0x0000FFu);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(t.at(25, y), 0xFFFFFFu) << y;  // nothing past the rectangle
  // The third M would start at 26: clipped away entirely.
  for (int y = 0; y < 20; ++y)
    for (int x = 26; x < 60; ++x) ASSERT_EQ(t.at(x, y), 0xFFFFFFu);
}

TEST(gdi_Text, DrawTextLayout) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  FontSel s(dc, -13, FW_NORMAL, "Arial");
  DWORD e = GetTextExtent(dc, "Hello", 5);
  RECT r{10, 10, 10, 10};
  // DT_CALCRECT draws nothing and grows the empty rectangle to the text: one line of 15 pixels
  // takes bottom from 10 to 25.
  EXPECT_EQ(DrawText(dc, "Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE), 15);
  EXPECT_EQ(r.right, 10 + LOWORD(e));
  EXPECT_EQ(r.bottom, 25);
  RECT w{0, 0, 60, 0};
  int h = DrawText(dc, "one two three four five", -1, &w, DT_CALCRECT | DT_WORDBREAK);
  // Each line is 15 high, so the total is a multiple of 15, and five words in 60 pixels need at
  // least two lines.
  EXPECT_EQ(h % 15, 0);
  EXPECT_GE(h, 30);
  EXPECT_EQ(w.right, 60);  // several lines keep the width
  RECT p{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &p, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(p.right, LOWORD(GetTextExtent(dc, "File", 4)));  // the prefix takes no room
  RECT q{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &q, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(q.right, LOWORD(GetTextExtent(dc, "&File", 5)));
  DeleteDC(dc);
}

TEST(gdi_Text, Tabs) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  FontSel s(dc, -13, FW_NORMAL, "Arial");
  int stops[2] = {50, 120};
  // The stops are measured from the start of the text: b begins at 50 and c at 120, so only the
  // width of c is added to the last stop.
  DWORD e = GetTabbedTextExtent(dc, "a\tb\tc", 5, 2, stops);
  EXPECT_EQ(LOWORD(e), 120 + LOWORD(GetTextExtent(dc, "c", 1)));
  // A single stop repeats at its multiples, so two tabs lead to 80.
  int every = 40;
  e = GetTabbedTextExtent(dc, "\t\tx", 3, 1, &every);
  EXPECT_EQ(LOWORD(e), 80 + LOWORD(GetTextExtent(dc, "x", 1)));
  DeleteDC(dc);
}

TEST(gdi_Text, EnumeratesFaces) {
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<std::string> faces;
  // The lambda captures nothing, so it converts to a plain callback pointer, and the vector
  // travels in the LPARAM instead. Returning 1 keeps the enumeration going.
  EnumFonts(dc, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM d) {
    reinterpret_cast<std::vector<std::string>*>(d)->push_back(lf->lfFaceName);
    return 1;
  }, reinterpret_cast<LPARAM>(&faces));
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Times New Roman"), faces.end());
  int styles = 0;
  EnumFontFamilies(dc, "Courier New", [](const LOGFONT*, const TEXTMETRIC* tm, int type, LPARAM d) {
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(+tm->tmHeight, 0);
    ++*reinterpret_cast<int*>(d);
    return 1;
  }, reinterpret_cast<LPARAM>(&styles));
  EXPECT_EQ(styles, 4);
  int heights = 0;
  EnumFonts(dc, "Helv", [](const LOGFONT*, const TEXTMETRIC*, int type, LPARAM d) {
    EXPECT_EQ(type, RASTER_FONTTYPE);
    ++*reinterpret_cast<int*>(d);
    return 1;
  }, reinterpret_cast<LPARAM>(&heights));
  EXPECT_GT(heights, 3);
  DeleteDC(dc);
}

TEST(gdi_Text, PictureOfFacesSizesAndAngles) {
  TestSurface t(220, 150);
  SetBkMode(t.dc, TRANSPARENT);
  {
    FontSel s(t.dc, -11, FW_NORMAL, "Arial");
    TextOut(t.dc, 4, 4, "Arial 8 pt: Sales 1993", 22);
  }
  {
    FontSel s(t.dc, -16, FW_BOLD, "Times New Roman", 1);
    TextOut(t.dc, 4, 22, "Times bold italic 12", 20);
  }
  {
    FontSel s(t.dc, -19, FW_NORMAL, "Courier New");
    SetTextColor(t.dc, RGB(0, 0, 200));
    TextOut(t.dc, 4, 44, "Courier 14", 10);
  }
  {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ o = SelectObject(t.dc, f);
    SetTextColor(t.dc, RGB(160, 0, 0));
    TextOut(t.dc, 4, 70, "under and struck", 16);
    SelectObject(t.dc, o);
    DeleteObject(f);
  }
  {
    // Angles run counter-clockwise, so at 900 the text climbs from (190,140).
    FontSel s(t.dc, -13, FW_NORMAL, "Arial", 0, 900);
    SetTextColor(t.dc, 0);
    TextOut(t.dc, 190, 140, "Rotated 90", 10);
  }
  {
    FontSel s(t.dc, -13, FW_NORMAL, "Arial", 0, 450);
    TextOut(t.dc, 100, 145, "Angle 45", 8);
  }
  {
    RECT r{4, 90, 100, 146};
    FrameRect(t.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FontSel s(t.dc, -11, FW_NORMAL, "Arial");
    DrawText(t.dc, "&Word-wrapped text in a box, centred", -1, &r, DT_WORDBREAK | DT_CENTER);
  }
  EXPECT_TRUE(MatchesGolden(t, "text", 40));
}

}  // namespace

namespace {

TEST(gdi_Text, RasterFontFileOfOurs) {
  std::string file = std::string(VLX_BIN_DIR) + "/Z5WBASE.FON";
  ASSERT_EQ(AddFontResource(file.c_str()), 3);
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  struct Case { int height, weight, tmHeight, tmWeight; };
  // A request for 16 has no exact match: raster_match scores 13 as 12000, 17 as 5000 and 18 as
  // 9300 with its weight of 700, so the 17 pixel face wins.
  const Case cases[] = {{13, 400, 13, 400}, {17, 400, 17, 400}, {18, 700, 18, 700}, {16, 400, 17, 400}};
  for (const Case& c : cases) {
    FontSel s(dc, c.height, c.weight, "TarsoDCP");
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(+tm.tmHeight, c.tmHeight) << c.height;
    EXPECT_EQ(+tm.tmWeight, c.tmWeight) << c.height;
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "TarsoDCP");
    int w[1];
    GetCharWidth(dc, 'A', 'A', w);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "AAA", 3)), 3 * w[0]);
  }
  int sizes = 0;
  EnumFonts(dc, "TarsoDCP", [](const LOGFONT*, const TEXTMETRIC*, int type, LPARAM d) {
    EXPECT_EQ(type, RASTER_FONTTYPE);
    ++*reinterpret_cast<int*>(d);
    return 1;
  }, reinterpret_cast<LPARAM>(&sizes));
  EXPECT_EQ(sizes, 3);
  TestSurface t(80, 20);
  {
    FontSel s(t.dc, 13, 400, "TarsoDCP");
    TextOut(t.dc, 2, 2, "Base 123", 8);
  }
  EXPECT_TRUE(MatchesGolden(t, "rasterfont"));
  EXPECT_TRUE(RemoveFontResource(file.c_str()));
  {
    // With the raster faces dropped, raster_match finds no such name and choose_face falls back to
    // a sans face for it.
    FontSel s(dc, 13, 400, "TarsoDCP");
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "Arial");  // gone: the mapper's nearest face
  }
  EXPECT_EQ(AddFontResource("NOSUCH.FON"), 0);
  // A bare name is found in the program directory, as the program asks for it.
  EXPECT_EQ(AddFontResource("Z5WBASE.FON"), 3);
  EXPECT_TRUE(RemoveFontResource("Z5WBASE.FON"));
  DeleteDC(dc);
}

}  // namespace

#ifdef GDI_HAVE_FONT_MODULE
namespace {

// A font module with one font resource counts as one face, and its metrics must carry the raster
// marks just as a plain font file's do.
TEST(gdi_Text, FontLibraryModule) {
  ASSERT_EQ(AddFontResource("GDITFONT.FON"), 1);
  HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  {
    FontSel s(dc, 13, 400, "TarsoDCP");
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(+tm.tmHeight, 13);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  }
  EXPECT_TRUE(RemoveFontResource("GDITFONT.FON"));
  DeleteDC(dc);
}

}  // namespace
#endif
