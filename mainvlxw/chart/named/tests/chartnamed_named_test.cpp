/*
 * Follows named charts through their life: creation and numbering, lookup, saving from and using
 * into the current chart, deletion, undo, closing a file, and listing into cells. A plain name is
 * resolved in the work file, which ChartWorkIdSet and ChartWorkIdReset choose, while a name such
 * as <<B>>PIE carries its own file. Saving copies the current chart's settings, texts and ranges
 * into the named record, and using copies them back into the default chart. Tests of undo call
 * BeginCommand just before the step to be taken back, so that the setup before it stays, and look
 * the chart up again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartset.h"
#include "named_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "slots.h"
#include "ritext.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "numfmt.h"
#include "rangedesc.h"
#include "undo.h"

using charttest::NamedFixture;

namespace {

class Named : public NamedFixture {
 protected:
  // Gets the chart of that name in the work file, making it if needed. A failure is only an EXPECT
  // here, so the test runs on and callers have to check for null themselves where they depend on
  // the record.
  ChartSettings* Make(const std::string& name) {
    ChartSettings* c = nullptr;
    EXPECT_EQ(NamedChartGetOrCreate(name.c_str(), &c), 0) << name;
    return c;
  }
};

TEST_F(Named, IndicesRunFromTwoThenIndexZeroWithIdsAndAFreedIndexComesBack) {
  ChartSettings* c = Make("FIRST");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->index, 2);
  // FIRST has index 2 and Ci gets i + 2, so C253 takes 255, the last index a byte can hold. Charts
  // made after that share index 0 and are told apart by the chart id in their image: OVER has id 0
  // and NEXT id 1.
  for (int i = 1; i < 254; ++i) ASSERT_NE(Make("C" + std::to_string(i)), nullptr);
  ChartSettings* over = Make("OVER");
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->index, 0);
  EXPECT_EQ(ChartImageWord(*over, kChartImageChartId), 0);
  ChartSettings* next = Make("NEXT");
  EXPECT_EQ(next->index, 0);
  EXPECT_EQ(ChartImageWord(*next, kChartImageChartId), 1);
  // C3 holds index 5 (FIRST 2, C1 3, C2 4).
  ChartSettings* five = nullptr;
  ASSERT_EQ(NamedChartFind("C3", &five), 0);
  ASSERT_EQ(five->index, 5);
  ASSERT_EQ(NamedChartDelete("C3"), 0);
  // The freed index 5 is preferred to another index 0 with a new id.
  EXPECT_EQ(Make("AGAIN")->index, 5);
  // The arguments are index and id. Index 0 needs the id to tell NEXT from OVER.
  EXPECT_EQ(NamedChartByIdentity(0, 1), next);
  EXPECT_EQ(NamedChartByIdentity(2, 0), c);
}

TEST_F(Named, NamesAndFilePartsThatCannotBeUsed) {
  // Kept in a named string because the table below stores only the pointer from c_str(), which
  // must stay valid through the loop.
  const std::string longPath = "<<" + std::string(157, 'A') + ">>X";
  const struct {
    const char* text;
    int answer;
  } cases[] = {
      {"ABCDEFGHIJKLMNOP", kMsgChartNameLong},
      {"ABCDEFGHIJKLMNO", 0},
      {"<<NOSUCH.VW3>>X", kMsgChartFilePart},
      {"<<NOSUCH.VW3", kMsgChartFilePart},
      {longPath.c_str(), kMsgChartFilePart},
  };
  for (const auto& k : cases) {
    ChartSettings* c = nullptr;
    EXPECT_EQ(NamedChartGetOrCreate(k.text, &c), k.answer) << k.text;
  }
  // Arguments name a chart with a leading '*'.
  ASSERT_NE(Make("PIE"), nullptr);
  const struct {
    const char* text;
    int answer;
    // Parsing moves the cursor past the name and stops at the comma, so *PIE,B2 leaves ,B2 for the
    // caller. Lower case finds the same chart. The rest is compared only for entries that succeed.
    const char* rest;
  } refs[] = {{"PIE", kMsgChartNotRef, ""}, {"*PIE,B2", 0, ",B2"}, {"*pie", 0, ""}, {"*NONE", kMsgNoSuchChart, ""}};
  for (const auto& k : refs) {
    const char* cursor = k.text;
    NameItemData* item = nullptr;
    EXPECT_EQ(NamedChartRefParse(&cursor, &item), k.answer) << k.text;
    if (k.answer == 0) {
      EXPECT_STREQ(cursor, k.rest);
      EXPECT_NE(item, nullptr);
    }
  }
}

TEST_F(Named, SaveAndUseCarryTheSettingsTextsAndRangesAndKeepIdentities) {
  DefineSlot(kGraphSlotData, 1, 0, 4);
  ASSERT_EQ(ChartSettingSetTo(kChartImageType, 4), 0);
  // Six bytes hold the five letters and the terminator. The block is handed to ChartTextStore, and
  // the test does not free it.
  char* title = static_cast<char*>(MemAlloc(6));
  std::memcpy(title, "Sales", 6);
  ChartTextStore(chart, 12, title);
  ASSERT_EQ(NamedChartSave("SALES"), 0);
  ChartSettings* sales = nullptr;
  ASSERT_EQ(NamedChartFind("SALES", &sales), 0);
  EXPECT_EQ(sales->index, 2);
  EXPECT_EQ(sales->image[kChartImageType], 4);
  EXPECT_EQ(sales->ownerFile, first);
  ASSERT_NE(ChartTextGet(sales, 12), nullptr);
  EXPECT_STREQ(ChartTextGet(sales, 12), "Sales");
  // The named chart must have its own copy of the title. With a shared pointer, replacing or
  // freeing the text of one chart would reach into the other.
  EXPECT_NE(ChartTextGet(sales, 12), ChartTextGet(chart, 12));
  // The range belongs to a name built from slot and chart, so the save has to create one for the
  // named chart and watch it too.
  EXPECT_NE(GraphNameLookup(kGraphSlotData, first, sales), nullptr);
  EXPECT_TRUE(ChartRangeWatchHas(kGraphSlotData, sales));

  // Saving over it keeps its identity.
  ASSERT_EQ(ChartSettingSetTo(kChartImageType, 2), 0);
  // The lower-case name meets the existing chart, which takes the new type but keeps index 2. Its
  // ranges are found through that identity, so a new index would cut them off.
  ASSERT_EQ(NamedChartSave("sales"), 0);
  ASSERT_EQ(NamedChartFind("SALES", &sales), 0);
  EXPECT_EQ(sales->index, 2);
  EXPECT_EQ(sales->image[kChartImageType], 2);

  // Using it gives the default chart its settings and keeps index 1.
  ASSERT_EQ(ChartSettingSetTo(kChartImageType, 6), 0);
  ASSERT_EQ(NamedChartUse("SALES"), 0);
  EXPECT_EQ(CurrentChartRecord, chart);
  EXPECT_EQ(chart->index, kChartIndexDefault);
  EXPECT_EQ(chart->image[kChartImageType], 2);
  EXPECT_NE(GraphNameLookup(kGraphSlotData, first, chart), nullptr);
  ASSERT_NE(ChartTextGet(chart, 12), nullptr);
  EXPECT_NE(ChartTextGet(chart, 12), ChartTextGet(sales, 12));
}

TEST_F(Named, SavingTheCurrentChartUnderItsOwnNameChangesNothing) {
  ChartSettings* pie = Make("PIE");
  pie->image[kChartImageType] = 7;
  CurrentChartRecord = pie;
  // Source and target are the same record here. A save that cleared its target before copying
  // would lose type 7.
  ASSERT_EQ(NamedChartSave("PIE"), 0);
  EXPECT_EQ(pie->image[kChartImageType], 7);
  EXPECT_EQ(pie->index, 2);
}

TEST_F(Named, UsingAChartOfAnotherFileRecreatesItsRangesHere) {
  const int16_t other = OpenFile("B");
  ASSERT_GE(other, 0);
  ASSERT_NE(other, first);
  // From here plain names belong to file B, so Make puts PIE there and not in the first file.
  ChartWorkIdSet(other);
  ChartSettings* pie = Make("PIE");
  ASSERT_NE(pie, nullptr);
  EXPECT_EQ(pie->ownerFile, other);
  RangeDesc r;
  // The arguments are column, sheet and row counted from 0, so this is C2..C7.
  MakeRangeDesc(&r, MakeCellAddr(2, 0, 1), MakeCellAddr(2, 0, 6));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(kGraphSlotX, pie), other, &r), nullptr);
  pie->image[kChartImageType] = 7;
  ChartWorkIdReset();
  ChartSettings* found = nullptr;
  // With the work file reset, the plain name no longer reaches file B. The two lookups after this
  // one name the file, by number and by prefix, and must find the same record.
  EXPECT_EQ(NamedChartFind("PIE", &found), kMsgNoSuchChart);
  EXPECT_EQ(NamedChartFindIn(other, "PIE", &found), 0);
  EXPECT_EQ(found, pie);
  EXPECT_EQ(NamedChartFind("<<B>>PIE", &found), 0);
  EXPECT_EQ(found, pie);

  // Resets the work file again, so the use starts from the default one whatever the lookups above
  // left set.
  ChartWorkIdReset();
  ASSERT_EQ(NamedChartUse("<<B>>PIE"), 0);
  EXPECT_EQ(chart->image[kChartImageType], 7);
  // The settings come from file B, but the default chart stays with its own file, and its range
  // name is looked up there.
  EXPECT_EQ(chart->ownerFile, first);
  EXPECT_NE(GraphNameLookup(kGraphSlotX, first, chart), nullptr);
  EXPECT_TRUE(ChartRangeWatchHas(kGraphSlotX, chart));
}

TEST_F(Named, DeletingTheLastNamedChartFreesTheDictionaryAndASaveMakesItAgain) {
  ASSERT_NE(Make("ONE"), nullptr);
  ASSERT_NE(NamedChartDictionary(), nullptr);
  ASSERT_EQ(NamedChartsDeleteAll(), 0);
  EXPECT_EQ(NamedChartDictionary(), nullptr);
  // With the dictionary gone, a deletion has to answer as for an unknown name and not follow a
  // null pointer.
  EXPECT_EQ(NamedChartDelete("ONE"), kMsgNoSuchChart);
  ASSERT_EQ(NamedChartSave("TWO"), 0);
  EXPECT_NE(NamedChartDictionary(), nullptr);
  EXPECT_EQ(NamedChartsCount(first), 1);
}

TEST_F(Named, NewNamesTakeTheSmallestFreeNumber) {
  char name[kChartNameMax + 1];
  NamedChartNewName(name);
  const std::string one = name;
  // The save puts the first name in use, so the next call has to offer another. The comparison
  // below lets the two differ in their last character only.
  ASSERT_EQ(NamedChartSave(name), 0);
  NamedChartNewName(name);
  EXPECT_NE(one, name);
  EXPECT_EQ(one.substr(0, one.size() - 1), std::string(name).substr(0, one.size() - 1));
}

TEST_F(Named, ClosingAFileGivesUpItsChartsOnly) {
  ASSERT_NE(Make("MINE"), nullptr);
  const int16_t other = OpenFile("B");
  ASSERT_GE(other, 0);
  ChartWorkIdSet(other);
  ASSERT_NE(Make("THEIRS"), nullptr);
  // Called after both charts are made, so the undo takes back the discard and leaves THEIRS in
  // place.
  BeginCommand();
  ASSERT_EQ(FileChartsDiscard(other), 0);
  EXPECT_EQ(FileGetChartList(other), nullptr);
  EXPECT_EQ(NamedChartsCount(other), 0);
  EXPECT_EQ(NamedChartsCount(first), 1);
  // Giving up the other file's charts must not move the current chart away from the first file's
  // default.
  EXPECT_EQ(CurrentChartRecord, chart);
  // Undo puts the default chart back on its file, and its named chart.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_NE(FileGetChartList(other), nullptr);
  EXPECT_EQ(NamedChartsCount(other), 1);
  EXPECT_EQ(NamedChartsCount(first), 1);
}

TEST_F(Named, UndoOfADeletionBringsTheChartBackWithItsSettingsRangesAndTexts) {
  DefineSlot(kGraphSlotData, 1, 0, 4);
  ASSERT_EQ(ChartSettingSetTo(kChartImageType, 4), 0);
  char* title = static_cast<char*>(MemAlloc(6));
  std::memcpy(title, "Sales", 6);
  ChartTextStore(chart, 12, title);
  ASSERT_EQ(NamedChartSave("SALES"), 0);
  // A second chart keeps the dictionary in being when SALES goes. The next test covers the case
  // where the dictionary is freed as well.
  ASSERT_NE(Make("OTHER"), nullptr);
  ChartSettings* sales = nullptr;
  ASSERT_EQ(NamedChartFind("SALES", &sales), 0);
  // Index and series count are copied out now, because the record is gone after the deletion and
  // undo makes another.
  const uint8_t index = sales->index;
  const uint16_t series = sales->seriesCount;
  BeginCommand();
  ASSERT_EQ(NamedChartDelete("SALES"), 0);
  ChartSettings* gone = nullptr;
  ASSERT_EQ(NamedChartFind("SALES", &gone), kMsgNoSuchChart);
  EXPECT_EQ(UndoPerform(), 0);
  ChartWorkIdReset();
  ChartSettings* back = nullptr;
  ASSERT_EQ(NamedChartFind("SALES", &back), 0);
  EXPECT_EQ(back->index, index) << "its identity names its ranges";
  EXPECT_EQ(back->image[kChartImageType], 4);
  EXPECT_EQ(back->seriesCount, series);
  ASSERT_NE(ChartTextGet(back, 12), nullptr);
  EXPECT_STREQ(ChartTextGet(back, 12), "Sales");
  EXPECT_NE(GraphNameLookup(kGraphSlotData, first, back), nullptr);
  EXPECT_TRUE(ChartRangeWatchHas(kGraphSlotData, back));
  EXPECT_EQ(NamedChartsCount(first), 2);
  // Deleting it again works on the record made again.
  BeginCommand();
  EXPECT_EQ(NamedChartDelete("SALES"), 0);
  EXPECT_EQ(NamedChartsCount(first), 1);
}

TEST_F(Named, UndoOfDeletingTheLastChartBringsBackTheDictionaryAndTheChart) {
  ChartSettings* only = Make("ONLY");
  ASSERT_NE(only, nullptr);
  // The default chart gets type 3 and ONLY type 5, so a 5 after the undo shows that the deleted
  // chart's own settings were restored and not the current chart's.
  ASSERT_EQ(ChartSettingSetTo(kChartImageType, 3), 0);
  only->image[kChartImageType] = 5;
  BeginCommand();
  ASSERT_EQ(NamedChartDelete("ONLY"), 0);
  EXPECT_EQ(NamedChartDictionary(), nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  ChartWorkIdReset();
  ChartSettings* back = nullptr;
  ASSERT_EQ(NamedChartFind("ONLY", &back), 0);
  EXPECT_EQ(back->image[kChartImageType], 5);
}

// The name list of the graph commands' prompts: the work file's named
// charts in name order, or every open file's.
TEST_F(Named, TheNameListHoldsTheWorkFilesNamesOrEveryFiles) {
  ASSERT_NE(Make("PIE"), nullptr);
  ASSERT_NE(Make("BARS"), nullptr);
  const int16_t other = OpenFile("B");
  ASSERT_GE(other, 0);
  ChartWorkIdSet(other);
  ASSERT_NE(Make("THEIRS"), nullptr);
  // Returns the listed names in chain order. The chain is created, walked and destroyed with the
  // same slot, as the chain calls take it each time.
  auto names = [](int allFiles) {
    ChainList* list = ChainCreate(kChartNameListItem, 4, 16, kSlotScratch1);
    EXPECT_NE(list, nullptr);
    std::vector<std::string> out;
    // A plain return, since the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    if (list == nullptr) return out;
    EXPECT_EQ(NamedChartNames(list, allFiles), 0);
    ChainIter it{};
    ChainIterInit(kSlotScratch1, &it, list);
    while (const char* item = static_cast<const char*>(ChainNext(&it))) {
      // A zero in the last byte guarantees that the string built from the item ends inside it.
      EXPECT_EQ(item[kChartNameListItem - 1], 0);
      out.emplace_back(item);
    }
    ChainDestroy(list, kSlotScratch1);
    return out;
  };
  ChartWorkIdSet(first);
  EXPECT_EQ(names(0), (std::vector<std::string>{"BARS", "PIE"}));
  ChartWorkIdSet(other);
  EXPECT_EQ(names(0), (std::vector<std::string>{"THEIRS"}));
  std::vector<std::string> all = names(1);
  // Sorted before comparing, so the test does not fix the order in which the files come. Within
  // one file the order is checked above, unsorted.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"BARS", "PIE", "THEIRS"}));
}

TEST_F(Named, UndoOfASaveDeletesTheChartItMade) {
  ASSERT_EQ(NamedChartSave("NEW"), 0);
  EXPECT_EQ(NamedChartsCount(first), 1);
  EXPECT_EQ(UndoPerform(), 0);
  ChartWorkIdReset();
  ChartSettings* c = nullptr;
  EXPECT_EQ(NamedChartFind("NEW", &c), kMsgNoSuchChart);
}

TEST_F(Named, ASealedFileKeepsItsNamedCharts) {
  ASSERT_NE(Make("KEPT"), nullptr);
  ASSERT_EQ(FileSetSealed(first, 1, "", 0), 0);
  // Reads the seal back first, because the refusals below mean nothing if the seal did not take.
  if (FileSealTest(first) == 0) GTEST_SKIP() << "the file layer seals no file here";
  EXPECT_EQ(NamedChartDelete("KEPT"), kMsgChartFileSealed);
  EXPECT_EQ(NamedChartSave("NEW"), kMsgChartFileSealed);
  // Closing the file gives its charts up all the same.
  EXPECT_EQ(FileChartsDiscard(first), 0);
  EXPECT_EQ(NamedChartsCount(first), 0);
  // Takes the seal off again before the fixture is torn down.
  FileSetSealed(first, 0, "", 0);
}

}  // namespace

namespace {

TEST_F(Named, TheListWritesNameTypeAndTitleOfEveryNamedChart) {
  ChartSettings* pie = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("PIE", &pie), 0);
  pie->image[kChartImageType] = 6;
  char* title = static_cast<char*>(MemAlloc(6));
  std::memcpy(title, "Share", 6);
  ChartTextStore(pie, 12, title);
  ChartSettings* bars = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("BARS", &bars), 0);
  RangeDesc at;
  // A range of one cell gives the starting corner. The list runs down from it, one row a chart,
  // and right, with name, type and title in columns 0, 1 and 2.
  MakeRangeDesc(&at, MakeCellAddr(0, 0, 9), MakeCellAddr(0, 0, 9));
  ASSERT_EQ(NamedChartList(&at), 0);
  char text[kFormatBufferMax];
  // Name order: BARS, then PIE.
  CellShownText(MakeCellAddr(0, 0, 9), text, 40);
  EXPECT_STREQ(text, "BARS");
  CellShownText(MakeCellAddr(0, 0, 10), text, 40);
  EXPECT_STREQ(text, "PIE");
  CellShownText(MakeCellAddr(2, 0, 10), text, 40);
  EXPECT_STREQ(text, "Share");
  // BARS was given no title, so its title cell has content class 0.
  EXPECT_EQ(CellContentClass(MakeCellAddr(2, 0, 9)), 0);
  // The type's display name is its message text.
  char type[64] = {};
  MessageText(kMsgChartTypeFirst + 6, type, sizeof type);
  CellShownText(MakeCellAddr(1, 0, 10), text, 40);
  EXPECT_STREQ(text, type);
  // A descriptor of a value name has no corner to write from, and the list must refuse it.
  const uint8_t notARange[2] = {kRefValueName, 0};
  EXPECT_EQ(NamedChartList(notARange), kMsgListNotPlainRange);
}

}  // namespace

namespace {

// A type byte read from a file is shown by its name only when it names a
// type; a damaged one shows no text rather than an unrelated message.
TEST_F(Named, AChartsTypeIsShownOnlyWhenItsCodeNamesAType) {
  ChartSettings* c = nullptr;
  ASSERT_EQ(NamedChartGetOrCreate("SALES", &c), 0);
  struct Case {
    uint8_t type;
    bool named;
  };
  // Type 21 is the last code with a name and 22 the first without. For the unnamed ones want stays
  // empty, so SALES is expected with nothing after it.
  const Case cases[] = {{0, true}, {4, true}, {21, true}, {22, false}, {77, false}, {255, false}};
  for (const Case& k : cases) {
    c->image[kChartImageType] = k.type;
    char want[64] = {};
    if (k.named) {
      // Requires a text of some length, or an empty message would let a named type pass as an
      // unnamed one.
      ASSERT_GT(MessageText(kMsgChartTypeFirst + k.type, want, sizeof want), 0) << int{k.type};
    }
    char text[80] = {};
    NamedChartNameWithType(c, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("SALES") + want) << int{k.type};
    RangeDesc at;
    MakeRangeDesc(&at, MakeCellAddr(0, 0, 9), MakeCellAddr(0, 0, 9));
    // Each pass writes over the same row. After type 21 the cell holds a name, so the pass for 22
    // also shows that the old text is removed.
    ASSERT_EQ(NamedChartList(&at), 0);
    char cell[kFormatBufferMax] = {};
    CellShownText(MakeCellAddr(1, 0, 9), cell, 40);
    EXPECT_STREQ(cell, want) << int{k.type};
  }
}

}  // namespace
