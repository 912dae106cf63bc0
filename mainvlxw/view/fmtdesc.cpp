// The format description of a cell as the control panel shows it, the font
// list of the eight fonts, and the small format services of the display
// layer: one cell's format onto another, a row format over a run of rows,
// and the per-sheet format blocks of a run of sheets.
#include "fmtdesc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "attrstore.h"
#include "celladdr.h"
#include "classicpanel.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "longprompt.h"
#include "openfile.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// The description's texts (the formatting texts).
constexpr uint16_t kTextRowHeight = 3348, kTextPage = 3349, kTextManualBreak = 3350, kTextFontColour = 3351,
                   kTextBold = 3352, kTextItalic = 3353, kTextUnderline = 3354, kTextShadow = 3355,
                   kTextTextRange = 3356, kTextPatternColour = 3357, kTextBackground = 3358,
                   kTextPattern = 3359, kTextVertical = 3360, kTextHorizontal = 3361, kTextLeft = 3363,
                   kTextTop = 3364, kTextRight = 3365, kTextBottom = 3366, kTextWrap = 3367,
                   kTextRedNegative = 3368, kTextBarLabel = 3369, kTextFlagFirst = 3370, kTextFlagSecond = 3371;
// A row height word has this bit when the user set the height; its low byte is the height in
// points.
constexpr uint16_t kRowHeightByUser = 0x8000;
constexpr uint16_t kRowHeightPointsMask = 0x00FF;
// The kinds of the two break lists at a cell, combined: an automatic break
// of either list (1, 5 with a range edge) shows the page; a range edge
// alone (4) nothing; a manual break any other way.
constexpr int kBreakShowsPage = 1, kBreakShowsPageAtEdge = 5, kBreakEdgeOnly = 4;
constexpr uint8_t kBackgroundSet = 0x01;
constexpr int kPatternShift = 2;
constexpr uint8_t kPatternByteLeast = 4;   // a pattern byte above 3 has a pattern
constexpr uint8_t kFlagWrap = 0x01, kFlagRedNegative = 0x02, kFlagBarLabel = 0x04, kFlagTextRange = 0x08,
                  kFlagShadow = 0x10;
constexpr uint8_t kByte11FlagFirst = 0x10, kByte11FlagSecond = 0x20;
constexpr unsigned kUnderlineShift = 13;
constexpr uint8_t kFontOwnColour = 0x01;

// Gives an empty string for a text that is not found, so the result can go straight to snprintf.
const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t != nullptr ? t : "";
}

// The description being built.
struct Description {
  // Writes into the caller's buffer and keeps it terminated after each piece. The items come out
  // as one braced list with spaces between them.
  char* out;
  int room;   // bytes the text may use, its end excluded
  int length = 0;
  int items = 0;
  bool cut = false;

  void raw(const char* t) {
    // Cuts a piece to the room left, so a long item may be shortened but does not run past the
    // buffer.
    const int n = std::min(int(std::strlen(t)), room - length);
    if (n <= 0) return;
    std::memcpy(out + length, t, size_t(n));
    length += n;
    out[length] = 0;
  }
  void add(const char* t) {
    if (cut) return;
    raw(items++ == 0 ? "{" : " ");
    // Tested before an item is written. Once the text is past the limit, three dots stand in for
    // this item and add ignores the later ones.
    if (length > kFormatDescriptionCut) {
      raw("...");
      cut = true;
      return;
    }
    raw(t);
  }
  void add(uint16_t textId, const char* format = nullptr, unsigned a = 0, unsigned b = 0) {
    char item[96];
    int n = std::snprintf(item, sizeof item, "%s", text(textId));
    // snprintf returns the length the text would have had, so the values are appended only if the
    // text really fitted.
    if (format != nullptr && n >= 0 && n < int(sizeof item))
      std::snprintf(item + n, sizeof item - size_t(n), format, a, b);
    add(item);
  }
  // Without items the text stays empty, braces included, and the length is 0.
  int finish() {
    if (items > 0) {
      // The closing brace has its room kept.
      room += 2;
      raw("} ");
    }
    return length;
  }
};

