// A chart or drawn object on the page: the selected object's range as the
// print range, its placement by the graphic fit, and the drawn objects
// painted over the cells of a page.
#include <algorithm>
#include <new>

#include "devops.h"
#include "drawobj.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "printjob_internal.h"

namespace {

// The object the job prints: its number and kind.
struct Wanted {
  // An object is remembered by number and kind, not by pointer, so wantedObject searches the
  // sheet's list again at each use and no stored pointer can go stale between pages.
  uint16_t number;
  uint8_t kind;
  bool set;
} g_wanted{};

// The placement computed on the first page, kept for the pages after it.
struct Placement {
  int16_t contentWidth, contentHeight;  // thousandths of an inch
  int16_t spaceWidth, spaceHeight;
  bool valid;
} g_place{};

constexpr int kKindAny = 0;

// Walks the whole list: the first match in list order is returned while the count goes on to the
// end. A sheet without a display record gives nullptr and a count of 0.
DrawObject* firstSelected(int sheet, int want, int* count) {
  *count = 0;
  SheetDisplayRec* r = SheetDisplayRecord(sheet);
  if (!r) return nullptr;
  DrawObject* one = nullptr;
  for (DrawObject* o = r->objects; o; o = o->next) {
    if (!(o->flags & kDrawSelected) || (want != kKindAny && o->kind != want)) continue;
    if (!one) one = o;
    ++*count;
  }
  return one;
}

// Gives nullptr until SelectedGraphicRange has stored an object, and also when the working sheet
// holds no object with that number and kind.
DrawObject* wantedObject() {
  if (!g_wanted.set) return nullptr;
  SheetDisplayRec* r = SheetDisplayRecord(PrintWorkSheet());
  for (DrawObject* o = r ? r->objects : nullptr; o; o = o->next)
    if (DrawObjectMatch(o, g_wanted.number, g_wanted.kind)) return o;
  return nullptr;
}

struct Box {
  int16_t left, top, right, bottom;
};

// The object's bounding box in page units: the least and greatest of its
// corners.
Box boxOf(const DrawObject* o) {
  // The box starts inside out, so the first corner read sets all four sides. Corners (10, 50) and
  // (90, 20) give left 10, top 20, right 90, bottom 50.
  Box b{32000, 32000, -32000, -32000};
  for (int i = 0; i < 4; i += 2) {
    b.left = std::min<int16_t>(b.left, int16_t(o->box[i]));
    b.right = std::max<int16_t>(b.right, int16_t(o->box[i]));
    b.top = std::min<int16_t>(b.top, int16_t(o->box[i + 1]));
    b.bottom = std::max<int16_t>(b.bottom, int16_t(o->box[i + 1]));
  }
  return b;
}

}  // namespace

// Answers 1 for exactly one selected object on the working sheet; none and several both give 0.
int PrintGraphicSelected() {
  int count = 0;
  firstSelected(PrintWorkSheet(), kKindAny, &count);
  return count == 1 ? 1 : 0;
}

// Returns 0 or a message number. With several objects selected the first in the list is taken, and
// it becomes the one that GraphicPlace and ObjectsOverQuadrant look for later.
int SelectedGraphicRange(int want) {
  int count = 0;
  const int sheet = PrintWorkSheet();
  DrawObject* o = firstSelected(sheet, want, &count);
  if (!o || !CurrentFormatSet) return kMsgNoGraphic;
  g_wanted = {o->number, o->kind, true};
  const DrawObjectPlacement& p = o->placement;
  RangeBounds b{};
  // An anchor may run in either direction: columns 7 to 3 become 3 to 7. Rows are also held to the
  // sheet's last row.
  b.startColumn = uint8_t(std::min(+p.startColumn, +p.endColumn));
  b.endColumn = uint8_t(std::max(+p.startColumn, +p.endColumn));
  b.startRow = uint16_t(std::min<int>(std::min(+p.startRow, +p.endRow), kRowCount - 1));
  b.endRow = uint16_t(std::min<int>(std::max(+p.startRow, +p.endRow), kRowCount - 1));
  b.startSheet = b.endSheet = uint8_t(sheet);
  // The range goes into the format set and into the working settings, so the two agree;
  // RunPrintJob builds its list entry from the format set's copy.
  CurrentFormatSet->page.printRange = b;
  if (PageSettings* working = CurrentPageSettings()) working->printRange = b;
  return 0;
}

