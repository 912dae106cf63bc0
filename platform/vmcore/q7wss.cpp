// Q7WSS: the version manager's add-in and its side of the sheet (see
// vmcore/q7wss.h for the rules).
#include <vmcore/q7wemgr.h>
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wss.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <z5wlci.h>

// The entries it runs of the version manager's own libraries.
#include <q7wcmd.h>
#include <q7wrmgr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Ordinals of the interface library's start and stop entries. AdnInitialize and AdnTerminate look
// them up through Entry, so they must match what Q7WUIMGR exports.
constexpr WORD kUiInitialize = 2, kUiTerminate = 3;
constexpr WORD kCmdMacro = 0x0A1F;
// Size of each of the three buffers Confirm fills from string resources, so a resource text is cut
// at 511 characters plus its terminator.
constexpr WORD kTextBytes = 512;
constexpr const char* kStoreExtension = ".MX4";

using InitFn = DWORD (*)();
using UiInitFn = DWORD (*)(WORD instance);

// What the add-in holds between calls. BindHost sets the table of sheet functions through which
// the exported entries reach the sheet; AdnInitialize fills the library handles and AdnTerminate
// gives them back. A zero handle means the library is not there or did not start, and the code
// that uses it must cope with that.
struct State {
  // Only the pointer is kept, so the table must stay valid until BindHost puts another one, or
  // null, in its place.
  const SsHost* host = nullptr;
  HINSTANCE rmgr = 0, cmd = 0, ui = 0;
  HINSTANCE objs = 0, emgr = 0;
  // The two flags make start, stop and event registration repeatable: AdnInitialize and
  // AdnTerminate look at the first, Events at the second, and a call that would change nothing
  // returns at once.
  bool started = false;
  bool events = false;
};

// Made by the first call of S() and deleted by StateRelease. S() takes no lock around the
// creation.
State* g_state = nullptr;
State& S() {
  if (!g_state) g_state = new State();
  return *g_state;
}
// The table may be missing, and so may single functions in it. That is why the wrappers below test
// both before they call and each has an answer of its own for the case without a sheet.
const SsHost* H() { return S().host; }

// Looks an entry up by ordinal. Handles below 32 are the error codes of 16-bit Windows, so they
// give null, as does the 0 of a library that was never loaded. The cast checks nothing: F has to
// be the true signature of that ordinal.
template <typename F>
F Entry(HINSTANCE m, WORD ordinal) {
  return m >= 32 ? reinterpret_cast<F>(GetProcAddress(m, MAKEINTRESOURCE(ordinal))) : nullptr;
}

// Turns the error codes below 32 into 0, so the rest of the code can test a handle simply for
// being non-zero.
HINSTANCE Load(const char* name) {
  HINSTANCE h = LoadLibrary(name);
  return h >= 32 ? h : 0;
}

// Clears the handle after freeing it, so a second call on the same handle does nothing and
// FreeLibrary runs once for each successful Load.
void Release(HINSTANCE* h) {
  if (*h) FreeLibrary(*h);
  *h = 0;
}

// ---------------------------------------------------------------------------
// The object store's view of the sheet goes through the host too.
// ---------------------------------------------------------------------------

DWORD StoreRangeAddress(const char* file, const char* range, ObjsAddress* out) {
  // An address that cannot be resolved has to be an error, since the caller would otherwise use an
  // unset result. The three entries below answer 0 instead when there is no sheet.
  return H() && H()->rangeAddress ? H()->rangeAddress(file, range, out) : kSsNoSheet;
}
DWORD StoreReadCells(const char* file, const ObjsAddress* where, WORD formats, std::vector<ObjsCell>* out) {
  return H() && H()->readCells ? H()->readCells(file, where, formats, out) : 0;
}
DWORD StoreWriteCells(const char* file, const ObjsAddress* where, const std::vector<ObjsCell>* cells) {
  return H() && H()->writeCells ? H()->writeCells(file, where, cells) : 0;
}
DWORD StorePostUndo(const void* record, WORD size) {
  return H() && H()->postUndo ? H()->postUndo(record, size) : 0;
}
// The initialisers are positional and must follow the member order of ObjsSheetHost. The table has
// static storage, so its address stays good for as long as the store is connected to it.
const ObjsSheetHost kStoreHost{StoreRangeAddress, StoreReadCells, StoreWriteCells, StorePostUndo, nullptr};

// Connects the object store to the sheet or takes it off again. Connecting reuses a library that
// BindObjs has already loaded, so no second reference is taken that Release would not give back.
void ConnectStore(bool on) {
  State& s = S();
  if (on && !s.objs) s.objs = Load("Q7WOBJS");
  // When disconnecting, the store is handed null while its library is still loaded; only then may
  // the next line free it. With the library missing, Entry gives null and the step is skipped.
  if (auto set = Entry<ObjsSetSheetHostFn>(s.objs, kObjsOrdSetSheetHost)) set(on ? &kStoreHost : nullptr);
  if (!on) Release(&s.objs);
}

// ---------------------------------------------------------------------------
// Undo, messages, conversions, macro recording
// ---------------------------------------------------------------------------

DWORD UndoState(ObjsSession*, WORD* state) {
  // The result is cleared before the sheet is asked, so without a sheet the caller reads state 0
  // together with return value 0.
  if (state) *state = 0;
  if (!H() || !H()->undoState) return 0;
  return H()->undoState(state);
}

// Refuses a null or empty record before it gets to the sheet. The store's own StorePostUndo passes
// its arguments on without this test.
DWORD PostUndo(ObjsSession*, const void* record, WORD size) {
  if (!record || !size) return kObjsBadArgument;
  return H() && H()->postUndo ? H()->postUndo(record, size) : 0;
}

DWORD ClearUndo(ObjsSession*) { return H() && H()->clearUndo ? H()->clearUndo() : 0; }

void FileStatus(DWORD code) {
  if (H() && H()->fileStatus) H()->fileStatus(code);
}

WORD MacroRunning() { return H() && H()->macroRunning ? H()->macroRunning() : 0; }

// A null text is passed as an empty string here, and likewise in the message box, macro recording
// and status line entries, so the sheet's functions need not handle null.
DWORD MacroError(const char* text, DWORD help) {
  return H() && H()->macroError ? H()->macroError(text ? text : "", help) : 0;
}

DWORD MessageBoxHelp(WORD, const char* text, DWORD help) {
  return H() && H()->messageBox ? H()->messageBox(text ? text : "", help) : 0;
}

DWORD MessageBoxPlain(WORD, const char* text) { return MessageBoxHelp(0, text, 0); }

// The confirmation box: its texts from the resource module, the answer
// from the sheet's box; without either nothing is confirmed.
WORD Confirm(HINSTANCE resources, WORD, WORD title, WORD text, WORD buttons, DWORD help, HWND owner) {
  // The handle test follows the same rule as Entry: a value below 32 is no module, so there is
  // nothing to load texts from.
  if (!H() || !H()->confirm || resources < 32) return 0;
  char t[kTextBytes] = {}, x[kTextBytes] = {}, b[kTextBytes] = {};
  // LoadString answers the number of characters copied, so 0 covers both a missing and an empty
  // string. Title and text are both required; a box without them is not shown and counts as not
  // confirmed.
  if (!LoadString(resources, title, t, sizeof t) || !LoadString(resources, text, x, sizeof x)) return 0;
  // The button texts are optional: if they do not load, the buffer stays empty and the sheet's box
  // is asked all the same.
  LoadString(resources, buttons, b, sizeof b);
  return H()->confirm(t, x, b, help, owner) ? 1 : 0;
}

// Without the sheet's conversion the text goes across unchanged.
DWORD Convert(DWORD (*fn)(const char*, char*, WORD), const char* source, char* destination, WORD size) {
  // A size of 0 has to be refused here, because the size - 1 below would wrap around to a huge
  // number.
  if (!destination || !size) return kObjsBadArgument;
  if (!source) source = "";
  if (fn) return fn(source, destination, size);
  // One byte is kept back for the terminator: with size 8 and a text of 10 characters, n is 7 and
  // destination[7] becomes the 0.
  size_t n = std::min<size_t>(std::strlen(source), size - 1u);
  // memmove rather than memcpy, because a caller may convert a text in place, with source and
  // destination the same buffer.
  std::memmove(destination, source, n);
  destination[n] = 0;
  return 0;
}
// The sheet's converter is picked here and may be null, which is the case Convert handles by
// copying. ToWindows does the same for the other direction.
DWORD ToCore(const char* source, char* destination, WORD size) {
  return Convert(H() ? H()->toCore : nullptr, source, destination, size);
}
DWORD ToWindows(const char* source, char* destination, WORD size) {
  return Convert(H() ? H()->toWindows : nullptr, source, destination, size);
}

DWORD MacroKeywords(WORD count, WORD* table) {
  if (!table) return kObjsBadArgument;
  return H() && H()->macroKeywords ? H()->macroKeywords(count, table) : kSsNoSheet;
}

// The text is emptied before the sheet is asked, so a caller that gets kSsNoSheet still holds a
// terminated string.
DWORD OptionWord(WORD n, WORD value, char* text) {
  if (!text) return kObjsBadArgument;
  text[0] = 0;
  return H() && H()->optionWord ? H()->optionWord(n, value, text) : kSsNoSheet;
}

