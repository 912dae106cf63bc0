// One printed page at a time: page units, column strips, header and footer
// with their codes, the worksheet frame, title rows and columns, centring and
// the page body, all drawn through the output device's routines so that the
// printer, the preview and recorded pictures share one layout.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <win/gdi.h>

#include "clock.h"
#include "devops.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "numfmt.h"
#include "openfile.h"
#include "pagesettings.h"
#include "printjob_internal.h"
#include "ritext.h"

namespace {

// The layout functions below read and write this one record: page counter, output window, range
// index, header sheet and job settings. They must be set before a page is begun, and functions
// that change them for a look ahead put them back.
PrintPageState g_state;
constexpr uint16_t kMsgUntitled = 3387;

constexpr int kDocumentNameSize = 157;
constexpr int kPathPartName = 1;

// The name of the file of the sheet the header codes are expanded for.
const char* fileLayerName() {
  // The static buffer is shared by successive calls, so a name must be used before the next call.
  // A sheet without a file, or a failed lookup, gives an empty string, which the '^' code replaces
  // with the kMsgUntitled text.
  static char name[kDocumentNameSize];
  name[0] = 0;
  const int16_t id = FileBySheet(g_state.headerSheet);
  if (id < 0 || FileNameText(id, kPathPartName, 0, name, int(sizeof name)) < 0) name[0] = 0;
  return name;
}

PrintFileNameFn g_fileName = fileLayerName;

// Appends within the part's limit; what does not fit is dropped.
struct PartOut {
  // Must hold kHeaderPartMax + 1 bytes: put() stops at kHeaderPartMax and HeaderFooterPart then
  // writes the closing zero at out[n].
  char* out;
  int n = 0;
  void put(char c) {
    if (n < kHeaderPartMax) out[n++] = c;
  }
  void put(const char* s) {
    while (s && *s) put(*s++);
  }
};

}  // namespace

PrintPageState& PageState() { return g_state; }
// Null brings back the default source, so g_fileName can be called without a check.
void PrintFileNameSet(PrintFileNameFn fn) { g_fileName = fn ? fn : fileLayerName; }

const char* PrintFileName() { return g_fileName(); }

int16_t PrintScaleUnits(int16_t characters) { return ScaleRound(characters, g_state.printScale, 64); }
// Clamped before narrowing because summed column widths are plain ints: 40000 becomes 32767
// instead of wrapping to a negative width.
int16_t CharsToUnits(int chars) { return PrintScaleUnits(int16_t(std::clamp(chars, -32767, 32767))); }

// Margins are subtracted in 32 bits and the result clamped, since page settings can hold values
// whose difference leaves the 16-bit range. A compression of zero or less counts as
// kCompressionNone, which also keeps the divisor from being zero. The vertical divisor is ten
// times the compression, so from 3277 on it is held at 32767.
PrintableSize PrintableSizeOf(const PageSettings& page) {
  const int16_t p = page.compression > 0 ? page.compression : kCompressionNone;
  const int32_t w = int32_t(page.width) - page.left - page.right;
  const int32_t h = int32_t(page.height) - page.top - page.bottom;
  auto fit = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  return {ScaleRound(fit(w), 8, p), ScaleRound(fit(h), 72, int16_t(std::min<int32_t>(p * 10, 32767)))};
}

