// The classic prompts of the graph-edit menu (a prompt line, a list of
// numbers, the 224-colour chooser) and the classic character screen as the
// chart engine draws into it.
#include <cstdlib>
#include <cstring>

#include "classicpanel.h"
#include "devops.h"
#include "displayer.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "graphcmds.h"
#include "keyboard.h"
#include "panelprint.h"

namespace {

constexpr int kPromptLine = 1;
constexpr int kCellColumns = 3;        // a colour cell is three characters wide
constexpr int kGridColumn = 4;         // the grid's first character column
constexpr int kGridLine = kClassicPanelLines;
constexpr uint8_t kCursorColour = 255, kCursorErase = 15;
constexpr int kNoColourCell = 16;      // the cell that chooses no colour
constexpr int kTypedMax = 3;
constexpr int kTextFitMax = 512;
constexpr int16_t kAreaUnits = 4096;

// Gives an empty string for a text that is not there, so callers can pass the result on unchecked.
const char* Text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t != nullptr ? t : "";
}

// Rewrites the whole line each time, so a value that became shorter leaves no old characters
// behind.
void PromptLine(uint16_t text, const char* value) {
  PanelClearFrom(kPromptLine, 1);
  PanelCursorMove(kPromptLine, 0);
  PanelTextWrite(Text(text));
  if (value != nullptr && value[0] != 0) {
    PanelTextWrite(" ");
    PanelTextWrite(value);
  }
  PanelLineShow(kPromptLine);
}

bool Digit(uint32_t k) { return k >= '0' && k <= '9'; }

// Holds the typed list after the prompt has ended, until the next prompt empties it; the extra
// byte is for the terminator.
char g_list[kPanelNumberListMax + 1];
int g_cursor = 0;

// A colour cell of the grid painted in the colour, or its cursor frame.
void GridCellPaint(int cell, uint8_t colour, int frame) {
  // Cells are numbered row by row. Grid column 2 starts at character column 4 + 2 * 3 = 10.
  const int row = cell / kPaletteColumns, column = cell % kPaletteColumns;
  PanelCellsPaint(kGridColumn + column * kCellColumns, kGridLine + row, kCellColumns, 1, colour, frame);
}
void CellPaint(int cell) { GridCellPaint(cell, uint8_t(cell), 0); }
void CursorPaint(int cell, uint8_t colour) { GridCellPaint(cell, colour, 1); }

// The classic screen's view while the chart engine draws there.
struct ClassicView {
  // Made by the first begin and kept after the end, so later drawings use the same object.
  NamedDisplayObject* object;
  // Zero until the first begin; afterwards the size of the last drawing stays in force, even once
  // it has ended.
  int16_t width, height;   // character cells
  bool drawing;
};
ClassicView g_view{};

// The area in character cells: the screen's as the drawing began, else the
// panel's now.
int16_t AreaWidth() { return g_view.width > 0 ? g_view.width : int16_t(PanelWidth()); }
int16_t AreaHeight() { return g_view.height > 0 ? g_view.height : int16_t(PanelLineCount()); }

}  // namespace

void PanelPromptShow(uint16_t text) {
  PanelClearFrom(kPromptLine, PanelLineCount() - kPromptLine);
  PanelCursorMove(kPromptLine, 0);
  PanelTextWrite(Text(text));
  PanelLineShow(kPromptLine);
}

// Collects digits and separators as plain text without checking that they form a sensible list.
// The text is fetched separately, and only the returned key tells whether it was accepted.
uint32_t PanelNumberListRead(uint16_t text) {
  g_list[0] = 0;
  for (;;) {
    PromptLine(text, g_list);
    const uint32_t k = PanelPromptKey();
    const size_t n = std::strlen(g_list);
    if (Digit(k) || k == ',' || k == ';') {
      if (n < size_t(kPanelNumberListMax)) {
        g_list[n] = char(k);
        g_list[n + 1] = 0;
      } else {
        PanelPromptBeep();
      }
    } else if (k == key::kBackspace) {
      if (n > 0) g_list[n - 1] = 0;
    } else if (k >= kPanelKeyUp && k <= kPanelKeyRight) {
      // Any arrow key empties the list. The range test needs the four arrow codes to be
      // consecutive, with up first and right last.
      g_list[0] = 0;
    } else if (k == ' ' || k == kPanelKeyEnter) {
      return kPanelKeyEnter;
    } else if (k == kPanelKeyEscape || k == 0) {
      // Key 0 counts as Escape. What was typed stays in the buffer, so a caller has to look at the
      // answer before using it.
      return kPanelKeyEscape;
    } else {
      PanelPromptBeep();
    }
  }
}

const char* PanelNumberListText() { return g_list; }

int ColourPaletteCursor() { return g_cursor; }

