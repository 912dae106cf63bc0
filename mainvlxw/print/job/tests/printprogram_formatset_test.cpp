// Each file of the started program has its own format set: made as the file
// is created, in force while one of its sheets is the working sheet, gone
// when it closes; and a print job over the program's own file finds it.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "celltypes.h"
#include "filesave.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pagesettings.h"
#include "printjob.h"
#include "printjob_seams.h"
#include "ritext.h"
#include "view.h"
#include "viewrec.h"
#include "view_fixture.h"
#include "workdir.h"

namespace {

std::vector<uint16_t> g_messages;

HDC noPrinter(PageSettings*, const char*) { return 0; }
HDC noInfo(PageSettings*) { return 0; }
int zeroDc(HDC) { return 0; }
int zeroMetrics(HDC, PageSettings*) { return 0; }
int zero() { return 0; }
void nothing() {}
int zeroName(const char*) { return 0; }
void discard(const char*) {}
void message(uint16_t m, uint16_t) { g_messages.push_back(m); }
char* noName(char*, int) { return nullptr; }
int noMenu(const PanelMenuItem*) { return 0; }

// A machine without a printer: the job gets as far as asking for one.
const PrintJobSeams kNoPrinter = {noPrinter, zeroDc,   noInfo,   zeroMetrics, zero,     zeroDc,  zeroDc,
                                  zeroDc,    zeroDc,   zero,     zeroDc,      nothing,  zeroName, zeroName,
                                  discard,   message,  noName,   noMenu,      zero,     nothing};

std::string text(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

class ProgramFormatSets : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    g_messages.clear();
  }
  void TearDown() override {
    PrintJobSeamsSet(nullptr);
    ViewProgram::TearDown();
  }
  // The id of the file that was not open before.
  int16_t newFile(const char* name) {
    std::vector<int16_t> before;
    for (OpenFileRec* f = OpenFileList; f; f = f->next) before.push_back(f->id);
    // A run before left its file in the test's folder.
    char ext[16] = "";
    SaveExtensionGet(ext);
    DosDeleteFile((std::string(WorkingDirText()) + name + "." + ext).c_str());
    EXPECT_EQ(FileNewAfter(name), 0);
    for (OpenFileRec* f = OpenFileList; f; f = f->next)
      if (std::find(before.begin(), before.end(), f->id) == before.end()) {
        EXPECT_NE(FileFormatSet(f->id), nullptr);
        return f->id;
      }
    ADD_FAILURE() << "no new file";
    return -1;
  }
  void closeFile(int16_t id) {
    RangeDesc r{};
    r.type = kRangeDescType;
    r.start = r.end = MakeCellAddr(0, unsigned(FileFirstSheet(id)), 0);
    ASSERT_EQ(FileCloseRange(&r), 0);
  }
  // The print range the print menu makes from a selection.
  void printRange(FormatSet* set, int16_t file, int lastColumn, int lastRow) {
    auto** table = static_cast<void**>(FmtAllocJournaled(uint16_t(sizeof(void*) * (kPrintRangesMax + 1))));
    ASSERT_NE(table, nullptr);
    auto* d = static_cast<RangeDesc*>(FmtAllocJournaled(uint16_t(sizeof(RangeDesc))));
    ASSERT_NE(d, nullptr);
    const unsigned sheet = unsigned(FileFirstSheet(file));
    *d = RangeDesc{kRangeDescType, kRdBuilt, MakeCellAddr(0, sheet, 0), MakeCellAddr(unsigned(lastColumn), sheet, unsigned(lastRow))};
    PrintRangeSlotSet(table, 0, d);
    set->printRanges = table;
  }
};

