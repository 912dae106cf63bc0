// The window records of worksheet files in the started program: column
// widths, default widths, hidden columns and sheets, positions, titles,
// panes and the window option come back when a saved file is opened again
// (and again after another save); the records hold origin-relative values;
// damaged or short records end the read with 9236 or are passed over, and
// the window block recorded for undo puts the window back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "celladdr.h"
#include "cellwrite.h"
#include "fileopen.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "sheetedit.h"
#include "undo.h"
#include "view_fixture.h"
#include "winrecords.h"
#include "wksread.h"

namespace {

// What a writer was handed, by record type.
std::map<uint16_t, std::vector<std::vector<uint8_t>>> g_written;
// The bytes are copied, so a record can be looked at after the writer has returned and whatever
// became of its buffer. Records of one type keep the order they were written in. The answer is 0,
// so the writer takes the write as done, and the file argument is not used, which is why the tests
// can pass a null file.
int Capture(uint16_t type, FileHandleRec*, uint16_t length, const void* data, const void*) {
  const auto* p = static_cast<const uint8_t*>(data);
  g_written[type].emplace_back(p, p + length);
  return 0;
}

// Words in the records are stored low byte first: bytes 0x0A 0x00 give 10. Nothing checks the
// bounds, so at + 1 must lie within the record.
uint16_t WordAt(const std::vector<uint8_t>& r, size_t at) { return static_cast<uint16_t>(r[at] | (r[at + 1] << 8)); }

// The helpers here change the position records directly and not through commands. A test therefore
// has to keep the bookkeeping of widths, hidden counts and changed marks right by the order in
// which it calls them.
class WinRecords : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    // The captured records are global and would carry over from an earlier test in the same
    // process.
    g_written.clear();
  }
  // The hidden sheets and bit 0 of the key mode word, which is the window option, are program
  // globals. They are put back before the base class takes the program down, so that the next test
  // starts without them.
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    g_hiddenSheets = ColumnSet{};
    KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() & ~1u));
    ViewProgram::TearDown();
  }
  // A name of eight characters at most, one per test process and call.
  // (".VW3" is the kind that keeps the window option: the container kind
  // of ".VW4" has no record 30.)
  std::string name(const std::string& ext = ".VW4") {
    static int counter = 0;
    // Two letters, at most five digits of the process id and one counter digit make eight
    // characters: process 1234567 gives WR345670 on its first call. The counter digit repeats
    // after ten names in one process.
    const std::string stem = "WR" + std::to_string(getpid() % 100000) + std::to_string(counter++ % 10);
    // The program knows the file as a path on drive C, while the test reaches it in the
    // WINLAYER_HOME directory. The host path is noted for TearDown, and a file left there under
    // the same name is removed first. WINLAYER_HOME has to be set, as a std::string cannot be made
    // from a null pointer.
    files_.push_back(std::string(std::getenv("WINLAYER_HOME")) + "/" + stem + ext);
    std::remove(files_.back().c_str());
    return "C:\\" + stem + ext;
  }
  std::string hostPath(const std::string& dosName) const {
    // Dropping three characters takes off the drive, the colon and the backslash.
    return std::string(std::getenv("WINLAYER_HOME")) + "/" + dosName.substr(3);
  }
  // A new file in a window of its own, current; its id.
  static int16_t newFile(const std::string& name) {
    // The new file is found by comparing the open-file list before and after: the id that was not
    // there before is the new one. -1 means that the call failed or that no new id turned up.
    std::vector<int16_t> before;
    for (OpenFileRec* f = OpenFileList; f; f = f->next) before.push_back(f->id);
    if (FileNewAfter(name.c_str()) != 0) return -1;
    for (OpenFileRec* f = OpenFileList; f; f = f->next)
      if (std::find(before.begin(), before.end(), f->id) == before.end()) return f->id;
    return -1;
  }
  static void closeFile(int16_t id) {
    const unsigned first = unsigned(FileFirstSheet(id));
    // The range is one cell on the file's first sheet, which is enough to tell the close which
    // file is meant.
    RangeDesc r{kRangeDescType, 0, MakeCellAddr(0, first, 0), MakeCellAddr(0, first, 0)};
    EXPECT_EQ(FileCloseRange(&r), 0);
  }
  // Opens the file again: its id, or -1 with the open's answer in *answer.
  static int16_t reopen(const std::string& name, int* answer = nullptr) {
    // The open is tried only after the probe answers 0, but FileOpenCurrentClose follows in either
    // case, ahead of the early return, so a refused file goes through it too. The id is then
    // looked up by path. If that lookup fails the result is -1 although *answer is 0.
    int r = FileProbeByName(name.c_str());
    if (r == 0) r = FileOpenAfter(name.c_str(), "");
    FileOpenCurrentClose();
    if (answer != nullptr) *answer = r;
    if (r != 0) return -1;
    PathObj opened{};
    if (PathFromText(&opened, name.c_str()) != 0) return -1;
    int16_t back = -1;
    return FileOpenIdByPath(&opened, &back) == 1 ? back : -1;
  }
  // The position record of a sheet in the first (0) or second (1) table, made on first use. Since
  // a closed file's records go with it, the reference should be fetched again after a reopen.
  static SheetViewPos& record(int sheet, int table = 0) {
    SheetViewPos** slot = SheetPositionSlot(table, sheet);
    if (*slot == nullptr) {
      // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
      // stand in a function that returns a reference.
      EXPECT_EQ(SheetPositionCreate(slot), 0);
    }
    return **slot;
  }
  static void hide(SheetViewPos& p, int column) {
    // The width is saved before it is set to 0; the other way round the saved width would be 0.
    // Hiding the same column twice would also save 0 and count it twice, so call this once for a
    // column.
    p.savedWidths[column] = p.widths[column];
    p.widths[column] = 0;
    ++p.hiddenCount;
  }
  // The bit in explicitWidths is what keeps a later defaultWidth from overwriting the column. Set
  // the width before hiding: on a hidden column this would make the width non-zero while
  // hiddenCount still counted it.
  static void explicitWidth(SheetViewPos& p, int column, uint8_t width) {
    p.widths[column] = width;
    ColumnSetPut(p.explicitWidths, static_cast<unsigned>(column), true);
  }
  // The default is copied into the columns without a width of their own, including hidden ones,
  // whose 0 it would overwrite. It therefore has to come before hide.
  static void defaultWidth(SheetViewPos& p, uint8_t width) {
    p.defaultWidth = width;
    for (int c = 0; c < kColumns; ++c)
      if (!ColumnSetTest(p.explicitWidths, static_cast<unsigned>(c))) p.widths[c] = width;
  }
  // The writer passes over a position record that lacks this mark, so a test that wants its
  // changes in the file must set it.
  static void changed(SheetViewPos& p) { p.posFlags = static_cast<uint8_t>(p.posFlags | kPosChanged); }

  std::vector<std::string> files_;
};

