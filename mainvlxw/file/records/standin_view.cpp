// Stand-ins for the display layer's side-file services: attribute words
// pass unchanged and no font table is built.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(view) uint32_t AttrForSideFile(uint32_t word) { return word; }
VLX_STANDIN(view) int FontTableBuild() { return 1; }
