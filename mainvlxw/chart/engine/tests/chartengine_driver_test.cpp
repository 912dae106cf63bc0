// The chart engine's driver over steps that record their visits: step
// orders, the retry on a small plot, element slots and hooks.
#include <gtest/gtest.h>

#include <win/user.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chartengine.h"
#include "chartset.h"
#include "events.h"
#include "hs_chart.h"
#include "dispwork.h"

namespace {

// These live outside the fixture because the recorded steps are free functions with fixed
// signatures and cannot reach its members. SetUp empties them, so nothing carries over from one
// fixture test to the next.
std::vector<std::string> g_visits;
std::map<std::string, std::function<int()>> g_actions;
// Point count per series, copied into the work record by ChartDataScan. A test fills it before
// Draw; a zero means that the series has no points.
uint16_t g_points[kChartSeriesCount];

// The name is stored before the action runs, so a step counts as visited whatever its action does.
// The action's result becomes the step's own answer.
int Visit(const char* name) {
  g_visits.push_back(name);
  auto it = g_actions.find(name);
  // A step without an action answers 0, which lets the run go on to the next step, as the full
  // visit lists below show.
  return it != g_actions.end() ? it->second() : 0;
}

// SetUp leaves this counter alone, so a test that checks tones sets it to zero itself.
int g_tones = 0;

}  // namespace

// The tones sounded.
extern "C" void MessageBeep(UINT) { ++g_tones; }

// The steps of the later modules, recorded.
int ValueAxisTitlesStep() { return Visit("ValueAxisTitles"); }
int SecondAxisTitlesStep() { return Visit("SecondAxisTitles"); }
int ValueAxesStep() { return Visit("ValueAxes"); }
int TitleStep() { return Visit("Title"); }
int SubtitleStep() { return Visit("Subtitle"); }
int SecondCaptionStep() { return Visit("SecondCaption"); }
int CaptionStep() { return Visit("Caption"); }
int LegendStep() { return Visit("Legend"); }
int XValueAxisStep() { return Visit("XValueAxis"); }
int CategoryAxisTitlesStep() { return Visit("CategoryAxisTitles"); }
int CategoryLabelsStep() { return Visit("CategoryLabels"); }
int PlotAreaStep() { return Visit("PlotArea"); }
int CategoryPlotStep() { return Visit("CategoryPlot"); }
int MixedPlotStep() { return Visit("MixedPlot"); }
int PieChartStep() { return Visit("PieChart"); }
int RadarChartStep() { return Visit("RadarChart"); }
int PlotEdgesKeepStep() { return Visit("PlotEdgesKeep"); }
int LegendSecondPassStep() { return Visit("LegendSecondPass"); }
int ChartDataScan() {
  // The copy takes the size of g_points, so the work record's pointCount must have the same
  // element type and at least kChartSeriesCount entries.
  std::memcpy(ChartEngineWorkRecord()->pointCount, g_points, sizeof g_points);
  return 0;
}

namespace {

class ChartDriver : public ::testing::Test {
 protected:
  // The starting point is a vertical chart of type 0 with all settings zero, four points in series
  // A and an output area of 0 to 639 by 0 to 479. Tests change just what they are about.
  void SetUp() override {
    g_visits.clear();
    g_actions.clear();
    for (auto& p : g_points) p = 0;
    g_points[0] = 4;
    std::memset(&settings_, 0, sizeof settings_);
    output_ = ChartOutputArea{0, 639, 0, 479, nullptr, 1, 0, 0};
    request_ = ChartDrawRequest{};
    request_.settings = &settings_;
    request_.output = &output_;
  }
  // The request stops being current before its picture is freed, so the engine does not go on
  // pointing at released blocks. After that no block may be left, which makes every fixture test a
  // leak check too.
  void TearDown() override {
    ChartCurrentRequestSet(nullptr);
    ChartPictureFree(request_.picture);
    HookDispatcherSet(nullptr);
    EXPECT_EQ(ChartBlocksLive(), 0u);
  }
  // Posts the request and runs the chart task; the request stays current
  // while the checks look at its picture.
  void Draw() {
    ChartDrawRequestPost(&request_);
    ChartWindowUpdate();
    ChartCurrentRequestSet(&request_);
  }
  int Elements() const {
    int n = 0;
    // The second byte of a slot's record tells whether its link leads to an element. The picture
    // must exist here, so even runs that draw nothing are expected to leave a slot table.
    for (int s = 0; s < kChartSlotCount; ++s) n += request_.picture[s * kChartSlotBytes + 1] == kPicLinkActive;
    return n;
  }
  // The four words of the plot frame start at byte 323 of the settings image, low byte first: left
  // 323, top 325, right 327, bottom 329. They are put together from bytes because an odd offset
  // rules out a plain 16-bit read.
  uint16_t Rect(int i) const { return uint16_t(settings_.image[323 + 2 * i] | (settings_.image[324 + 2 * i] << 8)); }
  void RectSet(int i, uint16_t v) {
    settings_.image[323 + 2 * i] = uint8_t(v);
    settings_.image[324 + 2 * i] = uint8_t(v >> 8);
  }

