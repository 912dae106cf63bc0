// Runs of registered @functions and macro commands, and macro runs for
// add-ins. The run engine is not part of the library yet: every run is
// refused as a missing entry would be, and a finished macro run has nothing
// to complete.
#include "lci.h"

namespace {
constexpr int kEntryMissing = 9222;
}

int RATDATFUNCTIONRUN(uint32_t, uint16_t, void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDMACRUN(uint32_t, uint16_t, void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDDONEMACBUF(uint16_t, AddinDriverRecord*) { return 0; }
int RATDRUNMACBUF(const void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDRUNMACCELL(const void*, AddinDriverRecord*) { return kEntryMissing; }
int RATDRUNMACRANGE(const void*, AddinDriverRecord*) { return kEntryMissing; }
