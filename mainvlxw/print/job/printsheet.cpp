// The print engine's view of the sheets: the engine's cells, widths and row
// heights, read through one table so that a job's page pass sees one sheet
// source from pagination to the last cell.
#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "cellmetrics.h"
#include "celltypes.h"
#include "cellwrite.h"
#include "fmtstate.h"
#include "dispsvc.h"
#include "numfmt.h"
#include "printjob_internal.h"
#include "sheetdisp.h"
#include "valstack.h"
#include "view.h"

namespace {

int engineSelect(int sheet) {
  const int r = WorkSheetSelect(sheet);
  return r == 0 || r == -1 ? 0 : 1;
}
int engineHidden(int sheet) { return SheetHiddenTest(sheet); }
int engineColumnWidth(int, int column) { return ColumnWidthChars(column); }
uint16_t engineRowHeight(int sheet, int row) { return RowHeightGet(sheet, row); }

// The style record's fields as the engine keeps them: lines of the first and
// second vertical, top and bottom; the shading pattern in byte 4.
void styleDecode(const StyleRecord& r, PrintCellStyle* s) {
  std::memset(s, 0, sizeof *s);
  s->font = uint16_t(StyleFontNumber(r));
  s->attrs = uint8_t(r.b[1] >> 5);
  s->valign = r.b[5] & 3;
  s->halign = (r.b[5] >> 2) & 7;
  s->edgeStyle[kEdgeTop] = r.b[10] & 0x0F;
  s->edgeStyle[kEdgeBottom] = (r.b[9] >> 2) & 0x0F;
  s->edgeStyle[kEdgeLeft] = r.b[10] >> 4;
  s->edgeStyle[kEdgeRight] = r.b[11] & 0x0F;
  s->edgeColour[kEdgeTop] = (r.b[7] >> 2) & 0x0F;
  s->edgeColour[kEdgeBottom] = ((r.b[7] << 8 | r.b[6]) >> 5) & 0x0F;
  s->edgeColour[kEdgeLeft] = r.b[8] & 0x0F;
  s->edgeColour[kEdgeRight] = ((r.b[9] << 8 | r.b[8]) >> 5) & 0x0F;
  s->pattern = r.b[4] >> 2;
  s->shadeFore = (r.b[4] & 1) ? r.b[2] & 0x0F : 0;
  s->shadeBack = (r.b[4] & 2) ? r.b[2] >> 4 : 0;
  s->shadow = (r.b[6] & 0x10) ? 1 : 0;
}

thread_local char t_valueText[kFormatBufferMax];
constexpr uint16_t kFormatNegativeColour = 0x100;

void engineCell(int sheet, int column, int row, PrintCell* out) {
  std::memset(out, 0, sizeof *out);
  const CellAddr a = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row));
  StyleRecord r{};
  CellStyleRecordGet(sheet, unsigned(row), unsigned(column), &r);
  styleDecode(r, &out->style);
  out->kind = uint8_t(CellContentClass(a));
  if (out->kind == kContentEmpty) return;
  if (out->kind == kContentLabel) {
    const char* body = CellLabelBody(a);
    if (!body) body = "";
    out->prefix = body[0];
    out->text = body[0] ? body + 1 : body;
    return;
  }
  CellPushValueAt(a);
  // The value itself decides the colour of negatives and the zero text; a
  // formula's error result prints as an error.
  VsDup();
  double value = 0;
  const int kind = VsPopFloat8(&value);
  if (kind == 1) out->value = value;
  else if (kind == 0xC0) out->kind = kContentErr;
  else if (kind == 0xD0) out->kind = kContentNa;
  int16_t length = 0, offset = 0;
  FormatValueArgs args{};
  args.outLength = &length;
  args.outOffset = &offset;
  args.measure = CharScreenMeasure();
  args.buffer = t_valueText;
  args.labelWidth = 130;
  args.cellWidth = 130;
  args.format = uint16_t(CellAttrWordResolved(a));
  out->format = args.format;
  // Format bit 8 shows negatives (and errors) in colour.
  if (args.format & kFormatNegativeColour) out->flags |= 0x02;
  FormatValueText(&args);
  if (length < 0) length = 0;
  if (length >= int16_t(sizeof t_valueText)) length = int16_t(sizeof t_valueText - 1);
  t_valueText[length] = 0;
  out->text = t_valueText;
}

int engineHasDisplayRecord(int sheet) { return SheetDisplayBlockOf(sheet) ? 1 : 0; }
// The manual column breaks are the format layer's 256 bits of the sheet's
// display block.
const uint8_t* engineColumnBreakBits(int sheet) {
  const SheetDisplayBlock* block = SheetDisplayBlockOf(sheet);
  return block ? block->format : nullptr;
}
const char* engineZeroText(int sheet) {
  const char* text = nullptr;
  return SheetZeroTextGet(sheet, &text) ? text : nullptr;
}
int engineDefaultRowHeight() { return 14; }

int16_t engineTextRoom(int sheet, int column, int row, int16_t width) {
  StyleRecord r{};
  CellStyleRecordGet(sheet, unsigned(row), unsigned(column), &r);
  return CellTextRoom(&r, column, row, width, 0, PageState().printScale);
}

// The value of a cell formatted again into the characters that fit.
void engineValueText(int sheet, int column, int row, int width, char* out, int size) {
  const CellAddr a = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row));
  out[0] = 0;
  if (size < 2) return;
  CellPushValueAt(a);
  int16_t length = 0, offset = 0;
  FormatValueArgs args{};
  args.outLength = &length;
  args.outOffset = &offset;
  args.measure = CharScreenMeasure();
  args.buffer = t_valueText;
  args.labelWidth = int16_t(width);
  args.cellWidth = int16_t(width);
  args.format = uint16_t(CellAttrWordResolved(a));
  FormatValueText(&args);
  length = int16_t(std::clamp<int>(length, 0, std::min<int>(size - 1, int(sizeof t_valueText) - 1)));
  std::memcpy(out, t_valueText, size_t(length));
  out[length] = 0;
}

const PrintSheetOps* g_ops = &EngineSheetOps;

}  // namespace

const PrintSheetOps EngineSheetOps = {engineSelect,      engineHidden,          engineColumnWidth,
                                      engineRowHeight,   engineCell,            engineHasDisplayRecord,
                                      engineColumnBreakBits, engineZeroText,    engineDefaultRowHeight,
                                      engineTextRoom,    engineValueText};

void PrintSheetOpsSet(const PrintSheetOps* ops) { g_ops = ops ? ops : &EngineSheetOps; }
const PrintSheetOps& PrintSheet() { return *g_ops; }

bool PrintSheetSkipped(int sheet) { return !ViewFlag20Get() && PrintSheet().hidden(sheet); }
