// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "displayer.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "standin.h"
#include "view.h"

#include <vector>

#include "rangedesc.h"

VLX_TEST_DOUBLE void FontInfoFill(FontInfo* info) {
  info->lineSpacing = info->ascent = info->descent = info->halfAverage = info->extra = 0;
}

VLX_TEST_DOUBLE FontDescription* FontRecordById(int) { return nullptr; }

// No file has a format set: fonts read wait for one, none is written.
VLX_TEST_DOUBLE FormatSet* FileFormatSet(int16_t) { return nullptr; }
VLX_TEST_DOUBLE FontDescription* FontRecordIn(FormatSet*, int) { return nullptr; }
VLX_TEST_DOUBLE int FontSetAt(FormatSet*, int, const FontDescription*) { return kErrNoFormatSet; }
VLX_TEST_DOUBLE int FontCopyToFormatSet(FormatSet*, int, FormatSet*, int*) { return kErrNoFormatSet; }
VLX_TEST_DOUBLE int FontFindOrAddIn(FormatSet*, const FontDescription*, bool) { return -1; }

// The display's built-in colours.
VLX_TEST_DOUBLE DisplayColours& DisplayColoursGet() {
  static DisplayColours colours{15, 255, 95, 255, 255, 255, 255, 168, 0};
  return colours;
}

// The selection a test sets (attrs_test_selection.h).
std::vector<RangeDesc> g_attrTestSelection;

VLX_TEST_DOUBLE int SelectionRangeNext(int start, uint16_t* cursor, RangeDesc* out) {
  if (start) *cursor = 0;
  if (*cursor >= g_attrTestSelection.size()) return 0;
  *out = g_attrTestSelection[(*cursor)++];
  return 1;
}

// No display options are read without the window layer.
VLX_TEST_DOUBLE int DisplayOptionGet(void*, uint32_t, uint16_t) { return 0; }
// No format set is current without the formatting module.
VLX_TEST_DOUBLE FormatSet* CurrentFormatSet = nullptr;

// The ranges a test lets the windows show.
std::vector<RangeDesc> g_attrTestWindowRanges;
VLX_TEST_DOUBLE int WindowRangesEnum(WindowRangeFn fn, void* data) {
  for (const RangeDesc& r : g_attrTestWindowRanges)
    if (int e = fn(&r, data)) return e;
  return 0;
}
