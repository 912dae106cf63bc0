// Reservation, seal and erase services of the current file (the target of
// the reading state), and the two small answers of the open command about
// the file description.
//
// A seal password is kept in the open-file record only (16 bytes); it is
// never written to a log or a message.
#include <cstring>

#include "command.h"
#include "events.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "fileopen.h"
#include "fileops.h"
#include "filesave.h"
#include "mbcs.h"
#include "openfile.h"
#include "panelmenu.h"
#include "ritext.h"
#include "view.h"
#include "viewkeys.h"
#include "wksread.h"

uint16_t g_fileEraseKind = 0;

namespace {

constexpr int kPasswordBytes = 16;
constexpr int kSealFlag = 0;
constexpr int kSealReservation = 1;

int16_t currentFile() { return g_wksRead.targetFile; }

// A change of protection shows the file as changed.
int marked(int r) {
  if (r == 0) SheetMarkChangedFar(FileFirstSheet(currentFile()));
  return r;
}

// The password as the record keeps it: at most 16 bytes, the rest zero.
void passwordCut(const char* in, char out[kPasswordBytes + 1]) {
  std::memset(out, 0, kPasswordBytes + 1);
  if (in) std::strncpy(out, in, kPasswordBytes);
}

int sealed(uint16_t value, const char* password, int which) {
  char pw[kPasswordBytes + 1];
  passwordCut(password, pw);
  int r = FileSetSealed(currentFile(), value, pw, which);
  std::memset(pw, 0, sizeof pw);
  return marked(r);
}

}  // namespace

int FilePasswordAbsentCode() { return g_currentPasswordFlag ? 0 : 2; }

int FileReservationFreeCode() {
  return (g_fileOpen.reserveObtained == 0 && FileGetReserveType(currentFile()) != 0) ? 2 : 0;
}

int FileReserveTypeSet() { return marked(FileSetReserveType(currentFile(), 1)); }
int FileReserveTypeClear() { return marked(FileSetReserveType(currentFile(), 0)); }

int FileSealWithPassword(const char* password) { return sealed(1, password, kSealFlag); }
int FileSealSet(const char* password) { return sealed(1, password, kSealReservation); }
int FileUnsealWithPassword(const char* password) { return sealed(0, password, kSealFlag); }

int FileReservationGet() {
  const int16_t id = currentFile();
  if (FileGetReserveFlag(id)) return kMsgReservationHeld;
  PathObj path;
  PathClear(&path);
  FileGetNameText(id, &path);
  if (PathIsEmpty(&path)) return kMsgNoNameToReserve;
  ModeIndicatorSet(0);
  if (int e = FileReservation(id, 1, 0)) return e;
  FileStatRec st;
  if (int c = PathStatInfo(&st, &path)) return OsErrorToMessage(uint16_t(c));
  uint16_t date[3], time[3];
  FileGetDiskDate(id, date);
  FileGetDiskTime(id, time);
  const uint16_t nowDate[3] = {st.year, st.month, st.day};
  const uint16_t nowTime[3] = {st.hour, st.minute, st.second};
  if (std::memcmp(date, nowDate, sizeof date) != 0 || std::memcmp(time, nowTime, sizeof time) != 0) {
    // Another copy wrote the file since this one read it: saving would
    // throw that work away.
    FileReservation(id, 0, 0);
    return kMsgChangedOnDisk;
  }
  FileWindowTitleSet(0, id);
  return 0;
}

int FileReservationRelease() {
  const int16_t id = currentFile();
  if (!FileGetReserveFlag(id)) return kMsgNotReservedHere;
  int r = FileReservation(id, 0, 0);
  if (r == 0) FileWindowTitleSet(0, id);
  return r;
}

void FileEraseKindSet() {
  // The command tree calls this once the item is chosen: the highlighted
  // item is the choice.
  int item = PanelMenuChosen();
  if (item >= 0 && item <= 3) g_fileEraseKind = uint16_t(item);
}

int FileEraseOnDisk(const char* name) {
  if (!name) return kMsgNoSuchFile;
  if (std::strlen(name) > size_t(kPathTextMax)) return 9333;
  char ext[16] = "";
  if (!std::strchr(name, '.')) {
    switch (g_fileEraseKind) {
      case 0: MessageText(3331, ext, sizeof ext); break;
      case 1: MessageText(3338, ext, sizeof ext); break;
      case 2: break;
      default: MessageText(3349, ext, sizeof ext); break;
    }
  }
  PathObj path;
  if (int e = PathApplyExtension(name, &path, ext, 1)) return e;
  int16_t id = -1;
  if (FileOpenIdByPath(&path, &id) && FileGetReserveFlag(id)) return kMsgEraseRefused;
  if (PathExists(&path) != 0) return kMsgNoSuchFile;
  struct {
    const char* path;
    uint32_t kind;
  } args{path.text, g_fileEraseKind};
  int hooks = RaiseEvent(kEventFileErase, &args);
  int view = ViewEventListener(kEventFileErase, 0, hooks, &path, g_fileEraseKind);
  if (hooks != 0 || view != 0) {
    int combined = hooks | view;
    return combined == 1 ? 0 : combined;
  }
  int deleted = FileDelete(&path) ? kMsgEraseRefused : 0;
  int shown = ViewEventListener(kEventFileErase, 1, deleted, &path, g_fileEraseKind);
  int after = RaiseEventAfter(kEventFileErase, shown, &args);
  // A failed delete is never reported as done, whatever the listeners say.
  return deleted | shown | after;
}
