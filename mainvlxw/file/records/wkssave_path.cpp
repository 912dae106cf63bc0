// Saving worksheet files: the fronts (the current file, the save-all run,
// described saves, extracts), the common body that chooses the writer from
// the target's extension and guards the target with its reservation, and
// the update of the open-file record afterwards.
//
// Nothing is ever written over the file being replaced. The walk goes into
// a temporary sibling that takes the target's name only once it is whole
// (FileSafeCommit), with this copy's reservation handed over for the swap.
// A failed writer, a full disk or a killed program leaves the old file as
// it was, reservation and all; a backup (mode 2) is kept as part of the
// same commit.
//
// A kind-4098 file ends in its container: the walk's header writer opens it
// on the current file, so the temporary file is the current file while it
// is written; the records go into the container's value, the extended
// objects follow, and closing the container writes its table of contents
// and its label at the end before the file is cut at its position.
#include <cstring>
#include <initializer_list>

#include "changemap.h"
#include "bento.h"
#include "docinfo.h"
#include "fmtside.h"
#include "events.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "fileops.h"
#include "filerec_neighbours.h"
#include "filesave.h"
#include "links.h"
#include "mbcs.h"
#include "openfile.h"
#include "recalc.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wkssave.h"

namespace {

// The current worksheet file for the length of one save: the file being
// written, with no container yet; whatever was current before (a file being
// read, with its container) is put back afterwards as it was.
struct CurrentFileSwap {
  CurrentFileKept kept;
  CurrentFileSwap(const FileHandleRec& h, const PathObj* p) {
    CurrentFileHandle = h;
    PathCopy(&CurrentFilePath, p);
    CurrentContainerForget();
    CurrentValuePosition = 0;
  }
};

// Writers chosen by the target's extension.
enum class Writer { kCurrent, kOlder, kTranslator };

constexpr const char* kExtNoLocalFile = "MX4";
constexpr const char* kExtSharedDocument = "SU4";
// The step code of event 736 when a watcher took a "SU4" save over.
constexpr int kStepSharedTakenOver = 5;
// The journal's answer when it records nothing (off or idle): success.
constexpr int kUndoNotRecorded = 9491;

bool extIs(const PathObj* p, uint16_t text) {
  char ext[kPathTextMax + 1], want[16];
  PathGetPart(ext, p, kPartExt);
  MessageText(text, want, sizeof want);
  return want[0] && StrCompareNoCase(ext, want) == 0;
}
bool extIsLiteral(const PathObj* p, const char* want) {
  char ext[kPathTextMax + 1];
  PathGetPart(ext, p, kPartExt);
  return StrCompareNoCase(ext, want) == 0;
}
bool extIsAny(const PathObj* p, std::initializer_list<uint16_t> texts) {
  for (uint16_t t : texts)
    if (extIs(p, t)) return true;
  return false;
}
bool isTranslatorExt(const PathObj* p) { return extIsAny(p, {3393, 3398}); }

struct Choice {
  Writer writer;
  uint16_t kind;
  bool formatsInFile;   // set (else left as it was)
  bool noLocalFile;
};

Choice chooseWriter(const PathObj* target, uint16_t decided) {
  if (isTranslatorExt(target)) return {Writer::kTranslator, decided, false, false};
  if (extIs(target, 3329)) return {Writer::kOlder, kWksKindOlder, false, false};
  if (extIs(target, 3330)) return {Writer::kCurrent, decided ? decided : kWksKindPlain, false, false};
  if (extIsAny(target, {3328, 3331, 3332, 3333, 3356}))
    return {Writer::kCurrent, decided ? decided : kWksKindContainer, true, false};
  if (extIsLiteral(target, kExtNoLocalFile)) return {Writer::kCurrent, kWksKindContainer, true, true};
  return {Writer::kCurrent, kWksKindContainer, false, false};
}

bool onDisk(const PathObj* p) {
  FileStatRec st;
  return !PathIsEmpty(p) && PathStatInfo(&st, p) == 0;
}

int classMessage(int c) {
  int m = OsErrorToMessage(uint16_t(c));
  return (m == 9252 || m == 9438) ? kMsgBadHandle : m;
}

// The walk, the document information and the extended objects into the
// sibling of the safe replacement; the container is closed on it.
int writeCurrentKind(FileSafeSave* safe, const PathObj* target, int16_t id, int withDocInfo) {
  CurrentFileSwap current(safe->handle, target);
  BentoErrorClass = 0;
  WksPasswordStateLoad(id);
  int r = FileWriteBuffered(&safe->handle, WksSaveWalkEntry);
  // Nothing of the key stays in the cipher state after the save; the file
  // keeps its own copy in its open-file record.
  WksPasswordClear();
  // The formatting layer writes the saved sheets' format data (into the
  // container when the file keeps its formats there, else beside it), with
  // the container's error state its own. Format data that could not be
  // written fails the save, so the file on disk stays whole as it was
  // rather than losing its formats under a report of success; a layer that
  // refused a side-file kind has told the user so itself (-1). Then the
  // document information goes into the container after the records; a kind
  // without a container only learns whether some was lost.
  if (r == 0 && withDocInfo) {
    BentoErrorClass = 0;
    const int formats = FormatSideFileSave(nullptr);
    if (formats > 0) r = formats;
  }
  if (r == 0 && withDocInfo) r = DocInfoWrite();
  if (r == 0 && CurrentContainer) {
    // The values of other programs that the file came in with.
    const OpenFileRec* rec = FileLookup(id);
    r = ExtendedObjectsWrite(rec != nullptr ? static_cast<const ExtendedObjectNode*>(rec->extendedObjects) : nullptr);
  }
  FileContainerClose(&safe->handle);
  if (r == 0 && BentoErrorClass != 0) r = OsErrorToMessage(BentoErrorClass);
  return r;
}

struct SaveEventArgs {
  const char* path;
  uint16_t mode;
  uint16_t firstSheet, lastSheet;
  uint16_t kind;
  int* result;
  uint16_t savingOver;
  int16_t file;
};

// A save into the memory image that the OLE server code set up: the
// records go into the image as the one flat sequence it holds (the current
// kinds' records without a container, or the older kind), between the
// events of any save. Nothing on disk is created, reserved or replaced,
// and the file keeps its own reservation.
int saveIntoImage(int16_t id, uint16_t mode, const PathObj* target) {
  Choice ch = chooseWriter(target, g_fileSaveNext.kind);
  if (ch.writer == Writer::kOlder && (FileSheetCount(id) > 1 || FileGetSealFlag(id))) return kMsgOlderKindRefused;
  const bool older = ch.writer == Writer::kOlder;
  const uint16_t kind = older ? kWksKindOlder : kWksKindPlain;
  RecalcNow(0);
  if (int e = WksSaveStateForFile(id, kind)) return e;
  if (!older)
    if (int e = SaveFormatsPrepare(id)) return e;
  int eventResult = 0;
  SaveEventArgs args{target->text, mode, uint16_t(FileFirstSheet(id)), uint16_t(FileLastSheet(id)), kind,
                     &eventResult, 1, id};
  int before = RaiseEvent(kEventFileSave, &args);
  if (before != 0) return before == 1 ? 0 : before;
  FileHandleRec none;
  FileHandleSetClosed(&none);
  int r = 0;
  {
    CurrentFileSwap current(none, target);
    WksPasswordStateLoad(id);
    r = older ? OlderKindWrite(&none) : FileWriteBuffered(&none, WksSaveWalkEntry);
    WksPasswordClear();
  }
  if (r == 0) {
    DocInfoStamp(DocInfoRecord(id), 10);
    if (int e = FileSetChanged(id, 0); e != 0 && e != kUndoNotRecorded) {
      UndoRestoreView();
      r = e;
    }
  }
  if (r == 0) FileSetSavedFlag(id, 1);
  if (r == 0) r = RaiseEventAfter(kEventFileSave, r, &args);
  SheetBitsClear(FileFirstSheet(id), FileLastSheet(id) - FileFirstSheet(id) + 1);
  return r ? r : g_fileIoPendingMessage;
}

}  // namespace

