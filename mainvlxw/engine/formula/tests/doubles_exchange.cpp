// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "linksvc.h"
#include "standin.h"

// Without the link tables no cell is any link's destination.
VLX_TEST_DOUBLE void LinkDestinationOverwritten(CellAddr) {}
VLX_TEST_DOUBLE bool LinkOverwritesWatched() { return false; }
// Without the link tables no link range follows an edit.
VLX_TEST_DOUBLE void LinkRecordsAdjust() {}
