// Linked-file records: the cells and names of worksheet files that formulas
// of the open files refer to while those files are not open. Only the boxes
// that formulas need are read from the file on disk, on demand, into a
// private sheet table with a cell pool of its own, which the cell store is
// switched onto for every read or write of those cells.
#include "linkedfile.h"

#include <cstring>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "changemap.h"
#include "charset.h"
#include "extfile.h"
#include "filehandle.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "pathobj.h"
#include "pool.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetname.h"
#include "undo.h"
#include "valstack.h"
#include "wksread.h"

LinkedFileRecord* LinkedFileTable = nullptr;
uint16_t LinkedFileCount = 0;
LinkedFileRecord* g_linkedCurrent = nullptr;
LinkedFileRecord* g_linkedLastTemp = nullptr;
uint16_t g_linkedLastError = 0;
uint8_t g_linkedNamesChanged = 0;
uint8_t g_linkedReadingFlags = 0;

namespace {

constexpr uint8_t kTagLinkedTable = 19;
constexpr uint8_t kTagLinkedSheets = 20;
constexpr uint16_t kGrowRecords = 4;
constexpr uint16_t kMsgCannotOpen = 9305;
constexpr int16_t kUndoLinkedTable = 100;
constexpr int16_t kUndoLinkedTableFree = -17;

// Where LinkedFileGet puts a new record: the last free record the find
// passed, or the end of the table (-1).
int g_freeSlot = -1;

struct TableUndo {
  LinkedFileRecord* table;
  uint16_t count;
} __attribute__((packed));

void EmptyBox(uint16_t box[4]) {
  box[0] = box[1] = kNoRow;
  box[2] = box[3] = 0;
}

void EmptyLinkedEntry(SheetCellTableEntry& e, uint16_t pool) {
  std::memset(&e, 0, sizeof e);
  e.poolId = pool;
  EmptyBox(e.changeBox);
  EmptyBox(e.neededBox);
}

ExtFileEntry* External(const LinkedFileRecord* r) { return r && r->file < -1 ? ExtFileEntryAt(r->file) : nullptr; }

// The cell store on a record's table for the life of the object.
class Switched {
 public:
  explicit Switched(LinkedFileRecord* r) : saved_(CellStoreSwitch(r->sheets)), keep_(g_linkedCurrent) {
    g_linkedCurrent = r;
  }
  ~Switched() {
    CellStoreSwitchBack(saved_);
    g_linkedCurrent = keep_;
  }
  Switched(const Switched&) = delete;
  Switched& operator=(const Switched&) = delete;

 private:
  SheetCellTableEntry* saved_;
  LinkedFileRecord* keep_;
};

bool Grow() {
  const uint32_t bytes = uint32_t(LinkedFileCount + kGrowRecords) * sizeof(LinkedFileRecord);
  if (bytes > kBlockSizeMax) return false;
  auto* grown = static_cast<LinkedFileRecord*>(BlockAlloc(kPoolZero, uint16_t(bytes), kTagLinkedTable));
  if (grown == nullptr) return false;
  if (LinkedFileTable != nullptr) {
    std::memcpy(grown, LinkedFileTable, size_t(LinkedFileCount) * sizeof(LinkedFileRecord));
    BlockFree(LinkedFileTable);
  }
  for (uint16_t i = LinkedFileCount; i < LinkedFileCount + kGrowRecords; ++i) {
    LinkedFileRecord& r = grown[i];
    std::memset(&r, 0, sizeof r);
    r.file = -1;
    r.highestSheet = -1;
  }
  LinkedFileTable = grown;
  LinkedFileCount = uint16_t(LinkedFileCount + kGrowRecords);
  return true;
}

// Per-sheet tables come from pool 0xF000 like the record table, but their
// entries hold native pointers: the block is taken 8 bytes longer and the
// table starts at the next multiple of 8 past its start, the distance kept
// in the byte before it.
SheetCellTableEntry* SheetsAlloc() {
  constexpr uint32_t bytes = uint32_t(kSheetCount) * sizeof(SheetCellTableEntry) + 8;
  static_assert(bytes <= kBlockSizeMax);
  auto* raw = static_cast<uint8_t*>(BlockAlloc(kPoolZero, uint16_t(bytes), kTagLinkedSheets));
  if (raw == nullptr) return nullptr;
  const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 8) & ~uintptr_t(7);
  auto* table = reinterpret_cast<uint8_t*>(at);
  table[-1] = uint8_t(table - raw);
  return reinterpret_cast<SheetCellTableEntry*>(table);
}
void SheetsFree(SheetCellTableEntry* sheets) {
  auto* table = reinterpret_cast<uint8_t*>(sheets);
  BlockFree(table - table[-1]);
}