uint16_t g_fileIoPendingMessage = 0;
FileSaveTarget g_fileSaveNext{-1, {}, 0, nullptr, 0};

void FileSaveTargetSet(const PathObj* path) {
  g_fileSaveNext.pathGiven = path ? 1 : 0;
  if (path) PathCopy(&g_fileSaveNext.path, path);
}
PathObj g_fileExtractTarget{};

int FileIoPendingMessageSet() {
  g_fileIoPendingMessage = kMsgDocInfoNotStored;
  return 0;
}

int WksSaveToPath(int16_t id, const PathObj* path, uint16_t kind) {
  g_fileIoPendingMessage = 0;
  const bool older = kind == kWksKindOlder;
  if (older && (FileSheetCount(id) > 1 || FileGetSealFlag(id))) return kMsgOlderKindRefused;
  if (int e = WksSaveStateForFile(id, kind)) return e;
  if (!older)
    if (int e = SaveFormatsPrepare(id)) return e;
  FileSafeSave safe{};
  if (int c = FileSafeBegin(path, &safe)) return OsErrorToMessage(uint16_t(c));
  int r = older ? OlderKindWrite(&safe.handle) : writeCurrentKind(&safe, path, id, 1);
  if (r != 0) {
    FileSafeAbort(&safe);
    return r;
  }
  if (int e = FileSafeCommit(&safe, nullptr, nullptr)) return e;
  return g_fileIoPendingMessage;
}

