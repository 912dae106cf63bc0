// The interface's host services, put into the host-service table at
// start-up: whether the current context has a dialog open, the dialogs'
// background brush and their three-dimensional look. An add-in reaches each
// routine by its number only.
#include "hostgate.h"

#include "hs_interface.h"
#include "ifstart.h"
#include "wincontext.h"

namespace {
uint16_t ContextDialogActiveService() { return ContextDialogActive() != 0 ? 1 : 0; }
}  // namespace

void InterfaceServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kContextDialogActive, HostService<&ContextDialogActiveService>},
      {hs::kDialogBackgroundBrushGet, HostService<&DialogBackgroundBrushGet>},
      {hs::kDialogLookApply, HostService<&DialogLookApply>},
      {hs::kDialogLookGet, HostService<&DialogLookGet>},
  };
  HostServicesRegister(services);
}