// The view of a sheet that the file round trips are checked against.
struct Shape {
  // The tests fill this by position. {20, 10, 3, 2, 5, 2, 1, 1, 12} means pointer row 20, top row
  // 10, two title rows from row 3, pointer column 5, left column 2, one title column from column 1
  // and default width 12.
  uint16_t pointerRow, topRow, firstTitleRow, titleRows;
  uint8_t pointerColumn, leftColumn, firstTitleColumn, titleColumns, defaultWidth;
};
// The default width is left out, because setting it also has to fill the columns. A test calls
// defaultWidth for it or expects the 9 of an untouched record.
void ShapePut(SheetViewPos& p, const Shape& s) {
  p.pointerRow = s.pointerRow;
  p.topRow = s.topRow;
  p.firstTitleRow = s.firstTitleRow;
  p.titleRowCount = s.titleRows;
  p.pointerColumn = s.pointerColumn;
  p.leftColumn = s.leftColumn;
  p.firstTitleColumn = s.firstTitleColumn;
  p.titleColumnCount = s.titleColumns;
}
void ShapeExpect(const SheetViewPos& p, const Shape& s, const char* what) {
  // The casts make the byte-sized fields print as plain numbers when a check fails.
  EXPECT_EQ(static_cast<int>(p.pointerRow), s.pointerRow) << what;
  EXPECT_EQ(static_cast<int>(p.topRow), s.topRow) << what;
  EXPECT_EQ(static_cast<int>(p.firstTitleRow), s.firstTitleRow) << what;
  EXPECT_EQ(static_cast<int>(p.titleRowCount), s.titleRows) << what;
  EXPECT_EQ(static_cast<int>(p.pointerColumn), s.pointerColumn) << what;
  EXPECT_EQ(static_cast<int>(p.leftColumn), s.leftColumn) << what;
  EXPECT_EQ(static_cast<int>(p.firstTitleColumn), s.firstTitleColumn) << what;
  EXPECT_EQ(static_cast<int>(p.titleColumnCount), s.titleColumns) << what;
  EXPECT_EQ(static_cast<int>(p.defaultWidth), s.defaultWidth) << what;
}

