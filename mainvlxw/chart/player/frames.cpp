// Designer frames: decorative frames of 23 designs drawn around ranges,
// drawn objects and chart texts in one chosen colour and shades of it.
//
// Each design is a small program over four edge registers (left, top,
// right, bottom in 16.16 device units): bands are boxes between a move point
// and the registers, bevels are figures, and the registers move out by the
// band widths as the program goes. The widths are multiples of the unit,
// 0.9 point on the device (1.0 for designs 0 and below).
#include <cstring>
#include <utility>

#include "chartplay.h"
#include "devops.h"
#include "fmtfont.h"
#include "playdev.h"

namespace {

// One whole device unit in 16.16.
constexpr int32_t kOne = 0x10000;
constexpr int kSubDepth = 4;
// A ceiling on the passes of one loop, in case the registers move but would need very many steps
// to meet.
constexpr int kLoopLimit = 4096;

// Operations in the high byte; registers (or a number) in the low byte.
constexpr uint16_t M = 1 << 8, L = 2 << 8, BOX = 3 << 8, BEGIN = 4 << 8, CLOSE = 5 << 8, END = 6 << 8,
                   FF = 7 << 8, FN = 8 << 8, LCF = 9 << 8, LCN = 10 << 8, LCL = 11 << 8, SH = 12 << 8,
                   CALL = 13 << 8, P1 = 14 << 8, M1 = 15 << 8, PS = 16 << 8, MS = 17 << 8, PU = 18 << 8,
                   MU = 19 << 8, STEP = 20 << 8, MARK = 21 << 8, LOOP = 22 << 8;
// The bits can be combined, as in M | rL | rT, which is 0x0103 and moves to the left top corner. A
// whole word of 0 ends a program.
constexpr uint16_t rL = 1, rT = 2, rR = 4, rB = 8;

// Sub-programs 0-9.
const uint16_t kSub0[] = {M | rL | rT, MS | rL, P1 | rL, BOX | rL | rB, M | rT | rR, PS | rR, M1 | rR, BOX | rR | rB,
                          M | rL | rT, MS | rT, P1 | rT, BOX | rT | rR, M | rL | rB, PS | rB, M1 | rB, BOX | rR | rB,
                          M1 | rL, M1 | rT, P1 | rR, P1 | rB, 0};
// Sub-programs 1 to 4 each paint two adjoining sides as one figure. Here it is the left and top
// sides, with the registers moving in by the step less one unit.
const uint16_t kSub1[] = {BEGIN, M | rT | rR, L | rL | rT, L | rL | rB, PS | rL, M1 | rL, MS | rB, P1 | rB, L | rL | rB,
                          PS | rT, M1 | rT, L | rL | rT, MS | rR, P1 | rR, L | rT | rR, END, 0};
// The right and bottom sides, moving the registers out by the step less one unit. Running
// sub-program 1 afterwards brings them back to where they were, so the pair closes a full bevel.
const uint16_t kSub2[] = {BEGIN, M | rT | rR, L | rR | rB, L | rL | rB, MS | rL, P1 | rL, PS | rB, M1 | rB, L | rL | rB,
                          PS | rR, M1 | rR, L | rR | rB, MS | rT, P1 | rT, L | rT | rR, END, 0};
// Left and top again, but moving out, to be paired with sub-program 4, which does right and bottom
// and moves in.
const uint16_t kSub3[] = {BEGIN, M | rT | rR, L | rL | rT, L | rL | rB, MS | rL, P1 | rL, PS | rB, M1 | rB, L | rL | rB,
                          MS | rT, P1 | rT, L | rL | rT, PS | rR, M1 | rR, L | rT | rR, END, 0};
const uint16_t kSub4[] = {BEGIN, M | rT | rR, L | rR | rB, L | rL | rB, PS | rL, M1 | rL, MS | rB, P1 | rB, L | rL | rB,
                          MS | rR, P1 | rR, L | rR | rB, PS | rT, M1 | rT, L | rT | rR, END, 0};
// A bevel of the step's width outside the registers, lit on the bottom and
// right and shaded on the top and left; the registers end a step further
// out.
const uint16_t kSub5[] = {FF, LCL, CALL | 2, SH, FF, LCL, CALL | 1, SH, MS | rL, MS | rT, PS | rR, PS | rB, 0};
// The start is shifted a step right and down, which sets the shadow off from the frame. The bottom
// bar begins at the already widened right edge and so covers the corner.
const uint16_t kSub6[] = {PS | rL, PS | rT, PU | rR, PU | rB, M | rT | rR, PS | rR, M1 | rR, BOX | rR | rB,
                          M | rR | rB, PS | rB, M1 | rB, BOX | rL | rB, 0};
// Moves out one unit, then paints bands of 1, 3 and 1 units. The sum of 6 is the margin listed for
// design -3, which is nothing but this program.
const uint16_t kSub7[] = {FN | 15, STEP | 10, MS | rL, MS | rT, PS | rR, PS | rB, CALL | 0, FN | 159, STEP | 30,
                          CALL | 0, FN | 15, STEP | 10, CALL | 0, 0};
// One ornament on the bottom edge. The left register moves by -8 + 3 + 3 - 6 + 25 = 17 units and
// the bottom one ends where it began, so repeated calls set a row of equal spacing.
const uint16_t kSub8[] = {FN | 15, LCL, STEP | 80, MS | rL, M | rL | rB, BEGIN, STEP | 30, MS | rB, L | rL | rB,
                          PS | rL, PS | rB, L | rL | rB, PS | rL, MS | rB, L | rL | rB, PS | rB, L | rL | rB,
                          STEP | 60, MS | rL, L | rL | rB, END, STEP | 250, PS | rL, M | rL | rB, 0};
// The same ornament for the right edge, advancing the top register by 17 units.
const uint16_t kSub9[] = {FN | 15, LCL, STEP | 80, MS | rT, M | rT | rR, BEGIN, STEP | 30, MS | rR, L | rT | rR,
                          PS | rT, PS | rR, L | rT | rR, PS | rT, MS | rR, L | rT | rR, PS | rR, L | rT | rR,
                          STEP | 60, MS | rT, L | rT | rR, END, STEP | 250, PS | rT, M | rT | rR, 0};
const uint16_t* const kSubPrograms[10] = {kSub0, kSub1, kSub2, kSub3, kSub4, kSub5, kSub6, kSub7, kSub8, kSub9};

// The shadow of designs 1 and those built like it: the right and bottom
// registers one unit in before sub-program 6 moves them out.
#define SHADOW(n) FN | 159, P1 | rR, P1 | rB, MU | rR, MU | rB, STEP | (n), CALL | 6

// The two loops run along the bottom and down the right side, each starting 17 units in from its
// corner; designs -5 and -4 have just one of these rows.
const uint16_t kDesignM6[] = {CALL | 7, STEP | 170, PS | rL, PS | rT, M | rL | rB, MARK, CALL | 8, LOOP | rR,
                              M | rT | rR, MARK, CALL | 9, LOOP | rB, 0};
const uint16_t kDesignM5[] = {CALL | 7, STEP | 170, PS | rT, M | rT | rR, MARK, CALL | 9, LOOP | rB, 0};
const uint16_t kDesignM4[] = {CALL | 7, STEP | 170, PS | rL, M | rL | rB, MARK, CALL | 8, LOOP | rR, 0};
const uint16_t kDesignM3[] = {CALL | 7, 0};
// Paints nothing, though the design still has margins.
const uint16_t kDesignM2[] = {0};
// The band of 3 units and the shadow of 4 add up to the margin of 7 at the right and bottom; the
// left and top need only the 3.
const uint16_t kDesignM1[] = {FF, STEP | 30, CALL | 0, SHADOW(40), 0};
// Designs 0 and 16: two bevels about three bands.
const uint16_t kDesign0[] = {STEP | 30, CALL | 5, FN | 255, STEP | 10, CALL | 0, FN | 15, STEP | 20, CALL | 0,
                             FF, STEP | 20, CALL | 0, STEP | 30, CALL | 5, 0};
const uint16_t kDesign1[] = {FF, P1 | rR, P1 | rB, MU | rR, MU | rB, STEP | 40, CALL | 6, 0};
const uint16_t kDesign2[] = {LCF, M | rL | rT, L | rT | rR, L | rR | rB, L | rL | rB, CLOSE, P1 | rR, P1 | rB, MU | rR,
                             MU | rB, FN | 159, STEP | 20, CALL | 6, 0};
const uint16_t kDesign3[] = {FN | 255, STEP | 50, CALL | 0, STEP | 40, PS | rL, PS | rT, MS | rR, MS | rB, FF,
                             STEP | 30, CALL | 0, FN | 159, STEP | 20, CALL | 6, 0};
// Design 4: a bevel, a thin white band and a wide band, with a shadow.
const uint16_t kDesign4[] = {STEP | 40, CALL | 5, FN | 255, STEP | 20, CALL | 0, FF, STEP | 40, CALL | 0,
                             SHADOW(30), 0};
// The shade is left switched on at the end, which has no effect later because each drawing starts
// with a fresh machine.
const uint16_t kDesign5[] = {FF, LCL, STEP | 20, CALL | 2, SH, FF, LCL, CALL | 1, 0};
const uint16_t kDesign6[] = {FF, LCL, STEP | 40, CALL | 2, SH, FF, LCL, CALL | 1, 0};
const uint16_t kDesign7[] = {FF, LCL, STEP | 20, CALL | 3, SH, FF, LCL, CALL | 4, 0};
const uint16_t kDesign8[] = {FF, LCL, STEP | 40, CALL | 3, SH, FF, LCL, CALL | 4, 0};
const uint16_t kDesign9[] = {FF, STEP | 10, CALL | 0, STEP | 20, MS | rL, MS | rT, PS | rR, PS | rB, STEP | 10,
                             CALL | 0, 0};
const uint16_t kDesign10[] = {FF, STEP | 10, CALL | 0, STEP | 20, MS | rL, MS | rT, PS | rR, PS | rB, CALL | 0, 0};
const uint16_t kDesign11[] = {FF, STEP | 20, CALL | 0, MS | rL, MS | rT, PS | rR, PS | rB, STEP | 10, CALL | 0, 0};
// Design 12: a band with a shadow.
const uint16_t kDesign12[] = {FF, STEP | 30, CALL | 0, SHADOW(30), 0};
// Design 13: a band split by a white line, with a shadow.
const uint16_t kDesign13[] = {FF, STEP | 20, CALL | 0, FN | 255, STEP | 10, CALL | 0, FF, STEP | 20, CALL | 0,
                              SHADOW(20), 0};
// Design 14: dark, frame and light bands, with a shadow.
const uint16_t kDesign14[] = {FN | 159, STEP | 30, CALL | 0, FF, STEP | 30, CALL | 0, FN | 15, STEP | 20, CALL | 0,
                              SHADOW(30), 0};
// Design 15: two bevels about a light band.
const uint16_t kDesign15[] = {STEP | 40, CALL | 5, FN | 15, STEP | 10, CALL | 0, STEP | 30, CALL | 5, 0};
#undef SHADOW

// Indexed by the design less kFrameDesignFirst, as is kMargins, so both tables must keep the same
// order and length.
const uint16_t* const kDesigns[kFrameDesignLast - kFrameDesignFirst + 1] = {
    kDesignM6, kDesignM5, kDesignM4, kDesignM3, kDesignM2, kDesignM1, kDesign0,  kDesign1,
    kDesign2,  kDesign3,  kDesign4,  kDesign5,  kDesign6,  kDesign7,  kDesign8,  kDesign9,
    kDesign10, kDesign11, kDesign12, kDesign13, kDesign14, kDesign15, kDesign0};

// Left, top, right and bottom room for each design, in units rather than device pixels. The
// figures are not derived from the programs, so a changed band width needs a change here as well.
const uint8_t kMargins[kFrameDesignLast - kFrameDesignFirst + 1][4] = {
    {6, 6, 6, 6}, {6, 6, 6, 6}, {6, 6, 6, 6}, {6, 6, 6, 6}, {3, 3, 7, 7}, {3, 3, 7, 7},    {11, 11, 11, 11},
    {0, 0, 5, 5}, {1, 1, 3, 3}, {5, 5, 7, 7}, {11, 11, 13, 13}, {2, 2, 2, 2}, {4, 4, 4, 4}, {2, 2, 2, 2},
    {4, 4, 4, 4}, {4, 4, 4, 4}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 7, 7}, {6, 6, 7, 7},   {9, 9, 11, 11},
    {8, 8, 8, 8}, {11, 11, 11, 11}};

