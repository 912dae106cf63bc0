// New files, closing, the session reset, the reservation and seal services
// and erasing files on disk; the numbered untitled names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <string>
#include <vector>

#include "cellstore.h"
#include "cellwrite.h"
#include "chartcurrent.h"
#include "events.h"
#include "exchange.h"
#include "fcode.h"
#include "fileopen.h"
#include "fileops.h"
#include "fileread_fixture.h"
#include "namedict.h"
#include "nameitem.h"
#include "filesave.h"
#include "openfile.h"
#include "recalc.h"
#include "refrecord.h"
#include "ritext.h"
#include "sortorders.h"
#include "undo.h"
#include "view.h"
#include "viewrec.h"
#include "wksread.h"
#include "workdir.h"

namespace {

std::vector<std::pair<uint16_t, uint16_t>> g_events;   // event, phase
int g_answer = 0;                                         // before-events' answer
uint16_t g_answerEvent = 0;
int Dispatch(EventRecord* r) {
  g_events.push_back({r->block->event, r->block->phase});
  if (r->block->phase == 0) return r->block->event == g_answerEvent ? g_answer : 0;
  return r->block->value;
}

// The charts' watches as these tests see them: counted, with an answer.
int g_watchesRemoved = 0;
int g_watchesAnswer = 0;

// The window layer's answer when a new file asks for a window of its own.
int g_windowAnswer = 0;

}  // namespace

// The files that became documents of the OLE server.
std::vector<int16_t> g_oleDocuments;
void OleDocRegister(int16_t file) { g_oleDocuments.push_back(file); }

int ChartWatchesRemoveEverywhere() {
  ++g_watchesRemoved;
  return g_watchesAnswer;
}

int WorksheetWindowForFile(int16_t) { return g_windowAnswer; }

namespace {

class FileServices : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    // One untitled file, as a session starts.
    ASSERT_EQ(FileListReset(0), 0);
    file_ = CurrentFile();
    g_events.clear();
    g_answer = 0;
    g_answerEvent = 0;
    g_windowAnswer = 0;
    g_fileEraseKind = 0;
    HookDispatcherSet(Dispatch);
    for (uint16_t e : {kEventFileNew, kEventFileNewAfter, kEventSessionReset, kEventFileClose, kEventFileErase})
      HookBitsOr(e, 3);
    FileIoStateReset();
  }
  void TearDown() override {
    ViewCurrentPane(&g_currentView)->sheet = 0;
    HookDispatcherSet(nullptr);
    ReadTest::TearDown();
  }
  bool saw(uint16_t event, uint16_t phase) const {
    for (auto& e : g_events)
      if (e.first == event && e.second == phase) return true;
    return false;
  }
  // The current file named and reserved, as a file opened from disk.
  void openNamed(const std::string& name) {
    writeFile(name, "contents");
    PathObj p = path(name);
    ASSERT_EQ(FileSetPath(file_, &p), 0);
    FileStatRec st;
    ASSERT_EQ(PathStatInfo(&st, &p), 0);
    OpenFileRec* r = FileLookup(file_);
    r->diskDate[0] = st.year, r->diskDate[1] = st.month, r->diskDate[2] = st.day;
    r->diskTime[0] = st.hour, r->diskTime[1] = st.minute, r->diskTime[2] = st.second;
    FileIoStateReset();
  }
};

}  // namespace

