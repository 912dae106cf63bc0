// Where an opened file's sheets go and what the files beside it keep: the
// cells and references of the files after it move with their sheets, a
// retrieve that fails leaves one empty untitled sheet in place, every file
// gets its document-information defaults, and a new file made from a
// template takes a name of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "valstack.h"
#include "dateserial.h"
#include "events.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "chartcurrent.h"
#include "fcode.h"
#include "fileopen.h"
#include "fileread_fixture.h"
#include "filesave.h"
#include "openfile.h"
#include "undo.h"
#include "wksread.h"
#include "wkscipher.h"
#include "wkssave.h"

// The chart layer as these tests see it: the deferral steps around a read,
// logged.
namespace {
std::vector<std::string> g_chart;
// What the open's own hooks see of the open going on.
std::vector<int> g_openSeen;
int OpenHook(EventRecord* r) {
  if (r->block->event == 28) g_openSeen.push_back(FileOpenInProgress());
  return r->block->phase == 0 ? 0 : r->block->value;
}
}  // namespace
void ChartRedrawDeferBegin() { g_chart.push_back("begin"); }
void ChartRedrawDeferEnd(int r) { g_chart.push_back("end " + std::to_string(r)); }

namespace {

// The worksheet's date serial of a day, 1900 counted as a leap year.
uint32_t serialOf(int y, int m, int d) {
  return uint32_t(DateRecordSerial(DateRecord{int16_t(y - 1900), int16_t(m), int16_t(d)}));
}

class OpenPlace : public readtest::OpenTest {
 protected:
  // A two-sheet worksheet on disk written by the program's writer; the
  // current file emptied again afterwards.
  void saved(const std::string& name) {
    ASSERT_EQ(SheetRunInsert(0, 1), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "first", '\''), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 1, 2), "second", '\''), 0);
    PathObj p = path(name);
    ASSERT_EQ(WksSaveToPath(file_, &p, 4096), 0);
    readtest::ClearCells();
    ASSERT_EQ(SheetRunRemove(1, 1), 0);
  }
  // The current file's own cells: a label and a formula on its first sheet
  // that refers to the label.
  void ownCells(unsigned sheet) {
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, sheet, 5), "mine", '\''), 0);
    uint16_t err = 0;
    ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, sheet, 5), "+A6", &err), 0);
  }
  static unsigned referredSheet(CellAddr formula) {
    const uint8_t* code = CellFormulaCode(formula);
    for (const uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p))
      if (*p == kFcCell) return CellAddrSheet(CodeLong(p + 1));
    return 999;
  }
  std::string text(CellAddr a) {
    const auto cells = readtest::CellSnapshot(4);
    const auto at = cells.find(a);
    return at != cells.end() ? at->second : std::string();
  }
  int16_t idOf(const std::string& name) {
    PathObj p = path(name);
    int16_t id = -1;
    FileFindByPath(&p, &id);
    return id;
  }
};

}  // namespace

