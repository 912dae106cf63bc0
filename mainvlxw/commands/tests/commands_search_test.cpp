// Find and replace in the started program: where matches are found in
// labels and formulas, what each mode searches, what replacing stores
// (labels with their prefix, formulas through the compiler), the length
// limit, cells the pointer may not rest on, and undo.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "dlgmgr.h"
#include "commands.h"
#include "datacmd_fixture.h"
#include "refutils.h"
#include "recalc.h"
#include "search.h"
#include "undo.h"
#include "view.h"

namespace {

using namespace datacmd;

// The stored text of a label, prefix included.
std::string Stored(CellAddr a) {
  // A null body becomes an empty string, because a std::string must not be built from null.
  const char* body = CellLabelBody(a);
  return body != nullptr ? body : "";
}

RangeDesc Range(CellAddr start, CellAddr end) {
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  return d;
}

// The offset counts from the first stored character. In a label that is the prefix, so the first
// letter has offset 1.
struct Hit {
  CellAddr cell;
  int offset;
};

class Search : public DataCommandTest {
 protected:
  // Every match a search over the range finds, in order.
  std::vector<Hit> Hits(CellAddr start, CellAddr end, const char* find, uint16_t flags = 0) {
    std::vector<Hit> hits;
    const RangeDesc r = Range(start, end);
    // The first call passes the range, which starts a search; null then goes on from the match
    // that stands. The loop ends at the first answer other than 0, whichever message that is.
    for (int e = SearchFind(flags, &r, find); e == 0; e = SearchFind(flags, nullptr, find)) {
      hits.push_back({SearchStateGet().cursor.current, SearchStateGet().matchOffset});
      EXPECT_EQ(CellPointerAddress(), hits.back().cell) << "the pointer rests on the match";
      // A search that stopped moving on would loop for ever. The break after 21 hits, more than a
      // test here expects, turns that into a failed comparison.
      if (hits.size() > 20) break;
    }
    return hits;
  }
};

TEST_F(Search, MatchesAreFoundInLabelsAndFormulasWithoutRegardToCase) {
  Put(At(0, 0), "Abcab");   // stored as 'Abcab: the prefix counts
  Put(At(0, 1), "aaa");
  Put(At(0, 2), "17");
  Put(At(0, 3), "+A3+AB1");
  Put(At(1, 0), "xyz");
  // In 'Abcab the prefix is at 0, so ab stands at 1 and 4. A formula is searched as printed,
  // without a prefix: in +A3+AB1 the leading sign is at 0 and AB at 4.
  struct Case {
    const char* find;
    std::vector<std::pair<CellAddr, int>> hits;
  } cases[] = {
      {"ab", {{At(0, 0), 1}, {At(0, 0), 4}, {At(0, 3), 4}}},
      {"AB", {{At(0, 0), 1}, {At(0, 0), 4}, {At(0, 3), 4}}},
      {"aa", {{At(0, 1), 1}, {At(0, 1), 2}}},   // overlapping matches, one character on
      {"17", {}},                                // numbers are not searched
      {"Y", {{At(1, 0), 2}}},
      {"", {}},                                  // an empty text matches nowhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    std::vector<std::pair<CellAddr, int>> got;
    for (const Hit& h : Hits(At(0, 0), At(1, 3), c.find)) got.push_back({h.cell, h.offset});
    EXPECT_EQ(got, c.hits);
  }
}

TEST_F(Search, TheModeChoosesLabelsFormulasOrBoth) {
  Put(At(0, 0), "sums");
  Put(At(0, 1), "@SUM(A5..A6)");
  struct Case {
    uint16_t flags;
    // Flags 0 and 3 behave alike: choosing neither kind and choosing both search labels and
    // formulas.
    std::vector<CellAddr> cells;
  } cases[] = {
      {0, {At(0, 0), At(0, 1)}},
      {3, {At(0, 0), At(0, 1)}},
      {kSearchFormulasOnly, {At(0, 1)}},
      {kSearchLabelsOnly, {At(0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<CellAddr> got;
    // Each cell matches once at most, so the list of hits is also the list of cells.
    for (const Hit& h : Hits(At(0, 0), At(0, 1), "sum", c.flags)) got.push_back(h.cell);
    EXPECT_EQ(got, c.cells);
  }
}

TEST_F(Search, TheFirstSearchAndTheEndAnswerTheirMessages) {
  Put(At(0, 0), "abc");
  const RangeDesc r = Range(At(0, 0), At(0, 3));
  // A search without a single match answers not found; one that runs out after a match answers no
  // more.
  EXPECT_EQ(SearchFind(0, &r, "zz"), kMsgSearchNotFound);
  EXPECT_EQ(SearchResultState(), kMsgSearchNotFound);
  EXPECT_EQ(SearchFind(0, &r, "b"), 0);
  // After a hit the state already holds the message for the end, which the next search answers if
  // it fails. It is not the result of the search just made, which was 0.
  EXPECT_EQ(SearchResultState(), kMsgSearchNoMore);
  EXPECT_EQ(FindHighlightGet().offset, 2);
  EXPECT_EQ(FindHighlightGet().length, 1);
  EXPECT_EQ(SearchFind(0, nullptr, "b"), kMsgSearchNoMore);
  EXPECT_EQ(FindHighlightGet().length, 0) << "the mark goes when the matches run out";
  // A start needs a range, unlike SearchFind, where null means to go on.
  EXPECT_EQ(SearchStart(nullptr, "b"), kMsgSearchBadRange);
  // A range of blank cells is valid and gives the ordinary not found.
  const RangeDesc empty = Range(At(5, 5), At(6, 6));
  EXPECT_EQ(SearchFind(0, &empty, "b"), kMsgSearchNotFound);
}

TEST_F(Search, AMatchInAHiddenColumnOrAHiddenProtectedCellIsPassedOver) {
  Put(At(0, 0), "key");
  Put(At(1, 0), "key");
  Put(At(2, 0), "key");
  const RangeDesc hide = Range(At(1, 0), At(1, 0));
  ASSERT_EQ(RangeColumnsHide(&hide), 0);
  // Settles that B1 is hidden before the search runs, so a miss there has the cause this test is
  // about.
  ASSERT_EQ(CellCheckVisible(At(1, 0)), kMsgColumnHidden);
  std::vector<CellAddr> got;
  for (const Hit& h : Hits(At(0, 0), At(2, 0), "key")) got.push_back(h.cell);
  EXPECT_EQ(got, (std::vector<CellAddr>{At(0, 0), At(2, 0)}));
  // C1 takes the hidden format; once the sheet is protected it is passed
  // over too.
  const RangeDesc c1 = Range(At(2, 0), At(2, 0));
  // Loads the hidden format as the pending attributes, which the next call applies to C1; the two
  // must come in this order.
  ASSERT_EQ(FormatStepLoad(FormatStep::Hidden), 0);
  ASSERT_EQ(RangeApplyPendingAttrs(&c1), 0);
  got.clear();
  for (const Hit& h : Hits(At(0, 0), At(2, 0), "key")) got.push_back(h.cell);
  EXPECT_EQ(got, (std::vector<CellAddr>{At(0, 0), At(2, 0)})) << "hidden, but not protected";
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_NE(CellCheckProtected(At(2, 0)), 0);
  got.clear();
  for (const Hit& h : Hits(At(0, 0), At(2, 0), "key")) got.push_back(h.cell);
  // A1 is on the protected sheet as well and is still found. Protection does not pass a cell over
  // unless the cell also has the hidden format.
  EXPECT_EQ(got, (std::vector<CellAddr>{At(0, 0)}));
}

TEST_F(Search, ReplacingStoresLabelsAndFormulas) {
  struct Case {
    const char* before;
    const char* find;
    const char* with;
    uint16_t flags;
    const char* after;   // the stored label, or the printed formula
  } cases[] = {
      {"aaaa", "aa", "b", kSearchReplaceAllFlag, "'bb"},          // matches do not overlap
      {"aaaa", "aa", "b", 0, "'baa"},                              // one at a time
      {"abc", "'", "x", 0, "'xabc"},                               // the prefix replaced: "'" added
      {"abc", "'", "^", 0, "^abc"},                                // a prefix stays a prefix
      {"Cab CAB", "cab", "ox", kSearchReplaceAllFlag, "'ox ox"},
      {"+A1+A1", "a1", "B2", kSearchReplaceAllFlag, "+B2+B2"},
      {"@SUM(A1..A2)", "sum", "avg", 0, "@AVG(A1..A2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.find);
    const CellAddr a = At(3, 3);
    // The cases share the cell D4, which is emptied so that each starts from its own text.
    CellErase(a);
    Put(a, c.before);
    const RangeDesc r = Range(a, a);
    const int e = SearchReplace(c.flags, &r, c.find, c.with);
    // After storing a replacement the call looks for the next match. With none left it answers no
    // more although the replacement was made, so both answers count as success.
    EXPECT_TRUE(e == 0 || e == kMsgSearchNoMore) << e;
    // Class 1 is a label, compared with its prefix. A formula is compared as printed, which is why
    // avg comes back as AVG.
    EXPECT_EQ(CellContentClass(a) == 1 ? Stored(a) : Get(a), c.after);
  }
}

TEST_F(Search, ReplacingOneAtATimeGoesOnBehindTheReplacement) {
  Put(At(0, 0), "abab");
  Put(At(0, 1), "+B1+B1");
  const RangeDesc r = Range(At(0, 0), At(0, 1));
  // The first match is found by the start; each replace moves to the next.
  EXPECT_EQ(SearchReplace(0, &r, "b", "bb"), 0);
  EXPECT_EQ(Stored(At(0, 0)), "'abbab");
  // The b at offset 2 became bb, which moves the old b from 4 to 5. Going on from inside the
  // replacement would find its second b at 3 and could grow the label without end.
  EXPECT_EQ(SearchStateGet().matchOffset, 5) << "the next match, past the replacement";
  EXPECT_EQ(SearchReplace(0, nullptr, "b", "bb"), 0);
  EXPECT_EQ(Stored(At(0, 0)), "'abbabb");
  // The label has no match left, so the search has moved on to the formula in the next row.
  EXPECT_EQ(SearchStateGet().cursor.current, At(0, 1));
  EXPECT_EQ(SearchReplace(0, nullptr, "b", "c"), 0);
  EXPECT_EQ(Get(At(0, 1)), "+C1+B1");
  // This call replaces the last match and answers no more because nothing follows it. The repeat
  // below gives the same answer with no match left to replace.
  EXPECT_EQ(SearchReplace(0, nullptr, "b", "c"), kMsgSearchNoMore);
  EXPECT_EQ(Get(At(0, 1)), "+C1+C1");
  // Nothing stands found any more: a further replace changes nothing.
  EXPECT_EQ(SearchReplace(0, nullptr, "b", "c"), kMsgSearchNoMore);
  EXPECT_EQ(Get(At(0, 1)), "+C1+C1");
  EXPECT_EQ(Stored(At(0, 0)), "'abbabb");
}

TEST_F(Search, AFormulaThatNoLongerCompilesKeepsItsOldText) {
  Put(At(0, 0), "+A5+2");
  const RangeDesc r = Range(At(0, 0), At(0, 0));
  // The new text would be +A5+(, which does not compile; the refusal must leave the stored formula
  // as it was.
  EXPECT_EQ(SearchReplace(0, &r, "+2", "+("), kMsgSearchFormulaInvalid);
  EXPECT_EQ(Get(At(0, 0)), "+A5+2");
}

TEST_F(Search, ATextOf513BytesIsRefusedAnd512Accepted) {
  // The stored label: the prefix, 510 letters and "b": 512 bytes.
  const std::string body = std::string(510, 'a') + "b";
  // Stored directly, with the prefix given apart, so the length is exact: 1 + 510 + 1 = 512 bytes.
  ASSERT_EQ(CellPutLabel(At(0, 0), body.c_str(), '\''), 0);
  ASSERT_EQ(CellPutLabel(At(0, 1), body.c_str(), '\''), 0);
  const RangeDesc first = Range(At(0, 0), At(0, 0));
  // Replacing b by cc would give 1 + 510 + 2 = 513 bytes.
  EXPECT_EQ(SearchReplace(0, &first, "b", "cc"), kMsgSearchTooLong);
  EXPECT_EQ(Stored(At(0, 0)), "'" + body) << "the cell is left as it was";
  const RangeDesc second = Range(At(0, 1), At(0, 1));
  // A replacement of the same length stays at 512 bytes and is stored. The answer is no more
  // because b stood once in the cell.
  EXPECT_EQ(SearchReplace(0, &second, "b", "c"), kMsgSearchNoMore);
  EXPECT_EQ(Stored(At(0, 1)), "'" + std::string(510, 'a') + "c");
  // Replace all stops at the cell that would grow too long; the cells
  // before it stay replaced, the cells after it are not reached.
  Put(At(2, 0), "b");
  ASSERT_EQ(CellPutLabel(At(3, 0), body.c_str(), '\''), 0);
  Put(At(4, 0), "b");
  // C1 to E1 are searched in that order, and the middle cell is the one that would grow too long.
  // It therefore shows what was done before the stop and what was not reached.
  const RangeDesc all = Range(At(2, 0), At(4, 0));
  EXPECT_EQ(SearchReplace(kSearchReplaceAllFlag, &all, "b", "cc"), kMsgSearchTooLong);
  EXPECT_EQ(Stored(At(2, 0)), "'cc");
  EXPECT_EQ(Stored(At(3, 0)), "'" + body);
  EXPECT_EQ(Stored(At(4, 0)), "'b");
}

TEST_F(Search, AProtectedCellIsNotReplaced) {
  Put(At(0, 0), "abc");
  // No attribute is set on A1: a cell counts as protected by default once its sheet's protection
  // is on.
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  const RangeDesc r = Range(At(0, 0), At(0, 0));
  EXPECT_EQ(SearchReplace(0, &r, "b", "x"), kMsgCellProtected);
  EXPECT_EQ(Stored(At(0, 0)), "'abc");
}

TEST_F(Search, UndoPutsTheCellAndTheSearchBack) {
  Put(At(0, 0), "abab");
  ASSERT_EQ(UndoEnable(), 0);
  const RangeDesc r = Range(At(0, 0), At(0, 0));
  // Made before the undo step opens, so this is the state undo must return to: 'abab with the
  // match at offset 2. The replace below moves the match to 4, which is why the state is copied
  // first.
  ASSERT_EQ(SearchFind(0, &r, "b"), 0);
  const SearchState before = SearchStateGet();
  UndoBeginCommand();
  ASSERT_EQ(SearchReplace(0, nullptr, "b", "x"), 0);
  EXPECT_EQ(Stored(At(0, 0)), "'axab");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Stored(At(0, 0)), "'abab");
  // Text and match must go back together. With the offset left at 4, a further replace would pass
  // over the restored b at 2.
  EXPECT_EQ(SearchStateGet().matchOffset, before.matchOffset);
  EXPECT_EQ(SearchStateGet().matchFlag, before.matchFlag);
}

TEST_F(Search, TheDialogRunAnswersTheEndOfTheMatchesApart) {
  Put(At(0, 0), "one");
  Put(At(0, 1), "+A1");
  // Neither box checked counts as both: the label and the formula are found.
  EXPECT_EQ(SearchReplaceRun("A1..A2", "a1", nullptr, 1, 1, 0, 0), 0);
  EXPECT_EQ(CellPointerAddress(), At(0, 1));
  // Null for the range goes on from the last match. A2 held the one match, so the run answers its
  // code for the end, apart from the failure code that a search without a match gives below.
  EXPECT_EQ(SearchReplaceRun(nullptr, "a1", nullptr, 1, 1, 0, 0), kSearchRunNoMore);
  EXPECT_EQ(SearchReplaceRun("A1..A2", "o", "0", 0, 1, 1, 1), 0) << "replace all runs out without an error";
  EXPECT_EQ(Stored(At(0, 0)), "'0ne");
  EXPECT_EQ(SearchReplaceRun("A1..A2", "zz", nullptr, 1, 1, 0, 0), kSearchRunFailed);
  char kept[64] = "";
  // The find text is kept even from a run that fails, so it is zz. That run's replacement was
  // null, which leaves the 0 of the run before.
  SearchFindTextGet(kept);
  EXPECT_STREQ(kept, "zz");
  SearchReplaceTextGet(kept);
  EXPECT_STREQ(kept, "0");
}

// The reference utilities beside the search.
using RefUtils = DataCommandTest;

TEST_F(RefUtils, RangesOverlapInColumnsRowsAndSheets) {
  struct Case {
    CellAddr a0, a1, b0, b1;
    int overlap;
  } cases[] = {
      {At(0, 0), At(1, 1), At(1, 1), At(2, 2), 1},          // A1..B2, B2..C3
      {At(0, 0), At(0, 1), At(1, 0), At(1, 1), 0},          // A1..A2, B1..B2
      {At(0, 0), At(3, 3), At(1, 1), At(1, 1), 1},          // one inside the other
      {At(0, 0, 0), At(1, 1, 0), At(0, 0, 1), At(1, 1, 1), 0},   // other sheets
      {At(1, 1), At(0, 0), At(1, 1), At(2, 2), 1},          // corners in any order
  };
  for (const Case& c : cases) {
    const RangeDesc a = Range(c.a0, c.a1), b = Range(c.b0, c.b1);
    // Overlap does not depend on which range comes first, so each pair is asked both ways.
    EXPECT_EQ(RangesOverlap(&a, &b), c.overlap);
    EXPECT_EQ(RangesOverlap(&b, &a), c.overlap);
  }
}

TEST_F(RefUtils, ARangeGrowsWithinTheSheetOnly) {
  // The counts move the end corner. Row 6 - 3 = 3 lies above the start row 5 and is refused, while
  // 9 - 4 = 5 meets it and leaves a range one row high. Column 254 + 2 = 256 is past the last
  // column, 255.
  struct Case {
    CellAddr start, end;
    int rows, columns;
    int result;
    CellAddr after;
  } cases[] = {
      {At(0, 0), At(1, 8190), 1, 0, 0, At(1, 8191)},
      {At(0, 0), At(1, 8190), 2, 0, kMsgRangeOpen, At(1, 8190)},   // past the last row
      {At(0, 0), At(254, 3), 0, 2, kMsgRangeOpen, At(254, 3)},     // past the last column
      {At(0, 5), At(1, 6), -3, 0, kMsgRangeOpen, At(1, 6)},        // inside out
      {At(0, 5), At(1, 9), -4, 1, 0, At(2, 5)},
  };
  for (const Case& c : cases) {
    RangeDesc d = Range(c.start, c.end);
    EXPECT_EQ(RangeRefResize(&d, c.rows, c.columns), c.result);
    // A refusal must leave the end where it was, so those cases repeat the old end here.
    EXPECT_EQ(CellAddr(d.end), c.after);
  }
}

TEST_F(RefUtils, AGrownRangeNameTakesItsFormulasAlong) {
  Put(At(0, 0), "1");
  Put(At(0, 1), "2");
  Put(At(0, 2), "4");
  ASSERT_EQ(RangeNameDefine(kFile, "OUT", At(0, 0), At(0, 1), 0, nullptr), 0);
  Put(At(2, 0), "@SUM(OUT)");
  Put(At(2, 1), "@SUM(A1..A2)");
  Put(At(2, 2), "@SUM(A1..A1)");
  RecalcNow(1);
  ASSERT_EQ(Value(At(2, 0)), 3);
  NameItemData* item = Found("OUT");
  ASSERT_NE(item, nullptr);
  // Resizes the name's own record from A1..A2 to A1..A3. The formula by name and the one over
  // exactly the old range both take the new end, 1 + 2 + 4 = 7; A1..A1 is a different range and
  // keeps its 1.
  ASSERT_EQ(RangeRefResize(item->record, 1, 0), 0);
  RecalcNow(1);
  EXPECT_EQ(Value(At(2, 0)), 7);
  EXPECT_EQ(Value(At(2, 1)), 7) << "the name's old range exactly follows it";
  EXPECT_EQ(Value(At(2, 2)), 1);
  EXPECT_EQ(Get(At(2, 0)), "@SUM(OUT)");
}

TEST_F(RefUtils, ANameHoldsAValue) {
  NameItemData* item = nullptr;
  ASSERT_EQ(NameValueDefine("RATE", 42, &item), 0);
  ASSERT_NE(item, nullptr);
  NameItemData* found = nullptr;
  ASSERT_TRUE(RangeNameFind("RATE", kFile, &found));
  EXPECT_EQ(found, item);
  EXPECT_EQ(int(item->kind), int(kRefValueName));
  // A value name keeps its number in the record's start field, where a range keeps its corner; the
  // kind tells the two apart.
  const uint32_t value = item->record->start;
  EXPECT_EQ(value, 42u);
  ASSERT_EQ(NameValueDefine("RATE", 7, &item), 0);
  EXPECT_EQ(uint32_t(item->record->start), 7u) << "a new value replaces the old one";
}

// The Find and Replace dialogs' command over controls of a test class:
// each answers its text and its check state.
struct FakeControl {
  std::string text;
  bool checked = false;
};
// Indexed by control id, 0 to 6. It is global because the class procedure is a plain function with
// no way to the test object.
FakeControl g_fake[7];
constexpr int kFakeClass = 77;

// Message 2041 asks for the text, with the buffer in lParam and its size in wParam; message 1024
// asks for the check state. Other messages answer 0.
int32_t FakeClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr || control->id > 6) return 0;
  const FakeControl& f = g_fake[control->id];
  if (message == 2041) {
    // Writes at most wParam bytes, the closing zero included, so a longer text is cut.
    std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", f.text.c_str());
    return 0;
  }
  if (message == 1024) return f.checked ? 1 : 0;
  return 0;
}

class SearchDialog : public DataCommandTest {
 protected:
  void SetUp() override {
    DataCommandTest::SetUp();
    // The old procedure is kept for TearDown; without putting it back, the class would go on
    // answering from g_fake after the test.
    previous_ = DlgClassProcSet(kFakeClass, FakeClassProc);
    std::memset(&header_, 0, sizeof header_);
    for (int i = 0; i < 7; ++i) {
      // g_fake outlives a test, so texts and checks left by an earlier one are cleared here.
      g_fake[i] = FakeControl{};
      std::memset(&controls_[i], 0, sizeof controls_[i]);
      // The class number leads the control's messages to FakeClassProc, and the id chooses its
      // entry in g_fake.
      controls_[i].classNumber = kFakeClass;
      controls_[i].id = uint16_t(i);
      entries_[i] = &controls_[i];
    }
  }
  void TearDown() override {
    DlgClassProcSet(kFakeClass, previous_);
    DataCommandTest::TearDown();
  }
  // The header is a member, so its flagWord carries over from one run to the next; a test that
  // wants a fresh start must clear it.
  int Run(uint16_t id) {
    DlgCommandArgs a{&header_, 7, entries_};
    return SearchDialogApply(&a, id);
  }
  DlgClassProc previous_ = nullptr;
  DlgHeader header_;
  DlgControl controls_[7];
  DlgControl* entries_[7];
};

TEST_F(SearchDialog, FindAndReplaceReadTheirFields) {
  Put(At(0, 0), "red");
  Put(At(0, 1), "+A1");
  Put(At(2, 0), "red");
  g_fake[1].text = "A1..A2";
  g_fake[2].text = "RED";
  EXPECT_EQ(Run(1618), 0);
  EXPECT_EQ(CellPointerAddress(), At(0, 0));
  EXPECT_TRUE(header_.flagWord & 0x10) << "a range was given";
  // Finding again without the range goes on from the match.
  header_.flagWord = 0x11;
  // A1 was the one match in A1..A2, since A2 holds +A1 and C1 lies outside the range. The failure
  // further down answers -500 too; the bit 0x10 tells them apart, as it stays set at the end of
  // the matches and is cleared otherwise.
  EXPECT_EQ(Run(1618), -500) << "the end of the matches";
  EXPECT_TRUE(header_.flagWord & 0x10) << "the end keeps finding again";
  // The whole file, labels only (control 4): C1 is found, the formula not.
  header_.flagWord = 0;
  // Control 0 chooses the whole file although control 1 still holds A1..A2, which is why the
  // replace at the end reaches C1.
  g_fake[0].checked = true;
  g_fake[4].checked = true;
  g_fake[2].text = "a1";
  EXPECT_EQ(Run(1618), -500) << "a1 is only in the formula";
  EXPECT_FALSE(header_.flagWord & 0x10) << "another failure starts over";
  header_.flagWord = 0;
  g_fake[2].text = "red";
  EXPECT_EQ(Run(1618), 0);
  EXPECT_EQ(CellPointerAddress(), At(0, 0));
  // Replace all over the whole file.
  header_.flagWord = 0;
  // Labels only is switched off again; control 5 gives the replacement and control 6 asks for all
  // matches in one run.
  g_fake[4].checked = false;
  g_fake[5].text = "blue";
  g_fake[6].checked = true;
  EXPECT_EQ(Run(1619), 0);
  EXPECT_EQ(Stored(At(0, 0)), "'blue");
  EXPECT_EQ(Stored(At(2, 0)), "'blue");
}

}  // namespace