int FileSavedRecordUpdate(int16_t id, int adoptPath, const PathObj* path) {
  FileStatRec st{};
  int statFailed = PathStatInfo(&st, path);
  if (adoptPath) {
    if (FileSetPath(id, path)) return kMsgMemoryFull;
  }
  OpenFileRec* r = FileLookup(id);
  if (!r) return 0;
  r->reserveHeld = 1;
  r->containerWord1 = r->containerWord2 = 0;
  if (!(extIsLiteral(path, kExtNoLocalFile) || g_fileSaveState.described)) {
    // The open description belongs to a described save only.
    if (r->openDescription) {
      MemFree(r->openDescription, kOpenDescriptionBytes);
      r->openDescription = nullptr;
    }
  }
  if (g_fileSaveState.described) {
    // A described save keeps no disk stamp of its own: 1 January 1900,
    // 12:00:00, size 0.
    r->diskSize = 0;
    r->diskDate[0] = 0, r->diskDate[1] = 1, r->diskDate[2] = 1;
    r->diskTime[0] = 12, r->diskTime[1] = 0, r->diskTime[2] = 0;
  } else if (statFailed == 0) {
    r->diskSize = st.size;
    r->diskDate[0] = st.year, r->diskDate[1] = st.month, r->diskDate[2] = st.day;
    r->diskTime[0] = st.hour, r->diskTime[1] = st.minute, r->diskTime[2] = st.second;
  }
  return 0;
}

