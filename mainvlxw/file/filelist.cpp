// The open-file list: ids, lookups by id, sheet and path, the sheet runs,
// creation and removal of records with undo, and the reservation.
#include "chartnamed.h"
#include "printnamed.h"
#include "changemap.h"
#include "recalc.h"
#include "openfile.h"
#include "fileshutdown.h"
#include "msgnum.h"

#include <cstdio>
#include <cstring>

#include "attrstore.h"
#include "celltypes.h"
#include "chartsvc.h"
#include "extfile.h"
#include "extobjects.h"
#include "file_neighbours.h"
#include "view.h"
#include "fileerr.h"
#include "fileopen.h"
#include "fileops.h"
#include "fscall.h"
#include "mbcs.h"
#include "pathobj_internal.h"
#include "printset.h"
#include "slots.h"
#include "sortorders.h"
#include "undo.h"

// Keeps the open files in a linked list ordered by sheet number, where a record stores just its
// last sheet and begins one past the last sheet of the record before it. Adding or removing sheets
// therefore shifts the numbers of a record and of those behind it. Changes save small undo blocks,
// and the replay functions registered by FileListUndoInit reverse them. Creating a file allocates
// and fills the record before linking it; removing one releases what the file owns, unlinks the
// record and leaves its memory to the undo journal.
OpenFileRec* OpenFileList = nullptr;
ReaderSheetWindow g_fileReaderWindow = {};
// The id given out last; -1 makes the first file get id 0.
int16_t FileIdCounter = -1;
OpenFileRec* SelectedFileRec = nullptr;
// Set by the open step while the current file is read again in its place.
uint16_t g_fileReopenFlag = 0;

namespace {

constexpr uint16_t kSlotFiles = 27;
// Negative ids that are not external files: the default file and the query,
// whose names the file list does not keep.
constexpr int16_t kDefaultFileId = -1;
constexpr int16_t kQueryFileId = -2;
// Undo block types. The handler set for a type in FileListUndoInit copies out the same layout that
// the saving code wrote, so the two must change together.
constexpr int16_t kUndoReplaced = 31;
constexpr int16_t kUndoAdded = 32;
constexpr int16_t kUndoAllClosed = 33;
constexpr int16_t kUndoReset = 34;
constexpr int16_t kUndoRunMoved = 35;
constexpr int16_t kUndoReservation = 45;
constexpr int16_t kUndoRemoved = 54;

// The callers carry on after 9491 just as after 0; other values stop the operation.
bool recorded(int e) { return e == 0 || e == 9491; }

#pragma pack(push, 1)
// Holds a bare pointer to the old record, which stays valid because deferFree leaves the memory to
// the journal.
struct UReplaced { int16_t newId; OpenFileRec* old; };
struct URun { int16_t id; int16_t count; };
struct UReserve { int16_t id; uint16_t held; };
struct URemoved { int16_t prevId; OpenFileRec* rec; };
#pragma pack(pop)

// File ids stay within 0 to 32767, since negative ids stand for external files and the like; 32768
// starts again at 0.
int16_t wrapId(int32_t v) { return int16_t(v < 0 || v > 32767 ? 0 : v); }

}  // namespace

void ExtendedObjectsListFree(ExtendedObjectNode* list) {
  while (list != nullptr) {
    // The link is read before the node that holds it is freed.
    ExtendedObjectNode* next = list->next;
    if (list->propertyName) GlobalMemFree(list->propertyName);
    if (list->data) GlobalMemFree(list->data);
    GlobalMemFree(list);
    list = next;
  }
}

