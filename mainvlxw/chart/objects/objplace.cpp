// Cell anchors of drawn objects and the tests of what an object covers and
// whether it shows.
#include "objplace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <win/wintypes.h>

#include "cellmetrics.h"
#include "chartplay.h"
#include "devops.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fmtutil.h"
#include "objlist.h"
#include "objpaint.h"
#include "preview.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

// The block of cells anchors are tested against. Both ends are inclusive, and until a caller
// narrows it the area is the whole sheet, so nothing is dropped for lying outside.
struct VisibleArea {
  int firstRow = 0, lastRow = kAnchorLastRow, firstColumn = 0, lastColumn = kAnchorLastColumn;
} g_visible;

// The cell that distances are measured from. Code that borrows it for a local measurement must put
// the old values back, because later conversions in both directions depend on it.
int g_originRow = 0, g_originColumn = 0;
int g_printerForm = 0;
// Null means no filter. The record is only pointed to, so it has to outlive its use here or be
// replaced through DrawVisibleFilterSet.
const SheetDisplayRec* g_filter = nullptr;
int g_showAll = 0;
// Shared scratch state: each ObjectTransformSetup replaces the mapping and each
// ObjectOutlinePoints refills the points. Results taken from either hold only until the next
// measurement.
ObjectMapping g_mapping;
ObjectPointBuffer g_points;

// Kept at 1 or more because both units serve as divisors when pixels become anchor offsets.
int CharUnit() { return std::max<int>(1, g_paneLayoutMetrics.columnUnit); }
int RowUnit() { return std::max<int>(1, WorkRowMetricsGet().rowUnit); }
int ColumnPixels(int column) { return ColumnWidthUnits(column); }
int RowPixels(int row) { return WorkRowHeightUnits(row); }

// The lower limit is -32767 rather than -32768, so a saturated value can still be negated in 16
// bits.
int16_t Saturate(long v) { return int16_t(std::clamp<long>(v, -32767, 32767)); }

// On the printer a character is PrintScaleUnits(1) device units and a row is
// its height in points.
int PrintColumn(int column) { return PrintScaleUnits(int16_t(ColumnWidthChars(column))); }
int PrintRow(int row) { return WorkRowHeightGet(row); }

constexpr int kAttrLineWidthByte = 2, kAttrFrameStyleByte = 7;
// The points a curve of a smoothed outline is followed by.
constexpr int kCurveSteps = 8;

// Copies the bytes out instead of casting the pointer, so no alignment of objectBox is assumed.
int LoadBox(const DrawObject* o, int i) {
  int16_t v;
  std::memcpy(&v, &o->objectBox[i], sizeof v);
  return v;
}

}  // namespace

void AnchorPrinterFormSet(int on) { g_printerForm = on ? 1 : 0; }
// The preview draws its pages with the printer's measurements, so its
// objects are read through the print scale as on paper.
int AnchorPrinterForm() {
  // Any one of the three is enough: the explicit switch, a running print or an open preview.
  // Turning the switch off therefore does not bring back screen measurements during a print.
  return g_printerForm || (PrintStateByte() & kPrintStatePrinting) != 0 || PreviewRecordGet() != nullptr;
}

void DrawVisibleAreaSet(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  g_visible = {firstRow, lastRow, firstColumn, lastColumn};
}

// Returns 0 for an anchor inside the visible area. Otherwise it combines at most one row bit with
// one column bit, as long as the area's ends are in order. Cell offsets are not looked at.
int AnchorOutcode(const CellAnchor& a) {
  int code = 0;
  if (a.row < g_visible.firstRow) code |= kOutAbove;
  if (a.row > g_visible.lastRow) code |= kOutBelow;
  if (a.column < g_visible.firstColumn) code |= kOutLeft;
  if (a.column > g_visible.lastColumn) code |= kOutRight;
  return code;
}

// Also selects the sheet and leaves it selected, since row heights and column widths are read from
// the current sheet.
void AnchorOriginSet(int row, int column, int sheet) {
  g_originRow = std::clamp(row, 0, int(kAnchorLastRow));
  g_originColumn = std::clamp(column, 0, int(kAnchorLastColumn));
  WorkSheetSelect(sheet);
}

void ObjectLayerBlockSet(int firstRow, int firstColumn, int rows, int columns) {
  AnchorOriginSet(firstRow, firstColumn, WorkSheetNumber());
  // The sum is made in long so that a huge count cannot overflow before it is cut to the last row.
  // Origin 10 with 5 rows gives 10 to 14; a count below 1 is taken as one row.
  const int lastRow = std::min<long>(kAnchorLastRow, long(g_originRow) + std::max(rows, 1) - 1);
  const int lastColumn = std::min<long>(kAnchorLastColumn, long(g_originColumn) + std::max(columns, 1) - 1);
  DrawVisibleAreaSet(g_originRow, lastRow, g_originColumn, lastColumn);
}

