// The engine's removal of a file's run of sheets, for the programs that
// link the file layer without it: nothing is removed.
#include "sheetedit.h"
#include "standin.h"

VLX_STANDIN(engine) int FileSheetsRemove(int16_t, unsigned, unsigned, uint16_t) { return 0; }