TEST_F(WinRecords, ASavedFileComesBackWithItsWidthsHiddenColumnsAndSheetsPositionsAndOption) {
  const std::string file = name(".VW3");
  int16_t id = newFile(file);
  ASSERT_GE(id, 0);
  int first = FileFirstSheet(id);
  ASSERT_EQ(SheetsInsert(first, 2, 1), 0);
  ASSERT_EQ(FileSheetCount(id), 3);
  const Shape sheet0{20, 10, 3, 2, 5, 2, 1, 1, 12};
  const Shape sheet2{7, 0, 0, 0, 1, 0, 0, 0, 9};
  {
    SheetViewPos& p = record(first);
    // The order matters: the default fills the columns with 12, then columns 3 and 7 get their own
    // widths, and only then are 5 and 7 hidden. So column 5 saves the default 12 and column 7
    // saves its own 15.
    defaultWidth(p, 12);
    explicitWidth(p, 3, 20);
    explicitWidth(p, 7, 15);
    hide(p, 5);
    hide(p, 7);
    ShapePut(p, sheet0);
    changed(p);
    SheetViewPos& q = record(first + 2);
    ShapePut(q, sheet2);
    changed(q);
  }
  // The middle sheet is hidden but its position record is not marked changed, so the two kinds of
  // record are checked apart from each other.
  ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(first + 1), true);
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() | 1u));

  // Opened, saved again and opened again: the second save writes what the
  // first open read.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first open" : "opened after a second save");
    ASSERT_EQ(FileSaveOne(id), 0);
    closeFile(id);
    // The option is switched off while the file is closed, so finding it on below proves that the
    // open set it.
    KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() & ~1u));
    id = reopen(file);
    ASSERT_GE(id, 0);
    // The sheet number is asked for again, since nothing promises that the reopened file gets the
    // same place as before.
    first = FileFirstSheet(id);
    ASSERT_EQ(FileSheetCount(id), 3);
    const SheetViewPos& p = record(first);
    ShapeExpect(p, sheet0, "the first sheet");
    EXPECT_EQ(p.widths[0], 12) << "a column without its own width takes the default";
    EXPECT_FALSE(ColumnSetTest(p.explicitWidths, 0));
    EXPECT_EQ(p.widths[3], 20);
    EXPECT_TRUE(ColumnSetTest(p.explicitWidths, 3));
    EXPECT_EQ(p.widths[5], 0);
    EXPECT_EQ(p.savedWidths[5], 12) << "a hidden column keeps its width for when it is shown";
    EXPECT_EQ(p.widths[7], 0);
    EXPECT_EQ(p.savedWidths[7], 15);
    EXPECT_TRUE(ColumnSetTest(p.explicitWidths, 7));
    EXPECT_EQ(p.hiddenCount, 2);
    ShapeExpect(record(first + 2), sheet2, "the third sheet");
    EXPECT_EQ(record(first + 1).pointerRow, 0) << "an unchanged sheet's record was not written";
    EXPECT_EQ(SheetHiddenTest(first + 1), 1);
    EXPECT_EQ(SheetHiddenTest(first), 0);
    EXPECT_EQ(KeyModeWord() & 1u, 1u) << "record 30 brings the window option back";
    EXPECT_EQ(int(g_currentView.fileId), int(id));
    EXPECT_EQ(CurrentSheet(), first);
  }
  closeFile(id);
}

