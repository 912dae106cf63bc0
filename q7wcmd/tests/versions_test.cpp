// The version workers on the real core: the checks of create, show, delete
// and update, the protected-cell walk, mark read and highlighting.
#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\BUDGET.WK4";

using Versions = Core;

TEST_F(Versions, TheCellCountIsThirtyTwoBitsAgainstTwoThousand) {
  // The last row, column and sheet are zero-based and each adds one to its factor, so {19, 99, 0}
  // is 20 x 100 x 1. Exactly 2000 cells still pass; 2001 are refused.
  struct Case {
    WORD lastRow;
    BYTE lastCol;
    BYTE lastSheet;
    DWORD result;
  } cases[] = {
      {19, 99, 0, 0},             // 20 x 100 x 1 = 2000
      {2000, 0, 0, 834},          // 2001 x 1 x 1
      {65535, 0, 0, 834},         // 65536 x 1 x 1: 0 in 16 bits
      {9, 9, 19, 0},              // 10 x 10 x 20 = 2000 over sheets
      {9, 9, 20, 834},            // 2100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastRow * 1000 + c.lastCol);
    Name(kFile, "R", 0, 0, 0, c.lastRow, c.lastSheet, c.lastCol);
    CommandControlBlock* b = Block(0x0A00, {{0, kFile}, {1, "R"}, {2, "V"}});
    // Flags of 0 run the checks alone, so no version is made and the next case can redefine R and
    // use V again.
    const DWORD r = Run(b, 0);
    EXPECT_EQ(g_error.code, c.result);
    if (c.result) {
      EXPECT_EQ(g_error.args, std::vector<std::string>{"R"});
      // A refused check marks the slot at fault and leaves the checked flag off. A passed one sets
      // the flag and leaves the slot merely used.
      EXPECT_EQ(b->slots[1].state & kCcbWrong, kCcbWrong);
      EXPECT_EQ(b->flags & kCcbChecked, 0);
      EXPECT_EQ(sheet.shown.back(), "Range 'R' contains more than 2000 cells");
    } else {
      EXPECT_EQ(r, 0u);
      EXPECT_EQ(b->flags & kCcbChecked, kCcbChecked);
      EXPECT_EQ(b->slots[1].state, kCcbUsed);
    }
    Release(b);
  }
}

TEST_F(Versions, TheCheckPassMarksTheBlockAndThePerformPassSkipsTheChecks) {
  Name(kFile, "R", 0, 0, 0, 3, 0, 3);
  CommandControlBlock* b = Block(0x0A00, {{0, kFile}, {1, "R"}, {2, "V"}});
  EXPECT_EQ(Run(b, 0), 0u);
  EXPECT_EQ(b->flags & kCcbChecked, kCcbChecked);
  EXPECT_EQ(File(kFile), nullptr) << "checking creates nothing";
  // All eight slots end up marked as used, including those the caller left out.
  for (WORD i = 0; i < 8; ++i) EXPECT_EQ(b->slots[i].state, kCcbUsed) << i;
  // What the checks would now refuse is no longer asked.
  sheet.protectedSheets = {0};
  // This cell lies inside R and would fail the protection check. The second run carries the
  // checked flag, so the worker goes straight to creating the version.
  sheet.protectedCells.insert({0, 0, 0});
  EXPECT_EQ(Run(b, kCcbPerform | kCcbChecked), 0u);
  EXPECT_NE(Version(kFile, "R", "V"), nullptr);
  Release(b);
}

