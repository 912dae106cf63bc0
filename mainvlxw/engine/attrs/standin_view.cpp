// Without the window layer's font table no font can be measured: a row's
// automatic height then stays as it is.
#include "fonttable.h"
#include "standin.h"
#include "view.h"

// Nor is there a window layer to do a marked row's work.
VLX_STANDIN(view) int WindowRowRoutine(int, unsigned) { return 0; }