int FileSaveDocument(uint16_t mode) {
  const int16_t id = g_fileSaveNext.file;
  OpenFileRec* rec = FileLookup(id);
  if (!rec) return kMsgBadHandle;
  PathObj target;
  PathCopy(&target, &g_fileSaveNext.path);
  g_fileIoPendingMessage = 0;

  // 1. A save into a memory image has no automatic form; one set up with a
  // kept path saves under that path.
  if (FileMemImage.mode && g_fileSaveState.autoSave) return kMsgBadHandle;
  if (FileSaveModeWord() & kSaveModeKeptPath) {
    if (g_fileSaveState.autoSave) return kMsgBadHandle;
    PathCopy(&target, &g_fileSaveKeptPath);
  }
  if (FileMemImage.mode) return saveIntoImage(id, mode, &target);

  // 2. The automatic save's backup and the name of an untitled file.
  if (g_fileSaveState.autoSaveOn) {
    if (mode == kSaveModePlain || mode == kSaveModeReplace) FileSetSaveWord(id, 0);
    if (g_fileSaveState.autoSaveDue) {
      if (rec->path && onDisk(rec->path) && PathEqual(rec->path, &target) && !FileGetSaveWord(id) &&
          !FileHandleIsClosed(&rec->reserveHandle)) {
        if (int e = FileBackup(&rec->reserveHandle, rec->path)) return e;
        FileSetSaveWord(id, 1);
      }
      if (PathIsDefaultName(&target) && !onDisk(&target)) {
        if (AutoSaveAskName(id, &target)) return kMsgNamingCancelled;
      }
    }
  }

  // 3. What the file had before, for a new name.
  const uint16_t oldReserved = rec->reserveHeld;
  FileHandleRec oldHandle = rec->reserveHandle;
  const uint32_t oldSize = rec->diskSize;
  PathObj oldPath;
  PathClear(&oldPath);
  if (rec->path) PathCopy(&oldPath, rec->path);

  int16_t openId = -1;
  const bool newName = !FileOpenIdByPath(&target, &openId);
  const bool noLocalFile = extIsLiteral(&target, kExtNoLocalFile);
  bool savingOver = false;
  bool created = false;
  FileHandleRec reservation;
  FileHandleSetClosed(&reservation);

  auto dropCreated = [&]() {
    if (!created) return;
    FileHandleCloseReserve(&reservation);
    FileStatRec st;
    if (PathStatInfo(&st, &target) == 0 && st.size == 0) FileDelete(&target);
    created = false;
  };

  if (newName) {
    // 4. Saving under a new name: the old name's undo first, then the new
    // file made and reserved.
    if (!(rec->path && extIsLiteral(rec->path, kExtNoLocalFile)) &&
        extIsAny(&target, {3331, 3330, 3407, 3393, 3398, 3329})) {
      FileSetOpenParam(id, nullptr);
    }
    // An undo takes the old name's reservation again.
    if (rec->reserveHeld) {
      const int ue = FileReservationUndoSave(id, 1);
      if (ue != 0 && ue != kUndoNotRecorded) {
        UndoRestoreView();
        return ue;
      }
    }
    FileRenameUndo u{};
    u.id = id;
    u.pathPresent = rec->path && !PathIsEmpty(rec->path) ? 1 : 0;
    u.oldPath = nullptr;
    if (u.pathPresent) {
      u.oldPath = static_cast<PathObj*>(MemAllocZero(sizeof(PathObj)));
      if (!u.oldPath) return kMsgMemoryFull;
      PathCopy(u.oldPath, rec->path);
      u.oldPathSize = sizeof(PathObj);
    }
    std::memcpy(u.diskDate, rec->diskDate, sizeof u.diskDate);
    std::memcpy(u.diskTime, rec->diskTime, sizeof u.diskTime);
    int ue = UndoSaveBlock(kUndoFileRenamed, &u, sizeof u);
    if (ue != 0) {
      // Not recorded (undo off, or a failure): the copy has no owner.
      if (u.oldPath) MemFree(u.oldPath, sizeof(PathObj));
      if (ue != kUndoNotRecorded) {
        UndoRestoreView();
        return ue;
      }
    }
    if (!noLocalFile) {
      if (int c = FileOpenReserve(&target, &reservation, 1)) return classMessage(c);
      created = true;
    }
  } else {
    // 5. Saving over an open file (normally the file itself).
    savingOver = true;
    if (openId != id) return kMsgFileOpenHere;
    if (!noLocalFile) {
      const bool there = onDisk(&target);
      if (!there && rec->reserveHeld) {
        FileHandleCloseReserve(&rec->reserveHandle);
        rec->reserveHeld = 0;
      }
      if (there && !rec->reserveHeld) return kMsgNotReservedHere;
      if (!there) {
        if (int e = FileReservation(id, 1, 1)) return e;
        FileUntitledIndicatorClear(id);
      }
      reservation = rec->reserveHandle;
    }
  }

  // 6. The writer and kind by the extension.
  Choice ch = chooseWriter(&target, g_fileSaveNext.kind);
  if (ch.formatsInFile) g_fileSaveState.formatsInFile = 1;
  if (ch.writer == Writer::kOlder) {
    if (FileSheetCount(id) > 1 || FileGetSealFlag(id)) {
      dropCreated();
      return kMsgOlderKindRefused;
    }
  }

  // 7. Nothing pending in the values written.
  RecalcNow(0);

  int r = 0;
  if (ch.writer == Writer::kCurrent) {
    if (int e = WksSaveStateForFile(id, ch.kind)) r = e;
    if (r == 0) r = SaveFormatsPrepare(id);
  } else if (ch.writer == Writer::kOlder) {
    r = WksSaveStateForFile(id, ch.kind);
  }
  if (r != 0) {
    dropCreated();
    return r;
  }

  // 10. The before-event: a hook may take the save over.
  const char* eventPath = target.text;
  if (g_fileSaveState.described && g_fileSaveNext.description) eventPath = g_fileSaveNext.description;
  int eventResult = 0;
  SaveEventArgs args{eventPath, mode, uint16_t(FileFirstSheet(id)), uint16_t(FileLastSheet(id)), ch.kind,
                     &eventResult, uint16_t(savingOver ? 1 : 0), id};
  PathObj keptName;
  const bool nameHidden = g_fileSaveState.numberedName && g_fileSaveState.autoSave && rec->path;
  if (nameHidden) {
    PathCopy(&keptName, rec->path);
    PathClear(rec->path);
  }
  int before = ch.writer == Writer::kTranslator ? 0 : RaiseEvent(kEventFileSave, &args);
  if (nameHidden) PathCopy(rec->path, &keptName);
  if (before != 0) {
    dropCreated();
    return before == 1 ? 0 : before;
  }

  FileSafeSave safe{};
  bool written = false;
  if (noLocalFile) {
    // Nothing goes to a local file; the target stands for the document.
  } else if (ch.writer == Writer::kTranslator) {
    r = TranslatorFileWrite(&target, mode);
    g_fileSaveState.formatsInFile = 0;
  } else {
    if (int c = FileSafeBegin(&target, &safe)) {
      r = classMessage(c);
    } else {
      written = true;
      if (ch.writer == Writer::kCurrent) {
        r = writeCurrentKind(&safe, &target, id, 1);
      } else {
        r = OlderKindWrite(&safe.handle);
      }
      if (r != 0) {
        FileSafeAbort(&safe);
        written = false;
      }
    }
  }
  if (r == 0 && written) {
    char bakExt[16] = "";
    if (mode == kSaveModeBackup) MessageText(kTextBackupExt, bakExt, sizeof bakExt);
    r = FileSafeCommit(&safe, mode == kSaveModeBackup ? bakExt : nullptr, &reservation);
  }

  // The swap hands the reservation over and takes it again on the file
  // then in place, new or old.
  if (savingOver && !noLocalFile) {
    rec->reserveHandle = reservation;
    rec->reserveHeld = FileHandleIsClosed(&reservation) ? 0 : 1;
  }

  // 11. A failure: a new target goes; a file saved over stays as it was.
  if (r != 0) {
    dropCreated();
    if (g_fileSaveState.described && g_fileSaveNext.description) RaiseEventAfter(kEventDescribedStep, 3);
    SheetBitsClear(FileFirstSheet(id), FileLastSheet(id) - FileFirstSheet(id) + 1);
    return r;
  }

  // 12. Success: the open-file record follows the file now on disk.
  DocInfoStamp(DocInfoRecord(id), 10);
  if (int e = FileSetChanged(id, 0)) {
    if (e != kUndoNotRecorded) {
      UndoRestoreView();
      return e;
    }
  }
  FileSetSavedFlag(id, 1);
  LinksAfterFileOperation();
  if (int e = FileSavedRecordUpdate(id, savingOver ? 0 : 1, &target)) return e;
  if (g_fileSaveState.described && !savingOver) FileWindowTitleSet(0, id);
  // The file's window shows the name it now has (and whether this copy
  // holds it), not the one it was saved from.
  if (!g_fileSaveState.described && !savingOver) FileWindowRetitle(id);
  r = RaiseEventAfter(kEventFileSave, r, &args);

  // A described save into a "SU4" document: a watcher may take the rest
  // over, and the file then stays the document of its own path.
  if (r == 0 && g_fileSaveState.described && extIsLiteral(&target, kExtSharedDocument)) {
    r = RaiseEventAfter(kEventFileSaveSu4, r, &args);
    if (g_fileSaveState.takenOver) {
      RaiseEventAfter(kEventDescribedStep, kStepSharedTakenOver, &args);
      g_fileSaveState.takenOver = 0;
      PathCopy(&target, &g_fileSaveNext.path);
      if (g_fileSaveNext.description) {
        MemFree(g_fileSaveNext.description, kOpenDescriptionBytes);
        g_fileSaveNext.description = nullptr;
      }
      if (int e = FileSavedRecordUpdate(id, 1, &target)) r = e;
      UndoDiscardKeepState();
    }
  }

  rec = FileLookup(id);
  if (newName) {
    // The new file's reservation replaces the old one's; an old file that
    // never got contents goes.
    if (!FileHandleIsClosed(&oldHandle)) FileHandleCloseReserve(&oldHandle);
    FileStatRec st;
    if (!oldReserved && oldSize == 0 && !PathIsEmpty(&oldPath) && PathStatInfo(&st, &oldPath) == 0 &&
        st.size == 0)
      FileDelete(&oldPath);
    rec->reserveHandle = reservation;
    // An undo gives the new name's reservation back first.
    FileReservationUndoSave(id, 0);
    FileUntitledIndicatorClear(id);
  } else if (!noLocalFile) {
    rec->reserveHandle = reservation;
  }
  rec->reserveHeld = FileHandleIsClosed(&rec->reserveHandle) ? 0 : 1;
  SheetBitsClear(FileFirstSheet(id), FileLastSheet(id) - FileFirstSheet(id) + 1);
  if (r != 0) return r;
  if (BentoErrorClass) return OsErrorToMessage(BentoErrorClass);
  return g_fileIoPendingMessage;
}

