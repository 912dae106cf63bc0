// Change tracking and recalculation. Every change of a cell is reported
// here: to the change maps, to add-ins (event 634) and to the recalculation
// marks. All formula cells are kept in one chain, in natural order after a
// rebuild (every formula after the formulas it refers to); a pass evaluates
// only the formulas a change can reach, in slices of 150 ms through the
// scheduler's tasks 1, 8 and 9, or to the end in the foreground. Circular
// references are found while the order is built and iterated as the
// settings say. Nothing here allocates except the rebuild's work lists and
// the range watches.
#pragma once

#include <cstdint>

#include "celltypes.h"

// Formula flags (the flags byte of FormulaCellHeader).
enum FormulaFlag : uint8_t {
  kFormulaNeedsEval = 0x01,
  kFormulaPassOn = 0x02,
  kFormulaGivesPassOn = 0x04,
  kFormulaMarksOwnCell = 0x08,
  kFormulaIsPrecedent = 0x10,
  kFormulaUsesAddins = 0x20,
  kFormulaVolatile = 0x40,
  kFormulaForcesNext = 0x80,
};
// Natural-order state in the top bits of the code-length word.
constexpr uint16_t kOrderSeen = 0x8000;
constexpr uint16_t kOrderVisiting = 0x4000;
constexpr uint16_t kOrderPlaced = 0x2000;
constexpr uint16_t kOrderSecondDependent = 0x1000;

// Walk flags.
enum RecalcWalkFlag : uint16_t {
  kWalkChain = 0x01,
  kWalkMarksHoldBits = 0x02,
  kWalkClearGlobalTouched = 0x04,
  kWalkClearFileTouched = 0x08,
  kWalkClearCachedTouched = 0x10,
  kWalkMarksUsed = 0x20,
};

constexpr uint16_t kRecalcSliceMs = 150;
constexpr int kRecentChangesMax = 15;
constexpr uint16_t kEventRecalc = 306;
constexpr uint16_t kEventCellChanged = 634;
constexpr uint16_t kEventRangeChanged = 712;

// The recalculation settings, saved whole in the undo journal: automatic
// flag (1 automatic, 0 manual), order (0 natural, 1 by column, 2 by row),
// the iteration count the passes use, and the file that was current when
// the record was saved. The first six bytes are what a file keeps.
#pragma pack(push, 1)
struct RecalcSettings {
  uint16_t automatic;
  uint16_t order;
  uint16_t iterations;
  int16_t fileId;
};
#pragma pack(pop)
static_assert(sizeof(RecalcSettings) == 8, "recalculation settings");
extern RecalcSettings g_recalcSettings;
// The iteration setting (what the user chose; the passes use the copy in
// the settings) and the settings-loading flag: while it is set, changing
// the order or the mode starts no recalculation and reports nothing.
extern uint16_t g_recalcIterationSetting;
extern uint16_t g_recalcLoadingSettings;

constexpr int16_t kUndoKindRecalcSettings = 46;
constexpr int16_t kUndoKindRangeChanged = 64;
constexpr uint16_t kMsgRecalcAutomatic = 6677;
constexpr uint16_t kMsgRecalcManual = 6678;
constexpr uint16_t kMsgRecalcNatural = 6679;   // + order
constexpr uint16_t kRecalcIndicatorManual = 1;
constexpr uint16_t kRecalcIndicatorCircular = 4;

// Setting changes: each saves the settings first (undo kind 46) and answers
// 9218 unchanged when that fails.
int RecalcSetAutomatic();          // host service 120
int RecalcSetManual();             // host service 122
int RecalcSetOrder(uint16_t order);
int RecalcSetOrder0();
int RecalcSetOrder1();             // host service 121
int RecalcSetOrder2();             // host service 124
int RecalcSetIterations(uint16_t count);   // host service 128
void RecalcIterationsSave();
void RecalcIterationsRestore();
uint16_t RecalcGetIterations();    // host service 125
uint16_t RecalcOrderTextId();      // host service 871
uint16_t RecalcModeTextId();       // host service 872
int RecalcIsAutomatic();
CellAddr RecalcCircularCell();     // host service 897; all bits set when none
void RecalcSettingsToFile();       // host service 126
// RecalcSettingsCurrent: the program's recalculation type, order and
// iteration count, as a new file record starts with them.
void RecalcSettingsCurrent(uint16_t out[3]);
int RecalcDueForSave();
void RecalcCircularClear();
// The file reader's bracket around a file's settings, and the mode change
// it notes when the file's settings say automatic.
void RecalcLoadingSettings(int on);
void RecalcNoteModeChange();
// The engine's state as it was before the whole worksheet was replaced (new
// worksheet, retrieve), undo kind 73: the counts of the sheet layer, the
// formula chain, the circular cell and the pending flags. The sheet layer
// records it; the replay here puts the engine's part back.
constexpr int16_t kUndoKindWorksheetState = 73;
constexpr uint16_t kWorksheetStatePending = 0x01;    // a recalculation was pending
constexpr uint16_t kWorksheetStateCircular = 0x02;   // the circular flag was set
#pragma pack(push, 1)
struct WorksheetStateUndo {
  uint16_t fileCount;
  int16_t highestSheetWithRecord;
  int16_t highestNamedSheet;
  uint16_t sheetCount;
  FormulaCellHeader* head;
  FormulaCellHeader* tail;
  FormulaCellHeader* second;
  uint32_t formulaCount;
  CellAddr circularCell;
  uint16_t flags;
};
#pragma pack(pop)
// RecalcSettingsUndoInit: the replays of the engine's own undo kinds.
void RecalcSettingsUndoInit();
int RecalcSettingsReplay(void* data, uint16_t size);
int RangeChangedReplay(void* data, uint16_t size);
int WorksheetStateReplay(void* data, uint16_t size);

