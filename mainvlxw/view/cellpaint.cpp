// The cell painter. Each row is read once: three row buffers hold the style
// records of the previous, current and next row, so that borders can be
// merged with the facing borders of the neighbours above and below, and
// they rotate after each row. Everything is drawn through the device table.
#include "cellpaint.h"

#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "cellmetrics.h"
#include "cellstore.h"
#include "celltext.h"
#include "cellwrite.h"
#include "devops.h"
#include "displayer.h"
#include "dispsvc.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "numfmt.h"
#include "sheetdisp.h"
#include "shell.h"
#include "panepaint.h"
#include "valstack.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kColourNegative = 129;
// One index more than there are columns leaves room for the closing entry that ColumnsLayOut adds
// past the last column.
constexpr int kMaxIndices = kColumnCount + 1;
constexpr int kOverflowSearchChars = 500;
constexpr int16_t kCoordMax = 0x7FFF;

// Content kinds of the content word.
constexpr uint16_t kContentEmpty = 0, kContentLabel = 1, kContentNumber = 2, kContentValue = 3, kContentErr = 6;
constexpr uint16_t kContentNegColour = 0x10, kContentParens = 0x20, kContentHidden = 0x40, kContentProtected = 0x80;

// Indexed by border style; the larger number wins in BorderMerge. Style 2 (8) beats style 3 (7),
// which beats style 1 (6), and no line (0) loses to every other style. The numbers are all
// different, so equal strength means equal style.
constexpr uint8_t kStrength[9] = {0, 6, 8, 7, 2, 1, 5, 4, 3};
// Decides between two borders of the same style. These numbers are all different too, so a tie is
// left only between equal colours.
constexpr uint8_t kColourStrength[16] = {32, 0, 23, 20, 29, 18, 22, 19, 30, 27, 31, 25, 28, 24, 21, 26};

// ------------------------------------------------------------ style fields
int StyleFont(const StyleRecord& s) { return (s.b[0] | (s.b[1] << 8)) & 0x0FFF; }
// The font number and the underline share the first two bytes, low byte first. Bytes 0x05 and 0x20
// make 0x2005: font 5 in the low twelve bits, underline 1 in the top three.
int StyleUnderline(const StyleRecord& s) { return ((s.b[0] | (s.b[1] << 8)) >> 13) & 7; }
int StyleHAlign(const StyleRecord& s) { return (s.b[5] >> 2) & 7; }
int StyleVAlign(const StyleRecord& s) { return s.b[5] & 3; }
bool StyleWrap(const StyleRecord& s) { return (s.b[6] & 0x01) != 0; }
bool StyleRed(const StyleRecord& s) { return (s.b[6] & 0x02) != 0; }
bool StyleTextRange(const StyleRecord& s) { return (s.b[6] & 0x08) != 0; }

// Stands in for any cell without a style, so callers can read fields without a test: font 0, no
// alignment, no borders, no shadow.
const StyleRecord kNoStyle{};

// ------------------------------------------------------------ the row buffers
struct RowBuffer {
  int row = -1;
  // False when no cell of the row names a style. StyleAt then answers kNoStyle without a lookup,
  // and a row that is also empty can be passed over by CellRowsPaint.
  bool styled = false;
  // Marks which entries of style have been fetched; the others hold leftovers of an earlier row
  // and must not be read directly.
  bool loaded[kColumnCount] = {};
  StyleRecord style[kColumnCount];
};
RowBuffer g_buffers[3];
RowBuffer* g_prev = &g_buffers[0];
RowBuffer* g_cur = &g_buffers[1];
RowBuffer* g_next = &g_buffers[2];
// The sheet that ContentOf, CellEmpty, StyleAt and the row buffers work on. CellRowsPaint and
// CursorCellFormatText set it and leave it set; CellDisplayContent and CellShownText put the
// former value back.
int g_sheet = 0;

void BufferLoad(RowBuffer* b, int row) {
  b->row = row;
  std::memset(b->loaded, 0, sizeof b->loaded);
  b->styled = false;
  if (row < 0 || row >= kRowCount) return;
  uint32_t words[kColumnCount];
  // One read of the whole row's attribute words settles whether it has styles at all; the records
  // themselves are fetched later, one by one, by StyleAt.
  CellAttrWordsRead(MakeCellAddr(0, static_cast<unsigned>(g_sheet), static_cast<unsigned>(row)), kColumnCount, words);
  for (uint32_t w : words)
    if (w != kAttrUnformatted && (w & kAttrStyleField)) {
      b->styled = true;
      break;
    }
}

// Fetches a style on first use and keeps it for the row. Rows and columns outside the sheet answer
// kNoStyle, so the border code may ask for neighbours beyond an edge. The reference points into
// the buffer and goes stale when BuffersFor loads another row there.
const StyleRecord& StyleAt(RowBuffer* b, int column) {
  if (b->row < 0 || b->row >= kRowCount || column < 0 || column >= kColumnCount || !b->styled) return kNoStyle;
  if (!b->loaded[column]) {
    CellStyleRecordGet(g_sheet, static_cast<unsigned>(b->row), static_cast<unsigned>(column), &b->style[column]);
    b->loaded[column] = true;
  }
  return b->style[column];
}

void BuffersFor(int row) {
  if (g_cur->row == row && g_prev->row == row - 1 && g_next->row == row + 1) return;
  // Going down by one row needs a single load: after row 5, the next buffer already holds row 6
  // and just row 7 is read. The pointers are rotated rather than the records copied, so styles
  // already fetched are kept. Any other move loads all three.
  if (g_next->row == row && g_cur->row == row - 1) {
    RowBuffer* t = g_prev;
    g_prev = g_cur;
    g_cur = g_next;
    g_next = t;
    BufferLoad(g_next, row + 1);
    return;
  }
  BufferLoad(g_prev, row - 1);
  BufferLoad(g_cur, row);
  BufferLoad(g_next, row + 1);
}

// ------------------------------------------------------------ cell contents
struct Content {
  uint16_t word = 0;        // kind, flags, format in the high byte
  char prefix = 0;
  const char* text = "";    // a label's text after its prefix
  // Holds a formula's own text when the cell shows it. The text pointer may point in here, so a
  // Content has to outlive the use of its text, and a copy would still point into the first one.
  char own[kLabelBodyMax + 2];
};

uint8_t FormatOf(CellAddr a, uint32_t* effectiveOut, uint8_t* currency) {
  uint32_t effective = kAttrUnformatted;
  CellNumFormatEffective(a, &effective, currency);
  *effectiveOut = effective;
  uint8_t f = static_cast<uint8_t>(effective & kAttrFormatMask);
  // The code for the sheet's default is no format in itself, so the format of the sheet default
  // takes its place.
  if (f == kAttrSheetDefaultCode) f = static_cast<uint8_t>(SheetDefaultAttrGet(g_sheet) & kAttrFormatMask);
  return f;
}

