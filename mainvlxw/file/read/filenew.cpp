// New empty worksheet files, closing one file, and the session reset back
// to one untitled file.
#include <win/dos.h>

#include <cstring>

#include "addinhost.h"
#include "changemap.h"
#include "attrstore.h"
#include "chartcurrent.h"
#include "cmdstack.h"
#include "events.h"
#include "exchange.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "fileopen.h"
#include "namedict.h"
#include "nameitem.h"
#include "fileops.h"
#include "filesave.h"
#include "mbcs.h"
#include "openfile.h"
#include "sortorders.h"
#include "recalc.h"
#include "sheetedit.h"
#include "ritext.h"
#include "undo.h"
#include "view.h"
#include "wksread.h"
#include "winrecords.h"
#include "wkssave.h"
#include "workdir.h"

int16_t g_fileToClose = -1;

namespace {

constexpr uint16_t kNotifyNewSheet = 144;
constexpr uint16_t kNotifyReset = 17;
constexpr uint16_t kNotifyClosed = 2048;
constexpr int16_t kAllFiles = -1;
// The journal's answer when it records nothing (off or idle): success.
constexpr int kUndoNotRecorded = 9491;

int createMessage(int c) {
  int m = OsErrorToMessage(uint16_t(c));
  return (m == kMsgNoSuchFile || m == 9252 || m == 9438) ? kMsgBadHandle : m;
}

// The files' reset is not journalled: an undo could bring the files back
// empty under their names for a save to write over them on disk. The
// journal lets go of them, and with them of the cells it kept; what came
// before cannot be undone any more.
void forgetUndoOfRemovedCells() {
  if (UndoRecording()) UndoDiscardKeepState();
}

struct NewEventArgs {
  const char* path;
  uint16_t kind;
};

int FileNewCreate(int placement) {
  if (int e = WindowLayerPrepare()) return e;
  if (LastSheetOfAll() >= kSheetsMax - 1) return kMsgSheetLimit;
  int16_t open = -1;
  if (FileOpenIdByPath(&CurrentFilePath, &open)) return kMsgFileOpenHere;
  if (PathExists(&CurrentFilePath) == 0) return kMsgFileExists;

  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (int c = FileOpenReserve(&CurrentFilePath, &h, 1)) {
    FileHandleCloseReserve(&h);
    FileDelete(&CurrentFilePath);
    return createMessage(c);
  }
  FileOpenDesc desc{};
  PathCopy(&desc.path, &CurrentFilePath);
  desc.reserveType = 1;
  desc.reserveHeld = 1;
  desc.reserveHandle = h;
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  desc.diskDate[0] = uint16_t(now.year - 1900), desc.diskDate[1] = now.month, desc.diskDate[2] = now.day;
  desc.diskTime[0] = now.hour, desc.diskTime[1] = now.minute, desc.diskTime[2] = now.second;
  // Nothing of a file that could not be made stays: not its file on disk,
  // its reservation, its record, its sheet nor a window.
  auto giveUp = [&h](int e) {
    FileHandleCloseReserve(&h);
    FileDelete(&CurrentFilePath);
    return e;
  };
  void* view = nullptr;
  if (int e = FileSheetViewAlloc(&view)) return giveUp(e);
  // While the journal records, the record and the sheet it was given are in
  // it: a file that cannot be shown is taken back by rolling it back.
  const bool recording = UndoRecording() != 0;
  void* mark = recording ? UndoJournalHead() : nullptr;
  if (int e = FileRecordCreate(&desc, placement)) {
    FileSheetViewFree(view);
    return giveUp(e);
  }
  int16_t id = -1;
  PathObj probe;
  PathCopy(&probe, &CurrentFilePath);
  FileFindByPath(&probe, &id);
  if (int e = FileSheetsInsertStores(FileFirstSheet(id), 1, id, placement == kPlaceAfter ? 1 : -1)) {
    FileSheetViewFree(view);
    SheetRunRemove(FileFirstSheet(id), 1);
    FileRecordRemove(id, 0);
    return giveUp(e);
  }
  // The windows of the files after it show their own sheets still.
  FileSheetsAppendedView(FileFirstSheet(id), 1);
  // The new file is shown in a window of its own, as an opened one is.
  g_fileOpenNewId = id;
  if (int e = FileOpenAddSheets(1, placement, view)) {
    FileSheetsRemovedView(FileFirstSheet(id), 1);
    if (recording) {
      UndoRollbackTo(mark);
    } else {
      const int first = FileFirstSheet(id);
      FileSheetsRemove(id, unsigned(first), 1, 0);
      SheetsAttrDelete(unsigned(first), 1);
      SheetRunRemove(first, 1);
      FileRecordRemove(id, 0);
    }
    g_fileOpenNewId = -1;
    return giveUp(e);
  }
  if (OpenFileRec* r = FileLookup(id)) {
    r->reserveHandle = h;
    r->reserveHeld = 1;
  }
  int first = FileFirstSheet(id);
  SheetBitsClear(first, 1);
  // The file's window block says how its window looks from the start.
  WindowBlockApplyCurrent(first);
  return WorksheetWindowsNotify(kNotifyNewSheet, first);
}

int fileNew(const char* name, int placement) {
  if (!name) return kMsgNoSuchFile;
  if (std::strlen(name) > size_t(kPathTextMax)) return 9333;
  if (WorksheetWindowCount() >= WorksheetWindowLimit()) return kMsgWindowLimit;
  if (int e = PathSetParts(&CurrentFilePath, name, WorkingDirText(), SaveExtensionAddress())) return e;
  const uint16_t event = placement == kPlaceBefore ? kEventFileNew : kEventFileNewAfter;
  NewEventArgs args{CurrentFilePath.text, kWksKindContainer};
  int before = RaiseEvent(event, &args);
  if (before != 0) return before == 1 ? 0 : before;
  int r = 0;
  if (int c = FileHandlesEnsure()) {
    r = OsErrorToMessage(uint16_t(c));
  } else {
    r = FileNewCreate(placement);
    if (r == kMsgMemoryFull) UndoRestoreView();
  }
  // A file that was not made has no after-event: no watcher is told of a
  // file that is not there.
  if (r != 0) {
    FileHandlesRelease();
    return r;
  }
  FileHandlesRelease();
  if (g_fileOpenNewId >= 0) OleDocRegister(g_fileOpenNewId);
  int shown = ViewEventListener(event, 1, r, &CurrentFilePath, kWksKindContainer);
  int answer = RaiseEventAfter(event, shown, &args);
  WorksheetWindowOpenFlagSet();
  return answer;
}

}  // namespace

