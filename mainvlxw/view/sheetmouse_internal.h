// What the sheet's mouse handler and its trackers of borders, split boxes
// and the selection's border share.
#pragma once

#include <cstdint>

#include "celltypes.h"

// The capture of the current window's sheet area (the capture services'
// kind 0): with auto-scroll the capture timer runs. At most one capture runs.
void MouseAreaCaptureBegin(bool autoScroll);
void MouseAreaCaptureEnd();
// MouseEdgeScroll: a tracked point at or past the pane's edges scrolls it one
// column or row; *column and *row become the column or row that came into
// view (left alone when that axis did not scroll).
void MouseEdgeScroll(int x, int y, int* column, int* row);
// MouseCellAt: the cell of the current pane under a point, a point beyond
// an edge taking the last cell shown there.
CellAddr MouseCellAt(int x, int y);
void MouseRepaint();

// The trackers. MouseTrackPress: a new press in ready mode that lands on a
// column or row border, a split box or the selection's border starts its
// tracking (1); 0 leaves the press to the selection. MouseTrackEvent: every
// later event while a tracker runs (1 taken); MouseTrackActive: whether one
// runs.
int MouseTrackPress(int16_t x, int16_t y, int flags, uint16_t keys);
int MouseTrackEvent(int16_t x, int16_t y, bool pressed, uint16_t message, uint16_t keys);
int MouseTrackActive();
void MouseTrackCancel();

// MouseQuickMenu: the quick menu at a point of the area.
void MouseQuickMenu(int16_t x, int16_t y);
