// The external-file table is read by a later library than the file list;
// where it is not linked there is no entry, so an external file has no
// sheets and no name.
#include "extfile.h"
#include "standin.h"

VLX_STANDIN(file) ExtFileEntry* ExtFileEntryAt(int) { return nullptr; }
VLX_STANDIN(file) int ExtFileFirstSheet(int16_t) { return 0; }
VLX_STANDIN(file) int ExtFilePath(int, PathObj*) { return 9238; }