int DrawObjectMatch(const DrawObject* object, uint16_t id, uint8_t kind) {
  return object && object->number == id && object->kind == kind ? 1 : 0;
}

// RunPrintJob calls this at its start, so that a placement kept from an earlier job is not used
// for another object or page size.
void GraphicPlaceReset() {
  g_place.valid = false;
  PageState().pictureWidth = PageState().pictureHeight = 0;
}

// Adds its shifts and scales to the current drawing state, so the caller must save that state
// before and restore it after. Without a wanted object nothing is changed.
void GraphicPlace(int fit, uint16_t, int16_t mode) {
  PrintPageState& ps = PageState();
  const bool picture = mode == kJobPicture;
  const FormatSet* set = CurrentFormatSet;
  const int16_t header = !picture && set && set->header[0] ? int16_t(3 * ps.headerLine) : 0;
  const int16_t footer = !picture && set && set->footer[0] ? int16_t(3 * ps.headerLine) : 0;
  const DrawObject* o = wantedObject();
  if (!o) return;
  const Box b = boxOf(o);
  // Later pages reuse the first page's sizes; a picture is measured at each call.
  if (!g_place.valid || picture) {
    const PageSettings& p = ps.job;
    g_place.contentWidth = ScaleRound(int16_t(b.right - b.left + 1), 1000, 80);
    g_place.contentHeight = ScaleRound(int16_t(b.bottom - b.top + 1), 1000, 72);
    // Margins wider than the page leave 0, not a negative space. A width of 8500 with margins of
    // 500 each leaves 8500 - 500 - 500 - 4 = 7496.
    g_place.spaceWidth = int16_t(std::clamp(int32_t(p.width) - p.left - p.right - 4, 0, 32767));
    g_place.spaceHeight = int16_t(std::clamp(int32_t(p.height) - p.top - p.bottom - header - footer, 0, 32767));
    g_place.valid = true;
  }
  // The sizes divide below, so they are at least 1.
  const int16_t cw = std::max<int16_t>(g_place.contentWidth, 1), ch = std::max<int16_t>(g_place.contentHeight, 1);
  const int16_t sw = g_place.spaceWidth, sh = g_place.spaceHeight;
  // Free space back into page units: 80 across and 72 down to the inch.
  auto across = [](int32_t thousandths) { return ScaleRound(int16_t(std::clamp(thousandths, -32767, 32767)), 80, 1000); };
  auto down = [](int32_t thousandths) { return ScaleRound(int16_t(std::clamp(thousandths, -32767, 32767)), 72, 1000); };
  switch (fit) {
    case kFitActual: {
      // An object larger than the space is not shifted in that direction. With 4000 free and 2000
      // used, half the rest is 1000 thousandths, or 80 units across.
      const int16_t dx = sw > cw ? across((sw - cw) / 2) : 0, dy = sh > ch ? down((sh - ch) / 2) : 0;
      if (dx || dy) Ops().translate(dx, dy);
      break;
    }
    case kFitStretch:
      Ops().scale(sw, sh, cw, ch);
      break;
    case kFitKeep:
      // The smaller ratio for both directions, centred along the other.
      if (int32_t(sw) * ch <= int32_t(sh) * cw) {
        // Content 4000 by 2000 in a space 6000 by 5000 comes here, as 6000 * 2000 is less than
        // 5000 * 4000. It uses 2000 * 6000 / 4000 = 3000 of the height, and half the remaining
        // 2000 goes above it.
        const int32_t used = int32_t(ch) * sw / cw;
        if (sh > used) Ops().translate(0, down((sh - used) / 2));
        Ops().scale(sw, sw, cw, cw);
      } else {
        // Content 2000 by 4000 in the same space uses 2000 * 5000 / 4000 = 2500 of the width, so
        // 1750 is left on each side.
        const int32_t used = int32_t(cw) * sh / ch;
        if (sw > used) Ops().translate(across((sw - used) / 2), 0);
        Ops().scale(sh, sh, ch, ch);
      }
      break;
    default:
      break;
  }
  // Takes the box's top left corner to the origin, after the centring and scaling. A fit not
  // listed above gets this shift alone.
  Ops().translate(int16_t(-b.left), int16_t(-b.top));
  if (picture) {
    // The picture's size is twice the box's extent, held to what 16 bits can carry: 300 units give
    // 600, and 20000 give 32767.
    ps.pictureWidth = int16_t(std::min(2 * (b.right - b.left), 32767));
    ps.pictureHeight = int16_t(std::min(2 * (b.bottom - b.top), 32767));
  }
}

