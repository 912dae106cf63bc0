// The keyboard layer: key messages to key codes, and the type-ahead ring.
#include "keyboard.h"
#include "keyboard_internal.h"

#include <win/user.h>

#include <cstring>

#include "command.h"
#include "shell.h"
#include "viewkeys.h"

namespace {

// One row per virtual key: the codes plain, with Ctrl, with Shift and with
// Ctrl+Shift; 0 where the key gives none.
struct KeyRow {
  uint8_t vk;
  uint16_t plain, ctrl, shift, ctrlShift;
};
constexpr KeyRow kKeyRows[] = {
    {VK_CANCEL, 6160, 6160, 0, 0},     {VK_BACK, 6165, 6287, 6165, 0},    {VK_TAB, 6156, 0, 6273, 0},
    {VK_RETURN, 6162, 6274, 6296, 6295}, {VK_ESCAPE, 6161, 0, 0, 0},        {VK_PRIOR, 6152, 6158, 6251, 6265},
    {VK_NEXT, 6153, 6159, 6252, 6266}, {VK_END, 6147, 6178, 6250, 6264},  {VK_HOME, 6145, 6146, 6249, 6263},
    {VK_LEFT, 6150, 6289, 6255, 6291}, {VK_UP, 6148, 6261, 6257, 6271},   {VK_RIGHT, 6151, 6288, 6256, 6290},
    {VK_DOWN, 6149, 6262, 6258, 6272}, {VK_INSERT, 6163, 6259, 6253, 6267}, {VK_DELETE, 6164, 6260, 6254, 6268},
    {VK_HELP, 6166, 0, 0, 0},          {VK_F1, 6166, 0, 6225, 0},         {VK_F2, 6170, 0, 6226, 0},
    {VK_F3, 6171, 0, 6227, 0},         {VK_F4, 6167, 0, 6228, 0},         {VK_F5, 6168, 0, 6229, 0},
    {VK_F6, 6157, 0, 6230, 0},         {VK_F7, 6175, 0, 6231, 0},         {VK_F8, 6174, 0, 6232, 0},
    {VK_F9, 6169, 6245, 6233, 0},      {VK_F10, 6276, 6246, 6234, 0},     {VK_F11, 0, 6247, 0, 0},
    {VK_F12, 0, 6248, 0, 0},           {'C', 0, 6297, 0, 0},              {'V', 0, 6298, 0, 0},
    {'X', 0, 6299, 0, 0},
};

constexpr uint8_t kVkScroll = 0x91, kVkNumLock = 0x90;

struct RingSlot {
  uint32_t code;
  uint16_t character;  // the code as the keyboard gave it; 0 when composed
  uint16_t count;
};

// Compose states: 0 idle, 1 after Alt+F1, 2 waiting for the second
// character, 4-6 the group of a numeric entry, 7-10 its code digits.
enum ComposeState : uint8_t {
  kComposeIdle = 0, kComposeStarted = 1, kComposeSecond = 2, kComposeGroup = 4, kComposeGroup2 = 5,
  kComposeDash = 6, kComposeCode = 7
};

struct KeyboardLayer {
  RingSlot ring[kKeyRingSlots];
  uint16_t head, tail;
  uint16_t keyDowns;      // key-downs since the last key-up
  uint8_t downGaveCode;   // the last key-down was translated
  uint8_t modifiers;
  uint16_t locks;
  uint16_t uiResult;
  KeyNotifyRoutine notify;
  const uint8_t* charTable;
  KeyRecord record;
  // Compose.
  uint8_t composeState;
  uint8_t composeDigits;
  uint16_t composeFirst;  // the first character, or the group number
  uint32_t composeCode;
};
KeyboardLayer g_kb;

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
int HexValue(uint32_t c) {
  if (IsDigit(c)) return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

void ReadKeyboardState() {
  BYTE state[256];
  GetKeyboardState(state);
  uint8_t m = static_cast<uint8_t>(g_kb.modifiers & kModAltUsed);
  if (state[VK_CONTROL] & 0x80) m |= kModCtrl;
  if (state[VK_SHIFT] & 0x80) m |= kModShift;
  if (state[VK_MENU] & 0x80) m |= kModAlt;
  g_kb.modifiers = m;
  uint16_t l = 0;
  if (state[kVkScroll] & 1) l |= kLockScroll;
  if (state[VK_CAPITAL] & 1) l |= kLockCaps;
  if (state[kVkNumLock] & 1) l |= kLockNum;
  g_kb.locks = l;
}

uint16_t TableCode(WPARAM vk) {
  for (const KeyRow& r : kKeyRows) {
    if (r.vk != vk) continue;
    const bool ctrl = g_kb.modifiers & kModCtrl, shift = g_kb.modifiers & kModShift;
    if (ctrl && shift) return r.ctrlShift;
    if (ctrl) return r.ctrl;
    if (shift) return r.shift;
    return r.plain;
  }
  return 0;
}

bool IsMnemonicKey(WPARAM vk) { return (vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A); }

uint16_t KeyDownCode(UINT message, WPARAM vk) {
  const bool alt = g_kb.modifiers & kModAlt, ctrl = g_kb.modifiers & kModCtrl;
  if (!alt) return TableCode(vk);
  // Alt with Ctrl gives nothing, and so does Alt+Tab (the window switch).
  if (ctrl || vk == VK_TAB) return 0;
  uint16_t code = static_cast<uint16_t>(key::kAltBase + vk);
  if (message == WM_SYSKEYDOWN && IsMnemonicKey(vk) && !(g_kb.modifiers & kModAltUsed))
    code = static_cast<uint16_t>(key::kMnemonicBase + vk);
  g_kb.modifiers |= kModAltUsed;
  return code;
}

// A key-up after auto-repeat: the repetitions of a lone held key that are
// still queued go with the oldest entry.
void KeyUpRepeatRule() {
  if (g_kb.head != g_kb.tail && g_kb.keyDowns > 1) {
    const RingSlot& newest = g_kb.ring[(g_kb.tail + kKeyRingSlots - 1) % kKeyRingSlots];
    if (newest.count > 1) g_kb.head = static_cast<uint16_t>((g_kb.head + 1) % kKeyRingSlots);
  }
  if (g_kb.keyDowns > 1) ViewKeyRepeatEnded();
  g_kb.keyDowns = 0;
}

const ComposeEntry* ComposeFind(uint16_t first, uint16_t second) {
  for (const ComposeEntry& e : kComposeTable)
    if (e.first == first && e.second == second) return &e;
  return nullptr;
}

uint32_t ComposeFail() {
  g_kb.composeState = kComposeIdle;
  return key::kErrorTone;
}

// The code of a numeric entry, from its group and digits.
uint32_t ComposeNumeric() {
  uint32_t group = g_kb.composeFirst, code = g_kb.composeCode;
  g_kb.composeState = kComposeIdle;
  if (code == 0) return key::kErrorTone;
  if (group >= 16 && code > 255) return code;  // a hexadecimal code brings its own high byte
  if (group == 0 && code < 32) group = 1;
  else if (group == 1 && code >= 128) group = 0;
  return group << 8 | code;
}

uint32_t ComposeStep(uint32_t code, bool* composed) {
  switch (g_kb.composeState) {
    case kComposeIdle:
      if (code == key::kCompose) {
        g_kb.composeState = kComposeStarted;
        return 0;
      }
      return code;
    case kComposeStarted:
      if (code == key::kCompose) {
        g_kb.composeState = kComposeGroup;
      } else {
        g_kb.composeFirst = static_cast<uint16_t>(code);
        g_kb.composeState = kComposeSecond;
      }
      return 0;
    case kComposeSecond: {
      g_kb.composeState = kComposeIdle;
      if (code > 255 || g_kb.composeFirst > 255) return key::kErrorTone;
      const ComposeEntry* e = ComposeFind(g_kb.composeFirst, static_cast<uint16_t>(code));
      if (!e) e = ComposeFind(static_cast<uint16_t>(code), g_kb.composeFirst);
      if (!e || e->result == 0) return key::kErrorTone;
      *composed = true;
      return e->result;
    }
    case kComposeGroup:
      if (!IsDigit(code)) return ComposeFail();
      g_kb.composeFirst = static_cast<uint16_t>(code - '0');
      g_kb.composeState = kComposeGroup2;
      return 0;
    case kComposeGroup2:
      if (code == '-') break;
      if (!IsDigit(code)) return ComposeFail();
      g_kb.composeFirst = static_cast<uint16_t>(g_kb.composeFirst * 10 + (code - '0'));
      if (g_kb.composeFirst > 23) return ComposeFail();
      g_kb.composeState = kComposeDash;
      return 0;
    case kComposeDash:
      if (code != '-') return ComposeFail();
      break;
    default: {
      // The code's digits: up to three decimal ones for groups 0-15, up to
      // four hexadecimal ones for groups 16-23. Enter ends a shorter code.
      const bool hex = g_kb.composeFirst >= 16;
      const int most = hex ? 4 : 3;
      if (code == key::kEnter && g_kb.composeDigits > 0) {
        const uint32_t r = ComposeNumeric();
        if (r != key::kErrorTone) *composed = true;
        return r;
      }
      const int v = hex ? HexValue(code) : (IsDigit(code) ? static_cast<int>(code - '0') : -1);
      if (v < 0) return ComposeFail();
      g_kb.composeCode = g_kb.composeCode * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      if (!hex && g_kb.composeCode > 255) return ComposeFail();
      if (++g_kb.composeDigits < most) {
        g_kb.composeState = static_cast<uint8_t>(kComposeCode + g_kb.composeDigits);
        return 0;
      }
      const uint32_t r = ComposeNumeric();
      if (r != key::kErrorTone) *composed = true;
      return r;
    }
  }
  // The dash after the group: the code's digits follow.
  g_kb.composeState = kComposeCode;
  g_kb.composeDigits = 0;
  g_kb.composeCode = 0;
  return 0;
}

}  // namespace

uint32_t KeyComposeFilter(uint32_t code, bool* composed) {
  bool c = false;
  const uint32_t r = ComposeStep(code, &c);
  if (composed) *composed = c;
  return r;
}

int KeyQueuePut(uint32_t code, int post, int notify) {
  if (!post) return 0;
  bool composed = false;
  const uint32_t raw = code;
  code = KeyComposeFilter(code, &composed);
  if (code == 0) return 0;
  if (!composed && code <= 255 && g_kb.charTable) code = g_kb.charTable[code];
  const bool empty = g_kb.head == g_kb.tail;
  if (!empty) {
    RingSlot& newest = g_kb.ring[(g_kb.tail + kKeyRingSlots - 1) % kKeyRingSlots];
    if (newest.code == code) {
      if (newest.count < 0xFFFF) ++newest.count;
      return 1;
    }
  }
  const bool full = (g_kb.tail + 1) % kKeyRingSlots == g_kb.head;
  // Ctrl+Break empties the ring and becomes its only entry, even when the
  // ring is full: a runaway stream of keys must not make it unbreakable.
  if (code == key::kBreak) {
    g_kb.head = g_kb.tail = 0;
  } else if (full) {
    return 0;
  }
  g_kb.ring[g_kb.tail] = RingSlot{code, static_cast<uint16_t>(composed ? 0 : raw), 1};
  g_kb.tail = static_cast<uint16_t>((g_kb.tail + 1) % kKeyRingSlots);
  if (notify && g_kb.notify) g_kb.notify();
  return 1;
}

int KeyMessageTranslate(UINT message, WPARAM wParam, int post, int notify) {
  ReadKeyboardState();
  uint32_t code = 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        g_kb.modifiers &= static_cast<uint8_t>(~kModAltUsed);
        return 0;
      }
      code = KeyDownCode(message, wParam);
      ++g_kb.keyDowns;
      g_kb.downGaveCode = code != 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // A key's character comes before its release: past the release, a
      // character belongs to no key-down (one typed on its own, as the
      // window layer gives characters beyond ASCII) and is taken.
      g_kb.downGaveCode = 0;
      if (wParam == VK_MENU) {
        g_kb.modifiers &= static_cast<uint8_t>(~(kModAlt | kModAltUsed));
        return 0;
      }
      if (message == WM_SYSKEYUP) g_kb.modifiers |= kModAltUsed;
      KeyUpRepeatRule();
      return 0;
    case WM_CHAR:
      if (g_kb.downGaveCode) return 0;
      code = wParam & 0xFF;
      if ((g_kb.modifiers & kModCtrl) && code >= 1 && code <= 26) code += key::kCtrlLetterBase;
      break;
    default:
      return 0;
  }
  if (code == 0) return 0;
  KeyQueuePut(code, post, notify);
  // System keys also go on to the window layer, whose menu access (Alt and
  // a mnemonic, F10) stays usable beside the engine's codes.
  return message == WM_SYSKEYDOWN ? 0 : 1;
}

