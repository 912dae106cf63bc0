// Least working form of the format commands' automatic format for the cell
// entry: an entry changes no format. Weak, so that its owner replaces it.
#include "entryparse_deps.h"

__attribute__((weak)) uint16_t AutoFormatOnEntry(CellAddr, uint16_t, uint16_t) { return 0; }