namespace {

void freeRecord(OpenFileRec* r) {
  if (!r) return;
  for (int i = 0; i < kDocInfoTexts; ++i)
    if (char* t = r->docInfo.texts[i]) {
      // MemFree wants the block size, which is worked out from the text: 70 characters and the
      // closing zero round up to 128 bytes. The text must therefore still have the length that it
      // was allocated for.
      MemFree(t, uint16_t((std::strlen(t) + 1 + 63) / 64 * 64));
      r->docInfo.texts[i] = nullptr;
    }
  if (r->path) MemFree(r->path, r->pathBlockSize);
  ExtendedObjectsListFree(static_cast<ExtendedObjectNode*>(r->extendedObjects));
  r->extendedObjects = nullptr;
  MemFree(r, sizeof(OpenFileRec));
}

// Hands the memory to the journal in place of freeing it, so that an undo block can still point at
// the record. The document texts are not covered here; FileRecordRelease passes them on.
void deferFree(OpenFileRec* r) {
  if (r->path) UndoDeferFree(r->path, r->pathBlockSize);
  UndoDeferFree(r, sizeof(OpenFileRec));
}

OpenFileRec* lastRecord() {
  OpenFileRec* r = OpenFileList;
  while (r && r->next) r = r->next;
  return r;
}

void addToRunsFrom(OpenFileRec* from, int count) {
  // Shifts this record and those behind it; a negative count moves them down, and a null start
  // does nothing.
  for (OpenFileRec* r = from; r; r = r->next) r->lastSheet = uint16_t(r->lastSheet + count);
}

// The record, with the defaults of a new file, and a fresh id.
OpenFileRec* recordAlloc() {
  auto* r = static_cast<OpenFileRec*>(SlotAlloc(kTagMemAlloc, sizeof(OpenFileRec), kSlotFiles));
  if (!r) return nullptr;
  std::memset(r, 0, sizeof *r);
  RecalcSettingsCurrent(r->calc);
  r->diskDate[1] = 1;
  r->diskDate[2] = 1;
  FileHandleSetClosed(&r->reserveHandle);
  r->fillStart = 0;
  r->fillStep = 1;
  r->fillStop = 8191;
  r->fillStepUnit = 1;
  DocInfoStamp(&r->docInfo, 11);
  DocInfoStamp(&r->docInfo, 7);
  int16_t candidate = wrapId(int32_t(FileIdCounter) + 1);
  // A clash restarts the walk from the head, because the next candidate may belong to a record
  // already passed. With ids 0 and 1 open and the counter at 32767, the tries are 0, 1 and then 2.
  for (OpenFileRec* p = OpenFileList; p;) {
    if (p->id == candidate) {
      candidate = wrapId(int32_t(candidate) + 1);
      p = OpenFileList;
      continue;
    }
    p = p->next;
  }
  r->id = candidate;
  FileIdCounter = candidate;
  return r;
}

// Each file has its styles, its default chart record and its print
// settings record from the start.
int perFileInit(OpenFileRec* r) {
  // Stops at the first failure without taking back what was made; the caller deals with the
  // record.
  if (FileStylesInit(r)) return msg::kOutOfMemory;
  if (int e = GraphRecordCreate(r->id)) return e;
  return PrintRecordCreate(r->id);
}

// A record that is not in the list changes nothing. The next pointer of the record itself is left
// alone.
void unlink(OpenFileRec* r) {
  if (OpenFileList == r) {
    OpenFileList = r->next;
    return;
  }
  for (OpenFileRec* p = OpenFileList; p; p = p->next)
    if (p->next == r) {
      p->next = r->next;
      return;
    }
}

void linkAfter(OpenFileRec* prev, OpenFileRec* r) {
  if (!prev) {
    r->next = OpenFileList;
    OpenFileList = r;
  } else {
    r->next = prev->next;
    prev->next = r;
  }
}

// --- replays ---------------------------------------------------------------
int rReplaced(void* d, uint16_t) {
  UReplaced u;
  std::memcpy(&u, d, sizeof u);
  OpenFileRec* now = FileLookup(u.newId);
  if (!now || !u.old) return 0;
  // The newer record gives up its belongings first, then the old one takes its link and its last
  // sheet, which are the values that fit the list as it is now.
  FileRecordRelease(now);
  u.old->next = now->next;
  if (OpenFileList == now) OpenFileList = u.old;
  else
    for (OpenFileRec* p = OpenFileList; p; p = p->next)
      if (p->next == now) p->next = u.old;
  u.old->lastSheet = now->lastSheet;
  freeRecord(now);
  return 0;
}
// Takes the record out only. The sheet numbers behind it are put right by the separate run block
// saved along with the addition.
int rAdded(void* d, uint16_t) {
  int16_t id;
  std::memcpy(&id, d, 2);
  if (OpenFileRec* r = FileLookup(id)) {
    FileRecordRelease(r);
    unlink(r);
    freeRecord(r);
  }
  return 0;
}
int rAllClosed(void*, uint16_t) {
  FileCloseAll(0);
  return 0;
}
int rReset(void* d, uint16_t) {
  std::memcpy(&FileIdCounter, d, 2);
  return 0;
}
int rRunMoved(void* d, uint16_t) {
  URun u;
  std::memcpy(&u, d, sizeof u);
  // The block already holds the opposite count, -2 for an insertion of two sheets, so the replay
  // simply adds it.
  addToRunsFrom(FileLookup(u.id), u.count);
  return 0;
}
int rReservation(void* d, uint16_t) {
  UReserve u;
  std::memcpy(&u, d, sizeof u);
  OpenFileRec* r = FileLookup(u.id);
  if (!r) return 0;
  // The held field is the state to return to, not the state that the change produced.
  if (u.held && !r->reserveHeld) {
    if (int e = FileReservation(u.id, 1, 0)) return e;
    // Another copy may have saved the file meanwhile: then the reservation
    // is given up again and the title says so.
    FileStatRec st;
    if (r->path && PathStatInfo(&st, r->path) == 0) {
      // The stamp on disk is compared with the one kept in the record; any difference means that
      // the file was written since.
      bool same = st.year == r->diskDate[0] && st.month == r->diskDate[1] && st.day == r->diskDate[2] &&
                  st.hour == r->diskTime[0] && st.minute == r->diskTime[1] && st.second == r->diskTime[2];
      if (!same) {
        FileReservation(u.id, 0, 0);
        FileWindowTitleSet(0, u.id);
      }
    }
    return 0;
  }
  if (!u.held && r->reserveHeld) return FileReservation(u.id, 0, 0);
  return 0;
}
int rRemoved(void* d, uint16_t) {
  URemoved u;
  std::memcpy(&u, d, sizeof u);
  if (!u.rec) return 0;
  // A prevId of -1 puts the record at the head of the list.
  linkAfter(u.prevId < 0 ? nullptr : FileLookup(u.prevId), u.rec);
  return 0;
}

}  // namespace

