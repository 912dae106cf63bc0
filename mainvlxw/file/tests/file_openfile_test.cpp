// Open-file records and the open-file list.
#include <win/dos.h>

#include <cstring>
#include <vector>
#include <string>

#include "file_fixture.h"
#include "celltypes.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "openfile.h"
#include "ritext.h"
#include "undo.h"
#include "workdir.h"


using filetest::FileTest;

// Tests the list of open files, in which the files share one row of sheets numbered 0 to 255. A
// record stores only its last sheet; its first follows from the record before it, so an insertion
// or removal shifts the runs behind it. Each test starts from the single untitled file with id 0
// and adds others with FileRecordCreate, which takes new ids from FileIdCounter. Tests of undo
// call startUndo after their preparations, so one UndoPerform takes back just the changes made
// since.
class OpenFiles : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
  }
  void TearDown() override {
    UndoShutdown();
    WinLayerTestRealClock();
    FileTest::TearDown();
  }
  // Builds the description that FileRecordCreate takes. The reservation handle is marked closed
  // explicitly, after the memset, because a zeroed record is not how a closed one is made. An
  // empty name leaves the path empty, which makes an untitled file.
  FileOpenDesc desc(const std::string& name = "") {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    if (!name.empty()) d.path = path(name);
    return d;
  }
  // The order matters: the undo store is set up first, then the file handlers, then recording is
  // enabled and a command opened to collect the changes. A failed ASSERT in here leaves only this
  // helper, not the test that called it.
  void startUndo() {
    ASSERT_EQ(UndoInit(), 0);
    FileUndoInit();
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
  }
  // Writes the list in its order as "id:last sheet " for each file, so a single comparison covers
  // both the order of the files and their runs.
  std::string runs() {
    std::string s;
    for (OpenFileRec* r = OpenFileList; r; r = r->next)
      s += std::to_string(r->id) + ":" + std::to_string(r->lastSheet) + " ";
    return s;
  }
};

TEST_F(OpenFiles, ResetLeavesOneUntitledFile) {
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(FileNamedCount(), 0);
  EXPECT_EQ(ManyNamedFiles(), 0);
  ASSERT_NE(OpenFileList, nullptr);
  EXPECT_EQ(OpenFileList->id, 0);
  EXPECT_EQ(OpenFileList->lastSheet, 0);
  EXPECT_EQ(FileIdCounter, 0);
  PathObj p;
  EXPECT_EQ(FileGetNameText(0, &p), 1);
  EXPECT_EQ(PathIsEmpty(&p), 1);
  EXPECT_EQ(CurrentFile(), 0);
  EXPECT_EQ(FileSheetCount(0), 1);
  EXPECT_EQ(FileNextId(0), -1);
  long double start, step, stop;
  EXPECT_EQ(FileGetRealSettings(0, &start, &step, &stop), 1);
  EXPECT_EQ(step, 1.0L);
  EXPECT_EQ(stop, 8191.0L);
  uint16_t ymd[3], hms[3];
  OpenFileList->docInfo.created.date = 0;
  DocInfoGetCreated(0, ymd, hms);
  // An empty creation date reads as year 0, month 1, day 1, while an empty revision date reads as
  // three zeros.
  EXPECT_EQ(ymd[0], 0);
  EXPECT_EQ(ymd[1], 1);
  EXPECT_EQ(ymd[2], 1);
  EXPECT_EQ(hms[0] + hms[1] + hms[2], 0);
  DocInfoGetRevised(0, ymd, hms);
  EXPECT_EQ(ymd[0] + ymd[1] + ymd[2], 0);
}