// Answers a colour number counted from 0, -1 for no colour, or -2 when cancelled. The panel is
// enlarged to hold the grid and brought back to its former height before returning.
int ColourPaletteChoose(int initial) {
  const int keptLines = PanelLineCount();
  ClassicWindowResize(kClassicResizeLines, kGridLine + kPaletteRows);
  PanelClearFrom(kGridLine, kPaletteRows);
  g_cursor = initial >= 0 && initial < kPaletteColours ? initial : 0;
  // All cells are painted before the cursor, whose frame would otherwise be painted over.
  for (int i = 0; i < kPaletteColours; ++i) CellPaint(i);
  CursorPaint(g_cursor, kCursorColour);
  char typed[kTypedMax + 1] = {};
  int answer = -2;
  for (;;) {
    PromptLine(0, typed);
    const uint32_t k = PanelPromptKey();
    const int row = g_cursor / kPaletteColumns, column = g_cursor % kPaletteColumns;
    int next = g_cursor;
    const size_t n = std::strlen(typed);
    if (k == kPanelKeyUp) {
      // Adding the row count before subtracting one keeps the value from going negative, so up
      // from the top row leads to the bottom row. Left does the same with columns.
      next = ((row + kPaletteRows - 1) % kPaletteRows) * kPaletteColumns + column;
    } else if (k == kPanelKeyDown) {
      next = ((row + 1) % kPaletteRows) * kPaletteColumns + column;
    } else if (k == kPanelKeyLeft) {
      next = row * kPaletteColumns + (column + kPaletteColumns - 1) % kPaletteColumns;
    } else if (k == kPanelKeyRight) {
      next = row * kPaletteColumns + (column + 1) % kPaletteColumns;
    } else if (k == key::kEnd) {
      next = kPaletteColours - 1;
    } else if (k == key::kHome) {
      next = 0;
    } else if (Digit(k)) {
      // The number typed so far stays within 1 to 224.
      const int value = n < size_t(kTypedMax) ? std::atoi(typed) * 10 + int(k - '0') : 0;
      // With 22 typed, a 4 makes 224 and is taken, while a 5 makes 225 and only beeps. A leading 0
      // is refused, and a fourth digit yields 0 and is refused as well.
      if (value >= 1 && value <= kPaletteColours) {
        typed[n] = char(k);
        typed[n + 1] = 0;
      } else {
        PanelPromptBeep();
      }
    } else if (k == key::kBackspace) {
      if (n > 0) typed[n - 1] = 0;
    } else if (k == kPanelKeyEnter) {
      // Typed numbers count from 1, so 224 answers 223. A typed number takes precedence over the
      // cursor, and only the cursor can choose no colour.
      answer = n > 0 ? std::atoi(typed) - 1 : (g_cursor == kNoColourCell ? -1 : g_cursor);
      break;
    } else if (k == kPanelKeyEscape || k == 0) {
      // Escape first clears a typed number and cancels only when there is none; key 0 cancels at
      // once.
      if (n > 0 && k != 0) {
        typed[0] = 0;
      } else {
        answer = -2;
        break;
      }
    } else {
      PanelPromptBeep();
    }
    if (next != g_cursor) {
      // The old frame is erased and its cell repainted before the cursor moves, because both need
      // the old position.
      CursorPaint(g_cursor, kCursorErase);
      CellPaint(g_cursor);
      g_cursor = next;
      CursorPaint(g_cursor, kCursorColour);
    }
  }
  if (keptLines <= kClassicPanelLines) ClassicWindowResize(kClassicResizeNormal, kClassicPanelLines);
  else ClassicWindowResize(kClassicResizeLines, keptLines);
  PanelClearFrom(kPromptLine, 1);
  return answer;
}

// ------------------------------------------------------------ the classic screen

int ClassicGraphScreenBegin(int) {
  // When the object cannot be made, nothing has been saved yet, so the message number is returned
  // with no drawing begun.
  if (g_view.object == nullptr) {
    g_view.object = NamedObjectAlloc(Text(kTextClassicGraphTitle), 0);
    if (g_view.object == nullptr) return kMsgGraphNotMade;
  }
  g_view.width = int16_t(PanelWidth());
  g_view.height = int16_t(PanelLineCount());
  // Repeated begins update the size but save the graphics state once, matching the single restore
  // at the end.
  if (!g_view.drawing) {
    DeviceOps& d = Ops();
    d.graphicsSave();
    d.scale(100, 100, 1000, 72);
    g_view.drawing = true;
  }
  return 0;
}

int ClassicGraphScreenEnd(int) {
  // An end without a begin does nothing, so the state is not restored twice.
  if (g_view.drawing) {
    Ops().graphicsRestore();
    g_view.drawing = false;
  }
  return 0;
}

NamedDisplayObject* ClassicGraphScreenObject() { return g_view.object; }

// The corners are inclusive character positions: 80 columns give 0 to 79.
void ClassicGraphAreaSize(int16_t* x0, int16_t* x1, int16_t* y0, int16_t* y1) {
  const int16_t w = AreaWidth(), h = AreaHeight();
  *x0 = 0;
  *x1 = int16_t(w - 1);
  *y0 = 0;
  *y1 = int16_t(h - 1);
}

// Packs the text's share of the area into one value, width in the low 16 bits and height in the
// high 16. Answers -1 for no text, for more than 512 characters, or for a text larger than the
// area.
int32_t ClassicGraphTextFit(const char* text, int textWidth, int textHeight) {
  if (text == nullptr || std::strlen(text) > size_t(kTextFitMax)) return -1;
  const PanelCellSize cell = LayerPanelCellSize();
  const int cw = cell.width, ch = cell.height;
  const int16_t w = AreaWidth(), h = AreaHeight();
  const int areaWidth = cw * w, areaHeight = ch * h;
  // Ruling out an empty area here also keeps a zero from reaching the scaling below.
  if (textWidth > areaWidth || textHeight > areaHeight || areaWidth <= 0 || areaHeight <= 0) return -1;
  auto fit = [](int size, int area) {
    // A text as wide as the area scales to 4096 * 16 = 65536, one more than 16 bits hold, hence
    // the upper limit. The lower limit keeps a tiny text from becoming 0.
    const int v = ScaleRound(int16_t(size), kAreaUnits, int16_t(area)) * 16;
    return v < 1 ? 1 : v > 0xFFFF ? 0xFFFF : v;
  };
  return int32_t(uint32_t(fit(textWidth, areaWidth)) | (uint32_t(fit(textHeight, areaHeight)) << 16));
}