TEST_F(ProgramFormatSets, ANewFileStartsItsOwnSetWithUnnamedStyles) {
  FormatSet* set = FileFormatSet(newFile("FMTSET1"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CurrentFormatSet, set);
  const std::string unnamed = text(3380), none = text(3379);
  for (int k = 0; k < kNamedStyleCount; ++k) {
    SCOPED_TRACE(k);
    const std::string want = (std::string(1, char('1' + k)) + ":" + unnamed).substr(0, kNamedStyleNameBytes - 1);
    EXPECT_EQ(std::string(set->styleNames[k]), want);
    EXPECT_EQ(std::string(set->styleDescriptions[k]), none.substr(0, kNamedStyleDescriptionBytes - 1));
    EXPECT_EQ(set->styleBytes[k], kNamedStyleNone);
  }
  PageSettings page;
  PageSettingsDefault(&page);
  EXPECT_EQ(std::memcmp(&set->page, &page, sizeof page), 0);
  EXPECT_EQ(+set->numbering.lastPage, 9999);
  EXPECT_TRUE(set->printRanges == nullptr || PrintRangeSlot(set->printRanges, 0) == nullptr);
}

TEST_F(ProgramFormatSets, EachFileHasItsSetAndClosingOneEndsOnlyIt) {
  const int16_t a = newFile("FMTSETA");
  FormatSet* setA = FileFormatSet(a);
  ASSERT_NE(setA, nullptr);
  std::strcpy(setA->header, "first");
  const int16_t b = newFile("FMTSETB");
  ASSERT_NE(a, b);
  FormatSet* setB = FileFormatSet(b);
  ASSERT_NE(setB, nullptr);
  ASSERT_NE(setA, setB);
  EXPECT_EQ(CurrentFormatSet, setB);
  // A new file does not inherit another file's page texts.
  EXPECT_STREQ(setB->header, "");
  closeFile(b);
  EXPECT_EQ(FileFormatSet(b), nullptr);
  EXPECT_NE(CurrentFormatSet, setB);
  EXPECT_EQ(FileFormatSet(a), setA);
  EXPECT_STREQ(setA->header, "first");
}

TEST_F(ProgramFormatSets, APrintJobOverTheProgramsOwnFileFindsSomethingToPrint) {
  const int16_t file = newFile("FMTSETP");
  ASSERT_NE(CurrentFormatSet, nullptr);
  ASSERT_EQ(CurrentFormatSet, FileFormatSet(file));
  PrintJobSeamsSet(&kNoPrinter);
  // Without a range the set is found and found empty.
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), -2);
  EXPECT_EQ(g_messages, std::vector<uint16_t>{4361});
  g_messages.clear();
  printRange(CurrentFormatSet, file, 2, 4);
  const int r = RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0);
  // The job reaches the printer (there is none here) instead of answering
  // that there is nothing to print.
  EXPECT_NE(r, -2);
  for (uint16_t m : g_messages) EXPECT_NE(m, 4361);
}

TEST_F(ProgramFormatSets, PageLayoutResetKeepsOnlyThePrintRange) {
  const int16_t file = newFile("FMTSETR");
  FormatSet* set = CurrentFormatSet;
  ASSERT_EQ(set, FileFormatSet(file));
  ASSERT_NE(set, nullptr);
  PageSettings* working = CurrentPageSettings();
  PageNumbering* numbering = CurrentPageNumbering();
  ASSERT_NE(working, nullptr);
  working->printRange = RangeBounds{1, 0, 2, 3, 0, 9};
  working->left = 1234;
  working->options = kPageGrid | kPageLandscape;
  numbering->firstPage = 5;
  numbering->lastPage = 7;
  numbering->startNumber = 3;
  numbering->copies = 2;
  numbering->further = 1;
  std::strcpy(set->header, "head");
  std::strcpy(set->footer, "foot");
  PageLayoutReset(1);
  PageSettings want;
  PageSettingsDefault(&want);
  want.printRange = RangeBounds{1, 0, 2, 3, 0, 9};
  EXPECT_EQ(std::memcmp(working, &want, sizeof want), 0);
  EXPECT_EQ(std::memcmp(&set->page, &want, sizeof want), 0);
  struct {
    int16_t got, want;
  } words[] = {{numbering->firstPage, 1},   {numbering->lastPage, 9999},      {numbering->startNumber, 1},
               {numbering->copies, 1},      {int16_t(numbering->further), 0}, {set->numbering.lastPage, 9999},
               {set->numbering.firstPage, 1}};
  for (auto& w : words) EXPECT_EQ(w.got, w.want);
  EXPECT_STREQ(set->header, "");
  EXPECT_STREQ(set->footer, "");
}

