// The interface's host services, put into the host-service table at
// start-up: whether the current context has a dialog open, the dialogs'
// background brush and their three-dimensional look, the status bar shown
// or hidden and the bytes of a face of its font list. An add-in reaches each
// routine by its number only.
#include "hostgate.h"

#include "hs_interface.h"
#include "ifstart.h"
#include "statusbar.h"
#include "wincontext.h"

namespace {
uint16_t ContextDialogActiveService() { return ContextDialogActive() != 0 ? 1 : 0; }
void StatusBarShowService(int16_t show, int16_t remember) { StatusBarShow(show, remember); }
int16_t StatusFontFaceBytesService(int16_t index, const char* face, uint8_t* family, uint8_t* charSet) {
  return static_cast<int16_t>(StatusFontFaceBytes(index, face, family, charSet));
}
}  // namespace

void InterfaceServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kContextDialogActive, HostService<&ContextDialogActiveService>},
      {hs::kDialogBackgroundBrushGet, HostService<&DialogBackgroundBrushGet>},
      {hs::kDialogLookApply, HostService<&DialogLookApply>},
      {hs::kDialogLookGet, HostService<&DialogLookGet>},
      {hs::kStatusFontFaceBytes, HostService<&StatusFontFaceBytesService>},
      {hs::kStatusBarShow, HostService<&StatusBarShowService>},
  };
  HostServicesRegister(services);
}
