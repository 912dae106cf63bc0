// Cell text output: the one routine through which the cell painter, the
// frame painter and the chart and drawing layers draw a text. The text is
// placed by a horizontal and a vertical mode, drawn in a font number with
// its variant, and may carry attribute codes (font slots, bold, italic,
// colours, underline kinds, superscript and subscript, line breaks and a
// back-step) inside the program's multi-byte characters.
#pragma once
#include <win/gdi.h>

#include <cstdint>

// Horizontal modes (x is the start point, w the width).
constexpr int16_t kTextLeft = 0;          // starts at x
constexpr int16_t kTextCentreOn = 1;        // centred on x
constexpr int16_t kTextEndsAt = 2;         // ends at x less the font's overhang
constexpr int16_t kTextJustify = 3;       // starts at x, blanks spread across w
constexpr int16_t kTextLeftB = 4;       // the ink starts at x
constexpr int16_t kTextEndsAtB = 5;      // ends at x
constexpr int16_t kTextCentreIn = 6;      // centred within [x, x + w] when narrower
constexpr int16_t kTextRightIn = 7;       // right within [x, x + w] when narrower
constexpr int16_t kTextRepeat = 8;        // repeated from x: w / width + 1 copies
constexpr int16_t kTextNumberRight = 9;   // numbers: a row of '*' when they do not fit
constexpr int16_t kTextNumberLeft = 10;
constexpr int16_t kTextNumberCentre = 11;
// Vertical modes: where y lies on the text.
constexpr int16_t kTextTop = 0, kTextMiddle = 1, kTextBaseline = 2, kTextBottom = 3, kTextInkTop = 4,
                  kTextInkBottom = 5, kTextInkMiddle = 6;
// Attribute bits of a request.
constexpr uint16_t kTextUnderlineMask = 0x07;
constexpr uint16_t kTextBold = 0x08;    // fonts below 32
constexpr uint16_t kTextItalic = 0x10;  // fonts below 32
constexpr uint16_t kTextWrap = 0x40;
// Characters of group 1 that are controls inside a text.
constexpr uint8_t kTextGroupControls = 0x01;
constexpr uint8_t kTextCtlIgnored = 0x14, kTextCtlBackStep = 0x1B, kTextCtlAttributes = 0x1E,
                  kTextCtlRunEnd = 0x1F;

// TextOutRequest: one text to draw. A negative font is a built-in stock font
// (-1 the system font, -2 the fixed system font).
struct TextOutRequest {
  int16_t font;
  int16_t x, y;
  uint16_t colour;  // palette index
  int16_t mode;     // horizontal mode
  int16_t width;
  int16_t valign;   // vertical mode
  uint16_t attrs;
  const char* text;
};

// CellTextOut: draws a text through the device table in place. Plain
// one-byte texts in the current font and colour take a fast path straight to
// ExtTextOut; everything else goes to entry 20 of the table (TextRender on
// the direct table, a text record on the recording one). Answers what the
// entry answered (0 on the fast path).
int CellTextOut(int16_t font, int16_t x, int16_t y, uint16_t colour, int16_t mode, int16_t width, int16_t valign,
                uint16_t attrs, const char* text);
// CellTextColourForget: the next text sets its colour again (each pane paint
// starts with it, since other drawing may have changed the text colour).
void CellTextColourForget();

// TextLayoutInfo: where TextLayout places a text.
struct TextLayoutInfo {
  int16_t mode;          // the mode drawn (number modes that do not fit become 8)
  const char* text;      // the text drawn ("*" for such numbers)
  int16_t width;         // the text's width o
  int16_t offset;        // added to x
  int16_t perBlank;      // justification: added at each blank
  int16_t perGap;        // justification: added at each gap between words
  int16_t gapRemainder;  // the first gaps take one more
  int16_t repeat;        // copies drawn (1 outside mode 8)
  int16_t blanks, words, lines;
  int16_t ascent, height, lineHeight;
  int16_t inkTop, inkBottom;  // relative to the baseline
};
// TextLayout: measures the text (wrapping at blanks when asked) in the font
// and computes the placement above; the font stays selected.
void TextLayout(int16_t font, int16_t mode, int16_t width, const char* text, bool wrap, TextLayoutInfo* out);
// TextRender: the full renderer of a request (font per run, colour,
// underline, justification, wrapping, repeating). Always 0.
int TextRender(const TextOutRequest* request);
// TextRunOut: ExtTextOut of one run with the clip rectangle (inclusive
// device corners, or null); on a printer the pending page clip is applied
// first, and a run wholly left or right of the clip is skipped.
int TextRunOut(int x, int y, UINT options, const int16_t* clip, const char* text, int count, const int16_t* advances);
// TextUnderlineThickness: 1 up to 17 points, else (size + 8) / 16.
int TextUnderlineThickness(int points);
// TextAttrColour: the palette index of a 'c' colour value (2-7), or -1 for
// the cell's own colour.
int TextAttrColour(int value);

// TextCharCount: the characters of a multi-byte text: a byte of 32 or above
// counts one, a byte 1-15 or 24-31 with the byte after it one, a byte 16-23
// with the two after it one when the first of them repeats that byte, else
// two; a NUL ends the count, also inside a sequence. Null counts 0.
int TextCharCount(const char* text);
// TextCharCountOf: the same for a message number (its text) or a text.
int TextCharCountOf(uint16_t message);