void FileListUndoInit() {
  UndoTypeHandlerSet(kUndoReplaced, rReplaced);
  UndoTypeHandlerSet(kUndoAdded, rAdded);
  UndoTypeHandlerSet(kUndoAllClosed, rAllClosed);
  UndoTypeHandlerSet(kUndoReset, rReset);
  UndoTypeHandlerSet(kUndoRunMoved, rRunMoved);
  UndoTypeHandlerSet(kUndoReservation, rReservation);
  UndoTypeHandlerSet(kUndoRemoved, rRemoved);
  SortOrderListUndoInit();
}

// --- finding ---------------------------------------------------------------

OpenFileRec* FileLookup(int16_t id) {
  for (OpenFileRec* r = OpenFileList; r; r = r->next)
    if (r->id == id) return r;
  return nullptr;
}

OpenFileRec* FileSelect(int16_t id) {
  for (OpenFileRec* r = OpenFileList; r; r = r->next) {
    SelectedFileRec = r;
    if (r->id == id) return r;
  }
  // No open file has the id: nothing stays selected, so that no setter
  // writes into another file.
  SelectedFileRec = nullptr;
  return nullptr;
}

// For the first file or an unknown id the answer is 0 and the selection stays as it was.
int FileSelectPrevious(int16_t id) {
  OpenFileRec* p = FilePredecessor(id);
  if (!p) return 0;
  SelectedFileRec = p;
  return 1;
}

// Null means either the first file or an id that is not open; a caller that must tell them apart
// has to look the id up.
OpenFileRec* FilePredecessor(int16_t id) {
  OpenFileRec* prev = nullptr;
  for (OpenFileRec* r = OpenFileList; r; prev = r, r = r->next)
    if (r->id == id) return prev;
  return nullptr;
}

OpenFileRec* FileRecordBySheet(int sheet) {
  for (OpenFileRec* r = OpenFileList; r; r = r->next)
    if (r->lastSheet >= sheet) return r;
  return nullptr;
}
int16_t FileBySheet(int sheet) {
  OpenFileRec* r = FileRecordBySheet(sheet);
  return r ? r->id : int16_t(-1);
}
int FileBySheetOut(int sheet, int16_t* id) {
  OpenFileRec* r = FileRecordBySheet(sheet);
  if (!r) return 0;
  *id = r->id;
  return 1;
}
uint16_t SheetFileGroupFlag(int sheet) {
  OpenFileRec* r = FileRecordBySheet(sheet);
  return r ? r->groupFlag : 0;
}
int16_t CurrentFile() { return FileBySheet(CurrentSheet()); }

int FileFirstSheet(int16_t id) {
  if (id < 0) return ExtFileFirstSheet(id);
  OpenFileRec* p = FilePredecessor(id);
  // An id that is not open gives 0, the same answer as the first file.
  return p ? p->lastSheet + 1 : 0;
}
int FileSheetRun(int16_t id, int* last) {
  // One walk: every address read asks for its file's run.
  int first = 0;
  for (OpenFileRec* r = OpenFileList; r; r = r->next) {
    if (r->id == id) {
      if (last) *last = r->lastSheet;
      return first;
    }
    first = r->lastSheet + 1;
  }
  if (last) *last = 0;
  return 0;
}
int FileFirstSheetOfSheet(int sheet) {
  OpenFileRec* r = FileRecordBySheet(sheet);
  return r ? FileFirstSheet(r->id) : 0;
}
int FileLastSheet(int16_t id) {
  // An external file answers for the open file its entry is bound to.
  if (id < 0) {
    const ExtFileEntry* e = ExtFileEntryAt(id);
    if (!e || e->openId < 0) return 0;
    id = e->openId;
  }
  OpenFileRec* r = FileLookup(id);
  return r ? r->lastSheet : 0;
}
int FileSheetCount(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  return r ? r->lastSheet - FileFirstSheet(id) + 1 : 0;
}
int LastSheetOfAll() {
  OpenFileRec* r = lastRecord();
  return r ? r->lastSheet : 0;
}
int16_t FileNextId(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  return (r && r->next) ? r->next->id : int16_t(-1);
}
int16_t FilePrevId(int16_t id) {
  OpenFileRec* p = FilePredecessor(id);
  return p ? p->id : int16_t(-1);
}
int FileCount() {
  int n = 0;
  for (OpenFileRec* r = OpenFileList; r; r = r->next) ++n;
  return n;
}
int FileNamedCount() {
  int n = 0;
  for (OpenFileRec* r = OpenFileList; r; r = r->next)
    if (r->path && r->path->text[0]) ++n;
  return n;
}
int ManyNamedFiles() { return FileNamedCount() >= 2 ? 1 : 0; }
int FileIdExists(int16_t id) { return FileLookup(id) ? 1 : 0; }

