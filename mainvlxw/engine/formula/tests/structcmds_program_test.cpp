// The row, column and sheet commands in the started program: cells and
// formulas moved, names and formats following, the limits and refusals,
// add-ins refusing or taking over, undo putting everything back, several
// sheets, the dialog's command and the macro keywords, and a file saved and
// read back after an edit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "cell_typed.h"
#include "events.h"
#include "fileopen.h"
#include "filesave.h"
#include "hostgate.h"
#include "hs_formula.h"
#include "macro.h"
#include "macrokw.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "pool.h"
#include "program_start.h"
#include "rangedesc.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetedit.h"
#include "sheetname.h"
#include "structcmds.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "wkssave.h"

namespace {

CellAddr At(unsigned col, unsigned row, unsigned sheet = 0) { return MakeCellAddr(col, sheet, row); }

RangeDesc Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned s0 = 0, unsigned s1 = 0) {
  RangeDesc d;
  MakeRangeDesc(&d, At(c0, r0, s0), At(c1, r1, s1));
  return d;
}

void Put(CellAddr a, const std::string& v) { CellPutTyped(a, v); }

std::string Get(CellAddr a) { return CellTyped(a); }

long double Value(CellAddr a) {
  RecalcRun(0);
  CellPushValueAt(a);
  long double v = NAN;
  VsPopFloat10(&v);
  return v;
}

// An add-in's hook: the answer given before the event, and the phases seen.
int g_hookAnswer = 0;
uint16_t g_hookEvent = 0;
std::vector<int> g_hookPhases;
int Hook(EventRecord* record) {
  if (record->block->event != g_hookEvent) return 0;
  g_hookPhases.push_back(record->block->phase);
  return record->block->phase == 0 ? g_hookAnswer : 0;
}

class StructCmds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    ASSERT_EQ(SheetGoTo(0), 0);
    previous_ = HookDispatcherSet(Hook);
    g_hookAnswer = 0;
    g_hookEvent = 0;
    g_hookPhases.clear();
  }
  void TearDown() override {
    HookDispatcherSet(previous_);
    ShutdownByStage();
  }
  static void BeginCommand() {
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
  }
  static void Refuse(uint16_t event, int answer) {
    g_hookEvent = event;
    g_hookAnswer = answer;
    HookBitsOr(event, 3);
  }
  HookDispatcher previous_ = nullptr;
};