// Horizontal offsets are hundredths of a character: with a unit of 8 pixels, 4 pixels become 4 *
// 100 / 8 = 50. CellAnchorToPoint applies the reverse scaling.
int16_t AnchorXOfPixels(int pixels) { return ScaleRound(Saturate(pixels), 100, int16_t(CharUnit())); }
int16_t AnchorYOfPixels(int pixels) { return ScaleRound(Saturate(pixels), 100, int16_t(RowUnit())); }

// The result is relative to the origin cell's top left corner and does not include the pane's xc
// and yc. Callers that need device points on screen add those themselves.
void CellAnchorToPoint(const CellAnchor& a, int* x, int* y) {
  long px = 0, py = 0;
  if (AnchorPrinterForm()) {
    px = PrintScaleUnits(Saturate(ColumnSpanChars(g_originColumn, a.column)));
    // In 32 bits: a character's units times an offset of a few characters
    // passes 16 bits, and a saturated product would pull the object back.
    px += std::min<long>(PrintColumn(a.column), long(a.x) * PrintScaleUnits(100) / 10000);
    // On paper y is used unscaled, in the same measure as the row height.
    py = RowSpanHeight(g_originRow, a.row) + std::min<long>(PrintRow(a.row), a.y);
    *x = int(px);
    *y = int(py);
    return;
  }
  // At most one loop of each pair runs: the first when the anchor lies after the origin, the
  // second when it lies before, which gives a negative distance.
  for (int c = g_originColumn; c < a.column; ++c) px += ColumnPixels(c);
  for (int c = a.column; c < g_originColumn; ++c) px -= ColumnPixels(c);
  for (int r = g_originRow; r < a.row; ++r) py += RowPixels(r);
  for (int r = a.row; r < g_originRow; ++r) py -= RowPixels(r);
  // An offset beyond its cell stops at the cell's far edge.
  px += std::min<long>(ColumnPixels(a.column), ScaleRound(a.x, int16_t(CharUnit()), 100));
  // Only the far side is limited. With a row unit of 10, an offset of 300 means 30 pixels and
  // stops at 20 in a row 20 high, while a negative offset passes through and reaches back into the
  // previous cell. End anchors made by DrawObjectPlaceOnRange depend on that.
  py += std::min<long>(RowPixels(a.row), ScaleRound(a.y, int16_t(RowUnit()), 100));
  *x = int(px);
  *y = int(py);
}

// Anchors the object to the cells of the range, inset by m pixels on each side. The anchors give
// the position, while width and height record the size the object's own units are scaled from.
void DrawObjectPlaceOnRange(const RangeBounds* range, DrawObject* o, int m) {
  if (range == nullptr || o == nullptr) return;
  // The rows and columns measured are those of the range's own sheet.
  const int kept = WorkSheetNumber();
  const bool other = range->startSheet != kept;
  // The range may lie on another sheet, whose rows and columns must be the ones measured. The
  // selection is put back at the end, so the caller sees no change.
  if (other) WorkSheetSelect(range->startSheet);
  const int firstRow = std::min<int>(range->startRow, kAnchorLastRow);
  const int lastRow = std::clamp<int>(range->endRow, firstRow, kAnchorLastRow);
  const int firstColumn = range->startColumn, lastColumn = std::max<int>(range->endColumn, firstColumn);
  long height = 0, width = 0;
  // Long spans get a fixed size instead of a walk over every row. The size is only the divisor of
  // the scaling, so the drawn extent still follows the anchors.
  if (lastRow - firstRow + 1 > kPlaceSpanRows) height = kPlaceSpanRows;
  else
    for (int r = firstRow; r <= lastRow; ++r) height += RowPixels(r);
  if (lastColumn - firstColumn + 1 > kPlaceSpanColumns) width = kPlaceSpanRows;
  else
    for (int c = firstColumn; c <= lastColumn; ++c) width += ColumnPixels(c);
  height -= 2 * m;
  width -= 2 * m;
  DrawObjectPlacement& p = o->placement;
  p.startRow = uint16_t(firstRow);
  p.startColumn = uint8_t(firstColumn);
  p.startX = AnchorXOfPixels(m);
  p.startY = AnchorYOfPixels(m);
  if (lastRow == kAnchorLastRow) {
    p.endRow = kAnchorLastRow;
    p.endY = AnchorYOfPixels(RowPixels(kAnchorLastRow) - m);
  } else {
    // The end is written as a negative offset from the cell after the range: rows 2 to 4 with m =
    // 1 end at row 5, one pixel back. ObjectCellRange undoes this by stepping back a cell when the
    // offset is not positive. The last row has no successor, so its end is measured inside the row
    // itself.
    p.endRow = uint16_t(lastRow + 1);
    p.endY = AnchorYOfPixels(-m);
  }
  if (lastColumn == kAnchorLastColumn) {
    p.endColumn = kAnchorLastColumn;
    p.endX = AnchorXOfPixels(ColumnPixels(kAnchorLastColumn) - m);
  } else {
    p.endColumn = uint8_t(lastColumn + 1);
    p.endX = AnchorXOfPixels(-m);
  }
  p.width = Saturate(width);
  p.height = Saturate(height);
  // Replaces the whole mode byte, unlike DrawObjectPlacementModeSet, which keeps the bits outside
  // kPlaceModeMask.
  p.mode = kPlaceStretch;
  p.sheet = range->startSheet;
  // For these kinds objectBox holds a rectangle in object units. Making it exactly width by height
  // lets the scaling by xNum / xDen carry its far corner onto the end anchor.
  if (o->kind == kDrawChart || o->kind == kDrawMap || o->kind == kDrawControl || o->kind == kDrawRangeFrame) {
    o->objectBox[0] = 0;
    o->objectBox[1] = 0;
    o->objectBox[2] = p.width;
    o->objectBox[3] = p.height;
  }
  if (other) WorkSheetSelect(kept);
}

