// Measuring a text in a cell font, with the attribute codes it carries, and
// breaking it into lines; the angle routines of rotated text.
#include <win/gdi.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "attrstore.h"
#include "cellmetrics.h"
#include "devops.h"
#include "fonttable.h"
#include "mbcs.h"

namespace {

constexpr uint8_t kGroupControls = 0x01;
constexpr uint8_t kCtlIgnored = 0x14, kCtlBackStep = 0x1B, kCtlAttributes = 0x1E, kCtlRunEnd = 0x1F;
constexpr int kBreakTable = 512;

// The running state of one text. Ascent, descent and height only grow, so they end as the largest
// of all fonts the text selected, while font and attrs describe the current run.
struct Measurer {
  int16_t font = 0;
  uint8_t attrs = 0;  // bold and italic overrides of the run
  int ascent = 0, descent = 0, height = 0;
  int16_t cellFont = 0;

  void select() {
    CellFontMetrics m{};
    CellFontSelect(font, &m, attrs);
    TEXTMETRIC tm{};
    if (Device().dc && GetTextMetrics(Device().dc, &tm)) {
      ascent = std::max(ascent, int(tm.tmAscent));
      descent = std::max(descent, int(tm.tmDescent));
      height = std::max(height, int(tm.tmHeight + tm.tmExternalLeading));
    }
  }
  // The width comes from the font now selected in the device context, so select() has to follow
  // each change of font or attrs. Without a context every character measures zero.
  int advance(uint8_t ch) {
    if (!Device().dc) return 0;
    int w = 0;
    if (!GetCharWidth(Device().dc, ch, ch, &w)) return 0;
    return w;
  }
};

// Reads one attribute sequence (after 0x01 0x1E): '-', digits, a letter.
const uint8_t* attributeSequence(const uint8_t* p, Measurer& m) {
  bool negative = false, digits = false;
  int value = 0;
  if (*p == '-') negative = true, ++p;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0'), digits = true;
  // A letter without digits counts as 1, so a bare b turns bold on and 0b turns it off.
  if (!digits) value = 1;
  if (negative) value = -value;
  uint8_t letter = *p;
  // A byte that cannot be a letter is left unread and is measured by the caller as text; this also
  // keeps the pointer from passing the closing zero.
  if (letter < 0x21 || letter > 0x7F) return p;
  ++p;
  if (letter == 'b') {
    m.attrs = uint8_t(value ? (m.attrs | kFontBold) : (m.attrs & ~kFontBold));
    m.select();
  } else if (letter == 'i') {
    m.attrs = uint8_t(value ? (m.attrs | kFontItalic) : (m.attrs & ~kFontItalic));
    m.select();
  } else if (letter >= '@' && letter <= 'H') {
    // Without digits the letter itself picks the slot: C gives slot 3 and font 2, while 5A gives
    // slot 5 and font 4. Slot 0 returns to the cell's own font.
    int slot = digits ? value : letter - '@';
    slot = std::clamp(slot, 0, 8);
    m.font = slot == 0 ? m.cellFont : int16_t(slot - 1);
    m.select();
  }
  return p;
}

// The measure itself; `turn` gives a rotated font the turned extent.
int measureText(int16_t font, MeasureInfo* info, LineMetrics* lm, const char* text, int limit, bool wrap, bool turn);

}  // namespace

// Gives the one byte whose width stands for a character. Three-byte characters measure as the
// placeholder. A result of 0, possible for a symbol font, makes the measure skip the character.
uint8_t TextCharByte(int16_t font, const uint8_t* bytes, int length) {
  constexpr uint8_t kPlaceholder = '?';
  constexpr uint8_t kSymbolCharset = 2;
  if (!bytes || length < 1 || length > 2) return kPlaceholder;
  const uint32_t code = length == 1 ? bytes[0] : (uint32_t(bytes[0]) << 8) | bytes[1];
  if (code < 0x80) return uint8_t(code);
  const FontDescription* r = font >= 0 ? FontRecordById(font) : nullptr;
  if (!r) {
    if (length == 1) return bytes[0];
    return bytes[1] >= 0x80 ? bytes[1] : kPlaceholder;
  }
  if (r->charSet == kSymbolCharset) return code <= 0x1FF ? uint8_t(code & 0xFF) : 0;
  char in[4] = {};
  char out[8] = {};
  std::memcpy(in, bytes, size_t(length));
  TextMbcsToAnsi(in, out, sizeof out);
  const size_t n = std::strlen(out);
  if (n == 0) return kPlaceholder;
  return uint8_t(out[n - 1]);
}

int TextWrapMeasure(int16_t font, MeasureInfo* info, LineMetrics* lm, const char* text, int limit, bool wrap) {
  return measureText(font, info, lm, text, limit, wrap, true);
}