// The whole-row and whole-column commands over a small table: cells and the
// formula references to them follow, a deleted cell's reference goes.
TEST_F(StructCmds, RowsAndColumnsInsertedAndDeletedMoveCellsAndReferences) {
  struct Case {
    const char* what;
    int (*command)(const void*, int);
    RangeDesc range;
    CellAddr watched;    // where the number 7 lands
    const char* formula; // the text of the formula in A1 afterwards
  } cases[] = {
      {"rows before the cell", RowsInsert, Range(0, 4, 0, 5), At(1, 12), "+B13"},
      {"rows after the cell", RowsInsert, Range(0, 20, 0, 20), At(1, 10), "+B11"},
      {"columns before the cell", ColumnsInsert, Range(0, 0, 0, 0), At(2, 10), "+C11"},
      {"rows deleted before the cell", RowsDelete, Range(3, 2, 3, 4), At(1, 7), "+B8"},
      {"columns deleted after the cell", ColumnsDelete, Range(2, 0, 5, 0), At(1, 10), "+B11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellStoreClearAll();
    Put(At(1, 10), "7");
    Put(At(0, 0), "+B11");
    ASSERT_EQ(c.command(&c.range, 0), 0);
    EXPECT_EQ(Get(c.watched), "7");
    // A1 itself stays where it is in every case but a column insertion at
    // column A, which moves it to B1.
    const CellAddr home = c.command == ColumnsInsert ? At(1, 0) : At(0, 0);
    EXPECT_EQ(Get(home), c.formula);
    EXPECT_EQ(Value(home), 7);
  }
}

TEST_F(StructCmds, DeletedRowsMakeTheirReferencesErrorsAndMoveTheOnesBelow) {
  Put(At(1, 10), "1");
  Put(At(1, 19), "2");
  Put(At(0, 0), "+B11");
  Put(At(0, 1), "+B20");
  // Rows 10-12 (B11 among them) go.
  const RangeDesc rows = Range(0, 9, 0, 11);
  ASSERT_EQ(RowsDelete(&rows, 0), 0);
  EXPECT_EQ(Get(At(1, 16)), "2");
  EXPECT_EQ(Get(At(0, 1)), "+B17");
  EXPECT_EQ(Value(At(0, 1)), 2);
  EXPECT_EQ(CellContentClass(At(1, 10)), 0);
  EXPECT_NE(Get(At(0, 0)), "+B11") << "the reference to a deleted cell does not stay";
}

TEST_F(StructCmds, RowsInsertedWithinTheRangeMoveOnlyItsColumns) {
  for (unsigned c = 0; c < 4; ++c) Put(At(c, 5), std::to_string(c + 1));
  // Three rows within A5:C7.
  const RangeDesc range = Range(0, 4, 2, 6);
  ASSERT_EQ(RowsInsert(&range, 1), 0);
  for (unsigned c = 0; c < 3; ++c) {
    EXPECT_EQ(Get(At(c, 8)), std::to_string(c + 1)) << c;
    EXPECT_EQ(Get(At(c, 5)), "") << c;
  }
  EXPECT_EQ(Get(At(3, 5)), "4") << "column D is not in the range";
  EXPECT_EQ(Get(At(3, 8)), "");
  // Deleted within the range again: they come back up.
  ASSERT_EQ(RowsDelete(&range, 1), 0);
  for (unsigned c = 0; c < 4; ++c) EXPECT_EQ(Get(At(c, 5)), std::to_string(c + 1)) << c;
}

TEST_F(StructCmds, TheSheetEdgesRefuseWhatWouldBePushedOff) {
  struct Case {
    const char* what;
    CellAddr used;
    int (*command)(const void*, int);
    RangeDesc range;
    int within;
    int result;
  } cases[] = {
      {"5 columns with cells up to column 250", At(250, 0), ColumnsInsert, Range(10, 0, 14, 0), 0, 0},
      {"6 columns with cells up to column 250", At(250, 0), ColumnsInsert, Range(10, 0, 15, 0), 0, 9478},
      {"rows with a cell in the last row", At(0, 8191), RowsInsert, Range(0, 3, 0, 3), 0, 9249},
      {"rows within: the last row's cell is outside", At(5, 8191), RowsInsert, Range(0, 3, 2, 3), 1, 0},
      {"rows within: the last row's cell is inside", At(1, 8191), RowsInsert, Range(0, 3, 2, 3), 1, 9249},
      {"a column insertion with an empty sheet", At(0, 0), ColumnsInsert, Range(0, 0, 255, 0), 0, 0},
      {"deleting the last column", At(255, 3), ColumnsDelete, Range(255, 0, 255, 0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellStoreClearAll();
    if (c.used != At(0, 0)) Put(c.used, "1");
    EXPECT_EQ(c.command(&c.range, c.within), c.result);
    if (c.result != 0) {
      EXPECT_EQ(Get(c.used), "1") << "nothing moved";
    }
  }
}

TEST_F(StructCmds, ProtectedSheetsAndBadArgumentsAreRefused) {
  Put(At(0, 3), "5");
  ASSERT_EQ(SheetDefaultAttrChange(0, kAttrProtected, kAttrProtected), 0);
  const RangeDesc rows = Range(0, 0, 0, 0);
  EXPECT_EQ(RowsInsert(&rows, 0), 9284);
  EXPECT_EQ(ColumnsDelete(&rows, 0), 9284);
  EXPECT_EQ(Get(At(0, 3)), "5");
  ASSERT_EQ(SheetDefaultAttrChange(0, kAttrProtected, 0), 0);
  EXPECT_EQ(RowsInsert(nullptr, 0), 9313);
  EXPECT_EQ(RowsInsert(&rows, 0), 0);
  EXPECT_EQ(Get(At(0, 4)), "5");
}

TEST_F(StructCmds, AnAddinMayTakeOverOrRefuseTheCommand) {
  Put(At(0, 3), "5");
  const RangeDesc rows = Range(0, 0, 0, 0);
  Refuse(kEventRowsInsert, 1);
  EXPECT_EQ(RowsInsert(&rows, 0), 0);
  EXPECT_EQ(Get(At(0, 3)), "5") << "taken over: nothing inserted";
  Refuse(kEventRowsInsert, 9291);
  EXPECT_EQ(RowsInsert(&rows, 0), 9291);
  EXPECT_EQ(Get(At(0, 3)), "5");
  g_hookPhases.clear();
  Refuse(kEventRowsInsert, 0);
  EXPECT_EQ(RowsInsert(&rows, 0), 0);
  EXPECT_EQ(Get(At(0, 4)), "5");
  EXPECT_EQ(g_hookPhases, (std::vector<int>{0, 1}));
}

TEST_F(StructCmds, UndoPutsCellsFormulasNamesAndFormatsBack) {
  Put(At(1, 10), "7");
  Put(At(1, 20), "9");
  Put(At(0, 0), "+B11+B21");
  RangeDesc named = Range(1, 10, 1, 20);
  ASSERT_NE(NameItemCreateRange(kRefRangeName, "TOTAL", 0, &named), nullptr);
  NameItemData* made = nullptr;
  ASSERT_TRUE(RangeNameFind("TOTAL", 0, &made));
  Put(At(0, 1), "@SUM(B11..B21)");
  const RangeDesc bold = Range(1, 10, 1, 10);
  ASSERT_EQ(RangeChangeAttrs(&bold, 0x7FF, 0x12), 0);
  const uint32_t word = CellAttrWordResolved(At(1, 10));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "rows" : "columns");
    BeginCommand();
    const RangeDesc range = pass == 0 ? Range(0, 5, 0, 6) : Range(0, 0, 0, 0);
    ASSERT_EQ(pass == 0 ? RowsInsert(&range, 0) : ColumnsInsert(&range, 0), 0);
    const CellAddr moved = pass == 0 ? At(1, 12) : At(2, 10);
    const CellAddr formula = pass == 0 ? At(0, 0) : At(1, 0);
    EXPECT_EQ(Get(moved), "7");
    EXPECT_EQ(CellAttrWordResolved(moved), word) << "the format moved with the cell";
    EXPECT_EQ(Value(formula), 16);
    NameItemData* item = made;
    RangeDesc now{};
    RangeRecordCopy(&now, item->record);
    EXPECT_EQ(CellAddr(now.start), pass == 0 ? At(1, 12) : At(2, 10));
    ASSERT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Get(At(1, 10)), "7");
    EXPECT_EQ(Get(At(1, 20)), "9");
    EXPECT_EQ(Get(At(0, 0)), "+B11+B21");
    EXPECT_EQ(Value(At(0, 0)), 16);
    EXPECT_EQ(Value(At(0, 1)), 16);
    EXPECT_EQ(CellAttrWordResolved(At(1, 10)), word);
    RangeRecordCopy(&now, item->record);
    EXPECT_EQ(CellAddr(now.start), At(1, 10));
    EXPECT_EQ(CellAddr(now.end), At(1, 20));
    UndoClear(1);
  }
}