void FreeSheets(LinkedFileRecord* r) {
  if (r->sheets == nullptr) return;
  for (int s = 0; s < kSheetCount; ++s) {
    SheetCellTableEntry& e = r->sheets[s];
    if (e.nameBlock != nullptr || e.sheetBlock != nullptr) SheetBlocksFree(e.nameBlock, e.sheetBlock);
  }
  SheetsFree(r->sheets);
  r->sheets = nullptr;
}

// The record's private pool, made again after a reset, in every entry:
// a sheet without one would take the pool of the open file its entry names.
int PoolEnsure(LinkedFileRecord* r) {
  if (r->pool == 0) {
    r->pool = PoolCreate(kCellPoolFlags, kCellPoolGrain);
    if (r->pool == 0) return msg::kOutOfMemory;
  }
  if (r->sheets)
    for (int s = 0; s < kSheetCount; ++s) r->sheets[s].poolId = r->pool;
  return 0;
}

// The reading layer reads through the program's current file (a container
// file's records are diverted through it): a linked file takes its place
// for the load, and what was there comes back after.
class CurrentFileTaken {
 public:
  CurrentFileTaken() : handle_(CurrentFileHandle), path_(CurrentFilePath), read_(g_wksRead) {
    FileHandleSetClosed(&CurrentFileHandle);
  }
  ~CurrentFileTaken() {
    if (!FileHandleIsClosed(&CurrentFileHandle)) FileHandleClose(&CurrentFileHandle);
    CurrentFileHandle = handle_;
    CurrentFilePath = path_;
    g_wksRead = read_;
  }
  CurrentFileTaken(const CurrentFileTaken&) = delete;
  CurrentFileTaken& operator=(const CurrentFileTaken&) = delete;

 private:
  FileHandleRec handle_;
  PathObj path_;
  WksReadState read_;
};

// Another read holds the current file: a linked load waits for a later ask.
bool ReadInProgress() { return CurrentContainer != nullptr || !FileHandleIsClosed(&CurrentFileHandle); }

// The file's path opened for reading as the current file, its header read
// and its set of characters selected; 0, 9305 or the header's message.
int OpenLinked(int16_t file) {
  if (ExtFilePath(file, &CurrentFilePath) != 0) return kMsgCannotOpen;
  if (FileOpenRead(&CurrentFilePath, &CurrentFileHandle, 1) != 0) return kMsgCannotOpen;
  WksHeaderInfo info{};
  if (int r = FileReadHeader(&CurrentFileHandle, 1, &info)) return r;
  g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
  if (ExtFileEntry* e = ExtFileEntryAt(file)) e->sheetCount = uint16_t(CellAddrSheet(info.extent) + 1);
  FileCharsetSelect();
  return 0;
}

// The names and sheet names of the open linked file: a read in the linked
// mode that no cell passes (sheet -1), the reader calling back for each.
int ReadNames(LinkedFileRecord* r, uint8_t flags) {
  LinkedFileRecord* keep = g_linkedCurrent;
  g_linkedCurrent = r;
  g_linkedReadingFlags = flags;
  g_linkedLastError = 0;
  int result = WksReadLinkedRange(&CurrentFileHandle, 0, 0, -1);
  if (result == 0) result = g_linkedLastError;
  g_linkedReadingFlags = 0;
  g_linkedCurrent = keep;
  return result;
}