// Goes on while fn returns non-zero, the reverse of FileForEachSaved. The next record is read
// before the call, so fn may remove the file it is given but not the one after it.
int FileForEach(int (*fn)(int16_t)) {
  for (OpenFileRec* r = OpenFileList; r;) {
    OpenFileRec* next = r->next;
    SelectedFileRec = r;
    if (fn(r->id) == 0) return 0;
    r = next;
  }
  return 1;
}
int FileForEachWithArg(int (*fn)(int16_t, void*), void* arg) {
  for (OpenFileRec* r = OpenFileList; r;) {
    OpenFileRec* next = r->next;
    SelectedFileRec = r;
    if (fn(r->id, arg) == 0) return 0;
    r = next;
  }
  return 1;
}
// The state block is put back after an early stop as well as after a full walk. The first non-zero
// result ends the walk and is returned.
int FileForEachSaved(int (*fn)(int16_t), uint8_t* state) {
  uint8_t saved[kFileStateBlock];
  std::memcpy(saved, state, kFileStateBlock);
  int result = 0;
  for (OpenFileRec* r = OpenFileList; r;) {
    OpenFileRec* next = r->next;
    SelectedFileRec = r;
    if ((result = fn(r->id)) != 0) break;
    r = next;
  }
  std::memcpy(state, saved, kFileStateBlock);
  return result;
}

// Lets the file system spell the path, by finding the file and making its directory current for a
// moment. The argument is rewritten only at the very end, so on failure it keeps its old text.
int FileCanonicalPath(PathObj* path) {
  char native[kPathNativeMax + 1];
  if (!PathToNativeText(native, path->text)) return fc::kBadName;
  OsFindRecord rec;
  uint16_t one = 1;
  bool made = false;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (OsFindFirst(native, nullptr, 0, &rec, sizeof rec, &one, 0) != 0) {
    // A file that does not exist is made for the moment, so that the file
    // system spells its name and proves its directory.
    if (int c = FileOpenReserve(path, &h, 1)) return c;
    made = true;
    one = 1;
    if (OsFindFirst(native, nullptr, 0, &rec, sizeof rec, &one, 0) != 0) {
      FileHandleCloseReserve(&h);
      OsDelete(native, 0);
      return fc::kNotFound;
    }
  }
  int c = 0;
  PathObj dir, saved, canon;
  PathClear(&dir);
  if (PathBuild(&dir, path->text, path->driveLen, path->text + path->dirOff, path->dirLen, "", 0, "", 0)) c = 4;
  if (c == 0 && (c = PathFromCurrentDir(&saved)) == 0) {
    if ((c = PathMakeCurrent(&dir)) == 0) c = PathFromCurrentDir(&canon);
    // The former directory is restored even if the change or the query failed.
    PathMakeCurrent(&saved);
  }
  // The file made for the moment must be closed before it can be deleted.
  if (made) {
    FileHandleCloseReserve(&h);
    OsDelete(native, 0);
  }
  if (c != 0) return c;
  char name[40];
  if (!TextNativeToMbcs(XlatTableCurrent(), rec.name, name, sizeof name)) return fc::kBadName;
  char full[200];
  PathGetDirText(full, &canon, 1);
  std::strncat(full, name, sizeof full - std::strlen(full) - 1);
  PathObj out;
  if (PathFromText(&out, full) != 0) return fc::kBadName;
  PathCopy(path, &out);
  return 0;
}

int FileFindByPath(PathObj* path, int16_t* id) {
  *id = -1;
  // The argument comes back in canonical form. A failure is ignored and the path compared as
  // given. Names that begin with a tilde are not looked up on disk.
  if (!PathIsEmpty(path) && path->text[0] != '~') FileCanonicalPath(path);
  for (OpenFileRec* r = OpenFileList; r; r = r->next) {
    if (!r->path) continue;
    // An empty path matches only a file without a name, and then the first of them.
    if (PathIsEmpty(r->path) != PathIsEmpty(path)) continue;
    if (PathEqual(r->path, path)) {
      *id = r->id;
      return 1;
    }
  }
  return 0;
}

