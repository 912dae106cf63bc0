// The classic control panel: the character window's lines above the sheet,
// written with a cursor and an attribute, that the formatting commands lay
// their forms and prompts out in. The lines are kept here as characters
// with their attributes. The first three lines are the control panel's,
// drawn by whoever writes them (PanelLineShow draws one as it is kept);
// what is written below them, in the window enlarged for a form, is drawn
// there at once.
#pragma once
#include <cstdint>

constexpr int kClassicColumns = 80;
constexpr int kClassicLinesMax = 25;
constexpr int kClassicPanelLines = 3;

// PanelCursorMove: the output position; a line or column outside the panel
// keeps writing from being seen (text past the right edge is cut).
void PanelCursorMove(int line, int column);
void PanelCursorGet(int* line, int* column);
// PanelTextWrite: a text, one column for each character (a multi-byte
// character counts once); PanelTextWriteId the text of a message number.
void PanelTextWrite(const char* text);
void PanelTextWriteId(uint16_t message);
// PanelCharWriteBytes: one character of `bytes` bytes at the cursor.
void PanelCharWriteBytes(const char* text, int bytes);
// PanelClearFrom: `lines` lines blanked from line `first`; PanelClear every
// line and the cursor home.
void PanelClearFrom(int first, int lines);
void PanelClear();
void PanelFlush();
// PanelAttributeSet: the attribute of what is written next, from entry n of
// the panel attribute table; answers it (0-7).
int PanelAttributeSet(int n);
int PanelAttributeGet();
// ClassicWindowResize: flag 1 puts the window back to 80 columns and 3
// lines; flag 0 gives it `lines` lines and marks it full size (the print
// settings sheet takes 24); flag 2 gives it `lines` lines without the mark
// (the long prompt's area).
constexpr int kClassicResizeFull = 0, kClassicResizeNormal = 1, kClassicResizeLines = 2;
void ClassicWindowResize(int flag, int lines);
// ClassicWindowFullSize: 1 once a resize with flag 0 marked the window full
// size.
int ClassicWindowFullSize();
int PanelLineCount();
int PanelWidth();
// PanelLineShow: a kept line drawn in the window as it stands.
void PanelLineShow(int line);
// PanelFrameDraw: the graphic frame of a box in the character window: an
// outer frame in colour 15 around the cells a character box of `width` by
// `height` inner cells at (column, line) would take, and an inner frame in
// colour 168 half a character inside; 0, or 9218 when the pens cannot be
// made. Nothing is drawn (0) while the window has no device context.
int PanelFrameDraw(int column, int line, int width, int height);
// PanelCellsPaint: `width` by `height` character cells at (column, line)
// filled with a palette colour, or (frame set) framed in it; 0 or 9218.
// Nothing is drawn while the window has no device context.
int PanelCellsPaint(int column, int line, int width, int height, uint8_t colour, int frame);
// What the panel holds: the characters of a line (trailing blanks kept,
// kClassicColumns of them) and a cell's attribute.
const char* PanelLineText(int line);
int PanelAttributeAt(int line, int column);
