// Saving the current file: the writer and kind by the extension, the
// refusals, the before-event taking the save over, the reservation on the
// file, a backup in mode 2, and saves killed or failing at every step of
// the commit leaving the old file whole.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <win/kernel.h>

#include "cellwrite.h"
#include "events.h"
#include "fileops.h"
#include "filerec_fixture.h"
#include "filesave.h"
#include "fmtside.h"
#include "fs_fault_shim.h"
#include "openfile.h"
#include "wkssave.h"
#include "undo.h"
#include "workdir.h"

using namespace filerectest;

namespace {

CellAddr at(unsigned col, unsigned row) { return MakeCellAddr(col, 0, row); }

uint16_t headerKind(const std::string& bytes) {
  if (bytes.size() < 6) return 0;
  return uint16_t(uint8_t(bytes[4]) | (uint8_t(bytes[5]) << 8));
}

int g_takeOver = 0;
int g_seenBefore = 0;
int Dispatch(EventRecord* r) {
  if (r->block->event != kEventFileSave) return r->block->phase ? r->block->value : 0;
  if (r->block->phase == 0) {
    ++g_seenBefore;
    return g_takeOver;
  }
  return r->block->value;
}

// The formatting layer's part of the save: how often it was asked, what it
// answers.
int g_formatCalls = 0;
int g_formatAnswer = 0;

}  // namespace

int FormatSideFileSave(const char* name) {
  EXPECT_EQ(name, nullptr);
  ++g_formatCalls;
  return g_formatAnswer;
}

namespace {

class FileSaving : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    g_fileSaveState = {};
    g_takeOver = 0;
    g_seenBefore = 0;
    g_formatCalls = 0;
    g_formatAnswer = 0;
    ASSERT_EQ(CellPutLabel(at(0, 0), "first", '\''), 0);
  }
  void TearDown() override {
    fsfault::Disarm();
    HookDispatcherSet(nullptr);
    RecordTest::TearDown();
  }
  void name(const std::string& n) {
    PathObj p = path(n);
    ASSERT_EQ(FileSetPath(file_, &p), 0);
  }
  // Saves the current file under a new name.
  int saveAs(const std::string& n) {
    PathObj p = path(n);
    FileSaveTargetSet(&p);
    return FileSave();
  }
};

}  // namespace

TEST_F(FileSaving, TheExtensionChoosesTheKind) {
  struct Case {
    const char* name;
    uint16_t kind;
  } cases[] = {{"PLAIN.VW3", kWksKindPlain}, {"BOX.VW4", kWksKindContainer}, {"BOX.VW1", kWksKindContainer},
               {"OTHER.ABC", kWksKindContainer}};
  for (const Case& c : cases) {
    name(c.name);
    ASSERT_EQ(FileSave(), 0) << c.name;
    EXPECT_EQ(headerKind(readFile(c.name)), c.kind) << c.name;
    EXPECT_EQ(FileGetReserveFlag(file_), 1) << c.name;
    EXPECT_EQ(FileIsChanged(file_), 0) << c.name;
  }
}

TEST_F(FileSaving, RefusedTargetsLeaveNoFileBehind) {
  name("BOOK.VW3");
  // Two sheets do not fit the older kind.
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  FileLookup(file_)->lastSheet = 1;
  ASSERT_EQ(FileSheetCount(file_), 2);
  EXPECT_EQ(saveAs("OLD.VW2"), kMsgOlderKindRefused);
  EXPECT_FALSE(fileExists("OLD.VW2"));
  // Database tables are not written here.
  EXPECT_EQ(saveAs("TABLE.DBF"), kMsgTypeNotSaved);
  EXPECT_FALSE(fileExists("TABLE.DBF"));
  // The file's own path is kept.
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos("BOOK.VW3"));
}

TEST_F(FileSaving, AHookTakingTheSaveOverLeavesTheFileUnchanged) {
  name("HOOK.VW3");
  ASSERT_EQ(FileSave(), 0);
  const std::string before = readFile("HOOK.VW3");
  ASSERT_EQ(CellPutLabel(at(2, 2), "later", '\''), 0);
  HookDispatcherSet(Dispatch);
  HookBitsOr(kEventFileSave, 2);
  g_takeOver = 1;
  EXPECT_EQ(FileSave(), 0);
  EXPECT_EQ(g_seenBefore, 1);
  EXPECT_EQ(readFile("HOOK.VW3"), before);
  // A hook's other answer fails the save, again with nothing written.
  g_takeOver = 9291;
  EXPECT_EQ(FileSave(), 9291);
  EXPECT_EQ(readFile("HOOK.VW3"), before);
}

