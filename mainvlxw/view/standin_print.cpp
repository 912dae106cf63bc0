// Least forms of the print layer's services until they are in: no printer
// palette is known and the PostScript gradient procedure takes nothing.
// (The format journal is the formatting module's own, linked with this
// library.)
#include <win/gdi.h>

#include "printdev.h"
#include "standin.h"

VLX_STANDIN(print) const PALETTEENTRY* FormatSetPaletteCurrent() { return nullptr; }
VLX_STANDIN(print) int PsGradientFill(HDC, const POINT*, int, int, COLORREF, COLORREF) { return 1; }