  ChartSettings settings_;
  ChartOutputArea output_;
  ChartDrawRequest request_;
};

// At six bytes a slot, 1506 bytes hold 251 slots, numbered 0 to 250. The end record checked
// further down starts right behind them.
TEST(ChartEngineTables, HostServicesAndFrame) {
  EXPECT_EQ(hs::kChartDrawRequestPost, 1046);
  EXPECT_EQ(hs::kChartElementHookArm, 334);
  EXPECT_EQ(kChartFrameRight, 65535 - kChartFrameInset);
  EXPECT_EQ(kChartFrameTop, 63486);
  EXPECT_EQ(kChartSlotTableBytes, 1506);
}

// Types 3, 6 and 10 have no case because the resolver turns them into 1, 1 and 5 before a row is
// looked up. Type 11 uses row 10, and a type outside the range gives -1.
TEST(ChartEngineTables, StepRows) {
  const struct {
    int type, row;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {7, 7}, {8, 8}, {9, 9}, {11, 10}, {12, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(ChartStepRow(c.type), c.row) << c.type;
  EXPECT_EQ(kChartStepTable[9][0], &ChartBeepStep);
  EXPECT_EQ(kChartStepTable[5][16], &HlcoPlotStep);
  EXPECT_EQ(kChartStepTable[10][14], &ChartFinishStep);
  EXPECT_EQ(kChartStepTable[4][12], &ChartFinishStep);
}

// A setting counts only where the chart type allows it. Flag 0x04, for example, gives type 0 a
// data table when the chart is vertical, but the same flag has no effect once the chart is
// horizontal.
TEST_F(ChartDriver, TypeResolveReadsTheFlagsByType) {
  const struct {
    uint8_t type, orientation, flags, stacked;
    int engine;
    bool horizontal, dataTable, isStacked, effect, rows;
  } cases[] = {
      {0, 0, 0x04, 0, 0, false, true, false, false, false},
      {0, 1, 0x04, 0, 0, true, false, false, false, false},
      {1, 0, 0x03, 0, 1, false, false, false, true, true},
      {3, 0, 0x03, 0, 1, false, false, true, true, false},   // stacked clears the 3-D rows
      {6, 0, 0x03, 0, 1, false, false, true, false, false},  // joining lines: no 3-D
      {2, 0, 0x04, 0, 2, false, false, false, false, false}, // XY: no data table
      {5, 0, 0x07, 1, 5, false, false, false, false, false}, // HLCO reads no stacking or 3-D
      {10, 0, 0x04, 0, 5, false, false, false, false, false},
      {4, 1, 0x06, 0, 4, false, false, false, true, true},   // pie: no orientation
      {8, 1, 0x07, 1, 8, false, false, false, false, false}, // radar reads nothing
      {11, 0, 0x02, 0, 11, false, false, false, true, true},
      {7, 0, 0x00, 2, 7, false, false, true, false, false},
      {12, 0, 0x00, 0, kChartNotDrawn, false, false, false, false, false},
  };
  // ChartTypeResolve gets no settings argument, so the request has to be current for it to find
  // the image that the loop changes.
  ChartCurrentRequestSet(&request_);
  for (const auto& c : cases) {
    settings_.image[kChartImageType] = c.type;
    settings_.image[kChartSetOrientation] = c.orientation;
    settings_.image[kChartSetChartFlags] = c.flags;
    settings_.image[kChartSetStacked] = c.stacked;
    // Starting with all bits set shows that the resolver replaces the word and does not just add
    // bits to it.
    uint16_t flags = 0xFFFF;
    EXPECT_EQ(ChartTypeResolve(&flags), c.engine) << int(c.type);
    const ChartEngineState& e = ChartEngine();
    EXPECT_EQ(e.horizontal, c.horizontal) << int(c.type);
    EXPECT_EQ(e.dataTable, c.dataTable) << int(c.type);
    EXPECT_EQ(e.stacked, c.isStacked) << int(c.type);
    EXPECT_EQ(e.effect3d, c.effect) << int(c.type);
    EXPECT_EQ(e.rows3d, c.rows) << int(c.type);
    // Bit 0 stands for horizontal and bit 3 for stacked, so a vertical stacked chart must give
    // exactly 8.
    EXPECT_EQ(flags, (c.horizontal ? 1 : 0) | (c.isStacked ? 8 : 0)) << int(c.type);
  }
}

// The value axis steps appear twice because their first visit only measures. After the category
// labels have taken their room, the second visit writes the number labels against the plot that is
// left.
TEST_F(ChartDriver, VerticalChartVisitsTheRowInTurn) {
  Draw();
  const std::vector<std::string> want = {"ValueAxisTitles", "SecondAxisTitles", "ValueAxes", "Title", "Subtitle",
                                         "SecondCaption", "Caption", "Legend", "CategoryAxisTitles",
                                         "CategoryLabels", "ValueAxisTitles", "SecondAxisTitles", "ValueAxes",
                                         "PlotArea", "CategoryPlot"};
  EXPECT_EQ(g_visits, want);
  EXPECT_FALSE(request_.flags & kChartRequestPending);
  // The finish step's plot frame is the only element.
  EXPECT_EQ(Elements(), 1);
  // ChartElementData points behind the four-byte part code record that opens a block, so that
  // record is found at offset -4 and the element's own first record at 0.
  const uint8_t* frame = ChartElementData(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame[-4], kPicOpPartCode);
  EXPECT_EQ(frame[0], kPicOpRect);
  EXPECT_EQ(frame[1], kPicDrawn | 8);
  // Written back as left, top, right, bottom.
  EXPECT_EQ(Rect(0), kChartFrameLeft);
  EXPECT_EQ(Rect(1), kChartFrameTop);
  EXPECT_EQ(Rect(2), kChartFrameRight);
  EXPECT_EQ(Rect(3), kChartFrameBottom);
}

// ValueAxes comes twice in a row here: the first visit measures the number labels and the second
// writes them. The category steps are then repeated against the plot that results.
TEST_F(ChartDriver, HorizontalChartVisitsOrderOne) {
  settings_.image[kChartImageType] = 1;
  settings_.image[kChartSetOrientation] = 1;
  Draw();
  // Positions 10, 11, 4, 5, 1, 6, 7, 8, 2, 3, 3, 10, 11, 15, 16 before the
  // finish step.
  const std::vector<std::string> want = {"CategoryAxisTitles", "CategoryLabels", "Title", "Subtitle",
                                         "ValueAxisTitles", "SecondCaption", "Caption", "Legend",
                                         "SecondAxisTitles", "ValueAxes", "ValueAxes", "CategoryAxisTitles",
                                         "CategoryLabels", "PlotArea", "CategoryPlot"};
  EXPECT_EQ(g_visits, want);
  EXPECT_EQ(kChartStepOrders[1][11], 3);
  EXPECT_EQ(kChartStepOrders[1][17], 17);
}

// The row for this type starts with the beep step, which ends the run before any recorded step.
// The request still gets a picture, with no active slot in it.
TEST_F(ChartDriver, TypeNineEndsAtOnceWithAnEmptyPicture) {
  settings_.image[kChartImageType] = 9;
  ToneSwitchSet(1);
  g_tones = 0;
  Draw();
  EXPECT_EQ(g_tones, 1);   // one error tone
  EXPECT_TRUE(g_visits.empty());
  ASSERT_TRUE(request_.picture != nullptr);
  EXPECT_EQ(Elements(), 0);
  EXPECT_EQ(request_.engineType, 9);
}

TEST_F(ChartDriver, TheEngineIsBusyWhileItDraws) {
  std::vector<int> busy;
  // Sampling from inside a step is the way to see the flag while a run is under way; the checks
  // before and after Draw show that it is 0 on both sides.
  g_actions["Title"] = [&] {
    busy.push_back(ChartEngineBusy());
    return 0;
  };
  EXPECT_EQ(ChartEngineBusy(), 0);
  Draw();
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy.front(), 1);
  EXPECT_EQ(ChartEngineBusy(), 0);
}

TEST_F(ChartDriver, TypeAboveElevenDrawsNothing) {
  ToneSwitchSet(1);
  // 12 is the first value past the last type, and 200 would turn negative if the type byte were
  // read as signed. Both must end silently, unlike type 9 with its tone.
  for (uint8_t type : {12, 200}) {
    settings_.image[kChartImageType] = type;
    g_visits.clear();
    g_tones = 0;
    Draw();
    EXPECT_EQ(g_tones, 0);
    EXPECT_TRUE(g_visits.empty());
    EXPECT_EQ(Elements(), 0);
    EXPECT_EQ(request_.engineType, kChartNotDrawn);
  }
}

TEST_F(ChartDriver, SlotTableIsEmptyLinksAndTheEndRecord) {
  Draw();
  for (int s = 0; s < kChartSlotCount; ++s) {
    // Slot 0 holds the plot frame drawn by the finish step, so its link is active and cannot match
    // the empty pattern.
    if (s == 0) continue;
    const uint8_t* at = request_.picture + s * kChartSlotBytes;
    const uint8_t empty[6] = {129, 4, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(at, empty, 6), 0) << s;
  }
  EXPECT_EQ(request_.picture[1506], 127);
  EXPECT_EQ(request_.picture[1507], 160);
  // The element's block closes with a link back to the slot after it.
  const uint8_t* frame = ChartElementData(0) - 4;
  // The last six bytes of the block are a link record: opcode at size - 6, state at size - 5 and a
  // four-byte reference from size - 4. For slot 0 the reference must lead to slot 1, six bytes
  // into the picture.
  const uint32_t size = ChartBlockSize(frame);
  EXPECT_EQ(frame[size - 6], kPicOpLink);
  EXPECT_EQ(frame[size - 5], kPicLinkActive);
  uint32_t ref;
  // The reference is copied out because nothing aligns it to four bytes within the block.
  std::memcpy(&ref, frame + size - 4, 4);
  EXPECT_EQ(ChartPicRefTarget(ref), request_.picture + 6);
}

// Each retry divides the vertical limit by three: 49152, 16384, 5461, 1820. The action makes the
// height 61438 - 11 * limit, which is 0 for the first two, 1367 for 5461 and 41418 for 1820, so
// the fourth try is the first to fit. The width is fine throughout, so the horizontal limit must
// not move.
TEST_F(ChartDriver, SmallPlotRetriesWithLowerVerticalLimits) {
  std::vector<uint16_t> limits, horizontal;
  g_actions["PlotArea"] = [&] {
    ChartEngineState& e = ChartEngine();
    limits.push_back(e.bandVertical);
    horizontal.push_back(e.bandHorizontal);
    const int height = 61438 - 11 * int(e.bandVertical);
    e.plotTop = uint16_t(e.plotBottom + (height > 0 ? height : 0));
    return 0;
  };
  Draw();
  EXPECT_EQ(limits, (std::vector<uint16_t>{0xC000, 16384, 5461, 1820}));
  EXPECT_EQ(horizontal, (std::vector<uint16_t>(4, 0xC000)));
  EXPECT_EQ(Elements(), 1);
}

TEST_F(ChartDriver, RetryDivisorDoublesForCoarsePixels) {
  output_.x1 = 20;   // 524280 / 20 = 26214 picture units per eight pixels
  std::vector<uint16_t> limits;
  g_actions["PlotArea"] = [&] {
    ChartEngineState& e = ChartEngine();
    limits.push_back(e.bandVertical);
    // The plot has no height while the limit is above 4000. 5461 still fails, and dividing it by 6
    // gives 910, which passes and ends the retries.
    e.plotTop = e.bandVertical > 4000 ? e.plotBottom : kChartFrameTop;
    return 0;
  };
  Draw();
  // 26214 / 4 exceeds 5461 (not 16384): the divisor becomes 6 there.
  EXPECT_EQ(limits, (std::vector<uint16_t>{0xC000, 16384, 5461, 910}));
}

// The plot has no width under any limit, so lowering the limits cannot help. The run must give up
// without a plot frame, and the request still counts as done.
TEST_F(ChartDriver, PlotThatNeverFitsStops) {
  g_actions["PlotArea"] = [] {
    ChartEngineState& e = ChartEngine();
    e.plotRight = e.plotLeft;
    return 0;
  };
  Draw();
  EXPECT_EQ(Elements(), 0);
  EXPECT_FALSE(request_.flags & kChartRequestPending);
}

TEST_F(ChartDriver, AreaSeriesLieBehindWhateverTheirLetter) {
  settings_.image[kChartSetKind + 2] = kSeriesStyleArea;   // series C
  g_points[2] = 4;
  g_actions["CategoryPlot"] = [] {
    // Slots 0 and 97 in letter terms are asked for in the usual way; the engine itself moves the
    // area series C to entry 31, and the step does not have to know.
    EXPECT_NE(ChartElementBegin(ChartSeriesElementSlot(0, 0), 0), nullptr);
    EXPECT_NE(ChartElementBegin(ChartSeriesElementSlot(2, 0), 0), nullptr);
    // Without the 3-D effect an area series has no markers.
    EXPECT_EQ(ChartElementBegin(ChartSeriesElementSlot(2, 2), 2), nullptr);
    return 0;
  };
  Draw();
  const uint8_t* a = ChartElementData(93);
  const uint8_t* c = ChartElementData(97);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  // Entry 31 comes from 25 + 3 * 2 for series index 2. Looking up the series' normal slot 97 must
  // lead to the same data, although the link of slot 97 itself stays empty.
  EXPECT_EQ(c, ChartElementData(25 + 3 * 2));
  // Entry 31 comes before entry 93 in the chain.
  EXPECT_EQ(request_.picture[31 * 6 + 1], kPicLinkActive);
  EXPECT_EQ(request_.picture[93 * 6 + 1], kPicLinkActive);
  EXPECT_EQ(request_.picture[97 * 6 + 1], kPicLinkEmpty);
  // The two bytes just before the data hold the slot number of the part code record, low byte
  // first. They name the entry really used, 31, not 97.
  EXPECT_EQ(c[-2] | (c[-1] << 8), 31);
}

// The frame is 3000 wide, below the minimum of 5376. It grows about its centre 11500 by 2688 to
// each side, giving 8812 and 14188. The height of 20000 is enough and stays as it was.
TEST_F(ChartDriver, UserPlotFrameIsWidenedAndWrittenBack) {
  settings_.image[kChartSetPlacement + 3] = 0x10;
  RectSet(0, 10000);
  RectSet(1, 40000);
  RectSet(2, 13000);
  RectSet(3, 20000);
  Draw();
  EXPECT_EQ(Rect(0), 8812);
  EXPECT_EQ(Rect(2), 14188);
  EXPECT_EQ(Rect(1), 40000);
  EXPECT_EQ(Rect(3), 20000);
  const uint8_t* frame = ChartElementData(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame[2] | (frame[3] << 8), 8812);
  EXPECT_EQ(frame[6] | (frame[7] << 8), 14188);
}

// Growing about the centre would pass the sheet's edge here: 600 - 2688 is negative and 64500 +
// 2688 exceeds 65535. The edge is held at the limit and the opposite side gives the rest, so the
// minimum of 5376 is still reached.
TEST_F(ChartDriver, UserPlotFrameAtTheEdgeStillReachesTheMinimum) {
  settings_.image[kChartSetPlacement + 3] = 0x20;
  RectSet(0, 100);
  RectSet(1, 65000);
  RectSet(2, 1100);
  RectSet(3, 64000);
  Draw();
  EXPECT_EQ(Rect(0), 0);
  EXPECT_EQ(Rect(2), 5376);
  EXPECT_EQ(Rect(1), 65535);
  EXPECT_EQ(Rect(1) - Rect(3), 5376);
}

int g_hookAnswer = 0;
int g_hookSlot = 244;
int HookOnTitle(EventRecord* record) {
  const uint16_t* args = static_cast<const uint16_t*>(record->args);
  // The first argument word is the slot number of the element. Other slots and phases fall through
  // to 0, so the plot frame passes unchanged.
  if (record->block->event == kEventChartElement && record->block->phase == 0 && args[0] == g_hookSlot) {
    ChartElementHookArm();
    return g_hookAnswer;
  }
  return 0;
}

TEST_F(ChartDriver, ElementHookDropsOrWrapsTheTitle) {
  // Answer 1 replaces the title's block with a placeholder, and answer 0 keeps the block and links
  // to it from a wrapper. Both start with a gap record and a slot mark that names 244.
  for (int answer : {1, 0}) {
    g_hookAnswer = answer;
    HookDispatcherSet(HookOnTitle);
    ASSERT_EQ(HookBitsOr(kEventChartElement, 2), 1);
    request_.output = &output_;   // a finished run forgets it
    g_actions["Title"] = [] {
      uint8_t* at = ChartElementBegin(244, kChartKindText);
      EXPECT_NE(at, nullptr);
      PicWordRecord(131, 0x1234, kPicDrawn);
      return 0;
    };
    Draw();
    const uint8_t* t = ChartElementData(244);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], kPicOpGap);
    EXPECT_EQ(t[6], kPicOpSlotMark);
    EXPECT_EQ(t[7], 0xA2);
    EXPECT_EQ(t[8] | (t[9] << 8), 244);
    if (answer == 1) {
      // A placeholder: the title's own record is gone.
      EXPECT_EQ(t[10], kPicOpGap);
      EXPECT_EQ(t[16], kPicOpGap);
      EXPECT_EQ(t[22], kPicOpLink);
      EXPECT_EQ(ChartBlocksLive(), 3u);   // table, frame, placeholder
    } else {
      const uint8_t wrap[] = {129, 4, 0, 0, 0, 0, 130, 0xA4, 0, 0, 0, 0, 129, 0xA4};
      EXPECT_EQ(std::memcmp(t + 10, wrap, sizeof wrap), 0);
      uint32_t ref;
      // In the wrapper, the link record sits at bytes 22 to 27, so its reference starts at 24. It
      // leads to the title's block from its very start, where the four-byte part code precedes the
      // word record.
      std::memcpy(&ref, t + 24, 4);
      const uint8_t* old = ChartPicRefTarget(ref);
      ASSERT_NE(old, nullptr);
      EXPECT_EQ(old[0], kPicOpPartCode);
      EXPECT_EQ(old[4], 131);
      EXPECT_EQ(old[6] | (old[7] << 8), 0x1234);
      EXPECT_EQ(ChartBlocksLive(), 4u);   // table, frame, wrapper, title
    }
    // The picture is freed inside the loop so that the block counts of the next answer start from
    // zero again.
    ChartCurrentRequestSet(nullptr);
    ChartPictureFree(request_.picture);
    request_.picture = nullptr;
    EXPECT_EQ(ChartBlocksLive(), 0u);
    HookDispatcherSet(nullptr);
  }
}