TEST_F(StructCmds, SeveralSheetsMoveTogetherAndTheOthersStay) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(FileLastSheet(0), 2);
  for (unsigned s = 0; s < 3; ++s) Put(At(0, 3, s), std::to_string(s + 1));
  Put(At(1, 0, 2), "+A:A4+B:A4");
  // Rows inserted over sheets A and B only.
  const RangeDesc rows = Range(0, 0, 0, 1, 0, 1);
  ASSERT_EQ(RowsInsert(&rows, 0), 0);
  EXPECT_EQ(Get(At(0, 5, 0)), "1");
  EXPECT_EQ(Get(At(0, 5, 1)), "2");
  EXPECT_EQ(Get(At(0, 3, 2)), "3");
  EXPECT_EQ(Value(At(1, 0, 2)), 3);
  EXPECT_EQ(Get(At(1, 0, 2)), "+A:A6+B:A6");
}

TEST_F(StructCmds, SheetsInsertedAndDeletedRenumberReferences) {
  ASSERT_EQ(SheetsInsert(0, 7, 1), 0);
  ASSERT_EQ(FileLastSheet(0), 7);
  Put(At(0, 0, 7), "4");
  Put(At(0, 0, 5), "+H:A1");
  // Two sheets at sheet 6: sheet 7 becomes 9.
  ASSERT_EQ(SheetsInsert(5, 2, 1), 0);
  EXPECT_EQ(Get(At(0, 0, 9)), "4");
  EXPECT_EQ(Get(At(0, 0, 5)), "+J:A1");
  EXPECT_EQ(Value(At(0, 0, 5)), 4);
  // And deleted again.
  ASSERT_EQ(SheetsDelete(6, 2, 0), 0);
  EXPECT_EQ(FileLastSheet(0), 7);
  EXPECT_EQ(Get(At(0, 0, 7)), "4");
  EXPECT_EQ(Get(At(0, 0, 5)), "+H:A1");
  EXPECT_EQ(Value(At(0, 0, 5)), 4);
}

TEST_F(StructCmds, SheetDeletionRefusals) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  Put(At(0, 0, 1), "1");
  EXPECT_EQ(SheetsDelete(0, 3, 0), 9302) << "a file keeps a sheet";
  EXPECT_EQ(SheetsDelete(2, 2, 0), 9323) << "past the file's sheets";
  ASSERT_EQ(SheetDefaultAttrChange(1, kAttrProtected, kAttrProtected), 0);
  EXPECT_EQ(SheetsDelete(1, 1, 0), 9284);
  ASSERT_EQ(SheetDefaultAttrChange(1, kAttrProtected, 0), 0);
  Refuse(kEventSheetsDelete, 1);
  EXPECT_EQ(SheetsDelete(1, 1, 0), 0);
  EXPECT_EQ(FileLastSheet(0), 2) << "taken over";
  Refuse(kEventSheetsDelete, 0);
  const RangeDesc notPlain{};
  EXPECT_EQ(SheetsDeleteArg(&notPlain), 9313);
  const RangeDesc sheetB = Range(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(SheetsDeleteArg(&sheetB), 0);
  EXPECT_EQ(FileLastSheet(0), 1);
  EXPECT_EQ(Get(At(0, 0, 1)), "");
}