// Gives the first and last cell the object touches, both inclusive. A stretched object answers
// from its two anchors; a hanging one has to be measured.
void ObjectCellRange(RangeBounds* out, const DrawObject* o) {
  const DrawObjectPlacement& p = o->placement;
  out->startColumn = p.startColumn;
  out->startRow = std::min<uint16_t>(p.startRow, kAnchorLastRow);
  out->startSheet = out->endSheet = p.sheet;
  if ((p.mode & kPlaceModeMask) == kPlaceHang) {
    // One anchor: the object's own size in columns and rows from there.
    int x0, y0;
    const int row = g_originRow, column = g_originColumn;
    // With the origin on the object's own cell, x0 and y0 come out as offsets inside that cell,
    // which is where the walk over columns and rows below starts.
    g_originRow = p.startRow;
    g_originColumn = p.startColumn;
    CellAnchorToPoint({p.startRow, p.startColumn, p.startX, p.startY}, &x0, &y0);
    // The extent of the outline as it is drawn (turned, flipped, a line
    // shape's own points); the mapping and point buffer of a paint under
    // way are left as they were.
    const ObjectMapping mapping = g_mapping;
    // Visibility tests come through here too, possibly while another object is being painted, so
    // both shared records are saved whole and restored after measuring.
    const auto points = std::make_unique<ObjectPointBuffer>(g_points);
    ObjectTransformSetup(0, const_cast<DrawObject*>(o));
    const int n = ObjectOutlinePoints(const_cast<DrawObject*>(o), 0);
    long w = 0, h = 0;
    if (n > 0) {
      const auto [xl, xh] = std::minmax_element(g_points.x, g_points.x + n);
      const auto [yl, yh] = std::minmax_element(g_points.y, g_points.y + n);
      w = long(*xh) - *xl;
      h = long(*yh) - *yl;
    }
    g_mapping = mapping;
    g_points = *points;
    // Extent plus starting offset is the distance from the anchor cell's edge. An extent of 100
    // starting 10 into a column 64 wide gives 110, leaving 46 for the next column, where the
    // object ends.
    w += x0;
    h += y0;
    int c = p.startColumn, r = p.startRow;
    while (c < kAnchorLastColumn && w > ColumnPixels(c)) w -= ColumnPixels(c++);
    while (r < kAnchorLastRow && h > RowPixels(r)) h -= RowPixels(r++);
    out->endColumn = uint8_t(c);
    out->endRow = uint16_t(r);
    g_originRow = row;
    g_originColumn = column;
    return;
  }
  int endRow = std::min<int>(p.endRow, kAnchorLastRow), endColumn = p.endColumn;
  // An end at or before the cell's near edge covers nothing of that cell, so the previous one is
  // the last touched. The result never goes before the start cell.
  if (p.endY <= 0) endRow = std::max<int>(endRow - 1, out->startRow);
  if (p.endX <= 0) endColumn = std::max<int>(endColumn - 1, out->startColumn);
  out->endRow = uint16_t(endRow);
  out->endColumn = uint8_t(endColumn);
}

