// The scenario workers on the real core: creating and changing scenarios
// and their checks, showing, deleting and re-pointing one, and the
// adjustable cells of another tool turned into versions and a scenario.
#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\PLAN.WK4";
constexpr const char* kOther = "C:\\OTHER.WK4";

// Runs scenario commands over one file with two ranges and a second file that repeats a range
// name. A test fills the member arrays, ScenarioBlock points a block at them, and RunAndRelease
// runs it and detaches them again. The arrays must not be resized between those two calls, because
// the block holds their addresses and no copy.
class Scenarios : public Core {
 protected:
  // The four arrays of a scenario block, kept alive for the block.
  std::vector<const char*> files, ranges, versions;
  // ScenarioBlock refills this with one zero for each entry of `files`, so the tests don't set it
  // themselves.
  std::vector<WORD> creators;

  // A covers rows 0 to 1 and B rows 5 to 6, so the two never share a cell. The A in the other file
  // lets a test use one range name twice without naming the same range.
  void SetUp() override {
    Core::SetUp();
    Name(kFile, "A", 0, 0, 0, 1, 0, 1);
    Name(kFile, "B", 5, 0, 0, 6, 0, 1);
    Name(kOther, "A", 0, 0, 0, 1, 0, 1);
    ASSERT_EQ(CreateVersion(kFile, "A", "VA"), 0u);
    ASSERT_EQ(CreateVersion(kFile, "B", "VB"), 0u);
    ASSERT_EQ(CreateVersion(kOther, "A", "VO"), 0u);
  }

  // Describes an array to the block by address, element count and element size. Nothing is copied,
  // so the caller keeps ownership and must detach the pointer before the block is released.
  static void Array(CcbSlot* s, const void* data, size_t n, WORD size) {
    s->type = kCcbPointer;
    s->data = const_cast<void*>(data);
    s->value = static_cast<WORD>(n);
    s->value2 = size;
  }

  // A create (0x0A0D) or change (0x0A12) block over the arrays.
  CommandControlBlock* ScenarioBlock(WORD code, const char* name, size_t count) {
    // A change block has one more slot ahead of the count, which moves the rest up by one. A
    // create holds the count in slot 2 and the arrays in 3 to 6; a change holds them in 3 and in 4
    // to 7.
    const WORD o = code == 0x0A12 ? 1 : 0;
    CommandControlBlock* b = Block(code, {{0, kFile}, {1, name}});
    b->slots[2 + o].value = static_cast<WORD>(count);
    creators.assign(files.size(), 0);
    Array(&b->slots[3 + o], files.data(), files.size(), sizeof(char*));
    Array(&b->slots[4 + o], ranges.data(), ranges.size(), sizeof(char*));
    Array(&b->slots[5 + o], versions.data(), versions.size(), sizeof(char*));
    Array(&b->slots[6 + o], creators.data(), creators.size(), sizeof(WORD));
    return b;
  }
  DWORD RunAndRelease(CommandControlBlock* b, WORD flags = kCcbPerform) {
    const DWORD r = Run(b, flags);
    // Slots 3 to 7 cover the arrays of both block forms. In a create block slot 7 is the protected
    // value and not an array, which is why the type is tested before the pointer is cleared.
    for (WORD i = 3; i < b->count && i <= 7; ++i)
      if (b->slots[i].type == kCcbPointer) b->slots[i].data = nullptr;
    Release(b);
    return r;
  }
  // Looks the scenario up in the store through the exported function. The result is null both when
  // the file is unknown to the store and when it has no such scenario.
  ObjsScenario* Scenario(const char* name) {
    ObjsFile* f = File(kFile);
    return f ? Objs<ObjsScenarioOfFn>(kObjsOrdScenarioOf)(name, 0, 0, f) : nullptr;
  }
};

TEST_F(Scenarios, AnEmptyScenarioIsCreated) {
  EXPECT_EQ(RunAndRelease(ScenarioBlock(0x0A0D, "EMPTY", 0)), 0u);
  ObjsScenario* s = Scenario("EMPTY");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->references.empty());
  ASSERT_EQ(UndoOf(kUndoCreateScenario).size(), 1u);
  EXPECT_EQ(UndoOf(kUndoCreateScenario)[0].size(), sizeof(UndoScenarioRecord));
  // Undone: gone again.
  EXPECT_EQ(Undo(UndoOf(kUndoCreateScenario)[0]), 0u);
  EXPECT_EQ(Scenario("EMPTY"), nullptr);
}

