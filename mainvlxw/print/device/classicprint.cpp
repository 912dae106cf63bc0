// The classic text print engine: pages of lines and character columns
// written through the text driver. One job stays open across commands;
// positions are kept in the driver's units (a line and a character are one
// unit each for the text driver).
#include "classicprint.h"

#include <win/dos.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "argref.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "dateserial.h"
#include "events.h"
#include "hostgate.h"
#include "hs_print.h"
#include "nameitem.h"
#include "numfmt.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "printnamed.h"
#include "printset.h"
#include "recalc.h"
#include "redisplay.h"
#include "refrecord.h"
#include "rowtext.h"
#include "textprint.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"

namespace {

// Byte settings of the print settings record.
enum : int {
  kOptAttribute = 0, kOptFormatted = 1, kOptPaperFeed = 2, kOptAutoLineFeed = 3, kOptUnused4 = 4,
  kOptRangeFont = 5, kOptSecond = 9, kOptReserve = 10, kOptOrientation = 11, kOptFrame = 14,
  kOptWhat = 16, kOptList = 19,
};
// These two values index the settings texts and are also added to kPrintSlotHeader to reach the
// matching range slot, so both orders must agree.
constexpr int kTextHeader = 0, kTextFooter = 1;
constexpr int kHeaderKind = 3, kFooterKind = 4, kBorderKind = 10, kRangeKind = 0;
constexpr int kPrintWhatRanges = 1;
// In characters. stripStart takes this width off the line before fitting columns, and frameRow and
// frameTop fill exactly as much, so they must share the constant.
constexpr int kFrameWidth = 5;
constexpr int kListLineWidth = 1000;
constexpr int kHeaderLinesReserved = 3;
constexpr int kSetupBytesMax = 529;
constexpr int kDateTextMax = 513;
constexpr int kDescriptionMax = 512;
// Size of the line buffers that rowText and headerLine fill. rowText passes this constant to
// RowTextBuild whatever it is given, so a caller's buffer must not be smaller.
constexpr int kLineRoom = 1100;
// No destination is this one: the shutdown's end request always ends the job.
constexpr int16_t kNoDestination = -1;
constexpr int kPageDigitsMax = 6;
constexpr int kLineEndTries = 8;
constexpr uint8_t kSheetHiddenShown = 0x20;

// State kept between commands. settingsLoad copies the settings record into it whenever a job
// begins or is resumed, and the line and page routines then work from the copies.
struct Engine {
  bool jobOpen = false;
  int16_t align = 0;        // the align request (a word: the undo journal restores it)
  bool endRequest = false;
  bool pageReset = false;
  int16_t destination = kPrintToPrinter;   // the open job's
  TextPrintMetrics metrics{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  uint8_t options[kPrintOptionCount] = {};
  uint16_t attributeWord = 0;
  int pageLength = 66;
  int pageHeight = 66;
  // Left, right, top and bottom, in characters and lines; marginUnits holds the same four in
  // driver units.
  int margins[4] = {4, 76, 2, 2};
  int marginUnits[4] = {4, 76, 2, 2};
  int page = 1;
  // Units down from the top of the page. Zero also means that the page has not been started, which
  // is what makes pageTopWhenNeeded run pageTop.
  int position = 0;
  int headerLines = 0;
  bool breakAbsorbed = false;
  // The range being printed.
  int firstSheet = 0, lastSheet = 0, firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  // A last column below the first one is an empty strip.
  int stripFirst = 0, stripLast = -1;
  int lineWidth = 72;
  int borderFirst = 0, borderCount = 0;   // border columns of the sheet
  TextPrintSelection lastSelection{0xFF, 0xFF, 0xFFFF};
};
Engine e;

// The destination for the next job. The open job keeps its own copy in the engine, taken when it
// starts.
int16_t g_destination = kPrintToPrinter;
PathObj g_outputFile{};

const TextPrintDriver& drv() { return TextPrint(); }
PrintSettings* settings() { return CurrentPrintSettings(); }
// Held to at least 1, because verticalMove advances its loop by this amount and a zero would never
// finish.
int lineUnit() { return std::max<int>(e.metrics.lineUnit, 1); }
int charUnit() { return std::max<int>(e.metrics.charUnit, 1); }
bool formatted() { return e.options[kOptFormatted] == 1; }
bool toTextFile() { return e.destination == kPrintToTextFile; }

// --- Lines ---------------------------------------------------------------

}  // namespace

int ClassicLineEnd() {
  // The device may refuse a line for a while (a printer off line): the
  // line is offered again a few times before the command gives up.
  int r = 0;
  for (int i = 0; i < kLineEndTries; ++i) {
    r = drv().endLine();
    if (r == 0) return 0;
  }
  return r;
}

namespace {

// ClassicVerticalMove: n units down, never past the page's height.
int verticalMove(int n) {
  // A move of 5 at position 64 on a page of 66 becomes a move of 2; at the bottom edge nothing is
  // sent.
  n = std::min(n, e.pageHeight - e.position);
  if (n <= 0) return 0;
  // The position moves before the driver answers, so after an error it already counts the
  // requested lines.
  e.position += n;
  // Without automatic line feed a move of 3 lines is one lineFeeds(3) and one line end. Otherwise
  // it takes three line ends, and a text file also gets a line feed after each of them.
  if (!toTextFile() && e.options[kOptAutoLineFeed] != 1) {
    if (int r = drv().lineFeeds(n)) return r;
    return ClassicLineEnd();
  }
  for (int done = 0; done < n; done += lineUnit()) {
    if (int r = ClassicLineEnd()) return r;
    if (toTextFile())
      if (int r = drv().lineFeeds(std::min(lineUnit(), n - done))) return r;
  }
  return 0;
}

int lineFeed() { return verticalMove(lineUnit()); }

void selectionSend(int kind) {
  // Fonts 1-8 and colours 9-24 by kind: the range's, the header's and
  // footer's, the borders' (and the frame's, byte 8).
  int index = kOptRangeFont;
  if (kind == kHeaderKind || kind == kFooterKind) index = kOptRangeFont + 1;
  else if (kind == kBorderKind) index = kOptRangeFont + 2;
  TextPrintSelection s{e.options[index], e.options[kOptSecond], e.attributeWord};
  // An unchanged selection is not sent again; attributesReset clears the remembered one when it
  // has to go out regardless.
  if (std::memcmp(&s, &e.lastSelection, sizeof s) == 0) return;
  e.lastSelection = s;
  drv().attributes(&s);
}

// ClassicAttributesReset: the orientation's bit in the attribute word, sent
// with the selection.
void attributesReset() {
  // An option byte of 0x01 with orientation 1 gives 0x09, with orientation 2 gives 0x11.
  e.attributeWord = e.options[kOptAttribute];
  if (e.options[kOptOrientation] == 1) e.attributeWord |= 0x08;
  else if (e.options[kOptOrientation] == 2) e.attributeWord |= 0x10;
  drv().attributeWord(e.attributeWord);
  // The attribute word is made from one byte and two low bits, so it can't equal 0xFFFF. The
  // selection sent next therefore differs from this one and reaches the driver.
  e.lastSelection = TextPrintSelection{0xFF, 0xFF, 0xFFFF};
  selectionSend(kRangeKind);
}

// ClassicPageLengthSet: a position outside the new page goes to its last
// line (unformatted) or to the end of its body.
void pageLengthSet(int length) {
  // Needs the header lines and margins already loaded. With one unit per line, position 50 on a
  // page cut to 40 lines becomes 39 unformatted, or 35 formatted with 3 header lines and a bottom
  // margin of 2.
  e.pageLength = length;
  e.pageHeight = length * lineUnit();
  if (e.position >= 0 && e.position < e.pageHeight) return;
  e.position = formatted() ? e.pageHeight - (e.headerLines + e.margins[3]) * lineUnit()
                           : e.pageHeight - lineUnit();
  e.position = std::max(e.position, 0);
}

bool headerOrFooterExists(int which) {
  PrintSettings* p = settings();
  if (!p) return false;
  // A range in the slot is enough, even if its cell turns out to be empty; the text is looked at
  // only when there is no range.
  if (PrintRangeLookup(kPrintSlotHeader + which, CurrentSettingsFile(), p->made)) return true;
  const char* t = PrintTextOf(p, which);
  return t && t[0];
}

// ClassicJobSettingsLoad.
void settingsLoad() {
  PrintSettings* p = settings();
  e.attributeWord = 0;
  drv().attributeWord(0);
  // Read before the margins and page length below, which are converted with these units.
  drv().metrics(&e.metrics);
  // A pending align request is used up here: the paper is taken to be at the top of page 1.
  if (e.align || e.pageReset) {
    e.position = 0;
    e.page = 1;
    e.align = 0;
    e.pageReset = false;
  }
  if (p) std::memcpy(e.options, p->options, sizeof e.options);
  // The record's value is one higher than the one sent to the driver; 0 and 1 both end up as 0.
  if (e.options[kOptSecond]) --e.options[kOptSecond];
  // These two overrides touch the engine's copy only, so the user's settings stay as they were for
  // another destination.
  if (e.destination != kPrintToPrinter) e.options[kOptUnused4] = 0;
  if (e.destination == kPrintToTextFile) e.options[kOptAutoLineFeed] = 0;
  // One figure serves both ends of the page: if either a header or a footer exists, or the reserve
  // option is 1, three lines are held at the top and three at the bottom.
  e.headerLines = e.options[kOptReserve] == 1 || headerOrFooterExists(kTextHeader) || headerOrFooterExists(kTextFooter)
                      ? kHeaderLinesReserved
                      : 0;
  attributesReset();
  for (int i = 0; i < 4; ++i) {
    // Without a settings record the previous margins stay in force.
    e.margins[i] = p ? p->pageWords[i] : e.margins[i];
    e.marginUnits[i] = e.margins[i] * (i < 2 ? charUnit() : lineUnit());
  }
  pageLengthSet(p ? p->pageLength : e.pageLength);
}

// --- Setup strings ---------------------------------------------------------

// ClassicSetupString: "\\" a backslash, "\ddd" the byte of that decimal
// value, anything else itself; any other backslash spoils the whole text.
int setupString(const char* text) {
  // An empty string and a text file destination both count as success with nothing sent.
  if (!text || !text[0] || toTextFile()) return 0;
  char bytes[kSetupBytesMax];
  int n = 0;
  // Output stops at 529 bytes; the rest of a longer string is dropped without an error.
  for (const char* s = text; *s && n < kSetupBytesMax; ++s) {
    if (*s != '\\') {
      bytes[n++] = *s;
      continue;
    }
    if (s[1] == '\\') {
      bytes[n++] = '\\';
      ++s;
      continue;
    }
    // The scan stops at the first character that isn't a digit, the terminating zero included, so
    // a short escape at the end is not read past. "\027A" gives byte 27 and then "A".
    int value = 0, digits = 0;
    while (digits < 3 && s[1 + digits] >= '0' && s[1 + digits] <= '9') value = value * 10 + (s[1 + digits++] - '0');
    // "\12" and "\300" both end here, before any byte has gone to the driver.
    if (digits != 3 || value > 255) return 0;
    bytes[n++] = char(value);
    s += 3;
  }
  // Sent with a length, since "\000" puts a zero byte into the data.
  if (int r = drv().raw(n, bytes)) return r;
  return ClassicLineEnd();
}

int settingsSetup() {
  PrintSettings* p = settings();
  return setupString(p ? PrintTextOf(p, kPrintTextSetup) : nullptr);
}

// --- Headers and footers -----------------------------------------------------

// ClassicDateExpand: each "@" becomes today's date.
void dateExpand(const char* in, char* out) {
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  // The record counts years from 1900: 2024 becomes 124.
  DateRecord d{int16_t(now.year - 1900), int16_t(now.month), int16_t(now.day)};
  char date[64] = "";
  ClockDateText(&d, date);
  int n = 0;
  // The output buffer must hold kDateTextMax characters; longer results are cut with room left for
  // the ending zero. The inserted date is not scanned again for "@".
  for (const char* s = in; *s && n < kDateTextMax - 1; ++s) {
    if (*s != '@') {
      out[n++] = *s;
      continue;
    }
    for (const char* t = date; *t && n < kDateTextMax - 1; ++t) out[n++] = *t;
  }
  out[n] = 0;
}

// ClassicHeaderLine: page numbers put in, the parts aligned in the line.
int headerLine(const char* text, int kind) {
  char expanded[kLineRoom];
  int n = 0;
  // Stopping 16 short leaves room for the longest page number that one "#" can add, with its
  // ending zero.
  for (const char* s = text; *s && n < kLineRoom - 16; ++s) {
    if (*s != '#') {
      expanded[n++] = *s;
      continue;
    }
    // "##12" starts the numbering: on page 1 it sets the page to 12 and prints 12. On the
    // following page the digits are skipped and 13 is printed.
    if (s[1] == '#') {
      ++s;
      int value = 0, digits = 0;
      while (digits < kPageDigitsMax && s[1] >= '0' && s[1] <= '9') value = value * 10 + (*++s - '0'), ++digits;
      if (e.page == 1) e.page = value > 0 ? value : 1;
    }
    n += std::snprintf(expanded + n, size_t(kLineRoom - n), "%d", e.page);
  }
  expanded[n] = 0;
  const char* parts[3] = {"", "", ""};
  int lengths[3] = {0, 0, 0};
  int count = 0;
  // Two bars at most divide the line, so "a|b|c|d" gives "a", "b" and "c|d". The parts are not
  // ended by a zero, so their lengths go with them.
  for (char* s = expanded; count < 3;) {
    char* bar = count < 2 ? std::strchr(s, '|') : nullptr;
    parts[count] = s;
    lengths[count] = bar ? int(bar - s) : int(std::strlen(s));
    ++count;
    if (!bar) break;
    s = bar + 1;
  }
  // Margins 4 and 76 give a width of 73 characters.
  const int width = (e.margins[1] - e.margins[0] + 1) * charUnit();
  // The first pass measures, the second writes.
  int widths[3], starts[3];
  for (int i = 0; i < 3; ++i) widths[i] = std::min(drv().textMeasure(parts[i], lengths[i]), width);
  starts[0] = 0;
  // In a width of 73 a middle part of 13 starts at 30, and a right part of 10 starts at 63.
  starts[1] = std::max((width - widths[1]) / 2, 0);
  starts[2] = std::max(width - widths[2], 0);
  selectionSend(kind);
  if (int r = drv().spaces(e.margins[0])) return r;
  int at = 0;
  for (int i = 0; i < 3; ++i) {
    if (lengths[i] == 0) continue;
    // A long part pushes the next one along instead of being overwritten: after a left part of 40,
    // that middle part starts at 40. What no longer fits in the width is cut.
    const int start = std::max(starts[i], at);
    if (int r = drv().textWrite(parts[i], lengths[i], start - at, std::min(widths[i], width - start))) return r;
    at = start + std::min(widths[i], width - start);
  }
  return 0;
}

// ClassicHeaderFooter: the cell's label or value, else the text.
int headerFooter(int kind) {
  PrintSettings* p = settings();
  if (!p) return 0;
  const int which = kind == kHeaderKind ? kTextHeader : kTextFooter;
  char text[kFormatBufferMax] = "";
  const char* source = nullptr;
  if (NameItemData* item = PrintRangeLookup(kPrintSlotHeader + which, CurrentSettingsFile(), p->made)) {
    RangeDesc d{};
    // A range that can't be resolved is passed over, and the settings text is used in its place.
    if (ArgToRange(item, &d, kArgNoOtherFiles) == 0) {
      const int cls = CellContentClass(d.start);
      CellShownText(d.start, text, kFormatBufferMax - 2);
      if (cls != 1) {
        // A value stands on the header line as it is formatted.
        selectionSend(kind);
        if (int r = drv().spaces(e.margins[0])) return r;
        return drv().textWrite(text, int(std::strlen(text)), 0, (e.margins[1] - e.margins[0] + 1) * charUnit());
      }
      // A label goes through the same date, page number and alignment steps as a typed header.
      source = text;
    }
  }
  if (!source) source = PrintTextOf(p, which);
  if (!source || !source[0]) return 0;
  char dated[kDateTextMax];
  dateExpand(source, dated);
  return headerLine(dated, kind);
}

// ClassicHeaderGap: n units in header-line units.
int headerGap(int n) {
  if (!toTextFile()) drv().attributeWord(0);
  // The result is held back so that the attribute word is restored even when the move fails.
  const int r = verticalMove(n);
  if (!toTextFile()) drv().attributeWord(e.attributeWord);
  return r;
}

// ClassicHeaderSpace: the header's line and two more (a header line is one
// line unit); the footer's spacing keeps its line above the bottom margin.
int headerSpace(int kind) {
  // Takes effect on the whole page or not at all: bodyTop and bodyEnd count the same header lines.
  if (e.headerLines != kHeaderLinesReserved) return 0;
  int spacing = kHeaderLinesReserved * lineUnit();
  if (kind == kFooterKind)
    spacing = std::min(spacing, e.pageHeight - e.marginUnits[3] - lineUnit() - e.position);
  return headerGap(std::max(spacing, 0));
}

// ClassicPageTop.
int pageTop() {
  const int option = e.options[kOptPaperFeed] == 1 ? 1 : 0;
  // The driver is asked for a bin only if its capability bits include this option. The call is
  // repeated until it returns 0, and then the attributes are sent and the metrics read again.
  if (e.metrics.binCaps & (1u << option)) {
    while (drv().bin(e.options[kOptPaperFeed])) {
    }
    attributesReset();
    drv().metrics(&e.metrics);
  }
  // An unformatted page has no top part, and its position stays 0 until the first line feed.
  if (!formatted()) return 0;
  if (int r = headerGap(e.marginUnits[2])) return r;
  if (int r = headerFooter(kHeaderKind)) return r;
  return headerSpace(kHeaderKind);
}

// ClassicPageBottom.
int pageBottom() {
  if (formatted()) {
    if (int r = headerSpace(kFooterKind)) return r;
    if (int r = headerFooter(kFooterKind)) return r;
    if (e.margins[3] == 0 && !toTextFile())
      if (int r = ClassicLineEnd()) return r;
    // Covers the footer's own line and the bottom margin. With 66 lines, a bottom margin of 2 and
    // 3 header lines, the body ends at 61, the footer stands at 63, and these 3 lines reach 66.
    if (int r = headerGap(e.marginUnits[3] + lineUnit())) return r;
  }
  drv().endPage();
  ++e.page;
  e.position = 0;
  return 0;
}

int bodyEnd() {
  // With 66 lines, margins of 2 and 3 header lines the body runs from 5 up to, but not including,
  // 61.
  return formatted() ? e.pageHeight - (e.headerLines + e.margins[3]) * lineUnit() : e.pageHeight;
}
int bodyTop() { return formatted() ? e.marginUnits[2] + e.headerLines * lineUnit() : 0; }

// ClassicPageBreakCheck: after every printed line.
int pageBreakCheck() {
  // A printed line makes the next page break count again.
  e.breakAbsorbed = false;
  // pageBottom leaves the position at 0, so callers must ask for a page top before they write the
  // next line.
  if (e.position >= bodyEnd()) return pageBottom();
  return 0;
}

int pageTopWhenNeeded() { return e.position == 0 ? pageTop() : 0; }

// ClassicLineStep.
int lineStep() {
  if (int r = pageTopWhenNeeded()) return r;
  if (int r = lineFeed()) return r;
  return pageBreakCheck();
}

}  // namespace

int ClassicPageFinish() {
  // At least one line is always fed, so calling this at position 0 would put out a whole blank
  // page. Callers test the position first.
  do {
    if (int r = lineStep()) return r;
  } while (e.position != 0);
  return 0;
}

namespace {

// --- Ranges ------------------------------------------------------------------

int columnWidth(int sheet, int column) { return SheetColumnWidthSum(sheet, column, 1) * charUnit(); }

// ClassicWidthSet and ClassicStripStart: the strip of the pass from the
// range's first column, whole columns while they fit, at least one.
void stripStart(int pass, int sheet) {
  // List mode ignores the margins for its width; otherwise margins 4 and 76 give 72 characters.
  e.lineWidth = e.options[kOptList] ? kListLineWidth * charUnit() : (e.margins[1] - e.margins[0]) * charUnit();
  int room = e.lineWidth;
  if (e.options[kOptFrame]) room -= kFrameWidth * charUnit();
  // The border columns are repeated beside every strip, so their width is taken off before the
  // range's columns are fitted.
  room -= std::min(SheetColumnWidthSum(sheet, e.borderFirst, e.borderCount) * charUnit(), e.lineWidth);
  int first = e.firstColumn, last = first - 1;
  // Column widths can differ between sheets, so the strip is found by counting from the range's
  // first column each time. With room for 72 and columns of 9, pass 0 takes eight columns and pass
  // 1 starts at the ninth.
  for (int strip = 0; strip <= pass; ++strip) {
    first = last + 1;
    last = first - 1;
    // The range was used up in an earlier pass. The first column now lies beyond the last one,
    // which sheetPrint takes as nothing to print.
    if (first > e.lastColumn) break;
    int used = 0;
    // The first column is taken without a test, so one wider than the room still makes progress
    // and the passes come to an end.
    do {
      used += columnWidth(sheet, ++last);
    } while (last < e.lastColumn && used + columnWidth(sheet, last + 1) <= room);
  }
  e.stripFirst = first;
  e.stripLast = last;
}

// The text of count columns of a row, laid out with the view's widths;
// trailing blanks dropped when `trim`.
int rowText(int sheet, int row, int first, int count, char* out, bool trim) {
  if (count <= 0) {
    out[0] = 0;
    return 0;
  }
  int n = RowTextBuild(first, sheet, row, count, out, kLineRoom);
  if (trim)
    while (n > 0 && out[n - 1] == ' ') out[--n] = 0;
  return n;
}

// ClassicFrameRow: the row number in the frame's field.
int frameRow(int row) {
  char number[16];
  // Rows count from 0 inside and from 1 on paper.
  const int n = std::snprintf(number, sizeof number, "%d", row + 1);
  return drv().textWrite(number, n, 0, kFrameWidth * charUnit());
}

// ClassicRowPrint: the border columns and the strip's columns of the row.
int rowPrint(int row, int sheet, int kind) {
  selectionSend(kind);
  // With a frame the row number has already been written at the start of the line, so no left
  // margin follows it.
  if (!e.options[kOptFrame])
    if (int r = drv().spaces(e.margins[0])) return r;
  int left = e.lineWidth - (e.options[kOptFrame] ? kFrameWidth * charUnit() : 0);
  char text[kLineRoom];
  if (e.borderCount > 0) {
    const int n = rowText(sheet, row, e.borderFirst, e.borderCount, text, false);
    const int w = std::min(n, left);
    if (int r = drv().textWrite(text, n, 0, w)) return r;
    left -= w;
  }
  // The range's last column: no blanks at the end of the line, but for the
  // borders' rows.
  const bool last = e.stripLast >= e.lastColumn;
  const int n = rowText(sheet, row, e.stripFirst, e.stripLast - e.stripFirst + 1, text, last && kind != kBorderKind);
  if (n > 0)
    if (int r = drv().textWrite(text, n, 0, std::max(left, 0))) return r;
  // The feed can fill the page and end it, so the position may be 0 on return.
  if (int r = lineFeed()) return r;
  return pageBreakCheck();
}

// ClassicFrameTop: the sheet letters, then the column letters over their
// widths.
int frameTop(int sheet) {
  char letters[8];
  const int n = ColumnLettersText(sheet, letters);
  if (int r = drv().textWrite(letters, n, 0, kFrameWidth * charUnit())) return r;
  int left = e.lineWidth - kFrameWidth * charUnit();
  char line[kLineRoom];
  auto columns = [&](int first, int count) -> int {
    // Once the border columns have used up the line, the strip's letters are left out.
    if (count <= 0 || left <= 0) return 0;
    const int width = std::min(SheetColumnWidthSum(sheet, first, count), kLineRoom - 1);
    ColumnLettersLine(sheet, first, count, width, line);
    const int w = std::min(width, left);
    left -= w;
    return drv().textWrite(line, width, 0, w);
  };
  if (int r = columns(e.borderFirst, e.borderCount)) return r;
  if (int r = columns(e.stripFirst, e.stripLast - e.stripFirst + 1)) return r;
  if (!toTextFile())
    if (int r = ClassicLineEnd()) return r;
  if (int r = lineFeed()) return r;
  return pageBreakCheck();
}

// ClassicBorderRows.
int borderRows(int sheet) {
  PrintSettings* p = settings();
  NameItemData* item = p ? PrintRangeLookup(kPrintSlotBorderRows, CurrentSettingsFile(), p->made) : nullptr;
  RangeDesc d{};
  if (!item || ArgToRange(item, &d, kArgNoOtherFiles) != 0) return 0;
  // Only the row numbers are used; the cells come from the sheet being printed, not from the sheet
  // named in the border range.
  for (int row = int(CellAddrRow(d.start)); row <= int(CellAddrRow(d.end)); ++row) {
    // Asked for before each row, since the border rows themselves can run over the end of a page.
    if (int r = pageTopWhenNeeded()) return r;
    if (e.options[kOptFrame])
      if (int r = frameRow(row)) return r;
    if (int r = rowPrint(row, sheet, kBorderKind)) return r;
  }
  return 0;
}

// ClassicRowCodes: 0 print the row, 1 a code row (not printed), or an error
// as a negative number.
int rowCodes(int sheet, int row) {
  const CellAddr cell = MakeCellAddr(unsigned(e.firstColumn), unsigned(sheet), unsigned(row));
  // Only the range's first column can hold a code. "||" sends the rest as a setup string and "|::"
  // breaks the page; any other label that starts with "|" just keeps its row off the paper.
  if (CellContentClass(cell) != 1) return 0;
  CellDisplayOut out{};
  if ((CellDisplayContent(sheet, e.firstColumn, row, &out) & 7) != 1 || !out.text || out.text[0] != '|') return 0;
  const char* t = out.text;
  int r = 0;
  if (t[1] == '|') {
    char copy[kSetupBytesMax + 1];
    std::strncpy(copy, t + 2, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    r = setupString(copy);
  } else if (t[1] == ':' && t[2] == ':') {
    // A break met before anything of the page's body is absorbed, once.
    const bool empty = e.position == 0 || (formatted() && e.position == bodyTop());
    // On a formatted page with an empty body the first break does nothing, but a second one
    // straight after it puts out a blank page. Unformatted at position 0, a break has no effect.
    if (formatted() && empty && !e.breakAbsorbed) e.breakAbsorbed = true;
    else if (e.position != 0) r = ClassicPageFinish();
  }
  // Negated so that a driver error of 1 is not taken for a code row.
  return r ? -r : 1;
}

// ClassicSheetPrint: 1 when columns of the range remain after the strip.
int sheetPrint(int sheet, bool* more) {
  *more = false;
  if (e.stripFirst > e.lastColumn) return 0;
  // One line for each filled cell, row by row. No columns are reported as remaining, so a list
  // takes a single pass.
  if (e.options[kOptList]) {
    bool any = false;
    for (int row = e.firstRow; row <= e.lastRow; ++row)
      for (int column = e.firstColumn; column <= e.lastColumn; ++column) {
        const CellAddr cell = MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row));
        if (CellContentClass(cell) == 0) continue;
        any = true;
        if (int r = pageTopWhenNeeded()) return r;
        if (int r = drv().spaces(e.margins[0])) return r;
        // CellDescriptionText: the address, format and contents as the
        // control panel shows them.
        char text[kDescriptionMax + 1];
        int n = PanelCellText(cell, text, int(sizeof text));
        n += PanelCellContents(cell, text + n, int(sizeof text) - n);
        if (int r = drv().textWrite(text, n, 0, e.lineWidth)) return r;
        if (int r = lineFeed()) return r;
        if (int r = pageBreakCheck()) return r;
      }
    if (!any) return ClassicLineEnd();
    return 0;
  }
  for (int row = e.firstRow; row <= e.lastRow; ++row) {
    if (int r = pageTopWhenNeeded()) return r;
    // Compared after the page top has been printed, when a formatted page stands at its first body
    // line.
    const bool pageStart = formatted() ? e.position == bodyTop() : e.position == 0;
    // The frame and border rows are repeated at the top of each page as well as above the range's
    // first row.
    if (row == e.firstRow || pageStart) {
      if (e.options[kOptFrame])
        if (int r = frameTop(sheet)) return r;
      if (int r = borderRows(sheet)) return r;
    }
    // The border rows may have just filled the page, so the next one has to be started before the
    // row is written.
    if (int r = pageTopWhenNeeded()) return r;
    const int code = rowCodes(sheet, row);
    if (code < 0) return -code;
    // A code row feeds no line, so the text closes up over it.
    if (code == 1) continue;
    if (e.options[kOptFrame])
      if (int r = frameRow(row)) return r;
    if (int r = rowPrint(row, sheet, kRangeKind)) return r;
  }
  *more = e.stripLast < e.lastColumn;
  return 0;
}

// ClassicRangeEntry: the range of a print slot; 0 and the range, or the
// message that ends the command.
int rangeEntry(NameItemData* item, RangeDesc* out) {
  if ((item->kind & kRefKindMask) == kRefListKind9) return kMsgClassicRangeKind;
  if (ArgToRange(item, out, kArgNoOtherFiles) != 0) return kMsgClassicNotPlain;
  // The range must lie in the file that the current settings belong to.
  if (FileBySheet(int(CellAddrSheet(out->start))) != CurrentSettingsFile()) return kMsgClassicNotPlain;
  return 0;
}

// ClassicRangeStart.
int rangeStart(const RangeDesc& d) {
  drv().rangeBegin(0);
  // The setup string goes out again for each range, and again on each pass.
  if (int r = settingsSetup()) return r;
  e.breakAbsorbed = false;
  CellAddr from = d.start, to = d.end;
  // The corners may be given in either order; the sheet, row and column loops need the lower one
  // first.
  AddrPairOrder(&from, &to);
  e.firstSheet = int(CellAddrSheet(from));
  e.lastSheet = int(CellAddrSheet(to));
  e.firstRow = int(CellAddrRow(from));
  e.lastRow = int(CellAddrRow(to));
  e.firstColumn = int(CellAddrColumn(from));
  e.lastColumn = int(CellAddrColumn(to));
  return 0;
}

void bordersTake() {
  e.borderFirst = 0;
  e.borderCount = 0;
  PrintSettings* p = settings();
  NameItemData* item = p ? PrintRangeLookup(kPrintSlotBorderColumns, CurrentSettingsFile(), p->made) : nullptr;
  RangeDesc d{};
  if (!item || ArgToRange(item, &d, kArgNoOtherFiles) != 0) return;
  const int a = int(CellAddrColumn(d.start)), b = int(CellAddrColumn(d.end));
  // Border columns 3 and 1 give a first column of 1 and a count of 3.
  e.borderFirst = std::min(a, b);
  e.borderCount = std::abs(a - b) + 1;
}

int printRun() {
  PrintSettings* p = settings();
  if (!p || p->options[kOptWhat] != kPrintWhatRanges) return 0;
  if (int r = ClassicJobBegin()) return r;
  return ClassicRangesPrint();
}

}  // namespace

