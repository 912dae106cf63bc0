// Cell text output, seen as the stream of device calls a logging printer
// driver receives: texts with their positions, advances and fonts, and the
// bars and outlines of underlines.
#include <gtest/gtest.h>
#include <win/gdidriver.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "celltext.h"
#include "devops.h"
#include "display_support.h"
#include "drawxform.h"
#include "fonttable.h"

using namespace viewtest;

namespace {

// One record type serves all the driver callbacks, and kind tells which fields are filled. A text
// fills x, y, s, dx, the font fields and colour; a bar fills r and colour; a line fills pts; a
// fourth kind, "poly", used for the underline of turned text, fills pts and colour. Fields that a
// kind does not fill keep their zero or empty defaults.
struct Call {
  std::string kind;  // "text", "bar", "line"
  int x = 0, y = 0;
  std::string s;
  std::vector<int> dx;
  int height = 0, weight = 0, italic = 0;
  COLORREF colour = 0;
  RECT r{};
  std::vector<POINT> pts;
  // Adds up the advances handed to the driver. For a level run, x + total() is the place where the
  // following run has to start.
  int total() const {
    int t = 0;
    for (int d : dx) t += d;
    return t;
  }
};
// The driver callbacks append here in the order of the device calls. Drawing does not empty it, so
// a test with several cases clears it itself before the next one.
std::vector<Call> g_log;

// The entries are matched to the members of GDIDRIVER by position, so adding, dropping or moving
// one shifts all that follow. A nullptr leaves that member without a function.
const GDIDRIVER kTextDriver = {
    [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
      caps->width = 800;
      caps->height = 600;
      caps->dpi_x = caps->dpi_y = 96;
      caps->technology = DT_RASPRINTER;
      caps->bits_pixel = 24;
      caps->planes = 1;
      caps->num_colors = 256;
      // This is the device pointer for the other callbacks. They ignore it and write to g_log
      // directly, so it merely serves as a non-null handle.
      return &g_log;
    },
    [](void*) {},
    [](void*, int, int, const void*, void*) { return 0; },
    [](void*, int, int*) { return 0; },
    [](void*, const GDIDRVSTATE*, const POINT* pts, int n, const GDIDRVPEN*) {
      Call c;
      c.kind = "line";
      // The points are copied, so the record stays usable after the caller's array is gone.
      c.pts.assign(pts, pts + n);
      g_log.push_back(c);
    },
    [](void*, const GDIDRVSTATE*, const POINT* pts, const int* counts, int polys, const GDIDRVPEN*,
       const GDIDRVBRUSH* br) {
      // The points of all polygons lie in one array, one polygon after the other, and at is where
      // the current one begins. With counts {4, 4} the first takes points 0-3 and the second
      // points 4-7.
      int at = 0;
      for (int k = 0; k < polys; ++k) {
        Call c;
        c.kind = "poly";
        c.pts.assign(pts + at, pts + at + counts[k]);
        c.colour = br ? br->color : 0;
        at += counts[k];
        g_log.push_back(c);
      }
    },
    nullptr,
    nullptr,
    nullptr,
    [](void*, const GDIDRVSTATE*, const RECT* r, const GDIDRVBRUSH* br, DWORD) {
      Call c;
      c.kind = "bar";
      c.r = *r;
      c.colour = br ? br->color : 0;
      g_log.push_back(c);
    },
    [](void*, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int* dx, const GDIDRVFONT* f, UINT,
       const RECT*) {
      Call c;
      c.kind = "text";
      c.x = x;
      c.y = y;
      // The length comes from n and not from a terminator, so the record holds just the bytes of
      // this run.
      c.s.assign(s, size_t(n));
      c.dx.assign(dx, dx + n);
      c.height = f && f->lf ? f->lf->lfHeight : 0;
      c.weight = f && f->lf ? f->lf->lfWeight : 0;
      c.italic = f && f->lf ? f->lf->lfItalic : 0;
      // The mask drops the high byte of the COLORREF and keeps red, green and blue; the tests mask
      // the palette value in the same way before comparing.
      c.colour = st->text & 0xFFFFFF;
      g_log.push_back(c);
    },
    nullptr,
    nullptr,
    nullptr,
};

// Filters the log down to the text calls, in their order, and returns copies. A vector taken from
// here therefore stays valid when g_log is cleared afterwards.
std::vector<Call> texts() {
  std::vector<Call> out;
  for (const Call& c : g_log)
    if (c.kind == "text") out.push_back(c);
  return out;
}

// Gives every test a fresh format table as the current one and the logging driver selected as an
// 800 x 600 printer, with an empty log.
class CellText : public ::testing::Test {
 protected:
  FormatSet table{};
  HDC dc = 0;
  void SetUp() override {
    LoadViewTexts();
    FontTechnologySet(1);
    FormatSetInit(&table);
    ASSERT_EQ(FontTableCreate(&table), 1);
    // CellFontSelect and CellTextOut receive a font number but no table, so the table has to be
    // the current set before a test draws or measures.
    CurrentFormatSet = &table;
    // Being static, the registration runs once for the whole test program; later tests reuse its
    // result and open the driver by name.
    static bool registered = GdiRegisterDriver("TEXTLOG", &kTextDriver);
    ASSERT_TRUE(registered);
    dc = CreateDC("TEXTLOG", "Text log", "LPT1:", nullptr);
    ASSERT_NE(dc, HDC(0));
    SelectDrawing(dc, kModePrinter, 800, 600);
    // Starts the test without a remembered text colour, so what an earlier test drew last cannot
    // decide which path the first text takes.
    CellTextColourForget();
    // Cleared as the last step, so calls made while the device was being set up are not counted.
    g_log.clear();
  }
  // The device is deselected while its context still exists, and the global pointer is reset
  // before the table it points to is freed.
  void TearDown() override {
    DeselectDevice();
    DeleteDC(dc);
    CurrentFormatSet = nullptr;
    FontTableFree(&table);
    FontTechnologySet(3);
  }
  // Sums the widths of the single characters in the given font and variant. It also leaves that
  // font selected on the device, which matters to tests that depend on the current font. The
  // uint8_t casts keep characters above 0x7F from becoming negative codes.
  int width(const char* s, int16_t font = 0, uint8_t over = 0) {
    CellFontSelect(font, nullptr, over);
    int w = 0;
    for (const char* p = s; *p; ++p) {
      int c = 0;
      GetCharWidth(Device().dc, uint8_t(*p), uint8_t(*p), &c);
      w += c;
    }
    return w;
  }
  // Like width(), this selects the font as a side effect.
  int ascent(int16_t font = 0) {
    CellFontMetrics m{};
    CellFontSelect(font, &m, 0);
    return m.ascent;
  }
  // Joins the runs in drawing order, so a test can check the characters without caring how the
  // text was split.
  std::string drawn() {
    std::string s;
    for (const Call& c : texts()) s += c.s;
    return s;
  }
};

TEST_F(CellText, NumberTooWideBecomesAsterisksAcrossTheCell) {
  // The cell is four digits wide and the number has six, so it cannot fit in any of the three
  // modes.
  int w = 4 * width("0");
  for (int16_t mode : {kTextNumberRight, kTextNumberLeft, kTextNumberCentre}) {
    g_log.clear();
    CellTextOut(0, 10, 20, 255, mode, int16_t(w), kTextTop, 0, "123456");
    std::vector<Call> t = texts();
    ASSERT_FALSE(t.empty()) << mode;
    int star = width("*");
    int covered = 0;
    for (const Call& c : t) {
      EXPECT_EQ(c.s, "*") << "never a cut number, mode " << mode;
      covered += c.total();
    }
    // The extra asterisk covers the remainder of the division. If w were 28 and an asterisk 5
    // wide, 28 / 5 + 1 = 6 asterisks would cover 30; five would leave 3 pixels bare.
    EXPECT_EQ(int(t.size()), w / star + 1);
    EXPECT_EQ(t[0].x, 10);
    EXPECT_GE(covered, w) << "the asterisks fill the width";
    EXPECT_GE(t.size(), 4u);
  }
  // A number that starts with '*' is asterisks too; one that fits is drawn.
  g_log.clear();
  CellTextOut(0, 10, 20, 255, kTextNumberRight, int16_t(w), kTextTop, 0, "*12");
  EXPECT_EQ(texts().front().s, "*");
  g_log.clear();
  CellTextOut(0, 10, 20, 255, kTextNumberRight, int16_t(w), kTextTop, 0, "12");
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0].s, "12");
  EXPECT_EQ(texts()[0].x, 10 + w - width("12")) << "right within the width";
}

