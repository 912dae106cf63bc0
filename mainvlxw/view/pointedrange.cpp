// The pointed range of POINT mode on the sheet: the anchor and the free
// corner that the pointing keys of the command engine change. The range
// runs from the anchor to the cell pointer. Outside POINT mode nothing is
// pointed, and the anchor operations refuse (the engine sounds the tone).
#include <cstdint>

#include "celladdr.h"
#include "pointermove.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kRangeBits = kView2PointAnchored | kView2PointFree;
constexpr uint8_t kCornerLow = 0x07, kCornerHigh = 0x38, kCornerStep = 0x08;

CellAddr g_anchor = 0;

bool PointMode() { return (g_currentView.flags[1] & kView2Point) != 0; }
bool RangePointed() { return (g_currentView.flags[1] & kRangeBits) != 0; }

void RangeBitsSet(uint8_t bits) {
  g_currentView.flags[1] = static_cast<uint8_t>((g_currentView.flags[1] & ~kRangeBits) | bits);
}

// The anchor at the cell pointer: fixed at the anchor (with the pointer
// box) or pointed free from it.
void AnchorHere() {
  RangeBitsSet((g_currentView.flags[1] & kView2PointerBox) ? kView2PointAnchored : kView2PointFree);
  g_anchor = CellPointerAddress();
}

}  // namespace

int PointedRangeAnchor() {
  if (!PointMode()) return -1;
  const CellAddr pointer = CellPointerAddress();
  if (!RangePointed() || pointer == g_anchor) {
    AnchorHere();
    return 0;
  }
  // Anchored already: the free corner goes to the anchor's end, and the
  // anchor to where the pointer was.
  const CellAddr old = g_anchor;
  if (const int r = CellPointerGoTo(old)) return r;
  g_anchor = pointer;
  return 0;
}

int PointedRangeSecondAnchor() {
  if (!PointMode()) return -1;
  if (!RangePointed()) {
    AnchorHere();
    return 0;
  }
  // The anchor takes the current sheet; the view goes to the anchor's
  // former sheet, so that the range spans the sheets between.
  const unsigned sheet = CellAddrSheet(g_anchor), current = static_cast<unsigned>(CurrentSheet());
  if (sheet == current) return 0;
  g_anchor = MakeCellAddr(CellAddrColumn(g_anchor), current, CellAddrRow(g_anchor));
  return SheetGoTo(static_cast<int>(sheet));
}

int PointedRangeCollapse() {
  if (!PointMode()) return -1;
  RangeBitsSet(0);
  g_anchor = CellPointerAddress();
  return 0;
}

// The corner counters of the pointed range: the low three bits count up
// modulo 8 and the next three step by 8; the engine gets the new high
// counter.
int CornerCycle() {
  const uint8_t corner = g_currentView.pointedCorner;
  const uint8_t low = static_cast<uint8_t>((corner + 1) & kCornerLow);
  const uint8_t high = static_cast<uint8_t>((corner + kCornerStep) & kCornerHigh);
  g_currentView.pointedCorner = static_cast<uint8_t>((corner & ~(kCornerLow | kCornerHigh)) | high | low);
  return high;
}

// The counters are the view's own, kept whether or not the sheet shows
// POINT mode, so the extension never refuses.
int PointerExtend() {
  CornerCycle();
  return 0;
}

int AnchorGet(CellAddr* out) {
  if (!PointMode() || !RangePointed()) return 0;
  if (out) *out = g_anchor;
  return 1;
}