int ClassicRangesPrint() {
  PrintSettings* p = settings();
  if (!p) return kMsgClassicNothing;
  bordersTake();
  // Each pass prints one strip of every range and sheet. A range of 20 columns with room for 8 at
  // a time takes three passes; narrower ranges print nothing after their own last strip.
  for (int pass = 0;; ++pass) {
    bool leftOver = false;
    for (int slot = 0; slot < kPrintSlotRanges; ++slot) {
      NameItemData* item = PrintRangeLookup(slot, CurrentSettingsFile(), p->made);
      // The first empty slot ends the list; ranges in later slots are not looked at.
      if (!item) break;
      RangeDesc d{};
      if (int r = rangeEntry(item, &d)) return r;
      if (int r = rangeStart(d)) return r;
      for (int sheet = e.firstSheet; sheet <= e.lastSheet; ++sheet) {
        if (SheetHiddenTest(sheet) && !ViewFlag20Get() && !e.options[kOptList]) continue;
        stripStart(pass, sheet);
        bool more = false;
        if (int r = sheetPrint(sheet, &more)) return r;
        leftOver = leftOver || more;
      }
    }
    // The last page is left unfinished, so the next command goes on below it in the same job.
    if (!leftOver) return 0;
    if (e.position != 0)
      if (int r = ClassicPageFinish()) return r;
  }
}