// The global recalculation state.
struct RecalcState {
  uint16_t pending;
  uint16_t inRun;
  uint16_t endNotifyDue;
  uint16_t firstChange;
  uint16_t reportingSuppressed;
  uint16_t suppressedChange;
  uint16_t manualRequest;
  FormulaCellHeader* resume;  // evaluation pass
  uint16_t passInProgress;
  uint16_t markPassInterrupted;
  FormulaCellHeader* markResume;
  uint16_t iterationCounter;
  uint16_t walkFlags;
  uint16_t circular;
  CellAddr circularCell;  // all bits set when none
  uint16_t rebuildRequested;
  uint16_t rebuildInProgress;
  uint16_t maintenanceDue;
  uint16_t watchRefresh;
  uint16_t maintenanceTaskRequested;
  uint32_t orderStep;
  uint32_t orderMask;
  uint32_t orderCounter;
  FormulaCellHeader* newHead;  // the chain being built
  FormulaCellHeader* newTail;
  FormulaCellHeader* secondHead;  // partial walk; always empty here
  uint16_t rangeChangeOpen;
  uint16_t quietFlags;
  uint16_t rangeUndoOpen;
  CellAddr rangeStart;
  CellAddr rangeEnd;
  uint16_t evaluatedOutside;
  CellAddr underEvaluation;
  uint16_t callbacksDue;
  uint16_t orderedResuming;  // orders 1 and 2
  uint16_t orderedSheet;
  uint16_t orderedIteration;
  uint16_t busy;
  uint16_t dependentsStale;  // a formula left the chain since the last rebuild
};
extern RecalcState g_recalc;

// Read by the cell store's time-sliced walks.
extern uint16_t g_recalcBackground;
extern uint32_t g_recalcDeadline;
// The slice is over once the tick count is past its deadline; the count
// wraps, so the two are compared by their difference.
inline bool RecalcDeadlinePassed(uint32_t now) { return int32_t(now - g_recalcDeadline) > 0; }
// The engine-busy word, set while a run or the end notifications work.
extern uint16_t g_engineBusy;

// The formula chain.
extern FormulaCellHeader* g_formulaHead;
extern FormulaCellHeader* g_formulaTail;
extern uint32_t g_formulaCount;
// Formulas evaluated since start (it wraps): what the tests and benchmarks
// count recalculation work by.
extern uint32_t g_recalcEvaluations;
// Appends a formula body at the tail / takes it out of the chain (a rebuild
// in progress is given up first, the chain kept whole).
void FormulaChainAppend(FormulaCellHeader* h);
void FormulaChainUnlink(FormulaCellHeader* h);

// Change reporting.
void CellNoteChanged(CellAddr a);   // host service 895 (words swapped)
// CellNoteChanged for each of n cells in turn: the same event calls, maps,
// marks, recent changes and recalculation state.
void CellNotesChanged(const CellAddr* cells, unsigned n);
// CellNotesChanged for cells each given once, as a run stored into empty
// cells gives them.
void CellNotesChangedFresh(const CellAddr* cells, unsigned n);
// True while a note runs a watcher's code (the change event is hooked):
// a writer of many cells then notes each as it stores it.
bool CellNotesWatched();
void RecalcNoteChange();            // host service 129
void RecalcFlushRecent();
int RecalcRecentCount();
CellAddr RecalcRecentAt(int i);
void RefRecordTouched(void* record);
void RefRecordChanged(void* record);
void RecalcMarkAll();
void FormulaMarkAlways(CellAddr a);

// Running recalculation.
int RecalcNow(int force);  // host service 127
// 1 when no recalculation is pending: what a saved file's header states.
int RecalcNoneNeeded();
int RecalcRun(uint16_t flags);  // flag 2: time-sliced; 0 finished, else a slice ran out
void RecalcTaskRequest();
void RecalcReschedule();
uint16_t RecalcTaskEntry();  // task 1
uint16_t RecalcSlice();      // task 9
uint16_t RecalcSliceTask();  // task 8
// Registers the three task routines with the scheduler.
void RecalcTasksInstall();
void RecalcOrderRebuildRequest(uint16_t flags);  // 1 rebuild, 2 watch-list refresh
int RecalcOrderMaintain(uint16_t flags);         // flag 2: sliced; 1 unfinished
void RecalcOrderFinish();
int RecalcPasses(uint16_t flags);  // bit 0 mark pass, 1 sliced, 2 flush only
void RecalcMarkPass();
void RecalcEndNotify(uint16_t flags);
void FormulaCellEval(CellAddr a, FormulaCellHeader* h);
void RecalcShowPending();
// Resets the whole state for a new worksheet (the chain is left alone):
// the circular state, any recalculation, the recent changes, the iteration
// counter and walk flags, and the settings back to their defaults (automatic,
// natural order, one iteration). 9218 when the settings cannot be saved for
// undo; they are then left as they were.
int RecalcStateReset();

// Range changes.
int RangeChangeBegin(const void* rangeArg, uint16_t flags);  // host service 812
void RangeChangeEnd();                                        // host service 813
void RangeChangeOpen();
void RangeChangeClose();

// Range watches: a range reference record, a callback and its two arguments.
using RangeWatchFn = void (*)(uintptr_t a, uintptr_t b);
struct RangeCalcWatch {
  RangeCalcWatch* next;
  const void* record;
  RangeWatchFn callback;
  uintptr_t a;
  uintptr_t b;
  uint16_t due;
};
RangeCalcWatch* RangeWatchAdd(const void* record, RangeWatchFn fn, uintptr_t a, uintptr_t b);  // 798
void RangeWatchRemove(RangeCalcWatch* w);                                                      // 1083
void RangeCalcWatchRun(int callNow);
