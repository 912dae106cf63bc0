// Whether a face is among the installed fonts, and its character set and
// pitch and family there: what the style commands take as the defaults of
// a face given without them.
#include <win/gdi.h>
#include <win/user.h>

#include <cctype>

#include "dlgmgr.h"

namespace {

struct Lookup {
  const char* face;
  bool found;
  uint8_t charSet;
  uint8_t pitchFamily;
};

bool sameFace(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

int collect(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
  auto* l = reinterpret_cast<Lookup*>(data);
  if (lf == nullptr || !sameFace(lf->lfFaceName, l->face)) return 1;
  l->found = true;
  l->charSet = lf->lfCharSet;
  l->pitchFamily = lf->lfPitchAndFamily;
  return 0;
}

}  // namespace

int FontFaceLookup(const char* face, uint8_t* charSet, uint8_t* pitchFamily) {
  if (face == nullptr || face[0] == 0) return 0;
  HDC dc = GetDC(0);
  if (dc == 0) return 0;
  Lookup l{face, false, 0, 0};
  EnumFonts(dc, nullptr, collect, LPARAM(&l));
  ReleaseDC(0, dc);
  if (!l.found) return 0;
  if (charSet) *charSet = l.charSet;
  if (pitchFamily) *pitchFamily = l.pitchFamily;
  return 1;
}