int ClassicJobBegin() {
  // An open job is kept with its page and position; only the settings are read again.
  if (e.jobOpen) {
    settingsLoad();
    return 0;
  }
  if (int r = TextDriverSelect(g_destination, &g_outputFile)) {
    // A failed start closes the driver and leaves the job marked as not open, so the next command
    // tries from the beginning.
    TextDriverClose();
    return r;
  }
  // Must come before settingsLoad, which adjusts the options by destination.
  e.destination = g_destination;
  if (int r = TextDriverStart()) {
    TextDriverClose();
    return r;
  }
  e.jobOpen = true;
  IndicatorFlagsChange(1, kIndicatorPrinting);
  const bool aligned = e.align != 0;
  settingsLoad();
  if (aligned) e.position = 0;
  return 0;
}

int ClassicJobEnd() {
  // The page number goes back to 1 even when no job is open.
  e.page = 1;
  if (!e.jobOpen) return 0;
  // The error is kept until the driver is closed and the state cleared, so a failed end still
  // leaves no job open.
  const int r = drv().endJob();
  TextDriverClose();
  e.jobOpen = false;
  e.position = 0;
  IndicatorFlagsChange(0, kIndicatorPrinting);
  return r;
}

int ClassicPrintAlign() {
  // Undo writes the request back as it was.
  UndoSaveFar(&e.align, sizeof e.align);
  // Nothing moves yet; the request takes effect when the next job command loads the settings.
  e.align = 1;
  return 0;
}

