// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include "msgnum.h"
#include "argref.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "wksread.h"
#include "standin.h"

// No container library yet: the records are read from the file itself.
VLX_TEST_DOUBLE int BentoReadContainerOpen(FileHandleRec*) { return 0; }
