// The classic control panel's lines, written through a cursor with the
// current attribute; a multi-byte character takes one column.
#include "classicpanel.h"

#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "devops.h"
#include "msgnum.h"
#include "panelout.h"
#include "ritext.h"
#include "shell.h"

namespace {

constexpr int kFrameOuterColour = 15, kFrameInnerColour = 168;

struct Cell {
  char bytes[3];
  uint8_t length;
  uint8_t attribute;
};

struct ClassicPanel {
  Cell cells[kClassicLinesMax][kClassicColumns];
  int line = 0, column = 0;
  int attribute = 0;
  int lines = kClassicPanelLines;
  std::string text;
} g_panel;

// The panel attribute table: colour in bits 0-2, style in bits 3-4; the
// least form keeps every entry's own number.
constexpr uint8_t kAttributeTable[8] = {0, 1, 2, 3, 4, 5, 6, 7};

void blank(Cell& c) {
  c.bytes[0] = ' ';
  c.length = 1;
  c.attribute = 0;
}

// The classic window's character cell, and the window itself (null while
// the shell has none: the panel is then only kept, not seen).
ClassicScreenRec* screen() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  return s && s->dc ? s : nullptr;
}
int cellWidth(const ClassicScreenRec* s) { return s->cellWidth > 0 ? s->cellWidth : 8; }
int cellHeight(const ClassicScreenRec* s) { return s->cellHeight > 0 ? s->cellHeight : 16; }

// The window keeps one context (its class's) from its creation; asking for
// it again brings its visible part up to the window's size and place.
void contextRefresh(const ClassicScreenRec* s) {
  if (HDC dc = GetDC(s->window)) ReleaseDC(s->window, dc);
}

// A cell is shown in the window through the output device's panel
// routines, in its attribute's colour over the panel's background; lines
// beyond the window's are kept only.
void show(int line, int column, const Cell& c) {
  if (line < 0 || line >= g_panel.lines || column < 0 || column >= kClassicColumns) return;
  const ClassicScreenRec* s = screen();
  if (!s || !PanelFreeTest()) return;
  const PanelOutputOps* o = PanelOutputOpsGet();
  const int w = cellWidth(s);
  if (o->colourSet) o->colourSet(c.attribute & 7);
  if (o->fill) o->fill(column * w, line, w, kPanelFillBackground);
  if (o->textRun) o->textRun(column * w, line, c.bytes, c.length);
}

bool initialised = false;
void ensure() {
  if (initialised) return;
  initialised = true;
  for (auto& row : g_panel.cells)
    for (Cell& c : row) blank(c);
}

}  // namespace

void PanelCursorMove(int line, int column) {
  g_panel.line = line;
  g_panel.column = column;
}

void PanelCursorGet(int* line, int* column) {
  if (line) *line = g_panel.line;
  if (column) *column = g_panel.column;
}

void PanelCharWriteBytes(const char* text, int bytes) {
  ensure();
  if (bytes < 1 || bytes > 3) return;
  const int l = g_panel.line, c = g_panel.column;
  if (l >= 0 && l < kClassicLinesMax && c >= 0 && c < kClassicColumns) {
    Cell& cell = g_panel.cells[l][c];
    std::memcpy(cell.bytes, text, size_t(bytes));
    cell.length = uint8_t(bytes);
    cell.attribute = uint8_t(g_panel.attribute);
    // The enlarged window's lines below the panel's own three are the
    // formatting forms' alone: what is written there is shown at once. The
    // three panel lines are drawn by their owner (or PanelLineShow).
    if (l >= kClassicPanelLines) show(l, c, cell);
  }
  ++g_panel.column;
}

void PanelTextWrite(const char* text) {
  if (!text) return;
  // While a capture buffer is set the text goes there, not to the panel.
  if (PanelCaptureAppend(text, static_cast<int>(std::strlen(text)))) return;
  for (const char* p = text; *p;) {
    const uint8_t b = uint8_t(*p);
    int n = b >= 16 && b <= 23 ? 3 : b >= 32 ? 1 : 2;
    int have = 0;
    while (have < n && p[have]) ++have;
    PanelCharWriteBytes(p, have);
    p += have;
  }
}

void PanelTextWriteId(uint16_t message) { PanelTextWrite(TextById(message)); }

void PanelClearFrom(int first, int lines) {
  // What the device shows is cleared only while the panel is free.
  PanelOutputClear(first, lines);
  ensure();
  for (int l = first < 0 ? 0 : first; l < first + lines && l < kClassicLinesMax; ++l)
    for (Cell& c : g_panel.cells[l]) blank(c);
}

void PanelClear() {
  PanelClearFrom(0, kClassicLinesMax);
  PanelCursorMove(0, 0);
}

void PanelFlush() { PanelOutputShow(); }

int PanelAttributeSet(int n) {
  g_panel.attribute = kAttributeTable[n & 7] & 7;
  return g_panel.attribute;
}