TEST_F(OpenPlace, TheCurrentFilesCellsMoveWithItsSheets) {
  saved("TWO.VW4");
  ownCells(0);
  const std::string name = dos("TWO.VW4");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  ASSERT_EQ(FileOpenBefore(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  const int16_t id = idOf("TWO.VW4");
  ASSERT_GE(id, 0);
  ASSERT_EQ(FileFirstSheet(id), 0);
  ASSERT_EQ(FileFirstSheet(file_), 2);
  // The opened file's cells on its sheets, the current file's on its own.
  EXPECT_NE(text(MakeCellAddr(0, 0, 0)).find("first"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(1, 1, 2)).find("second"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(0, 2, 5)).find("mine"), std::string::npos);
  EXPECT_EQ(text(MakeCellAddr(0, 0, 5)), "");
  EXPECT_EQ(CellContentClass(MakeCellAddr(1, 2, 5)), 3);
  EXPECT_EQ(referredSheet(MakeCellAddr(1, 2, 5)), 2u) << "the reference follows its sheet";

  // A new file before both moves all of them up by one more sheet.
  ASSERT_EQ(FileNew("NEWONE"), 0);
  EXPECT_EQ(FileFirstSheet(file_), 3);
  EXPECT_NE(text(MakeCellAddr(0, 3, 5)).find("mine"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(0, 1, 0)).find("first"), std::string::npos);
  EXPECT_EQ(referredSheet(MakeCellAddr(1, 3, 5)), 3u);
}

TEST_F(OpenPlace, TheChartWindowWaitsForTheWholeRead) {
  saved("CHART.VW4");
  const std::string name = dos("CHART.VW4");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  g_chart.clear();
  ASSERT_EQ(FileOpenBefore(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(g_chart, (std::vector<std::string>{"begin", "end 0"}));
}

TEST_F(OpenPlace, AFailedOpenTakesItsSheetsBackOut) {
  saved("CUT.VW4");
  const std::string whole = readFile("CUT.VW4");
  writeFile("CUT.VW4", whole.substr(0, whole.size() - 6));
  ownCells(0);
  const uint16_t state = UndoState();
  // Taken back by hand, and by the journal while it records.
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal);
    if (journal) {
      ASSERT_EQ(UndoEnable(), 0);
      UndoBeginCommand();
    }
    const int files = FileCount();
    const int lastBefore = LastSheetOfAll();
    const std::string name = dos("CUT.VW4");
    ASSERT_EQ(FileProbeByName(name.c_str()), 0);
    EXPECT_NE(FileOpenBefore(name.c_str(), nullptr), 0);
    FileOpenCurrentClose();
    EXPECT_EQ(FileCount(), files);
    EXPECT_EQ(FileFirstSheet(file_), 0) << "no sheet is left where the file was to go";
    EXPECT_EQ(LastSheetOfAll(), lastBefore);
    EXPECT_NE(text(MakeCellAddr(0, 0, 5)).find("mine"), std::string::npos);
    EXPECT_EQ(text(MakeCellAddr(0, 1, 0)), "") << "nothing the reader got to is left";
    EXPECT_EQ(referredSheet(MakeCellAddr(1, 0, 5)), 0u);
  }
  UndoClear(state);
}

TEST_F(OpenPlace, ARetrieveThatFailsLeavesOneEmptyUntitledSheet) {
  saved("CUT.VW4");
  const std::string whole = readFile("CUT.VW4");
  writeFile("CUT.VW4", whole.substr(0, whole.size() - 6));
  // The current file: named, two sheets with cells.
  writeFile("MINE.VW4", "on disk");
  PathObj mine = path("MINE.VW4");
  ASSERT_EQ(FileSetPath(file_, &mine), 0);
  ASSERT_EQ(SheetRunInsert(0, 1), 0);
  ownCells(0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 1, 0), "other", '\''), 0);
  const int files = FileCount();
  const int lastBefore = LastSheetOfAll();
  const std::string name = dos("CUT.VW4");
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  EXPECT_NE(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(FileCount(), files) << "a file keeps the place";
  const int16_t in = FileBySheet(0);
  ASSERT_NE(FileLookup(in), nullptr);
  EXPECT_EQ(FileSheetCount(in), 1);
  EXPECT_EQ(LastSheetOfAll(), lastBefore - 1);
  EXPECT_TRUE(readtest::CellSnapshot(2).empty()) << "nothing of either file is left in the sheet";
  PathObj now;
  PathClear(&now);
  FileGetNameText(in, &now);
  EXPECT_TRUE(PathIsEmpty(&now)) << "an empty sheet never goes by a name a save would overwrite";
  EXPECT_EQ(readFile("MINE.VW4"), "on disk");
  EXPECT_EQ(idOf("CUT.VW4"), -1);
}

TEST_F(OpenPlace, EveryOpenedFileHasItsDocumentInformationDefaults) {
  saved("INFO.VW4");
  const std::string name = dos("INFO.VW4");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  const int16_t id = idOf("INFO.VW4");
  ASSERT_GE(id, 0);
  const DocInfoBlock* info = DocInfoRecord(id);
  ASSERT_NE(info, nullptr);
  const char* author = info->texts[5];
  ASSERT_NE(author, nullptr);
  EXPECT_STREQ(author, " ") << "an author nobody gave is one blank";
  EXPECT_EQ(+info->created.date, 1u) << "1 January 1900";
  EXPECT_EQ(+info->created.hour + info->created.minute + info->created.second, 0);
  uint16_t d[3], t[3];
  FileGetDiskDate(id, d);
  FileGetDiskTime(id, t);
  EXPECT_EQ(+info->revised.date, serialOf(1900 + d[0], d[1], d[2])) << "the directory entry's date";
  EXPECT_EQ(+info->revised.hour, t[0]);
  EXPECT_EQ(+info->revised.minute, t[1]);
  EXPECT_EQ(FileIsChanged(id), 0) << "a file just read is as it is on disk";
}

// A worksheet of the older kind opens through the open command: its cells
// land on a sheet of their own and the file keeps its name.
TEST_F(OpenPlace, AnOlderKindFileOpensLikeAnyOther) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "older", '\''), 0);
  uint16_t err = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, 0, 0), "+A2*2", &err), 0);
  long double v = 21;
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 1)), 0);
  const std::string formulaText = text(MakeCellAddr(1, 0, 0));
  PathObj p = path("OLD.VW2");
  ASSERT_EQ(WksSaveToPath(file_, &p, 1030), 0);
  const std::string bytes = readFile("OLD.VW2");
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x00\x02\x00\x06\x04", 6));
  readtest::ClearCells();
  const std::string name = dos("OLD.VW2");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  const int16_t id = idOf("OLD.VW2");
  ASSERT_GE(id, 0);
  const unsigned sheet = unsigned(FileFirstSheet(id));
  EXPECT_NE(sheet, unsigned(FileFirstSheet(file_)));
  EXPECT_EQ(text(MakeCellAddr(0, sheet, 0)), "1:'older");
  EXPECT_EQ(text(MakeCellAddr(0, sheet, 1)), "2:21");
  EXPECT_EQ(text(MakeCellAddr(1, sheet, 0)), formulaText);
  // A file of two sheets has no older form.
  ASSERT_EQ(SheetRunInsert(0, 1), 0);
  PathObj two = path("TWO.VW2");
  EXPECT_EQ(WksSaveToPath(file_, &two, 1030), 9405);
}

