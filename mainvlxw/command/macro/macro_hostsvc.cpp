// The macro reader's routines that add-ins reach by number.
#include "hostgate.h"
#include "hs_macro.h"
#include "macro.h"

void MacroServicesRegister() {
  const struct {
    uint16_t number;
    HostServiceRoutine routine;
  } services[] = {
      {hs::kMacroSourceInstall, HostService<&MacroSourceInstall>},
      {hs::kMacroRunAtCell, HostService<&MacroRunAtCell>},
      {hs::kMacroRunAtAddress, HostService<&MacroRunAtAddress>},
      {hs::kMacroTrapQuery, HostService<&MacroTrapQuery>},
      {hs::kMacroArgTextGet, HostService<&MacroArgTextGet>},
      {hs::kMacroSuspend, HostService<&MacroSuspend>},
      {hs::kMacroResume, HostService<&MacroResume>},
  };
  for (const auto& s : services) HostServiceRegister(s.number, s.routine);
}
