// The classic character screen over the classic window: the screen-writing
// code's table of operations, drawing character cells with colour
// attributes into the window's device context and keeping the grid's
// attribute bytes as they are shown. The colours are chosen once, when the
// screen opens, by what the display can show.
#include "charscreen.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "drawobj.h"
#include "mbcs.h"
#include "shell.h"
#include "view.h"

namespace {

// Draws a grid of character cells into a window's device context and keeps an attribute byte for
// each cell, with the background in the low four bits and the foreground in the high four.
// ScreenOpen has to run first, because it fills the colour tables and creates the brushes. A
// drawing call starts at the cursor, fetches the window's record through drawable(), cuts its
// block to the grid, lifts the caret if it is in the way, draws, and updates the attribute bytes.
// g_screen holds the state between calls, and callers reach the functions through
// ScreenOperationsTable.
constexpr uint16_t kServiceScreenRecord = 9;
constexpr uint16_t kViewRepaintClassic = 21;
constexpr uint16_t kInfoKind = 37;
// The normal backgrounds come first, the second set from index kScreenColours on.
constexpr int kBrushes = 2 * kScreenColours;

// PALETTERGB asks for the nearest entry of the logical palette on displays that use one.
constexpr COLORREF Pal(BYTE r, BYTE g, BYTE b) { return PALETTERGB(r, g, b); }
constexpr COLORREF kWhite = Pal(255, 255, 255), kBlack = Pal(0, 0, 0), kCyan = Pal(0, 255, 255),
                   kBlue = Pal(0, 0, 255), kRed = Pal(255, 0, 0), kGreen = Pal(0, 255, 0),
                   kOrange = Pal(255, 128, 0), kYellow = Pal(255, 255, 0), kLightGrey = Pal(192, 192, 192),
                   kGrey = Pal(128, 128, 128);

// Colour displays.
constexpr COLORREF kColourBackgrounds[kScreenColours] = {kWhite, kCyan, kBlue, kRed};
constexpr COLORREF kColourSecondSet[kScreenColours] = {kWhite, kLightGrey, kGrey, kRed};
// A row is a background and a column a foreground. On red, the last row, the places that are red
// elsewhere hold grey and white, since red text would vanish there.
constexpr COLORREF kColourForegrounds[kScreenColours][kScreenForegrounds] = {
    {kBlack, kBlue, kGreen, kOrange, kRed, kBlue, kRed, kYellow},
    {kBlack, kGreen, kBlue, kOrange, kRed, kGreen, kRed, kYellow},
    {kWhite, kCyan, kGreen, kOrange, kRed, kCyan, kRed, kYellow},
    {kBlack, kBlue, kGreen, kOrange, kGrey, kBlue, kWhite, kYellow},
};
// Displays of fewer than four colours.
constexpr COLORREF kMonoBackgrounds[kScreenColours] = {kWhite, kBlack, kBlack, kBlack};
constexpr COLORREF kMonoSecondSet[kScreenColours] = {kWhite, kBlack, kWhite, kBlack};

// The brushes belong to this state and are deleted here; the record is borrowed from the interface
// layer and is only forgotten on closing.
struct Screen {
  ClassicScreenRec* record = nullptr;
  bool monochrome = false;
  DWORD rop = SRCCOPY;
  COLORREF backgrounds[kScreenColours] = {};
  COLORREF foregrounds[kScreenColours][kScreenForegrounds] = {};
  HBRUSH brushes[kBrushes] = {};
  int dpiX = 96, dpiY = 96;
  int column = 0, row = 0;
  // The caret.
  bool caretShown = false;
  int caretShape = kCaretUnderline;
  // In pixels, and meaningful only while caretShown is set. It stays where the caret was drawn
  // even when the cursor moves on.
  RECT caretRect{};
} g_screen;

// The classic window's screen record, as the interface layer gives it.
ClassicScreenRec* recordAsked() {
  return reinterpret_cast<ClassicScreenRec*>(UiService(kServiceScreenRecord, 0, nullptr));
}

// The record while it can be drawn into: a device context and an
// attribute buffer (the window laid out).
ClassicScreenRec* drawable() {
  ClassicScreenRec* s = g_screen.record;
  // A null record is asked for again at each call, while one that was found is kept until the
  // screen is opened or closed. Its fields are tested anew each time, so drawing does nothing
  // until the window is laid out.
  if (!s) s = g_screen.record = recordAsked();
  return s && s->dc && s->attrs && s->columns > 0 && s->lines > 0 ? s : nullptr;
}

// The fallback sizes also keep CaretShape from dividing by zero.
int cellW(const ClassicScreenRec* s) { return s->cellWidth > 0 ? s->cellWidth : 8; }
int cellH(const ClassicScreenRec* s) { return s->cellHeight > 0 ? s->cellHeight : 16; }

// The remainder keeps the table index in range: with four backgrounds and eight foregrounds, 0x9E
// gives background 14 % 4 = 2 and foreground 9 % 8 = 1.
int bgOf(uint8_t attr) { return (attr & 0x0F) % kScreenColours; }
int fgOf(uint8_t attr) { return (attr >> 4) % kScreenForegrounds; }

// A block of cells from (column, row), cut to the grid; false when nothing
// of it is on the grid.
struct Block {
  int column, row, columns, rows;
};
bool clip(const ClassicScreenRec* s, int column, int row, int columns, int rows, Block* out) {
  // A block of 5 columns at column -2 becomes columns 0 to 2: left is 0, right is -2 + 5 = 3. When
  // nothing is left, the output is not written.
  const int left = std::max(0, column), top = std::max(0, row);
  const int right = std::min<int>(s->columns, column + columns), bottom = std::min<int>(s->lines, row + rows);
  if (left >= right || top >= bottom) return false;
  *out = Block{left, top, right - left, bottom - top};
  return true;
}

RECT pixels(const ClassicScreenRec* s, const Block& b) {
  const int w = cellW(s), h = cellH(s);
  // Right and bottom are exclusive: 3 columns from column 2 at width 8 cover pixels 16 to 39, with
  // right at 40. The casts hold coordinates to 16 bits.
  return RECT{int16_t(b.column * w), int16_t(b.row * h), int16_t((b.column + b.columns) * w),
              int16_t((b.row + b.rows) * h)};
}

bool overlaps(const RECT& a, const RECT& b) {
  // Edges that merely touch do not count, so drawing in the cell next to the caret leaves it
  // alone.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rows lie one after another without a gap. Nothing is checked here, so callers cut to the
// grid first.
uint8_t* attrAt(ClassicScreenRec* s, int column, int row) { return s->attrs + row * s->columns + column; }
char* charAt(ClassicScreenRec* s, int column, int row) {
  // The character buffer is optional, so callers must test for null.
  return s->cells ? s->cells + row * s->columns + column : nullptr;
}

// Inverting is its own undoing: the same call shows the caret and takes it away. That holds only
// if the pixels below have not been redrawn in between.
void caretInvert(ClassicScreenRec* s) { PatBlt(s->dc, g_screen.caretRect.left, g_screen.caretRect.top,
                                               g_screen.caretRect.right - g_screen.caretRect.left,
                                               g_screen.caretRect.bottom - g_screen.caretRect.top, DSTINVERT); }

RECT caretRectAt(const ClassicScreenRec* s, int column, int row, int shape) {
  const int w = cellW(s), h = cellH(s);
  // The underline's thickness grows with the cell: a height of 16 gives 16 / 14 + 1 = 2 pixel
  // rows, a height of 28 gives 3.
  const int top = shape == kCaretBlock ? row * h : (row + 1) * h - (h / 14 + 1);
  return RECT{int16_t(column * w), int16_t(top), int16_t((column + 1) * w), int16_t((row + 1) * h)};
}

// Drawing that touches the caret's cell takes the caret away first and
// puts it back, where it was, afterwards.
struct CaretAside {
  ClassicScreenRec* s;
  bool lifted = false;
  // The object must be a named local made before the drawing, since the caret comes back when its
  // scope ends.
  CaretAside(ClassicScreenRec* screen, const RECT& area) : s(screen) {
    if (g_screen.caretShown && overlaps(area, g_screen.caretRect)) {
      caretInvert(s);
      lifted = true;
    }
  }
  ~CaretAside() {
    if (lifted) caretInvert(s);
  }
  // A copy would invert the caret a second time on destruction and make it vanish again.
  CaretAside(const CaretAside&) = delete;
  CaretAside& operator=(const CaretAside&) = delete;
};

// A block filled with one colour's brush, its cells taking `attr` and
// blanks.
void blockFill(ClassicScreenRec* s, const Block& b, int colour, uint8_t attr) {
  const RECT r = pixels(s, b);
  const CaretAside aside(s, r);
  FillRect(s->dc, &r, g_screen.brushes[colour % kScreenColours]);
  for (int y = b.row; y < b.row + b.rows; ++y) {
    // The whole byte is replaced, foreground included, so a filled cell loses its old text colour.
    std::memset(attrAt(s, b.column, y), attr, static_cast<size_t>(b.columns));
    if (char* c = charAt(s, b.column, y)) std::memset(c, ' ', static_cast<size_t>(b.columns));
  }
}

// A run of cells of one attribute takes a new background: the text's
// pixels are told from the old background's through the memory context and
// drawn again in the colours of the new one.
void recolourRun(ClassicScreenRec* s, int column, int row, int count, uint8_t old, int background) {
  const Block b{column, row, count, 1};
  const RECT r = pixels(s, b);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (g_screen.monochrome) {
    // Two colours: the cells come out inverted when their background
    // changes between white and black; they are drawn again in the new
    // colours.
    FillRect(s->dc, &r, g_screen.brushes[background]);
    // Without a character buffer there is nothing to draw the text from, and only the new
    // background appears.
    if (const char* c = charAt(s, column, row)) {
      SetBkColor(s->dc, g_screen.backgrounds[background]);
      SetTextColor(s->dc, g_screen.foregrounds[background][fgOf(old)]);
      ExtTextOut(s->dc, r.left, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, c, static_cast<UINT>(count), nullptr);
    }
    return;
  }
  HDC mem = s->memDc;
  if (!mem) return;
  // One bit per pixel is enough, as a pixel is either background or text.
  HBITMAP bits = CreateBitmap(w, h, 1, 1, nullptr);
  if (!bits) return;
  HGDIOBJ kept = SelectObject(mem, bits);
  // Copying from colour to one bit turns pixels of the source's background colour into 1 and the
  // others into 0, so the old background must be set before this copy.
  SetBkColor(s->dc, g_screen.backgrounds[bgOf(old)]);
  BitBlt(mem, 0, 0, w, h, s->dc, r.left, r.top, SRCCOPY);
  SetTextColor(s->dc, g_screen.foregrounds[background][fgOf(old)]);
  SetBkColor(s->dc, g_screen.backgrounds[background]);
  // Copying back from one bit paints 1 in the background colour and 0 in the text colour, which is
  // why both new colours are set first.
  BitBlt(s->dc, r.left, r.top, w, h, mem, 0, 0, g_screen.rop);
  // A bitmap has to be out of the context before it can be deleted.
  SelectObject(mem, kept);
  DeleteObject(bits);
}

void deleteBrushes() {
  for (HBRUSH& b : g_screen.brushes) {
    if (b) DeleteObject(b);
    // The cleared handle makes a second call harmless, as when ScreenOpen follows ScreenClose.
    b = 0;
  }
}

// These small functions fill places of the operations table that need an answer but no work.
int answerOne() { return 1; }
int answerZero() { return 0; }
void nothing() {}
intptr_t identity(intptr_t v) { return v; }
// The page-output layer's service of entry 18 has no routine of its own
// yet: it answers as an entry that does nothing.
int pageService() { return 0; }

}  // namespace

int ScreenOpen() {
  ClassicScreenRec* s = recordAsked();
  g_screen.record = s;
  // Opening again without closing would otherwise lose the handles of the old brushes.
  deleteBrushes();
  // Before the window has a context, the whole screen's serves for the questions below. Only that
  // one is released; the window's own is borrowed.
  HDC dc = s && s->dc ? s->dc : GetDC(0);
  g_screen.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  g_screen.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int colours = GetDeviceCaps(dc, NUMCOLORS);
  if (!(s && s->dc)) ReleaseDC(0, dc);
  g_screen.monochrome = colours < 4;
  g_screen.rop = g_screen.monochrome ? SRCINVERT : SRCCOPY;
  const COLORREF* second = g_screen.monochrome ? kMonoSecondSet : kColourSecondSet;
  for (int b = 0; b < kScreenColours; ++b) {
    g_screen.backgrounds[b] = g_screen.monochrome ? kMonoBackgrounds[b] : kColourBackgrounds[b];
    for (int f = 0; f < kScreenForegrounds; ++f)
      g_screen.foregrounds[b][f] = g_screen.monochrome ? (b == 0 ? kBlack : kWhite) : kColourForegrounds[b][f];
  }
  for (int i = 0; i < kScreenColours; ++i) {
    g_screen.brushes[i] = CreateSolidBrush(g_screen.backgrounds[i]);
    g_screen.brushes[kScreenColours + i] = CreateSolidBrush(second[i]);
  }
  g_screen.column = g_screen.row = 0;
  // The caret is only marked as gone and nothing is inverted, so no stale rectangle is drawn into
  // the window.
  g_screen.caretShown = false;
  return 0;
}

int ScreenClose() {
  deleteBrushes();
  g_screen.caretShown = false;
  g_screen.record = nullptr;
  return 0;
}

// Masking accepts any number, negative ones too: 5 gives entry 1 and -1 gives entry 3.
COLORREF ScreenBackgroundColour(int background) { return g_screen.backgrounds[background & 3]; }
COLORREF ScreenForegroundColour(int background, int foreground) {
  return g_screen.foregrounds[background & 3][foreground & 7];
}
int ScreenMonochrome() { return g_screen.monochrome ? 1 : 0; }

int ScreenInfo(ScreenInfoRecord* record) {
  if (!record) return 0;
  // The columns field is also an input: nonzero asks for the width of the whole grid, zero for
  // that of the text area. It is read before the record is overwritten.
  const bool whole = record->columns != 0;
  ClassicScreenRec* s = g_screen.record ? g_screen.record : recordAsked();
  const ClassicTextArea area = s && s->area ? *s->area : ClassicTextArea{};
  ScreenInfoRecord r{};
  r.columns = static_cast<uint16_t>(whole ? (s ? s->columns : 0) : area.columns);
  r.rows = static_cast<uint16_t>((s ? s->lines : 0) + area.firstRow);
  r.one1 = 1;
  r.one2 = 1;
  r.cellWidth = static_cast<uint16_t>(s ? s->cellWidth : 0);
  r.cellHeight = static_cast<uint16_t>(s ? s->cellHeight : 0);
  r.pixelsPerInchX = static_cast<uint16_t>(g_screen.dpiX);
  r.pixelsPerInchY = static_cast<uint16_t>(g_screen.dpiY);
  r.kind = kInfoKind;
  r.one3 = 1;
  *record = r;
  // The answer is the size of the record in bytes, or 0 when there was none to fill.
  return static_cast<int>(sizeof r);
}

void ScreenCursorSet(int column, int row) {
  // The position is not checked. It may lie outside the grid, because the drawing functions cut
  // their blocks.
  g_screen.column = column;
  g_screen.row = row;
}

void ScreenCursorGet(int* column, int* row) {
  if (column) *column = g_screen.column;
  if (row) *row = g_screen.row;
}

void ScreenWrite(const char* text, int foreground) {
  if (!text) return;
  ScreenWriteEx(text, static_cast<int>(std::strlen(text)), foreground, 0);
}

void ScreenWriteEx(const char* text, int length, int foreground, int offset) {
  ClassicScreenRec* s = drawable();
  if (!s || !text || length <= 0 || offset < 0) return;
  char source[kScreenTextMost + 1];
  // Longer text is cut to the buffer. The caller must supply offset + length readable bytes, as
  // the copy does not stop at a zero.
  const int n = std::min(length, kScreenTextMost);
  std::memcpy(source, text + offset, static_cast<size_t>(n));
  source[n] = 0;
  char shown[kScreenTextMost + 1];
  TextMbcsToAnsi(source, shown, sizeof shown);
  // A text the conversion makes nothing of is drawn as it came.
  const char* draw = shown[0] ? shown : source;
  // Counted after the conversion, which may change the number of bytes; cells and cursor follow
  // the converted text.
  const int count = static_cast<int>(std::strlen(draw));
  const int fg = foreground & 0x0F;
  Block b{};
  if (count > 0 && clip(s, g_screen.column, g_screen.row, count, 1, &b)) {
    const CaretAside aside(s, pixels(s, b));
    // The characters cut off at the left: HELLO written at column -2 starts at column 0 with skip
    // 2, so the first L is the first one drawn.
    const int skip = b.column - g_screen.column;
    const int w = cellW(s), h = cellH(s);
    // One run for each stretch of cells that share a background.
    for (int i = 0; i < b.columns;) {
      // Opaque output paints one background colour for the whole string, so a run has to end where
      // the background changes.
      const int bg = bgOf(*attrAt(s, b.column + i, b.row));
      int j = i + 1;
      while (j < b.columns && bgOf(*attrAt(s, b.column + j, b.row)) == bg) ++j;
      const RECT r{int16_t((b.column + i) * w), int16_t(b.row * h), int16_t((b.column + j) * w),
                   int16_t((b.row + 1) * h)};
      SetBkColor(s->dc, g_screen.backgrounds[bg]);
      SetTextColor(s->dc, g_screen.foregrounds[bg][fg % kScreenForegrounds]);
      ExtTextOut(s->dc, r.left, r.top, ETO_CLIPPED | ETO_OPAQUE, &r, draw + skip + i, static_cast<UINT>(j - i),
                 nullptr);
      for (int k = i; k < j; ++k) {
        uint8_t* a = attrAt(s, b.column + k, b.row);
        *a = static_cast<uint8_t>((fg << 4) | (*a & 0x0F));
        if (char* c = charAt(s, b.column + k, b.row)) *c = draw[skip + k];
      }
      i = j;
    }
  }
  // Moves by the full length even when part was cut off, so the next piece of text lands in its
  // right place.
  g_screen.column += count;
}

void ScreenSetColours(int columns, int rows, int background) {
  ClassicScreenRec* s = drawable();
  Block b{};
  if (!s || !clip(s, g_screen.column, g_screen.row, columns, rows, &b)) return;
  const int bg = background % kScreenColours;
  // An inverted caret would upset the recolouring, which tells text from background by the pixels
  // on the screen.
  const CaretAside aside(s, pixels(s, b));
  for (int y = b.row; y < b.row + b.rows; ++y)
    for (int x = b.column; x < b.column + b.columns;) {
      const uint8_t old = *attrAt(s, x, y);
      // Runs are split by the whole byte and not by background alone, because recolourRun draws a
      // run in a single text colour.
      int end = x + 1;
      while (end < b.column + b.columns && *attrAt(s, end, y) == old) ++end;
      // Cells that already have the background are not drawn again.
      if (bgOf(old) != bg) recolourRun(s, x, y, end - x, old, bg);
      for (int k = x; k < end; ++k) *attrAt(s, k, y) = static_cast<uint8_t>((old & 0xF0) | bg);
      x = end;
    }
}

void ScreenFill(int columns, int rows, int colour) {
  ClassicScreenRec* s = drawable();
  Block b{};
  if (!s || !clip(s, g_screen.column, g_screen.row, columns, rows, &b)) return;
  const int c = colour % kScreenColours;
  // The byte holds just the background, so the foreground half becomes 0.
  blockFill(s, b, c, static_cast<uint8_t>(c));
}

void ScreenClear(int columns, int rows) {
  ClassicScreenRec* s = drawable();
  Block b{};
  if (!s || !clip(s, g_screen.column, g_screen.row, columns, rows, &b)) return;
  // The first cell left after cutting gives the background for the whole block, even where other
  // cells had a different one.
  const int bg = bgOf(*attrAt(s, b.column, b.row));
  blockFill(s, b, bg, static_cast<uint8_t>(bg));
}

void ScreenScroll(int columns, int rows, int toColumn, int toRow) {
  ClassicScreenRec* s = drawable();
  Block from{}, to{};
  if (!s || !clip(s, g_screen.column, g_screen.row, columns, rows, &from)) return;
  // The block keeps its size; what of it would leave the grid is cut.
  const int dx = toColumn - g_screen.column, dy = toRow - g_screen.row;
  if (!clip(s, from.column + dx, from.row + dy, from.columns, from.rows, &to)) return;
  // The source is worked back from the cut target: 5 columns moved from column 0 to -2 leave a
  // target of columns 0 to 2 and a source of columns 2 to 4.
  from = Block{to.column - dx, to.row - dy, to.columns, to.rows};
  const RECT src = pixels(s, from), dst = pixels(s, to);
  // The smallest rectangle round both places, so the caret is lifted if it stands anywhere in the
  // pixels that move.
  const RECT box{std::min(src.left, dst.left), std::min(src.top, dst.top), std::max(src.right, dst.right),
                 std::max(src.bottom, dst.bottom)};
  {
    const CaretAside aside(s, box);
    // Moving the whole box moves just the block: any other cell in it would land outside the box
    // and is clipped.
    ScrollWindow(s->window, dx * cellW(s), dy * cellH(s), &box, &box);
    // The uncovered part keeps what it shows until the caller writes it;
    // no paint comes to wipe it.
    ValidateRect(s->window, &box);
  }
  // The attribute bytes (and characters) move the same way: rows in the
  // order that reads each before it is overwritten.
  auto moveRow = [&](int y) {
    // memmove is needed because a sideways move overlaps itself within the row.
    std::memmove(attrAt(s, to.column, y + dy), attrAt(s, from.column, y), static_cast<size_t>(from.columns));
    if (s->cells) std::memmove(charAt(s, to.column, y + dy), charAt(s, from.column, y), static_cast<size_t>(from.columns));
  };
  // Going down, the last row moves first: with rows 0 to 2 moved by one, row 2 goes to 3 before
  // row 1 overwrites it.
  if (dy > 0)
    for (int y = from.row + from.rows - 1; y >= from.row; --y) moveRow(y);
  else
    for (int y = from.row; y < from.row + from.rows; ++y) moveRow(y);
}

void ScreenMin(int limit, int value, int16_t* out) {
  if (out) *out = static_cast<int16_t>(std::min(limit, value));
}

void CaretHide() {
  ClassicScreenRec* s = drawable();
  if (!g_screen.caretShown) return;
  // Without a context the caret cannot be drawn away, but it is still marked as gone.
  if (s) caretInvert(s);
  g_screen.caretShown = false;
}

void CaretShow() {
  ClassicScreenRec* s = drawable();
  if (!s) return;
  // Restores the cell the caret stood in. It also keeps a second call from inverting the same cell
  // twice, which would hide the caret.
  CaretHide();
  g_screen.caretRect = caretRectAt(s, g_screen.column, g_screen.row, g_screen.caretShape);
  caretInvert(s);
  g_screen.caretShown = true;
}

void CaretShape(int shape) {
  // Any value other than the block shape means the underline. The choice is kept while the caret
  // is hidden and is used when it is next shown.
  g_screen.caretShape = shape == kCaretBlock ? kCaretBlock : kCaretUnderline;
  ClassicScreenRec* s = drawable();
  if (!s || !g_screen.caretShown) return;
  // Redrawn in the new shape in the cell it stands in.
  const int column = g_screen.caretRect.left / cellW(s), row = g_screen.caretRect.top / cellH(s);
  // The old shape must be inverted away before its rectangle is replaced.
  caretInvert(s);
  g_screen.caretRect = caretRectAt(s, column, row, g_screen.caretShape);
  caretInvert(s);
}

int CaretShown() { return g_screen.caretShown ? 1 : 0; }

int ScreenEvent(int kind, int value) {
  switch (kind) {
    case kScreenEventPaint: {
      const HWND window = static_cast<HWND>(value);
      const ClassicScreenRec* s = g_screen.record;
      // The classic window's paint goes to the sheet view, which is asked to repaint it.
      if (s && window == s->window) return static_cast<int>(SheetViewRequest(kViewRepaintClassic, 0, nullptr));
      PAINTSTRUCT ps;
      // For another window the empty pair marks its area as painted; without it Windows would keep
      // sending paint messages.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case kScreenEventDrawModeA:
    case kScreenEventDrawModeB:
      if (value) DrawLayerModeOn(kind);
      else DrawLayerModeOff(kind);
      return 0;
    default:
      return 0;
  }
}

void ScreenFillAll(int colour) {
  ClassicScreenRec* s = drawable();
  if (!s) return;
  // Without a text area the whole grid is filled.
  const ClassicTextArea area = s->area ? *s->area : ClassicTextArea{0, s->columns, s->lines};
  // ScreenFill works from the cursor, so the cursor is moved and stays at the start of the area
  // afterwards.
  ScreenCursorSet(0, area.firstRow);
  ScreenFill(area.columns, area.rows, colour);
}

const ScreenOperations* ScreenOperationsTable() {
  // The entries are matched by position, so their order must follow the structure, and an
  // operation without work still needs its place.
  static const ScreenOperations table{
      ScreenInfo,   ScreenOpen,      ScreenClose,       answerOne,       answerOne,      ScreenCursorSet,
      ScreenWrite,  ScreenWriteEx,   ScreenSetColours,  ScreenFill,      ScreenClear,    ScreenScroll,
      identity,     ScreenMin,       CaretHide,         CaretShow,       CaretShape,     pageService,
      DrawLayerService1, ScreenCursorSet, DrawLayerService2, answerZero, answerZero,     DrawLayerService3,
      DrawLayerService4, nothing,    ScreenEvent,       ScreenFillAll};
  return &table;
}
