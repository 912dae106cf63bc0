// The formatting module's range services: the sheets' changed marks, column
// widths and hidden columns, fitting widths and heights to the texts as the
// painter draws them, row attribute bits, and the module's small host
// routines.
#include "fmtrange.h"

#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "devops.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "displayer.h"
#include "drawobj.h"
#include "error.h"
#include "fmtsheet.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "nameitem.h"
#include "numfmt.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewcmds.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kFormatGeneral = 0x71, kFormatAuto = 0x7E, kFormatHidden = 0x76, kFormatText = 0x75,
                  kFormatLabelOnly = 0x7D;
constexpr uint8_t kStyleWrapBit = 0x01;        // byte 6 bit 0: the text wraps
constexpr uint8_t kStyleTextRangeBit = 0x08;   // byte 6 bit 3: a text range, measured by its own layer
constexpr uint8_t kFontLayoutMask = 0xE0;      // bits 5-7 of a font's flag byte
constexpr uint8_t kRowAuto = 0x02, kRowLargeFont = 0x20;
constexpr int kRowPointsMost = 256;
constexpr uint16_t kKindMask = 0x07;
constexpr uint16_t kKindNumber = 2, kKindValue = 3;

bool validSheet(int sheet) { return sheet >= 0 && sheet < kSheetCount; }
RangeDesc columnOf(int sheet, int column) {
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(unsigned(column), unsigned(sheet), 0),
                MakeCellAddr(unsigned(column), unsigned(sheet), kFmtRowLast));
  return d;
}

// The range's block with its corners in order; false for no range or one
// past the last row.
bool boundsOf(const RangeDesc* range, RangeBounds* b) {
  if (range == nullptr || range->type != kRangeDescType) return false;
  if (range->start == 0xFFFFFFFFu || range->end == 0xFFFFFFFFu) return false;
  *b = RangeBoundsOrdered(*range);
  return b->endRow <= kFmtRowLast;
}
bool wholeColumns(const RangeBounds& b) { return b.startRow == 0 && b.endRow > kFmtRowLast - 1; }
bool wholeRows(const RangeBounds& b) { return b.startColumn == 0 && b.endColumn == kFmtColumnLast; }

// The display is frozen for a walk unless it already was; the walk that
// froze it thaws it and asks for the repaint.
class FreezeForWalk {
 public:
  FreezeForWalk() : froze_(DisplayFrozenGet() == 0) {
    if (froze_) DisplayFreezeWindows(0);
  }
  ~FreezeForWalk() {
    if (!froze_) return;
    DisplayThawWindows(1);
    DisplayRefreshRequest();
  }
  FreezeForWalk(const FreezeForWalk&) = delete;
  FreezeForWalk& operator=(const FreezeForWalk&) = delete;

 private:
  bool froze_;
};

// The working sheet comes back when a walk over other sheets ends.
class KeepWorkSheet {
 public:
  KeepWorkSheet() : sheet_(WorkSheetNumber()) {}
  ~KeepWorkSheet() {
    if (sheet_ >= 0 && WorkSheetNumber() != sheet_) WorkSheetSelect(sheet_);
  }
  KeepWorkSheet(const KeepWorkSheet&) = delete;
  KeepWorkSheet& operator=(const KeepWorkSheet&) = delete;

 private:
  int sheet_;
};

// Texts are measured on the device the painter draws the sheet on: outside
// a paint, the sheet area of the current window is selected for the while.
class ScreenMeasure {
 public:
  ScreenMeasure() {
    if (Device().dc) return;
    WindowRec* w = CurrentWorksheetWindow();
    if (w == nullptr || w->children == nullptr || w->children->area == 0) return;
    area_ = w->children->area;
    own_ = w->children->areaDc == 0;
    dc_ = own_ ? GetDC(area_) : w->children->areaDc;
    if (dc_ == 0) return;
    DeviceSelectionSave(&saved_);
    DeviceSelect(dc_, kModePane);
  }
  ~ScreenMeasure() {
    if (dc_ == 0) return;
    DeviceSelectionRestore(&saved_);
    if (own_) ReleaseDC(area_, dc_);
  }
  ScreenMeasure(const ScreenMeasure&) = delete;
  ScreenMeasure& operator=(const ScreenMeasure&) = delete;

 private:
  HWND area_ = 0;
  HDC dc_ = 0;
  bool own_ = false;
  DeviceSaveRec saved_{};
};

