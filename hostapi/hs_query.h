// Host-service numbers of the query engine and the criteria services: the
// slots through which the data retriever runs queries and compiles, prints
// and walks criteria.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kQueryDispatch = 577;
constexpr uint16_t kCriterionCompile = 578;
constexpr uint16_t kCriterionRelocate = 579;
constexpr uint16_t kCriterionToText = 580;
constexpr uint16_t kCriterionFieldsEnum = 587;
constexpr uint16_t kDbCursorMove = 766;
constexpr uint16_t kQueryStateRun = 1013;
constexpr uint16_t kQueryStateActionB = 1014;
constexpr uint16_t kQueryStateActionA = 1015;
constexpr uint16_t kQueryStateReplace = 588;
constexpr uint16_t kQueryModifyCancel = 1012;

}  // namespace hs
