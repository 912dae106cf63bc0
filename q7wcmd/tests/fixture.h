// The workers on the real core: the object store, the event manager and
// the spreadsheet side, whose sheet is a small recording host of the
// test's own (named ranges, protected sheets and cells, undo records,
// cell contents, message boxes). Commands run through the dispatcher on
// the event manager's blocks; the error each worker records is kept.
#pragma once
#include <gtest/gtest.h>
#include <q7wrmgr.h>
#include <win/win.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ss_side.h"
#include "undo.h"
#include "workers.h"

namespace wtest {

using namespace q7wcmd;

// Gives command tests a running core and a spreadsheet that exists only in memory. Core::SetUp
// fills the host callbacks, starts the spreadsheet side, loads the libraries and patches a private
// copy of the worker table; TearDown takes this down again. A test defines names and settings in
// its Sheet, sends a command with Go, or with Block, Run and Release when it must read the slots
// afterwards, and then looks at the store, g_error, g_events and the Sheet's records. The
// callbacks reach the Sheet through g_sheet, so they may run only while a test is set up.
struct Sheet {
  std::map<std::string, ObjsAddress> names;  // "FILE|RANGE" upper-cased
  // Keyed like names. HostLookupRange gives back the mapped file in place of the one asked for;
  // the address still comes from names.
  std::map<std::string, std::string> redirect;  // a name that the sheet resolves into another file
  std::set<WORD> protectedSheets;
  // HostCellProtection looks cells up in this same order, so a tuple given as row, column, sheet
  // would name another cell.
  std::set<std::tuple<WORD, BYTE, BYTE>> protectedCells;  // row, sheet, column
  std::vector<WORD> walked;                               // the sheet of each walk
  std::map<std::string, std::string> content;             // by file and address
  // Raw copies of the posted records. UndoOf reads the kind from the first two bytes, low byte
  // first.
  std::vector<std::vector<BYTE>> undo;
  std::vector<std::string> shown;
  std::vector<std::string> log;
  std::map<std::string, std::string> labels;  // "row,col" -> text
  // Returned by HostFileState, which fills in the state all the same.
  DWORD fileStateResult = 0;
  // When not zero, HostPutLabel returns this and writes no label.
  DWORD labelResult = 0;
  bool undoKept = true;
  bool sealed = false;
  // An empty string makes HostCurrentFile answer kSsNoSheet, as if no worksheet were open.
  std::string current = "C:\\DEST.WK4";
};

// Inline, so the test sources that include this header share one pointer and not a copy each.
inline Sheet* g_sheet = nullptr;

inline std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Upper-casing makes lookups ignore case: "c:\budget.wk4" with "Sales" gives
// "C:\BUDGET.WK4|SALES".
inline std::string Key(const char* file, const char* range) { return Upper(file) + "|" + Upper(range); }
// Written as row, sheet, column for both corners, such as "C:\DEST.WK4@0,0,0:3,0,3". Only the very
// same rectangle finds the contents again; an overlapping one does not.
inline std::string CellsKey(const char* file, const ObjsAddress* a) {
  return Upper(file) + "@" + std::to_string(a->firstRow) + "," + std::to_string(a->firstSheet) + "," +
         std::to_string(a->firstCol) + ":" + std::to_string(a->lastRow) + "," + std::to_string(a->lastSheet) + "," +
         std::to_string(a->lastCol);
}

struct Event {
  WORD id;
  // Filled for events 516 and 524 only; the other events are recorded by id alone.
  std::vector<BYTE> data;
};
inline std::vector<Event> g_events;

// Holds its own copies of the texts, so the error can be checked after the dispatcher has
// returned.
struct Captured {
  DWORD code = 0;
  std::vector<std::string> args;
  WORD kind = 0;
};
inline Captured g_error;

// The worker is a template argument, so each one gets a plain function of its own with the
// signature the table expects. The worker's result is passed through unchanged.
template <DWORD (*W)(CommandControlBlock*, COMMANDERROR*, ObjsSession*)>
DWORD CaptureS(CommandControlBlock* b, COMMANDERROR* e, ObjsSession* s) {
  const DWORD r = W(b, e, s);
  // Replaces the whole record, which also empties the arguments, before the loop adds the new
  // ones.
  g_error = {e->code, {}, e->kind};
  for (WORD i = 0; i < e->count; ++i) g_error.args.push_back(e->args[i]);
  return r;
}
template <DWORD (*W)(CommandControlBlock*, COMMANDERROR*)>
DWORD Capture(CommandControlBlock* b, COMMANDERROR* e) {
  const DWORD r = W(b, e);
  g_error = {e->code, {}, e->kind};
  for (WORD i = 0; i < e->count; ++i) g_error.args.push_back(e->args[i]);
  return r;
}

class Core : public ::testing::Test {
 protected:
  // Zero until loaded. TearDown uses a handle only from 32 up, so it copes with a SetUp that
  // stopped halfway.
  HINSTANCE ss = 0, objs = 0, emgr = 0, rmgr = 0;
  SsHost host{};
  Sheet sheet;
  // A private copy, so replacing workers in one test does not reach the table that CmdWorkers
  // returns.
  CmdWorkerTable table{};
  EmNewBlockFn newBlock = nullptr;
  EmReleaseBlockFn releaseBlock = nullptr;
  EmSetArgFn setArg = nullptr;

