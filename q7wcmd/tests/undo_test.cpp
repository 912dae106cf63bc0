// The undo worker on the real core: each kind reverses its step; a record
// that is short, of an unknown kind or names an object that is gone does
// nothing; nothing happens without the perform flag.
#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\UNDO.WK4";

using Undoing = Core;

// Copies a record's raw bytes, pointers included, so that a test can hand the undo worker a record
// it has built itself. This suits only types that may be copied with memcpy.
template <typename T>
std::vector<BYTE> Bytes(const T& r) {
  std::vector<BYTE> b(sizeof r);
  std::memcpy(b.data(), &r, sizeof r);
  return b;
}

TEST_F(Undoing, CreateVersionInANewlyNamedRangeRemovesTheRangeObject) {
  Name(kFile, "NEW", 0, 0, 0, 1, 0, 1);
  CommandControlBlock* b = Block(0x0A00, {{0, kFile}, {1, "NEW"}, {2, "V1"}});
  // With the top bit set in the range slot, the undo record carries the new-name flag as 1, and
  // undoing removes the range object along with the version.
  b->slots[1].extra = 0x80000000u;
  ASSERT_EQ(Run(b), 0u);
  Release(b);
  ASSERT_NE(Range(kFile, "NEW"), nullptr);
  auto records = UndoOf(kUndoCreateVersion);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].back(), 0) << "the flag is the record's last word";
  // The flag is a two-byte word with its low byte first, so a value of 1 is stored as 1 followed
  // by 0.
  EXPECT_EQ(records[0][records[0].size() - 2], 1);

  EXPECT_EQ(Undo(records[0], 0), 0u) << "without the perform flag";
  EXPECT_NE(Range(kFile, "NEW"), nullptr);
  EXPECT_EQ(Undo(records[0]), 0u);
  EXPECT_EQ(Range(kFile, "NEW"), nullptr);
  // The record still holds pointers to objects that the first undo removed. The worker has to
  // notice that they are gone and return 0 without following them.
  EXPECT_EQ(Undo(records[0]), 0u) << "a second undo finds nothing to undo";
}

TEST_F(Undoing, CreateVersionInAnExistingRangeMakesTheFormerCurrentAgain) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  // Each version takes what the cells hold when it is created: V1 gets "first" and V2 gets
  // "second". Undoing V2 must therefore change the sheet as well as the current version.
  sheet.content[CellsKey(kFile, &sheet.names[Key(kFile, "R")])] = "first";
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  sheet.content[CellsKey(kFile, &sheet.names[Key(kFile, "R")])] = "second";
  ASSERT_EQ(CreateVersion(kFile, "R", "V2"), 0u);
  auto records = UndoOf(kUndoCreateVersion);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Undo(records[1]), 0u);
  EXPECT_EQ(Version(kFile, "R", "V2"), nullptr);
  EXPECT_EQ(Range(kFile, "R")->current, Version(kFile, "R", "V1"));
  EXPECT_EQ(sheet.content[CellsKey(kFile, &sheet.names[Key(kFile, "R")])], "first") << "and shown";
}

TEST_F(Undoing, ShowOverARangeWithoutACurrentVersionPutsTheUnsavedDataBack) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  const std::string cells = CellsKey(kFile, &sheet.names[Key(kFile, "R")]);
  sheet.content[cells] = "kept";
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  ObjsRange* g = Range(kFile, "R");
  // Without a current version, the text typed next belongs to no version. The undo record of the
  // show is then the only way back to it.
  g->current = nullptr;
  sheet.content[cells] = "typed";
  ASSERT_EQ(Go(0x0A01, {{0, kFile}, {1, "R"}, {2, "V1"}}), 0u);
  EXPECT_EQ(sheet.content[cells], "kept");
  auto records = UndoOf(kUndoShowVersion);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Undo(records[0]), 0u);
  EXPECT_EQ(sheet.content[cells], "typed");
  EXPECT_EQ(g->current, nullptr);
}