// ---- The source's operations.

void KeySourceInit(uint16_t uiResult, KeyNotifyRoutine notify, const uint8_t* charTable) {
  g_kb.uiResult = uiResult;
  g_kb.notify = notify;
  g_kb.charTable = charTable;
  g_kb.modifiers = 0;
  g_kb.locks = 0;
  ReadKeyboardState();
  g_kb.head = g_kb.tail = 0;
  g_kb.keyDowns = 0;
  g_kb.downGaveCode = 0;
  g_kb.composeState = kComposeIdle;
}

int KeySourcePending() { return g_kb.head - g_kb.tail; }

int KeyBreakPending() {
  YieldLoop(1, 0);
  return g_kb.head != g_kb.tail && g_kb.ring[g_kb.head].code == key::kBreak;
}

uint32_t KeySourceTake(KeyRecord* record) {
  if (g_kb.head == g_kb.tail) return 0;
  RingSlot& s = g_kb.ring[g_kb.head];
  const uint32_t code = s.code;
  if (record) {
    record->character = s.character;
    record->state = static_cast<uint16_t>(g_kb.locks << 4);
    record->flags = 0;
  }
  if (--s.count == 0) g_kb.head = static_cast<uint16_t>((g_kb.head + 1) % kKeyRingSlots);
  return code;
}

