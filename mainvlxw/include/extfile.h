// The external-file table: worksheet files that formulas refer to while
// they are not open. Each file is entered once and named by a negative file
// id, 0x8000 | index. An entry remembers the path as written and what was
// last learned of the file on disk; while a file of that path is open the
// entry is bound to the open file's id.
//
// The table and its entries live in the general pool; the table owns them.
#pragma once

#include <cstdint>

struct PathObj;

constexpr int kExtFileGrowth = 8;
constexpr uint16_t kExtFileIdBit = 0x8000;
// Flag bits of an entry (bits 1-3 and 6 are the formula engine's).
constexpr uint8_t kExtNeedsRefresh = 0x01;
constexpr uint8_t kExtChanged = 0x10;
constexpr uint8_t kExtCheckDate = 0x20;
// Around the refresh of the unbound entries' headers.
constexpr uint16_t kEventExtFilesRefresh = 8;
// Undo kinds.
constexpr int16_t kUndoExtSlotReleased = 55;
constexpr int16_t kUndoExtTableDropped = 56;
constexpr int16_t kUndoExtEntryChanged = 57;
constexpr int16_t kUndoExtSlotAdded = 76;

#pragma pack(push, 1)
struct ExtFileEntry {
  int16_t openId;          // id of the open file with this path, or -1
  uint16_t sheetCount;
  uint8_t flags;
  uint16_t status;         // 0, or the message of the last failure
  uint16_t diskDate[3];    // year - 1900, month, day
  uint16_t diskTime[3];
  uint32_t diskSize;
  char path[1];            // zero-terminated; the entry is allocated to fit
};
#pragma pack(pop)
constexpr int kExtFileEntryFixed = 24;   // allocated before the path text (23 used)
static_assert(sizeof(ExtFileEntry) == 24);

// The slots: packed pointers (pool blocks are 2-byte aligned), read with
// ExtFileEntryAt.
extern uint8_t* ExtFileTable;
extern uint16_t ExtFileCount;

// ExtFileUndoInit: registers the replays of kinds 55 (slot released), 56
// (table dropped), 57 (entry changed) and 76 (slot added). The journal owns
// what a release or a drop hands it until it is discarded or replayed.
void ExtFileUndoInit();
// ExtFileEntryAt: the entry of an index or negative id; null when free or
// out of range. Owned by the table.
ExtFileEntry* ExtFileEntryAt(int index);
// ExtFileRefIntern: the negative id of the path's entry, made when new (the
// exact text is the key). 0, 9218 when memory is short, or 9238 when the
// table is full (32,768 entries).
int ExtFileRefIntern(const PathObj* path, int16_t* id);
int ExtFileIdValid(int16_t id);
int ExtFileIsOpen(int16_t id);
// ExtFileOpenId: the id itself when not negative; else refreshes a flagged
// entry, -3 when its status is not 0, else the bound id (-1 not open).
int16_t ExtFileOpenId(int16_t id);
int ExtFileFirstSheet(int16_t id);
// ExtFileSheetSpan: the first sheet of a bound file (and its last in *last);
// for a file that is not open 0 and the last sheet of its file on disk (0
// after a failed load); -1 for no entry.
int ExtFileSheetSpan(int16_t id, int* last);
int ExtFileMarkNotLoaded(int16_t id);
// ExtFilePathText: copies the path (size bytes at most, cut, terminated).
int ExtFilePathText(char* out, int size, int index);
int ExtFilePath(int index, PathObj* out);
// ExtFileFindOpen: the completed path of the entry and the id of the open
// file with that path (-1 when none); 0 or the message of completing it.
int ExtFileFindOpen(int index, int16_t* id, PathObj* path);
int ExtFileSetOpenId(int index, int16_t id, int keep, int notify);
void ExtFileRebindAll();
void ExtFileRebindId(int16_t id, uint16_t flags);
void ExtFileUnbindFile(int16_t id);
// ExtFileRefreshAll: every entry not bound to an open file is marked
// unbound and its header read again, between the hooks of event 8 (a
// before-hook that did it gives 0 at once); then the drawn objects of all
// files are told. 0 or a hook's message.
int ExtFileRefreshAll();
int ExtFileReadHeader(const PathObj* path, int index);
int ExtFileStat(int index, const PathObj* path);
uint8_t ExtFileCheck(int index);
void ExtFileFlagsSet(int index, uint8_t bits);
void ExtFileFlagsClear(int index, uint8_t bits);
using ExtFileFn = int (*)(int16_t id);
int ExtFileForEach(ExtFileFn fn, int16_t id);
int ExtFilesRefreshAll();
// ExtFileRelease: empties the slot (index or negative id). With undo the
// entry goes to the journal (kind 55), which frees it when discarded; else
// it is freed at once.
void ExtFileRelease(int index, int undo);
// ExtFileDropAll: every entry released with undo and the table handed to
// the journal (kind 56); the table is empty afterwards (session reset).
void ExtFileDropAll();
// ExtFileCompact: frees, with undo, the slots that no name item and no
// formula or argument reference refers to; 1 and the first freed index,
// else 0. With relink nothing is freed.
int ExtFileCompact(int* index, int relink);