TEST_F(Versions, CreateRecordsEachMissingArgumentAgainstItsSlot) {
  Name(kFile, "R", 0, 0, 0, 3, 0, 3);
  // The sealed file matters only to the last case, which asks for a hidden version and gets 790 on
  // slot 6. The other cases leave that slot at 0 and fail on their own argument.
  sheet.sealed = true;
  struct Case {
    const char* file;
    const char* range;
    const char* version;
    WORD hidden;
    DWORD code;
    WORD slot;
  } cases[] = {
      {"", "R", "V", 0, 819, 0},
      {kFile, "", "V", 0, 817, 1},
      {kFile, "NONE", "V", 0, 14596, 1},
      {kFile, "R", "", 0, 809, 2},
      {kFile, "R", "V", 1, 790, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CommandControlBlock* b = Block(0x0A00, {{0, c.file}, {1, c.range}, {2, c.version}}, {{6, c.hidden}});
    Run(b);
    EXPECT_EQ(g_error.code, c.code);
    EXPECT_EQ(b->slots[c.slot].state & kCcbWrong, kCcbWrong);
    Release(b);
  }
  // The sheet out of memory while it reads the file's state.
  sheet.sealed = false;
  // The file is no longer sealed, but the same request for a hidden version now fails because the
  // host can't read the file's state. That must come out as out of memory and not as a refusal.
  sheet.fileStateResult = kSsNoMemory;
  Go(0x0A00, {{0, kFile}, {1, "R"}, {2, "V"}}, {{6, 1}});
  EXPECT_EQ(g_error.code, 258u);
  EXPECT_EQ(sheet.shown.back(), "Out of memory");
  EXPECT_EQ(File(kFile), nullptr) << "a refused create makes nothing";
}

TEST_F(Versions, CreateMakesTheVersionCurrentAndPostsItsUndoRecord) {
  Name(kFile, "R", 0, 0, 0, 3, 0, 3);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  // The last two arguments are the hidden and the protected value, so V2 is created protected but
  // visible.
  ASSERT_EQ(CreateVersion(kFile, "R", "V2", 0, 1), 0u);
  ObjsRange* g = Range(kFile, "R");
  ASSERT_NE(g, nullptr);
  ObjsVersion* v1 = Version(kFile, "R", "V1");
  ObjsVersion* v2 = Version(kFile, "R", "V2");
  EXPECT_EQ(g->current, v2);
  EXPECT_EQ(v2->flags, kObjsProtected);
  auto records = UndoOf(kUndoCreateVersion);
  ASSERT_EQ(records.size(), 2u);
  UndoCreateVersionRecord r;
  ASSERT_EQ(records[1].size(), sizeof r);
  // The bytes are copied into a real record before its fields are read. The unary plus in the
  // checks passes a field's value, because EXPECT_EQ would otherwise bind a reference to a member
  // of a packed record.
  std::memcpy(&r, records[1].data(), sizeof r);
  EXPECT_EQ(+r.version, v2);
  EXPECT_EQ(+r.former, v1);
  EXPECT_EQ(+r.range, g);
  EXPECT_EQ(+r.newName, 0);
  EXPECT_EQ(sheet.log.back(), std::string("changed ") + kFile);
}

TEST_F(Versions, AThreeDRangeWalksEveryProtectedSheet) {
  Name(kFile, "R", 0, 1, 0, 2, 3, 2);
  // R spans sheets 1 to 3. Sheet 1 is not protected, so its cells need no look and only 2 and 3
  // are walked.
  sheet.protectedSheets = {2, 3};
  EXPECT_EQ(CMDIRANGEPROTECTCHECK(Session(), "R", kFile), 0u);
  EXPECT_EQ(sheet.walked, (std::vector<WORD>{2, 3}));

  sheet.walked.clear();
  // Row 1, sheet 3, column 2 lies on the last sheet of the range, so a walk that stopped after the
  // first protected sheet would miss it.
  sheet.protectedCells.insert({1, 3, 2});
  EXPECT_EQ(Go(0x0A00, {{0, kFile}, {1, "R"}, {2, "V"}}), 1u);
  EXPECT_EQ(g_error.code, 794u);
  EXPECT_EQ(sheet.shown.back(), "Range 'R' contains protected cells");
  EXPECT_EQ(sheet.walked, (std::vector<WORD>{2, 3}));

  // The protected cell is still there on sheet 3, but now only sheet 1 is protected. The walk
  // covers that sheet alone and finds nothing.
  sheet.protectedSheets = {1};
  sheet.walked.clear();
  EXPECT_EQ(CMDIRANGEPROTECTCHECK(Session(), "R", kFile), 0u) << "protected cells of unprotected sheets do not count";
  EXPECT_EQ(sheet.walked, (std::vector<WORD>{1}));
}

TEST_F(Versions, ASealedRangeOfASharedFileTakesNoVersion) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  File(kFile)->shared = true;
  // In a shared file this mark on the range is enough to refuse a new version with 812, and
  // clearing it lets the same create through.
  Range(kFile, "R")->protectedCells = true;
  EXPECT_NE(CreateVersion(kFile, "R", "V2"), 0u);
  EXPECT_EQ(g_error.code, 812u);
  Range(kFile, "R")->protectedCells = false;
  EXPECT_EQ(CreateVersion(kFile, "R", "V2"), 0u);
  // NEW is a name in the sheet but has no range object in the store yet. Creating a version would
  // have to add one, which a shared file refuses with the same code.
  Name(kFile, "NEW", 5, 0, 0, 6, 0, 1);
  EXPECT_NE(CreateVersion(kFile, "NEW", "V1"), 0u) << "a shared file holds only its own ranges";
  EXPECT_EQ(g_error.code, 812u);
}

