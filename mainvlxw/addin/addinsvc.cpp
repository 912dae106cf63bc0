// The host's services for add-ins' cursors, watches and walks. The add-in
// owns every cursor it walks with: each service works on a copy of it and
// gives the copy back, so that an add-in never holds the host's memory and
// two cursors of one add-in never disturb each other.
#include "addinsvc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "addinhost.h"
#include "attrstore.h"
#include "chartranges.h"
#include "currency.h"
#include "filehandle.h"
#include "addinmgr.h"
#include "cellstore.h"
#include "chartnamed.h"
#include "fcode.h"
#include "fileerr.h"
#include "hostgate.h"
#include "hs_addin.h"
#include "hs_interface.h"
#include "keyboard.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"
#include "numfmt.h"
#include "openfile.h"
#include "pathobj.h"
#include "pool.h"
#include "rangecmds.h"
#include "refrecord.h"
#include "rowtext.h"
#include "structedit.h"
#include "recalc.h"
#include "tasks.h"
#include "valstack.h"
#include "view.h"
#include "wksread.h"
#include "workdir.h"

namespace {

// Three singly linked lists, newest record first. Records come from the general pool and belong to
// the host; an add-in holds just the pointer that the add call returned and hands it back to the
// remove call.
AddinWatchRecord* g_cellWatches = nullptr;
AddinWatchRecord* g_sheetWatches = nullptr;
AddinFileWatch* g_fileWatches = nullptr;
// While every worksheet's data is erased the sheet watches stay as they are.
bool g_sheetWatchesHeld = false;

// Sheet numbers run from 0 to 255, so that a sheet fits the one byte it has in a cell address
// (mask 0x00FF0000).
constexpr int kSheetsAll = 256;
constexpr uint8_t kRefOutsideTable = kRefValueName;

// Taking the head by reference lets one routine serve both the cell and the sheet list. When the
// pool has no memory the list is left as it was and null goes back.
AddinWatchRecord* watchNew(AddinWatchRecord*& list, CellAddr key, int16_t file) {
  auto* r = static_cast<AddinWatchRecord*>(PoolAlloc(kPoolGeneral, sizeof(AddinWatchRecord), kTagAddinWatch));
  if (r == nullptr) return nullptr;
  r->kind = 1;
  r->key = key;
  r->fileId = file;
  r->link = list;
  list = r;
  return r;
}

// The record found by its address in its list (the head, or the record
// whose link names it), unlinked and freed; false when it is not there.
template <class W>
bool unlinkFree(W*& list, W* record) {
  if (record == nullptr) return false;
  W* before = nullptr;
  // The given pointer is compared with the list's members and read through only after a match, so
  // a record that was already removed simply gives false.
  for (W* w = list; w != nullptr; before = w, w = w->link) {
    if (w != record) continue;
    if (before == nullptr) list = w->link;
    else before->link = w->link;
    // The pool is told the size on freeing, so W must be the type the record was allocated as; the
    // list's type sees to that.
    PoolFree(sizeof(W), w);
    return true;
  }
  return false;
}

template <class W>
void freeAll(W*& list) {
  while (list != nullptr) {
    // The link is read before the record that holds it is freed.
    W* next = list->link;
    PoolFree(sizeof(W), list);
    list = next;
  }
}

// The copy in the caller's memory may lie at any boundary.
template <class T>
T copyIn(const void* copy) {
  // The bytes go through memcpy because reading a T directly at an odd address is not allowed by
  // the language. This suits plain data types only, since no constructor of the source object is
  // involved.
  T v;
  std::memcpy(static_cast<void*>(&v), copy, sizeof v);
  return v;
}
template <class T>
void copyOut(void* copy, const T& v) {
  std::memcpy(copy, static_cast<const void*>(&v), sizeof v);
}

// A chained-list routine run on the caller's iterator; a copy on no list
// is refused.
template <class R, class F>
R onChain(ChainIter* copy, F f) {
  // A refused call answers R{}, which is 0 for the numeric services and null for those that return
  // an item.
  if (copy == nullptr) return R{};
  ChainIter it = copyIn<ChainIter>(copy);
  // A cursor that was zeroed but not yet opened has a null list and stops here, before a chain
  // routine could follow it.
  if (it.list == nullptr) return R{};
  const R r = f(&it);
  // The iterator is written back whatever the routine answered, because its position may have
  // changed even when no item was found. Only the iterator is a copy: the list it points to is the
  // host's one list, shared by the cursors opened on it.
  copyOut(copy, it);
  return r;
}

// Runs a range cursor routine on a local copy of the add-in's cursor. The copy goes back after a
// failed call too, so the add-in's memory then holds whatever state the routine left. The result
// is narrowed to 16 bits.
template <class F>
int16_t onCursor(AddinCursorCopy* copy, F f) {
  if (copy == nullptr) return 0;
  AddinCursorCopy c = copyIn<AddinCursorCopy>(copy);
  const int r = f(&c.cursor);
  copyOut(copy, c);
  return static_cast<int16_t>(r);
}

// The walks hand each item to the add-in's routine; a walk inside another
// keeps the outer one's routine.
struct ItemWalk {
  AddinItemFn routine;
  uint32_t context;
};
// The name dictionary's callback receives the item alone, so the routine and its context have to
// reach itemToAddin through this variable.
ItemWalk g_walk{};

int itemToAddin(void* data) { return g_walk.routine(data, g_walk.context); }

uint16_t enumerate(NameDict* dict, int16_t file, AddinItemFn routine, uint32_t context) {
  // Without a routine or a dictionary there is nothing to walk, and 0 is the same answer as for a
  // walk that no routine stopped.
  if (routine == nullptr || dict == nullptr) return 0;
  const ItemWalk saved = g_walk;
  g_walk = ItemWalk{routine, context};
  const int r = NameEnumerate(dict, file, &itemToAddin);
  g_walk = saved;
  return static_cast<uint16_t>(r);
}

// Valid only for the walk just made: AddinRangeNameCount sets it to 0 before it enumerates with
// countName.
uint16_t g_nameCount = 0;
int countName(void* data) {
  // The tag carries other bits beside the kind, so it is masked before the comparison. Names of
  // other kinds are passed over, and the 0 returned lets the walk go on.
  const uint8_t kind = ValueTag(data) & kRefKindMask;
  if (kind == kRefRangeName || kind == kRefOutsideTable) ++g_nameCount;
  return 0;
}

// The links walk: each reference of a file's formulas to another file, and
// each of its names that stands for another file's name or range.
constexpr int16_t kFileIndexNone = -2;
// Null while links are merely being counted; linkFound then counts and lets the walk continue.
AddinItemFn g_linkRoutine = nullptr;
uint16_t g_linkCount = 0;

// The walk's context is kept for the current add-in level.
void*& walkSlot() {
  // Returns a reference, so that a caller can save, set and restore the slot in place. A level
  // outside 0 to kRunLevels - 1, such as -1, uses slot 0 instead of indexing past the array.
  AddinDriverRecord* d = AddinDriver();
  return d->walkContexts[d->level >= 0 && d->level < kRunLevels ? d->level : 0];
}
// The slot is pointer-sized but holds a 32-bit context that AddinFileLinksWalk widened, so
// narrowing it here gives back the same number.
uint32_t walkContext() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(walkSlot())); }