TEST_F(FileServices, NumberedNamesTakeTheFirstFreeOne) {
  char out[kPathTextMax + 1] = "";
  ASSERT_EQ(FileNameNumbered(out, "VW4"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0001.VW4"));
  writeFile("FILE0001.VW4", "x");
  writeFile("FILE0002.VW4", "x");
  ASSERT_EQ(FileNameNumbered(out, "VW4"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0003.VW4"));
  // Another extension has its own numbers.
  ASSERT_EQ(FileNameNumbered(out, "VW3"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0001.VW3"));
}

TEST_F(FileServices, NewFileBesideTheCurrentOne) {
  ASSERT_EQ(FileCount(), 1);
  ASSERT_EQ(FileNewAfter("FRESH"), 0);
  EXPECT_EQ(FileCount(), 2);
  EXPECT_TRUE(saw(kEventFileNewAfter, 0));
  EXPECT_TRUE(saw(kEventFileNewAfter, 1));
  // Made on disk, empty and reserved by this copy.
  char ext[16];
  SaveExtensionGet(ext);
  const std::string made = std::string("FRESH.") + ext;
  EXPECT_TRUE(fileExists(made));
  PathObj p = path(made);
  int16_t id = -1;
  ASSERT_EQ(FileOpenIdByPath(&p, &id), 1);
  EXPECT_EQ(FileGetReserveFlag(id), 1);
  EXPECT_EQ(FileFirstSheet(id), 1);
}

// A new file, and the untitled file after a session reset, become
// documents of the OLE server; a file that was not made does not.
TEST_F(FileServices, NewFilesBecomeDocumentsOfTheOleServer) {
  g_oleDocuments.clear();
  ASSERT_EQ(FileNewAfter("SERVED"), 0);
  char ext[16];
  SaveExtensionGet(ext);
  PathObj p = path(std::string("SERVED.") + ext);
  int16_t id = -1;
  ASSERT_EQ(FileOpenIdByPath(&p, &id), 1);
  EXPECT_EQ(g_oleDocuments, std::vector<int16_t>{id});
  g_oleDocuments.clear();
  EXPECT_EQ(FileNew("SERVED"), kMsgFileOpenHere);
  EXPECT_TRUE(g_oleDocuments.empty());
  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(g_oleDocuments, std::vector<int16_t>{CurrentFile()});
}

TEST_F(FileServices, NewFileThatExistsCreatesNothingAndHasNoAfterEvent) {
  char ext[16];
  SaveExtensionGet(ext);
  writeFile(std::string("THERE.") + ext, "old");
  EXPECT_EQ(FileNew("THERE"), kMsgFileExists);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(readFile(std::string("THERE.") + ext), "old");
  EXPECT_TRUE(saw(kEventFileNew, 0));
  EXPECT_FALSE(saw(kEventFileNew, 1));
  // A hook answering 1 does the work itself.
  g_answerEvent = kEventFileNew;
  g_answer = 1;
  EXPECT_EQ(FileNew("OTHER"), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_FALSE(fileExists(std::string("OTHER.") + ext));
}

TEST_F(FileServices, ClosingTheOnlyFileIsTheSessionReset) {
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 0, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  EXPECT_TRUE(saw(kEventSessionReset, 0));
  EXPECT_TRUE(saw(kEventSessionReset, 1));
  EXPECT_FALSE(saw(kEventFileClose, 0));
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(FileServices, TheSessionResetDropsTheChartWatchesFirstAndStopsOnTheirError) {
  g_watchesRemoved = 0;
  g_watchesAnswer = 0;
  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(g_watchesRemoved, 1);
  ASSERT_EQ(FileNewAfter("SECOND"), 0);
  g_watchesAnswer = 9218;
  EXPECT_EQ(SessionReset(), 9218);
  EXPECT_EQ(FileCount(), 2) << "the files stay when the watches cannot go";
  g_watchesAnswer = 0;
}

TEST_F(FileServices, ClosingOneOfTwoFiles) {
  ASSERT_EQ(FileNewAfter("SECOND"), 0);
  ASSERT_EQ(FileCount(), 2);
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 1, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  EXPECT_TRUE(saw(kEventFileClose, 0));
  EXPECT_TRUE(saw(kEventFileClose, 1));
  EXPECT_FALSE(saw(kEventSessionReset, 0));
  EXPECT_EQ(FileCount(), 1);
}

// The reference operands of a stored formula, in order: the code, and the
// sheets of a cell or of both ends of a range record.
struct Operand {
  uint8_t code;
  int sheet, endSheet;
  uint8_t recordKind;
};
std::vector<Operand> OperandsOf(CellAddr a) {
  std::vector<Operand> out;
  const uint8_t* code = CellFormulaCode(a);
  for (const uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p == kFcCell || *p == kFcBadCell) {
      CellAddr at = CodeLong(p + 1);
      out.push_back({*p, int(CellAddrSheet(at)), int(CellAddrSheet(at)), 0});
    } else if (*p == kFcRange) {
      const auto* rec = static_cast<const uint8_t*>(CodeRecord(p));
      CellAddr s0, s1;
      std::memcpy(&s0, rec + 2, 4);
      std::memcpy(&s1, rec + 6, 4);
      out.push_back({*p, s0 == 0xFFFFFFFFu ? -1 : int(CellAddrSheet(s0)), int(CellAddrSheet(s1)),
                     uint8_t(rec[0] & kRefKindMask)});
    }
  }
  return out;
}

int CellsOnSheet(unsigned sheet) {
  int n = 0;
  SheetCellWalk(sheet, 0, 0, [](CellAddr, CellSlot, void* c) { return ++*static_cast<int*>(c), 0; }, &n);
  return n;
}

// Points a stored formula's n-th reference operand (a cell, or a range
// record's two ends) at another sheet, as a formula referring into another
// open file holds it.
void OperandSheetSet(CellAddr formula, int n, unsigned sheet) {
  uint8_t* code = const_cast<uint8_t*>(CellFormulaCode(formula));
  for (uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p)) {
    if (*p != kFcCell && *p != kFcRange) continue;
    if (n-- != 0) continue;
    auto move = [sheet](uint8_t* at) {
      CellAddr a;
      std::memcpy(&a, at, 4);
      a = (a & ~0x00FF0000u) | (CellAddr(sheet) << 16);
      std::memcpy(at, &a, 4);
    };
    if (*p == kFcCell) {
      move(p + 1);
    } else {
      auto* rec = static_cast<uint8_t*>(CodeRecord(p));
      move(rec + 2);
      move(rec + 6);
    }
    return;
  }
}

TEST_F(FileServices, ClosingAFileTakesItsCellsAndTheLaterSheetsMoveDown) {
  // Three files of one sheet each: 0, 1 (closed) and 2.
  ASSERT_EQ(FileNewAfter("MIDDLE"), 0);
  const int16_t middle = FileBySheet(1);
  ViewCurrentPane(&g_currentView)->sheet = 1;  // the new file comes after this one
  ASSERT_EQ(FileNewAfter("LAST"), 0);
  ASSERT_EQ(FileCount(), 3);
  ASSERT_EQ(FileBySheet(1), middle);
  const int16_t last = FileBySheet(2);
  uint16_t err = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 0), "+1", &err), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 1, 0), "+2", &err), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 1, 4), "gone", '\''), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 2, 1), "kept", '\''), 0);
  // Into the first file, into the closed one, into its own sheet; a range
  // of its own sheet and one of the closed file's.
  const CellAddr f = MakeCellAddr(0, 2, 0);
  ASSERT_EQ(CellPutFormulaText(f, "+A1+A2+A3", &err), 0);
  OperandSheetSet(f, 0, 0);
  OperandSheetSet(f, 1, 1);
  const CellAddr g = MakeCellAddr(0, 2, 2);
  ASSERT_EQ(CellPutFormulaText(g, "+A1..A2+B1..B5", &err), 0);
  OperandSheetSet(g, 1, 1);
  ASSERT_EQ(CellsOnSheet(1), 2);
  const uint32_t formulasBefore = g_formulaCount;

  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 1, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  ASSERT_EQ(FileCount(), 2);
  ASSERT_EQ(FileBySheet(1), last);

  // The closed file's formula and label are gone; the last file's cells
  // are on sheet 1 now, and nothing is left on sheet 2.
  EXPECT_EQ(g_formulaCount, formulasBefore - 1);
  EXPECT_EQ(CellsOnSheet(2), 0);
  EXPECT_EQ(CellsOnSheet(1), 3);
  EXPECT_EQ(CellHighestSheetWithRecord(), 1);
  EXPECT_STREQ(CellLabelBody(MakeCellAddr(0, 1, 1)), "'kept");
  EXPECT_EQ(CellContentClass(MakeCellAddr(1, 1, 4)), 0);

  const CellAddr f2 = MakeCellAddr(0, 1, 0);
  ASSERT_EQ(CellContentClass(f2), 3);
  std::vector<Operand> ops = OperandsOf(f2);
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].code, kFcCell);
  EXPECT_EQ(ops[0].sheet, 0);
  EXPECT_EQ(ops[1].code, kFcBadCell);  // into the closed file: ERR
  EXPECT_EQ(ops[2].code, kFcCell);
  EXPECT_EQ(ops[2].sheet, 1);
  ops = OperandsOf(MakeCellAddr(0, 1, 2));
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].recordKind, kRefRange);
  EXPECT_EQ(ops[0].sheet, 1);
  EXPECT_EQ(ops[0].endSheet, 1);
  EXPECT_EQ(ops[1].recordKind, kRefInvalid);
  // The formula knows its own new place.
  EXPECT_EQ(CellAddrSheet(static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(f2)))->addr), 1u);
}

