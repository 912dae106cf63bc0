// Sheet rows as text and the classic screen's column letters: a row laid
// out in text columns with the view's widths, its labels spilling over
// empty neighbours, each cell handed to a routine.
#include "rowtext.h"

#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "cellpaint.h"
#include "dispwork.h"
#include "cellwrite.h"
#include "ritext.h"
#include "slots.h"
#include "view.h"

namespace {

// A hidden column shown for the time being keeps 255 as its saved width.
constexpr uint8_t kSavedShownForNow = 255;
// Each column of the map view takes two text columns, hidden ones included, because ColumnWidth
// answers this before it looks at the stored widths.
constexpr int kMapColumnWidth = 2;
// The map view marks only the first columns' letters of a temporarily
// shown column.
constexpr int kMapMarkedColumns = 27;
// Labels are read with a limit of 512 characters, two below this size, and a laid-out field holds
// at most 513.
constexpr int kTextRoom = 514;
constexpr uint16_t kMsgMapFormula = 4871, kMsgMapNumber = 4872, kMsgMapLabel = 4873;

bool MapView() { return MapViewActive() != 0; }

// The position record whose widths lay out the sheet: the second pane's of
// a two-pane split when it is current. The current record stays.
const SheetViewPos* WidthsOf(int sheet) {
  // The record current on entry is taken before SheetViewSelect and handed back afterwards, so a
  // lookup of widths does not move the caller to another sheet's position. The answer can be null,
  // which ColumnWidth and StopColumn allow for.
  SheetViewPos* kept = CurrentPositionRecord();
  const SheetViewPos* p = SheetViewSelect(sheet);
  SlotSet3(kept);
  return p;
}

// Width in text columns: 0 for a hidden column outside the map view, and 9 when the sheet has no
// position record.
int ColumnWidth(const SheetViewPos* p, int column) {
  if (MapView()) return kMapColumnWidth;
  return p != nullptr ? p->widths[column] : 9;
}

// A label neither spills into nor out of such a column. One shown for the time being stops it
// although it has a width, and in the map view that saved mark is the only thing that can stop it.
bool StopColumn(const SheetViewPos* p, int column) {
  return ColumnWidth(p, column) == 0 || (p != nullptr && p->savedWidths[column] == kSavedShownForNow);
}

bool Empty(int sheet, int column, int row) {
  return CellContentClass(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet),
                                       static_cast<unsigned>(row))) == 0;
}

bool IsLabel(int sheet, int column, int row) {
  return CellContentClass(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet),
                                       static_cast<unsigned>(row))) == 1;
}

int LabelLength(int sheet, int column, int row) {
  // The text itself is thrown away; only the count is wanted, to compare with the widths of the
  // columns.
  char text[kTextRoom];
  return CellShownText(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet),
                                    static_cast<unsigned>(row)),
                       text, kTextRoom - 2);
}

// The last column a label from `column` reaches: its own, then empty
// columns while its text is longer than the columns covered so far.
int SpillEnd(const RowWalk* w, const SheetViewPos* p, int column) {
  const int length = LabelLength(w->sheet, column, w->row);
  int covered = ColumnWidth(p, column), end = column;
  // With columns 9 wide, a label of 20 characters covers 9, then 18, then 27, so it ends two
  // columns on if both are empty. The test against kColumns must come before StopColumn, which
  // would otherwise index the widths past the last column.
  while (covered < length && end + 1 < kColumns && !StopColumn(p, end + 1) && Empty(w->sheet, end + 1, w->row)) {
    ++end;
    covered += ColumnWidth(p, end);
  }
  return end;
}

// In the order formula, number, label, the same order as the message numbers in SymbolsEnsure.
char g_mapSymbols[3] = {'+', '#', '\''};
bool g_mapSymbolsLoaded = false;

