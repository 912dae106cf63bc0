// The file layer's part of start-up, apart from the shell's headers.
#include "openfile.h"
#include "workdir.h"
#if VLX_WIRED_VLX_FILEREAD
#include "extfile.h"
#include "linkedfile.h"
#include "fileopen.h"
#endif

#if VLX_WIRED_VLX_FILE
// WiringFileStartup: the file layer's directories, extensions and undo
// replays from the start-up, program and personal directories (null: none),
// then the open-file list with its one untitled file; 0 or the list's
// message.
int WiringFileStartup(const char* startupDir, const char* programDir, const char* personalDir) {
  WorkDirStartup(startupDir, programDir, personalDir);
#if VLX_WIRED_VLX_FILEREAD
  // The external-file table's released entries, dropped tables, changed
  // entries and added slots come back from the journal.
  ExtFileUndoInit();
  LinkedFilesUndoInit();
#if VLX_WIRED_VLX_ADDIN
  // Add-ins open, save, close and reserve worksheet files through the
  // host services.
  FileServicesRegister();
#endif
#endif
  // The program is never without a file: everything after this step (the
  // views, the first window, the display's pass over the open files) works
  // on the untitled one.
  return FileListReset(0);
}
#endif

#if VLX_WIRED_VLX_FILE && VLX_WIRED_VLX_ATTRS
#include "attrstore.h"
#include "msgnum.h"

// The file layer's release of a file's record asks the other layers to
// give up what they keep of the file. The attribute store keeps the file's
// style table; the release is recorded, so that an undo that brings the
// file back brings its styles with it. The exchange and OLE state of a
// closing file is given up by the close itself.
int FileReleaseNeighbours(OpenFileRec* rec, int shuttingDown);
int FileReleaseNeighbours(OpenFileRec* rec, int shuttingDown) {
  (void)shuttingDown;
  if (rec == nullptr) return 0;
  const int e = StyleTableRelease(rec->id);
  return e == msg::kUndoOff ? 0 : e;
}
#endif