TEST_F(OpenPlace, ANewFileFromATemplateTakesANameOfItsOwn) {
  saved("PLAN.VWT");
  const std::string before = readFile("PLAN.VWT");
  const int files = FileCount();
  ASSERT_EQ(FileNewFromTemplate("PLAN", nullptr, kPlaceAfter), 0);
  const int16_t id = idOf("FILE0001.VW4");
  ASSERT_GE(id, 0) << "the first free numbered name with the save extension";
  EXPECT_EQ(FileCount(), files + 1);
  EXPECT_EQ(idOf("PLAN.VWT"), -1) << "no file goes by the template's name";
  EXPECT_EQ(FileFirstSheet(id), 1);
  EXPECT_EQ(FileSheetCount(id), 2);
  EXPECT_NE(text(MakeCellAddr(0, 1, 0)).find("first"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(1, 2, 2)).find("second"), std::string::npos);
  EXPECT_EQ(readFile("PLAN.VWT"), before) << "the template itself is untouched";
  EXPECT_EQ(FileGetReserveFlag(id), 1);
  const DocInfoBlock* info = DocInfoRecord(id);
  ASSERT_NE(info, nullptr);
  const char* author = info->texts[5];
  EXPECT_EQ(author, nullptr) << "the template's author is not the copy's";
  EXPECT_EQ(+info->revised.date, 0u);
  EXPECT_EQ(+info->revisions, 0);
  EXPECT_EQ(FileGetOpenParam(id), nullptr);

  // The answers for names that cannot be had, and a template that is open.
  writeFile("TAKEN.VW4", "x");
  const struct {
    const char* templ;
    const char* newName;
    int want;
  } cases[] = {
      {"PLAN", "TAKEN.VW4", kMsgFileExists},
      {"PLAN", "FILE0001.VW4", kMsgFileExists},
      {"NONE", "FRESH.VW4", kMsgNoSuchFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newName);
    EXPECT_EQ(FileNewFromTemplate(c.templ, c.newName, kPlaceAfter), c.want);
    EXPECT_EQ(FileCount(), files + 1);
  }
  EXPECT_EQ(readFile("TAKEN.VW4"), "x");
  EXPECT_FALSE(std::ifstream(host("FRESH.VW4")).good()) << "a name made for a copy that failed is not left on disk";
}

TEST_F(OpenPlace, AnOpenTemplateKeepsItsOwnRecordAndName) {
  saved("PLAN.VWT");
  const std::string name = dos("PLAN.VWT");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  const int16_t templ = idOf("PLAN.VWT");
  ASSERT_GE(templ, 0);
  ASSERT_EQ(FileNewFromTemplate("PLAN", "COPY.VW4", kPlaceAfter), 0);
  EXPECT_EQ(idOf("PLAN.VWT"), templ);
  const int16_t copy = idOf("COPY.VW4");
  ASSERT_GE(copy, 0);
  EXPECT_NE(copy, templ);
}

