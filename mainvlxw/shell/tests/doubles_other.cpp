// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <win/kernel.h>
#include <win/user.h>
#include "charscreen.h"
#include "neighbours.h"
#include "shell.h"
#include "startup_internal.h"
#include "structcmds.h"
#include "undo.h"
#include "settings.h"
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE void BentoSessionEnd() {}

// Worksheet files' container session: without the file layer there is no
// container to open, and nothing to start or end.
VLX_TEST_DOUBLE int BentoSessionStart() { return 1; }

VLX_TEST_DOUBLE void ClipboardCallbacksInstall() {}

VLX_TEST_DOUBLE int ClipboardFormatFind(int, const char*, int) { return -1; }

VLX_TEST_DOUBLE void ClipboardFormatMove(int, int, int) {}

VLX_TEST_DOUBLE void ClipboardFormatsRegister() {}

// Data exchange.
VLX_TEST_DOUBLE void ExchangeReleaseFile(int) {}

VLX_TEST_DOUBLE int FileNameModeSet(uint16_t) { return 0; }

VLX_TEST_DOUBLE void NumberFormatListFree() {}

// Without the worksheet windows no mouse event waits.
VLX_TEST_DOUBLE void MouseEventPoll() {}

// The status bar: none is shown, so it takes no room of the frame.
#include "statusbar.h"
VLX_TEST_DOUBLE int StatusBarStateGet() { return 0; }
VLX_TEST_DOUBLE void StatusBarPlace() {}
#include "wincontext.h"
VLX_TEST_DOUBLE void IconBarsPlace() {}
VLX_TEST_DOUBLE void PaletteSettingsSave() {}
VLX_TEST_DOUBLE void PaletteClose() {}
VLX_TEST_DOUBLE int StatusBarHeight() { return 0; }
VLX_TEST_DOUBLE void StatusBarShow(int, int) {}
VLX_TEST_DOUBLE void StatusBarWindowShow() {}
VLX_TEST_DOUBLE void StatusBarClose(int) {}
VLX_TEST_DOUBLE void StatusBarRedraw() {}
VLX_TEST_DOUBLE void StatusModeItemShow(int) {}
VLX_TEST_DOUBLE void StatusFontListRebuild() {}

// The row and column commands: the windows' mouse code calls them, and their
// own code calls back into the windows, which these tests link only in part.
VLX_TEST_DOUBLE int ColumnsInsert(const void*, int) { return 9284; }
VLX_TEST_DOUBLE int RowsInsert(const void*, int) { return 9284; }
VLX_TEST_DOUBLE int ColumnsDelete(const void*, int) { return 9284; }
VLX_TEST_DOUBLE int RowsDelete(const void*, int) { return 9284; }

// The outside-database layer: no connections to close.
VLX_TEST_DOUBLE void DbConnectionsClose() {}

// Without the command engine there is no trace window, no classic font and
// no program palette.
#include "tracewin.h"
VLX_TEST_DOUBLE void TraceShow(const char*, uint16_t, const char*) {}
VLX_TEST_DOUBLE bool TraceClassesUnregister() { return SheetClassesUnregister(); }
VLX_TEST_DOUBLE void ClassicFontsInit() {}
VLX_TEST_DOUBLE bool ClassicFontsCreate() { return false; }
VLX_TEST_DOUBLE void ClassicFontsDelete() {}
VLX_TEST_DOUBLE const char* ClassicTitle() { return ""; }
VLX_TEST_DOUBLE void DcRestoreObject(HDC, int) {}
VLX_TEST_DOUBLE bool ProgramPaletteCreate() { return false; }
VLX_TEST_DOUBLE void ProgramPaletteDelete() {}
VLX_TEST_DOUBLE void PaletteSelectRealize(HDC, int, int* count) {
  if (count) *count = 0;
}

// Without the command engine's character screen the classic window keeps
// no colours of its own.
VLX_TEST_DOUBLE int ScreenOpen() { return 0; }
VLX_TEST_DOUBLE int ScreenClose() { return 0; }
