// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "bento.h"
#include "docinfo.h"
#include "filerec_neighbours.h"
#include "standin.h"

VLX_TEST_DOUBLE int BentoSaveContainerOpen() { return 0; }

VLX_TEST_DOUBLE int DocInfoWrite() { return 0; }

VLX_TEST_DOUBLE int ExtendedObjectsWrite(const ExtendedObjectNode*) { return 0; }