TEST_F(ProgramFormatSets, TheWorkingSheetPutsItsOwnFilesSetInForce) {
  const int16_t a = newFile("FMTSETW1");
  const int16_t b = newFile("FMTSETW2");
  FormatSet* setA = FileFormatSet(a);
  FormatSet* setB = FileFormatSet(b);
  ASSERT_NE(setA, nullptr);
  ASSERT_NE(setB, nullptr);
  ASSERT_EQ(CurrentFormatSet, setB);
  // Each file's pages are laid out apart: the working copy the print engine
  // reads follows the set put in force.
  setA->page.left = 1111;
  setB->page.left = 2222;
  struct {
    int16_t file;
    FormatSet* want;
  } steps[] = {{a, setA}, {a, setA}, {b, setB}, {a, setA}};
  for (auto& s : steps) {
    SCOPED_TRACE(s.file);
    ASSERT_EQ(WorkSheetSelect(FileFirstSheet(s.file)), 0);
    EXPECT_EQ(CurrentFormatSet, s.want);
    ASSERT_NE(CurrentPageSettings(), nullptr);
    EXPECT_EQ(+CurrentPageSettings()->left, +s.want->page.left);
  }
  // No working sheet leaves the last file's set in force for the commands.
  EXPECT_EQ(WorkSheetSelect(-1), -1);
  EXPECT_EQ(CurrentFormatSet, setA);
}

TEST_F(ProgramFormatSets, TheUntitledFileAResetLeavesHasItsSetInForceWhenItIsWorked) {
  newFile("FMTSETZ");
  // Closing every file: the last close resets the workspace to one untitled
  // file, which the file layer does not announce.
  while (OpenFileList && OpenFileList->next) closeFile(OpenFileList->next->id);
  closeFile(OpenFileList->id);
  ASSERT_NE(OpenFileList, nullptr);
  ASSERT_TRUE(OpenFileList->next == nullptr);
  const int16_t untitled = OpenFileList->id;
  ASSERT_EQ(WorkSheetSelect(FileFirstSheet(untitled)), 0);
  FormatSet* set = FileFormatSet(untitled);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CurrentFormatSet, set);
  EXPECT_EQ(set->styleBytes[0], kNamedStyleNone);
  // The print job finds the set: with a range it gets as far as the printer.
  PrintJobSeamsSet(&kNoPrinter);
  printRange(set, untitled, 1, 1);
  RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0);
  for (uint16_t m : g_messages) EXPECT_NE(m, 4361);
}

TEST_F(ProgramFormatSets, AWindowActivatedPutsItsFilesSetInForceAndAnotherPaintedLeavesIt) {
  const int16_t a = newFile("FMTSETV1");
  const int16_t b = newFile("FMTSETV2");
  FormatSet* setA = FileFormatSet(a);
  FormatSet* setB = FileFormatSet(b);
  ASSERT_NE(setA, nullptr);
  ASSERT_NE(setB, nullptr);
  auto windowOf = [](int16_t id) {
    WindowRec* w = SheetWindowByFile(id);
    uint16_t error = 0;
    if (!w) w = SheetWindowCreate("V", id, &error);
    EXPECT_EQ(error, 0);
    return w;
  };
  WindowRec* wa = windowOf(a);
  WindowRec* wb = windowOf(b);
  ASSERT_NE(wa, nullptr);
  ASSERT_NE(wb, nullptr);
  // Each window shows its own file's first sheet.
  const HWND client = GetParent(wa->window);
  const HWND frame = GetParent(client);
  for (auto [w, id] : {std::pair{wa, a}, std::pair{wb, b}}) {
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w->window), 0);
    ASSERT_EQ(CurrentWorksheetWindow(), w);
    for (PaneRec& p : g_currentView.panes) p.sheet = FileFirstSheet(id);
  }
  setB->page.options = uint8_t(setB->page.options | kPageLandscape);
  setA->page.options = uint8_t(setA->page.options & ~kPageLandscape);
  auto fontChanges = [frame]() {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, frame, WM_FONTCHANGE, WM_FONTCHANGE, PM_REMOVE)) ++n;
    return n;
  };
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wa->window), 0);
  ASSERT_EQ(CurrentWorksheetWindow(), wa);
  EXPECT_EQ(CurrentFormatSet, setA);
  fontChanges();
  // The other file prints the other way round: its fonts are made again.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wb->window), 0);
  ASSERT_EQ(CurrentWorksheetWindow(), wb);
  EXPECT_EQ(CurrentFormatSet, setB);
  EXPECT_GE(fontChanges(), 1);
  // Painting the inactive window works with its file's set and gives the
  // active one's back.
  InvalidateRect(wa->window, nullptr, TRUE);
  UpdateWindow(wa->window);
  if (wa->children && wa->children->area) {
    InvalidateRect(wa->children->area, nullptr, TRUE);
    UpdateWindow(wa->children->area);
  }
  EXPECT_EQ(CurrentWorksheetWindow(), wb);
  EXPECT_EQ(CurrentFormatSet, setB);
  // The same orientation again changes no fonts.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wb->window), 0);
  EXPECT_EQ(fontChanges(), 0);
}

}  // namespace
