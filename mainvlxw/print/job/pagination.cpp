// Page breaks: where pages end across (column breaks) and down (row breaks)
// for every print range, kept in two sorted lists that the job walks page by
// page and the pane painter draws as dashed lines.
#include <algorithm>
#include <cstring>

#include "fmtstate.h"
#include "fmtutil.h"
#include "printjob_internal.h"

namespace {

// Measures row heights and column widths against the usable page and records where pages end.
// PaginateAll empties both lists, enters the user's manual breaks, then lets PaginateSheet add the
// automatic and range-edge ones; PageBreakAdd does the sorting and merging for both. g_sheet and
// g_filter are shared state: the first picks the sheet the lookups answer for, the second the
// print range at work, negative for none. The lists own their nodes, so a node pointer is stale
// once PaginateAll has run again.
PageBreak* g_rows = nullptr;
PageBreak* g_columns = nullptr;
int16_t g_filter = kNoRangeFilter;
int g_sheet = 0;
// While this is nonzero, PaginateSheet breaks inside a range neither for size nor for the user's
// break marks; rows marked "::" still force a break.
int g_recording2 = 0;

constexpr int kLastColumn = 255, kLastRow = 8191;

// Null at index 0 means there is nothing to paginate, and PaginateSheet ends its range loop at the
// first null.
const RangeDesc* rangeAt(int i) {
  if (!CurrentFormatSet || !CurrentFormatSet->printRanges) return nullptr;
  return static_cast<const RangeDesc*>(PrintRangeSlot(CurrentFormatSet->printRanges, i));
}

// The span a new break covers: everything for a manual break, else the
// current print range's rows or columns.
void spanOf(int rows, uint16_t kind, uint16_t* start, uint16_t* end) {
  if (kind == kBreakManual || g_filter < 0 || !rangeAt(g_filter)) {
    *start = 0;
    *end = rows ? kLastColumn : kLastRow;
    return;
  }
  // The span lies across the break: in a range from column 2 to column 5, a row break gets the
  // span 2 to 5, while a column break gets the range's rows.
  const RangeDesc* r = rangeAt(g_filter);
  if (rows) {
    *start = uint16_t(CellAddrColumn(r->start));
    *end = uint16_t(CellAddrColumn(r->end));
  } else {
    *start = uint16_t(CellAddrRow(r->start));
    *end = uint16_t(CellAddrRow(r->end));
  }
}

}  // namespace

uint8_t* ColumnBreakBitsOf(int sheet) {
  // The bits live in the sheet's display block, which the sheet table reads.
  return const_cast<uint8_t*>(PrintSheet().columnBreakBits(sheet));
}

PageBreak* RowBreakList() { return g_rows; }
PageBreak* ColumnBreakList() { return g_columns; }
int16_t& PageBreakFilter() { return g_filter; }
int PrintWorkSheet() { return g_sheet; }
void PrintWorkSheetSet(int sheet) { g_sheet = sheet; }
// Without a working() operation, or when it gives a number outside the sheet table, the previous
// sheet stays in force.
void PrintWorkSheetSync() {
  if (!PrintSheet().working) return;
  const int w = PrintSheet().working();
  if (w >= 0 && w < kSheetCount) g_sheet = w;
}
void PaginationRecordingSet(int on) { g_recording2 = on; }
int PaginationRecording() { return g_recording2; }

// Walks to the first node past the new place, so the list stays sorted by sheet and then position,
// and a newcomer goes behind nodes at the same place. Two breaks are equal only if range index and
// span agree too, which lets several ranges each keep a break at one row.
void PageBreakAdd(PageBreak** list, int rows, uint16_t kind, int sheet, int position, uint16_t page) {
  uint16_t spanStart = 0, spanEnd = 0;
  spanOf(rows, kind, &spanStart, &spanEnd);
  const uint8_t rangeIndex = uint8_t(g_filter < 0 ? 0xFF : g_filter);
  PageBreak** at = list;
  while (*at) {
    PageBreak* b = *at;
    if (b->sheet > sheet || (b->sheet == sheet && b->position > position)) break;
    if (b->sheet == sheet && b->position == position && b->rangeIndex == rangeIndex && b->spanStart == spanStart &&
        b->spanEnd == spanEnd) {
      // Only an automatic break updates an equal one, and a manual break the
      // user set is kept whatever pagination finds at its place.
      if (kind == kBreakAutomatic && b->kind != kBreakManual) {
        b->kind = kBreakAutomatic;
        b->page = page;
      }
      return;
    }
    at = &b->next;
  }
  auto* b = new (std::nothrow) PageBreak{};
  // If memory runs out the break is dropped and the list stays as it was.
  if (!b) return;
  b->kind = kind;
  b->page = page;
  b->sheet = uint8_t(sheet);
  b->rangeIndex = rangeIndex;
  b->position = uint16_t(position);
  b->spanStart = spanStart;
  b->spanEnd = spanEnd;
  b->next = *at;
  *at = b;
}