int ClassicPrintCheck() {
  PrintSettings* p = settings();
  if (!p || p->options[kOptWhat] == 0) return kMsgClassicNothing;
  // The left margin must be smaller than the right one, or the line would have no width.
  if (p->pageWords[0] >= p->pageWords[1]) return kMsgClassicMargins;
  if (p->options[kOptFormatted] == 1) {
    int lines = 0;
    if (p->options[kOptReserve] == 0) {
      if (headerOrFooterExists(kTextHeader)) lines += kHeaderLinesReserved;
      if (headerOrFooterExists(kTextFooter)) lines += kHeaderLinesReserved;
    }
    // At least one body line must remain. Margins of 2 and 2 with a header and a footer take 10
    // lines, so a page length of 10 is refused and 11 is accepted.
    if (p->pageWords[2] + p->pageWords[3] + lines >= p->pageLength) return kMsgClassicNoBody;
  }
  if (p->options[kOptWhat] == kPrintWhatRanges && !PrintRangeLookup(0, CurrentSettingsFile(), p->made))
    return kMsgClassicNothing;
  RecalcNow(0);
  return 0;
}

int ClassicPrintGo() {
  PrintSettings* p = settings();
  ClassicPrintEventArgs args{p, g_destination == kPrintToPrinter ? nullptr : &g_outputFile};
  uint16_t event = 0;
  switch (g_destination) {
    case kPrintToPrinter: event = kEventClassicPrinter; break;
    case kPrintToTextFile: event = kEventClassicTextFile; break;
    case kPrintToEncodedFile: event = kEventClassicEncodedFile; break;
    default: return printRun();
  }
  // A handler that answers 1 replaces the printing and the command succeeds; any other nonzero
  // answer ends it as an error. After printing, the second event receives the result and its
  // answer is returned.
  const int before = RaiseEvent(event, &args);
  if (before == 1) return 0;
  if (before != 0) return before;
  const int r = printRun();
  return RaiseEventAfter(event, r, &args);
}