TEST_F(StructCmds, SheetInsertionLimitAndHook) {
  // Sheets 0-250 in use: 5 more fit, 6 do not.
  ASSERT_EQ(SheetsInsert(0, 250, 1), 0);
  ASSERT_EQ(LastSheetOfAll(), 250);
  EXPECT_EQ(SheetsInsert(0, 6, 1), 9499);
  EXPECT_EQ(LastSheetOfAll(), 250);
  Refuse(kEventSheetsInsert, 1);
  EXPECT_EQ(SheetsInsert(0, 1, 1), 0);
  EXPECT_EQ(LastSheetOfAll(), 250) << "taken over: nothing inserted";
  Refuse(kEventSheetsInsert, 0);
  EXPECT_EQ(SheetsInsert(0, 5, 1), 0);
  EXPECT_EQ(LastSheetOfAll(), 255);
}

// New sheets next to a named sheet continue its name as a series, after it
// or before it; next to an unnamed sheet, or a name that takes no series,
// they stay unnamed.
TEST_F(StructCmds, NewSheetsContinueTheirNeighboursName) {
  struct Case {
    const char* name;
    int after;
    int count;
    std::vector<std::string> want;   // the new sheets' names, first to last
  } cases[] = {
      {"Jan", 1, 3, {"Feb", "Mar", "Apr"}},
      {"NOV", 1, 3, {"DEC", "JAN", "FEB"}},      // wraps, in the name's case
      {"friday", 1, 2, {"saturday", "sunday"}},
      {"Qtr 3", 1, 3, {"Qtr 4", "Qtr 1", "Qtr 2"}},
      // Before it: backwards and never below 0; the name the file has
      // already is left out.
      {"Year 1", 0, 3, {"Year 2", "", "Year 0"}},
      {"Region 65534", 1, 2, {"Region 65535", "Region 65536"}},
      {"Region 99999", 1, 1, {""}},               // not below 65,536: plain text
      {"b", 1, 2, {"c", "d"}},
      {"Mar", 0, 2, {"Jan", "Feb"}},
      {"2024 plan", 1, 1, {"2025 plan"}},
      {"Sales", 1, 2, {"", ""}},                  // no series
      {"Figures 123456", 1, 1, {""}},             // six digits: plain text
      {"", 1, 1, {""}},                           // an unnamed neighbour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SheetsInsert(0, 0 + 1, 1), 0);   // a sheet to name, B
    ASSERT_EQ(SheetSetName(1, c.name), 0);
    const int position = 1;
    ASSERT_EQ(SheetsInsert(position, c.count, c.after), 0);
    const int first = c.after ? position + 1 : position;
    for (int k = 0; k < c.count; ++k) {
      const char* got = SheetNameOf(first + k);
      EXPECT_EQ(got != nullptr ? std::string(got) : std::string(), c.want[size_t(k)]) << "new sheet " << k;
    }
    EXPECT_EQ(SheetsDelete(1, FileLastSheet(0), 0), 0);
  }
}

TEST_F(StructCmds, TheHostServicesReachTheCommands) {
  Put(At(0, 3), "5");
  const RangeDesc rows = Range(0, 0, 0, 1);
  const RangeDesc* p = &rows;
  hostcall::Pack<const void*> pack(p);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kRowsInsertWhole), pack.count, pack.words), 0u);
  EXPECT_EQ(Get(At(0, 5)), "5");
  hostcall::Pack<const void*, int16_t> flagged(p, int16_t(0));
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kRowsDeleteFlag), flagged.count, flagged.words), 0u);
  EXPECT_EQ(Get(At(0, 3)), "5");
  hostcall::Pack<int16_t, int16_t, int16_t> sheets(0, 1, 1);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kSheetsInsert), sheets.count, sheets.words), 0u);
  EXPECT_EQ(FileLastSheet(0), 1);
  EXPECT_EQ(HostServiceDirect(int16_t(hs::kSheetsDelete), sheets.count, sheets.words), 0u);
  EXPECT_EQ(FileLastSheet(0), 0);
}

TEST_F(StructCmds, TheInsertKeywordsTakeACount) {
  Put(At(3, 0), "5");
  Put(At(1, 9), "6");
  auto run = [](CellAddr at, const char* text) {
    ASSERT_EQ(CellPutLabel(at, text, '\''), 0);
    ASSERT_EQ(MacroStartAt(at), 0);
    for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
    EXPECT_FALSE(MacroRunning());
  };
  // Two columns at column C (keyword 3877): D1 goes to F1.
  run(At(0, 0), "{INSERT-COLUMNS C1,2}");
  EXPECT_EQ(Get(At(5, 0)), "5");
  EXPECT_EQ(Get(At(3, 0)), "");
  // One row at row 5 without a count (keyword 3878): B10 goes to B11.
  run(At(0, 1), "{INSERT-ROWS B5}");
  EXPECT_EQ(Get(At(1, 10)), "6");
  // Three columns from column IT pass the last column: nothing moves.
  run(At(0, 2), "{INSERT-COLUMNS IT1,3}");
  EXPECT_EQ(Get(At(5, 0)), "5");
}

