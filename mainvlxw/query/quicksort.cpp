// The quick sort: the data region around the cell pointer (or a one-column
// selection widened to it) sorted by the pointer's column, ascending or
// descending, without a dialog. Two blank rows or columns in a row end the
// region, a single one is bridged; heading rows of text are left out. The
// sort itself runs afterwards as macro input, through the sort's own macro
// command with the region as the data range and the key column as the
// primary key, as the sort dialog would run it.
#include "rangelayout.h"

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "fmtfont.h"
#include "macro.h"
#include "msgnum.h"
#include "ritext.h"
#include "slots.h"
#include "tasks.h"
#include "view.h"

namespace {

constexpr unsigned kLastRow = 8191, kLastColumn = 255;
constexpr uint16_t kKeywordSort = 3903;
constexpr uint16_t kTaskCommandEngine = 4;
// Fonts below this id are the built-in faces: their bold bit is in the id.
constexpr unsigned kBuiltInFonts = 32;
constexpr unsigned kBuiltInBold = 0x08;
// The two colours the painter gives cells without a font colour: those
// whose attribute word has bit 7 set, and all others. Only equality counts.
constexpr int kColourFlagged = 0x101, kColourDefault = 0x100;

struct Region {
  unsigned top, bottom, left, right, sheet;
};

CellAddr At(const Region& g, unsigned column, unsigned row) { return MakeCellAddr(column, g.sheet, row); }

bool Blank(const Region& g, unsigned column, unsigned row) {
  return CellKindForSum(At(g, column, row)) == kSumKindBlank;
}

bool ColumnBlank(const Region& g, unsigned column) {
  for (unsigned r = g.top; r <= g.bottom; ++r)
    if (!Blank(g, column, r)) return false;
  return true;
}

bool RowBlank(const Region& g, unsigned row) {
  for (unsigned c = g.left; c <= g.right; ++c)
    if (!Blank(g, c, row)) return false;
  return true;
}

// Moving towards line 0 from `from`: the line just after the first two
// blank lines in a row. Reaching line 0 without such a pair, the edge is
// line 0, or line 1 when `skipBlankEnd` is set and line 0 is blank.
template <typename IsBlank>
unsigned WidenDown(unsigned from, IsBlank blank, bool skipBlankEnd) {
  for (unsigned x = from; x >= 1; --x)
    if (blank(x) && blank(x - 1)) return x + 1;
  return skipBlankEnd && blank(0) ? 1 : 0;
}

// Moving away from line 0 towards `last`: the line just before the pair,
// or the last line (the one before it when `skipBlankEnd` is set and the
// last line is blank).
template <typename IsBlank>
unsigned WidenUp(unsigned from, unsigned last, IsBlank blank, bool skipBlankEnd) {
  for (unsigned x = from; x + 1 <= last; ++x)
    if (blank(x) && blank(x + 1)) return x == 0 ? 0 : x - 1;
  return skipBlankEnd && blank(last) ? last - 1 : last;
}

bool TextOrBlank(int kind) { return kind == kSumKindBlank || kind == kSumKindText; }

bool HeadingRowTest(Region& g) {
  if (RowBlank(g, g.top)) ++g.top;
  for (unsigned c = g.left; c <= g.right; ++c)
    if (!TextOrBlank(CellKindForSum(At(g, c, g.top)))) return false;
  return true;
}

bool HeadingRowMatch(Region& g) {
  ++g.top;
  if (g.top > kLastRow) return false;
  for (unsigned c = g.left; c <= g.right; ++c) {
    if (!TextOrBlank(CellKindForSum(At(g, c, g.top)))) return false;
    int bold = 0, colour = 0, boldAbove = 0, colourAbove = 0;
    CellBoldAndColour(At(g, c, g.top), &bold, &colour);
    CellBoldAndColour(At(g, c, g.top - 1), &boldAbove, &colourAbove);
    if (!bold || !boldAbove || colour != colourAbove) return false;
  }
  return true;
}

// The macro input source of MacroTextPlay: the text is handed out once.
struct Play {
  char* text = nullptr;
  bool ready = true;
};
Play g_play;

const char* PlayNext(uint16_t operation) {
  if (operation == kSourceTextNext) {
    g_play.ready = false;
    return nullptr;
  }
  return g_play.ready ? g_play.text : nullptr;
}

uint16_t PlayEnd(uint16_t) {
  StrFree(g_play.text);
  g_play.text = nullptr;
  g_play.ready = true;
  return 0;
}

void PlayName(const char** out) {
  if (out != nullptr) *out = "";
}

}  // namespace

char* ColumnLetters(unsigned column, char* buffer) {
  char* p = buffer + 3;
  *p = 0;
  *--p = char('A' + column % 26);
  if (column >= 26) *--p = char('A' + (column / 26 - 1) % 26);
  return p;
}

void CellBoldAndColour(CellAddr a, int* bold, int* colour) {
  uint32_t word = 0;
  const StyleRecord* style = nullptr;
  const FontDescription* desc = nullptr;
  CellStyleAndFont(a, 1, &word, &style, &desc, nullptr);
  const unsigned font = style != nullptr ? StyleFontId(*style) : 0;
  *bold = font < kBuiltInFonts ? (font & kBuiltInBold) != 0 : desc != nullptr && (desc->style & kFontBold) != 0;
  if (font != 0 && desc != nullptr && (desc->underline & 1))
    *colour = desc->underlineStyle;
  else
    *colour = (word & 0x80) ? kColourFlagged : kColourDefault;
}

