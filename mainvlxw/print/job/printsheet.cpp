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
constexpr uint16_t kFormatNegativeColour = 0x100, kFormatParentheses = 0x200;

// The format a value prints in, as the screen shows it: the cell's
// effective format, the sheet default's for the sheet-default code, with
// the cell's own coloured-negatives and parentheses bits.
struct ValueFormat {
  uint16_t word;
  uint8_t currency;
};
ValueFormat valueFormatOf(CellAddr a, int sheet) {
  uint32_t raw = kAttrUnformatted;
  CellAttrWordsRead(a, 1, &raw);
  uint32_t effective = raw;
  uint8_t currency = 0;
  CellNumFormatEffective(a, &effective, &currency);
  uint16_t code = uint16_t(effective & kAttrFormatMask);
  if (code == kAttrSheetDefaultCode) code = uint16_t(SheetDefaultAttrGet(sheet) & kAttrFormatMask);
  return {uint16_t(code | (raw & (kFormatNegativeColour | kFormatParentheses))), currency};
}

// The value of the cell as text within width characters, blanks around it
// dropped; answers its length.
int valueTextOf(CellAddr a, const ValueFormat& f, int width, char* out, int size) {
  CellPushValueAt(a);
  int16_t length = 0, offset = 0;
  FormatValueArgs args{};
  args.outLength = &length;
  args.outOffset = &offset;
  args.measure = CharScreenMeasure();
  args.buffer = t_valueText;
  args.labelWidth = int16_t(width);
  args.cellWidth = int16_t(width);
  args.currency = int16_t(f.currency);
  args.format = f.word;
  FormatValueText(&args);
  int n = std::clamp<int>(length, 0, int(sizeof t_valueText) - 1);
  t_valueText[n] = 0;
  const char* text = t_valueText;
  while (*text == ' ') ++text, --n;
  while (n > 0 && text[n - 1] == ' ') --n;
  n = std::clamp(n, 0, size - 1);
  std::memmove(out, text, size_t(n));
  out[n] = 0;
  return n;
}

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
  const ValueFormat f = valueFormatOf(a, sheet);
  out->format = f.word;
  // A formula in the text format prints its formula as a label.
  if (out->kind == kContentFormula && (f.word & kAttrFormatMask) == kNumFmtText) {
    static thread_local char formula[kLabelBodyMax + 1];
    const char* t = CellFormulaText(a, formula, int(sizeof formula));
    out->kind = kContentLabel;
    out->prefix = '\'';
    out->text = t ? t : "";
    return;
  }
  // The cell's coloured negatives show negatives (and errors) in colour; the
  // hidden format prints nothing.
  if (f.word & kFormatNegativeColour) out->flags |= 0x02;
  if ((f.word & kAttrFormatMask) == kNumFmtHidden) out->flags |= kCellHidden;
  CellPushValueAt(a);
  // The value itself decides the colour of negatives and the zero text; a
  // formula's error result prints as an error.
  double value = 0;
  const int kind = VsPopFloat8(&value);
  if (kind == 1) out->value = value;
  else if (kind == 0xC0) out->kind = kContentErr;
  else if (kind == 0xD0) out->kind = kContentNa;
  static thread_local char text[kFormatBufferMax];
  valueTextOf(a, f, 130, text, int(sizeof text));
  out->text = text;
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
  out[0] = 0;
  if (size < 2) return;
  const CellAddr a = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row));
  valueTextOf(a, valueFormatOf(a, sheet), width, out, size);
}

const PrintSheetOps* g_ops = &g_engineSheetOps;

}  // namespace

const PrintSheetOps g_engineSheetOps = {engineSelect,      engineHidden,          engineColumnWidth,
                                      engineRowHeight,   engineCell,            engineHasDisplayRecord,
                                      engineColumnBreakBits, engineZeroText,    engineDefaultRowHeight,
                                      engineTextRoom,    engineValueText,       WorkSheetNumber};

void PrintSheetOpsSet(const PrintSheetOps* ops) { g_ops = ops ? ops : &g_engineSheetOps; }
const PrintSheetOps& PrintSheet() { return *g_ops; }

bool PrintSheetSkipped(int sheet) { return !ViewFlag20Get() && PrintSheet().hidden(sheet); }