TEST_F(FileServices, TheSessionResetLeavesNoCell) {
  ASSERT_EQ(FileNewAfter("OTHER"), 0);
  uint16_t err = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 0), "+A1", &err), 0);
  OperandSheetSet(MakeCellAddr(0, 0, 0), 0, 1);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(3, 1, 9), "text", '\''), 0);
  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(CellHighestSheetWithRecord(), -1);
  EXPECT_EQ(CellsOnSheet(0), 0);
  EXPECT_EQ(CellsOnSheet(1), 0);
  EXPECT_EQ(g_formulaCount, 0u);
  EXPECT_EQ(g_formulaHead, nullptr);
  // The new session's first cell is stored as in any new file.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "new", '\''), 0);
  EXPECT_STREQ(CellLabelBody(MakeCellAddr(0, 0, 0)), "'new");
}

TEST_F(FileServices, CloseNameResolve) {
  ASSERT_EQ(FileNewAfter("NAMED"), 0);
  PathObj p;
  char ext[16];
  SaveExtensionGet(ext);
  p = path(std::string("NAMED.") + ext);
  int16_t id = -1;
  ASSERT_EQ(FileOpenIdByPath(&p, &id), 1);
  g_fileToClose = -1;
  EXPECT_EQ(FileCloseNameResolve(dos("NAMED").c_str()), 0);
  EXPECT_EQ(g_fileToClose, id);
  g_fileToClose = -1;
  EXPECT_EQ(FileCloseNameResolve(dos(std::string("NAMED.") + ext).c_str()), 0);
  EXPECT_EQ(g_fileToClose, id);
  // The untitled file by its text.
  EXPECT_EQ(FileCloseNameResolve("(Untitled)"), 0);
  EXPECT_EQ(g_fileToClose, file_);
  EXPECT_EQ(FileCloseNameResolve(dos("NOSUCH").c_str()), kMsgNoSuchFile);
  EXPECT_EQ(FileCloseNameResolve(""), kMsgNoSuchFile);
  EXPECT_EQ(FileCloseNameResolve(std::string(300, 'A').c_str()), 9333);
}