namespace {

int measureText(int16_t font, MeasureInfo* info, LineMetrics* lm, const char* text, int limit, bool wrap, bool turn) {
  LineMetrics out{};
  Measurer m;
  m.font = font;
  m.cellFont = font;
  const FontDescription* rec = FontRecordById(font);
  if (rec) {
    m.attrs = uint8_t(rec->style & (kFontBold | kFontItalic));
    if (rec->flags & kFontLayoutWrap) wrap = true;
  }
  m.select();
  if (info) std::memset(info->breaks, 0, sizeof info->breaks);
  // This follows the test of the font's own wrap flag, so a text without a limit is never wrapped,
  // whatever the font asks for.
  if (limit <= 0) wrap = false;

  int line = 0, widest = 0, lines = 1, words = 0;
  int lastBlankEnd = -1;  // width of the line through its last blank
  int lastBlankBefore = 0;
  int lastAdvance = 0, index = 0, lastBlankIndex = 0;
  bool inWord = false, sawParen = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text ? text : "");
  while (*p) {
    uint8_t b = *p;
    uint8_t ch;
    if (b < 32) {
      if (b == kGroupControls && p[1]) {
        uint8_t c2 = p[1];
        p += 2;
        if (c2 == kCtlIgnored) continue;
        if (c2 == kCtlBackStep) {
          // Takes the last character's width back out of the line, once, since lastAdvance is then
          // zero. NumberDraw appends this code after a closing parenthesis.
          line -= lastAdvance;
          lastAdvance = 0;
          continue;
        }
        if (c2 == kCtlAttributes) {
          p = attributeSequence(p, m);
          continue;
        }
        if (c2 == kCtlRunEnd) {
          m.font = m.cellFont;
          m.attrs = rec ? uint8_t(rec->style & (kFontBold | kFontItalic)) : 0;
          m.select();
          continue;
        }
        ch = TextCharByte(m.font, p - 2, 2);
      } else {
        const uint8_t* at = p;
        int len = (b >= 16 && b <= 23) ? 3 : 2;
        int k = 0;
        for (; k < len && *p; ++k) ++p;
        if (k < len) break;  // a cut character measures nothing more
        ch = TextCharByte(m.font, at, len);
      }
      if (ch == 0) continue;  // drawn as nothing
    } else {
      ch = b >= 0x80 ? TextCharByte(m.font, p, 1) : b;
      ++p;
      if (ch == 0) continue;
    }
    int adv = m.advance(ch);
    if (ch == ')') {
      out.parenWidth = int16_t(adv);
      sawParen = true;
    }
    if (limit > 0 && line + adv > limit) {
      if (!wrap) break;
      // The line breaks at its last blank, and what follows the blank moves down. With a limit of
      // 50 and characters 10 wide, "abc defg" overflows at e: the first line counts 30, line
      // becomes 50 - 40 = 10, and breaks[3] marks the blank.
      if (lastBlankEnd > 0) {
        widest = std::max(widest, lastBlankBefore);
        line -= lastBlankEnd;
        if (info && lastBlankIndex < kBreakTable) info->breaks[lastBlankIndex] = 1;
      } else {
        // A word longer than the line is cut before the current character, and the mark goes on
        // the character before it. Indices count measured characters, not bytes.
        widest = std::max(widest, line);
        line = 0;
        if (info && index > 0 && index - 1 < kBreakTable) info->breaks[index - 1] = 1;
      }
      ++lines;
      lastBlankEnd = -1;
    }
    if (ch == ' ') {
      ++out.blanks;
      out.blankWidth = int16_t(out.blankWidth + adv);
      lastBlankBefore = line;
      lastBlankEnd = line + adv;
      lastBlankIndex = index;
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
    line += adv;
    lastAdvance = adv;
    ++index;
    ++out.chars;
  }
  widest = std::max(widest, line);
  if (!sawParen) out.parenWidth = int16_t(m.advance('0'));
  // Without wrapping this field carries the number of words instead of lines.
  out.lines = int16_t(wrap ? lines : words);
  out.left = 0;
  out.top = int16_t(-m.ascent);
  out.right = int16_t(widest);
  // Top and bottom are relative to the first baseline. Three lines of height 16 with a descent of
  // 4 give a bottom of 36.
  out.bottom = int16_t(wrap ? (lines - 1) * m.height + m.descent : m.descent);
  if (turn && rec && rec->escapement) {
    // Escapement is in tenths of a degree. A text 100 wide and 20 high turned by 900 gets a box 20
    // wide and 100 high, and the turned width is also what is returned.
    double a = rec->escapement * 3.14159265358979323846 / 1800.0;
    double w = widest, h = m.ascent + m.descent;
    double rw = std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a));
    double rh = std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a));
    out.right = int16_t(std::lround(rw));
    out.bottom = int16_t(std::lround(rh) - m.ascent);
    widest = out.right;
  }
  if (info) {
    info->font = font;
    info->ascent = int16_t(m.ascent);
    info->lineHeight = int16_t(m.height);
  }
  if (lm) *lm = out;
  return widest;
}

}  // namespace

int BaselineOffset(int kind, int rowHeight, int baseline, int fontHeight, int ascent) {
  int v = kind == 0 ? baseline - ascent : kind == 1 ? (rowHeight - fontHeight) / 2 : 0;
  return v - 1;
}

int AngleOfVector(int x, int y) {
  if (x == 0 && y == 0) return 0;
  double deg = std::atan2(double(y), double(x)) * 1800.0 / 3.14159265358979323846;
  int a = int(std::lround(deg));
  a %= 3600;
  // Brings the angle into 0 to 3599; the vector (0, -1) gives -900 and so 2700.
  if (a < 0) a += 3600;
  return a;
}

int LengthTimesSine(int angle, int length) {
  return int(std::lround(length * std::sin(angle * 3.14159265358979323846 / 1800.0)));
}

int LengthTimesCosine(int angle, int length) {
  return int(std::lround(length * std::cos(angle * 3.14159265358979323846 / 1800.0)));
}

int StyleFontNumber(const StyleRecord& style) { return int(StyleFontId(style)); }

int CellTextWidth(CellAddr cell, const char* text, int limit) {
  StyleRecord style;
  CellStyleRecordGet(int(CellAddrSheet(cell)), CellAddrRow(cell), CellAddrColumn(cell), &style);
  int16_t font = int16_t(StyleFontNumber(style));
  // The text's own length along its line, then the part of it across.
  int w = measureText(font, nullptr, nullptr, text, limit, false, false);
  const FontDescription* r = FontRecordById(font);
  // The measure was asked not to turn the extent, because the sine is applied here; turning it
  // there too would count the angle twice.
  if (r && r->escapement != 0) w = LengthTimesSine(r->escapement, w);
  return w;
}