TEST_F(CellText, HorizontalModesPlaceTheText) {
  const char* s = "abc";
  int o = width(s);
  // The expected x for each mode with the reference at 200. An odd width rounds to the left in
  // kTextCentreOn: a width of 21 starts at 200 - 11 = 189. The two rows with w = 2 are narrower
  // than the text, which then starts at the left edge instead of sticking out there.
  const struct {
    int16_t mode;
    int16_t w;
    int x;
  } cases[] = {
      {kTextLeft, 100, 200},
      {kTextCentreOn, 100, 200 - (o + 1) / 2},
      {kTextEndsAt, 100, 200 - o},
      {kTextEndsAtB, 100, 200 - o},
      {kTextCentreIn, 100, 200 + (100 - o) / 2},
      {kTextCentreIn, 2, 200},
      {kTextRightIn, 100, 200 + 100 - o},
      {kTextRightIn, 2, 200},
      {kTextNumberLeft, 100, 200},
      {kTextNumberCentre, 100, 200 + (100 - o) / 2},
  };
  // Both the short path and the full one have to put the text at the same place, so the whole
  // table runs once for each.
  for (bool viaFull : {false, true}) {
    for (const auto& c : cases) {
      // The previous case left its colour current; without forgetting it, the round meant for the
      // full path would take the fast one.
      CellTextColourForget();
      if (!viaFull) CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "x");  // colour and font now current
      g_log.clear();
      CellTextOut(0, 200, 50, 255, c.mode, c.w, kTextTop, 0, s);
      ASSERT_EQ(texts().size(), 1u) << c.mode;
      EXPECT_EQ(texts()[0].x, c.x) << "mode " << c.mode << " w " << c.w << (viaFull ? " full" : " fast");
      EXPECT_EQ(texts()[0].y, 50);
    }
  }
}

