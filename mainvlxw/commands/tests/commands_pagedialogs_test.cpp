// The document-information, go-to, print-title and defaults dialogs'
// commands in the started program, over controls that answer as the
// dialogs' fields do: what reaches the current file, the cell pointer, the
// print layout and the settings file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "dialog_fakes.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange_fixture.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pagesettings.h"
#include "pointermove.h"
#include "settings.h"
#include "view.h"

namespace {

using dialogtest::FieldProc;
using dialogtest::kFieldClass;

// The started program's fixture with field controls laid over it. KeepShown swaps the error
// interface and returns the old one, so messages land in dialogtest::shown and TearDown has to
// hand the old one back before the base class takes its own set-up down.
class PageDialogs : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    dialogtest::fields.clear();
    savedUi_ = dialogtest::KeepShown();
    previous_ = DlgClassProcSet(kFieldClass, FieldProc);
    dialogtest::MakeControls(controls_, kControls, kFieldClass);
  }
  void TearDown() override {
    DlgClassProcSet(kFieldClass, previous_);
    ErrorUiSet(savedUi_);
    ExchangeProgram::TearDown();
  }
  int32_t Run(uint16_t id, int count) {
    std::vector<DlgControl*> list;
    // Controls 0 to count - 1 are passed in order, so count may not exceed kControls. A command
    // that takes a literal needs a list of its own, as the margin test builds.
    for (int i = 0; i < count; ++i) list.push_back(&controls_[i]);
    DlgCommandArgs args{nullptr, static_cast<uint16_t>(count), list.data()};
    return SheetContextHandler(nullptr, 3, id, reinterpret_cast<LPARAM>(&args));
  }
  static constexpr int kControls = 10;
  DlgControl controls_[kControls];
  DlgClassProc previous_ = nullptr;
  const ErrorUi* savedUi_ = nullptr;
};

std::string DocText(int type) {
  const DocInfoBlock* b = DocInfoRecord(CurrentFile());
  static const int kSlot[] = {0, 1, 2, 3, 4};
  // A missing record and a missing text both read as "", so an empty answer does not tell them
  // apart from a cleared field. type must be 0 to 4.
  return b != nullptr && b->texts[kSlot[type]] != nullptr ? b->texts[kSlot[type]] : "";
}

}  // namespace

TEST_F(PageDialogs, DocumentInformationGoesToItsFieldsAndMarksTheFileChanged) {
  const char* typed[5] = {"Title", "Subject", "Author", "Keywords", "A comment"};
  for (int i = 0; i < 5; ++i) dialogtest::fields[uint16_t(i)].text = typed[i];
  // The changed mark is taken off first, so that finding it set afterwards is the command's doing.
  FileResetChanged(CurrentFile());
  EXPECT_EQ(Run(1795, 5), 0);
  // Controls 0-4 hold fields 1, 2, 3, 0 and 4.
  EXPECT_EQ(DocText(1), "Title");
  EXPECT_EQ(DocText(2), "Subject");
  EXPECT_EQ(DocText(3), "Author");
  EXPECT_EQ(DocText(0), "Keywords");
  EXPECT_EQ(DocText(4), "A comment");
  EXPECT_NE(FileIsChanged(CurrentFile()), 0);
  // The comment comes back into the show command's control; an emptied
  // field is cleared.
  dialogtest::fields.clear();
  EXPECT_EQ(Run(1796, 1), 0);
  EXPECT_EQ(dialogtest::fields[0].set, "A comment");
  dialogtest::fields[3].text = "";
  dialogtest::fields[0].text = "Title";
  // Control 3 feeds field 0, the keywords, so the empty text there has to replace what the first
  // run stored.
  EXPECT_EQ(Run(1795, 5), 0);
  EXPECT_EQ(DocText(0), "");
  EXPECT_TRUE(dialogtest::shown.empty());
}

