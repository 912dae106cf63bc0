// Program entry and the ordered start-up: one table of steps under the stage
// counter, so that a failure tears down exactly what was started.
#include "shell.h"

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#pragma weak MessageBox
#define SHELL_HAVE_DIALOGS 1
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arith.h"
#include "pathobj.h"
#include "bento.h"
#include "chartsvc.h"
#include "printset.h"
#include "country.h"
#include "driver.h"
#include "dlgmgr.h"
#include "error.h"
#include "ifstart.h"
#include "command.h"
#include "keyboard.h"
#include "kwtable.h"
#include "events.h"
#include "msgnum.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "neighbours.h"
#include "statusbar.h"
#include "pool.h"
#include "ritext.h"
#include "runloop.h"
#include "settings.h"
#include "startup_internal.h"
#include "view.h"

using namespace msg;
#include "undo.h"
#include "valstack.h"
#include "cellstore.h"

uint16_t StartupStage = 0;
uint8_t ShellFlags = 0;
WelcomeSkipFlags WelcomeSkip;
char StartupDirText[kDirText];
char ProgramDirText[kDirText];
char g_currentDirAtStart[kDirText];

StartupContext g_startup;

namespace {
constexpr const char* kTitleCaption = "Tarso Velox Release 5";
constexpr const char* kMainTextFile = "Z5WTXT1.RI";

ShellExitProc g_exitProc = nullptr;
ShellMessageBoxFn g_boxFn = nullptr;

int DefaultBox(HWND owner, const char* text, const char* caption, UINT type) {
#ifdef SHELL_HAVE_DIALOGS
  if (&MessageBox) return MessageBox(owner, text, caption, type);
#endif
  (void)owner;
  (void)type;
  std::fprintf(stderr, "%s%s%s\n", caption ? caption : "", caption ? ": " : "", text ? text : "");
  return 1;
}
}  // namespace

ShellExitProc ShellExitProcSet(ShellExitProc proc) {
  ShellExitProc old = g_exitProc;
  g_exitProc = proc;
  return old;
}

ShellMessageBoxFn ShellMessageBoxSet(ShellMessageBoxFn fn) {
  ShellMessageBoxFn old = g_boxFn;
  g_boxFn = fn;
  return old;
}

int ShellMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return g_boxFn ? g_boxFn(owner, text, caption, type) : DefaultBox(owner, text, caption, type);
}

const SwitchResults* StartupSwitches() { return &g_startup.switches; }

namespace shell {
void FatalExit(int code) {
  ShutdownByStage();
  if (g_exitProc) g_exitProc(code);
  std::exit(code);
}
}  // namespace shell

void FatalStartupText(const char* caption, const char* text) {
  ShellMessageBox(0, text, caption, 0x0010 /* MB_ICONSTOP */);
  shell::FatalExit(1);
}

void FatalStartupError(uint16_t message, const char* caption) {
  char text[81];
  if (MessageText(message, text, sizeof text) <= 0) std::snprintf(text, sizeof text, "%u", message);
  FatalStartupText(caption, text);
}

void FatalDriverError(int n) {
  const DriverEntry* e = DriverEntryAt(n);
  FatalStartupError(kLibraryMissing, e ? e->section : nullptr);
}

void StartupNotice(uint16_t message, const char* caption) {
  char text[101];
  char title[41];
  if (MessageText(message, text, sizeof text) <= 0) std::snprintf(text, sizeof text, "%u", message);
  if (!caption) {
    MessageText(kNoticeCaption, title, sizeof title);
    caption = title;
  }
  ShellMessageBox(0, text, caption, 0x0040 /* MB_ICONINFORMATION */);
}

// ---------------------------------------------------------------- the steps

