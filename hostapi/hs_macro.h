// Host-service numbers of the macro reader and its argument processor: the
// identity of each routine for add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kMacroSourceInstall = 695;   // MacroSourceInstall
constexpr uint16_t kMacroRunAtCell = 696;       // MacroRunAtCell
constexpr uint16_t kMacroRunAtAddress = 697;    // MacroRunAtAddress
constexpr uint16_t kMacroTrapQuery = 701;       // MacroTrapQuery
constexpr uint16_t kMacroArgTextGet = 702;      // MacroArgTextGet
constexpr uint16_t kMacroSuspend = 1207;        // MacroSuspend
constexpr uint16_t kMacroResume = 1208;         // MacroResume

}  // namespace hs