TEST_F(PageDialogs, GoToMovesThePointerOrSetsTheMessage) {
  dialogtest::fields[0].text = "C5";
  EXPECT_EQ(Run(1685, 1), 0);
  // Cell counts from 0: C5 is column 2, row 4.
  EXPECT_EQ(CellPointerAddress(), Cell(2, 4));
  dialogtest::fields[0].text = "no such name";
  // An unknown name comes back as kErrorInRecord with the message left in the error record, and
  // the pointer keeps its place.
  EXPECT_EQ(Run(1685, 1), kErrorInRecord);
  EXPECT_NE(ErrorRecord()->message, 0);
  EXPECT_EQ(CellPointerAddress(), Cell(2, 4));
}

TEST_F(PageDialogs, TitleRangesReachThePrintLayout) {
  ASSERT_NE(CurrentFormatSet, nullptr);
  dialogtest::fields[0].text = "A1..IV2";
  dialogtest::fields[1].text = "A1..B8192";
  EXPECT_EQ(Run(1787, 2), 0);
  // Control 0 gives the title rows and control 1 the title columns. Bounds count from 0, so
  // A1..IV2 ends at row 1 and A1..B8192 at column 1, row 8191.
  const PageSettings& p = CurrentFormatSet->page;
  EXPECT_EQ(p.titleRows.startRow, 0);
  EXPECT_EQ(p.titleRows.endRow, 1);
  EXPECT_EQ(p.titleColumns.endColumn, 1);
  EXPECT_EQ(p.titleColumns.endRow, 8191);
  // A range that does not parse is shown and leaves the titles.
  dialogtest::fields[0].text = "nowhere";
  EXPECT_EQ(Run(1787, 2), 0);
  EXPECT_EQ(dialogtest::shown.size(), 1u);
  EXPECT_EQ(CurrentFormatSet->page.titleRows.endRow, 1);
}

TEST_F(PageDialogs, MarginsAndHeaderReachThePrintLayout) {
  ASSERT_NE(CurrentFormatSet, nullptr);
  dialogtest::fields[0].text = "2in";
  // The literal 2 takes the place of a control pointer and picks the left margin; Run passes real
  // controls only, hence the hand-made list. 2in becomes 2000, a thousandth of an inch per unit.
  std::vector<DlgControl*> list = {&controls_[0], reinterpret_cast<DlgControl*>(uintptr_t(2))};
  DlgCommandArgs margin{nullptr, 2, list.data()};
  EXPECT_EQ(SheetContextHandler(nullptr, 3, 1769, reinterpret_cast<LPARAM>(&margin)), 0);
  EXPECT_EQ(CurrentFormatSet->page.left, 2000);
  dialogtest::fields[1].text = "Budget";
  dialogtest::fields[2].text = "Page #";
  dialogtest::fields[0].text = "";
  dialogtest::fields[6].selection = 1;
  EXPECT_EQ(Run(1744, 8), 0);
  EXPECT_STREQ(CurrentFormatSet->header, "Budget||Page #");
  EXPECT_TRUE(dialogtest::shown.empty());
}

TEST_F(PageDialogs, DefaultsAreWrittenToTheSettings) {
  dialogtest::fields[0].text = "Arial";
  dialogtest::fields[1].text = "14";
  EXPECT_EQ(Run(1791, 2), 0);
  char face[40] = "";
  IniGetString("STYLE DEFAULTS", "DefaultFont", "", face, sizeof face);
  EXPECT_STREQ(face, "Arial");
  EXPECT_EQ(IniGetInt("STYLE DEFAULTS", "DefaultSize", 0), 14);

  // Grid off (3), tabs off (2), the rest on; colour list 4, ratio list 1,
  // frame type typed in 8.
  for (uint16_t i : {0, 5, 6, 7}) dialogtest::fields[i].check = 1;
  dialogtest::fields[4].selection = 12;
  dialogtest::fields[1].selection = 2;
  dialogtest::fields[8].text = "3";
  EXPECT_EQ(Run(1790, 9), 0);
  // The fallback 9 is neither 0 nor 1, so a switch that was not written fails the check instead of
  // passing by chance; the numbers further down fall back to 0 for the same reason.
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "grid_on", 9), 0);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "worksheet_tabs", 9), 0);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "worksheet_frame", 9), 1);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "scroll_bars", 9), 1);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "grid_color", 0), 12);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "screen_ratio", 0), 2);
  EXPECT_EQ(IniGetInt("VIEW DEFAULTS", "frame_type", 0), 3);
}