// The other pane's sheet when a fitted size is to be made there too (-1
// when the counter is down, there is no second pane, or it shows the same
// sheet, whose sizes are already made).
int otherPaneSheet(int sheet) {
  if (OtherPaneCountGet() <= 0) return -1;
  WindowRec* w = CurrentWorksheetWindow();
  if (w == nullptr || PaneCountGet() < 2) return -1;
  const int other = WindowPaneSheet(w, CurrentPaneIndex() == 0 ? 1 : 0);
  return validSheet(other) && other != sheet ? other : -1;
}

// Each range of the multi-range selection, in order.
template <class Fn>
int forEachSelected(Fn fn) {
  uint16_t cursor = 0;
  RangeDesc d{};
  int last = 0;
  for (int start = 1; SelectionRangeNext(start, &cursor, &d); start = 0) {
    last = fn(&d);
    if (last != 0) break;
  }
  return last;
}

int widthOnSheets(const RangeBounds& b, int chars) {
  for (int s = b.startSheet; s <= b.endSheet; ++s)
    for (int c = b.startColumn; c <= b.endColumn; ++c) {
      RangeDesc d = columnOf(s, c);
      const int e = RangeColWidthSet(&d, uint16_t(chars));
      if (e != 0) return e < 0 ? kMsgRangeExpected : e;
    }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- columns

int ColumnHide(int column) {
  const int sheet = WorkSheetNumber();
  if (column < 0 || column > kFmtColumnLast || !validSheet(sheet)) return 0;
  RangeDesc d = columnOf(sheet, column);
  const int e = RangeColumnsHide(&d);
  if (e == 0) SheetMarkLayoutChanged(sheet);
  return e;
}

int ColumnShow(int column) {
  const int sheet = WorkSheetNumber();
  if (column < 0 || column > kFmtColumnLast || !validSheet(sheet)) return 0;
  RangeDesc d = columnOf(sheet, column);
  const int e = RangeColumnsShow(&d);
  if (e == 0) SheetMarkLayoutChanged(sheet);
  return e;
}

int ColumnWidthSetChars(int column, int width) {
  const int sheet = WorkSheetNumber();
  if (column < 0 || column > kFmtColumnLast || !validSheet(sheet)) return 0;
  RangeDesc d = columnOf(sheet, column);
  if (width <= 0) return RangeColWidthReset(&d);
  const int e = RangeColWidthSet(&d, uint16_t(std::min(width, kFitColumnsMost)));
  return e < 0 ? kMsgRangeExpected : e;
}

int RangeColumnWidthSet(const RangeDesc* range, int width) {
  RangeBounds b{};
  if (!boundsOf(range, &b) || !wholeColumns(b)) return 0;
  FreezeForWalk freeze;
  return widthOnSheets(b, std::clamp(width + 1, 1, kFitColumnsMost));
}

int SelectionColumnWidthSet(int width) {
  FreezeForWalk freeze;
  return forEachSelected([width](const RangeDesc* d) { return RangeColumnWidthSet(d, width); });
}

int RangeColumnsHideWhole(const RangeDesc* range) {
  RangeBounds b{};
  if (!boundsOf(range, &b) || !wholeColumns(b)) return 0;
  FreezeForWalk freeze;
  for (int s = b.startSheet; s <= b.endSheet; ++s) {
    RangeDesc d{};
    MakeRangeDesc(&d, MakeCellAddr(unsigned(b.startColumn), unsigned(s), 0),
                  MakeCellAddr(unsigned(b.endColumn), unsigned(s), kFmtRowLast));
    if (int e = RangeColumnsHide(&d)) return e;
    SheetMarkLayoutChanged(s);
  }
  return 0;
}

int SelectionColumnsHide() {
  FreezeForWalk freeze;
  return forEachSelected([](const RangeDesc* d) { return RangeColumnsHideWhole(d); });
}

// ---------------------------------------------------------------- fitting widths

namespace {

// The fewest character positions in which the formatter writes a number
// whole, as the painter asks it to: the text, the right margin, and for the
// general form the room it keeps beside the digits.
int PositionsNeeded(CellAddr a, const char* whole, int length) {
  char probe[kFormatBufferMax] = "";
  for (int n = std::max(1, length); n <= std::min(length + 3, kFitColumnsMost); ++n)
    if (CellShownText(a, probe, n) == length && std::strcmp(probe, whole) == 0) return n;
  return length + 1;
}

// The width the painter needs for a number's text: the text as it draws it
// (a closing parenthesis hangs past the alignment edge) and half an average
// character of the font kept clear at the right.
int NumberTextWidth(CellAddr a, int font, const char* text, int length) {
  char drawn[kFormatBufferMax + 2];
  std::memcpy(drawn, text, size_t(length) + 1);
  if (length > 0 && text[length - 1] == ')') {
    drawn[length] = 1;
    drawn[length + 1] = 0x1B;
    drawn[length + 2] = 0;
  }
  CellFontMetrics fm{};
  CellFontSelect(int16_t(font), &fm, 0);
  return CellTextWidth(a, drawn, 0) + std::max<int>(0, fm.avgWidth) / 2;
}

}  // namespace

// The painter's own measure of each text: the font of the cell's style at
// the window's zoom. A number in a general form is written in as many
// characters of its font as the column holds characters of the default
// font, so it is counted in those, with the positions the formatter needs to
// write it whole; every number keeps the painter's clear space at its right,
// and a label starts one unit into its cell.
int ColumnWidthNeeded(int column, int firstRow, int lastRow, int* charWidth) {
  if (charWidth) *charWidth = 0;
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || column < 0 || column > kFmtColumnLast) return 0;
  uint16_t rightmost = 0;
  const uint16_t highest = CellSheetHighestRow(unsigned(sheet), &rightmost);
  if (highest == 0xFFFF) return 0;
  lastRow = std::min(lastRow, int(highest));
  ScreenMeasure measure;
  const ZoomUnits& z = ZoomUnitsGet();
  const int unit = std::max<int>(1, z.columnUnit);
  const int defaultSize = std::max<int>(1, z.defaultFontSize);
  int widest = 0, widestChar = 0;
  for (int r = std::max(0, firstRow); r <= lastRow; ++r) {
    const CellAddr a = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(r));
    if (CellSlotType(CellFind(a)) == kCellEmpty) continue;
    StyleRecord style;
    CellStyleRecordGet(sheet, unsigned(r), unsigned(column), &style);
    if (style.b[6] & kStyleTextRangeBit) continue;
    CellDisplayOut shown{};
    const uint16_t content = CellDisplayContent(sheet, column, r, &shown);
    const uint8_t format = uint8_t(content >> 8);
    if (format == kFormatHidden) continue;
    char text[kFormatBufferMax] = "";
    const int length = CellShownText(a, text, kFitColumnsMost);
    if (length <= 0) continue;
    const int font = StyleFontNumber(style);
    const int size = FontPaintSize(font);
    const int charUnits = std::max(1, unit * size / defaultSize);
    int width = 0;
    const uint16_t kind = content & kKindMask;
    if (kind == kKindNumber || kind == kKindValue) {
      width = NumberTextWidth(a, font, text, length);
      if (format == kFormatGeneral || format == kFormatAuto || format == kFormatText || format == kFormatLabelOnly) {
        const int positions = PositionsNeeded(a, text, length);
        width = std::max(width, (positions * size + defaultSize - 1) / defaultSize * unit);
      }
    } else {
      width = CellTextWidth(a, text, 0) + 1;
    }
    if (width > widest) {
      widest = width;
      widestChar = charUnits;
    }
  }
  if (charWidth) *charWidth = widestChar;
  return widest;
}

