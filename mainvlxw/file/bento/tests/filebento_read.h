// Reading a saved file back the way the open path does, for the tests that
// save through the container and read the result.
#pragma once

#include "filehandle.h"
#include "pathobj.h"
#include "wksread.h"

namespace bentotest {

// Reserves the file (read and write) as the current worksheet file and
// reads it into open file `file`, leaving the reservation open in *h.
// False when the file will not open; *result is the reader's answer.
inline bool ReadAsCurrent(const PathObj& path, int16_t file, FileHandleRec* h, int* result) {
  FileHandleSetClosed(h);
  if (FileOpenReserve(&path, h, 0) != 0) return false;
  CurrentFileHandle = *h;
  PathCopy(&CurrentFilePath, &path);
  *result = WksReadFile(h, file, 0, 2);
  return true;
}

// Ends the read of ReadAsCurrent: the reservation closed, the current
// worksheet file left without a handle.
inline void EndCurrentRead(FileHandleRec* h) {
  FileHandleCloseReserve(h);
  FileHandleSetClosed(&CurrentFileHandle);
}

}  // namespace bentotest