int PanelAttributeGet() { return g_panel.attribute; }

namespace {
bool g_fullSize = false;
}  // namespace

int ClassicWindowFullSize() { return g_fullSize ? 1 : 0; }

void ClassicWindowResize(int flag, int lines) {
  if (flag == kClassicResizeFull) g_fullSize = true;
  g_panel.lines = flag == kClassicResizeNormal ? kClassicPanelLines : (lines < 1 ? 1 : lines > kClassicLinesMax ? kClassicLinesMax : lines);
  UiService(3, uint16_t(flag == kClassicResizeNormal ? 1 : g_panel.lines), nullptr);
  // The window's new part is painted (erased) now, so that what the panel
  // writes next into it is not wiped by a paint that comes later; and the
  // window's context is asked for again so that it covers the new size.
  if (const ClassicScreenRec* s = screen(); s && s->window) {
    UpdateWindow(s->window);
    contextRefresh(s);
  }
}

void PanelLineShow(int line) {
  ensure();
  if (line < 0 || line >= kClassicLinesMax) return;
  if (const ClassicScreenRec* s = screen()) contextRefresh(s);
  for (int c = 0; c < kClassicColumns; ++c) show(line, c, g_panel.cells[line][c]);
}

int PanelFrameDraw(int column, int line, int width, int height) {
  ClassicScreenRec* s = screen();
  if (!s) return 0;
  contextRefresh(s);
  const int w = cellWidth(s), h = cellHeight(s);
  // The frame stands where the character box would: from the column before
  // `column` to the one after the fill, from `line` to the bottom line.
  RECT outer{int16_t((column - 1) * w), int16_t(line * h), int16_t((column + width + 1) * w),
             int16_t((line + height + 2) * h)};
  RECT inner{int16_t(outer.left + w / 2), int16_t(outer.top + h / 2), int16_t(outer.right - w / 2),
             int16_t(outer.bottom - h / 2)};
  HPEN outerPen = CreatePen(PS_SOLID, 1, PaletteColorGet(kFrameOuterColour));
  HPEN innerPen = CreatePen(PS_SOLID, 1, PaletteColorGet(kFrameInnerColour));
  if (!outerPen || !innerPen) {
    if (outerPen) DeleteObject(outerPen);
    if (innerPen) DeleteObject(innerPen);
    return msg::kOutOfMemory;
  }
  HGDIOBJ keptPen = SelectObject(s->dc, outerPen);
  HGDIOBJ keptBrush = SelectObject(s->dc, GetStockObject(NULL_BRUSH));
  Rectangle(s->dc, outer.left, outer.top, outer.right, outer.bottom);
  SelectObject(s->dc, innerPen);
  Rectangle(s->dc, inner.left, inner.top, inner.right, inner.bottom);
  SelectObject(s->dc, keptBrush);
  SelectObject(s->dc, keptPen);
  DeleteObject(outerPen);
  DeleteObject(innerPen);
  // The painter's clip is left as a fresh drawing would find it.
  SelectClipRgn(s->dc, 0);
  return 0;
}

int PanelCellsPaint(int column, int line, int width, int height, uint8_t colour, int frame) {
  ClassicScreenRec* s = screen();
  if (!s) return 0;
  contextRefresh(s);
  const int w = cellWidth(s), h = cellHeight(s);
  RECT r{int16_t(column * w), int16_t(line * h), int16_t((column + width) * w), int16_t((line + height) * h)};
  if (!frame) {
    HBRUSH brush = CreateSolidBrush(PaletteColorGet(colour));
    if (!brush) return msg::kOutOfMemory;
    FillRect(s->dc, &r, brush);
    DeleteObject(brush);
    return 0;
  }
  HPEN pen = CreatePen(PS_SOLID, 2, PaletteColorGet(colour));
  if (!pen) return msg::kOutOfMemory;
  HGDIOBJ keptPen = SelectObject(s->dc, pen);
  HGDIOBJ keptBrush = SelectObject(s->dc, GetStockObject(NULL_BRUSH));
  Rectangle(s->dc, r.left, r.top, r.right, r.bottom);
  SelectObject(s->dc, keptBrush);
  SelectObject(s->dc, keptPen);
  DeleteObject(pen);
  return 0;
}

int PanelLineCount() { return g_panel.lines; }
int PanelWidth() { return kClassicColumns; }

const char* PanelLineText(int line) {
  ensure();
  g_panel.text.clear();
  if (line < 0 || line >= kClassicLinesMax) return "";
  for (const Cell& c : g_panel.cells[line]) g_panel.text.append(c.bytes, c.length);
  return g_panel.text.c_str();
}

int PanelAttributeAt(int line, int column) {
  ensure();
  if (line < 0 || line >= kClassicLinesMax || column < 0 || column >= kClassicColumns) return 0;
  return g_panel.cells[line][column].attribute;
}
