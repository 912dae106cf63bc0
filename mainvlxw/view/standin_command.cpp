// Least forms of the command engine's services that the window layer
// calls: an engine that is not there runs nothing and records nothing.
#include <win/user.h>

#include "command.h"
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(command) CommandStateWords* CommandEngineState() {
  static CommandStateWords words{};
  return &words;
}
VLX_STANDIN(command) void CommandPendingSet(void*) {}
// No engine, no command waiting with an argument.
VLX_STANDIN(command) int CommandArgumentPending() { return 0; }
VLX_STANDIN(command) void CommandEntryComplete() {}
VLX_STANDIN(command) void CommandCancel(uint16_t) {}
VLX_STANDIN(command) void CommandContextComplete(SavedCommandContext*) {}
// Nothing resolves without the macro argument processor.
VLX_STANDIN(command) int RecordMacroCount(uint16_t, int, uint16_t) { return 0; }
VLX_STANDIN(command) void TranscriptFocusSet(int) {}
VLX_STANDIN(command) HWND TranscriptEditWindow() { return 0; }
VLX_STANDIN(command) LRESULT MacroTraceWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// Without the engine's key intake there is no key: a menu waiting for one
// is left as by Escape.
VLX_STANDIN(command) uint32_t NextKeyTake() { return 0; }
// Without the engine's bridge for the display layer's requests no prompt is
// answered: each reads as a cancel.
#include "prompt.h"
VLX_STANDIN(command) const DisplayPromptAnswer* DisplayPromptRun(DisplayPromptRecord*) { return nullptr; }
VLX_STANDIN(command) int MacroRecordingSuppressed() { return 0; }