int linkFound(const void* reference) {
  // Counted before the routine is called, so the reference on which the routine stops the walk is
  // included in the count.
  ++g_linkCount;
  return g_linkRoutine != nullptr ? g_linkRoutine(reference, walkContext()) : 0;
}

// Decides whether a range or indirect record points to another file. The record may lie inside
// formula code at any boundary, which is why its fields are read through copyIn.
int linkRecord(const void* record) {
  const auto* r = static_cast<const uint8_t*>(record);
  if (r == nullptr) return 0;

  int16_t index = 0;
  switch (r[0] & kRefKindMask) {
    case kRefRange: index = copyIn<RangeRecord>(r).fileIndex; break;
    case kRefIndirect: index = copyIn<IndirectRecord>(r).fileIndex; break;
    default: return 0;
  }
  // A negative file index marks another file, except -2, which stands for no file. So -1 and -3
  // are reported, while 0, 4 and -2 are not.
  return index < 0 && index != kFileIndexNone ? linkFound(record) : 0;
}

// The slot is taken to be a formula cell without a test. That holds because FileLinkRefsWalk asks
// the sheet walk for formulas only; any other caller must do the same.
int linkCell(CellAddr, CellSlot s, void*) {
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
  // The code begins right behind the cell's header and is read element by element up to kFcEnd.
  // Stepping by CodeElementSize matters: a byte inside an operand could otherwise be mistaken for
  // kFcRange or kFcEnd.
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(h + 1); *p != kFcEnd; p += CodeElementSize(p))
    if (*p == kFcRange)
      if (const int r = linkRecord(CodeRecord(p))) return r;
  return 0;
}

// Names are sorted by their tag alone; linkRecord's index test is not needed, since these two
// kinds already say that another file is meant.
int linkName(void* data) {
  const uint8_t kind = ValueTag(data) & kRefKindMask;
  return kind == kRefOtherFileName || kind == kRefOtherFileRange ? linkFound(data) : 0;
}