// True only if every covered column has zero width; one column with some width is enough to keep
// the object. Rows are not considered.
bool ObjectColumnsHidden(const DrawObject* o) {
  RangeBounds r;
  ObjectCellRange(&r, o);
  for (int c = r.startColumn; c <= r.endColumn; ++c) {
    if (ColumnWidthChars(c) != 0) return false;
  }
  return true;
}

// The order of tests matters: the filter can drop any object, a pending one is judged by its
// columns alone because its anchors are not settled, and the show-all switch skips both the area
// and the hidden column tests.
int DrawObjectVisible(const DrawObject* o) {
  if (o == nullptr) return 0;
  const DrawObjectPlacement& p = o->placement;
  if (g_filter != nullptr && ObjectSkippedInView(g_filter, o)) return 0;
  if (p.mode & kPlacePending) return !ObjectColumnsHidden(o);
  if (g_filter != nullptr && p.sheet != g_filter->sheet) return 0;
  if (g_showAll) return 1;
  int a, b;
  if ((p.mode & kPlaceModeMask) == kPlaceStretch) {
    a = AnchorOutcode(PlacementStart(p));
    b = AnchorOutcode(PlacementEnd(p));
  } else {
    RangeBounds r;
    ObjectCellRange(&r, o);
    a = AnchorOutcode({r.startRow, r.startColumn, 0, 0});
    b = AnchorOutcode({r.endRow, r.endColumn, 0, 0});
  }
  // A shared bit means both ends lie beyond the same side. An object from left of the area to
  // right of it has kOutLeft and kOutRight, which share nothing, so it is kept although neither
  // end is visible.
  if (a & b) return 0;
  return !ObjectColumnsHidden(o);
}

// Value 0 selects stretching between two anchors and 1 hanging from one. Only the mode bits
// change; anchors and size stay as they were. Anything else returns 0 and leaves the object
// untouched.
int DrawObjectPlacementModeSet(DrawObject* o, int value) {
  static constexpr uint8_t kModes[2] = {kPlaceStretch, kPlaceHang};
  if (o == nullptr || value < 0 || value > 1) return 0;
  o->placement.mode = uint8_t((o->placement.mode & ~kPlaceModeMask) | kModes[value]);
  return 1;
}

// Reverse of CellAnchorToPoint, except that on screen the point is a device point, so the pane's
// xc and yc are taken off first. The walk uses >=, so a point on a cell border belongs to the next
// cell and columns of zero width are passed over.
void PointToCellAnchor(int x, int y, CellAnchor* out) {
  if (out == nullptr) return;
  if (AnchorPrinterForm()) {
    // The printer walks forward from the origin cell only.
    long dx = x, dy = y;
    int c = g_originColumn, r = g_originRow;
    while (c < kAnchorLastColumn && dx >= PrintColumn(c)) dx -= PrintColumn(c++);
    while (r < kAnchorLastRow && dy >= PrintRow(r)) dy -= PrintRow(r++);
    // Undoes the print scaling of CellAnchorToPoint: with 1200 units to a hundred characters, 6
    // units give 6 * 10000 / 1200 = 50. The minimum of 1 guards the division.
    const long hundredChars = std::max<int>(1, PrintScaleUnits(100));
    *out = {uint16_t(r), uint8_t(c), Saturate(dx * 10000 / hundredChars), Saturate(dy)};
    return;
  }
  long dx = x - g_paneLayoutMetrics.xc, dy = y - g_paneLayoutMetrics.yc;
  int c = g_originColumn, r = g_originRow;
  if (dx < 0) {
    while (dx < 0 && c > 0) dx += ColumnPixels(--c);
  } else {
    while (c < kAnchorLastColumn && dx >= ColumnPixels(c)) dx -= ColumnPixels(c++);
  }
  if (dy < 0) {
    while (dy < 0 && r > 0) dy += RowPixels(--r);
  } else {
    while (r < kAnchorLastRow && dy >= RowPixels(r)) dy -= RowPixels(r++);
  }
  *out = {uint16_t(r), uint8_t(c), AnchorXOfPixels(int(std::clamp<long>(dx, -32767, 32767))),
          AnchorYOfPixels(int(std::clamp<long>(dy, -32767, 32767)))};
}