  void SetUp() override;
  void TearDown() override;

  template <typename F>
  F Objs(WORD ordinal) {
    return reinterpret_cast<F>(GetProcAddress(objs, MAKEINTRESOURCE(ordinal)));
  }
  ObjsSession* Session() { return Objs<ObjsSessionFn>(kObjsOrdSession)(); }

  // A named range of the sheet.
  void Name(const char* file, const char* range, WORD row1, BYTE sheet1, BYTE col1, WORD row2, BYTE sheet2,
            BYTE col2) {
    // Both corners are included: 0, 0, 0, 3, 0, 3 means rows 0 to 3 and columns 0 to 3 of sheet 0,
    // which is 16 cells. Defining a name again replaces its address.
    sheet.names[Key(file, range)] = ObjsAddress{row1, sheet1, col1, row2, sheet2, col2, 0};
  }

  // A block of `code` with texts and integers set by slot.
  CommandControlBlock* Block(WORD code, std::initializer_list<std::pair<WORD, const char*>> texts = {},
                             std::initializer_list<std::pair<WORD, WORD>> ints = {});
  // Runs a block; the block stays the test's (released by Release).
  DWORD Run(CommandControlBlock* b, WORD flags = kCcbPerform);
  void Release(CommandControlBlock* b) { releaseBlock(b); }
  // Runs and releases.
  DWORD Go(WORD code, std::initializer_list<std::pair<WORD, const char*>> texts = {},
           std::initializer_list<std::pair<WORD, WORD>> ints = {}, WORD flags = kCcbPerform, WORD options = 0);

  // The range must have been defined with Name first, since HostRangeAddress knows no other
  // ranges.
  DWORD CreateVersion(const char* file, const char* range, const char* name, WORD hidden = 0, WORD prot = 0);
  ObjsFile* File(const char* name);
  ObjsRange* Range(const char* file, const char* range);
  ObjsVersion* Version(const char* file, const char* range, const char* name);