// Nobody records a macro without the sheet: nothing to write down.
DWORD RecordMacro(WORD keyword, const char* text, WORD flag) {
  return H() && H()->recordMacro ? H()->recordMacro(keyword, text ? text : "", flag) : 0;
}

// ---------------------------------------------------------------------------
// Files, names, protection and sealing, cells
// ---------------------------------------------------------------------------

bool Bad(const char* s) { return !s || !*s; }

DWORD FileState(ObjsSession*, const char* file, WORD* state) {
  if (!state || Bad(file)) return kObjsBadArgument;
  *state = 0;
  return H() && H()->fileState ? H()->fileState(file, state) : kSsNoSheet;
}

// Asking about an empty name, or without a sheet, is no error here: the answer is 0 with *open at
// 0. FileState, by contrast, reports kObjsBadArgument and kSsNoSheet in those cases.
DWORD FileOpen(ObjsSession*, const char* file, WORD* open) {
  if (!open) return kObjsBadArgument;
  *open = 0;
  if (Bad(file) || !H() || !H()->fileOpen) return 0;
  return H()->fileOpen(file, open);
}

DWORD FileChanged(ObjsSession*, const char* file) {
  if (Bad(file)) return kObjsBadArgument;
  return H() && H()->fileChanged ? H()->fileChanged(file) : kSsNoSheet;
}

// A bad name is passed over in silence: 0 is returned just as when there is no sheet.
DWORD NoVersionData(const char* file) {
  return H() && H()->noVersionData && !Bad(file) ? H()->noVersionData(file) : 0;
}

DWORD RangeAddress(ObjsSession*, const char* file, const char* range, ObjsAddress* out) {
  if (!out || Bad(file) || Bad(range)) return kObjsBadArgument;
  return StoreRangeAddress(file, range, out);
}

DWORD DefineName(ObjsSession*, const char* file, const char* name, const ObjsAddress* where) {
  if (Bad(file) || Bad(name) || !where) return kObjsBadArgument;
  return H() && H()->defineName ? H()->defineName(file, name, where) : kSsNoSheet;
}

DWORD UndefineName(ObjsSession*, const char* file, const char* name) {
  if (Bad(file) || Bad(name)) return kObjsBadArgument;
  return H() && H()->undefineName ? H()->undefineName(file, name) : kSsNoSheet;
}

// Shared by the three name entries below. The list must not be null; it is emptied first, so
// nothing from an earlier call survives a failure here.
DWORD Names(const char* file, std::vector<std::string>* out) {
  out->clear();
  if (Bad(file)) return kObjsBadArgument;
  return H() && H()->rangeNames ? H()->rangeNames(file, out) : kSsNoSheet;
}

DWORD NameDefined(ObjsSession*, const char* file, const char* name, WORD* defined) {
  if (!defined) return kObjsBadArgument;
  *defined = 0;
  std::vector<std::string> names;
  if (DWORD e = Names(file, &names)) return e;
  // The lengths must agree before the comparison, which ignores case: SALES finds Sales but not
  // Sales1. An error from the sheet has already been returned above, so *defined at 0 with result
  // 0 means the name really was not in the list.
  for (const std::string& n : names)
    if (n.size() == std::strlen(name ? name : "") && lstrcmpi(n.c_str(), name) == 0) *defined = 1;
  return 0;
}

// The count is held at 65535 so that it fits the WORD; a plain cast would turn 70000 names into
// 4464.
DWORD RangeNameCount(ObjsSession*, const char* file, WORD* count) {
  if (!count) return kObjsBadArgument;
  *count = 0;
  std::vector<std::string> names;
  if (DWORD e = Names(file, &names)) return e;
  *count = static_cast<WORD>(std::min<size_t>(names.size(), 0xFFFF));
  return 0;
}

// The i-th name (from 1), cut to the 176 bytes of the caller's buffer.
DWORD RangeName(ObjsSession*, const char* file, WORD i, char* name) {
  constexpr size_t kNameBytes = 176;
  if (!name) return kObjsBadArgument;
  name[0] = 0;
  std::vector<std::string> names;
  // The list is fetched anew on every call, so an index is good only while the sheet's names do
  // not change between RangeNameCount and the last RangeName.
  if (DWORD e = Names(file, &names)) return e;
  // The index counts from 1. Index 0, or one past the count, gives kObjsNoRange with the buffer
  // already set to an empty string.
  if (i < 1 || i > names.size()) return kObjsNoRange;
  size_t n = std::min(names[i - 1].size(), kNameBytes - 1);
  std::memcpy(name, names[i - 1].data(), n);
  name[n] = 0;
  return 0;
}

DWORD SetCellProtection(ObjsSession*, const char* file, WORD on) {
  if (Bad(file)) return kObjsBadArgument;
  return H() && H()->setCellProtection ? H()->setCellProtection(file, on) : kSsNoSheet;
}

DWORD SetGlobalProtection(ObjsSession*, const char* file, WORD on) {
  if (Bad(file)) return kObjsBadArgument;
  return H() && H()->setGlobalProtection ? H()->setGlobalProtection(file, on) : kSsNoSheet;
}

DWORD Seal(ObjsSession*, const char* file, const char* text, WORD mode) {
  // The text may be empty but not null, and the mode must be one of the two known ones; anything
  // else is turned away before the sheet sees it.
  if (Bad(file) || !text || (mode != kSsSeal && mode != kSsUnseal)) return kObjsBadArgument;
  return H() && H()->seal ? H()->seal(file, text, mode) : kSsNoSheet;
}

DWORD UnprotectRange(ObjsSession*, const char* file, const char* range) {
  if (Bad(file) || Bad(range)) return kObjsBadArgument;
  return H() && H()->unprotectRange ? H()->unprotectRange(file, range) : kSsNoSheet;
}

DWORD SheetProtected(ObjsSession*, const char* file, WORD sheet, WORD* on) {
  if (!on || Bad(file)) return kObjsBadArgument;
  *on = 0;
  return H() && H()->sheetProtected ? H()->sheetProtected(file, sheet, on) : kSsNoSheet;
}

// Calls the callback for each cell of the address while it answers 1:
// 0 when every cell was seen, kSsWalkStopped when the callback stopped.
DWORD CellWalk(ObjsSession*, const char* file, const ObjsAddress* where, WORD, WORD, WORD, SsCellFn callback,
               void* state) {
  // The three unnamed WORDs are accepted for the sake of the entry's signature and have no
  // influence on which cells are visited.
  if (Bad(file) || !where || !callback) return kObjsBadArgument;
  if (!H() || !H()->cells) return kSsNoSheet;
  std::vector<SsCell> cells;
  // The cells are collected in full before the first callback runs, so the walk goes over a list
  // of its own. The pointer a callback gets points into that list and must not be kept after the
  // walk.
  if (DWORD e = H()->cells(file, where, &cells)) return e;
  // Only an answer of exactly 1 goes on; 0 and any other value stop the walk. A range for which
  // the sheet lists no cells ends with 0 and no callback.
  for (const SsCell& c : cells)
    if (callback(&c, state) != 1) return kSsWalkStopped;
  return 0;
}

DWORD CellWalkNamed(ObjsSession* session, const char* file, const char* range, WORD a, WORD b, WORD c,
                    SsCellFn callback, void* state) {
  // RangeAddress also checks the file and range names, so a name that does not resolve ends here
  // with its error and the callback is never run.
  ObjsAddress where{};
  if (DWORD e = RangeAddress(session, file, range, &where)) return e;
  return CellWalk(session, file, &where, a, b, c, callback, state);
}

DWORD CellProtection(const SsCell* cell, WORD* protection) {
  if (!protection || !cell) return kObjsBadArgument;
  *protection = 0;
  return H() && H()->cellProtection ? H()->cellProtection(cell, protection) : kSsNoSheet;
}

// No nesting depth is kept on this side. Each begin and end goes straight to the sheet, so callers
// have to keep them in pairs.
void BeginBatch() {
  if (H() && H()->beginBatch) H()->beginBatch();
}
void EndBatch() {
  if (H() && H()->endBatch) H()->endBatch();
}
void Repaint() {
  if (H() && H()->repaint) H()->repaint();
}

// Without a sheet the result is 0 with an empty name, so a caller has to look at the text and not
// only at the return value.
DWORD DefaultName(char* out, WORD size) {
  if (!out || !size) return kObjsBadArgument;
  out[0] = 0;
  return H() && H()->defaultName ? H()->defaultName(out, size) : 0;
}

// Both arguments are ignored; the sheet is simply asked to draw itself again.
void AfterSelect(WORD, WORD) { Repaint(); }

DWORD ReadFormulaRange(ObjsSession*, const char* file, const char* text, ObjsAddress* out) {
  if (Bad(file) || Bad(text) || !out) return kObjsBadArgument;
  return H() && H()->readFormulaRange ? H()->readFormulaRange(file, text, out) : kSsNoSheet;
}

DWORD DialogValue(HWND dialog, WORD control, WORD message, DWORD value, WORD) {
  return H() && H()->dialogValue ? H()->dialogValue(dialog, control, message, value) : 0;
}

