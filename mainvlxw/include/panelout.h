// Control-panel output of the display layer: text written at a position of
// the classic panel (a column in pixels and a line), in the colour and fill
// mode of a character class, or into a capture buffer instead of the screen.
// The drawing goes through the panel routines of the current output device.
#pragma once

#include <cstdint>

#include "classicpanel.h"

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
  void (*invert)(int column, int line, int width);  // the cells' colours turned over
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

// The device's output position.
struct PanelPosition {
  int16_t column;  // pixels
  int16_t line;
};
PanelPosition PanelPositionGet();
// The capture buffer: while set (size bytes), text goes into it instead of
// the screen; the cursor is where the next text goes (null ends capture).
void PanelCaptureSet(char* buffer, int size);
char* PanelCaptureCursor();

// PanelNumberWrite: the value in the general format.
void PanelNumberWrite(double value);
// PanelRunsWrite: `count` (character, class) pairs from the position, as
// runs of equal class.
void PanelRunsWrite(int column, int line, const uint8_t* pairs, int count);
// PanelTextWriteClass: one text in the colour and fill mode of a class.
void PanelTextWriteClass(int column, int line, int cls, const char* text);
// Panel character output at the device's position, in the colour and fill
// mode in force (or into the capture buffer): one character, a text, or a
// character n times.
void PanelCharPut(char c);
void PanelTextPut(const char* text);
void PanelCharRepeat(char c, int n);
// The panel's characters are kept by the classic panel (classicpanel.h:
// PanelCursorMove, PanelTextWrite, PanelClearFrom, PanelClear, PanelFlush);
// these are its way to the output device. PanelOutputShow: the device shows
// what was written, the output-pending bit cleared. PanelOutputClear: the
// device clears `count` lines from `first` — lines 0-2 only while the panel
// is free and no pointing dialog owns it (the needs-clearing mark reset
// first), later lines only while the panel is free; 1 when cleared.
// PanelCaptureAppend: 1 when a capture buffer took the text.
void PanelOutputShow();
int PanelOutputPending();
int PanelOutputClear(int first, int count);
int PanelCaptureAppend(const char* text, int length);
// PanelFreeTest: 1 when the control panel is not taken over.
int PanelFreeTest();
