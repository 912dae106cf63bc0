// The cells of a printed row: shading, drop shadows and cell lines in a first
// pass, contents in a second. Lines are merged into the longest strokes: a
// top line runs on across cells while its style and colour stay, and a
// column's left line runs down the rows in the line-state block until it
// changes, so that a fully bordered page takes about one stroke per row and
// per column.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devops.h"
#include "fmtfont.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "numfmt.h"
#include "printjob_internal.h"

const uint8_t LineStyleWeight[10] = {0, 6, 8, 7, 2, 1, 5, 4, 3, 0};
const uint8_t LineColourPriority[16] = {32, 0, 23, 20, 29, 18, 22, 19, 30, 27, 31, 25, 28, 24, 21, 26};
const uint8_t LineColourMap[16] = {255, 15, 129, 68, 168, 50, 124, 70, 174, 132, 186, 131, 172, 118, 95, 159};

namespace {

constexpr int16_t kNegativeColour = 129;
constexpr int kShadowOffset = 5;
constexpr int kValueTextMax = 130, kBarTextMax = 240;
constexpr uint8_t kAlignLeft = 1, kAlignRight = 2, kAlignCentre = 3, kAlignFill = 5;
constexpr int16_t kJustLeft = 0, kJustCentre = 1, kJustRight = 2, kJustJustified = 3, kJustRoomCentre = 6,
                  kJustRoomRight = 7, kJustRepeat = 8, kJustValue = 9, kJustValueLeft = 10,
                  kJustValueCentre = 11;

struct Edge {
  uint8_t style, colour;
};

// The line that wins a shared edge: the heavier style, on equal weight the
// colour of higher priority.
Edge edgeWinner(Edge mine, Edge theirs) {
  const int wm = LineStyleWeight[mine.style % 10], wt = LineStyleWeight[theirs.style % 10];
  if (wt > wm) return theirs;
  if (wt == wm && theirs.style && LineColourPriority[theirs.colour & 15] > LineColourPriority[mine.colour & 15])
    return theirs;
  return mine;
}

int edgeKind(uint8_t style) { return style == 0 ? 0 : style == 2 ? 2 : style == 3 ? 3 : 1; }

// The row being printed: its cells, those above and below, in the band.
struct RowCells {
  PrintCell above[kColumnCount + 1], here[kColumnCount + 1], below[kColumnCount + 1];
  // The printed row's texts: a sheet may give every value's text in one
  // buffer of its own, which the next cell's fetch writes over.
  char text[kColumnCount + 1][kFormatBufferMax];
};
RowCells g_cells;

// Where a double line meets perpendicular double lines at the ends of a
// horizontal run: above, below, or both (a line passing through).
struct Meet {
  bool above, below;
};

struct Pending {
  int16_t x;
  Edge edge;
  bool open;
  Meet start;
} g_pending;

int columnWidth(int column) {
  if (column < 0 || column >= kColumnCount) return 0;
  return PrintSheet().columnWidth(PageState().headerSheet, column);
}

void cellAt(int column, int row, int lastRow, PrintCell* out) {
  std::memset(out, 0, sizeof *out);
  if (column < 0 || column >= kColumnCount || row < 0 || row >= kRowCount || row > lastRow) return;
  PrintSheet().cell(PageState().headerSheet, column, row, out);
}

Edge styleEdge(const PrintCell& c, int edge) { return {c.style.edgeStyle[edge], c.style.edgeColour[edge]}; }

void lineStyleFor(uint8_t style) {
  if (style >= 4 && style <= 9) Ops().setLineStyle(int16_t(style - 3));
}

// The stroke of a double line on the side away from a perpendicular double
// line runs one unit further, out to its outer stroke; the stroke on its
// side stops one unit short, at its inner stroke; a line passing through
// stops both. upper: the stroke above the edge.
int16_t joinShift(Meet m, bool upper) {
  if (!m.above && !m.below) return 0;
  if (m.above && m.below) return -1;
  return (upper ? m.below : m.above) ? 1 : -1;
}

void drawHorizontal(int16_t x1, int16_t y, int16_t x2, Edge e, Meet start = {}, Meet end = {}) {
  if (!e.style || x2 <= x1) return;
  lineStyleFor(e.style);
  if (edgeKind(e.style) == 2 && (start.above || start.below || end.above || end.below)) {
    Ops().setLine(LineColourMap[e.colour & 15]);
    for (int side = 0; side < 2; ++side) {
      const bool upper = side == 0;
      const int16_t sy = int16_t(upper ? y - 1 : y + 1);
      Ops().moveTo(int16_t(x1 - joinShift(start, upper)), sy);
      Ops().lineTo(int16_t(x2 + joinShift(end, upper)), sy);
    }
  } else {
    HorizontalEdgeDraw(x1, y, x2, edgeKind(e.style), e.colour);
  }
  if (e.style >= 4) Ops().setLineStyle(0);
}

void drawVertical(int16_t x, int16_t y1, int16_t y2, Edge e) {
  if (!e.style || y2 <= y1) return;
  lineStyleFor(e.style);
  VerticalEdgeDraw(x, y1, y2, edgeKind(e.style), e.colour);
  if (e.style >= 4) Ops().setLineStyle(0);
}

int16_t unitsOf(int chars) { return CharsToUnits(chars); }

// The left line of a column continues down the rows while it stays; a change
// (or the end of the band) draws what it has run so far.
void leftLineStep(LineStateBlock* block, int column, int16_t x, int16_t y, Edge e, bool closing) {
  if (!block || column < 0 || column >= kLineStateEntries) return;
  LineStateEntry& s = block->e[column];
  const bool same = s.style == e.style && s.colour == e.colour;
  if (!same || closing) {
    if (s.style) drawVertical(x, s.y, y, {s.style, s.colour});
    s.y = y;
    s.style = closing ? 0 : e.style;
    s.colour = closing ? 0 : e.colour;
  }
}

// Pattern 1 fills in the background colour: the shadow's colour goes there.
void shadowRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (x1 <= x0 || y1 <= y0) return;
  Ops().setBackground(PageState().shadowColour);
  Ops().setPattern(1);
  Ops().rectangle(x0, y0, x1, y1, 1);
}