int FileNew(const char* name) { return fileNew(name, kPlaceBefore); }
int FileNewAfter(const char* name) { return fileNew(name, kPlaceAfter); }

int FileWhatIfDefaults(int16_t id) {
  const char* marker = TextById(10869);
  if (int e = FileSetRec28Dword(id, marker && marker[0] ? uint8_t(marker[0]) : 0)) return e;
  if (int e = FileSetRec28Word(id, 0)) return e;
  for (int i = 0; i < 3; ++i)
    if (int e = FileSetWhatIfWord(id, i, 0)) return e;
  return 0;
}

int DataStateReset() {
  const int16_t id = CurrentFile();
  if (int e = SortOrderListClear(id)) return e;
  int e = FileSetRec33Value(id, 0);
  if (e == kUndoNotRecorded) e = 0;
  if (e == 0) MessageSlotClear(3);
  return e;
}

int SessionReset() {
  WorksheetWindowOpenFlagSet();
  int before = RaiseEvent(kEventSessionReset);
  int view = ViewEventListener(kEventSessionReset, 0, before, nullptr, 0);
  if (before != 0) return before == 1 ? 0 : before;
  if (view != 0) return view == 1 ? 0 : view;
  WindowsDisplayFreeze();
  int r = WorksheetWindowsCloseAll();
  // The charts stop watching their ranges before the cells and files they
  // watch go.
  if (r == 0) r = ChartWatchesRemoveEverywhere();
  if (r == 0) {
    ExchangeReleaseFile(kAllFiles);
    MessageSlotClear(2);
    r = DataStateReset();
  }
  if (r == 0) r = SheetsAttrClearEvent(0, LastSheetOfAll());
  if (r == 0) {
    // Every sheet's cells go with their files: the untitled file starts on
    // an empty sheet and no formula refers to what was there.
    // The cells add-ins watch go with them; the sheets they watch stay.
    AddinWatchesSessionReset(0);
    r = FileSheetsRemove(kAllFiles, 0, kSheetsMax, 0);
    AddinWatchesSessionReset(1);
    if (r == 0) forgetUndoOfRemovedCells();
  }
  if (r == 0) {
    r = RecalcStateReset();
    // Every file goes, its reservation with it; one untitled file stays.
    if (r == 0) r = FileListReset(1);
  }
  if (r == 0) {
    // The closed files' range names, hidden ranges and placeholders go
    // with them, once the files have dropped their own uses: the untitled
    // file takes the first file id again and would inherit them.
    r = NameDictFree(&g_rangeNameDict);
    if (r == 0) forgetUndoOfRemovedCells();
  }
  if (r == 0) {
    SheetBitsClear(0, kSheetsMax);
    r = WorksheetWindowFirstCreate();
  }
  if (r == 0) {
    // The window left shows the new untitled file, under the untitled
    // title rather than the name of the file that was closed.
    const int16_t untitled = CurrentFile();
    CurrentWindowTitleSet(FileTitleText(untitled), untitled, 0);
    // The display dropped every sheet's records before the reset; the
    // untitled file gets its own format set and records now, in the new
    // window, instead of keeping the closed file's set under the same id.
    r = ViewEventListener(kEventSessionReset, 1, 0, nullptr, 0);
  }
  if (r == kMsgMemoryFull) UndoRestoreView();
  // The untitled file is the OLE server's document in place of the files
  // that went.
  if (r == 0) OleDocRegister(CurrentFile());
  WindowsDisplayThaw();
  int told = WorksheetWindowsNotify(kNotifyReset, 0);
  if (r != 0) return r;
  return RaiseEventAfter(kEventSessionReset, told);
}

