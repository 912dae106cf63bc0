// Host-service numbers of the chart engine: the identity of each routine
// for add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kChartElementHookArm = 334;    // ChartElementHookArm
constexpr uint16_t kChartDrawRequestPost = 1046;  // ChartDrawRequestPost

// Where a chart's data comes from.
constexpr uint16_t kChartSlotAssignArg = 777;        // ChartSlotAssignArgJournaled
constexpr uint16_t kSeriesDataRangeAssign = 778;     // SeriesDataRangeAssign
constexpr uint16_t kLegendRangeSpread = 779;         // LegendRangeSpread over slot 56
constexpr uint16_t kGroupOrientationCommand = 781;   // GroupOrientationCommand

}  // namespace hs
