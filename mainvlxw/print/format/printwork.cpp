// The print engine's working copies of the page settings and numbering: the
// print menus change them, pagination and the job read them, and they go
// into the format set only when committed.
#include <cstring>

#include "fmtstate.h"
#include "pagesettings.h"

namespace {
PageSettings g_working = [] {
  PageSettings p;
  PageSettingsDefault(&p);
  return p;
}();
PageNumbering g_numbering = [] {
  PageNumbering n;
  PageNumberingDefault(&n);
  return n;
}();
}  // namespace

PageSettings* CurrentPageSettings() { return CurrentFormatSet ? &g_working : nullptr; }
PageNumbering* CurrentPageNumbering() { return CurrentFormatSet ? &g_numbering : nullptr; }
int16_t PageNumberingCopies() { return g_numbering.copies; }
void PageNumberingCopiesSet(int16_t copies) { g_numbering.copies = copies; }

void FormatDefaultsCopy() {
  if (!CurrentFormatSet) return;
  std::memcpy(&g_working, &CurrentFormatSet->page, sizeof g_working);
  std::memcpy(&g_numbering, &CurrentFormatSet->numbering, sizeof g_numbering);
}
