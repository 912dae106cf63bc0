// The keyboard layer: Windows key messages become the program's 16-bit key
// codes, pass the compose filter and wait in the type-ahead ring until the
// command engine or the macro layer takes them; and the engine's own key
// intake (the pending key, the key-read mode, the lock-state word).
#pragma once

#include <win/wintypes.h>

#include <cstdint>

// Key codes the program's code names (characters are their own code).
namespace key {
constexpr uint16_t kFirstSpecial = 6144;
constexpr uint16_t kHome = 6145, kCtrlHome = 6146, kEnd = 6147, kUp = 6148, kDown = 6149, kLeft = 6150,
                   kRight = 6151, kPgUp = 6152, kPgDn = 6153, kPageLeft = 6154, kPageRight = 6155, kTab = 6156,
                   kF6 = 6157, kCtrlPgUp = 6158, kCtrlPgDn = 6159, kBreak = 6160, kEsc = 6161, kEnter = 6162,
                   kIns = 6163, kDel = 6164, kBackspace = 6165, kHelp = 6166, kF4 = 6167, kF5 = 6168, kF9 = 6169,
                   kF2 = 6170, kF3 = 6171, kChart = 6173, kF8 = 6174, kF7 = 6175, kCtrlEnd = 6178;
constexpr uint16_t kCtrlLetterBase = 6183;  // Ctrl+A (1) is 6184, Ctrl+Z (26) 6209
constexpr uint16_t kPrintable = 6213;       // counts as a printable character
constexpr uint16_t kErrorTone = 6214;
constexpr uint16_t kAnchor = 6221;
constexpr uint16_t kShiftTab = 6273, kCtrlEnter = 6274, kF10 = 6276, kIgnored = 6279;
constexpr uint16_t kCtrlRight = 6288, kCtrlLeft = 6289, kCtrlShiftRight = 6290, kCtrlShiftLeft = 6291;
constexpr uint16_t kMnemonicBase = 6912;  // + virtual key: the first Alt combination
constexpr uint16_t kAltBase = 7168;       // + virtual key
constexpr uint16_t kCompose = 7280, kSingleStep = 7281, kAltF3 = 7282, kAltF4 = 7283, kAltF6 = 7285,
                   kAltF10 = 7289;
}  // namespace key

// Modifier byte and lock word as the layer keeps them.
constexpr uint8_t kModCtrl = 0x01, kModShift = 0x02, kModAlt = 0x04, kModAltUsed = 0x08;
constexpr uint16_t kLockScroll = 0x01, kLockCaps = 0x02, kLockNum = 0x04;
// The engine's lock-state word: the source's lock state shifted left by 4,
// and the overtype bit.
constexpr uint16_t kLockOvertype = 0x80;

constexpr int kKeyRingSlots = 64;

// The record a key is taken into: the code as the keyboard gave it (before
// the character table; 0 for a composed code), the lock state shifted left
// by 4, and flags.
struct KeyRecord {
  uint16_t character;
  uint16_t state;
  uint16_t flags;
};

// KeyMessageTranslate: one keyboard message (WM_KEYDOWN .. WM_SYSKEYUP) of
// the frame, the MDI client, a sheet or the control panel. Reads the
// keyboard state, translates, and queues the code (KeyQueuePut with `post`
// and `notify`). Answers 1 when a key message gave a key code (handled), 0
// when the window should treat it as usual (system keys always go on).
int KeyMessageTranslate(UINT message, WPARAM wParam, int post, int notify);

// KeyQueuePut: puts a code into the ring through the compose filter and the
// character table. 1 queued or merged with the newest entry, 0 dropped or
// swallowed (and nothing at all when `post` is 0).
int KeyQueuePut(uint32_t code, int post, int notify);

// KeyComposeFilter: the compose filter alone. Answers the code that passes
// (the code itself, a composed code, or key::kErrorTone), or 0 when the
// code was swallowed into a sequence. `composed` (may be null) is set when
// the answer came out of a sequence.
uint32_t KeyComposeFilter(uint32_t code, bool* composed);

// The compose table: 221 pairs searched in order.
struct ComposeEntry {
  uint8_t first;
  uint8_t second;
  uint16_t result;  // an MbcsChar code; 0 refuses the pair in this order
};
constexpr int kComposeEntries = 221;
extern const ComposeEntry kComposeTable[kComposeEntries];

// The keyboard source's operations, in their table's order.
using KeyNotifyRoutine = int (*)();
struct KeySourceOps {
  void (*init)(uint16_t uiResult, KeyNotifyRoutine notify, const uint8_t* charTable);
  int (*pending)();
  int (*breakPending)();
  uint32_t (*take)(KeyRecord* record);
  KeyRecord* (*record)();
  void (*reset)();
  uint16_t (*state)();
  int (*none)();
};
const KeySourceOps* KeySourceTable();

// KeySourceInit: keeps the window layer's answer, the notify routine and the
// optional 256-entry character table; clears the modifier and lock state,
// reads the keyboard state once and empties the ring.
void KeySourceInit(uint16_t uiResult, KeyNotifyRoutine notify, const uint8_t* charTable);
int KeySourcePending();       // head - tail: non-zero when keys wait
int KeyBreakPending();        // one nested pump; true when the oldest key is Ctrl+Break
uint32_t KeySourceTake(KeyRecord* record);  // 0 when empty
KeyRecord* KeySourceRecord();
void KeySourceReset();        // shutdown: clears the modifier and lock state
uint16_t KeySourceState();    // lock state << 4 | modifier byte
uint32_t KeySourcePeek();     // the oldest code without taking it; 0 when empty
int KeySourceCount();         // keys waiting (repeat counts included)
uint8_t KeyModifierState();
uint16_t KeyLockState();

// KeyMessageToText (host service 680): the text an edit control gets for a
// key message: 1 and the character, 0 (error tone) or the key's name.
int KeyMessageToText(UINT message, WPARAM wParam, char* out, int size);

// ---- The engine's key intake.

// NextKeyRead: reads a key into the pending key unless one is pending
// (events 283 and 285, the display layer's filter, the current source);
// keeps the record's lock state; Alt+F2 toggles single-step mode and is
// consumed. Answers the pending key (0 none).
uint32_t NextKeyRead(KeyRecord* record);
uint32_t NextKeyTake();       // reads when none is pending, then answers and clears it
uint32_t NextKeyPeek();       // host service 952
// KeyInputWait: for a reader that must wait for its key inside a command:
// handles one window message, or waits for one when none is queued; 0 when
// the program is ending (no key can come).
int KeyInputWait();
void KeyPushBack(uint32_t code);
void KeyFlush();              // host service 146
enum KeyReadMode : int16_t { kKeyReadNormal = 0, kKeyReadAsEsc = 1, kKeyReadKeyboard = -1 };
void KeyReadModeSet(int16_t mode);  // host services 272 (1), 273 (-1), 274 (0)
int16_t KeyReadMode();
void OvertypeClear();
void OvertypeToggle();
void LockStateRefresh();
uint16_t* LockStateAddress();  // host service 325
int SingleStepMode();
uint32_t PendingKey();

// Tests: back to the state before the layer was started.
void KeyboardTestReset();
