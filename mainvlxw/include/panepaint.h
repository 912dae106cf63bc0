// The pane repaint: how much of a pane must be drawn (nothing, the update
// rectangle, the whole pane, or only what a small scroll uncovered after the
// rest of the picture was moved with ScrollDC), the worksheet frame (column
// letters and row numbers, or rulers), the grid, and the cell region handed
// to the cell painter.
#pragma once

#include <cstdint>

struct PaintRegion;

// Frame colours.
constexpr uint8_t kFrameFill = 95, kFrameText = 255, kFrameShadow = 159, kFrameHighlight = 15, kFrameCorner = 168;
constexpr int16_t kFrameLetterFont = -2, kFrameNumberFont = -1;
constexpr int kRulerMinStep = 160;

// Highlight regions the caller invalidates after PanePaint.
constexpr uint16_t kPaneFlagFrame = 0x01, kPaneFlagCells = 0x02;

// PanePaint: repaints pane 0-2 of the current window (laid out first); 1
// when something was painted.
int PanePaint(int pane, uint16_t* outFlags);
// PaneRefreshForward: a display refresh asked from outside the windows.
void PaneRefreshForward();
void FrameColumnsPaint(const PaintRegion* region);
void FrameRowsGridPaint(const PaintRegion* region);
// The grid of one row: the line at its top across [left, right) and the
// right edges of the given columns.
void RowGridPaint(int top, int height, int left, int right, const int16_t* x, const int16_t* w,
                  const int16_t* columns, int count);
int ScrollRowsUp(int count, PaintRegion* region);
int ScrollRowsDown(int count, PaintRegion* region);
int ScrollColumnsLeft(int count, PaintRegion* region);
int ScrollColumnsRight(int count, PaintRegion* region);
// The display's update rectangle (left -1 = none).
void UpdateRectAdd(const int16_t rect[4]);
void UpdateRectClip();
void UpdateRectGet(int16_t out[4]);
void UpdateRectReset();
// The forced switch of the next repaint (set before a full refresh).
void PaneRepaintForce();
// The ruler's label step: the smallest whole number of units whose screen
// distance is at least `minimum` device units.
int RulerStep(int unitDevice, int minimum);
// The kind of the last repaint of PanePaint (tests): 0 nothing, 1 full,
// 2 scrolled rows, 3 scrolled columns, 4 the update rectangle, 5 update.
int PaneRepaintKindLast();
// PaneLine: a line one unit wide, both ends included, drawn as a filled
// rectangle in the colour (the painters' rules and the frame's edges).
void PaneLine(int x0, int y0, int x1, int y1, int16_t colour);
