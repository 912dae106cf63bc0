// The change maps' shared state inside the reference layer: the tracked-row
// block of the changed-cell map (celladdr_changemap.cpp) as the marking side
// sees it, and the per-sheet change rectangles.
#pragma once

#include <cstdint>

// The block's three parallel arrays; all null while no block exists. The
// slot at keyEnd is the search sentinel.
struct ChangeMapBlock {
  uint16_t* keys;
  uint16_t* sheets;   // the sheet in the low byte
  uint8_t* masks;     // 32 bytes per slot, in key order
  uint16_t keyEnd;
};
ChangeMapBlock ChangeMapBlockGet();
// ChangeMapSentinelMask: the mask of the tracked row, or the sentinel's
// mask (index keyEnd) when the row is not tracked; null without a block.
uint8_t* ChangeMapSentinelMask(uint16_t row, uint16_t sheet, unsigned* index);

// A change rectangle: four 16-bit bounds; first column 0xFFFF is empty.
constexpr int kRectFirstColumn = 0, kRectFirstRow = 1, kRectLastColumn = 2, kRectLastRow = 3;
constexpr uint16_t kRectEmpty = 0xFFFF;
// ChangeRectAt: the rectangle of a sheet (0-255).
uint16_t* ChangeRectAt(unsigned sheet);

// ChangeNoteForWindows: a cell or sheet changed, so the other worksheet
// windows are repainted at the next redisplay.
void ChangeNoteForWindows();