// A range record of the file whose range was the old range of a name that
// moved on disk follows it.
struct MovedName {
  int16_t file;
  CellAddr oldStart, oldEnd, start, end;
};
int FollowMovedName(void* record, void* ctx) {
  auto* m = static_cast<MovedName*>(ctx);
  auto* rec = static_cast<RangeRecord*>(record);
  if ((rec->kind & kRefKindMask) != kRefRange || rec->fileIndex != m->file) return 0;
  if (rec->start != m->oldStart || rec->end != m->oldEnd) return 0;
  rec->start = m->start;
  rec->end = m->end;
  RefRecordChanged(rec);
  return 0;
}

// After the names were read anew, every reference to a name of the file
// takes the range the name now gives.
int RefreshNameRecord(void* record, void* ctx) {
  const int16_t file = *static_cast<int16_t*>(ctx);
  auto* rec = static_cast<RefRecord*>(record);
  if ((rec->kind & kRefKindMask) != kRefIndirect) return 0;
  auto* item = static_cast<NameItemData*>(static_cast<IndirectRecord*>(record)->item);
  if (item == nullptr || item->kind != kRefOtherFileName || NameItemKey(item) != file) return 0;
  RefRecordChanged(rec);
  return 0;
}

}  // namespace

LinkedFileRecord* LinkedFileFind(int16_t file) {
  g_freeSlot = -1;
  for (uint16_t i = 0; i < LinkedFileCount; ++i) {
    if (LinkedFileTable[i].file == file && file != -1) return &LinkedFileTable[i];
    if (LinkedFileTable[i].file == -1) g_freeSlot = i;
  }
  return nullptr;
}

LinkedFileRecord* LinkedFileGet(int16_t file, int fresh) {
  // The find also leaves where a new record goes.
  LinkedFileRecord* found = LinkedFileFind(file);
  if (found != nullptr && !fresh) return found;
  if (g_freeSlot < 0) {
    const uint16_t end = LinkedFileCount;
    if (!Grow()) return nullptr;
    g_freeSlot = end;
  }
  LinkedFileRecord* r = &LinkedFileTable[g_freeSlot];
  r->file = file;
  r->boxStart = r->boxEnd = 0xFFFFFFFFu;
  return r;
}

int LinkedFileSheetsEnsure(int n, LinkedFileRecord* r) {
  if (n <= r->highestSheet) return 0;
  if (n >= kSheetCount) return msg::kOutOfMemory;
  if (r->sheets == nullptr) {
    // Every sheet number has its entry, as in the open files' table: the
    // store switched onto it may look at any.
    r->sheets = SheetsAlloc();
    if (r->sheets == nullptr) return msg::kOutOfMemory;
    for (int s = 0; s < kSheetCount; ++s) EmptyLinkedEntry(r->sheets[s], 0);
  }
  if (int e = PoolEnsure(r)) return e;
  r->highestSheet = int16_t(n);
  return 0;
}

int LinkedFileNeed(uint16_t flags, RangeDesc* range, LinkedFileRecord* r) {
  if (!(range->flags & kRdOrdered)) RangeCornersOrder(range);
  const int lastSheet = int(CellAddrSheet(range->end));
  ExtFileEntry* e = External(r);
  if (lastSheet > r->highestSheet) {
    if (int err = LinkedFileSheetsEnsure(lastSheet, r)) return err;
    if (e) flags |= kLinkedSheetsToRead;
  }
  for (int s = int(CellAddrSheet(range->start)); s <= lastSheet; ++s)
    if (BoxWidenReport(r->sheets[s].neededBox, range->start, range->end)) flags |= kLinkedCellsToRead;
  if (flags && e) e->flags |= uint8_t(flags);
  BoundsRecord box{r->boxStart, r->boxEnd};
  BoxWiden(&box, range->start, range->end);
  r->boxStart = box.first;
  r->boxEnd = box.last;
  return 0;
}

