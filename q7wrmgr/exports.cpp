// The resource manager's entries by ordinal.
#include "rmgr_internal.h"

#include <win/kernel.h>

namespace {

// The run-time library's exported stub of the original module: nothing to do.
void RuntimeStub() {}

}  // namespace

using namespace rmgr;

// Ties the library's entry points to the ordinals its callers bind by, so changing a number breaks
// those callers even if the name stays. The five error display ordinals, 8 to 12, are taken from
// the binder's own import entries, which keeps the exported number and the one looked up the same.
// RuntimeStub does nothing but still occupies its ordinal.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(kRmOrdWep, "WEP", Wep)
  WINLAYER_EXPORT_AS(kRmOrdInit, "RMINIT", RmInit)
  WINLAYER_EXPORT_AS(kRmOrdTerminate, "RMTERMINATE", RmTerminate)
  WINLAYER_EXPORT_AS(kRmOrdGetResource, "RMGETRESOURCE", RmGetResource)
  WINLAYER_EXPORT_AS(kRmOrdFreeResource, "RMFREERESOURCE", RmFreeResource)
  WINLAYER_EXPORT_AS(kRmOrdGetModuleHandle, "RMGETMODULEHANDLE", RmGetModuleHandle)
  WINLAYER_EXPORT_AS(kRmOrdLoadString, "RMLOADSTRING", RmLoadString)
  WINLAYER_EXPORT_AS(kVmVqErrDisplay.ordinal, "VQERRDISPLAY", VqErrDisplay)
  WINLAYER_EXPORT_AS(kVmVqErrDisplay1.ordinal, "VQERRDISPLAY1", VqErrDisplay1)
  WINLAYER_EXPORT_AS(kVmVqErrDisplay2.ordinal, "VQERRDISPLAY2", VqErrDisplay2)
  WINLAYER_EXPORT_AS(kVmVqErrDisplay3.ordinal, "VQERRDISPLAY3", VqErrDisplay3)
  WINLAYER_EXPORT_AS(kVmVqErrDisplay4.ordinal, "VQERRDISPLAY4", VqErrDisplay4)
  WINLAYER_EXPORT_AS(kRmOrdInsMessage, "ISOINSMESSAGE", IsoInsMessage)
  WINLAYER_EXPORT(kRmOrdRuntimeStub, RuntimeStub)
  WINLAYER_EXPORT_AS(kRmOrdGetMessage, "ISOGETMESSAGE", IsoGetMessage)
WINLAYER_EXPORTS_END