// Settles a pending object: its box becomes anchors in the current measurements, and only then is
// the pending flag cleared, after which ObjectTransformSetup will build a mapping for it.
void DrawObjectAnchorsFromBox(DrawObject* o) {
  if (o == nullptr) return;
  DrawObjectPlacement& p = o->placement;
  int16_t box[4];
  std::memcpy(box, o->box, sizeof box);
  // The box is held in layer units; on screen the drawing state's mapping
  // (once a device has set one up) turns its corners into the device points
  // the anchors are taken from.
  if (!AnchorPrinterForm() && Graphics().kind != 0) {
    PointTransform(box[0], box[1], &box[0], &box[1]);
    PointTransform(box[2], box[3], &box[2], &box[3]);
  }
  CellAnchor start;
  PointToCellAnchor(box[0], box[1], &start);
  p.startRow = start.row;
  p.startColumn = start.column;
  p.startX = start.x;
  p.startY = start.y;
  if ((p.mode & kPlaceModeMask) == kPlaceHang) {
    if (AnchorPrinterForm()) {
      p.width = PrintScaleUnits(10);
      p.height = 1000;
    } else {
      // Matches the numerator ObjectTransformSetup uses for hanging objects, so the scale is 1 now
      // and follows later unit changes. Stored at a unit of 8 the width is 80; if the unit becomes
      // 12, the scale is 120 / 80 = 1.5.
      p.width = Saturate(10L * CharUnit());
      p.height = Saturate(10L * RowUnit());
    }
  } else {
    CellAnchor end;
    PointToCellAnchor(box[2], box[3], &end);
    p.endRow = end.row;
    p.endColumn = end.column;
    p.endX = end.x;
    p.endY = end.y;
    // The size is taken from the same corners as the anchors, so a stretched object starts out at
    // a scale close to 1.
    p.width = Saturate(long(box[2]) - box[0]);
    p.height = Saturate(long(box[3]) - box[1]);
  }
  p.mode = uint8_t(p.mode & ~kPlacePending);
}

const ObjectMapping& ObjectMappingGet() { return g_mapping; }

// Maps one point from object units to device units using the mapping last set up. The matrix comes
// first, then the scale, then the origin; another order would turn or flip the object about the
// wrong point.
void ObjectPointMap(int ox, int oy, int32_t* x, int32_t* y) {
  const ObjectMapping& m = g_mapping;
  if (m.transform != nullptr) {
    // The object's own matrix (turns, flips, a shape's origin) works in
    // object units, before the object is scaled onto its cells, as the
    // device applies it when the object is painted.
    DrawObjectTransform t;
    std::memcpy(&t, m.transform, sizeof t);
    const int64_t fx = int64_t(t.matrix[0]) * ox + int64_t(t.matrix[1]) * oy + t.translate[0];
    const int64_t fy = int64_t(t.matrix[2]) * ox + int64_t(t.matrix[3]) * oy + t.translate[1];
    // Matrix results carry 16 fraction bits, and adding 0x8000 rounds to nearest: a factor of
    // 0x8000 on 3 gives 0x18000, that is 1.5, which becomes 2. The clamp keeps the value within
    // int.
    auto round = [](int64_t v) { return int(std::clamp<int64_t>((v + 0x8000) >> 16, INT32_MIN / 2, INT32_MAX / 2)); };
    ox = round(fx);
    oy = round(fy);
  }
  *x = m.originX + int32_t(int64_t(ox) * m.xNum / (m.xDen != 0 ? m.xDen : 1));
  *y = m.originY + int32_t(int64_t(oy) * m.yNum / (m.yDen != 0 ? m.yDen : 1));
}

