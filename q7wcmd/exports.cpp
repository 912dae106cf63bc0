// The command processor's entries by ordinal.
#include <win/kernel.h>

#include "files.h"
#include "workers.h"

namespace {

// Publishes the library's entry points by ordinal and name; the dispatch entry goes through a
// small wrapper because its callers pass just the block reference, while the dispatcher also wants
// the worker table, which the wrapper fills in with the library's own.
DWORD CmdDispatchCcb(CCBREF ref) { return q7wcmd::CmdDispatch(ref, q7wcmd::CmdWorkers()); }

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(kCmdOrdDispatch, "CMDDISPATCHCCB", CmdDispatchCcb)
  WINLAYER_EXPORT_AS(kCmdOrdRangeGoTo, "CMDLRANGEGOTO", q7wcmd::CMDLRANGEGOTO)
  WINLAYER_EXPORT_AS(kCmdOrdVersionReport, "CMDLVERSIONREPORT", q7wcmd::CMDLVERSIONREPORT)
  WINLAYER_EXPORT_AS(kCmdOrdProtectWorker, "CMDIPROTECTWORKER", q7wcmd::CMDIPROTECTWORKER)
  WINLAYER_EXPORT_AS(kCmdOrdGetCellProtect, "WGCBGETCELLPROTECT", q7wcmd::WGCBGETCELLPROTECT)
  WINLAYER_EXPORT_AS(kCmdOrdTimer, "CMDITIMERCALLBACK", q7wcmd::CMDITIMERCALLBACK)
  WINLAYER_EXPORT_AS(kCmdOrdScenarioRangeUndo, "CMDISCENRGUNDOWORKER", q7wcmd::CMDISCENRGUNDOWORKER)
WINLAYER_EXPORTS_END
