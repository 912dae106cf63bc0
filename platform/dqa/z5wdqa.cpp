// Z5WDQA: the data query assistant's module.
#include <dqa/dqaquery.h>
#include <dqa/z5wdqa.h>
#include <win/kernel.h>

#include <cstring>

#include "hostmodule.h"

namespace {

// The module's record lives in its own data, as a 16-bit library's would:
// the host links it into its module list for as long as the module is there.
HostModuleRec g_record;

}  // namespace

// Takes the host environment out of the argument block. A null or short block gives kModuleNothing
// and leaves the environment as it was.
uint32_t DqaInitialise(const void* args, uint16_t n) {
  ModuleInitArgs a{};
  if (args == nullptr || n < sizeof a) return kModuleNothing;
  // Copying the bytes out asks nothing of the alignment of args.
  std::memcpy(&a, args, sizeof a);
  DqaHostEnvSet(a.env);
  return 0;
}

// Acts on kRequestNotify alone; other codes, and a null or short block, are answered with 0 as if
// done. The one failure reported is a window that could not be shown.
uint32_t DqaRequest(const void* args, uint16_t n) {
  ModuleRequestArgs a{};
  if (args == nullptr || n < sizeof a) return 0;
  std::memcpy(&a, args, sizeof a);
  // Invoking the tool shows the query.
  if (a.code == kRequestNotify && DqaWindowShow() == 0) return kDqaOutOfMemory;
  return 0;
}

// The window goes first, since its painting reads the query that DqaReset then clears, and since
// its class must not outlast this module. The environment is dropped last, so it is still set
// during both calls.
uint32_t DqaTerminate(const void*, uint16_t) {
  DqaWindowClose();
  DqaReset();
  DqaHostEnvSet(nullptr);
  return 0;
}

// Each call clears the same static record and returns its address. The caller must not free it,
// and a second call wipes whatever the host has written into it. The environment set here is the
// one DqaInitialise sets too, so the later call wins.
HostModuleRec* DqaCreateRecord(HostEnvRecord* env) {
  g_record = HostModuleRec{};
  g_record.frame.callable = -1;
  g_record.answer = 1;
  DqaHostEnvSet(env);
  return &g_record;
}

// The numbers are what the host binds to, so they stay fixed, gaps included. The window functions
// have no ordinal: a host opens the window through 2 and closes it through 3.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, DqaInitialise)
  WINLAYER_EXPORT(2, DqaRequest)
  WINLAYER_EXPORT(3, DqaTerminate)
  WINLAYER_EXPORT(4, DqaCreateRecord)
  WINLAYER_EXPORT(12, DqaListRelease)
  WINLAYER_EXPORT(13, DqaItemList)
  WINLAYER_EXPORT(15, DqaStateGet)
  WINLAYER_EXPORT(16, DqaOptionsGet)
  WINLAYER_EXPORT(17, DqaOptionsSet)
  WINLAYER_EXPORT(18, DqaItemGet)
  WINLAYER_EXPORT(19, DqaItemSet)
  WINLAYER_EXPORT(21, DqaRecordCriterionSet)
  WINLAYER_EXPORT(25, DqaFieldList)
  WINLAYER_EXPORT(27, DqaQueryNameSet)
  WINLAYER_EXPORT(31, DqaQueryNew)
  WINLAYER_EXPORT(32, DqaTargetSet)
  WINLAYER_EXPORT(35, DqaRecordCriterionGet)
  WINLAYER_EXPORT(38, DqaTableSelect)
  WINLAYER_EXPORT(41, DqaViewRefresh)
  WINLAYER_EXPORT(43, DqaOutputShow)
  WINLAYER_EXPORT(44, DqaTableClose)
  WINLAYER_EXPORT(52, DqaFieldNameGet)
  WINLAYER_EXPORT(55, DqaQueryFieldFind)
  WINLAYER_EXPORT(56, DqaFieldDrop)
  WINLAYER_EXPORT(57, DqaNameSplit)
  WINLAYER_EXPORT(59, DqaGroupingPrepare)
  WINLAYER_EXPORT(60, DqaAfterFailure)
  WINLAYER_EXPORT(64, DqaGroupCriterionGet)
  WINLAYER_EXPORT(65, DqaGroupCriterionSet)
  WINLAYER_EXPORT(69, DqaFieldListState)
  WINLAYER_EXPORT(70, DqaFieldFind)
  WINLAYER_EXPORT(72, DqaFieldToOutput)
  WINLAYER_EXPORT(73, DqaFieldAdd)
  WINLAYER_EXPORT(74, DqaFieldListUse)
  WINLAYER_EXPORT(79, DqaValueRelease)
  WINLAYER_EXPORT(80, DqaValueCompile)
  WINLAYER_EXPORT(81, DqaValueText)
  WINLAYER_EXPORT(82, DqaFieldsReorder)
  WINLAYER_EXPORT(83, DqaFieldRemove)
  WINLAYER_EXPORT(85, DqaExtract)
  WINLAYER_EXPORT(86, DqaRecover)
  WINLAYER_EXPORT(87, DqaFind)
  WINLAYER_EXPORT(88, DqaFieldCount)
  WINLAYER_EXPORT(89, DqaFieldsCheck)
  WINLAYER_EXPORT(90, DqaQueryRun)
  WINLAYER_EXPORT(92, DqaSortKeySet)
  WINLAYER_EXPORT(93, DqaSortKeysClear)
  WINLAYER_EXPORT(94, DqaFieldUsed)
  WINLAYER_EXPORT(95, DqaFieldTable)
  WINLAYER_EXPORT(96, DqaQueryKeep)
  WINLAYER_EXPORT(97, DqaQueryKept)
  WINLAYER_EXPORT(104, DqaTableByName)
  WINLAYER_EXPORT(108, DqaAllFieldsShown)
  WINLAYER_EXPORT(111, DqaGroupingPossible)
  WINLAYER_EXPORT(113, DqaAllFields)
  WINLAYER_EXPORT(115, DqaUndoClears)
WINLAYER_EXPORTS_END
