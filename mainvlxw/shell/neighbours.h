// The shell's view of services of subsystems that are not built yet. Each
// name is the one the rest of the program uses; the definitions in
// standin_<owner>.cpp are the least forms, so that the real service
// replaces them without a change here or in any caller.
#pragma once

#include "ddeserver.h"

#include <win/wintypes.h>

#include <cstdint>

// Worksheet windows and display.
// (the worksheet windows' own services are declared in view.h, the
// redisplay task's in redisplay.h)
#include "redisplay.h"

// Dialog manager and interface chrome.
HWND StatusBarWindow();                   // the status bar's window, 0 while there is none
int StatusBarText(char* text, int size);  // the bar's mode item's text; its length
void StatusBarWelcome();
int EngineTakesKey(uint16_t key);      // 1 when the command engine takes it as a key
void EngineKeyPut(uint16_t key);
int CommandRunFlag();                  // a command is running
uintptr_t UiServiceNeighbour(uint16_t code, uint16_t value, void* arg);  // UiService codes of other subsystems
void PaletteSettingsSave();
void ContextMenusFree(int mode);
void PaletteClose();
void ClockIndicatorUpdate();
int DisplayModalByte();

// The engine: the date-dependent formulas marked for the clock task.
void DateFormulasMark();

// Formatting: its end and the currency symbols written at shutdown.
void FormattingEnd();
void CurrencySymbolsWrite();

// Database: connections closed at shutdown.
void DbConnectionsClose();


// Data exchange: the DDE windows' procedures and the OLE objects in use.
LRESULT DdeClientWndProc(HWND, UINT, WPARAM, LPARAM);
int OleObjectsInUse();

// Add-in host (the tool list and attach are declared in addinhost.h).
void AddinsClose();

// The File menu's exit command and the status line's mode text.
constexpr uint16_t kCommandExit = 1031;
constexpr uint16_t kStatusReadyText = 11523;