TEST_F(Scenarios, PairsOfFileAndRangeAreComparedExactly) {
  struct Case {
    std::vector<const char*> files, ranges, versions;
    DWORD code;
  } cases[] = {
      {{kFile, kOther}, {"A", "A"}, {"VA", "VO"}, 0},              // one range name in two files
      {{kFile, kFile}, {"A", "A"}, {"VA", "VA"}, 828},             // twice
      {{kFile, kFile, kFile}, {"B", "A", "A"}, {"VB", "VA", "VA"}, 828},
      {{kFile, kFile}, {"A", "B"}, {"VA", "VB"}, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    files = c.files, ranges = c.ranges, versions = c.versions;
    // Each case gets a name of its own, S0 to S3, so a scenario made by an earlier case can't be
    // the reason for a later result.
    const std::string name = "S" + std::to_string(i++);
    RunAndRelease(ScenarioBlock(0x0A0D, name.c_str(), files.size()));
    EXPECT_EQ(g_error.code, c.code);
    if (c.code) {
      // The error names the repeated pair and not simply the first one: in the third case B comes
      // first, yet A is reported.
      EXPECT_EQ(g_error.args, (std::vector<std::string>{kFile, "A"}));
      EXPECT_EQ(sheet.shown.back(), std::string("Range '<<") + kFile + ">>A' used more than once");
      EXPECT_EQ(Scenario(name.c_str()), nullptr);
    } else {
      ASSERT_NE(Scenario(name.c_str()), nullptr);
      EXPECT_EQ(Scenario(name.c_str())->references.size(), files.size());
    }
  }
}

TEST_F(Scenarios, EveryArrayHoldsExactlyTheCount) {
  files = {kFile, kFile}, ranges = {"A", "B"}, versions = {"VA", "VB"};
  CommandControlBlock* b = ScenarioBlock(0x0A0D, "S", 2);
  // Slot 5 of a create block describes the versions. It now claims one element while the count in
  // slot 2 and the other arrays say two, and that mismatch gives 803.
  b->slots[5].value = 1;
  RunAndRelease(b);
  EXPECT_EQ(g_error.code, 803u);
  // Here the scenario name is missing altogether, which is reported with a code of its own.
  EXPECT_EQ(Go(0x0A0D, {{0, kFile}}), 1u);
  EXPECT_EQ(g_error.code, 805u);
}

TEST_F(Scenarios, AProtectedScenarioChangesOnlyWithItsBit) {
  files = {kFile}, ranges = {"A"}, versions = {"VA"};
  CommandControlBlock* b = ScenarioBlock(0x0A0D, "P", 1);
  b->slots[7].value = 1;  // protected
  ASSERT_EQ(RunAndRelease(b), 0u);
  files = {kFile, kFile}, ranges = {"A", "B"}, versions = {"VA", "VB"};
  b = ScenarioBlock(0x0A12, "P", 2);
  RunAndRelease(b);
  EXPECT_EQ(g_error.code, 830u);
  b = ScenarioBlock(0x0A12, "P", 2);
  b->options = kOptChangeProtected;
  // The length counts the terminator: seven letters and the zero make 8.
  setArg(&b->slots[10], kCcbText, "changed", 8, 0);
  EXPECT_EQ(RunAndRelease(b), 0u);
  ObjsScenario* s = Scenario("P");
  EXPECT_EQ(s->references.size(), 2u);
  EXPECT_EQ(s->comment, "changed");
  EXPECT_TRUE(s->modifiedMark);
  EXPECT_FALSE(s->protect) << "the block's protected value is copied";
  // The snapshot taken before the change restores it.
  std::vector<std::vector<BYTE>> snaps = UndoOf(kObjsSnapScenarioChanged);
  // Two changes were run but one snapshot is expected, so the refused change must not have posted
  // one.
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(Undo(snaps[0]), 0u);
  // The scenario is looked up again, so the checks don't depend on the old object having survived
  // the undo.
  s = Scenario("P");
  EXPECT_EQ(s->references.size(), 1u);
  EXPECT_TRUE(s->protect);
}

TEST_F(Scenarios, ShowReportsMissingVersionsAsAWarningAndShowsTheRest) {
  files = {kFile, kFile}, ranges = {"A", "B"}, versions = {"VA", "VB"};
  ASSERT_EQ(RunAndRelease(ScenarioBlock(0x0A0D, "S", 2)), 0u);
  // Deleting VA leaves the scenario with a reference to a version that no longer exists, which is
  // what the warning is about.
  ASSERT_EQ(Go(0x0A0F, {{0, kFile}, {1, "A"}, {2, "VA"}}), 0u);
  // Creating VB had made it current. Clearing that lets the test see that showing the scenario
  // sets it again.
  Range(kFile, "B")->current = nullptr;
  sheet.undo.clear();
  // A result of 1 does not mean here that nothing was done: the error is of kind 1, a warning, and
  // B's version has been shown all the same.
  EXPECT_EQ(Go(0x0A0E, {{0, kFile}, {1, "S"}}), 1u);
  EXPECT_EQ(g_error.code, 789u);
  EXPECT_EQ(g_error.kind, 1);
  EXPECT_EQ(g_error.args, std::vector<std::string>{"S"});
  EXPECT_EQ(sheet.shown.back(), "Warning: One or more versions referenced by scenario 'S' do not exist");
  EXPECT_EQ(Range(kFile, "B")->current, Version(kFile, "B", "VB"));
  // One record per range (A's object outlives its last version), then the
  // file's.
  EXPECT_EQ(UndoOf(kUndoShowVersion).size(), 2u);
  ASSERT_EQ(UndoOf(kUndoShowScenario).size(), 1u);
  EXPECT_EQ(File(kFile)->currentScenario, Scenario("S"));
  EXPECT_EQ(Undo(UndoOf(kUndoShowScenario)[0]), 0u);
  // No scenario was current before the show, so undoing it leads back to null.
  EXPECT_EQ(File(kFile)->currentScenario, nullptr);
}

TEST_F(Scenarios, ShowAsksBeforeReplacingUnsavedDataAndRefusesProtectedCells) {
  files = {kFile, kFile}, ranges = {"A", "B"}, versions = {"VA", "VB"};
  ASSERT_EQ(RunAndRelease(ScenarioBlock(0x0A0D, "S", 2)), 0u);
  ObjsRange* b = Range(kFile, "B");
  b->current = nullptr;
  // A cell in `unsaved` together with no current version stands for data typed over the range that
  // showing a version would replace.
  b->unsaved.push_back(ObjsCell{0, 0, 0, 6, "typed", ""});
  sheet.undo.clear();
  CommandControlBlock* block = Block(0x0A0E, {{0, kFile}, {1, "S"}}, {{3, 1}});
  // With slot 3 set the worker answers 255 and marks that slot as a question to the user. It has
  // to stop before the first change, so there is neither an undo record nor a new current version.
  EXPECT_EQ(Run(block), 255u);
  EXPECT_EQ(block->slots[3].state & kCcbWrong, kCcbWrong);
  Release(block);
  EXPECT_TRUE(sheet.undo.empty());
  EXPECT_EQ(b->current, nullptr);

  sheet.protectedSheets = {0};
  // The key is row, sheet, column, so this is the first cell of B. Slot 3 is not set in the call
  // below, and the refusal therefore comes from the protection and not from the question.
  sheet.protectedCells.insert({5, 0, 0});
  EXPECT_NE(Go(0x0A0E, {{0, kFile}, {1, "S"}}), 0u);
  EXPECT_EQ(g_error.code, 794u);
  EXPECT_EQ(g_error.args, std::vector<std::string>{"B"});
}

TEST_F(Scenarios, DeleteRefusesAProtectedScenarioAndNamesTheCreator) {
  files = {kFile}, ranges = {"A"}, versions = {"VA"};
  CommandControlBlock* b = ScenarioBlock(0x0A0D, "P", 1);
  b->slots[7].value = 1;
  ASSERT_EQ(RunAndRelease(b), 0u);
  ASSERT_EQ(RunAndRelease(ScenarioBlock(0x0A0D, "D", 1)), 0u);
  Go(0x0A10, {{0, kFile}, {1, "P"}});
  EXPECT_EQ(g_error.code, 830u);
  Go(0x0A10, {{0, kFile}, {1, "NONE"}});
  EXPECT_EQ(g_error.code, 818u);
  b = Block(0x0A10, {{0, kFile}, {1, "D"}});
  EXPECT_EQ(Run(b), 0u);
  // The worker puts the creator's name into slot 3 of the block, so it has to be read before the
  // release.
  EXPECT_STREQ(static_cast<const char*>(b->slots[3].data), "ANN");
  Release(b);
  EXPECT_EQ(Scenario("D"), nullptr);
  auto snaps = UndoOf(kObjsSnapScenarioDeleted);
  // The two refused deletes must not have left snapshots; only D's is expected.
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(Undo(snaps[0]), 0u);
  EXPECT_NE(Scenario("D"), nullptr);
}

TEST_F(Scenarios, SetVersionReplacesTheReferenceOfTheSameRange) {
  files = {kFile}, ranges = {"A"}, versions = {"VA"};
  ASSERT_EQ(RunAndRelease(ScenarioBlock(0x0A0D, "S", 1)), 0u);
  ASSERT_EQ(CreateVersion(kFile, "A", "VA2"), 0u);
  // An unknown version gives 816 and a known version with an unknown creator gives 820. Both leave
  // the reference alone, so the single undo record below belongs to the last case.
  struct Case {
    const char* version;
    const char* creator;
    DWORD code;
  } cases[] = {{"NONE", nullptr, 816}, {"VA2", "NOBODY", 820}, {"VA2", "ANN", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CommandControlBlock* b = Block(0x0A26, {{0, kFile}, {1, "S"}, {3, "A"}, {4, c.version}});
    // The creator slot is set only when the case names one; the length includes the terminator.
    if (c.creator) setArg(&b->slots[5], kCcbText, c.creator, static_cast<WORD>(std::strlen(c.creator) + 1), 0);
    Run(b);
    Release(b);
    EXPECT_EQ(g_error.code, c.code);
  }
  ObjsScenario* s = Scenario("S");
  ASSERT_EQ(s->references.size(), 1u);
  EXPECT_EQ(s->references[0].version, "VA2");
  auto records = UndoOf(kUndoScenarioVersion);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Undo(records[0]), 0u);
  ASSERT_EQ(s->references.size(), 1u);
  EXPECT_EQ(s->references[0].version, "VA");
}

// Turns cells named ADJ1, ADJ2 and so on into versions and a scenario. The worker may replace a
// requested range name and writes its choice back into the caller's text, so the names live in
// writable buffers that can be read after the run.
class Adjustable : public Scenarios {
 protected:
  std::vector<std::vector<char>> buffers;  // 16-byte writable range names
  std::vector<char*> names;

  // `n` goes into the count slot on its own, apart from the length of the name list, so a test can
  // pass a count such as 0 with an array that still has an entry.
  CommandControlBlock* AdjBlock(WORD n, std::vector<const char*> rangeNames) {
    files.assign(rangeNames.size(), kFile);
    buffers.clear();
    names.clear();
    for (const char* r : rangeNames) {
      buffers.emplace_back(16, '\0');
      // At most 15 characters are copied into 16 zeroed bytes, so the text stays terminated even
      // when the name is cut.
      std::strncpy(buffers.back().data(), r, 15);
    }
    // The addresses are taken once all the buffers exist. They point into `buffers`, which must
    // stay unchanged until the block has run.
    for (auto& b : buffers) names.push_back(b.data());
    CommandControlBlock* b = Block(0x0A13, {{0, kFile}, {1, "ADJSCEN"}, {3, "Best"}, {4, "ADJ"}}, {{2, n}});
    Array(&b->slots[5], files.data(), files.size(), sizeof(char*));
    Array(&b->slots[6], names.data(), names.size(), sizeof(char*));
    return b;
  }
  DWORD RunAdj(CommandControlBlock* b, WORD flags = kCcbPerform) {
    const DWORD r = Run(b, flags);
    // Only the block's pointers are cleared; `names` and `buffers` keep the worker's choices for
    // the test to read.
    b->slots[5].data = b->slots[6].data = nullptr;
    Release(b);
    return r;
  }
};

TEST_F(Adjustable, TheCountRunsFromOneTo255) {
  // All 256 cells are defined, one on each row from 101 to 356, so a count of 256 can fail only
  // because of the limit and not because a name is missing.
  for (int i = 1; i <= 256; ++i)
    Name(kFile, ("ADJ" + std::to_string(i)).c_str(), static_cast<WORD>(100 + i), 0, 0, static_cast<WORD>(100 + i), 0, 0);
  struct Case {
    WORD n;
    DWORD code;
  } cases[] = {{0, 800}, {1, 0}, {255, 0}, {256, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<const char*> r(c.n ? c.n : 1, "X");
    // Without the perform flag only the checks run. No scenario is made, and every case can use
    // the same names.
    RunAdj(AdjBlock(c.n, r), 0);
    EXPECT_EQ(g_error.code, c.code);
    if (c.code) {
      EXPECT_EQ(sheet.shown.back(), "Number of adjustable cells must be less than 255");
    }
  }
}

TEST_F(Adjustable, ARangeThatLeadsIntoAnotherFileIsRefused) {
  Name(kFile, "ADJ1", 10, 0, 0, 10, 0, 0);
  // The host now resolves ADJ1 to this file name, which differs from kFile only in case and so
  // counts as the same file. The second redirect names a different file and is refused with 833.
  sheet.redirect[Key(kFile, "ADJ1")] = "c:\\plan.wk4";
  RunAdj(AdjBlock(1, {"CELLS"}), 0);
  EXPECT_EQ(g_error.code, 0u) << "the file names compare without regard to case";
  sheet.redirect[Key(kFile, "ADJ1")] = kOther;
  RunAdj(AdjBlock(1, {"CELLS"}), 0);
  EXPECT_EQ(g_error.code, 833u);
}

TEST_F(Adjustable, ATakenNameStepsToTheNextLetter) {
  Name(kFile, "ADJ1", 10, 0, 0, 10, 0, 0);
  Name(kFile, "ADJ2", 11, 0, 0, 11, 0, 0);
  Name(kFile, "AREA", 40, 0, 0, 41, 0, 0);   // elsewhere: taken
  Name(kFile, "SAME", 11, 0, 0, 11, 0, 0);   // over the same cells: used as it is
  EXPECT_EQ(RunAdj(AdjBlock(2, {"AREA", "SAME"})), 0u);
  // AREA was to name ADJ1's cell at row 10 but already lies on rows 40 to 41, so its first letter
  // steps from A to B. BREA is free and is defined once, over row 10.
  EXPECT_STREQ(names[0], "BREA");
  EXPECT_STREQ(names[1], "SAME");
  ASSERT_NE(Version(kFile, "BREA", "Best"), nullptr);
  ASSERT_NE(Version(kFile, "SAME", "Best"), nullptr);
  EXPECT_EQ(sheet.names[Key(kFile, "BREA")].firstRow, 10);
  EXPECT_EQ(std::count(sheet.log.begin(), sheet.log.end(), "define BREA"), 1);
  ObjsScenario* s = Scenario("ADJSCEN");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->references.size(), 2u);
  EXPECT_EQ(s->references[0].range, "BREA");
  EXPECT_EQ(s->references[1].range, "SAME");
}

TEST_F(Adjustable, SteppingStopsWhenEveryPositionBeforeTheLimitIsZ) {
  Name(kFile, "ADJ1", 10, 0, 0, 10, 0, 0);
  Name(kFile, "ZZA", 40, 0, 0, 41, 0, 0);
  Name(kFile, "ZZB", 42, 0, 0, 43, 0, 0);
  CommandControlBlock* b = AdjBlock(1, {"ZZA"});
  // The block is run by hand because RunAdj releases it, and the mark on slot 6 has to be read
  // before that.
  CcbSlot* slot6 = &b->slots[6];
  const DWORD r = Run(b);
  // ZZA and ZZB both lie on cells other than ADJ1's, so neither can be used. The worker gives up
  // with 803, marks the slot of the names and leaves no scenario behind.
  EXPECT_EQ(g_error.code, 803u);
  EXPECT_NE(r, 0u);
  EXPECT_EQ(slot6->state & kCcbWrong, kCcbWrong);
  b->slots[5].data = b->slots[6].data = nullptr;
  Release(b);
  EXPECT_EQ(Scenario("ADJSCEN"), nullptr);
}

}  // namespace
}  // namespace wtest
