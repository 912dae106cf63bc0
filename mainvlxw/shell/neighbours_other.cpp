// Least working forms of the services of subsystems 7 to 13 that the shell
// calls (sheet commands, files, formatting and printing, database, data
// exchange, add-in host). Weak: the real services replace them.
#include <win/kernel.h>
#include <win/user.h>

#include "neighbours.h"
#include "shell.h"
#include "startup_internal.h"
#include "undo.h"
#include "settings.h"

#define WEAK __attribute__((weak))

// Worksheet files.
WEAK int FileIsEmbedded() { return 0; }
WEAK int AutoStartFileExists() { return 0; }
WEAK int FilesHaveUnsavedChanges() { return 0; }

// Formatting and printing.
WEAK void FormattingEnd() {}
WEAK void CurrencySymbolsWrite() {}


// Tools binding: the tools manager's connection and its library.
WEAK void ToolsSessionEnd() {}

// Database and query.
WEAK void DbConnectionsClose() {}
WEAK void DbTableRecordsRefresh(int, int) {}

WEAK int OleServerRegister(uint16_t) { return 0; }
WEAK int OleServerClosed() { return 1; }
WEAK int OleObjectsInUse() { return 0; }
WEAK int OleServerClose(int) { return 0; }
WEAK void OleServerCloseDocument(int) {}
WEAK void MailLayerEnd() {}
WEAK uint8_t& ExchangeStateByte() {
  static uint8_t state = 0;
  return state;
}
WEAK LRESULT DdeClientWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
WEAK LRESULT DdeServerWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// No network redirector here: no drive has a remote name.
WEAK void NetworkNameMap(char*, int, char*, uint16_t* mapped) { *mapped = 0; }

// The undo journal is turned on at stage 110 when its setting says so.
WEAK void UndoEnableFromSetting() {
  const int k = ConfigKeyIndex("UNDO");
  if (k >= 0 && ConfigInt(k) != 0) UndoEnable();
}

