// Host-service numbers of the chart engine: the identity of each routine
// for add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kChartElementHookArm = 334;    // ChartElementHookArm
constexpr uint16_t kChartDrawRequestPost = 1046;  // ChartDrawRequestPost

}  // namespace hs