// --- fronts ------------------------------------------------------------------

namespace {

// The described flag, the open description and the kind last for one save.
struct SaveEntry {
  SaveEntry() {
    g_fileSaveNext.kind = 0;
    g_fileSaveState.formatsInFile = 0;
  }
  ~SaveEntry() {
    g_fileSaveNext.pathGiven = 0;
    g_fileSaveState.described = 0;
    g_fileSaveState.autoSave = 0;
    if (g_fileSaveNext.description) {
      MemFree(g_fileSaveNext.description, kOpenDescriptionBytes);
      g_fileSaveNext.description = nullptr;
    }
  }
};

bool isDatabaseTable(const PathObj* p) { return extIsAny(p, {3399, 3400}); }

int saveFile(int16_t id, uint16_t mode) {
  OpenFileRec* rec = FileLookup(id);
  if (!rec || !rec->path) return kMsgBadHandle;
  g_fileSaveNext.file = id;
  if (!g_fileSaveState.described && !g_fileSaveNext.pathGiven) PathCopy(&g_fileSaveNext.path, rec->path);
  // 3. Such files are written by the database layer, never here.
  if (isDatabaseTable(&g_fileSaveNext.path)) return kMsgTypeNotSaved;
  FileSetCommandWord(id, 0);
  if (mode == kSaveModeAuto && isTranslatorExt(&g_fileSaveNext.path)) return 0;
  if (mode == kSaveModeAuto) g_fileSaveState.autoSave = 1;
  int r = FileSaveDocument(mode);
  return r == kMsgNoSuchFile ? kMsgBadHandle : r;
}

}  // namespace

