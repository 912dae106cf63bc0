// Host-service numbers of the print engine's page breaks.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kPageBreakService = 441;
constexpr uint16_t kPageBreakNext = 1128;

}  // namespace hs