// For a range job, draws the objects that touch the quadrant's cells, clipped to it; for other
// targets, only the wanted object, without a clip.
void ObjectsOverQuadrant(int, const ObjectQuadrant& q) {
  const PrintPageState& ps = PageState();
  SheetDisplayRec* r = SheetDisplayRecord(PrintWorkSheet());
  if (!r || !r->objects) return;
  const bool ranges = ps.target == kTargetRanges;
  // The printer's pattern-rectangle shortcuts cannot draw the objects'
  // gradient fills: the painter's own fill and line draw them.
  const bool printer = ps.mode == kJobPrint || ps.mode == kJobToFile;
  // Read before the change and put back at the end; the early return above comes before any
  // change, so it has nothing to undo.
  const DeviceFillHooks kept = DeviceFillHooksGet();
  if (printer) DeviceFillHooksSet({PainterRectFill, PainterLine});
  if (ranges) Ops().rectMap(q.left, q.top, q.right, q.bottom, 0);
  // One page only: the objects are drawn for that page alone.
  const int mode = (ps.options & kJobObjects) && !(ps.options & kJobAutoArea) ? kPaintOnePage : kPaintPrint;
  for (DrawObject* o = r->objects; o; o = o->next) {
    if (!ranges) {
      if (!DrawObjectMatch(o, g_wanted.number, g_wanted.kind)) continue;
    } else {
      const DrawObjectPlacement& p = o->placement;
      // One shared cell is enough to be drawn. For a quadrant of columns 5 to 9, an object on 9 to
      // 12 is kept and one on 10 to 12 is passed over.
      if (std::max(+p.startColumn, +p.endColumn) < q.firstColumn || std::min(+p.startColumn, +p.endColumn) > q.lastColumn ||
          std::max(+p.startRow, +p.endRow) < q.firstRow || std::min(+p.startRow, +p.endRow) > q.lastRow)
        continue;
    }
    DrawObjectPaint(mode, o);
  }
  if (ranges) Ops().clipRestore();
  if (printer) DeviceFillHooksSet(kept);
}

namespace {

// The two tables, one entry per sheet; an entry whose first is past its
// last holds no object.
ObjectExtent* g_extentColumns = nullptr;
ObjectExtent* g_extentRows = nullptr;
// The least and greatest taken from this start are those of the first object, and a sheet without
// objects keeps first past last, which ObjectExtentsOf reads as empty.
constexpr ObjectExtent kNoExtent{0xFFFF, 0};
constexpr uint16_t kMsgNoMemory = 4356;

}  // namespace

// Returns 0 without tables when no option asks for objects; ObjectExtentsOf then answers false for
// each sheet.
uint16_t ObjectExtentsCollect(uint16_t options) {
  ObjectExtentsRelease();
  if (!(options & (kJobObjects | kJobAutoArea | kJobObjectsOver))) return 0;
  g_extentColumns = new (std::nothrow) ObjectExtent[kSheetCount];
  g_extentRows = new (std::nothrow) ObjectExtent[kSheetCount];
  // One of the two may have been allocated, so both go through the release.
  if (!g_extentColumns || !g_extentRows) {
    ObjectExtentsRelease();
    return kMsgNoMemory;
  }
  for (int s = 0; s < kSheetCount; ++s) {
    ObjectExtent columns = kNoExtent, rows = kNoExtent;
    const SheetDisplayRec* d = SheetDisplayRecord(s);
    for (const DrawObject* o = d ? d->objects : nullptr; o; o = o->next) {
      const DrawObjectPlacement& p = o->placement;
      // Anchors come from files: rows past the sheet's last are its last.
      columns.first = uint16_t(std::min<int>(columns.first, std::min(+p.startColumn, +p.endColumn)));
      columns.last = uint16_t(std::max<int>(columns.last, std::max(+p.startColumn, +p.endColumn)));
      rows.first = uint16_t(std::min<int>(rows.first, std::min<int>(std::min(+p.startRow, +p.endRow), kRowCount - 1)));
      rows.last = uint16_t(std::max<int>(rows.last, std::min<int>(std::max(+p.startRow, +p.endRow), kRowCount - 1)));
    }
    g_extentColumns[s] = columns;
    g_extentRows[s] = rows;
  }
  return 0;
}