int FileSaveOne(int16_t id) {
  OpenFileRec* rec = FileLookup(id);
  if (!rec || !rec->path) return 0;
  const uint16_t mode = g_fileSaveState.saveAllMode;
  if (!FileIsChanged(id) || isDatabaseTable(rec->path) || FileGetCommandWord(id)) return 0;
  if (mode == kSaveModeAuto && isTranslatorExt(rec->path)) return 0;
  const bool untitled = PathIsEmpty(rec->path);
  if (untitled) {
    char name[kPathTextMax + 1];
    if (int e = FileNameNewDefault(name)) return e;
    PathObj p;
    if (int e = PathFromText(&p, name)) return e;
    if (FileSetPath(id, &p)) return kMsgMemoryFull;
    g_fileSaveState.numberedName = 1;
  }
  SaveEntry entry;
  int r = saveFile(id, mode);
  g_fileSaveState.numberedName = 0;
  if (r != 0 && untitled) {
    PathObj empty;
    PathClear(&empty);
    FileSetPath(id, &empty);
    if (r == kMsgNamingCancelled) return 0;
  }
  return r;
}

int FileSaveCurrent(uint16_t mode) {
  if (g_fileSaveState.saveAll && !FileMemImage.mode) {
    g_fileSaveState.saveAll = 0;
    g_fileSaveState.saveAllMode = mode;
    for (OpenFileRec* r = OpenFileList; r; r = r->next) {
      if (FileIsChanged(r->id) && !r->reserveHeld && r->path && onDisk(r->path) && !r->openDescription)
        return kMsgChangedUnreserved;
    }
    for (OpenFileRec* r = OpenFileList; r; r = r->next)
      if (int e = FileSaveOne(r->id)) return e;
    return 0;
  }
  SaveEntry entry;
  return saveFile(CurrentFile(), mode);
}

