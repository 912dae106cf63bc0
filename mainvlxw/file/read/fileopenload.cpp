// Opening a worksheet file before the current file, after it, or in its
// place. The open step has completed the name, read the header and opened
// the file for reading (reserving it when it could); here the file gets its
// open-file record, its sheets and a window, and the record reader reads it
// in. The described forms bring a copy of their caller's description along,
// which the new record keeps for its later saves.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include "datestamp.h"
#include "msgnum.h"

#include "attrstore.h"
#include "celltypes.h"
#include "bento.h"
#include "chartcurrent.h"
#include "docinfo.h"
#include "events.h"
#include "exchange.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fileopen.h"
#include "fileops.h"
#include "filesave.h"
#include "links.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "recalc.h"
#include "ritext.h"
#include "sheetedit.h"
#include "slots.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

uint16_t g_fileOpenPendingFlag = 0;
uint16_t g_fileOpenLoadedFlag = 0;
int16_t g_fileOpenNewId = -1;
char* g_currentOpenDescription = nullptr;

namespace {

constexpr uint16_t kEventRetrieve = 25, kEventOpenAfter = 28, kEventOpenBefore = 29;
constexpr uint16_t kEventDescribedBefore = 704, kEventDescribedFailed = 736;
constexpr uint16_t kMsgOlderPending = 9545;
constexpr uint16_t kIndReservation = 128;
// The worksheet windows' tab notices after an open.
constexpr uint16_t kTabsReplaced = 144, kTabsAdded = 128, kTabsCurrent = 64;
constexpr uint16_t kSlotSheetView = 27;
constexpr uint8_t kTagSheetView = 61;
constexpr uint16_t kDescribedStepCode = 1;
constexpr uint16_t kMsgRenamed = 9270, kMsgRenameExists = 9271, kMsgRenameOpen = 9277;
constexpr uint16_t kMsgNameExists = 9533;
constexpr uint16_t kMsgCloseAfterRead = 9349;
constexpr uint16_t kMsgDescriptionTooLong = 9333;
// The extensions of the program's own formats: the save extension, and
// the ones a file read in an earlier format may carry.
constexpr uint16_t kTextExtSave = 3331, kTextExtFamily2 = 3329, kTextExtFamily3Old = 3330;
constexpr uint16_t kTextExtOthers[] = {3328, 3333, 3332, 3329, 3356, 3330};
constexpr int kFamilyOlder = 2, kFamilyCurrent = 3;
// The range change over a file's new sheets: recalculate what it read, or
// take its values (quiet), by the writer code of its header.
constexpr uint16_t kRangeChangeRecalc = 1, kRangeChangeQuiet = 3, kRangeChangeOther = 9;
constexpr uint8_t kWriterCurrent = 13, kWriterQuietA = 29, kWriterQuietB = 30, kWriterQuietC = 32;
constexpr unsigned kLastColumn = 255, kLastRow = 8191;
// The author's place among the block's texts (types 0, 1, 2, 3, 4, 9, 5).
constexpr int kDocTextAuthorSlot = 5;

// What the hooks of events 29, 28 and 25 are given: the path being read,
// its kind, and the file a template or translated copy came from.
struct OpenEventArgs {
  const char* path;
  uint16_t kind;
  uint16_t zero;
  uint16_t sourceSet;
  const char* sourcePath;
};
struct DescribedEventArgs {
  const char* path;
  const char* description;
  const char* argument;
};
struct DescribedFailedArgs {
  const char* description;
  uint16_t step;
};

// A hook that answers 1 has done the work itself.
int hookAnswer(int a) { return a == 1 ? 0 : a; }

int16_t recordIdOfCurrentPath() {
  PathObj probe;
  PathCopy(&probe, &CurrentFilePath);
  int16_t id = -1;
  FileFindByPath(&probe, &id);
  return id;
}

bool extIs(const char* ext, uint16_t textId) {
  char t[16] = "";
  MessageText(textId, t, sizeof t);
  return t[0] != 0 && strcasecmp(ext, t) == 0;
}

// The extension of the path without its dot ("" when none).
void extOf(const PathObj* path, char* out, size_t size) {
  out[0] = 0;
  if (path->extLen <= 1 || path->extOff + path->extLen > sizeof path->text) return;
  const size_t n = std::min<size_t>(path->extLen - 1u, size - 1);
  std::memcpy(out, path->text + path->extOff + 1, n);
  out[n] = 0;
}

}  // namespace