// Nothing is to be done in this case, but the entry has to exist because callers look it up by its
// ordinal.
void CreateCancelled(ObjsSession*, const char*, const ObjsAddress*) {}

// The target must hold kSsFileNameBytes; a longer name is cut so that the terminator still fits.
void CopyName(const char* from, char* to) {
  size_t n = std::min(std::strlen(from), kSsFileNameBytes - 1);
  std::memcpy(to, from, n);
  to[n] = 0;
}

// A name as the sheet resolves it; a sheet that cannot say where a name
// leads keeps it in the file it was asked in.
DWORD LookupRange(ObjsSession* session, const char* file, const char* range, ObjsAddress* out, char* fileOut) {
  if (!out || !fileOut || Bad(file) || Bad(range)) return kObjsBadArgument;
  fileOut[0] = 0;
  // A sheet that can follow a name to another file has the last word: its result is returned as it
  // is, and an error from it does not lead to the fallback below.
  if (H() && H()->lookupRange) {
    DWORD e = H()->lookupRange(file, range, out, fileOut, kSsFileNameBytes);
    // The last byte is set to 0 whatever the sheet wrote, so a name that fills the whole buffer is
    // still terminated. Other entries that hand a sized buffer to the sheet do the same.
    fileOut[kSsFileNameBytes - 1] = 0;
    return e;
  }
  // On failure fileOut stays empty; the file's name is copied only once the range has an address.
  if (DWORD e = RangeAddress(session, file, range, out)) return e;
  CopyName(file, fileOut);
  return 0;
}

DWORD SelectRange(ObjsSession*, const char* file, const char* range) {
  if (Bad(file) || Bad(range)) return kObjsBadArgument;
  return H() && H()->selectRange ? H()->selectRange(file, range) : kSsNoSheet;
}

DWORD GoToRange(ObjsSession*, const char* file, const char* range) {
  if (Bad(file) || Bad(range)) return kObjsBadArgument;
  return H() && H()->goToRange ? H()->goToRange(file, range) : kSsNoSheet;
}

// No size is passed in, so the caller's buffer must hold the full kSsFileNameBytes: the last byte
// is written even when the name is short.
DWORD CurrentFileName(char* out) {
  if (!out) return kObjsBadArgument;
  out[0] = 0;
  if (!H() || !H()->currentFile) return kSsNoSheet;
  DWORD e = H()->currentFile(out, kSsFileNameBytes);
  out[kSsFileNameBytes - 1] = 0;
  return e;
}

void NameUpdates(WORD on) {
  if (H() && H()->nameUpdates) H()->nameUpdates(on);
}

// Without the sheet no text reads as a date.
DWORD DateValue(const char* text, DWORD* out) {
  // Here 1 means that the text is no date. For a null or empty text *out is left as it was, so
  // callers must test the result before they use it.
  if (!out || Bad(text)) return 1;
  *out = 0;
  return H() && H()->dateValue ? H()->dateValue(text, out) : 1;
}

DWORD PutLabel(ObjsSession*, const char* file, const ObjsAddress* cell, const char* text) {
  // An empty label is allowed and goes to the sheet; only a null pointer is refused.
  if (Bad(file) || !cell || !text) return kObjsBadArgument;
  return H() && H()->putLabel ? H()->putLabel(file, cell, text) : kSsNoSheet;
}

DWORD ClearRange(ObjsSession*, const char* file, const ObjsAddress* where) {
  if (Bad(file) || !where) return kObjsBadArgument;
  return H() && H()->clearRange ? H()->clearRange(file, where) : kSsNoSheet;
}

DWORD ReadProperty(const char* file, const char* property, std::string* out) {
  if (!out || Bad(file) || Bad(property)) return kObjsBadArgument;
  out->clear();
  return H() && H()->readProperty ? H()->readProperty(file, property, out) : kSsNoSheet;
}

DWORD WriteProperty(const char* file, const char* property, const void* bytes, DWORD size) {
  // Null bytes are accepted only together with size 0, which is how an empty property is written.
  if (Bad(file) || Bad(property) || (!bytes && size)) return kObjsBadArgument;
  return H() && H()->writeProperty ? H()->writeProperty(file, property, bytes, size) : kSsNoSheet;
}

// ---------------------------------------------------------------------------
// The version manager's interface: its windows, dialogs and lists
// ---------------------------------------------------------------------------

DWORD AnnounceWindow(HWND window, HINSTANCE instance) {
  return H() && H()->announceWindow ? H()->announceWindow(window, instance) : 0;
}

DWORD CellType(ObjsSession*, const char* file, const ObjsAddress* cell, WORD* type) {
  if (!type || Bad(file) || !cell) return kObjsBadArgument;
  *type = 0;
  return H() && H()->cellType ? H()->cellType(file, cell, type) : kSsNoSheet;
}

DWORD CellText(ObjsSession*, const char* file, const ObjsAddress* cell, char* out, WORD size) {
  if (!out || !size || Bad(file) || !cell) return kObjsBadArgument;
  // Cleared before the call and closed off after it. With size 1 both writes hit the same byte, so
  // the result is always an empty string.
  out[0] = 0;
  DWORD e = H() && H()->cellText ? H()->cellText(file, cell, out, size) : kSsNoSheet;
  out[size - 1] = 0;
  return e;
}

// The named range at the cell pointer; none without a sheet.
DWORD RangeAtPointer(ObjsSession*, const char* file, char* name) {
  constexpr WORD kNameBytes = 176;
  if (!name || Bad(file)) return kObjsBadArgument;
  name[0] = 0;
  DWORD e = H() && H()->rangeAtPointer ? H()->rangeAtPointer(file, name, kNameBytes) : kObjsNoRange;
  name[kNameBytes - 1] = 0;
  // Success with an empty name is turned into kObjsNoRange, so a result of 0 tells the caller that
  // there is a name in the buffer.
  if (e == 0 && !name[0]) e = kObjsNoRange;
  return e;
}

DWORD SetCurrentRange(ObjsSession*, const char* file, const char* range) {
  if (Bad(file) || Bad(range)) return kObjsBadArgument;
  return H() && H()->setCurrentRange ? H()->setCurrentRange(file, range) : kSsNoSheet;
}