int FileNameText(int16_t id, int part, int withBrackets, char* out, int size) {
  if (size <= 0) return 0;
  char text[200] = "";
  if (id >= 0) {
    OpenFileRec* r = FileLookup(id);
    if (r && r->path) PathGetPart(text, r->path, part);
  } else if (id != kDefaultFileId && id != kQueryFileId) {
    // An external file: its entry's path as the formulas name it, completed.
    PathObj path;
    if (ExtFilePath(id, &path) == 0) PathGetPart(text, &path, part);
  }
  char result[260];
  if (withBrackets) {
    char open[16], close[16];
    MessageTextCopy(5142, open, sizeof open);
    MessageTextCopy(5143, close, sizeof close);
    std::snprintf(result, sizeof result, "%s%s%s", open, text, close);
  } else {
    std::snprintf(result, sizeof result, "%s", text);
  }
  // A text that does not fit is cut, and the length returned is that of the cut text.
  std::strncpy(out, result, size_t(size) - 1);
  out[size - 1] = 0;
  return int(std::strlen(out));
}

uint16_t FileIsChanged(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  if (!r) return 0;
  // The check writes too: a mark on any of the file's sheets is taken over into the record, where
  // it stays until FileResetChanged.
  if (r->changed == 0 && SheetBitsAny(FileFirstSheet(id), r->lastSheet - FileFirstSheet(id) + 1)) r->changed = 1;
  return r->changed;
}
void FileResetChanged(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  if (!r) return;
  r->changed = 0;
  // The sheet marks must go as well, or the next FileIsChanged would set the record again.
  SheetBitsClear(FileFirstSheet(id), r->lastSheet - FileFirstSheet(id) + 1);
}

// --- sheet runs --------------------------------------------------------------

int SheetRunInsert(int firstSheet, int count) {
  if (LastSheetOfAll() + count > kSheetsMax - 1) return 9499;
  OpenFileRec* r = FileRecordBySheet(firstSheet);
  // A sheet past the end has no owner, so the last file grows.
  if (!r) r = lastRecord();
  if (!r) return 0;
  // Saved before the runs are touched, so a refusal by the journal leaves them as they were.
  // Inserting two sheets at sheet 1 turns runs ending at 2 and 5 into runs ending at 4 and 7, and
  // the block holds -2.
  URun u{r->id, int16_t(-count)};
  int e = UndoSaveBlock(kUndoRunMoved, &u, sizeof u);
  if (!recorded(e)) return e;
  addToRunsFrom(r, count);
  SheetBitsShift(firstSheet, count);
  for (int s = firstSheet; s < firstSheet + count; ++s) SheetMarkChangedFar(s);
  return 0;
}

// The high word is the first sheet and the low word the count: 0x00030002 inserts two sheets at
// sheet 3.
int SheetRunInsertPacked(uint32_t packed) { return SheetRunInsert(int(packed >> 16), int(packed & 0xFFFF)); }

int SheetRunRemove(int firstSheet, int count) {
  OpenFileRec* r = FileRecordBySheet(firstSheet);
  if (!r || count <= 0) return 0;
  URun u{r->id, int16_t(count)};
  int e = UndoSaveBlock(kUndoRunMoved, &u, sizeof u);
  if (!recorded(e)) return e;
  addToRunsFrom(r, -count);
  SheetBitsShift(firstSheet, -count);
  // The sheet that moved into the gap is marked, provided it belongs to the same file.
  if (r->lastSheet >= firstSheet) SheetMarkChangedFar(firstSheet);
  return 0;
}

// --- creation and removal ----------------------------------------------------

int FileRecordRelease(OpenFileRec* r) {
  int shuttingDown = ShutdownInProgress();
  if (!shuttingDown) {
    // The records of the file that the program keeps unread go with it.
    FormatKeptRecordsFree(r->id);
    r->addinRecords = nullptr;
    // The file's charts and print settings go with it.
    if (int e = FileChartsDiscard(r->id)) return e;
    if (int e = FilePrintDiscard(r->id)) return e;
    // So do its sort key orders, recorded so that an undo that brings the
    // file back brings them with it.
    if (int e = SortOrderListClear(r->id)) return e;
    for (int i = 0; i < kDocInfoTexts; ++i) {
      if (char* t = r->docInfo.texts[i]) {
        // The journal gets the text, since an undo may put it back. Clearing the pointer keeps
        // freeRecord from freeing the same block.
        UndoDeferFree(t, uint16_t((std::strlen(t) + 1 + 63) / 64 * 64));
        r->docInfo.texts[i] = nullptr;
      }
    }
  }
  if (int e = FileReleaseNeighbours(r, shuttingDown)) return e;
  DocAddinListsRelease(r->id);
  r->addinFlag = 0;
  r->addinBlock = nullptr;
  r->addinBlock2 = nullptr;
  r->revisionCount = 0;
  // While a file is read again in its place the reservation is kept, so that it need not be taken
  // anew.
  if (r->reserveHeld && !g_fileReopenFlag) {
    // The current file may share this handle; it is marked closed so that the handle is not closed
    // twice.
    if (FileHandleValue(&CurrentFileHandle) == FileHandleValue(&r->reserveHandle))
      FileHandleSetClosed(&CurrentFileHandle);
    FileHandleCloseAny(&r->reserveHandle);
    r->reserveHeld = 0;
  }
  // A file that was not saved and is still empty on disk is only a placeholder for its name, so it
  // is deleted. The size is read from disk again first, to spare a file that has been filled
  // since.
  if (!r->saved && r->diskSize == 0 && r->path && r->path->text[0] && r->path->text[0] != '~') {
    FileStatRec st;
    if (PathStatInfo(&st, r->path) == 0 && st.size == 0) FileDelete(r->path);
  }
  return 0;
}

