// The control panel's long prompt (the caption it is shown in, its undo
// record, the area the panel grows into) and a file opened in the started
// program, which comes in with its display records and its fonts.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "celladdr.h"
#include "cellwrite.h"
#include "classicpanel.h"
#include "fileopen.h"
#include "filehandle.h"
#include "filesave.h"
#include "fmtstate.h"
#include "longprompt.h"
#include "menus.h"
#include "openfile.h"
#include "panellines.h"
#include "panelout.h"
#include "pathobj.h"
#include "pointermove.h"
#include "redisplay.h"
#include "rangedesc.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "undo.h"
#include "view.h"
#include "view_fixture.h"
#include "viewrec.h"
#include "workdir.h"

// The frame window (the shell's record).
#include "wincontext.h"

namespace {

// The arguments run column, sheet, row; the sheet is fixed at 0 here, so a test that needs another
// sheet calls MakeCellAddr itself.
CellAddr At(int column, int row) { return MakeCellAddr(static_cast<unsigned>(column), 0, static_cast<unsigned>(row)); }
// A failed ASSERT returns from this helper, not from the test that called it, so the calling test
// runs on after the failure.
void Label(int column, int row, const char* text) { ASSERT_EQ(CellPutLabel(At(column, row), text, '\''), 0); }

// What value holds depends on kind: the length of the text for "text", the number of lines from
// line on for "clear".
struct PanelCall {
  std::string kind;
  int line, value;
};
std::vector<PanelCall> g_panel;
void LogColour(int) {}
void LogFill(int, int, int, int) {}
void LogText(int, int line, const char*, int n) { g_panel.push_back({"text", line, n}); }
int LogMeasure(const char*, int n) { return 8 * n; }
void LogEnd() {}
void LogClear(int first, int count) { g_panel.push_back({"clear", first, count}); }
// The table is filled by position, so the order must match the fields of PanelOutputOps. Text and
// clear calls are logged; the other routines given here do nothing, except the measure, which
// counts 8 for every character.
const PanelOutputOps kLogged{LogColour, LogFill, LogText, LogMeasure, nullptr, LogEnd, nullptr, LogClear, nullptr};

class Services : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
  }
  // GoogleTest runs this after a failed ASSERT too, so the logging table, an open area or a prompt
  // left by a broken test does not reach the next one. The base class comes last, as it came first
  // in SetUp.
  void TearDown() override {
    PanelOutputOpsSet(nullptr);
    LongPromptAreaClose();
    LongPromptClear();
    ViewProgram::TearDown();
  }
  SheetViewPos* Position() { return SheetPositionSelect(0, 0); }
};

// ------------------------------------------------------------ the long prompt

TEST_F(Services, TheLongPromptGoesToTheCaptionAndIsClearedAgain) {
  const HWND frame = FrameRec()->frame;
  ASSERT_NE(frame, 0);
  ASSERT_EQ(LongPromptSet("Enter the rate of the loan, then press Enter"), 0);
  EXPECT_EQ(LongPromptKind(), kLongPromptText);
  EXPECT_STREQ(LongPromptText(), "Enter the rate of the loan, then press Enter");
  EXPECT_EQ(CaptionTextShown(), 1);
  ASSERT_NE(CaptionTextDrawn(), nullptr);
  EXPECT_STREQ(CaptionTextDrawn(), "Enter the rate of the loan, then press Enter");
  const std::string shot = std::string(VLX_TEST_TMP) + "/long_prompt.png";
  EXPECT_TRUE(UserCaptureWindowPng(frame, shot.c_str()));
  // A message number shows its text; the prompt keeps its own copy of a text.
  ASSERT_EQ(LongPromptSetId(2), 0);
  EXPECT_EQ(LongPromptKind(), kLongPromptMessage);
  EXPECT_STREQ(LongPromptText(), TextById(2));
  std::string made(300, 'x');
  ASSERT_EQ(LongPromptSet(made.c_str()), 0);
  // Refilling with the same length reuses the string's buffer, so a prompt that had kept just the
  // caller's pointer would now read y's.
  made.assign(300, 'y');
  EXPECT_EQ(std::string(LongPromptText()), std::string(kLongPromptTextMax, 'x')) << "cut to its 256 bytes, not the caller's";
  // The refresh marks it drawn; a set clears the mark.
  LongPromptRefresh();
  EXPECT_NE(g_currentView.flags[1] & kView2PromptDrawn, 0);
  ASSERT_EQ(LongPromptClear(), 0);
  EXPECT_EQ(LongPromptKind(), kLongPromptNone);
  EXPECT_STREQ(LongPromptText(), "");
  EXPECT_EQ(CaptionTextShown(), 0);
  EXPECT_EQ(g_currentView.flags[1] & kView2PromptDrawn, 0);
}

TEST_F(Services, TheLongPromptIsRecordedForUndo) {
  ASSERT_EQ(LongPromptSet("old text"), 0);
  UndoEnable();
  UndoBeginCommand();
  // The mark is taken before both changes, so the rollback covers the entry of the set as well as
  // that of the clear.
  void* mark = UndoJournalHead();
  const int before = UndoEntryCount();
  ASSERT_EQ(LongPromptSet("new text"), 0);
  ASSERT_EQ(UndoEntryCount(), before + 1);
  ASSERT_EQ(LongPromptClear(), 0);
  EXPECT_EQ(UndoEntryCount(), before + 2);
  UndoRollbackTo(mark);
  LongPromptClear();
}

