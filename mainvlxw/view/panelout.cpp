// Control-panel output: the classic panel's text, written at a pixel column
// of a line, coloured and filled by character class, or captured into a
// buffer (the panel's cell description is captured this way).
#include "panelout.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "devops.h"
#include "numfmt.h"
#include "redisplay.h"
#include "ritext.h"
#include "shell.h"
#include "valstack.h"
#include "view.h"
#include "viewstate.h"

namespace {

// Column in device units and line in text lines, where the next run goes; writeRun moves the
// column on by each run's measured width, so successive writes join up.
PanelPosition g_pos{0, 0};
// Next free byte of the capture buffer, null while output goes to the panel; g_captureEnd is one
// past the buffer's last byte.
char* g_capture = nullptr;
char* g_captureEnd = nullptr;
int g_colour = 0;
int g_fill = kPanelFillBackground;
// Set by drawn text and by a clear, reset by PanelOutputShow; captured text leaves it alone.
bool g_pending = false;
// Null selects kClassicOps. Only the pointer is kept, so an installed table has to outlive its
// use.
const PanelOutputOps* g_ops = nullptr;
// Class 0 is plain text, class 1 highlighted (the mode, a highlighted
// choice); the others start plain.
uint8_t g_classAttr[kPanelClassCount] = {0x00, 0x08};

// ------------------------------------------------ the classic window's routines
ClassicScreenRec* screen() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  // A record without a device context counts as no window: the routines below then draw nothing
  // and measure 0.
  return s && s->dc ? s : nullptr;
}
int cellHeight(const ClassicScreenRec* s) { return s->cellHeight > 0 ? s->cellHeight : 16; }
int cellWidth(const ClassicScreenRec* s) { return s->cellWidth > 0 ? s->cellWidth : 8; }
COLORREF g_screenText = RGB(0, 0, 0);
constexpr COLORREF kPanelBackground = RGB(255, 255, 255);

void screenColour(int colour) { g_screenText = LineColorRgb(colour & 7); }
void screenFill(int column, int line, int width, int mode) {
  ClassicScreenRec* s = screen();
  if (!s || width <= 0 || mode >= kPanelFillNone) return;
  const int h = cellHeight(s);
  RECT r{static_cast<int16_t>(column), static_cast<int16_t>(line * h), static_cast<int16_t>(column + width),
         static_cast<int16_t>((line + 1) * h)};
  // A highlighted run is filled with the text colour and its characters drawn in the background
  // colour, so the two swap.
  HBRUSH b = CreateSolidBrush(mode == kPanelFillHighlight ? g_screenText : kPanelBackground);
  FillRect(s->dc, &r, b);
  DeleteObject(b);
}
void screenText(int column, int line, const char* text, int length) {
  ClassicScreenRec* s = screen();
  if (!s || length <= 0) return;
  // The fill mode comes from g_fill, not from an argument: applyAttr has to run before the text is
  // drawn.
  const bool highlight = g_fill == kPanelFillHighlight;
  SetBkMode(s->dc, TRANSPARENT);
  SetTextColor(s->dc, highlight ? kPanelBackground : g_screenText);
  TextOut(s->dc, column, line * cellHeight(s), text, length);
  // The character grid mirrors what is on the screen for the classic
  // screen's readers.
  if (s->cells && s->columns > 0 && line >= 0 && line < s->lines) {
    // The grid takes one character per cell whatever the measured widths: at cell width 8, a run
    // at column 24 starts in cell 3.
    const int first = column / cellWidth(s);
    for (int i = 0; i < length && first + i < s->columns; ++i)
      if (first + i >= 0) s->cells[line * s->columns + first + i] = text[i];
  }
}
int screenMeasure(const char* text, int length) {
  ClassicScreenRec* s = screen();
  if (!s) return 0;
  if (length <= 0) return 0;
  SIZE size{};
  GetTextExtentPoint(s->dc, text, length, &size);
  return size.cx;
}
void screenClear(int firstLine, int count) {
  ClassicScreenRec* s = screen();
  if (!s || count <= 0) return;
  const int h = cellHeight(s);
  RECT client{};
  GetClientRect(s->window, &client);
  RECT r{0, static_cast<int16_t>(firstLine * h), client.right, static_cast<int16_t>((firstLine + count) * h)};
  HBRUSH b = CreateSolidBrush(kPanelBackground);
  FillRect(s->dc, &r, b);
  DeleteObject(b);
  // The grid is blanked along with the pixels, or its readers would still find the erased text.
  if (s->cells && s->columns > 0)
    for (int l = std::max(0, firstLine); l < std::min<int>(s->lines, firstLine + count); ++l)
      std::memset(s->cells + l * s->columns, ' ', static_cast<size_t>(s->columns));
}