TEST_F(StructCmds, AnEditedFileIsSavedAndReadBack) {
  char host[512];
  std::snprintf(host, sizeof host, "%s/SCM%05d", DosPathToHostString("C:\\").c_str(), int(getpid() % 100000));
  ASSERT_TRUE(mkdir(host, 0755) == 0 || errno == EEXIST);
  std::snprintf(host + std::strlen(host), 64, "/EDIT.VW4");
  char dos[260];
  ASSERT_EQ(DosPathFromHost(host, dos, sizeof dos), 0);
  PathObj path;
  ASSERT_EQ(PathFromText(&path, dos), 0);
  Put(At(1, 10), "7");
  Put(At(2, 0), "+B11*2");
  const RangeDesc rows = Range(0, 2, 0, 4);
  ASSERT_EQ(RowsInsert(&rows, 0), 0);
  const RangeDesc cols = Range(0, 0, 0, 0);
  ASSERT_EQ(ColumnsDelete(&cols, 0), 0);
  ASSERT_EQ(Get(At(0, 13)), "7");
  ASSERT_EQ(WksSaveToPath(0, &path, 4096), 0);
  CellStoreClearAll();
  ASSERT_EQ(FileOpenByName(dos), 0);
  ASSERT_EQ(FileRetrieve(dos, nullptr), 0);
  FileOpenCurrentClose();
  const int16_t file = FileBySheet(0);
  ASSERT_GE(file, 0);
  EXPECT_EQ(Get(At(0, 13)), "7");
  EXPECT_EQ(Get(At(1, 0)), "+A14*2");
  EXPECT_EQ(Value(At(1, 0)), 14);
  unlink(host);
  *std::strrchr(host, '/') = 0;
  rmdir(host);
}

TEST_F(StructCmds, CellsInsideRangeAndLabelsWrittenOnlyWhenChanged) {
  Put(At(2, 2), "1");
  Put(At(3, 3), "2");
  const RangeDesc box = Range(0, 0, 3, 3), small = Range(0, 0, 2, 2), wide = Range(0, 0, 9, 9);
  EXPECT_EQ(CellsInsideRange(&box, &wide), 1);
  EXPECT_EQ(CellsInsideRange(&small, &wide), 0);
  ASSERT_EQ(CellPutLabel(At(5, 5), "same", '\''), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  UndoMarkCommandStart();
  const int before = UndoEntryCount();
  EXPECT_EQ(CellPutLabelIfChanged(At(5, 5), "same", '\''), 0);
  EXPECT_EQ(UndoEntryCount(), before) << "nothing written";
  EXPECT_EQ(CellPutLabelIfChanged(At(5, 5), "same", 0), 0) << "no prefix asked: the text decides";
  EXPECT_EQ(UndoEntryCount(), before);
  EXPECT_EQ(CellPutLabelIfChanged(At(5, 5), "other", '\''), 0);
  EXPECT_EQ(Get(At(5, 5)), "other");
}

// The Insert and Delete dialog's six controls: the columns, rows and partial
// check boxes, the range and the sheet count texts, and the after box.
struct DialogState {
  int checks[6];
  std::string texts[6];
};
DialogState g_dialog;
constexpr int kTestClass = 77;
int32_t DialogClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr || control->id > 5) return 0;
  if (message == 1024) return g_dialog.checks[control->id];
  if (message == kDlgGetText) std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", g_dialog.texts[control->id].c_str());
  return 0;
}

std::vector<uint16_t> g_shown;
int RecordShown(const ErrorShowRequest* r) {
  g_shown.push_back(r->message);
  return 1;
}
const ErrorUi kShownRecorder = {RecordShown, nullptr, nullptr, nullptr, nullptr};

