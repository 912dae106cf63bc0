// The picture player's walk and its calls of the painter, checked as the
// logged stream of painter calls for small pictures.
#include <gtest/gtest.h>

#include "chartaxis.h"
#include "chartengine.h"
#include "chartplay.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "player_fixture.h"

using namespace playtest;

namespace {

using Log = std::vector<std::string>;

// The fixture keeps each block made through Block alive until TearDown, since pictures refer to
// other blocks by reference while they play.
class Player : public ::testing::Test {
 protected:
  // On a 4096 by 4096 target one picture unit is one device unit, so logged coordinates equal the
  // numbers given to Px and Py.
  void SetUp() override { GraphicsInit(4096, 4096, 0); }
  void TearDown() override {
    for (uint8_t* b : blocks_) ChartBlockRelease(b);
  }
  uint8_t* Block(const Bytes& bytes) {
    uint8_t* b = PictureBlock(bytes);
    blocks_.push_back(b);
    return b;
  }
  // Plays the picture and answers the painter calls it made.
  Log Play(const Bytes& bytes, uint16_t flags = 0) {
    GraphElement g = GraphOf(Block(bytes));
    LoggedPainter painter;
    ChartPicturePlay(&g, flags);
    return g_log;
  }
  std::vector<uint8_t*> blocks_;
};

// No end element is written, so that lines can be joined; callers add end() where the walk has to
// stop.
Bytes Line(int x0, int y0, int x1, int y1) { return Bytes().op(kPicLine, {Px(x0), Py(y0), Px(x1), Py(y1)}); }

Bytes& Append(Bytes& to, const Bytes& more) {
  to.b.insert(to.b.end(), more.b.begin(), more.b.end());
  return to;
}

// A followed link is a jump without return: the target's end finishes the walk and the box after
// the link is not drawn. Without the flag the link is stepped over. The box's 7 is inclusive 1, no
// fill 2 and outline 4.
TEST_F(Player, FollowLinkIsTakenOnlyWithItsFlag) {
  Bytes target = Line(10, 20, 30, 40);
  target.end();
  const ChartPicRef ref = ChartPicRefOf(Block(target));
  ASSERT_NE(ref, 0u);
  for (const bool follow : {true, false}) {
    Bytes first;
    // A reference is 32 bits wide and is stored as two words, the low one first.
    first.op(kPicFollowLink, {uint16_t(ref), uint16_t(ref >> 16)}, follow ? kPicFollow : 0);
    first.op(kPicBoxOutline, {Px(1), Py(2), Px(3), Py(4)}).end();
    const Log want = follow ? Log{"move 10 20", "line 30 40"} : Log{"box 1 2 3 4 7"};
    EXPECT_EQ(Play(first), want) << follow;
  }
}

TEST_F(Player, ZeroFillersAndElementsThatDoNotActAreSteppedOver) {
  Bytes b;
  // A zero byte is a filler of one byte with no length after it, unlike the elements below, whose
  // second byte carries their data length.
  b.u8(0).u8(0);
  // Without the acting bit, and operations 2, 13, 29 and 50 with data.
  b.u8(kPicLine | kPicWithData).u8(8).u16(0).u16(0).u16(0).u16(0);
  b.u8(2 | kPicWithData).u8(kPicActs | 2).u16(7);
  b.shortOp(13, 3);
  b.u8(29 | kPicWithData).u8(kPicActs | 4).u32(0xFFFFFFFF);
  b.u8(50 | kPicWithData).u8(kPicActs | 2).u16(9);
  b.u8(0);
  Append(b, Line(1, 2, 3, 4)).end();
  // This line stands behind the end element, so its absence from the log shows that the walk stops
  // there.
  Append(b, Line(5, 6, 7, 8));
  EXPECT_EQ(Play(b), (Log{"move 1 2", "line 3 4"}));
}

TEST_F(Player, TextDirectionTakesOnlyHorizontalAndVertical) {
  Bytes b;
  // Angles are in tenths of a degree. 450 leaves no trace in the log, while 900 and 0 each set a
  // matrix in which 256 stands for one.
  b.op(kPicDirection, {450}).op(kPicDirection, {900}).op(kPicDirection, {0}).end();
  EXPECT_EQ(Play(b), (Log{"direction 0 -256 256 0", "direction 256 0 0 256"}));
}

TEST_F(Player, AFullTurnWithThePieFlagIsAnEllipseWithoutLinesToTheCentre) {
  Bytes b;
  // Operation 20: pie, filled, no outline; radius 100 about (500, 500).
  b.op(kPicArcFirst, {Px(100), Px(500), Py(500), 0, 3600}).end();
  const Log log = Play(b);
  // The seven entries are begin, move, four quarter curves and end. A line to the centre or a
  // close would change the count, and the assertion also guards the indexing below.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], "begin");
  EXPECT_EQ(log[1], "move 600 500");
  const char* ends[4] = {" 500 600", " 400 500", " 500 400", " 600 500"};
  for (int i = 0; i < 4; ++i) {
    // The prefix and the end point are compared, but the control points are left open, so their
    // rounding may change without breaking the test.
    EXPECT_EQ(log[2 + i].rfind("curve", 0), 0u) << log[2 + i];
    EXPECT_TRUE(log[2 + i].ends_with(ends[i])) << log[2 + i];
  }
  // Path flags 0 mean filled and not stroked; the slice below, from the operation two higher, ends
  // with 4 because it is stroked as well.
  EXPECT_EQ(log[6], "end 0");
}

TEST_F(Player, APieSliceGoesBackToTheCentre) {
  Bytes b;
  // From 0 to 90 degrees upwards: on the device from 3600 - 900 to 3600.
  b.op(kPicArcFirst + 2, {Px(100), Px(500), Py(500), 0, 900}).end();
  const Log log = Play(b);
  ASSERT_EQ(log.size(), 6u);
  // Chart angles turn upwards while device y grows downwards, so the slice is mirrored: it starts
  // at 2700, the top point (500, 400), and runs to 3600, the right point (600, 500).
  EXPECT_EQ(log[1], "move 500 400");
  EXPECT_TRUE(log[2].ends_with(" 600 500")) << log[2];
  EXPECT_EQ(log[3], "line 500 500");
  EXPECT_EQ(log[4], "close");
  EXPECT_EQ(log[5], "end 4");
}

// The flag depends on the part: 2, 259 and 260 lose their outline, 262 keeps it. In the box flags
// 5 is inclusive 1 plus outline 4, and 1 is inclusive alone.
TEST_F(Player, BoxesUnderThePlotPartsLoseTheirOutlineWithFlagTwo) {
  struct Case {
    uint16_t part;
    uint16_t flags;
    const char* want;
  };
  const Case cases[] = {
      {260, kPlayNoOutline, "box 1 2 3 4 1"}, {260, 0, "box 1 2 3 4 5"},  {2, kPlayNoOutline, "box 1 2 3 4 1"},
      {262, kPlayNoOutline, "box 1 2 3 4 5"}, {259, kPlayNoOutline, "box 1 2 3 4 1"},
  };
  for (const Case& c : cases) {
    Bytes b;
    b.op(kPicPart, {c.part}).op(kPicBoxFilledOutlined, {Px(1), Py(2), Px(3), Py(4)}).end();
    EXPECT_EQ(Play(b, c.flags), Log{c.want}) << c.part << " " << c.flags;
  }
  Bytes polygon;
  // The first word of a polygon is its length in bytes: 8 stands for two points of two words.
  polygon.op(kPicPart, {261}).op(kPicPolygonFirst + 2, {8, Px(1), Py(2), Px(3), Py(4)}).end();
  EXPECT_EQ(Play(polygon, kPlayNoOutline), (Log{"begin", "move 1 2", "line 3 4", "end 0"}));
  EXPECT_EQ(Play(polygon, 0), (Log{"begin", "move 1 2", "line 3 4", "end 4"}));
}

TEST_F(Player, AttributesReachThePainter) {
  Bytes b;
  b.byteOp(kPicLineColour, 12).shortOp(kPicLineStyle, 3).byteOp(kPicLineWidth, 2);
  b.byteOp(kPicFillColour, 40).byteOp(kPicFillPattern, 5).byteOp(kPicBackground, 15);
  b.shortOp(kPicDimmed, 1).byteOp(kPicFillColour, 41).shortOp(kPicDimmed, 0);
  b.op(kPicHiddenBox, {Px(1), Py(2), Px(3), Py(4)}).end();
  // Dimming adds 16384 to the fill colour: 40 becomes 16424 and 41 becomes 16425. Switching it on
  // or off sends fill, pattern and background again at once. The hidden box goes out with fill -1
  // and flags 3, inclusive without fill or outline.
  EXPECT_EQ(Play(b), (Log{"lineColour 12", "lineStyle 3", "lineWidth 2", "fill 40", "pattern 5", "background 15",
                          "fill 16424", "pattern 5", "background 15", "fill 16425", "fill 41", "pattern 5",
                          "background 15", "fill -1", "box 1 2 3 4 3"}));
}

TEST_F(Player, MarkersAndTextsGoThroughTheirEntries) {
  Bytes text;
  // The block holds one letter more than the text record counts, so the X shows that the length
  // comes from the record and not from the block.
  text.b = {'S', 'a', 'l', 'e', 's', 'X'};
  const ChartPicRef ref = ChartPicRefOf(Block(text));
  Bytes b;
  b.byteOp(kPicLineColour, 129).shortOp(kPicMarkerSymbol, 6).op(kPicMarker, {Px(100), Py(200)});
  b.shortOp(kPicAlign, 3 | (2 << 3)).op(kPicFont, {4});
  b.op(kPicText, {Px(10), Py(20), 5, uint16_t(ref), uint16_t(ref >> 16)});
  // A text with a zero reference draws nothing, which is why the log holds a single text entry.
  b.op(kPicText, {Px(10), Py(20), 5, 0, 0}).end();
  // Three points on the screen at 100 % are 3 device units of the 4096
  // wide frame.
  EXPECT_EQ(Play(b), (Log{"lineColour 129", "lineColour 129", "fill 129", "marker 100 200 0 3 6",
                          "text 4 10 20 255 1 1 Sales"}));
}

TEST_F(Player, AnAlignmentPlacesTheTextAlongItsLineByBitsThreeAndFour) {
  Bytes text;
  text.b = {'Q', '1'};
  const ChartPicRef ref = ChartPicRefOf(Block(text));
  // The engine's words: titles centred above their point, captions from
  // their point standing on it, number labels ending at or starting from
  // their tick, centred across it.
  struct Case {
    uint8_t align;
    const char* painted;
  } const cases[] = {
      {17, "text 0 10 20 255 1 0 Q1"},
      {13, "text 0 10 20 255 0 3 Q1"},
      {27, "text 0 10 20 255 2 1 Q1"},
      {11, "text 0 10 20 255 0 1 Q1"},
      {21, "text 0 10 20 255 1 3 Q1"},
  };
  // Bits 3 and 4 hold 1, 2 or 3 and reach the painter as 0, 1 or 2; the low three bits 1, 3 and 5
  // become 0, 1 and 3. So 27 is 3 * 8 + 3 and gives 2 and 1.
  for (const Case& c : cases) {
    Bytes b;
    b.shortOp(kPicAlign, c.align).op(kPicText, {Px(10), Py(20), 2, uint16_t(ref), uint16_t(ref >> 16)}).end();
    EXPECT_EQ(Play(b), (Log{c.painted})) << int(c.align);
  }
}

TEST_F(Player, AChartTextTakesTheColourItsFontCarries) {
  FormatSet set{};
  FormatSetInit(&set);
  FontTableCreate(&set);
  CurrentFormatSet = &set;
  FontDescription* d = FontRecordById(3);
  ASSERT_NE(d, nullptr);
  // With this bit set, underlineStyle serves as the text colour, so font 3 draws in 68. Font 2 is
  // left alone and draws in 255.
  d->underline |= 1;
  d->underlineStyle = 68;
  Bytes text;
  text.b = {'Y', 'e', 's'};
  const ChartPicRef ref = ChartPicRefOf(Block(text));
  Bytes b;
  b.op(kPicFont, {3}).op(kPicText, {Px(1), Py(2), 3, uint16_t(ref), uint16_t(ref >> 16)});
  b.op(kPicFont, {2}).op(kPicText, {Px(1), Py(2), 3, uint16_t(ref), uint16_t(ref >> 16)}).end();
  const Log log = Play(b);
  // The format set lives on this stack, so the global pointer is cleared before the table is freed
  // and the function returns.
  CurrentFormatSet = nullptr;
  FontTableFree(&set);
  EXPECT_EQ(log, (Log{"text 3 1 2 68 0 0 Yes", "text 2 1 2 255 0 0 Yes"}));
}

TEST_F(Player, FramesTakeTheirDesignAndColour) {
  Bytes b;
  b.shortOp(kPicFrameDesign, 5).byteOp(kPicFrameColour, 68).op(kPicFrame, {Px(1), Py(2), Px(30), Py(40)});
  // Design 30 reaches the painter as -2, which is 30 - 32. The colour was set once and still holds
  // here, and design 0 further down draws no frame.
  b.shortOp(kPicFrameDesign, 30).op(kPicFrame, {Px(1), Py(2), Px(30), Py(40)});
  b.shortOp(kPicFrameDesign, 0).op(kPicFrame, {Px(1), Py(2), Px(30), Py(40)}).end();
  EXPECT_EQ(Play(b), (Log{"frame 5 68 1 2 30 40", "frame -2 68 1 2 30 40"}));
}

// ------------------------------------------------------------ damaged pictures

TEST_F(Player, DamagedPicturesEndTheWalkWithoutReadingPastTheirBlock) {
  const Bytes after = [] {
    Bytes b = Line(7, 7, 8, 8);
    return b.end();
  }();
  Bytes text;
  text.b = {'a', 'b'};
  const ChartPicRef textRef = ChartPicRefOf(Block(text));
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases;
  {
    Bytes b;
    // The length word claims 65520 bytes where four follow.
    b.u8(kPicPolygonFirst | kPicWithData).u8(kPicActs).u16(0xFFF0).u16(Px(1)).u16(Py(1));
    cases.push_back({"length word past the end", b});
  }
  {
    Bytes b;
    // The length held in the second byte itself claims 31 bytes where four follow.
    b.u8(kPicLine | kPicWithData).u8(kPicActs | 31).u16(1).u16(2);
    cases.push_back({"short length past the end", b});
  }
  {
    Bytes b;
    b.op(kPicFollowLink, {0, 0x7FFF}, kPicFollow);
    Append(b, after);
    cases.push_back({"link to no block", b});
  }
  {
    Bytes b;
    // The reference is good, but 40 characters are asked of a text two bytes long; the walk ends
    // instead of drawing a shortened text.
    b.op(kPicText, {Px(1), Py(1), 40, uint16_t(textRef), uint16_t(textRef >> 16)});
    Append(b, after);
    cases.push_back({"text past its block", b});
  }
  {
    Bytes b;
    b.op(kPicText, {Px(1), Py(1), 1, 0, 0x7FFF});
    Append(b, after);
    cases.push_back({"text in no block", b});
  }
  for (const Case& c : cases) EXPECT_EQ(Play(c.bytes), Log{}) << c.name;
}

TEST_F(Player, ALinkBackToWhereTheWalkWasEndsIt) {
  uint8_t* a = Block(Bytes().op(kPicLine, {0, 0, 0, 0}).op(kPicFollowLink, {0, 0}, kPicFollow).end());
  // Point the link at the block's own start.
  const ChartPicRef self = ChartPicRefOf(a);
  // Offset 12 is the link's data: the line takes 2 + 8 bytes and the link's own head two more. The
  // reference exists only once the block does, so it is patched in afterwards, low byte first.
  a[12] = uint8_t(self);
  a[13] = uint8_t(self >> 8);
  a[14] = uint8_t(self >> 16);
  a[15] = uint8_t(self >> 24);
  GraphElement g = GraphOf(a);
  LoggedPainter painter;
  ChartPicturePlay(&g, 0);
  // The line is drawn once, so the second arrival at the start ends the walk. Zero coordinate
  // words land at y 4095 because chart y is measured upwards.
  EXPECT_EQ(g_log, (Log{"move 0 4095", "line 0 4095"}));
}

TEST_F(Player, NothingIsPlayedWithoutAPicture) {
  GraphElement g = GraphOf(Block(Line(1, 1, 2, 2).end()));
  g.pictureBuilt = 0;
  LoggedPainter painter;
  EXPECT_EQ(ChartPicturePlay(&g, 0), 0);
  EXPECT_EQ(ChartPicturePlay(nullptr, 0), 0);
  EXPECT_TRUE(g_log.empty());
}

// A picture as the engine builds it: the slot table links to each element
// block, and each block links back to the slot after its own.
TEST_F(Player, TheEnginesSlotChainPlaysInDrawingOrder) {
  // The engine writes into the current request, which must be set before the setup and cleared at
  // the end, because it lives on this stack.
  ChartDrawRequest request{};
  ChartCurrentRequestSet(&request);
  ASSERT_EQ(ChartEngineSetup(), 1);
  ASSERT_NE(ChartElementBegin(0, kChartKindPlotFrame), nullptr);
  PicFourWords(kPicOpRect, Px(10), Py(20), Px(30), Py(40), kPicDrawn);
  ASSERT_NE(ChartElementBegin(5, 3), nullptr);
  PicFourWords(kPicLine | kPicWithData, Px(1), Py(2), Px(3), Py(4), kPicDrawn);
  ASSERT_NE(ChartElementBegin(250, 8), nullptr);
  PicFourWords(kPicLine | kPicWithData, Px(5), Py(6), Px(7), Py(8), kPicDrawn);
  GraphElement g = GraphOf(request.picture);
  {
    LoggedPainter painter;
    ChartPicturePlay(&g, 0);
    // The elements in slots 0, 5 and 250 play in that order, across the empty slots between them.
    // The plot frame is a hidden box, hence fill -1 and flags 3.
    EXPECT_EQ(g_log, (Log{"fill -1", "box 10 20 30 40 3", "move 1 2", "line 3 4", "move 5 6", "line 7 8"}));
  }
  ChartPicturePlay(&g, kPlayRecord);
  int parts = 0;
  for (const ChartPartRecord* r = g.parts; r != nullptr; r = r->next) ++parts;
  // Recording also keeps the hidden box, so all three elements become parts.
  EXPECT_EQ(parts, 3);
  EXPECT_EQ(int(g.parts->partId), 32);
  ChartPartsFree(&g);
  ChartPictureFree(request.picture);
  ChartCurrentRequestSet(nullptr);
}

// What the plot steps' writers write, as the player plays it.
TEST_F(Player, TheWritersBoxesPlayAsBoxesAndFaces) {
  uint8_t* block = ChartBlockAlloc(256, 0);
  blocks_.push_back(block);
  // The log shows where each byte goes: line colour 255, line style 1, line width 0, pattern 2,
  // fill 68 and background 15.
  const uint8_t format[6] = {255, 1, 0, 2, 68, 15};
  // Coordinates count sixteenths of a unit: 16000 becomes x 1000, and y 4095 - 1000 = 3095.
  BoxElementWrite(false, true, false, 0, true, 16000, 16000, 32000, 32000, format, 147, 0, 0);
  // The depth of 1600 is 100 units: the front box moves to x 900 and y 3195, and two polygons join
  // it to the old position. The side face is dimmed, 68 + 16384 = 16452, and the plain fill is set
  // again after it.
  BoxElementWrite(true, false, false, 1, true, 16000, 16000, 32000, 32000, format, 147, 1600, 1600);
  // The box writer leaves the stream open, so the end element is written by hand.
  PicShort(kPicStreamEnd, 0, kPicActs);
  GraphElement g = GraphOf(block);
  LoggedPainter painter;
  ChartPicturePlay(&g, 0);
  EXPECT_EQ(g_log, (Log{"lineColour 255", "lineWidth 0", "lineStyle 1", "fill 68", "pattern 2", "background 15",
                        "box 1000 3095 2000 2095 5", "pattern 2", "box 900 3195 1900 2195 5", "begin",
                        "move 900 2195", "line 1900 2195", "line 2000 2095", "line 1000 2095", "end 4",
                        "fill 16452", "pattern 2", "background 15", "begin", "move 1900 3195", "line 2000 3095",
                        "line 2000 2095", "line 1900 2195", "end 4", "fill 68", "pattern 2", "background 15"}));
}

// ------------------------------------------------------------ recording

TEST_F(Player, RecordingMakesPartRecordsWithTheirBounds) {
  Bytes b;
  b.op(kPicPart, {2});
  Append(b, Line(300, 100, 100, 200));
  b.byteOp(kPicFillColour, 5).byteOp(kPicBackground, 15);
  b.op(kPicPart, {95}).op(kPicBoxFilled, {Px(10), Py(20), Px(40), Py(60)});
  b.shortOp(kPicFrameDesign, 3).op(kPicFrame, {Px(10), Py(20), Px(40), Py(60)});
  b.op(kPicPolygonFirst, {12, Px(5), Py(9), Px(50), Py(1), Px(20), Py(30)});
  b.op(kPicEllipseFirst, {Px(100), Px(50), Px(1000), Py(1000), 0, 3600}).end();
  GraphElement g = GraphOf(Block(b));
  {
    LoggedPainter painter;
    ChartPicturePlay(&g, kPlayRecord);
    // Recording takes the place of drawing: the same walk fills g.parts and makes no painter call.
    EXPECT_TRUE(g_log.empty());
  }
  ASSERT_NE(int(g.partsRecorded), 0);
  std::vector<const ChartPartRecord*> parts;
  for (const ChartPartRecord* r = g.parts; r != nullptr; r = r->next) parts.push_back(r);
  // The six drawing elements and settings yield four records, because the frame on the box's own
  // corners marks the box as framed instead of adding a part.
  ASSERT_EQ(parts.size(), 4u);
  const ChartPartRecord& line = *parts[0];
  EXPECT_EQ(int(line.type), kPartLine);
  EXPECT_EQ(int(line.partId), 10);
  // The line runs from x 300 down to 100, so the bounds show that the ends are sorted.
  EXPECT_EQ((std::vector<int>{line.xMin, line.yMin, line.xMax, line.yMax}), (std::vector<int>{100, 100, 300, 200}));
  EXPECT_EQ(int(line.flags), 0);
  const ChartPartRecord& box = *parts[1];
  EXPECT_EQ(int(box.type), kPartBox);
  EXPECT_EQ(int(box.partId), 0);
  EXPECT_EQ(int(box.partIndex), 1);
  EXPECT_EQ(int(box.flags), kPartFilled | kPartFramed);
  // A box is stored as four corner points, going round from left and largest y, rather than as two
  // opposite corners.
  EXPECT_EQ((std::vector<int>(box.Words(), box.Words() + 8)), (std::vector<int>{10, 60, 40, 60, 40, 20, 10, 20}));
  EXPECT_EQ((std::vector<int>{box.xMin, box.yMin, box.xMax, box.yMax}), (std::vector<int>{10, 20, 40, 60}));
  const ChartPartRecord& polygon = *parts[2];
  EXPECT_EQ(int(polygon.Words()[0]), 3);
  EXPECT_EQ((std::vector<int>{polygon.xMin, polygon.yMin, polygon.xMax, polygon.yMax}),
            (std::vector<int>{5, 1, 50, 30}));
  const ChartPartRecord& arc = *parts[3];
  EXPECT_EQ(int(arc.type), kPartArc);
  // Radii 100 and 50 about (1000, 1000) give x 900 to 1100 exactly; in y the bounds may reach
  // beyond 950 and 1050 but must not fall short.
  EXPECT_EQ(arc.xMin, 900);
  EXPECT_EQ(arc.xMax, 1100);
  EXPECT_LE(arc.yMin, 950);
  EXPECT_GE(arc.yMax, 1050);
  // Recorded once only.
  ChartPicturePlay(&g, kPlayRecord);
  int n = 0;
  for (const ChartPartRecord* r = g.parts; r != nullptr; r = r->next) ++n;
  EXPECT_EQ(n, 4);
  ChartPartsFree(&g);
  EXPECT_TRUE(g.parts == nullptr);
}

TEST(PartBounds, AnEmptyRecordKeepsTheEmptyBox) {
  // The eight extra bytes give room for the record's words, and being zero they make a polygon
  // with no points.
  alignas(ChartPartRecord) uint8_t storage[sizeof(ChartPartRecord) + 8]{};
  auto* r = reinterpret_cast<ChartPartRecord*>(storage);
  r->type = kPartPolygon;
  r->wordCount = 1;
  ChartPartBounds(r);
  // The bounds begin inside out, minimum 4096 and maximum -4096, so that the first real point
  // replaces both; without points they stay that way.
  EXPECT_EQ((std::vector<int>{r->xMin, r->yMin, r->xMax, r->yMax}), (std::vector<int>{4096, 4096, -4096, -4096}));
}

}  // namespace