int RangeFitColumnWidthsEx(const RangeDesc* range, int selection) {
  RangeBounds b{};
  if (!boundsOf(range, &b)) return kMsgRangeExpected;
  if (selection && !wholeColumns(b)) return 0;
  FreezeForWalk freeze;
  KeepWorkSheet keep;
  const int unit = std::max<int>(1, ZoomUnitsGet().columnUnit);
  for (int s = b.startSheet; s <= b.endSheet; ++s) {
    if (WorkSheetSelect(s) != 0) continue;
    for (int c = b.startColumn; c <= b.endColumn; ++c) {
      int charWidth = 0;
      const int widest = ColumnWidthNeeded(c, b.startRow, b.endRow, &charWidth);
      // Never less than the whole characters the widest text takes.
      const int chars = std::min((widest + std::max(charWidth, unit) - 1) / unit, kFitColumnsMost);
      if (chars <= 0) continue;
      RangeDesc d = columnOf(s, c);
      const int e = RangeColWidthSet(&d, uint16_t(chars));
      if (e != 0) return e < 0 ? kMsgRangeExpected : e;
      const int other = otherPaneSheet(s);
      if (other >= 0) {
        RangeDesc o = columnOf(other, c);
        RangeColWidthSet(&o, uint16_t(chars));
      }
    }
  }
  return 0;
}