// Mode 0 only fills g_mapping for measuring; mode 1 also hands the same mapping to the device for
// painting. A null or pending object leaves the default mapping in place.
void ObjectTransformSetup(int mode, DrawObject* o) {
  ObjectMapping m;
  if (o != nullptr && !(o->placement.mode & kPlacePending)) {
    const DrawObjectPlacement& p = o->placement;
    const bool printer = AnchorPrinterForm();
    if ((p.mode & kPlaceModeMask) == kPlaceStretch) {
      CellAnchor a = PlacementStart(p), b = PlacementEnd(p);
      if (o->kind == kDrawChart || o->kind == kDrawMap || o->kind == kDrawRangeFrame) {
        // A very long anchor span is cut to what shows, so that the
        // pixel arithmetic stays in range.
        if (b.row - a.row > kPlaceSpanRows) {
          // The cut ends one row outside the visible rows, or at the sheet's edge. The offsets
          // inside the cells are left alone.
          a.row = uint16_t(std::max(0, g_visible.firstRow - 1));
          b.row = uint16_t(std::min<int>(kAnchorLastRow, g_visible.lastRow + 1));
        }
        if (b.column - a.column > kPlaceSpanColumns) {
          a.column = uint8_t(std::max(0, g_visible.firstColumn - 1));
          b.column = uint8_t(std::min<int>(kAnchorLastColumn, g_visible.lastColumn + 1));
        }
      }
      int x0, y0, x1, y1;
      CellAnchorToPoint(a, &x0, &y0);
      CellAnchorToPoint(b, &x1, &y1);
      // A window control is drawn one pixel inside its anchors on each side.
      if (o->kind == kDrawControl && o->subKind == kSubWindow) ++x0, ++y0, --x1, --y1;
      m.xNum = x1 - x0;
      m.yNum = y1 - y0;
      // A size of zero would make the scaling divide by zero, so 1 stands in for it.
      m.xDen = p.width != 0 ? p.width : 1;
      m.yDen = p.height != 0 ? p.height : 1;
      m.originX = x0;
      m.originY = y0;
    } else {
      int x0, y0;
      CellAnchorToPoint(PlacementStart(p), &x0, &y0);
      m.originX = x0;
      m.originY = y0;
      m.xNum = printer ? PrintScaleUnits(10) : 10 * CharUnit();
      m.yNum = printer ? 1000 : 10 * RowUnit();
      m.xDen = p.width != 0 ? p.width : 1;
      m.yDen = p.height != 0 ? p.height : 1;
    }
    if (!printer) {
      // Anchors are measured in the pane's cells, after its row and column
      // letters.
      m.originX += g_paneLayoutMetrics.xc;
      m.originY += g_paneLayoutMetrics.yc;
    }
    // This points into the object itself and is not a copy, so the mapping must not be used after
    // the object is freed or moved.
    m.transform = reinterpret_cast<const DrawObjectTransform*>(o->transform);
  }
  g_mapping = m;
  if (mode == 1) {
    DeviceOps& d = Ops();
    // Issued as translate, scale, matrix, so that a point passes through them in the reverse
    // order, the same as in ObjectPointMap. The device calls get 16-bit values, hence the
    // saturation.
    d.translate(Saturate(m.originX), Saturate(m.originY));
    d.scale(Saturate(m.xNum), Saturate(m.yNum), Saturate(m.xDen), Saturate(m.yDen));
    if (m.transform != nullptr) {
      DrawObjectTransform t;
      std::memcpy(&t, m.transform, sizeof t);
      const int32_t six[6] = {t.matrix[0], t.matrix[1], t.matrix[2], t.matrix[3], t.translate[0], t.translate[1]};
      d.concat(six);
    }
  }
}

const ObjectPointBuffer& ObjectPoints() { return g_points; }

// Kinds outside this list get an empty box, because their objectBox words need not be corners;
// ObjectOutsideClip reads line arrow flags from one of them.
void ObjectBoxCorners(const DrawObject* o, int16_t out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (o == nullptr) return;
  switch (o->kind) {
    case kDrawGroup: case kDrawChart: case kDrawMap: case kDrawControl: case kDrawRangeFrame: case kDrawEmbedded:
      for (int i = 0; i < 4; ++i) out[i] = int16_t(LoadBox(o, i));
      break;
    default: break;
  }
}

// Fills g_points with the outline in device units and returns the count. ObjectTransformSetup must
// have run for this same object first. Points past kObjectPointsMax are dropped silently, and a
// kind without an outline gives 0.
int ObjectOutlinePoints(DrawObject* o, int flag) {
  (void)flag;
  g_points.count = 0;
  if (o == nullptr) return 0;
  auto add = [](int ox, int oy) {
    if (g_points.count >= kObjectPointsMax) return;
    ObjectPointMap(ox, oy, &g_points.x[g_points.count], &g_points.y[g_points.count]);
    ++g_points.count;
  };
  if (o->kind == kDrawLineShape) {
    OutlinePath path;
    if (!LineShapePath(o, &path)) {
      // An arc short of its three points has only its points.
      const int n = std::min(LineShapePointCount(o), kObjectPointsMax);
      for (int i = 0; i < n; ++i) {
        int16_t x, y;
        LineShapePoint(o, i, &x, &y);
        add(x, y);
      }
      return g_points.count;
    }
    // Curves are followed in even steps, so that the outline's extent is
    // that of the rounded shape the painter draws, not of its corners.
    add(path.x0, path.y0);
    int32_t fromX = path.x0, fromY = path.y0;
    for (const OutlineSegment& sg : path.segments) {
      if (sg.curve) {
        // Starts at 1 because the segment's start is already in the buffer. The last step has u =
        // 0 and lands exactly on the end point.
        for (int k = 1; k <= kCurveSteps; ++k) {
          const int64_t t = k, u = kCurveSteps - k, cube = int64_t(kCurveSteps) * kCurveSteps * kCurveSteps;
          auto at = [&](int64_t a, int64_t b, int64_t c, int64_t d) {
            // Cubic curve in integers, with weights that add up to 512. Halfway, t = u = 4 and
            // they are 64, 192, 192 and 64, so values 0, 0, 100, 100 give 25600 / 512 = 50. Half
            // the divisor is added away from zero to round negative values alike.
            const int64_t v = u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
            return int((v >= 0 ? v + cube / 2 : v - cube / 2) / cube);
          };
          add(at(fromX, sg.c1x, sg.c2x, sg.x), at(fromY, sg.c1y, sg.c2y, sg.y));
        }
      } else {
        add(sg.x, sg.y);
      }
      fromX = sg.x, fromY = sg.y;
    }
    return g_points.count;
  }
  int16_t b[4];
  ObjectBoxCorners(o, b);
  if (o->kind == kDrawGroup || o->kind == kDrawChart || o->kind == kDrawMap || o->kind == kDrawControl ||
      o->kind == kDrawRangeFrame || o->kind == kDrawEmbedded) {
    // All four corners are needed, since after a turn any of them can be the outermost.
    add(b[0], b[1]);
    add(b[2], b[1]);
    add(b[2], b[3]);
    add(b[0], b[3]);
  }
  return g_points.count;
}