// Placement 0 puts the new file before the current one, 1 behind it, and other values replace it.
// On an error before the record is linked, the record is freed and the id counter stepped back, so
// the id is used again.
int FileRecordCreate(FileOpenDesc* desc, int placement) {
  OpenFileRec* cur = FileLookup(CurrentFile());
  if (!cur) cur = OpenFileList;
  OpenFileRec* r = recordAlloc();
  if (!r) return msg::kOutOfMemory;
  if (g_fileReopenFlag && cur && cur->path) PathCopy(&desc->path, cur->path);
  // Selected before FileFill runs, because that call is handed the description but no record.
  SelectedFileRec = r;
  if (int e = FileFill(desc)) {
    --FileIdCounter;
    freeRecord(r);
    return e;
  }
  FileHandleSetClosed(&r->reserveHandle);
  r->reserveHeld = 0;
  int e = 0;
  if (placement == 0 || placement == 1 || !cur) {
    if (cur) {
      // With files ending at 2 and 5 and the second current, placing before gives sheet 3: the
      // current file then ends at 6 and the new one holds sheet 3 alone.
      int at = placement == 0 ? FileFirstSheet(cur->id) : cur->lastSheet + 1;
      OpenFileRec* prev = placement == 0 ? FilePredecessor(cur->id) : cur;
      // SheetRunInsert is not used for placing behind, since past the last sheet it would enlarge
      // the current file. The limit is therefore tested here and the shift done below.
      if (placement == 1 && LastSheetOfAll() + 1 > kSheetsMax - 1) e = 9499;
      if (e == 0 && placement == 0) e = SheetRunInsert(at, 1);
      if (e == 0) {
        int16_t id = r->id;
        int u = UndoSaveBlock(kUndoAdded, &id, 2);
        if (!recorded(u)) e = u;
      }
      if (e != 0) {
        --FileIdCounter;
        freeRecord(r);
        return e;
      }
      if (placement == 1) {
        // The new file's sheet follows the current file: the files after
        // it move up by one.
        URun run{cur->next ? cur->next->id : int16_t(-1), -1};
        if (cur->next) {
          UndoSaveBlock(kUndoRunMoved, &run, sizeof run);
          addToRunsFrom(cur->next, 1);
        }
        SheetBitsShift(at, 1);
        SheetMarkChangedFar(at);
      }
      linkAfter(prev, r);
      r->lastSheet = uint16_t(at);
    } else {
      linkAfter(nullptr, r);
      r->lastSheet = 0;
    }
  } else {
    int first = FileFirstSheet(cur->id);
    // The old file is cut down to one sheet first, because the new record starts with exactly one
    // and the files behind must follow it directly.
    if (cur->lastSheet > first) e = SheetRunRemove(first + 1, cur->lastSheet - first);
    uint16_t held = cur->reserveHeld;
    if (e == 0) e = FileRecordRelease(cur);
    // The release clears this flag, so the earlier value is put back into the old record that the
    // undo may bring back.
    cur->reserveHeld = held;
    if (e == 0) {
      UReplaced u{r->id, cur};
      int ue = UndoSaveBlock(kUndoReplaced, &u, sizeof u);
      if (!recorded(ue)) e = ue;
    }
    if (e != 0) {
      --FileIdCounter;
      freeRecord(r);
      return e;
    }
    // The new record takes over the old one's place in the list, while the old one stays allocated
    // for the undo block.
    r->next = cur->next;
    if (OpenFileList == cur) OpenFileList = r;
    else
      for (OpenFileRec* p = OpenFileList; p; p = p->next)
        if (p->next == cur) p->next = r;
    r->lastSheet = uint16_t(first);
    deferFree(cur);
  }
  r->passwordFlag = g_currentPasswordFlag;
  std::memcpy(r->passwordBlock, g_currentPasswordBuffer, 16);
  // Cleared only now, because the release of the replaced file above still had to see it.
  g_fileReopenFlag = 0;
  if (int pe = perFileInit(r)) {
    // While undo is recording, the record stays in the list for the undo to take out; otherwise it
    // is removed here.
    if (UndoState() != kUndoRecording) FileRecordRemove(r->id, 0), --FileIdCounter;
    return pe;
  }
  return 0;
}

