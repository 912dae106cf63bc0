// Header, footer and text objects may name a cell ("\B2") instead of holding
// their text: the cell's contents as the user sees them take its place.
#include <cstring>

#include "cellpaint.h"
#include "displayer.h"
#include "dispsvc.h"
#include "numfmt.h"
#include "rangedesc.h"

namespace {
// A reference shows the number in at most this many characters.
constexpr int kRefNumberWidth = 240;
char g_refText[kFormatBufferMax];
}  // namespace

const char* CellRefText(const char* text) {
  if (!text || text[0] != '\\') return text;
  const int sheet = WorkSheetNumber();
  const char* cursor = text + 1;
  RangeDesc d{};
  const int r = RangeParse(&cursor, sheet, &d, static_cast<int16_t>(SheetFileId(sheet)));
  if (r != kParseCell && r != kParseRange) return text;
  while (*cursor == ' ') ++cursor;
  // Anything after the reference makes it an ordinary text.
  if (*cursor != 0) return text;
  CellShownText(d.start, g_refText, kRefNumberWidth);
  return g_refText[0] == '|' ? g_refText + 1 : g_refText;
}