// Expands one '|'-separated part into out and returns where the next part begins. For "a|b" the
// first call writes "a" and returns the address of "b"; the second writes "b" and returns the
// address of the closing zero. Calling again there gives an empty part, so the caller can always
// ask for three.
const char* HeaderFooterPart(const char* text, char* out) {
  PartOut o{out};
  const char* p = text;
  while (*p && *p != '|') {
    const uint8_t c = uint8_t(*p);
    if (c >= 1 && c <= 31) {
      // A multi-byte character travels whole: its lead byte and one or two
      // more, never past the text's end.
      int extra = (c >= 16 && c <= 23) ? 2 : 1;
      // Copied without looking at the codes, so a trailing byte that happens to equal '#' or '|'
      // is neither expanded nor taken as a separator.
      o.put(*p++);
      while (extra-- > 0 && *p) o.put(*p++);
      continue;
    }
    ++p;
    switch (c) {
      case '#': {
        char number[12];
        std::snprintf(number, sizeof number, "%d", g_state.pageCounter);
        o.put(number);
        break;
      }
      case '@': {
        char now[96] = "";
        o.put(NowToText(now, sizeof now));
        break;
      }
      case '+': {
        TimeRecord t{};
        ClockGetTime(&t);
        char time[64] = "";
        const int n = ClockTimeText(&t, time);
        // The returned length places the terminator; a length of zero or less, or one that does
        // not fit the 64 bytes, leaves the time empty.
        time[n > 0 && n < int(sizeof time) ? n : 0] = 0;
        o.put(time);
        break;
      }
      case '^': {
        const char* name = PrintFileName();
        if (!name || !*name) name = TextById(kMsgUntitled);
        o.put(name ? name : "");
        break;
      }
      case '\'':
        // A quote before a code character prints that character itself: "'#" gives "#", while "'a"
        // gives "'a". The test of *p comes first because strchr also finds the terminating zero,
        // and stepping over it would run past the text.
        if (*p && std::strchr("#@+^'", *p)) o.put(*p++);
        else o.put('\'');
        break;
      default:
        o.put(char(c));
        break;
    }
  }
  out[o.n] = 0;
  return *p == '|' ? p + 1 : p;
}

// Returns the height taken, three header lines, or 0 when there is no text or a picture is being
// recorded. The height does not depend on which parts turn out empty, so a header holding only
// "||" still takes its room.
int16_t HeaderFooterPrint(const char* text, int16_t y) {
  if (!text || !*text || g_state.recordingPicture) return 0;
  // The texts come from files: one that fills its field without an end is
  // read up to the field's size.
  char bounded[kPageTextSize];
  // At most kPageTextSize - 1 bytes are copied, leaving the last byte for the zero.
  std::memcpy(bounded, text, strnlen(text, kPageTextSize - 1));
  bounded[strnlen(text, kPageTextSize - 1)] = 0;
  const char* source = CellRefText(bounded);
  if (!source) source = bounded;
  char local[kHeaderBufferSize];
  char* buffer = g_state.headerBuffer ? g_state.headerBuffer : local;
  const PrintSheetOps& sh = PrintSheet();
  sh.select(g_state.headerSheet);
  const char* p = source;
  for (int part = 0; part < 3; ++part) {
    p = HeaderFooterPart(p, buffer);
    if (buffer[0]) {
      // The three parts are anchored at the left edge, the middle and the right edge. With a
      // printable width of 800 they get x = 0, 400 and 799, the last one moved in by one unit to
      // stay on the page.
      int16_t x = int16_t((g_state.printableWidth / 2) * part);
      if (part == 2) x = int16_t(x - 1);
      Ops().text(0, x, int16_t(y + g_state.headerBaseline), 255, int16_t(part), 2, 0, 0, 0, buffer);
    }
  }
  return int16_t(3 * g_state.headerLine);
}

// Both ends belong to the window. Pages outside it are still counted by PageBegin, but nothing of
// them is drawn.
int PageInOutputWindow() {
  return g_state.pageCounter >= g_state.firstOutputPage && g_state.pageCounter <= g_state.lastOutputPage;
}