TEST_F(OpenPlace, ARetrieveTakesTheReplacedSheetsAttributesWithThem) {
  saved("TWO.VW4");
  // The current file grows to three sheets; the file after it keeps a
  // format of its own on its sheet.
  const int16_t other = FileBySheet(FileLastSheet(file_) + 1);
  ASSERT_NE(FileLookup(other), nullptr);
  ASSERT_EQ(SheetRunInsert(0, 2), 0);
  ASSERT_EQ(FileSheetsInsertStores(1, 2, file_, 1), 0);
  ASSERT_EQ(FileFirstSheet(other), 3);
  const uint32_t plain = SheetDefaultAttrGet(200);
  const uint32_t mine = (plain & ~0x7Fu) | 0x12u, theirs = (plain & ~0x7Fu) | 0x23u;
  ASSERT_EQ(SheetDefaultAttrSet(0, mine), 0);
  ASSERT_EQ(SheetDefaultAttrSet(3, theirs), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 3, 0), "theirs", '\''), 0);

  const std::string name = dos("TWO.VW4");
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  ASSERT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  ASSERT_EQ(FileFirstSheet(other), 2) << "two sheets in place of three";
  EXPECT_EQ(SheetDefaultAttrGet(2), theirs) << "the later file's format stays on its sheet";
  EXPECT_EQ(SheetDefaultAttrGet(0), plain) << "the file read in does not take the old one's";
  EXPECT_NE(text(MakeCellAddr(0, 2, 0)).find("theirs"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(1, 1, 2)).find("second"), std::string::npos);
}

namespace {

// Deferred exchange work asks whether a file is being read: it is from the
// open's first hook to its last, and no longer once the open has returned.
// A file opened by name has no open parameter.
TEST_F(OpenPlace, AnOpenIsInProgressFromItsFirstHookToItsLast) {
  saved("BUSY.VW4");
  const std::string name = dos("BUSY.VW4");
  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  EXPECT_EQ(FileOpenInProgress(), 0);
  g_openSeen.clear();
  HookDispatcherSet(OpenHook);
  HookBitsOr(28, 3);
  const int opened = FileOpenAfter(name.c_str(), nullptr);
  HookDispatcherSet(nullptr);
  HookBitsClear(28, 3);
  FileOpenCurrentClose();
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(g_openSeen, (std::vector<int>{1, 1}));
  EXPECT_EQ(FileOpenInProgress(), 0);
  const int16_t id = idOf("BUSY.VW4");
  ASSERT_GE(id, 0);
  EXPECT_EQ(FileOpenedWithParameter(id), 0);
  static char description[] = "described";
  FileSetOpenParam(id, description);
  EXPECT_EQ(FileOpenedWithParameter(id), 1);
  FileSetOpenParam(id, nullptr);
}

}  // namespace

// An opened file holds its reservation whether or not its password was
// asked first: the open goes on with the reservation the check took.
TEST_F(OpenPlace, AFileOpenedWithItsPasswordHoldsItsReservation) {
  for (const char* password : {static_cast<const char*>(nullptr), "tiger"}) {
    SCOPED_TRACE(password != nullptr ? password : "no password");
    const std::string file = password != nullptr ? "RESPW.VW4" : "RES.VW4";
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, unsigned(FileFirstSheet(file_)), 0), "held", '\''), 0);
    if (password != nullptr) {
      ASSERT_NO_FATAL_FAILURE(saveProtectedWorksheet(file, password));
    } else {
      PathObj p = path(file);
      ASSERT_EQ(WksSaveToPath(file_, &p, 4096), 0);
      readtest::ClearCells();
    }
    const std::string name = dos(file);
    const int probe = FileProbeByName(name.c_str());
    if (password != nullptr) {
      ASSERT_EQ(probe, kOpenStepHeld);
      ASSERT_EQ(PasswordVerify(password), 0);
      ASSERT_EQ(FileReservationFreeCode(), 0);
    } else {
      ASSERT_EQ(probe, 0);
    }
    ASSERT_EQ(FileOpenBefore(name.c_str(), nullptr), 0);
    FileOpenCurrentClose();
    const int16_t id = idOf(file);
    ASSERT_GE(id, 0);
    EXPECT_NE(text(MakeCellAddr(0, FileFirstSheet(id), 0)).find("held"), std::string::npos);
    EXPECT_EQ(FileLookup(id)->reserveHeld, 1);
    EXPECT_FALSE(FileHandleIsClosed(&FileLookup(id)->reserveHandle));
    WksPasswordClear();
  }
}
