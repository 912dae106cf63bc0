// The text services of the layout as the plot primitives and the axes call
// them, kept apart from their bodies so that nothing else here names them.
#include "layout_internal.h"

void ChartTextStyle(int textClass, int index) { chartlayout::TextStyleBody(textClass, index); }
int ChartTextAngle(int kind) { return chartlayout::TextAngleBody(kind); }
int ChartTextWrite(int textClass, int index, int notFirst, int first) {
  return chartlayout::TextWriteBody(textClass, index, notFirst, first);
}
int ChartLineHeight() { return chartlayout::LineHeightBody(); }
uint8_t ChartTextStatus() { return chartlayout::TextStatusBody(); }
int CellLabelText(CellAddr cell) { return chartlayout::CellLabelTextBody(cell); }
int CellLabelTextPlain() { return chartlayout::CellLabelTextPlainBody(); }
int ChartTextSource(int notFirst, int index, int angle, int textClass) {
  return chartlayout::TextSourceBody(notFirst, index, angle, textClass);
}
