// The start-up of the subsystems that the shell's table leaves as empty
// steps or as steps of its own stand-ins: each subsystem's initialisation is
// called at the step and stage where the program brings it up, around the
// shell's own work of that step. Installed once, before start-up runs.
#include "shell.h"

#include <cstdint>

#include "cellstore.h"
#include "country.h"
#include "error.h"
#include "settings.h"
#include "startup_internal.h"
#include "undo.h"
#if VLX_WIRED_VLX_REFS
#include "intl.h"
#include "namedict.h"
#include "nameitem.h"
#include "sheetname.h"
#endif
#if VLX_WIRED_VLX_FORMULA
#include "cellwrite.h"
#include "structcmds.h"
#include "structedit.h"
#endif
#if VLX_WIRED_VLX_ATTRS
#include "attrstore.h"
#endif
#if VLX_WIRED_VLX_ATFUNC
#include "atfunc_lookup.h"
#endif
#if VLX_WIRED_VLX_CALC
#include "nflist.h"
#include "recalc.h"
#endif
#if VLX_WIRED_VLX_VIEW
#include <cstring>

#include "displayer.h"
#include "pointermove.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"
#endif
#if VLX_WIRED_VLX_GIM
#include "ifstart.h"
#endif
#if VLX_WIRED_VLX_PRINTDEV
#include "classicprint.h"
#endif
#if VLX_WIRED_VLX_PRINTFMT
#include "fmtfont.h"
#include "fmtrange.h"
#include "fmtstate.h"
#endif
#include "chartsvc.h"
#if VLX_WIRED_VLX_CHARTCURRENT
#include "chartcurrent.h"
#include "chartjournal.h"
#endif
#if VLX_WIRED_VLX_CHARTRANGES
#include "chartranges.h"
#endif
#if VLX_WIRED_VLX_QUERY
#include "crosstab.h"
#include "outside.h"
#include "query.h"
#include "rangelayout.h"
#endif
#if VLX_WIRED_VLX_ADDIN
#include "addinsvc.h"
#endif
#if VLX_WIRED_VLX_COMMAND && VLX_WIRED_VLX_MACRO && VLX_WIRED_VLX_ADDIN
#include "command.h"
#include "macro.h"
#include "recorder.h"
#endif
#if VLX_WIRED_VLX_COMMANDS && VLX_WIRED_VLX_ADDIN
#include "editcmds.h"
#include "rangesort.h"
#include "whatif.h"
#include "rangefill.h"
#include "distribution.h"
#include "matrixcmd.h"
#include "regression.h"
#include "dataparse.h"
#include "search.h"
#endif
#if VLX_WIRED_VLX_CHARTNAMED
#include "chartnamed.h"
#include "printnamed.h"
#endif