int LinkedFileNeedRange(int16_t file, const void* range, uint16_t flags, uint16_t* number) {
  LinkedFileRecord* r = LinkedFileGet(file, 0);
  if (r == nullptr) return msg::kOutOfMemory;
  if (number) *number = uint16_t(r - LinkedFileTable);
  // Only a temporary range item makes a record for an open file.
  if (file >= 0) g_linkedLastTemp = r;
  RangeDesc d;
  std::memcpy(&d, range, sizeof d);
  return LinkedFileNeed(flags, &d, r);
}

int LinkedFileNeedRangeNames(int16_t file, const RangeDesc* range) {
  if (range->flags & 0x40)
    if (ExtFileEntry* e = ExtFileEntryAt(file)) e->flags |= kLinkedNamesToRead | kLinkedAllNames;
  return LinkedFileNeedRange(file, range, kLinkedDateCheck, nullptr);
}

int LinkedFileRequire(int16_t file) {
  if (ExtFileEntry* e = ExtFileEntryAt(file)) e->flags |= kLinkedDateCheck | kLinkedNamesToRead;
  return LinkedFileGet(file, 0) ? 0 : msg::kOutOfMemory;
}

int LinkedFileForRange(int16_t file, const RangeDesc* range, LinkedFileRecord** out) {
  LinkedFileRecord* r = LinkedFileGet(file, 0);
  if (r == nullptr) {
    *out = kLinkedRecordNone;
    return msg::kOutOfMemory;
  }
  *out = r;
  RangeDesc d = *range;
  if (int e = LinkedFileNeed(kLinkedDateCheck, &d, r)) return e;
  return LinkedFileLoad(r);
}

int LinkedFileLoad(LinkedFileRecord* r) {
  if (r->file >= 0) return 0;
  ExtFileEntry* e = External(r);
  if (e == nullptr) return kMsgCannotOpen;
  ExtFileCheck(int(uint16_t(r->file) & 0x7FFF));
  if (!(e->flags & (kLinkedCellsToRead | kLinkedNamesToRead | kLinkedSheetsToRead))) return e->status;
  if (ReadInProgress()) return kMsgCannotOpen;
  int result = 0;
  bool namesRead = false;
  {
    CurrentFileTaken taken;
    result = OpenLinked(r->file);
    if (result == 0 && (e->flags & (kLinkedNamesToRead | kLinkedSheetsToRead))) {
      result = ReadNames(r, e->flags);
      namesRead = result == 0;
    }
    const bool cells = (e->flags & kLinkedCellsToRead) && r->sheets != nullptr;
    if (result == 0 && cells) result = PoolEnsure(r);
    if (result == 0 && cells) {
      Switched on(r);
      for (int s = 0; s <= r->highestSheet && result == 0; ++s) {
        SheetCellTableEntry& t = r->sheets[s];
        if (BoxContains(t.changeBox, t.neededBox)) continue;
        const CellAddr from = MakeCellAddr(t.neededBox[1], unsigned(s), t.neededBox[0]);
        const CellAddr to = MakeCellAddr(t.neededBox[3], unsigned(s), t.neededBox[2]);
        result = WksReadLinkedRange(&CurrentFileHandle, from, to, int16_t(s));
        if (result == 0) std::memcpy(t.changeBox, t.neededBox, sizeof t.changeBox);
      }
    }
  }
  if (result != msg::kOutOfMemory) {
    e->flags &= uint8_t(~(kLinkedCellsToRead | kLinkedNamesToRead | kLinkedSheetsToRead));
    if (namesRead) e->flags &= uint8_t(~kLinkedAllNames);
    e->status = uint16_t(result);
  }
  return result;
}