TEST_F(OpenFiles, NewFileAfterSheetThreeGetsSheetFour) {
  ASSERT_EQ(SheetRunInsert(1, 3), 0);         // file 0: sheets 0-3
  FileOpenDesc b = desc("B.VW3");
  // Second argument of FileRecordCreate: 1 puts the new file behind the current one, 0 before it,
  // and 2 replaces the current one.
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);      // file 1 after it: sheet 4
  ASSERT_EQ(SheetRunInsert(5, 3), 0);         // file 1: sheets 4-7
  EXPECT_EQ(runs(), "0:3 1:7 ");
  FileOpenDesc c = desc("C.VW3");
  // The current file is still file 0, so file 2 goes directly behind it and takes sheet 4. File 1
  // moves from 4-7 to 5-8.
  ASSERT_EQ(FileRecordCreate(&c, 1), 0);
  EXPECT_EQ(runs(), "0:3 2:4 1:8 ");
  EXPECT_EQ(FileFirstSheet(2), 4);
  EXPECT_EQ(FileFirstSheet(1), 5);
  // The run in one walk is the first and last sheet asked one by one; an id
  // no open file has gives 0 and 0.
  for (int16_t id : {0, 1, 2, 3, -1}) {
    // The odd start value shows that the last sheet is written even for an id that is not open.
    int last = -7;
    const int first = FileSheetRun(id, &last);
    const bool open = id >= 0 && FileIdExists(id);
    EXPECT_EQ(first, open ? FileFirstSheet(id) : 0) << "file " << id;
    EXPECT_EQ(last, open ? FileLastSheet(id) : 0) << "file " << id;
  }
  int last = -7;
  EXPECT_EQ(FileSheetRun(2, &last), 4);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(FileSheetRun(1, &last), 5);
  EXPECT_EQ(last, 8);
  // The pointer for the last sheet may be null when only the first is wanted.
  EXPECT_EQ(FileSheetRun(0, nullptr), 0);
  EXPECT_EQ(FileBySheet(4), 2);
  EXPECT_EQ(FileBySheet(8), 1);
  EXPECT_EQ(FileBySheet(9), -1);
  EXPECT_EQ(FileFirstSheetOfSheet(7), 5);
  EXPECT_EQ(LastSheetOfAll(), 8);
  EXPECT_EQ(FileCount(), 3);
  EXPECT_EQ(FileNamedCount(), 2);
  EXPECT_EQ(ManyNamedFiles(), 1);
  // Before the current file: its sheets move up.
  FileOpenDesc d = desc("D.VW3");
  ASSERT_EQ(FileRecordCreate(&d, 0), 0);
  EXPECT_EQ(runs(), "3:0 0:4 2:5 1:9 ");
  EXPECT_EQ(FilePrevId(0), 3);
  EXPECT_EQ(FileNextId(0), 2);
  // Removing a file closes its run.
  ASSERT_EQ(FileRecordClose(2), 0);
  EXPECT_EQ(runs(), "3:0 0:4 1:8 ");
  EXPECT_EQ(FileIdExists(2), 0);
}