// Answers the content word, zero for an empty cell or one outside the sheet. Kind sits in the low
// three bits, flags above it, the format in the high byte: a protected label with format 0x12
// gives 0x1281. The currency is left untouched when the cell is empty.
uint16_t ContentOf(int column, int row, Content* c, uint8_t* currency) {
  c->word = 0;
  c->prefix = 0;
  c->text = "";
  if (column < 0 || column >= kColumnCount || row < 0 || row >= kRowCount) return 0;
  const CellAddr a = MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(g_sheet), static_cast<unsigned>(row));
  const int cls = CellContentClass(a);
  if (cls == 0) return 0;
  uint32_t raw = kAttrUnformatted;
  CellAttrWordsRead(a, 1, &raw);
  uint8_t cur = 0;
  uint32_t effective = raw;
  const uint8_t format = FormatOf(a, &effective, &cur);
  if (currency) *currency = cur;
  uint16_t w = static_cast<uint16_t>(format) << 8;
  // The colour and parentheses of negatives follow the format that applies,
  // the sheet default's or a named style's; protection is the cell's own.
  if (effective & 0x100) w |= kContentNegColour;
  if (effective & 0x200) w |= kContentParens;
  if (format == kNumFmtHidden) w |= kContentHidden;
  if (raw & kAttrProtected) w |= kContentProtected;
  switch (cls) {
    case 1: {
      const char* body = CellLabelBody(a);
      if (body && body[0]) {
        c->prefix = body[0];
        c->text = body + 1;
      }
      w |= kContentLabel;
      break;
    }
    case 2: {
      // A number held in the slot itself is told from one with a body.
      const CellSlot s = CellFind(a);
      w |= CellSlotType(s) == kCellNumber ? kContentValue : kContentNumber;
      break;
    }
    case 3: {
      // A formula in the text format shows the formula itself, as a label with a left prefix,
      // whatever its result is.
      if (format == kNumFmtText) {
        char* t = CellFormulaText(a, c->own + 1, kLabelBodyMax);
        c->prefix = '\'';
        c->text = t ? t : "";
        w |= kContentLabel;
        break;
      }
      const CellSlot s = CellFind(a);
      const char* text = nullptr;
      // A packed slot has no header to ask for its result, so it counts as a number.
      const int kind = (s && !CellSlotIsPacked(s))
                           ? FormulaResultKind(static_cast<const FormulaCellHeader*>(CellSlotBody(s)), &text)
                           : 1;
      // A text result is drawn like a label. A leading bar becomes the prefix and is dropped from
      // the text; any other text gets the left prefix.
      if (kind == 0xE0) {
        c->prefix = text && text[0] == '|' ? '|' : '\'';
        c->text = text ? (text[0] == '|' ? text + 1 : text) : "";
        w |= kContentLabel;
      } else if (kind == 0xC0 || kind == 0xD0) {
        w |= kContentErr;
      } else {
        w |= kContentValue;
      }
      break;
    }
    default:
      w |= kContentErr;
      break;
  }
  c->word = w;
  return w;
}

bool CellEmpty(int column, int row) {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= kRowCount) return true;
  return CellContentClass(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(g_sheet),
                                       static_cast<unsigned>(row))) == 0;
}

// ------------------------------------------------------------ columns of the pane
struct PaneColumns {
  int count = 0;            // indices laid out (the last may end past the edge)
  // Parallel arrays by pane index, titles first. ColumnsLayOut fills them once for each paint, and
  // the text, border, shadow and background steps as well as LeftOverflowFind read them, so none
  // of these may run before it.
  int16_t column[kMaxIndices];
  int16_t x[kMaxIndices];
  int16_t w[kMaxIndices];
  int titles = 0;
};
PaneColumns g_cols;

int WidthOf(int column) { return column > kLastColumn ? 0 : ColumnWidthUnits(column); }

void ColumnsLayOut(const PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp<int>(m.pane, 0, 3)];
  PaneColumns& c = g_cols;
  c.titles = std::clamp<int>(d.titleColumns, 0, kColumnCount);
  c.count = 0;
  int x = m.xc;
  for (int i = 0; i < kMaxIndices; ++i) {
    const int column = i < c.titles ? d.firstTitleColumn + i : d.leftColumn + (i - c.titles);
    // The scrolled columns have their own start, which need not be where the titles ended.
    if (i == c.titles) x = m.xs;
    if (column > kLastColumn) {
      // Past the last column only the sheet background fills the pane.
      c.column[i] = kColumnCount;
      c.x[i] = static_cast<int16_t>(std::min(x, int(kCoordMax)));
      c.w[i] = static_cast<int16_t>(std::max(0, m.x1 - x));
      c.count = i + 1;
      break;
    }
    // Cached widths count only while the region is marked valid. The overflow mark of ColumnsFit
    // is a different value, so in that case all widths are computed afresh.
    int w = i < kPaintCachedColumns && r && r->columnsCached == 1 ? r->columnWidths[i] : WidthOf(column);
    c.column[i] = static_cast<int16_t>(column);
    c.x[i] = static_cast<int16_t>(std::min(x, int(kCoordMax)));
    c.w[i] = static_cast<int16_t>(w);
    c.count = i + 1;
    x += w;
    // The column that crosses the edge is still laid out, so it is painted in part. Title columns
    // do not end the loop, so at least one index after them is laid out.
    if (x >= m.x1 && i >= c.titles) break;
  }
}

// ------------------------------------------------------------ lines

int16_t g_lineColour = -1;
// The pattern plus one, so that zero can mean an unbroken line.
int16_t g_linePattern = 0;

void SideColour(int basic) {
  // The pen is set just when the colour changes. CellRowsPaint resets the kept colour to -1, so
  // the first side of a paint sets it for certain.
  const int16_t c = BasicColorIndex(basic & 15);
  if (c != g_lineColour) {
    g_lineColour = c;
    Ops().setLine(c);
  }
}

void SideLine(int x0, int y0, int x1, int y1, int style, bool horizontal) {
  if (style >= 4 && style <= 8) {
    // Patterns for upright lines follow those for level ones: style 5 gives pattern 1 across and 8
    // down, stored as 2 and 9.
    const int16_t pattern = static_cast<int16_t>(horizontal ? style - 4 : style + 3);
    if (g_linePattern != pattern + 1) {
      g_linePattern = static_cast<int16_t>(pattern + 1);
      DeviceAttrs().linePatternMode = g_linePattern;
    }
  } else if (g_linePattern != 0) {
    g_linePattern = 0;
    DeviceAttrs().linePatternMode = 0;
  }
  PaneLine(x0, y0, x1, y1, g_lineColour);
}

// ------------------------------------------------------------ state of one paint
struct RowPaint {
  int row = 0;
  int index = 0;
  int top = 0, height = 0, baseline = 0;
  // How far text has been drawn in this row. The next text is clipped to start here, which is why
  // the columns have to be painted from left to right.
  int lastTextRight = 0;
  bool drew = false;
};

// The clip in force when the paint began, with inclusive corners. TextClip never goes outside it,
// and CellRowsPaint puts it back at the end.
int16_t g_clip[4];

void TextClip(int left, int top, int right, int bottom) {
  int16_t c[4] = {static_cast<int16_t>(std::max<int>(left, g_clip[0])), static_cast<int16_t>(std::max<int>(top, g_clip[1])),
                  static_cast<int16_t>(std::min<int>(right - 1, g_clip[2])),
                  static_cast<int16_t>(std::min<int>(bottom - 1, g_clip[3]))};
  // Right and bottom come in as exclusive and are turned into inclusive corners. With a clip of 0
  // to 99, a text from 90 to 150 gets 90 to 99. When nothing is left, a fixed empty rectangle is
  // set, so the text is still sent but leaves no mark.
  if (c[0] > c[2] || c[1] > c[3]) {
    c[0] = c[1] = 0;
    c[2] = c[3] = -1;
  }
  ClipReplace(c);
  ClipRectApply();
}

