// The worker of each command code. Codes without one run nothing: 0x0A08
// answers 0, and 0x0A28 and 0x0A29 are only recorded as macro text.
#include "workers.h"

namespace q7wcmd {

namespace {

constexpr CmdWorker With(SessionWorkerFn f) { return {f, nullptr, nullptr}; }
constexpr CmdWorker Without(WorkerFn f) { return {nullptr, f, nullptr}; }
constexpr CmdWorker BlockOnly(BlockWorkerFn f) { return {nullptr, nullptr, f}; }

const CmdWorkerTable kWorkers = {
    With(&CMDICREATEVERSIONWORKER),  // 0x0A00
    With(&CMDISHOWVERSIONWORKER),  // 0x0A01
    With(&CMDIFILEOPENWORKER),  // 0x0A02
    Without(&CMDIFILESAVEWORKER),  // 0x0A03
    With(&CMDIFILEOPENWORKER),  // 0x0A04
    With(&CMDICLOSEALLWORKER),  // 0x0A05
    With(&CMDIRANGEDELETEWORKER),  // 0x0A06
    With(&CMDIRANGEDELETEWORKER),  // 0x0A07
    {},  // 0x0A08
    With(&CMDIFILECLOSEWORKER),  // 0x0A09
    Without(&CMDIFILECHECKWORKER),  // 0x0A0A
    With(&CMDIHIGHLIGHTWORKER),  // 0x0A0B
    Without(&CMDIUNDOWORKER),  // 0x0A0C
    With(&CMDISCENARIOWORKER),  // 0x0A0D
    With(&CMDISHOWSCENARIOWORKER),  // 0x0A0E
    With(&CMDIDELETEVERSIONSWORKER),  // 0x0A0F
    With(&CMDIDELETESCENARIOSWORKER),  // 0x0A10
    With(&CMDIUPDATEVERSIONSWORKER),  // 0x0A11
    With(&CMDISCENARIOWORKER),  // 0x0A12
    With(&CMDIADJSCENARIOWORKER),  // 0x0A13
    Without(&CMDIDISCARDPENDINGWORKER),  // 0x0A14
    With(&CMDIINSERTDELETEWORKER),  // 0x0A15
    With(&CMDICELLSMOVEWORKER),  // 0x0A16
    Without(&CMDIREPORTWORKER),  // 0x0A17
    Without(&CMDIREFRESHWORKER),  // 0x0A18
    With(&CMDIRANGERENAMEDWORKER),  // 0x0A19
    With(&CMDIRANGEREDEFINEWORKER),  // 0x0A1A
    Without(&CMDIINFOWORKER),  // 0x0A1B
    Without(&CMDISEALWORKER),  // 0x0A1C
    Without(&CMDISHAREDOPENWORKER),  // 0x0A1D
    BlockOnly(&CMDIRESETWORKER),  // 0x0A1E
    Without(&CMDIMACROWORKER),  // 0x0A1F
    Without(&CMDIMARKREADWORKER),  // 0x0A20
    With(&CMDISEALCHECKWORKER),  // 0x0A21
    With(&CMDIMERGEWORKER),  // 0x0A22
    With(&CMDIFILEOPTIONWORKER),  // 0x0A23
    With(&CMDIRENAMERANGEWORKER),  // 0x0A24
    Without(&CMDISHAREDCOMMITWORKER),  // 0x0A25
    With(&CMDISCENARIOSETVERSIONWORKER),  // 0x0A26
    With(&CMDISAVESHAREDWORKER),  // 0x0A27
    {},  // 0x0A28
    {},  // 0x0A29
    With(&CMDICOPYCELLSWORKER),  // 0x0A2A
    With(&CMDISHAREDLOADWORKER),  // 0x0A2B
    Without(&CMDISHAREDSAVEASWORKER),  // 0x0A2C
};

}  // namespace

const CmdWorkerTable& CmdWorkers() { return kWorkers; }

}  // namespace q7wcmd
