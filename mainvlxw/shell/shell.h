// The application shell: program entry, the ordered start-up under its stage
// counter, the teardown of exactly the stages reached, the main loop with its
// 16-slot task scheduler, the frame windows and the numbered interface
// requests (UiService).
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "tasks.h"

// ---------------------------------------------------------------- start-up

// The values of the stage counter, each stored once the steps before it
// have succeeded; 120 means start-up is complete.
enum StartupStages : uint16_t {
  kStageMemory = 10,
  kStageSettings = 20,
  kStageTexts = 25,
  kStageUndo = 30,
  kStageTasks = 40,
  kStageCountry = 50,
  kStageHandles = 60,
  kStageWindows = 65,
  kStageDisplay = 70,
  kStageEngine = 80,
  kStageViews = 90,
  kStageCommands = 100,
  kStagePrint = 105,
  kStageFinish = 110,
  kStageComplete = 120,
};

// ShellFlags bits.
enum : uint8_t {
  kShellShutdown = 2,   // ShutdownByStage has started; never cleared
  kShellDisplay = 4,    // the display layer is up
  kShellKeyboard = 8,   // the keyboard layer is up
};

extern uint16_t StartupStage;
extern uint8_t ShellFlags;

// WelcomeSkip: skip-now (the welcome command is not run at the end of
// start-up) and the SKIP_WELCOME setting.
struct WelcomeSkipFlags {
  uint16_t skipNow;
  uint16_t setting;
};
extern WelcomeSkipFlags WelcomeSkip;

constexpr int kArgvSlots = 64;
constexpr int kArgsMax = 62;          // arguments after slot 0
constexpr int kCmdLineBuffer = 128;
constexpr int kDirText = 129;

// The switch parser's results. Text pointers point into the command-line
// buffer of the argument vector and live as long as it does.
struct SwitchResults {
  char* file;          // the file to open ('w' or the first plain argument)
  char* iniPath;       // 'i'
  char* startDir;      // 'd'
  char* tilde;         // '~', read by nothing
  char* embedding;     // the switch word of an 'e' switch that was "embedding"
  uint16_t embedFlag;  // 1: start as an OLE server
  uint16_t software;   // 's': software arithmetic
};

// The argument vector: slot 0 the module path, then the arguments cut in
// place out of the command-line copy, a null after the last.
struct ArgVector {
  char modulePath[kCmdLineBuffer];
  char cmdLine[kCmdLineBuffer];
  char* argv[kArgvSlots];
  int argc;
};

// ArgvSplit: cuts `buffer` in place at blanks and tabs into slots 1.. of
// argv (at most 62 arguments; the rest of the text is ignored) and stores a
// null after the last. Slot 0 is left as it is. Returns the argument count
// counting slot 0.
int ArgvSplit(char* buffer, char** argv, int slots);
// ArgvBuild: fills the vector: the module path in slot 0, a copy of the
// command line (at most 127 characters) cut by ArgvSplit. Returns argc.
int ArgvBuild(const char* cmdLine, ArgVector* vector);
// ParseSwitches: the switch parser over arguments 1 to argc-1; fills `out`
// (cleared first). The results point into the arguments.
void ParseSwitches(int argc, char** argv, SwitchResults* out);

// The switch results of the running program.
const SwitchResults* StartupSwitches();
// Directory texts of the start (each 129 bytes, DOS paths).
extern char StartupDirText[kDirText];
extern char ProgramDirText[kDirText];
extern char g_currentDirAtStart[kDirText];

// WINMAIN: the program's entry (exported). Returns the main loop's result,
// 1 after a start-up failure when the exit routine returns, 0 when the
// preloader is missing.
extern "C" int WINMAIN(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int nCmdShow);

// StartupBody: the whole start-up; returns only on success (a failure ends
// the program through shell::FatalExit).
void StartupBody(const char* environment, int argc, char** argv, int nCmdShow);

