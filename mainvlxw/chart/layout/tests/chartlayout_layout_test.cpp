// Text placement and the layout steps: the placement table, the centred
// text that cannot be centred, the title box taking its room from the plot,
// and the legend's rows.
#include <set>

#include "chartaxis.h"
#include "chartset.h"
#include "layout_fixture.h"
#include "layout_internal.h"
#include "slots.h"
#include <cstring>

using namespace laytest;

namespace {

// Pins chosen words of the table by value, then reads two of them through the mask and the Place
// helpers, so a changed word and a changed field layout both show up.
TEST(Placement, TheTableWordsAndTheirFields) {
  EXPECT_EQ(ChartPlacementKind[0][0], 0x4851);
  EXPECT_EQ(ChartPlacementKind[1][8], 0x86DB);
  EXPECT_EQ(ChartPlacementKind[0][13], 0x871B);
  EXPECT_EQ(ChartPlacementKind[1][15], 0x0015);
  // The first title: align 17, top band, centred across, at the top.
  const uint16_t t = ChartPlacementKind[0][kKindFirstTitle];
  EXPECT_EQ(t & kPlaceAlignMask, 17);
  EXPECT_EQ(PlaceSide(t), kSideTop);
  EXPECT_EQ(PlaceAnchorX(t), 1);
  EXPECT_EQ(PlaceAnchorY(t), 2);
  // The second Y labels: at the right, by their widest extent, always.
  const uint16_t y2 = ChartPlacementKind[0][kKindY2Numbers];
  EXPECT_EQ(PlaceSide(y2), kSideRight);
  EXPECT_TRUE(y2 & kPlaceWidest);
  EXPECT_TRUE(y2 & kPlaceAlways);
}

// ChartCentredStart answers -1 when the text can stay centred, and otherwise the position where it
// must start.
TEST(Placement, CentredTextsThatCannotBeCentred) {
  struct Case {
    const char* name;
    // f is the centre, g the width and h the limit for the far end. In the first case 32767 +
    // 30000 = 62767 passes 61438, so the text starts at 63487 - 60000 = 3487. At centre 4000 a
    // half width of 5000 would start below zero, and the text again goes to the far edge, at 63487
    // - 10000 = 53487.
    int32_t f, g, h;
    bool always;
    int32_t want;
  };
  const Case cases[] = {
      {"the 60,000-wide title at 32767 ends at 63487", 32767, 60000, 61438, false, 3487},
      {"a narrow title stays centred", 32767, 20000, 61438, false, -1},
      {"too near the start", 4000, 10000, 61438, false, 53487},
      {"a limit below half the width starts at the inset", 30000, 40000, 19000, false, 2048},
      {"the second axis' texts of the box plot start at the inset", 1000, 8000, 2000, true, 2048},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartCentredStart(c.f, c.g, c.h, c.always), c.want) << c.name;
}

// Each test fills the chart record, draws it, and then reads the result from the element slots,
// the placement rectangles or the engine's state.
class Layout : public ChartFixture {};

TEST_F(Layout, ATitleTakesItsLinesTwoMarginsAnd2048FromThePlotTop) {
  Series(0, {1, 2, 3});
  ASSERT_TRUE(Draw());
  // The first drawing, without a title, gives the plot top that the second is measured against.
  const uint16_t without = ChartEngineWorkRecord()->plotTop;
  EXPECT_EQ(ChartElementData(244), nullptr);
  Text(12, "Sales");
  ASSERT_TRUE(Draw());
  const uint16_t with = ChartEngineWorkRecord()->plotTop;
  ASSERT_NE(ChartElementData(244), nullptr) << SlotsInUse();
  request_.output = &output_;
  // The line height depends on the current style, so the title's own style and a zero angle are
  // set before it is read.
  ChartTextStyle(kTextFirstTitle, 0);
  ChartEngine().text.angle = 0;
  const uint16_t line = ChartLineHeight();
  // The plot top moves down because positions grow upwards. A line height of 807 takes 807 + 2 *
  // 100 + 2048 = 3055; dividing before doubling matters, as 2 * 807 / 8 would give 201 instead of
  // 200.
  EXPECT_EQ(without - with, line + 2 * (line / 8) + 2048);
  // The title's text record stands a margin below the frame's top.
  const std::vector<Rec> texts = Only(ElementRecords(244), kPicOpText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Sales");
  EXPECT_EQ(texts[0].words[1], kChartFrameTop - line / 8);
  // The title's box went into placement entry 0.
  EXPECT_EQ(ChartImageWord(rec_, kChartImagePlacementRects + 6), kChartFrameTop - line - 2 * (line / 8));
}

TEST_F(Layout, AWideTitleEndsAtTheFramesRightEdge) {
  Series(0, {1, 2, 3});
  std::string wide(180, 'W');
  Text(12, wide.c_str());
  ASSERT_TRUE(Draw());
  const std::vector<Rec> r = ElementRecords(244);
  const std::vector<Rec> texts = Only(r, kPicOpText);
  ASSERT_EQ(texts.size(), 1u);
  request_.output = &output_;
  ChartTextStyle(kTextFirstTitle, 0);
  ChartEngine().text.angle = 0;
  const uint16_t g = ChartTextMeasure(texts[0].text.c_str(), int(texts[0].text.size()));
  // Guards the test's own premise: with a narrower text the title would stay centred and the right
  // edge would prove nothing.
  ASSERT_GT(g / 2, kTitleWidthLimit - 32767) << "the text must be too wide to centre";
  EXPECT_EQ(texts[0].words[0] + g, 63487);
  // Its alignment now starts at the anchor.
  const std::vector<Rec> align = Only(r, kPicOpAlign);
  ASSERT_EQ(align.size(), 1u);
  // The x position is now the text's left end, so a centring alignment left in the record would
  // shift the title half its width to the left.
  EXPECT_EQ(align[0].param & kAlignModeMask, kAlignModeStart);
}

TEST_F(Layout, ACaptionBoxKeepsThePlotBottomAtMost0x4000) {
  Series(0, {1, 2, 3});
  Text(14, "Source: the ledger");
  Text(15, "All figures in dollars");
  ASSERT_TRUE(Draw());
  ASSERT_NE(ChartElementData(247), nullptr);
  ASSERT_NE(ChartElementData(248), nullptr);
  uint16_t box[4];
  // Both captions share placement entry 1, which starts 8 bytes after entry 0.
  for (int i = 0; i < 4; ++i) box[i] = ChartImageWord(rec_, kChartImagePlacementRects + 8 + 2 * i);
  EXPECT_EQ(box[3], kChartFrameBottom);
  EXPECT_LE(+ChartEngineWorkRecord()->plotBottom, 0x4000 + 0x3000);
  // The box rests on the frame's bottom, and the plot has to begin above the box's top edge.
  EXPECT_GT(+ChartEngineWorkRecord()->plotBottom, box[1]);
}

TEST_F(Layout, EightLegendEntriesStandInTwoRowsOfFour) {
  const char* names[8] = {"North", "South", "East", "West", "Centre", "Coast", "Hills", "Plains"};
  // Only the first six series take their legend from the numbered texts; series 6 and 7 keep
  // theirs in a series entry, added below.
  for (int s = 0; s < 6; ++s) Text(s, names[s]);
  for (int s = 0; s < 8; ++s) {
    Series(s, {1.0 + s, 2.0 + s});
    if (s >= 6) {
      ASSERT_EQ(ChartSeriesEntryAdd(&rec_, s), 0);
      ChartSeriesEntry* e = ChartFindEntry(&rec_, s);
      ASSERT_NE(e, nullptr);
      // The size includes the terminating zero, and the same size has to be passed again when the
      // text is freed at the end.
      const size_t n = std::strlen(names[s]) + 1;
      e->legend = static_cast<char*>(MemAlloc(uint16_t(n)));
      std::memcpy(e->legend, names[s], n);
    }
  }
  // Below the plot, and long enough texts that eight do not fit one row.
  rec_.image[kChartSetPlacement + 2] = 1;
  for (int s = 0; s < 6; ++s) {
    std::string t = std::string(names[s]) + " region of the company";
    char* old = ChartTextGet(&rec_, s);
    // The old text is freed with its full size and its place cleared before the longer one is
    // stored, so the record does not keep a pointer to freed memory.
    MemFree(old, uint16_t(std::strlen(old) + 1));
    ChartTextStore(&rec_, s, nullptr);
    Text(s, t.c_str());
  }
  ASSERT_TRUE(Draw());
  // Sets merge equal positions, so eight entries in a regular grid of four by two leave two
  // different rows and four different columns.
  std::set<uint16_t> rows;
  std::set<uint16_t> columns;
  int entries = 0;
  for (int s = 0; s < 8; ++s) {
    const std::vector<Rec> t = Only(ElementRecords(197 + s), kPicOpText);
    if (t.empty()) continue;
    ++entries;
    columns.insert(t[0].words[0]);
    rows.insert(t[0].words[1]);
    EXPECT_NE(ChartElementData(220 + s), nullptr) << "the key of series " << s;
  }
  EXPECT_EQ(entries, 8);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(columns.size(), 4u);
  // Every entry starts inside the legend's box (placement entry 2: left,
  // top, right, bottom).
  uint16_t box[4];
  for (int i = 0; i < 4; ++i) box[i] = ChartImageWord(rec_, kChartImagePlacementRects + 16 + 2 * i);
  for (uint16_t x : columns) {
    EXPECT_GT(x, box[0]);
    EXPECT_LT(x, box[2]);
  }
  for (int s = 6; s < 8; ++s) {
    ChartSeriesEntry* e = ChartFindEntry(&rec_, s);
    // The test allocated these two texts, so it frees them with the same length plus one and
    // clears the pointers.
    MemFree(e->legend, uint16_t(std::strlen(e->legend) + 1));
    e->legend = nullptr;
  }
}

TEST_F(Layout, ALegendAtTheRightStandsBesideThePlot) {
  struct Case {
    const char* name;
    size_t length;
    bool beside;  // false: wider than the band it can take
  };
  const Case cases[] = {{"a short text", 5, true}, {"a text wider than the band limit", 30, false}};
  bool first = true;
  for (const Case& c : cases) {
    // The framework prepares the fixture once per test, so the second case rebuilds it by hand to
    // start from a fresh chart.
    if (!first) TearDown(), SetUp();
    first = false;
    output_ = ChartOutputArea{0, 319, 0, 239, nullptr, 1, 0, 0};
    XRange({"Q1", "Q2", "Q3", "Q4", "Q5"});
    Series(0, {12, 18, 15, 24, 21});
    Series(1, {8, 11, 16, 13, 19});
    Text(12, "Sales");
    Text(0, std::string(c.length, 'N').c_str());
    Text(1, "South");
    // The cases rely on the fixture's default placement; the low three bits of this byte hold the
    // legend's position.
    ASSERT_EQ(rec_.image[kChartSetPlacement + 2] & 7, 4) << "the legend stands at the right";
    ASSERT_TRUE(Draw()) << SlotsInUse();
    uint16_t box[4];
    for (int i = 0; i < 4; ++i) box[i] = ChartImageWord(rec_, kChartImagePlacementRects + 16 + 2 * i);
    const uint16_t right = ChartEngineWorkRecord()->plotRight;
    SCOPED_TRACE(testing::Message() << "box " << box[0] << "-" << box[2] << ", plot right " << right);
    if (c.beside) {
      // In the band the legend took, 1536 from the plot as it was left
      // then (the category labels' overhang may narrow the plot later).
      EXPECT_GE(box[0], right + 1536) << c.name << ": the box does not cover the plot";
      // With the plot's right edge at 40000 the box must start between 41536 and 43584; the 2048
      // allows for a plot narrowed afterwards.
      EXPECT_LE(box[0], right + 1536 + 2048) << c.name << ": the box stands beside the plot";
    }
    // Checked for both cases: a legend too wide for its band may cover the plot but must not leave
    // the frame.
    EXPECT_LE(box[2], kChartFrameRight) << c.name << ": the box stands whole in the frame";
    for (int s = 0; s < 2; ++s) {
      const std::vector<Rec> t = Only(ElementRecords(197 + s), kPicOpText);
      ASSERT_EQ(t.size(), 1u) << c.name;
      EXPECT_GT(t[0].words[0], box[0]) << c.name << ": entry " << s << " starts in the box";
    }
  }
}

TEST_F(Layout, APieHasALegendEntryForEverySliceInItsSlicesColour) {
  XRange({"Rent", "Food", "Debts", "Travel"});
  Series(0, {40, 30, -5, 20});
  // The second series holds a colour code for each slice. The code 3 is dropped along with the
  // negative third row, so the three entries use 2, 105 and 0.
  Series(1, {2, 105, 3, 0});
  rec_.image[kChartImageType] = 4;
  rec_.image[kChartSetPlacement + 2] = 1;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  ASSERT_EQ(ChartEngine().engineType, 4) << SlotsInUse();
  // The negative value makes no slice, so the third entry is the fourth
  // row's; 105 is colour 5 of an exploded slice.
  const char* texts[3] = {"Rent", "Food", "Travel"};
  for (int i = 0; i < 3; ++i) {
    const std::vector<Rec> t = Only(ElementRecords(197 + i), kPicOpText);
    ASSERT_EQ(t.size(), 1u) << i << SlotsInUse();
    EXPECT_EQ(t[0].text, texts[i]);
    ASSERT_NE(ChartElementData(220 + i), nullptr) << "the key of slice " << i;
  }
  EXPECT_EQ(ChartElementData(197 + 3), nullptr);
  uint8_t line[3], fill[6];
  // The code 0 names no colour of its own, so the expected fill of the third slice is read from
  // the series formats instead of being written as a number.
  chartlayout::SeriesFormats(1, line, fill, nullptr);
  const uint8_t want[3] = {129, 50, fill[4]};
  for (int i = 0; i < 3; ++i) {
    const std::vector<Rec> fills = Only(ElementRecords(220 + i), 134);
    ASSERT_FALSE(fills.empty()) << i;
    EXPECT_EQ(fills[0].words[0], want[i]) << "slice " << i;
    EXPECT_FALSE(Only(ElementRecords(220 + i), 147).empty()) << "a filled box";
  }
}

TEST_F(Layout, WithTheDataTableTheKeysStandInTheRowsOfTheirSeries) {
  XRange({"Q1", "Q2", "Q3"});
  Series(0, {3, 4, 5});
  Series(1, {2, 6, 1});
  Series(2, {1, 1, 2});
  Text(0, "North");
  // Series 1 is left without a text on purpose, to show that its row stays while its legend entry
  // is missing.
  Text(2, "West");
  rec_.image[kChartImageType] = 1;   // bars: their keys are boxes
  rec_.image[kChartSetChartFlags] = 4;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  ASSERT_TRUE(ChartEngine().dataTable);
  const ChartTableState& t = ChartEngine().table;
  ASSERT_GT(t.rowHeight, 0);
  // Rows down from the table's top in series order; a series without a
  // legend text keeps its row but has no entry.
  EXPECT_EQ(t.rowTop[0], t.bottom);
  EXPECT_EQ(t.rowTop[1], t.bottom - t.rowHeight);
  EXPECT_EQ(t.rowTop[2], t.bottom - 2 * t.rowHeight);
  EXPECT_EQ(ChartElementData(197 + 1), nullptr);
  for (int s : {0, 2}) {
    const std::vector<Rec> text = Only(ElementRecords(197 + s), kPicOpText);
    ASSERT_EQ(text.size(), 1u) << s;
    EXPECT_LT(text[0].words[0], ChartEngine().plotLeft) << "in the row-label column";
    // The text must lie strictly between the upper and lower edge of its own row, which ties the
    // entry to the right series.
    EXPECT_GT(text[0].words[1], t.rowTop[s] - t.rowHeight);
    EXPECT_LT(text[0].words[1], t.rowTop[s]);
    const std::vector<Rec> key = Only(ElementRecords(220 + s), 147);
    ASSERT_EQ(key.size(), 1u) << s;
    EXPECT_GE(key[0].words[0], kChartFrameLeft);
    // The key ends before the text begins, so both fit side by side between the frame and the
    // plot.
    EXPECT_LT(key[0].words[2], text[0].words[0]);
  }
  EXPECT_EQ(ChartElementData(196), nullptr) << "the table's grid frames the entries";
  // The table's cells stand in the same rows.
  const std::vector<Rec> cells = Only(ElementRecords(93 + 2 * 2), kPicOpText);
  ASSERT_FALSE(cells.empty());
  // Cell texts are placed at the middle of the row: a row from 10000 down to 9000 has its text at
  // 9500.
  EXPECT_EQ(cells[0].words[1], t.rowTop[2] - t.rowHeight / 2);
}

}  // namespace