int FileCloseRange(const RangeDesc* range) {
  if (!range) return kMsgNoSuchFile;
  const int16_t id = FileBySheet(int(CellAddrSheet(range->start)));
  if (!FileIdExists(id)) return kMsgNoSuchFile;
  if (FileCount() == 1) return SessionReset();
  const int first = FileFirstSheet(id);
  const int count = FileSheetCount(id);
  if (CurrentFile() != id) FileGoTo(id);
  PathObj name;
  PathClear(&name);
  FileGetNameText(id, &name);
  struct {
    uint16_t first, last, count;
    const char* name;
  } args{uint16_t(first), uint16_t(first + count - 1), uint16_t(count), name.text};
  int before = RaiseEvent(kEventFileClose, &args);
  int view = ViewEventListener(kEventFileClose, 0, before, &name, uint32_t(id));
  if (before != 0) return before == 1 ? 0 : before;
  if (view != 0) return view == 1 ? 0 : view;
  if (before == 0) ExchangeReleaseFile(id);
  // The steps that can fail come before the cells go, so that a failed
  // close leaves the file open with everything in it. Other files'
  // formulas that name the file's ranges or names go on naming them
  // through what those files keep of it; its own names go with it.
  // Journalled first, so that an undo ends by giving the file its window.
  int r = FileWindowReturnRecord(id);
  if (r == 0) r = FileNamesRemoveAll(id);
  if (r == 0) r = FileWindowsClose(id);
  if (r == 0) {
    // The record's release gives the reservation back and frees the file's
    // own state; its sheets leave the run.
    r = FileRecordClose(id);
  }
  // The windows of the files after it keep showing their own sheets, under
  // the numbers those sheets have now.
  if (r == 0) r = FileSheetsRemovedView(first, count);
  if (r == 0) {
    // The cells of its sheets go, and the later files' sheets move down in
    // the engine as they just did in the file list; references into the
    // closed sheets become deleted references.
    // The journal keeps them, with the file's record, names and window,
    // for an undo to bring the whole file back.
    r = FileSheetsRemove(id, unsigned(first), unsigned(count), 0);
  }
  if (r == 0) r = SheetsAttrDelete(unsigned(first), unsigned(count));
  if (r != 0) UndoRestoreView();
  WindowLayerSettle();
  r = RaiseEventAfter(kEventFileClose, r, &args);
  int told = WorksheetWindowsNotify(kNotifyClosed, first);
  return r ? r : told;
}

int FileCloseNameResolve(const char* name) {
  if (!name || !name[0]) return kMsgNoSuchFile;
  if (std::strlen(name) > size_t(kPathTextMax)) return 9333;
  char untitled[64] = "";
  MessageText(kTextUntitledName, untitled, sizeof untitled);
  PathObj path;
  PathClear(&path);
  if (StrCompareNoCase(name, untitled) != 0) {
    if (PathApplyExtension(name, &path, nullptr, 0) != 0) {
      if (int e = PathSetParts(&path, name, WorkingDirText(), SaveExtensionAddress())) return e;
    }
  }
  int16_t id = -1;
  if (FileOpenIdByPath(&path, &id)) {
    g_fileToClose = id;
    return 0;
  }
  // Once more as typed, without an extension of its own.
  PathObj bare;
  if (PathSetParts(&bare, name, WorkingDirText(), nullptr) == 0 && !PathIsEmpty(&bare)) {
    PathSetComponents(&bare, nullptr, "", 1);
    if (FileOpenIdByPath(&bare, &id)) {
      g_fileToClose = id;
      return 0;
    }
  }
  return kMsgNoSuchFile;
}
