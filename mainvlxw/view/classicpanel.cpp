// The classic control panel's lines, written through a cursor with the
// current attribute; a multi-byte character takes one column.
#include "classicpanel.h"

#include <cstring>
#include <string>

#include "panelout.h"
#include "ritext.h"
#include "shell.h"

namespace {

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
  if (flag == 0) g_fullSize = true;
  g_panel.lines = flag == 1 ? kClassicPanelLines : (lines < 1 ? 1 : lines > kClassicLinesMax ? kClassicLinesMax : lines);
  UiService(3, uint16_t(flag == 1 ? 1 : g_panel.lines), nullptr);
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
