// The least save path that the full one (opening, reservations, backups,
// the container at the end) will replace: a whole file written through the
// walk into a temporary sibling that replaces the target only when whole.
#include "fileerr.h"
#include "fileops.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wkssave.h"

int WksSaveToPath(int16_t id, const PathObj* path, uint16_t kind) {
  if (int e = WksSaveStateForFile(id, kind)) return e;
  if (int e = SaveFormatsPrepare(id)) return e;
  FileSafeSave safe{};
  if (int c = FileSafeBegin(path, &safe)) return OsErrorToMessage(uint16_t(c));
  WksPasswordStateLoad(id);
  int r = FileWriteBuffered(&safe.handle, WksSaveWalkEntry);
  // Nothing of the key stays in the cipher state after the save; the file
  // keeps its own copy in its open-file record.
  WksPasswordClear();
  if (r != 0) {
    FileSafeAbort(&safe);
    return r;
  }
  return FileSafeCommit(&safe, nullptr, nullptr);
}
