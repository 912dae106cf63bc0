// Fitting a data label into the label area, its hiding, and which series
// of a pass are bars for the plot steps.
#include "chartaxis.h"
#include "chartengine.h"

namespace {

constexpr uint8_t kAlignAcross = 0x18, kAlignLine = 0x07;
constexpr uint8_t kLineHanging = 1, kLineCentred = 3;
constexpr int kStarting = 1, kCentred = 2, kEnding = 3;

// Replaces bits 3-4 and keeps the line bits: 27 (ending, line centred) with mode 1 becomes 11.
uint8_t WithMode(uint8_t alignment, int mode) { return uint8_t((alignment & ~kAlignAcross) | (mode << 3)); }

}  // namespace

// Works in two steps: a label running over the end is first moved back to end there, and one that
// still exceeds its limit starts at the area's start with the whole area as its limit.
void DataLabelFit(LabelFit* f) {
  const int32_t area = f->areaEnd - f->areaStart;
  f->limit = area;
  bool overflow = false;
  switch ((f->alignment & kAlignAcross) >> 3) {
    // Text that ends at the anchor has only the room before it.
    case kEnding: f->limit = f->anchor - f->areaStart; break;
    case kStarting: overflow = f->areaEnd - f->anchor < f->width; break;
    case kCentred:
      // Too little room before a centred label sets the limit to 0, which sends it to the fallback
      // at the end.
      if (f->anchor - f->areaStart < f->width / 2) f->limit = 0;
      else overflow = f->areaEnd - f->anchor < f->width / 2;
      break;
    default: break;
  }
  // In an area from 1000 to 9000, a starting label at 8500 with width 1200 moves to 7800.
  if (overflow && f->width < area) {
    f->alignment = WithMode(f->alignment, kStarting);
    f->anchor = f->areaEnd - f->width;
  }
  if (f->width > f->limit) {
    f->limit = area;
    f->alignment = WithMode(f->alignment, kStarting);
    f->anchor = f->areaStart;
  }
}

bool DataLabelShown(int32_t x, int32_t y, const int32_t area[4], int32_t lineHeight, uint8_t alignment,
                    bool hidden) {
  if (hidden) return false;
  if (x < area[0] || x > area[2] || y < area[1] || y > area[3]) return false;
  // Bits 0-2 say where the line stands about the anchor: hanging below it
  // (1), centred on it (3) or standing on it.
  int32_t up = lineHeight, down = 0;
  switch (alignment & kAlignLine) {
    case kLineHanging: up = 0, down = lineHeight; break;
    case kLineCentred: up = down = lineHeight / 2; break;
    default: break;
  }
  // The whole line must fit, not just its anchor: a centred line of 800 at y 500 reaches down to
  // 100 and is hidden if the area starts at 256.
  return y + up <= area[3] && y - down >= area[1];
}

// The engine type decides first; the series' own style counts only where it gives no answer.
int SeriesBarKind(int s) {
  const ChartEngineState& e = ChartEngine();
  if (s < 0 || s >= kChartSeriesCount) return 0;
  switch (e.engineType) {
    case 1: return 1;
    case 4: return 4;
    case 5:
      if (s == 4 || (e.openCloseBoxes && (s == 2 || s == 3))) return 1;
      break;
    default: break;
  }
  if (e.style[s] == 8) return 1;
  if (e.style[s] == kSeriesStyleArea) return 10;
  return 0;
}

// The search includes `from`, so pass the last series plus one to go on. When none is found, `out`
// is left untouched.
int NextSeriesOnAxis(int from, int axis, int* out) {
  const ChartEngineState& e = ChartEngine();
  for (int s = from < 0 ? 0 : from; s < kChartSeriesCount; ++s) {
    if (e.axis[s] != axis || ChartElementData(ChartSeriesElementSlot(s, 0)) == nullptr) continue;
    if (out != nullptr) *out = s;
    return 1;
  }
  return 0;
}
