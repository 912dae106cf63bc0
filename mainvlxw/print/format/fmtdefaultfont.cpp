// The sheet's default font by face class or by size: font entry 0 of the
// current format set with the new face or size, found or added in the font
// table and made the default (entry 0 journaled first, so undo puts the old
// default back).
#include <cstring>

#include "dispsvc.h"
#include "fmtfont.h"
#include "fmtrange.h"
#include "fmtstate.h"
#include "fonttable.h"

namespace {

constexpr int kClassCodeSerif = 16, kClassCodeSans = 32, kClassCodeFixed = 48, kClassCodeNone = 64,
              kClassCodeFamily = 80;
constexpr int kVariantSymbol = 2;
constexpr uint8_t kFamilyMask = 0xF0, kFamilyOfCode80 = 0x50;

int defaultFontMake(FontDescription* d) {
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr) return kErrNoFormatSet;
  const int n = FontFindOrAdd(d, true);
  if (n < 0) return kErrFontTableFull;
  FontMarkUsed(n);
  if (n != 0) {
    FontEntryJournal(0);
    FontSetDefault(set, n);
    FontMarkUsed(0);
  }
  FontCacheReset();
  DisplayRefreshRequest();
  return 0;
}

bool entryZero(FontDescription* out) {
  const FontDescription* f = CurrentFormatSet != nullptr ? FontRecordIn(CurrentFormatSet, 0) : nullptr;
  if (f == nullptr) return false;
  *out = *f;
  return true;
}

}  // namespace

int DefaultFontByClass(const char* name, int classCode, int variant) {
  FontDescription d;
  if (name == nullptr || !entryZero(&d)) return kErrNoFormatSet;
  std::memset(d.face, 0, sizeof d.face);
  std::strncpy(d.face, name, sizeof d.face - 1);
  switch (classCode) {
    case kClassCodeSerif: d.faceClass = kFaceSerif; break;
    case kClassCodeSans: d.faceClass = kFaceSans; break;
    case kClassCodeFixed: d.faceClass = kFaceCourier; break;
    case kClassCodeFamily:
      d.faceClass = kFaceOther;
      d.pitchFamily = uint8_t((d.pitchFamily & ~kFamilyMask) | kFamilyOfCode80);
      break;
    case kClassCodeNone:
    default: d.faceClass = kFaceOther; break;
  }
  if (variant == kVariantSymbol) d.faceClass = kFaceSymbol;
  return defaultFontMake(&d);
}

int DefaultFontSize(int size) {
  FontDescription d;
  if (size <= 0 || size > 0xFFFF || !entryZero(&d)) return kErrNoFormatSet;
  d.size = uint16_t(size);
  if (d.secondSize != 0) d.secondSize = uint16_t(size);
  return defaultFontMake(&d);
}
