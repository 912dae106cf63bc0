// Figures sent to a PostScript printer as device paths, and what the plot
// primitives' framed boxes and 3-D walls play as.
#include <gtest/gtest.h>
#include <win/gdidriver.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "chartaxis.h"
#include "chartengine.h"
#include "chartplay.h"
#include "chartset.h"
#include "devops.h"
#include "drawxform.h"
#include "player_fixture.h"
#include "postscript.h"
#include "undo.h"

using namespace playtest;

namespace {

using Log = std::vector<std::string>;

// State that the driver callbacks below read at each call, so a test changes what the printer
// answers by writing here. The escapes list keeps every escape number in order of arrival, support
// queries included.
struct Printer {
  const char* technology = "PostScript";
  bool paths = true;
  std::vector<int> escapes;
} g_printer;

const GDIDRIVER kPrinterDriver = {
    [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
      caps->width = 612;
      caps->height = 792;
      caps->dpi_x = caps->dpi_y = 72;
      caps->num_colors = 256;
      caps->bits_pixel = 8;
      caps->planes = 1;
      return &g_printer;
    },
    [](void*) {},
    [](void*, int escape, int, const void* in, void* out) {
      g_printer.escapes.push_back(escape);
      if (escape == QUERYESCSUPPORT) {
        // The queried number arrives as two bytes, low byte first, so 0x02 0x10 would read as
        // 0x1002. Only kEscBeginPath is reported as supported, and only while paths is set.
        const uint8_t* b = static_cast<const uint8_t*>(in);
        return (b[0] | b[1] << 8) == kEscBeginPath && g_printer.paths ? 1 : 0;
      }
      if (escape == GETTECHNOLOGY) {
        std::strcpy(static_cast<char*>(out), g_printer.technology);
        return 1;
      }
      // Any other escape, the path ones included, succeeds without doing anything; the tests look
      // at the recorded numbers instead.
      return 1;
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

class PathRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    // The printer is a global shared by all tests, and the refusal cases leave it with another
    // technology or without paths.
    g_printer = Printer{};
    ASSERT_TRUE(GdiRegisterDriver("PSPATH", &kPrinterDriver));
    dc_ = CreateDC("PSPATH", "Paths", nullptr, nullptr);
    ASSERT_TRUE(dc_);
    ASSERT_EQ(DeviceSelect(dc_, kModePrinter), 0);
    PsJobBegin(dc_);
    DrawAttrs& at = DeviceAttrs();
    at.lineStyle = 1, at.lineWidth = 1, at.pattern = 1, at.linePatternMode = 0;
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the device is deselected before its DC is deleted, and the driver
    // goes last because the DC was created from it.
    DeviceSelect(0, 0);
    DeleteDC(dc_);
    GdiRegisterDriver("PSPATH", nullptr);
  }
  HDC dc_ = 0;
};

TEST_F(PathRoute, OnlyPlainFiguresOnAPostScriptPrinterWithPathsGoAsPaths) {
  EXPECT_EQ(PathRouteWanted(), 1);
  // Each row sets all four attributes and both printer fields, so no row inherits a refusal from
  // the one before it.
  struct Case {
    const char* name;
    int16_t lineStyle, lineWidth, pattern, linePattern;
    const char* technology;
    bool paths;
  } cases[] = {
      {"dashed line", 2, 1, 1, 0, "PostScript", true},
      {"thick line", 1, 2, 1, 0, "PostScript", true},
      {"hatched fill", 1, 0, 3, 0, "PostScript", true},
      {"pattern line", 1, 0, 0, 2, "PostScript", true},
      {"another language", 1, 0, 0, 0, "PCL5", true},
      {"no path escapes", 1, 0, 2, 0, "PostScript", false},
  };
  for (const Case& c : cases) {
    DrawAttrs& at = DeviceAttrs();
    at.lineStyle = c.lineStyle, at.lineWidth = c.lineWidth, at.pattern = c.pattern, at.linePatternMode = c.linePattern;
    g_printer.technology = c.technology;
    g_printer.paths = c.paths;
    EXPECT_EQ(PathRouteWanted(), 0) << c.name;
  }
  // The screen has no printer to ask.
  DeviceSelect(0, 0);
  EXPECT_EQ(PathRouteWanted(), 0);
}

TEST_F(PathRoute, TheRouteLendsThePaintersFigureOperationsAndGivesThemBack) {
  // A copy, not a reference: Ops() is the live table that PathRouteEnter overwrites.
  const DeviceOps before = Ops();
  PathRouteEnter();
  PathRouteEnter();   // nested: still one saved table
  EXPECT_EQ(Ops().pathNew, &PsPathBegin);
  EXPECT_EQ(Ops().pathPaint, &PsPathEnd);
  EXPECT_EQ(Ops().pathClose, &PsPathClose);
  EXPECT_EQ(Ops().moveTo, &PsPathMoveTo);
  EXPECT_EQ(Ops().lineTo, &PsPathLineTo);
  EXPECT_EQ(Ops().curveTo, &PsPathCurveTo);
  EXPECT_EQ(Ops().rectangle, &PsPathRectangle);
  EXPECT_EQ(Ops().setFill, before.setFill);
  // One leave undoes both enters, because entering is not counted. The second leave below finds
  // nothing to give back and must not disturb the table.
  PathRouteLeave();
  EXPECT_EQ(Ops().pathNew, before.pathNew);
  EXPECT_EQ(Ops().rectangle, before.rectangle);
  EXPECT_EQ(Ops().curveTo, before.curveTo);
  PathRouteLeave();
  EXPECT_EQ(Ops().lineTo, before.lineTo);
}

TEST_F(PathRoute, APlayedBoxBecomesOnePathThatItsEndPaints) {
  GraphicsInit(4096, 4096, 0);
  Bytes b;
  // Coordinates are scaled by 16 and y is flipped: Px(10) is 160 and Py(20) is (4095 - 20) * 16 =
  // 65200.
  b.op(kPicBoxFilled, {Px(10), Py(20), Px(40), Py(60)}).end();
  uint8_t* block = PictureBlock(b);
  GraphElement g = GraphOf(block);
  const DeviceOps before = Ops();
  // Drops the escapes sent while the device was being selected, so that the count of path ends
  // covers the playback alone.
  g_printer.escapes.clear();
  ChartPicturePlay(&g, 0);
  // Released before the checks, since a failing ASSERT returns from the test at once and would
  // leak the block.
  ChartBlockRelease(block);
  const std::vector<int>& e = g_printer.escapes;
  const auto begin = std::find(e.begin(), e.end(), kEscBeginPath);
  const auto end = std::find(e.begin(), e.end(), kEscEndPath);
  ASSERT_NE(begin, e.end());
  ASSERT_NE(end, e.end());
  EXPECT_LT(begin - e.begin(), end - e.begin());
  EXPECT_EQ(std::count(e.begin(), e.end(), kEscEndPath), 1);
  EXPECT_EQ(Ops().rectangle, before.rectangle);
}

// ------------------------------------------------------------ played parts

class PlayedParts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    GraphicsInit(4096, 4096, 0);
    std::memset(static_cast<void*>(&rec_), 0, sizeof rec_);
    GraphRecordReset(&rec_);
    // The record and the request belong to the fixture, so TearDown clears both global pointers
    // before these members go away.
    CurrentChartRecord = &rec_;
    request_ = ChartDrawRequest{};
    request_.settings = &rec_;
    ChartCurrentRequestSet(&request_);
    // The engine state is global and the tests change its orientation and depth; TearDown writes
    // this copy back.
    saved_ = ChartEngine();
    block_ = ChartBlockAlloc(1024, 0);
  }
  void TearDown() override {
    ChartBlockRelease(block_);
    ChartEngine() = saved_;
    ChartCurrentRequestSet(nullptr);
    CurrentChartRecord = nullptr;
    UndoShutdown();
  }
  // Ends the element stream and plays it, so call it once, after the parts are written. The
  // painter does not run the entries, which keeps a designer frame to a single "frame" line. The
  // log is returned by copy.
  Log Played() {
    PicShort(kPicStreamEnd, 0, kPicActs);
    GraphElement g = GraphOf(block_);
    LoggedPainter painter;
    ChartPicturePlay(&g, 0);
    return g_log;
  }
  ChartSettings rec_;
  ChartDrawRequest request_;
  ChartEngineState saved_;
  uint8_t* block_ = nullptr;
};

