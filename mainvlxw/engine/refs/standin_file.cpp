// Least forms of services of the file layer that it does not give yet: each
// answers as its absence would.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

// Linked files: only counted.
VLX_STANDIN(file) int LinkedFileRequire(int16_t) {
  ++g_standIn.linkedRequired;
  return 0;
}

VLX_STANDIN(file) void LinkedFileRelease(uint16_t) { ++g_standIn.linkedReleased; }

VLX_STANDIN(file) int LinkedFileRangeAdd(int16_t, const void*, uint16_t, uint16_t* number) {
  ++g_standIn.linkedRequired;
  if (number) *number = 0;
  return 0;
}

VLX_STANDIN(file) int LinkedFileNamesLoad(int16_t) { return 0; }

VLX_STANDIN(file) void* ArgLinkedFile(const void*) { return nullptr; }

// Sheet names of files that are not loaded.
VLX_STANDIN(file) const char* ExtSheetName(int16_t, int) { return nullptr; }