int FileSave() { return FileSaveCurrent(kSaveModePlain); }
int FileSaveReplace() { return FileSaveCurrent(kSaveModeReplace); }
int FileSaveBackup() { return FileSaveCurrent(kSaveModeBackup); }

int FileAutoSaveRun() {
  g_fileSaveState.saveAll = 1;
  return FileSaveCurrent(kSaveModeAuto);
}

int FileSaveDescribed(const char* description, const char* second) {
  if (!description) return kMsgNoSuchFile;
  SaveEntry entry;
  struct {
    const char* name;
    const char* description;
    const char* second;
  } args{nullptr, description, second ? second : ""};
  PathObj own;
  if (FileGetNameText(CurrentFile(), &own) == 0) args.name = own.text;
  int before = RaiseEvent(kEventDescribedSave, &args);
  if (before != 0) return before == 1 ? 0 : before;
  if (g_fileSaveState.takenOver) {
    RaiseEventAfter(kEventDescribedStep, 2, &args);
    g_fileSaveState.takenOver = 0;
    return 0;
  }
  auto* block = static_cast<char*>(MemAllocZero(kOpenDescriptionBytes));
  if (!block) return kMsgMemoryFull;
  std::strncpy(block, description, kOpenDescriptionBytes - 1);
  g_fileSaveNext.description = block;
  g_fileSaveState.described = 1;
  g_fileSaveNext.file = CurrentFile();
  OpenFileRec* rec = FileLookup(g_fileSaveNext.file);
  if (!rec || !rec->path) return kMsgBadHandle;
  if (!g_fileSaveNext.pathGiven) PathCopy(&g_fileSaveNext.path, rec->path);
  g_fileSaveNext.kind = kWksKindContainer;
  int r = saveFile(g_fileSaveNext.file, kSaveModePlain);
  if (r == 0 && g_fileSaveState.takenOver) {
    RaiseEventAfter(kEventDescribedStep, 4, &args);
    g_fileSaveState.takenOver = 0;
    r = kMsgBadHandle;
  }
  return r;
}