void SymbolsEnsure() {
  if (g_mapSymbolsLoaded) return;
  const uint16_t ids[3] = {kMsgMapFormula, kMsgMapNumber, kMsgMapLabel};
  for (int i = 0; i < 3; ++i) {
    char text[8] = {};
    // A message that gives no text leaves the symbol already in place, which on a reload may be
    // one loaded earlier.
    if (MessageText(ids[i], text, sizeof text) > 0 && text[0] != 0) g_mapSymbols[i] = text[0];
  }
  // Set even when no message was found, so the texts are not asked for again until
  // MapViewSymbolsLoad drops the flag.
  g_mapSymbolsLoaded = true;
}

}  // namespace

void MapViewSymbolsLoad() {
  g_mapSymbolsLoaded = false;
  SymbolsEnsure();
}

// Content class 1 is a label, 2 takes the number symbol and 3 the formula symbol, so the classes
// run against the order of the table. An empty cell and other classes give a blank.
char MapViewSymbol(int contentClass) {
  SymbolsEnsure();
  switch (contentClass) {
    case 1: return g_mapSymbols[2];
    case 2: return g_mapSymbols[1];
    case 3: return g_mapSymbols[0];
    default: return ' ';
  }
}

// Adds the map symbol of the cell's content class at the end of the text, which must be terminated
// and have room for one more character.
char* LabelPrefixAppend(char* text, CellAddr cell) {
  if (text == nullptr) return text;
  const size_t n = std::strlen(text);
  text[n] = MapViewSymbol(CellContentClass(cell));
  text[n + 1] = 0;
  return text;
}

// Answers 1 with the cell and its first and last column filled in, or 0 when no filled cell is
// left. The columns may lie outside the walk on either side; SheetCellsWalk clips them and works
// out position and width.
int NextCellDefault(RowWalk* w, int column, CellSpan* span) {
  const SheetViewPos* p = WidthsOf(w->sheet);
  // A label begun before the first column whose text reaches into it.
  if (w->spill && column == w->firstColumn && Empty(w->sheet, column, w->row)) {
    int left = column - 1;
    while (left >= 0 && Empty(w->sheet, left, w->row) && !StopColumn(p, left)) --left;
    // The scan to the left ends at a filled cell or at a stop column, so the stop test is repeated
    // here to refuse a label standing in such a column.
    if (left >= 0 && IsLabel(w->sheet, left, w->row) && !StopColumn(p, left)) {
      const int end = SpillEnd(w, p, left);
      // A label of 15 characters in column 0, 9 wide, reaches column 1; a walk from column 1 then
      // gets the span 0 to 1. One of 8 characters ends in its own column and is passed over.
      if (end >= column) {
        span->cell = MakeCellAddr(static_cast<unsigned>(left), static_cast<unsigned>(w->sheet),
                                  static_cast<unsigned>(w->row));
        span->firstColumn = static_cast<uint8_t>(left);
        span->lastColumn = static_cast<uint8_t>(end);
        return 1;
      }
    }
  }
  for (int c = column; c <= w->lastColumn; ++c) {
    if (Empty(w->sheet, c, w->row)) continue;
    span->cell = MakeCellAddr(static_cast<unsigned>(c), static_cast<unsigned>(w->sheet),
                              static_cast<unsigned>(w->row));
    span->firstColumn = static_cast<uint8_t>(c);
    const bool spills = w->spill && IsLabel(w->sheet, c, w->row) && !StopColumn(p, c);
    span->lastColumn = static_cast<uint8_t>(spills ? SpillEnd(w, p, c) : c);
    return 1;
  }
  return 0;
}