void ColumnBreakAdd(uint16_t kind, int sheet, int column, uint16_t page) {
  PageBreakAdd(&g_columns, 0, kind, sheet, column, page);
}
void RowBreakAdd(uint16_t kind, int sheet, int row, uint16_t page) { PageBreakAdd(&g_rows, 1, kind, sheet, row, page); }

void PageBreakListsFree() {
  for (PageBreak** list : {&g_rows, &g_columns}) {
    while (*list) {
      PageBreak* next = (*list)->next;
      delete *list;
      *list = next;
    }
  }
}

// Ownership passes to the caller. The lists are left empty, so a following PaginateAll cannot
// delete the nodes taken.
void PageBreakListsTake(PageBreak** rows, PageBreak** columns) {
  *rows = g_rows;
  *columns = g_columns;
  g_rows = g_columns = nullptr;
}

// Frees the current lists before adopting the new ones, so the arguments must not be nodes still
// held in them.
void PageBreakListsPut(PageBreak* rows, PageBreak* columns) {
  PageBreakListsFree();
  g_rows = rows;
  g_columns = columns;
}

// Returns the first break on g_sheet with its position in low to high and a span touching spanLow
// to spanHigh. The early return relies on the sort order.
PageBreak* PageBreakFind(PageBreak* start, int low, int high, int spanLow, int spanHigh) {
  for (PageBreak* b = start; b; b = b->next) {
    if (b->sheet > g_sheet || (b->sheet == g_sheet && b->position > high)) return nullptr;
    if (b->sheet != g_sheet || b->position < low) continue;
    if (b->spanStart > spanHigh || b->spanEnd < spanLow) continue;
    // With a range chosen, breaks entered without one are passed over as well, since their index
    // is 0xFF.
    if (g_filter >= 0 && b->rangeIndex != uint8_t(g_filter)) continue;
    return b;
  }
  return nullptr;
}

// A null previous starts a walk and picks up the working sheet; later calls go on from the node
// given, so the lists must not be rebuilt during a walk. Closing breaks at column 256 or row 8192
// lie past the limit and are not returned.
PageBreak* PageBreakNext(int columns, PageBreak* previous) {
  if (!previous) PrintWorkSheetSync();
  PageBreak* b = previous ? previous->next : (columns ? g_columns : g_rows);
  const int high = columns ? kLastColumn : kLastRow;
  for (; b; b = b->next) {
    if (b->sheet > g_sheet || (b->sheet == g_sheet && b->position > high)) return nullptr;
    if (b->sheet != g_sheet) continue;
    if (columns && b->kind != kBreakManual) continue;
    if (!columns && b->kind == kBreakRangeEdge && g_filter >= 0) continue;
    return b;
  }
  return nullptr;
}

// Gives a bit for the kind, 1 shifted left by it, or 0 for no break. The first match wins, and
// manual breaks stand first at their row because PaginateAll enters them first.
int RowBreakKindAt(int column, int row) {
  for (PageBreak* b = g_rows; b; b = b->next) {
    if (b->sheet != g_sheet || b->position != row) continue;
    if (column < b->spanStart || column > b->spanEnd) continue;
    if (b->kind == kBreakRangeEdge && g_filter >= 0) continue;
    return 1 << b->kind;
  }
  return 0;
}

int ColumnBreakKindAt(int column, int row) {
  for (PageBreak* b = g_columns; b; b = b->next) {
    if (b->sheet != g_sheet || b->position != column) continue;
    if (row < b->spanStart || row > b->spanEnd) continue;
    return b->kind == kBreakAutomatic ? 1 : 2;
  }
  return 0;
}

namespace {

// A row whose first cell is a label with the prefix '|': skipped, or a forced
// break when its text starts "::".
enum class RowMark { Plain, Skip, ForceBreak };
RowMark rowMark(int sheet, int column, int row) {
  PrintCell c;
  PrintSheet().cell(sheet, column, row, &c);
  if (c.kind != kContentLabel || c.prefix != '|') return RowMark::Plain;
  const char* t = c.text ? c.text : "";
  return (t[0] == ':' && t[1] == ':') ? RowMark::ForceBreak : RowMark::Skip;
}

// Holds large measures inside 16 bits instead of letting them wrap: 40000 becomes 32767.
int16_t clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }

int16_t fitClamp(int16_t v) { return std::clamp<int16_t>(v, kCompressionLeast, kCompressionNone); }

}  // namespace