uint8_t TextColourOf(int font, uint16_t content) {
  if (font != 0) {
    const FontDescription* f = FontRecordById(font);
    // A non-zero underlineStyle of the font record is used as the text colour and goes before the
    // choice by protection.
    if (f && f->underlineStyle != 0) return f->underlineStyle;
  }
  return (content & kContentProtected) ? SheetTextColor() : DisplayColoursGet().unprotected;
}

bool Terminal(const char* text) {
  const size_t n = std::strlen(text);
  if (n == 0) return true;
  const uint8_t last = static_cast<uint8_t>(text[n - 1]);
  return last == ':' || last == '.' || last == '!' || last == '?' || last == 0x14 || last == 0xF4 || last == ' ';
}

// The x at which a label's text starts and its mode; the text may skip its
// own leading prefix character.
struct LabelPlace {
  int16_t mode = kTextLeft;
  // What x means depends on the mode: the left edge of the cell as a rule, its right edge for
  // kTextEndsAt, its middle for kTextCentreOn.
  int x = 0;
  int width = 0;
  const char* text = "";
  int cutEdge = -1;   // the repeat mode cuts the text edge
};

LabelPlace LabelPlaceOf(char prefix, const char* text, const StyleRecord& s, int column, int row, int x0, int w,
                        bool rotated) {
  LabelPlace p;
  p.text = text;
  p.x = x0;
  p.width = w;
  const int align = StyleHAlign(s);
  const bool wrap = StyleWrap(s), range = StyleTextRange(s);
  const int rangeWidth = TextRangeWidth(&s, column, row, x0, 0, 0);
  // Justified text is settled before the prefix is looked at. Text that is empty or that Terminal
  // finds closed, such as one ending in a full stop, is not spread and falls through to the
  // placing by prefix.
  if (align == 5 || (range && text[0] == '|')) {
    const char* t = (range && text[0] == '|') ? text + 1 : text;
    if (!Terminal(t)) {
      p.text = t;
      p.mode = kTextJustify;
      p.width = rangeWidth;
      return p;
    }
  }
  switch (prefix) {
    case '|':
      p.mode = kTextLeft;
      break;
    case '"':
      p.mode = kTextRightIn;
      // A doubled prefix or the matching alignment anchors the text at a point instead of in the
      // cell, unless it wraps or belongs to a text range. In a cell at 100 and 60 wide, a right
      // prefix anchors at 160 and a centre prefix at 130; the second prefix character is not
      // drawn.
      if ((text[0] == '"' || align == 2) && !wrap && !range) {
        p.mode = kTextEndsAt;
        p.x = x0 + w;
        if (text[0] == '"') p.text = text + 1;
      }
      break;
    case '\\':
      p.mode = kTextRepeat;
      p.width = rangeWidth;
      // A repeated text would fill whatever clip it gets, so LabelDraw cuts its edge here and
      // empty cells to the right stay empty.
      p.cutEdge = x0 + rangeWidth;
      break;
    case '^':
      p.mode = kTextCentreIn;
      if ((text[0] == '^' || align == 3) && !wrap && !range) {
        p.mode = kTextCentreOn;
        p.x = x0 + w / 2;
        if (text[0] == '^') p.text = text + 1;
      }
      break;
    default:
      if (align == 1 || align == 4 || align == 0) {
        p.mode = kTextLeft;
        p.width = rangeWidth;
      } else if (align == 2) {
        p.mode = kTextRightIn;
      } else if (align == 3) {
        p.mode = kTextCentreIn;
      }
      break;
  }
  // Keeps upright left text one unit off the cell's edge; a turned text starts on the edge, as
  // RotatedPlace does the rest.
  if (p.mode == kTextLeft && !rotated) p.x = x0 + 1;
  return p;
}

struct TextOut {
  int font;
  int16_t mode;
  int x, y, width;
  int16_t vmode;
  uint16_t attrs;
  uint8_t colour;
};

void VerticalPlace(const StyleRecord& s, const RowPaint& rp, bool wrap, TextOut* t) {
  CellFontMetrics fm{};
  CellFontSelect(static_cast<int16_t>(t->font), &fm, 0);
  t->y = rp.top + rp.baseline;
  t->vmode = kTextBaseline;
  // The last line's baseline lies one descent above the bottom of the row: with a height of 40 and
  // a descent of 4, y is 36 below the top. The vertical alignment below can still replace it.
  if (wrap) t->y = rp.top + rp.height - std::max<int>(0, fm.height - fm.ascent);
  switch (StyleVAlign(s)) {
    case 1:
      t->y = rp.top + rp.height / 2;
      t->vmode = kTextMiddle;
      break;
    case 2:
      t->y = rp.top;
      t->vmode = kTextTop;
      break;
    case 3:
      t->vmode = kTextBottom;
      break;
    default:
      break;
  }
}

void Emit(const TextOut& t, const char* text) {
  CellTextOut(static_cast<int16_t>(t.font), static_cast<int16_t>(std::clamp(t.x, -kCoordMax, int(kCoordMax))),
              static_cast<int16_t>(t.y), t.colour, t.mode, static_cast<int16_t>(std::clamp(t.width, 0, int(kCoordMax))),
              t.vmode, t.attrs, text);
}

int FontAngle(int font) {
  const FontDescription* f = font != 0 ? FontRecordById(font) : nullptr;
  // Brings any stored angle into 0 to 3599, so -900 becomes 2700 and callers can compare ranges.
  return f ? ((f->escapement % 3600) + 3600) % 3600 : 0;
}

// A rotated font's start point: h is 7/6 of the font size, e the height of
// the text as it stands; the angle turns the text about its start point.
void RotatedPlace(const StyleRecord& s, const RowPaint& rp, const char* text, bool label, TextOut* t) {
  const int a = FontAngle(t->font);
  // Runs after VerticalPlace, because most cases add to the y set there. An upright font changes
  // nothing.
  if (a == 0) return;
  const int16_t size = FontSizeOf(t->font);
  const int h = MulDivRound(static_cast<int16_t>(size > 0 ? size : 10), WorkRowMetricsGet().rowUnit, 100) * 7 / 6;
  LineMetrics lm{};
  const int length = TextWrapMeasure(static_cast<int16_t>(t->font), nullptr, &lm, text, 0, false);
  const int e = std::abs(LengthTimesSine(a, length));
  const int hs = LengthTimesSine(a, h);
  const int bottom = rp.top + rp.height;
  const int v = StyleVAlign(s);
  if (a < 1800) {
    // With an angle of 900, h of 14 and e of 60, hs is 14: alignment 0 leaves y alone, the middle
    // adds 37 - 14 = 23, the top adds 46, and the last case puts the start at the bottom of the
    // row.
    if (v == 0) t->y += h - hs;
    else if (v == 1) t->y += (e + h) / 2 - hs;
    else if (v == 2) t->y += e - hs;
    else t->y = bottom + h - hs;
  } else {
    if (v == 0) t->y += h - e;
    else if (v == 1) t->y += -(e - h) / 2;
    else if (v == 2) t->y += label ? 1 : 0;
    else t->y = bottom + h - e;
  }
  if (a == 900 && label) t->y -= 1;
  // Between these angles the text runs leftwards from its start, so the start moves right by the
  // measured length.
  if (a > 900 && a <= 2700) t->x += length;
}

