// The attribute store is not in the engine yet: where no other layer keeps
// sheet records, a sheet's default word is the empty record's, 0.
#include "attrstore.h"
#include "standin.h"

VLX_STANDIN(engine) uint32_t SheetDefaultAttrGet(int) { return 0; }
