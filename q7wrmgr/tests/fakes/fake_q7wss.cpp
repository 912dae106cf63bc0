// A test double of the spreadsheet side Q7WSS: message boxes and macro
// error reports are recorded, conversions copy and cut, the macro and undo
// states are the test's.
#include "fake_vmcore.h"

#include <cstring>

namespace {

FakeSsState g_state;

// One function serves both directions of conversion. strncpy leaves no terminator when the source
// fills the room, so the last byte is set by hand: "Budget" into 4 bytes gives "Bud". A null
// source gives an empty string.
DWORD Convert(const char* source, char* destination, WORD size) {
  if (!destination || !size) return 0;
  std::strncpy(destination, source ? source : "", size - 1);
  destination[size - 1] = 0;
  return 0;
}

WORD MacroRunning() { return g_state.macroRunning; }

// The answer steers the caller: with the default 1 the display call ends in kRmMacroReported, with
// 0 it raises kRmErrOutOfMemory.
DWORD MacroError(const char* text, DWORD help) {
  g_state.calls.push_back("152 " + std::string(text) + "|" + std::to_string(help));
  return g_state.macroErrorSucceeds;
}

DWORD MessageBoxPlain(WORD, const char* text) {
  g_state.calls.push_back("150 " + std::string(text));
  return g_state.boxAnswer;
}

// The leading number is the only thing in the log that tells this box from the plain one, so tests
// compare whole strings, prefix included.
DWORD MessageBoxHelp(WORD, const char* text, DWORD help) {
  g_state.calls.push_back("151 " + std::string(text) + "|" + std::to_string(help));
  return g_state.boxAnswer;
}

void FileStatus(DWORD code) { g_state.calls.push_back("202 " + std::to_string(code)); }

DWORD UndoState(ObjsSession*, WORD* state) {
  if (state) *state = g_state.undoState;
  return 0;
}

}  // namespace

WINLAYER_API void* FakeState() { return &g_state; }

// Convert is exported under two ordinals, the second time under a name of its own.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kVmSsMessageBox.ordinal, MessageBoxPlain)
  WINLAYER_EXPORT(kVmSsMessageBoxHelp.ordinal, MessageBoxHelp)
  WINLAYER_EXPORT(kVmSsMacroError.ordinal, MacroError)
  WINLAYER_EXPORT(kVmSsFileStatus.ordinal, FileStatus)
  WINLAYER_EXPORT(kVmSsMacroRunning.ordinal, MacroRunning)
  WINLAYER_EXPORT(kVmSsToCore.ordinal, Convert)
  WINLAYER_EXPORT_AS(kVmSsToWindows.ordinal, "ConvertToWindows", Convert)
  WINLAYER_EXPORT(kVmSsUndoState.ordinal, UndoState)
WINLAYER_EXPORTS_END