TEST_F(WinRecords, TwoPanesComeBackWithTheSecondPanesOwnPositions) {
  const std::string file = name();
  int16_t id = newFile(file);
  ASSERT_GE(id, 0);
  int sheet = FileFirstSheet(id);
  WindowViewRec& v = g_currentView;
  const int top = v.panes[0].frameTop, height = v.panes[0].frameHeight;
  // The split below needs the room: with height 11 the upper pane gets 4 rows and the lower one 11
  // - 4 - 1 - 4 = 2.
  ASSERT_GT(height, 10);
  const int upper = height / 2 - 1;
  // The window the file opens in again may be a little smaller (it is
  // cascaded): a split that does not fit it would be cleared.
  const int slack = 4;
  v.paneCount = 2;
  v.flags[0] = static_cast<uint8_t>(v.flags[0] & ~kView1PaneSync);
  v.panes[1].sheet = static_cast<int16_t>(sheet);
  v.panes[1].flags = static_cast<uint8_t>(v.panes[1].flags | kPaneShowsSheet);
  SheetViewPos& second = record(sheet, 1);
  // The second pane's record starts as a copy of the first, so it has sensible widths. The two
  // then get different pointer rows, 3 and 400, so a mix-up of the tables would show.
  std::memcpy(&second, &record(sheet), sizeof second);
  PaneColumnsSet(1, v.panes[0].frameLeft, v.panes[0].frameWidth);
  PaneRowsSet(0, top, upper);
  // One row is left between the panes. With height 20, upper is 9, so the lower pane starts at top
  // + 10 and has 20 - 9 - 1 - 4 = 6 rows.
  PaneRowsSet(1, top + upper + 1, height - upper - 1 - slack);
  ViewCurrentPaneSet(&v, 1);
  record(sheet).pointerRow = 3;
  changed(record(sheet));
  second.pointerRow = 400;
  second.topRow = 395;
  changed(second);
  ASSERT_EQ(PaneLayoutKind(), 1);
  // A file is saved when its cells changed; moving about in it changes none.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, unsigned(sheet), 0), "kept", '\''), 0);

  ASSERT_EQ(FileSaveOne(id), 0);
  closeFile(id);
  // With the slot empty here, the record found after the reopening must have been made by reading
  // the file.
  ASSERT_EQ(g_positionTableSecond[sheet], nullptr) << "the second pane's records went with the file";
  int answer = 0;
  id = reopen(file, &answer);
  ASSERT_GE(id, 0) << answer;
  sheet = FileFirstSheet(id);
  EXPECT_EQ(g_currentView.paneCount, 2);
  EXPECT_EQ(PaneLayoutKind(), 1);
  EXPECT_EQ(CurrentPaneIndex(), 1) << "the block names the current pane";
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneSync, 0);
  EXPECT_EQ(g_currentView.panes[1].frameTop, top + upper + 1);
  ASSERT_NE(g_positionTableSecond[sheet], nullptr);
  EXPECT_EQ(g_positionTableSecond[sheet]->pointerRow, 400);
  EXPECT_EQ(g_positionTableSecond[sheet]->topRow, 395);
  EXPECT_EQ(record(sheet).pointerRow, 3);
  closeFile(id);
}