void SortRegionFind(CellAddr* start, CellAddr* end) {
  const bool single = *start == *end;
  Region g{std::min(CellAddrRow(*start), CellAddrRow(*end)), std::max(CellAddrRow(*start), CellAddrRow(*end)),
           std::min(CellAddrColumn(*start), CellAddrColumn(*end)),
           std::max(CellAddrColumn(*start), CellAddrColumn(*end)), CellAddrSheet(*start)};
  const unsigned column = g.left, right = g.right;
  if (single) {
    // First up and down the cell's own column.
    const unsigned row = g.top;
    auto cellBlank = [&](unsigned r) { return Blank(g, column, r); };
    g.top = row == 0 ? 0 : WidenDown(row - 1, cellBlank, false);
    g.bottom = row >= kLastRow ? kLastRow : WidenUp(row + 1, kLastRow, cellBlank, false);
  }
  // Then left and right over those rows.
  g.left = WidenDown(column, [&](unsigned c) { return ColumnBlank(g, c); }, true);
  g.right = WidenUp(right, kLastColumn, [&](unsigned c) { return ColumnBlank(g, c); }, true);
  if (!single) {
    // A one-column selection keeps its rows.
    *start = MakeCellAddr(g.left, g.sheet, g.top);
    *end = MakeCellAddr(g.right, g.sheet, g.bottom);
    return;
  }
  // Then up and down over those columns.
  g.top = WidenDown(g.top, [&](unsigned r) { return RowBlank(g, r); }, true);
  g.bottom = WidenUp(g.bottom, kLastRow, [&](unsigned r) { return RowBlank(g, r); }, true);
  // A first row of text is a heading; so is a second one when it is bold
  // text of the first one's colour; three such rows are data.
  if (g.bottom > g.top && HeadingRowTest(g)) {
    if (HeadingRowMatch(g) && HeadingRowMatch(g)) g.top -= 2;
  }
  *start = MakeCellAddr(g.left, g.sheet, g.top);
  *end = MakeCellAddr(g.right, g.sheet, g.bottom);
}

int QuickSortMacroText(CellAddr start, CellAddr end, unsigned keyColumn, int order, char* out, int room) {
  char* cursor = out;
  const char* limit = out + room - 1;
  auto put = [&](const char* s) {
    for (; *s && cursor < limit; ++s) *cursor++ = *s;
  };
  char keyword[64] = "";
  if (MessageText(kKeywordSort, keyword, sizeof keyword) <= 0) return 0;
  put("{");
  put(keyword);
  put(" ");
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  RangeDescToText(&d, uint16_t(CellAddrSheet(start)), &cursor, limit, 1);
  put(";");
  char letters[4];
  put(ColumnLetters(keyColumn, letters));
  put("1;");
  put(order == kQuickSortDescending ? "0" : "1");
  put("}");
  *cursor = 0;
  return int(cursor - out);
}

void MacroTextPlayStartup() { g_play = Play{}; }

int MacroTextPlay(const char* text) {
  char* copy = SlotDupBlock(text, kSlotScratch2);
  if (copy == nullptr) return msg::kOutOfMemory;
  StrFree(g_play.text);
  g_play.text = copy;
  g_play.ready = true;
  RequestTask(kTaskCommandEngine);
  static const MacroInputSource source{PlayNext, PlayEnd, PlayName, nullptr};
  if (MacroSourceInstall(&source) != 0) {
    PlayEnd(0);
    return msg::kOutOfMemory;
  }
  return 0;
}

int QuickSortMacroBuild(CellAddr start, CellAddr end, unsigned keyColumn, int order, int) {
  char text[256];
  if (QuickSortMacroText(start, end, keyColumn, order, text, sizeof text) <= 0) return msg::kOutOfMemory;
  return MacroTextPlay(text);
}

int QuickSort(int order) {
  const int sheet = CurrentSheet();
  const CellAddr origin = MakeCellAddr(0, unsigned(sheet), 0);
  const bool empty = CellFindBlockEdge(10, origin) == origin;
  CellAddr start, end;
  RangeDesc first{};
  bool usable = true;
  if (SelectionFirstRange(&first)) {
    start = CellAddr(first.start);
    end = CellAddr(first.end);
    AddrPairOrder(&start, &end);
    usable = CellAddrColumn(start) == CellAddrColumn(end) && CellAddrSheet(start) == CellAddrSheet(end);
  } else {
    start = end = CellPointerAddress();
  }
  const int single = start == end;
  const unsigned keyColumn = CellAddrColumn(start);
  if (!empty && usable) SortRegionFind(&start, &end);
  const unsigned top = CellAddrRow(start), bottom = CellAddrRow(end);
  if (top <= bottom && CellAddrColumn(start) <= CellAddrColumn(end)) {
    if (const uint16_t e = AttrBlockCheckProtected(start, end)) return e;
  }
  if (empty) return 0;
  if (!usable) return kMsgRegionUnusable;
  bool keyed = false;
  for (unsigned r = top; r <= bottom && !keyed; ++r)
    keyed = CellKindForSum(MakeCellAddr(keyColumn, CellAddrSheet(start), r)) != kSumKindBlank;
  if (!keyed) return kMsgRegionUnusable;
  return QuickSortMacroBuild(start, end, keyColumn, order, single);
}

int SortAscendingCommand() { return QuickSort(kQuickSortAscending); }
int SortDescendingCommand() { return QuickSort(kQuickSortDescending); }
int MacroKwSortAscending() { return SortAscendingCommand(); }
int MacroKwSortDescending() { return SortDescendingCommand(); }