int FileOpenRenameToDefault() {
  OpenFileRec* rec = FileLookup(g_fileOpenNewId);
  if (rec == nullptr || rec->path == nullptr) return 0;
  char ext[16];
  extOf(rec->path, ext, sizeof ext);
  const int found = g_wksRead.readerState == kReaderOlder ? kFamilyOlder : kFamilyCurrent;
  const bool translated = g_wksRead.readerState == kReaderTranslated || g_wksRead.readerState == kReaderAddin;
  int family = kFamilyCurrent;
  if (extIs(ext, kTextExtFamily3Old) || extIs(ext, kTextExtSave)) {
    if (found == kFamilyOlder) return kMsgRenamed;
  } else if (extIs(ext, kTextExtFamily2)) {
    family = kFamilyOlder;
  }
  if (!translated && family == found) return 0;
  char save[16] = "";
  MessageText(kTextExtSave, save, sizeof save);
  char text[sizeof rec->path->text + 8] = "";
  const size_t stem = rec->path->extLen ? rec->path->extOff : std::strlen(rec->path->text);
  std::memcpy(text, rec->path->text, std::min(stem, sizeof rec->path->text));
  std::strcat(text, ".");
  std::strcat(text, save);
  PathObj renamed;
  PathClear(&renamed);
  if (std::strlen(text) >= sizeof renamed.text || PathFromText(&renamed, text) != 0) return kMsgRenameOpen;
  PathObj probe;
  PathCopy(&probe, &renamed);
  int16_t other = -1;
  if (FileFindByPath(&probe, &other) == 1) return kMsgRenameOpen;
  int r = kMsgRenamed;
  FileHandleRec handle;
  FileHandleSetClosed(&handle);
  if (PathExists(&renamed) == 0) {
    r = kMsgRenameExists;
  } else {
    if (int c = FileOpenReserve(&renamed, &handle, 1)) return OsErrorToMessage(uint16_t(c));
    FileStatRec st;
    if (PathStatInfo(&st, &renamed) == 0) {
      const uint16_t date[3] = {st.year, st.month, st.day};
      const uint16_t time[3] = {st.hour, st.minute, st.second};
      std::memcpy(rec->diskDate, date, sizeof date);
      std::memcpy(rec->diskTime, time, sizeof time);
      rec->diskSize = st.size;
    }
  }
  if (int e = FileSetPath(g_fileOpenNewId, &renamed)) {
    FileHandleCloseAny(&handle);
    return e;
  }
  if (r != kMsgRenameExists) {
    // The reservation of the old name gives way to the new one's.
    rec = FileLookup(g_fileOpenNewId);
    if (!FileHandleIsClosed(&rec->reserveHandle)) {
      if (FileHandleValue(&rec->reserveHandle) == FileHandleValue(&CurrentFileHandle)) g_fileReopenFlag = 0;
      else FileHandleCloseAny(&rec->reserveHandle);
    }
    rec->reserveHandle = handle;
    rec->reserveHeld = 1;
  }
  return r;
}

int FileSheetViewAlloc(void** out) {
  *out = SlotAlloc(kTagSheetView, kSheetViewBytes, kSlotSheetView);
  if (*out == nullptr) return msg::kOutOfMemory;
  std::memset(*out, 0, kSheetViewBytes);
  return 0;
}

