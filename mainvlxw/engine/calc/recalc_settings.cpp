// The recalculation settings and their undoable changes, and the replays of
// the settings and of a range reported changed.
#include <cstring>

#include "calc_deps.h"
#include "cellstore.h"
#include "msgnum.h"
#include "openfile.h"
#include "recalc.h"
#include "recalc_internal.h"
#include "undo.h"

// Changes the recalculation settings and carries them to the undo journal, the file and the
// indicators. A setter first saves the whole of g_recalcSettings in the journal and changes no
// setting if that fails. The switches to manual and to another order then finish pending work
// under the old setting, unless g_recalcLoadingSettings is set, and write the new one last. Undo
// comes back through the replay functions, which RecalcSettingsUndoInit has to register first.
uint16_t g_recalcIterationSetting = 1;
uint16_t g_recalcLoadingSettings = 0;

namespace {
constexpr CellAddr kNoCircularCell = 0xFFFFFFFFu;
constexpr uint16_t kOrderCount = 3;

// A pending recalculation dropped by the switch to automatic: the file
// still needs it before it is saved.
uint16_t g_pendingDropped = 0;
// A single slot: a second RecalcIterationsSave overwrites the first.
uint16_t g_savedIterations = 1;

// Undo being off counts as saved, so that the settings can still be changed then.
bool Recorded(int r) { return r == 0 || r == msg::kUndoOff; }

int SaveSettings() { return calc::RecalcSettingsSave(); }

// The indicator depends on the order as well as on the circular flag, so a change of order has to
// call this again.
void ShowCircular() {
  IndicatorFlagsChange(g_recalc.circular && g_recalcSettings.order == 0, kRecalcIndicatorCircular);
}
}  // namespace

// Runs no recalculation. Pending work is dropped, and g_pendingDropped keeps RecalcDueForSave at 1
// until RecalcSettingsStateReset.
int RecalcSetAutomatic() {
  if (int r = SaveSettings()) return r;
  if (!g_recalcSettings.automatic && g_recalc.pending) {
    g_pendingDropped = 1;
    g_recalc.pending = 0;
  }
  IndicatorFlagsChange(0, kRecalcIndicatorManual);
  g_recalcSettings.automatic = 1;
  return 0;
}

int RecalcSetManual() {
  if (int r = SaveSettings()) return r;
  // What was due under automatic recalculation is done before the switch.
  if (g_recalc.pending && !g_recalcLoadingSettings) RecalcRun(0);
  g_recalcSettings.automatic = 0;
  return 0;
}

// An order of 3 or more is ignored and answers 0. Setting the current order again saves nothing in
// the journal but still notes a change, unless settings are being loaded.
int RecalcSetOrder(uint16_t order) {
  if (order >= kOrderCount) return 0;
  if (order != g_recalcSettings.order) {
    if (int r = SaveSettings()) return r;
    // Must come before the new order is stored, because RecalcRun chooses its method by
    // g_recalcSettings.order.
    if (g_recalc.pending && !g_recalcLoadingSettings) RecalcRun(0);
    g_recalcSettings.order = order;
    ShowCircular();
    if (order == 0) RecalcMarkAll();
  }
  if (!g_recalcLoadingSettings) RecalcNoteChange();
  return 0;
}

int RecalcSetOrder0() { return RecalcSetOrder(0); }
int RecalcSetOrder1() { return RecalcSetOrder(1); }
int RecalcSetOrder2() { return RecalcSetOrder(2); }

// Both copies are set, since RecalcGetIterations reads the first and RecalcOrdered the second. A
// count of 0 is stored as it is, and RecalcOrdered then does one iteration.
int RecalcSetIterations(uint16_t count) {
  if (int r = SaveSettings()) return r;
  g_recalcIterationSetting = count;
  g_recalcSettings.iterations = count;
  return 0;
}

// Save and restore touch the working count alone, so RecalcGetIterations goes on answering the set
// value in between.
void RecalcIterationsSave() { g_savedIterations = g_recalcSettings.iterations; }
void RecalcIterationsRestore() { g_recalcSettings.iterations = g_savedIterations; }
uint16_t RecalcGetIterations() { return g_recalcIterationSetting; }

// The three order texts must have consecutive numbers: order 2 gives kMsgRecalcNatural + 2. An
// order out of range takes the text of order 0.
uint16_t RecalcOrderTextId() {
  const uint16_t order = g_recalcSettings.order < kOrderCount ? g_recalcSettings.order : 0;
  return uint16_t(kMsgRecalcNatural + order);
}
uint16_t RecalcModeTextId() { return g_recalcSettings.automatic ? kMsgRecalcAutomatic : kMsgRecalcManual; }
int RecalcIsAutomatic() { return g_recalcSettings.automatic ? 1 : 0; }
CellAddr RecalcCircularCell() { return g_recalc.circular ? g_recalc.circularCell : kNoCircularCell; }

// Copies the first three words of g_recalcSettings, so the order of the members at its front is
// part of what callers and FileSetCalcSettings receive.
void RecalcSettingsCurrent(uint16_t out[3]) { std::memcpy(out, &g_recalcSettings, 3 * sizeof out[0]); }

