// Stand-ins for the format layer's save steps that are not built yet.
#include "neighbours_format.h"
#include "filerec_neighbours.h"

#include "openfile.h"
#include "wksformat.h"

FILEREC_STANDIN void FormatWorkSheetSelect(int) {}
FILEREC_STANDIN void FontMarksClear() {}
FILEREC_STANDIN int FileFirstSheetOf(int16_t file) { return FileFirstSheet(file); }
FILEREC_STANDIN int FileLastSheetOf(int16_t file) { return FileLastSheet(file); }
