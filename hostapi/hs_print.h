// Host-service numbers of the print engine's page breaks and of the classic
// text print.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kPageBreakService = 441;
constexpr uint16_t kPageBreakNext = 1128;

constexpr uint16_t kClassicPrintAlign = 266;
constexpr uint16_t kClassicPrintCheck = 267;
constexpr uint16_t kClassicPrintGo = 268;
constexpr uint16_t kClassicPrintEndRequest = 269;
constexpr uint16_t kClassicJobEnd = 279;

}  // namespace hs
