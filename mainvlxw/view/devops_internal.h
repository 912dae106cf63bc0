// What the device layer's own files share.
#pragma once
#include <win/gdi.h>

#include "devops.h"

void DrawAttrsReset();
void DrawingWindowSize(int16_t* width, int16_t* height);
void BrushColors(COLORREF* a, COLORREF* b);
void BrushApplyPattern(int pattern, COLORREF a, COLORREF b);
COLORREF DeviceLineRgb();
bool DevicePatternLines();
// GradientBandSpan: band i of 32 over a size: [i x size / 32, (i + 1) x
// size / 32) by MulDivRound.
void GradientBandSpan(int i, int size, int* from, int* to);