// A formula cell of the range evaluated now.
int evalFormula(CellAddr a, CellSlot s, void*) {
  // The test is needed for the walk over a range's every cell, which is not limited to formulas.
  // Returning 0 keeps one cell from ending the recalculation of the rest.
  if (s != 0 && CellSlotType(s) == kCellFormula) FormulaCellEval(a, static_cast<FormulaCellHeader*>(CellSlotBody(s)));
  return 0;
}

// ---------------------------------------------------------------- files

PathObj g_pendingPath{};

// A path object from an add-in is only as good as its text: the text,
// terminated within the object, is parsed again as any typed name is.
int checkedPath(const PathObj* given, PathObj* out) {
  if (given == nullptr) return fc::kBadName;
  char text[sizeof given->text];
  // Works on a local copy of the text, with the terminator searched for inside the array's own
  // size. An unterminated or empty text is refused before the parser sees it, and the object's
  // other fields are ignored.
  std::memcpy(text, given->text, sizeof text);
  if (std::memchr(text, 0, sizeof text) == nullptr || text[0] == 0) return fc::kBadName;
  return PathFromText(out, text) == 0 ? 0 : fc::kBadName;
}

// The open routine is a template argument, so reading and creating share the checks and the
// handling of the caller's handle. When the path is refused, the caller's handle is not written at
// all.
template <int (*Open)(const PathObj*, FileHandleRec*, int)>
uint16_t openFor(const PathObj* path, FileHandleRec* out) {
  if (out == nullptr) return fc::kBadName;
  PathObj p{};
  if (const int e = checkedPath(path, &p)) return static_cast<uint16_t>(e);
  FileHandleRec h{};
  // The local handle is marked closed before the open, so that what is copied to the caller starts
  // from a defined state even if the open fails early.
  FileHandleSetClosed(&h);
  const int r = Open(&p, &h, 0);
  copyOut(out, h);
  return static_cast<uint16_t>(r);
}
int openRead(const PathObj* p, FileHandleRec* h, int lock) { return FileOpenRead(p, h, lock); }
// Creating goes through the exclusive open. The two wrappers have the exact signature that
// openFor's template argument asks for.
int openCreate(const PathObj* p, FileHandleRec* h, int lock) { return FileOpenExclusive(p, h, lock); }

// ---------------------------------------------------------------- value text

constexpr int kFormatWorkText = 512;   // the work buffer's text, terminator included
constexpr int kFieldWidthMax = 512;

// Widths in characters: a double-byte character takes one position.
int charsIn(const char* text, int n) {
  // Steps by whole characters up to n bytes or the terminator. A two-byte character followed by
  // one single-byte character gives 2 with n = 3.
  int chars = 0;
  for (int at = 0; at < n && text[at] != 0; ++chars) at += CharByteLen(static_cast<uint8_t>(text[at]));
  return chars;
}
// Finds how much text fits into the available positions: the bytes go to count, the characters are
// returned. A two-byte character and two single ones with 2 positions available give count 3 and
// the result 2.
int charsFit(const char* text, int n, int available, int* count) {
  int at = 0, chars = 0;
  while (at < n && text[at] != 0 && chars < available) {
    const int step = CharByteLen(static_cast<uint8_t>(text[at]));
    // A character whose last byte would lie beyond n is left out whole, never split.
    if (at + step > n) break;
    at += step;
    ++chars;
  }
  *count = at;
  return chars;
}
const TextMeasure kCharsMeasure = {1, &charsIn, &charsFit};