  // The undo records of a kind, as posted.
  std::vector<std::vector<BYTE>> UndoOf(WORD kind) const;
  // Undoes a record through the undo command.
  DWORD Undo(const std::vector<BYTE>& record, WORD flags = kCcbPerform);
};

// ---------------------------------------------------------------------------
// The sheet host
// ---------------------------------------------------------------------------

inline DWORD HostRangeAddress(const char* file, const char* range, ObjsAddress* out) {
  auto it = g_sheet->names.find(Key(file, range));
  if (it == g_sheet->names.end()) return kObjsNoRange;
  *out = it->second;
  return 0;
}
inline DWORD HostLookupRange(const char* file, const char* range, ObjsAddress* out, char* fileOut, WORD size) {
  // An unknown range ends here, with fileOut left unwritten.
  if (DWORD e = HostRangeAddress(file, range, out)) return e;
  auto r = g_sheet->redirect.find(Key(file, range));
  std::string f = r == g_sheet->redirect.end() ? file : r->second;
  // Cuts the name to the buffer's size and still ends it with a zero.
  lstrcpyn(fileOut, f.c_str(), size);
  return 0;
}
inline DWORD HostSheetProtected(const char*, WORD sheet, WORD* on) {
  *on = g_sheet->protectedSheets.count(sheet) ? 1 : 0;
  return 0;
}
inline DWORD HostCells(const char*, const ObjsAddress* a, std::vector<SsCell>* out) {
  g_sheet->walked.push_back(a->firstSheet);
  // The counters are DWORD because the bounds are included: a BYTE counter could never pass a last
  // sheet or column of 255, nor a WORD counter a last row of 65535, and the loop would not end.
  for (DWORD s = a->firstSheet; s <= a->lastSheet; ++s)
    for (DWORD r = a->firstRow; r <= a->lastRow; ++r)
      for (DWORD c = a->firstCol; c <= a->lastCol; ++c)
        out->push_back(SsCell{"", static_cast<WORD>(r), static_cast<BYTE>(s), static_cast<BYTE>(c)});
  return 0;
}
inline DWORD HostCellProtection(const SsCell* c, WORD* p) {
  *p = g_sheet->protectedCells.count({c->row, c->sheet, c->col}) ? 1 : 0;
  return 0;
}
inline DWORD HostUndoState(WORD* state) {
  *state = g_sheet->undoKept ? kSsUndoKept : 0;
  return 0;
}
inline DWORD HostPostUndo(const void* record, WORD size) {
  const auto* b = static_cast<const BYTE*>(record);
  // Copies the bytes, so the record can be replayed through Undo after the poster's buffer is
  // gone.
  g_sheet->undo.emplace_back(b, b + size);
  return 0;
}
inline DWORD HostFileOpen(const char*, WORD* open) {
  *open = 1;
  return 0;
}
inline DWORD HostFileState(const char*, WORD* state) {
  *state = g_sheet->sealed ? kSsSealed : kSsNotSealed;
  return g_sheet->fileStateResult;
}
inline DWORD HostFileChanged(const char* file) {
  g_sheet->log.push_back(std::string("changed ") + file);
  return 0;
}
inline void HostBegin() { g_sheet->log.push_back("begin"); }
inline void HostEnd() { g_sheet->log.push_back("end"); }
inline DWORD HostDefine(const char* file, const char* name, const ObjsAddress* where) {
  g_sheet->names[Key(file, name)] = *where;
  g_sheet->log.push_back(std::string("define ") + name);
  return 0;
}
inline void HostNameUpdates(WORD on) { g_sheet->log.push_back(on ? "names on" : "names off"); }
inline DWORD HostBox(const char* text, DWORD) {
  g_sheet->shown.push_back(text);
  return 1;
}
inline DWORD HostReadCells(const char* file, const ObjsAddress* where, WORD, std::vector<ObjsCell>* out) {
  // Emptied first, so cells that were never written come back as an empty list.
  out->clear();
  auto it = g_sheet->content.find(CellsKey(file, where));
  if (it != g_sheet->content.end()) out->push_back(ObjsCell{0, 0, 0, 6, it->second, ""});
  return 0;
}
inline DWORD HostWriteCells(const char* file, const ObjsAddress* where, const std::vector<ObjsCell>* cells) {
  // Only the first cell's value is kept for the whole rectangle. Writing an empty list stores an
  // empty text, so a later read gives one cell with an empty value and not an empty list.
  g_sheet->content[CellsKey(file, where)] = cells->empty() ? "" : (*cells)[0].value;
  return 0;
}
inline DWORD HostSelect(const char*, const char* range) {
  g_sheet->log.push_back(std::string("select ") + range);
  return 0;
}
inline DWORD HostGoTo(const char*, const char* range) {
  g_sheet->log.push_back(std::string("goto ") + range);
  return 0;
}
inline DWORD HostCurrentFile(char* out, WORD size) {
  if (g_sheet->current.empty()) return kSsNoSheet;
  lstrcpyn(out, g_sheet->current.c_str(), size);
  return 0;
}
// Dates are written as their numbers.
inline DWORD HostDateValue(const char* text, DWORD* out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  // The whole text must be a number: "123" gives 123, while "12x" stops at the x and fails, as
  // does an empty text.
  if (!*text || *end) return 1;
  *out = static_cast<DWORD>(v);
  return 0;
}
inline DWORD HostPutLabel(const char*, const ObjsAddress* cell, const char* text) {
  if (g_sheet->labelResult) return g_sheet->labelResult;
  // The sheet number is not part of the key, so labels at the same row and column of two sheets
  // share one entry.
  g_sheet->labels[std::to_string(cell->firstRow) + "," + std::to_string(cell->firstCol)] = text;
  return 0;
}
inline DWORD HostClearRange(const char*, const ObjsAddress*) {
  g_sheet->log.push_back("clear");
  return 0;
}

inline DWORD RecordEvent(WORD id, void* p) {
  Event e{id, {}};
  if (p && id == 524) {
    const auto* b = static_cast<const BYTE*>(p);
    // The copy takes 8 bytes and one pointer, so its length follows the pointer size of the build.
    // A pointer inside is copied as a value, not what it points to.
    e.data.assign(b, b + 8 + sizeof(void*));
  } else if (p && id == 516) {
    const auto* b = static_cast<const BYTE*>(p);
    e.data.assign(b, b + sizeof(SharedStateEvent));
  }
  g_events.push_back(e);
  return 0;
}

inline void Core::SetUp() {
  g_sheet = &sheet;
  g_events.clear();
  g_error = {};
  host.rangeAddress = HostRangeAddress;
  host.lookupRange = HostLookupRange;
  host.sheetProtected = HostSheetProtected;
  host.cells = HostCells;
  host.cellProtection = HostCellProtection;
  host.undoState = HostUndoState;
  host.postUndo = HostPostUndo;
  host.fileOpen = HostFileOpen;
  host.fileState = HostFileState;
  host.fileChanged = HostFileChanged;
  host.beginBatch = HostBegin;
  host.endBatch = HostEnd;
  host.defineName = HostDefine;
  host.nameUpdates = HostNameUpdates;
  host.messageBox = HostBox;
  host.readCells = HostReadCells;
  host.writeCells = HostWriteCells;
  host.selectRange = HostSelect;
  host.goToRange = HostGoTo;
  host.currentFile = HostCurrentFile;
  host.dateValue = HostDateValue;
  host.putLabel = HostPutLabel;
  host.clearRange = HostClearRange;
  // Comes after the callbacks above are filled in, so the spreadsheet side does not start with an
  // empty host.
  ss = SsSideStart(&host);
  ASSERT_GE(ss, 32);
  objs = LoadLibrary("Q7WOBJS");
  emgr = LoadLibrary("Q7WEMGR");
  rmgr = LoadLibrary("Q7WRMGR");
  ASSERT_TRUE(objs >= 32 && emgr >= 32 && rmgr >= 32);
  newBlock = reinterpret_cast<EmNewBlockFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdNewBlock)));
  releaseBlock = reinterpret_cast<EmReleaseBlockFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdReleaseBlock)));
  setArg = reinterpret_cast<EmSetArgFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdSetArg)));
  auto reg = reinterpret_cast<EmRegisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdRegister)));
  ASSERT_TRUE(newBlock && releaseBlock && setArg && reg);
  // Registered under 2, while the file tests use 1 for their own handler; TearDown must unregister
  // with the same number.
  for (WORD id : {WORD(516), WORD(522), WORD(524)}) reg(id, 2, RecordEvent);
  // Clears what an earlier test may have left in the store, then sets a fixed user so that
  // versions are created under a known name.
  Objs<ObjsResetFn>(kObjsOrdReset)();
  Objs<ObjsSetCurrentUserFn>(kObjsOrdSetCurrentUser)("ANN");
  // Has to come before the replacements below, which it would otherwise overwrite.
  std::memcpy(&table, &CmdWorkers(), sizeof table);
  auto at = [&](WORD code) -> CmdWorker& { return table[code - kVqCmdFirst]; };
  at(0x0A00).withSession = CaptureS<CMDICREATEVERSIONWORKER>;
  at(0x0A01).withSession = CaptureS<CMDISHOWVERSIONWORKER>;
  at(0x0A0B).withSession = CaptureS<CMDIHIGHLIGHTWORKER>;
  at(0x0A0C).withoutSession = Capture<CMDIUNDOWORKER>;
  at(0x0A0D).withSession = CaptureS<CMDISCENARIOWORKER>;
  at(0x0A0E).withSession = CaptureS<CMDISHOWSCENARIOWORKER>;
  at(0x0A0F).withSession = CaptureS<CMDIDELETEVERSIONSWORKER>;
  at(0x0A10).withSession = CaptureS<CMDIDELETESCENARIOSWORKER>;
  at(0x0A11).withSession = CaptureS<CMDIUPDATEVERSIONSWORKER>;
  // 0x0A0D and 0x0A12 run the same worker, so both entries need the wrapper.
  at(0x0A12).withSession = CaptureS<CMDISCENARIOWORKER>;
  at(0x0A13).withSession = CaptureS<CMDIADJSCENARIOWORKER>;
  at(0x0A20).withoutSession = Capture<CMDIMARKREADWORKER>;
  at(0x0A22).withSession = CaptureS<CMDIMERGEWORKER>;
  at(0x0A26).withSession = CaptureS<CMDISCENARIOSETVERSIONWORKER>;
}