void FileSheetViewFree(void* block) {
  if (block == nullptr) return;
  MemFree(block, kSheetViewBytes);
  if (SlotTableAddress()[kSlotSheetView] == block) SlotTableAddress()[kSlotSheetView] = nullptr;
}

char* PathNamePart(PathObj* path) { return path->text + std::min<uint16_t>(path->nameOff, sizeof path->text - 1); }
char* PathWholeText(PathObj* path) { return path->text + std::min<uint16_t>(path->driveOff, sizeof path->text - 1); }

int FileOpenPendingMessage() {
  if (g_fileOpenPendingFlag == 0) return 0;
  g_fileOpenPendingFlag = 0;
  return kMsgOlderPending;
}

int FileLoadedForgetStamp() {
  if (g_fileOpenLoadedFlag == 0) return 0;
  OpenFileRec* rec = FileLookup(g_fileOpenNewId);
  if (rec == nullptr) return 0;
  if (!FileHandleIsClosed(&rec->reserveHandle) &&
      FileHandleValue(&rec->reserveHandle) == FileHandleValue(&CurrentFileHandle))
    FileHandleSetClosed(&rec->reserveHandle);
  if (FileHandleIsClosed(&rec->reserveHandle)) {
    rec->reserveHeld = 0;
    // A stamp no file on disk has: the save will not take the file on
    // disk for this one's own.
    const uint16_t date[3] = {0, 1, 1}, time[3] = {0, 0, 0};
    std::memcpy(rec->diskDate, date, sizeof date);
    std::memcpy(rec->diskTime, time, sizeof time);
    IndicatorFlagsChange(1, kIndReservation);
  }
  return 0;
}

int FileOpenRemoveSheets(int count, int placement) {
  if (count <= 0) return 0;
  const int16_t id = CurrentFile();
  const int first = FileFirstSheet(id);
  // Other files' formulas into the file replaced keep naming it; its own
  // names go with it.
  if (int e = FileNamesRemoveAll(id)) return e;
  // Every cell goes; the first sheet's place stays for the file read into
  // it, as the file list keeps it, so that later files' sheets and every
  // reference to them move down by the others only.
  if (int e = SheetCellsRemove(unsigned(first), unsigned(first + count - 1), 0)) return e;
  if (count > 1)
    if (int e = SheetTableDelete(unsigned(first + 1), unsigned(count - 1), id)) return e;
  // The sheets' attributes go with them: the later files' formats stay on
  // their own sheets, and the file read in starts from none.
  if (int e = SheetsAttrClearEvent(first, first)) return e;
  if (count > 1)
    if (int e = SheetsAttrDelete(unsigned(first + 1), unsigned(count - 1))) return e;
  if (placement != kPlaceRetrieve) ViewFullRefresh();
  return 0;
}

int FileSheetsInsertStores(int first, int count, int16_t id, int direction) {
  if (count <= 0) return 0;
  // The file list has given the file its sheets: the cells and attributes
  // of every later sheet move up with them, so that no file takes over
  // another's cells.
  if (int e = SheetTableInsert(unsigned(first), unsigned(count), id, direction)) return e;
  return SheetsAttrInsert(unsigned(first), unsigned(count));
}

int FileOpenAddSheets(int count, int placement, void* viewBlock) {
  FileSheetViewFree(viewBlock);
  const int16_t id = g_fileOpenNewId;
  const int first = FileFirstSheet(id);
  if (count > 1 && LastSheetOfAll() + count - 1 > kSheetsMax - 1) return kMsgSheetLimit;
  if (placement == kPlaceRetrieve) {
    // The current window shows the new file: only its title changes.
    FileWindowTitleSet(0, id);
  } else if (int e = WorksheetWindowForFile(id)) {
    return e;
  }
  if (count <= 1) return 0;
  // The record is made with one sheet; the file's others follow it.
  if (int e = SheetRunInsert(first, count - 1)) return e;
  if (int e = FileSheetsInsertStores(first + 1, count - 1, id, 1)) {
    SheetRunRemove(first + 1, count - 1);
    return e;
  }
  return FileSheetsAppendedView(first + 1, count - 1);
}