// The right edge of a label's text: over the empty cells after it.
int LabelEdge(int index, int column, int row, int x1, int limit, bool rotated) {
  int edge = x1;
  for (int c = column + 1; c <= kLastColumn; ++c) {
    if (edge >= limit) return limit;
    const int w = WidthOf(c);
    // A hidden column neither widens the text nor stops it, even when its cell is filled.
    if (w == 0) continue;
    if (!CellEmpty(c, row)) {
      // A filled cell ends the overflow, except that a turned label runs on over neighbours whose
      // fonts are turned too. With a cell ending at 160, two empty columns of 60 and then a filled
      // one, the edge is 280, or the limit if that is less.
      if (!(rotated && FontAngle(StyleFont(StyleAt(g_cur, c))) != 0)) break;
    }
    if (edge + w > kCoordMax) break;
    edge += w;
  }
  (void)index;
  return std::min(edge, limit);
}

// Draws a label with its own cell at (cellX, w); the clip runs from the last
// text's right edge to the text edge.
void LabelDraw(RowPaint& rp, const Content& c, const StyleRecord& s, int column, int cellX, int w, int edge) {
  const int font = StyleFont(s);
  const bool rotated = FontAngle(font) != 0;
  LabelPlace p = LabelPlaceOf(c.prefix, c.text, s, column, rp.row, cellX, w, rotated);
  if (p.cutEdge >= 0) edge = std::min(edge, p.cutEdge);
  TextOut t{font, p.mode, p.x, 0, p.width, kTextBaseline,
            static_cast<uint16_t>(StyleUnderline(s) | (StyleWrap(s) ? kTextWrap : 0)), TextColourOf(font, c.word)};
  VerticalPlace(s, rp, StyleWrap(s), &t);
  if (rotated) RotatedPlace(s, rp, p.text, true, &t);
  TextClip(rp.lastTextRight, rp.top, edge, rp.top + rp.height);
  Emit(t, p.text);
  // The room up to the edge is now taken, even where the text itself was shorter, and later texts
  // of the row are clipped to start there.
  rp.lastTextRight = edge;
  rp.drew = true;
}

void NumberDraw(RowPaint& rp, const Content& c, const StyleRecord& s, int column, int x0, int w, uint8_t currency) {
  const int font = StyleFont(s);
  const uint8_t format = static_cast<uint8_t>(c.word >> 8);
  const CellAddr a = MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(g_sheet), static_cast<unsigned>(rp.row));
  int16_t mode = kTextNumberRight;
  if (StyleHAlign(s) == 1) mode = kTextNumberLeft;
  if (StyleHAlign(s) == 3) mode = kTextNumberCentre;
  const int charWidth = std::max<int>(1, g_paneLayoutMetrics.columnUnit);
  int limit = 130;
  if (format == kNumFmtBar) {
    mode = kTextNumberLeft;
    limit = 240;
  } else if (format == kNumFmtGeneral || format == kNumFmtText || format == kNumFmtLabelOnly || format == kNumFmtAutomatic) {
    // The column's characters are the default font's; the number is written
    // in characters of its own font, as the width fitting counts them.
    const int16_t size = static_cast<int16_t>(FontPaintSize(font));
    const int16_t base = std::max<int16_t>(1, ZoomUnitsGet().defaultFontSize);
    // The width in default characters is scaled to the number's own font. A column of 100 with a
    // unit of 10 holds 10 characters; with a base size of 10 and a font of size 20 the limit is 5.
    limit = MulDivRound(static_cast<int16_t>(w / charWidth), base, size);
  }
  limit = std::clamp(limit, 1, 240);
  // The sign decides the colour, zero the sheet's zero text.
  double value = 0;
  bool numeric = (c.word & 7) != kContentErr;
  if (numeric) {
    // This first value is popped for the sign and zero tests, so it has to be pushed again further
    // down for the formatter.
    CellPushValueAt(a);
    numeric = VsPopFloat8(&value) == 1;
  }
  uint8_t colour = TextColourOf(font, c.word);
  if (numeric && value < 0 && (StyleRed(s) || (c.word & kContentNegColour))) colour = kColourNegative;
  // The spare bytes take the two code bytes and the closing zero that may follow a closing
  // parenthesis; the text itself is at most kFormatBufferMax - 1 long.
  char buffer[kFormatBufferMax + 4];
  const char* zero = nullptr;
  int n = 0;
  // A sheet may have its own text for zero, which replaces the formatted number and is cut to the
  // buffer.
  if (numeric && value == 0 && SheetZeroTextGet(g_sheet, &zero) && zero) {
    n = static_cast<int>(std::min<size_t>(std::strlen(zero), kFormatBufferMax - 1));
    std::memcpy(buffer, zero, static_cast<size_t>(n));
    buffer[n] = 0;
  } else {
    CellPushValueAt(a);
    // The colour and parenthesis flags are shifted back by four to the places they have in an
    // attribute word: 0x20 becomes 0x200. The format fills the low byte below them.
    int16_t length = 0, offset = 0;
    FormatValueArgs args{&length, &offset, CharScreenMeasure(), buffer, static_cast<int16_t>(limit),
                         static_cast<int16_t>(limit), 0, nullptr, 0, static_cast<int16_t>(currency),
                         static_cast<uint16_t>(format | ((c.word & (kContentNegColour | kContentParens)) << 4)), 0, 0};
    FormatValueText(&args);
    n = std::clamp<int>(length, 0, kFormatBufferMax - 1);
    buffer[n] = 0;
  }
  char* text = buffer;
  while (*text == ' ') ++text;
  size_t len = std::strlen(text);
  if (len > 0 && text[len - 1] == ' ') text[--len] = 0;
  if (len > 0 && text[len - 1] == ')') {
    // Appends the back-step code, which takes the parenthesis out of the measured width. A
    // negative in parentheses then lines up its last digit with the numbers above and below
    // instead of its parenthesis.
    text[len] = 1;
    text[len + 1] = 0x1B;
    text[len + 2] = 0;
  }
  int width = w;
  if (mode != kTextNumberCentre) {
    CellFontMetrics fm{};
    CellFontSelect(static_cast<int16_t>(font), &fm, 0);
    // Keeps half an average character free at the cell's side: a width of 64 with an average of 8
    // leaves 60. A centred number uses the full width, since a one-sided margin would shift it.
    width = w - std::max<int>(0, fm.avgWidth) / 2;
  }
  TextOut t{font, mode, x0, 0, width, kTextBaseline, static_cast<uint16_t>(StyleUnderline(s)), colour};
  VerticalPlace(s, rp, false, &t);
  RotatedPlace(s, rp, text, false, &t);
  TextClip(rp.lastTextRight, rp.top, x0 + w, rp.top + rp.height);
  Emit(t, text);
  rp.lastTextRight = x0 + w;
  rp.drew = true;
}

// The look-ahead for aligned text: the first right-aligned or centred styled
// cell after the column whose column has a width; every cell between empty.
int AlignedAhead(int column, int row, int* xOut, int x) {
  // The position x moves along with c, so on success xOut is the left edge of the cell found; on
  // failure it is not written. The found cell itself may be empty, which the caller tests by its
  // content.
  for (int c = column + 1; c <= kLastColumn; ++c) {
    const int w = WidthOf(c);
    if (w != 0) {
      const StyleRecord& s = StyleAt(g_cur, c);
      const int a = StyleHAlign(s);
      if (a == 2 || a == 3) {
        *xOut = x;
        return c;
      }
      if (!CellEmpty(c, row)) return -1;
    }
    x += w;
    if (x > kCoordMax) return -1;
  }
  return -1;
}