namespace {

// Null stands for a missing format set or range list and for an index out of bounds, and it ends
// the loops that walk the ranges.
const RangeDesc* listRange(int i) {
  if (!CurrentFormatSet || !CurrentFormatSet->printRanges || i < 0 || i >= kPrintRangesMax) return nullptr;
  return static_cast<const RangeDesc*>(PrintRangeSlot(CurrentFormatSet->printRanges, i));
}

// In characters, like the column widths. A start row of 0xFFFF marks that no title columns are
// set; the end column is included.
int titleColumnsWidth(int sheet) {
  const RangeBounds& tc = g_state.job.titleColumns;
  if (tc.startRow == 0xFFFF) return 0;
  int w = 0;
  for (int c = tc.startColumn; c <= tc.endColumn && c < kColumnCount; ++c) w += PrintSheet().columnWidth(sheet, c);
  return w;
}

// The columns that start a column page of the range on the working sheet, in
// order: its first column, every automatic break inside, and one past it.
int stripStarts(const RangeDesc* r, int* starts, int max) {
  const int c0 = int(CellAddrColumn(r->start)), c1 = int(CellAddrColumn(r->end));
  int n = 0;
  starts[n++] = c0;
  // The limit of max - 1 keeps one slot free for the closing entry. A break at the first column is
  // left out, as that column is already in the list.
  for (PageBreak* b = ColumnBreakList(); b && n < max - 1; b = b->next) {
    if (b->sheet != PrintWorkSheet() || b->kind != kBreakAutomatic) continue;
    if (PageBreakFilter() >= 0 && b->rangeIndex != uint8_t(PageBreakFilter())) continue;
    if (b->position > c0 && b->position <= c1) starts[n++] = b->position;
  }
  // The list is put in order and rid of duplicates, which would otherwise make strips without
  // columns. Columns 2 to 20 with breaks at 15, 9 and 9 give 2, 9, 15 and, after the closing
  // entry, 21.
  std::sort(starts + 1, starts + n);
  n = int(std::unique(starts, starts + n) - starts);
  starts[n++] = c1 + 1;
  return n;
}

}  // namespace

// Finds strip n of the range at g_state.rangeIndex on the working sheet, so both must be set
// first. The end column is exclusive, and the width, in characters, includes the title columns
// repeated on each page. Returns 1 while another strip follows: with starts 2, 9, 15, 21 there are
// three strips, and n = 2 gives columns 15 to 20 and returns 0.
int ColumnStripFind(int n, int* firstColumn, int* endColumn, int* width) {
  const RangeDesc* r = listRange(g_state.rangeIndex);
  *firstColumn = *endColumn = 0;
  *width = 0;
  if (!r) return 0;
  int starts[kColumnCount + 2];
  const int count = stripStarts(r, starts, kColumnCount + 2);
  // Past the last strip, first and end are equal and the width stays 0, so a caller looping over
  // the columns does nothing.
  if (n < 0 || n >= count - 1) {
    *firstColumn = *endColumn = starts[count - 1];
    return 0;
  }
  *firstColumn = starts[n];
  *endColumn = starts[n + 1];
  int w = 0;
  for (int c = *firstColumn; c < *endColumn && c < kColumnCount; ++c) w += PrintSheet().columnWidth(PrintWorkSheet(), c);
  *width = w + titleColumnsWidth(PrintWorkSheet());
  return n + 1 < count - 1 ? 1 : 0;
}

// Measures strip n on every sheet of every range that is not skipped, and keeps the largest width.
// A sheet that cannot be selected ends the search with -1; the width then covers only what was
// measured before.
int StripWidestWidth(int n, int* width) {
  *width = 0;
  const PrintSheetOps& sh = PrintSheet();
  const int savedRange = g_state.rangeIndex, savedSheet = PrintWorkSheet();
  int widest = 0, result = 0;
  for (int i = 0; listRange(i); ++i) {
    const RangeDesc* r = listRange(i);
    // ColumnStripFind takes its range, break filter and sheet from shared state, so these are
    // moved along with the loops and set back after them, on failure too.
    g_state.rangeIndex = i;
    PageBreakFilter() = int16_t(i);
    for (int s = int(CellAddrSheet(r->start)); s <= int(CellAddrSheet(r->end)); ++s) {
      if (sh.select(s)) {
        result = -1;
        break;
      }
      PrintWorkSheetSet(s);
      if (PrintSheetSkipped(s)) continue;
      int first, end, w;
      ColumnStripFind(n, &first, &end, &w);
      widest = std::max(widest, w);
    }
    if (result) break;
  }
  g_state.rangeIndex = savedRange;
  PageBreakFilter() = int16_t(savedRange);
  PrintWorkSheetSet(savedSheet);
  sh.select(savedSheet);
  *width = widest + ((g_state.job.options & kPageFrame) ? 5 : 0);
  return result;
}