void RecalcSettingsToFile() {
  uint16_t v[3];
  RecalcSettingsCurrent(v);
  FileSetCalcSettings(CurrentFile(), v);
}

// Work that is pending under automatic recalculation does not count by itself; work dropped by
// RecalcSetAutomatic does.
int RecalcDueForSave() {
  if (g_pendingDropped) return 1;
  if (!g_recalcSettings.automatic && g_recalc.pending) return 1;
  return FileNeedsRecalc() ? 1 : 0;
}

void RecalcCircularClear() {
  g_recalc.circular = 0;
  g_recalc.circularCell = kNoCircularCell;
  IndicatorFlagsChange(0, kRecalcIndicatorCircular);
}

void RecalcLoadingSettings(int on) { g_recalcLoadingSettings = on ? 1 : 0; }

// A file read with automatic recalculation: the engine switches to it,
// quietly, as the loading flag asks.
void RecalcNoteModeChange() {
  if (!g_recalcSettings.automatic) RecalcSetAutomatic();
}

// The settings as they are now, saved before any change.
int calc::RecalcSettingsSave() {
  // Stored before the save, so that the replay gives the settings back to the file they belonged
  // to.
  g_recalcSettings.fileId = CurrentFile();
  const int r = UndoSaveBlock(kUndoKindRecalcSettings, &g_recalcSettings, sizeof g_recalcSettings);
  return Recorded(r) ? 0 : r;
}

// Resets the variables beside the settings; g_recalcSettings itself is not touched.
void calc::RecalcSettingsStateReset() {
  g_recalcIterationSetting = 1;
  g_savedIterations = 1;
  g_pendingDropped = 0;
  g_recalcLoadingSettings = 0;
}

// Null or short data is ignored with 0. The members are taken one by one: automatic becomes 0 or
// 1, an order out of range becomes 0, and the fileId in g_recalcSettings stays. The saved fileId
// chooses the file that is updated.
int RecalcSettingsReplay(void* data, uint16_t size) {
  RecalcSettings s;
  if (data == nullptr || size < sizeof s) return 0;
  std::memcpy(&s, data, sizeof s);
  if (s.automatic) IndicatorFlagsChange(0, kRecalcIndicatorManual);
  g_recalcSettings.automatic = s.automatic ? 1 : 0;
  g_recalcSettings.iterations = s.iterations;
  g_recalcIterationSetting = s.iterations;
  g_recalcSettings.order = s.order < kOrderCount ? s.order : 0;
  ShowCircular();
  uint16_t v[3];
  std::memcpy(v, &g_recalcSettings, sizeof v);
  FileSetCalcSettings(s.fileId, v);
  return 0;
}

// Repeats the marking that RangeChangeEnd does for a range that is not quiet, but raises no event.
// It does not restore cell contents itself.
int RangeChangedReplay(void* data, uint16_t size) {
  uint8_t desc[10];
  if (data == nullptr || size < sizeof desc) return 0;
  std::memcpy(desc, data, sizeof desc);
  CellAddr start, end;
  std::memcpy(&start, desc + 2, 4);
  std::memcpy(&end, desc + 6, 4);
  CellBitmapSetRange(start, end);
  SheetMarkChanged(int(CellAddrSheet(start)));
  CellMarkSetBox(desc);
  g_recalc.walkFlags |= kWalkChain | kWalkMarksHoldBits | kWalkMarksUsed;
  RecalcNoteChange();
  return 0;
}

int WorksheetStateReplay(void* data, uint16_t size) {
  WorksheetStateUndo u;
  if (data == nullptr || size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  g_cellHighestSheetWithRecord = u.highestSheetWithRecord;
  // The cache is reset and the marks are settled while the present formula list is still in place,
  // before its head and tail are replaced.
  CellCacheReset();
  calc::MarksSettle();
  g_formulaHead = u.head;
  g_formulaTail = u.tail;
  g_recalc.secondHead = u.second;
  g_formulaCount = u.formulaCount;
  g_recalc.circular = (u.flags & kWorksheetStateCircular) ? 1 : 0;
  g_recalc.circularCell = g_recalc.circular ? u.circularCell : kNoCircularCell;
  if (g_recalc.circular) IndicatorFlagsChange(1, kRecalcIndicatorCircular);
  if (u.flags & kWorksheetStatePending) {
    // What was due is due again, over every formula of the old worksheet.
    for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) h->flags |= kFormulaNeedsEval;
    // The touched flags make the next RecalcEndNotify clear the reference records' bits and let
    // WatchHit look at them.
    g_recalc.walkFlags |= kWalkClearGlobalTouched | kWalkClearFileTouched | kWalkClearCachedTouched;
    RecalcNoteChange();
  }
  return 0;
}

void RecalcSettingsUndoInit() {
  UndoTypeHandlerSet(kUndoKindRecalcSettings, RecalcSettingsReplay);
  UndoTypeHandlerSet(kUndoKindRangeChanged, RangeChangedReplay);
  UndoTypeHandlerSet(kUndoKindWorksheetState, WorksheetStateReplay);
}
