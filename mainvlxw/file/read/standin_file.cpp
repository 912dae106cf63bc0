// The reader's own programs are linked without the container layer: there
// an opened file's container yields no document information, and no file
// on disk shows any in the file dialogs.
#include "docinfo.h"
#include "filedlg.h"
#include "fileopen.h"
#include "standin.h"
#include "read_neighbours.h"
#include "wksread.h"

VLX_STANDIN(file) int FileSealRead(int16_t, const uint8_t*, int) { return 0; }