int RangeFitColumnWidths(const RangeDesc* range) { return RangeFitColumnWidthsEx(range, 0); }

int SelectionFitColumnWidths() {
  FreezeForWalk freeze;
  return forEachSelected([](const RangeDesc* d) { return RangeFitColumnWidthsEx(d, 1); });
}

int ColumnFitWidth(int column) {
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || column < 0 || column > kFmtColumnLast) return 0;
  RangeDesc d = columnOf(sheet, column);
  return RangeFitColumnWidthsEx(&d, 0);
}

// The sheet commands' fit: a plain range of an unsealed file.
int RangeColWidthFit(const RangeDesc* range) {
  if (range == nullptr || range->type != kRangeDescType) return kMsgRangeExpected;
  if (FileSealTest(FileBySheet(int(CellAddrSheet(range->start))))) return kMsgFileSealed;
  return RangeFitColumnWidths(range);
}

// ---------------------------------------------------------------- fitting heights

namespace {

struct RowMeasure {
  int points;     // the height the texts need
  bool tall;      // some text takes more than one line
};

int unitsToPoints(int units) {
  const int perHundred = std::max<int>(1, ZoomUnitsGet().rowUnit);
  return std::clamp((units * 100 + perHundred - 1) / perHundred, 1, kRowPointsMost);
}

RowMeasure rowMeasure(int row, int firstColumn, int lastColumn, int spacing) {
  RowMeasure m{0, false};
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || row < 0 || row > kFmtRowLast) return m;
  ScreenMeasure measure;
  for (int c = std::max(0, firstColumn); c <= std::min(lastColumn, kFmtColumnLast); ++c) {
    const CellAddr a = MakeCellAddr(unsigned(c), unsigned(sheet), unsigned(row));
    if (CellSlotType(CellFind(a)) == kCellEmpty) continue;
    StyleRecord style;
    CellStyleRecordGet(sheet, unsigned(row), unsigned(c), &style);
    const int16_t font = int16_t(StyleFontNumber(style));
    const FontDescription* f = FontRecordById(font);
    const bool wraps = (style.b[6] & kStyleWrapBit) || (f != nullptr && (f->flags & kFontLayoutMask) == kFontLayoutWrap);
    const bool turned = f != nullptr && f->escapement != 0;
    if (!wraps && !turned) continue;
    char text[kFormatBufferMax] = "";
    if (CellShownText(a, text, kFitColumnsMost) <= 0) continue;
    MeasureInfo info{};
    LineMetrics lm{};
    TextWrapMeasure(font, &info, &lm, text, wraps ? ColumnWidthUnits(c) : 0, wraps);
    const int points = unitsToPoints(lm.bottom - lm.top);
    if (wraps && lm.lines > 1) m.tall = true;
    m.points = std::max(m.points, turned ? points + spacing : points);
  }
  return m;
}

// A row's height and its spacing below the baseline, as stored.
void rowHeights(int sheet, int row, int* height, int* spacing) {
  const uint16_t word = RowHeightGet(sheet, row);
  const int second = RowHeightSecondValue();
  *height = word & 0xFF;
  *spacing = std::max(0, *height - second);
}

}  // namespace

int RowHeightNeeded(int row, int firstColumn, int lastColumn, int spacing) {
  return rowMeasure(row, firstColumn, lastColumn, spacing).points;
}

int RowHasTallText(int row) { return rowMeasure(row, 0, kFmtColumnLast, 0).tall ? 1 : 0; }

int RowHeightMarkAuto(int row) {
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || row < 0 || row > kFmtRowLast) return 0;
  // A row of its own is measured from its fonts again even when it is
  // automatic already, so that a fitted height can shrink.
  if (RowIsDefault(sheet, unsigned(row))) return 0;
  const uint16_t word = RowHeightGet(sheet, row);
  return RowHeightSet(MakeCellAddr(0, unsigned(sheet), unsigned(row)), uint16_t(word & 0x7000));
}

