// The formatting layer's part of a save. Until that layer writes format
// data, a saved worksheet carries none of it (as before), and the save
// goes on.
#include "fmtside.h"
#include "standin.h"

VLX_STANDIN(print) int FormatSideFileSave(const char*) { return 0; }
