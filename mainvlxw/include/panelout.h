// Control-panel output of the display layer: text written at a position of
// the classic panel (a column in pixels and a line), in the colour and fill
// mode of a character class, or into a capture buffer instead of the screen.
// The drawing goes through the panel routines of the current output device.
#pragma once

#include <cstdint>

// The output device's panel routines. A null routine does nothing (measure
// answers 0).
struct PanelOutputOps {
  void (*colourSet)(int colour);                    // 0-7 (basic colours)
  void (*fill)(int column, int line, int width, int mode);
  void (*textRun)(int column, int line, const char* text, int length);
  int (*measure)(const char* text, int length);     // width in pixels
  void (*begin)();
  void (*end)();                                    // show what was written
  void (*moveTo)(int column, int line);
  void (*clearLines)(int firstLine, int count);     // from column 0, background colour
};
// The routines in use: the classic window's unless another table was set
// (null puts the classic window's back).
const PanelOutputOps* PanelOutputOpsGet();
void PanelOutputOpsSet(const PanelOutputOps* ops);
// The classic window's routines: the character grid of the window the shell
// keeps (nothing is drawn while it has no device context).
const PanelOutputOps* ClassicPanelOps();

// Fill modes of a class's attribute byte (bits 3-4): 0 the panel
// background, 1 highlighted, 2 and 3 not filled.
constexpr int kPanelFillBackground = 0, kPanelFillHighlight = 1, kPanelFillNone = 2;
// The per-class attribute table: colour in bits 0-2, fill mode in bits 3-4.
constexpr int kPanelClassCount = 16;
uint8_t PanelClassAttr(int cls);
void PanelClassAttrSet(int cls, uint8_t attr);

// The output position.
struct PanelPosition {
  int16_t column;  // pixels
  int16_t line;
};
PanelPosition PanelPositionGet();
// The capture buffer: while set (size bytes), text goes into it instead of
// the screen; the cursor is where the next text goes (null ends capture).
void PanelCaptureSet(char* buffer, int size);
char* PanelCaptureCursor();

void PanelCursorMove(int column, int line);
// PanelTextWrite: a text (or message number `message` when text is null) at
// the position, in the current colour and fill mode; the column advances by
// its width.
void PanelTextWrite(const char* text, uint16_t message = 0);
// PanelNumberWrite: the value in the general format.
void PanelNumberWrite(double value);
// PanelRunsWrite: `count` (character, class) pairs from the position, as
// runs of equal class.
void PanelRunsWrite(int column, int line, const uint8_t* pairs, int count);
// PanelTextWriteClass: one text in the colour and fill mode of a class.
void PanelTextWriteClass(int column, int line, int cls, const char* text);
// PanelFlush: the device shows what was written; the output-pending bit is
// cleared.
void PanelFlush();
int PanelOutputPending();
// PanelClearFrom: `count` lines from `first`; lines 0-2 only while the
// panel is free and no pointing dialog owns it, later lines only while the
// panel is free. PanelClear: lines 0-2.
void PanelClearFrom(int first, int count);
void PanelClear();
// PanelFreeTest: 1 when the control panel is not taken over.
int PanelFreeTest();
