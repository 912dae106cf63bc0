// Scaling the axes of the chart being built: the scale of each axis from
// the scanned data range and the chart record's own limits, written back
// into the record so that the settings dialogs show what was chosen.
#include "chartaxis.h"
#include "chartengine.h"
#include "chartset.h"
#include "vsreal.h"

using namespace vsreal;

namespace {

constexpr int kEnginePie = 4, kEngineHlco = 5, kEngineRadar = 8, kEngineXY = 2;

// Reads one byte of the chart record. A missing record or an index outside the image gives 0,
// which leaves an axis linear and without user flags.
uint8_t Setting(int n) {
  const ChartSettings* c = ChartEngineSettings();
  return c != nullptr && n >= 0 && n < kChartImageBytes ? c->image[n] : 0;
}

// The reals lie in groups of three, one per axis: k is 0 for the minimum, 1 for the maximum, 2 for
// the step and 3 for the minor unit, so the step of axis 2 is real 8.
long double UserValue(int a, int k) {
  const ChartSettings* c = ChartEngineSettings();
  return c != nullptr ? ChartSettingReal(c, 3 * k + a) : 0;
}

}  // namespace

uint16_t AxisModeOf(int a) {
  const ChartEngineState& e = ChartEngine();
  if (a < 0 || a >= kAxisCount || e.engineType == kEnginePie || e.engineType == kEngineHlco) return kAxisLinear;
  // Percent is tested before the axis kind and so wins over a logarithmic setting; the X axis
  // never becomes a percent axis.
  if (a > 0 && Setting(kChartSetPercent) != 0) return kAxisPercent;
  return Setting(kChartSetAxisKind + a) == 1 ? kAxisLogarithmic : kAxisLinear;
}

int AxisInUse(int a) {
  const ChartEngineState& e = ChartEngine();
  const ChartEngineWork* w = ChartEngineWorkRecord();
  if (a == 0) return e.engineType == kEngineXY && ChartRangePresent(kGraphSeriesX) ? 1 : 0;
  // The point counts come from AxisDataScan, which must have run before an axis is judged or
  // scaled.
  for (int s = e.firstSeries; s < e.endSeries && s < kChartSeriesCount; ++s)
    if (e.axis[s] == a && w->pointCount[s] != 0) return 1;
  return 0;
}

int AxisIncludesZero(int a) {
  const ChartEngineState& e = ChartEngine();
  if (a == 0) return 0;
  if (e.plotType == 1 || e.plotType == 7 || e.spacingType == 3) return 1;
  if (e.engineType == kEngineHlco && a == 2) return 1;
  // One area series with points, whichever axis it belongs to, makes each Y axis in use include
  // zero.
  for (int s = 0; s < kChartSeriesCount; ++s)
    if (e.style[s] == kSeriesStyleArea && ChartEngineWorkRecord()->pointCount[s] != 0) return AxisInUse(a);
  return 0;
}

int AxisIndicatorCode(int a) {
  ChartEngineState& e = ChartEngine();
  const ChartSettings* c = ChartEngineSettings();
  // Written first, so that the early returns below leave no code or power from an earlier scaling.
  e.scaleCode[a] = -1;
  e.scalePower[a] = 0;
  if (c == nullptr || AxisModeOf(a) != kAxisLinear) return -1;
  const uint8_t format = uint8_t(ChartFormatWord(c, a));
  if ((format >= 114 && format <= 116) || (format >= 119 && format <= 124)) return -1;
  // A fixed power of 0 falls back to the step: a step of 5000 gives power 3 and code 3, a step of
  // 50 gives power 0 and code -1.
  const int fixed = Setting(kChartSetIndicatorFixed + a) != 0 ? int16_t(ChartImageWord(*c, kChartSetIndicatorPower + 2 * a)) : 0;
  int power = 0;
  e.scaleCode[a] = int16_t(AxisIndicatorFor(ChartEngineWorkRecord()->step[a], fixed, &power));
  e.scalePower[a] = int16_t(power);
  return e.scaleCode[a];
}

