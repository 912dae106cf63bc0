// The page settings of a print job (79 bytes, kept with the format set and
// written into recorded drawing streams) and its page numbering (10 bytes).
// The format set keeps one of each; the print engine a working copy and the
// job's own copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rangedesc.h"

#pragma pack(push, 1)
struct PageSettings {
  RangeBounds printRange;   // 0: the stored print range
  RangeBounds titleRows;    // 8: repeated at the top of every page
  RangeBounds titleColumns; // 16: repeated at the left of every page
  int16_t width, height;    // 24: thousandths of an inch; -1 -1 the printer's
                            // default paper, -2 -2 any size (by paper number)
  int16_t left, right, top, bottom;  // 28: margins, thousandths of an inch
  uint8_t options;          // 36: kPageGrid, kPageFrame, kPageLandscape, compression mode
  uint8_t kept[32];         // 37
  uint8_t feed;             // 69: bits 0-2: the feed mode
  uint8_t centring;         // 70: kPageCentreAcross, kPageCentreDown
  int16_t kept71;           // 71
  int16_t copies;           // 73
  int16_t compression;      // 75: percent, 100 none
  int16_t paperNumber;      // 77: the negated driver paper number; 0 none
};
struct PageNumbering {
  int16_t firstPage;
  int16_t lastPage;
  int16_t startNumber;
  int16_t copies;
  uint8_t further;
  uint8_t pageChoice;       // set by the print menu; the layout does not read it
};
#pragma pack(pop)
static_assert(sizeof(PageSettings) == 79);
static_assert(offsetof(PageSettings, width) == 24 && offsetof(PageSettings, options) == 36);
static_assert(offsetof(PageSettings, feed) == 69 && offsetof(PageSettings, centring) == 70);
static_assert(offsetof(PageSettings, copies) == 73 && offsetof(PageSettings, compression) == 75);
static_assert(offsetof(PageSettings, paperNumber) == 77);
static_assert(sizeof(PageNumbering) == 10);

// Print options.
constexpr uint8_t kPageGrid = 0x02;
constexpr uint8_t kPageFrame = 0x04;
constexpr uint8_t kPageFurther = 0x08;
constexpr uint8_t kPageLandscape = 0x10;
constexpr uint8_t kPageCompressionMask = 0xE0;
constexpr uint8_t kPageFitAll = 0xE0, kPageFitWidth = 0x80, kPageFitHeight = 0x40;
constexpr uint8_t kPageCompressionOnePass = 0x20;
constexpr uint8_t kPageCentreAcross = 0x04;
constexpr uint8_t kPageCentreDown = 0x08;
constexpr uint8_t kFeedModeMask = 0x07;
constexpr uint8_t kFeedManual = 2;
constexpr int16_t kPageDefaultPaper = -1;
constexpr int16_t kPageAnySize = -2;
constexpr int16_t kCompressionLeast = 15, kCompressionNone = 100;

// PageSettingsDefault: empty ranges, 8,500 x 11,000, margins 500 500 500
// 550, no options, copies 1, no compression, no paper number.
void PageSettingsDefault(PageSettings* out);
// PageNumberingDefault: pages 1 to 9,999 from number 1, one copy.
void PageNumberingDefault(PageNumbering* out);

// CurrentPageSettings: the print engine's working page settings; null while
// no format set is current.
PageSettings* CurrentPageSettings();
// The working page numbering.
PageNumbering* CurrentPageNumbering();
// PageNumberingCopies: the copies word of the working page numbering.
int16_t PageNumberingCopies();
void PageNumberingCopiesSet(int16_t copies);
// PrintClipRegionSelected: 1 while the print engine has a clip region of
// its own selected into the printer.
int PrintClipRegionSelected();
void PrintClipRegionSelectedSet(int on);
// FormatDefaultsCopy: the current format set's page settings and numbering
// into the working copies; nothing without a current format set.
void FormatDefaultsCopy();
