// The external-file table.
#include "extfile.h"
#include "msgnum.h"

#include <cstring>

#include "events.h"

#include "openfile.h"
#include "pathobj.h"
#include "read_neighbours.h"
#include "slots.h"
#include "ritext.h"
#include "undo.h"
#include "workdir.h"
#include "wksread.h"

// Keeps a table of external files that formulas refer to and ties each entry to an open file or to
// what its copy on disk tells. References carry a negative id, the slot index with kExtFileIdBit
// set, while ids from 0 up are open files; a null slot is free. ExtFileRefIntern finds or adds an
// entry, the rebind and unbind functions follow files as they open and close, and ExtFileOpenId
// resolves an entry flagged for refresh. The undo journal may own released entries and the dropped
// table, so ExtFileUndoInit must run before anything is replayed.
uint8_t* ExtFileTable = nullptr;
uint16_t ExtFileCount = 0;

namespace {

// The table lives in one pool block of 16-bit size.
constexpr int kExtFileSlotsMax = (65534 / sizeof(ExtFileEntry*)) / kExtFileGrowth * kExtFileGrowth;
constexpr uint16_t kMsgNotFound = 9238;
constexpr uint16_t kTextUntitledName = 3353;

ExtFileEntry* slotGet(int i) {
  ExtFileEntry* e;
  std::memcpy(&e, ExtFileTable + size_t(i) * sizeof e, sizeof e);
  return e;
}
void slotSet(int i, ExtFileEntry* e) { std::memcpy(ExtFileTable + size_t(i) * sizeof e, &e, sizeof e); }

// Id 0x8003 as a signed 16-bit value is negative and gives slot 3; an id from 0 up names an open
// file and has no slot.
int indexOf(int16_t id) { return id < 0 ? (uint16_t(id) & 0x7FFF) : -1; }

// This is also the size handed to MemFree, so a stored path must keep its length for as long as
// the entry lives.
uint16_t entrySize(const ExtFileEntry* e) { return uint16_t(kExtFileEntryFixed + std::strlen(e->path) + 1); }

// Slots keep their indexes and entries stay where they are, so ids and entry pointers remain good
// across growth. The zero fill makes the added slots free.
int grow() {
  int n = ExtFileCount + kExtFileGrowth;
  if (n > kExtFileSlotsMax) return kMsgNotFound;
  auto* t = static_cast<uint8_t*>(MemAlloc(uint16_t(n * sizeof(ExtFileEntry*))));
  if (!t) return msg::kOutOfMemory;
  std::memset(t, 0, size_t(n) * sizeof(ExtFileEntry*));
  if (ExtFileTable) {
    std::memcpy(t, ExtFileTable, size_t(ExtFileCount) * sizeof(ExtFileEntry*));
    MemFree(ExtFileTable, uint16_t(ExtFileCount * sizeof(ExtFileEntry*)));
  }
  ExtFileTable = t;
  ExtFileCount = uint16_t(n);
  return 0;
}

// Results that let a change go ahead; any other code from the journal stops it.
bool recorded(int e) { return e == 0 || e == 9491; }

#pragma pack(push, 1)
struct UndoSlotAdded {
  uint16_t index;
};
struct UndoEntryChanged {
  int16_t id;
  uint16_t length;
  // the entry's bytes follow
};
struct UndoSlotReleased {
  int16_t id;
  ExtFileEntry* entry;
};
struct UndoTableDropped {
  uint16_t count;
  uint8_t* table;
};
#pragma pack(pop)

// Kind 76: the slot added by an intern is emptied again.
int replaySlotAdded(void* data, uint16_t size) {
  if (size < sizeof(UndoSlotAdded)) return 0;
  UndoSlotAdded u;
  std::memcpy(&u, data, sizeof u);
  // No journaling while undoing. If the intern failed after its record was written, the slot is
  // empty and nothing happens.
  ExtFileRelease(u.index, 0);
  return 0;
}

// Kind 57: the entry's bytes are put back (the path text, and with it the
// size, never changes).
int replayEntryChanged(void* data, uint16_t size) {
  if (size < sizeof(UndoEntryChanged)) return 0;
  UndoEntryChanged u;
  std::memcpy(&u, data, sizeof u);
  ExtFileEntry* e = ExtFileEntryAt(u.id);
  // The length must match the entry now in the slot, or the copy would run past its block.
  if (!e || size < sizeof u + u.length || u.length != entrySize(e)) return 0;
  std::memcpy(e, static_cast<uint8_t*>(data) + sizeof u, u.length);
  return 0;
}

// Kind 55: the released entry goes back into its slot. The journal kept the
// entry alive (its deferred free was taken back before this replay). A slot
// that is not free, or not there, cannot take it: the entry is freed rather
// than lost.
int replaySlotReleased(void* data, uint16_t size) {
  if (size < sizeof(UndoSlotReleased)) return 0;
  UndoSlotReleased u;
  std::memcpy(&u, data, sizeof u);
  if (!u.entry) return 0;
  int i = indexOf(u.id);
  if (i >= 0 && i < ExtFileCount && !slotGet(i)) {
    slotSet(i, u.entry);
    return 0;
  }
  MemFree(u.entry, entrySize(u.entry));
  return 0;
}

void tableFree() {
  if (!ExtFileTable) return;
  for (int i = 0; i < ExtFileCount; ++i)
    if (ExtFileEntry* e = slotGet(i)) MemFree(e, entrySize(e));
  MemFree(ExtFileTable, uint16_t(ExtFileCount * sizeof(ExtFileEntry*)));
  ExtFileTable = nullptr;
  ExtFileCount = 0;
}

// Kind 56: the dropped table comes back with its count; the released
// entries come back into it by their own kind-55 entries, which replay
// after this one. A table made since the drop holds nothing by now (its
// interns were undone first) and is freed.
int replayTableDropped(void* data, uint16_t size) {
  if (size < sizeof(UndoTableDropped)) return 0;
  UndoTableDropped u;
  std::memcpy(&u, data, sizeof u);
  if (!u.table) return 0;
  tableFree();
  ExtFileTable = u.table;
  ExtFileCount = u.count;
  return 0;
}

// Hands a block to the journal: recorded under kind with its record, and
// freed when the journal is discarded. False when the journal does not
// take it (the caller frees it then).
bool journalKeeps(int16_t kind, const void* record, uint16_t recordSize, void* block, uint16_t blockSize) {
  // Both steps must succeed. If the deferred free is refused, the record is taken back, since it
  // would point at a block the caller is about to free.
  if (UndoSaveBlock(kind, record, recordSize) != 0) return false;
  if (UndoDeferFree(block, blockSize) == 0) return true;
  UndoRevertLast();
  return false;
}

int recordEntry(int index) {
  ExtFileEntry* e = slotGet(index);
  uint16_t n = entrySize(e);
  void* out = nullptr;
  int r = UndoRecord(uint16_t(sizeof(UndoEntryChanged) + n), kUndoExtEntryChanged, &out);
  if (r == 0 && out) {
    UndoEntryChanged u{int16_t(kExtFileIdBit | index), n};
    std::memcpy(out, &u, sizeof u);
    std::memcpy(static_cast<uint8_t*>(out) + sizeof u, e, n);
  }
  return r;
}

int freeSlot() {
  for (int i = 0; i < ExtFileCount; ++i)
    if (!slotGet(i)) return i;
  return -1;
}

}  // namespace