// Starts a page and returns the y at which its body begins. -1 is the status for carrying on;
// another value is handed back untouched, and the page is neither counted nor drawn.
int16_t PageBegin(int16_t status, int sheet, int firstRow, int16_t offset) {
  if (status != -1) return status;
  // Height of what the page will hold, added up only for vertical centring.
  int32_t content = 0;
  const bool centreDown = g_state.job.centring & kPageCentreDown;
  const PrintSheetOps& sh = PrintSheet();
  if (centreDown) {
    const RangeBounds& tr = g_state.job.titleRows;
    if (tr.startRow != 0xFFFF)
      for (int row = tr.startRow; row <= tr.endRow && row < kRowCount; ++row)
        content += sh.rowHeight(sheet, row) & kRowHeightPoints;
    // The rows that go on this page: on through the following ranges and
    // their sheets until a row starts a new page.
    const int savedSheet = PrintWorkSheet();
    // The look ahead moves the working sheet and the break filter, and the body that is printed
    // next depends on both, so they are restored after the loop.
    const int16_t savedFilter = PageBreakFilter();
    bool ended = false;
    int ranges = 0;
    for (int i = g_state.rangeIndex; !ended && listRange(i); ++i) {
      const RangeDesc* r = listRange(i);
      PageBreakFilter() = int16_t(i);
      const int c0 = int(CellAddrColumn(r->start));
      const int s0 = i == g_state.rangeIndex ? sheet : int(CellAddrSheet(r->start));
      for (int s = s0; !ended && s <= int(CellAddrSheet(r->end)) && s < kSheetCount; ++s) {
        if (s != sheet && PrintSheetSkipped(s)) continue;
        PrintWorkSheetSet(s);
        ++ranges;
        const int from = (i == g_state.rangeIndex && s == sheet) ? firstRow : int(CellAddrRow(r->start));
        const int last = std::min<int>(int(CellAddrRow(r->end)), kRowCount - 1);
        for (int row = from; row <= last; ++row) {
          // The page's first row is exempt, because a break there is what opened this page;
          // without the exemption the count would stop before its first row.
          if (row != firstRow && (RowBreakKindAt(c0, row) & 3)) {
            ended = true;
            break;
          }
          content += sh.rowHeight(s, row) & kRowHeightPoints;
        }
      }
    }
    PrintWorkSheetSet(savedSheet);
    PageBreakFilter() = savedFilter;
    if (g_state.job.options & kPageFrame) content += int32_t(ranges - 1) * sh.defaultRowHeight();
    if (g_state.job.options & kPageFrame) content += sh.defaultRowHeight();
    if (CurrentFormatSet && CurrentFormatSet->header[0]) content += 3 * g_state.headerLine;
    if (CurrentFormatSet && CurrentFormatSet->footer[0]) content += 3 * g_state.headerLine;
  }
  // Counted before the window test and for pages that are not output as well, so '#' prints the
  // page's number within the whole job.
  ++g_state.pageCounter;
  int16_t result = 0;
  if (PageInOutputWindow()) {
    Ops().unitSize(72, 80);
    g_state.headerSheet = sheet;
    if (CurrentFormatSet) result = HeaderFooterPrint(CurrentFormatSet->header, 0);
    // The shift comes after the header, and PageEnd undoes it before the footer, so horizontal
    // centring moves the body but neither text.
    if ((g_state.job.centring & kPageCentreAcross) && offset) Ops().translate(offset, 0);
  }
  // Half of the spare height goes above the body: a printable height of 660 with a content of 400
  // adds 130. Header and footer are already in the content, so the spare room is not counted
  // twice.
  if (centreDown) result = int16_t(result + (g_state.printableHeight - content) / 2);
  return result;
}