TEST_F(Versions, ShowWithTheQuestionSlotAsksAndChangesNothing) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  ObjsRange* g = Range(kFile, "R");
  g->current = nullptr;
  g->unsaved.push_back(ObjsCell{0, 0, 0, 6, "typed", ""});
  sheet.undo.clear();
  CommandControlBlock* b = Block(0x0A01, {{0, kFile}, {1, "R"}, {2, "V1"}}, {{6, 1}});
  // 255 stands for a question and not for a failure: no error is recorded and no message is shown.
  // The caller finds out what to ask from the marked slot 6.
  EXPECT_EQ(Run(b), 255u);
  EXPECT_EQ(b->slots[6].state & kCcbWrong, kCcbWrong);
  EXPECT_EQ(g_error.code, 0u);
  EXPECT_TRUE(sheet.shown.empty());
  EXPECT_TRUE(sheet.undo.empty());
  EXPECT_EQ(g->current, nullptr);
  Release(b);

  // Asked and answered: the repeat without slot 6 shows the version.
  EXPECT_EQ(Go(0x0A01, {{0, kFile}, {1, "R"}, {2, "V1"}}, {{5, 1}}), 0u);
  EXPECT_EQ(g->current, Version(kFile, "R", "V1"));
  ASSERT_EQ(UndoOf(kUndoShowVersion).size(), 1u);
  EXPECT_EQ(sheet.log.back(), "goto R");
}

TEST_F(Versions, ShowRefusesHiddenVersionsAndTheCreatorIndexIsForcedWithoutItsBit) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "H", 1), 0u);
  EXPECT_NE(Go(0x0A01, {{0, kFile}, {1, "R"}, {2, "H"}}), 0u);
  EXPECT_EQ(g_error.code, 785u);
  // A creator index of 9 without bit 0x0001 is searched as 0.
  ASSERT_EQ(CreateVersion(kFile, "R", "V"), 0u);
  CommandControlBlock* b = Block(0x0A01, {{0, kFile}, {1, "R"}, {2, "V"}}, {{3, 9}});
  EXPECT_EQ(Run(b), 0u);
  // The ignored index is overwritten in the block itself, as a forced integer of 0, so the caller
  // sees the value that was searched.
  EXPECT_EQ(b->slots[3].type, kCcbForcedInteger);
  EXPECT_EQ(b->slots[3].value, 0);
  Release(b);
  b = Block(0x0A01, {{0, kFile}, {1, "R"}, {2, "V"}}, {{3, 9}});
  b->options = kOptCreatorGiven;
  // With the option bit the index 9 is taken at its word. No version V has that creator index, so
  // the version counts as not found.
  EXPECT_NE(Run(b), 0u);
  EXPECT_EQ(g_error.code, 816u);
  EXPECT_EQ(g_error.args, std::vector<std::string>{"V"});
  Release(b);
}

TEST_F(Versions, DeleteKeepsProtectedVersionsAndNamesTheCreatorForTheMacro) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "P", 0, 1), 0u);
  ASSERT_EQ(CreateVersion(kFile, "R", "V"), 0u);
  EXPECT_NE(Go(0x0A0F, {{0, kFile}, {1, "R"}, {2, "P"}}), 0u);
  EXPECT_EQ(g_error.code, 786u);
  // A missing range is reported as a missing version, with the version's name and not the range's
  // as the argument.
  EXPECT_NE(Go(0x0A0F, {{0, kFile}, {1, "NONE"}, {2, "V"}}), 0u);
  EXPECT_EQ(g_error.code, 816u);
  EXPECT_EQ(g_error.args, std::vector<std::string>{"V"});
  CommandControlBlock* b = Block(0x0A0F, {{0, kFile}, {1, "R"}, {2, "V"}});
  EXPECT_EQ(Run(b), 0u);
  // The creator's name is placed in slot 4 although the version itself is deleted by then. It has
  // to be read before the block is released.
  EXPECT_STREQ(static_cast<const char*>(b->slots[4].data), "ANN");
  Release(b);
  EXPECT_EQ(Version(kFile, "R", "V"), nullptr);
  // Its snapshot brings it back.
  auto snaps = UndoOf(kUndoVersionDeleted);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(Undo(snaps[0]), 0u);
  EXPECT_NE(Version(kFile, "R", "V"), nullptr);
}