namespace {
int EmptyStep() { return 0; }

// The current directory of the current drive as "C:\DIR\" (trailing
// backslash); false when it cannot be read.
bool CurrentDirectory(char* out, size_t size) {
  char dir[DOS_MAX_CURDIR + 1] = {0};
  const BYTE drive = DosGetCurrentDrive();
  if (DosGetCurrentDirectory(0, dir) != 0) return false;
  std::snprintf(out, size, "%c:\\%s", 'A' + drive, dir);
  const size_t n = std::strlen(out);
  if (n + 1 < size && out[n - 1] != '\\') {
    out[n] = '\\';
    out[n + 1] = 0;
  }
  return true;
}


int StepMemory() {
  g_startup.windowsVersion = GetVersion();
  if (MemoryInit() != 0) FatalStartupText(nullptr, "Cannot initialize memory manager");
  WelcomeSkip.skipNow = 0;
  return 0;
}

int StepSwitches() {
  ParseSwitches(g_startup.argc, g_startup.argv, &g_startup.switches);
  if (g_startup.switches.startDir) {
    lstrcpyn(StartupDirText, g_startup.switches.startDir, kDirText);
  } else if (!CurrentDirectory(StartupDirText, kDirText - 1)) {
    StartupDirText[0] = 0;
  }
  return 0;
}

// A settings file that does not exist yet is made from the installation's
// copy in the program directory, as the installer would have left it.
void SettingsFileProvide(const char* path) {
  WORD attr = 0;
  if (DosGetFileAttributes(path, &attr) == 0) return;
  char shipped[kDirText + 16];
  std::snprintf(shipped, sizeof shipped, "%sVEVO5.INI", ProgramDirText);
  HFILE in = _lopen(shipped, 0);
  if (in == HFILE_ERROR) return;
  HFILE out = _lcreat(path, 0);
  if (out != HFILE_ERROR) {
    char buf[1024];
    UINT n;
    while ((n = _lread(in, buf, sizeof buf)) > 0 && n != 0xFFFF) _lwrite(out, buf, n);
    _lclose(out);
  }
  _lclose(in);
}

int IniLocate(const char* iniPath) {
  char cur[kDirText];
  if (!CurrentDirectory(cur, sizeof cur)) return kNoDirectory;
  lstrcpyn(g_currentDirAtStart, cur, kDirText);
  for (auto& d : g_startup.initialDirs) lstrcpyn(d, cur, kDirText);
  char windir[kDirText];
  if (GetWindowsDirectory(windir, sizeof windir) == 0) return kNoDirectory;
  // Started from the Windows directory: work in the current one instead.
  if (std::strcmp(windir, StartupDirText) == 0) lstrcpyn(StartupDirText, cur, kDirText);
  ModulePathDir(ProgramDirText, kDirText);
  char path[kSettingsPathMax];
  if (iniPath) {
    lstrcpyn(path, iniPath, sizeof path);
  } else {
    const size_t n = std::strlen(windir);
    std::snprintf(path, sizeof path, "%s%sVEVO5.INI", windir, (n && windir[n - 1] == '\\') ? "" : "\\");
    SettingsFileProvide(path);
  }
  SettingsFilePathSet(path);
  AutoexecFlagSet();
  return IniLoad() ? 0 : kLibraryMissing;
}

int StepIniLocate() {
  if (IniLocate(g_startup.switches.iniPath) != 0) FatalStartupText(nullptr, "Cannot load VEVO5.INI file");
  return 0;
}

int StepTexts() {
  FileNameModeSet(26);
  TextFileProgramDirSet(ProgramDirText);
  const int status = LoadMainTextFile(kMainTextFile);
  if (status != 0)
    FatalStartupText(kMainTextFile, status == 18 ? "Memory full loading resource file" : "Cannot load resource file");
  return 0;
}

// The formatting module's texts: its own step, which the wiring fills when
// the module is built (a failure to load them is not fatal).
int StepFormatTexts() { return 0; }

int StepUndo() { return UndoInit(); }

int StepTaskTable() { return TaskTableInit(); }

int StepCountryDriver() {
  const int r = CountryDriverBind();
  if (r != 0) {
    const DriverEntry* e = DriverEntryAt(kDriverCountry);
    FatalStartupError(static_cast<uint16_t>(r), e ? e->section : nullptr);
  }
  return 0;
}

int StepArithMode() {
  if (ArithModeChoose(static_cast<uint16_t>(GetWinFlags()), g_startup.switches.software != 0) != 0)
    FatalDriverError(kDriverCountry);
  return 0;
}

int StepCountryApply() {
  const CountryDriver* d = CountryDriverCurrent();
  const CountryRecord* rec = d ? d->record : nullptr;
  if (rec) {
    g_startup.displayByte = reinterpret_cast<const uint8_t*>(rec)[42];
    ConfigDefaultsFromCountry(reinterpret_cast<const uint8_t*>(rec));
  }
  return 0;
}

int StepConfigLoad() {
  static const uint16_t kDefaults[8] = {3345, 3331, 3340, 3352, 3338, 3349, 3350, 3351};
  for (int i = 0; i < 8; ++i) MessageText(kDefaults[i], g_startup.defaultExt[i], 7);
  char personal[kSettingsPathMax + 1];
  const int n = IniGetString("directories", "personal", "", personal, kSettingsPathMax);
  if (n > 0 && personal[n - 1] != '\\' && n + 1 < static_cast<int>(sizeof personal)) {
    personal[n] = '\\';
    personal[n + 1] = 0;
  }
  lstrcpyn(g_startup.personalDir, personal, sizeof g_startup.personalDir);
  ConfigLoadSave(1);   // a failure here is not reported
  const int skip = ConfigKeyIndex("SKIP_WELCOME");
  WelcomeSkip.setting = static_cast<uint16_t>(skip >= 0 && ConfigInt(skip) != 0);
  if (WelcomeSkip.setting) WelcomeSkip.skipNow = 1;
  return 0;
}

int StepKeyboard() {
  // The source keeps the window layer's answer (1), the routine that wakes
  // the engine, and the country's character table.
  KeySourceInit(1, RequestTask4, static_cast<const uint8_t*>(CountryKeyboardTable()));
  ShellFlags = static_cast<uint8_t>(ShellFlags | kShellKeyboard);
  return 0;
}

int StepHandles() {
  if (SetHandleCount(255) < 255) return kCannotStart;
  SetErrorMode(1);
  return 0;
}

int StepAddinRecord() { return AddinDriverRecordPrepare() != 0 ? kAddinDriverRecord : 0; }

int StepWindows() {
  if (ResourceModuleLoad() != 0) return kResourceModule;
  // The interface rests on the resource module's definitions; the shared
  // dialog library only changes how dialogs look, so the program goes on
  // without it.
  if (InterfaceStartup() != 0) return kResourceModule;
  if (SharedDialogsLoad(KernelProgramInstance()) != 0) ClearError();
  if (!RegisterAppClasses() || !CreateMainWindows()) return kResourceModule;
  return 0;
}

int StepDisplay() {
  if (DisplayLayerStart(g_startup.displayByte) != 0) FatalStartupError(kLibraryMissing, "DISPLAY");
  ShellFlags = static_cast<uint8_t>(ShellFlags | kShellDisplay);
  return 0;
}

int StepSkipRules() {
  const SwitchResults& s = g_startup.switches;
  if (s.file || s.embedFlag) WelcomeSkip.skipNow = 1;
  if (!s.file && AutoStartFileExists()) WelcomeSkip.skipNow = 1;
  return 0;
}

int StepNetworkNames() {
  SwitchResults& s = g_startup.switches;
  if (!s.embedFlag || !s.file) return 0;
  if (!((s.file[0] == '\\' && s.file[1] == '\\') || (s.file[0] == '/' && s.file[1] == '/'))) return 0;
  NetworkNameMap(s.file, kCmdLineBuffer - static_cast<int>(s.file - g_startup.vector.cmdLine),
                 g_startup.fileBeforeMapping, &g_startup.fileMapped);
  return 0;
}

int StepValueStack() { return ValueStackInit(); }
int StepCellStore() {
  CellStoreInit();
  return 0;
}

int StepFinishTasks() {
  TaskSet(kTaskChartRefresh, ChartRefreshTask);
  TaskSet(kTaskChartFlush, ChartOutputFlushTask);
  g_startup.freeAtFinish = GetFreeSpace(0);
  UndoEnableFromSetting();
  return 0;
}

int StepShowFrame() {
  UiService(12, static_cast<uint16_t>(g_startup.nCmdShow), &g_startup.switches.embedFlag);
  return 0;
}

int StepFirstWindow() {
  const int r = FirstWorksheetWindow();
  if (r != 0) return r;
  RaiseEvent(304, nullptr);
  return 0;
}

int StepAutoloadAddins() {
  // A start-up tool that cannot be attached is shown with its library's
  // file name, and the walk ends there: the program runs on without it.
  if (const char* failed = ToolTableStartup()) {
    char text[81];
    MessageText(kLibraryMissing, text, sizeof text);
    ShellMessageBox(0, text, failed, 0x0010);
  }
  g_startup.autoloadDone = 1;
  return 0;
}

// The installation lists: a failure among them is shown by the add-in
// manager itself; start-up goes on.
int StepPostInstall() {
  AddinsPostInstall();
  return 0;
}

int StepOleServer() {
  // The program runs on without serving other programs.
  if (OleServerRegister(g_startup.switches.embedFlag) == 0) {
    char title[129];
    MessageText(kProgramTitle, title, sizeof title);
    StartupNotice(kOleServer, title);
  }
  return 0;
}

// Stage 100 of the print settings: any failure is fatal with message 1.
constexpr uint16_t kPrintSettingsFailed = 1;
int StepPrintSettings() { return PrintSettingsInit() != 0 ? kPrintSettingsFailed : 0; }

int StepStartEngine() { return ScheduleTask(kTaskEngine); }

// Kind-4098 files cannot be read or written without the session.
int StepBentoStart() { return BentoSessionStart() ? 0 : kCannotStart; }

StartupStep g_steps[kStepCount] = {
    {"memory", StepMemory, kStageMemory},
    {"switches", StepSwitches, 0},
    {"settings", StepIniLocate, kStageSettings},
    {"texts", StepTexts, 0},
    {"format texts", StepFormatTexts, kStageTexts},
    {"undo", StepUndo, kStageUndo},
    {"task table", StepTaskTable, kStageTasks},
    {"country driver", StepCountryDriver, 0},
    {"arithmetic mode", StepArithMode, 0},
    {"country settings", StepCountryApply, 0},
    {"config keys", StepConfigLoad, 0},
    {"keyboard", StepKeyboard, kStageCountry},
    {"handles", StepHandles, kStageHandles},
    {"add-in record", StepAddinRecord, 0},
    {"windows", StepWindows, kStageWindows},
    {"display", StepDisplay, kStageDisplay},
    {"welcome rules", StepSkipRules, 0},
    {"network names", StepNetworkNames, 0},
    {"value stack", StepValueStack, 0},
    {"names", EmptyStep, 0},
    {"cell store", StepCellStore, 0},
    {"styles", EmptyStep, 0},
    {"formatting", EmptyStep, 0},
    {"file callbacks", EmptyStep, kStageEngine},
    {"views", ViewTablesInit, 0},
    // The file layer's container handlers are registered with the session
    // ("bento start"): nothing is installed before it.
    {"bento handlers", EmptyStep, kStageViews},
    {"command engine", EngineReset, 0},
    {"keyword index", KeywordTablesBuild, 0},
    {"charts", ChartStartup, kStageCommands},
    {"print settings", StepPrintSettings, kStagePrint},
    {"finish tasks", StepFinishTasks, kStageFinish},
    {"show frame", StepShowFrame, 0},
    {"first window", StepFirstWindow, 0},
    {"clipboard", ClipboardSettingsInit, 0},
    {"bento start", StepBentoStart, 0},
    {"automatic add-ins", StepAutoloadAddins, kStageComplete},
    {"post-install add-ins", StepPostInstall, 0},
    {"OLE server", StepOleServer, 0},
    {"command engine start", StepStartEngine, 0},
};
}  // namespace

