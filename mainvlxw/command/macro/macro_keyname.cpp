// Ctrl+letter runs the macro named by the letter ("\A" .. "\Z").
#include <cstring>

#include "command.h"
#include "macro_internal.h"
#include "viewkeys.h"

namespace {
constexpr uint16_t kModeMacroRun = 0x81;
constexpr uint16_t kMsgNoSuchMacro = 9292;
}  // namespace

int MacroRunByKeyName(char letter) {
  // While a macro waits paused, the key is the user's.
  if (!g_macro.running && (g_macro.flagsA & kFlagsAPaused)) return kMsgNoSuchMacro;
  const char name[3] = {'\\', letter, 0};
  MacroArgEntry target{};
  if (MacroArgTextToRange(kArgRange, name, &target) != 0) return kMsgNoSuchMacro;
  RangeDesc range{};
  std::memcpy(&range, target.value, sizeof range);
  if (g_macro.running) {
    // The running macro gives way; the run goes on as the same run.
    MacroHalt(kEndCancel, 0);
    g_macro.running = 1;
  }
  ModeIndicatorSet(kModeMacroRun);
  MacroRunBegin(range.start, 0);
  return 0;
}