TEST_F(OpenFiles, SheetsPastTheLastFailAndLeaveTheRuns) {
  FileOpenDesc b = desc("B.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  // Two sheets are in use, 0 and 1; 254 more fill the numbers up to 255, and one further sheet
  // must be refused.
  ASSERT_EQ(SheetRunInsert(2, 254), 0);
  EXPECT_EQ(LastSheetOfAll(), 255);
  std::string before = runs();
  EXPECT_EQ(SheetRunInsert(0, 1), 9499);
  EXPECT_EQ(SheetRunInsertPacked((uint32_t(3) << 16) | 1), 9499);
  FileOpenDesc c = desc("C.VW3");
  EXPECT_EQ(FileRecordCreate(&c, 1), 9499);
  EXPECT_EQ(FileRecordCreate(&c, 0), 9499);
  // A refused call must not shift any run on the way, since every record's first sheet depends on
  // the one before it.
  EXPECT_EQ(runs(), before);
  EXPECT_EQ(FileCount(), 2);
  EXPECT_EQ(FileIdCounter, 1) << "the id is taken back";
}

TEST_F(OpenFiles, IdsWrap) {
  FileIdCounter = 32766;
  FileOpenDesc b = desc("B.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  EXPECT_EQ(FileIdCounter, 32767);
  FileOpenDesc c = desc("C.VW3");
  // After 32767 the search starts over at 0, which the untitled file holds, and ends at 1.
  ASSERT_EQ(FileRecordCreate(&c, 1), 0);
  EXPECT_EQ(FileIdCounter, 1) << "0 is in use, so the first free id after it";
  EXPECT_EQ(runs(), "0:0 1:1 32767:2 ");
  ASSERT_EQ(FileRecordClose(1), 0);
  // The counter is put back to the maximum so that the next creation wraps again and finds id 1,
  // free since the close above.
  FileIdCounter = 32767;
  FileOpenDesc d = desc("D.VW3");
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  EXPECT_EQ(FileIdCounter, 1);
}

TEST_F(OpenFiles, FindByPathIsCanonical) {
  writeFile("BUDGET.VW3", "x");
  FileOpenDesc b = desc("BUDGET.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  PathObj lower;
  ASSERT_EQ(PathFromText(&lower, (dir_ + "budget.vw3").c_str()), 0);
  int16_t id = 99;
  // The search also rewrites the path it was given into its canonical form, as the check of
  // lower.text shows.
  EXPECT_EQ(FileFindByPath(&lower, &id), 1);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(std::string(lower.text), dos("BUDGET.VW3"));
  PathObj missing;
  ASSERT_EQ(PathFromText(&missing, (dir_ + "other.vw3").c_str()), 0);
  EXPECT_EQ(FileFindByPath(&missing, &id), 0);
  // A failed search overwrites the id with -1, so no earlier result is left in it.
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(fileExists("OTHER.VW3")) << "the file made for the moment is gone";
  PathObj empty;
  PathClear(&empty);
  EXPECT_EQ(FileFindByPath(&empty, &id), 1) << "the untitled file";
  EXPECT_EQ(id, 0);
  char text[40];
  FileNameText(1, kPartNameExt, 0, text, sizeof text);
  EXPECT_STREQ(text, "BUDGET.VW3");
  // The third argument, 1, asks for the name in double angle brackets.
  FileNameText(1, kPartName, 1, text, sizeof text);
  EXPECT_STREQ(text, "<<BUDGET>>");
  // A buffer of 4 holds three characters and the null, so the name is cut to "BUD".
  FileNameText(1, kPartNameExt, 0, text, 4);
  EXPECT_STREQ(text, "BUD");
}

TEST_F(OpenFiles, Reservation) {
  writeFile("R.VW3", "x");
  FileOpenDesc b = desc("R.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  EXPECT_EQ(FileReservation(0, 1, 0), 9380) << "an untitled file";
  // Second argument 1 takes the reservation and 0 releases it. Taking it twice fails with 9379, so
  // a caller must release in between.
  ASSERT_EQ(FileReservation(1, 1, 0), 0);
  EXPECT_EQ(FileGetReserveFlag(1), 1);
  EXPECT_EQ(FileReservation(1, 1, 0), 9379);
  EXPECT_EQ(FileNamedUnreserved(1), 0);
  ASSERT_EQ(FileReservation(1, 0, 0), 0);
  EXPECT_EQ(FileGetReserveFlag(1), 0);
  EXPECT_EQ(FileNamedUnreserved(1), 1);
  EXPECT_TRUE(fileExists("R.VW3"));
  // A file that was empty at open and is still empty goes at release.
  FileOpenDesc e = desc("E.VW3");
  ASSERT_EQ(FileRecordCreate(&e, 1), 0);
  // E.VW3 was never written: taking the reservation creates it empty, and the release removes it
  // again. R.VW3 has content and therefore stays.
  ASSERT_EQ(FileReservation(2, 1, 1), 0);
  EXPECT_TRUE(fileExists("E.VW3"));
  ASSERT_EQ(FileReservation(2, 0, 0), 0);
  EXPECT_FALSE(fileExists("E.VW3"));
}

TEST_F(OpenFiles, SettersAndUndo) {
  startUndo();
  // Id -2 reaches the only open file, while -5 reaches none: that call reports success and leaves
  // the mark at 1.
  EXPECT_EQ(FileSetChanged(-2, 1), 0);
  EXPECT_EQ(OpenFileList->changed, 1);
  EXPECT_EQ(FileSetChanged(-5, 0), 0);
  EXPECT_EQ(OpenFileList->changed, 1);
  EXPECT_EQ(FileSetGroupFlag(0, 1), 0);
  EXPECT_EQ(FileSetWhatIfWord(0, 2, 7), 0);
  EXPECT_EQ(FileSetRec28Dword(0, 0x12345678u), 0);
  EXPECT_EQ(FileSetReserveType(0, 3), 0);
  EXPECT_EQ(FileGetGroupFlag(0), 1);
  EXPECT_EQ(FileGetRec29Word(0, 2), 7);
  // All the setters ran within one command, so a single undo returns every value to its state
  // before startUndo.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(OpenFileList->changed, 0);
  EXPECT_EQ(FileGetGroupFlag(0), 0);
  EXPECT_EQ(FileGetRec29Word(0, 2), 0);
  EXPECT_EQ(FileGetRec28Value(0), 0u);
  EXPECT_EQ(FileGetReserveType(0), 0);
}

TEST_F(OpenFiles, SealRules) {
  EXPECT_EQ(FileSetSealed(0, 1, "secret", 0), 0);
  EXPECT_EQ(FileGetSealFlag(0), 1);
  EXPECT_EQ(FileSealTest(0), 1);
  // The same seal gives two codes, 9361 from the test of the current file and 9362 from the test
  // of the current sheet's file.
  EXPECT_EQ(CurrentFileSealed(), 9361);
  EXPECT_EQ(CurrentSheetFileSealed(), 9362);
  // A refused setter must leave the old value, which the next line checks.
  EXPECT_EQ(FileSetReserveType(0, 2), 9361);
  EXPECT_EQ(FileGetReserveType(0), 0);
  EXPECT_EQ(FileSetSealed(0, 0, "wrong", 0), 9351);
  EXPECT_EQ(FileGetSealFlag(0), 1);
  EXPECT_EQ(FileSetSealed(0, 0, "secret", 0), 0);
  EXPECT_EQ(FileGetSealFlag(0), 0);
  EXPECT_EQ(CurrentSheetFileUnsealed(), 9389);
  // The seal value is kept as given: FileSealTest returns 5, not just 1.
  EXPECT_EQ(FileSetSealed(0, 5, "pw", 1), 0);
  EXPECT_EQ(FileSealTest(0), 5);
  uint8_t block[16];
  FileGetSealBlock(0, block);
  // A short password fills its 16-byte block with zeros: two letters and 14 zero bytes.
  EXPECT_EQ(std::memcmp(block, "pw\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
}

TEST_F(OpenFiles, DocumentTexts) {
  startUndo();
  std::string title(300, 'T');
  // Title text is cut to 256 characters without an error. Slot 4 has its own limit of 2048, so
  // 3000 characters are cut there further down.
  EXPECT_EQ(DocInfoSetText(0, 0, title.c_str()), 0);
  ASSERT_NE(static_cast<char*>(DocInfoRecord(0)->texts[0]), nullptr);
  EXPECT_EQ(std::strlen(DocInfoRecord(0)->texts[0]), 256u);
  EXPECT_EQ(OpenFileList->changed, 1);
  // Index 7 has no text behind it: the call returns 0 and stores nothing. Index 9 is accepted and
  // lands in slot 5, so the index is not always the slot.
  EXPECT_EQ(DocInfoSetText(0, 7, "ignored"), 0);
  EXPECT_EQ(DocInfoSetText(0, 9, "k"), 0);
  EXPECT_STREQ(DocInfoRecord(0)->texts[5], "k");
  EXPECT_EQ(DocInfoSetText(0, 4, std::string(3000, 'c').c_str()), 0);
  EXPECT_EQ(std::strlen(DocInfoRecord(0)->texts[4]), 2048u);
  EXPECT_EQ(UndoPerform(), 0);
  // The undo brings back null pointers, not empty strings.
  EXPECT_EQ(static_cast<char*>(DocInfoRecord(0)->texts[0]), nullptr);
  EXPECT_EQ(static_cast<char*>(DocInfoRecord(0)->texts[4]), nullptr);
}

TEST_F(OpenFiles, EditingTime) {
  WinLayerDateTime t{1995, 3, 7, 0, 10, 15, 0, 0};
  // A step of 0 keeps the clock still, so the times read are exactly the ones set.
  WinLayerTestSetLocalTime(&t, 0);
  DocInfoStamp(DocInfoRecord(0), 11);
  // The base is set after the stamp. The editing time is this base plus the minutes since the
  // stamp: 10:15 to 11:00 gives 100 + 45 = 145, and a full day adds 1440.
  DocInfoRecord(0)->editMinutes = 100;
  WinLayerDateTime later{1995, 3, 7, 0, 11, 0, 0, 0};
  WinLayerTestSetLocalTime(&later, 0);
  EXPECT_EQ(DocInfoEditingTime(0), 145u);
  WinLayerDateTime nextDay{1995, 3, 8, 0, 10, 15, 0, 0};
  WinLayerTestSetLocalTime(&nextDay, 0);
  EXPECT_EQ(DocInfoEditingTime(0), 100u + 1440u);
  // With 7 the stamp renews the creation time, so day 8 is expected and not the day 7 of the first
  // stamp.
  DocInfoStamp(DocInfoRecord(0), 7);
  uint16_t ymd[3], hms[3];
  DocInfoGetCreated(0, ymd, hms);
  EXPECT_EQ(ymd[0], 1995);
  EXPECT_EQ(ymd[1], 3);
  EXPECT_EQ(ymd[2], 8);
  EXPECT_EQ(hms[0], 10);
  EXPECT_EQ(hms[1], 15);
}

TEST_F(OpenFiles, UndoingAReplacementRestoresTheOldRecord) {
  FileOpenDesc b = desc("B.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  FileOpenDesc c = desc("C.VW3");
  ASSERT_EQ(FileRecordCreate(&c, 1), 0);
  // Both new files had one sheet, with file 2 placed before file 1. Two more sheets in file 0 move
  // their runs to 3 and 4.
  ASSERT_EQ(SheetRunInsert(0, 2), 0);   // file 0: sheets 0-2
  EXPECT_EQ(runs(), "0:2 2:3 1:4 ");
  startUndo();
  FileOpenDesc r = desc("R.VW3");
  // The replacement has one sheet where file 0 had three, so the files behind it move down by two,
  // from 3 and 4 to 1 and 2. Undo has to bring back the old record together with all three runs.
  ASSERT_EQ(FileRecordCreate(&r, 2), 0);
  EXPECT_EQ(runs(), "3:0 2:1 1:2 ");
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(runs(), "0:2 2:3 1:4 ");
  EXPECT_EQ(FileIdExists(3), 0);
}

TEST_F(OpenFiles, ChangedFromSheetMarksAndListing) {
  FileOpenDesc b = desc("B.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  FileResetChanged(0);
  FileResetChanged(1);
  EXPECT_EQ(FileIsChanged(1), 0);
  // Sheet 1 belongs to file 1, so a mark on the sheet alone makes its file count as changed.
  // FileResetChanged must clear the sheet marks too, or the file would still count as changed
  // afterwards.
  SheetMarkChangedFar(1);
  EXPECT_EQ(FileIsChanged(1), 1);
  EXPECT_EQ(FileIsChanged(0), 0);
  FileResetChanged(1);
  EXPECT_EQ(FileIsChanged(1), 0);
  ChainList* list = ChainCreate(sizeof(FileListRecord), 8, 16, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(FileListBuild(list, 0), 0);
  EXPECT_EQ(ChainCount(list, 0), 2);
  // Each line is padded to 74 characters, plus the null.
  char line[75];
  ASSERT_EQ(FileListLine(list, 0, 0, line), 1);
  EXPECT_EQ(std::string(line, 10), "(Untitled)");
  ASSERT_EQ(FileListLine(list, 0, 1, line), 1);
  EXPECT_EQ(std::string(line, 6), "B.VW3 ");
  EXPECT_EQ(std::strlen(line), 74u);
  ChainDestroy(list, 0);
  int visits = 0;
  // The callback captures nothing, so it reaches the count through a static pointer. The pointer
  // is assigned separately because a static's initialiser runs only once.
  static int* counter;
  counter = &visits;
  // The comma expression counts the visit and then returns 1, the value for success.
  EXPECT_EQ(FileForEach([](int16_t) { return ++*counter, 1; }), 1);
  EXPECT_EQ(visits, 2);
  // The callback removes the very record being visited, so the walk must not depend on that record
  // afterwards.
  EXPECT_EQ(FileForEach([](int16_t id) { return FileRecordClose(id) == 0 ? 1 : 0; }), 1) << "may remove files";
  EXPECT_EQ(FileCount(), 0);
}

TEST_F(OpenFiles, ReaderScopeCoversTheWholeFile) {
  FileOpenDesc b = desc("B.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  ASSERT_EQ(SheetRunInsert(1, 2), 0);   // file 1: sheets 1-3
  // Recognisable values show later that every field comes back from the saved copy and is not
  // merely reset.
  g_fileReaderWindow = {7, 7, 3, 11, 12};
  ReaderSheetWindow saved;
  FileScopePush(1, &saved);
  EXPECT_EQ(g_fileReaderWindow.firstSheet, 1);
  EXPECT_EQ(g_fileReaderWindow.lastSheet, 3);
  // The extent runs from the first cell of the file's first sheet to the last cell of its last,
  // 256 by 8192 cells on each sheet.
  EXPECT_EQ(g_fileReaderWindow.extentStart, MakeCellAddr(0, 1, 0));
  EXPECT_EQ(g_fileReaderWindow.extentEnd, MakeCellAddr(255, 3, 8191));
  FileScopePop(&saved);
  EXPECT_EQ(g_fileReaderWindow.firstSheet, 7);
  EXPECT_EQ(g_fileReaderWindow.extentEnd, 12u);
}

TEST_F(OpenFiles, UndoOfARenameBringsTheOldPathBack) {
  FileOpenDesc b = desc("OLD.VW3");
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  startUndo();
  OpenFileRec* r = FileLookup(1);
  FileRenameUndo u{};
  u.id = 1;
  u.pathPresent = 1;
  // The old path block moves into the undo record with its size. The file's own pointer is then
  // cleared, so FileSetPath cannot release or reuse the block that the undo needs, and the block
  // has one owner at a time.
  u.oldPath = r->path;
  u.oldPathSize = r->pathBlockSize;
  // This value differs from the one in the record, so finding 94 at the end shows that the undo
  // restored the disk date as well.
  u.diskDate[0] = 94;
  r->path = nullptr;
  r->pathBlockSize = 0;
  PathObj renamed = path("NEW.VW3");
  ASSERT_EQ(FileSetPath(1, &renamed), 0);
  ASSERT_EQ(UndoSaveBlock(kUndoFileRenamed, &u, sizeof u), 0);
  EXPECT_EQ(UndoPerform(), 0);
  PathObj now;
  ASSERT_EQ(FileGetNameText(1, &now), 1);
  EXPECT_EQ(std::string(now.text), dos("OLD.VW3"));
  ASSERT_NE(FileGetOpenParam(1), nullptr);
  EXPECT_EQ(std::string(FileGetOpenParam(1)), dos("OLD.VW3"));
  uint16_t date[3];
  FileGetDiskDate(1, date);
  EXPECT_EQ(date[0], 94);
}

std::string g_title;
int g_titleCalls = 0;
// Receives the window titles set by the file layer and keeps the text and the number of calls. The
// text is copied, so a test can compare it after the caller's buffer is gone.
void CurrentWindowTitleSet(const char* title, int16_t, uint16_t) {
  g_title = title;
  ++g_titleCalls;
}

TEST_F(OpenFiles, UndoOfAReleaseTakesTheReservationAgain) {
  writeFile("U.VW3", "x");
  FileOpenDesc b = desc("U.VW3");
  FileStatRec st;
  PathObj up = path("U.VW3");
  // The record gets the date and time the file really has on disk. Undoing a release compares the
  // two and takes the reservation back only if they agree.
  ASSERT_EQ(PathStatInfo(&st, &up), 0);
  b.diskDate[0] = st.year;
  b.diskDate[1] = st.month;
  b.diskDate[2] = st.day;
  b.diskTime[0] = st.hour;
  b.diskTime[1] = st.minute;
  b.diskTime[2] = st.second;
  ASSERT_EQ(FileRecordCreate(&b, 1), 0);
  ASSERT_EQ(FileReservation(1, 1, 0), 0);
  startUndo();
  ASSERT_EQ(FileReservation(1, 0, 0), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileGetReserveFlag(1), 1);
  // Saved by someone else meanwhile: given up again, with the notice.
  UndoBeginCommand();
  ASSERT_EQ(FileReservation(1, 0, 0), 0);
  // A changed year in the record is enough to make the file on disk look like a different version,
  // without touching the file itself.
  FileLookup(1)->diskDate[0] = 80;
  // Reset here, so that only titles set by the following undo are counted.
  g_titleCalls = 0;
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileGetReserveFlag(1), 0);
  char notice[64] = "";
  MessageText(kTextNotReserved, notice, sizeof notice);
  EXPECT_EQ(g_titleCalls, 1);
  EXPECT_EQ(g_title, std::string("U.VW3") + notice);
}

TEST_F(OpenFiles, WindowTitleFromTheNameOrTheDescription) {
  struct Case {
    const char* name;       // null: untitled
    bool reserved, described;
    std::string expected;   // before the notice
    bool notice;
  };
  // The notice appears only for a named file without a reservation. The untitled file is not
  // reserved either, but gets none.
  const std::vector<Case> cases = {
      {"T.VW3", true, false, "T.VW3", false},
      {"T.VW3", false, false, "T.VW3", true},
      {"T.VW3", true, true, "", false},
      {nullptr, false, false, "", false},
  };
  char notice[64] = "";
  MessageText(kTextNotReserved, notice, sizeof notice);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "untitled");
    FileOpenDesc d = desc(c.name ? c.name : "");
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
    // FileIdCounter holds the id given to the record just created.
    OpenFileRec* r = FileLookup(FileIdCounter);
    ASSERT_NE(r, nullptr);
    // The flag is set directly; no file on disk is needed for the title.
    r->reserveHeld = c.reserved ? 1 : 0;
    char block[kOpenDescriptionBytes] = "";
    r->openDescription = c.described ? block : nullptr;
    FileWindowTitleSet(0, r->id);
    // With a description the title starts with the full path. That depends on the test's folder,
    // so it is taken from the record and not from the table.
    std::string expected = c.described ? std::string(r->path->text) : c.expected;
    if (c.notice) expected += notice;
    EXPECT_EQ(g_title, expected);
    // The description points to an array local to this pass, so the record has to let go of it
    // before being removed.
    r->openDescription = nullptr;
    // Removing the record returns the list to the untitled file alone for the next row.
    ASSERT_EQ(FileRecordRemove(r->id, 0), 0);
  }
}