// Inverting the same cells a second time restores them; the character grid is not touched.
void screenInvert(int column, int line, int width) {
  ClassicScreenRec* s = screen();
  if (!s || width <= 0) return;
  const int h = cellHeight(s);
  RECT r{static_cast<int16_t>(column), static_cast<int16_t>(line * h), static_cast<int16_t>(column + width),
         static_cast<int16_t>((line + 1) * h)};
  InvertRect(s->dc, &r);
}

// The window's own device context draws at once: nothing to begin, show or
// move to.
const PanelOutputOps kClassicOps{screenColour, screenFill, screenText, screenMeasure, nullptr, nullptr, nullptr,
                                 screenClear,  screenInvert};

const PanelOutputOps& ops() { return g_ops ? *g_ops : kClassicOps; }

// Bits 0 to 2 are the colour, bits 3 and 4 the fill mode: 0x08 gives colour 0 and fill mode 1.
// Both stay in force for later runs until the next call.
void applyAttr(uint8_t attr) {
  g_colour = attr & 7;
  g_fill = (attr >> 3) & 3;
  if (ops().colourSet) ops().colourSet(g_colour);
}

// The text at the position in the current colour and fill mode.
void writeRun(const char* text, int length) {
  if (length <= 0) return;
  if (g_capture) {
    // One byte is held back for the terminator: an empty 10-byte buffer takes 9 characters, and
    // what follows is dropped.
    const int room = static_cast<int>(g_captureEnd - g_capture) - 1;
    const int n = std::clamp(length, 0, std::max(0, room));
    std::memcpy(g_capture, text, static_cast<size_t>(n));
    g_capture += n;
    *g_capture = 0;
    return;
  }
  const PanelOutputOps& o = ops();
  // Measured first, as the fill needs the width; the fill precedes the text because it would
  // otherwise paint over it.
  const int width = o.measure ? o.measure(text, length) : 0;
  if (o.fill) o.fill(g_pos.column, g_pos.line, width, g_fill);
  if (o.textRun) o.textRun(g_pos.column, g_pos.line, text, length);
  g_pos.column = static_cast<int16_t>(g_pos.column + width);
  g_pending = true;
}

void moveTo(int column, int line) {
  g_pos.column = static_cast<int16_t>(column);
  g_pos.line = static_cast<int16_t>(line);
  // During a capture only the stored position changes, so captured runs follow one another without
  // regard to column or line.
  if (!g_capture && ops().moveTo) ops().moveTo(column, line);
}

}  // namespace

const PanelOutputOps* PanelOutputOpsGet() { return &ops(); }
void PanelOutputOpsSet(const PanelOutputOps* table) { g_ops = table; }
const PanelOutputOps* ClassicPanelOps() { return &kClassicOps; }

uint8_t PanelClassAttr(int cls) { return cls >= 0 && cls < kPanelClassCount ? g_classAttr[cls] : 0; }
void PanelClassAttrSet(int cls, uint8_t attr) {
  // The mask keeps just the five bits that applyAttr reads.
  if (cls >= 0 && cls < kPanelClassCount) g_classAttr[cls] = static_cast<uint8_t>(attr & 0x1F);
}

PanelPosition PanelPositionGet() { return g_pos; }