// The break of a list at the position on the sheet whose span holds the
// other coordinate; null when there is none.
const PageBreak* breakAt(const PageBreak* list, int sheet, int position, int across) {
  // For a row break the position is a row and the span is in columns; for a column break it is the
  // other way round, so callers swap the last two arguments. The first match wins.
  for (const PageBreak* b = list; b != nullptr; b = b->next)
    if (b->sheet == sheet && b->position == position && across >= b->spanStart && across <= b->spanEnd) return b;
  return nullptr;
}

void pageItem(Description& d, int sheet, int row, int column) {
  const PageBreak* across = breakAt(RowBreakList(), sheet, row, column);
  const PageBreak* down = breakAt(ColumnBreakList(), sheet, column, row);
  // Each kind becomes one bit, so that the two breaks can be judged together. An automatic row
  // break with a range edge in the column gives 1 + 4 = 5 and shows the page; a manual one with an
  // automatic one gives 2 + 1 = 3 and shows as manual.
  const int kinds = (across != nullptr ? 1 << across->kind : 0) | (down != nullptr ? 1 << down->kind : 0);
  if (kinds == 0 || kinds == kBreakEdgeOnly) return;
  if (kinds != kBreakShowsPage && kinds != kBreakShowsPageAtEdge) {
    d.add(kTextManualBreak);
    return;
  }
  char item[96];
  int n = std::snprintf(item, sizeof item, "%s", text(kTextPage));
  const FormatSet* set = CurrentFormatSet;
  // The page number needs both breaks, because one alone does not fix the page in the other
  // direction. Otherwise the item is the bare page text.
  if (across != nullptr && down != nullptr && set != nullptr && set->rowPageCount > 0 && set->columnPageCount > 0) {
    const int pages = int(set->rowPageCount) * int(set->columnPageCount);
    // Pages count across first: with 3 column pages, row page 1 and column page 2 give index 1 * 3
    // + 2 = 5, the sixth page.
    const int index = int(across->page) * int(set->columnPageCount) + int(down->page);
    const int start = set->numbering.startNumber > 0 ? set->numbering.startNumber : 1;
    if (index < pages && n >= 0 && n < int(sizeof item)) PageOfText(index, pages, start, item + n, int(sizeof item) - n);
  }
  d.add(item);
}

void fontItems(Description& d, unsigned number) {
  const FontDescription* f = FontRecordById(int(number));
  if (f == nullptr) return;
  char item[64];
  std::snprintf(item, sizeof item, "%.31s %u", f->face, unsigned(f->size));
  d.add(item);
  // The colour is kept in underlineStyle and counts when this bit of underline is set.
  if (f->underline & kFontOwnColour) d.add(kTextFontColour, "%u", f->underlineStyle);
  // Below kFontFirstFree the font number itself carries bold and italic as bits; from there on
  // they are read from the record's style.
  const bool low = number < unsigned(kFontFirstFree);
  const bool bold = low ? (number & kFontBoldBit) != 0 : (f->style & kFontBold) != 0;
  const bool italic = low ? (number & kFontItalicBit) != 0 : (f->style & kFontItalic) != 0;
  if (bold) d.add(kTextBold);
  if (italic) d.add(kTextItalic);
}

void borderItem(Description& d, uint16_t textId, unsigned style, unsigned colour) {
  // Style 0 means no border and gives no item. Style 1 with colour 7 appends 0107.
  if (style != 0) d.add(textId, "%02u%02u", style, colour);
}

}  // namespace

// Takes a page index from 0. Index 5 of 6 pages starting at 1 gives 6/6; index 2 of 6 starting at
// 10 gives 12/10-15.
int PageOfText(int index, int pages, int start, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  const int last = pages + start - 1;
  const int n = start != 1 ? std::snprintf(out, size_t(size), "%d/%d-%d", index + start, start, last)
                           : std::snprintf(out, size_t(size), "%d/%d", index + start, last);
  // Returns the characters really stored: a text too long for the buffer counts as size - 1, a
  // failed snprintf as 0.
  return std::clamp(n, 0, size - 1);
}