// --- extracts ----------------------------------------------------------------

namespace {

int extractBody(const RangeDesc* range, uint16_t mode, int values) {
  if (!range || range->type != kRangeDescType) return kMsgExtractNotRange;
  const PathObj* target = &g_fileExtractTarget;
  const int first = int(CellAddrSheet(range->start)), last = int(CellAddrSheet(range->end));
  const int16_t file = FileBySheet(first);
  const bool older = extIs(target, 3329);
  if (older && (FileSheetCount(file) > 1 || FileGetSealFlag(file))) return kMsgOlderKindRefused;
  int16_t openId = -1;
  if (FileOpenIdByPath(target, &openId) && FileGetReserveFlag(openId)) return kMsgFileOpenHere;
  // The same kinds as a save: the extension decides.
  const uint16_t kind = older ? kWksKindOlder : chooseWriter(target, 0).kind;
  if (int e = WksSaveStateForFile(file, kind)) return e;
  g_wksSave.first = range->start;
  g_wksSave.last = range->end;
  g_wksSave.firstSheet = uint16_t(first);
  g_wksSave.lastSheet = uint16_t(last);
  g_wksSave.sheetCount = uint16_t(last - first + 1);
  g_wksSave.fullFormulas = values ? 0 : 1;
  RecalcNow(0);
  g_fileIoPendingMessage = 0;
  FileSafeSave safe{};
  if (int c = FileSafeBegin(target, &safe)) return classMessage(c);
  g_wksSave.extract = 1;
  int r;
  if (older) {
    r = OlderKindWrite(&safe.handle);
  } else {
    CurrentFileSwap current(safe.handle, target);
    WksPasswordStateLoad(file);
    r = FileWriteBuffered(&safe.handle, WksSaveWalkEntry);
    WksPasswordClear();
    if (r == 0) r = DocInfoWrite();
    FileContainerClose(&safe.handle);
  }
  g_wksSave.extract = 0;
  if (r != 0) {
    FileSafeAbort(&safe);
    return r;
  }
  char bakExt[16] = "";
  if (mode == kSaveModeBackup) MessageText(kTextBackupExt, bakExt, sizeof bakExt);
  if (int e = FileSafeCommit(&safe, mode == kSaveModeBackup ? bakExt : nullptr, nullptr)) return e;
  return g_fileIoPendingMessage;
}

int extract(const RangeDesc* range, uint16_t mode, int values) {
  const uint16_t event = values ? kEventExtractValues : kEventExtractFormulas;
  const bool image = FileMemImage.mode != 0;
  struct {
    const char* path;
    const RangeDesc* range;
    uint16_t backup;
  } args{g_fileExtractTarget.text, range, uint16_t(mode == kSaveModeBackup ? 1 : 0)};
  if (!image) {
    int before = RaiseEvent(event, &args);
    if (before != 0) return before == 1 ? 0 : before;
  }
  g_fileSaveState.extractValues = uint16_t(values);
  int r = extractBody(range, mode, values);
  if (r == kMsgNoSuchFile) r = kMsgBadHandle;
  if (!image) r = RaiseEventAfter(event, r, &args);
  return r;
}

}  // namespace

int FileExtractFormulas(const RangeDesc* range) { return extract(range, kSaveModePlain, 0); }
int FileExtractFormulasReplace(const RangeDesc* range) { return extract(range, kSaveModeReplace, 0); }
int FileExtractFormulasBackup(const RangeDesc* range) { return extract(range, kSaveModeBackup, 0); }
int FileExtractValues(const RangeDesc* range) { return extract(range, kSaveModePlain, 1); }
int FileExtractValuesReplace(const RangeDesc* range) { return extract(range, kSaveModeReplace, 1); }
int FileExtractValuesBackup(const RangeDesc* range) { return extract(range, kSaveModeBackup, 1); }