void TextOfColumn(RowPaint& rp, int i, const PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const int column = g_cols.column[i];
  const int x0 = g_cols.x[i], w = g_cols.w[i];
  // A text in the title columns may not run into the scrolled part, so it ends where that part
  // starts.
  const int limit = i < g_cols.titles ? m.xs : m.x1;
  Content c;
  uint8_t currency = 0;
  const uint16_t word = ContentOf(column, rp.row, &c, &currency);
  const StyleRecord& s = StyleAt(g_cur, column);
  if (word & kContentHidden) return;
  const uint16_t kind = word & 7;
  if (kind == kContentEmpty) {
    // A label from the left running into view.
    if (i == 0 || i == g_cols.titles) {
      int from = 0, between = 0;
      if (LeftOverflowFind(rp.row, i, &from, &between)) {
        Content lc;
        ContentOf(from, rp.row, &lc, nullptr);
        const StyleRecord& ls = StyleAt(g_cur, from);
        const int edge = LabelEdge(i, from, rp.row, x0 - between + WidthOf(from), limit, FontAngle(StyleFont(ls)) != 0);
        LabelDraw(rp, lc, ls, from, x0 - between, WidthOf(from), edge);
        return;
      }
    }
    // A right-aligned or centred label further right whose text reaches here.
    int at = 0;
    const int ahead = AlignedAhead(column, rp.row, &at, x0 + w);
    if (ahead >= 0) {
      Content lc;
      if ((ContentOf(ahead, rp.row, &lc, nullptr) & 7) == kContentLabel) {
        const int lw = WidthOf(ahead);
        // Drawn from the empty cell, so that the clip starts here and shows the part reaching
        // left. It also moves lastTextRight to the label's right edge, so when the label's own
        // column comes up the clip leaves out what is already drawn.
        LabelDraw(rp, lc, StyleAt(g_cur, ahead), ahead, at, lw, std::min<int>(at + lw, kCoordMax));
      }
    }
    (void)r;
    return;
  }
  if (kind == kContentLabel) {
    const int edge = LabelEdge(i, column, rp.row, x0 + w, limit, FontAngle(StyleFont(s)) != 0);
    LabelDraw(rp, c, s, column, x0, w, edge);
    return;
  }
  if (kind == kContentNumber || kind == kContentValue || kind == 4 || kind == kContentErr)
    NumberDraw(rp, c, s, column, x0, w, currency);
}

// ------------------------------------------------------------ borders
bool StyleShadow(const StyleRecord& s) { return (s.b[6] & 0x10) != 0; }

// A cell without a shadow of its own takes the parts of its neighbours'
// shadows that fall on it: the corner of the one above-left, the strip below
// the one above, the strip right of the one on the left.
void ShadowsOfColumn(const RowPaint& rp, int i) {
  const int column = g_cols.column[i];
  if (column > kLastColumn || g_cols.w[i] == 0) return;
  if (!(g_currentView.shadowSwitch)) return;
  // A cell with its own shadow attribute is left free of its neighbours' shadows.
  if (StyleShadow(StyleAt(g_cur, column))) return;
  // Hidden columns are passed over, so the shadow of the nearest column with a width falls here.
  int leftColumn = column - 1;
  while (leftColumn >= 0 && WidthOf(leftColumn) == 0) --leftColumn;
  const bool aboveLeft = leftColumn >= 0 && StyleShadow(StyleAt(g_prev, leftColumn));
  const bool above = StyleShadow(StyleAt(g_prev, column));
  const bool left = leftColumn >= 0 && StyleShadow(StyleAt(g_cur, leftColumn));
  if (!aboveLeft && !above && !left) return;
  const int x0 = g_cols.x[i], x1 = g_cols.x[i] + g_cols.w[i];
  const int y0 = rp.top, y1 = rp.top + rp.height;
  const int dx = std::min<int>(g_currentView.shadowDx, x1 - x0), dy = std::min<int>(g_currentView.shadowDy, y1 - y0);
  if (dx <= 0 && dy <= 0) return;
  DeviceOps& o = Ops();
  const int16_t colour = DisplayColoursGet().shadow;
  o.setBackground(colour);
  o.setFill(colour);
  o.setPattern(2);
  auto fill = [&](int a, int b, int c, int d) {
    if (c > a && d > b)
      o.rectangle(static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d), 0);
  };
  // The three parts do not overlap. With offsets of 4 and a cell 60 by 20, the corner is 4 by 4,
  // the strip from above covers x 4 to 60, and the strip from the left covers y 4 to 20.
  if (aboveLeft) fill(x0, y0, x0 + dx, y0 + dy);
  if (above) fill(x0 + dx, y0, x1, y0 + dy);
  if (left) fill(x0, y0 + dy, x0 + dx, y1);
}

void BordersOfColumn(const RowPaint& rp, int i) {
  const int column = g_cols.column[i];
  if (column > kLastColumn || g_cols.w[i] == 0) return;
  const StyleRecord& own = StyleAt(g_cur, column);
  // Borders meet across hidden columns, so the facing side is that of the nearest column with a
  // width. If there is none, StyleAt answers no style and the cell's own side stands.
  int leftColumn = column - 1;
  while (leftColumn >= 0 && WidthOf(leftColumn) == 0) --leftColumn;
  int rightColumn = column + 1;
  while (rightColumn <= kLastColumn && WidthOf(rightColumn) == 0) ++rightColumn;
  const CellBorders mine = StyleBorders(own);
  const BorderSide top = BorderMerge(mine.top, StyleBorders(StyleAt(g_prev, column)).bottom);
  const BorderSide bottom = BorderMerge(mine.bottom, StyleBorders(StyleAt(g_next, column)).top);
  const BorderSide left = BorderMerge(mine.left, StyleBorders(StyleAt(g_cur, leftColumn)).right);
  const BorderSide right = BorderMerge(mine.right, StyleBorders(StyleAt(g_cur, rightColumn)).left);
  if (!top.style && !bottom.style && !left.style && !right.style) return;
  // The patterned styles 4 to 8 are placed like the single line of style 1.
  auto rule = [](int s) { return s >= 4 && s <= 8 ? 1 : s; };
  const int x0 = g_cols.x[i], x1 = g_cols.x[i] + g_cols.w[i];
  const int y0 = rp.top, y1 = rp.top + rp.height;
  if (top.style) {
    SideColour(top.colour);
    // Two cells share the drawing of the edge between them. For an edge at y 100, style 1 is one
    // line at 100 drawn by the lower cell; style 2 adds the upper cell's line at 99 to the lower
    // one's at 101, leaving a gap; style 3 fills 99, 100 and 101.
    const int yy = rule(top.style) == 2 ? y0 + 1 : y0;
    const int xs = (rule(left.style) == 1 || rule(left.style) == 2) ? x0 + 1 : x0;
    SideLine(xs, yy, x1 - 1, yy, top.style, true);
    if (rule(top.style) == 3) SideLine(xs, yy + 1, x1 - 1, yy + 1, top.style, true);
  }
  if (rule(bottom.style) == 2 || rule(bottom.style) == 3) {
    SideColour(bottom.colour);
    const int xs = left.style && rule(bottom.style) == 2 ? x0 + 1 : x0;
    SideLine(xs, y1 - 1, x1 - 1, y1 - 1, bottom.style, true);
  }
  if (left.style) {
    SideColour(left.colour);
    const int xx = rule(left.style) == 2 ? x0 + 1 : x0;
    const int ys = rule(left.style) == 2 && top.style ? y0 + 1 : y0;
    SideLine(xx, ys, xx, y1 - 1, left.style, false);
    if (rule(left.style) == 3) SideLine(xx + 1, ys, xx + 1, y1 - 1, left.style, false);
  }
  // A single line at the right is left to the next column, which draws it as its left side. The
  // last column has no such neighbour and draws it itself.
  if (rule(right.style) == 2 || rule(right.style) == 3 || (right.style && column == kLastColumn)) {
    SideColour(right.colour);
    const int ys = top.style && (rule(right.style) == 1 || rule(right.style) == 2) ? y0 + 1 : y0;
    SideLine(x1 - 1, ys, x1 - 1, y1 - 1, right.style, false);
  }
  // The line pattern is a device attribute, so it is cleared before the next column's shadow or
  // the next row's drawing.
  if (g_linePattern != 0) {
    g_linePattern = 0;
    DeviceAttrs().linePatternMode = 0;
  }
}