// Writes one span into the RowTextLine passed as the walk's context. It answers 0 in every case,
// so the walk goes on to the next cell.
int CellTextDefault(RowWalk* w, const CellSpan* span) {
  auto* line = static_cast<RowTextLine*>(w->context);
  if (line == nullptr || line->text == nullptr || span->width <= 0) return 0;
  const SheetViewPos* p = WidthsOf(w->sheet);
  // The text columns of a label begun left of the walk are not shown.
  int hidden = 0;
  // For a label of 15 characters begun in a 9-wide column just left of the walk, hidden is 9, and
  // the line shows the text from its tenth character on.
  for (int c = span->firstColumn; c < w->firstColumn; ++c) hidden += ColumnWidth(p, c);
  const int full = hidden + span->width;
  const int own = ColumnWidth(p, span->firstColumn);
  char text[kTextRoom];
  int n = 0;
  char align = '\'';
  if (MapView()) {
    // LabelPrefixAppend looks for the end of the string, so the text has to be empty first.
    text[0] = 0;
    LabelPrefixAppend(text, span->cell);
    n = 1;
  } else if (IsLabel(w->sheet, span->firstColumn, w->row)) {
    n = CellShownText(span->cell, text, kTextRoom - 2);
    CellDisplayOut out{};
    if ((CellDisplayContent(w->sheet, span->firstColumn, w->row, &out) & 7) == 1 && out.prefix != 0) align = out.prefix;
  } else {
    // A value is fitted to its own column and stands at its right.
    n = CellShownText(span->cell, text, std::max(own, 1));
    align = '"';
  }
  const int room = std::min(full, kTextRoom - 1);
  char field[kTextRoom];
  std::memset(field, ' ', static_cast<size_t>(std::max(room, 0)));
  const int shown = std::min(n, room);
  // A text that fits its own column is aligned there; a longer label runs
  // on from its first column.
  const int area = n <= own ? std::min(own, room) : room;
  // Five characters in a column 9 wide start at offset 4 when right-aligned and at offset 2 when
  // centred, since (9 - 5) / 2 is 2.
  switch (align) {
    case '"': std::memcpy(field + std::max(area - shown, 0), text, static_cast<size_t>(std::max(shown, 0))); break;
    case '^': std::memcpy(field + std::max((area - shown) / 2, 0), text, static_cast<size_t>(std::max(shown, 0))); break;
    // Two characters "ab" in a column 9 wide give "ababababa". The test on n keeps an empty text
    // from dividing by zero.
    case '\\':
      // A repeating label fills its own column.
      for (int i = 0; n > 0 && i < std::min(own, room); ++i) field[i] = text[i % n];
      break;
    default: std::memcpy(field, text, static_cast<size_t>(std::max(shown, 0))); break;
  }
  for (int i = 0; i < span->width; ++i) {
    const int at = span->position + i, from = hidden + i;
    // The last byte of the line is kept for its terminator, and whatever falls outside the line or
    // the laid-out field is dropped.
    if (at >= 0 && at < line->size - 1 && from < room) line->text[at] = field[from];
  }
  return 0;
}

// A null routine selects the default one; CellTextDefault then expects the context to be a
// RowTextLine. An answer other than 0 from the cell routine ends the walk and becomes its result,
// and arguments out of range give 0.
int SheetCellsWalk(int column, int sheet, int row, int count, NextCellFn next, CellRoutineFn cell, void* context) {
  if (sheet < 0 || sheet >= 256 || row < 0 || row >= kRows || column < 0 || column >= kColumns || count <= 0) return 0;
  RowWalk w{};
  w.sheet = sheet;
  w.row = row;
  w.firstColumn = column;
  w.lastColumn = std::min(column + count - 1, kColumns - 1);
  w.spill = 1;
  w.context = context;
  const SheetViewPos* p = WidthsOf(sheet);
  // Running sums with one entry more than there are columns: widths 9, 0 and 12 give 0, 9, 9 and
  // 21. The extra entry lets the width of the last column be taken as a difference.
  w.positions[0] = 0;
  for (int c = w.firstColumn; c <= w.lastColumn; ++c)
    w.positions[c - w.firstColumn + 1] = static_cast<int16_t>(w.positions[c - w.firstColumn] + ColumnWidth(p, c));
  if (next == nullptr) next = NextCellDefault;
  if (cell == nullptr) cell = CellTextDefault;
  RowCellsFetchOnSheet(sheet, row, w.firstColumn, w.lastColumn - w.firstColumn + 1);
  int answer = 0;
  int at = w.firstColumn;
  while (at <= w.lastColumn) {
    CellSpan span{};
    if (!next(&w, at, &span)) break;
    const int first = std::max<int>(span.firstColumn, w.firstColumn);
    const int last = std::min<int>(span.lastColumn, w.lastColumn);
    if (last < first) {
      at = std::max(at + 1, static_cast<int>(span.lastColumn) + 1);
      continue;
    }
    span.position = w.positions[first - w.firstColumn];
    span.width = static_cast<int16_t>(w.positions[last + 1 - w.firstColumn] - span.position);
    // Counts the columns after the first shown one, including those past the end of the walk: a
    // span from 3 to 6 in a walk ending at 5 gives 3.
    span.overflow = static_cast<int16_t>(span.lastColumn - std::max<int>(span.firstColumn, first));
    span.attribute = CellAttrWordResolved(span.cell);
    answer = cell(&w, &span);
    if (answer != 0) break;
    at = last + 1;
  }
  return answer;
}