TEST_F(Undoing, RecordsFromOutsideAreCheckedBeforeUse) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  auto created = UndoOf(kUndoCreateVersion).at(0);
  ObjsFile* f = File(kFile);
  // The address of a local variable is valid memory but no file of the store, so the record is
  // refused only if the worker looks the pointer up before using it.
  int dangling = 0;
  UndoFileRecord gone{kUndoFileRead, reinterpret_cast<ObjsFile*>(&dangling)};
  std::vector<BYTE> unknown = {23, 0, 1, 2, 3, 4, 5, 6};
  std::vector<BYTE> big = {0xFF, 0xFF};
  // A real record with just its last byte missing, so only the length check can turn it away.
  std::vector<BYTE> cut(created.begin(), created.end() - 1);
  // The counts claim 500 entries each while the record ends after its fixed part. Trusting them
  // would read past its end.
  UndoMergeRecord merge{kUndoMerge, 1, f, 500, 500};  // counts beyond the record
  struct Case {
    const char* what;
    std::vector<BYTE> record;
  } cases[] = {
      {"unknown kind", unknown}, {"kind 0xFFFF", big}, {"one byte short", cut}, {"empty", {}},
      {"an object the store does not hold", Bytes(gone)}, {"counts beyond the record", Bytes(merge)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Undo(c.record), 0u);
    EXPECT_EQ(g_error.code, 0u);
    EXPECT_NE(Version(kFile, "R", "V1"), nullptr);
    EXPECT_EQ(File(kFile), f);
  }
}

TEST_F(Undoing, FileRecordsReopenOrDropTheFile) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  ObjsFile* f = File(kFile);
  // The file is marked closed by hand and the record is built by hand too, so the test doesn't
  // depend on the command that closes files.
  f->closed = true;
  g_events.clear();
  EXPECT_EQ(Undo(Bytes(UndoFileRecord{kUndoFileClosed, f})), 0u);
  EXPECT_FALSE(f->closed);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].id, 522);
  // This undo drops the file from the store, so `f` must not be used after it.
  EXPECT_EQ(Undo(Bytes(UndoFileRecord{kUndoFileRead, f})), 0u);
  EXPECT_EQ(File(kFile), nullptr);
}

TEST_F(Undoing, ASharedStateWithoutFlagsPostsTheFileName) {
  UndoSharedStateRecord r{};
  r.kind = kUndoSharedState;
  std::strcpy(r.sharedName, "C:\\SHARED.WK4");
  g_events.clear();
  EXPECT_EQ(Undo(Bytes(r)), 0u);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].id, 516);
  ASSERT_EQ(g_events[0].data.size(), sizeof(SharedStateEvent));
  // The name starts at byte 6 of the event data. For the short form below the event is still
  // posted, with a zero at that byte, which makes the name empty.
  EXPECT_STREQ(reinterpret_cast<const char*>(g_events[0].data.data() + 6), "C:\\SHARED.WK4");
  // The short form names no file: nothing to post it with.
  g_events.clear();
  std::vector<BYTE> shortForm = Bytes(r);
  shortForm.resize(kUndoSharedShort);
  EXPECT_EQ(Undo(shortForm), 0u);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].data[6], 0);
}

TEST_F(Undoing, EveryKindHasItsRecordSize) {
  struct Case {
    WORD kind;
    size_t size;
  } cases[] = {
      {0, sizeof(UndoCreateVersionRecord)},   {2, sizeof(UndoShowVersionRecord)},
      {3, sizeof(UndoScenarioRecord)},        {4, sizeof(UndoShowScenarioRecord)},
      {9, sizeof(UndoFileRecord)},            {12, sizeof(UndoCurrentVersionRecord)},
      {13, sizeof(UndoMergeRecord)},          {14, sizeof(UndoRenameRecord)},
      {15, sizeof(UndoFileRecord)},           {16, 8},
      {17, sizeof(UndoScenarioVersionRecord)}, {18, sizeof(UndoHighlightRecord)},
      {20, sizeof(UndoRangeRecord)},          {21, sizeof(UndoScenarioMacroRecord)},
      {22, sizeof(UndoScenarioStateRecord)},  {5, 2},
  };
  // For kinds with a structure the size must follow that structure. Kind 16 has a plain size of 8,
  // and for kind 5 only the two bytes of the kind itself are expected.
  for (const Case& c : cases) EXPECT_EQ(UndoRecordSize(c.kind), c.size) << c.kind;
}

}  // namespace
}  // namespace wtest