// ------------------------------------------------------------ backgrounds
void BackgroundsOfRow(const RowPaint& rp, int first, const PaintRegion* r) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const bool erased = (r->paintFlags & kPaintErased) != 0;
  // An erased pane already shows the sheet background, so a row without styles has nothing to
  // fill.
  if (erased && !g_cur->styled) return;
  const uint8_t sheetBg = SheetBackgroundColor(), textColour = SheetTextColor();
  DeviceOps& o = Ops();
  int runX = -1, runEnd = 0;
  int16_t runBg = 0, runFg = 0, runPattern = 0;
  // Neighbouring columns with the same colours and pattern are joined, so three plain columns of
  // 60 become one rectangle of 180. The last run is still open when the loop ends and needs the
  // flush after it.
  auto flush = [&]() {
    if (runX < 0 || runEnd <= runX) return;
    if (!(erased && runBg == sheetBg && runPattern == 2)) {
      o.setBackground(runFg);
      o.setFill(runBg);
      o.setPattern(runPattern);
      o.rectangle(static_cast<int16_t>(runX), static_cast<int16_t>(rp.top), static_cast<int16_t>(runEnd),
                  static_cast<int16_t>(rp.top + rp.height), 0);
    }
    runX = -1;
  };
  for (int i = first; i < g_cols.count && g_cols.x[i] < m.x1; ++i) {
    const int column = g_cols.column[i];
    int16_t bg = sheetBg, fg = textColour, pattern = 2;
    int x = g_cols.x[i], end = g_cols.x[i] + g_cols.w[i];
    if (column > kLastColumn) {
      end = m.x1;
    } else {
      if (g_cols.w[i] == 0) continue;
      const StyleRecord& s = StyleAt(g_cur, column);
      if (s.b[4] & 0x01) bg = s.b[3];
      if (s.b[4] & 0x02) fg = s.b[2];
      const int p = s.b[4] >> 2;
      pattern = static_cast<int16_t>(p == 0 ? 2 : p);
    }
    // A run also ends where the next column does not start at its edge, as may happen between the
    // titles and the scrolled part.
    if (runX >= 0 && bg == runBg && fg == runFg && pattern == runPattern && x == runEnd) {
      runEnd = end;
      continue;
    }
    flush();
    runX = x;
    runEnd = end;
    runBg = bg;
    runFg = fg;
    runPattern = pattern;
  }
  flush();
}

int RowHeightOf(const PaintRegion* r, int index, int row) {
  // Heights kept by RowsFit are used just while marked valid; after an overflow of the cache all
  // rows are measured again.
  if (index >= 0 && index < kPaintCachedRows && r->rowsCached == 1) return r->rowHeights[index];
  if (row >= kRowCount) return 0;
  return WorkRowHeightUnits(row);
}

int BaselineOf(const PaintRegion* r, int index, int row, int height) {
  if (index >= 0 && index < kPaintCachedRows && r->rowsCached == 1) return r->baselines[index];
  (void)row;
  CellFontMetrics fm{};
  CellFontSelect(0, &fm, 0);
  const int descent = std::max<int>(0, fm.height - fm.ascent);
  // The same formula as for the baselines RowsFit keeps, so that rows inside and outside the cache
  // line up. A height of 20 and a descent of 4 give 15.
  return std::max(0, height - descent - 1);
}

}  // namespace

// ------------------------------------------------------------ public

int BorderStrength(int style) { return style >= 0 && style <= 8 ? kStrength[style] : 0; }
int BorderColorStrength(int colour) { return kColourStrength[colour & 15]; }

// The result does not depend on which cell is called own: the stronger style wins, and between
// equal styles the stronger colour. Both cells at an edge therefore reach the same border, and the
// halves they draw in BordersOfColumn match.
BorderSide BorderMerge(BorderSide own, BorderSide neighbour) {
  const int a = BorderStrength(own.style), b = BorderStrength(neighbour.style);
  if (a > b) return own;
  if (b > a) return neighbour;
  BorderSide won = neighbour;
  if (BorderColorStrength(own.colour) > BorderColorStrength(neighbour.colour)) won.colour = own.colour;
  return won;
}

CellBorders StyleBorders(const StyleRecord& s) {
  // A damaged record's styles past 8 draw no line.
  auto side = [](int style, int colour) {
    return BorderSide{static_cast<uint8_t>(style <= 8 ? style : 0), static_cast<uint8_t>(colour & 15)};
  };
  // Sides are packed across byte limits, low byte first. A byte 10 of 0x21 gives a top style of 1
  // and a right style of 2; a byte 9 of 0x0C makes bits 10 to 13 of the second word 3, the bottom
  // style.
  const int w67 = s.b[6] | (s.b[7] << 8), w89 = s.b[8] | (s.b[9] << 8);
  CellBorders b;
  b.bottom = side((w89 >> 10) & 15, (w67 >> 5) & 31);
  b.top = side(s.b[10] & 15, (s.b[7] >> 2) & 31);
  b.right = side((s.b[10] >> 4) & 15, w89 & 31);
  b.left = side(s.b[11] & 15, (w89 >> 5) & 31);
  return b;
}

// The sheet record's first two words are its own text and background
// colours (bit 8: set, low byte the palette index), taken from the sheet
// default's style; without them the display colours.
namespace {
constexpr uint16_t kOwnColour = 0x100;
uint8_t SheetOwnColour(int which, uint8_t otherwise) {
  const int sheet = std::clamp<int>(PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3)].sheet, 0,
                                    kSheetCount - 1);
  const SheetAttrRecord* r = SheetAttrRecordGet(sheet);
  const uint16_t word = r ? r->metrics[which] : 0;
  // The separate set bit allows palette index 0 as a colour of its own: 0x0100 gives 0, while
  // 0x0005 counts as not set and gives the display colour.
  return (word & kOwnColour) ? static_cast<uint8_t>(word & 0xFF) : otherwise;
}
}  // namespace
uint8_t SheetTextColor() { return SheetOwnColour(0, DisplayColoursGet().defaultText); }
uint8_t SheetBackgroundColor() { return SheetOwnColour(1, DisplayColoursGet().sheetBackground); }

int TextRangeWidth(const StyleRecord* style, int column, int row, int, int scale, int scaled) {
  auto widthOf = [&](int c) {
    // With the scaled flag, widths are in characters times scale over 64, so 9 characters at a
    // scale of 128 give 18.
    return scaled ? MulDivRound(static_cast<int16_t>(scale), static_cast<int16_t>(ColumnWidthChars(c)), 64)
                  : WidthOf(c);
  };
  int w = widthOf(column);
  if (!style || !StyleTextRange(*style)) return w;
  for (int c = column + 1; c <= kLastColumn; ++c) {
    // The range goes on over empty cells that carry the text range attribute. Their styles come
    // from the current row buffer, which must already hold this row.
    if (!StyleTextRange(StyleAt(g_cur, c)) || !CellEmpty(c, row)) break;
    w += widthOf(c);
    if (w > kCoordMax) return kCoordMax;
  }
  return w;
}