int RowTextBuild(int column, int sheet, int row, int count, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  // The walk reports filled cells and leaves the gaps alone, so the line must be blank beforehand.
  std::memset(out, ' ', static_cast<size_t>(size - 1));
  out[size - 1] = 0;
  RowTextLine line{out, size};
  SheetCellsWalk(column, sheet, row, count, nullptr, nullptr, &line);
  // The line ends after the last column laid out.
  const SheetViewPos* p = WidthsOf(sheet);
  int length = 0;
  for (int c = column; c < column + count && c < kColumns; ++c) length += ColumnWidth(p, c);
  // Blanks at the end are part of the length. Three columns of 9 make 27, cut to 19 when size is
  // 20.
  length = std::min(length, size - 1);
  out[length] = 0;
  return length;
}

int ColumnLettersText(int column, char* out) {
  if (out == nullptr) return 0;
  column = std::clamp(column, 0, kColumns - 1);
  int n = 0;
  // Column 25 gives Z and column 26 gives AA: 26 / 26 is 1, so the first letter is 'A' + 1 - 1.
  // With two letters and the terminator, out needs three bytes.
  if (column >= 26) out[n++] = static_cast<char>('A' + column / 26 - 1);
  out[n++] = static_cast<char>('A' + column % 26);
  out[n] = 0;
  return n;
}

// Needs room for width characters and a terminator. Columns without a width are passed over and
// take no place in the line.
void ColumnLettersLine(int sheet, int first, int count, int width, char* out) {
  if (out == nullptr || width < 0) return;
  std::memset(out, ' ', static_cast<size_t>(width));
  out[width] = 0;
  const SheetViewPos* p = WidthsOf(sheet);
  const uint8_t f2 = g_currentView.flags[1];
  const bool hiddenShown = (f2 & kView2Point) && !(f2 & kView2HiddenColumnsOff);
  int at = 0;
  for (int c = std::max(first, 0); c < first + count && c < kColumns && at < width; ++c) {
    int w = ColumnWidth(p, c);
    const bool shownForNow = p != nullptr && (p->savedWidths[c] == kSavedShownForNow ||
                                              (hiddenShown && p->widths[c] == 0 && p->savedWidths[c] != 0));
    // The saved mark 255 is no width, so such a column gets 9; another saved value is the real
    // width and is used as it is.
    if (w == 0 && shownForNow && !MapView()) w = p->savedWidths[c] == kSavedShownForNow ? 9 : p->savedWidths[c];
    if (w == 0) continue;
    char letters[4];
    int n = ColumnLettersText(c, letters);
    if (shownForNow && (!MapView() || c < kMapMarkedColumns)) {
      letters[0] = '*';
      letters[1] = 0;
      n = 1;
    }
    const int shown = std::min(n, w);
    // Two letters over a column 9 wide start at offset 3. Over a column 1 wide only the first
    // letter is shown.
    const int offset = (w - shown) / 2;
    for (int i = 0; i < shown && at + offset + i < width; ++i) out[at + offset + i] = letters[i];
    at += w;
  }
}

int TextFitCount(const char* text, int width) {
  if (text == nullptr || width <= 0) return 0;
  const int n = static_cast<int>(std::strlen(text));
  return std::min(n, width);
}