void ObjectExtentsRelease() {
  delete[] g_extentColumns;
  delete[] g_extentRows;
  g_extentColumns = g_extentRows = nullptr;
}

// The outputs are written only when the answer is true. Testing the columns is enough, since rows
// and columns are filled together.
bool ObjectExtentsOf(int sheet, ObjectExtent* columns, ObjectExtent* rows) {
  if (!g_extentColumns || !g_extentRows || sheet < 0 || sheet >= kSheetCount) return false;
  if (g_extentColumns[sheet].first > g_extentColumns[sheet].last) return false;
  *columns = g_extentColumns[sheet];
  *rows = g_extentRows[sheet];
  return true;
}

namespace {
// The grown area is a descriptor of its own; the user's entry is left unmodified and only has to
// be put back in its slot.
RangeDesc g_autoArea{};
void* g_autoSaved = nullptr;
bool g_autoReplaced = false;
}  // namespace

// Returns the grown area, or nullptr when the list was not changed; the caller paginates again
// only for the former.
const RangeDesc* PrintAreaAutoExtend(uint16_t options) {
  FormatSet* set = CurrentFormatSet;
  // A second call before the restore does nothing, otherwise the grown area itself would be saved
  // as the entry to put back.
  if (!(options & kJobAutoArea) || !set || !set->printRanges || !PrintRangeSlot(set->printRanges, 0) || g_autoReplaced) return nullptr;
  const RangeDesc* r = static_cast<const RangeDesc*>(PrintRangeSlot(set->printRanges, 0));
  int c0 = int(CellAddrColumn(r->start)), c1 = int(CellAddrColumn(r->end));
  int r0 = int(CellAddrRow(r->start)), r1 = int(CellAddrRow(r->end));
  const int s0 = int(CellAddrSheet(r->start)), s1 = int(CellAddrSheet(r->end));
  bool grown = false;
  // The range grows to take in the cells under every drawn object of its
  // sheets.
  for (int s = s0; s <= s1 && s < kSheetCount; ++s) {
    ObjectExtent oc{}, orow{};
    if (!ObjectExtentsOf(s, &oc, &orow)) continue;
    // Compared before the limits move. Columns 2 to 5 with an object on 4 to 8 grow to 2 to 8, and
    // that one rectangle then holds for all sheets of the range.
    if (oc.first < c0 || oc.last > c1 || orow.first < r0 || orow.last > r1) grown = true;
    c0 = std::min(c0, int(oc.first));
    c1 = std::max(c1, int(oc.last));
    r0 = std::min(r0, int(orow.first));
    r1 = std::max(r1, int(orow.last));
  }
  if (!grown) return nullptr;
  g_autoArea = {r->type, r->flags, MakeCellAddr(unsigned(c0), unsigned(s0), unsigned(r0)),
                MakeCellAddr(unsigned(c1), unsigned(s1), unsigned(r1))};
  g_autoSaved = PrintRangeSlot(set->printRanges, 0);
  PrintRangeSlotSet(set->printRanges, 0, &g_autoArea);
  g_autoReplaced = true;
  return &g_autoArea;
}

// Does nothing unless an entry was replaced, so every job can call it at its end.
void PrintAreaAutoRestore() {
  if (!g_autoReplaced) return;
  g_autoReplaced = false;
  if (CurrentFormatSet && CurrentFormatSet->printRanges) PrintRangeSlotSet(CurrentFormatSet->printRanges, 0, g_autoSaved);
  g_autoSaved = nullptr;
}
