// An address passed through the structural edit in force, for the layers
// that keep addresses of their own (menus, macros, add-in handles). Apart
// from the edit itself, so that a layer's tests can put their own in.
#include "structedit.h"

int AddrAdjustStructEdit(CellAddr* address) {
  CellAddr out;
  const int r = AddrAdjust(*address, &out);
  if (r == kAdjustPushedOff || r == kAdjustOverwritten) {
    *address = 0xFFFFFFFFu;
    return 1;
  }
  *address = out;
  return 0;
}