const StartupStep* StartupStepAt(int id) { return id >= 0 && id < kStepCount ? &g_steps[id] : nullptr; }

StartupStepFn StartupStepSet(int id, StartupStepFn fn) {
  if (id < 0 || id >= kStepCount) return nullptr;
  StartupStepFn old = g_steps[id].run;
  g_steps[id].run = fn ? fn : EmptyStep;
  return old;
}

void StartupBody(const char* environment, int argc, char** argv, int nCmdShow) {
  g_startup.environment = environment;
  g_startup.argc = argc;
  g_startup.argv = argv;
  g_startup.nCmdShow = nCmdShow;
  for (int i = 0; i < kStepCount; ++i) {
    const int r = g_steps[i].run();
    if (r != 0) FatalStartupError(static_cast<uint16_t>(r), nullptr);
    if (g_steps[i].stageAfter) StartupStage = g_steps[i].stageAfter;
  }
  // Start-up has ended: from now on the cell line goes to the control panel
  // (unless the classic panel already took it).
  if (SheetViewRequest(kViewPanelStyleGet, 0, nullptr) == 0) SheetViewRequest(kViewPanelStyleSet, 1, nullptr);
  StatusBarRedraw();
}

// ---------------------------------------------------------------- entry

extern "C" __attribute__((visibility("default"))) int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR cmdLine,
                                                              int nCmdShow) {
  if (!PreloaderPresent()) {
    ShellMessageBox(0, "Cannot run -- this program requires VLXW.EXE", kTitleCaption, 0x0030);
    return 0;
  }
  const UINT loaded = RegisterWindowMessage("MAINVLXWLoaded");
  if (loaded) PostMessage(HWND_BROADCAST, loaded, 0, 0);
  g_startup.instance = instance;
  ArgvBuild(cmdLine, &g_startup.vector);
  StartupBody(GetDOSEnvironment(), g_startup.vector.argc, g_startup.vector.argv, nCmdShow);
  if (WelcomeSkip.skipNow == 0 && nCmdShow != 7) {
    StatusBarWelcome();
    CurrentContextCommandIfDefined(518);
  }
  WelcomeSkip.skipNow = WelcomeSkip.setting;
  return MainLoop();
}

// The preloader's module is loaded when it runs in this process or has
// announced itself on the desktop.
int PreloaderPresent() {
  if (GetModuleHandle("VLXW")) return 1;
  return DesktopFindModule("VLXW", nullptr, 0) ? 1 : 0;
}