void ExtFileUndoInit() {
  UndoTypeHandlerSet(kUndoExtSlotReleased, replaySlotReleased);
  UndoTypeHandlerSet(kUndoExtTableDropped, replayTableDropped);
  UndoTypeHandlerSet(kUndoExtEntryChanged, replayEntryChanged);
  UndoTypeHandlerSet(kUndoExtSlotAdded, replaySlotAdded);
}

ExtFileEntry* ExtFileEntryAt(int index) {
  if (index < 0) index = indexOf(int16_t(index));
  if (index < 0 || index >= ExtFileCount) return nullptr;
  return slotGet(index);
}

// Equal path bytes give the same id, so case and spelling count. A new entry takes the lowest free
// slot, then one won by ExtFileCompact, then the first slot of a grown table. A path that cannot
// be completed still gets an entry, with the reason in its status.
int ExtFileRefIntern(const PathObj* path, int16_t* id) {
  const char* text = path->text;
  size_t n = strnlen(text, sizeof path->text);
  for (int i = 0; i < ExtFileCount; ++i)
    if (ExtFileEntry* e = slotGet(i); e && std::strlen(e->path) == n && std::memcmp(e->path, text, n) == 0) {
      *id = int16_t(kExtFileIdBit | i);
      return 0;
    }
  int slot = freeSlot();
  if (slot < 0) {
    int freed = 0;
    if (ExtFileCompact(&freed, 0)) slot = freed;
  }
  if (slot < 0) {
    slot = ExtFileCount;
    if (int r = grow()) return r;
  }
  UndoSlotAdded added{uint16_t(slot)};
  // Recorded before the allocation, so a refusal by the journal leaves nothing to clean up.
  if (int r = UndoSaveBlock(kUndoExtSlotAdded, &added, sizeof added); !recorded(r)) return r;
  auto* e = static_cast<ExtFileEntry*>(MemAlloc(uint16_t(kExtFileEntryFixed + n + 1)));
  if (!e) return msg::kOutOfMemory;
  std::memset(e, 0, kExtFileEntryFixed);
  e->openId = -1;
  std::memcpy(e->path, text, n);
  e->path[n] = 0;
  slotSet(slot, e);
  *id = int16_t(kExtFileIdBit | slot);
  int16_t open = -1;
  PathObj p;
  int r = ExtFileFindOpen(slot, &open, &p);
  if (open < 0) {
    e->status = uint16_t(r);
    e->flags |= kExtNeedsRefresh;
  } else {
    e->openId = open;
  }
  return 0;
}

