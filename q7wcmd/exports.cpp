// The command processor's entries by ordinal.
#include <win/kernel.h>

#include "dispatch.h"

namespace {

DWORD CmdDispatchCcb(CCBREF ref) { return q7wcmd::CmdDispatch(ref, q7wcmd::CmdWorkers()); }

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(kCmdOrdDispatch, "CMDDISPATCHCCB", CmdDispatchCcb)
WINLAYER_EXPORTS_END