// Closes a page with the footer and returns -1 to let the job carry on. Outside the preview, a
// negative answer from the device becomes 1, which PageBegin then passes on instead of starting a
// page.
int16_t PageEnd(int16_t status, int16_t offset) {
  if (status == -1 || !PageInOutputWindow()) return -1;
  if ((g_state.job.centring & kPageCentreAcross) && offset) Ops().translate(int16_t(-offset), 0);
  Ops().unitSize(72, 80);
  if (CurrentFormatSet)
    HeaderFooterPrint(CurrentFormatSet->footer, int16_t(g_state.printableHeight - g_state.headerLine - 1));
  const int answer = Ops().pageEnd();
  if (g_state.mode != kJobPreview) return answer < 0 ? 1 : -1;
  switch (answer) {
    case 7:
    case 12:
    case -1:
      g_state.status = int16_t(answer);
      // Moving the counter to the last output page makes the next PageBegin step beyond the
      // window, so the remaining pages run through without being drawn.
      g_state.pageCounter = g_state.lastOutputPage;
      break;
    case 21:
      g_state.status = -3;
      g_state.pageCounter = g_state.lastOutputPage;
      break;
    case -5:
      g_state.status = -2;
      g_state.pageCounter = g_state.lastOutputPage;
      break;
    case -4:
      g_state.status = -4;
      PageStatus() = -4;
      // Returns at once with the counter unchanged, unlike the other answers that set a status.
      return -1;
    case -3:
    case -2:
      g_state.status = int16_t(answer);
      g_state.pageCounter = g_state.lastOutputPage;
      break;
    default:
      break;
  }
  if (g_state.status) PageStatus() = g_state.status;
  return -1;
}

namespace {

// The region now installed as the device's extra clip, or 0. It is owned here until
// TitleClipRelease deletes it.
HRGN g_titleClip = 0;

// A rectangle of page units, corners included, as a region of the device.
HRGN deviceRegion(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  int16_t x0, y0, x1, y1;
  PointTransform(left, top, &x0, &y0);
  PointTransform(right, bottom, &x1, &y1);
  // The transform may turn or mirror the page, so the corners are put in order before the region
  // is made.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const DeviceState& d = Device();
  // CreateRectRgn leaves out the right and bottom edges, so one is added to keep the last unit
  // inside: corners 0 and 9 become 0 and 10 before the shift.
  return CreateRectRgn(x0 >> d.scaleShiftX, y0 >> d.scaleShiftY, (x1 + 1) >> d.scaleShiftX, (y1 + 1) >> d.scaleShiftY);
}

// Adds the rectangle to the region (made on the first call); false when
// the region cannot be made.
bool regionAdd(HRGN* into, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  HRGN r = deviceRegion(left, top, right, bottom);
  if (!r) return false;
  // The first region itself becomes the union and passes to the caller; later ones are merged into
  // it and deleted. On failure the union is left as it was, for the caller to delete.
  if (!*into) {
    *into = r;
    return true;
  }
  CombineRgn(*into, *into, r, RGN_OR);
  DeleteObject(r);
  return true;
}

}  // namespace

// Installs the union of the given quadrants as a clip and returns true; the caller then has to
// call TitleClipRelease after drawing. On false no clip is in place and nothing needs releasing.
bool TitleClipRegions(int quadrants, const ObjectQuadrant* rects) {
  TitleClipRelease();
  HRGN all = 0;
  int i = 0;
  for (int bit = kQuadrantTitleRows; bit <= kQuadrantTitleColumns; bit <<= 1) {
    if (!(quadrants & bit)) continue;
    // The array is packed: it holds one entry for each bit set, in ascending bit order, with no
    // gaps for the others. An empty rectangle adds nothing to the clip but still uses up its
    // entry.
    const ObjectQuadrant& q = rects[i++];
    if (q.right < q.left || q.bottom < q.top) continue;
    if (!regionAdd(&all, q.left, q.top, q.right, q.bottom)) {
      if (all) DeleteObject(all);
      return false;
    }
  }
  if (!all) return false;
  // The rows' numbers of the worksheet frame beside the quadrants print
  // with their rows: the frame column joins the clip for the same rows.
  if (g_state.job.options & kPageFrame) {
    int16_t top = 32767, bottom = -32768;
    for (int k = 0; k < i; ++k) {
      top = std::min(top, rects[k].top);
      bottom = std::max(bottom, rects[k].bottom);
    }
    if (top <= bottom && !regionAdd(&all, 0, top, g_state.frameWidth, bottom)) {
      DeleteObject(all);
      return false;
    }
  }
  g_titleClip = all;
  PrintClipRegionSelectedSet(1);
  DeviceExtraClipSet(all);
  ClipRectApply();
  return true;
}