namespace {

// The shell's own routines of the steps that are wrapped, kept when the
// wiring is installed.
StartupStepFn g_shellUndo = nullptr;
StartupStepFn g_shellTasks = nullptr;
StartupStepFn g_shellCountry = nullptr;
StartupStepFn g_shellWindows = nullptr;
StartupStepFn g_shellCellStore = nullptr;
StartupStepFn g_shellCharts = nullptr;

int RunShell(StartupStepFn fn) { return fn ? fn() : 0; }

#if VLX_WIRED_VLX_CALC
void RecalcBeforeUndo() { RecalcNow(0); }
#endif

#if VLX_WIRED_VLX_VIEW
// The journal keeps the view as plain bytes with the sheet beside them.
uint16_t UndoViewSave(uint8_t snapshot[kViewSnapshot]) {
  static_assert(sizeof(ViewPosSaved) == kViewSnapshot);
  ViewPosSaved kept{};
  ViewPositionSave(&kept);
  std::memcpy(snapshot, &kept, sizeof kept);
  return static_cast<uint16_t>(CurrentSheet());
}

// The sheet first: the positions go back only into panes that show the
// sheet they were kept for. A sheet that is gone by now (the replay took
// it back) leaves the view on the sheet it shows.
void UndoViewRestore(const uint8_t snapshot[kViewSnapshot], uint16_t sheet) {
  ViewPosSaved kept;
  std::memcpy(&kept, snapshot, sizeof kept);
  if (static_cast<int>(sheet) != CurrentSheet()) SheetGoTo(sheet);
  ViewPositionRestore(&kept);
}
#endif

// The journal's neighbours that exist; the others stay null and are skipped.
const UndoNeighbours g_undoNeighbours = {
    ChartContextSave,  // chartNameKeep
    // Not yet: clearing the mode indicator drops the text a command put in
    // its place, and setting the code back does not bring that text again.
    nullptr,  // modeIndicatorSet
    nullptr,  // modeIndicatorShow
#if VLX_WIRED_VLX_VIEW
    UndoViewSave,
    UndoViewRestore,
#else
    nullptr,  // viewSave
    nullptr,  // viewRestore
#endif
#if VLX_WIRED_VLX_REFS
    FormulasRetouchFlagged,
#else
    nullptr,
#endif
#if VLX_WIRED_VLX_VIEW
    ViewFullRefresh,  // refreshViews
#else
    nullptr,  // refreshViews
#endif
#if VLX_WIRED_VLX_CALC
    RecalcBeforeUndo,
#else
    nullptr,
#endif
#if VLX_WIRED_VLX_VIEW
    DisplayAfterUndo,
#else
    nullptr,  // refreshChartAndDisplay
#endif
    // The links keep no flag of sources changed during a replay (and the
    // links are told only when that flag says so), and the file layer keeps
    // no word saying a container operation is open.
    nullptr,  // linksChanged
    nullptr,  // linksRangeChanged
    nullptr,  // containerOpen
#if VLX_WIRED_VLX_CHARTCURRENT
    ChartUndoPrepare,
#else
    nullptr,  // chartUndoPrepare
#endif
};

// Stage 30: the journal, then the replays of the settings' kind 71.
int WiredUndo() {
  const int r = RunShell(g_shellUndo);
  if (r != 0) return r;
  SettingsUndoInit();
  UndoNeighboursSet(&g_undoNeighbours);
#if VLX_WIRED_VLX_ATTRS
  AttrStoreInit();   // the default word follows "AUTO_FORMAT"; the store's replays
#endif
#if VLX_WIRED_VLX_PRINTFMT
  FormatJournalRegister();
#endif
  return 0;
}

#if VLX_WIRED_VLX_PRINTFMT
// Right after the main texts: the formatting texts, kept apart from them,
// and the fallback faces they name. Without them the module does not start;
// the program goes on.
int WiredFormatTexts() {
  FormatTextsLoad();
  FontFallbackFacesLoad();
  return 0;
}
#endif

uint16_t TidyAtOnceTask() {
  CellStoreTidyTask(kTaskTidyNow);
  return 0;
}
uint16_t TidySlicedTask() {
  CellStoreTidyTask(kTaskTidySliced);
  return 0;
}
#if VLX_WIRED_VLX_REFS
uint16_t NamesTask() {
  NameDictUpkeepTask(kTaskNames);
  return 0;
}
#endif

// Stage 40: the shell's table, then the routines of the built subsystems.
int WiredTasks() {
  const int r = RunShell(g_shellTasks);
  if (r != 0) return r;
  TaskSet(kTaskTidyNow, TidyAtOnceTask);
  TaskSet(kTaskTidySliced, TidySlicedTask);
#if VLX_WIRED_VLX_REFS
  TaskSet(kTaskNames, NamesTask);
#endif
#if VLX_WIRED_VLX_CALC
  RecalcTasksInstall();   // 1, 8 and 9
#endif
#if VLX_WIRED_VLX_CHARTRANGES
  ChartRangeServicesInstall();   // 737, 777-779, 781
#endif
#if VLX_WIRED_VLX_QUERY
  QueryServicesRegister();   // 333, 577, 589, 765, 795, 1008-1011, 1081
  OutsideServicesRegister();  // the connection steps, lists and refresh; task 10
  MacroTextPlayStartup();
  CrosstabStartup();
#endif
#if VLX_WIRED_VLX_VIEW
  DisplayServicesRegister();   // the palette, fonts, switches, hooks, long prompt
#endif
#if VLX_WIRED_VLX_ADDIN
  AddinHostServicesRegister();   // the watches, cursors, walks and macro runs for add-ins
#endif
#if VLX_WIRED_VLX_ATTRS && VLX_WIRED_VLX_ADDIN
  AttrServicesRegister();   // 409, 425-429, 440, 875
#endif
#if VLX_WIRED_VLX_PRINTFMT && VLX_WIRED_VLX_ADDIN
  FormatRangeServicesRegister();   // 363, 368, 369, 421, 430, 431, 801
#endif
#if VLX_WIRED_VLX_PRINTDEV && VLX_WIRED_VLX_ADDIN
  ClassicPrintServicesRegister();  // 266-269, 279
#endif
#if VLX_WIRED_VLX_ATFUNC && VLX_WIRED_VLX_ATTRS && VLX_WIRED_VLX_VIEW
  AtFnStyleKeywordsRegister();   // the style keywords of CELL and CELLPOINTER
#endif
#if VLX_WIRED_VLX_FORMULA && VLX_WIRED_VLX_ADDIN
  StructCmdServicesRegister();   // 219, 220, 730-736, 745, 815-820
#endif
#if VLX_WIRED_VLX_GIM
  InterfaceServicesRegister();  // 624, 678, 687, 689
#endif
#if VLX_WIRED_VLX_COMMAND && VLX_WIRED_VLX_MACRO && VLX_WIRED_VLX_ADDIN
  CommandServicesRegister();   // the keyboard layer, message slots, prompts and requests
  MacroServicesRegister();     // 695-697, 701, 702, 1207, 1208
  RecorderServicesRegister();  // 679, 686, 1196, 1197
#endif
#if VLX_WIRED_VLX_COMMANDS && VLX_WIRED_VLX_ADDIN
  SortServicesRegister();   // 760, 761, 786, 787, 844, 845
  EditServicesRegister();   // 703
  WhatIfServicesRegister();  // 576, 754-759, 1006
  FillServicesRegister();    // 749, 783, 1068
  DistributionServicesRegister();  // 748, 762, 1007
  MatrixServicesRegister();        // 248, 249, 750, 751, 763, 764
  RegressionServicesRegister();    // 247, 753, 785
  DataParseServicesRegister();     // 752, 784, 888, 1005
  SearchStartup();
#endif
  return 0;
}

// Country settings: the shell's part, then the international settings of
// the country record, or of WIN.INI "intl" where the driver gives none.
int WiredCountry() {
  const int r = RunShell(g_shellCountry);
  if (r != 0) return r;
#if VLX_WIRED_VLX_REFS
  const CountryDriver* d = CountryDriverCurrent();
  if (d && d->record)
    IntlFromCountry(d->record);
  else
    IntlFromProfile();
  IntlUndoInit();
#endif
  return 0;
}

// Stage 65: the error dialogs live in the resource module, so they can be
// shown from the moment it and the frame exist.
int WiredWindows() {
  const int r = RunShell(g_shellWindows);
  if (r != 0) return r;
  ErrorRecord()->appWindow = g_frameHandles.frame;
  ErrorUiSet(WiringErrorUi());
  return 0;
}

#if VLX_WIRED_VLX_REFS
// The name dictionaries' undo kinds and low-memory handler, and the name
// items' replays.
int WiredNames() {
  const int r = NameDictInit();
  if (r != 0) return r;
  NameItemUndoInit();
  SheetNamesUndoInit();
  return 0;
}
#endif

// The cell store's tables (the shell's step), then the undo replays of the
// cell writers.
int WiredCellStore() {
  const int r = RunShell(g_shellCellStore);
  if (r != 0) return r;
#if VLX_WIRED_VLX_FORMULA
  CellWritersInit();
  StructEditUndoInit();
#endif
#if VLX_WIRED_VLX_CALC
  RecalcSettingsUndoInit();
#endif
  return 0;
}

#if VLX_WIRED_VLX_FILE
// Stage 80: the file layer's directories, extensions and undo replays, and
// the untitled file.
int WiredFileCallbacks() {
  return WiringFileStartup(StartupDirText[0] ? StartupDirText : nullptr, ProgramDirText[0] ? ProgramDirText : nullptr,
                           g_startup.personalDir[0] ? g_startup.personalDir : nullptr);
}
#endif

#if VLX_WIRED_VLX_VIEW
StartupStepFn g_shellFirstWindow = nullptr;
// The first window, then the display's own start-up: it gives every open
// file (the untitled one) its format set and display records and lays out
// the window's pane, before anything is painted or typed.
int WiredFirstWindow() {
  const int r = RunShell(g_shellFirstWindow);
  if (r != 0) return r;
  return DisplayLayerOpen(DisplayOutputRecord());
}
#endif

#if VLX_WIRED_VLX_CHARTCURRENT
// Stage 100: the chart records' start-up, then the chart journal's replay
// and the host services of the chart operations.
int WiredCharts() {
  const int r = RunShell(g_shellCharts);
  if (r != 0) return r;
  ChartCurrentRegister();
  return 0;
}
#endif

#if VLX_WIRED_VLX_CHARTNAMED
StartupStepFn g_shellPrintSettings = nullptr;
// Stage 110: the print settings' start-up, then the host services of named
// charts, the graph commands and the print settings, with the print
// journal's replay of every entry kind 3 takes.
int WiredPrintSettings() {
  const int r = RunShell(g_shellPrintSettings);
  if (r != 0) return r;
  ChartNamedRegister();
  return 0;
}
#endif

StartupStepFn Wrap(int id, StartupStepFn fn) {
  const StartupStep* s = StartupStepAt(id);
  StartupStepFn old = s ? s->run : nullptr;
  StartupStepSet(id, fn);
  return old;
}

bool g_installed = false;
}  // namespace

