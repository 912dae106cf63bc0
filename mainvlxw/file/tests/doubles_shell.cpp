// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "chartsvc.h"
#include "file_neighbours.h"
#include "printset.h"
#include "standin.h"

VLX_TEST_DOUBLE int GraphRecordCreate(int16_t) { return 0; }

VLX_TEST_DOUBLE int PrintRecordCreate(int16_t) { return 0; }

// No other layer holds data of a file being released.
VLX_TEST_DOUBLE int FileReleaseNeighbours(OpenFileRec*, int) { return 0; }
