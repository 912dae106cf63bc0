// Merging on the real core: what is copied, what is left out and under
// which reason, the filters, the undo record, and the macro merge's
// results written into a range.
#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kSource = "C:\\SOURCE.WK4";
constexpr const char* kDest = "C:\\DEST.WK4";

class Merging : public Core {
 protected:
  // Both arrays are indexed by reason and handed to the command through slots 4 and 5. A counter
  // counts versions or scenarios, while a list holds the objects left out, so one range with two
  // versions can count 2.
  WORD counters[kMergeReasons] = {};
  ObjsList* lists[kMergeReasons] = {};
  SsMacroRequest macroRequest{};

  // A macro merge from the source file with its results in rows 100-103 of
  // column 3, run by the worker below.
  SsMacroRequest& MacroMergeRequest();

  // The source starts with two ranges of two rows by two columns: A with versions A1 and A2, and B
  // with B1. The expected counts in the tests build on these three versions.
  void SetUp() override {
    Core::SetUp();
    Name(kSource, "A", 0, 0, 0, 1, 0, 1);
    Name(kSource, "B", 5, 0, 0, 6, 0, 1);
    ASSERT_EQ(CreateVersion(kSource, "A", "A1"), 0u);
    ASSERT_EQ(CreateVersion(kSource, "A", "A2"), 0u);
    ASSERT_EQ(CreateVersion(kSource, "B", "B1"), 0u);
    for (ObjsList*& l : lists) ASSERT_EQ(Objs<ObjsListCreateFn>(kObjsOrdListCreate)(0, 0, 0, &l), 0u);
  }

  // Counters and lists are emptied first, so each result describes one merge even when a test
  // merges twice. The extra pairs fill slot 2 with a date or slot 3 with a user; the length
  // includes the terminating zero, so "1000" is passed as 5.
  DWORD Merge(std::initializer_list<std::pair<WORD, const char*>> more = {}, bool tables = true) {
    for (WORD& c : counters) c = 0;
    for (ObjsList* l : lists) l->items.clear();
    CommandControlBlock* b = Block(0x0A22, {{0, kSource}, {1, kDest}});
    for (auto [i, t] : more) setArg(&b->slots[i], kCcbText, t, static_cast<WORD>(std::strlen(t) + 1), 0);
    if (tables) {
      b->slots[4].data = counters;
      b->slots[5].data = lists;
    }
    const DWORD r = Run(b);
    // The tables belong to the fixture, so their pointers leave the block before it is released.
    b->slots[4].data = b->slots[5].data = nullptr;
    Release(b);
    return r;
  }

  // A scenario of the source over versions of its ranges.
  void SourceScenario(const char* name, std::vector<const char*> ranges, std::vector<const char*> versions) {
    // The command takes parallel arrays, one entry per reference. Their count is taken from ranges
    // alone, so versions must have at least as many entries.
    std::vector<const char*> files(ranges.size(), kSource);
    std::vector<WORD> creators(ranges.size(), 0);
    CommandControlBlock* b = Block(0x0A0D, {{0, kSource}, {1, name}});
    b->slots[2].value = static_cast<WORD>(ranges.size());
    // Describes one array to the command: value is the number of entries and value2 the size of
    // one entry. For two ranges, slot 3 carries 2 and the size of a pointer, slot 6 carries 2 and
    // the size of a WORD.
    auto array = [&](WORD i, const void* d, WORD size) {
      b->slots[i].type = kCcbPointer;
      b->slots[i].data = const_cast<void*>(d);
      b->slots[i].value = static_cast<WORD>(ranges.size());
      b->slots[i].value2 = size;
    };
    array(3, files.data(), sizeof(char*));
    array(4, ranges.data(), sizeof(char*));
    array(5, versions.data(), sizeof(char*));
    array(6, creators.data(), sizeof(WORD));
    ASSERT_EQ(Run(b), 0u);
    // These arrays are locals of this function, so the block must let go of them before Release.
    for (WORD i = 3; i <= 6; ++i) b->slots[i].data = nullptr;
    Release(b);
  }

  std::vector<WORD> Counts() const { return std::vector<WORD>(counters, counters + kMergeReasons); }
};

