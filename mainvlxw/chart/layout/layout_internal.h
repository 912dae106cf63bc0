// What the layout, axis and series files of the chart engine share.
#pragma once

#include <cstdint>

#include "chartaxis.h"
#include "chartengine.h"
#include "chartlayout.h"
#include "chartset.h"

namespace chartlayout {

// The chart record's settings the layout reads.
constexpr int kSetIndicatorMode = 34;    // 34-36
constexpr int kSetFixedWidth = 40;       // 40-42
constexpr int kSetLabelFormat = 263;     // 3 x 32 bits
constexpr int kWordSkipX = 275, kWordSkipY = 295, kWordSkipY2 = 297;
constexpr int kWordFixedWidth = 277;     // 277 + 2a
constexpr int kSetEdgeFlags = 66;        // bits 4-7 hide the plot edges
constexpr uint8_t kFixedWidthOn = 255;
constexpr uint16_t kFormatHidden = 118;
constexpr uint16_t kFormatText = 117;
constexpr uint16_t kFormatScientific0 = 16;

// Record texts.
constexpr int kTextIndicatorFirst = 6, kTextAxisTitleFirst = 9, kTextTitle = 12, kTextSubtitle = 13,
              kTextCaption = 14, kTextSecondCaptionText = 15;

// Mark flags of an axis (axis flag byte 75 + a).
constexpr uint8_t kMarkMajorTicks = 0x10, kMarkMinorTicks = 0x20, kMarkMajorGrid = 0x40, kMarkMinorGrid = 0x80;

// Room: whether n bytes still fit before the element's closing link.
bool Room(uint32_t n);

inline uint16_t Clamp16(int32_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }

uint8_t Setting(int n);
uint16_t SettingWord(int pos);
ChartEngineState& E();
ChartLayoutState& L();
ChartEngineWork& W();
// PlacementWord: kind's word for the chart's orientation.
uint16_t PlacementWord(int kind);
// PlacementByte: placement entry k (0 titles, 1 captions, 2 legend, 3 plot).
uint8_t PlacementByte(int k);
bool PlacedByUser(int k);
void PlacementRectGet(int k, uint16_t r[4]);
void PlacementRectSet(int k, const uint16_t r[4]);
// The skip factor of an axis (0 counts as 1).
uint16_t SkipFactor(int axis);
// ElementTextsRelease is the engine's; LabelBufferSet keeps a text.
void LabelSet(const char* text, int n);
// RecordTextOf: the record text of a class and index, or -1.
int RecordTextOf(int textClass, int index);
// BoxWrite: a title or caption box and its frame.
void TextBoxBuild(int boxSlot, int firstSlot, int secondSlot, int placement, int part, bool fromTop);
// Legend.
int LegendBuild(bool reserving);
// The part format's six style values.
void PartStyle(int part, int index, uint8_t out[6]);
void PartLine(int part, int index, uint8_t* colour, uint8_t* style, uint8_t* width);
// SeriesFormats: series s's line (colour, style, width) and fill format
// (line colour, style, width, pattern, fill colour, hatch), from its entry,
// else from its colour and hatch choices as a new entry would have them.
void SeriesFormats(int s, uint8_t line[3], uint8_t fill[6], uint8_t* symbol);


// The bodies of the engine's steps (the step table names them through
// their own small file, so that a test may give the table steps of its own).
int ValueAxisTitlesRun();
int SecondAxisTitlesRun();
int ValueAxesRun();
int TitleRun();
int SubtitleRun();
int SecondCaptionRun();
int CaptionRun();
int LegendRun();
int XValueAxisRun();
int CategoryAxisTitlesRun();
int CategoryLabelsRun();
int PlotAreaRun();
int CategoryPlotRun();
int MixedPlotRun();
int PieChartRun();
// PieSliceReorder: the fixed-size slice blocks of a 3-D pie put into the
// order they must be painted in, far slices first.
void PieSliceReorder(uint8_t* blocks, int count, bool clockwise);
int RadarChartRun();
int PlotEdgesKeepRun();
int LegendSecondPassRun();

// The bodies of the text services (named through textapi.cpp alone, so
// that a lower library's test may give them forms of its own).
void TextStyleBody(int textClass, int index);
int TextAngleBody(int kind);
int TextWriteBody(int textClass, int index, int notFirst, int first);
int LineHeightBody();
uint8_t TextStatusBody();
int CellLabelTextBody(CellAddr cell);
int CellLabelTextPlainBody();
int TextSourceBody(int notFirst, int index, int angle, int textClass);

}  // namespace chartlayout

// PieRectSquare: the rectangle (left, bottom, right, top) made square on
// the device, its longer side cut by half the excess at each end.
void PieRectSquare(uint16_t r[4]);
