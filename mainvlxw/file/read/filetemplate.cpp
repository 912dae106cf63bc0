// A new untitled file made from a template: the template is read like any
// worksheet file, in the placement asked for, and the file it becomes takes
// a new name of its own, so that a save never writes over the template.
#include <win/dos.h>

#include <cstring>

#include "file_neighbours.h"
#include "filedlg.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fileopen.h"
#include "fileops.h"
#include "filesave.h"
#include "openfile.h"
#include "ritext.h"
#include "wksread.h"
#include "workdir.h"

namespace {

constexpr uint16_t kTextExtSave = 3331, kTextExtTemplate = 3407;
constexpr uint16_t kMsgNameTooLong = 9333;
constexpr uint16_t kMsgPasswordCancelled = 9351;
// The document-information texts a copy does not inherit (revisions, last
// revisor, author).
constexpr int kInheritedNot[] = {4, 5, 9};

int createMessage(int c) {
  const int m = OsErrorToMessage(uint16_t(c));
  return (m == kMsgNoSuchFile || m == 9252 || m == 9438) ? kMsgBadHandle : m;
}

void nowStamp(uint16_t date[3], uint16_t time[3]) {
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  date[0] = uint16_t(now.year - 1900), date[1] = now.month, date[2] = now.day;
  time[0] = now.hour, time[1] = now.minute, time[2] = now.second;
}

// The template that is open itself keeps its record; while the template is
// read again its record goes by the new name, so the open step does not
// refuse the template as a file already open.
struct OpenTemplate {
  int16_t id = -1;
  PathObj path;
  void restore() {
    if (id >= 0 && FileLookup(id) != nullptr) FileSetPath(id, &path);
    id = -1;
  }
};

}  // namespace

int FileNewFromTemplate(const char* templateName, const char* newName, int placement) {
  if (templateName == nullptr || templateName[0] == 0) return kMsgNoSuchFile;
  if (std::strlen(templateName) > size_t(kPathTextMax) || (newName && std::strlen(newName) > size_t(kPathTextMax)))
    return kMsgNameTooLong;
  FileIoStateReset();
  char saveExt[16] = "", templateExt[16] = "";
  MessageText(kTextExtSave, saveExt, sizeof saveExt);
  MessageText(kTextExtTemplate, templateExt, sizeof templateExt);
  char name[sizeof(PathObj::text)] = "";
  if (newName == nullptr) {
    if (int e = FileNameNumbered(name, saveExt)) return e;
  } else {
    std::strncpy(name, newName, sizeof name - 1);
  }
  PathObj target;
  if (int e = PathSetParts(&target, name, WorkingDirText(), SaveExtensionAddress())) return e;
  if (newName != nullptr && PathExists(&target) == 0) return kMsgFileExists;
  int16_t open = -1;
  if (FileOpenIdByPath(&target, &open)) return kMsgFileOpenHere;

  // The new name is taken on disk at once, so that no other copy takes it
  // while the template is read.
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenReserve(&target, &h, 1) != 0) {
    FileHandleCloseReserve(&h);
    FileHandleSetClosed(&h);
    if (int x = FileOpenExclusive(&target, &h, 0)) return createMessage(x);
  }
  FileHandleCloseAny(&h);
  auto giveUp = [&](int e) {
    FileDelete(&target);
    return e;
  };

  const char* dir = TemplateDirText[0] ? TemplateDirText : WorkingDirText();
  PathObj source;
  if (int e = PathSetParts(&source, templateName, dir, templateExt)) return giveUp(e);
  OpenTemplate kept;
  if (FileOpenIdByPath(&source, &kept.id)) {
    PathCopy(&kept.path, &source);
    FileSetPath(kept.id, &target);
  } else {
    kept.id = -1;
  }
  int r = FileOpenStep(placement == kPlaceRetrieve ? 1 : 0, source.text);
  if (r == kOpenStepHeld) {
    // A template that asks for a password cannot be used without it.
    FileOpenCurrentClose();
    kept.restore();
    return giveUp(FilePasswordProbe(&source, 0) ? kMsgPasswordCancelled : 0);
  }
  if (r != 0) {
    kept.restore();
    return giveUp(r);
  }
  PathCopy(&g_fileOpen.sourcePath, &target);
  r = placement == kPlaceBefore ? FileOpenBefore(nullptr, nullptr)
      : placement == kPlaceAfter ? FileOpenAfter(nullptr, nullptr)
                                 : FileRetrieve(nullptr, nullptr);
  const int16_t id = g_fileOpenNewId;
  OpenFileRec* rec = r == 0 ? FileLookup(id) : nullptr;
  if (rec == nullptr) {
    FileOpenCurrentClose();
    kept.restore();
    return giveUp(r != 0 ? r : kMsgBadHandle);
  }
  kept.restore();
  // The template's own handle (its reservation, when the step took one)
  // goes; the new file holds the new name.
  if (rec->reserveHeld && FileHandleValue(&rec->reserveHandle) == FileHandleValue(&CurrentFileHandle)) {
    FileHandleSetClosed(&rec->reserveHandle);
    rec->reserveHeld = 0;
  }
  g_fileReopenFlag = 0;
  FileOpenCurrentClose();
  if (int e = FileSetPath(id, &target)) return e;
  rec = FileLookup(id);
  FileHandleRec reserve;
  FileHandleSetClosed(&reserve);
  if (FileOpenReserve(&target, &reserve, 0) == 0) {
    rec->reserveHandle = reserve;
    rec->reserveHeld = 1;
  }
  for (int type : kInheritedNot) DocInfoStoreText(id, type, nullptr);
  DocInfoBlock* info = DocInfoRecord(id);
  rec->openDescription = nullptr;
  rec->revisionCount = 0;
  rec->diskSize = 0;
  rec->saved = 0;
  nowStamp(rec->diskDate, rec->diskTime);
  if (info != nullptr) {
    info->revised = DocInfoTime{};
    DocInfoStamp(info, 7);
    info->editMinutes = 0;
    info->revisions = 0;
  }
  FileWindowTitleSet(0, id);
  return 0;
}