bool DesignKnown(int16_t design) { return design >= kFrameDesignFirst && design <= kFrameDesignLast; }

int16_t Whole(int32_t v) {
  // The shift rounds down, also below zero: 1.5 gives 1 and -0.5 gives -1.
  const int32_t w = v >> 16;
  return int16_t(w < -32768 ? -32768 : w > 32767 ? 32767 : w);
}

// While the shade is on, 15 turns into 95 and 95 into 159, and every set colour gets kColorDarken
// as well. An unset colour stays unset.
int16_t Shaded(const FrameMachine* m, int16_t c) {
  if (!m->shade || c == int16_t(kColorUnset)) return c;
  uint8_t index = uint8_t(c);
  if (index == 15) index = 95;
  else if (index == 95) index = 159;
  return int16_t(index | kColorDarken);
}

void Adjust(FrameMachine* m, uint8_t regs, int32_t by) {
  if (regs & rL) m->left += by;
  if (regs & rT) m->top += by;
  if (regs & rR) m->right += by;
  if (regs & rB) m->bottom += by;
}

// A missing right or bottom bit means left or top, so each combination of bits yields a corner.
void PointOf(const FrameMachine* m, uint8_t regs, int16_t* x, int16_t* y) {
  *x = Whole((regs & rR) ? m->right : m->left);
  *y = Whole((regs & rB) ? m->bottom : m->top);
}

}  // namespace