// A range saved into a file of its own: the records are relative to its
// first cell and never below 0.
TEST_F(WinRecords, RecordsOfARangeAreRelativeToItsFirstCell) {
  const int sheet = CurrentSheet();
  SheetViewPos& p = record(sheet);
  // With the origin at C5, column 2 and row 4, D becomes 1 and E becomes 2. The pointer at column
  // 5, row 10 becomes column 3, row 6, and left column 0 would be -2, so it is written as 0.
  hide(p, 3);                  // D
  explicitWidth(p, 4, 14);     // E
  p.pointerColumn = 5;
  p.pointerRow = 10;
  p.leftColumn = 0;
  p.topRow = 0;
  changed(p);
  // The arguments are column, sheet and row, counted from 0: (2, sheet, 4) is C5.
  const CellAddr c5 = MakeCellAddr(2, static_cast<unsigned>(sheet), 4);
  for (uint16_t type : {kWinRecPosition, kWinRecDefaultWidth, kWinRecColumnWidths, kWinRecHiddenColumns})
    ASSERT_EQ(WindowRecordsWrite(type, nullptr, Capture, kWksRecordDataMax, c5, 1), 0);
  ASSERT_EQ(g_written[kWinRecHiddenColumns].size(), 1u);
  EXPECT_EQ(g_written[kWinRecHiddenColumns][0], (std::vector<uint8_t>{0, 0, 0, 0, 1}));
  ASSERT_EQ(g_written[kWinRecColumnWidths].size(), 1u);
  // Only E is listed, as column 2 with width 14. D is hidden but has no width of its own, so it
  // stays out of this record.
  EXPECT_EQ(g_written[kWinRecColumnWidths][0], (std::vector<uint8_t>{0, 0, 0, 0, 2, 14}));
  ASSERT_EQ(g_written[kWinRecPosition].size(), 1u);
  const std::vector<uint8_t>& r = g_written[kWinRecPosition][0];
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(WordAt(r, 4), 6) << "pointer row - origin row";
  EXPECT_EQ(r[6], 3) << "pointer column - origin column";
  EXPECT_EQ(r[7], 0) << "the left column before the origin is 0";
  EXPECT_EQ(WordAt(r, 8), 0);
  ASSERT_EQ(g_written[kWinRecDefaultWidth].size(), 1u);
  // The default width was not touched, so the 9 is what a new record starts with.
  EXPECT_EQ(g_written[kWinRecDefaultWidth][0], (std::vector<uint8_t>{0, 0, 0, 0, 9}));

  // A whole file has origin 0: the columns and rows are as they are.
  g_written.clear();
  const CellAddr a1 = MakeCellAddr(0, static_cast<unsigned>(sheet), 0);
  ASSERT_EQ(WindowRecordsWrite(kWinRecPosition, nullptr, Capture, kWksRecordDataMax, a1, 1), 0);
  ASSERT_EQ(WindowRecordsWrite(kWinRecHiddenColumns, nullptr, Capture, kWksRecordDataMax, a1, 1), 0);
  EXPECT_EQ(g_written[kWinRecPosition][0][6], 5);
  EXPECT_EQ(WordAt(g_written[kWinRecPosition][0], 4), 10);
  EXPECT_EQ(g_written[kWinRecHiddenColumns][0], (std::vector<uint8_t>{0, 0, 0, 0, 3}));

  // A record not marked changed, or one past the limit, is not written.
  g_written.clear();
  // The record would take five bytes, as seen just above, and the limit is 4. The answer is still
  // 0: the record is left out without an error.
  ASSERT_EQ(WindowRecordsWrite(kWinRecHiddenColumns, nullptr, Capture, 4, a1, 1), 0);
  p.posFlags = static_cast<uint8_t>(p.posFlags & ~kPosChanged);
  ASSERT_EQ(WindowRecordsWrite(kWinRecPosition, nullptr, Capture, kWksRecordDataMax, a1, 1), 0);
  EXPECT_TRUE(g_written.empty());
}

TEST_F(WinRecords, HiddenSheetsAreWrittenOnlyWhenThereAreAny) {
  const int sheet = CurrentSheet();
  ASSERT_EQ(SheetsInsert(sheet, 2, 1), 0);
  // No sheet is hidden yet, so the call succeeds without handing the writer anything, not even an
  // empty record.
  ASSERT_EQ(HiddenSheetsRecordWrite(nullptr, Capture, kWksRecordDataMax, sheet, 3), 0);
  EXPECT_EQ(g_written.count(kWinRecHiddenSheets), 0u);
  ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(sheet + 2), true);
  ASSERT_EQ(HiddenSheetsRecordWrite(nullptr, Capture, kWksRecordDataMax, sheet, 3), 0);
  ASSERT_EQ(g_written[kWinRecHiddenSheets].size(), 1u);
  // The record holds offsets from the file's first sheet, one byte for a hidden sheet: sheet + 2
  // is written as 2.
  EXPECT_EQ(g_written[kWinRecHiddenSheets][0], (std::vector<uint8_t>{2}));
  // On reading, an offset past the file's sheets is passed over.
  g_hiddenSheets = ColumnSet{};
  // With three sheets the offsets 0 to 2 count. Offset 1 hides the second sheet, 3 is skipped, and
  // the read still answers 0.
  const uint8_t stored[] = {1, 3};
  EXPECT_EQ(HiddenSheetsRecordRead(stored, sizeof stored, sheet, 3), 0);
  EXPECT_EQ(SheetHiddenTest(sheet + 1), 1);
  EXPECT_FALSE(ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet + 3)));
}

