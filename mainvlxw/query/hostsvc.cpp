// The query engine's host services, put into the host-service table at
// start-up: the query request of the data retriever, the query range
// settings, the menu commands, the end of pending outside changes, find
// mode's cursor, the modify commands of state records and the criteria
// services of the criteria library.
#include "hostgate.h"
#include "hs_query.h"
#include "query.h"
#include "querywin.h"

namespace {

constexpr uint16_t kHsQueryDispatch = 577;
constexpr uint16_t kHsQueryRangesOverlap = 589;
constexpr uint16_t kHsQueryRangesSet = 765;
constexpr uint16_t kHsQueryRangesGet = 795;
constexpr uint16_t kHsQueryExtract = 1008;
constexpr uint16_t kHsQueryUnique = 1009;
constexpr uint16_t kHsQueryDelete = 1010;
constexpr uint16_t kHsQueryReset = 1011;
constexpr uint16_t kHsOutsideCommit = 333;
constexpr uint16_t kHsOutsideRollBack = 1081;
constexpr uint16_t kHsOutsideTableConnect = 1114;

// The caller's list has room for every input the settings can hold and
// its end.
constexpr int kRangesGetRoom = 33;

int RangesGet(const void** inputs, const void** criteria, const void** output) {
  return QueryRangesGet(inputs, kRangesGetRoom, criteria, output);
}
int Commit() { return OutsideChangesEnd(1); }
int ModifyCancel() { return QueryModifyCancelCommand(); }
int RollBack() { return OutsideChangesEnd(0); }
// The data retriever passes the cursor action as one 16-bit word.
int CursorMove(RangeDesc* range, uint16_t action) { return DbCursorMove(range, int16_t(action)); }

}  // namespace

void QueryServicesRegister() {
  static const HostServiceRow services[] = {
      {kHsQueryDispatch, HostService<&QueryDispatch>},
      {kHsQueryRangesOverlap, HostService<&QueryRangesOverlap>},
      {kHsQueryRangesSet, HostService<&QueryRangesSet>},
      {kHsQueryRangesGet, HostService<&RangesGet>},
      {kHsQueryExtract, HostService<&QueryExtractCommand>},
      {kHsQueryUnique, HostService<&QueryUniqueCommand>},
      {kHsQueryDelete, HostService<&QueryDeleteCommand>},
      {kHsQueryReset, HostService<&QueryReset>},
      {kHsOutsideCommit, HostService<&Commit>},
      {kHsOutsideRollBack, HostService<&RollBack>},
      {kHsOutsideTableConnect, HostService<&OutsideTableConnect>},
      {hs::kCriterionCompile, HostService<&CriterionCompile>},
      {hs::kCriterionRelocate, HostService<&CriterionRelocate>},
      {hs::kCriterionToText, HostService<&CriterionToText>},
      {hs::kCriterionFieldsEnum, HostService<&CriterionFieldsEnum>},
      {hs::kDbCursorMove, HostService<&CursorMove>},
      {hs::kQueryStateRun, HostService<&QueryStateRun>},
      {hs::kQueryStateActionB, HostService<&QueryStateActionB>},
      {hs::kQueryStateActionA, HostService<&QueryStateActionA>},
      {hs::kQueryStateReplace, HostService<&QueryStateReplace>},
      {hs::kQueryModifyCancel, HostService<&ModifyCancel>},
  };
  HostServicesRegister(services);
}