TEST_F(CellText, VerticalModes) {
  CellFontMetrics m{};
  CellFontSelect(0, &m, 0);
  // The logged y is the top of the character cell. For kTextBottom the given y is the last row of
  // the cell: with a height of 16 the top is 101 - 16 = 85, and rows 85 to 100 are covered.
  const struct {
    int16_t v;
    int top;
  } cases[] = {{kTextTop, 100}, {kTextMiddle, 100 - m.height / 2}, {kTextBaseline, 100 - m.ascent},
               {kTextBottom, 101 - m.height}, {kTextInkTop, 100}};
  for (const auto& c : cases) {
    g_log.clear();
    CellTextColourForget();
    CellTextOut(0, 10, 100, 255, kTextLeft, 0, c.v, 0, "Ag");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].y, c.top) << "vertical mode " << c.v;
  }
}

TEST_F(CellText, BoldSequenceInTheMiddleAndItsEndCode) {
  // The b right after \x01\x1E is the code letter for bold and is not drawn, hence "cd" in the
  // second run. The literal is split there because b is a hex digit and would otherwise be read
  // into the \x1E escape.
  CellTextOut(0, 10, 10, 255, kTextLeft, 0, kTextTop, 0, "ab\x01\x1E" "bcd\x01\x1F" "ef");
  std::vector<Call> t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].s, "ab");
  EXPECT_EQ(t[1].s, "cd");
  EXPECT_EQ(t[2].s, "ef");
  EXPECT_LT(t[0].weight, 700);
  EXPECT_GE(t[1].weight, 700) << "the bold variant from the sequence on";
  EXPECT_LT(t[2].weight, 700) << "the end code returns to the cell's plain font";
  EXPECT_EQ(t[0].height, t[1].height) << "the same font number";
  EXPECT_EQ(t[1].x, t[0].x + t[0].total());
  EXPECT_EQ(t[2].x, t[1].x + t[1].total());
  // The bold run must be measured with the bold widths; plain widths would put the third run in
  // the wrong place.
  EXPECT_EQ(t[1].total(), width("cd", 0, kFontBold));
}

