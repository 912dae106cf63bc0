// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstring>
#include "cellstore.h"
#include "namedict.h"
#include "read_neighbours.h"
#include "refrecord.h"
#include "standin.h"

// Without the command engine no node carries an argument name.
VLX_TEST_DOUBLE char* CmdArgBuffer(uint16_t) { return nullptr; }
