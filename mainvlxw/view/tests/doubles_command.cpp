// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <win/user.h>
#include "command.h"
#include "keyboard.h"
#include "standin.h"
#include "prompt.h"
#include "recorder.h"

VLX_TEST_DOUBLE const DisplayPromptAnswer* DisplayPromptRun(DisplayPromptRecord*) { return nullptr; }

VLX_TEST_DOUBLE int MacroRecordingSuppressed() { return 0; }

// Without the engine's key intake there is no key: a menu waiting for one
// is left as by Escape.
VLX_TEST_DOUBLE uint32_t NextKeyTake() { return 0; }

// Nothing resolves without the macro argument processor.
VLX_TEST_DOUBLE int RecordMacroCount(uint16_t, int, uint16_t) { return 0; }

VLX_TEST_DOUBLE HWND TranscriptEditWindow() { return 0; }

VLX_TEST_DOUBLE void TranscriptFocusSet(int) {}

// Without the engine nothing points.
#include "editfield.h"
VLX_TEST_DOUBLE int PointModePosition(const RangeDesc*, int) { return 0; }
VLX_TEST_DOUBLE CellAddr PointAnchor() { return 0; }

// The engine's state words, as the engine keeps them: one record.
VLX_TEST_DOUBLE CommandStateWords* CommandEngineState() {
  static CommandStateWords words{};
  return &words;
}
VLX_TEST_DOUBLE void CommandEntryComplete() {}
VLX_TEST_DOUBLE void CommandCancel(uint16_t) {}
VLX_TEST_DOUBLE void CommandContextComplete(SavedCommandContext*) {}
VLX_TEST_DOUBLE LRESULT MacroTraceWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
#include "shell.h"
VLX_TEST_DOUBLE HPALETTE ProgramPalette(int) { return 0; }
// Without the recorder nothing is recorded.
VLX_TEST_DOUBLE bool RecordingAllowed() { return false; }
VLX_TEST_DOUBLE void RecordEditText(const char*) {}