int FormatDescriptionText(CellAddr cell, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = 0;
  // The closing brace, its space and the terminator need three bytes.
  if (size < 3) return 0;
  const int sheet = int(CellAddrSheet(cell));
  const unsigned row = CellAddrRow(cell), column = CellAddrColumn(cell);
  // The fonts and page breaks are the cell's file's: its sheet works
  // meanwhile.
  const int working = WorkSheetNumber();
  // From here to the end the cell's sheet is the working one. An early return added in between
  // would have to select the old sheet again.
  if (sheet != working && WorkSheetSelect(sheet) != 0) return 0;
  // "} " always fits after what the items used.
  Description d{out, std::min(size - 1, kFormatDescriptionMax) - 2};
  const uint16_t height = RowHeightGet(sheet, int(row));
  if (height & kRowHeightByUser) d.add(kTextRowHeight, "%u", height & kRowHeightPointsMask);
  pageItem(d, sheet, int(row), int(column));
  StyleRecord s{};
  CellStyleRecordGet(sheet, row, column, &s);
  const unsigned w0 = StyleRecordWord(s, 0), w3 = StyleRecordWord(s, 3), w4 = StyleRecordWord(s, 4);
  // Font number 0 means that the style names no font, and the font items are left out.
  if (const unsigned font = StyleFontId(s)) fontItems(d, font);
  if (const unsigned underline = (w0 >> kUnderlineShift) & 7) d.add(kTextUnderline, "%u", underline);
  // The pattern sits above the two low bits: a byte of 0x0D is pattern 3 with a background colour.
  // Without a pattern, neither colour is listed.
  if (s.b[4] >= kPatternByteLeast) {
    d.add(kTextPattern, "%u", unsigned(s.b[4] >> kPatternShift));
    d.add(kTextPatternColour, "%u", s.b[2]);
    if (s.b[4] & kBackgroundSet) d.add(kTextBackground, "%u", s.b[3]);
  }
  // Two bits of vertical and three of horizontal alignment share the byte: 0x0A gives 2 for both.
  // Zero is left out of the text.
  if (const unsigned v = s.b[5] & 3) d.add(kTextVertical, "%u", v);
  if (const unsigned h = (s.b[5] >> 2) & 7) d.add(kTextHorizontal, "%u", h);
  // The styles are four bits and the colours five, spread over bytes 7, 10 and 11 and words 3 and
  // 4. Anything that moves a field in the record must change these shifts with it.
  borderItem(d, kTextLeft, s.b[11] & 0x0F, (w4 >> 5) & 0x1F);
  borderItem(d, kTextTop, s.b[10] & 0x0F, (s.b[7] >> 2) & 0x1F);
  borderItem(d, kTextRight, (s.b[10] >> 4) & 0x0F, w4 & 0x1F);
  borderItem(d, kTextBottom, (w4 >> 10) & 0x0F, (w3 >> 5) & 0x1F);
  const uint8_t flags = s.b[6];
  if (flags & kFlagWrap) d.add(kTextWrap);
  if (flags & kFlagRedNegative) d.add(kTextRedNegative);
  if (flags & kFlagBarLabel) d.add(kTextBarLabel);
  if (flags & kFlagTextRange) d.add(kTextTextRange);
  if (flags & kFlagShadow) d.add(kTextShadow);
  if (s.b[11] & kByte11FlagFirst) d.add(kTextFlagFirst);
  if (s.b[11] & kByte11FlagSecond) d.add(kTextFlagSecond);
  // Matches the selection above and is skipped when the cell was already on the working sheet.
  if (sheet != working) WorkSheetSelect(working);
  return d.finish();
}

void FormatDescriptionWrite(CellAddr cell) {
  char textOut[kFormatDescriptionMax + 1];
  // A cell with nothing to describe writes nothing to the panel.
  if (FormatDescriptionText(cell, textOut, int(sizeof textOut)) > 0) PanelTextWrite(textOut);
}

// ---------------------------------------------------------------- services