// The steps of start-up in their order. Each answers 0 or a message number;
// a step with a stage stores it when it succeeds. Steps of subsystems that
// are not built yet are empty steps until their work lands.
enum StartupStepId : uint16_t {
  kStepMemory, kStepSwitches, kStepIniLocate, kStepTexts, kStepFormatTexts, kStepUndo,
  kStepTaskTable, kStepCountryDriver, kStepArithMode, kStepCountryApply, kStepConfigLoad,
  kStepKeyboard, kStepHandles, kStepAddinRecord, kStepWindows, kStepDisplay,
  kStepSkipRules, kStepNetworkNames,
  kStepValueStack, kStepNames, kStepCellStore, kStepStyles, kStepFormatting, kStepFileCallbacks,
  kStepViews, kStepBentoHandlers,
  kStepCommandEngine, kStepKeywordIndex, kStepCharts,
  kStepPrintSettings,
  kStepFinishTasks, kStepShowFrame, kStepFirstWindow, kStepClipboard, kStepBentoStart,
  kStepAutoloadAddins, kStepPostInstall, kStepOleServer, kStepStartEngine,
  kStepCount
};
using StartupStepFn = int (*)();
struct StartupStep {
  const char* name;
  StartupStepFn run;
  uint16_t stageAfter;   // 0: the step stores no stage
};
// StartupStepAt: entry `id` of the table (null beyond).
const StartupStep* StartupStepAt(int id);
// StartupStepSet: installs the routine of entry `id` (null: the empty step);
// answers the routine it replaces. For subsystems whose work lands later.
StartupStepFn StartupStepSet(int id, StartupStepFn fn);

// FatalStartupError: the message text (at most 80 characters) in a stop
// box with the caption (none when null), then shell::FatalExit.
[[noreturn]] void FatalStartupError(uint16_t message, const char* caption);
// FatalStartupText: the same with a literal text (before texts exist).
[[noreturn]] void FatalStartupText(const char* caption, const char* text);
// FatalDriverError: 9222 with the section name of driver entry n.
[[noreturn]] void FatalDriverError(int n);
// StartupNotice: the message text (at most 100 bytes) in an information box
// with the caption, else message 11522. Start-up goes on.
void StartupNotice(uint16_t message, const char* caption);

namespace shell {
// FatalExit: ShutdownByStage and the exit routine with `code`. Named in this
// namespace because the Windows layer has a FatalExit of its own.
[[noreturn]] void FatalExit(int code);
}  // namespace shell

// ShellExitProcSet: the routine that ends the process (default std::exit);
// answers the previous one. A replacement must not return (tests throw).
using ShellExitProc = void (*)(int code);
ShellExitProc ShellExitProcSet(ShellExitProc proc);

// ShellMessageBox: every box of the shell goes through here, so that a
// test can answer it; without the dialog half the text goes to stderr and
// the answer is IDOK.
using ShellMessageBoxFn = int (*)(HWND owner, const char* text, const char* caption, UINT type);
ShellMessageBoxFn ShellMessageBoxSet(ShellMessageBoxFn fn);
int ShellMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---------------------------------------------------------------- shutdown

// ShutdownByStage: tears down exactly the stages StartupStage reached, in
// reverse order, once (a second call does nothing).
void ShutdownByStage();
// ShutdownStepsRun: bit k set when step k (1 to 14) of the last
// ShutdownByStage ran.
uint32_t ShutdownStepsRun();
// OrderlyExit: raises event 5; answers 0 when a hook refused the exit, the
// hook's message when it failed, and otherwise ends the program (code 0).
int OrderlyExit();
void OrderlyExitEntry();
void UiTeardown();
// OleServerCloseAndQuit: revokes the OLE server with its document and posts
// WM_CLOSE to the frame (the DDE system topic's exit).
void OleServerCloseAndQuit(int flag);
// CloseRequestCallback: 2 while OLE server objects are in use; else hides
// the frame, posts WM_CLOSE to it and answers 0.
int CloseRequestCallback();
// UndoClearSvc: discards the undo journal (mode 0); answers 0. Host service 860.
int UndoClearSvc();
// SettingsCacheFree: frees the settings cache block when there is one.
void SettingsCacheFree();

// ---------------------------------------------------------------- scheduler


#pragma pack(push, 1)
struct TaskTableState {
  uint8_t abort;
  uint8_t yieldRequest;
  uint8_t urgentAtStart;
  uint8_t current;
  uint16_t flags[kTaskSlots];
  TaskRoutine routines[kTaskSlots];
  uint16_t exitWord;
  uint32_t lastYield;
};
#pragma pack(pop)
extern TaskTableState TaskTable;

TaskTableState* SchedulerState();
// TaskTableInit: stage 40: the routines of slots 0-5 and 8-15 and the
// automatic-save settings.
int TaskTableInit();
// SchedulerReset: the table as at program start (slots 8-15 idle).
void SchedulerReset();
int AutoSaveConfigRead();