int RangeFitRowHeightsEx(const RangeDesc* range, int selection, int keep) {
  RangeBounds b{};
  if (!boundsOf(range, &b)) return kMsgRangeExpected;
  if (selection && !wholeRows(b)) return 0;
  FreezeForWalk freeze;
  KeepWorkSheet kept;
  for (int s = b.startSheet; s <= b.endSheet; ++s) {
    if (WorkSheetSelect(s) != 0) continue;
    for (int r = b.startRow; r <= b.endRow; ++r) {
      if (!keep) {
        if (int e = RowHeightMarkAuto(r)) return e;
      } else {
        const uint8_t* header = RowHeightBlock(s, unsigned(r));
        const uint8_t flags = header != nullptr ? header[4] : 0;
        if (!(flags & kRowAuto) || (flags & kRowLargeFont)) continue;
      }
      int base = 0, spacing = 0;
      rowHeights(s, r, &base, &spacing);
      const int needed = RowHeightNeeded(r, b.startColumn, b.endColumn, spacing);
      const int height = std::min(std::max(base, needed), kFitRowMost);
      if (height <= 0 || height == base) continue;
      RowHeightSetOne(s, unsigned(r), uint16_t(height), uint16_t(spacing));
      const int other = otherPaneSheet(s);
      if (other >= 0) RowHeightSetOne(other, unsigned(r), uint16_t(height), uint16_t(spacing));
    }
  }
  return 0;
}

int RangeFitRowHeights(const RangeDesc* range) { return RangeFitRowHeightsEx(range, 0, 0); }

int SelectionFitRowHeights() {
  FreezeForWalk freeze;
  return forEachSelected([](const RangeDesc* d) { return RangeFitRowHeightsEx(d, 1, 0); });
}

int RowFitHeight(int row) {
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || row < 0 || row > kFmtRowLast) return 0;
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(0, unsigned(sheet), unsigned(row)),
                MakeCellAddr(kFmtColumnLast, unsigned(sheet), unsigned(row)));
  return RangeFitRowHeightsEx(&d, 0, 0);
}

// ---------------------------------------------------------------- row attributes

int RowSetAttrBits(uint16_t row, uint16_t set, uint16_t clear) {
  const int sheet = WorkSheetNumber();
  if (row > kFmtRowLast || !validSheet(sheet)) return 1;
  const uint16_t old = RowHeightGet(sheet, row);
  const uint16_t word = uint16_t(set | (old & ~clear));
  if (word == old) return 0;
  WorkSheetRepaint();
  SheetMarkFormatChanged(sheet);
  if (const int e = RowHeightSet(MakeCellAddr(0, unsigned(sheet), row), word)) {
    ShowErrorWithText(uint16_t(e), nullptr, 0);
    return 1;
  }
  return 0;
}

int RangeRowAttrSet(const RangeDesc* range, uint16_t set, uint16_t clear) {
  RangeBounds b{};
  if (!boundsOf(range, &b) || !wholeRows(b)) return 0;
  FreezeForWalk freeze;
  KeepWorkSheet kept;
  for (int s = b.startSheet; s <= b.endSheet; ++s) {
    if (WorkSheetSelect(s) != 0) continue;
    for (int r = b.startRow; r <= b.endRow; ++r)
      if (int e = RowSetAttrBits(uint16_t(r), set, clear)) return e;
  }
  return 0;
}

int SelectionRowAttrSet(uint16_t set, uint16_t clear) {
  FreezeForWalk freeze;
  return forEachSelected([set, clear](const RangeDesc* d) { return RangeRowAttrSet(d, set, clear); });
}

// ---------------------------------------------------------------- host routines

int CellLabelPut(int column, int row, const char* text) {
  const int sheet = WorkSheetNumber();
  if (!validSheet(sheet) || column < 0 || column > kFmtColumnLast || row < 0 || row > kFmtRowLast) return 0;
  const CellAddr a = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row));
  if (text == nullptr || text[0] == 0 || text[1] == 0 || std::strcmp(text + 1, "|") == 0) return CellErase(a);
  return CellPutLabel(a, text + 1, text[0]);
}

int SheetDefaultProtection(int sheet) { return (SheetDefaultAttrGet(sheet) & kAttrProtected) ? 1 : 0; }

int RangeSelectText(const char* text) {
  if (text == nullptr) return 0;
  RangeDesc d{};
  void* reference = nullptr;
  const char* cursor = text;
  int r = TextToValue(&d, &cursor, WorkSheetNumber(), &reference, 0);
  if (r == 0 && *cursor != 0) r = 1;
  if (reference != nullptr && reference != &d) {
    if (r == 0) ArgRangeDesc(&d, reference);
    RefRetain(reference, 0);
  }
  // What is no range leaves the selection as it is.
  if (r != 0 || d.start == 0xFFFFFFFFu) return 0;
  return SelectionRangeAdd(&d);
}

