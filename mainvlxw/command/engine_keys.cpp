// The engine's key intake: the pending key, the key-read mode, the
// lock-state word and single-step mode.
#include "command.h"
#include "engine_internal.h"
#include "events.h"
#include "keyboard.h"
#include "keyboard_internal.h"
#include "viewkeys.h"

namespace {
constexpr uint16_t kEventKeyBefore = 283, kEventKeyAfter = 285;
constexpr uint16_t kSuppliedStateBits = 0x1B00;
constexpr uint16_t kIndicatorMacro = 8, kIndicatorSingleStep = 264;

struct KeyIntake {
  uint32_t pending;
  int16_t readMode;
  uint16_t lockWord;
  uint8_t singleStep;
};
KeyIntake g_in;

// What event 283 is given: the key slot and two words of the record.
struct KeyEventArgs {
  uint32_t* slot;
  uint16_t state;
  uint16_t flags;
};
}  // namespace

uint32_t NextKeyRead(KeyRecord* record) {
  if (!record) record = KeySourceRecord();
  if (g_in.pending == 0) {
    KeyEventArgs args{&g_in.pending, record->state, record->flags};
    const int hook = RaiseEvent(kEventKeyBefore, &args);
    const bool supplied = (hook == 1 && g_in.pending != 0) || ViewKeyFilter(&g_in.pending, hook);
    if (supplied) {
      if (g_in.pending && (g_in.pending & kSuppliedStateBits) == kSuppliedStateBits) RaiseEvent(kEventKeyBefore, &args);
    } else {
      // A key from the source passes the display layer's filters; one they
      // take (a refused key) lets the next waiting key be read, so that
      // keys typed ahead are not left waiting for another key.
      const KeySourceOps* source = KeySourceTable();
      for (int n = KeySourceCount() + 1; n > 0; --n) {
        g_in.pending = source->take(record);
        if (g_in.pending == 0) break;
        g_in.pending = ViewKeyAdjust(g_in.pending);
        if (g_in.pending != 0) break;
      }
    }
    if (g_in.pending) {
      if (g_in.readMode == kKeyReadAsEsc) g_in.pending = key::kEsc;
      RaiseEventAfter(kEventKeyAfter, 0, &args);
      ViewKeyNotify(record, record->character);
    }
    g_in.lockWord = static_cast<uint16_t>((record->state & ~kLockOvertype) | (g_in.lockWord & kLockOvertype));
    LockIndicatorsUpdate(g_in.lockWord);
  }
  EngineRunningSet(g_in.pending != 0);
  if (g_in.pending == key::kSingleStep) {
    g_in.pending = 0;
    g_in.singleStep ^= 1;
    const bool macro = MacroRunning();
    if (macro) IndicatorFlagsChange(0, kIndicatorMacro);
    IndicatorFlagsChange(g_in.singleStep, kIndicatorSingleStep);
    if (macro) IndicatorFlagsChange(1, kIndicatorMacro);
  }
  return g_in.pending;
}

uint32_t NextKeyTake() {
  if (g_in.pending == 0) NextKeyRead(nullptr);
  const uint32_t k = g_in.pending;
  g_in.pending = 0;
  return k;
}

uint32_t NextKeyPeek() {
  NextKeyRead(nullptr);
  if (!g_in.pending) EngineRunningSet(true);
  return g_in.pending;
}

void KeyPushBack(uint32_t code) {
  if (!MacroPushBack(code)) g_in.pending = code;  // a running macro takes its key back
}

void KeyFlush() {
  // Bounded by what is queued now, so that a filter that keeps supplying
  // keys cannot hold the flush for ever.
  for (int n = KeySourceCount() + 1; n > 0 && NextKeyTake() != 0; --n) {
  }
  EngineRunningSet(true);
}

void KeyReadModeSet(int16_t mode) { g_in.readMode = mode; }
int16_t KeyReadMode() { return g_in.readMode; }
void OvertypeClear() { g_in.lockWord &= static_cast<uint16_t>(~kLockOvertype); }
void OvertypeToggle() { g_in.lockWord ^= kLockOvertype; }
void LockStateRefresh() {
  g_in.lockWord = static_cast<uint16_t>((KeySourceState() & 0x70) | (g_in.lockWord & kLockOvertype));
}
uint16_t* LockStateAddress() { return &g_in.lockWord; }
int SingleStepMode() { return g_in.singleStep; }
uint32_t PendingKey() { return g_in.pending; }

void EngineKeysReset() { g_in.pending = 0; }

void KeyboardTestReset() {
  KeyboardLayerClear();
  g_in = KeyIntake{};
}