int LinkedFileNamesLoad(int16_t file) {
  ExtFileEntry* e = ExtFileEntryAt(file);
  if (e == nullptr) return kMsgCannotOpen;
  if (!(e->flags & (kLinkedNamesToRead | kLinkedSheetsToRead))) return e->status;
  LinkedFileRecord* r = LinkedFileGet(file, 0);
  if (r == nullptr) return msg::kOutOfMemory;
  g_linkedNamesChanged = 0;
  if (ReadInProgress()) return kMsgCannotOpen;
  int result = 0;
  {
    CurrentFileTaken taken;
    result = OpenLinked(file);
    if (result == 0) result = ReadNames(r, e->flags);
  }
  if (result != msg::kOutOfMemory) {
    e->flags &= uint8_t(~(kLinkedNamesToRead | kLinkedSheetsToRead));
    if (result == 0) e->flags &= uint8_t(~kLinkedAllNames);
    e->status = uint16_t(result);
  }
  if (g_linkedNamesChanged) {
    int16_t key = file;
    RefRecordsWalk(RefreshNameRecord, 1, &key);
  }
  return result;
}

void LinkedFileReset(int flag, LinkedFileRecord* r) {
  if (r->pool != 0) {
    // The cell bodies and sheet records die with their pool; the table's
    // entries must forget them first.
    if (r->sheets)
      for (int s = 0; s < kSheetCount; ++s) {
        SheetCellTableEntry& e = r->sheets[s];
        e.record = nullptr;
        e.poolId = 0;
      }
    PoolDestroy(r->pool);
    r->pool = 0;
  }
  if (r->sheets)
    for (int s = 0; s < kSheetCount; ++s) {
      EmptyBox(r->sheets[s].changeBox);
      if (flag) EmptyBox(r->sheets[s].neededBox);
    }
  if (flag) r->boxStart = r->boxEnd = 0xFFFFFFFFu;
}

void LinkedFileRelease(LinkedFileRecord* r) {
  // The reset takes the private pool; the table goes after it.
  LinkedFileReset(1, r);
  FreeSheets(r);
  r->highestSheet = -1;
  r->file = -1;
}

void LinkedFileReleaseAt(uint16_t number) {
  if (number < LinkedFileCount) LinkedFileRelease(&LinkedFileTable[number]);
}

void LinkedFileFree(int16_t file, int flag) {
  if (file < 0)
    if (ExtFileEntry* e = ExtFileEntryAt(file))
      e->flags |= kLinkedCellsToRead | kLinkedNamesToRead | kLinkedSheetsToRead;
  // The private cells go; the pool comes back with the next load.
  if (LinkedFileRecord* r = LinkedFileFind(file)) LinkedFileReset(flag, r);
}

namespace {
void FreeTable(LinkedFileRecord* table, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    if (table[i].file != -1 || table[i].sheets) LinkedFileRelease(&table[i]);
  BlockFree(table);
}
void CleanupTable(void* data, uint16_t) {
  TableUndo u;
  std::memcpy(&u, data, sizeof u);
  FreeTable(u.table, u.count);
}
int ReplayTable(void* data, uint16_t) {
  TableUndo u;
  std::memcpy(&u, data, sizeof u);
  LinkedFileTable = u.table;
  LinkedFileCount = u.count;
  return 0;
}
}  // namespace

void LinkedFilesUndoInit() {
  UndoTypeHandlerSet(kUndoLinkedTable, ReplayTable);
  UndoCleanupSet(kUndoLinkedTableFree, CleanupTable);
}

int LinkedFilesClear() {
  if (LinkedFileCount == 0) return 0;
  TableUndo u{LinkedFileTable, LinkedFileCount};
  if (UndoRecording()) {
    if (int r = UndoSaveBlock(kUndoLinkedTable, &u, sizeof u)) return r;
    if (int r = UndoDeferCleanup(kUndoLinkedTableFree, &u, sizeof u)) {
      UndoRevertLast();
      return r;
    }
  } else {
    FreeTable(LinkedFileTable, LinkedFileCount);
  }
  LinkedFileTable = nullptr;
  LinkedFileCount = 0;
  return 0;
}

