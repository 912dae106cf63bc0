// What the output device asks of the print layer: the printer's palette and
// language and the PostScript gradient procedure.
#pragma once
#include <win/gdi.h>

#include <cstdint>

// FormatSetPaletteCurrent: the 256-entry palette (red, green, blue, flag) of
// the current format set, or null when none is current.
const PALETTEENTRY* FormatSetPaletteCurrent();
// PrinterLanguageOf: the language code of the printer behind a printer
// context (1 PCL5, 2 PCL, 3 PostScript, 4 other, 5 colour); 0 when unknown.
constexpr int kPrinterPostScript = 3;
int PrinterLanguageOf(HDC dc);
// PsGradientFill: hands a whole gradient to the PostScript procedures of the
// print layer: a polygon of count points (4 for a rectangle), the gradient
// pattern 60-63 and the two colours as the brush has them. 1 when the
// PostScript was sent; 0 when nothing was (a driver without pass-through
// text, or a polygon outside the clip), and the device draws its bands.
int PsGradientFill(HDC dc, const POINT* points, int count, int pattern, COLORREF a, COLORREF b);