namespace {

// Writes out only when it returns true. Each object measured overwrites g_mapping and g_points, so
// afterwards they belong to the last one visited.
bool BoundsOf(SheetDisplayRec* d, DrawObject* o, int32_t out[4], int depth) {
  bool any = false;
  auto take = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    if (!any) {
      out[0] = l, out[1] = t, out[2] = r, out[3] = b;
      any = true;
      return;
    }
    out[0] = std::min(out[0], l), out[1] = std::min(out[1], t);
    out[2] = std::max(out[2], r), out[3] = std::max(out[3], b);
  };
  // A group's box is its members' (unless the flag of its tail is set):
  // selected or not, as its handles and picking go by it.
  if (o->kind == kDrawGroup && DrawGroupTailOf(o)->keepNumbers == 0 && d != nullptr) {
    // Groups can hold groups, and the limit also ends the recursion if the nesting should loop.
    if (depth >= kDrawGroupDepthMax) return false;
    DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
    DrawObject* m = nullptr;
    if (g != nullptr) std::memcpy(&m, &g->members, sizeof m);
    for (; m != nullptr;) {
      int32_t mb[4];
      if (BoundsOf(d, m, mb, depth + 1)) take(mb[0], mb[1], mb[2], mb[3]);
      DrawObject* next;
      std::memcpy(&next, &m->next, sizeof next);
      m = next;
    }
    return any;
  }
  ObjectTransformSetup(0, o);
  const int n = ObjectOutlinePoints(o, 0);
  for (int i = 0; i < n; ++i) take(g_points.x[i], g_points.y[i], g_points.x[i], g_points.y[i]);
  return any;
}

}  // namespace

// An object that is not visible returns 0 and keeps its old box, so a stored box is current only
// after a return of 1.
int DrawObjectBoundsUpdate(SheetDisplayRec* d, DrawObject* o) {
  if (o == nullptr || !DrawObjectVisible(o)) return 0;
  int32_t b[4];
  // Deliberately inside out, with left beyond right: when there is no outline to measure,
  // ObjectOutsideClip finds such a box outside an ordinary clip.
  int16_t box[4] = {32000, 32000, -32000, -32000};
  if (BoundsOf(d, o, b, 0))
    for (int i = 0; i < 4; ++i) box[i] = Saturate(b[i]);
  std::memcpy(o->box, box, sizeof box);
  return 1;
}

// Works from the stored box, so DrawObjectBoundsUpdate has to have run since the object last
// moved. Line width, arrows and frame reach beyond that box and are added here.
int ObjectOutsideClip(const DrawObject* o, const int16_t clip[4]) {
  if (o == nullptr) return 1;
  if (o->kind == kDrawControl && o->subKind == kSubWindow) return 0;
  int16_t box[4];
  std::memcpy(box, o->box, sizeof box);
  const int width = o->attrs[kAttrLineWidthByte] == 255 ? 0 : o->attrs[kAttrLineWidthByte];   // 255: no line
  // For a line shape the second word of objectBox holds flags, among them the two arrow ends.
  const bool arrows = o->kind == kDrawLineShape && (uint16_t(LoadBox(o, 1)) & (kLineArrowFirst | kLineArrowLast));
  long grow = 0;
  if (width != 0 || arrows || o->kind == kDrawGroup) {
    const int unit = std::max(1, Ops().lineUnit());
    // Width 14 at a line unit of 2 grows each side by 14 * 2 / 7 = 4. With arrows the next line
    // replaces that by (28 + 8) * 2 / 7 = 10, leaving room for the arrow heads.
    grow = o->kind == kDrawGroup ? 3L * unit : long(width) * unit / 7;
    if (arrows) grow = (2L * width + 8) * unit / 7;
  }
  // A designer frame lies around the box, each side by its own margin.
  int16_t frame[4] = {0, 0, 0, 0};
  const int8_t design = int8_t(o->attrs[kAttrFrameStyleByte]);
  if (design != 0 && !DesignerFrameMargins(design, frame)) std::memset(frame, 0, sizeof frame);
  // The comparisons are strict, so a box that just touches the clip still counts as inside.
  return (box[2] + grow + frame[2] < clip[0] || box[0] - grow - frame[0] > clip[2] ||
          box[3] + grow + frame[3] < clip[1] || box[1] - grow - frame[1] > clip[3])
             ? 1
             : 0;
}

