// Data labels fitted into their area and hidden when they leave it, and
// which series count as bars.
#include <gtest/gtest.h>

#include "chartaxis.h"
#include "chartengine.h"

namespace {

TEST(DataLabels, FittingIntoTheArea) {
  struct Case {
    const char* name;
    uint8_t alignment;
    int32_t anchor, width;
    uint8_t wantAlignment;
    int32_t wantAnchor, wantLimit;
  };
  // The plot runs 2048-10000; its label area is inset by 256.
  const int32_t start = 2304, end = 9744;
  // Alignment 11 starts the text at the anchor, 27 ends it there and 19 centres it. So 9500 + 1000
  // passes 9744 and the anchor moves to 8744; centred at 9600 with width 800 the text would reach
  // 10000, so it starts at 8944.
  const Case cases[] = {
      {"fits right of the point", 11, 5000, 1000, 11, 5000, end - start},
      {"right of a point near the right edge ends 256 inside", 11, 9500, 1000, 11, end - 1000, end - start},
      {"left of the point takes the room before it", 27, 3000, 500, 27, 3000, 3000 - start},
      {"left of a point too near the start gets the whole area", 27, 2500, 500, 11, start, end - start},
      {"centred too near the start", 19, 2400, 800, 11, start, end - start},
      {"centred near the end moves to end there", 19, 9600, 800, 11, end - 800, end - start},
      {"wider than the area starts at its start", 11, 5000, 20000, 11, start, end - start},
  };
  for (const Case& c : cases) {
    // The limit goes in as 0 and is filled by the call, which also rewrites alignment and anchor
    // in place.
    LabelFit f{c.alignment, c.anchor, c.width, start, end, 0};
    DataLabelFit(&f);
    EXPECT_EQ(int(f.alignment), int(c.wantAlignment)) << c.name;
    EXPECT_EQ(f.anchor, c.wantAnchor) << c.name;
    EXPECT_EQ(f.limit, c.wantLimit) << c.name;
  }
}

TEST(DataLabels, LabelsLeavingTheAreaAreWrittenUndrawn) {
  const int32_t area[4] = {2304, 2304, 9744, 9744};
  EXPECT_TRUE(DataLabelShown(5000, 5000, area, 600, 21, false));
  EXPECT_FALSE(DataLabelShown(5000, 5000, area, 600, 21, true));
  EXPECT_FALSE(DataLabelShown(2000, 5000, area, 600, 21, false));
  // Alignment 21 stands the line on y: 9500 + 600 passes 9744. Alignment 19 centres it, so 9400
  // reaches only 9700, while 2400 drops to 2100, under 2304.
  EXPECT_FALSE(DataLabelShown(5000, 9500, area, 600, 21, false));
  EXPECT_TRUE(DataLabelShown(5000, 9400, area, 600, 19, false));
  EXPECT_FALSE(DataLabelShown(5000, 2400, area, 600, 19, false));
}

TEST(DataLabels, BarKindsByEngineType) {
  ChartEngineState& e = ChartEngine();
  // The engine state is shared by all tests in the program, so it is copied here and put back at
  // the end.
  const ChartEngineState saved = e;
  e.engineType = 1;
  EXPECT_EQ(SeriesBarKind(3), 1);
  e.engineType = 4;
  EXPECT_EQ(SeriesBarKind(0), 4);
  e.engineType = 0;
  e.style[2] = 8;
  e.style[3] = kSeriesStyleArea;
  e.style[4] = 1;
  EXPECT_EQ(SeriesBarKind(2), 1);
  EXPECT_EQ(SeriesBarKind(3), 10);
  EXPECT_EQ(SeriesBarKind(4), 0);
  e.engineType = 5;
  e.openCloseBoxes = true;
  // Series 4 still has style 1, which gave 0 above; here the open-close boxes make it a bar.
  EXPECT_EQ(SeriesBarKind(4), 1);
  EXPECT_EQ(SeriesBarKind(2), 1);
  e.openCloseBoxes = false;
  e.style[2] = 1;
  EXPECT_EQ(SeriesBarKind(2), 0);
  EXPECT_EQ(SeriesBarKind(40), 0);
  e = saved;
}

}  // namespace