// Pass 0: shading, shadow, the cell's top and left lines.
void linesPass(int column, int16_t x, int16_t y, int16_t height, int16_t width, int bandFirst, int bandLast,
               bool closingRow, LineStateBlock* block, bool hereShadowRow, bool aboveShadowRow) {
  const bool closingColumn = column > bandLast;
  const PrintCell* here = closingColumn || closingRow ? nullptr : &g_cells.here[column];
  const PrintCell* above = column <= bandLast ? &g_cells.above[column] : nullptr;
  // Top edge against the bottom of the cell above.
  Edge top{0, 0};
  if (!closingColumn) {
    Edge mine = here ? styleEdge(*here, kEdgeTop) : Edge{0, 0};
    Edge theirs = above ? styleEdge(*above, kEdgeBottom) : Edge{0, 0};
    top = edgeWinner(mine, theirs);
  }
  // Left edge against the right of the neighbour to the left.
  int prev = column - 1;
  while (prev >= bandFirst && columnWidth(prev) == 0) --prev;
  Edge left{0, 0};
  if (!closingRow) {
    Edge mine = here ? styleEdge(*here, kEdgeLeft) : Edge{0, 0};
    Edge theirs = prev >= bandFirst ? styleEdge(g_cells.here[prev], kEdgeRight) : Edge{0, 0};
    left = edgeWinner(mine, theirs);
  }
  if (here && width > 0) {
    const PrintCellStyle& st = here->style;
    if (st.pattern && st.shadeFore != 15 && st.shadeFore != 0) {
      Ops().setFill(st.shadeFore);
      Ops().setBackground(st.shadeBack);
      Ops().setPattern(st.pattern);
      Ops().rectangle(x, y, int16_t(x + width), int16_t(y + height), 1);
    }
  }
  // A cell's drop shadow lies 5 units right of and below it: a strip beside
  // it in its own row and one along the top of the row below. Each piece is
  // drawn with the cell it falls on, after that cell's shading, which would
  // otherwise cover it.
  if (!closingRow && (width > 0 || closingColumn)) {
    const bool prevCasts = prev >= bandFirst;
    if (hereShadowRow && prevCasts && g_cells.here[prev].style.shadow)
      shadowRect(x, int16_t(y + kShadowOffset), int16_t(x + std::min<int>(kShadowOffset, width ? width : kShadowOffset)),
                 int16_t(y + height));
    if (aboveShadowRow) {
      if (!closingColumn && above && above->style.shadow)
        shadowRect(int16_t(x + kShadowOffset), y, int16_t(x + width), int16_t(y + kShadowOffset));
      if (prevCasts && g_cells.above[prev].style.shadow)
        shadowRect(x, y, int16_t(x + std::min<int>(kShadowOffset, width ? width : kShadowOffset)),
                   int16_t(y + kShadowOffset));
    }
  }
  // The pending top line: extend, or draw and start again here. The double
  // lines down this column's left edge, from above and in this row, decide
  // how the ends of a double run join them.
  Meet meet{false, false};
  if (block && column >= 0 && column < kLineStateEntries)
    meet = {edgeKind(block->e[column].style) == 2, edgeKind(left.style) == 2};
  if (!closingColumn) {
    if (g_pending.open && (g_pending.edge.style != top.style || g_pending.edge.colour != top.colour)) {
      drawHorizontal(g_pending.x, y, x, g_pending.edge, g_pending.start, meet);
      g_pending.open = false;
    }
    if (!g_pending.open) g_pending = {x, top, true, meet};
  } else if (g_pending.open) {
    drawHorizontal(g_pending.x, y, x, g_pending.edge, g_pending.start, meet);
    g_pending.open = false;
  }
  if (width > 0 || closingColumn) leftLineStep(block, column, x, y, left, closingRow);
}