int ExtFileIdValid(int16_t id) {
  if (id >= 0) return 1;
  ExtFileEntry* e = ExtFileEntryAt(id);
  return e && e->openId != -1 ? 1 : 0;
}

int ExtFileIsOpen(int16_t id) {
  if (id >= 0) return FileIdExists(id);
  ExtFileEntry* e = ExtFileEntryAt(id);
  return e && e->openId >= 0 && FileIdExists(e->openId) ? 1 : 0;
}

// Gives -1 for an unknown entry or one without a failure whose file is not open, and -3 when the
// entry's status holds a failure. An open file is preferred to the copy on disk.
int16_t ExtFileOpenId(int16_t id) {
  if (id >= 0) return id;
  ExtFileEntry* e = ExtFileEntryAt(id);
  if (!e) return -1;
  if (e->flags & kExtNeedsRefresh) {
    PathObj p;
    if (ExtFilePath(indexOf(id), &p) == 0) {
      int16_t open = -1;
      PathObj q;
      ExtFileFindOpen(indexOf(id), &open, &q);
      if (open >= 0) {
        e->openId = open;
        e->status = 0;
      } else {
        e->status = uint16_t(ExtFileReadHeader(&p, indexOf(id)));
      }
    }
    // Cleared even when the path could not be completed, so the attempt is not repeated until the
    // flag is set again.
    e->flags &= uint8_t(~kExtNeedsRefresh);
  }
  if (e->status != 0) return -3;
  return e->openId;
}

int ExtFileFirstSheet(int16_t id) {
  ExtFileEntry* e = ExtFileEntryAt(id);
  if (!e || e->openId < 0) return 0;
  return FileFirstSheet(e->openId);
}

// Returns the first sheet and puts the last in *last when given. An entry that is not open, with
// status 0 and sheetCount 3, gives 0 and 2; an unknown negative id gives -1 and leaves *last
// alone.
int ExtFileSheetSpan(int16_t id, int* last) {
  int16_t f = id >= 0 ? id : -1;
  ExtFileEntry* e = id < 0 ? ExtFileEntryAt(id) : nullptr;
  if (e) f = e->openId;
  if (f >= 0 && FileIdExists(f)) {
    if (last) *last = FileLastSheet(f);
    return FileFirstSheet(f);
  }
  if (e == nullptr) return -1;
  // A file that is not open: the sheets its file on disk holds, from 0; a
  // failed load leaves one.
  if (last) *last = e->status == 0 && e->sheetCount > 0 ? int(e->sheetCount) - 1 : 0;
  return 0;
}