int TakeDrawing(EventRecord* record) { return record->block->event == kEventChartDraw ? 1 : 0; }

// The hook has taken over the drawing, so no step runs, and the pending bit stays set. Compare the
// plot that never fits, where the engine itself gave up and the bit is cleared.
TEST_F(ChartDriver, DrawEventAnsweredOneDrawsNothingAndStaysPending) {
  HookDispatcherSet(TakeDrawing);
  ASSERT_EQ(HookBitsOr(kEventChartDraw, 2), 1);
  Draw();
  EXPECT_TRUE(g_visits.empty());
  EXPECT_TRUE(request_.flags & kChartRequestPending);
  EXPECT_EQ(Elements(), 0);
}

// With no points at all the run ends before its first step, and the slot table is left without an
// active link.
TEST_F(ChartDriver, NoSeriesWithPointsStops) {
  g_points[0] = 0;
  Draw();
  EXPECT_TRUE(g_visits.empty());
  EXPECT_EQ(Elements(), 0);
}

TEST_F(ChartDriver, EmptyOutputAreaStops) {
  output_.x1 = output_.x0;
  Draw();
  EXPECT_TRUE(g_visits.empty());
}

// The first four passes use the upper two thirds of the frame for prices: A and B together, then
// C, then D, then whatever starts at F. Series E comes last, as plot type 1, in the lower third.
TEST_F(ChartDriver, HlcoDrawsPricesAboveAndVolumeBelow) {
  settings_.image[kChartImageType] = 5;
  for (int s = 0; s < 5; ++s) g_points[s] = 6;
  struct Pass {
    int first, end, plot;
    uint16_t bottom, top;
  };
  std::vector<Pass> passes;
  g_actions["CategoryPlot"] = [&] {
    const ChartEngineState& e = ChartEngine();
    passes.push_back({e.firstSeries, e.endSeries, e.plotType, e.plotBottom, e.plotTop});
    return 0;
  };
  Draw();
  const uint16_t third = kChartFrameBottom + (kChartFrameTop - kChartFrameBottom) / 3;
  ASSERT_EQ(passes.size(), 5u);
  EXPECT_EQ(passes[0].first, 0);
  EXPECT_EQ(passes[0].end, 2);
  EXPECT_EQ(passes[0].bottom, third);
  EXPECT_EQ(passes[1].first, 2);
  EXPECT_EQ(passes[2].first, 3);
  EXPECT_EQ(passes[3].first, 5);
  EXPECT_EQ(passes[4].first, 4);
  EXPECT_EQ(passes[4].plot, 1);
  EXPECT_EQ(passes[4].bottom, kChartFrameBottom);
  EXPECT_EQ(passes[4].top, kChartFrameTop - 2 * (kChartFrameTop - kChartFrameBottom) / 3);
}