// The font entry's own colour when it carries one (bit 0 of its underline
// byte with a colour in the underline-style byte), else the sheet's default.
int16_t textColourOf(const PrintCellStyle& st) {
  const FontDescription* d = FontRecordById(st.font);
  int16_t c = d && (d->underline & 1) && d->underlineStyle ? int16_t(d->underlineStyle) : PageState().textColour;
  return c == 0 ? int16_t(kPaletteWhite) : c;
}

// The font's angle in tenths of a degree, 0-3599.
int fontAngle(const PrintCellStyle& st) {
  const FontDescription* d = FontRecordById(st.font);
  if (!d || !d->escapement) return 0;
  return ((d->escapement % 3600) + 3600) % 3600;
}

int16_t valueColour(const PrintCell& c) {
  const bool negative = (c.kind == kContentNumber || c.kind == kContentFormula) && c.value < 0;
  const bool error = c.kind == kContentErr || c.kind == kContentNa;
  if ((negative || error) && (c.flags & kCellNegativeColour)) return kNegativeColour;
  return textColourOf(c.style);
}

bool emptyCell(const PrintCell& c) { return c.kind == kContentEmpty; }

// The label's run: the following columns of the band while they are empty;
// a label in a rotated font also runs over neighbours in rotated fonts.
int16_t runRight(const PrintCell& label, int column, int16_t x, int bandLast) {
  int16_t right = int16_t(x + unitsOf(columnWidth(column)));
  const bool rotated = fontAngle(label.style) != 0;
  int chars = 0;
  for (int c = column + 1; c <= bandLast; ++c) {
    const PrintCell& next = g_cells.here[c];
    if (!emptyCell(next) && !(rotated && fontAngle(next.style))) break;
    chars += columnWidth(c);
  }
  return int16_t(right + unitsOf(chars));
}

// Points along a text into page units across.
int16_t pointsToUnits(int points) { return int16_t(std::clamp(points * 80 / 72, -32767, 32767)); }

struct TextBox {
  int16_t x, clipLeft, y, height;
  int16_t room;       // the width the text may use
  int16_t clipRight;
};