TEST_F(FileServices, ReservationTakenTwiceAndAfterAnotherCopyWrote) {
  openNamed("SHARED.VW4");
  EXPECT_EQ(FileReservationGet(), 0);
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
  EXPECT_EQ(FileReservationGet(), kMsgReservationHeld);
  EXPECT_EQ(FileReservationRelease(), 0);
  EXPECT_EQ(FileReservationRelease(), kMsgNotReservedHere);
  // Another copy rewrote the file since this copy read it (an hour later
  // by its stamp).
  writeFile("SHARED.VW4", "their contents");
  struct stat st {};
  ASSERT_EQ(stat(host("SHARED.VW4").c_str(), &st), 0);
  struct utimbuf later {st.st_atime + 3600, st.st_mtime + 3600};
  ASSERT_EQ(utime(host("SHARED.VW4").c_str(), &later), 0);
  EXPECT_EQ(FileReservationGet(), kMsgChangedOnDisk);
  EXPECT_EQ(FileGetReserveFlag(file_), 0);
}

TEST_F(FileServices, ReservationOfAnUntitledFile) {
  EXPECT_EQ(FileReservationGet(), kMsgNoNameToReserve);
}

TEST_F(FileServices, SealFreezesTheReservationType) {
  EXPECT_EQ(FileReserveTypeSet(), 0);
  EXPECT_EQ(FileGetReserveType(file_), 1);
  EXPECT_EQ(FileSealWithPassword("secret"), 0);
  EXPECT_EQ(FileReserveTypeSet(), kMsgSealed);
  EXPECT_EQ(FileUnsealWithPassword("wrong"), kMsgWrongPassword);
  EXPECT_EQ(FileGetSealFlag(file_), 1);
  EXPECT_EQ(FileUnsealWithPassword("secret"), 0);
  EXPECT_EQ(FileGetSealFlag(file_), 0);
  EXPECT_EQ(FileReserveTypeClear(), 0);
  // Only 16 bytes of a longer password are kept.
  EXPECT_EQ(FileSealWithPassword("0123456789abcdefXYZ"), 0);
  EXPECT_EQ(FileUnsealWithPassword("0123456789abcdef"), 0);
}