int LinkedRangeOpen(const void* arg, LinkedFileRecord** out, RangeDesc* range) {
  *out = nullptr;
  if (int e = ArgToRange(arg, range, kArgLoadNames)) return e;
  const void* r = arg;
  if ((static_cast<const RefRecord*>(r)->kind & kRefKindMask) == kRefIndirect)
    r = static_cast<const IndirectRecord*>(r)->item;
  if (r == nullptr) return 0;
  const uint8_t kind = static_cast<const RefRecord*>(r)->kind & kRefKindMask;
  if (kind == kRefRange) {
    const int16_t file = static_cast<const RangeRecord*>(r)->fileIndex;
    if (file < 0 && !ExtFileIsOpen(file)) return LinkedFileForRange(file, range, out);
    return 0;
  }
  if (kind != kRefOtherFileName && kind != kRefOtherFileRange) return 0;
  // A name item of another file keeps the number of its record.
  const auto* item = static_cast<const NameItemData*>(r);
  if (item->linkedFile != 0 && item->linkedFile - 1 < LinkedFileCount) {
    *out = &LinkedFileTable[item->linkedFile - 1];
    return LinkedFileLoad(*out);
  }
  const int16_t file = NameItemKey(item);
  if (file < 0 && !ExtFileIsOpen(file)) return LinkedFileForRange(file, range, out);
  return 0;
}

void* ArgLinkedFile(const void* arg) {
  if (!RefIsExternal(arg)) return nullptr;
  LinkedFileRecord* r = nullptr;
  RangeDesc range{};
  const int e = LinkedRangeOpen(arg, &r, &range);
  if (e != 0 || r == kLinkedRecordNone) {
    g_linkedLastError = uint16_t(e ? e : kMsgCannotOpen);
    return kLinkedFileUnreadable;
  }
  return r;
}

CellSlot ExtCellFind(LinkedFileRecord* r, CellAddr a) {
  if (r == nullptr || r == kLinkedRecordNone || r->sheets == nullptr) return 0;
  if (int(CellAddrSheet(a)) > r->highestSheet) return 0;
  Switched on(r);
  return CellFind(a);
}

int ExtCellPushValue(const void* arg, CellAddr a) {
  LinkedFileRecord* r = nullptr;
  RangeDesc range{};
  if (LinkedRangeOpen(arg, &r, &range) != 0 || r == kLinkedRecordNone) {
    VsPushErr();
    return 0;
  }
  if (r == nullptr || r->sheets == nullptr || int(CellAddrSheet(a)) > r->highestSheet) {
    CellPushValue(r == nullptr ? CellFind(a) : 0);
    return 0;
  }
  Switched on(r);
  CellPushValue(CellFind(a));
  return 0;
}

int ExtCellPutStackValue(CellAddr a, LinkedFileRecord* r) {
  if (r == nullptr || r == kLinkedRecordNone) return kMsgCannotOpen;
  if (int e = LinkedFileSheetsEnsure(int(CellAddrSheet(a)), r)) return e;
  if (int e = PoolEnsure(r)) return e;
  Switched on(r);
  return CellPutStackValue(a);
}

int ExtRangeMap(RangeDesc* range, int16_t file) {
  int last = 0;
  const int first = ExtFileSheetSpan(file, &last);
  if (first < 0) return 0;
  const uint8_t span = uint8_t(last - first);
  const unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  if (span < s0 || span < s1) return 0;
  range->start = MakeCellAddr(CellAddrColumn(range->start), s0 + unsigned(first), CellAddrRow(range->start));
  range->end = MakeCellAddr(CellAddrColumn(range->end), s1 + unsigned(first), CellAddrRow(range->end));
  return 1;
}