inline void Core::TearDown() {
  // The store is reset and the events are unregistered while the libraries are still loaded; their
  // functions cannot be called after FreeLibrary.
  if (objs >= 32) Objs<ObjsResetFn>(kObjsOrdReset)();
  if (emgr >= 32)
    if (auto unreg = reinterpret_cast<EmUnregisterFn>(GetProcAddress(emgr, MAKEINTRESOURCE(kEmOrdUnregister))))
      for (WORD id : {WORD(516), WORD(522), WORD(524)}) unreg(id, 2);
  SsSideStop(ss);
  // Frees only what was loaded, after the spreadsheet side has been stopped.
  for (HINSTANCE h : {rmgr, emgr, objs, ss})
    if (h >= 32) FreeLibrary(h);
  g_sheet = nullptr;
}

inline CommandControlBlock* Core::Block(WORD code, std::initializer_list<std::pair<WORD, const char*>> texts,
                                        std::initializer_list<std::pair<WORD, WORD>> ints) {
  CommandControlBlock* b = newBlock(code);
  EXPECT_NE(b, nullptr);
  // The length counts the closing zero, so "SALES" is passed as 6 bytes.
  for (auto [i, t] : texts) setArg(&b->slots[i], kCcbText, t, static_cast<WORD>(std::strlen(t) + 1), 0);
  for (auto [i, v] : ints) setArg(&b->slots[i], kCcbInteger, &v, 2, 0);
  return b;
}

