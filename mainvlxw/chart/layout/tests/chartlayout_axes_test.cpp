// The axes: number labels from the scale (with their indicator), logarithmic
// labels, skipped category labels with their grid lines, the hidden text
// group, and the formatter's refusals.
#include <cstring>

#include "chartaxis.h"
#include "chartset.h"
#include "layout_fixture.h"
#include "ritext.h"

using namespace laytest;

namespace {

// Element slots the tests read back after Draw(). They must match the slots the drawing code
// writes to, since a wrong number could let a check for an absent element pass without testing
// anything.
constexpr int kSlotYLabels = 6, kSlotXLabels = 5, kSlotCategoryLabels = 195, kSlotXGrid = 8, kSlotYTicks = 15,
              kSlotXTicks = 14, kSlotYIndicator = 190;

// Takes every text record, drawn or not, in record order. The category test relies on this:
// finding exactly four texts there also proves that skipped categories leave no text record in
// that slot.
std::vector<std::string> Texts(int slot) {
  std::vector<std::string> out;
  for (const Rec& r : Only(ElementRecords(slot), kPicOpText)) out.push_back(r.text);
  return out;
}

// The drawn texts only (skipped labels are written undrawn).
std::vector<std::string> DrawnTexts(int slot) {
  std::vector<std::string> out;
  // Bit 0x20 in the parameter tells a drawn text from one that is only recorded.
  for (const Rec& r : Only(ElementRecords(slot), kPicOpText))
    if (r.param & 0x20) out.push_back(r.text);
  return out;
}

class Axes : public ChartFixture {};

TEST_F(Axes, AMillionBy250000ShowsThousandsWithItsIndicator) {
  Series(0, {0, 400000, 1000000});
  UserLimits(1, 0, 1000000);
  // UserLimits sets only the range, so the step needs its own flag on axis 1 and its value in real
  // 3 * 2 + 1 = 7. A range of 1000000 in steps of 250000 gives four steps and therefore five
  // labels.
  rec_.image[kChartSetAxisFlags + 1] |= kAxisUserStep;
  ChartSettingRealStore(&rec_, 3 * 2 + 1, 250000);
  ASSERT_TRUE(Draw()) << SlotsInUse();
  EXPECT_EQ(AxisIndicatorCodeOf(1), 3);
  // A power of 3 divides each label by 1000, so 250000 is written as "250" and the indicator has
  // to carry the rest.
  EXPECT_EQ(ChartEngine().scalePower[1], 3);
  EXPECT_EQ(DrawnTexts(kSlotYLabels), (std::vector<std::string>{"0", "250", "500", "750", "1000"}));
  // The indicator is message 42 (39 + code 3) when the texts are loaded.
  const char* m = TextById(42);
  if (m != nullptr && m[0] != '\0') {
    EXPECT_EQ(Texts(kSlotYIndicator), (std::vector<std::string>{m}));
  } else {
    // With no text to show, the indicator's element must be missing altogether, not present with
    // an empty text.
    EXPECT_EQ(ChartElementData(kSlotYIndicator), nullptr);
  }
}

TEST_F(Axes, ALogarithmicAxisShowsItsDecadesWithoutIndicator) {
  Series(0, {1, 50, 10000});
  rec_.image[kChartSetAxisKind + 1] = 1;
  UserLimits(1, 1, 10000);
  ASSERT_TRUE(Draw()) << SlotsInUse();
  // Code -1 means that no scaling is announced, so the top decade has to be written out as
  // "10000".
  EXPECT_EQ(AxisIndicatorCodeOf(1), -1);
  EXPECT_EQ(DrawnTexts(kSlotYLabels), (std::vector<std::string>{"1", "10", "100", "1000", "10000"}));
  EXPECT_EQ(ChartElementData(kSlotYIndicator), nullptr);
}

TEST_F(Axes, SkippingThreeOfTenCategories) {
  XRange({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct"});
  Series(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  rec_.image[kChartImageType] = 1;
  ChartSettingWordStore(&rec_, 0, 3);   // word 275: the X skip factor
  rec_.image[kChartSetAxisFlags] |= 0x40;   // major grid lines of X
  ASSERT_TRUE(Draw()) << SlotsInUse();
  // Ten categories taken three at a time leave indexes 0, 3, 6 and 9, so October, the last one,
  // still gets a label.
  EXPECT_EQ(ChartEngineWorkRecord()->categoryLabels, 4);
  EXPECT_EQ(Texts(kSlotCategoryLabels), (std::vector<std::string>{"Jan", "Apr", "Jul", "Oct"}));
  // Grid lines at categories 0, 3, 6 and 9: one pitch apart times three.
  const std::vector<Rec> grid = Only(ElementRecords(kSlotXGrid), 144);
  ASSERT_EQ(grid.size(), 4u);
  for (size_t i = 1; i < grid.size(); ++i) EXPECT_EQ(grid[i].words[0] - grid[0].words[0], int(i) * 3 * ChartEngine().categoryPitch);
  // The labels stand at the same categories, in their middle.
  const std::vector<Rec> labels = Only(ElementRecords(kSlotCategoryLabels), kPicOpText);
  ASSERT_EQ(labels.size(), 4u);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].words[0], grid[i].words[0]);
}

TEST_F(Axes, AHiddenTextGroupKeepsTicksAndGrids) {
  XRange({"a", "b", "c"});
  Series(0, {1, 2, 3});
  // Turns on the grid lines of axis 1, so that slot 9 has something to keep once the text group is
  // hidden.
  rec_.image[kChartSetAxisFlags + 1] |= 0x40;
  rec_.image[kChartSetTextGroupColour + 2] = kTextGroupHidden;
  ASSERT_TRUE(Draw()) << SlotsInUse();
  EXPECT_EQ(ChartElementData(kSlotCategoryLabels), nullptr);
  // Number labels may stay behind as undrawn records, so these two slots are checked for drawn
  // texts only, while the category labels must have no element at all.
  EXPECT_TRUE(DrawnTexts(kSlotYLabels).empty());
  EXPECT_TRUE(DrawnTexts(kSlotXLabels).empty());
  EXPECT_FALSE(Only(ElementRecords(kSlotYTicks), 144).empty());
  EXPECT_FALSE(Only(ElementRecords(kSlotXTicks), 144).empty());
  EXPECT_FALSE(Only(ElementRecords(9), 144).empty()) << "the Y grid lines";
}

TEST_F(Axes, TheFormatterRefusesOverflowsAndZerosOfNonZeroValues) {
  Series(0, {1, 2});
  ASSERT_TRUE(Draw());
  // The formatter is called directly from here on, so the test itself sets the output area, text
  // style, angle and fitting mode.
  request_.output = &output_;
  ChartLayoutState& l = ChartLayout();
  ChartTextStyle(kTextNumberLabel, 1);
  ChartEngine().text.angle = 0;
  // Without fitting, a label that is too wide is refused instead of shortened, which the width 4
  // case depends on.
  l.fitting = false;
  struct Case {
    const char* name;
    long double value;
    uint32_t format;
    int width;
    int16_t zeroCheck;
    int usable;
  };
  const Case cases[] = {
      {"0.001 in two decimals shows 0.00", 0.001L, 0x02, 10, 1, 0},
      {"0.00 is fine outside the value axes", 0.001L, 0x02, 10, 0, 1},
      {"zero itself shows 0.00", 0, 0x02, 10, 1, 1},
      {"a number too wide for its width overflows", 123456789, 0x02, 4, 1, 0},
      {"a plain number", 250, 0x00, 10, 1, 1},
  };
  for (const Case& c : cases) {
    // With the check on, 0.001 is refused because it would read as 0.00, but a true zero passes;
    // with it off, both are usable.
    l.zeroCheck = c.zeroCheck;
    l.labelValue = c.value;
    EXPECT_EQ(NumberLabelFormat(c.format, 0, c.width), c.usable) << c.name << ": " << l.label;
  }
  l.zeroCheck = 0;
}

TEST_F(Axes, FittingTakesOneCharacterOffUntilTheLabelFits) {
  Series(0, {1, 2});
  ASSERT_TRUE(Draw());
  request_.output = &output_;
  ChartLayoutState& l = ChartLayout();
  ChartTextStyle(kTextNumberLabel, 1);
  ChartEngine().text.angle = 0;
  l.fitting = true;
  l.zeroCheck = 0;
  l.labelValue = 3.14159265L;
  const uint16_t c = ChartCharWidth();
  // Room for about five characters, while 3.14159265 has ten, so the formatter must drop decimals
  // and still keep the leading "3.1".
  const int32_t room = 5 * (c + 1);
  EXPECT_EQ(NumberLabelFormat(0x71, 0, room), 1);
  EXPECT_LE(ChartTextMeasure(l.label, l.labelLength), room);
  EXPECT_LT(l.labelLength, 10) << l.label;
  EXPECT_EQ(std::strncmp(l.label, "3.1", 3), 0) << l.label;
}

TEST_F(Axes, ValueLabelsRunFromTheMinimumAndEndExactlyAtTheMaximum) {
  Series(0, {0, 1});
  ASSERT_TRUE(Draw());
  ChartEngineWork& w = *ChartEngineWorkRecord();
  w.scaleMin[1] = 0.1L;
  w.scaleMax[1] = 0.7L;
  w.step[1] = 0.2L;
  ChartEngine().scaleCode[1] = -1;
  EXPECT_EQ(double(AxisLabelValue(1, 1, 3)), double(0.1L + 0.2L));
  // The last label takes the maximum itself; adding 0.2 three times to 0.1 could miss 0.7 by a
  // rounding error.
  EXPECT_EQ(double(AxisLabelValue(1, 3, 3)), double(0.7L));
  ChartEngine().scaleCode[1] = 3;
  ChartEngine().scalePower[1] = 3;
  w.scaleMax[1] = 5000;
  // The minimum and step are still 0.1 and 0.2, so 5.0 can only come from the maximum: 5000
  // divided by 10 to the power 3.
  EXPECT_EQ(double(AxisLabelValue(1, 3, 3)), 5.0);
}

TEST_F(Axes, MarkPositionsAlongEachAxis) {
  Series(0, {1, 2, 3, 4});
  ASSERT_TRUE(Draw());
  ChartEngineState& e = ChartEngine();
  e.plotLeft = 10000;
  e.plotRight = 50000;
  e.plotBottom = 8000;
  e.plotTop = 48000;
  // Must follow the four edges, so that derived sizes such as the plotWidth used below belong to
  // them.
  ChartPlotMetrics();
  uint16_t x0, y0, x1, y1;
  AxisMarkPosition(1, 2, 0, 0, 0, &x0, &y0, &x1, &y1, 4, 0, 0);
  // Positions grow upwards: mark 2 of 4 on a plot 40000 high stands at 8000 + 20000 = 28000.
  EXPECT_EQ(y0, 8000 + 2 * 40000 / 4);
  EXPECT_EQ(x0, 10000);
  EXPECT_EQ(x1, 10000 + e.pixelScale[0] * 2 / 3);
  AxisMarkPosition(1, 2, 0, 1, 0, &x0, &y0, &x1, &y1, 4, 0, 0);
  EXPECT_EQ(x1, 10000 + e.plotWidth) << "a grid line crosses the plot";
  AxisMarkPosition(2, 1, 0, 0, 0, &x0, &y0, &x1, &y1, 4, 0, 0);
  EXPECT_EQ(x0, 50000) << "the second axis mirrors from the right";
  EXPECT_LT(x1, x0);
  AxisMarkPosition(1, 0, 300, 0, 1, &x0, &y0, &x1, &y1, 4, 0, 0);
  // The row offset is doubled and 256 added, giving 10000 + 600 + 256 = 10856.
  EXPECT_EQ(x0, 10000 + 2 * 300 + 256) << "the second row of alternating labels";
}

}  // namespace
