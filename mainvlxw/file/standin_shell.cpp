// Least forms of the shell's services for the file list: no shutdown is
// under way.
#include "file_neighbours.h"
#include "standin.h"

VLX_STANDIN(shell) int ShutdownInProgress() { return 0; }