inline DWORD Core::Run(CommandControlBlock* b, WORD flags) {
  // Cleared before each run, so a code of 0 afterwards means that this command recorded no error,
  // not that an old one was kept.
  g_error = {};
  // The owner-keeps flag leaves the block to the caller, who reads the slots after the run and
  // must then release it.
  b->flags = static_cast<WORD>(flags | kCcbOwnerKeeps);
  // The dispatcher takes the address of a block pointer. It gets a local one, so the caller's
  // pointer cannot be changed.
  CommandControlBlock* ref = b;
  return CmdDispatch(&ref, table);
}

inline DWORD Core::Go(WORD code, std::initializer_list<std::pair<WORD, const char*>> texts,
                      std::initializer_list<std::pair<WORD, WORD>> ints, WORD flags, WORD options) {
  CommandControlBlock* b = Block(code, texts, ints);
  // Set here because Block has no parameter for it; a test that uses Run directly must set options
  // itself.
  b->options = options;
  const DWORD r = Run(b, flags);
  Release(b);
  return r;
}

inline DWORD Core::CreateVersion(const char* file, const char* range, const char* name, WORD hidden, WORD prot) {
  return Go(0x0A00, {{0, file}, {1, range}, {2, name}}, {{6, hidden}, {7, prot}});
}

inline ObjsFile* Core::File(const char* name) {
  // Starts as null, and the result of the search is not looked at, so an unknown file is expected
  // to come back as null.
  ObjsFile* f = nullptr;
  Objs<ObjsFindFileFn>(kObjsOrdFindFile)(name, &f);
  return f;
}
inline ObjsRange* Core::Range(const char* file, const char* range) {
  ObjsFile* f = File(file);
  // A missing file gives a null range, and Version passes a null range on in the same way, so a
  // test can ask for a version without checking each level.
  return f ? Objs<ObjsRangeOfFn>(kObjsOrdRangeOf)(range, 0, f) : nullptr;
}
inline ObjsVersion* Core::Version(const char* file, const char* range, const char* name) {
  ObjsRange* g = Range(file, range);
  return g ? Objs<ObjsVersionOfFn>(kObjsOrdVersionOf)(name, 0, 0, g) : nullptr;
}

inline std::vector<std::vector<BYTE>> Core::UndoOf(WORD kind) const {
  std::vector<std::vector<BYTE>> out;
  for (const auto& r : sheet.undo)
    if (r.size() >= 2 && r[0] == (kind & 0xFF) && r[1] == (kind >> 8)) out.push_back(r);
  return out;
}

inline DWORD Core::Undo(const std::vector<BYTE>& record, WORD flags) {
  CommandControlBlock* b = Block(0x0A0C);
  // The slot borrows the record's bytes instead of getting a copy through setArg, so the record
  // must outlive the run.
  b->slots[0].data = const_cast<BYTE*>(record.data());
  // The slot holds the length in a WORD, so a record must stay below 65536 bytes.
  b->slots[0].value = static_cast<WORD>(record.size());
  const DWORD r = Run(b, flags);
  // Taken out again before the release, because the memory belongs to the caller's vector and not
  // to the block.
  b->slots[0].data = nullptr;
  Release(b);
  return r;
}

}  // namespace wtest
