// Opening a worksheet file before or after the current file. The open step
// has completed the name, read the header and opened the file for reading
// (reserving it when it could); here the file gets its open-file record,
// its sheets and a window of its own, and the record reader reads it in.
#include <cstring>

#include "events.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fileopen.h"
#include "fileops.h"
#include "filesave.h"
#include "openfile.h"
#include "view.h"
#include "wksread.h"

namespace {

constexpr uint16_t kEventOpenAfter = 28, kEventOpenBefore = 29;
constexpr int kPlaceBefore = 0, kPlaceAfter = 1;

struct OpenEventArgs {
  const char* path;
  uint16_t kind;
};

int openLoad(int placement) {
  if (int e = WindowLayerPrepare()) return e;
  if (LastSheetOfAll() >= kSheetsMax - 1) return kMsgSheetLimit;
  const int count = FileOpen.sheetCount > 0 ? FileOpen.sheetCount : 1;
  FileOpenDesc desc{};
  PathCopy(&desc.path, &CurrentFilePath);
  desc.revisionCount = FileOpen.revisionCount;
  desc.diskSize = FileOpen.diskSize;
  std::memcpy(desc.diskDate, FileOpen.diskDate, sizeof desc.diskDate);
  std::memcpy(desc.diskTime, FileOpen.diskTime, sizeof desc.diskTime);
  FileHandleSetClosed(&desc.reserveHandle);
  if (int e = FileRecordCreate(&desc, placement)) return e;
  PathObj probe;
  PathCopy(&probe, &CurrentFilePath);
  int16_t id = -1;
  FileFindByPath(&probe, &id);
  if (FileLookup(id) == nullptr) return kMsgBadHandle;
  const int first = FileFirstSheet(id);
  // The record is made with one sheet; the file's others follow it.
  int r = count > 1 ? SheetRunInsert(first, count - 1) : 0;
  if (r == 0) r = WorksheetWindowForFile(id);
  if (r == 0) {
    // The header was read by the open step: the reader starts again at
    // the file's beginning.
    if (FileSeek(FileHandleValue(&CurrentFileHandle), 0, 0) != 0) r = kMsgReadDamaged;
  }
  if (r == 0) r = WksReadFile(&CurrentFileHandle, id, first, count);
  if (r != 0) {
    FileWindowsClose(id);
    FileRecordRemove(id, 0);
    return r;
  }
  if (OpenFileRec* rec = FileLookup(id); rec != nullptr && FileOpen.reserveObtained) {
    // The reservation the open step took stays with the file; closing the
    // step's handle afterwards gives up only the read's lock.
    rec->reserveHandle = CurrentFileHandle;
    rec->reserveHeld = 1;
    FileReopenFlag = 1;
  }
  FileWindowTitleSet(0, id);
  // The window was made before its cells were read: it is drawn again.
  ViewFullRefresh();
  return 0;
}

int openPlain(int placement, uint16_t event) {
  if (WorksheetWindowCount() >= kWindowLimit) return kMsgWindowLimit;
  OpenEventArgs args{CurrentFilePath.text, 0};
  const int before = RaiseEvent(event, &args);
  if (before != 0) return before == 1 ? 0 : before;
  int r = 0;
  if (int c = FileHandlesEnsure()) {
    r = OsErrorToMessage(uint16_t(c));
  } else {
    r = openLoad(placement);
    FileHandlesRelease();
  }
  const int after = RaiseEventAfter(event, r, &args);
  WorksheetWindowOpenFlagSet();
  if (r != 0) return r;
  return after == 1 ? 0 : after;
}

}  // namespace

int FileOpenBefore(const char*, const char*) { return openPlain(kPlaceBefore, kEventOpenBefore); }
int FileOpenAfter(const char*, const char*) { return openPlain(kPlaceAfter, kEventOpenAfter); }
