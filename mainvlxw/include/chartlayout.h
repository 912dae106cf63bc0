// The chart layout's text services as the plot primitives use them: text
// styles, the texts of the label sources, their records and line metrics.
// Texts are placed through the engine's text layout state
// (ChartEngine().text): the caller sets the angle, alignment, anchor, width
// limit and drawn flag, then writes.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "chartengine.h"

// Text classes.
constexpr int kChartTextClassAxisTitle = 4, kChartTextClassLegend = 5, kChartTextClassCategory = 6,
              kChartTextClassNumber = 7, kChartTextClassDataLabel = 8;
// The placement kind of data labels.
constexpr int kChartPlacementDataLabels = 15;
// ChartTextStatus values.
constexpr uint8_t kChartTextEnd = 3, kChartTextNoRange = 4, kChartTextProduced = 5, kChartTextNumber = 6,
                  kChartTextEmpty = 11;

// ChartTextStyle: the text attributes (style, font) of a class for an
// index become the layout's text style.
void ChartTextStyle(int textClass, int index);
// ChartTextAngle: 0 or 900 by the placement kind's turned bit.
int ChartTextAngle(int kind);
// ChartTextSource: produces the next text of a class into the label buffer
// (stepping the index's label cursor) and answers its width; the status is
// left in ChartTextStatus. With notFirst the text already in the buffer is
// kept.
int ChartTextSource(int notFirst, int index, int angle, int textClass);
uint8_t ChartTextStatus();
// ChartTextWrite: the records of one text at the layout's anchor (font,
// alignment and direction first when `first`), drawn as the layout says;
// answers its width. With notFirst the text in the label buffer is written
// as it stands.
int ChartTextWrite(int textClass, int index, int notFirst, int first);
// ChartLineHeight: the height of a text line in the current text style.
int ChartLineHeight();
// CellLabelText: the label text of a cell into the label buffer; 1 when
// usable. CellLabelTextPlain: the same for the value on top of the value
// stack in the general format.
int CellLabelText(CellAddr cell);
int CellLabelTextPlain();