TEST_F(CellText, SuperscriptZeroRestoresTheFontAndBaseline) {
  // Default fonts of sizes 12 and 8 (two thirds) are both in the first eight.
  FontDescription big = *FontRecordById(0);
  // The record is copied before it is changed, and the change takes effect through FontSetAt. Size
  // 8 is two thirds of 12, so the entry at 3 is the one the superscript can find.
  big.size = 12;
  ASSERT_EQ(FontSetAt(&table, 0, &big), 0);
  FontDescription small = big;
  small.size = 8;
  ASSERT_EQ(FontSetAt(&table, 3, &small), 0);
  CellTextOut(0, 10, 40, 255, kTextLeft, 0, kTextBaseline, 0, "a\x01\x1E" "ub\x01\x1E" "0uc");
  std::vector<Call> t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].s + t[1].s + t[2].s, "abc");
  // lfHeight may be negative, so the sizes are compared without their sign.
  EXPECT_LT(std::abs(t[1].height), std::abs(t[0].height)) << "the two-thirds font";
  EXPECT_EQ(t[2].height, t[0].height) << "value 0 restores the font";
  EXPECT_EQ(t[2].y, t[0].y) << "and the baseline";
  // The logged y is a top edge, so runs on one baseline differ by their ascents. With ascents of
  // 11 and 7 and the baseline at 40, the tops would be 29 and 33.
  EXPECT_EQ(t[1].y + ascent(3), t[0].y + ascent(0)) << "the small font sits on the same baseline";
}

TEST_F(CellText, JustifiedTextSpreadsOverTheBlanks) {
  const char* s = "aa bb cc";
  // Ten spare pixels over two blanks make 5 for each. The blanks are characters 2 and 5 of the
  // text, which is why those two advances are looked at.
  int o = width(s), w = o + 10;
  CellTextOut(0, 0, 0, 255, kTextJustify, int16_t(w), kTextTop, 0, s);
  std::vector<Call> t = texts();
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(t[0].s, s);
  EXPECT_EQ(t[0].x, 0);
  EXPECT_EQ(t[0].total(), w) << "the line fills the width";
  EXPECT_EQ(t[0].dx[2], width(" ") + 5) << "the extra space goes to the two blanks";
  EXPECT_EQ(t[0].dx[5], width(" ") + 5);
  // Two words are not spread.
  g_log.clear();
  // The width is still that of the longer line, so there is plenty of room, yet the text keeps its
  // natural width.
  CellTextOut(0, 0, 0, 255, kTextJustify, int16_t(w), kTextTop, 0, "aa bb");
  EXPECT_EQ(texts()[0].total(), width("aa bb"));
}