TEST_F(WinRecords, DamagedOrShortRecordsEndTheReadOrArePassedOver) {
  const int sheet = CurrentSheet();
  SheetViewPos& p = record(sheet);
  p.pointerRow = 4;
  const SheetViewPos before = p;
  std::vector<uint8_t> position(16, 0);
  using Reader = int (*)(const uint8_t*, uint16_t, int);
  // In a position record the sheet offset is byte 0, the table byte 1 and the pointer row the word
  // at 4; the title rows start at the word at 10 and are counted at 14, the title columns start at
  // 12 and are counted at 13. So 0x00, 0x20 is row 8192, 250 with 10 runs to 260, and 0x1FFF with
  // 2 runs to 8193. Answer 0 marks data that is well formed but belongs to nothing here, so it is
  // passed over.
  struct Case {
    const char* what;
    Reader reader;
    std::vector<uint8_t> data;
    int answer;
  } cases[] = {
      {"a short position", ViewPositionRecordRead, std::vector<uint8_t>(15, 0), kMsgReadDamaged},
      {"a pointer row past the sheet", ViewPositionRecordRead, {0, 0, 0, 0, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       kMsgReadDamaged},
      {"title columns past the sheet", ViewPositionRecordRead, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 10, 0, 0},
       kMsgReadDamaged},
      {"title rows past the sheet", ViewPositionRecordRead, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x1F, 0, 0, 2, 0},
       kMsgReadDamaged},
      {"a sheet outside the file", ViewPositionRecordRead, {40, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"an unknown table", ViewPositionRecordRead, {0, 2, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"the second table in a one-pane window", ViewPositionRecordRead,
       {0, 1, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"a short default width", DefaultWidthRecordRead, {0, 0, 0, 0}, kMsgReadDamaged},
      {"a default width of 0", DefaultWidthRecordRead, {0, 0, 0, 0, 0}, kMsgReadDamaged},
      {"a default width past 240", DefaultWidthRecordRead, {0, 0, 0, 0, 241}, kMsgReadDamaged},
      {"a short column record", ColumnWidthRecordRead, {0, 0, 0}, kMsgReadDamaged},
      {"half a column pair", ColumnWidthRecordRead, {0, 0, 0, 0, 3, 10, 4}, kMsgReadDamaged},
      {"a column width of 0", ColumnWidthRecordRead, {0, 0, 0, 0, 3, 10, 4, 0}, kMsgReadDamaged},
      {"a short hidden-column record", HiddenColumnRecordRead, {0, 0, 0}, kMsgReadDamaged},
      {"hidden columns of a sheet outside the file", HiddenColumnRecordRead, {9, 0, 0, 0, 1, 2}, 0},
      {"a short window block", WindowBlockRead, std::vector<uint8_t>(27, 0), kMsgReadDamaged},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reader(c.data.data(), static_cast<uint16_t>(c.data.size()), sheet), c.answer) << c.what;
    // This also shows that a record is checked in full before it is applied: {3, 10, 4, 0} has a
    // good pair for column 3 ahead of the bad one, and column 3 must still keep its width.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << c.what << " changed the record";
  }
  std::vector<uint8_t> fourPanes(28, 0);
  // Byte 0 is the pane count. The length of 28 is right, so the count alone causes the refusal.
  fourPanes[0] = 4;
  EXPECT_EQ(WindowBlockRead(fourPanes.data(), 28, sheet), kMsgReadDamaged);
  EXPECT_EQ(g_currentView.paneCount, 1);
  EXPECT_EQ(g_positionTableSecond[sheet], nullptr) << "the ignored second-table record made no record";

  // The hidden bit of the pointer row hides the sheet; the row is the rest.
  const uint8_t hidden[16] = {0, 0, 0, 0, 0x07, 0x80, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ViewPositionRecordRead(hidden, sizeof hidden, sheet), 0);
  EXPECT_EQ(static_cast<int>(p.pointerRow), 7);
  EXPECT_EQ(static_cast<int>(p.pointerColumn), 2);
  EXPECT_TRUE(ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)));
  // A record that was read is marked changed, so the next save writes it again.
  EXPECT_NE(p.posFlags & kPosChanged, 0);
}