TEST_F(StructCmds, TheDialogInsertsAndDeletesWhatItsBoxesSay) {
  const DlgClassProc previous = DlgClassProcSet(kTestClass, DialogClassProc);
  const ErrorUi* ui = ErrorUiSet(&kShownRecorder);
  g_shown.clear();
  DlgControl controls[6];
  DlgControl* list[6];
  for (int i = 0; i < 6; ++i) {
    std::memset(&controls[i], 0, sizeof controls[i]);
    controls[i].classNumber = kTestClass;
    controls[i].id = uint16_t(i);
    list[i] = &controls[i];
  }
  DlgCommandArgs args{nullptr, 6, list};
  Put(At(0, 4), "5");
  Put(At(3, 0), "6");
  struct Case {
    const char* what;
    uint16_t id;
    int columns, rows, partial, after;
    const char* range;
    const char* count;
  } cases[] = {
      {"two rows at row 5", 1737, 0, 1, 0, 0, "A5..A6", ""},
      {"a column at column B", 1737, 1, 0, 0, 0, "B1", ""},
      {"two sheets after the range's sheet", 1737, 0, 0, 0, 1, "A1", "2"},
      {"the rows deleted again", 1738, 0, 1, 0, 0, "A:A5..A:A6", ""},
      {"the second sheet deleted", 1738, 0, 0, 0, 0, "B:A1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_dialog = DialogState{{c.columns, c.rows, c.partial, 0, 0, c.after}, {"", "", "", c.range, c.count, ""}};
    g_shown.clear();
    EXPECT_EQ(InsertDeleteApply(&args, c.id), 0);
    EXPECT_EQ(g_shown, std::vector<uint16_t>{}) << "no failure shown";
  }
  EXPECT_EQ(Get(At(0, 4)), "5");
  EXPECT_EQ(Get(At(4, 0)), "6");
  EXPECT_EQ(FileLastSheet(0), 1);
  // A sealed file refuses with 9284, shown; nothing moves.
  ASSERT_EQ(SheetGoTo(0), 0);
  ASSERT_EQ(FileSetSealed(0, 1, "pw", 0), 0);
  g_dialog = DialogState{{0, 1, 0, 0, 0, 0}, {"", "", "", "A1", "", ""}};
  g_shown.clear();
  EXPECT_EQ(InsertDeleteApply(&args, 1737), 0);
  EXPECT_EQ(g_shown, std::vector<uint16_t>{9284});
  EXPECT_EQ(Get(At(0, 4)), "5");
  ASSERT_EQ(FileSetSealed(0, 0, "pw", 0), 0);
  ErrorUiSet(ui);
  DlgClassProcSet(kTestClass, previous);
}

TEST_F(StructCmds, ReferencesInsideARangeGrowWithIt) {
  RangeDesc d = Range(1, 1, 1, 4);
  void* inside = RangeRecordGet(&d, 0, 0, 1);
  ASSERT_NE(inside, nullptr);
  RangeDesc o = Range(5, 1, 5, 4);
  void* outside = RangeRecordGet(&o, 0, 0, 1);
  ASSERT_NE(outside, nullptr);
  // The references ending inside B2..B10 move their end two rows on.
  const RangeDesc range = Range(1, 1, 1, 9);
  ASSERT_EQ(RangeRefsShift(&range, 2, 1), 0);
  RangeDesc now{};
  RangeRecordCopy(&now, inside);
  EXPECT_EQ(CellAddr(now.start), At(1, 1));
  EXPECT_EQ(CellAddr(now.end), At(1, 6));
  RangeRecordCopy(&now, outside);
  EXPECT_EQ(CellAddr(now.start), At(5, 1));
  EXPECT_EQ(CellAddr(now.end), At(5, 4));
}

TEST_F(StructCmds, SheetInsertionIsUndone) {
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  Put(At(0, 0, 1), "3");
  Put(At(1, 0, 0), "+B:A1");
  BeginCommand();
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  EXPECT_EQ(FileLastSheet(0), 3);
  EXPECT_EQ(Get(At(0, 0, 3)), "3");
  EXPECT_EQ(Get(At(1, 0, 0)), "+D:A1");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileLastSheet(0), 1);
  EXPECT_EQ(Get(At(0, 0, 1)), "3");
  EXPECT_EQ(Get(At(1, 0, 0)), "+B:A1");
  EXPECT_EQ(Value(At(1, 0, 0)), 3);
}

// Sheets deleted and brought back by Undo: their cells and formulas, the
// formulas on other sheets that referred to them, range names into them,
// their formats, names and the view; the later sheets move back. A second
// deletion dropped with the journal frees what the journal kept.
struct SheetRun {
  int first, count;
};
class SheetDeletionUndo : public StructCmds, public ::testing::WithParamInterface<SheetRun> {};