TEST_F(ChartDriver, HlcoWithoutTheNeededSeriesStops) {
  settings_.image[kChartImageType] = 5;
  g_points[0] = 6;   // A alone
  Draw();
  EXPECT_EQ(Elements(), 0);
}

// A slot number maps to an item class and an index within it. In the ranges per series the index
// follows from the distance: 91 is (91 - 25) / 3 = 22, and 137 is (137 - 93) / 2 = 22.
TEST(ChartElements, ItemOfEveryKindOfNumber) {
  const struct {
    int n, cls, index;
  } cases[] = {{0, 32, 0},   {1, 40, 0},   {3, 10, 0},   {4, 37, 0},    {6, 3, 1},     {9, 41, 1},
               {13, 42, 2},  {14, 4, 0},   {19, 36, 2},  {21, 11, 1},   {23, 40, 0},   {24, 33, 0},
               {25, 0, 0},   {91, 0, 22},  {92, 0, 0},   {137, 0, 22},  {140, 0, 2},   {165, 1, 4},
               {185, 7, 1},  {187, 35, 1}, {188, 3, 1},  {190, 31, 1},  {194, 30, 2},  {195, 9, 0},
               {196, 27, 0}, {199, 29, 2}, {242, 28, 22}, {243, 23, 0}, {245, 24, 1},  {246, 25, 0},
               {248, 26, 1}, {250, 0, 0},  {256, 35, 0}, {261, 10, 2}, {262, 0, 0},   {263, 33, 0},
               {307, 33, 22}, {308, 0, 0}, {0x8005, 6, 5}};
  for (const auto& c : cases) {
    const ChartItem it = ChartElementItem(c.n);
    EXPECT_EQ(it.itemClass, c.cls) << c.n;
    EXPECT_EQ(it.index, c.index) << c.n;
  }
}