TEST_F(Merging, VersionsOfRangesOfTheSameSizeAreCopied) {
  // Rows 10 to 11 against the source's 0 to 1: the position differs but both are two by two, and
  // the size is what decides.
  Name(kDest, "A", 10, 0, 0, 11, 0, 1);  // elsewhere, same size
  SourceScenario("S", {"A"}, {"A1"});
  ASSERT_EQ(Merge(), 0u);
  EXPECT_EQ(Counts(), (std::vector<WORD>{1, 0, 0, 0, 0, 0, 0, 0})) << "B has no range in the destination";
  ASSERT_NE(Version(kDest, "A", "A1"), nullptr);
  EXPECT_NE(Version(kDest, "A", "A2"), nullptr);
  EXPECT_EQ(Version(kDest, "A", "A1")->flags & kObjsMerged, kObjsMerged);
  EXPECT_EQ(lists[kMergeNoRange]->items, (std::vector<void*>{Range(kSource, "B")}));
  ObjsFile* d = File(kDest);
  ASSERT_EQ(d->scenarios.size(), 1u);
  EXPECT_EQ(d->scenarios[0]->references.size(), 1u);
  // The copied scenario's reference names the destination, so it points at the merged version and
  // not back at the source.
  EXPECT_EQ(d->scenarios[0]->references[0].file, kDest);
}