int CellFormatCopy(CellAddr target, CellAddr source) {
  // The address -1 stands for no cell; the copy is then skipped and reported as success.
  if (target == CellAddr(-1) || source == CellAddr(-1)) return 0;
  return CellAttrCopy(target, source, 1);
}

// Works on the working sheet, over whole rows and in chunks of kRowsFormatChunk. Bad arguments
// return 0 and change nothing.
int RowsFormatApply(int firstRow, int count, uint16_t value, uint16_t flags) {
  const int sheet = WorkSheetNumber();
  if (sheet < 0 || count <= 0 || firstRow < 0) return 0;
  const int end = std::min(firstRow + count, kAttrRows);
  const uint16_t height = value & kRowHeightPointsMask;
  for (int row = firstRow; row < end; row += kRowsFormatChunk) {
    // end lies one past the last row, while the range takes its last row inclusively: 5 rows from
    // row 10 end at 15, so last is 14.
    const int last = std::min(row + kRowsFormatChunk, end) - 1;
    RangeDesc r{};
    MakeRangeDesc(&r, MakeCellAddr(0, unsigned(sheet), unsigned(row)),
                  MakeCellAddr(kAttrColumns - 1, unsigned(sheet), unsigned(last)));
    // A height kept by the user stays fixed; any other follows the font of
    // each row's cells.
    const int e = (flags & kRowsFormatFontHeight) || height == 0 ? RangeRowHeightsRefresh(&r)
                                                                  : RangeRowHeightSet(&r, height);
    // Stops at the first failure; the chunks done before it keep their new heights.
    if (e != 0) return kMsgFormatNoMemory;
  }
  return 0;
}

int SheetFormatDataCopy(int firstSheet, int count, int sourceSheet) {
  const SheetDisplayBlock* source = SheetDisplayBlockOf(sourceSheet);
  if (source == nullptr) return kMsgFormatNoMemory;
  uint8_t format[kDisplayFormatBytes];
  // A private copy, so the loop need not lean on the source pointer while it asks for other
  // blocks.
  std::memcpy(format, source->format, sizeof format);
  int result = 0;
  for (int s = firstSheet; s < firstSheet + count && s < kDisplaySheets; ++s) {
    if (s == sourceSheet) continue;
    SheetDisplayBlock* block = SheetDisplayBlockOf(s);
    if (block == nullptr) {
      // A sheet without a block is noted as an error, yet the sheets after it are still done.
      result = kMsgFormatNoMemory;
      continue;
    }
    // Equal formats are skipped, so FmtSetBytesJournaled is called just for real changes.
    if (std::memcmp(block->format, format, sizeof format) != 0) FmtSetBytesJournaled(block->format, format, sizeof format);
  }
  return result;
}

// ---------------------------------------------------------------- font list

int FontListLines(char out[8][kFontListLineBytes]) {
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr) return 0;
  for (int slot = 0; slot < kFontSlots; ++slot) {
    char line[39];
    FontListLine(set, slot, line);
    // Slots count from 0 but are listed from 1, so slot 0 starts with "1:".
    std::snprintf(out[slot], kFontListLineBytes, "%c:  %s", char('1' + slot), line);
  }
  return kFontSlots;
}

int FontListShow() {
  char lines[8][kFontListLineBytes];
  // Checked before the area is opened, so that without a format set the panel stays as it was.
  if (FontListLines(lines) == 0) return 0;
  LongPromptAreaOpen();
  // Opening returns no result here, so its success is asked for separately.
  if (!LongPromptAreaIsOpen()) return kMsgFormatNoMemory;
  // The area is sized for a wrapped prompt; the list wants a line a font.
  if (PanelLineCount() < kClassicPanelLines + kFontSlots)
    ClassicWindowResize(kClassicResizeLines, kClassicPanelLines + kFontSlots);
  for (int i = 0; i < kFontSlots; ++i) {
    // The list starts right below the classic panel's own lines, one line for each font.
    PanelCursorMove(kClassicPanelLines + i, 0);
    PanelTextWrite(lines[i]);
  }
  PanelFlush();
  return 0;
}