// Records of any bytes and lengths leave every record whole: no crash, the
// hidden-column count matches the columns of width 0, every width within
// 240, and the window's panes within their count.
TEST_F(WinRecords, RecordsOfAnyBytesLeaveTheRecordsWhole) {
  const int sheet = CurrentSheet();
  ASSERT_EQ(SheetsInsert(sheet, 1, 1), 0);
  using Reader = int (*)(const uint8_t*, uint16_t, int);
  const Reader readers[] = {ViewPositionRecordRead, DefaultWidthRecordRead, ColumnWidthRecordRead,
                            HiddenColumnRecordRead, WindowBlockRead};
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated. The
  // multiplication wraps as unsigned arithmetic, which is well defined.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 47, which covers records too short for their kind as well as longer
    // ones.
    std::vector<uint8_t> data(next() % 48);
    for (uint8_t& b : data) b = next();
    // Mostly sheets and tables that exist, so that the data is applied.
    if (data.size() > 1 && (round & 1)) {
      data[0] = static_cast<uint8_t>(data[0] % 3);
      data[1] = static_cast<uint8_t>(data[1] % 2);
    }
    // Five readers over 3000 rounds get 600 records each. As five is odd, each reader meets both
    // the adjusted odd rounds and the raw even ones.
    const Reader reader = readers[round % 5];
    const int answer = reader(data.data(), static_cast<uint16_t>(data.size()), sheet);
    EXPECT_TRUE(answer == 0 || answer == kMsgReadDamaged) << answer;
  }
  for (int s = sheet; s <= sheet + 1; ++s) {
    const SheetViewPos& p = record(s);
    int hidden = 0;
    for (int c = 0; c < kColumns; ++c) {
      // A width of 0 is what marks a column as hidden, so hiddenCount must equal the number of
      // zeros even after overlapping width, default and hidden-column records.
      if (p.widths[c] == 0) ++hidden;
      EXPECT_LE(p.widths[c], kColumnWidthMax);
      EXPECT_LE(p.savedWidths[c], kColumnWidthMax);
    }
    EXPECT_EQ(hidden, p.hiddenCount) << "sheet " << s;
    EXPECT_LT(static_cast<int>(p.pointerRow), kRows);
    EXPECT_LE(static_cast<int>(p.firstTitleColumn) + p.titleColumnCount, kColumns);
  }
  EXPECT_GE(g_currentView.paneCount, 1);
  EXPECT_LE(g_currentView.paneCount, 3);
  EXPECT_LT(CurrentPaneIndex(), g_currentView.paneCount);
}

