// Range frames (drawn objects of kind 11 lying exactly on a cell range):
// set, read and removed by their range; and the removal of the drawn
// objects a range holds, as the clipboard's clearing asks for them.
#pragma once

#include <cstdint>

#include "rangedesc.h"

#pragma pack(push, 1)
// The request of the range-frame object operations (the display layer's
// own RangeFrameRequest is another record): the range, a word, the frame
// colour and style, and the count a read writes. The removal reads its
// mode from the colour's place: 0 the frames covering the range exactly,
// otherwise every frame inside it.
struct RangeFrameObjectRequest {
  CellAddr start;
  CellAddr end;
  uint16_t word;
  uint8_t colour;
  uint8_t style;
  uint8_t count;
};
#pragma pack(pop)
static_assert(sizeof(RangeFrameObjectRequest) == 13);

constexpr uint8_t kFrameRemoveExact = 0;
constexpr uint8_t kFrameRemoveInside = 1;

// The attribute a read compares across the sheets: the colour or the style.
constexpr int kFrameAttrColour = 6, kFrameAttrStyle = 7;

// RangeFrameObjectSet: on every sheet of the range (the whole file in group
// mode) that has a display record, the frame covering the range exactly
// takes the request's colour and style (journaled), or a new one is made
// with them. 0, or -1 when a frame cannot be allocated (the sheets before
// keep theirs).
int RangeFrameObjectSet(const RangeFrameObjectRequest* request);
// RangeFrameObjectGet: the colour (255 none) and style (0 none) of the
// first frame covering the range exactly, and the count of sheets that have
// one. 0, or -1 when the sheets differ: some are framed and some not, or
// (type 6) the colours or (type 7) the styles differ.
int RangeFrameObjectGet(RangeFrameObjectRequest* request, int type);
// RangeFrameObjectRemove: on every sheet of the range (the whole file in
// group mode) the frames that cover it exactly (mode 0: at most one per
// sheet) or lie inside it (any other mode) are removed and their cells
// redrawn. 0.
int RangeFrameObjectRemove(const RangeFrameObjectRequest* request);
// RangeObjectsRemove: the drawn objects lying wholly inside the range on
// each of its sheets are removed (range frames are left to the frame
// removal and map objects to their add-in); 0, or the first failure of a
// removal.
int RangeObjectsRemove(const RangeDesc* range);