void TitleClipRelease() {
  if (!g_titleClip) return;
  // The device lets go of the region before it is deleted, and the clip is applied anew afterwards
  // so that drawing no longer depends on it.
  DeviceExtraClipSet(0);
  DeleteObject(g_titleClip);
  g_titleClip = 0;
  PrintClipRegionSelectedSet(0);
  ClipRectApply();
}

// Draws the body from y = top and returns the y below the last row, for PageEnd. The end column is
// exclusive but the end row is included. Outside the output window it returns top unchanged.
int16_t PageBodyPrint(int firstColumn, int firstRow, int endColumn, int endRow, int16_t top, int target,
                      uint16_t options) {
  if (!PageInOutputWindow()) return top;
  Ops().unitSize(72, 80);
  CellPrintCachesReset();
  for (LineStateBlock* b : g_state.lineStates)
    if (b) std::memset(b, 0, sizeof *b);
  const PrintSheetOps& sh = PrintSheet();
  const int sheet = g_state.headerSheet = PrintWorkSheet();
  int16_t y = top;
  g_state.bodyTop = top;
  const bool frame = g_state.job.options & kPageFrame;
  if (target == kTargetRanges && frame) {
    int chars = 0;
    char letters[8];
    for (int c = firstColumn; c < endColumn && c < kColumnCount; ++c) {
      const int w = sh.columnWidth(sheet, c);
      if (w) {
        FmtColumnLetters(c, letters);
        // The middle of the column, taken from twice the width before it plus its own: after 10
        // characters a column of 9 gives 29, halved only after scaling so that the odd half is not
        // lost early. Hidden columns get no letter.
        const int16_t x = int16_t(g_state.frameWidth + PrintScaleUnits(int16_t(2 * chars + w)) / 2);
        Ops().text(0, x, int16_t(y + g_state.headerBaseline), 255, 1, 2, 0, 0, 0, letters);
      }
      chars += w;
    }
    y = int16_t(y + sh.defaultRowHeight());
    g_state.bodyTop = y;
  }
  const int lastColumn = endColumn - 1;
  // The drawn objects the options ask for, over the quadrants of the page:
  // the title rows, their corner, the title columns and the body.
  const bool objects = target == kTargetGraphic || (options & (kJobObjects | kJobAutoArea | kJobObjectsOver));
  const RangeBounds& tc = g_state.job.titleColumns;
  const bool titleColumns = target == kTargetRanges && tc.startRow != 0xFFFF;
  int stripChars = 0;
  for (int c = firstColumn; c < endColumn && c < kColumnCount; ++c) stripChars += sh.columnWidth(sheet, c);
  const int16_t titleLeft = int16_t(g_state.frameWidth + 1);
  const int16_t stripLeft = int16_t(titleLeft + CharsToUnits(titleColumns ? titleColumnsWidth(sheet) : 0));
  const int16_t stripRight = int16_t(stripLeft + CharsToUnits(stripChars));
  // The cells under drawn objects are clipped to their quadrants on a printer
  // that is not PostScript.
  const bool clipCells = objects && !g_state.postScript && !g_state.recordingMemory;
  // Works out the bottom edge in advance, since the clip has to be in place before the rows are
  // printed and y is known only afterwards. The sum is kept in 32 bits and capped at 32767 so that
  // tall rows cannot wrap.
  auto rowsBottom = [](int16_t from, int first, int last) {
    int32_t bottom = from;
    for (int row = first; row <= last && row < kRowCount; ++row) bottom += RowPrintHeight(row, last);
    return int16_t(std::min<int32_t>(bottom, 32767));
  };
  if (target == kTargetRanges && !g_state.recordingMemory) {
    const RangeBounds& tr = g_state.job.titleRows;
    if (tr.startRow != 0xFFFF) {
      const int16_t titleTop = y;
      bool clipped = false;
      if (clipCells) {
        const int16_t bottom = rowsBottom(titleTop, tr.startRow, tr.endRow);
        const ObjectQuadrant band[2] = {
            {stripLeft, titleTop, stripRight, bottom, firstColumn, lastColumn, tr.startRow, tr.endRow},
            {titleLeft, titleTop, stripLeft, bottom, tc.startColumn, tc.endColumn, tr.startRow, tr.endRow}};
        // The band lists the title rows before the corner, in the order TitleClipRegions reads
        // them; without title columns the second entry is not read.
        clipped = TitleClipRegions(kQuadrantTitleRows | (titleColumns ? kQuadrantCorner : 0), band);
      }
      int row = tr.startRow;
      for (; row <= tr.endRow && row < kRowCount; ++row)
        y = int16_t(y + RowPrint(row, y, firstColumn, lastColumn, tr.startRow, tr.endRow));
      // One more call for the row after the last, whose height is not added to y, so the body
      // starts right below the titles.
      RowPrint(row, y, firstColumn, lastColumn, tr.startRow, tr.endRow);
      // Released before the objects are drawn, so that the clip for the cells does not cut them.
      if (clipped) TitleClipRelease();
      if (objects) {
        if (titleColumns)
          ObjectsOverQuadrant(kQuadrantCorner, {titleLeft, titleTop, stripLeft, y, tc.startColumn, tc.endColumn,
                                                tr.startRow, tr.endRow});
        ObjectsOverQuadrant(kQuadrantTitleRows,
                            {stripLeft, titleTop, stripRight, y, firstColumn, lastColumn, tr.startRow, tr.endRow});
      }
    }
  }
  const int16_t bodyRowsTop = y;
  if (target == kTargetRanges) {
    bool clipped = false;
    if (clipCells) {
      const int16_t bottom = rowsBottom(bodyRowsTop, firstRow, endRow);
      const ObjectQuadrant body[2] = {
          {stripLeft, bodyRowsTop, stripRight, bottom, firstColumn, lastColumn, firstRow, endRow},
          {titleLeft, bodyRowsTop, stripLeft, bottom, tc.startColumn, tc.endColumn, firstRow, endRow}};
      clipped = TitleClipRegions(kQuadrantBody | (titleColumns ? kQuadrantTitleColumns : 0), body);
    }
    int row = firstRow;
    for (; row <= endRow && row < kRowCount; ++row) {
      y = int16_t(y + RowPrint(row, y, firstColumn, lastColumn, firstRow, endRow));
      // When recording to memory, rows stop once y has passed 8161; the row that crosses it is
      // still drawn.
      if (g_state.recordingMemory && y > 8161) break;
    }
    // Uses endRow + 1 and not the loop's row, which is smaller when the loop stopped early.
    RowPrint(endRow + 1, y, firstColumn, lastColumn, firstRow, endRow);
    if (clipped) TitleClipRelease();
  }
  if (objects) {
    if (titleColumns && !g_state.recordingMemory)
      ObjectsOverQuadrant(kQuadrantTitleColumns,
                          {titleLeft, bodyRowsTop, stripLeft, y, tc.startColumn, tc.endColumn, firstRow, endRow});
    // Comes after the cells so that objects lie over them, and uses the y actually reached as the
    // bottom, not the height estimated for the clip.
    ObjectsOverQuadrant(kQuadrantBody, {stripLeft, bodyRowsTop, stripRight, y, firstColumn, lastColumn, firstRow, endRow});
  }
  return y;
}