TEST_F(FileServices, EraseByKind) {
  struct Case {
    uint16_t kind;
    const char* typed;
    const char* onDisk;
  } cases[] = {{0, "GONE", "GONE.VW4"}, {1, "GONE", "GONE.TXT"}, {2, "GONE", "GONE"}, {2, "GONE.VW4", "GONE.VW4"}};
  for (const Case& c : cases) {
    writeFile(c.onDisk, "x");
    g_fileEraseKind = c.kind;
    EXPECT_EQ(FileEraseOnDisk(dos(c.typed).c_str()), 0) << c.typed << " kind " << c.kind;
    EXPECT_FALSE(fileExists(c.onDisk)) << c.onDisk;
  }
  g_fileEraseKind = 0;
  EXPECT_EQ(FileEraseOnDisk(dos("NOSUCH").c_str()), kMsgNoSuchFile);
  EXPECT_TRUE(saw(kEventFileErase, 0));
}

TEST_F(FileServices, EraseOfOpenFiles) {
  openNamed("OPEN.VW4");
  // Without its reservation an open file may be erased; the file stays open.
  EXPECT_EQ(FileEraseOnDisk(dos("OPEN.VW4").c_str()), 0);
  EXPECT_FALSE(fileExists("OPEN.VW4"));
  EXPECT_EQ(FileCount(), 1);
  // Holding it, never.
  openNamed("HELD.VW4");
  ASSERT_EQ(FileReservationGet(), 0);
  EXPECT_EQ(FileEraseOnDisk(dos("HELD.VW4").c_str()), kMsgEraseRefused);
  EXPECT_TRUE(fileExists("HELD.VW4"));
  FileReservationRelease();
  // A hook taking the erase over leaves the file.
  writeFile("KEPT.VW4", "x");
  g_answerEvent = kEventFileErase;
  g_answer = 1;
  EXPECT_EQ(FileEraseOnDisk(dos("KEPT.VW4").c_str()), 0);
  EXPECT_TRUE(fileExists("KEPT.VW4"));
}

TEST_F(FileServices, AClosedFileIsUndoneWithItsCells) {
  // The journal keeps the closed file's cells with its record: an undo
  // brings the file back with them, never empty under its name.
  ASSERT_EQ(FileNewAfter("OTHER"), 0);
  const int16_t other = FileBySheet(1);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 1, 0), "kept", '\''), 0);
  const uint16_t state = UndoState();
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 1, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  ASSERT_EQ(FileCount(), 1);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileCount(), 2);
  EXPECT_NE(FileLookup(other), nullptr);
  EXPECT_EQ(FileFirstSheet(other), 1);
  EXPECT_EQ(CellContentClass(MakeCellAddr(0, 1, 0)), 1) << "the file came back without its cell";
  UndoClear(state);
}

TEST_F(FileServices, ANewFileThatGetsNoWindowLeavesNothing) {
  // The current file's cell stays where it is, the new file's name is not
  // left on disk, and no record or sheet of the new file stays: by hand
  // without the journal, by rolling it back with it.
  char ext[16];
  SaveExtensionGet(ext);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "mine", '\''), 0);
  g_windowAnswer = 9498;
  const uint16_t state = UndoState();
  for (bool journal : {false, true}) {
    SCOPED_TRACE(journal);
    if (journal) {
      ASSERT_EQ(UndoEnable(), 0);
      UndoBeginCommand();
    }
    EXPECT_EQ(FileNew("NOWINDOW"), 9498);
    EXPECT_EQ(FileCount(), 1);
    EXPECT_EQ(LastSheetOfAll(), 0);
    EXPECT_EQ(FileFirstSheet(file_), 0);
    EXPECT_FALSE(fileExists(std::string("NOWINDOW.") + ext));
    EXPECT_EQ(CellsOnSheet(0), 1);
    EXPECT_EQ(CellsOnSheet(1), 0);
    EXPECT_FALSE(saw(kEventFileNew, 1));
  }
  UndoClear(state);
}