// The frame window that receives message 2128 (0 before it exists).
HWND SchedulerWindow();
void SchedulerWindowSet(HWND frame);

// ---------------------------------------------------------------- main loop

int MainLoop();
int PumpMessage(UINT lowest, UINT highest);
int YieldLoop(int throttle, int runTasks);
int MainLoopService();
int ModelessDialogLoop(HWND dialog);
int UrgentTaskRun();
int IdleTaskRun();
uint16_t ClockTask();

// ---------------------------------------------------------------- frame

constexpr UINT kPreloaderOpenFile = 1124;
constexpr int kTimerAddins = 101;
constexpr int kTimerClock = 102;
constexpr UINT kFirstMdiChild = 901;

struct FrameHandles {
  HWND frame, mdiClient, client, classic, status;
  HWND trace;            // the macro trace window, 0 when none
  HINSTANCE resources;   // "z5wheap.dll"
  HMENU menu;
  HACCEL accel;
};
extern FrameHandles g_frameHandles;

int RegisterAppClasses();
void UnregisterAppClasses();
int CreateMainWindows();
void FrameWindowsEnd();
// ResourceModuleLoad: "z5wheap.dll" from the program directory; 0 or 9343.
int ResourceModuleLoad();
void ResourceModuleFree();
// The scroll-bar request of service 8: range 0 to max, thumb at pos.
#pragma pack(push, 1)
struct ScrollBarRequest {
  WORD kind;
  HWND bar;   // -1: the current view's bar of that kind
  WORD max;
  WORD pos;
};
#pragma pack(pop)
// The control panel's routines the redisplay task runs: its reset after a
// display hook changed, and its contents before the panel is drawn.
void PanelResetRun();
void PanelContentsRun();
// The classic window's text area: its first line in the grid and its
// columns and lines.
struct ClassicTextArea {
  int16_t firstRow;
  int16_t columns, rows;
};
// The classic window's screen record (service 9): its device context and
// window, the character cell size, the grid's columns and lines, the
// character buffer of the grid; a memory context compatible with the
// screen, the context of a paint in progress (0 outside one), the grid's
// attribute bytes (a row of `columns` per line: background colour in bits
// 0-3, foreground in bits 4-7) and the text area.
struct ClassicScreenRec {
  HDC dc;
  HWND window;
  int16_t cellWidth, cellHeight;
  int16_t columns, lines;
  char* cells;
  HDC memDc;
  HDC paintDc;
  uint8_t* attrs;
  ClassicTextArea* area;
};
// The answer is pointer-wide: codes 9 and 10 answer native addresses.
uintptr_t UiService(uint16_t code, uint16_t value, void* arg);
// The frame record of UiService 5 (the full-screen frame): its title, three
// routines (the second repaints the frame's client) and four flag bytes
// (1: hide the panels, 2: hide the classic window).
struct FullScreenRequest {
  const char* title;
  int (*routines[3])();
  uint8_t flags[4];
};
constexpr int kFullScreenRepaint = 1;
constexpr int kFullScreenHidePanels = 1, kFullScreenHideClassic = 2;
// FullScreenRepaint: the frame's client was repainted; its routine is told.
void FullScreenRepaint();
// FullScreenMessagesSet: who handles the full-screen client's scroll bars,
// left button and cursor while the state lasts (its scroll bars are that
// view's); leaving the state forgets it. FullScreenMessage: 1 when it took
// one.
using FullScreenMessageRoutine = int (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FullScreenMessagesSet(FullScreenMessageRoutine routine);
int FullScreenMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int ModulePathDir(char* buffer, int size);
void SystemMetricsRead();
// ProgramPalette: the program's palette (null when it keeps none); reset
// makes the palette object again first.
HPALETTE ProgramPalette(int reset);
LRESULT FrameWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// FrameOpenRequest: the preloader's message 1124: the atom's file is opened
// when it came from a program of this user; answers 1 when it was taken.
LRESULT FrameOpenRequest(ATOM atom);
// OpenRequestTrusted: a request of this program (sender 0) or of a program
// that runs under this user.
bool OpenRequestTrusted(HTASK sender, unsigned uid);
// The accelerator command table of RCDATA 1134: the entry of accelerator
// id (775 on); false when missing.
bool AccelCommandLookup(UINT id, uint16_t* command, uint16_t* key);
