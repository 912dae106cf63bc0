// Tables of files written into the worksheet: the files of a directory by
// type, the open files and the files that the current file's formulas refer
// to, one row each from the range's first cell down; and the lines of the
// classic file list. The lists are gathered whole first, then sorted, then
// written, so a table shows one moment of the disk.
#include "filetables.h"

#include <cstring>
#include <vector>

#include "argref.h"
#include "changemap.h"
#include "dateserial.h"
#include "entryparse.h"
#include "extfile.h"
#include "fileerr.h"
#include "fileops.h"
#include "mbcs.h"
#include "msgnum.h"
#include "numfmt.h"
#include "openfile.h"
#include "pathobj.h"
#include "refrecord.h"
#include "ritext.h"
#include "slots.h"
#include "sortengine.h"
#include "valstack.h"
#include "view.h"
#include "workdir.h"

namespace {

constexpr uint16_t kMsgNoRange = 9305, kMsgBadKind = 9219, kMsgPastLastRow = 9330;
constexpr uint16_t kTextWorksheets = 3345, kTextText = 3338, kTextAny = 3349, kTextDirectory = 3341,
                   kTextWorksheetExt = 3331;
// These counts must equal the number of values that the matching row writer pushes: name, date,
// time and size for the first two, and sheet count, changed and reservation besides for open
// files.
constexpr int kDirColumns = 4, kLinkedColumns = 4, kOpenColumns = 7;
constexpr uint16_t kItemsPerBlock = 16;
constexpr uint8_t kAttrDirectory = 0x10;
// The list keeps its blocks in this slot.
constexpr uint16_t kListSlot = kSlotScratch2;
// The columns of a file list line.
constexpr int kColName = 11, kColDate = 26, kColTime = 41, kColSize = 56;

// A missing text becomes an empty string, so callers can copy or measure the result without a
// test.
const char* Text(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

// The list is freed on every way out.
struct List {
  // Stays null when the list could not be created; callers test it before use, and the destructor
  // skips it.
  ChainList* list;
  List(uint16_t itemSize) : list(ChainCreate(itemSize, kItemsPerBlock, 16, kListSlot)) {}
  ~List() {
    if (list != nullptr) ChainDestroy(list, kListSlot);
  }
};

// The three words are year, month and day, in that order. The serial number is left on the value
// stack as the row's next column.
void PushDate(const uint16_t date[3]) {
  DateRecord d{static_cast<int16_t>(date[0]), static_cast<int16_t>(date[1]), static_cast<int16_t>(date[2])};
  DateToSerial(&d);
}
void PushTime(const uint16_t time[3]) {
  TimeRecord t{static_cast<int16_t>(time[0]), static_cast<int16_t>(time[1]), static_cast<int16_t>(time[2])};
  TimeToFraction(&t);
}
void PushNumber(long double v) { VsPushFloat10(&v); }

// The cursor stops at the sheet's last row: the table would not fit.
int RowError(int e) { return e == kMsgPastLastRow ? kMsgNoRange : e; }

// Ends a table. On success the sheet is marked changed and the cursor's next row is cleared; after
// an error neither is done, and rows already stored stay.
int TableEnd(int e, RangeCursor* cursor) {
  if (e == 0) {
    SheetMarkChangedFar(CurrentSheet());
    e = RangeCursorClearRow(cursor);
  }
  return RowError(e);
}

// --- the lines of the file list

// A line of blanks with its terminator at 71; texts are put from their
// column on, each followed by a blank, and a multi-byte character moves
// the later columns one to the right for each byte beyond its first.
struct Line {
  char* out;
  int shift = 0;
  explicit Line(char* o) : out(o) {
    std::memset(out, ' ', kFileListLineLength);
    out[kFileListLineLength] = 0;
  }
  // The start is fixed before the text is read, so a text shifts only the columns put after it. A
  // name with two double-byte characters moves the date from column 26 to 28.
  void Put(int column, const char* text, bool countShift) {
    int at = column + shift;
    for (const char* p = text; *p != 0 && at < kFileListLineLength; ++p) {
      // A lead byte directly before the terminator is treated as a single byte, so the loop cannot
      // step over the end of the text.
      const bool lead = IsLeadByte(static_cast<uint8_t>(*p)) && p[1] != 0;
      // A pair that does not fit whole is left out, so that the line never ends in half a
      // character.
      if (lead && at + 1 >= kFileListLineLength) break;
      out[at++] = *p;
      if (lead) {
        out[at++] = *++p;
        if (countShift) ++shift;
      }
    }
    if (at < kFileListLineLength) out[at] = ' ';
  }
};

// The formatter gives a length, so the terminator is added here; a length of zero or less gives an
// empty text.
void GeneralText(char* buffer) {
  const int n = VsFormatGeneral(buffer);
  buffer[n > 0 ? n : 0] = 0;
}
void NumberText(long double v, char* buffer) {
  PushNumber(v);
  GeneralText(buffer);
}
void NaText(char* buffer) {
  VsPushNa();
  GeneralText(buffer);
}

// Null for a missing list or an index outside it. The line builders then return a line of blanks.
void* ItemAt(ChainList* list, uint16_t slot, int index) {
  if (list == nullptr || index < 0 || index >= ChainCount(list, slot)) return nullptr;
  ChainIter it;
  ChainIterInit(slot, &it, list);
  ChainSeek(&it, static_cast<uint16_t>(index));
  return ChainCurrent(&it);
}

// --- the linked files

struct Collect {
  ChainList* list;
  uint16_t slot;
  std::vector<int16_t> seen;
  int error;
};
// The enumeration callback has no argument for its own data, so LinkedFilesCollect passes it
// through here for the length of the call.
Collect* g_collect = nullptr;

// Items are copied out before use, as everywhere in these lists, so the code relies on no
// particular alignment of the list's storage.
bool PathListed(ChainList* list, uint16_t slot, const char* path) {
  ChainIter it;
  ChainIterInit(slot, &it, list);
  while (const void* item = ChainNext(&it)) {
    LinkedFileEntry e;
    std::memcpy(&e, item, sizeof e);
    if (std::strcmp(e.path, path) == 0) return true;
  }
  return false;
}

// Called once for each reference, so the same file may come many times: ids already seen are
// dropped first, then different ids that lead to the same path.
int CollectOne(const void*, int16_t id) {
  Collect* c = g_collect;
  for (int16_t s : c->seen)
    if (s == id) return 0;
  c->seen.push_back(id);
  const ExtFileEntry* x = ExtFileEntryAt(id);
  if (x == nullptr) return 0;
  LinkedFileEntry e;
  std::memset(&e, 0, sizeof e);
  ExtFilePathText(e.path, sizeof e.path, id);
  if (PathListed(c->list, c->slot, e.path)) return 0;
  uint16_t date[3], time[3];
  std::memcpy(date, x->diskDate, sizeof date);
  std::memcpy(time, x->diskTime, sizeof time);
  const uint32_t size = x->diskSize;
  const uint16_t status = x->status;
  const OpenFileRec* open = x->openId >= 0 ? FileLookup(x->openId) : nullptr;
  // Three sources: an entry that needs refreshing has unknown data, a file that is not open gives
  // what its entry holds from disk, and an open file gives the values in its own record.
  if (x->flags & kExtNeedsRefresh) {
    e.status = kLinkedStatusUnknown;
  } else if (open == nullptr) {
    e.status = static_cast<int16_t>(status);
    // With a nonzero status the date, time and size keep the zeros set above.
    if (status == 0) {
      std::memcpy(e.date, date, sizeof e.date);
      std::memcpy(e.time, time, sizeof e.time);
      e.size = size;
    }
  } else {
    e.status = 0;
    std::memcpy(e.date, open->diskDate, sizeof e.date);
    std::memcpy(e.time, open->diskTime, sizeof e.time);
    e.size = open->diskSize;
  }
  ChainIter it;
  ChainIterInit(c->slot, &it, c->list);
  ChainToEnd(&it);
  void* item = ChainAppend(&it);
  if (item == nullptr) {
    c->error = msg::kOutOfMemory;
    return 1;
  }
  std::memcpy(item, &e, sizeof e);
  return 0;
}

// Values are pushed in column order and stored as a whole row. The first failing row, such as one
// past the sheet's end, stops the table.
int WriteDirectoryRows(ChainList* list, RangeCursor* cursor) {
  ChainIter it;
  ChainIterInit(kListSlot, &it, list);
  while (const void* item = ChainNext(&it)) {
    FileStatRec st;
    std::memcpy(&st, item, sizeof st);
    VsPushStringCopy(st.name);
    const uint16_t date[3] = {st.year, st.month, st.day}, time[3] = {st.hour, st.minute, st.second};
    PushDate(date);
    PushTime(time);
    // A directory shows the directory text in place of a size, so the row still has four values.
    if (st.attribute & kAttrDirectory) VsPushStringCopy(Text(kTextDirectory));
    else PushNumber(st.size);
    if (const int e = RangeCursorStoreRow(cursor)) return e;
  }
  return 0;
}

int WriteLinkedRows(ChainList* list, RangeCursor* cursor) {
  ChainIter it;
  ChainIterInit(kListSlot, &it, list);
  while (const void* item = ChainNext(&it)) {
    LinkedFileEntry e;
    std::memcpy(&e, item, sizeof e);
    VsPushStringCopy(e.path);
    // Each branch must push three values after the path: three NAs when the status is unknown, and
    // zeros for date and time when it is an error.
    if (e.status == kLinkedStatusUnknown) {
      VsPushNa();
      VsPushNa();
      VsPushNa();
    } else {
      if (e.status == 0) {
        PushDate(e.date);
        PushTime(e.time);
      } else {
        VsPushZero();
        VsPushZero();
      }
      PushNumber(e.size);
    }
    if (const int r = RangeCursorStoreRow(cursor)) return r;
  }
  return 0;
}

int WriteOpenRows(ChainList* list, RangeCursor* cursor) {
  ChainIter it;
  ChainIterInit(kListSlot, &it, list);
  while (const void* item = ChainNext(&it)) {
    FileListRecord r;
    std::memcpy(&r, item, sizeof r);
    VsPushStringCopy(r.name);
    PushDate(r.date);
    PushTime(r.time);
    PushNumber(r.size);
    PushNumber(r.sheetCount);
    PushNumber(r.changed);
    PushNumber(r.reserveHeld);
    if (const int e = RangeCursorStoreRow(cursor)) return e;
  }
  return 0;
}

// The list in the order of the sort kind.
int SortItems(ChainList* list, uint16_t kind) {
  // An empty list is not an error and needs no sort. The list is bound first because the sort
  // itself is given only a count and a kind.
  const uint16_t count = ChainCount(list, kListSlot);
  if (count == 0) return 0;
  SortListBind(list, kListSlot);
  return IndexQuickSort(count, kind);
}

int DirectoryTable(const void* range, const char* name, uint16_t extensionText) {
  return FileTableDirectory(range, name, Text(extensionText));
}

}  // namespace

// Searches first for files, then for directories, and only then opens the range, so a failed
// search leaves the sheet unchanged.
int FileTableDirectory(const void* range, const char* name, const char* extension) {
  if (name == nullptr) name = "";
  const size_t n = std::strlen(name);
  // A name ending in a separator means the directory itself, and the extension passed in is then
  // ignored in favour of every name.
  const bool directory = n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/');
  PathObj path;
  int e = 0;
  if (directory) {
    // Every name of the directory.
    char any[200];
    const char* star = Text(kTextAny);
    // The comparison is "at least" so that the terminator fits too: 199 bytes in all is the
    // longest that passes.
    if (n + std::strlen(star) >= sizeof any) return 9304;
    std::memcpy(any, name, n);
    std::strcpy(any + n, star);
    e = PathSetParts(&path, any, WorkingDirText(), star);
  } else {
    e = PathSetParts(&path, name, WorkingDirText(), extension);
  }
  if (e != 0) return e;
  List files(sizeof(FileStatRec));
  if (files.list == nullptr) return msg::kOutOfMemory;
  PathObj dirs;
  // The first search works on path itself, so the second gets a copy made before it.
  PathCopy(&dirs, &path);
  int c = DirectoryList(&path, files.list, kListSlot, 0);
  if (c == 0) {
    // A root directory has no "." entry: without subdirectories its search
    // finds nothing, and the table holds its files alone.
    c = DirectoryList(&dirs, files.list, kListSlot, 1);
    if (c == fc::kNotFound) c = 0;
  }
  if (c != 0) return OsErrorToMessage(static_cast<uint16_t>(c));
  RangeCursor cursor{};
  if (range == nullptr || !ColumnCursorOpen(range, kDirColumns, &cursor)) return kMsgNoRange;
  e = SortItems(files.list, kSortKindDirEntries);
  if (e == 0) e = WriteDirectoryRows(files.list, &cursor);
  return TableEnd(e, &cursor);
}

// Both kinds share one path but not one item type: the item size, the gathering, the column count,
// the sort and the writer all hang on the same flag and must agree.
int FileTableFiles(int kind, const void* range) {
  if (kind != kFileTableLinked && kind != kFileTableOpen) return kMsgBadKind;
  const bool linked = kind == kFileTableLinked;
  List files(linked ? sizeof(LinkedFileEntry) : sizeof(FileListRecord));
  if (files.list == nullptr) return msg::kOutOfMemory;
  int e = linked ? LinkedFilesCollect(files.list, kListSlot) : FileListBuild(files.list, kListSlot);
  if (e != 0) return e;
  RangeCursor cursor{};
  if (range == nullptr || !ColumnCursorOpen(range, linked ? kLinkedColumns : kOpenColumns, &cursor))
    return kMsgNoRange;
  e = SortItems(files.list, linked ? kSortKindNames : kSortKindDirEntries);
  if (e == 0) e = linked ? WriteLinkedRows(files.list, &cursor) : WriteOpenRows(files.list, &cursor);
  return TableEnd(e, &cursor);
}

int FileTableWorksheets(const void* range, const char* name) { return DirectoryTable(range, name, kTextWorksheets); }
int FileTableTextFiles(const void* range, const char* name) { return DirectoryTable(range, name, kTextText); }
int FileTableFormatFiles(const void* range, const char* name) {
  return DirectoryTable(range, name, FormatFileExtensionText());
}
int FileTableAllFiles(const void* range, const char* name) { return DirectoryTable(range, name, kTextAny); }
int FileTableOpenFiles(const void* range) { return FileTableFiles(kFileTableOpen, range); }
int FileTableLinkedFiles(const void* range) { return FileTableFiles(kFileTableLinked, range); }

int LinkedFilesCollect(ChainList* list, uint16_t slot) {
  if (list == nullptr) return msg::kOutOfMemory;
  Collect c{list, slot, {}, 0};
  Collect* saved = g_collect;
  // The previous value is put back afterwards, so a collection started inside another one does not
  // lose the outer one's state.
  g_collect = &c;
  LinkedFileRefsEnum(CurrentFile(), CollectOne);
  g_collect = saved;
  return c.error;
}

// Fills out with exactly 71 characters and a terminator. Only the name counts towards the shift;
// an index outside the list leaves the line blank.
int FileListLineDirectory(ChainList* list, uint16_t slot, int index, char out[72]) {
  Line line(out);
  const void* item = ItemAt(list, slot, index);
  if (item == nullptr) return kFileListLineLength;
  FileStatRec st;
  std::memcpy(&st, item, sizeof st);
  line.Put(kColName, st.name, true);
  char t[64];
  const DateRecord d{static_cast<int16_t>(st.year), static_cast<int16_t>(st.month), static_cast<int16_t>(st.day)};
  t[0] = 0;
  ClockDateText(&d, t);
  line.Put(kColDate, t, false);
  const TimeRecord tm{static_cast<int16_t>(st.hour), static_cast<int16_t>(st.minute),
                      static_cast<int16_t>(st.second)};
  t[0] = 0;
  ClockTimeText(&tm, t);
  line.Put(kColTime, t, false);
  if (st.attribute & kAttrDirectory) {
    line.Put(kColSize, Text(kTextDirectory), false);
  } else {
    NumberText(st.size, t);
    line.Put(kColSize, t, false);
  }
  return kFileListLineLength;
}

int FileListLineLinked(ChainList* list, uint16_t slot, int index, char out[72]) {
  Line line(out);
  const void* item = ItemAt(list, slot, index);
  if (item == nullptr) return kFileListLineLength;
  LinkedFileEntry e;
  std::memcpy(&e, item, sizeof e);
  char name[200] = "";
  PathObj p;
  // Only the name and extension are shown, without the directory. A path that does not parse
  // leaves the name column blank.
  if (PathSetParts(&p, e.path, WorkingDirText(), Text(kTextWorksheetExt)) == 0) PathGetPart(name, &p, kPartNameExt);
  line.Put(kColName, name, true);
  char t[64];
  // Unknown data shows NA in all three columns, as in the table.
  if (e.status == kLinkedStatusUnknown) {
    NaText(t);
    line.Put(kColDate, t, false);
    line.Put(kColTime, t, false);
    line.Put(kColSize, t, false);
    return kFileListLineLength;
  }
  if (e.status == 0) {
    const DateRecord d{static_cast<int16_t>(e.date[0]), static_cast<int16_t>(e.date[1]),
                       static_cast<int16_t>(e.date[2])};
    t[0] = 0;
    ClockDateText(&d, t);
    line.Put(kColDate, t, false);
    const TimeRecord tm{static_cast<int16_t>(e.time[0]), static_cast<int16_t>(e.time[1]),
                        static_cast<int16_t>(e.time[2])};
    t[0] = 0;
    ClockTimeText(&tm, t);
    line.Put(kColTime, t, false);
  } else {
    // Here a nonzero status is shown as a number under both date and time, whereas the table in
    // the worksheet has zeros there. The size that follows is the zero left by CollectOne.
    NumberText(static_cast<uint16_t>(e.status), t);
    line.Put(kColDate, t, false);
    line.Put(kColTime, t, false);
  }
  NumberText(e.size, t);
  line.Put(kColSize, t, false);
  return kFileListLineLength;
}
