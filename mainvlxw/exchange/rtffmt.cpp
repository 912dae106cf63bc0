// The "Rich Text Format" clipboard format written from a range: one RTF
// document in which every sheet of the range is a table, one table row per
// worksheet row and one table cell per visible column, with the cells'
// fonts, colours, alignment, named styles, borders and shading.
//
// The document is written straight into the movable block of the render
// context, which starts at 4,096 bytes and grows by as much whenever the
// write position reaches its end; once it cannot grow every further write
// is dropped and the rendering fails.
#include <win/gdi.h>

#include <algorithm>
#include <cstring>

#include "addinprop.h"
#include "attrstore.h"
#include "cellentry.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "devops.h"
#include "dispsvc.h"
#include "displayer.h"
#include "entryparse.h"
#include "exchange.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "mbcs.h"
#include "numfmt.h"
#include "openfile.h"
#include "pointermove.h"
#include "valstack.h"
#include "rtfwriter.h"
#include "view.h"
#include "xchg_internal.h"

namespace {

constexpr uint32_t kRtfBlockStep = 4096;
constexpr uint16_t kXmsgOutputNotGrown = 9546;
constexpr int kTableEntries = 256;            // places of the font list and of the colour list
constexpr uint16_t kNegativeColour = 129;     // the colour of coloured negative numbers
constexpr uint32_t kNegativeColoured = 0x100; // attribute word: negatives in their colour
constexpr uint16_t kOwnColour = 0x100;        // a sheet colour word holds its own colour
constexpr uint16_t kColourValue = 0xFF;
constexpr int kRowHeightTwips = 21;           // per point of a row's height
constexpr int kTableTwips = 31680;            // the width the columns share
constexpr int kUnitTwipsMax = 144;            // at most this many twips per character of width
constexpr int kTableGap = 30;
constexpr int kBorderWidth = 15;
constexpr int kCellTextMax = 512;
constexpr int kEscapedMax = 513;
constexpr int kStyleNameMax = 99;
constexpr unsigned kNamedStyleFirst = 1, kNamedStyleLast = 16;
constexpr int kDefaultPoints = 10;            // a font without a description
constexpr int kResetPoints = 10;              // the plain text after a named style
constexpr char kDefaultFace[] = "Arial";

// The style record's fields read here.
constexpr uint8_t kStyleBackgroundSet = 0x01; // byte 4: byte 3 is the background colour
constexpr uint8_t kStylePatternSet = 0x02;    // byte 4: byte 2 is the pattern colour
constexpr int kStylePatternShift = 2;         // byte 4 bits 2-7: the shading pattern
constexpr uint8_t kStyleTextRange = 0x08;     // byte 6: the text runs across merged cells
constexpr uint8_t kUnderlineDouble = 0x40;    // byte 1: the underline kind's second bit
constexpr uint8_t kUnderlineAny = 0x20;       // byte 1: from here on a kind is set
constexpr unsigned kStyleAlignLeft = 1, kStyleAlignRight = 2, kStyleAlignCentre = 3;

// A font description's fields read here.
constexpr uint8_t kFontOwnColour = 0x01;      // its underline byte: underlineStyle is its colour
constexpr uint8_t kFontFlagBold = 0x01, kFontFlagItalic = 0x02, kFontFlagUnderline = 0x04,
                  kFontFlagStrike = 0x08, kFontFlagOutline = 0x10, kFontFlagShadow = 0x20,
                  kFontFlagDoubleUnderline = 0x40;
constexpr unsigned kFontBuiltInLast = 31;     // ids below 32 carry bold and italic in the id
constexpr unsigned kFontIdBold = 8, kFontIdItalic = 16;

// Alignment codes of a cell's text and the alignments written.
constexpr int kCodeLeft = 1, kCodeRight = 2;
enum RtfAlign { kAlignNone, kAlignLeft, kAlignCentre, kAlignRight };

// The shading of the 64 patterns: 0 or more a shading in hundredths of a
// per cent, less than 0 a pattern (100 less: its dark variant).
constexpr int16_t kShading[64] = {
    0,    10000, 0,    -4,   -104, -4,   -4,   -4,   -104, -102, -2,   -3,   -103, -3,   -3,   -1,
    -1,   -106,  -6,   -106, -5,   -105, -5,   -5,   -105, 8750, 7500, 5000, 2500, 1250, 1250, 625,
    738,  738,   156,  2500, -5,   -6,   -6,   -5,   -6,   -6,   -6,   -106, -5,   -6,   -106, -6,
    -5,   -101,  6750, 7500, -5,   -2,   -103, -104, -3,   -106, 0,    0,    0,    0,    0,    0,
};
constexpr int kDarkPattern = -100;
const char* const kPatternNames[6] = {"hor", "vert", "fdiag", "bdiag", "cross", "dcross"};

// The named styles' names as the property service serves them: the style's
// index in the format set in the designator, a name property of either
// range of eight.
constexpr uint16_t kPropStyleNameFirst = 135, kPropStyleNameNinth = 80;
constexpr uint16_t kDesignatorStyleName = 0x2800;

}  // namespace

