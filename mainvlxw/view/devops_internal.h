// What the device layer's own files share.
#pragma once
#include <win/gdi.h>

#include "devops.h"

// The memory of an 8 x 8 pattern brush: a 1-bit DIB header, two colour
// entries (set per brush) and 32 bytes of rows (four bytes each, bottom up).
constexpr int kPatternMemorySize = 80;
static_assert(kPatternMemorySize == sizeof(BITMAPINFOHEADER) + 8 + 32);
// PatternMemoryTemplate: the memory cleared, with the header in place.
void PatternMemoryTemplate(uint8_t* m);
void DrawAttrsReset();
void DrawingWindowSize(int16_t* width, int16_t* height);
void BrushColors(COLORREF* a, COLORREF* b);
void BrushApplyPattern(int pattern, COLORREF a, COLORREF b);
COLORREF DeviceLineRgb();
bool DevicePatternLines();
// GradientBandSpan: band i of 32 over a size: [i x size / 32, (i + 1) x
// size / 32) by MulDivRound.
void GradientBandSpan(int i, int size, int* from, int* to);