// A null buffer or a size below 1 ends the capture. The buffer stays the caller's and must live
// until then.
void PanelCaptureSet(char* buffer, int size) {
  if (!buffer || size <= 0) {
    g_capture = g_captureEnd = nullptr;
    return;
  }
  g_capture = buffer;
  g_captureEnd = buffer + size;
  *g_capture = 0;
}
// Points at the terminator, so its distance from the buffer's start is the length captured so far.
char* PanelCaptureCursor() { return g_capture; }

void PanelNumberWrite(double value) {
  char buffer[kFormatBufferMax];
  VsPushFloat8(&value);
  int16_t length = 0, offset = 0;
  FormatValueArgs args{&length, &offset, CharScreenMeasure(), buffer, 20, 20, 0, nullptr, 0, 0,
                       kNumFmtGeneral, 0, 0};
  FormatValueText(&args);
  // The clamp keeps the terminator inside the buffer whatever length comes back.
  const int n = std::clamp<int>(length, 0, kFormatBufferMax - 1);
  buffer[n] = 0;
  // Leading blanks are skipped, so a padded "  12.5" is written as "12.5".
  const char* first = buffer;
  while (*first == ' ') ++first;
  writeRun(first, static_cast<int>(std::strlen(first)));
}

// The position is left at the end of the text and the class stays in force, so PanelTextPut and
// PanelCharPut can continue the line.
void PanelTextWriteClass(int column, int line, int cls, const char* text) {
  if (!text) return;
  moveTo(column, line);
  applyAttr(PanelClassAttr(cls));
  writeRun(text, static_cast<int>(std::strlen(text)));
}

void PanelCharPut(char c) { writeRun(&c, 1); }

void PanelTextPut(const char* text) {
  if (text) writeRun(text, static_cast<int>(std::strlen(text)));
}

void PanelCharRepeat(char c, int n) {
  // In runs, so that a long repeat is measured and drawn a run at a time.
  char run[64];
  std::memset(run, static_cast<unsigned char>(c), sizeof run);
  // A count of 150 goes out as 64, 64 and 22; zero or less writes nothing.
  while (n > 0) {
    const int k = std::min(n, static_cast<int>(sizeof run));
    writeRun(run, k);
    n -= k;
  }
}

// Each pair is a character and then its class, and count is in pairs, not bytes. Neighbours of one
// class go out together: A0 B0 C1 is written as "AB", then "C". A stretch over 256 characters is
// split and carries on at the advanced position.
void PanelRunsWrite(int column, int line, const uint8_t* pairs, int count) {
  if (!pairs || count <= 0) return;
  moveTo(column, line);
  char run[256];
  int i = 0;
  while (i < count) {
    const uint8_t cls = pairs[2 * i + 1];
    int n = 0;
    while (i < count && pairs[2 * i + 1] == cls && n < static_cast<int>(sizeof run)) run[n++] = static_cast<char>(pairs[2 * i++]);
    applyAttr(PanelClassAttr(cls));
    writeRun(run, n);
  }
}

void PanelOutputShow() {
  if (ops().end) ops().end();
  g_pending = false;
}
int PanelOutputPending() { return g_pending ? 1 : 0; }

int PanelFreeTest() { return (DisplayStateBytes()[1] & kState1PanelTaken) ? 0 : 1; }

// Returns 1 only when the lines were cleared; a refused clear leaves position and pending state as
// they were.
int PanelOutputClear(int first, int count) {
  if (count <= 0 || first < 0) return 0;
  if (first <= 2) {
    // The request flag is dropped before the tests, so it is gone even when the clear is then
    // refused.
    DisplayStateBytes()[2] = static_cast<uint8_t>(DisplayStateBytes()[2] & ~kState2ClearPanel);
    if (PointingDialogGet() || !PanelFreeTest()) return 0;
  } else if (!PanelFreeTest()) {
    return 0;
  }
  if (ops().clearLines) ops().clearLines(first, count);
  // Writing resumes at the start of the first cleared line.
  g_pos.column = 0;
  g_pos.line = static_cast<int16_t>(first);
  g_pending = true;
  return 1;
}

// 1 means that a capture is on, not that the whole text fitted.
int PanelCaptureAppend(const char* text, int length) {
  if (!g_capture) return 0;
  writeRun(text, length);
  return 1;
}