int AxisScale(int a) {
  if (a < 0 || a >= kAxisCount) return 0;
  ChartEngineState& e = ChartEngine();
  ChartEngineWork* w = ChartEngineWorkRecord();
  ChartSettings* c = ChartEngineSettings();
  if (!AxisInUse(a)) {
    w->numberLabels[a] = 0;
    w->scaleMin[a] = w->scaleMax[a] = 0;
    e.scaleCode[a] = -1;
    return 0;
  }
  const uint16_t mode = AxisModeOf(a);
  const uint8_t flags = Setting(kChartSetAxisFlags + a);
  AxisScaleParams p{&w->scaleMin[a], &w->scaleMax[a], &w->step[a], &w->minor[a],
                    (flags & kAxisUserMin) != 0, (flags & kAxisUserMax) != 0, (flags & kAxisUserStep) != 0,
                    (flags & kAxisUserMinor) != 0, 0, mode};
  // A logarithmic axis steps by whole decades, which the rule chooses itself.
  if (mode == kAxisLogarithmic) p.userStep = p.userMinor = false;
  int intervals = 0;
  if (e.engineType == kEngineHlco && HlcoVolumePresent()) intervals = a == 1 ? 4 : 2;
  const int zero = AxisIncludesZero(a);
  // The user's values are loaded again in each pass because AxisScaleCompute writes its results
  // over them; it may, for one, move the maximum to a whole number of steps from the minimum.
  for (int pass = 0; pass < 2; ++pass) {
    if (p.userMin) w->scaleMin[a] = UserValue(a, 0);
    if (p.userMax) w->scaleMax[a] = UserValue(a, 1);
    if (p.userStep) w->step[a] = UserValue(a, 2);
    if (p.userMinor) w->minor[a] = UserValue(a, 3);
    AxisScaleCompute(zero, intervals, w->dataMin[a], w->dataMax[a], &p);
    const long double range = Abs(Sub(w->scaleMax[a], w->scaleMin[a]));
    const long double count = w->step[a] != 0 ? Trunc(Add(Div(range, Abs(w->step[a])), 0.5L)) : range;
    // Too many intervals from the user's step: this drawing chooses its own.
    if ((p.userStep || p.userMinor) && count > kAxisIntervalsMax && pass == 0) {
      p.userStep = p.userMinor = false;
      continue;
    }
    w->numberLabels[a] = uint16_t(Whole(count, 0, 65535));
    break;
  }
  // Needs the step just computed, and runs before the radar branch, which may halve it.
  AxisIndicatorCode(a);
  if (c == nullptr) return 0;
  // The limits of a logarithmic axis come back as exponents: 0 and 3 are recorded as 1 and 1000.
  if (mode == kAxisLogarithmic) {
    c->computed[a] = Pow10(w->scaleMin[a]);
    c->computed[3 + a] = Pow10(w->scaleMax[a]);
    return 0;
  }
  c->computed[a] = w->scaleMin[a];
  c->computed[3 + a] = w->scaleMax[a];
  if (e.engineType == kEngineRadar) {
    if (!p.userStep) {
      c->computed[6 + a] = Mul(w->step[a], 2);
      c->computed[9 + a] = w->step[a];
    } else {
      // A radar axis from 0 to 100 with a user step of 20 has 5 intervals; here it gets a step of
      // 10 and 10 intervals.
      w->step[a] = Div(w->step[a], 2);
      w->numberLabels[a] = uint16_t(w->numberLabels[a] * 2);
      c->computed[6 + a] = w->step[a];
      c->computed[9 + a] = w->minor[a];
    }
    return 0;
  }
  c->computed[6 + a] = w->step[a];
  c->computed[9 + a] = w->minor[a];
  return 0;
}

// The engine's name for the scaling of one axis.
int ChartAxisScale(int axis) { return AxisScale(axis); }
