// Least forms of the shell's services for the file list: no shutdown is
// under way and no other layer holds data of a file being released.
#include "file_neighbours.h"
#include "standin.h"

VLX_STANDIN(shell) int ShutdownInProgress() { return 0; }
VLX_STANDIN(shell) int FileReleaseNeighbours(OpenFileRec*, int) { return 0; }