int ExtNameRead(const char* text, CellAddr start, CellAddr end) {
  LinkedFileRecord* r = g_linkedCurrent;
  if (r == nullptr) return 0;
  RangeDesc range{kRangeDescType, 0, start, end};
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, text, r->file));
  if (item != nullptr) {
    RangeDesc had{};
    if (ArgRangeDescFlags(item, &had, 0) == 0) {
      if (had.start == start && had.end == end) return 0;
      item->record->start = start;
      item->record->end = end;
      RangeNameTableStale(r->file);
      MovedName m{r->file, had.start, had.end, start, end};
      RefRecordsWalk(FollowMovedName, 0, &m);
      RefRecordChanged(item->record);
      return 0;
    }
    g_linkedNamesChanged = 1;
    if (int e = LinkedFileNeed(0, &range, r)) return e;
    item->record->start = start;
    item->record->end = end;
    if (item->kind == kRefOtherFileName && (item->record->kind & kRefKindMask) != kRefOtherFileName)
      item->record->kind = uint8_t((item->record->kind & 0xF0) | kRefOtherFileName);
    RangeNameTableStale(r->file);
    return 0;
  }
  if (!(g_linkedReadingFlags & kLinkedAllNames)) return 0;
  BoundsRecord box{r->boxStart, r->boxEnd};
  if (box.first == 0xFFFFFFFFu || start < box.first || end > box.last) return 0;
  NameItemData* made = NameItemCreateRange(kRefOtherFileName, text, r->file, &range);
  if (made == nullptr) return msg::kOutOfMemory;
  return RangeNameTableAdd(made->record, r->file, 0);
}

int ExtSheetNameSet(const char* text, int sheet) {
  LinkedFileRecord* r = g_linkedCurrent;
  if (r == nullptr || sheet < 0 || sheet >= kSheetCount) return 0;
  if (int e = LinkedFileSheetsEnsure(sheet, r)) return e;
  Switched on(r);
  const int e = SheetSetName(sheet, text);
  return e == msg::kOutOfMemory ? e : 0;
}

void* ExtSheetNameGet(int sheet, int16_t file) {
  LinkedFileRecord* r = LinkedFileFind(file);
  if (r == nullptr || r->sheets == nullptr || sheet < 0 || sheet > r->highestSheet) return nullptr;
  return r->sheets[sheet].nameBlock;
}

const char* ExtSheetName(int16_t file, int sheet) { return static_cast<const char*>(ExtSheetNameGet(sheet, file)); }

int ExtSheetFindByName(const char* text, int16_t file) {
  auto look = [&]() -> int {
    LinkedFileRecord* r = LinkedFileFind(file);
    if (r == nullptr || r->sheets == nullptr) return -1;
    for (int s = 0; s <= r->highestSheet; ++s) {
      const char* name = static_cast<const char*>(r->sheets[s].nameBlock);
      if (name && StrCompareNoCase(name, text) == 0) return s;
    }
    return -1;
  };
  int s = look();
  if (s >= 0) return s;
  ExtFileEntry* e = ExtFileEntryAt(file);
  LinkedFileRecord* r = LinkedFileFind(file);
  if (e == nullptr || r == nullptr) return -1;
  e->flags |= kLinkedSheetsToRead;
  LinkedFileLoad(r);
  return look();
}

int LinkedSheetNameRecordRead(const uint8_t* data, uint16_t length) {
  if (g_linkedCurrent == nullptr || length < 5) return 0;
  const int sheet = data[2] | (data[3] << 8);
  char name[kSheetNameMax + 1] = {};
  const size_t n = strnlen(reinterpret_cast<const char*>(data + 4), length - 4);
  if (n == 0 || n > size_t(kSheetNameMax)) return 0;
  std::memcpy(name, data + 4, n);
  return ExtSheetNameSet(name, sheet);
}

int LinkedRangeNameHit(const char* name, CellAddr start, CellAddr end) {
  // While a linked file's names are read, each one goes to its record; a
  // failure ends the read and is what the load answers.
  if (g_linkedReadingFlags & (kLinkedNamesToRead | kLinkedSheetsToRead)) {
    if (int e = ExtNameRead(name, start, end)) {
      g_linkedLastError = uint16_t(e);
      return 1;
    }
  }
  return 0;
}

int ExtLinkRefresh(int16_t negativeId) { return LinkedFileNamesLoad(negativeId); }
