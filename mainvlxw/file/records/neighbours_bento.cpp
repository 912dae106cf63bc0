// Stand-ins for the container layer where the record layer is linked
// without it: a kind-4098 save then opens no container and its records go
// straight to the file, and there are no extended objects or document
// information to write. Where the container layer is linked (the program),
// its own definitions win.
#include "bento.h"
#include "docinfo.h"
#include "filerec_neighbours.h"

FILEREC_STANDIN int BentoSaveContainerOpen() { return 0; }
FILEREC_STANDIN int ExtendedObjectsWrite() { return 0; }
FILEREC_STANDIN int DocInfoWrite() { return 0; }