int ExtFileMarkNotLoaded(int16_t id) {
  ExtFileEntry* e = ExtFileEntryAt(id);
  if (!e) return 0;
  e->flags |= kExtNeedsRefresh;
  return 0;
}

int ExtFilePathText(char* out, int size, int index) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!e) return 0;
  std::strncpy(out, e->path, size_t(size - 1));
  out[size - 1] = 0;
  return int(std::strlen(out));
}

// The working directory and save extension are read at each call, so a stored path that lacks them
// can lead to another file after either changes.
int ExtFilePath(int index, PathObj* out) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return kMsgNotFound;
  const char* t = e->path;
  if (std::strlen(t) >= sizeof out->text) return kMsgNotFound;
  const char* untitled = TextById(kTextUntitledName);
  // Untitled names, patterns and "~:" names are taken as written.
  if ((untitled && std::strcmp(t, untitled) == 0) || std::strpbrk(t, "*?") || (t[0] == '~' && t[1] == ':'))
    return PathFromText(out, t);
  char ext[kExtensionBytes + 1] = "";
  char dir[200] = "";
  SaveExtensionGet(ext);
  DirGetWorking(dir);
  if (PathSetParts(out, t, dir, ext[0] ? ext : nullptr) == 0 && FileCanonicalPath(out) == 0) return 0;
  // Tried again without the default extension.
  int r = PathSetParts(out, t, dir, nullptr);
  if (r) return r;
  return FileCanonicalPath(out) == 0 ? 0 : kMsgNotFound;
}

int ExtFileFindOpen(int index, int16_t* id, PathObj* path) {
  *id = -1;
  if (int r = ExtFilePath(index, path)) return r;
  PathObj p = *path;
  int16_t found = -1;
  if (FileFindByPath(&p, &found) == 1) *id = found;
  // The result is that of completing the path: a file that is not open
  // but whose path is sound is no failure.
  return 0;
}

// index must be a slot index, not a negative id, because recordEntry reads the slot directly. The
// entry is saved first, and if that is refused nothing changes.
int ExtFileSetOpenId(int index, int16_t id, int keep, int notify) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return 0;
  if (int r = recordEntry(index); !recorded(r)) return r;
  if (!keep) e->openId = id;
  int16_t neg = int16_t(kExtFileIdBit | index);
  if (notify) ExtRefsMarkChanged(neg);
  // State 2 keeps the binding, 1 unbinds and asks for a refresh, 0 binds to an open file, whose
  // presence makes the stored failure and the disk flags pointless.
  int state = keep ? 2 : (id == -1 ? 1 : 0);
  if (state == 1) e->flags |= kExtNeedsRefresh;
  if (state == 0) {
    e->status = 0;
    e->flags &= uint8_t(~(kExtNeedsRefresh | kExtChanged | kExtCheckDate));
  }
  ExtRefsRebind(neg, state);
  ExtRefsRefresh(neg, state == 1);
  return 0;
}

// The table owner's real rebind (the file layer keeps a weak empty one for
// builds without the table).
void ExtFileRebindAll() {
  for (int i = 0; i < ExtFileCount; ++i) {
    if (!slotGet(i)) continue;
    int16_t open = -1;
    PathObj p;
    int r = ExtFileFindOpen(i, &open, &p);
    ExtFileSetOpenId(i, open, 0, 1);
    // The status is written afterwards because unbinding leaves it alone. The slot is fetched
    // again in case the calls above emptied it.
    if (open < 0 && slotGet(i)) slotGet(i)->status = uint16_t(r);
  }
}

// In flags, 1 marks the references as changed and 2 rebinds to the same id; without 2 the path is
// looked up afresh.
void ExtFileRebindId(int16_t id, uint16_t flags) {
  for (int i = 0; i < ExtFileCount; ++i) {
    ExtFileEntry* e = slotGet(i);
    if (!e || e->openId != id) continue;
    if (flags & 2) {
      ExtFileSetOpenId(i, id, 0, flags & 1);
      continue;
    }
    int16_t open = -1;
    PathObj p;
    int r = ExtFileFindOpen(i, &open, &p);
    ExtFileSetOpenId(i, open, 0, flags & 1);
    if (open < 0) e->status = uint16_t(r);
  }
}