namespace {

// A file that does not come in leaves no trace. While the journal records,
// every step of an open before or after the current file is in it, so the
// journal is rolled back to where the open began; without it each step is
// taken back by hand.
struct OpenUndoMark {
  void* mark = nullptr;
  bool recording = false;
  void take() {
    recording = UndoRecording() != 0;
    mark = recording ? UndoJournalHead() : nullptr;
  }
};

// The sheets of a file that did not come in go again: its cells, its place
// in the engine and the attribute store, its run and its record.
void dropNewFile(int16_t id) {
  const int first = FileFirstSheet(id);
  const int count = FileSheetCount(id);
  FileSheetsRemove(id, unsigned(first), unsigned(count), 0);
  SheetsAttrDelete(unsigned(first), unsigned(count));
  SheetRunRemove(first, count);
  FileRecordRemove(id, 0);
}

// A retrieve that failed after the file in place lost its cells leaves one
// empty untitled sheet there: the session keeps a file in that place, and
// no later save can write the empty sheet over the file on disk.
// `storesEmptied`: the cells, engine table and attributes of the sheets
// after the first are gone already (the file in place was cleared before
// its record could be replaced); only the run still counts them.
void emptyInPlace(int16_t id, bool storesEmptied) {
  const int first = FileFirstSheet(id);
  const int count = FileSheetCount(id);
  if (!storesEmptied) {
    SheetCellsRemove(unsigned(first), unsigned(first + count - 1), 0);
    SheetsAttrClearEvent(first, first);
    if (count > 1) {
      SheetTableDelete(unsigned(first + 1), unsigned(count - 1), id);
      SheetsAttrDelete(unsigned(first + 1), unsigned(count - 1));
    }
  }
  if (count > 1) SheetRunRemove(first + 1, count - 1);
  if (OpenFileRec* rec = FileLookup(id)) {
    if (rec->reserveHeld && FileHandleValue(&rec->reserveHandle) != FileHandleValue(&CurrentFileHandle))
      FileHandleCloseAny(&rec->reserveHandle);
    FileHandleSetClosed(&rec->reserveHandle);
    rec->reserveHeld = 0;
  }
  PathObj none;
  PathClear(&none);
  FileSetPath(id, &none);
  FileResetChanged(id);
  FileWindowTitleSet(0, id);
  ViewFullRefresh();
}

// The range change's mode over the new sheets: the file's values are taken
// as they are (quiet, nothing marked for recalculation) only when its writer
// left nothing to recalculate in the program's own character set.
uint16_t rangeChangeMode() {
  if (!WksHeaderNoRecalc || !WksHeaderSameCharset) return kRangeChangeRecalc;
  switch (g_wksRead.headerWord & 0xFF) {
    case kWriterCurrent: return kRangeChangeRecalc;
    case kWriterQuietA: case kWriterQuietB: case kWriterQuietC: return kRangeChangeQuiet;
    default: return kRangeChangeOther;
  }
}

// The new file's document information: the defaults of a file that carries
// none, then what its container holds, then the author and revision date
// every file shows.
void docInfoOnOpen(int16_t id) {
  DocInfoBlock* block = DocInfoRecord(id);
  if (block == nullptr) return;
  block->created = {DateSerialOf(1900, 1, 1), 0, 0, 0};
  block->revisions = g_fileOpen.revisionCount;
  if (g_wksRead.fileKind == kWksKindContainer && CurrentContainer != nullptr) {
    g_wksRead.targetFile = id;
    DocInfoOpenObjects();
  }
  if (block->texts[kDocTextAuthorSlot] == nullptr) DocInfoStoreText(id, kDocFieldAuthor, " ");
  if (block->revised.date == 0) {
    uint16_t d[3], t[3];
    FileGetDiskDate(id, d);
    FileGetDiskTime(id, t);
    block->revised = {DateSerialOf(1900 + d[0], d[1], d[2]), t[0], t[1], t[2]};
  }
}

// Other programs' values in the container go with the file's record, so
// that its saves write them back (and no other file's save does).
void extendedObjectsOnOpen(int16_t id) {
  OpenFileRec* rec = FileLookup(id);
  if (rec == nullptr || g_wksRead.fileKind != kWksKindContainer || CurrentContainer == nullptr) return;
  ExtendedObjectsListFree(static_cast<ExtendedObjectNode*>(rec->extendedObjects));
  rec->extendedObjects = ExtendedObjectsTake();
}

}  // namespace

