// The engine's removal of sheets, for the programs that link the file
// layer without it: nothing is removed.
#include "sheetedit.h"
#include "standin.h"

VLX_STANDIN(engine) int SheetCellsRemove(unsigned, unsigned, uint16_t) { return 0; }
VLX_STANDIN(engine) int SheetTableDelete(unsigned, unsigned, int16_t) { return 0; }