// Must run while the file is still open, since the date, size and sheet count are taken from it.
// The date and time let a later ExtFileStat notice that the disk copy has changed.
void ExtFileUnbindFile(int16_t id) {
  OpenFileRec* rec = FileLookup(id);
  for (int i = 0; i < ExtFileCount; ++i) {
    ExtFileEntry* e = slotGet(i);
    if (!e || e->openId != id) continue;
    if (rec) {
      std::memcpy(e->diskDate, rec->diskDate, sizeof e->diskDate);
      std::memcpy(e->diskTime, rec->diskTime, sizeof e->diskTime);
      e->diskSize = rec->diskSize;
    }
    e->sheetCount = uint16_t(FileSheetCount(id));
    e->openId = -1;
    if (e->diskSize == 0) e->status = kMsgNotFound;
  }
}

int ExtFileRefreshAll() {
  int r = RaiseEvent(kEventExtFilesRefresh);
  // A handler's 1 ends the refresh as a success with nothing done here; any other nonzero result
  // ends it and is returned.
  if (r == 1) return 0;
  if (r) return r;
  for (int i = 0; i < ExtFileCount; ++i) {
    ExtFileEntry* e = slotGet(i);
    if (!e || (e->openId >= 0 && FileIdExists(e->openId))) continue;
    ExtFileSetOpenId(i, -1, 0, 0);
    PathObj p;
    if (int pr = ExtFilePath(i, &p)) {
      e->status = uint16_t(pr);
      continue;
    }
    // The result is kept in the entry's status, so one bad file does not stop the rest.
    ExtFileReadHeader(&p, i);
  }
  r = RaiseEventAfter(kEventExtFilesRefresh, 0);
  FilesGraphObjectsNotify();
  return r;
}

int ExtFileStat(int index, const PathObj* path) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return 0;
  FileStatRec st;
  // Codes below 9000 are replaced by the not-found message; those from 9000 up are passed on as
  // they are.
  if (int r = PathStatInfo(&st, path)) return r < 9000 ? kMsgNotFound : r;
  uint16_t d[3] = {st.year, st.month, st.day}, t[3] = {st.hour, st.minute, st.second};
  if (std::memcmp(d, e->diskDate, sizeof d) || std::memcmp(t, e->diskTime, sizeof t)) {
    std::memcpy(e->diskDate, d, sizeof d);
    std::memcpy(e->diskTime, t, sizeof t);
    e->diskSize = st.size;
    e->flags |= kExtChanged;
  }
  return 0;
}

int ExtFileReadHeader(const PathObj* path, int index) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return 0;
  uint16_t old = e->status;
  int status = ExtFileStat(index, path);
  if (status == 0) {
    FileHandleRec h;
    FileHandleSetClosed(&h);
    if (FileOpenRead(path, &h, 1) != 0) {
      status = kMsgNotFound;
    } else {
      uint8_t first[30] = {};
      uint16_t got = 0;
      if (FileReadRaw(FileHandleValue(&h), sizeof first, first, &got) != 0 || got < 4) {
        status = kMsgReadNotWorksheet;
      } else {
        WksHeaderInfo info{};
        int cls = 0;
        // The parse sets the reading state's kind and reader state; a
        // refresh is no read, so both are put back.
        uint16_t keepState = g_wksRead.readerState, keepKind = g_wksRead.fileKind;
        uint16_t kind = WksHeaderParse(first, &info, &cls);
        g_wksRead.readerState = keepState;
        g_wksRead.fileKind = keepKind;
        // The extent's third byte is the last sheet counted from 0: 0x00020000 gives 3 sheets.
        // Other kinds are refused and keep the old count.
        if ((kind >= 1028 && kind <= 1030) || kind == kKindCurrent || kind == kKindCurrentBento)
          e->sheetCount = uint16_t(((info.extent >> 16) & 0xFF) + 1);
        else
          status = kMsgReadNotWorksheet;
      }
      FileHandleClose(&h);
    }
  }
  e->status = uint16_t(status);
  // A new status, good or bad, counts as a change, which ExtFileCheck passes on to the references.
  if (e->status != old) e->flags |= kExtChanged;
  return status;
}

