// The start and end of a file's format set and the reset of its page
// layout. Every store goes through the format journal, so that a command
// that fails after opening or creating a file leaves the formatting as it
// was.
#include <cstdio>
#include <cstring>

#include "dispsvc.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "pagesettings.h"
#include "ritext.h"

namespace {

constexpr uint16_t kTextStyleUnnamed = 3380, kTextStyleNoDescription = 3379;

const char* textOr(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

}  // namespace

int FormatSetStart(FormatSet* set) {
  if (!set || !FormatTextsLoaded()) return 0;
  FmtJournalCurrentSet();
  CurrentFormatSet = set;
  FontCacheReset();
  PageSettings page;
  PageSettingsDefault(&page);
  FmtSetBytesJournaled(&set->page, &page, sizeof page);
  PageNumbering numbering;
  PageNumberingDefault(&numbering);
  FmtSetBytesJournaled(&set->numbering, &numbering, sizeof numbering);
  FormatDefaultsCopy();
  if (set->printRanges) FmtSlotsRelease(set->printRanges);
  const char* unnamed = textOr(kTextStyleUnnamed);
  const char* none = textOr(kTextStyleNoDescription);
  for (int k = 0; k < kNamedStyleCount; ++k) {
    char name[kNamedStyleNameBytes];
    std::snprintf(name, sizeof name, "%c:%s", char(49 + k), unnamed);
    FmtSetTextJournaled(set->styleNames[k], sizeof set->styleNames[k], name);
    FmtSetTextJournaled(set->styleDescriptions[k], sizeof set->styleDescriptions[k], none);
    const uint8_t noStyle = kNamedStyleNone;
    FmtSetBytesJournaled(&set->styleBytes[k], &noStyle, 1);
  }
  return 0;
}

void FormatSetEnd() {
  FormatSet* set = CurrentFormatSet;
  if (!set) return;
  if (set->printRanges) {
    FmtSlotsRelease(set->printRanges);
    FmtPtrFieldRelease(reinterpret_cast<void**>(&set->printRanges));
  }
  // Also drops the set's font state, which the start made even without a
  // font table.
  FontTableFree(set);
  FmtJournalCurrentSet();
  CurrentFormatSet = nullptr;
  FontCacheReset();
}

void PageLayoutReset(int journal) {
  FormatSet* set = CurrentFormatSet;
  PageSettings* working = CurrentPageSettings();
  PageNumbering* numbering = CurrentPageNumbering();
  if (!set || !working || !numbering) return;
  FmtSetTextJournaled(set->header, sizeof set->header, "");
  FmtSetTextJournaled(set->footer, sizeof set->footer, "");
  PageNumbering n;
  PageNumberingDefault(&n);
  *numbering = n;
  FmtSetBytesJournaled(&set->numbering, &n, sizeof n);
  if (journal) FmtJournalSaveBytes(working, sizeof *working);
  PageSettings page;
  PageSettingsDefault(&page);
  page.printRange = working->printRange;
  *working = page;
  FmtSetBytesJournaled(&set->page, &page, sizeof page);
}