TEST_F(PlayedParts, ATitleBoxPlaysAsItsStyleItsBoxAndItsDesignerFrame) {
  ChartEngine().horizontal = false;
  FramedBoxWrite(23, 16000, 16000, true, 32000, 24000);
  // The words are sixteenths with y flipped: 16000 gives x 1000 and y 4095 - 1000 = 3095, and
  // 24000 gives y 4095 - 1500 = 2595. Comparing the whole log also fixes the order of the calls.
  EXPECT_EQ(Played(), (Log{"lineColour 255", "lineWidth 0", "lineStyle 1", "fill 15", "pattern 255",
                           "background 2", "box 1000 3095 2000 2595 5", "frame 2 255 1000 3095 2000 2595"}));
}

TEST_F(PlayedParts, ThreeDWallsPlayAsTheirFacesAndEdges) {
  ChartEngineState& e = ChartEngine();
  e.horizontal = false;
  e.effect3d = true;
  e.depthX = 1600, e.depthY = 1600;
  const uint16_t corners[4] = {16000, 16000, 48000, 48000};
  WallsWrite3D(corners, 10);
  const Log got = Played();
  // The side wall and the floor are outlined polygons, the back wall a box,
  // then six edges.
  const Log head(got.begin(), got.begin() + 6);
  EXPECT_EQ(head, (Log{"lineColour 255", "lineWidth 0", "lineStyle 1", "fill 15", "pattern 255", "background 2"}));
  EXPECT_EQ(std::count(got.begin(), got.end(), "begin"), 2);
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& s) { return s.rfind("box ", 0) == 0; }), 1);
  // One move starts each of the two polygons and one starts each of the six edges.
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& s) { return s.rfind("move ", 0) == 0; }),
            2 + 6);
}

}  // namespace