// The session reset takes every file's range names with the files: the
// untitled file that follows takes the first file id again and starts with
// no name, and a name defined afterwards is its own.
TEST_F(FileServices, TheSessionResetLeavesNoRangeName) {
  ASSERT_EQ(FileNewAfter("OTHER"), 0);
  const int16_t first = FileBySheet(0);
  const int16_t last = FileBySheet(LastSheetOfAll());
  ASSERT_EQ(RangeNameDefine(first, "TOTAL", MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 3), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(last, "OTHERS", MakeCellAddr(0, unsigned(FileFirstSheet(last)), 0),
                            MakeCellAddr(0, unsigned(FileFirstSheet(last)), 3), 0, nullptr), 0);
  NameItemData* item = nullptr;
  ASSERT_EQ(RangeNameFind("TOTAL", first, &item), 1);
  ASSERT_EQ(SessionReset(), 0);
  const int16_t now = CurrentFile();
  for (int16_t id : {first, last, now}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(RangeNameFind("TOTAL", id, &item), 0);
    EXPECT_EQ(RangeNameFind("OTHERS", id, &item), 0);
  }
  ASSERT_EQ(RangeNameDefine(now, "FRESH", MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 1), 0, nullptr), 0);
  EXPECT_EQ(RangeNameFind("FRESH", now, &item), 1);
}

// Closing one of two files takes its range names with it; the other file's
// names stay.
TEST_F(FileServices, AClosedFileTakesItsRangeNamesWithIt) {
  ASSERT_EQ(FileNewAfter("OTHER"), 0);
  const int16_t first = FileBySheet(0);
  const int16_t last = FileBySheet(LastSheetOfAll());
  ASSERT_NE(first, last);
  const unsigned lastSheet = unsigned(FileFirstSheet(last));
  ASSERT_EQ(RangeNameDefine(first, "KEPT", MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 3), 0, nullptr), 0);
  ASSERT_EQ(RangeNameDefine(last, "GONE", MakeCellAddr(0, lastSheet, 0), MakeCellAddr(0, lastSheet, 3), 0, nullptr), 0);
  RangeDesc sheets;
  MakeRangeDesc(&sheets, MakeCellAddr(0, lastSheet, 0), MakeCellAddr(0, lastSheet, 0));
  ASSERT_EQ(FileCloseRange(&sheets), 0);
  NameItemData* item = nullptr;
  EXPECT_EQ(RangeNameFind("GONE", last, &item), 0);
  EXPECT_EQ(RangeNameFind("KEPT", first, &item), 1);
}

// The data state's reset frees the current file's sort key orders, and
// Undo brings them back.
TEST_F(FileServices, DataStateResetClearsTheSortKeyOrdersForUndo) {
  const int16_t id = CurrentFile();
  ASSERT_EQ(SortOrderSetByCode(1, 1, id), 0);
  ASSERT_EQ(SortOrderSetByCode(2, 0, id), 0);
  ASSERT_EQ(UndoInit(), 0);
  FileUndoInit();
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  EXPECT_EQ(DataStateReset(), 0);
  EXPECT_EQ(FileGetRec12List(id), nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  uint8_t orders[4] = {};
  ASSERT_EQ(SortOrderEntries(id, orders, 4), 2);
  EXPECT_EQ(orders[0], kSortEntryDescending);
  EXPECT_EQ(orders[1], kSortEntryAscending);
  ASSERT_EQ(SortOrderListClear(id), 0);
  UndoShutdown();
}

// The defaults give the table kind 0 and the label fill character the
// first character of text 10869, each through its own undo kind.
TEST_F(FileServices, WhatIfDefaultsResetTheKindAndTheFillCharacterEachInItsOwnField) {
  const int16_t id = CurrentFile();
  ASSERT_EQ(FileSetRec28Word(id, 3), 0);
  ASSERT_EQ(FileSetRec28Dword(id, '#'), 0);
  ASSERT_EQ(FileSetWhatIfWord(id, 1, 5), 0);
  EXPECT_EQ(FileWhatIfDefaults(id), 0);
  EXPECT_EQ(FileGetRec28Word(id), 0) << "no table run";
  const char* marker = TextById(10869);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(FileGetRec28Value(id), uint32_t(uint8_t(marker[0])));
  EXPECT_EQ(FileGetRec29Word(id, 1), 0);
}
