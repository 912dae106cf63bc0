// The macro reader's routines that add-ins reach by number.
#include "hostgate.h"
#include "hs_macro.h"
#include "macro.h"

// Hands add-ins a table that pairs service numbers with wrapped macro reader routines.
// HostServicesRegister receives the whole table in one call, so a new service needs its own row
// here.
void MacroServicesRegister() {
  const HostServiceRow services[] = {
      {hs::kMacroSourceInstall, HostService<&MacroSourceInstall>},
      {hs::kMacroRunAtCell, HostService<&MacroRunAtCell>},
      {hs::kMacroRunAtAddress, HostService<&MacroRunAtAddress>},
      {hs::kMacroTrapQuery, HostService<&MacroTrapQuery>},
      {hs::kMacroArgTextGet, HostService<&MacroArgTextGet>},
      {hs::kMacroSuspend, HostService<&MacroSuspend>},
      {hs::kMacroResume, HostService<&MacroResume>},
  };
  HostServicesRegister(services);
}
