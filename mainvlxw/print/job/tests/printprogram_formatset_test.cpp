// Each file of the started program has its own format set: made as the file
// is created, current while it is the one worked on, gone when it closes;
// and a print job over the program's own file finds it.
#include <gtest/gtest.h>
#include <win/dos.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "celltypes.h"
#include "filesave.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "openfile.h"
#include "printjob.h"
#include "printjob_seams.h"
#include "ritext.h"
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

}  // namespace