int FileOpenLoad(int placement) {
  g_fileOpenLoadedFlag = 0;
  if (int e = WindowLayerPrepare()) return e;
  if (placement != kPlaceRetrieve && LastSheetOfAll() >= kSheetsMax - 1) return kMsgSheetLimit;
  void* view = nullptr;
  if (int e = FileSheetViewAlloc(&view)) return e;
  const int16_t current = CurrentFile();
  OpenUndoMark undo;
  undo.take();
  if (placement == kPlaceRetrieve) {
    // The file in place goes first: its cells leave the engine and every
    // reference into them becomes a deleted reference.
    if (int e = FileOpenRemoveSheets(FileSheetCount(current), placement)) {
      FileSheetViewFree(view);
      return e;
    }
    // The file in place cannot come back whole (the record read in over it
    // is not journalled): rather than bring back half of it, the journal
    // lets go of it now, and with it of the cells it kept.
    if (UndoRecording()) UndoDiscardKeepState();
  }
  const int count = g_fileOpen.sheetCount > 0 ? g_fileOpen.sheetCount : 1;
  FileOpenDesc desc{};
  PathCopy(&desc.path, &CurrentFilePath);
  desc.revisionCount = g_fileOpen.revisionCount;
  desc.diskSize = g_fileOpen.diskSize;
  desc.openDescription = g_currentOpenDescription;
  std::memcpy(desc.diskDate, g_fileOpen.diskDate, sizeof desc.diskDate);
  std::memcpy(desc.diskTime, g_fileOpen.diskTime, sizeof desc.diskTime);
  FileHandleSetClosed(&desc.reserveHandle);
  if (int e = FileRecordCreate(&desc, placement)) {
    FileSheetViewFree(view);
    if (placement == kPlaceRetrieve && FileLookup(current) != nullptr) {
      emptyInPlace(current, true);
      if (undo.recording) UndoDiscardKeepState();
    }
    return e;
  }
  g_fileOpenNewId = recordIdOfCurrentPath();
  if (FileLookup(g_fileOpenNewId) == nullptr) {
    FileSheetViewFree(view);
    return kMsgBadHandle;
  }
  const int16_t id = g_fileOpenNewId;
  if (placement != kPlaceRetrieve) {
    if (int e = FileSheetsInsertStores(FileFirstSheet(id), 1, id, placement == kPlaceAfter ? 1 : -1)) {
      FileSheetViewFree(view);
      if (undo.recording) {
        UndoRollbackTo(undo.mark);
      } else {
        SheetRunRemove(FileFirstSheet(id), 1);
        FileRecordRemove(id, 0);
      }
      g_fileOpenNewId = -1;
      return e;
    }
    // The windows of the files after it show their own sheets still.
    FileSheetsAppendedView(FileFirstSheet(id), 1);
  }
  g_fileOpenLoadedFlag = 1;
  int r = FileOpenAddSheets(count, placement, view);
  if (r == 0) {
    // The header was read by the open step: the reader starts again at
    // the file's beginning.
    if (FileSeek(FileHandleValue(&CurrentFileHandle), 0, 0) != 0) r = kMsgReadDamaged;
  }
  if (r == 0) {
    const int first = FileFirstSheet(id);
    RangeDesc all;
    MakeRangeDesc(&all, MakeCellAddr(0, unsigned(first), 0),
                  MakeCellAddr(kLastColumn, unsigned(first + count - 1), kLastRow));
    const uint16_t mode = rangeChangeMode();
    r = RangeChangeBegin(&all, mode);
    if (r == 0) {
      // The chart window waits for the whole file (and its recalculation).
      ChartRedrawDeferBegin();
      r = WksReadFile(&CurrentFileHandle, id, first, count);
      RangeChangeEnd();
      ChartRedrawDeferEnd(r);
    }
  }
  if (r != 0) {
    if (placement == kPlaceRetrieve) {
      emptyInPlace(id, false);
      if (undo.recording) UndoDiscardKeepState();
    } else {
      FileWindowsClose(id);
      FileSheetsRemovedView(FileFirstSheet(id), FileSheetCount(id));
      if (undo.recording) {
        // The rollback closes the record; the handle it holds is the
        // open step's, closed by its caller.
        if (OpenFileRec* rec = FileLookup(id)) {
          FileHandleSetClosed(&rec->reserveHandle);
          rec->reserveHeld = 0;
        }
        UndoRollbackTo(undo.mark);
      } else {
        dropNewFile(id);
      }
    }
    g_fileOpenLoadedFlag = 0;
    g_fileOpenNewId = -1;
    return r;
  }
  if (OpenFileRec* rec = FileLookup(id); rec != nullptr && g_fileOpen.reserveObtained) {
    // The reservation the open step took stays with the file; closing the
    // step's handle afterwards gives up only the read's lock.
    rec->reserveHandle = CurrentFileHandle;
    rec->reserveHeld = 1;
    g_fileReopenFlag = 1;
  }
  // A file read from another format's extension is saved in the program's
  // own: it gets that extension now, so that a save does not overwrite the
  // file it came from in a format it was not.
  char ext[16];
  extOf(&CurrentFilePath, ext, sizeof ext);
  // So is a file that the property library helped to read.
  bool own = extIs(ext, kTextExtSave) || g_wksRead.propertyFlag != 0;
  for (uint16_t t : kTextExtOthers) own = own || extIs(ext, t);
  if (ext[0] != 0 && own) r = FileOpenRenameToDefault();
  if (r == kMsgRenameExists) {
    // The file of the new name is someone else's: this one holds nothing.
    if (OpenFileRec* rec = FileLookup(id)) rec->reserveHeld = 0;
    r = kMsgNameExists;
  }
  // The file replaced is gone with its cells: an undo cannot bring it back.
  if (placement == kPlaceRetrieve && undo.recording) UndoDiscardKeepState();
  return r;
}