// For each range and sheet, adds up widths and heights until the page is full and starts a new
// page there. With a compression mode set, it also works out the compression that fits what it
// measured.
void PaginateSheet() {
  FormatSet* set = CurrentFormatSet;
  if (!set) return;
  set->rowPageCount = 0;
  set->columnPageCount = 0;
  if (!rangeAt(0)) return;
  PageSettings* page = CurrentPageSettings();
  if (!page) return;
  const PrintSheetOps& sh = PrintSheet();
  const int savedSheet = g_sheet;
  const uint8_t mode = page->options & kPageCompressionMask;
  const int defaultRow = sh.defaultRowHeight();
  int passes = 1;
  if (mode) {
    // Measuring starts at the least compression value, where a page holds the most. With two
    // passes the first only measures, and the second places the inner breaks at the fitted value.
    page->compression = kCompressionLeast;
    passes = (page->options & kPageCompressionOnePass) ? 1 : 2;
  }
  // The page size is divided by this value below, so it must be above zero.
  if (page->compression <= 0) page->compression = kCompressionNone;
  for (int pass = 0; pass < passes; ++pass) {
    const bool final = pass == passes - 1;
    const int32_t usableW = int32_t(page->width) - page->left - page->right - 50;
    const int32_t usableH = int32_t(page->height) - page->top - page->bottom - 50;
    // A smaller compression gives a larger page: a usable height of 10000 yields 720 at
    // compression 100 and 1440 at 50.
    const int16_t pageHeight = clamp16(usableH * 72 / (10 * int32_t(page->compression)));
    const int16_t pageWidth = MulDivTrunc(clamp16(usableW / 10), 10, page->compression);
    const int32_t textSpace = (set->header[0] ? 3 * defaultRow : 0) + (set->footer[0] ? 3 * defaultRow : 0);
    // Starting above zero keeps the divisors of the fit valid even if no sheet gets measured.
    int32_t tallest = 15, widest = 15;
    // Runs on through all ranges and sheets, so row page numbers continue, while the column
    // counter restarts on each sheet.
    uint16_t rowCounter = 0;
    const bool frame = page->options & kPageFrame;
    for (int ri = 0; ri < kPrintRangesMax && rangeAt(ri); ++ri) {
      g_filter = int16_t(ri);
      const RangeDesc* r = rangeAt(ri);
      const int c0 = int(CellAddrColumn(r->start)), c1 = int(CellAddrColumn(r->end));
      const int r0 = int(CellAddrRow(r->start)), r1 = std::min<int>(int(CellAddrRow(r->end)), kLastRow);
      const int s0 = int(CellAddrSheet(r->start)), s1 = int(CellAddrSheet(r->end));
      for (int s = s0; s <= s1; ++s) {
        // A sheet that cannot be selected ends this range, and the next range is still tried.
        if (sh.select(s)) break;
        g_sheet = s;
        if (PrintSheetSkipped(s)) continue;
        // Title columns, title rows and the frame repeat on each page, so their size is charged to
        // every page before its own cells.
        int32_t leftExtent = frame ? 5 : 0, topExtent = frame ? defaultRow : 0;
        const RangeBounds& tc = page->titleColumns;
        if (tc.startRow != 0xFFFF)
          for (int c = tc.startColumn; c <= tc.endColumn && c <= kLastColumn; ++c) leftExtent += sh.columnWidth(s, c);
        const RangeBounds& tr = page->titleRows;
        if (tr.startRow != 0xFFFF)
          for (int row = tr.startRow; row <= tr.endRow && row <= kLastRow; ++row)
            topExtent += sh.rowHeight(s, row) & kRowHeightPoints;
        // Columns.
        ColumnBreakAdd(kBreakAutomatic, s, c0, 0);
        const uint8_t* bits = sh.columnBreakBits(s);
        uint16_t columnCounter = 0;
        int32_t running = leftExtent;
        // Goes one column past the range, with width 0, so that the last page is measured and
        // closed too.
        for (int c = c0; c <= c1 + 1 && c <= kLastColumn + 1; ++c) {
          const int w = c <= c1 && c <= kLastColumn ? sh.columnWidth(s, c) : 0;
          bool brk = c == c1 + 1 || c == kLastColumn + 1;
          // With columns 9 wide and a page of 72, eight columns fill it and the ninth makes 81, so
          // the break falls before the ninth. The range's first column is exempt, as a break there
          // would leave an empty page.
          if (!brk && !g_recording2 && c != c0 && (running + w > pageWidth || (bits && BitTest(c, bits)))) brk = true;
          if (brk) {
            widest = std::max(widest, running);
            if (final && c <= c1) ColumnBreakAdd(kBreakAutomatic, s, c, ++columnCounter);
            if (final && c > c1) ColumnBreakAdd(kBreakAutomatic, s, c, uint16_t(columnCounter + 1));
            running = leftExtent;
          }
          running += w;
        }
        // The unary plus makes a temporary, so std::max binds no reference to the field itself.
        set->columnPageCount = std::max<uint16_t>(+set->columnPageCount, uint16_t(columnCounter + 1));
        // Rows.
        const bool firstOfAll = ri == 0 && s == s0;
        RowBreakAdd(firstOfAll ? kBreakAutomatic : kBreakRangeEdge, s, r0, 0);
        running = textSpace + topExtent;
        for (int row = r0; row <= r1; ++row) {
          const RowMark mark = rowMark(s, c0, row);
          // Skipped rows take no height and cannot carry a break, even a manual one.
          if (mark == RowMark::Skip) continue;
          const uint16_t word = sh.rowHeight(s, row);
          const int32_t h = mark == RowMark::ForceBreak ? 0 : (word & kRowHeightPoints);
          bool brk = mark == RowMark::ForceBreak;
          if (!brk && !g_recording2 && ((word & kRowManualBreak) || running + h > pageHeight)) brk = true;
          // At the very first row there is no page to end, so the break is dropped. At the start
          // of a later range or sheet it stands, and the page it closes is measured without the
          // title rows. PageBreakAdd then turns the range edge already there into an automatic
          // break.
          if (brk && row == r0) {
            if (firstOfAll) brk = false;
            else running -= topExtent;
          }
          if (brk) {
            tallest = std::max(tallest, running);
            ++rowCounter;
            if (final) RowBreakAdd(kBreakAutomatic, s, row, rowCounter);
            // The row that did not fit opens the new page, so its height counts there.
            running = textSpace + topExtent + h;
          } else {
            running += h;
          }
        }
        tallest = std::max(tallest, running);
        if (r1 + 1 <= kLastRow + 1) RowBreakAdd(kBreakRangeEdge, s, r1 + 1, rowCounter);
      }
    }
    set->rowPageCount = uint16_t(rowCounter + 1);
    if (sh.hasDisplayRecord(g_sheet)) ColumnBreakAdd(kBreakAutomatic, g_sheet, kLastColumn + 1, 0);
    // The loops moved both the sheet variable and the selected sheet; each pass puts them back.
    g_sheet = savedSheet;
    sh.select(savedSheet);
    if (mode) {
      // Scales the compression by page size over the largest page measured: contents filling half
      // the page double it, within the limits of fitClamp.
      const int16_t v = fitClamp(MulDivTrunc(page->compression, pageHeight, clamp16(tallest)));
      const int16_t hc = fitClamp(MulDivTrunc(page->compression, pageWidth, clamp16(widest)));
      const uint8_t byte = page->options;
      int16_t fit = page->compression;
      // The top three option bits choose the direction: values 1, 6 and 7 take the smaller fit, 2
      // the height's, 4 the width's, and the rest leave the compression alone. Options 70 has the
      // value 2 there.
      if ((byte >= 32 && byte <= 63) || byte >= 192) fit = std::min(v, hc);
      else if (byte >= 64 && byte <= 95) fit = v;
      else if (byte >= 128 && byte <= 159) fit = hc;
      page->compression = fit;
      set->page.compression = fit;
    }
  }
}