int FileRecordRemove(int16_t id, int withUndo) {
  OpenFileRec* r = FileLookup(id);
  if (!r) return 0;
  // Called for its side effect: marks on the sheets are taken over into the record while the file
  // can still be found by its id.
  FileIsChanged(id);
  if (withUndo) {
    // The release gives the reservation up and the document texts to the
    // journal; an undo takes the reservation again once the record is back
    // and puts the texts back into it (the journal keeps the record).
    if (r->reserveHeld && !g_fileReopenFlag) {
      const UReserve u{id, 1};
      if (int e = UndoSaveBlock(kUndoReservation, &u, sizeof u); !recorded(e)) return e;
    }
    if (!ShutdownInProgress())
      for (int i = 0; i < kDocInfoTexts; ++i)
        if (r->docInfo.texts[i] != nullptr)
          if (int e = UndoSaveFar(&r->docInfo.texts[i], sizeof r->docInfo.texts[i]); !recorded(e)) return e;
  }
  if (int e = FileRecordRelease(r)) {
    UndoRestoreView();
    return e;
  }
  // Has to be found before the unlinking, as the undo block names the place by the record in
  // front.
  OpenFileRec* prev = FilePredecessor(id);
  unlink(r);
  if (withUndo) {
    URemoved u{prev ? prev->id : int16_t(-1), r};
    int e = UndoSaveBlock(kUndoRemoved, &u, sizeof u);
    if (e != 0 && e != 9491) {
      // Without an undo block nobody would hold the record any more, so it goes back into the
      // list.
      linkAfter(prev, r);
      return e;
    }
    // The journal frees the record when it is discarded; an undo puts it
    // back first and cancels the free.
    deferFree(r);
  } else {
    freeRecord(r);
  }
  return 0;
}

int FileRecordClose(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  if (!r) return 0;
  int first = FileFirstSheet(id);
  int count = r->lastSheet - first + 1;
  // The sheets go before the record: the shift finds its start through this file, and an undo,
  // which runs backwards, has the record in the list again before it moves the runs.
  if (int e = SheetRunRemove(first, count)) return e;
  return FileRecordRemove(id, 1);
}

void FileCloseAll(int undo) {
  if (undo) {
    uint8_t one = 1;
    UndoSaveBlock(kUndoAllClosed, &one, 1);
  }
  // Errors of the release are passed over so that the list does become empty. The records are
  // freed at once, and the undo block is a mere marker.
  while (OpenFileList) {
    OpenFileRec* r = OpenFileList;
    FileRecordRelease(r);
    OpenFileList = r->next;
    freeRecord(r);
  }
  SelectedFileRec = nullptr;
}

void FilesCloseAll() {
  // The records live in pools that the shutdown frees later: nothing may
  // point at them afterwards.
  FileCloseAll(0);
  FileIdCounter = -1;
}

// Leaves a single file without a name that holds sheet 0 and has id 0. The old counter is saved
// before it is reset.
int FileListReset(int undo) {
  if (undo) {
    g_currentPasswordFlag = 0;
    UndoSaveBlock(kUndoReset, &FileIdCounter, 2);
  }
  FileCloseAll(0);
  FileIdCounter = -1;
  OpenFileRec* r = recordAlloc();
  if (!r) {
    UndoRestoreView();
    return msg::kOutOfMemory;
  }
  auto* path = static_cast<PathObj*>(SlotAlloc(kTagMemAlloc, sizeof(PathObj), kSlotFiles));
  if (!path) {
    freeRecord(r);
    UndoRestoreView();
    return msg::kOutOfMemory;
  }
  // An empty path, not a null one: FileFindByPath passes over records without a path block, and
  // this file is to be found by the empty name.
  PathClear(path);
  r->path = path;
  r->pathBlockSize = sizeof(PathObj);
  r->lastSheet = 0;
  OpenFileList = r;
  SelectedFileRec = r;
  return perFileInit(r);
}

int FileCloseAfter(int16_t id, int16_t lastId) {
  OpenFileRec* r = FileLookup(id);
  if (!r) return 0;
  uint16_t last = r->lastSheet;
  for (OpenFileRec* p = r->next; p; p = p->next) {
    if (int e = FileRecordRelease(p)) {
      UndoRestoreView();
      return e;
    }
    // The sheets of the files released go to the file in front: with runs ending at 2, 5 and 8,
    // closing the second after the first makes the first end at 5. If lastId is not met, the walk
    // goes to the end of the list.
    last = p->lastSheet;
    if (p->id == lastId) break;
  }
  r->lastSheet = last;
  return 0;
}

// --- reservation ---------------------------------------------------------------

int FileReservationUndoSave(int16_t id, uint16_t held) {
  UReserve u{id, held};
  return UndoSaveBlock(kUndoReservation, &u, sizeof u);
}

