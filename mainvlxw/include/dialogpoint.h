// The sheet's side of pointing ranges from dialogs: the base cell range
// texts are written relative to, the pointing state a dialog opens and
// closes, the first press of a pointing gesture, the pointing option, and
// the hidden names ("\x19" n "GuiPrimRng") that carry a dialog's collection
// of pointed ranges until its command runs. (RangeTextBaseSet and
// PointOptionGet are declared in view.h.)
#pragma once

#include <cstdint>

#include "celladdr.h"

struct RangeDesc;

// The base: the cell pointer when set (host service 657), 0xFFFFFFFF when
// none is held.
CellAddr RangeTextBaseGet();
void RangeTextBaseClear();
// RangeTextFormat: the text of a range relative to the base (the cell
// pointer when none is held), with sheet letters once the file set holds a
// second sheet and both corners when `relativeFlag` asks; the length.
int RangeTextFormat(char* buffer, int size, const RangeDesc* range, int relativeFlag);

// PointingBegin and PointingEnd nest: only the first begin makes the base
// the cell pointer (and the press origin) and keeps the pane; only the
// matching last end clears the base. PointingRestore (after a cancelled
// dialog) puts the pane and the cell pointer back.
void PointingBegin();
void PointingEnd();
int PointingNesting();
void PointingRestore();
// The broadcast of a base change to a dialog's controls runs.
bool PointingBroadcastRuns();
void PointingBroadcastMark(bool on);

// The press origin is kept by the first press of a pointing gesture and
// taken back once (0xFFFFFFFF when none).
void PressOriginKeep(CellAddr address);
CellAddr PressOriginTake();

// PointOptionSet: 0 or 1 sets the option word, 2 toggles it; its value.
int PointOptionSet(int value);

// RangeTextIsPlainRange: 1 for an empty text or one that reads (on the
// pointer's sheet) as a plain range, else 0.
int RangeTextIsPlainRange(const char* text);
// WholeLinesMark: low byte 255 when the range spans every row, high byte
// 255 when it spans every column; with `apply` the corners are stored back
// in order.
uint16_t WholeLinesMark(RangeDesc* range, int apply);

// The collection. Prepare clears names left over (unless `keep`) and
// starts the counter at 0; Add defines the next name for a range; Clear
// removes names 1, 2, ... until one is missing (9218 when one cannot be
// removed); Record writes them to the Transcript as one selection and
// additions to it (-1 when not prepared).
int CollectionNamesPrepare(int keep);
int CollectionNameAdd(const RangeDesc* range);
int CollectionNamesClear();
int CollectionRecord();