// The writer's state for one rendering.
struct RtfWriter {
  RenderContext* context;
  uint16_t* tables;           // 256 font words, then 256 colour words: value + 1, 0 ends the list
  char* start;
  char* pos;
  char* end;
  uint16_t* error;            // 1 once the output could not grow
  uint16_t namedStyle;        // the current named style, 0 none
  int16_t defaultText;        // colour indexes of the current sheet
  int16_t defaultBackground;
  uint8_t sheetBackground;    // the current sheet has a background colour of its own
  uint16_t defaultPattern;
  const RangeDesc* range;
  uint8_t widths[256];        // the current sheet's column widths, 0 hidden
};

namespace {

uint16_t* fontList(RtfWriter& w) { return w.tables; }
uint16_t* colourList(RtfWriter& w) { return w.tables + kTableEntries; }

unsigned styleField(uint32_t word) { return (word & kAttrStyleField) >> kAttrStyleShift; }

const FontDescription* fontOf(int sheet, unsigned id) {
  return FontRecordIn(FileFormatSet(FileBySheet(sheet)), int(id));
}

int fontPoints(int sheet, unsigned id) {
  const FontDescription* f = fontOf(sheet, id);
  return f != nullptr && f->size != 0 ? f->size : kDefaultPoints;
}

// The sheet's default font: the font of its default word's style.
unsigned sheetDefaultFont(int sheet) {
  return StyleFontId(*StyleRecordById(SheetFormatTable(sheet), styleField(SheetDefaultAttrGet(sheet))));
}

// The sheet's own text (which 0) or background (1) colour, else the
// display's default.
uint16_t sheetColour(int sheet, int which, bool* own = nullptr) {
  const SheetAttrRecord* r = SheetAttrRecordGet(sheet);
  const uint16_t word = r != nullptr ? r->metrics[which] : 0;
  if (own != nullptr) *own = (word & kOwnColour) != 0;
  if (word & kOwnColour) return word & kColourValue;
  const DisplayColours& d = DisplayColoursGet();
  return which == 0 ? d.defaultText : d.sheetBackground;
}

// The font's own text colour, when it has one.
bool fontColour(const FontDescription* f, uint16_t* colour) {
  if (f == nullptr || !(f->underline & kFontOwnColour)) return false;
  *colour = f->underlineStyle;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- output

bool RtfGrow(RtfWriter& w) {
  if (*w.error) return false;
  MemoryOps* ops = w.context->memory;
  const size_t used = size_t(w.pos - w.start);
  const uint32_t size = uint32_t(w.end - w.start) + kRtfBlockStep;
  auto* p = static_cast<char*>(ops->realloc(ops, size));
  if (p == nullptr) {
    // The block went with the failure: nothing more is written.
    *w.error = 1;
    w.start = w.pos = w.end = nullptr;
    return false;
  }
  w.start = p;
  w.pos = p + used;
  w.end = p + size;
  return true;
}

namespace {

void put(RtfWriter& w, char c) {
  if (*w.error) return;
  if (w.pos == w.end && !RtfGrow(w)) return;
  *w.pos++ = c;
}

}  // namespace

void RtfWrite(RtfWriter& w, char prefix, const char* text) {
  if (prefix) put(w, prefix);
  for (const char* p = text; *p; ++p) put(w, *p);
}

void RtfWriteInt(RtfWriter& w, long number) {
  char digits[24];
  int n = 0;
  unsigned long v = number < 0 ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (number < 0) put(w, '-');
  while (n > 0) put(w, digits[--n]);
}

namespace {

// A control word with its number.
void control(RtfWriter& w, const char* word, long number) {
  RtfWrite(w, '\\', word);
  RtfWriteInt(w, number);
}

}  // namespace

// ---------------------------------------------------------------- tables

int RtfTableIndex(uint16_t* list, uint16_t value) {
  for (int i = 0; i < kTableEntries; ++i) {
    if (list[i] == 0) {
      list[i] = uint16_t(value + 1);
      return i;
    }
    if (list[i] == uint16_t(value + 1)) return i;
  }
  return -1;
}

namespace {

int colourIndex(RtfWriter& w, uint16_t colour) { return RtfTableIndex(colourList(w), colour); }

}  // namespace

void RtfStyleCollect(RtfWriter& w, const StyleRecord& style, int sheet) {
  const unsigned font = StyleFontId(style);
  if (font != 0) RtfTableIndex(fontList(w), uint16_t(font));
  uint16_t colour = 0;
  if (fontColour(fontOf(sheet, font), &colour)) colourIndex(w, colour);
  if (style.b[4] & kStylePatternSet) colourIndex(w, style.b[2]);
  if (style.b[4] & kStyleBackgroundSet) colourIndex(w, style.b[3]);
  const CellBorders b = StyleBorders(style);
  for (const BorderSide& s : {b.left, b.top, b.right, b.bottom}) colourIndex(w, BasicColorIndex(s.colour));
}

void RtfTablesCollect(RtfWriter& w) {
  std::memset(w.tables, 0, 2 * kTableEntries * sizeof(uint16_t));
  const RangeDesc& r = *w.range;
  for (unsigned s = CellAddrSheet(r.start); s <= CellAddrSheet(r.end); ++s) {
    colourIndex(w, sheetColour(int(s), 0));
    colourIndex(w, sheetColour(int(s), 1));
    RtfTableIndex(fontList(w), uint16_t(sheetDefaultFont(int(s))));
    for (unsigned row = CellAddrRow(r.start); row <= CellAddrRow(r.end); ++row) {
      for (unsigned col = CellAddrColumn(r.start); col <= CellAddrColumn(r.end); ++col) {
        uint32_t word = 0;
        CellAttrWordsRead(MakeCellAddr(col, s, row), 1, &word);
        if (styleField(word) == 0) continue;
        StyleRecord style;
        CellStyleRecordGet(int(s), row, col, &style);
        RtfStyleCollect(w, style, int(s));
      }
    }
  }
  colourIndex(w, kNegativeColour);
}

void RtfFontEntry(RtfWriter& w, unsigned id, int sheet) {
  const FontDescription* f = fontOf(sheet, id);
  char face[kFontFaceSize + 1] = "";
  std::strncpy(face, f != nullptr && f->face[0] ? f->face : kDefaultFace, kFontFaceSize);
  // Face names are kept in the Windows character set already.
  char escaped[kEscapedMax + 1];
  RtfEscapeText(face, escaped, sizeof escaped);
  RtfWrite(w, '{', "");
  control(w, "f", long(id));
  RtfWrite(w, '\\', "fnil ");
  RtfWrite(w, 0, escaped);
  RtfWrite(w, ';', "}");
}

void RtfColorEntry(RtfWriter& w, uint16_t colour) {
  const COLORREF rgb = PaletteColorGet(colour);
  control(w, "red", GetRValue(rgb));
  control(w, "green", GetGValue(rgb));
  control(w, "blue", GetBValue(rgb));
  RtfWrite(w, ';', "");
}

void RtfFontAndColorTables(RtfWriter& w) {
  const int sheet = int(CellAddrSheet(w.range->start));
  RtfWrite(w, '{', "\\fonttbl");
  for (int i = 0; i < kTableEntries && fontList(w)[i] != 0; ++i) RtfFontEntry(w, fontList(w)[i] - 1u, sheet);
  RtfWrite(w, '}', "\r\n");
  RtfWrite(w, '{', "\\colortbl");
  for (int i = 0; i < kTableEntries && colourList(w)[i] != 0; ++i) RtfColorEntry(w, uint16_t(colourList(w)[i] - 1));
  RtfWrite(w, '}', "\r\n");
}

int NamedStyleNameGet(unsigned n, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  if (n < kNamedStyleFirst || n > kNamedStyleLast) return 0;
  const unsigned index = n - 1;
  const uint16_t property = uint16_t(index < 8 ? kPropStyleNameFirst + index : kPropStyleNameNinth + (index - 8));
  if (PropertyGet(property, uint16_t(kDesignatorStyleName + index), out, size) != 0) out[0] = 0;
  return int(std::strlen(out));
}

void RtfStylesheet(RtfWriter& w) {
  const int sheet = int(CellAddrSheet(w.range->start));
  const int16_t file = FileBySheet(sheet);
  RtfWrite(w, '{', "\\stylesheet");
  for (unsigned n = kNamedStyleFirst; n <= kNamedStyleLast; ++n) {
    char name[kPropertyTextMax];
    if (NamedStyleNameGet(n, name, sizeof name) == 0) continue;
    uint32_t word = 0;
    NamedStyleGet(file, n, &word, nullptr, nullptr);
    const StyleRecord style = *StyleRecordById(SheetFormatTable(sheet), styleField(word));
    char ansi[kStyleNameMax + 1];
    TextMbcsToAnsi(name, ansi, sizeof ansi);
    // A brace or backslash in a name would end the style's group early.
    char escaped[kEscapedMax + 1];
    RtfEscapeText(ansi, escaped, sizeof escaped);
    RtfWrite(w, '{', "");
    control(w, "s", long(n));
    RtfWrite(w, ' ', "");
    RtfCharFormat(w, style, sheet, false);
    RtfWrite(w, 0, escaped);
    RtfWrite(w, ';', "}");
  }
  RtfWrite(w, '}', "");
}

void RtfHeader(RtfWriter& w) {
  RtfTablesCollect(w);
  const int defaultFont = RtfTableIndex(fontList(w), uint16_t(sheetDefaultFont(int(CellAddrSheet(w.range->start)))));
  control(w, "deff", defaultFont < 0 ? 0 : defaultFont);
  RtfFontAndColorTables(w);
  RtfStylesheet(w);
}

// ---------------------------------------------------------------- text

int RtfEscapeText(const char* text, char* out, int size) {
  static const char kHex[] = "0123456789abcdef";
  const int limit = size - 1 < kEscapedMax ? size - 1 : kEscapedMax;
  int n = 0;
  for (const char* p = text; *p; ++p) {
    const uint8_t c = uint8_t(*p);
    const int need = c >= 128 ? 4 : (c == '\\' || c == '{' || c == '}') ? 2 : 1;
    if (n + need > limit) break;
    if (c >= 128) {
      out[n++] = '\\';
      out[n++] = '\'';
      out[n++] = kHex[c >> 4];
      out[n++] = kHex[c & 15];
    } else {
      if (need == 2) out[n++] = '\\';
      out[n++] = char(c);
    }
  }
  out[n] = 0;
  return n;
}

void RtfCellText(RtfWriter& w, CellAddr a, char* text, int* code, bool* negative) {
  text[0] = 0;
  *code = kCodeRight;
  *negative = false;
  const int cls = CellContentClass(a);
  if (cls == 0) return;
  if (cls == 2 || cls == 3) {
    CellDisplayOut shown{};
    const uint16_t kind = CellDisplayContent(int(CellAddrSheet(a)), int(CellAddrColumn(a)), int(CellAddrRow(a)), &shown);
    if ((kind & 7) == 1) *code = uint8_t(shown.prefix) ? uint8_t(shown.prefix) : kCodeLeft;
    CellShownText(a, text, kCellTextMax);
    text[kCellTextMax] = 0;  // a text result comes whole, whatever the width
    const int n = int(std::strlen(text));
    if (n == kCellTextMax && std::strspn(text, "*") == size_t(n)) {
      // A number too wide for any width: as many stars as its column shows.
      text[w.widths[CellAddrColumn(a)]] = 0;
    }
    if ((kind & 7) != 1) {
      CellPushValueAt(a);
      long double value = 0;
      if (VsTopType() == kVsNumber && VsPopFloat10(&value) == 1) *negative = value < 0;
      else VsDropOne();
    }
    return;
  }
  char contents[kFormatBufferMax] = "";
  CellContentsTextMax(contents, a, kFormatBufferMax);
  const char* t = contents;
  *code = kCodeLeft;
  if (cls == 1 && IsLabelPrefix(uint8_t(t[0]))) *code = uint8_t(*t++);
  std::strncpy(text, t, kCellTextMax);
  text[kCellTextMax] = 0;
}

// ---------------------------------------------------------------- formatting

void RtfCharFormat(RtfWriter& w, const StyleRecord& style, int sheet, bool negative) {
  unsigned font = StyleFontId(style);
  if (font == 0) font = sheetDefaultFont(sheet);
  const FontDescription* f = fontOf(sheet, font);
  const uint8_t flags = f != nullptr ? f->style : 0;
  control(w, "f", long(font));
  RtfWrite(w, ' ', "");
  control(w, "fs", 2L * fontPoints(sheet, font));
  RtfWrite(w, ' ', "");
  const bool builtIn = font <= kFontBuiltInLast;
  if (builtIn ? (font & kFontIdBold) != 0 : (flags & kFontFlagBold) != 0) RtfWrite(w, '\\', "b");
  if (builtIn ? (font & kFontIdItalic) != 0 : (flags & kFontFlagItalic) != 0) RtfWrite(w, '\\', "i");
  if (flags & kFontFlagStrike) RtfWrite(w, '\\', "strike");
  if (flags & kFontFlagOutline) RtfWrite(w, '\\', "outl");
  if (flags & kFontFlagShadow) RtfWrite(w, '\\', "shad");
  const uint8_t underline = style.b[1];
  if (flags & kFontFlagDoubleUnderline) {
    RtfWrite(w, '\\', "uldb");
  } else if (!(underline & kUnderlineDouble)) {
    if ((flags & kFontFlagUnderline) || underline >= kUnderlineAny) RtfWrite(w, '\\', "ul");
  } else {
    RtfWrite(w, '\\', "uldb");
  }
  uint16_t colour = 0;
  int text = -1;
  if (negative) text = colourIndex(w, kNegativeColour);
  else if (fontColour(f, &colour)) text = colourIndex(w, colour);
  control(w, "cf", text < 0 ? w.defaultText : text);
  if (style.b[4] & kStyleBackgroundSet) {
    const int back = colourIndex(w, style.b[3]);
    if (back >= 0) control(w, "cb", back);
  } else if (w.sheetBackground) {
    control(w, "cb", w.defaultBackground);
  }
  RtfWrite(w, ' ', "");
}

void RtfBorder(RtfWriter& w, char side, const BorderSide& b) {
  if (b.style == 0) return;
  const char letter[2] = {side, 0};
  RtfWrite(w, '\\', "clbrdr");
  RtfWrite(w, 0, letter);
  RtfWrite(w, '\\', "brdr");
  RtfWrite(w, 0, b.style == 2 ? "db" : b.style == 3 ? "th" : (b.style >= 4 && b.style <= 8) ? "dot" : "s");
  RtfWrite(w, '\\', "brdrw");
  RtfWriteInt(w, kBorderWidth);
  if (b.colour != 0) {
    const int i = colourIndex(w, BasicColorIndex(b.colour));
    RtfWrite(w, '\\', "brdrcf");
    RtfWriteInt(w, i < 0 ? w.defaultText : i);
  }
  RtfWrite(w, ' ', "");
}

void RtfCellBorders(RtfWriter& w, const StyleRecord& style) {
  const CellBorders b = StyleBorders(style);
  RtfBorder(w, 'l', b.left);
  RtfBorder(w, 't', b.top);
  RtfBorder(w, 'r', b.right);
  RtfBorder(w, 'b', b.bottom);
}

void RtfCellShading(RtfWriter& w, const StyleRecord& style) {
  if (style.b[4] & kStylePatternSet) {
    const int i = colourIndex(w, style.b[2]);
    control(w, "clcfpat", i < 0 ? w.defaultPattern : i);
  }
  int back = -1;
  if (style.b[4] & kStyleBackgroundSet) back = colourIndex(w, style.b[3]);
  control(w, "clcbpat", back < 0 ? w.defaultBackground : back);
  const int value = kShading[style.b[4] >> kStylePatternShift];
  if (value >= 0) {
    control(w, "clshdng", value);
    return;
  }
  const bool dark = value < kDarkPattern;
  const int pattern = dark ? -(value - kDarkPattern) : -value;
  RtfWrite(w, '\\', "clbg");
  if (dark) RtfWrite(w, 0, "dk");
  RtfWrite(w, 0, kPatternNames[pattern - 1]);
  // Only the light horizontal pattern has the long name.
  if (pattern == 1 && !dark) RtfWrite(w, 0, "iz");
}

int RtfAlignment(const StyleRecord& style, int code) {
  switch ((style.b[5] >> 2) & 7) {
    case 0: break;
    case kStyleAlignRight: return kAlignRight;
    case kStyleAlignCentre: return kAlignCentre;
    case kStyleAlignLeft:
    default: return kAlignLeft;
  }
  if (code == kCodeLeft || code == '\'') return kAlignLeft;
  if (code == kCodeRight || code == '"') return kAlignRight;
  if (code == '^') return kAlignCentre;
  return kAlignNone;
}

void RtfAlignWrite(RtfWriter& w, int align, bool intbl) {
  if (align == kAlignLeft) RtfWrite(w, '\\', "ql");
  else if (align == kAlignCentre) RtfWrite(w, '\\', "qc");
  else if (align == kAlignRight) RtfWrite(w, '\\', "qr");
  if (intbl) RtfWrite(w, '\\', "intbl ");
}

void RtfParaReset(RtfWriter& w) {
  RtfWrite(w, '\\', "pard\\plain\\f1 \\fs");
  RtfWriteInt(w, 2 * kResetPoints);
  RtfWrite(w, ' ', "");
  w.namedStyle = 0;
}

// The paragraph and character formatting in front of a cell's text;
// whether it opened a group that the text closes.
bool RtfParaFormat(RtfWriter& w, int code, CellAddr a, bool negative) {
  const int sheet = int(CellAddrSheet(a));
  StyleRecord style;
  CellStyleRecordGet(sheet, CellAddrRow(a), CellAddrColumn(a), &style);
  const int align = RtfAlignment(style, code);
  uint32_t raw = 0, effective = 0;
  CellAttrWordsRead(a, 1, &raw);
  CellAttrWordsEffective(a, 1, &effective);
  const unsigned n = styleField(raw);
  const bool colouredNegative = negative && (effective & kNegativeColoured) != 0;
  if (n >= kNamedStyleFirst && n <= kNamedStyleLast) {
    const bool differs = n != w.namedStyle;
    if (differs) {
      RtfWrite(w, '\\', "pard\\plain ");
      control(w, "s", long(n));
      RtfWrite(w, ' ', "");
    }
    RtfAlignWrite(w, align, differs);
    if (differs) {
      RtfCharFormat(w, *StyleRecordById(SheetFormatTable(sheet), n), sheet, colouredNegative);
      w.namedStyle = uint16_t(n);
    } else if (align != kAlignNone) {
      // The text must not run into the alignment's control word.
      RtfWrite(w, ' ', "");
    }
    return false;
  }
  if (n == 0 && !colouredNegative && !w.sheetBackground) {
    const bool reset = w.namedStyle != 0;
    if (reset) RtfParaReset(w);
    RtfAlignWrite(w, align, reset);
    RtfWrite(w, ' ', "");
    control(w, "cf", w.defaultText);
    RtfWrite(w, ' ', "");
    return false;
  }
  const bool reset = w.namedStyle != 0;
  if (reset) RtfParaReset(w);
  RtfAlignWrite(w, align, reset);
  RtfWrite(w, '{', "");
  RtfCharFormat(w, style, sheet, colouredNegative);
  return true;
}

void RtfCell(RtfWriter& w, CellAddr a, bool textOnly) {
  // The shown text of a cell fills a whole format buffer before it is cut.
  char text[std::max(kCellTextMax + 1, kFormatBufferMax)];
  int code = 0;
  bool negative = false;
  RtfCellText(w, a, text, &code, &negative);
  char ansi[kFormatBufferMax];
  TextMbcsToAnsi(text, ansi, sizeof ansi);
  char escaped[kEscapedMax + 1];
  RtfEscapeText(ansi, escaped, sizeof escaped);
  const bool group = RtfParaFormat(w, code, a, negative);
  RtfWrite(w, 0, escaped);
  if (!textOnly) RtfWrite(w, '\\', "cell ");
  if (group) RtfWrite(w, '}', "");
}

// ---------------------------------------------------------------- tables of cells

void ColumnWidthsSlice(int sheet, unsigned firstColumn, unsigned count, uint8_t* out) {
  for (unsigned i = 0; i < count; ++i) {
    const unsigned column = firstColumn + i;
    out[i] = column < unsigned(kAttrColumns) ? uint8_t(SheetColumnWidthSum(sheet, int(column), 1)) : 0;
  }
}

void RtfRowDefinition(RtfWriter& w, int sheet, unsigned row) {
  const unsigned c0 = CellAddrColumn(w.range->start), c1 = CellAddrColumn(w.range->end);
  RtfWrite(w, '\\', "trowd ");
  control(w, "trgaph", kTableGap);
  control(w, "trleft", -kTableGap);
  control(w, "trrh", long(kRowHeightTwips) * (RowHeightGet(sheet, int(row)) & 0xFF));
  RtfWrite(w, ' ', "");
  long total = 0;
  for (unsigned c = c0; c <= c1; ++c) total += w.widths[c];
  const long unit = total == 0 ? kUnitTwipsMax : (kTableTwips / total < kUnitTwipsMax ? kTableTwips / total : kUnitTwipsMax);
  long edge = 0;
  bool merging = false;
  for (unsigned c = c0; c <= c1; ++c) {
    if (w.widths[c] == 0) continue;
    const CellAddr a = MakeCellAddr(c, unsigned(sheet), row);
    uint32_t word = 0;
    CellAttrWordsRead(a, 1, &word);
    bool merged = false;
    if (styleField(word) != 0 || w.sheetBackground) {
      StyleRecord style;
      CellStyleRecordGet(sheet, row, c, &style);
      merged = (style.b[6] & kStyleTextRange) != 0;
      if (merged) RtfWrite(w, '\\', merging ? "clmrg" : "clmgf");
      const CellBorders b = StyleBorders(style);
      if (b.left.style || b.top.style || b.right.style || b.bottom.style) RtfCellBorders(w, style);
      if ((style.b[4] & ~kStylePatternSet) || w.sheetBackground) RtfCellShading(w, style);
    }
    merging = merged;
    const long width = w.widths[c] * unit;
    edge += width < 1 ? 1 : width;
    control(w, "cellx", edge);
  }
}

void RtfRowCells(RtfWriter& w, int sheet, unsigned row) {
  const unsigned c0 = CellAddrColumn(w.range->start), c1 = CellAddrColumn(w.range->end);
  const unsigned font = sheetDefaultFont(sheet);
  RtfWrite(w, '\\', "pard \\intbl ");
  control(w, "f", long(font));
  control(w, "fs", 2L * fontPoints(sheet, font));
  RtfWrite(w, 0, "\r\n");
  for (unsigned c = c0; c <= c1; ++c) {
    if (w.widths[c] == 0) continue;
    const CellAddr a = MakeCellAddr(c, unsigned(sheet), row);
    uint32_t word = 0;
    CellAttrWordsRead(a, 1, &word);
    if (CellContentClass(a) == 0 && styleField(word) == 0 && w.namedStyle == 0 && !w.sheetBackground) {
      RtfWrite(w, '\\', "qr ");
      control(w, "cf", w.defaultText);
      RtfWrite(w, ' ', "\\cell ");
    } else {
      RtfCell(w, a, false);
      RtfWrite(w, 0, "\r\n");
    }
  }
  RtfWrite(w, '\\', "pard \\intbl \\row ");
  RtfWrite(w, 0, "\r\n");
}

void RtfSheetRows(RtfWriter& w, int sheet) {
  const unsigned c0 = CellAddrColumn(w.range->start), c1 = CellAddrColumn(w.range->end);
  std::memset(w.widths, 0, sizeof w.widths);
  ColumnWidthsSlice(sheet, c0, c1 - c0 + 1, w.widths + c0);
  for (unsigned row = CellAddrRow(w.range->start); row <= CellAddrRow(w.range->end); ++row) {
    RtfRowDefinition(w, sheet, row);
    RtfRowCells(w, sheet, row);
  }
  RtfWrite(w, 0, "\r\n");
}

namespace {

void sheetDefaults(RtfWriter& w, int sheet) {
  const int text = colourIndex(w, sheetColour(sheet, 0));
  bool own = false;
  const int back = colourIndex(w, sheetColour(sheet, 1, &own));
  w.defaultText = int16_t(text < 0 ? 0 : text);
  w.defaultBackground = int16_t(back < 0 ? 1 : back);
  w.sheetBackground = own ? 1 : 0;
  w.defaultPattern = 0;
}

}  // namespace

void RtfSheets(RtfWriter& w) {
  const RangeDesc& r = *w.range;
  const unsigned s0 = CellAddrSheet(r.start), s1 = CellAddrSheet(r.end);
  if (r.start == r.end) {
    sheetDefaults(w, int(s0));
    std::memset(w.widths, 0, sizeof w.widths);
    ColumnWidthsSlice(int(s0), CellAddrColumn(r.start), 1, w.widths + CellAddrColumn(r.start));
    RtfCell(w, r.start, true);
    return;
  }
  RtfWrite(w, '\\', "sectd \\linex0\\endnhere ");
  for (unsigned s = s0; s <= s1; ++s) {
    if (s > s0) RtfWrite(w, '\\', "pard  \\page ");
    sheetDefaults(w, int(s));
    RtfSheetRows(w, int(s));
  }
}

int RtfRender(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  if (!RangeIsPlain(c->range)) return kXmsgObjectCopy;  // the document is made from the range itself
  MemoryOps* ops = c->memory;
  auto* block = static_cast<char*>(ops->alloc(ops, kRtfBlockStep));
  if (block == nullptr) {
    ops->free(ops);
    return kXmsgNoMemory;
  }
  RangeDesc range;
  CopyRangeTrim(c->range, &range, 2, 0);
  uint16_t tables[2 * kTableEntries];
  uint16_t error = 0;
  RtfWriter w{};
  w.context = c;
  w.tables = tables;
  w.start = w.pos = block;
  w.end = block + kRtfBlockStep;
  w.error = &error;
  w.range = &range;
  const int remembered = WorkSheetNumber();
  WorkSheetSelect(int(CellAddrSheet(range.start)));
  RtfWrite(w, '{', "\\rtf1\\ansi ");
  RtfHeader(w);
  RtfWrite(w, 0, "\r\n\\widowctrl\\ftnbj ");
  RtfSheets(w);
  RtfWrite(w, '}', "");
  put(w, 0);
  WorkSheetSelect(remembered);
  if (error) {
    ops->free(ops);
    return kXmsgOutputNotGrown;
  }
  const uint32_t length = uint32_t(w.pos - w.start);
  if (length < uint32_t(w.end - w.start) && ops->realloc(ops, length) == nullptr) {
    ops->free(ops);
    return kXmsgOutputNotGrown;
  }
  // Detaching unlocks the block.
  c->produced = ops->detach(ops);
  return 0;
}