void drawText(const PrintCell& c, const TextBox& box, int16_t just, int16_t colour, const char* text) {
  int16_t valign = 2, ty = int16_t(box.y + box.height);
  switch (c.style.valign) {
    case 1: valign = 1; ty = int16_t(box.y + box.height / 2); break;
    case 2: valign = 0; ty = box.y; break;
    case 3: valign = 3; break;
    default: break;
  }
  int16_t tx = box.x;
  if (just == kJustLeft) tx = int16_t(box.x + 2);
  char buffer[512];
  WysStrCopy(buffer, text, sizeof buffer);
  if (const int angle = fontAngle(c.style)) {
    // A rotated text starts where its first line stays inside the cell: a
    // rising text at the bottom, its glyphs' height to the right of the
    // start; a falling one (measured from the other side) at the top; a
    // text running leftwards from the far side of its measured width.
    int16_t size = 0;
    const int16_t width = pointsToUnits(CellTextMeasure(c.style.font, 0, buffer, &size));
    const int16_t lift = int16_t(size * 7 / 6);
    tx = box.x;
    if (angle <= 1799) {
      ty = int16_t(box.y + box.height);
      tx = int16_t(tx + lift);
    } else {
      ty = box.y;
    }
    if (angle > 900 && angle <= 2700) tx = int16_t(tx + width);
  }
  Ops().clipSet(box.clipLeft, box.y, box.clipRight, int16_t(box.y + box.height + 2));
  Ops().text(int16_t(c.style.font), tx, ty, colour, just, valign, box.room, 0,
             int16_t(c.style.attrs | ((c.flags & 1) ? 0x40 : 0)), buffer);
  Ops().clipRestore();
}

// The width the text may use: the sheet's text room from the cell's own
// width, else the run.
int16_t textRoomOf(int column, int row, int16_t x, int16_t right) {
  const PrintSheetOps& sh = PrintSheet();
  const int16_t own = unitsOf(columnWidth(column));
  // The text never reaches past its run in the band, which clips it.
  if (sh.textRoom) return std::min<int16_t>(sh.textRoom(PageState().headerSheet, column, row, own), int16_t(right - x));
  return int16_t(right - x);
}

void labelDraw(const PrintCell& c, int column, int row, int16_t x, int16_t clipLeft, int16_t right, int16_t y,
               int16_t height) {
  const int16_t clipRight = int16_t(right + 1);
  const char* text = c.text ? c.text : "";
  const uint8_t align = c.style.halign;
  // Content flags 0 and 3 leave the placing to the text room routine.
  const bool room = c.flags & 0x09;
  int16_t just = kJustLeft;
  switch (c.prefix) {
    case '"':
      just = room ? kJustRoomRight : kJustRight;
      break;
    case '^':
      just = room ? kJustRoomCentre : kJustCentre;
      break;
    case '\\':
      just = kJustRepeat;
      break;
    case '|':
      return;  // a non-printing cell
    default:
      if (align == kAlignRight) just = room ? kJustRoomRight : kJustRight;
      else if (align == kAlignCentre) just = room ? kJustRoomCentre : kJustCentre;
      break;
  }
  if (align == kAlignFill && c.prefix != '\\') {
    // Justified across the width, unless the text ends a sentence.
    const size_t n = std::strlen(text);
    const uint8_t last = n ? uint8_t(text[n - 1]) : 0;
    const bool ends = !n || std::strchr(":.!? ", last) || last == 0x14 || last == 0xF4;
    just = ends ? kJustLeft : kJustJustified;
  }
  int16_t width = textRoomOf(column, row, x, right);
  if (just == kJustRight && align == kAlignRight && c.prefix != '"') width = int16_t(width - CharsToUnits(1) / 2);
  drawText(c, {x, clipLeft, y, height, width, clipRight}, just, textColourOf(c.style), text);
}

// The width of a digit of the last font asked, kept for the page: most
// values of a page share their font, and measuring realises one.
struct DigitWidth {
  const FontDescription* desc;
  uint16_t font;
  int16_t units;
  bool valid;
} g_digit{};

// How many characters of the cell's font fit the column.
int fittingChars(const PrintCell& c, int column) {
  const FontDescription* d = FontRecordById(c.style.font);
  if (!g_digit.valid || g_digit.font != c.style.font || g_digit.desc != d) {
    g_digit = {d, c.style.font, std::max<int16_t>(pointsToUnits(CellTextMeasure(c.style.font, 0, "0", nullptr)), 1),
               true};
  }
  return std::max(unitsOf(columnWidth(column)) / g_digit.units, 1);
}

