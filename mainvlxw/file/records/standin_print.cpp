// The formatting layer's save steps that are not in yet.
#include "standin.h"
#include "neighbours_format.h"
#include "filerec_neighbours.h"
#include "openfile.h"
#include "wksformat.h"

// The format layer's save steps.
VLX_STANDIN(print) void FormatWorkSheetSelect(int) {}
VLX_STANDIN(print) void FontMarksClear() {}