TEST_F(CellText, UnderlineKinds) {
  const char* s = "abc";
  int o = width(s);
  int a = ascent();
  // For each underline kind: how many filled bars and how many outlines the driver should get, and
  // whether the bar lies above the baseline at y = 100.
  const struct {
    uint16_t kind;
    int bars, lines;
    bool above;
  } cases[] = {{1, 1, 0, false}, {2, 2, 0, false}, {3, 1, 0, false}, {4, 0, 1, false}, {5, 1, 0, true}};
  for (const auto& c : cases) {
    g_log.clear();
    CellTextOut(0, 20, 100, 255, kTextLeft, 0, kTextBaseline, c.kind, s);
    int bars = 0, lines = 0;
    for (const Call& k : g_log) {
      if (k.kind == "bar") {
        ++bars;
        EXPECT_EQ(k.r.left, 20);
        EXPECT_EQ(k.r.right, 20 + o);
        if (c.above) EXPECT_LT(k.r.top, 100) << "kind 5 is a strike-out";
        else EXPECT_GE(k.r.top, 100) << "kind " << c.kind << " lies under the baseline";
      }
      if (k.kind == "line") {
        ++lines;
        // Checked before the points are indexed. The outline starts at the left end, runs to the
        // right end and then goes up, so point 2 is a top corner.
        ASSERT_EQ(k.pts.size(), 5u);
        EXPECT_EQ(k.pts[0].x, 20);
        EXPECT_EQ(k.pts[1].x, 20 + o);
        EXPECT_EQ(k.pts[2].y, 100 - a) << "the box reaches the top of the characters";
      }
    }
    EXPECT_EQ(bars, c.bars) << "kind " << c.kind;
    EXPECT_EQ(lines, c.lines) << "kind " << c.kind;
    if (c.kind == 2) {
      std::vector<Call> b;
      for (const Call& k : g_log)
        if (k.kind == "bar") b.push_back(k);
      EXPECT_EQ(b[1].r.top - b[0].r.top, 2 * TextUnderlineThickness(12)) << "twice the thickness apart";
    }
  }
  EXPECT_EQ(TextUnderlineThickness(17), 1);
  EXPECT_EQ(TextUnderlineThickness(24), 2);
}

// A turned font lays its runs out along its angle, one after the other, and
// its underline follows the turned baseline.
TEST_F(CellText, TurnedTextRunsAndUnderlineFollowTheAngle) {
  const struct {
    int16_t angle;
  } cases[] = {{900}, {300}, {1800}};
  for (const auto& c : cases) {
    // The angle is in tenths of a degree, so the cases are 90, 30 and 180 degrees.
    FontDescription turned = *FontRecordById(1);
    turned.escapement = c.angle;
    ASSERT_EQ(FontSetAt(&table, 1, &turned), 0);
    g_log.clear();
    CellTextOut(1, 200, 200, 255, kTextLeft, 0, kTextBaseline, 1, "ab\x01\x1E" "bcd");
    std::vector<Call> t = texts();
    ASSERT_EQ(t.size(), 2u) << c.angle;
    // 1800 tenths of a degree are pi. Device y grows downwards, so a rising text has a falling y;
    // at 900 the second run has the same x as the first and lies w pixels higher.
    const double r = c.angle * 3.14159265358979323846 / 1800.0;
    const double ca = std::cos(r), sa = std::sin(r);
    const int w = t[0].total();
    // The second run starts where the first ends, along the angle (the
    // reference points lie the ascent across from the baseline; both runs
    // have the same ascent).
    EXPECT_NEAR(t[1].x - t[0].x, w * ca, 1.5) << c.angle;
    EXPECT_NEAR(t[0].y - t[1].y, w * sa, 1.5) << c.angle;
    // The first run's reference point: the ascent up across the baseline
    // from the start point.
    const int a = ascent(1);
    // At 900 the ascent points to the left, giving (200 - a, 200); at 1800 it points down, giving
    // (200, 200 + a).
    EXPECT_NEAR(t[0].x, 200 - a * sa, 1.5) << c.angle;
    EXPECT_NEAR(t[0].y, 200 - a * ca, 1.5) << c.angle;
    // Each run's underline is a turned bar: its corners lie along the
    // baseline, a little below it across.
    int polys = 0, bars = 0;
    for (const Call& k : g_log) {
      if (k.kind == "bar") ++bars;
      if (k.kind != "poly") continue;
      ASSERT_EQ(k.pts.size(), 4u);
      // The corners are compared with the start point of the text, which fits the first run's bar;
      // the second bar starts w further along and is just counted.
      if (polys == 0) {
        // Turns the corners back into text coordinates: u runs along the baseline from the start
        // point, v across it, positive below the characters. At 900, v is simply the distance to
        // the right of x = 200.
        const double u0 = (k.pts[0].x - 200) * ca - (k.pts[0].y - 200) * sa;
        const double v0 = (k.pts[0].x - 200) * sa + (k.pts[0].y - 200) * ca;
        const double u1 = (k.pts[1].x - 200) * ca - (k.pts[1].y - 200) * sa;
        EXPECT_NEAR(u0, 0, 1.5) << c.angle;
        EXPECT_NEAR(u1, w, 1.5) << c.angle;
        EXPECT_GT(v0, 0) << "under the baseline, " << c.angle;
      }
      ++polys;
    }
    EXPECT_EQ(polys, 2) << c.angle;
    EXPECT_EQ(bars, 0) << "no level bar for a turned run, " << c.angle;
  }
}