TEST_F(Services, TheLongPromptsAreaGrowsThePanelAndGivesTheViewBack) {
  ASSERT_EQ(PanelWidth(), 80);
  SheetViewPos* p = Position();
  p->pointerColumn = 2;
  p->pointerRow = 5;
  LongPromptAreaOpen();
  EXPECT_EQ(LongPromptAreaIsOpen(), 1);
  // With 513 characters on 80 columns the whole-number division gives 6, and the 3 usual lines
  // make 9. The unary plus turns a narrow field into an int, so a failure prints a number.
  EXPECT_EQ(+g_currentView.panelLines, 513 / 80 + 3);
  EXPECT_EQ(+g_currentView.panelLines, 9);
  EXPECT_NE(KeyModeWord() & kKeyModeLongPromptArea, 0);
  LongPromptAreaOpen();   // already open: the kept position stays
  p = Position();
  // Moving the pointer away from 2 and 5 makes the check after the close meaningful: those values
  // can come back only if the close restores them.
  p->pointerColumn = 7;
  p->pointerRow = 40;
  // The cell line clears what the area held before it writes.
  PanelOutputOpsSet(&kLogged);
  // Emptied once the logging table is in, so what is found below comes from the label and the cell
  // line.
  g_panel.clear();
  Label(0, 0, "x");
  ClassicCellLineWrite(At(0, 0));
  ASSERT_FALSE(g_panel.empty());
  bool areaCleared = false;
  for (const PanelCall& c : g_panel) areaCleared |= c.kind == "clear" && c.line == 3 && c.value == 6;
  EXPECT_TRUE(areaCleared);
  LongPromptAreaClose();
  EXPECT_EQ(LongPromptAreaIsOpen(), 0);
  EXPECT_EQ(+g_currentView.panelLines, 3);
  EXPECT_EQ(KeyModeWord() & kKeyModeLongPromptArea, 0);
  p = Position();
  EXPECT_EQ(p->pointerColumn, 2);
  EXPECT_EQ(p->pointerRow, 5);
  LongPromptAreaClose();   // closed: nothing
  EXPECT_EQ(+g_currentView.panelLines, 3);
}

// ------------------------------------------------------------ an opened file

TEST_F(Services, AnOpenedFileGetsItsDisplayRecordsAndItsFonts) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string written = std::string(home) + "/OPENREC.VW4";
  // A failed ASSERT skips the remove at the end, so an earlier run may have left its copy; without
  // this the check that the save wrote something could pass on the old one.
  std::remove(written.c_str());
  // FileNewAfter hands back a status and no id, so the new record is found as the one whose id was
  // not in the list before. If there is none, id stays -1 and the test stops.
  std::vector<int16_t> before;
  for (OpenFileRec* f = OpenFileList; f; f = f->next) before.push_back(f->id);
  ASSERT_EQ(FileNewAfter("C:\\OPENREC.VW4"), 0);
  int16_t id = -1;
  for (OpenFileRec* f = OpenFileList; f; f = f->next)
    if (std::find(before.begin(), before.end(), f->id) == before.end()) id = f->id;
  ASSERT_GE(id, 0);
  const unsigned sheet = unsigned(FileFirstSheet(id));
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, sheet, 0), "kept", '\''), 0);
  ASSERT_EQ(FileSaveOne(id), 0);
  {
    std::FILE* f = std::fopen(written.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "saved at " << written;
    std::fclose(f);
  }
  // A range of one cell on the file's first sheet is enough to name the file to close.
  RangeDesc r{kRangeDescType, 0, MakeCellAddr(0, sheet, 0), MakeCellAddr(0, sheet, 0)};
  ASSERT_EQ(FileCloseRange(&r), 0);
  // With the format set gone, the one found after the reopening must have been made by the
  // opening.
  EXPECT_EQ(FileFormatSet(id), nullptr);

  // As the open command does: the file is found and opened, read, closed.
  ASSERT_EQ(FileProbeByName("C:\\OPENREC.VW4"), 0);
  ASSERT_EQ(FileOpenAfter("C:\\OPENREC.VW4", ""), 0);
  FileOpenCurrentClose();
  PathObj opened{};
  ASSERT_EQ(PathFromText(&opened, "C:\\OPENREC.VW4"), 0);
  int16_t back = -1;
  // The id and the first sheet are looked up again by path, since the reopened file need not get
  // the numbers it had before.
  ASSERT_EQ(FileOpenIdByPath(&opened, &back), 1);
  const int first = FileFirstSheet(back);
  ASSERT_GE(first, 0);
  EXPECT_NE(SheetDisplayRecord(first), nullptr) << "the opened file's sheets have their display records";
  FormatSet* set = FileFormatSet(back);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->fontTable != nullptr) << "and its format set its fonts";
  EXPECT_STREQ(DisplayFormatFileName(), "C:\\OPENREC.VW4");
  EXPECT_EQ(DisplayLoadingState() & 0x02, 0) << "no longer busy reading";
  RangeDesc again{kRangeDescType, 0, MakeCellAddr(0, unsigned(first), 0), MakeCellAddr(0, unsigned(first), 0)};
  EXPECT_EQ(FileCloseRange(&again), 0);
  std::remove(written.c_str());
}

}  // namespace