// Runs one program up to its zero word and calls itself for sub-programs, which share the
// registers, step, shade and last colour through the machine. The loop mark is local, so a LOOP
// can go back only within its own program. Calls nested too deeply are skipped.
void FrameProgramRun(FrameMachine* m, const uint16_t* program) {
  if (program == nullptr || m->depth > kSubDepth) return;
  ++m->depth;
  DeviceOps& o = Ops();
  const uint16_t* mark = nullptr;
  int32_t marked[4] = {0, 0, 0, 0};
  int loops = 0;
  for (const uint16_t* p = program; *p != 0; ++p) {
    const uint8_t op = uint8_t(*p >> 8), n = uint8_t(*p);
    int16_t x, y;
    switch (op) {
      case 1:
        PointOf(m, n, &x, &y);
        // The corner is kept in whole device units for a later BOX, as the registers will have
        // moved by then.
        m->moveX = x;
        m->moveY = y;
        o.moveTo(x, y);
        break;
      case 2:
        PointOf(m, n, &x, &y);
        o.lineTo(x, y);
        break;
      case 3:
        PointOf(m, n, &x, &y);
        // Both edges are painted, hence the single units in the programs. With left at 10 and a
        // step of 3, sub-program 0 paints from 8 to 10 and leaves left at 7, where the next band
        // starts.
        o.rectangle(int16_t(m->moveX), int16_t(m->moveY), x, y, kRectInclusive);
        break;
      case 4: o.pathNew(); break;
      case 5: o.pathClose(); break;
      case 6: o.pathPaint(PainterFigureFlags(kFigFill)); break;
      // The shaded result is remembered, so that an LCL after it gives a figure's outline the same
      // colour as its fill.
      case 7: o.setFill(m->last = Shaded(m, m->colour)); break;
      case 8: o.setFill(m->last = Shaded(m, n)); break;
      case 9: o.setLine(m->last = Shaded(m, m->colour)); break;
      case 10: o.setLine(m->last = Shaded(m, n)); break;
      case 11: o.setLine(m->last); break;
      case 12: m->shade = !m->shade; break;
      case 13: FrameProgramRun(m, kSubPrograms[n % 10]); break;
      case 14: Adjust(m, n, kOne); break;
      case 15: Adjust(m, n, -kOne); break;
      case 16: Adjust(m, n, m->step); break;
      case 17: Adjust(m, n, -m->step); break;
      case 18: Adjust(m, n, m->unit); break;
      case 19: Adjust(m, n, -m->unit); break;
      case 20: {
        const int64_t s = int64_t(m->unit) * n / 10;
        // The number counts tenths of a unit: 30 with a unit of 2.0 gives 6.0. A step is at least
        // one device unit, so that thin bands do not vanish on a coarse device.
        m->step = s < kOne ? kOne : s > 0x7FFF0000 ? 0x7FFF0000 : int32_t(s);
        break;
      }
      case 21:
        mark = p;
        marked[0] = m->left;
        marked[1] = m->top;
        marked[2] = m->right;
        marked[3] = m->bottom;
        loops = 0;
        break;
      case 22: {
        if (mark == nullptr) break;
        const bool more = (n & rR) ? m->right > m->left : (n & rB) ? m->bottom > m->top : false;
        // A loop whose registers no longer move would never end.
        const bool moved = m->left != marked[0] || m->top != marked[1] || m->right != marked[2] ||
                           m->bottom != marked[3];
        if (more && moved && ++loops < kLoopLimit) {
          marked[0] = m->left;
          marked[1] = m->top;
          marked[2] = m->right;
          marked[3] = m->bottom;
          // The for loop's increment goes on to the word after MARK, so MARK itself is not run
          // again and the pass count is kept.
          p = mark;
        }
        break;
      }
      default: break;
    }
  }
  --m->depth;
}