TEST_F(FileSaving, TheFormattingLayerWritesItsDataAndItsFailureFailsTheSave) {
  name("FMT.VW4");
  ASSERT_EQ(FileSave(), 0);
  EXPECT_EQ(g_formatCalls, 1);
  const std::string before = readFile("FMT.VW4");
  ASSERT_EQ(CellPutLabel(at(3, 3), "more", '\''), 0);
  FileSetChanged(file_, 1);
  ASSERT_NE(FileIsChanged(file_), 0);
  // Format data that cannot be written: the save fails and the file on
  // disk is the one saved before, whole; the file still counts as changed.
  g_formatAnswer = 9610;
  EXPECT_EQ(FileSave(), 9610);
  EXPECT_EQ(g_formatCalls, 2);
  EXPECT_EQ(readFile("FMT.VW4"), before);
  EXPECT_NE(FileIsChanged(file_), 0);
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
  // A kind the layer refused itself (and told the user of) leaves the
  // worksheet saved.
  g_formatAnswer = -1;
  EXPECT_EQ(FileSave(), 0);
  EXPECT_NE(readFile("FMT.VW4"), before);
}

TEST_F(FileSaving, AFileOnDiskNotReservedHereIsNotSavedOver) {
  writeFile("THEIRS.VW3", "someone else's");
  name("THEIRS.VW3");
  ASSERT_EQ(FileGetReserveFlag(file_), 0);
  EXPECT_EQ(FileSave(), kMsgNotReservedHere);
  EXPECT_EQ(readFile("THEIRS.VW3"), "someone else's");
}

TEST_F(FileSaving, ModeTwoKeepsTheOldFileAsTheBackup) {
  name("KEEP.VW3");
  ASSERT_EQ(FileSave(), 0);
  const std::string before = readFile("KEEP.VW3");
  ASSERT_EQ(CellPutLabel(at(1, 1), "second", '\''), 0);
  ASSERT_EQ(FileSaveBackup(), 0);
  EXPECT_EQ(readFile("KEEP.BAK"), before);
  EXPECT_NE(readFile("KEEP.VW3"), before);
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
}

TEST_F(FileSaving, SavingUnderANewNameMovesTheReservation) {
  name("FIRST.VW3");
  ASSERT_EQ(FileSave(), 0);
  ASSERT_EQ(saveAs("SECOND.VW3"), 0);
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos("SECOND.VW3"));
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
  EXPECT_TRUE(fileExists("FIRST.VW3"));
  EXPECT_EQ(headerKind(readFile("SECOND.VW3")), kWksKindPlain);
}

TEST_F(FileSaving, UndoingASaveUnderANewNameGivesTheReservationsBack) {
  name("ORIGIN.VW3");
  ASSERT_EQ(FileSave(), 0);
  ASSERT_EQ(UndoInit(), 0);
  FileUndoInit();
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(saveAs("COPY.VW3"), 0);
  ASSERT_EQ(FileGetReserveFlag(file_), 1);
  UndoBeginCommand();
  EXPECT_EQ(UndoPerform(), 0);
  // The old name again, reserved again; the new file held by no one, so
  // that this copy may reserve it again.
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos("ORIGIN.VW3"));
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
  FileHandleRec other;
  FileHandleSetClosed(&other);
  PathObj copy = path("COPY.VW3");
  EXPECT_EQ(FileOpenReserve(&copy, &other, 0), 0) << "the new file's reservation was kept";
  FileHandleCloseReserve(&other);
  UndoShutdown();
}

TEST_F(FileSaving, ADescribedSaveStampsTheCenturyStart) {
  name("DESC.VW4");
  ASSERT_EQ(FileSaveDescribed("a description", ""), 0);
  uint16_t date[3], time[3];
  FileGetDiskDate(file_, date);
  FileGetDiskTime(file_, time);
  EXPECT_EQ(date[0], 0);
  EXPECT_EQ(date[1], 1);
  EXPECT_EQ(date[2], 1);
  EXPECT_EQ(time[0], 12);
  EXPECT_EQ(time[1] + time[2], 0);
  EXPECT_EQ(+FileLookup(file_)->diskSize, 0u);
}