void PaginateAll() {
  PrintWorkSheetSync();
  PageBreakListsFree();
  // Manual breaks belong to no range, so the filter must be off while they are entered.
  g_filter = kNoRangeFilter;
  const PrintSheetOps& sh = PrintSheet();
  const int saved = g_sheet;
  for (int s = 0; s < kSheetCount; ++s) {
    if (!sh.hasDisplayRecord(s)) continue;
    g_sheet = s;
    if (const uint8_t* bits = sh.columnBreakBits(s))
      for (int c = 0; c <= kLastColumn; ++c)
        if (BitTest(c, bits)) ColumnBreakAdd(kBreakManual, s, c, 0);
    for (int row = 0; row <= kLastRow; ++row)
      if (sh.rowHeight(s, row) & kRowManualBreak) RowBreakAdd(kBreakManual, s, row, 0);
  }
  g_sheet = saved;
  if (rangeAt(0)) PaginateSheet();
  g_filter = kNoRangeFilter;
  g_sheet = saved;
  sh.select(saved);
}

// Takes -1 to paginate everything again, or a column from 0 to 255 to mark a manual break before
// it on the working sheet. Marking changes just the bit; the lists follow at the next PaginateAll.
int PageBreakService(int16_t n) {
  PrintWorkSheetSync();
  if (n == -1) {
    PaginateAll();
    return 0;
  }
  if (n < 0 || n > kLastColumn) return 0;
  if (uint8_t* bits = ColumnBreakBitsOf(g_sheet)) BitSet(n, 1, bits);
  return 0;
}