int LeftOverflowFind(int row, int firstIndex, int* outColumn, int* outBetween) {
  if (firstIndex < 0 || firstIndex >= g_cols.count) return 0;
  const int column = g_cols.column[firstIndex];
  int between = 0;
  const int charWidth = std::max<int>(1, g_paneLayoutMetrics.columnUnit);
  for (int c = column - 1; c >= 0; --c) {
    between += WidthOf(c);
    // Bounds the walk to the left, so a text is not looked for further away than this many
    // characters.
    if (between / charWidth > kOverflowSearchChars) return 0;
    if (CellEmpty(c, row)) continue;
    Content lc;
    // The first filled cell decides. A number does not overflow, and a repeated label stays in its
    // own cell unless it belongs to a text range.
    if ((ContentOf(c, row, &lc, nullptr) & 7) != kContentLabel) return 0;
    if (lc.prefix == '\\' && !StyleTextRange(StyleAt(g_cur, c))) return 0;
    *outColumn = c;
    *outBetween = between;
    return 1;
  }
  return 0;
}

int CellRowsPaint(PaintRegion* r) {
  if (!r) return 0;
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp<int>(m.pane, 0, 3)];
  g_sheet = std::clamp<int>(d.sheet, 0, kSheetCount - 1);
  ColumnsLayOut(r);
  ClipGet(g_clip);
  g_lineColour = -1;
  g_linePattern = 0;
  // A row number of -2 matches none of the rows BuffersFor compares, so every paint reads styles
  // afresh and does not show those of an earlier paint or another sheet.
  for (RowBuffer& b : g_buffers) b.row = -2;
  const int titleRows = std::max<int>(0, d.titleRows);
  const int firstColumn = std::clamp<int>(r->firstColumn, 0, std::max(0, g_cols.count - 1));
  // The top of the first row: the title rows, then from the top row on.
  int index = std::max<int>(0, r->firstRow);
  int y = m.yc;
  // Adds up all rows above the first one to paint, including those that need no painting, since a
  // row's position follows from the heights before it.
  for (int k = 0; k < index; ++k) {
    const int row = k < titleRows ? d.firstTitleRow + k : d.topRow + (k - titleRows);
    if (k == titleRows) y = m.ys;
    y += RowHeightOf(r, k, row);
  }
  if (index == titleRows) y = std::max<int>(y, m.ys);
  const WorksheetViewRecord* wv = WindowSheetView(CurrentWorksheetWindow());
  const bool grid = wv ? (wv->options.gridFlags & kGridLines) != 0 : true;
  bool painted = false;
  for (;; ++index) {
    const int row = index < titleRows ? d.firstTitleRow + index : d.topRow + (index - titleRows);
    if (index == titleRows) y = std::max<int>(y, m.ys);
    if (row >= kRowCount || y >= m.y1) break;
    // endRow is exclusive. With kRegionToBottom the paint goes on past it until the pane is full.
    if (index >= r->endRow && !((r->kind & kRegionToBottom) && y < m.y1)) break;
    const int h = RowHeightOf(r, index, row);
    if (h <= 0) continue;
    RowPaint rp;
    rp.row = row;
    rp.index = index;
    rp.top = y;
    rp.height = h;
    rp.baseline = BaselineOf(r, index, row, h);
    rp.lastTextRight = m.xc;
    // y moves on before the row can be passed over below, so an empty row keeps its space.
    y += h;
    // Unless every row is wanted, a row without styles and without a visible first cell is passed
    // over. With onAfterFirst this holds just until one row was painted, and all later ones are
    // then painted.
    if (!r->everyRow && !(r->onAfterFirst && painted)) {
      // A row whose first non-empty cell lies beyond the last visible column.
      uint16_t col = 0;
      bool some = !CellEmpty(0, row);
      if (!some) some = CellRowNext(static_cast<unsigned>(g_sheet), static_cast<uint16_t>(row), &col, kLastColumn) != 0;
      const int lastVisible = g_cols.column[std::max(0, g_cols.count - 1)];
      BuffersFor(row);
      if ((!some || col > lastVisible) && !g_cur->styled) continue;
    }
    BuffersFor(row);
    BackgroundsOfRow(rp, firstColumn, r);
    if (grid && row <= kRowCount && !((r->paintFlags & kPaintGridWhereDrawn) && !rp.drew && !g_cur->styled))
      RowGridPaint(rp.top, rp.height, g_cols.x[firstColumn], std::min<int>(m.x1, g_cols.x[g_cols.count - 1] + g_cols.w[g_cols.count - 1]),
                   g_cols.x + firstColumn, g_cols.w + firstColumn, g_cols.column + firstColumn,
                   g_cols.count - firstColumn);
    for (int i = firstColumn; i < g_cols.count && g_cols.x[i] < m.x1; ++i) {
      if (g_cols.column[i] > kLastColumn) break;
      if (g_cols.w[i] == 0) continue;
      TextOfColumn(rp, i, r);
    }
    // The last text's clip is widened to the whole cell area again; otherwise borders and shadows
    // would be cut to that text.
    TextClip(m.xc, m.yc, m.x1, m.y1);
    // A row without styles still needs this pass when the row above or below has some, as their
    // borders and shadows reach into it.
    if (g_prev->styled || g_cur->styled || g_next->styled) {
      for (int i = firstColumn; i < g_cols.count && g_cols.x[i] < m.x1; ++i) {
        ShadowsOfColumn(rp, i);
        BordersOfColumn(rp, i);
      }
    }
    painted = true;
  }
  // Puts back the caller's clip, which the texts replaced.
  ClipReplace(g_clip);
  ClipRectApply();
  return painted ? 1 : 0;
}

int RegionPaint(uint16_t kind, CellAddr first, CellAddr last, PaintRegion* r) {
  if (!r) return 0;
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, 3)];
  auto columnIndex = [&](int column) {
    if (d.titleColumns > 0 && column >= d.firstTitleColumn && column < d.firstTitleColumn + d.titleColumns)
      return column - d.firstTitleColumn;
    // A column scrolled off to the left maps to the first index after the titles. With two titles
    // from column 0 and a left column of 10, column 12 becomes index 4 and column 5 becomes index
    // 2.
    return std::max(0, column - d.leftColumn) + d.titleColumns;
  };
  auto rowIndex = [&](int row) {
    if (d.titleRows > 0 && row >= d.firstTitleRow && row < d.firstTitleRow + d.titleRows) return row - d.firstTitleRow;
    return std::max(0, row - d.topRow) + d.titleRows;
  };
  r->kind = kind;
  r->firstColumn = static_cast<int16_t>(columnIndex(static_cast<int>(CellAddrColumn(first))));
  r->firstRow = static_cast<int16_t>(rowIndex(static_cast<int>(CellAddrRow(first))));
  r->endColumn = static_cast<int16_t>(columnIndex(static_cast<int>(CellAddrColumn(last))) + 1);
  r->endRow = static_cast<int16_t>(rowIndex(static_cast<int>(CellAddrRow(last))) + 1);
  // The caller names cells that changed and may now be empty, so no row may be passed over; the
  // old picture would stay.
  r->everyRow = 1;
  r->onAfterFirst = 1;
  return CellRowsPaint(r);
}