// For series index 3 the slots come out as 93 + 2 * 3 = 99, 161 + 3 = 164, 138 + 3 = 141 and 92 +
// 2 * 3 = 98. ChartSeriesOfSlot must undo the first of these.
TEST(ChartElements, SeriesSlots) {
  EXPECT_EQ(ChartSeriesElementSlot(3, 0), 99);
  EXPECT_EQ(ChartSeriesElementSlot(3, 1), 164);
  EXPECT_EQ(ChartSeriesElementSlot(3, 2), 141);
  EXPECT_EQ(ChartSeriesElementSlot(3, 7), 98);
  EXPECT_EQ(ChartSeriesOfSlot(99), 3);
}

// The value is cut to a whole number and repeats after 15: 2.9 acts as 2, 15 as 0 and 16 as 1. A
// negative value acts as 0. Without a number the fallback 77 comes back for both colour and hatch.
TEST(ChartSeries, PointColoursAndHatches) {
  const struct {
    bool number;
    long double v;
    uint8_t colour, hatch;
  } cases[] = {{false, 3, 77, 77}, {true, 0, 9, 2},   {true, 1, 255, 1},   {true, 2.9L, 129, 17},
               {true, 14, 64, 31}, {true, 15, 9, 2},  {true, 16, 255, 1},  {true, -5, 9, 2},
               {true, 9, 0, 25},   {true, 1e30L, 0, 0}};
  for (const auto& c : cases) {
    if (c.v > 1e20L) {
      // Any huge number still picks an entry of the tables.
      const uint8_t h = SeriesPointColour(true, c.v, 77, 9, true);
      EXPECT_NE(h, 77);
      continue;
    }
    EXPECT_EQ(SeriesPointColour(c.number, c.v, 77, 9, false), c.colour) << double(c.v);
    EXPECT_EQ(SeriesPointColour(c.number, c.v, 77, 9, true), c.hatch) << double(c.v);
  }
  // From 100 on, a value marks its point as exploded and loses the 100, so 103 leaves 3. A smaller
  // value is left unchanged.
  long double v = 103;
  EXPECT_TRUE(SeriesPointExploded(&v));
  EXPECT_EQ(v, 3);
  v = 99;
  EXPECT_FALSE(SeriesPointExploded(&v));
}