// What each kind of font draws for the characters of a text, and the
// measure counting the same characters as the drawing.
TEST_F(CellText, EachFontKindMapsTheCharactersItDraws) {
  FontDescription symbol = *FontRecordById(2);
  symbol.charSet = 2;
  std::strcpy(symbol.face, "Symbol");
  ASSERT_EQ(FontSetAt(&table, 2, &symbol), 0);
  const struct {
    int16_t font;
    const char* text;
    const char* drawn;
  } cases[] = {
      // A created font: other characters through the conversion to the
      // Windows set (here, without a country driver, the character's own
      // low byte).
      {0, "a\xB7" "b", "a\xB7" "b"},
      {0, "a\x01\xE9" "b", "a\xE9" "b"},
      {0, "a\x02\x41" "b", "aAb"},
      {0, "a\x10\x10\x41" "b", "a?b"},
      // The symbol set: the low byte of codes 128-511, nothing for others.
      {2, "a\xB7" "b", "a\xB7" "b"},
      {2, "a\x01\x41" "b", "aAb"},
      {2, "a\x02\x41" "b", "ab"},
      // A stock font: bytes of 128 and more, else the placeholder.
      {-1, "a\x01\xE9" "b", "a\xE9" "b"},
      {-1, "a\x02\x41" "b", "a?b"},
  };
  for (const auto& c : cases) {
    g_log.clear();
    CellTextOut(c.font, 0, 0, 255, kTextLeft, 0, kTextTop, 0, c.text);
    EXPECT_EQ(drawn(), c.drawn) << "font " << c.font << " text " << c.text;
    int drawnWidth = 0;
    for (const Call& k : texts()) drawnWidth += k.total();
    MeasureInfo info{};
    LineMetrics lm{};
    // Measuring and drawing have to agree on each character, placeholder or dropped, or wrapped
    // lines would not match what is drawn.
    EXPECT_EQ(TextWrapMeasure(c.font, &info, &lm, c.text, 0, false), drawnWidth) << "font " << c.font;
    // This counts drawn characters, not bytes: "a\x02\x41" "b" has four bytes, but the symbol font
    // draws two characters.
    EXPECT_EQ(lm.chars, int16_t(std::strlen(c.drawn))) << "font " << c.font;
  }
}