// Also selects the file. A file without a name gives 9380, and one already reserved 9379; giving
// up a reservation that is not held succeeds quietly.
int FileReservation(int16_t id, int acquire, int create) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  if (!r->path || PathIsEmpty(r->path)) return 9380;
  if (acquire) {
    if (r->reserveHeld) return 9379;
    if (int c = FileOpenReserve(r->path, &r->reserveHandle, create)) return OsErrorToMessage(uint16_t(c));
    // The block stores the state before the change, so 0 here makes the undo release the
    // reservation.
    UReserve u{id, 0};
    UndoSaveBlock(kUndoReservation, &u, sizeof u);
    r->reserveHeld = 1;
    return 0;
  }
  if (!r->reserveHeld) return 0;
  UReserve u{id, 1};
  UndoSaveBlock(kUndoReservation, &u, sizeof u);
  r->reserveHeld = 0;
  FileHandleCloseReserve(&r->reserveHandle);
  // Reserving may have made an empty file for the name; if nothing was saved into it, it is
  // removed with the reservation.
  if (!r->saved && r->diskSize == 0) {
    FileStatRec st;
    if (PathStatInfo(&st, r->path) == 0 && st.size == 0) FileDelete(r->path);
  }
  return 0;
}

// --- listing -----------------------------------------------------------------

int FileListBuild(ChainList* list, uint16_t slot) {
  ChainIter it;
  ChainIterInit(slot, &it, list);
  ChainToEnd(&it);
  for (OpenFileRec* r = OpenFileList; r; r = r->next) {
    auto* item = static_cast<FileListRecord*>(ChainAppend(&it));
    if (!item) return msg::kOutOfMemory;
    FileListRecord rec;
    std::memset(&rec, 0, sizeof rec);
    if (r->path && r->path->text[0]) PathGetPart(rec.name, r->path, kPartNameExt);
    else MessageTextCopy(3353, rec.name, sizeof rec.name);
    // Names are cut to 23 characters.
    rec.name[23] = 0;
    std::memcpy(rec.date, r->diskDate, 6);
    std::memcpy(rec.time, r->diskTime, 6);
    rec.size = r->diskSize;
    rec.sheetCount = uint16_t(FileSheetCount(r->id));
    rec.changed = FileIsChanged(r->id);
    rec.reserveHeld = r->reserveHeld;
    rec.lastSheet = r->lastSheet;
    rec.id = r->id;
    std::memcpy(item, &rec, sizeof rec);
  }
  return 0;
}

// Lays the entry out in 74 columns plus a closing zero. An index without an entry gives a blank
// line and 0.
int FileListLine(ChainList* list, uint16_t slot, int index, char out[75]) {
  ChainIter it;
  ChainIterInit(slot, &it, list);
  ChainSeek(&it, uint16_t(index));
  auto* item = static_cast<FileListRecord*>(ChainCurrent(&it));
  std::memset(out, ' ', 74);
  out[74] = 0;
  if (!item) return 0;
  FileListRecord rec;
  std::memcpy(&rec, item, sizeof rec);
  // Writes over the blanks and clips at column 74. Later fields win, so a name longer than 14
  // characters is overwritten by the date.
  auto put = [&](int col, const char* text) {
    for (int i = 0; text[i] && col + i < 74; ++i) out[col + i] = text[i];
  };
  char t[40];
  put(0, rec.name);
  // Day, month and year, two digits each; 2024 shows as 24, and the remainder keeps the text at
  // eight characters.
  std::snprintf(t, sizeof t, "%02u-%02u-%02u", unsigned(rec.date[2]) % 100, unsigned(rec.date[1]) % 100,
                unsigned(rec.date[0]) % 100);
  put(14, t);
  std::snprintf(t, sizeof t, "%02u:%02u:%02u", unsigned(rec.time[0]) % 100, unsigned(rec.time[1]) % 100,
                unsigned(rec.time[2]) % 100);
  put(27, t);
  std::snprintf(t, sizeof t, "%lu", static_cast<unsigned long>(rec.size));
  put(40, t);
  std::snprintf(t, sizeof t, "%u", unsigned(rec.sheetCount));
  put(55, t);
  MessageTextCopy(rec.changed ? 3362 : 3363, t, 8);
  put(60, t);
  MessageTextCopy(rec.reserveHeld ? 3364 : 3365, t, 8);
  put(67, t);
  return 1;
}

// --- scope of the record reader -------------------------------------------------

void FileScopePush(int16_t id, ReaderSheetWindow* save) {
  *save = g_fileReaderWindow;
  OpenFileRec* r = FileLookup(id);
  // The old window has been saved by now, so FileScopePop may follow even for an unknown id, for
  // which the window stays unchanged.
  if (!r) return;
  unsigned first = unsigned(FileFirstSheet(id));
  g_fileReaderWindow.firstSheet = uint16_t(first);
  g_fileReaderWindow.lastSheet = r->lastSheet;
  g_fileReaderWindow.extentStart = MakeCellAddr(0, first, 0);
  g_fileReaderWindow.extentEnd = MakeCellAddr(255, r->lastSheet, 8191);
}

// Nested scopes must be undone in reverse order, each with the window that its own push saved.
void FileScopePop(const ReaderSheetWindow* save) { g_fileReaderWindow = *save; }