namespace {
// Deferred exchange work may run while a file is read although the engine
// is busy; nested opens (an add-in opening a file from a hook) keep it set.
uint16_t g_fileOpenDepth = 0;
struct OpenInProgress {
  OpenInProgress() { ++g_fileOpenDepth; }
  ~OpenInProgress() { --g_fileOpenDepth; }
};
}  // namespace

int FileOpenInProgress() { return g_fileOpenDepth != 0 ? 1 : 0; }

int FileOpenedWithParameter(int16_t file) { return FileGetOpenParam(file) != nullptr ? 1 : 0; }

int FileOpenDriver(int placement, uint16_t event) {
  const OpenInProgress opening;
  // A file read into a memory image is the OLE server's already.
  const bool inMemory = (FileSaveModeWord() & kSaveModeIntoMemory) != 0;
  OpenEventArgs args{CurrentFilePath.text, g_wksRead.fileKind, 0, uint16_t(PathIsEmpty(&g_fileOpen.sourcePath) ? 0 : 1),
                     g_fileOpen.sourcePath.text};
  if (int before = RaiseEvent(event, &args)) return hookAnswer(before);
  // The display layer is busy while the file is read, and gives the file's
  // sheets their display records and formats once it is in.
  ViewEventListener(event, 0, 0, &CurrentFilePath, kWksKindPlain);
  // The file replaced lets go of its conversations, links and clipboard
  // ownership before its cells go: nothing may go on serving from them.
  if (placement == kPlaceRetrieve) ExchangeReleaseFile(CurrentFile());
  int r = 0;
  if (int c = FileHandlesEnsure()) {
    r = OsErrorToMessage(uint16_t(c));
  } else {
    r = FileOpenLoad(placement);
    // A query that ran on the file replaced has nothing left to run on.
    if (placement == kPlaceRetrieve) QueryClose();
    FileHandlesRelease();
  }
  if (const int shown = ViewEventListener(event, 1, r, &CurrentFilePath, kWksKindPlain); r == 0) {
    // The worksheet windows redraw their tabs for the new sheets (a
    // retrieve replaces the current window's) and for the sheet now shown;
    // the first answer of theirs, else the display layer's, is the result.
    int told = 0;
    if (g_fileOpenLoadedFlag && FileLookup(g_fileOpenNewId) != nullptr) {
      const int first = FileFirstSheet(g_fileOpenNewId);
      told = WorksheetWindowsNotify(placement == kPlaceRetrieve ? kTabsReplaced : kTabsAdded, first);
      if (told == 0) told = WorksheetWindowsNotify(kTabsCurrent, first);
    }
    r = told != 0 ? told : shown;
    if (r == 1) r = 0;
  }
  // The translators' part in the read ends with the open.
  if (g_translatorModeWord == 1) {
    g_translatorModeWord = -1;
    XlTranslatorExit();
  }
  if (g_wksRead.propertyFlag) {
    PropLibTempDataToMemory();
    PropLibExit();
  }
  g_wksRead.propertyFlag = 0;
  if (r == 0 && g_fileOpenLoadedFlag) {
    docInfoOnOpen(g_fileOpenNewId);
    extendedObjectsOnOpen(g_fileOpenNewId);
    // The sheets were marked changed as the reader filled them: a file
    // just read is as it is on disk.
    FileResetChanged(g_fileOpenNewId);
    // The file's links came in with its records: they reconnect, and a
    // destination whose link formula did not survive gets it back.
    LinksAfterLoad(g_fileOpenNewId);
    LinksAfterFileOperation();
  }
  if (g_fileOpenLoadedFlag && FileLookup(g_fileOpenNewId) != nullptr) {
    // The status line tells whether this copy holds the file it shows.
    IndicatorFlagsChange(FileLookup(g_fileOpenNewId)->reserveHeld ? 1 : 0, kIndReservation);
    FileWindowTitleSet(0, g_fileOpenNewId);
    // The window was made before its cells were read: it is drawn again.
    ViewFullRefresh();
    // Other programs may embed and link the file from now on.
    if (r == 0 && !inMemory) OleDocRegister(g_fileOpenNewId);
  }
  // The after-hooks get the kind that was read; a described open's hooks
  // know its source from the description they were given.
  args.kind = g_wksRead.fileKind;
  if (g_currentOpenDescription != nullptr) {
    args.sourceSet = 0;
    args.sourcePath = nullptr;
  }
  // A failure after the before-event is still reported to the hooks.
  const int after = hookAnswer(RaiseEventAfter(event, r, &args));
  if (r != 0) return r;
  if (after != 0) return after;
  return FileOpenPendingMessage();
}