// Two area series, B and D, stand among plain ones. Within one axis they keep letter order; once D
// moves to the second axis, the two swap places in the drawing order.
TEST(ChartSeries, OrderSortPutsSecondAxisAreasBehind) {
  ChartEngineState& e = ChartEngine();
  ChartEngineWork& w = *ChartEngineWorkRecord();
  w = ChartEngineWork{};
  e.rows3d = false;
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    e.order[s] = uint8_t(s);
    e.style[s] = 0;
    e.axis[s] = 1;
  }
  e.style[1] = e.style[3] = kSeriesStyleArea;
  w.pointCount[1] = 2;
  w.pointCount[3] = 8;
  // On one axis the pairs end in letter order again.
  SeriesOrderSort();
  EXPECT_EQ(e.order[1], 1);
  EXPECT_EQ(e.order[3], 3);
  // An area series of the second axis goes behind one of the first.
  e.axis[3] = 2;
  SeriesOrderSort();
  EXPECT_EQ(e.order[1], 3);
  EXPECT_EQ(e.order[3], 1);
  // Only area series are moved.
  e.style[1] = 0;
  e.order[1] = 1;
  e.order[3] = 3;
  SeriesOrderSort();
  EXPECT_EQ(e.order[1], 1);
  EXPECT_EQ(e.order[3], 3);
  EXPECT_EQ(e.order[0], 0);
  EXPECT_EQ(e.order[2], 2);
  // The work record is shared with the other tests, so it is cleared again at the end.
  w = ChartEngineWork{};
}

}  // namespace