int ClassicPrintEndRequest() {
  e.endRequest = true;
  return 0;
}

int ClassicPrintShutdownCheck(int16_t argument) {
  if (!e.endRequest) return 0;
  // The request is used up even when the destination matches and the job goes on.
  e.endRequest = false;
  if (g_destination == argument) return 0;
  const int r = ClassicJobEnd();
  // 2 tells the caller that a job end was carried out without an error.
  return r ? r : 2;
}

void ClassicPrintShutdown() {
  ClassicPrintShutdownCheck(kNoDestination);
  // Ends a job that had no end request; after the check above has already ended it, this returns
  // at once.
  ClassicJobEnd();
  TextDriverForget();
}

int ClassicDestinationSet(int16_t destination) {
  if (destination == g_destination) return 2;
  // The old job is ended before the destination changes. The new destination is kept even when
  // that end fails, and the error is returned.
  const int r = ClassicJobEnd();
  g_destination = destination;
  return r;
}

int ClassicPageOrLine(int argument) {
  if (int r = ClassicJobBegin()) return r;
  if (int r = settingsSetup()) return r;
  if (int r = lineStep()) return r;
  // If the single line already completed the page, finishing it again would put out a blank one.
  if (argument == 1 || e.position == 0) return 0;
  return ClassicPageFinish();
}

int16_t ClassicDestination() { return g_destination; }
PathObj* ClassicOutputFile() { return &g_outputFile; }
bool ClassicJobIsOpen() { return e.jobOpen; }
int ClassicPageNumber() { return e.page; }
int ClassicPosition() { return e.position; }

void ClassicPrintServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kClassicPrintAlign, HostService<&ClassicPrintAlign>},
      {hs::kClassicPrintCheck, HostService<&ClassicPrintCheck>},
      {hs::kClassicPrintGo, HostService<&ClassicPrintGo>},
      {hs::kClassicPrintEndRequest, HostService<&ClassicPrintEndRequest>},
      {hs::kClassicJobEnd, HostService<&ClassicJobEnd>},
  };
  HostServicesRegister(services);
}
