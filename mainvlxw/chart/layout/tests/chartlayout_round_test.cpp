// The pie and radar steps: slice angles, skipped cells, explosion, hidden
// slices, sums of zero, the spokes of a radar, its absent points and its
// refusal of fewer than three categories.
#include <cmath>

#include "chartaxis.h"
#include "chartset.h"
#include "layout_fixture.h"
#include "layout_internal.h"

using namespace laytest;

namespace {

// These are record opcodes, passed to Only() to pick one kind of record out of an element. The
// next line holds the element numbers that ElementRecords() takes.
constexpr uint8_t kPieSector = 150, kLine = 144, kMarker = 156, kPolygon = 153;
constexpr int kBodyA = 93, kRadarA = 92, kRadarB = 94, kMarkersA = 138, kSpokes = 187;
constexpr uint8_t kTypePie = 4, kTypeRadar = 8;
const double kBlank = std::nan("");

// Bit 0x20 of a record's parameter marks it as shown. Hidden records stay in the stream, so a test
// that counts what is visible must ask for this bit.
bool Shown(const Rec& r) { return (r.param & 0x20) != 0; }

class Round : public ChartFixture {};

// Angles are in tenths of a degree, so a full turn is 3600. Only cells that get a slice have an
// entry, so angles can be shorter than values.
struct SliceCase {
  const char* name;
  std::vector<double> values;
  std::vector<std::pair<uint16_t, uint16_t>> angles;
};

TEST_F(Round, PieSliceAngles) {
  // A slice takes its share of the sum of the positive values. For 1, 1, 2 the sum is 4, so the
  // first gets 3600 / 4 = 900 and the last 1800. The -5 counts neither as a slice nor in the sum,
  // which is why the second case has the same angles.
  const SliceCase cases[] = {
      {"one, one, two", {1, 1, 2}, {{0, 900}, {900, 1800}, {1800, 3600}}},
      {"a negative value takes no slice", {1, -5, 1, 2}, {{0, 900}, {900, 1800}, {1800, 3600}}},
      {"a blank takes no slice", {2, kBlank, 2}, {{0, 1800}, {1800, 3600}}},
      {"one value is the whole pie", {7}, {{0, 3600}}},
      {"thirds close on the first slice", {1, 1, 1}, {{0, 1200}, {1200, 2400}, {2400, 3600}}},
  };
  for (const SliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture::Series(0, c.values);
    rec_.image[kChartImageType] = kTypePie;
    ASSERT_TRUE(Draw()) << SlotsInUse();
    const std::vector<Rec> slices = Only(ElementRecords(kBodyA), kPieSector);
    ASSERT_EQ(slices.size(), c.angles.size());
    for (size_t i = 0; i < slices.size(); ++i) {
      // The words of a pie sector are the radius, the centre's x and y, and the start and end
      // angles.
      ASSERT_EQ(slices[i].words.size(), 5u);
      EXPECT_EQ(slices[i].words[3], c.angles[i].first) << "slice " << i;
      EXPECT_EQ(slices[i].words[4], c.angles[i].second) << "slice " << i;
      EXPECT_TRUE(Shown(slices[i]));
    }
    // Each case needs a fresh chart, so the fixture is taken down and set up by hand. The
    // framework's own TearDown then pairs with the last SetUp, also when an ASSERT leaves the loop
    // early.
    TearDown();
    SetUp();
  }
}

TEST_F(Round, PieLabelsFollowTheSlices) {
  XRange({"North", "South", "East"});
  ChartFixture::Series(0, {1, 1, 2});
  rec_.image[kChartImageType] = kTypePie;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  std::vector<std::string> texts;
  for (const Rec& r : Only(ElementRecords(161), kPicOpText)) texts.push_back(r.text);
  ASSERT_EQ(texts.size(), 3u);
  // The share goes before the category's name: 1 of a sum of 4 is 25.0%.
  EXPECT_EQ(texts[0], "(25.0%) North");
  EXPECT_EQ(texts[2], "(50.0%) East");
}

TEST_F(Round, AnExplodedSliceMovesOutFromTheCentre) {
  ChartFixture::Series(0, {1, 1, 2});
  ChartFixture::Series(1, {0, 100, 0});
  rec_.image[kChartImageType] = kTypePie;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> slices = Only(ElementRecords(kBodyA), kPieSector);
  ASSERT_EQ(slices.size(), 3u);
  // Slices 0 and 2 stay on the centre; slice 1 (mid 1350) moves up and left.
  EXPECT_EQ(slices[0].words[1], slices[2].words[1]);
  EXPECT_EQ(slices[0].words[2], slices[2].words[2]);
  // Slice 1 runs from 900 to 1800, so its middle is at 135 degrees. The y coordinate grows upwards
  // here, so moving up and left means a smaller x and a larger y.
  EXPECT_LT(slices[1].words[1], slices[0].words[1]);
  EXPECT_GT(slices[1].words[2], slices[0].words[2]);
  const int ry = slices[0].words[0];
  // The drawn radius is 7/8 of the full one, so ry * 8 / 7 restores it and the last / 8 takes the
  // eighth. With ry 700 the full radius is 800, the move 100 and its upward part about 71; the
  // tolerance is then 16.
  EXPECT_NEAR(slices[1].words[2] - slices[0].words[2], ry * 8 / 7 / 8 * std::sin(M_PI * 135 / 180), ry / 50 + 2)
      << "the explosion is an eighth of the radius before it was taken off";
}

// The explosion mode sits in bits 0-1 of the options byte, stored flipped
// (2 there means mode 0); the percentage in word 293.
TEST_F(Round, TheExplosionFollowsTheChartsModeAndPercentage) {
  struct Case {
    const char* name;
    uint8_t modeBits;
    uint16_t percent;
    bool slice0Moves, slice1Moves;
  };
  // Flipping bit 1 of the stored value gives the mode: 0 is mode 2, 2 is mode 0 and 3 is mode 1.
  const Case cases[] = {
      {"mode 2: series B's 100 explodes its slice", 0, 0, false, true},
      {"mode 0: nothing explodes", 2, 0, false, false},
      {"mode 1 with 20 percent: every slice", 3, 20, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture::Series(0, {1, 1, 2});
    ChartFixture::Series(1, {0, 100, 0});
    rec_.image[kChartImageType] = kTypePie;
    rec_.image[kChartSetOptions] = c.modeBits;
    // The percentage is a two-byte word stored low byte first.
    rec_.image[293] = uint8_t(c.percent);
    rec_.image[294] = uint8_t(c.percent >> 8);
    ASSERT_TRUE(Draw()) << SlotsInUse();
    const std::vector<Rec> slices = Only(ElementRecords(kBodyA), kPieSector);
    ASSERT_EQ(slices.size(), 3u);
    const Rec* one = &slices[1];
    // The centre is read from its own record, because in mode 1 every slice moves and none is left
    // to mark it.
    const std::vector<Rec> centre = Only(ElementRecords(4), 168);
    ASSERT_EQ(centre.size(), 1u);
    const int cx = centre[0].words[0], cy = centre[0].words[1];
    EXPECT_EQ(slices[0].words[1] != cx || slices[0].words[2] != cy, c.slice0Moves);
    EXPECT_EQ(one->words[1] != cx || one->words[2] != cy, c.slice1Moves);
    if (c.percent != 0) {
      // (Ry/100)·10 up and left along the middle of slice 1 (135 degrees).
      const int ry = slices[0].words[0];
      // A move of a tenth of the full radius leaves nine tenths for the slice, hence 0.1 / 0.9 of
      // the drawn radius. With ry 900 that is 100 along the middle and about 71 upwards, within
      // 20.
      EXPECT_NEAR(one->words[2] - cy, ry * 0.1 / 0.9 * std::sin(M_PI * 135 / 180), ry / 50 + 2);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Round, APieOfZeroesIsNotDrawn) {
  // The -3 takes no slice, so the sum that the shares are divided by is zero. The answer of Draw()
  // is left unchecked; the missing slice records are what counts.
  ChartFixture::Series(0, {0, 0, -3});
  rec_.image[kChartImageType] = kTypePie;
  Draw();
  EXPECT_TRUE(ElementRecords(kBodyA).empty()) << "the run stops without slices";
}

TEST_F(Round, AThreeDPieWritesTopFacesAndSideBands) {
  ChartFixture::Series(0, {1, 3});
  rec_.image[kChartImageType] = kTypePie;
  rec_.image[kChartSetChartFlags] = 1;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> all = ElementRecords(kBodyA);
  ASSERT_FALSE(all.empty()) << SlotsInUse();
  size_t faces = 0;
  // Counts only the shown faces; the next check counts the same opcode with the hidden ones, 2 + 2
  // = 4.
  for (const Rec& r : Only(all, 163)) faces += Shown(r);
  EXPECT_EQ(faces, 2u) << "a top face each";
  EXPECT_EQ(Only(all, 163).size(), 4u) << "and a hidden one in each slice's tail";
  EXPECT_EQ(Only(all, 166).size(), 2u) << "a side band each";
  EXPECT_EQ(Only(all, kPolygon).size(), 4u) << "two walls each";
}

// The slice numbers of a 3-D pie's blocks in the order they are painted,
// and the top faces (start, end) as they come in the stream.
constexpr size_t kSliceBlock = 294;
constexpr uint8_t kEllipseSector = 163;

// Reads the slice number at the head of each fixed-size block, in stream order. The caller must
// not ask for more blocks than the element holds, as only a missing element is checked for.
std::vector<int> BlockOrder(int blocks) {
  std::vector<int> order;
  const uint8_t* d = ChartElementData(kBodyA);
  if (d == nullptr) return order;
  for (int k = 0; k < blocks; ++k) {
    const uint8_t* b = d + size_t(k) * kSliceBlock;
    // The number is a low-byte-first word whose top bit is a flag, masked off here: 0x8002 gives
    // slice 2.
    order.push_back((b[2] | (b[3] << 8)) & 0x7FFF);
  }
  return order;
}

std::vector<std::pair<uint16_t, uint16_t>> FacesPainted() {
  std::vector<std::pair<uint16_t, uint16_t>> faces;
  // In an ellipse sector the angles sit in words 4 and 5, one place further than in a pie sector.
  for (const Rec& r : Only(ElementRecords(kBodyA), kEllipseSector))
    if (Shown(r) && r.words.size() == 6) faces.emplace_back(r.words[4], r.words[5]);
  return faces;
}

// Blocks and faces are checked apart because their orders can differ: a slice's top face may be
// shown from the tail of the stream instead of from its own block.
struct PaintCase {
  const char* name;
  std::vector<double> values;
  std::vector<double> exploded;  // series B, 100 explodes the slice
  std::vector<int> blocks;
  std::vector<std::pair<uint16_t, uint16_t>> faces;
};

TEST_F(Round, AThreeDPiePaintsItsFarSlicesFirst) {
  // The angles follow from the shares: for 5, 1, 1, 1 the sum is 8, so the slices take 2250 and
  // three times 450. For 1, 1, 14 the small ones take 225 each. There the large slice's block
  // comes first, yet its top face is painted last, over the walls of the others.
  const PaintCase cases[] = {
      {"quarters stay in order", {1, 1, 1, 1}, {}, {0, 1, 2, 3}, {{0, 900}, {900, 1800}, {1800, 2700}, {2700, 3600}}},
      {"quarters, one exploded", {1, 1, 1, 1}, {0, 100, 0, 0}, {0, 1, 2, 3},
       {{0, 900}, {900, 1800}, {1800, 2700}, {2700, 3600}}},
      {"the front right: the slice nearer the right edge first", {5, 1, 1, 1}, {}, {0, 1, 3, 2},
       {{0, 2250}, {2250, 2700}, {3150, 3600}, {2700, 3150}}},
      {"two small slices on the right: the upper first", {1, 1, 6}, {}, {1, 0, 2},
       {{450, 900}, {0, 450}, {900, 3600}}},
      {"a slice round the far side is split: its top face comes after the front one", {7, 1}, {}, {0, 1},
       {{3150, 3600}, {0, 3150}}},
      {"the wrap: a second pass", {1, 1, 14}, {}, {2, 1, 0}, {{225, 450}, {0, 225}, {450, 3600}}},
      {"the wrap with the large slice exploded forward", {1, 1, 14}, {0, 0, 100}, {1, 2, 0},
       {{225, 450}, {0, 225}, {450, 3600}}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture::Series(0, c.values);
    if (!c.exploded.empty()) ChartFixture::Series(1, c.exploded);
    rec_.image[kChartImageType] = kTypePie;
    rec_.image[kChartSetChartFlags] = 1;
    ASSERT_TRUE(Draw()) << SlotsInUse();
    EXPECT_EQ(BlockOrder(int(c.blocks.size())), c.blocks);
    EXPECT_EQ(FacesPainted(), c.faces);
    TearDown();
    SetUp();
  }
}

// Clockwise, the blocks from the first that starts on the left half are
// painted from the last back.
TEST(PieReorder, ClockwiseReversesTheLeftHalf) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> slices;
    std::vector<int> order;
  };
  // Clockwise slices begin at the top, 900 + 3600 = 4500, and count down. For 1, 1, 2 they reach
  // 3600, 2700 and 900. In the last case the first slice stops at 2700 and keeps its place while
  // the four after it are reversed; in the second the first goes on to 1800, so it is reversed
  // too.
  const Case cases[] = {
      {"one, one, two", {{3600, 4500}, {2700, 3600}, {900, 2700}}, {0, 1, 2}},
      {"the first slice reaches the left", {{1800, 4500}, {900, 1800}}, {1, 0}},
      {"an empty first slice does not count", {{4500, 4500}, {1800, 4500}, {900, 1800}}, {0, 2, 1}},
      {"four small slices on the left", {{2700, 4500}, {2250, 2700}, {1800, 2250}, {1350, 1800}, {900, 1350}},
       {0, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> blocks(c.slices.size() * kSliceBlock, 0);
    for (size_t k = 0; k < c.slices.size(); ++k) {
      uint8_t* b = blocks.data() + k * kSliceBlock;
      b[2] = uint8_t(k);
      // Sets the top bit of the slice number's word, the flag that BlockOrder masks off.
      b[3] = 0x80;
      // The start and end angles lie at bytes 244 and 246 of the block, low byte first.
      b[244] = uint8_t(c.slices[k].first), b[245] = uint8_t(c.slices[k].first >> 8);
      b[246] = uint8_t(c.slices[k].second), b[247] = uint8_t(c.slices[k].second >> 8);
    }
    chartlayout::PieSliceReorder(blocks.data(), int(c.slices.size()), true);
    std::vector<int> order;
    // The low byte alone identifies the slice, as the cases have far fewer than 256 of them.
    for (size_t k = 0; k < c.slices.size(); ++k) order.push_back(blocks[k * kSliceBlock + 2]);
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(Round, RadarSpokesStartUpAndTurnClockwise) {
  ChartFixture::Series(0, {4, 4, 4, 4});
  rec_.image[kChartImageType] = kTypeRadar;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> spokes = Only(ElementRecords(kSpokes), kLine);
  ASSERT_EQ(spokes.size(), 4u);
  // A spoke's line record holds its start in words 0 and 1, which is the centre, and its outer end
  // in words 2 and 3. Four categories put the ends at right angles, so each can be checked by a
  // single direction.
  const int cx = spokes[0].words[0], cy = spokes[0].words[1];
  EXPECT_EQ(spokes[0].words[2], cx);
  EXPECT_GT(spokes[0].words[3], cy) << "up";
  EXPECT_GT(spokes[1].words[2], cx) << "right";
  EXPECT_NEAR(spokes[1].words[3], cy, 1);
  EXPECT_LT(spokes[2].words[3], cy) << "down";
  EXPECT_LT(spokes[3].words[2], cx) << "left";
}

TEST_F(Round, RadarPointsOutsideTheScaleAreAbsent) {
  ChartFixture::Series(0, {2, 4, 6, 8, 10});
  ChartFixture::Series(1, {5, 5, 5, 5, 5});
  rec_.image[kChartImageType] = kTypeRadar;
  UserLimits(1, 2, 8);
  ASSERT_TRUE(Draw()) << SlotsInUse();
  const std::vector<Rec> lines = Only(ElementRecords(kRadarA), kLine);
  // Of the five segments (the last closing on the first spoke) only the two
  // between 4, 6 and 8 join present points: 2 is the centre, 10 above the
  // maximum.
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<Rec> markers = Only(ElementRecords(kMarkersA), kMarker);
  // The points at 4, 6 and 8 have markers: a value equal to the maximum still counts as present,
  // while one equal to the minimum does not.
  EXPECT_EQ(markers.size(), 3u);
  // All five values of 5 lie between 2 and 8, so no segment is lost: four between neighbours and
  // one back to the first spoke.
  EXPECT_EQ(Only(ElementRecords(kRadarB), kLine).size(), 5u) << "series B closes its figure";
}

TEST_F(Round, ARadarNeedsThreeCategories) {
  ChartFixture::Series(0, {3, 5});
  rec_.image[kChartImageType] = kTypeRadar;
  // The answer of Draw() is not asserted; the test looks only at what the stopped run left in the
  // stream.
  Draw();
  EXPECT_TRUE(ElementRecords(kSpokes).empty()) << "the run stops without spokes";
  EXPECT_TRUE(ElementRecords(kRadarA).empty());
}

}  // namespace