// Several services pack two signed 16-bit arguments into one 32-bit word. 0x0005000A gives 10 from
// lowOf and 5 from highOf, and a low word of 0xFFFF reads as -1.
int16_t lowOf(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
int16_t highOf(uint32_t w) { return static_cast<int16_t>(w >> 16); }

// ---------------------------------------------------------------- the sheet's cells

struct SpanWalk {
  // Travels through the sheet walk's context pointer, so unlike the name walks this one needs no
  // global state and nested walks keep apart by themselves.
  AddinCellSpanFn routine;
  void* context;
};
int spanToAddin(RowWalk* walk, const CellSpan* span) {
  const auto* w = static_cast<const SpanWalk*>(walk->context);
  return w->routine(span, w->context);
}

// The small services: two that answer nothing, and the pending key.
uint16_t zeroNone() { return 0; }
uint16_t zeroFourWords(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
uint32_t addinKeyTake() {
  // A key of 0 means that none is waiting. In that case task 4 is requested, and the add-in still
  // gets its 0 at once.
  const uint32_t key = NextKeyTake();
  if (key == 0) RequestTask4();
  return key;
}

// The services' forms of the calls whose arguments the table reads.
AddinWatchRecord* cellWatchAdd(uint32_t address) { return AddinCellWatchAdd(address); }
uint16_t runBuffer(AddinRunRoutine routine, void* context) {
  return static_cast<uint16_t>(AddinRunMacroBuffer(routine, context));
}
uint16_t runCell(AddinRunRoutine routine, void* context, uint32_t cell) {
  return static_cast<uint16_t>(AddinRunMacroCell(routine, context, cell));
}
uint16_t runRange(AddinRunRoutine routine, void* context, const void* range) {
  return static_cast<uint16_t>(AddinRunMacroRange(routine, context, range));
}

}  // namespace

// ---------------------------------------------------------------- watches

AddinWatchRecord* AddinCellWatchAdd(CellAddr address) {
  // The file is looked up from the address's sheet when the watch is made and kept in the record.
  return watchNew(g_cellWatches, address, FileBySheet(static_cast<int>(CellAddrSheet(address))));
}

AddinWatchRecord* AddinSheetWatchAdd(uint16_t sheet) {
  // A sheet of 256 or more would not fit the address's sheet byte and is refused before an address
  // is built from it.
  if (sheet >= kSheetsAll) return nullptr;
  // A sheet watch is stored as an address so that it can share the cell watches' record; its row
  // and column are 0 and the adjusting code looks at the sheet alone.
  return watchNew(g_sheetWatches, MakeCellAddr(0, sheet, 0), FileBySheet(sheet));
}

AddinFileWatch* AddinFileWatchAdd(uint16_t key) {
  auto* r = static_cast<AddinFileWatch*>(PoolAlloc(kPoolGeneral, sizeof(AddinFileWatch), kTagAddinWatch));
  if (r == nullptr) return nullptr;
  r->kind = 1;
  // A new file watch starts out as changed; AddinWatchesSessionReset is what clears the mark here.
  r->changed = 1;
  r->key = key;
  r->link = g_fileWatches;
  g_fileWatches = r;
  return r;
}

// The three removals answer 1 when the record was in their own list and was freed, and 0 for null,
// a record already removed or one from another list.
uint16_t AddinCellWatchRemove(AddinWatchRecord* record) { return unlinkFree(g_cellWatches, record) ? 1 : 0; }
uint16_t AddinSheetWatchRemove(AddinWatchRecord* record) { return unlinkFree(g_sheetWatches, record) ? 1 : 0; }
uint16_t AddinFileWatchRemove(AddinFileWatch* record) { return unlinkFree(g_fileWatches, record) ? 1 : 0; }

AddinWatchRecord* AddinCellWatches() { return g_cellWatches; }
AddinWatchRecord* AddinSheetWatches() { return g_sheetWatches; }
AddinFileWatch* AddinFileWatches() { return g_fileWatches; }

void AddinCellWatchesAdjust() {
  for (AddinWatchRecord* w = g_cellWatches; w != nullptr; w = w->link) {
    // A watch whose cell is gone stays in the list with this mark until its add-in removes it. It
    // must be skipped, because the mark is no address that could be adjusted.
    if (w->key == kWatchGone) continue;
    // The adjustment changes the address it is given, so it works on a copy; a result other than 0
    // means that the cell did not survive the edit.
    CellAddr a = w->key;
    w->key = AddrAdjustStructEdit(&a) == 0 ? a : kWatchGone;
  }
}

// Follows sheets that moved from `after` to `first`. Inserting two sheets before sheet 3 comes as
// first 5, after 3: sheet 3 becomes 5 and sheet 2 stays. Deleting sheets 3 and 4 comes as first 3,
// after 5: sheet 5 becomes 3, and watches on 3 and 4 are gone.
void AddinSheetWatchesAdjust(int first, int after) {
  if (g_sheetWatchesHeld) return;
  for (AddinWatchRecord* w = g_sheetWatches; w != nullptr; w = w->link) {
    if (w->key == kWatchGone) continue;
    const int s = static_cast<int>(CellAddrSheet(w->key));
    if (s >= after) {
      const int moved = first + s - after;
      // Only the sheet byte is replaced. A sheet pushed past the last one is marked gone instead
      // of wrapping into a wrong number: with first 5 and after 3, sheet 254 would become 256.
      w->key = moved >= 0 && moved < kSheetsAll ? (w->key & ~0x00FF0000u) | (CellAddr(moved) << 16) : kWatchGone;
    } else if (s >= first) {
      w->key = kWatchGone;
    }
  }
}

// Called in a pair around the erasing of all data. With 0 it holds the sheet watches, marks the
// cell watches gone and clears the file watches' change marks; with any other value it only ends
// the hold. Without that second call, sheet watches would no longer follow moved sheets.
void AddinWatchesSessionReset(int done) {
  g_sheetWatchesHeld = done == 0;
  if (done != 0) return;
  for (AddinWatchRecord* w = g_cellWatches; w != nullptr; w = w->link) w->key = kWatchGone;
  for (AddinFileWatch* w = g_fileWatches; w != nullptr; w = w->link) w->changed = 0;
}

// Every record pointer that an add-in still holds is invalid after this.
void AddinWatchesFree() {
  freeAll(g_cellWatches);
  freeAll(g_sheetWatches);
  freeAll(g_fileWatches);
}

// The structural-edit layer's calls: sheets moved (the new and the old
// first sheet of what moved), and every address that add-ins keep.
void AddinSheetsMoved(int newFirstSheet, int oldFirstSheet) { AddinSheetWatchesAdjust(newFirstSheet, oldFirstSheet); }
void AddinRefsRefresh() { AddinCellWatchesAdjust(); }

// ---------------------------------------------------------------- cursors

uint16_t ChainCursorOpen(ChainList* list, ChainIter* copy, uint16_t slot) {
  if (copy == nullptr || list == nullptr) return 0;
  // The iterator is built from zeros, so the caller's memory need not be prepared. The result is 0
  // whether or not a cursor was opened; a refused call is seen only by the copy staying unchanged.
  ChainIter it{};
  ChainIterInit(slot, &it, list);
  copyOut(copy, it);
  return 0;
}
uint16_t ChainCursorReset(ChainIter* copy) {
  return onChain<uint16_t>(copy, [](ChainIter* it) -> uint16_t {
    ChainRewind(it);
    return 0;
  });
}
uint16_t ChainCursorToEnd(ChainIter* copy) {
  return onChain<uint16_t>(copy, [](ChainIter* it) -> uint16_t {
    ChainToEnd(it);
    return 0;
  });
}
// The target position is captured by the lambda, as onChain hands its routine nothing but the
// iterator.
int32_t ChainCursorSeek(ChainIter* copy, uint16_t n) {
  return onChain<int32_t>(copy, [n](ChainIter* it) { return ChainSeek(it, n); });
}
void* ChainCursorNext(ChainIter* copy) { return onChain<void*>(copy, [](ChainIter* it) { return ChainNext(it); }); }
void* ChainCursorCurrent(ChainIter* copy) {
  return onChain<void*>(copy, [](ChainIter* it) { return ChainCurrent(it); });
}
void* ChainCursorPrev(ChainIter* copy) { return onChain<void*>(copy, [](ChainIter* it) { return ChainPrev(it); }); }
// Popping acts on the host's list itself, not on the add-in's copy, so other cursors on the same
// list are faced with the change.
void* ChainCursorPopFirst(ChainIter* copy) {
  return onChain<void*>(copy, [](ChainIter* it) { return ChainPopFirst(it); });
}
void* ChainCursorPopLast(ChainIter* copy) {
  return onChain<void*>(copy, [](ChainIter* it) { return ChainPopLast(it); });
}
void* ChainCursorAppend(ChainIter* copy) {
  return onChain<void*>(copy, [](ChainIter* it) { return ChainAppend(it); });
}

int16_t ColumnCursorOpenSvc(const void* argument, uint16_t column, AddinCursorCopy* copy) {
  // A null argument returns before onCursor, so the add-in's cursor is neither read nor rewritten.
  if (argument == nullptr) return 0;
  return onCursor(copy, [&](RangeCursor* c) { return ColumnCursorOpen(argument, column, c); });
}
int16_t RangeCursorStoreRowSvc(AddinCursorCopy* copy) {
  return onCursor(copy, [](RangeCursor* c) { return RangeCursorStoreRow(c); });
}
int16_t RangeCursorNextSvc(AddinCursorCopy* copy) {
  return onCursor(copy, [](RangeCursor* c) { return RangeCursorNext(c); });
}
int16_t RangeCursorOpenSvc(const void* argument, uint32_t flags, AddinCursorCopy* copy) {
  if (argument == nullptr) return 0;
  return onCursor(copy, [&](RangeCursor* c) {
    // Two 16-bit values arrive in one word, low half first: 0x00020001 is passed on as 1 and 2.
    return RangeCursorOpen(argument, static_cast<int>(flags & 0xFFFF), static_cast<int>(flags >> 16), c);
  });
}

// ---------------------------------------------------------------- walks

uint16_t AddinRangeNameEnum(int16_t file, AddinItemFn routine, uint32_t context) {
  return enumerate(g_rangeNameDict, file, routine, context);
}

uint16_t AddinRangeNameCount(int16_t file) {
  // Must be cleared here, since countName only ever adds. A missing dictionary then counts as 0
  // names.
  g_nameCount = 0;
  if (g_rangeNameDict != nullptr) NameEnumerate(g_rangeNameDict, file, &countName);
  return g_nameCount;
}

uint16_t AddinRangeNamesReset(int16_t file) { return static_cast<uint16_t>(RangeNamesReset(file)); }

uint16_t AddinNamedChartEnum(int16_t file, AddinItemFn routine, uint32_t context) {
  return enumerate(NamedChartDictionary(), file, routine, context);
}

// Visits the formulas of the file's sheets first and its range names after them. The first result
// other than 0 ends both parts and is returned. An unknown file gives 0 with a count of 0.
uint16_t FileLinkRefsWalk(int16_t file, AddinItemFn routine) {
  // The earlier routine is put back at the end, so a walk started from inside a link routine does
  // not replace the outer walk's routine.
  const AddinItemFn saved = g_linkRoutine;
  g_linkRoutine = routine;
  g_linkCount = 0;
  int r = 0;
  if (file >= 0 && FileIdExists(file)) {
    for (int s = FileFirstSheet(file); r == 0 && s <= FileLastSheet(file); ++s)
      r = SheetCellWalk(static_cast<unsigned>(s), 0, kWalkFormulasOnly, &linkCell, nullptr);
    if (r == 0 && g_rangeNameDict != nullptr) r = NameEnumerate(g_rangeNameDict, file, &linkName);
  }
  g_linkRoutine = saved;
  return static_cast<uint16_t>(r);
}

uint16_t AddinFileLinksWalk(int16_t file, AddinItemFn routine, uint32_t context) {
  if (routine == nullptr) return 0;
  // The context of an outer walk on the same add-in level is kept and put back, just as
  // FileLinkRefsWalk does for the routine.
  void* const outer = walkSlot();
  walkSlot() = reinterpret_cast<void*>(uintptr_t{context});
  const uint16_t r = FileLinkRefsWalk(file, routine);
  walkSlot() = outer;
  return r;
}

uint16_t AddinFileLinksCount(int16_t file) {
  // With no routine linkFound answers 0 each time, so nothing a callback returns can cut the count
  // short. The count is read straight afterwards, before another walk resets it.
  FileLinkRefsWalk(file, nullptr);
  return g_linkCount;
}

uint16_t AddinRangeRecalc(const void* argument, uint16_t flag) {
  if (argument == nullptr) return kMsgNotRange;
  // Flag 1 visits just the stored formula cells between the range's corners; any other value goes
  // through each cell of the range and leaves the choice to evalFormula.
  if (flag != 1) return static_cast<uint16_t>(RangeForEachCell(argument, 0, &evalFormula, nullptr));
  CellAddr start = 0, end = 0;
  ArgRangeCorners(argument, &start, &end);
  // A start corner of kWatchGone is how an argument without a usable range shows itself here.
  if (start == kWatchGone) return kMsgNotRange;
  return static_cast<uint16_t>(RangeWalkStoredCells(start, end, kWalkFormulasOnly, &evalFormula, nullptr));
}

// What goes back is the number of panes, narrowed to 16 bits, whatever the name suggests.
uint16_t ViewModeWordGet() { return static_cast<uint16_t>(PaneCountGet()); }

// ---------------------------------------------------------------- files and text

uint16_t PendingPathSet(const char* text) {
  if (text == nullptr) return kMsgNameTooLong;
  // The terminator has to come within kPathTextMax + 1 bytes, so a text of exactly kPathTextMax
  // bytes still passes. The search is bounded, so an unterminated text is not followed further.
  if (std::memchr(text, 0, kPathTextMax + 1) == nullptr) return kMsgNameTooLong;
  // Merged into a local object first: when the merge fails, the pending path set earlier remains
  // in force.
  PathObj p{};
  if (const int e = PathMergeParts(&p, text, WorkingDirText(), SaveExtensionAddress())) return static_cast<uint16_t>(e);
  g_pendingPath = p;
  return 0;
}
const PathObj* AddinPendingPath() { return &g_pendingPath; }

uint16_t AddinFileOpenRead(const PathObj* path, FileHandleRec* out) { return openFor<&openRead>(path, out); }
uint16_t AddinFileOpenCreate(const PathObj* path, FileHandleRec* out) { return openFor<&openCreate>(path, out); }

int16_t FileLastOpenedId() { return FileIdCounter; }

int16_t FileTargetSet(int16_t file) {
  // An unknown file answers -1 and leaves the present target as it is.
  if (!FileIdExists(file)) return -1;
  g_wksRead.targetFile = file;
  return file;
}

// Formats a value from the value stack, not from an argument. `out` needs room for 512 bytes: at
// most 511 of text and the terminator. When a width is refused, nothing is written to `out` or to
// the two result pointers.
uint16_t ValueFormatToText(uint32_t widths, uint32_t currencyFormat, uint32_t shownTrim, const char* zeroText,
                           uint32_t zeroFlag, char* out, uint16_t measured, int16_t* outLength, int16_t* outOffset) {
  // The label width is the low word and the cell width the high one: 0x000A0014 means a label
  // width of 20 and a cell width of 10. Read as signed, a word above 0x7FFF turns negative and is
  // refused.
  const int16_t labelWidth = lowOf(widths), cellWidth = highOf(widths);
  if (out == nullptr || labelWidth < 0 || labelWidth > kFieldWidthMax || cellWidth < 0 || cellWidth > kFieldWidthMax) {
    // The caller's value goes all the same: the stack stays as the caller expects.
    if (VsDepth() > 0) VsDropOne();
    return 0;
  }
  char work[kFormatBufferMax] = "";
  int16_t length = 0, offset = 0;
  const FormatValueArgs a{&length, &offset, measured == 1 ? &kCharsMeasure : CharScreenMeasure(), work,
                          labelWidth, cellWidth, lowOf(shownTrim), zeroText, lowOf(zeroFlag),
                          lowOf(currencyFormat), static_cast<uint16_t>(highOf(currencyFormat)), highOf(zeroFlag),
                          highOf(shownTrim)};
  const uint16_t result = FormatValueText(&a);
  // The length is clamped before it is used as a copy size: a negative one becomes 0 and 600 would
  // become 511. The caller is told this clamped length.
  const int n = std::clamp<int>(length, 0, kFormatWorkText - 1);
  std::memcpy(out, work, static_cast<size_t>(n));
  out[n] = 0;
  if (outLength != nullptr) copyOut(outLength, static_cast<int16_t>(n));
  if (outOffset != nullptr) copyOut(outOffset, offset);
  return result;
}

uint16_t ValueFormatToTextEx(uint32_t widths, uint16_t format, uint32_t shownTrim, const char* zeroText,
                             uint32_t zeroFlag, char* out, uint16_t measured, int16_t* outLength, int16_t* outOffset) {
  // Supplies the currency that is the default at the moment of the call, packs it with the format
  // and goes on exactly as ValueFormatToText does.
  const uint32_t currencyFormat = FormatWords(static_cast<uint16_t>(CurrencyDefaultIndex()), format);
  return ValueFormatToText(widths, currencyFormat, shownTrim, zeroText, zeroFlag, out, measured, outLength, outOffset);
}

// ---------------------------------------------------------------- the sheet

uint16_t AddinSheetCellsWalk(void* context, AddinCellSpanFn routine, uint16_t count, CellAddr first) {
  const int column = static_cast<int>(CellAddrColumn(first));
  // The whole span must lie on the sheet: column 2 with a count of 3 covers columns 2 to 4 and
  // needs kColumnCount to be at least 5.
  if (routine == nullptr || count == 0 || column + count > kColumnCount) return 0;
  // The record may live on the stack because the walk is finished before this function returns.
  SpanWalk w{routine, context};
  return static_cast<uint16_t>(SheetCellsWalk(column, static_cast<int>(CellAddrSheet(first)),
                                              static_cast<int>(CellAddrRow(first)), count, nullptr, &spanToAddin, &w));
}

uint16_t SheetZeroTextGetNear(int16_t sheet, const char** out) {
  if (out == nullptr) return 0;
  const char* text = nullptr;
  // A sheet out of range is treated like one without a text of its own: the caller gets a null
  // pointer and 0. Otherwise the pointer leads to the host's text, not to a copy.
  const int has = sheet >= 0 && sheet < kSheetsAll ? SheetZeroTextGet(sheet, &text) : 0;
  copyOut(out, has ? text : static_cast<const char*>(nullptr));
  return has ? 1 : 0;
}

RangeDesc* AddinDataBlockDetect(RangeDesc* range, uint16_t flag) {
  // The caller's 10 bytes are copied in and out: the service never keeps the
  // caller's pointer.
  RangeDesc copy{};
  // Without a range the detection starts from a zeroed descriptor.
  if (range != nullptr) std::memcpy(static_cast<void*>(&copy), range, sizeof copy);
  RangeDesc* r = DataBlockRange(&copy, flag);
  // The detection may answer with a descriptor other than the one it was given. That pointer is
  // passed on as it is, and the caller's range stays unchanged.
  if (r != &copy) return r;
  // The result sits in a local that ends with this call, so with no caller's memory to copy it to,
  // null is the only possible answer.
  if (range == nullptr) return nullptr;
  std::memcpy(static_cast<void*>(range), &copy, sizeof copy);
  return range;
}

// ---------------------------------------------------------------- the table

void AddinHostServicesRegister() {
  // Each row ties a service number to a function by way of HostService, instantiated on the
  // function itself. The parameter and result types are therefore part of what add-ins call, and
  // must not be changed casually. The table is static, so the rows stay valid after the
  // registration returns.
  static const HostServiceRow services[] = {
      {hs::kAddinFileWatchAdd, HostService<&AddinFileWatchAdd>},
      {hs::kAddinCellWatchAdd, HostService<&cellWatchAdd>},
      {hs::kAddinCellWatchRemove, HostService<&AddinCellWatchRemove>},
      {hs::kAddinFileWatchRemove, HostService<&AddinFileWatchRemove>},
      {hs::kAddinSheetWatchAdd, HostService<&AddinSheetWatchAdd>},
      {hs::kAddinSheetWatchRemove, HostService<&AddinSheetWatchRemove>},
      {hs::kColumnCursorOpenSvc, HostService<&ColumnCursorOpenSvc>},
      {hs::kRangeCursorStoreRowSvc, HostService<&RangeCursorStoreRowSvc>},
      {hs::kRangeCursorNextSvc, HostService<&RangeCursorNextSvc>},
      {hs::kRangeCursorOpenSvc, HostService<&RangeCursorOpenSvc>},
      {hs::kChainCursorOpen, HostService<&ChainCursorOpen>},
      {hs::kChainCursorReset, HostService<&ChainCursorReset>},
      {hs::kChainCursorToEnd, HostService<&ChainCursorToEnd>},
      {hs::kChainCursorSeek, HostService<&ChainCursorSeek>},
      {hs::kChainCursorNext, HostService<&ChainCursorNext>},
      {hs::kChainCursorCurrent, HostService<&ChainCursorCurrent>},
      {hs::kChainCursorPrev, HostService<&ChainCursorPrev>},
      {hs::kChainCursorPopFirst, HostService<&ChainCursorPopFirst>},
      {hs::kChainCursorPopLast, HostService<&ChainCursorPopLast>},
      {hs::kChainCursorAppend, HostService<&ChainCursorAppend>},
      {hs::kAddinRangeNameEnum, HostService<&AddinRangeNameEnum>},
      {hs::kAddinRangeNameCount, HostService<&AddinRangeNameCount>},
      {hs::kAddinRangeNamesReset, HostService<&AddinRangeNamesReset>},
      {hs::kAddinNamedChartEnum, HostService<&AddinNamedChartEnum>},
      {hs::kAddinFileLinksWalk, HostService<&AddinFileLinksWalk>},
      {hs::kAddinFileLinksCount, HostService<&AddinFileLinksCount>},
      {hs::kAddinRunMacroBuffer, HostService<&runBuffer>},
      {hs::kAddinRunMacroCell, HostService<&runCell>},
      {hs::kAddinRunMacroRange, HostService<&runRange>},
      {hs::kHostNothing180, HostService<&zeroNone>},
      {hs::kHostZero452, HostService<&zeroFourWords>},
      {hs::kHostZero698, HostService<&zeroFourWords>},
      {hs::kAddinKeyTake, HostService<&addinKeyTake>},
      {hs::kAddinRangeRecalc, HostService<&AddinRangeRecalc>},
      {hs::kViewModeWordGet, HostService<&ViewModeWordGet>},
      {hs::kPendingPathSet, HostService<&PendingPathSet>},
      {hs::kValueFormatToTextEx, HostService<&ValueFormatToTextEx>},
      {hs::kValueFormatToText, HostService<static_cast<uint16_t (*)(uint32_t, uint32_t, uint32_t, const char*, uint32_t, char*, uint16_t, int16_t*, int16_t*)>(&ValueFormatToText)>},
      {hs::kAddinSheetCellsWalk, HostService<&AddinSheetCellsWalk>},
      {hs::kFileLastOpenedId, HostService<&FileLastOpenedId>},
      {hs::kFileTargetSet, HostService<&FileTargetSet>},
      {hs::kAddinFileOpenRead, HostService<&AddinFileOpenRead>},
      {hs::kAddinFileOpenCreate, HostService<&AddinFileOpenCreate>},
      {hs::kAddinDataBlockDetect, HostService<&AddinDataBlockDetect>},
  };
  HostServicesRegister(services);
}
