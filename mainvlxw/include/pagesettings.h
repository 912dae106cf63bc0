// The page settings of a print job (79 bytes, kept with the format set) and
// its page numbering, as far as the printer layer reads and writes them.
// The page layout of the print job owns the record.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct PageSettings {
  int16_t width, height;  // thousandths of an inch; -1 -1 the printer's
                          // default paper, -2 -2 any size (by paper number)
  int16_t left, right, top, bottom;  // margins, thousandths of an inch
  uint8_t flags;          // kPageLandscape
  uint8_t feed;           // bits 0-2: the feed mode
  int16_t copies;
  int16_t paperNumber;    // the negated driver paper number; 0 none
  uint8_t rest[61];
};
#pragma pack(pop)
static_assert(sizeof(PageSettings) == 79);
constexpr uint8_t kPageLandscape = 0x10;
constexpr uint8_t kFeedModeMask = 0x07;
constexpr uint8_t kFeedManual = 2;
constexpr int16_t kPageDefaultPaper = -1;
constexpr int16_t kPageAnySize = -2;

// CurrentPageSettings: the page settings of the current format set; null
// when there is none.
PageSettings* CurrentPageSettings();
// PageNumberingCopies: the copies word of the current format set's page
// numbering.
int16_t PageNumberingCopies();
void PageNumberingCopiesSet(int16_t copies);
// PrintClipRegionSelected: 1 while the print engine has a clip region of
// its own selected into the printer.
int PrintClipRegionSelected();
