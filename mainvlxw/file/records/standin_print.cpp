// The formatting layer's part of a save. Until that layer writes format
// data, a saved worksheet carries none of it, and the save goes on.
#include "fmtside.h"
#include "standin.h"
#include "neighbours_format.h"
#include "filerec_neighbours.h"
#include "openfile.h"
#include "wksformat.h"

VLX_STANDIN(print) int FormatSideFileSave(const char*) { return 0; }

// The format layer's save steps.
VLX_STANDIN(print) void FormatWorkSheetSelect(int) {}
VLX_STANDIN(print) void FontMarksClear() {}
VLX_STANDIN(print) int FileFirstSheetOf(int16_t file) { return FileFirstSheet(file); }
VLX_STANDIN(print) int FileLastSheetOf(int16_t file) { return FileLastSheet(file); }