// Works out the unit in 16.16 for the current device. Designs from 0 down always use one device
// unit.
int32_t FrameUnitSet(int16_t design) {
  if (design <= 0) return kOne;
  const int resolution = Device().dpiY != 0 ? Device().dpiY : 96;
  int32_t unit = int32_t((int64_t(ScaleToDeviceUnits(90, resolution)) * kOne + 50) / 100);
  // From one device unit up the fraction is dropped, so bands have even widths: at 96 dots per
  // inch, 0.9 point is 1.2 and becomes 1.0. Smaller units are cut to quarters: at 72, 0.9 becomes
  // 0.75.
  if (unit >= kOne && unit != kOne) unit &= ~0xFFFF;
  else unit &= int32_t(0xFFFFC000u);
  return unit;
}

const uint8_t* DesignerFrameMarginUnits(int16_t design) {
  return DesignKnown(design) ? kMargins[design - kFrameDesignFirst] : nullptr;
}

// Returns 0 for an unknown design and leaves the output untouched.
int DesignerFrameMargins(int16_t design, int16_t out[4]) {
  if (!DesignKnown(design)) return 0;
  const int32_t unit = FrameUnitSet(design);
  const uint8_t* m = kMargins[design - kFrameDesignFirst];
  // Adding half a device unit rounds to the nearest: 6 units of 0.75 make 4.5, which becomes 5.
  for (int i = 0; i < 4; ++i) out[i] = Whole(int32_t(m[i]) * unit + 0x8000);
  return 1;
}

void DesignerFrameDraw(int16_t design, int16_t colour, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (!DesignKnown(design)) return;
  PointToDevice(&x0, &y0);
  PointToDevice(&x1, &y1);
  // The programs take left and top as the smaller values and grow outwards from there, so corners
  // given or converted in the other order are exchanged first.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  FrameMachine m{};
  m.left = int32_t(x0) << 16;
  m.top = int32_t(y0) << 16;
  m.right = int32_t(x1) << 16;
  m.bottom = int32_t(y1) << 16;
  m.colour = colour;
  // An LCL that comes before any colour operation then draws in the frame's own colour.
  m.last = colour;
  m.shade = false;
  m.step = kOne;
  // The registers already hold device coordinates, so this object stays in scope for the whole run
  // of the program.
  DeviceCoordinates device;
  // Must be set before the run, because STEP, PU and MU all work from it.
  m.unit = FrameUnitSet(design);
  FrameProgramRun(&m, kDesigns[design - kFrameDesignFirst]);
}