void valueDraw(const PrintCell& c, int column, int row, int16_t x, int16_t y, int16_t height) {
  const int16_t right = int16_t(x + unitsOf(columnWidth(column)) + 3);
  int16_t just = c.style.halign == kAlignLeft ? kJustValueLeft : c.style.halign == kAlignCentre ? kJustValueCentre
                                                                                                 : kJustValue;
  char text[kBarTextMax + 1];
  const char* source = c.text ? c.text : "";
  const bool zero = c.kind != kContentErr && c.kind != kContentNa && c.value == 0 && PageState().zeroText;
  if (zero) {
    const char* z = PageState().zeroText;
    if (z[0] && just != kJustValue) ++z;  // the first character is the zero text's prefix
    source = z;
  }
  // The text's limit by the format: a bar takes up to 240 characters from
  // the left; the general, text, label-only and automatic formats only the
  // characters of the cell's font that fit the column.
  const uint16_t format = c.style.numFormat ? c.style.numFormat : c.format;
  const uint8_t code = uint8_t(format & 0x7F);
  int limit = kValueTextMax;
  if (code == kNumFmtBar) {
    limit = kBarTextMax;
    just = kJustValueLeft;
  } else if (code == kNumFmtGeneral || code == kNumFmtText || code == kNumFmtLabelOnly || code == kNumFmtAutomatic) {
    limit = std::min(fittingChars(c, column), kValueTextMax);
  }
  const PrintSheetOps& sh = PrintSheet();
  if (!zero && sh.valueText && (code == kNumFmtBar || int(std::strlen(source)) > limit)) {
    sh.valueText(PageState().headerSheet, column, row, limit, text, int(sizeof text));
    text[std::min<int>(limit, kBarTextMax)] = 0;
  } else {
    WysStrCopy(text, source, size_t(limit + 1));
  }
  drawText(c, {x, x, y, height, int16_t(right - 3 - x), right}, just, valueColour(c), text);
}

// Pass 1 for an empty first cell of the strip: the tail of a label further
// left, looked for over at most 500 characters of widths.
void spillFromLeft(int column, int16_t x, int16_t y, int16_t height, int bandLast, int row, int lastRow) {
  int chars = 0;
  for (int c = column - 1; c >= 0; --c) {
    const int w = columnWidth(c);
    if (w == 0) continue;
    chars += w;
    if (chars > kSpillLookBack) return;
    PrintCell cell;
    cellAt(c, row, lastRow, &cell);
    if (cell.kind == kContentEmpty) continue;
    if (cell.kind != kContentLabel || cell.prefix == '|' || cell.prefix == '\\') return;
    labelDraw(cell, c, row, int16_t(x - unitsOf(chars)), x, runRight(cell, column, x, bandLast), y, height);
    return;
  }
}

void contentsPass(int column, int16_t x, int16_t y, int16_t height, int bandFirst, int bandLast, int row,
                  int lastRow) {
  if (columnWidth(column) == 0) return;
  const PrintCell& c = g_cells.here[column];
  if (c.kind == kContentEmpty) {
    if (column == bandFirst) spillFromLeft(column, x, y, height, bandLast, row, lastRow);
    return;
  }
  if (c.flags & kCellHidden) return;
  if (c.kind == kContentLabel) labelDraw(c, column, row, x, x, runRight(c, column, x, bandLast), y, height);
  else valueDraw(c, column, row, x, y, height);
}

}  // namespace

void CellPrintCachesReset() { g_digit.valid = false; }

void HorizontalEdgeDraw(int16_t x1, int16_t y, int16_t x2, int kind, int colour) {
  const int16_t device = LineColourMap[colour & 15];
  Ops().setLine(device);
  switch (kind) {
    case 2:
      Ops().moveTo(x1, int16_t(y - 1));
      Ops().lineTo(x2, int16_t(y - 1));
      Ops().moveTo(x1, int16_t(y + 1));
      Ops().lineTo(x2, int16_t(y + 1));
      break;
    case 3:
      Ops().setFill(device);
      Ops().rectangle(x1, int16_t(y - 1), x2, int16_t(y + 2), 1);
      break;
    default:
      Ops().moveTo(x1, y);
      Ops().lineTo(x2, y);
      break;
  }
}

void VerticalEdgeDraw(int16_t x, int16_t y1, int16_t y2, int kind, int colour) {
  const int16_t device = LineColourMap[colour & 15];
  Ops().setLine(device);
  switch (kind) {
    case 2:
      Ops().moveTo(int16_t(x - 1), y1);
      Ops().lineTo(int16_t(x - 1), y2);
      Ops().moveTo(int16_t(x + 1), y1);
      Ops().lineTo(int16_t(x + 1), y2);
      break;
    case 3:
      Ops().setFill(device);
      Ops().rectangle(int16_t(x - 1), y1, int16_t(x + 2), y2, 1);
      break;
    default:
      Ops().moveTo(x, y1);
      Ops().lineTo(x, y2);
      break;
  }
}