TEST_P(SheetDeletionUndo, EverythingComesBack) {
  const SheetRun c = GetParam();
  {
    // Five sheets A-E, each with its number in A1 and a name; C's cell is
    // bold, C holds a formula into E and a range name covers C..D.
    ASSERT_EQ(SheetsInsert(0, 4, 1), 0);
    ASSERT_EQ(FileLastSheet(0), 4);
    const char* names[] = {"north", "south", "east", "west", "centre"};
    for (unsigned s = 0; s < 5; ++s) {
      Put(At(0, 0, s), std::to_string(s + 1));
      ASSERT_EQ(SheetSetName(int(s), names[s]), 0);
    }
    Put(At(1, 0, 0), "+C:A1*10+E:A1");
    Put(At(1, 0, 2), "+E:A1+A1");
    Put(At(2, 0, 4), "@SUM(C:A1..D:A1)");
    ASSERT_EQ(RangeNameDefine(0, "SPAN", At(0, 0, 2), At(0, 0, 3), 0, nullptr), 0);
    NameItemData* spanItem = nullptr;
    ASSERT_TRUE(RangeNameFind("SPAN", 0, &spanItem));
    Put(At(3, 0, 0), "@SUM(SPAN)");
    const RangeDesc bold = Range(0, 0, 0, 0, 2, 2);
    ASSERT_EQ(RangeChangeAttrs(&bold, 0x7FF, 0x12), 0);
    const uint32_t word = CellAttrWordResolved(At(0, 0, 2));
    ASSERT_NE(word, CellAttrWordResolved(At(0, 0, 1)));
    ASSERT_EQ(Value(At(1, 0, 0)), 35);
    const int formulas = int(g_formulaCount);
    ASSERT_EQ(SheetGoTo(c.first), 0);

    BeginCommand();
    ASSERT_EQ(SheetsDelete(c.first, c.count, 0), 0);
    EXPECT_EQ(FileLastSheet(0), 4 - c.count);
    const int after = c.first + c.count;
    if (after <= 4) {
      EXPECT_EQ(Get(At(0, 0, unsigned(c.first))), std::to_string(after + 1)) << "later sheets move down";
    }

    ASSERT_EQ(UndoPerform(), 0);
    EXPECT_EQ(FileLastSheet(0), 4);
    for (unsigned s = 0; s < 5; ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(Get(At(0, 0, s)), std::to_string(s + 1));
      const char* n = SheetNameOf(int(s));
      EXPECT_EQ(n != nullptr ? std::string(n) : std::string(), names[s]);
    }
    EXPECT_EQ(Get(At(1, 0, 0)), "+C:A1*10+E:A1");
    EXPECT_EQ(Get(At(1, 0, 2)), "+E:A1+A1");
    // A range that is exactly a name's shows as the name.
    EXPECT_EQ(Get(At(2, 0, 4)), "@SUM(SPAN)");
    EXPECT_EQ(Get(At(3, 0, 0)), "@SUM(SPAN)");
    RangeDesc named{};
    ASSERT_TRUE(RangeNameFind("SPAN", 0, &spanItem));
    RangeRecordCopy(&named, spanItem->record);
    EXPECT_EQ(CellAddr(named.start), At(0, 0, 2));
    EXPECT_EQ(CellAddr(named.end), At(0, 0, 3));
    EXPECT_EQ(int(g_formulaCount), formulas) << "every formula back in the chain";
    EXPECT_EQ(Value(At(1, 0, 0)), 35);
    EXPECT_EQ(Value(At(1, 0, 2)), 8);
    EXPECT_EQ(Value(At(2, 0, 4)), 7);
    EXPECT_EQ(Value(At(3, 0, 0)), 7);
    EXPECT_EQ(CellAttrWordResolved(At(0, 0, 2)), word) << "the format came back";
    // Once the recalculation sees the restored cells, a change on a
    // restored sheet reaches the formulas that depend on it.
    Put(At(0, 0, 4), "50");
    EXPECT_EQ(Value(At(1, 0, 0)), 80);
    EXPECT_EQ(Value(At(1, 0, 2)), 53);

    // Deleted again and the journal dropped: the sheets are gone for good
    // and what the journal kept of them is freed.
    // The file's cell pool holds the cells and the sheets' records.
    const uint16_t cellPool = g_sheetCellTable[c.first].poolId;
    ASSERT_NE(cellPool, 0);
    DWORD total = 0, usedBefore = 0, usedAfter = 0;
    PoolStatsOf(cellPool, &total, &usedBefore);
    BeginCommand();
    ASSERT_EQ(SheetsDelete(c.first, c.count, 0), 0);
    UndoClear(1);
    PoolStatsOf(cellPool, &total, &usedAfter);
    EXPECT_LT(usedAfter, usedBefore) << "the deleted sheets' cells were freed";
    EXPECT_EQ(FileLastSheet(0), 4 - c.count);
    EXPECT_EQ(UndoPerform(), 9491);
  }
}
// One sheet inside, several, the last, and all but the last; the file's
// first sheet with the others.
INSTANTIATE_TEST_SUITE_P(Runs, SheetDeletionUndo,
                         ::testing::Values(SheetRun{2, 1}, SheetRun{1, 3}, SheetRun{4, 1}, SheetRun{2, 2},
                                           SheetRun{0, 4}),
                         [](const ::testing::TestParamInfo<SheetRun>& info) {
                           return "From" + std::to_string(info.param.first) + "Count" + std::to_string(info.param.count);
                         });