TEST_F(Versions, UpdateOfAProtectedVersionNeedsItsBitAndAnUnsealedFile) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "P", 0, 1), 0u);
  ASSERT_EQ(CreateVersion(kFile, "R", "V"), 0u);
  struct Case {
    WORD options;
    bool sealed;
    // The option bit is not enough in a sealed file, where the refusal has the same code as
    // without the bit. Only the last case changes the version, so the comment is checked after the
    // loop.
    DWORD code;
  } cases[] = {{0, false, 786}, {kOptChangeProtected, true, 786}, {kOptChangeProtected, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + c.sealed);
    sheet.sealed = c.sealed;
    Go(0x0A11, {{0, kFile}, {1, "R"}, {2, "P"}, {4, "new comment"}}, {{8, 1}}, kCcbPerform, c.options);
    EXPECT_EQ(g_error.code, c.code);
  }
  EXPECT_EQ(Version(kFile, "R", "P")->comment, "new comment");
}

TEST_F(Versions, UpdateTakingTheContentsPostsTheCurrentVersionsBeforeItChanges) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  ASSERT_EQ(CreateVersion(kFile, "R", "V2"), 0u);
  sheet.undo.clear();
  // Slot 9 makes V1 take the present contents of the cells. This also makes V1 current in place of
  // V2, so a second undo record has to follow the snapshot.
  ASSERT_EQ(Go(0x0A11, {{0, kFile}, {1, "R"}, {2, "V1"}}, {{9, 1}}), 0u);
  ObjsRange* g = Range(kFile, "R");
  EXPECT_EQ(g->current, Version(kFile, "R", "V1"));
  ASSERT_EQ(sheet.undo.size(), 2u);
  EXPECT_EQ(sheet.undo[0][0], kObjsSnapVersionChanged) << "the snapshot first";
  auto current = UndoOf(kUndoCurrentVersion);
  ASSERT_EQ(current.size(), 1u);
  UndoCurrentVersionRecord r;
  ASSERT_EQ(current[0].size(), sizeof r);
  std::memcpy(&r, current[0].data(), sizeof r);
  // The record identifies both versions by name and not by pointer, V2 as the former one and V1 as
  // the one that took its place.
  EXPECT_STREQ(r.former.version, "V2");
  EXPECT_STREQ(r.current.version, "V1");
  EXPECT_STREQ(r.former.range, "R");
  // Undone: V2 is current again.
  EXPECT_EQ(Undo(current[0]), 0u);
  EXPECT_EQ(g->current, Version(kFile, "R", "V2"));
}

TEST_F(Versions, MarkReadPostsOnlyForASharedFile) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  ObjsVersion* v = Version(kFile, "R", "V1");
  v->unread = true;
  g_events.clear();
  // Both option bits are given and the version is unread, so it is only the unshared file that
  // keeps the command from doing anything.
  EXPECT_EQ(Go(0x0A20, {{0, kFile}}, {}, kCcbPerform, kOptMarkVersionsRead | kOptMarkScenariosRead), 0u);
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(v->unread);

  File(kFile)->shared = true;
  EXPECT_EQ(Go(0x0A20, {{0, kFile}}, {}, kCcbPerform, 0), 0u);
  EXPECT_TRUE(g_events.empty()) << "neither bit: nothing to mark";
  EXPECT_EQ(Go(0x0A20, {{0, kFile}}, {}, kCcbPerform, kOptMarkVersionsRead), 0u);
  EXPECT_FALSE(v->unread);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].id, 524);
  ObjsFile* f = File(kFile);
  // The expected event is built byte by byte: zeros throughout, a 4 at byte 2 and the file's
  // pointer from byte 4 on. Its length of 8 plus a pointer leaves four zero bytes at the end.
  std::vector<BYTE> want(8 + sizeof(void*), 0);
  want[2] = 4;
  std::memcpy(want.data() + 4, &f, sizeof f);
  EXPECT_EQ(g_events[0].data, want);

  EXPECT_NE(Go(0x0A20, {{0, "C:\\NONE.WK4"}}), 0u);
  EXPECT_EQ(g_error.code, 819u);
}

