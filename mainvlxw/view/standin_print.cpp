// Least form of the format journal: nothing is recorded.
#include "fmtstate.h"
#include "standin.h"

VLX_STANDIN(print) int FormatJournalRecord(uint8_t*, uint8_t, uint16_t) { return 0; }
