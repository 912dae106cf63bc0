// The display layer's small state: mode codes, the status-indicator word
// and the texts it selects, the deferred message and range bounds.
#include <gtest/gtest.h>

#include "dispwork.h"
#include "error.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

// The status word outlives a test, so the indicator tests start from here. A clear can leave bits
// standing, as the test on clearing pending while running shows; the same mask goes through twice
// so that a bit kept by the first pass can go in the second.
void IndicatorsReset() {
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
  IndicatorFlagsClear(0x3F | kIndCalcRunning | kIndTellNow);
}

TEST(WorkMode, ModeCodesAreTheEnginesModesAndNoneBeyondThirteen) {
  struct Case {
    uint16_t mode;
    int16_t code;
  } cases[] = {{0, 0}, {1, 1}, {5, 5}, {13, 13}, {14, kModeCodeNone}};
  for (const Case& c : cases) {
    ModeIndicatorSet(c.mode);
    EXPECT_EQ(ModeCodeGet(), c.code) << c.mode;
  }
  // The mode code is shared state too: the table ends on 14, which has no code, so a mode that has
  // one is left behind.
  ModeIndicatorSet(1);
}

TEST(WorkMode, CalculationIndicatorsReplaceEachOther) {
  IndicatorsReset();
  IndicatorFlagsSet(kIndCalcAuto);
  // The calculation bits lie within mask 3. Comparing both at once proves that setting one removed
  // the other, which a test of the single bit would not show.
  EXPECT_EQ(IndicatorWordGet() & 3, kIndCalcAuto);
  IndicatorFlagsSet(kIndCalcManual);
  EXPECT_EQ(IndicatorWordGet() & 3, kIndCalcManual);
  EXPECT_EQ(IndicatorTextSelection(), kIndTextCalc);
  // A first argument of 1 sets the bits and 0 clears them, under the same replacing rule as the
  // plain set.
  IndicatorFlagsChange(1, kIndCalcAuto);
  EXPECT_EQ(IndicatorWordGet() & 3, kIndCalcAuto);
  IndicatorFlagsSet(kIndCircular);
  EXPECT_EQ(IndicatorWordGet() & 7, kIndCalcAuto | kIndCircular);
  IndicatorFlagsChange(0, kIndCircular);
  EXPECT_EQ(IndicatorWordGet() & 7, kIndCalcAuto);
  // Clearing either calculation bit clears both.
  IndicatorFlagsChange(0, kIndCalcManual);
  EXPECT_EQ(IndicatorWordGet() & 3, 0);
  EXPECT_NE(IndicatorChangedGet(), 0);
}

TEST(WorkMode, PendingAndRunningSelectTheirTexts) {
  struct Case {
    uint16_t before;   // bits set first
    uint16_t bits;
    uint16_t text;
  } cases[] = {
      {0, kIndCalcPending, kIndTextRunning},
      {kIndCalcPending | kIndCalcRunning, kIndCalcPending, kIndTextBoth},
      {0, kIndCalcPending | kIndCalcRunning, kIndTextPending},
      {kIndCalcPending, kIndCalcPending | kIndCalcRunning, kIndTextBoth},
  };
  // The last two rows both end with pending and running in the word, yet expect kIndTextPending
  // and kIndTextBoth: the text depends on what was set before the call, not on the word alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    IndicatorsReset();
    if (c.before) IndicatorFlagsSet(c.before);
    IndicatorFlagsSet(c.bits);
    EXPECT_EQ(IndicatorTextSelection(), c.text);
    EXPECT_EQ(IndicatorWordGet() & c.bits, c.bits);
  }
}

TEST(WorkMode, ClearingPendingWhileRunningKeepsTheWordAndForcesTheBit) {
  IndicatorsReset();
  IndicatorFlagsSet(kIndCalcPending | kIndCalcRunning);
  const uint16_t word = IndicatorWordGet();
  IndicatorFlagsClear(kIndCalcPending);
  EXPECT_EQ(IndicatorWordGet(), word);
  EXPECT_NE(IndicatorForcedGet() & kIndCalcPending, 0);
  EXPECT_EQ(IndicatorTextSelection(), kIndTextPending);
}

TEST(WorkMode, ClearedRequestIsNeverShown) {
  // Errors are cleared first, so the zero count at the end speaks for DeferredMessageShow alone.
  ClearError();
  RedisplayRequestSet(9218);
  EXPECT_EQ(RedisplayRequestGet(), 9218);
  EXPECT_EQ(RedisplayRequestSet(0), 0);
  DeferredMessageShow();
  EXPECT_EQ(RedisplayRequestGet(), 0);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST(WorkMode, ToneSwitchIsKeptAndReported) {
  ToneSwitchSet(1);
  EXPECT_EQ(ToneSwitchGet(), 1);
  ToneSwitchOff();
  EXPECT_EQ(ToneSwitchGet(), 0);
  ToneSound(kToneError);   // silent: nothing to see, and nothing may fail
  ErrorBeep();
  ToneSwitchSet(1);
}

TEST(WorkMode, RangeBoundsEmptyAndOverlapping) {
  // The order is start column, sheet, row, then end column, sheet, row: columns 0 to 4 and rows 0
  // to 9 of sheet 0. Ends are inclusive, so a range that starts at column 4, row 9 still overlaps.
  const RangeBounds a{0, 0, 0, 4, 0, 9};
  const RangeBounds empty{0, 0, 0xFFFF, 4, 0, 9};
  struct Case {
    RangeBounds b;
    int overlap;
  } cases[] = {
      {{4, 0, 9, 6, 0, 12}, 1},    // touching corner
      {{5, 0, 0, 6, 0, 9}, 0},     // right of it
      {{0, 0, 10, 4, 0, 12}, 0},   // below it
      {{0, 1, 0, 4, 2, 9}, 0},     // on other sheets
      {{2, 0, 3, 2, 0, 3}, 1},     // inside
  };
  for (const Case& c : cases) {
    // Asked both ways round, since overlap must not depend on the order of the arguments.
    EXPECT_EQ(RangeBoundsIntersect(&a, &c.b), c.overlap);
    EXPECT_EQ(RangeBoundsIntersect(&c.b, &a), c.overlap);
  }
  EXPECT_EQ(RangeBoundsIsEmpty(&empty), 1);
  EXPECT_EQ(RangeBoundsIsEmpty(&a), 0);
  EXPECT_EQ(RangeBoundsIntersect(&a, &empty), 0);
  RangeDesc d;
  RangeBoundsToDesc(&d, &a);
  const uint8_t type = d.type;   // the descriptor is packed: read by value
  const CellAddr start = d.start, end = d.end;
  EXPECT_EQ(type, 15);
  EXPECT_EQ(start, MakeCellAddr(0, 0, 0));
  EXPECT_EQ(end, MakeCellAddr(4, 0, 9));
  EXPECT_EQ(ClampShort(-5, 0, 10), 0);
  EXPECT_EQ(ClampShort(15, 0, 10), 10);
  EXPECT_EQ(ClampShort(7, 0, 10), 7);
}

}  // namespace
