// Shutdown in reverse order of start-up: exactly the stages reached are torn
// down, once.
#include "shell.h"

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#pragma weak WinHelp
#endif

#include <cstring>

#include "changemap.h"
#include "classicprint.h"
// The classic print engine is there only where the print layer is linked.
#pragma weak ClassicPrintShutdown
#include "chartsvc.h"
#include "driver.h"
#include "keyboard.h"
#include "events.h"
#include "ifstart.h"
#include "neighbours.h"
#include "statusbar.h"
#include "fileshutdown.h"
#include "exchange.h"
#include "pool.h"
#include "printer.h"
#include "printset.h"
#include "queryui.h"
#include "ritext.h"
#include "settings.h"
#include "sheetname.h"
#include "startup_internal.h"
#include "view.h"
#include "undo.h"
#include "wincontext.h"

namespace {
uint32_t g_stepsRun = 0;

// The chain step at which the teardown of a stage starts.
int EntryStep(uint16_t stage) {
  switch (stage) {
    case kStageComplete: return 1;
    case kStageFinish: return 4;
    case kStagePrint: return 5;
    case kStageViews:
    case kStageCommands: return 6;
    case kStageEngine: return 7;
    case kStageDisplay: return 8;
    case kStageWindows: return 9;
    case kStageHandles:
    case kStageCountry: return 10;
    case kStageTasks:
    case kStageUndo:
    case kStageTexts: return 11;
    case kStageSettings: return 12;
    case kStageMemory: return 13;
    default: return 14;
  }
}

void RestoreStartDirectory() {
  const char* d = g_currentDirAtStart;
  if (!d[0] || d[1] != ':') return;
  const char c = static_cast<char>(d[0] & ~0x20);
  if (c < 'A' || c > 'Z') return;
  DosSetCurrentDrive(static_cast<BYTE>(c - 'A'));
  char path[kDirText];
  lstrcpyn(path, d, sizeof path);
  const size_t n = std::strlen(path);
  if (n > 3 && path[n - 1] == '\\') path[n - 1] = 0;
  DosChangeDirectory(path);
}

// Nothing may point into the pools once they are gone, and nothing of this
// run may be seen by a program started again in the same process.
void RunStateForget() {
  ChartRecordsForget();
  PrintSettingsForget();
  RangeNameTablesFree();
  SheetNamesForget();
  ChangeMapsReset();
  std::memset(ChangedSheetBitmap(), 0, kChangedSheetBitmapBytes);
}
}  // namespace

uint32_t ShutdownStepsRun() { return g_stepsRun; }

void UiTeardown() {
#if __has_include(<win/dialogs.h>)
  if (&WinHelp && g_frameHandles.frame && HelpFileIsSet()) WinHelp(g_frameHandles.frame, nullptr, HELP_QUIT, 0);
#endif
  PaletteSettingsSave();
  ContextMenusFree(1);
  // The status bar goes before the contexts whose definitions it shows; the
  // contexts go while the frame and its menu still exist.
  StatusBarClose(1);
  InterfaceShutdown();
  PaletteClose();
  NumberFormatListFree();
  FrameWindowsEnd();
  // Windows destroyed after their contexts leave only requests that nobody
  // runs any more.
  FrameRecordEnd();
  WindowServicesEnd();
  ViewTablesEnd();
  PostQuitMessage(0);
  UnregisterAppClasses();
  ResourceModuleFree();
}

void ShutdownByStage() {
  if (ShellFlags & kShellShutdown) return;
  ShellFlags = static_cast<uint8_t>(ShellFlags | kShellShutdown);
  g_stepsRun = 0;
  const uint16_t stage = StartupStage;
  for (int step = EntryStep(stage); step <= 14; ++step) {
    g_stepsRun |= 1u << step;
    switch (step) {
      case 1: ExchangeReleaseFile(-1); break;
      case 2: FormattingEnd(); break;
      case 3: AddinsClose(); break;
      case 4: UndoClear(0); break;
      case 5:
        if (&ClassicPrintShutdown) ClassicPrintShutdown();
        PrinterStateSettle();
        break;
      case 6: DbConnectionsClose(); break;
      case 7:
        DbTableRecordsRefresh(-1, 1);
        if (stage == kStageComplete) FilesCloseAll();
        break;
      case 8:
        if (ShellFlags & kShellDisplay) DisplayLayerEnd();
        break;
      case 9: UiTeardown(); break;
      case 10:
        if (ShellFlags & kShellKeyboard) KeySourceReset();
        break;
      case 11:
        TextFileFreeCurrent();
        CurrencySymbolsWrite();
        break;
      case 12:
        RestoreStartDirectory();
        SettingsCacheFree();
        break;
      case 13:
        if (stage >= kStageUndo && stage <= kStageComplete) UndoShutdown();
        RunStateForget();
        PoolsTeardown();
        break;
      case 14: CountryDriverUnbind(); break;
      default: break;
    }
  }
}

int OrderlyExit() {
  if (!OleServerClosed()) OleServerCloseDocument(OleServerClose(1));
  const int r = RaiseEvent(5, nullptr);
  if (r == 1) return 0;
  if (r != 0) return r;
  ShutdownByStage();
  shell::FatalExit(0);
}

void OrderlyExitEntry() { OrderlyExit(); }

int UndoClearSvc() {
  UndoClear(0);
  return 0;
}

void SettingsCacheFree() { IniCacheFree(); }


void OleServerCloseAndQuit(int flag) {
  OleServerCloseDocument(OleServerClose(flag));
  if (g_frameHandles.frame) PostMessage(g_frameHandles.frame, WM_CLOSE, 0, 0);
}

int CloseRequestCallback() {
  if (OleObjectsInUse()) return 2;
  if (g_frameHandles.frame) {
    ShowWindow(g_frameHandles.frame, SW_HIDE);
    PostMessage(g_frameHandles.frame, WM_CLOSE, 0, 0);
  }
  return 0;
}