namespace {

int openPlain(int placement, uint16_t event) {
  if (placement != kPlaceRetrieve && WorksheetWindowCount() >= WorksheetWindowLimit()) return kMsgWindowLimit;
  const int r = FileOpenDriver(placement, event);
  WorksheetWindowOpenFlagSet();
  return r;
}

int openDescribed(int placement, uint16_t event, const char* description, const char* argument) {
  g_currentOpenDescription = nullptr;
  if (description == nullptr) return kMsgNoSuchFile;
  if (placement != kPlaceRetrieve && WorksheetWindowCount() >= WorksheetWindowLimit()) return kMsgWindowLimit;
  // The description starts with its path text, which must end within the
  // block and fit a path: a text cut short could name another file.
  const size_t length = strnlen(description, kOpenDescriptionBytes);
  if (length == size_t(kOpenDescriptionBytes) || length > size_t(kPathTextMax)) return kMsgDescriptionTooLong;
  FileIoStateReset();
  char text[kPathTextMax + 1] = "";
  std::memcpy(text, description, length + 1);
  PathObj path;
  PathClear(&path);
  if (int e = PathFromText(&path, text)) return e;
  int16_t open = -1;
  if (FileFindByPath(&path, &open) == 1) return kMsgFileAlreadyOpen;
  DescribedEventArgs before{CurrentFilePath.text, description, argument};
  if (int a = RaiseEvent(kEventDescribedBefore, &before)) return hookAnswer(a);
  DescribedFailedArgs failed{description, kDescribedStepCode};
  if (int e = FileOpenStep(1, text)) {
    RaiseEventAfter(kEventDescribedFailed, e, &failed);
    return e;
  }
  // The record keeps the copy for the file's life. The caller's block may
  // be shorter than a whole description (a name only): no more than its
  // text is read from it.
  auto* copy = static_cast<char*>(MemAllocZero(kOpenDescriptionBytes));
  if (copy == nullptr) {
    FileOpenCurrentClose();
    RaiseEventAfter(kEventDescribedFailed, msg::kOutOfMemory, &failed);
    return msg::kOutOfMemory;
  }
  std::memcpy(copy, description, length + 1);
  g_currentOpenDescription = copy;
  int r = FileOpenDriver(placement, event);
  if (r != 0 || FileLookup(g_fileOpenNewId) == nullptr) {
    if (OpenFileRec* rec = FileLookup(g_fileOpenNewId); rec == nullptr || rec->openDescription != copy)
      MemFree(copy, kOpenDescriptionBytes);
  }
  g_currentOpenDescription = nullptr;
  // The file is in the session once its read succeeded: a close that fails
  // then cannot undo the open, so the commands are told of it afterwards.
  const int closed = FileOpenCurrentClose();
  if (r == 0 && closed != 0 && FileLookup(g_fileOpenNewId) != nullptr) g_wksRead.pendingFailure = kMsgCloseAfterRead;
  // A file reached through a description is its caller's: this copy does
  // not keep it reserved.
  if (OpenFileRec* rec = FileLookup(g_fileOpenNewId); r == 0 && rec != nullptr && rec->reserveHeld) {
    const bool current = !FileHandleIsClosed(&CurrentFileHandle) && rec->reserveHandle.handle == CurrentFileHandle.handle;
    FileReservation(g_fileOpenNewId, 0, 0);
    if (current) FileHandleSetClosed(&CurrentFileHandle);
    IndicatorFlagsChange(0, kIndReservation);
  }
  if (r != 0) RaiseEventAfter(kEventDescribedFailed, r, &failed);
  WorksheetWindowOpenFlagSet();
  return r;
}

}  // namespace

int FileOpenBefore(const char*, const char*) { return openPlain(kPlaceBefore, kEventOpenBefore); }
int FileOpenAfter(const char*, const char*) { return openPlain(kPlaceAfter, kEventOpenAfter); }
int FileRetrieve(const char*, const char*) { return openPlain(kPlaceRetrieve, kEventRetrieve); }
int FileOpenDescribedBefore(const char* description, const char* argument) {
  return openDescribed(kPlaceBefore, kEventOpenBefore, description, argument);
}
int FileOpenDescribedAfter(const char* description, const char* argument) {
  return openDescribed(kPlaceAfter, kEventOpenAfter, description, argument);
}
int FileRetrieveDescribed(const char* description, const char* argument) {
  return openDescribed(kPlaceRetrieve, kEventRetrieve, description, argument);
}