// A file closed and brought back by Undo: the first, the middle or the last
// of three. Its cells, formulas, range name and format come back with its
// record, its window and its place in the sheet order; the files after it
// move back up. Closed again and the journal dropped, its pool goes.
class FileCloseUndo : public StructCmds, public ::testing::WithParamInterface<int> {};

TEST_P(FileCloseUndo, TheClosedFileComesBackWhole) {
  const int closed = GetParam();
  // Three files, one sheet each: the first file and two made after it.
  int16_t ids[3] = {CurrentFile(), -1, -1};
  const char* names[] = {nullptr, "UNDOCLB", "UNDOCLC"};
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(FileNewAfter(names[i]), 0);
    ids[i] = CurrentFile();
    ASSERT_NE(ids[i], ids[i - 1]);
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(FileFirstSheet(ids[i]), i);
    Put(At(0, 0, unsigned(i)), std::to_string(i + 1));
    Put(At(0, 1, unsigned(i)), "+A1*10");
  }
  const int16_t id = ids[closed];
  const unsigned sheet = unsigned(closed);
  ASSERT_EQ(RangeNameDefine(id, "KEPT", At(0, 0, sheet), At(0, 1, sheet), 0, nullptr), 0);
  const RangeDesc bold = Range(0, 0, 0, 0, sheet, sheet);
  ASSERT_EQ(RangeChangeAttrs(&bold, 0x7FF, 0x12), 0);
  const uint32_t word = CellAttrWordResolved(At(0, 0, sheet));
  ASSERT_EQ(DocInfoStoreText(id, 0, "Budget"), 0);
  const int pools = PoolCount();
  const int windows = WorksheetWindowCount();

  BeginCommand();
  const RangeDesc file = Range(0, 0, 0, 0, sheet, sheet);
  ASSERT_EQ(FileCloseRange(&file), 0);
  ASSERT_EQ(FileCount(), 2);
  ASSERT_FALSE(FileIdExists(id));
  EXPECT_EQ(WorksheetWindowCount(), windows - 1);
  for (int i = closed + 1; i < 3; ++i) EXPECT_EQ(FileFirstSheet(ids[i]), i - 1) << "later files move down";

  ASSERT_EQ(UndoPerform(), 0);
  ASSERT_TRUE(FileIdExists(id));
  EXPECT_EQ(FileCount(), 3);
  EXPECT_EQ(WorksheetWindowCount(), windows) << "the file comes back in a window of its own";
  EXPECT_EQ(PoolCount(), pools);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FileFirstSheet(ids[i]), i);
    EXPECT_EQ(Get(At(0, 0, unsigned(i))), std::to_string(i + 1));
    EXPECT_EQ(Get(At(0, 1, unsigned(i))), "+A1*10");
    EXPECT_EQ(Value(At(0, 1, unsigned(i))), (i + 1) * 10);
  }
  NameItemData* kept = nullptr;
  ASSERT_TRUE(RangeNameFind("KEPT", id, &kept));
  RangeDesc named{};
  RangeRecordCopy(&named, kept->record);
  EXPECT_EQ(CellAddr(named.start), At(0, 0, sheet));
  EXPECT_EQ(CellAddr(named.end), At(0, 1, sheet));
  EXPECT_EQ(CellAttrWordResolved(At(0, 0, sheet)), word) << "the format came back";
  bool text = false;
  const auto& info = FileLookup(id)->docInfo;   // packed: its texts are read by index
  for (size_t i = 0; i < sizeof info.texts / sizeof info.texts[0]; ++i) {
    const char* t = info.texts[i];
    text = text || (t != nullptr && std::string(t) == "Budget");
  }
  EXPECT_TRUE(text) << "the document text came back with the record";
  // Its cells take changes as before, in its own pool.
  Put(At(0, 0, sheet), "50");
  EXPECT_EQ(Value(At(0, 1, sheet)), 500);
  EXPECT_EQ(PoolCount(), pools);

  BeginCommand();
  ASSERT_EQ(FileCloseRange(&file), 0);
  EXPECT_EQ(PoolCount(), pools) << "the journal keeps the closed file's cells";
  UndoClear(1);
  EXPECT_EQ(PoolCount(), pools - 1) << "the closed file's pool outlived the journal";
  EXPECT_EQ(UndoPerform(), 9491);
  for (int i = 0, at = 0; i < 3; ++i) {
    if (i == closed) continue;
    EXPECT_EQ(Get(At(0, 0, unsigned(at))), std::to_string(i + 1));
    EXPECT_EQ(Value(At(0, 1, unsigned(at))), (i + 1) * 10);
    ++at;
  }
}
std::string WhichFile(const ::testing::TestParamInfo<int>& info) {
  static const char* const which[] = {"First", "Middle", "Last"};
  return which[info.param];
}
INSTANTIATE_TEST_SUITE_P(Files, FileCloseUndo, ::testing::Values(0, 1, 2), WhichFile);

}  // namespace
