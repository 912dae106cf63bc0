/*
 * Checks the item lists built for chart data ranges, legends and fixed texts, by making an empty
 * chain, letting a list function fill it from the fixture's chart, and then counting and reading
 * the items. The chain in use is held in one member: Make stores it, At walks it, and TearDown
 * destroys what is left. A test that needs a second chain destroys the first and assigns the next
 * to the same member.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chain.h"
#include "chartlists.h"
#include "chartset.h"
#include "named_fixture.h"
#include "ritext.h"

using charttest::NamedFixture;

namespace {

class Lists : public NamedFixture {
 protected:
  void TearDown() override {
    // Whoever destroys the chain midway must assign list again, as Make does, or this line would
    // destroy it twice.
    if (list != nullptr) ChainDestroy(list, 0);
    list = nullptr;
    NamedFixture::TearDown();
  }
  template <typename Item>
  ChainList* Make() {
    list = ChainCreate(sizeof(Item), 8, 16, 0);
    return list;
  }
  // Returns the chain's own element, counted from 0, so a test can edit it in place. Item must be
  // the type given to Make, which fixed the element size.
  template <typename Item>
  Item* At(int n) {
    ChainIter it;
    ChainIterInit(0, &it, list);
    ChainSeek(&it, uint16_t(n));
    return static_cast<Item*>(ChainCurrent(&it));
  }
  static std::string Message(uint16_t n) {
    char text[128] = {};
    MessageText(n, text, sizeof text);
    return text;
  }
  ChainList* list = nullptr;
};

TEST_F(Lists, ABarChartWithSeriesAAndCListsEverySeriesForDataAndTheTwoForLegends) {
  chart->image[kChartImageType] = 1;
  DefineSlot(ChartItemSlot(0, 0), 1, 1, 4);
  DefineSlot(ChartItemSlot(2, 0), 3, 1, 4);
  ASSERT_NE(Make<ChartDataRangeItem>(), nullptr);
  ASSERT_EQ(ChartDataRangeList(list), 0);
  // One X item at position 0 and 23 series at 1 to 23, so position 23 has series id offset 22.
  ASSERT_EQ(ChainCount(list, 0), 24);
  EXPECT_EQ(+At<ChartDataRangeItem>(0)->head.id, kChartListXId);
  EXPECT_EQ(+At<ChartDataRangeItem>(1)->head.id, kChartListSeriesId);
  EXPECT_NE(+At<ChartDataRangeItem>(1)->head.range[0], 0);
  EXPECT_EQ(+At<ChartDataRangeItem>(2)->head.range[0], 0);
  EXPECT_EQ(+At<ChartDataRangeItem>(23)->head.id, kChartListSeriesId + 22);
  ChainDestroy(list, 0);

  ASSERT_NE(Make<ChartLegendItem>(), nullptr);
  ASSERT_EQ(ChartLegendList(list), 0);
  ASSERT_EQ(ChainCount(list, 0), 3);
  EXPECT_EQ(+At<ChartLegendItem>(0)->head.id, kChartListSeriesId);
  // The id follows the series and not the position: C is second in the list but keeps offset 2.
  EXPECT_EQ(+At<ChartLegendItem>(1)->head.id, kChartListSeriesId + 2);
  EXPECT_EQ(+At<ChartLegendItem>(2)->head.id, kChartListGroupId);
  EXPECT_EQ(std::string(At<ChartLegendItem>(2)->head.display), Message(kMsgListGroup));
}

TEST_F(Lists, AGroupRangeTypedIntoTheLegendListFillsTheSeriesLines) {
  for (int s = 0; s < 4; ++s) DefineSlot(ChartItemSlot(s, 0), s + 1, 1, 4);
  ASSERT_NE(Make<ChartLegendItem>(), nullptr);
  ASSERT_EQ(ChartLegendList(list), 0);
  ASSERT_EQ(ChainCount(list, 0), 5);
  ChartLegendItem* group = At<ChartLegendItem>(4);
  std::strcpy(group->head.range, "B2..B5");
  // Four cells for four series: B2 goes to series 0 and B5 to series 3.
  ASSERT_EQ(ChartItemRangeEdit(list, 4), 0);
  const char* expected[] = {"B2", "B3", "B4", "B5"};
  for (int s = 0; s < 4; ++s) {
    ChartLegendItem* item = At<ChartLegendItem>(s);
    EXPECT_NE(std::string(item->head.range).find(expected[s]), std::string::npos) << s << " " << item->head.range;
    EXPECT_EQ(+item->rangeFlag, 1) << s;
  }
  // A text that is no range changes nothing.
  std::strcpy(group->head.range, "not a range at all");
  ASSERT_EQ(ChartItemRangeEdit(list, 4), 0);
  EXPECT_NE(std::string(At<ChartLegendItem>(0)->head.range).find("B2"), std::string::npos);
}

TEST_F(Lists, APieListsItsLabelItemAndThreeSlicesAndFixedTextsFollowTheType) {
  chart->image[kChartImageType] = 6;
  ASSERT_NE(Make<ChartDataRangeItem>(), nullptr);
  ASSERT_EQ(ChartDataRangeList(list), 0);
  ASSERT_EQ(ChainCount(list, 0), 4);
  // Position 0 is the label item, so slice s is at s + 1.
  for (int s = 0; s < 3; ++s)
    EXPECT_EQ(std::string(At<ChartDataRangeItem>(s + 1)->head.display), Message(uint16_t(kMsgListLabelPie + s)));
  ChainDestroy(list, 0);
  list = ChainCreate(kChartListFixedBytes, 8, 16, 0);
  ASSERT_EQ(ChartFixedTextListD(list), 0);
  EXPECT_EQ(ChainCount(list, 0), 3);
  chart->image[kChartImageType] = 2;
  ChainDestroy(list, 0);
  list = ChainCreate(kChartListFixedBytes, 8, 16, 0);
  ASSERT_EQ(ChartFixedTextListD(list), 0);
  EXPECT_EQ(ChainCount(list, 0), 2);
}

TEST_F(Lists, ADisplayTextIsCutToEightyBytes) {
  ChartRangeListItem item{};
  item.id = kChartListSeriesId;
  const std::string longText(200, 'x');
  ChartItemLabelBuild(0, nullptr, longText.c_str(), &item);
  // The terminator takes the field's last byte, so the last x kept is at kChartListDisplayBytes -
  // 2.
  EXPECT_EQ(std::strlen(item.display), size_t(kChartListDisplayBytes - 1));
  EXPECT_EQ(item.display[kChartListDisplayBytes - 2], 'x');
}

}  // namespace
