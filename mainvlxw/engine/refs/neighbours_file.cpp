// Least forms of the file layer's services that no built layer gives yet,
// and the counters that the stand-ins of the neighbouring layers keep.

#include "refs_neighbours.h"
#include "refs_standin.h"

StandInCounters g_standIn = {};

// Sheet names of files that are not loaded.
__attribute__((weak)) const char* ExtSheetName(int16_t, int) { return nullptr; }
