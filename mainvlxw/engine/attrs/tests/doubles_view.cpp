// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "fonttable.h"
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE void FontInfoFill(FontInfo* info) {
  info->lineSpacing = info->ascent = info->descent = info->halfAverage = info->extra = 0;
}

VLX_TEST_DOUBLE FontDescription* FontRecordById(int) { return nullptr; }
