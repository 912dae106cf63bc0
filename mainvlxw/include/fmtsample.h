// The formatting module's drawing of samples for dialog controls: a line
// with its arrowheads and a chart marker drawn into a control's rectangle by
// the drawing layer's own painters, so that the sample shows what the
// object will look like.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

// SampleDrawBegin: the context becomes the output device until
// SampleDrawEnd (the device, the drawing routines and the anchor form in use
// are kept aside): drawn at 87 % of the screen's resolution, as printed
// objects are. 0, or 9218 when the device cannot be set up.
int SampleDrawBegin(HDC dc, const RECT* rect);
void SampleDrawEnd();
// Arrowhead kinds of a line sample.
constexpr int kSampleArrowNone = 0, kSampleArrowStart = 1, kSampleArrowEnd = 2, kSampleArrowBoth = 3;
// SampleLineDraw: a line across the rectangle (inset by 5, by 15 when it
// has arrowheads) with the line colour, style and width and the fill
// colour of its arrowheads; 0, or 1 outside a sample drawing.
int SampleLineDraw(int arrows, int lineColour, int lineStyle, int lineWidth, int fillColour);
// SampleMarkerDraw: chart marker symbol 1-24 in the colour at the
// rectangle's centre, over a line across it when asked.
int SampleMarkerDraw(int symbol, int colour, int withLine);