TEST_F(Versions, HighlightReplacesStyleValuesOutsideTheirRanges) {
  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  // One value out of range is enough to replace the set: 112 in the first case leads to 109, 157,
  // 1, 3. The second and third cases use the accepted ends, 102 and 111, 0 and 255, 0 and 5; the
  // last lies just outside with 101, 256 and 6.
  struct Case {
    WORD values[4];
    WORD used[4];
    bool replaced;
  } cases[] = {
      {{112, 157, 1, 3}, {109, 157, 1, 3}, true},
      {{102, 0, 0, 0}, {102, 0, 0, 0}, false},
      {{111, 255, 5, 5}, {111, 255, 5, 5}, false},
      {{101, 256, 6, 6}, {109, 157, 1, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values[0]);
    sheet.log.clear();
    CommandControlBlock* b = Block(0x0A0B, {{0, kFile}},
                                   {{1, 1}, {2, c.values[0]}, {3, c.values[1]}, {4, c.values[2]}, {5, c.values[3]}});
    EXPECT_EQ(Run(b), 0u);
    // Replacing values is no error, and the run still returns 0. What tells the caller is the
    // missing checked flag and the mark on the slot.
    EXPECT_EQ((b->flags & kCcbChecked) == 0, c.replaced);
    EXPECT_EQ((b->slots[2].state & kCcbWrong) != 0, c.values[0] != c.used[0]);
    Release(b);
    const ObjsRange* g = Range(kFile, "R");
    EXPECT_TRUE(g->highlighted);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->highlight[i], c.used[i]);
    EXPECT_EQ(sheet.log, (std::vector<std::string>{"begin", "end"}));
  }
  EXPECT_TRUE(File(kFile)->highlight);
  // Undone: the file's highlighting goes back off.
  auto records = UndoOf(kUndoHighlight);
  ASSERT_FALSE(records.empty());
  // The first record dates from the first case, when highlighting was still off. The later ones
  // were posted with it already on and would not lead back to that state.
  EXPECT_EQ(Undo(records.front()), 0u);
  EXPECT_FALSE(File(kFile)->highlight);
  EXPECT_FALSE(Range(kFile, "R")->highlighted);
}

TEST_F(Versions, TheCellWalkCallbacksAreExportedByOrdinal) {
  HINSTANCE cmd = LoadLibrary("Q7WCMD");
  // LoadLibrary reports a failure as a value below 32 and not as null, so a test for null would
  // let a failed load pass.
  ASSERT_GE(cmd, 32);
  auto protect = reinterpret_cast<SsCellFn>(GetProcAddress(cmd, MAKEINTRESOURCE(kCmdOrdProtectWorker)));
  auto get = reinterpret_cast<SsCellFn>(GetProcAddress(cmd, MAKEINTRESOURCE(kCmdOrdGetCellProtect)));
  auto undo = reinterpret_cast<WORD (*)(void*, void*, ObjsRange*, ObjsSession*)>(
      GetProcAddress(cmd, MAKEINTRESOURCE(kCmdOrdScenarioRangeUndo)));
  ASSERT_TRUE(protect && get && undo);
  sheet.protectedCells.insert({4, 0, 1});
  SsCell open{kFile, 3, 0, 1}, shut{kFile, 4, 0, 1};
  // Starting from 7 proves that the callback writes the word in both cases: 0 for the open cell
  // and 1 for the protected one.
  WORD word = 7;
  // The return value runs opposite to the word: 1 for a cell that is open and 0 for one that is
  // protected.
  EXPECT_EQ(protect(&open, &word), 1);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(protect(&shut, &word), 0);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(get(&open, &word), 1);
  EXPECT_EQ(get(&shut, &word), 0);

  Name(kFile, "R", 0, 0, 0, 1, 0, 1);
  ASSERT_EQ(CreateVersion(kFile, "R", "V1"), 0u);
  sheet.undo.clear();
  ObjsRange* g = Range(kFile, "R");
  // Called directly, the callback posts one show record for the range. The range has a current
  // version to go back to, so the record names that version as the former one and leaves the range
  // empty.
  EXPECT_EQ(undo(nullptr, nullptr, g, Session()), 1);
  ASSERT_EQ(sheet.undo.size(), 1u);
  UndoShowVersionRecord r;
  ASSERT_EQ(sheet.undo[0].size(), sizeof r);
  std::memcpy(&r, sheet.undo[0].data(), sizeof r);
  EXPECT_EQ(+r.kind, kUndoShowVersion);
  EXPECT_EQ(+r.former, g->current);
  EXPECT_EQ(+r.range, nullptr) << "a range with a current version is not named";
  FreeLibrary(cmd);
}

}  // namespace
}  // namespace wtest
