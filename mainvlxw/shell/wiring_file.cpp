// The file layer's part of start-up, apart from the shell's headers.
#include "workdir.h"
#if VLX_WIRED_VLX_FILEREAD
#include "extfile.h"
#endif

#if VLX_WIRED_VLX_FILE
// WiringFileStartup: the file layer's directories, extensions and undo
// replays from the start-up, program and personal directories (null: none).
void WiringFileStartup(const char* startupDir, const char* programDir, const char* personalDir) {
  WorkDirStartup(startupDir, programDir, personalDir);
#if VLX_WIRED_VLX_FILEREAD
  // The external-file table's released entries, dropped tables, changed
  // entries and added slots come back from the journal.
  ExtFileUndoInit();
#endif
}
#endif