// Dates are the store's: seconds since 1970, local time. Without the
// sheet's own forms they read MM/DD/YYYY and HH:MM:SS.
DWORD DateTimeText(DWORD date, WORD time, char* out) {
  // One routine for both texts: a non-zero time word asks for the time of day, zero for the date.
  // The caller's buffer must hold kSsDateTextBytes, because the sheet's own form may use all of
  // it.
  if (!out) return kObjsBadArgument;
  out[0] = 0;
  if (H() && H()->dateText) {
    DWORD e = H()->dateText(date, time, out, kSsDateTextBytes);
    out[kSsDateTextBytes - 1] = 0;
    return e;
  }
  // Days to a civil date (proleptic Gregorian), no time zones involved.
  long days = static_cast<long>(date / 86400), secs = static_cast<long>(date % 86400);
  // Writes the last two decimal digits of v and no terminator: 7 gives 07 and 1999 gives 99. The
  // callers lay down a full pattern first, so separators and the closing 0 are already in place.
  auto two = [](char* p, long v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  // For date 951827696 the remainder of the day is 45296 seconds: 45296 / 3600 is 12, 45296 / 60 %
  // 60 is 34 and 45296 % 60 is 56, so the text is 12:34:56.
  if (time) {
    std::memcpy(out, "00:00:00", 9);
    two(out, secs / 3600);
    two(out + 3, secs / 60 % 60);
    two(out + 6, secs % 60);
    return 0;
  }
  // Years are counted from 1 March, which puts a leap day at the very end of a year. 719468 is the
  // number of days from 1 March of year 0 to 1 January 1970, and 146097 the days in 400 years. The
  // date is unsigned, so z is positive and plain division rounds the right way.
  long z = days + 719468, era = z / 146097, doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // Date 951782400 is day 11016: z is 730484, era 4, doe 146096, yoe 399, doy 365 and mp 11. That
  // gives d = 29, m = 2 and, as January and February belong to the next calendar year, y = 399 +
  // 1600 + 1 = 2000: the text is 02/29/2000.
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
  std::memcpy(out, "00/00/0000", 11);
  two(out, m);
  two(out + 3, d);
  two(out + 6, y / 100);
  two(out + 8, y);
  return 0;
}
DWORD DateText(DWORD date, char* out) { return DateTimeText(date, 0, out); }
DWORD TimeText(DWORD date, char* out) { return DateTimeText(date, 1, out); }

HBRUSH DialogBrush() {
  if (H() && H()->dialogBrush) return H()->dialogBrush();
  // A stock object belongs to the system, so the caller has no need to delete the brush.
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

// The mode byte is the sheet's; without one the last byte set is kept so
// that a wait cursor's save and restore come out even.
WORD g_modeByte = 0;
WORD ModeByte() { return H() && H()->modeByte ? H()->modeByte() : g_modeByte; }
// Without a sheet only the low byte is kept, so 0x1203 set here is read back by ModeByte as 0x03.
void SetModeByte(WORD mode) {
  if (H() && H()->setModeByte) H()->setModeByte(mode);
  else g_modeByte = mode & 0xFF;
}

WORD NotifySound() { return H() && H()->notifySound ? H()->notifySound() : 0; }
WORD BusyState() { return H() && H()->busyState ? H()->busyState() : 0; }
WORD WindowState() { return H() && H()->windowState ? H()->windowState() : 0; }
// Without the sheet's word the list is rebuilt: never out of date.
WORD RangesChanged() { return H() && H()->rangesChanged ? H()->rangesChanged() : 1; }
WORD ThreeD() { return H() && H()->threeD ? H()->threeD() : 0; }
WORD CanCommand() { return H() && H()->canCommand ? H()->canCommand() : 0; }

void StatusText(const char* text) {
  if (H() && H()->statusText) H()->statusText(text ? text : "");
}

// The caller passes in the answer it would give by itself. The sheet may replace it; without one
// it comes back unchanged.
DWORD HitTest(HWND window, WORD message, WORD wParam, LPARAM lParam, DWORD answer) {
  return H() && H()->hitTest ? H()->hitTest(window, message, wParam, lParam, answer) : answer;
}

// Without the sheet's filter every character goes through as typed.
WORD InputFilter(WORD key, char* text) {
  if (text) text[0] = 0;
  // The filter needs the buffer for its replacement text, so without a buffer the sheet is not
  // asked at all and the key passes with answer 1.
  if (!H() || !H()->inputFilter || !text) return 1;
  WORD answer = H()->inputFilter(key, text, kSsFilterTextBytes);
  text[kSsFilterTextBytes - 1] = 0;
  return answer;
}

// The interface registers once; its word tells it so.
DWORD RegisterUi(WORD, WORD* registration) {
  if (!registration) return kObjsBadArgument;
  *registration = 1;
  return 0;
}

void DialogEnter() {}

SHORT CompareText(const char* a, const char* b, WORD flag) {
  if (!a) a = "";
  if (!b) b = "";
  // The fallback looks only at bit 0 of the flag: set, case is ignored; clear, the bytes are
  // compared exactly. With a sheet the whole flag is handed over and its meaning is the sheet's.
  int r = H() && H()->compareText ? H()->compareText(a, b, flag) : (flag & 1) ? lstrcmpi(a, b) : std::strcmp(a, b);
  // The result is brought down to -1, 0 or 1 before it is narrowed to 16 bits; a large int such as
  // 65536 would otherwise be cut to 0 and read as equal.
  return static_cast<SHORT>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

// Without the sheet's rules a text stays as it is.
void Normalise(char* text, WORD mode) {
  // The text is changed in place and no size is passed, so the sheet has only the existing string
  // to go by.
  if (text && H() && H()->normalise) H()->normalise(text, mode);
}

// Four exported entries share this one function of the sheet; the ordinal passed along tells it
// which of them was called.
DWORD HostValue(WORD ordinal, WORD which) {
  return H() && H()->hostValue ? H()->hostValue(ordinal, which) : 0;
}
DWORD HostValue1(WORD which) { return HostValue(kSsOrdHostValue1, which); }
DWORD HostValue2(WORD which) { return HostValue(kSsOrdHostValue2, which); }
DWORD HostQuery1(WORD which) { return HostValue(kSsOrdHostQuery1, which); }
DWORD HostQuery2(WORD which) { return HostValue(kSsOrdHostQuery2, which); }

// Sheets and columns are lettered A-Z, AA-IV; rows count from 1.
void Letters(unsigned n, std::string* out) {
  if (n >= 26) out->push_back(static_cast<char>('A' + n / 26 - 1));
  out->push_back(static_cast<char>('A' + n % 26));
}
std::string CellName(BYTE sheet, BYTE col, WORD row) {
  std::string t;
  Letters(sheet, &t);
  t += ':';
  Letters(col, &t);
  // Rows are stored from 0 and shown from 1: sheet 0, column 2, row 4 reads A:C5. The sum is made
  // in unsigned int, so row 65535 shows as 65536 and does not wrap to 0.
  t += std::to_string(row + 1u);
  return t;
}
// The address as "A:A1..B:C5" (one cell alone: "A:A1"), within 24 characters.
DWORD FormatAddress(const ObjsAddress& a, char* out) {
  std::string t = CellName(a.firstSheet, a.firstCol, a.firstRow);
  // The second corner is left out only when sheet, column and row all agree. The corners are
  // written in the order they are stored, with no sorting.
  if (a.lastRow != a.firstRow || a.lastSheet != a.firstSheet || a.lastCol != a.firstCol)
    t += ".." + CellName(a.lastSheet, a.lastCol, a.lastRow);
  // The longest possible text is IV:IV65536..IV:IV65536, which is 22 characters and a terminator.
  lstrcpyn(out, t.c_str(), kSsAddressTextBytes);
  return 0;
}

// Works from the address alone and needs no sheet; file and option word are ignored. RangeText,
// which starts from a name, does need the sheet to resolve it.
DWORD AddressText(ObjsSession*, const char*, const ObjsAddress* where, WORD, char* out) {
  if (!out) return kObjsBadArgument;
  out[0] = 0;
  if (!where) return kObjsBadArgument;
  return FormatAddress(*where, out);
}

DWORD RangeText(ObjsSession* session, const char* file, const char* range, WORD, char* out) {
  if (!out) return kObjsBadArgument;
  out[0] = 0;
  ObjsAddress where{};
  if (DWORD e = RangeAddress(session, file, range, &where)) return e;
  return FormatAddress(where, out);
}

DWORD Selection(ObjsSession*, const char* file, ObjsAddress* out) {
  // The address is zeroed before the sheet is asked, so after an error it holds an empty address
  // and not the caller's old data.
  if (!out || Bad(file)) return kObjsBadArgument;
  *out = ObjsAddress{};
  return H() && H()->selection ? H()->selection(file, out) : kSsNoSheet;
}

DWORD SelectionText(ObjsSession* session, const char* file, char* out) {
  if (!out) return kObjsBadArgument;
  out[0] = 0;
  ObjsAddress where{};
  if (DWORD e = Selection(session, file, &where)) return e;
  return FormatAddress(where, out);
}

DWORD ClearSelection(ObjsSession*, const char* file) {
  if (Bad(file)) return kObjsBadArgument;
  return H() && H()->clearSelection ? H()->clearSelection(file) : kSsNoSheet;
}

// The arithmetic stack on which dates are compared.
std::vector<long double> g_stack;
void PushDate(DWORD date) { g_stack.push_back(static_cast<long double>(date)); }
SHORT CompareTop() {
  // With fewer than two values there is nothing to compare and the answer is 0, the same as for
  // equal dates.
  if (g_stack.size() < 2) return 0;
  // The earlier push is the left side: after pushing 100 and then 200 the result is -1.
  long double first = g_stack[g_stack.size() - 2], last = g_stack.back();
  return static_cast<SHORT>(first < last ? -1 : first > last ? 1 : 0);
}
// Dropping more than there is empties the stack; without the test the subtraction would wrap to an
// enormous size.
void Drop(WORD count) { g_stack.resize(g_stack.size() > count ? g_stack.size() - count : 0); }

// Hosted dialogs: each registration gets a handle of its own, under which
// the sheet opens the dialog and calls back.
std::vector<std::pair<DWORD, SsDialogCallbackFn>> g_dialogs;
DWORD g_nextDialog = 1;

SsDialogCallbackFn DialogCallback(DWORD host) {
  for (auto& [h, fn] : g_dialogs)
    if (h == host) return fn;
  return nullptr;
}

DWORD DialogRegister(WORD, DWORD* host, SsDialogCallbackFn callback) {
  if (!host || !callback) return kObjsBadArgument;
  *host = g_nextDialog++;
  g_dialogs.emplace_back(*host, callback);
  return 0;
}

void DialogUnregister(DWORD host) {
  // Removes the entry with this handle; an unknown handle, or one already removed, changes
  // nothing.
  std::erase_if(g_dialogs, [host](const auto& d) { return d.first == host; });
}

DWORD DialogOpen(DWORD host, WORD dialog, DWORD* instance) {
  if (!instance) return kObjsBadArgument;
  *instance = 0;
  // The handle must come from DialogRegister and still be registered. The callback is taken from
  // the list and given to the sheet with the handle, so the caller passes only the handle.
  SsDialogCallbackFn callback = DialogCallback(host);
  if (!callback) return kObjsBadArgument;
  return H() && H()->dialogOpen ? H()->dialogOpen(host, dialog, instance, callback) : kSsNoSheet;
}

DWORD DialogDefault(DWORD host, WORD code, DWORD value1, DWORD value2) {
  return H() && H()->dialogDefault ? H()->dialogDefault(host, code, value1, value2) : 0;
}

void Deactivated() {
  if (H() && H()->deactivated) H()->deactivated();
}

// The open files other than the current one, in the sheet's order.
DWORD OtherFiles(std::vector<std::string>* out) {
  out->clear();
  if (!H() || !H()->openFiles) return kSsNoSheet;
  if (DWORD e = H()->openFiles(out)) return e;
  char current[kSsFileNameBytes] = {};
  // If the sheet cannot name its current file, the list goes back unfiltered, with every open file
  // in it.
  if (H()->currentFile && H()->currentFile(current, sizeof current) == 0) {
    current[sizeof current - 1] = 0;
    // File names are compared without regard to case, and every entry equal to the current file is
    // taken out.
    std::erase_if(*out, [&](const std::string& f) { return lstrcmpi(f.c_str(), current) == 0; });
  }
  return 0;
}

DWORD OtherFileCount(WORD* count) {
  if (!count) return kObjsBadArgument;
  *count = 0;
  std::vector<std::string> files;
  if (DWORD e = OtherFiles(&files)) return e;
  *count = static_cast<WORD>(std::min<size_t>(files.size(), 0xFFFF));
  return 0;
}

// Counts from 1 over a list fetched anew on each call, so the index fits the count only while no
// file is opened, closed or brought to the front in between. The caller's buffer must hold 157
// bytes; longer names are cut.
DWORD OtherFile(WORD i, char* name) {
  constexpr size_t kNameBytes = 157;
  if (!name) return kObjsBadArgument;
  name[0] = 0;
  std::vector<std::string> files;
  if (DWORD e = OtherFiles(&files)) return e;
  if (i < 1 || i > files.size()) return kObjsNoFile;
  lstrcpyn(name, files[i - 1].c_str(), kNameBytes);
  return 0;
}

// ---------------------------------------------------------------------------
// The program's events
// ---------------------------------------------------------------------------

std::string DataDirectory() {
  char host[1024];
  // The host path itself is not used; the call only finds out whether the DOS path can be mapped,
  // and the directory is made only then. The result is the DOS path in either case.
  WORD e = DosPathToHost(kSsStoreDirectory, host, sizeof host);
  if (e == 0) DosMakeDirectory(kSsStoreDirectory);  // there already: nothing to do
  return kSsStoreDirectory;
}

// A path below the data directory; empty when a part would climb out of it
// (names come from what the user types).
std::string Under(const char* path, const char* name) {
  std::string p = DataDirectory();
  for (const char* part : {path, name}) {
    if (!part || !*part) continue;
    // Two dots anywhere in a part are refused, even inside a name such as A..B. The empty result
    // means refusal, and callers have to test for it before they add anything to the path.
    if (std::strstr(part, "..")) return {};
    // One leading backslash is dropped because a separator is added next: the parts PLANS and
    // \SALES.MX4 give the data directory followed by \PLANS\SALES.MX4.
    if (*part == '\\') ++part;
    p += '\\';
    p += part;
  }
  return p;
}

// Lists what matches in a directory of the data directory: folders or
// shared files.
DWORD ListUnder(const std::string& dir, const char* pattern, bool folders, SsListAddFn add, void* context,
                DWORD* error) {
  if (error) *error = 0;
  if (!add) return kObjsBadArgument;
  // An empty directory is how Under reports a refused path; without this test the search below
  // would run in the root of the current drive.
  if (dir.empty()) {
    if (error) *error = DOSERR_PATH_NOT_FOUND;
    return DOSERR_PATH_NOT_FOUND;
  }
  BYTE area[64] = {};
  void* before = DosGetDta();
  // DOS writes each match, and its own search state, to the current transfer area. A local one is
  // set for the search so that the caller's area is not overwritten.
  DosSetDta(area);
  std::string wanted = dir + "\\" + (pattern && *pattern ? pattern : "*.*");
  // With the directory attribute DOS returns ordinary files as well as directories, so the
  // attribute of each match has to be checked again in the loop.
  WORD e = DosFindFirst(wanted.c_str(), folders ? DOS_ATTR_DIRECTORY : 0);
  while (e == 0) {
    DosFindArea found;
    // Copied out before use, so the name handed to the callback lies outside the area that
    // DosFindNext writes to.
    std::memcpy(&found, area, sizeof found);
    bool folder = (found.attribute & DOS_ATTR_DIRECTORY) != 0;
    if (folder == folders && std::strcmp(found.name, ".") != 0 && std::strcmp(found.name, "..") != 0)
      add(context, found.name);
    e = DosFindNext();
  }
  // Must run before the function returns, since the area is on this stack frame and DOS would go
  // on writing there.
  DosSetDta(before);
  // Running out of matches, or having none at all, is the normal end and counts as success. Any
  // other code goes back both as the result and through error.
  if (e == DOSERR_NO_MORE_FILES || e == DOSERR_FILE_NOT_FOUND) return 0;
  if (error) *error = e;
  return e;
}

// The store has no servers of its own: the local data directory is all.
DWORD StoreServers(SsListAddFn add, void*, DWORD* error) {
  if (error) *error = 0;
  // Success with an empty list: the callback is required but is not called.
  return add ? 0 : kObjsBadArgument;
}

DWORD StoreDirectories(const char*, const char* path, SsListAddFn add, void* context, DWORD* error) {
  // The server name is ignored and the path is taken below the data directory. StoreDatabases does
  // the same but lists files and uses the caller's pattern.
  return ListUnder(Under(path, nullptr), "*.*", true, add, context, error);
}

DWORD StoreDatabases(const char*, const char* path, const char* pattern, SsListAddFn add, void* context,
                     DWORD* error) {
  return ListUnder(Under(path, nullptr), pattern, false, add, context, error);
}

bool HasStoreExtension(const std::string& name) {
  // Only the part from the last dot counts, in either case: PLAN.mx4 qualifies, PLAN.MX4.BAK does
  // not.
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && lstrcmpi(name.c_str() + dot, kStoreExtension) == 0;
}

// A store name as the file dialogs give it: "~:\\" the server, then the
// path. The only server is the local data directory; a name of another
// server keeps a part no path of the data directory has.
std::string StoreRelative(const char* name) {
  constexpr char kPrefix[] = "~:\\";
  // A name without the server prefix is taken as already relative to the data directory and goes
  // back unchanged.
  if (std::strncmp(name, kPrefix, 3) != 0) return name;
  std::string rest = name + 3;
  std::string dir = DataDirectory();
  // The backslash right after the directory is required, so a neighbour whose name merely begins
  // with the same letters does not match. What follows it is the result: prefix, data directory
  // and \SALES.MX4 give SALES.MX4.
  if (rest.size() > dir.size() && rest[dir.size()] == '\\' &&
      lstrcmpi(rest.substr(0, dir.size()).c_str(), dir.c_str()) == 0)
    return rest.substr(dir.size() + 1);
  // Under refuses any part with two dots, so this result makes StoreNameTest fail with a path
  // error and nothing outside the data directory is looked up.
  return "..";
}

// A name of the store: 0 when the shared file is there; 7 a directory; in
// mode 1 a new one is prepared (its directory made ready): 6.
DWORD StoreNameTest(const char* name, DWORD* error, WORD mode) {
  if (error) *error = 0;
  if (Bad(name)) {
    if (error) *error = DOSERR_PATH_NOT_FOUND;
    return kSsStoreFailed;
  }
  std::string path = Under(nullptr, StoreRelative(name).c_str());
  if (path.empty()) {
    if (error) *error = DOSERR_PATH_NOT_FOUND;
    return kSsStoreFailed;
  }
  WORD attr = 0;
  WORD e = DosGetFileAttributes(path.c_str(), &attr);
  if (e == 0) return (attr & DOS_ATTR_DIRECTORY) ? kSsStoreIsDirectory : kSsStoreExists;
  // Reached only when the attributes could not be read. In mode 1 a name with the store's
  // extension is accepted if its path can be mapped; the file itself is not created here.
  if (mode == 1 && HasStoreExtension(path)) {
    char host[1024];
    e = DosPathToHost(path.c_str(), host, sizeof host);
    if (e == 0) return kSsStorePrepared;
  }
  // Holds the code of the last step that ran: the mapping if it was tried, otherwise the attribute
  // query.
  if (error) *error = e;
  return kSsStoreFailed;
}

DWORD StoreDatabaseInfo(const char*, const char* path, const char* name, char* text, DWORD* extra) {
  if (!text) return kObjsBadArgument;
  text[0] = 0;
  if (extra) *extra = 0;
  WORD attr = 0;
  std::string where = Under(path, name);
  // The empty path of a refused name is tested first, so it is never passed to DOS and is reported
  // as a missing file.
  if (where.empty() || DosGetFileAttributes(where.c_str(), &attr) != 0) return kObjsNoFile;
  // The caller's buffer must hold 64 bytes, here and in StoreErrorText.
  std::snprintf(text, 64, "%s", "Version Manager shared file");
  return 0;
}

DWORD StoreErrorText(DWORD code, char* text) {
  if (!text) return kObjsBadArgument;
  std::snprintf(text, 64, "Shared file error %lu", static_cast<unsigned long>(code));
  return 0;
}

template <typename F>
F BindObjs(WORD ordinal) {
  // Loads the store on demand, so the events and the macro handler can reach it even when
  // ConnectStore has not run. The handle is the one in State, which ConnectStore(false) frees.
  // After a failed load the next call tries again.
  if (!S().objs) S().objs = Load("Q7WOBJS");
  return Entry<F>(S().objs, ordinal);
}

// Reached in two ways, registered with the sheet by Events or called from OnHook, with the same
// argument blocks. It answers 0 in every case, also for events it does not know.
DWORD OnEvent(WORD event, void* data) {
  if (!data) return 0;
  if (event == kSsEventUserName) {
    auto* e = static_cast<SsUserNameEvent*>(data);
    auto current = BindObjs<ObjsCurrentUserFn>(kObjsOrdCurrentUser);
    auto name = BindObjs<ObjsUserNameFn>(kObjsOrdUserName);
    // Both store entries and a usable buffer are needed; if one is missing, the buffer keeps what
    // the raiser put there.
    if (!e->buffer || !e->size || !current || !name) return 0;
    lstrcpyn(e->buffer, name(current(), nullptr), e->size);
    return 0;
  }
  if (event == kSsEventUserAlias) {
    auto* e = static_cast<SsUserAliasEvent*>(data);
    auto set = BindObjs<ObjsSetCurrentUserFn>(kObjsOrdSetCurrentUser);
    // The alias comes with a length and may lack a terminator. strnlen stops at whichever ends
    // first, and the temporary string supplies the 0 that the store's entry relies on.
    if (!e->alias || !set) return 0;
    set(std::string(e->alias, strnlen(e->alias, e->length)).c_str());
    return 0;
  }
  if (event == kSsEventStoreEntries) {
    // The raiser gets this add-in's functions to call later, so the block is of use only while the
    // library stays loaded.
    auto* b = static_cast<SsStoreBlock*>(data);
    b->servers = StoreServers;
    b->directories = StoreDirectories;
    b->databases = StoreDatabases;
    b->nameTest = StoreNameTest;
    b->databaseInfo = StoreDatabaseInfo;
    b->errorText = StoreErrorText;
    lstrcpyn(b->dataDirectory, DataDirectory().c_str(), sizeof b->dataDirectory);
    return 0;
  }
  return 0;
}

// The events Events registers one by one. ProgramHooks names its events itself, so a new event
// needs an entry here, a branch in OnEvent and a bit there.
constexpr WORD kEvents[] = {kSsEventUserName, kSsEventUserAlias, kSsEventStoreEntries};

// The program's event hooks as its environment record hands them out
// (entries 9 and 2): events go in groups of eight, two bits each, the
// after bit low. A hook is called with the hook call block.
#pragma pack(push, 1)
struct HookCall {
  // Packed to single bytes, so the first pointer starts at offset 2, right behind the 16-bit word.
  // With normal alignment there would be padding, and OnHook would read all three pointers from
  // the wrong place.
  int16_t decide;
  const WORD* block;  // the event block: its first word is the event
  void* hookArg;
  void* args;         // the raiser's argument block
};
#pragma pack(pop)
using HookEntryFn = uint32_t (*)(const void* args, uint16_t size);
using HookAddFn = void* (*)(uint16_t group, uint16_t bits, uint16_t exclusive, HookEntryFn routine, void* hook,
                            void* frame, void* context);
using HookRemoveFn = void* (*)(uint16_t bits, void* hook);
// Event 720 / 8 is group 90 and 728 / 8 is group 91, which is why two hooks are needed for three
// events.
constexpr uint16_t kHookGroupUserName = kSsEventUserName / 8;
constexpr uint16_t kHookGroupStore = kSsEventStoreEntries / 8;
// Event 721 is the second of its group: 721 & 7 is 1, so its after bit is 1 << 2 = 4 and its
// before bit 8. Events 720 and 721 together make the mask 1 | 4 = 5; for 728 the before bit is 2.
constexpr uint16_t AfterBit(WORD event) { return static_cast<uint16_t>(1u << (2 * (event & 7))); }
constexpr uint16_t BeforeBit(WORD event) { return static_cast<uint16_t>(AfterBit(event) << 1); }
// One hook covers both user events with a single group number and a combined mask, which works
// only while the two lie in the same group.
static_assert(kSsEventUserAlias / 8 == kHookGroupUserName);

uint32_t OnHook(const void* args, uint16_t size) {
  // A block shorter than HookCall is refused, because the copy below would read past its end.
  if (!args || size < sizeof(HookCall)) return 0;
  HookCall call;
  // Copied and not read through a cast pointer, since nothing promises that the raiser's block is
  // aligned.
  std::memcpy(&call, args, sizeof call);
  if (!call.block) return 0;
  return OnEvent(*call.block, call.args);
}

// The first handle is for the user events, the second for the store's entries; null means not
// hooked.
void* g_hooks[2] = {};

// Without a host that takes the events, the add-in hooks the program's
// events itself: 720 and 721 after the program's own work, 728 (the
// store's entries, asked before a file is opened or saved) before it.
void ProgramHooks(XciContext* context, bool on) {
  HostEnvRecord* env = nullptr;
  if (on) {
    // A hook that is already there ends the call, so a repeated start does not hook the same event
    // twice. Without the environment record no hook is set and the add-in runs on without these
    // events.
    if (g_hooks[0] || g_hooks[1] || !context || XCILDGETEM_SVCS(context, &env) != 0 || !env) return;
    auto add = reinterpret_cast<HookAddFn>(const_cast<void*>(env->entry[kEnvHookAdd]));
    if (!add) return;
    g_hooks[0] = add(kHookGroupUserName, AfterBit(kSsEventUserName) | AfterBit(kSsEventUserAlias), 0, OnHook, nullptr,
                     nullptr, nullptr);
    g_hooks[1] = add(kHookGroupStore, BeforeBit(kSsEventStoreEntries), 0, OnHook, nullptr, nullptr, nullptr);
    return;
  }
  HookRemoveFn remove = nullptr;
  if (XCILDGETEM_SVCS(context, &env) == 0 && env)
    remove = reinterpret_cast<HookRemoveFn>(const_cast<void*>(env->entry[kEnvHookRemove]));
  // The handles are cleared as well as removed, so a later start finds both empty and can hook
  // again.
  for (void*& hook : g_hooks) {
    if (hook && remove) remove(0, hook);
    hook = nullptr;
  }
}

void Events(bool on) {
  State& s = S();
  // Repeating the current state does nothing, and without a sheet the flag stays as it is. That
  // lets BindHost call this freely, even with a null table.
  if (!H() || s.events == on) return;
  for (WORD e : kEvents) {
    // The sheet need not have either function. The flag changes all the same, since it records the
    // state asked for and not what the sheet took.
    if (on && H()->registerEvent) H()->registerEvent(e, OnEvent);
    if (!on && H()->unregisterEvent) H()->unregisterEvent(e);
  }
  s.events = on;
}

// ---------------------------------------------------------------------------
// The add-in
// ---------------------------------------------------------------------------

DWORD AdnVersion(void*) { return kSsAddinVersion; }
DWORD AdnPreinit(void*) { return 0; }

// Starts what of the version manager is there: a library that is missing,
// or whose start fails, is left out and the rest runs on.
DWORD AdnInitialize(XciContext* context) {
  State& s = S();
  if (s.started) return 0;
  // Set before anything is loaded, so a further call returns at once and does not load the
  // libraries a second time.
  s.started = true;
  ConnectStore(true);
  s.emgr = Load("Q7WEMGR");
  s.rmgr = Load("Q7WRMGR");
  // A missing library and a failed start take the same path: Entry gives null for a zero handle,
  // and Release does nothing with one. After this line a non-zero handle means that the library
  // has been started.
  if (auto init = Entry<InitFn>(s.rmgr, kRmOrdInit); !init || init() != 0) Release(&s.rmgr);
  s.cmd = Load("Q7WCMD");
  s.ui = Load("Q7WUIMGR");
  // The interface is started last, after the store and the managers, and is given its own module
  // handle as the argument.
  if (auto init = Entry<UiInitFn>(s.ui, kUiInitialize); !init || init(static_cast<WORD>(s.ui)) != 0) Release(&s.ui);
  Events(true);
  // The program's own hooks are used only when the sheet offers no registration; with both in
  // place each event would be handled twice.
  if (!H() || !H()->registerEvent) ProgramHooks(context, true);
  return 0;
}

DWORD AdnTerminate(XciContext* context) {
  State& s = S();
  if (!s.started) return 0;
  // No more events are to arrive once the libraries go, so both ways in are closed first.
  // ProgramHooks does no harm when nothing was hooked, as it skips empty handles.
  Events(false);
  ProgramHooks(context, false);
  // Takes down in the reverse order of the start. Each stop entry has to run while its library is
  // still loaded, and one that failed to start has a zero handle and is not stopped.
  if (auto stop = Entry<InitFn>(s.ui, kUiTerminate)) stop();
  Release(&s.ui);
  Release(&s.cmd);
  if (auto stop = Entry<InitFn>(s.rmgr, kRmOrdTerminate)) stop();
  Release(&s.rmgr);
  Release(&s.emgr);
  ConnectStore(false);
  s.started = false;
  return 0;
}

void BindHost(const SsHost* host) {
  State& s = S();
  // The old sheet is told to let go of the events while its table is still the current one; after
  // the next line it could no longer be reached.
  if (s.events) Events(false);
  s.host = host;
  // Before AdnInitialize the table is only remembered, and the start registers the events itself.
  // With a null table Events returns without doing anything.
  if (s.started) Events(true);
}

void Copy(char* to, size_t size, const std::string& from) { lstrcpyn(to, from.c_str(), static_cast<int>(size)); }

constexpr uint16_t kArgTypeNa = 3;  // the add-in interface's type of an NA argument
constexpr uint16_t kArgTextBytes = 600;

DWORD TextArg(XciContext* context, WORD n, std::string* out) {
  char text[kArgTextBytes] = {};
  // On an error the add-in interface's own code is passed up and *out is left alone. The buffer
  // takes 599 characters and the terminator.
  if (XciResultCode e = XCIMCGETARGSTR(context, n, sizeof text, text)) return e;
  *out = text;
  return 0;
}

DWORD ShortArg(XciContext* context, WORD n, WORD* out) {
  int16_t v = 0;
  if (XciResultCode e = XCIMCGETARGSHORT(context, n, &v)) return e;
  *out = static_cast<WORD>(v);
  return 0;
}

// A comment left out is passed as NA.
DWORD CommentArg(XciContext* context, WORD n, SsMacroArgs* args) {
  uint16_t type = 0;
  if (XciResultCode e = XCIMCGETARGTYPE(context, n, &type)) return e;
  // hasComment stays false here, which keeps a comment left out apart from one given as an empty
  // text.
  if (type == kArgTypeNa) return 0;
  args->hasComment = true;
  return TextArg(context, n, &args->comment);
}

// The range handle's text is "<<" file ">>" range: the file and the range
// name of the version.
DWORD RangeArg(XciContext* context, WORD n, SsMacroArgs* args) {
  void* handle = nullptr;
  XciResultCode e = XCIMCGETARGRANGE(context, n, &handle);
  const auto* rec = static_cast<const XciRangeHandleRec*>(handle);
  // A handle without a record or text is treated as an argument that is not a range. There is no
  // early return, because a handle that was obtained still has to be destroyed below.
  if (e == 0 && (!rec || !rec->text)) e = kXciArgNotRange;
  if (e == 0) {
    std::string text = rec->text;
    // The last closing mark is the one that counts, so the file part may contain >> itself. For
    // <<BOOK>>SALES close is 6: substr(2, 4) is BOOK and substr(8) is SALES. Text without the
    // marks is taken as a range name alone, and the file stays empty.
    size_t close = text.rfind(">>");
    if (text.rfind("<<", 0) == 0 && close != std::string::npos) {
      args->file = text.substr(2, close - 2);
      args->range = text.substr(close + 2);
    } else {
      args->range = text;
    }
  }
  // Done on success and failure alike, and only after the text has been copied, since rec points
  // into what the handle owns.
  if (handle) XCIRGDESTROY(&handle);
  return e;
}

// The arguments of the run as the add-in interface hands them out.
DWORD StackArgs(XciContext* context, DWORD command, WORD count, SsMacroArgs* args) {
  if (!context) return kObjsBadArgument;
  if (command == kSsMacroVersion) {
    // The count has to match exactly. A comment left out is still an argument, passed as NA, so it
    // does not make the list shorter.
    if (count != kSsVersionArgs) return kXciBadArgument;
    if (DWORD e = RangeArg(context, 1, args)) return e;
    if (DWORD e = TextArg(context, 2, &args->name)) return e;
    if (DWORD e = ShortArg(context, 3, &args->value1)) return e;
    if (DWORD e = ShortArg(context, 4, &args->value2)) return e;
    return CommentArg(context, 5, args);
  }
  if (count != kSsScenarioArgs) return kXciBadArgument;
  if (DWORD e = TextArg(context, 1, &args->name)) return e;
  if (DWORD e = ShortArg(context, 2, &args->value1)) return e;
  if (DWORD e = CommentArg(context, 3, args)) return e;
  // A scenario belongs to the file in front.
  char file[kSsFileNameBytes] = {};
  // If the sheet cannot name a current file, args->file stays empty and the request goes on
  // without one.
  if (H() && H()->currentFile && H()->currentFile(file, sizeof file) == 0) {
    file[sizeof file - 1] = 0;
    args->file = file;
  }
  return 0;
}

// A version or scenario made by an add-in, run by the add-in interface as a
// macro command: the arguments become the request of the version manager's
// macro command, run through the command processor; its result is handed
// back as it is.
DWORD AllMacrosHandler(XciContext* context, DWORD command, WORD count) {
  if (command != kSsMacroVersion && command != kSsMacroScenario) return kObjsBadArgument;
  State& s = S();
  // All four entries are looked up before anything is created, so a missing library ends the call
  // with nothing to undo. Before AdnInitialize the handles are 0 and the result is kSsUnreachable.
  auto dispatch = Entry<CmdDispatchFn>(s.cmd, kCmdOrdDispatch);
  auto newBlock = Entry<EmNewBlockFn>(s.emgr, kEmOrdNewBlock);
  auto release = Entry<EmReleaseBlockFn>(s.emgr, kEmOrdReleaseBlock);
  auto setArg = Entry<EmSetArgFn>(s.emgr, kEmOrdSetArg);
  if (!dispatch || !newBlock || !release || !setArg) return kSsUnreachable;
  SsMacroArgs args;
  // A sheet that supplies the arguments itself goes first; the context is read only when it has no
  // such function.
  DWORD e = H() && H()->macroArgs ? H()->macroArgs(&args) : StackArgs(context, command, count, &args);
  if (e) return e;
  SsMacroRequest request{};
  // Without the store the session is null and the command is run all the same.
  request.session = BindObjs<ObjsSessionFn>(kObjsOrdSession) ? BindObjs<ObjsSessionFn>(kObjsOrdSession)() : nullptr;
  Copy(request.file, sizeof request.file, args.file);
  if (command == kSsMacroVersion) {
    // For a version the range and the version name have fields of their own. A scenario has only a
    // name, which goes into the range field, and the version and retainStyles fields stay zero.
    Copy(request.range, sizeof request.range, args.range);
    Copy(request.version, sizeof request.version, args.name);
    request.retainStyles = args.value2;
  } else {
    Copy(request.range, sizeof request.range, args.name);
  }
  request.sharing = args.value1;
  if (args.hasComment) Copy(request.comment, sizeof request.comment, args.comment);
  CommandControlBlock* b = newBlock(kCmdMacro);
  if (!b) return kSsNoMemory;
  WORD type = static_cast<WORD>(command);
  setArg(&b->slots[0], kCcbInteger, &type, sizeof type, 0);
  // The block points at a local variable, so this pointer has to be taken out again before the
  // block is released.
  b->slots[2].data = &request;  // ours: never released by the block
  b->flags |= kCcbPerform | kCcbNoRecord | kCcbOwnerKeeps;
  DWORD result = dispatch(&b);
  // dispatch gets the address of the pointer and may change it. Only a block that is still there
  // afterwards is cleaned up, with the local request detached first so that release does not touch
  // it.
  if (b) {
    b->slots[2].data = nullptr;
    release(b);
  }
  return result;
}

// Runs when the library is unloaded or the process ends, and frees only the State object. Stopping
// and freeing the other libraries is the work of AdnTerminate, which has to come earlier.
__attribute__((destructor)) void StateRelease() {
  if (!g_state) return;
  delete g_state;
  g_state = nullptr;
}

}  // namespace

// The functions above are local to this file, and these rows tie them to the ordinals and names by
// which other modules find them. A lookup by ordinal checks no types, so a changed signature or
// number must be changed in the callers too.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(kSsOrdPutLabel, "SsPutLabel", PutLabel)
  WINLAYER_EXPORT_AS(kSsOrdCellProtection, "SsCellProtection", CellProtection)
  WINLAYER_EXPORT_AS(kSsOrdClearRange, "SsClearRange", ClearRange)
  WINLAYER_EXPORT_AS(kSsOrdDateValue, "SsDateValue", DateValue)
  WINLAYER_EXPORT_AS(kSsOrdSelectRange, "SsSelectRange", SelectRange)
  WINLAYER_EXPORT_AS(kSsOrdLookupRange, "SsLookupRange", LookupRange)
  WINLAYER_EXPORT_AS(kSsOrdGoToRange, "SsGoToRange", GoToRange)
  WINLAYER_EXPORT_AS(kSsOrdCurrentFile, "SsCurrentFile", CurrentFileName)
  WINLAYER_EXPORT_AS(kSsOrdNameUpdates, "SsNameUpdates", NameUpdates)
  WINLAYER_EXPORT_AS(kSsOrdMessageBox, "SsMessageBox", MessageBoxPlain)
  WINLAYER_EXPORT_AS(kSsOrdMessageBoxHelp, "SsMessageBoxHelp", MessageBoxHelp)
  WINLAYER_EXPORT_AS(kSsOrdMacroError, "SsMacroError", MacroError)
  WINLAYER_EXPORT_AS(kSsOrdFileOpen, "SsFileOpen", FileOpen)
  WINLAYER_EXPORT_AS(kSsOrdRangeName, "SsRangeName", RangeName)
  WINLAYER_EXPORT_AS(kSsOrdRangeNameCount, "SsRangeNameCount", RangeNameCount)
  WINLAYER_EXPORT_AS(kSsOrdFileState, "SsFileState", FileState)
  WINLAYER_EXPORT_AS(kSsOrdFileChanged, "SsFileChanged", FileChanged)
  WINLAYER_EXPORT_AS(kSsOrdSetCellProtection, "SsSetCellProtection", SetCellProtection)
  WINLAYER_EXPORT_AS(kSsOrdSetGlobalProtection, "SsSetGlobalProtection", SetGlobalProtection)
  WINLAYER_EXPORT_AS(kSsOrdSeal, "SsSeal", Seal)
  WINLAYER_EXPORT_AS(kSsOrdNoVersionData, "SsNoVersionData", NoVersionData)
  WINLAYER_EXPORT_AS(kSsOrdFileStatus, "SsFileStatus", FileStatus)
  WINLAYER_EXPORT_AS(kSsOrdOptionWord, "SsOptionWord", OptionWord)
  WINLAYER_EXPORT_AS(kSsOrdMacroKeywords, "SsMacroKeywords", MacroKeywords)
  WINLAYER_EXPORT_AS(kSsOrdDefaultName, "SsDefaultName", DefaultName)
  WINLAYER_EXPORT_AS(kSsOrdRecordMacro, "SsRecordMacro", RecordMacro)
  WINLAYER_EXPORT_AS(kSsOrdConfirm, "SsConfirm", Confirm)
  WINLAYER_EXPORT_AS(kSsOrdMacroRunning, "SsMacroRunning", MacroRunning)
  WINLAYER_EXPORT_AS(kSsOrdToCore, "SsToCore", ToCore)
  WINLAYER_EXPORT_AS(kSsOrdToWindows, "SsToWindows", ToWindows)
  WINLAYER_EXPORT_AS(kSsOrdAfterSelect, "SsAfterSelect", AfterSelect)
  WINLAYER_EXPORT_AS(kSsOrdCellWalk, "SsCellWalk", CellWalk)
  WINLAYER_EXPORT_AS(kSsOrdDefineName, "SsDefineName", DefineName)
  WINLAYER_EXPORT_AS(kSsOrdUndefineName, "SsUndefineName", UndefineName)
  WINLAYER_EXPORT_AS(kSsOrdNameDefined, "SsNameDefined", NameDefined)
  WINLAYER_EXPORT_AS(kSsOrdRangeAddress, "SsRangeAddress", RangeAddress)
  WINLAYER_EXPORT_AS(kSsOrdCellWalkNamed, "SsCellWalkNamed", CellWalkNamed)
  WINLAYER_EXPORT_AS(kSsOrdUnprotectRange, "SsUnprotectRange", UnprotectRange)
  WINLAYER_EXPORT_AS(kSsOrdReadFormulaRange, "SsReadFormulaRange", ReadFormulaRange)
  WINLAYER_EXPORT_AS(kSsOrdRepaint, "SsRepaint", Repaint)
  WINLAYER_EXPORT_AS(kSsOrdBeginBatch, "SsBeginBatch", BeginBatch)
  WINLAYER_EXPORT_AS(kSsOrdEndBatch, "SsEndBatch", EndBatch)
  WINLAYER_EXPORT_AS(kSsOrdDialogValue, "SsDialogValue", DialogValue)
  WINLAYER_EXPORT_AS(kSsOrdSheetProtected, "SsSheetProtected", SheetProtected)
  WINLAYER_EXPORT_AS(kSsOrdClearUndo, "SsClearUndo", ClearUndo)
  WINLAYER_EXPORT_AS(kSsOrdUndoState, "SsUndoState", UndoState)
  WINLAYER_EXPORT_AS(kSsOrdCreateCancelled, "SsCreateCancelled", CreateCancelled)
  WINLAYER_EXPORT_AS(kSsOrdPostUndo, "SsPostUndo", PostUndo)
  WINLAYER_EXPORT_AS(kSsOrdReadProperty, "SsReadProperty", ReadProperty)
  WINLAYER_EXPORT_AS(kSsOrdWriteProperty, "SsWriteProperty", WriteProperty)
  WINLAYER_EXPORT_AS(kSsOrdAnnounceWindow, "SsAnnounceWindow", AnnounceWindow)
  WINLAYER_EXPORT_AS(kSsOrdCellType, "SsCellType", CellType)
  WINLAYER_EXPORT_AS(kSsOrdCellText, "SsCellText", CellText)
  WINLAYER_EXPORT_AS(kSsOrdRangeAtPointer, "SsRangeAtPointer", RangeAtPointer)
  WINLAYER_EXPORT_AS(kSsOrdSetCurrentRange, "SsSetCurrentRange", SetCurrentRange)
  WINLAYER_EXPORT_AS(kSsOrdDateText, "SsDateText", DateText)
  WINLAYER_EXPORT_AS(kSsOrdTimeText, "SsTimeText", TimeText)
  WINLAYER_EXPORT_AS(kSsOrdDialogBrush, "SsDialogBrush", DialogBrush)
  WINLAYER_EXPORT_AS(kSsOrdModeByte, "SsModeByte", ModeByte)
  WINLAYER_EXPORT_AS(kSsOrdNotifySound, "SsNotifySound", NotifySound)
  WINLAYER_EXPORT_AS(kSsOrdBusyState, "SsBusyState", BusyState)
  WINLAYER_EXPORT_AS(kSsOrdStatusText, "SsStatusText", StatusText)
  WINLAYER_EXPORT_AS(kSsOrdHitTest, "SsHitTest", HitTest)
  WINLAYER_EXPORT_AS(kSsOrdWindowState, "SsWindowState", WindowState)
  WINLAYER_EXPORT_AS(kSsOrdRangesChanged, "SsRangesChanged", RangesChanged)
  WINLAYER_EXPORT_AS(kSsOrdThreeD, "SsThreeD", ThreeD)
  WINLAYER_EXPORT_AS(kSsOrdInputFilter, "SsInputFilter", InputFilter)
  WINLAYER_EXPORT_AS(kSsOrdRegisterUi, "SsRegisterUi", RegisterUi)
  WINLAYER_EXPORT_AS(kSsOrdDialogEnter, "SsDialogEnter", DialogEnter)
  WINLAYER_EXPORT_AS(kSsOrdCompareText, "SsCompareText", CompareText)
  WINLAYER_EXPORT_AS(kSsOrdNormalise, "SsNormalise", Normalise)
  WINLAYER_EXPORT_AS(kSsOrdHostValue1, "SsHostValue1", HostValue1)
  WINLAYER_EXPORT_AS(kSsOrdHostValue2, "SsHostValue2", HostValue2)
  WINLAYER_EXPORT_AS(kSsOrdAddressText, "SsAddressText", AddressText)
  WINLAYER_EXPORT_AS(kSsOrdRangeText, "SsRangeText", RangeText)
  WINLAYER_EXPORT_AS(kSsOrdSelection, "SsSelection", Selection)
  WINLAYER_EXPORT_AS(kSsOrdCanCommand, "SsCanCommand", CanCommand)
  WINLAYER_EXPORT_AS(kSsOrdClearSelection, "SsClearSelection", ClearSelection)
  WINLAYER_EXPORT_AS(kSsOrdSetModeByte, "SsSetModeByte", SetModeByte)
  WINLAYER_EXPORT_AS(kSsOrdCompareTop, "SsCompareTop", CompareTop)
  WINLAYER_EXPORT_AS(kSsOrdDrop, "SsDrop", Drop)
  WINLAYER_EXPORT_AS(kSsOrdPushDate, "SsPushDate", PushDate)
  WINLAYER_EXPORT_AS(kSsOrdDialogRegister, "SsDialogRegister", DialogRegister)
  WINLAYER_EXPORT_AS(kSsOrdDialogDefault, "SsDialogDefault", DialogDefault)
  WINLAYER_EXPORT_AS(kSsOrdDialogUnregister, "SsDialogUnregister", DialogUnregister)
  WINLAYER_EXPORT_AS(kSsOrdDialogOpen, "SsDialogOpen", DialogOpen)
  WINLAYER_EXPORT_AS(kSsOrdDeactivated, "SsDeactivated", Deactivated)
  WINLAYER_EXPORT_AS(kSsOrdHostQuery1, "SsHostQuery1", HostQuery1)
  WINLAYER_EXPORT_AS(kSsOrdHostQuery2, "SsHostQuery2", HostQuery2)
  WINLAYER_EXPORT_AS(kSsOrdSelectionText, "SsSelectionText", SelectionText)
  WINLAYER_EXPORT_AS(kSsOrdOtherFileCount, "SsOtherFileCount", OtherFileCount)
  WINLAYER_EXPORT_AS(kSsOrdOtherFile, "SsOtherFile", OtherFile)
  WINLAYER_EXPORT_AS(700, "ALLMACROSHANDLER", AllMacrosHandler)
  WINLAYER_EXPORT_AS(701, "AdnVersion", AdnVersion)
  WINLAYER_EXPORT_AS(702, "AdnPreinit", AdnPreinit)
  WINLAYER_EXPORT_AS(703, "AdnInitialize", AdnInitialize)
  WINLAYER_EXPORT_AS(704, "AdnTerminate", AdnTerminate)
  WINLAYER_EXPORT_AS(705, "SsBindHost", BindHost)
WINLAYER_EXPORTS_END