TEST_F(Merging, ARangeWithOneMoreRowCountsAllItsVersionsUnderDifferentSize) {
  Name(kDest, "A", 0, 0, 0, 2, 0, 1);
  Name(kDest, "B", 5, 0, 0, 6, 0, 1);
  ASSERT_EQ(Merge(), 0u);
  // A has three rows here and two in the source, so A1 and A2 both count under index 1. B still
  // matches and is copied, which shows that one unsuitable range does not stop the merge.
  EXPECT_EQ(Counts(), (std::vector<WORD>{0, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Range(kDest, "A"), nullptr);
  EXPECT_NE(Version(kDest, "B", "B1"), nullptr);
}

TEST_F(Merging, ARangeWithProtectedCellsIsProtected) {
  Name(kDest, "A", 0, 2, 0, 1, 2, 1);
  sheet.protectedSheets = {2};
  // One protected cell out of the range's four, on a protected sheet, is enough to keep out both
  // versions of A. The 1 at index 0 is B1, whose range the destination lacks.
  sheet.protectedCells.insert({0, 2, 0});
  ASSERT_EQ(Merge(), 0u);
  EXPECT_EQ(Counts(), (std::vector<WORD>{1, 0, 2, 0, 0, 0, 0, 0}));
}

TEST_F(Merging, MergingTwiceFindsEverythingThere) {
  Name(kDest, "A", 0, 0, 0, 1, 0, 1);
  Name(kDest, "B", 5, 0, 0, 6, 0, 1);
  SourceScenario("S", {"A", "B"}, {"A2", "B1"});
  ASSERT_EQ(Merge(), 0u);
  EXPECT_EQ(Counts(), (std::vector<WORD>(kMergeReasons, 0)));
  sheet.undo.clear();
  sheet.log.clear();
  ASSERT_EQ(Merge(), 0u);
  // Index 4 counts the three versions already there and index 7 the one scenario.
  EXPECT_EQ(Counts(), (std::vector<WORD>{0, 0, 0, 0, 3, 0, 0, 1}));
  EXPECT_EQ(lists[kMergeScenarioExists]->items.size(), 1u);
  EXPECT_TRUE(UndoOf(kUndoMerge).empty()) << "nothing was created";
  EXPECT_TRUE(sheet.log.empty());
}

TEST_F(Merging, AScenarioOnAHiddenVersionIsNotMerged) {
  Name(kDest, "A", 0, 0, 0, 1, 0, 1);
  // The last argument makes H a version that the merge counts as hidden. S refers to H and is left
  // out as a whole, while T, over the copied A1, goes across.
  ASSERT_EQ(CreateVersion(kSource, "A", "H", 1), 0u);
  SourceScenario("S", {"A"}, {"H"});
  SourceScenario("T", {"A"}, {"A1"});
  ASSERT_EQ(Merge(), 0u);
  EXPECT_EQ(counters[kMergeHiddenVersion], 1);
  EXPECT_EQ(counters[kMergeScenarioIncomplete], 1);
  ObjsFile* d = File(kDest);
  ASSERT_EQ(d->scenarios.size(), 1u);
  EXPECT_EQ(d->scenarios[0]->name, "T");
  ASSERT_EQ(lists[kMergeScenarioIncomplete]->items.size(), 1u);
  EXPECT_EQ(static_cast<ObjsScenario*>(lists[kMergeScenarioIncomplete]->items[0])->name, "S");
}

TEST_F(Merging, TheFiltersSkipSilentlyAndADateEqualToTheModificationMerges) {
  Name(kDest, "A", 0, 0, 0, 1, 0, 1);
  // The date filter includes its own limit: with "1000", A1 at 1000 passes and A2 at 999 is
  // dropped without being counted. The single count left is B1, which has no range in the
  // destination.
  Version(kSource, "A", "A1")->modified = 1000;
  Version(kSource, "A", "A2")->modified = 999;
  ASSERT_EQ(Merge({{2, "1000"}}), 0u);
  EXPECT_NE(Version(kDest, "A", "A1"), nullptr);
  EXPECT_EQ(Version(kDest, "A", "A2"), nullptr);
  EXPECT_EQ(Counts(), (std::vector<WORD>{1, 0, 0, 0, 0, 0, 0, 0}));

  // Versions take the current user as creator, so BOBS is the one version that passes the second
  // filter. No date is given this time, so A2 stays out because of its creator alone.
  Objs<ObjsSetCurrentUserFn>(kObjsOrdSetCurrentUser)("BOB");
  ASSERT_EQ(CreateVersion(kSource, "A", "BOBS"), 0u);
  ASSERT_EQ(Merge({{3, "BOB"}}), 0u);
  EXPECT_NE(Version(kDest, "A", "BOBS"), nullptr);
  EXPECT_EQ(Version(kDest, "A", "A2"), nullptr) << "ANN's";
}

TEST_F(Merging, ABadDateOrAnUnknownUserIsRefused) {
  // Neither 31 nor 13 can be a month, so the text is no date in either order.
  EXPECT_NE(Merge({{2, "31.13.92"}}), 0u);
  EXPECT_EQ(g_error.code, 801u);
  EXPECT_NE(Merge({{3, "NOBODY"}}), 0u);
  EXPECT_EQ(g_error.code, 820u);
  EXPECT_EQ(g_error.args, std::vector<std::string>{"NOBODY"});
  // Built by hand because Merge fixes the source name, and because the mark on slot 0 has to be
  // read before the block is released.
  CommandControlBlock* b = Block(0x0A22, {{0, "C:\\NONE.WK4"}, {1, kDest}});
  Run(b);
  EXPECT_EQ(g_error.code, 819u);
  EXPECT_EQ(b->slots[0].state & kCcbWrong, kCcbWrong);
  Release(b);
  EXPECT_EQ(File(kDest), nullptr);
}

TEST_F(Merging, ADestinationTheMergeCreatedAndLeftEmptyIsDestroyed) {
  ASSERT_EQ(Merge(), 0u);
  // All three source versions lack a range, so nothing is copied and the file made for the merge
  // does not stay behind.
  EXPECT_EQ(counters[kMergeNoRange], 3);
  EXPECT_EQ(File(kDest), nullptr);
}

TEST_F(Merging, TheUndoRecordTakesBackWhatTheMergeCreated) {
  Name(kDest, "A", 0, 0, 0, 1, 0, 1);
  Name(kDest, "KEEP", 20, 0, 0, 20, 0, 0);
  // KEEP gives the destination a file record before the merge. That is why the undo record says
  // the file existed and why undoing must leave this version in place.
  ASSERT_EQ(CreateVersion(kDest, "KEEP", "K"), 0u);
  SourceScenario("S", {"A"}, {"A1"});
  ASSERT_EQ(Merge(), 0u);
  auto records = UndoOf(kUndoMerge);
  ASSERT_EQ(records.size(), 1u);
  UndoMergeRecord head;
  std::memcpy(&head, records[0].data(), sizeof head);
  EXPECT_EQ(head.existed, 1);
  EXPECT_EQ(head.ranges, 1);
  EXPECT_EQ(head.scenarios, 1);
  // After the head come two pointers, one for the created range and one for the created scenario.
  EXPECT_EQ(records[0].size(), sizeof head + 2 * sizeof(void*));
  EXPECT_EQ(Undo(records[0]), 0u);
  EXPECT_EQ(Range(kDest, "A"), nullptr);
  EXPECT_TRUE(File(kDest)->scenarios.empty());
  EXPECT_NE(Version(kDest, "KEEP", "K"), nullptr);

  // A destination made by the merge goes as a whole.
  Objs<ObjsDestroyFileFn>(kObjsOrdDestroyFile)(File(kDest));
  sheet.undo.clear();
  ASSERT_EQ(Merge(), 0u);
  records = UndoOf(kUndoMerge);
  ASSERT_EQ(records.size(), 1u);
  // With a new destination the head is enough, since undo destroys the file with everything in it
  // and needs no list of parts.
  EXPECT_EQ(records[0].size(), sizeof head);
  EXPECT_EQ(Undo(records[0]), 0u);
  EXPECT_EQ(File(kDest), nullptr);
}

// The macro merge runs inside a dispatch, as the macro worker calls it.
SsMacroRequest* g_request = nullptr;
// A worker receives no request of its own, so it is passed through g_request. The error is copied
// out here because the tests read g_error after the dispatch has ended; its arguments are left
// empty.
DWORD MacroMergeWorker(CommandControlBlock*, COMMANDERROR* e) {
  const DWORD r = CMDIMACROMERGE(g_request, e);
  g_error = {e->code, {}, e->kind};
  return r;
}

// Starts from a cleared request and returns a reference to the fixture's copy, which g_request
// also points to. Changes a test makes afterwards therefore reach the next run.
SsMacroRequest& Merging::MacroMergeRequest() {
  table[0x0A1F - kVqCmdFirst] = CmdWorker{nullptr, MacroMergeWorker, nullptr};
  macroRequest = SsMacroRequest{};
  g_request = &macroRequest;
  std::strcpy(macroRequest.mergeSource, kSource);
  // The order is first row, first column, last row, last column.
  const SHORT range[4] = {100, 3, 103, 3};
  std::memcpy(macroRequest.resultsRange, range, sizeof range);
  return macroRequest;
}

TEST_F(Merging, TheMacroMergeWritesItsResultsInReasonOrderUntilTheRangeIsFull) {
  Name(kDest, "A", 0, 0, 0, 2, 0, 1);   // different size
  ASSERT_EQ(CreateVersion(kSource, "A", "H", 1), 0u);
  // A1 cannot be copied because the destination's A has three rows, so S is left out too and
  // provides the second line of results.
  SourceScenario("S", {"A"}, {"A1"});
  Name(kDest, "B", 5, 0, 0, 6, 0, 1);
  ASSERT_EQ(CreateVersion(kDest, "B", "OWN"), 0u);
  SsMacroRequest& request = MacroMergeRequest();
  EXPECT_EQ(Go(0x0A1F, {}, {}, kCcbPerform), 0u);
  // 780, then reason 1 (A), then 6 (S): the range's four rows hold three.
  EXPECT_EQ(sheet.labels["100,3"], "Merge Results");
  EXPECT_EQ(sheet.labels["101,3"], "A  Different size");
  EXPECT_EQ(sheet.labels["102,3"], "S  Contains versions not merged");
  EXPECT_EQ(sheet.labels.size(), 3u);

  // A second merge leaves B1 out as already there, after S.
  sheet.labels.clear();
  // Two rows have room for the heading and A, so the line for S is dropped without an error.
  const SHORT two[4] = {100, 3, 101, 3};
  std::memcpy(request.resultsRange, two, sizeof two);
  EXPECT_EQ(Go(0x0A1F, {}, {}, kCcbPerform), 0u);
  EXPECT_EQ(sheet.labels.size(), 2u) << "two rows: the heading and one line";
  EXPECT_EQ(sheet.labels["101,3"], "A  Different size");

  // The request names just the source; with no current file in the sheet the merge ends in 804.
  sheet.current.clear();
  EXPECT_NE(Go(0x0A1F, {}, {}, kCcbPerform), 0u);
  EXPECT_EQ(g_error.code, 804u);
}

TEST_F(Merging, TheMacroMergeReportsTheSheetsResultsAsItsMessages) {
  Name(kDest, "A", 0, 0, 0, 2, 0, 1);
  MacroMergeRequest();
  struct Case {
    DWORD sheetResult;
    DWORD code;
  } cases[] = {{97, 794}, {29, 0}, {31, 0}, {52, 0}, {53, 0}, {93, 258}, {5, 806}};
  // The merge is repeated for each result. A keeps its different size, so every round has a line
  // to write and reaches the sheet's answer. Results 29, 31, 52 and 53 pass without an error,
  // while 5 becomes the general macro error 806.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheetResult);
    sheet.labelResult = c.sheetResult;
    Go(0x0A1F, {}, {}, kCcbPerform);
    EXPECT_EQ(g_error.code, c.code);
  }
}

TEST_F(Merging, AMacroMergeWithNothingLeftOutClearsTheResultsRange) {
  Name(kDest, "A", 0, 0, 0, 1, 0, 1);
  Name(kDest, "B", 5, 0, 0, 6, 0, 1);
  // This has to be a first merge: a second one would find the versions already there and have
  // lines to write.
  MacroMergeRequest();
  EXPECT_EQ(Go(0x0A1F, {}, {}, kCcbPerform), 0u);
  EXPECT_TRUE(sheet.labels.empty());
  EXPECT_EQ(sheet.log.back(), "clear");
}

}  // namespace
}  // namespace wtest
