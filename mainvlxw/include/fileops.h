// Whole-file operations by path object: temporary files, delete, rename,
// backup copies, companion files, directory listings, the PATH search and
// free space; and the safe replacement of a file by a save.
//
// Names are converted to the native set first (class 4 when they will not).
// Results are file-error classes unless stated.
#pragma once

#include <cstdint>

#include "chain.h"
#include "filehandle.h"
#include "pathobj.h"

int FileTempCreate(int numbered, FileHandleRec* rec, PathObj* out);
int FileDelete(const PathObj* path);
int FileRename(const PathObj* oldPath, const PathObj* newPath);
// FileReplace: renames over an existing file in one step; FileLink: a
// second name for a file. Classes.
int FileReplace(const PathObj* newPath, const PathObj* target);
int FileLink(const PathObj* oldPath, const PathObj* newPath);
// FileBackup: a message number: 0, 9268 (the backup name is an open file),
// 9269 (not made), 9349 (closing it failed).
int FileBackup(FileHandleRec* source, const PathObj* path);
int FileKindExists(PathObj* path, int kind);
int FileKindOpenTest(PathObj* path, int kind);
int AllFilesExist();
// DirectoryList: mode 0 files, mode 1 directories; FileStatRec items.
int DirectoryList(PathObj* path, ChainList* list, uint16_t slot, int mode);
int FileSearchAlongPath(PathObj* path);   // host service 472
uint32_t FreeDiskSpace();                 // host service 136
// FileCloseAfterRead: closes the handle of a finished read unless the
// memory image is on (host service 485); the error given, else 9349 when
// the close failed, else 0.
int FileCloseAfterRead(int error, FileHandleRec* handle);
// The target file id of AllFilesExist (set by the commands that use it).
extern int16_t g_fileTargetId;

// Safe replacement. A save that would write over an existing file writes a
// sibling temporary file instead ("<name>.$NW" in the same directory),
// finishes and flushes it, and only then renames it over the old file in
// one step, so that the target's name holds the old file or the new one,
// whole, at every moment. A backup extension keeps the old file under that
// name as well.
struct FileSafeSave {
  PathObj target;
  PathObj temp;
  FileHandleRec handle;      // write the new contents through this
};
// FileSafeBegin: creates and opens the temporary file (read and write, deny
// all). 0 or a class; the handle is closed on failure.
int FileSafeBegin(const PathObj* target, FileSafeSave* save);
// FileSafeCommit: FileFinishWrite, close, then the swap. backupExt (may be
// null) keeps the old file under that extension. An open file cannot be
// renamed: `reservation` (may be null) is this copy's reservation handle on
// the target; it is closed for the swap and opened again (deny write) on
// the file then in place, new or old. 0 or a message; on failure the old
// file is left in place and the temporary file removed.
int FileSafeCommit(FileSafeSave* save, const char* backupExt, FileHandleRec* reservation = nullptr);
// FileSafeAbort: closes and deletes the temporary file; the old file stays.
void FileSafeAbort(FileSafeSave* save);
// FileSafeRecover: after a crash: when the target is missing, the finished
// temporary file (or else the set-aside old one) takes its place; what
// stays beside a present target is removed. Answers 1 when it changed
// anything. Every save runs it first.
int FileSafeRecover(const PathObj* target);
// FileSafeRecoverMissing: FileSafeRecover when the target does not exist;
// every open of a file by its name runs it first.
int FileSafeRecoverMissing(const PathObj* target);
