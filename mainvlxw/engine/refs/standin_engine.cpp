// Least forms of services of the engine layer that it does not give yet: each
// answers as its absence would.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

// What the stand-ins of the neighbouring layers were asked to do, for the tests.
StandInCounters g_standIn = {};

VLX_STANDIN(engine) void FormulaRetouch(CellAddr) { ++g_standIn.retouched; }

VLX_STANDIN(engine) void AnyFileItemRefresh(void*) {}