// A file whose position record lost a byte is refused with 9236 and leaves
// no file behind; the program goes on. (A ".VW3" file holds its records as
// they are; the container kind keeps them in a value of its own.)
TEST_F(WinRecords, AFileWithAShortPositionRecordIsRefused) {
  const std::string file = name(".VW3");
  const int16_t id = newFile(file);
  ASSERT_GE(id, 0);
  SheetViewPos& p = record(FileFirstSheet(id));
  p.pointerRow = 12;
  changed(p);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, unsigned(FileFirstSheet(id)), 0), "kept", '\''), 0);
  ASSERT_EQ(FileSaveOne(id), 0);
  closeFile(id);
  const std::string host = hostPath(file);
  std::string bytes;
  {
    std::ifstream in(host, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Records are a type word, a length word and the data, from the start.
  size_t at = 0;
  bool cut = false;
  while (at + 4 <= bytes.size()) {
    // The bytes pass through uint8_t because char may be signed: a byte of 0x80 or more would
    // otherwise extend its sign into the high byte.
    const uint16_t type = static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
    const uint16_t length = static_cast<uint8_t>(bytes[at + 2]) | (static_cast<uint8_t>(bytes[at + 3]) << 8);
    if (type == kWinRecPosition && length == 16) {
      // Both the length and the data are shortened, so the next record still starts where the
      // reader expects it. The refusal then comes from the short position record and not from a
      // stream that is out of step. Byte at + 4 + 15 is the last of the 16 data bytes.
      bytes[at + 2] = 15;
      bytes.erase(at + 4 + 15, 1);
      cut = true;
      break;
    }
    at += 4 + length;
  }
  ASSERT_TRUE(cut) << "no position record in the file";
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Counted after the file was closed, so an equal count afterwards means that the refused open
  // left no entry behind.
  const int files = FileCount();
  int answer = 0;
  EXPECT_EQ(reopen(file, &answer), -1);
  EXPECT_EQ(answer, kMsgReadDamaged);
  EXPECT_EQ(FileCount(), files);
}

TEST_F(WinRecords, TheWindowBlockTakesTheSavedFramesWhileAPaneIsZoomed) {
  WindowViewRec& v = g_currentView;
  const int top = v.panes[0].frameTop, height = v.panes[0].frameHeight;
  const int sheet = CurrentSheet();
  v.paneCount = 2;
  v.panes[1].sheet = static_cast<int16_t>(sheet);
  v.panes[1].flags = static_cast<uint8_t>(v.panes[1].flags | kPaneShowsSheet);
  PaneColumnsSet(1, v.panes[0].frameLeft, v.panes[0].frameWidth);
  // The first pane has 6 rows and the second starts at top + 7, again with one row between them.
  // These are the frames the block has to hold after the zoom.
  PaneRowsSet(0, top, 6);
  PaneRowsSet(1, top + 7, height - 7);
  PaneZoomSet(1);
  ASSERT_NE(v.flags[0] & kView1PaneZoom, 0);
  ASSERT_EQ(WindowBlockBuild(0), 0);
  uint8_t b[28];
  FileGetWindowBlock(v.fileId, b);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[2], 1) << "the first pane, counted from 1";
  EXPECT_EQ(b[3], 1);
  // After four leading bytes the block has eight bytes for a pane, so the first pane starts at 4
  // and the second at 12. Within a pane the sheet is the word at 0, relative to the file's first
  // sheet, the height is at 3 and the top row at 6.
  EXPECT_EQ(b[4 + 3], 6) << "the first pane's height before the zoom";
  EXPECT_EQ(b[4 + 6], top);
  EXPECT_EQ(b[12 + 3], height - 7);
  EXPECT_EQ(b[12 + 6], top + 7);
  EXPECT_EQ(static_cast<int16_t>(b[12] | (b[13] << 8)), sheet - FileFirstSheet(v.fileId));
}

TEST_F(WinRecords, UndoPutsTheRecordedWindowBack) {
  // Undo has to be on before the command begins, or nothing would be recorded. It may be on
  // already, and then it is left alone.
  if (UndoState() == kUndoOff) {
    ASSERT_EQ(UndoEnable(), 0);
  }
  const int sheet = CurrentSheet();
  SheetViewPos& p = record(sheet);
  // These values and the option bit are the state to come back. They are set before
  // WindowBlockSave, which records the window as it stands at that moment.
  p.pointerRow = 3;
  p.pointerColumn = 2;
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() | 1u));
  // The command is opened first, so that the window block is recorded as part of it and
  // UndoPerform finds it there.
  UndoBeginCommand();
  ASSERT_EQ(WindowBlockSave(g_currentView.fileId), 0);
  // What a window command would do after its preface.
  WindowViewRec& v = g_currentView;
  v.paneCount = 2;
  v.panes[1].sheet = static_cast<int16_t>(sheet);
  v.panes[1].flags = static_cast<uint8_t>(v.panes[1].flags | kPaneShowsSheet);
  ViewCurrentPaneSet(&v, 1);
  // Pane count, current pane, pointer and option now all differ from the recorded state, so the
  // checks below cannot pass unless the undo put each of them back.
  p.pointerRow = 50;
  p.pointerColumn = 9;
  KeyModeWordSet(static_cast<uint16_t>(KeyModeWord() & ~1u));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(g_currentView.paneCount, 1);
  EXPECT_EQ(CurrentPaneIndex(), 0);
  EXPECT_EQ(static_cast<int>(record(sheet).pointerRow), 3);
  EXPECT_EQ(static_cast<int>(record(sheet).pointerColumn), 2);
  EXPECT_EQ(KeyModeWord() & 1u, 1u);
}

}  // namespace
