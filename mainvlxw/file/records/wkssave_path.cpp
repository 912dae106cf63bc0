// The least save path that the full one (opening, reservations, backups,
// document information) will replace: a whole file written through the
// walk into a temporary sibling that replaces the target only when whole.
//
// A kind-4098 file ends in its container: the walk's header writer opens it
// on the current file, so the temporary file is the current file while it
// is written; the records go into the container's value, the extended
// objects follow, and closing the container writes its table of contents
// and its label at the end before the file is cut at its position.
#include "bento.h"
#include "docinfo.h"
#include "fileerr.h"
#include "fileops.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wkssave.h"

namespace {

// The current worksheet file for the length of one save: the file being
// written, with no container yet; whatever was current before (a file being
// read, with its container) is put back afterwards as it was.
struct CurrentFileSwap {
  FileHandleRec handle;
  PathObj path;
  CMContainer container;
  CMValue value;
  uint32_t position;
  CMType type;
  CMObject object, description;
  CurrentFileSwap(const FileHandleRec& h, const PathObj* p)
      : handle(CurrentFileHandle),
        container(CurrentContainer),
        value(CurrentValue),
        position(CurrentValuePosition),
        type(CurrentValueType),
        object(CurrentValueObject),
        description(FormatDescriptionObject) {
    PathCopy(&path, &CurrentFilePath);
    CurrentFileHandle = h;
    PathCopy(&CurrentFilePath, p);
    CurrentContainerForget();
    CurrentValuePosition = 0;
  }
  ~CurrentFileSwap() {
    CurrentFileHandle = handle;
    PathCopy(&CurrentFilePath, &path);
    CurrentContainer = container;
    CurrentValue = value;
    CurrentValuePosition = position;
    CurrentValueType = type;
    CurrentValueObject = object;
    FormatDescriptionObject = description;
  }
};

}  // namespace

uint16_t FileIoPendingMessage = 0;

int FileIoPendingMessageSet() {
  FileIoPendingMessage = kMsgDocInfoNotStored;
  return 0;
}

int WksSaveToPath(int16_t id, const PathObj* path, uint16_t kind) {
  FileIoPendingMessage = 0;
  if (int e = WksSaveStateForFile(id, kind)) return e;
  if (int e = SaveFormatsPrepare(id)) return e;
  FileSafeSave safe{};
  if (int c = FileSafeBegin(path, &safe)) return OsErrorToMessage(uint16_t(c));
  int r = 0;
  {
    CurrentFileSwap current(safe.handle, path);
    BentoErrorClass = 0;
    WksPasswordStateLoad(id);
    r = FileWriteBuffered(&safe.handle, WksSaveWalkEntry);
    // Nothing of the key stays in the cipher state after the save; the file
    // keeps its own copy in its open-file record.
    WksPasswordClear();
    // The document information goes into the container after the records;
    // a kind without a container only learns whether some was lost.
    if (r == 0) r = DocInfoWrite();
    if (r == 0 && CurrentContainer) r = ExtendedObjectsWrite();
    FileContainerClose(&safe.handle);
    if (r == 0 && BentoErrorClass != 0) r = OsErrorToMessage(BentoErrorClass);
  }
  if (r != 0) {
    FileSafeAbort(&safe);
    return r;
  }
  if (int e = FileSafeCommit(&safe, nullptr, nullptr)) return e;
  return FileIoPendingMessage;
}