int CursorCellFormatText(char* out, uint16_t format, int width, uint16_t attributes) {
  if (!out) return 0;
  out[0] = 0;
  const CellAddr a = CellPointerAddress();
  g_sheet = static_cast<int>(CellAddrSheet(a));
  const int cls = CellContentClass(a);
  if (cls == 0) return 0;
  if (cls == 1) {
    const char* body = CellLabelBody(a);
    if (!body || !body[0]) return 0;
    std::strncpy(out, body + 1, kFormatBufferMax - 1);
    out[kFormatBufferMax - 1] = 0;
    return static_cast<int>(std::strlen(out));
  }
  if (cls == 3) {
    const CellSlot s = CellFind(a);
    const char* text = nullptr;
    if (s && !CellSlotIsPacked(s) &&
        FormulaResultKind(static_cast<const FormulaCellHeader*>(CellSlotBody(s)), &text) == 0xE0) {
      // Text results are copied whole up to the buffer's size; the width applies to formatted
      // numbers alone. The caller's buffer has to hold kFormatBufferMax characters.
      std::strncpy(out, text ? text : "", kFormatBufferMax - 1);
      out[kFormatBufferMax - 1] = 0;
      return static_cast<int>(std::strlen(out));
    }
  }
  CellPushValueAt(a);
  int16_t length = 0, offset = 0;
  FormatValueArgs args{&length, &offset, CharScreenMeasure(), out, static_cast<int16_t>(width),
                       static_cast<int16_t>(width), 0, nullptr, 0, 0, static_cast<uint16_t>(format | attributes), 0, 0};
  FormatValueText(&args);
  const int n = std::clamp<int>(length, 0, kFormatBufferMax - 1);
  out[n] = 0;
  return n;
}

uint16_t CellDisplayContent(int sheet, int column, int row, CellDisplayOut* out) {
  // Static because the text handed out may point into its buffer. That text therefore lasts until
  // the next call.
  static Content c;
  CellDisplayOut none{};
  // A caller that wants just the content word may pass null; the fields then go to a local record.
  CellDisplayOut& o = out ? *out : none;
  o = CellDisplayOut{};
  o.text = "";
  if (sheet < 0 || sheet >= kSheetCount) return 0;
  const int saved = g_sheet;
  g_sheet = sheet;
  const uint16_t w = ContentOf(column, row, &c, nullptr);
  g_sheet = saved;
  o.prefix = c.prefix;
  o.text = c.text ? c.text : "";
  if ((w & 7) == kContentNumber || (w & 7) == kContentValue) {
    const CellSlot s = CellFind(MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet),
                                             static_cast<unsigned>(row)));
    // A number held in the slot comes back as its packed word, any other as the raw bytes of the
    // formula's result or the cell's body. Labels and errors leave both fields zero.
    if (CellSlotIsPacked(s)) {
      o.word = CellSlotPackedWord(s);
    } else if (s && CellSlotType(s) == kCellFormula) {
      std::memcpy(o.number, static_cast<const FormulaCellHeader*>(CellSlotBody(s))->result.bytes, sizeof o.number);
    } else if (s) {
      std::memcpy(o.number, CellSlotBody(s), sizeof o.number);
    }
  }
  return w;
}

int CellShownText(CellAddr cell, char* out, int width) {
  if (!out) return 0;
  out[0] = 0;
  const int sheet = static_cast<int>(CellAddrSheet(cell));
  if (sheet < 0 || sheet >= kSheetCount) return 0;
  // From here on there is a single way out, at the end, so the former sheet is put back in every
  // case.
  const int saved = g_sheet;
  g_sheet = sheet;
  Content c;
  uint8_t currency = 0;
  const uint16_t w = ContentOf(static_cast<int>(CellAddrColumn(cell)), static_cast<int>(CellAddrRow(cell)), &c,
                               &currency);
  int n = 0;
  switch (w & 7) {
    case kContentLabel:
      std::strncpy(out, c.text ? c.text : "", kFormatBufferMax - 1);
      out[kFormatBufferMax - 1] = 0;
      n = static_cast<int>(std::strlen(out));
      break;
    case kContentNumber:
    case kContentValue: {
      if (w & kContentHidden) break;
      CellPushValueAt(cell);
      int16_t length = 0, offset = 0;
      const int16_t width16 = static_cast<int16_t>(std::clamp(width, 1, kFormatBufferMax - 2));
      FormatValueArgs args{&length, &offset, CharScreenMeasure(), out, width16, width16, 0, nullptr, 0,
                           static_cast<int16_t>(currency),
                           static_cast<uint16_t>((w >> 8) | ((w & (kContentNegColour | kContentParens)) << 4)), 0, 0};
      FormatValueText(&args);
      n = std::clamp<int>(length, 0, kFormatBufferMax - 1);
      out[n] = 0;
      // The formatter aligns within the width; the text itself is wanted.
      const char* first = out;
      while (*first == ' ') ++first;
      n = static_cast<int>(std::strlen(first));
      while (n > 0 && first[n - 1] == ' ') --n;
      // The text is moved within the same buffer, so source and target may overlap. "   12 "
      // becomes "12" with a length of 2.
      std::memmove(out, first, static_cast<size_t>(n));
      out[n] = 0;
      break;
    }
    default:
      break;
  }
  g_sheet = saved;
  return n;
}

int RangeRedrawForFont(const RangeDesc* range) {
  if (!range) return 0;
  // The first cell of the range alone decides, so the range is expected to share one font. A cell
  // without a style uses the default font and needs no wider redraw.
  const CellAddr a = range->start;
  const int sheet = static_cast<int>(CellAddrSheet(a));
  if (sheet < 0 || sheet >= kSheetCount) return 0;
  uint32_t word = kAttrUnformatted;
  CellAttrWordsRead(a, 1, &word);
  if (word == kAttrUnformatted || !(word & kAttrStyleField)) return 0;
  StyleRecord st;
  CellStyleRecordGet(sheet, CellAddrRow(a), CellAddrColumn(a), &st);
  const int font = StyleFont(st);
  const FontDescription* f = font != 0 ? FontRecordById(font) : nullptr;
  // Wrapped, turned or vertical text reaches past the cells that changed.
  if (!StyleWrap(st) && FontAngle(font) == 0 && !(f && (f->flags & kFontLayoutWrap))) return 0;
  RangeMarkChanged(range);
  ScheduleTask(kTaskRedisplay);
  return 1;
}

int RowsHoldRotatedText(int sheet, int firstRow, int count) {
  if (sheet < 0 || sheet >= kSheetCount) return 0;
  // The rows are cut to the sheet, so a negative start or a count past the end is allowed. Each
  // row's attribute words are read at once, and a style record is fetched just for cells that name
  // one.
  for (int row = std::max(0, firstRow); row < std::min(kRowCount, firstRow + count); ++row) {
    uint32_t words[kColumnCount];
    CellAttrWordsRead(MakeCellAddr(0, static_cast<unsigned>(sheet), static_cast<unsigned>(row)), kColumnCount, words);
    for (int c = 0; c < kColumnCount; ++c) {
      if (words[c] == kAttrUnformatted || !(words[c] & kAttrStyleField)) continue;
      StyleRecord st;
      CellStyleRecordGet(sheet, static_cast<unsigned>(row), static_cast<unsigned>(c), &st);
      if (FontAngle(StyleFont(st)) != 0) return 1;
    }
  }
  return 0;
}