// A save over the file killed at every write, flush, rename and deletion:
// after the recovery the file is the old one or the new one, whole, and
// never empty.
TEST_F(FileSaving, KilledAtEveryStepTheFileIsOldOrNew) {
  name("KILL.VW3");
  ASSERT_EQ(FileSave(), 0);
  const std::string before = readFile("KILL.VW3");
  ASSERT_EQ(CellPutLabel(at(3, 7), "changed since", '\''), 0);
  const uint16_t count = uint16_t(FileGetSaveCount(file_));
  ASSERT_EQ(FileSave(), 0);
  const std::string after = readFile("KILL.VW3");
  ASSERT_NE(before, after);
  PathObj p = path("KILL.VW3");
  bool ended = false, sawBefore = false;
  for (int k = 1; k < 400 && !ended; ++k) {
    writeFile("KILL.VW3", before);
    FileSetSaveCount(file_, count);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fsfault::Arm(k, fsfault::Mode::kKill);
      int r = FileSave();
      fsfault::Disarm();
      _exit(r == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ended = WIFEXITED(status);
    if (ended) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the save ran clean at " << k;
    }
    FileSafeRecover(&p);
    std::string now = readFile("KILL.VW3");
    ASSERT_TRUE(now == before || now == after) << "a kill at step " << k << " left " << now.size() << " bytes";
    sawBefore |= now == before;
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(sawBefore);
}

// A save whose writes, flushes or renames fail at any one step answers the
// failure with a whole file in place: the old one (still reserved here),
// or the new one when only the last flush of the folder failed.
TEST_F(FileSaving, AFailingStepLeavesAWholeFile) {
  name("FAIL.VW3");
  ASSERT_EQ(FileSave(), 0);
  const std::string before = readFile("FAIL.VW3");
  ASSERT_EQ(CellPutLabel(at(3, 7), "changed since", '\''), 0);
  const uint16_t count = uint16_t(FileGetSaveCount(file_));
  ASSERT_EQ(FileSave(), 0);
  const std::string after = readFile("FAIL.VW3");
  bool ended = false;
  int keptOld = 0;
  for (int k = 1; k < 400 && !ended; ++k) {
    writeFile("FAIL.VW3", before);
    FileSetSaveCount(file_, count);
    fsfault::Arm(k, fsfault::Mode::kFail);
    int r = FileSave();
    fsfault::Disarm();
    const std::string now = readFile("FAIL.VW3");
    if (r == 0) {
      ended = true;
      EXPECT_EQ(now, after);
      break;
    }
    ASSERT_TRUE(now == before || now == after) << "a failure at step " << k << " left " << now.size() << " bytes";
    if (now == before) {
      ++keptOld;
      EXPECT_EQ(FileGetReserveFlag(file_), 1) << k;
    }
    // The reservation is taken again for the next attempt when a failure
    // after the swap lost it.
    if (!FileGetReserveFlag(file_)) {
      ASSERT_EQ(FileReservation(file_, 1, 0), 0);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(keptOld, 3);
  for (const char* ext : {"$NW", "$RD", "$OL"}) EXPECT_FALSE(fileExists(std::string("FAIL.") + ext)) << ext;
}

TEST_F(FileSaving, ExtractsWriteTheRangeIntoAFileOfItsOwn) {
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = at(0, 0);
  r.end = at(1, 3);
  g_fileExtractTarget = path("PART.VW3");
  ASSERT_EQ(FileExtractValues(&r), 0);
  EXPECT_EQ(headerKind(readFile("PART.VW3")), kWksKindPlain);
  g_fileExtractTarget = path("PART.VW4");
  ASSERT_EQ(FileExtractFormulas(&r), 0);
  EXPECT_EQ(headerKind(readFile("PART.VW4")), kWksKindContainer);
  // Not a plain range.
  RangeDesc bad = r;
  bad.type = 0;
  g_fileExtractTarget = path("BAD.VW3");
  EXPECT_EQ(FileExtractFormulas(&bad), kMsgExtractNotRange);
  EXPECT_FALSE(fileExists("BAD.VW3"));
  // A hook of event 40 taking the extract over.
  HookDispatcherSet([](EventRecord* e) { return e->block->phase == 0 && e->block->event == kEventExtractFormulas ? 1 : 0; });
  HookBitsOr(kEventExtractFormulas, 2);
  g_fileExtractTarget = path("TAKEN.VW3");
  EXPECT_EQ(FileExtractFormulas(&r), 0);
  EXPECT_FALSE(fileExists("TAKEN.VW3"));
}

TEST_F(FileSaving, TheSaveAllRunNamesAnUntitledFile) {
  ASSERT_TRUE(PathIsEmpty(FileLookup(file_)->path));
  FileLookup(file_)->changed = 1;
  g_fileSaveState.saveAll = 1;
  ASSERT_EQ(FileSave(), 0);
  EXPECT_EQ(g_fileSaveState.saveAll, 0);
  char ext[16];
  SaveExtensionGet(ext);
  const std::string numbered = std::string("FILE0001.") + ext;
  EXPECT_TRUE(fileExists(numbered));
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos(numbered));
  EXPECT_EQ(FileIsChanged(file_), 0);
}

TEST_F(FileSaving, TheSaveAllRunStopsAtAChangedFileNotReservedHere) {
  writeFile("THEIRS.VW3", "someone else's");
  name("THEIRS.VW3");
  FileLookup(file_)->changed = 1;
  g_fileSaveState.saveAll = 1;
  EXPECT_EQ(FileSave(), kMsgChangedUnreserved);
  EXPECT_EQ(readFile("THEIRS.VW3"), "someone else's");
}

TEST_F(FileSaving, IntoAMemoryImageUnderItsKeptPath) {
  name("OWN.VW4");
  PathObj kept = path("KEPT.VW4");
  PathCopy(&g_fileSaveKeptPath, &kept);
  g_fileSaveModeBits = kSaveModeIntoMemory | kSaveModeKeptPath;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 64 + kMemImageHeader);
  ASSERT_NE(g, HGLOBAL(0));
  MemImageBegin(g, 64);
  const int r = FileSave();
  const std::string image(reinterpret_cast<char*>(FileMemImage.base), FileMemImage.end);
  // The automatic save never writes into an image.
  g_fileSaveState.autoSaveOn = 0;
  const int automatic = FileAutoSaveRun();
  HGLOBAL block = FileMemImage.block;
  MemImageEnd();
  GlobalFree(block);
  g_fileSaveModeBits = 0;
  ASSERT_EQ(r, 0);
  // The records as one flat sequence: the header of the kind without a
  // container first, the end record last.
  EXPECT_EQ(headerKind(image), kWksKindPlain);
  ASSERT_GE(image.size(), 8u);
  EXPECT_EQ(image.substr(image.size() - 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_NE(image.find("first"), std::string::npos);
  // Nothing on disk under either name; the file keeps its own path.
  EXPECT_FALSE(fileExists("KEPT.VW4"));
  EXPECT_FALSE(fileExists("OWN.VW4"));
  EXPECT_EQ(FileIsChanged(file_), 0);
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos("OWN.VW4"));
  EXPECT_EQ(automatic, kMsgBadHandle);
}

namespace {
std::vector<std::pair<uint16_t, int>> g_afterEvents;  // event, value
int SharedDispatch(EventRecord* r) {
  if (r->block->phase == 0) return 0;
  g_afterEvents.push_back({r->block->event, r->block->value});
  // A watcher of the shared document takes the rest of the save over.
  if (r->block->event == kEventFileSaveSu4) g_fileSaveState.takenOver = 1;
  return r->block->value;
}
}  // namespace

TEST_F(FileSaving, AWatcherTakingASharedDocumentOver) {
  name("DOC.SU4");
  HookDispatcherSet(SharedDispatch);
  for (uint16_t e : {kEventFileSave, kEventFileSaveSu4, kEventDescribedStep}) HookBitsOr(e, 3);
  g_afterEvents.clear();
  ASSERT_EQ(FileSaveDescribed("the shared copy", "second"), 0);
  // 384 after, then 385, then 736 with step code 5.
  ASSERT_EQ(g_afterEvents.size(), 3u);
  EXPECT_EQ(g_afterEvents[0].first, kEventFileSave);
  EXPECT_EQ(g_afterEvents[1].first, kEventFileSaveSu4);
  EXPECT_EQ(g_afterEvents[2], std::make_pair(uint16_t(kEventDescribedStep), 5));
  EXPECT_EQ(g_fileSaveState.takenOver, 0);
  EXPECT_EQ(g_fileSaveNext.description, nullptr);
  PathObj own;
  FileGetNameText(file_, &own);
  EXPECT_EQ(std::string(own.text), dos("DOC.SU4"));
  // Without the watcher a described save into another kind raises no 385.
  g_afterEvents.clear();
  name("DOC.VW4");
  ASSERT_EQ(FileSaveDescribed("plain", ""), 0);
  for (auto& e : g_afterEvents) EXPECT_NE(e.first, kEventFileSaveSu4);
}