int16_t RowPrintHeight(int row, int lastRow) {
  const PrintPageState& ps = PageState();
  if (row > lastRow) return 0;
  PrintCell first;
  cellAt(ps.rangeFirstColumn, row, lastRow, &first);
  if (first.kind == kContentLabel && first.prefix == '|' && !ps.recordingPicture) return 0;
  return int16_t(PrintSheet().rowHeight(ps.headerSheet, row) & kRowHeightPoints);
}

int16_t RowPrint(int row, int16_t y, int firstColumn, int lastColumn, int firstRow, int lastRow) {
  PrintPageState& ps = PageState();
  const PrintSheetOps& sh = PrintSheet();
  const int sheet = ps.headerSheet;
  const bool closingRow = row > lastRow;
  int16_t height = 0;
  if (!closingRow) {
    height = RowPrintHeight(row, lastRow);
    if (height == 0) return 0;
  }
  const bool hereShadowRow = !closingRow && (sh.rowHeight(sheet, row) & kRowShadow);
  const bool aboveShadowRow = !closingRow && row > 0 && (sh.rowHeight(sheet, row - 1) & kRowShadow);
  // The bands: the title columns with their own line state, then the strip.
  struct Band {
    int first, last;
    LineStateBlock* block;
  } bands[2];
  int nBands = 0;
  const RangeBounds& tc = ps.job.titleColumns;
  if (tc.startRow != 0xFFFF && ps.lineStates[0] && ps.target == kTargetRanges)
    bands[nBands++] = {tc.startColumn, tc.endColumn, ps.lineStates[0]};
  bands[nBands++] = {firstColumn, lastColumn, ps.lineStates[1] ? ps.lineStates[1] : ps.lineStates[0]};
  for (int b = 0; b < nBands; ++b) {
    for (int c = bands[b].first; c <= bands[b].last + 1 && c <= kColumnCount; ++c) {
      cellAt(c, row - 1, lastRow, &g_cells.above[c]);
      if (row - 1 < firstRow) std::memset(&g_cells.above[c], 0, sizeof(PrintCell));
      cellAt(c, row, lastRow, &g_cells.here[c]);
      if (g_cells.here[c].text) {
        WysStrCopy(g_cells.text[c], g_cells.here[c].text, sizeof g_cells.text[c]);
        g_cells.here[c].text = g_cells.text[c];
      }
      cellAt(c, row + 1, lastRow, &g_cells.below[c]);
    }
  }
  g_pending.open = false;
  int16_t x0 = 0;
  if ((ps.job.options & kPageFrame) && !closingRow) {
    char number[12];
    std::snprintf(number, sizeof number, "%d", row + 1);
    Ops().text(0, 0, int16_t(y + height), 255, 0, 2, ps.frameWidth, 0, 0, number);
  }
  if (ps.job.options & kPageFrame) x0 = ps.frameWidth;
  for (int pass = 0; pass < 2; ++pass) {
    int16_t bandX = x0;
    for (int b = 0; b < nBands; ++b) {
      int chars = 0;
      g_pending.open = false;
      for (int c = bands[b].first; c <= bands[b].last + 1 && c <= kColumnCount; ++c) {
        const int16_t x = int16_t(bandX + unitsOf(chars));
        const int w = c <= bands[b].last ? columnWidth(c) : 0;
        if (pass == 0)
          linesPass(c, x, y, height, unitsOf(w), bands[b].first, bands[b].last, closingRow, bands[b].block,
                    hereShadowRow, aboveShadowRow);
        else if (!closingRow && c <= bands[b].last)
          contentsPass(c, x, y, height, bands[b].first, bands[b].last, row, lastRow);
        chars += w;
      }
      if (pass == 0 && closingRow && (ps.job.options & kPageGrid)) {
        const int16_t right = int16_t(bandX + unitsOf(chars));
        Ops().setLine(ps.gridColour);
        Ops().moveTo(right, ps.bodyTop);
        Ops().lineTo(right, y);
        Ops().moveTo(bandX, y);
        Ops().lineTo(right, y);
      }
      bandX = int16_t(bandX + unitsOf(chars));
    }
  }
  return height;
}