uint8_t ExtFileCheck(int index) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return 0;
  if (e->flags & kExtCheckDate) {
    PathObj p;
    if (ExtFilePath(index, &p) == 0) ExtFileStat(index, &p);
    e->flags &= uint8_t(~kExtCheckDate);
  }
  // Taken before kExtChanged is cleared, so the caller still sees the change that this call
  // reports.
  uint8_t f = e->flags;
  if (e->flags & kExtChanged) {
    ExtRefsMarkChanged(int16_t(kExtFileIdBit | index));
    e->flags &= uint8_t(~kExtChanged);
  }
  return f;
}

void ExtFileFlagsSet(int index, uint8_t bits) {
  if (ExtFileEntry* e = ExtFileEntryAt(index)) e->flags |= bits;
}
void ExtFileFlagsClear(int index, uint8_t bits) {
  if (ExtFileEntry* e = ExtFileEntryAt(index)) e->flags &= uint8_t(~bits);
}

// An id of -1 visits each entry, any other only those bound to it; the first nonzero result of fn
// ends the walk and is returned.
int ExtFileForEach(ExtFileFn fn, int16_t id) {
  for (int i = 0; i < ExtFileCount; ++i) {
    ExtFileEntry* e = slotGet(i);
    if (!e || (id != -1 && e->openId != id)) continue;
    if (int r = fn(int16_t(kExtFileIdBit | i))) return r;
  }
  return 0;
}

int ExtFilesRefreshAll() { return ExtFileForEach(ExtLinkRefresh, -1); }

// The slot is emptied first in either case. With undo set, the journal may take the entry over; if
// it refuses, or undo is 0, the entry is freed here.
void ExtFileRelease(int index, int undo) {
  ExtFileEntry* e = ExtFileEntryAt(index);
  if (!e) return;
  int i = index < 0 ? indexOf(int16_t(index)) : index;
  uint16_t size = entrySize(e);
  slotSet(i, nullptr);
  UndoSlotReleased u{int16_t(kExtFileIdBit | i), e};
  if (undo && journalKeeps(kUndoExtSlotReleased, &u, sizeof u, e, size)) return;
  MemFree(e, size);
}

void ExtFileDropAll() {
  // Entries go before the table, so that undo, running backwards, brings the table back first and
  // then fills it.
  for (int i = 0; i < ExtFileCount; ++i) ExtFileRelease(i, 1);
  if (ExtFileTable) {
    uint16_t bytes = uint16_t(ExtFileCount * sizeof(ExtFileEntry*));
    UndoTableDropped u{ExtFileCount, ExtFileTable};
    if (!journalKeeps(kUndoExtTableDropped, &u, sizeof u, ExtFileTable, bytes)) MemFree(ExtFileTable, bytes);
  }
  ExtFileTable = nullptr;
  ExtFileCount = 0;
}

namespace {
// The slots referred to by the walk in progress.
uint8_t* g_compactUsed = nullptr;
int markUsed(const void*, int16_t file) {
  if (file >= 0 || !g_compactUsed) return 0;
  int i = indexOf(file);
  if (i < ExtFileCount) g_compactUsed[i] = 1;
  return 0;
}
}  // namespace

// Releases each entry that no walked name or reference uses, and returns 1 with the lowest slot
// freed, or 0 with *index untouched. With relink set nothing is released and the result is 0.
int ExtFileCompact(int* index, int relink) {
  if (ExtFileCount == 0) return 0;
  static uint8_t used[kExtFileSlotsMax];
  std::memset(used, 0, ExtFileCount);
  g_compactUsed = used;
  FormulaWalk(markUsed, kFormulaWalkNames | kFormulaWalkReferences);
  g_compactUsed = nullptr;
  int first = -1;
  for (int i = 0; i < ExtFileCount; ++i) {
    if (!slotGet(i) || used[i]) continue;
    // Nothing refers to the file any longer: converting its references
    // converts none, and the slot is kept for the caller that relinks.
    if (relink) continue;
    ExtFileRelease(i, 1);
    if (first < 0) first = i;
  }
  if (first < 0) return 0;
  *index = first;
  return 1;
}