// With kSheetFewObjects set, only maps, range frames, buttons and text blocks remain on screen.
// Printing and preview ignore the flag and skip nothing.
int ObjectSkippedInView(const SheetDisplayRec* d, const DrawObject* o) {
  if (d == nullptr || o == nullptr || !(d->flags & kSheetFewObjects) || AnchorPrinterForm()) return 0;
  if (o->kind == kDrawMap || o->kind == kDrawRangeFrame) return 0;
  if (o->kind == kDrawControl && (o->subKind == kSubButton || o->subKind == kSubTextBlock)) return 0;
  return 1;
}

void DrawVisibleFilterSet(const SheetDisplayRec* d) { g_filter = d; }
void DrawShowAllSet(int on) { g_showAll = on ? 1 : 0; }

void DrawObjectMoveToRange(DrawObject* o, const RangeBounds* range) {
  if (o == nullptr || range == nullptr) return;
  const int kept = WorkSheetNumber();
  // The layer is entered on the sheet the object is on now. DrawObjectPlaceOnRange selects the
  // range's sheet by itself and may change placement.sheet, so the old sheet has to be picked up
  // before that call.
  WorkSheetSelect(o->placement.sheet);
  SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet);
  LayerEnter(d, kLayerTake, kLayerKeepState);
  DrawObjectPlaceOnRange(range, o, 1);
  AttrBlockInit(o->transform);
  o->flags |= kDrawRedraw;
  if (d != nullptr) d->flags |= kSheetRedraw;
  LayerLeave(0, kLayerKeepState);
  WorkSheetSelect(kept);
}

void DrawObjectAnchorNudge(DrawObject* o, int both) {
  if (o == nullptr) return;
  // Has to come before the anchors change, so that the undo note is taken from the old position.
  DrawObjectUndoNote(o);
  DrawObjectPlacement& p = o->placement;
  auto nudge = [](CellAnchor a) {
    // Measured from the anchor's own cell, so the walk is short.
    const int row = g_originRow, column = g_originColumn;
    g_originRow = a.row;
    g_originColumn = a.column;
    int x, y;
    CellAnchorToPoint(a, &x, &y);
    CellAnchor out;
    // CellAnchorToPoint leaves out the pane's corner and PointToCellAnchor subtracts it on screen,
    // so it is added back in between. Without it the anchor would shift by the size of the
    // headings.
    const int left = AnchorPrinterForm() ? 0 : g_paneLayoutMetrics.xc, top = AnchorPrinterForm() ? 0 : g_paneLayoutMetrics.yc;
    PointToCellAnchor(left + x + kAnchorNudgePixels, top + y + kAnchorNudgePixels, &out);
    g_originRow = row;
    g_originColumn = column;
    return out;
  };
  const CellAnchor s = nudge(PlacementStart(p));
  p.startRow = s.row, p.startColumn = s.column, p.startX = s.x, p.startY = s.y;
  // Without both, only the start anchor moves, which is all a hanging object has; for a stretched
  // one it changes the size.
  if (both) {
    const CellAnchor e = nudge(PlacementEnd(p));
    p.endRow = e.row, p.endColumn = e.column, p.endX = e.x, p.endY = e.y;
  }
}

// Returns how many points were written, at most max. It replaces the shared mapping and point
// buffer without restoring them, so a caller in the middle of a paint must set its own mapping up
// again.
int DrawObjectOutline(const DrawObject* o, POINT* points, int max) {
  if (o == nullptr || points == nullptr || max <= 0) return 0;
  DrawObject* object = const_cast<DrawObject*>(o);
  ObjectTransformSetup(0, object);
  const int n = std::min(ObjectOutlinePoints(object, 0), max);
  for (int i = 0; i < n; ++i) points[i] = {Saturate(g_points.x[i]), Saturate(g_points.y[i])};
  return n;
}
