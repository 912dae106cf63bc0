// The marker symbols of chart series: small vector programs drawn in device
// units, so that a marker keeps its size however the chart is scaled.
//
// A program is a list of 16-bit words ended by 0. The operation is
// word >> 10; the low bits move a point away from the centre (1 x+1, else
// 2 x-1; 4 y+1; 8 x+s, else 16 x-s; 32 y+s, else 64 y-s; 128 x+0.27s, else
// 256 x-0.27s; 512 y+0.73s) or name the symbol to call.
#include "chartplay.h"
#include "devops.h"
#include "fmtutil.h"
#include "playdev.h"

namespace {

// The operation sits above the ten low bits, so kMove is 1 << 10 and kCall is 8 << 10. The switch
// in SymbolRun uses these same numbers, so both must change together.
constexpr uint16_t kMove = 0x0400, kLine = 0x0800, kBegin = 0x0C00, kClose = 0x1000, kEnd = 0x1400,
                   kOctagon = 0x1800, kBlack = 0x1C00, kCall = 0x2000;
// Bits for one axis add up: kXpS | kXm27 with s = 100 gives 100 - 27 = 73 to the right. A kMove or
// kLine with no bits set goes to the centre itself.
constexpr uint16_t kXp1 = 1, kXm1 = 2, kYp1 = 4, kXpS = 8, kXmS = 16, kYpS = 32, kYmS = 64, kXp27 = 128,
                   kXm27 = 256, kYp73 = 512;
// The limit is 9 << 10, just past the highest kCall word; a ninth operation would need it raised.
constexpr uint16_t kWordFirst = 0x0400, kWordLimit = 9216;
constexpr int kCallDepth = 4;
constexpr int16_t kMarkerOutline = 255;

// Symbols 1-24; 25 draws symbol 1.
const uint16_t kProgram1[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 4, 0};
// Symbol 5 runs twice: between kBegin and kEnd it becomes a filled figure, and after kBlack its
// contour is drawn again in the marker outline colour.
const uint16_t kProgram2[] = {kBegin, kCall | 5, kEnd, kBlack, kCall | 5, 0};
const uint16_t kProgram3[] = {kBegin, kCall | 6, kEnd, kBlack, kCall | 6, 0};
const uint16_t kProgram4[] = {kMove | kXmS | kYmS, kLine | kXpS | kYmS, kLine | kXpS | kYpS, kLine | kXmS | kYpS,
                              kClose, 0};
const uint16_t kProgram5[] = {kMove | kYmS, kLine | kXpS, kLine | kYpS, kLine | kXmS, kClose, 0};
const uint16_t kProgram6[] = {kMove | kYmS, kLine | kXpS | kYpS, kLine | kXmS | kYpS, kClose, 0};
const uint16_t kProgram7[] = {kBegin, kCall | 10, kEnd, kBlack, kCall | 10, 0};
const uint16_t kProgram8[] = {kBegin, kCall | 11, kEnd, kBlack, kCall | 11, 0};
const uint16_t kProgram9[] = {kBegin, kCall | 12, kEnd, kBlack, kCall | 12, 0};
const uint16_t kProgram10[] = {kOctagon, 0};
// With s = 100 the points are (0,-100), (73,100), (-100,-27), (100,-27) and (-73,100): the tips of
// a five-pointed star taken two apart, so its sides cross.
const uint16_t kProgram11[] = {kMove | kYmS,          kLine | kXpS | kXm27 | kYpS, kLine | kXmS | kYmS | kYp73,
                               kLine | kXpS | kYmS | kYp73, kLine | kXmS | kXp27 | kYpS, kClose, 0};
const uint16_t kProgram12[] = {kMove | kYpS, kLine | kXmS | kYmS, kLine | kXpS | kYmS, kClose, 0};
const uint16_t kProgram13[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 16, 0};
const uint16_t kProgram14[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 17, 0};
const uint16_t kProgram15[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 18, 0};
// Open strokes end one unit beyond the half size: with s = 10 the first runs from (-10,-10) to
// (11,11) about the centre.
const uint16_t kProgram16[] = {kMove | kXmS | kYmS, kLine | kXp1 | kXpS | kYp1 | kYpS, kMove | kXpS | kYmS,
                               kLine | kXm1 | kXmS | kYp1 | kYpS, 0};
const uint16_t kProgram17[] = {kMove | kXmS, kLine | kXp1 | kXpS, kMove | kYmS, kLine | kYp1 | kYpS, 0};
const uint16_t kProgram18[] = {kCall | 16, kCall | 17, 0};
const uint16_t kProgram19[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 22, 0};
const uint16_t kProgram20[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 23, 0};
const uint16_t kProgram21[] = {kBegin, kCall | 4, kEnd, kBlack, kCall | 24, 0};
const uint16_t kProgram22[] = {kMove | kYmS, kLine, kLine | kXm1 | kXmS | kYp1 | kYpS, kMove,
                               kLine | kXp1 | kXpS | kYp1 | kYpS, 0};
const uint16_t kProgram23[] = {kMove | kXmS, kLine | kXp1 | kXpS, 0};
const uint16_t kProgram24[] = {kMove | kYmS, kLine | kYp1 | kYpS, 0};

// The index is the symbol number that kCall words and MarkerDraw use, so the order is fixed. Entry
// 0 is null and must stay out of reach of SymbolRun's loop.
const uint16_t* const kMarkerProgram[kMarkerSymbols + 1] = {
    nullptr,    kProgram1,  kProgram2,  kProgram3,  kProgram4,  kProgram5,  kProgram6,  kProgram7,  kProgram8,
    kProgram9,  kProgram10, kProgram11, kProgram12, kProgram13, kProgram14, kProgram15, kProgram16, kProgram17,
    kProgram18, kProgram19, kProgram20, kProgram21, kProgram22, kProgram23, kProgram24};

int16_t Clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Sums are made in 32 bits and clamped at the end, so a marker near the edge of the 16-bit range
// stops there instead of wrapping to the other side. Where both bits of a pair are set, the plus
// bit wins.
void PointOf(uint16_t w, int16_t x, int16_t y, int16_t s, int16_t* px, int16_t* py) {
  int32_t ox = x, oy = y;
  if (w & kXp1) ox += 1;
  else if (w & kXm1) ox -= 1;
  if (w & kYp1) oy += 1;
  if (w & kXpS) ox += s;
  else if (w & kXmS) ox -= s;
  if (w & kYpS) oy += s;
  else if (w & kYmS) oy -= s;
  if (w & kXp27) ox += ScaleRound(s, 27, 100);
  else if (w & kXm27) ox -= ScaleRound(s, 27, 100);
  if (w & kYp73) oy += ScaleRound(s, 73, 100);
  *px = Clamp16(ox);
  *py = Clamp16(oy);
}

void Octagon(int16_t x, int16_t y, int16_t s) {
  DeviceOps& o = Ops();
  // The division truncates: s = 10 gives t = 3, while s = 2 gives t = 0 and the eight corners fall
  // together in pairs as a diamond.
  const int16_t t = int16_t(s / 3);
  o.moveTo(Clamp16(x - t), Clamp16(y - s));
  o.lineTo(Clamp16(x + t), Clamp16(y - s));
  o.lineTo(Clamp16(x + s), Clamp16(y - t));
  o.lineTo(Clamp16(x + s), Clamp16(y + t));
  o.lineTo(Clamp16(x + t), Clamp16(y + s));
  o.lineTo(Clamp16(x - t), Clamp16(y + s));
  o.lineTo(Clamp16(x - s), Clamp16(y + t));
  o.lineTo(Clamp16(x - s), Clamp16(y - t));
  o.pathClose();
}

// Symbols call others at most a few levels deep; a call past that, or to
// a number without a program, draws nothing.
void SymbolRun(int symbol, int16_t x, int16_t y, int16_t s, int depth) {
  // Depth starts at 0, so five programs can be nested. The tables reach depth 2, as in 15 to 18 to
  // 16; the limit stops a program that calls itself.
  if (symbol < 1 || symbol > kMarkerSymbols || depth > kCallDepth) return;
  DeviceOps& o = Ops();
  for (const uint16_t* p = kMarkerProgram[symbol]; *p != 0; ++p) {
    const uint16_t w = *p;
    if (w < kWordFirst || w >= kWordLimit) continue;
    int16_t px, py;
    switch (w >> 10) {
      case 1:
        PointOf(w, x, y, s, &px, &py);
        o.moveTo(px, py);
        break;
      case 2:
        PointOf(w, x, y, s, &px, &py);
        o.lineTo(px, py);
        break;
      case 3: o.pathNew(); break;
      case 4: o.pathClose(); break;
      // The fill flag without the no-outline flag turns into a device path that is both filled and
      // stroked.
      case 5: o.pathPaint(PainterFigureFlags(kFigFill)); break;
      case 6: Octagon(x, y, s); break;
      case 7: o.setLine(kMarkerOutline); break;
      // The called symbol shares centre, half size and any path already begun, which lets a shape
      // program serve both for filling and for outlining.
      case 8: SymbolRun(w & 0x3FF, x, y, s, depth + 1); break;
      default: break;
    }
  }
}

}  // namespace

void MarkerDraw(int16_t symbol, int16_t halfSize, int16_t x, int16_t y) {
  if (symbol == kMarkerSymbols + 1) symbol = 1;
  if (symbol < 1 || symbol > kMarkerSymbols) return;
  // Size and point must be converted before DeviceCoordinates is made, because that resets the
  // transform and the chart's scale would be lost. Its destructor also takes back the line colour
  // set by kBlack.
  const int16_t s = SizeToDevice(halfSize);
  PointToDevice(&x, &y);
  DeviceCoordinates device;
  SymbolRun(symbol, x, y, s, 0);
}