KeyRecord* KeySourceRecord() { return &g_kb.record; }

void KeySourceReset() {
  g_kb.modifiers = 0;
  g_kb.locks = 0;
}

uint16_t KeySourceState() { return static_cast<uint16_t>(g_kb.locks << 4 | g_kb.modifiers); }

uint32_t KeySourcePeek() { return g_kb.head == g_kb.tail ? 0 : g_kb.ring[g_kb.head].code; }

int KeySourceCount() {
  int n = 0;
  for (uint16_t i = g_kb.head; i != g_kb.tail; i = static_cast<uint16_t>((i + 1) % kKeyRingSlots))
    n += g_kb.ring[i].count;
  return n;
}

uint8_t KeyModifierState() { return g_kb.modifiers; }
uint16_t KeyLockState() { return g_kb.locks; }

namespace {
int NoOpEntry() { return 0; }
const KeySourceOps kKeyboardSource = {KeySourceInit,  KeySourcePending, KeyBreakPending, KeySourceTake,
                                      KeySourceRecord, KeySourceReset,   KeySourceState,  NoOpEntry};
}  // namespace

const KeySourceOps* KeySourceTable() { return &kKeyboardSource; }

int KeyMessageToText(UINT message, WPARAM wParam, char* out, int size) {
  if (!out || size < 2) return 0;
  ReadKeyboardState();
  uint32_t code = 0;
  if (message == WM_CHAR) {
    code = wParam & 0xFF;
  } else if (message == WM_SYSKEYDOWN) {
    code = (g_kb.modifiers & kModAlt) ? KeyDownCode(message, wParam) : wParam;
  }
  if (code == 0) return 0;
  bool composed = false;
  const uint32_t r = KeyComposeFilter(code, &composed);
  if (r == 0) return 0;
  if (r == key::kErrorTone) {
    MessageBeep(0);
    return 0;
  }
  if (r == code && r <= 255) {
    out[0] = static_cast<char>(r);
    out[1] = 0;
    return 1;
  }
  return KeyNameText(size, out, r);
}

void KeyboardLayerClear() { g_kb = KeyboardLayer{}; }