// WiringInstall: puts the built subsystems' start-up into the shell's table
// of steps. Runs once (later calls do nothing), before StartupBody; the
// program's static initialisation calls it.
void WiringInstall() {
  if (g_installed) return;
  g_installed = true;
  g_shellUndo = Wrap(kStepUndo, WiredUndo);
  g_shellTasks = Wrap(kStepTaskTable, WiredTasks);
  g_shellCountry = Wrap(kStepCountryApply, WiredCountry);
  g_shellWindows = Wrap(kStepWindows, WiredWindows);
  g_shellCellStore = Wrap(kStepCellStore, WiredCellStore);
#if VLX_WIRED_VLX_REFS
  Wrap(kStepNames, WiredNames);
#endif
#if VLX_WIRED_VLX_FILE
  Wrap(kStepFileCallbacks, WiredFileCallbacks);
#endif
#if VLX_WIRED_VLX_VIEW
  g_shellFirstWindow = Wrap(kStepFirstWindow, WiredFirstWindow);
#endif
#if VLX_WIRED_VLX_PRINTFMT
  Wrap(kStepFormatTexts, WiredFormatTexts);
#endif
#if VLX_WIRED_VLX_CHARTCURRENT
  g_shellCharts = Wrap(kStepCharts, WiredCharts);
#endif
#if VLX_WIRED_VLX_CHARTNAMED
  g_shellPrintSettings = Wrap(kStepPrintSettings, WiredPrintSettings);
#endif
}

namespace {
// The table is constant-initialised data, so it is ready before any
// dynamic initialiser runs; the scheduler's table is not touched here.
struct WiringAtLoad {
  WiringAtLoad() { WiringInstall(); }
} g_wiringAtLoad;
}  // namespace

// ---------------------------------------------------------------- shutdown

#if VLX_WIRED_VLX_CALC
// The number-format list is freed with the user interface (the shell's
// teardown names it so).
void NumberFormatListFree() { NumFormatListFree(); }
#endif