TEST_F(CellText, ControlsColoursSlotsAndBreaks) {
  // Colour 2 is red (129); the back-step overprints; '!' starts a new line.
  CellTextOut(0, 10, 10, 255, kTextLeft, 0, kTextTop, 0, "a\x01\x1E" "2cb\x01\x1B" "c\x01\x1E!d");
  std::vector<Call> t = texts();
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0].s, "a");
  EXPECT_EQ(t[0].colour, PaletteColorGet(255) & 0xFFFFFF);
  EXPECT_EQ(t[1].s, "bc");
  EXPECT_EQ(t[1].colour, PaletteColorGet(129) & 0xFFFFFF);
  // The back-step takes away the advance of b but does not end the run, so both characters reach
  // the driver in one call.
  EXPECT_EQ(t[1].dx[0], 0) << "c starts where b started";
  EXPECT_EQ(t.back().s, "d");
  EXPECT_EQ(t.back().x, 10);
  EXPECT_GT(t.back().y, t[0].y);
  // A group-1 character above 0x7F is drawn as that byte; groups 16-23 as a
  // placeholder; a cut sequence draws what came before it.
  g_log.clear();
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "x\x01\xE9y\x10\x10\x41z");
  EXPECT_EQ(drawn(), "x\xE9y?z");
  g_log.clear();
  // The text ends where a third byte is due. Reading must stop at the terminator, and the two lead
  // bytes leave no character behind.
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "ab\x10\x10");
  EXPECT_EQ(drawn(), "ab");
  g_log.clear();
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "ab\x01");
  EXPECT_EQ(drawn(), "ab");
  // A slot beyond 8 is clamped; slot 0 is the request's font.
  g_log.clear();
  CellTextOut(2, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "a\x01\x1E" "99@b\x01\x1E" "0@c");
  EXPECT_EQ(drawn(), "abc");
  EXPECT_EQ(TextAttrColour(7), 124);
  EXPECT_EQ(TextAttrColour(9), -1);
}

TEST_F(CellText, RepeatModeFillsTheWidth) {
  int o = width("ab");
  // With a width of 14 for "ab", w is 43 and 43 / 14 + 1 = 4 copies start at 5, 19, 33 and 47; the
  // last one runs past the cell's right edge.
  CellTextOut(0, 5, 0, 255, kTextRepeat, int16_t(3 * o + 1), kTextTop, 0, "ab");
  std::vector<Call> t = texts();
  ASSERT_EQ(t.size(), 4u) << "w / o + 1 copies";
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].x, 5 + int(i) * o);
}

TEST_F(CellText, FastPathOnlyForPlainTextInTheCurrentFontAndColour) {
  // The recording table gets entry 20 for every text that leaves the fast
  // path; a plain text in the current font and colour goes straight out.
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "seed");
  DeviceOpsInstall(true, true);
  g_stream.clear();
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "plain");
  EXPECT_FALSE(g_stream.empty()) << "a recording never takes the fast path";
  // The recording has to end before the next text, or that text would go to the stream and not to
  // the driver.
  DeviceOpsRestore();
  g_log.clear();
  g_stream.clear();
  CellTextOut(0, 0, 0, 255, kTextLeft, 0, kTextTop, 0, "plain");
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0].s, "plain");
  // Beyond the pane's right edge nothing is drawn.
  g_log.clear();
  // SetUp selected a width of 800, so x = 900 lies wholly outside.
  CellTextOut(0, 900, 0, 255, kTextLeft, 0, kTextTop, 0, "plain");
  EXPECT_TRUE(texts().empty());
}

// Counting works on the bytes alone, so no device or font table is needed. A sequence of two or
// three bytes is one character, as in "\x10\x10" "A", and one cut off by the end of the text adds
// nothing, as in "a\x10\x10".
TEST(TextChars, Counts) {
  const struct {
    const char* s;
    int n;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\x10\x10" "A", 1},
      {"\x10" "AB", 2},
      {"a\x10", 1},
      {"a\x10\x10", 1},
      {"\x01\xE9" "b", 2},
      {"\x1F" "a", 1},
      {"a\x05", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextCharCount(c.s), c.n) << c.s;
  EXPECT_EQ(TextCharCount(nullptr), 0);
}

}  // namespace
