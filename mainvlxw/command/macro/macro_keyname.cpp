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

// ---- Keys written in macro text.

namespace {
constexpr uint16_t kMsgNoKeyName = 9292;
constexpr int kKeyNameMost = 64;
}  // namespace

uint32_t KeyCodeOfName(int index) {
  return index >= 0 && index < kKeyNameCount ? MacroKeyTable[index] : 0;
}

int MacroKeyNameParse(MacroScan* scan, int* index) {
  if (index) *index = -1;
  char name[kKeyNameMost + 1];
  int n = 0;
  while (scan->position < scan->length) {
    const char c = scan->text[scan->position];
    if (c == '}' || c == ' ') break;
    if (n < kKeyNameMost) name[n++] = c;
    ++scan->position;
  }
  name[n] = 0;
  // A repeat count or other arguments after the name are passed over.
  while (scan->position < scan->length && scan->text[scan->position] != '}') ++scan->position;
  if (scan->position >= scan->length) return kMsgNoKeyName;
  ++scan->position;
  const int i = n > 0 && n < kKeyNameMost ? MacroKeywordIndex(name) : -1;
  if (i < 0 || i >= kKeyNameCount) return kMsgNoKeyName;
  if (index) *index = i;
  return 0;
}

int MacroTextNextKey(MacroScan* scan, uint32_t* key) {
  *key = 0;
  if (scan->position >= scan->length) return 0;
  const unsigned char c = static_cast<unsigned char>(scan->text[scan->position++]);
  if (c == '~') {
    *key = kMacroKeyEnter;
    return 0;
  }
  if (c != '{') {
    *key = c;
    return 0;
  }
  int index = -1;
  if (const int r = MacroKeyNameParse(scan, &index)) return r;
  *key = KeyCodeOfName(index);
  return 0;
}
