// The display layer's key queue: mouse and pointing actions become the
// program's key codes, waiting here until the command engine reads them,
// and the two filters that adjust keys before the engine sees them.
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "cellpaint.h"
#include "dialogpoint.h"
#include "displayer.h"
#include "dispwork.h"
#include "command.h"
#include "keyboard.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

uint16_t g_queue[kKeyQueueSize];
int g_count = 0;
bool g_inputPending = false;
uint16_t g_pendingInternal = 0;
bool g_hasPending = false;
bool g_menuUp = false, g_menuChosen = false;
bool g_pointingOption = false;
bool g_pointingKey = false;
int g_panelMenuFlag = 0, g_dragBusy = 0;
uint8_t g_peekScan = 0, g_peekChar = 0;

// Key codes of internal keys 0-31 (27, Escape, is translated apart).
constexpr uint16_t kKeyTable[32] = {6144, 6148, 6149, 6150, 6151, 6171, 6147, 6160, 6168, 6167, 6166,
                                    6162, 6161, 6165, 6173, 6164, 6145, 6169, 6157, 6155, 6154, 6152,
                                    6153, 6170, 6174, 6175, 6163, 47,   6262, 6158, 6159, 6265};
constexpr uint16_t kInternalEscape = 27, kInternalFrame = 256, kFrameKey = 6276;
constexpr uint16_t kKeyBeepless = 6166;
constexpr uint16_t kKeyPointEnd = 6167, kKeyPointNext = 6221;
constexpr uint16_t kCountedLast = 7423;
constexpr int16_t kModeReadyCode = 1, kModePointCode = 5;

void requestInput(bool wasEmpty) {
  ScheduleTask(kTaskEngine);
  if (wasEmpty) g_inputPending = true;
}

// A code that is already a key code joins the end.
void queueRaw(uint16_t code) {
  if (g_count >= kKeyQueueSize) return;
  bool empty = g_count == 0;
  g_queue[g_count++] = code;
  requestInput(empty);
}

// The keys the pointing code moves with: cursor keys with their shifted and
// controlled forms.
bool pointingSet(uint16_t k) {
  return (k >= 6249 && k <= 6252) || (k >= 6255 && k <= 6258) || (k >= 6263 && k <= 6266) ||
         (k >= 6269 && k <= 6272) || (k >= 6290 && k <= 6293);
}

}  // namespace

uint16_t KeyTranslate(uint16_t internal) {
  if (internal == kInternalEscape) return 47;
  if (internal == kInternalFrame) return kFrameKey;
  return internal < 32 ? kKeyTable[internal] : internal;
}

void KeyQueuePushFront(uint16_t key) {
  if (g_count >= kKeyQueueSize) return;
  bool empty = g_count == 0;
  std::memmove(g_queue + 1, g_queue, sizeof(uint16_t) * size_t(g_count));
  g_queue[0] = key;
  ++g_count;
  requestInput(empty);
}

uint16_t KeyQueueAppend(uint16_t internal) {
  uint16_t code = KeyTranslate(internal);
  queueRaw(code);
  return code;
}

void KeyQueueAppendRepeat(uint16_t internal, int count) {
  if (g_count >= kKeyQueueSize) return;
  uint16_t code = KeyTranslate(internal);
  if (internal <= 4 && g_count + 2 <= kKeyQueueSize) {
    bool empty = g_count == 0;
    g_queue[g_count++] = uint16_t(kKeyCountedMove + (code & 0xFF));
    g_queue[g_count++] = uint16_t(kKeyCount + std::clamp(count, 0, int(kCountedLast - kKeyCount)));
    requestInput(empty);
    return;
  }
  queueRaw(code);
}

int KeyQueuePop(uint16_t* out, int peek) {
  if (g_count == 0) return 0;
  if (out) *out = g_queue[0];
  if (peek) return 1;
  --g_count;
  std::memmove(g_queue, g_queue + 1, sizeof(uint16_t) * size_t(g_count));
  if (g_count == 0) g_inputPending = false;
  return 1;
}

int KeyQueueCount() { return g_count; }
void KeyQueueClear() {
  g_count = 0;
  g_inputPending = false;
  g_hasPending = false;
  g_pointingKey = false;
}
int KeyInputPending() { return g_inputPending ? 1 : 0; }

void KeyPendingSet(uint16_t internal) {
  g_pendingInternal = internal;
  g_hasPending = true;
}

int KeyPendingTake(uint16_t* out, int peek) {
  if (!g_hasPending) return 0;
  if (out) *out = KeyTranslate(g_pendingInternal);
  if (!peek) g_hasPending = false;
  return 1;
}

void ArrowKeysQueue(int dx, int dy) {
  auto step = [](uint16_t key, int n) {
    if (n == 1) KeyQueueAppend(key);
    else if (n > 1) KeyQueueAppendRepeat(key, n);
  };
  step(dx < 0 ? 3 : 4, std::abs(dx));
  step(dy < 0 ? 1 : 2, std::abs(dy));
}

uint16_t KeyFilterPanel(uint16_t key, int convert) {
  if (key == kKeyBeepless && g_menuUp && !g_menuChosen) {
    BeepAlways();
    return 0;
  }
  if (!convert) return key;
  if (key == 257) return 286;
  if (key == 261) {
    KeyQueuePushFront(48);
    return 286;
  }
  if (key == 270) return 287;
  return key;
}

uint16_t KeyFilterPointing(uint16_t key) {
  int16_t mode = ModeCodeGet();
  if (mode == kModePointCode && g_pointingOption &&
      (key == 47 || key == 58 || key == kKeyPointEnd || key == kFrameKey || (key >= kKeyCount && key <= kCountedLast))) {
    queueRaw(key);
    return kKeyEnter;
  }
  if (!pointingSet(key)) {
    if (!g_pointingKey) return key;
    g_pointingKey = false;
    if (key == kKeyEnter || key == kKeyPointNext || key == kKeyPointEnd) return key;
    queueRaw(key);
    return kKeyEnter;
  }
  if (!PointingAccepts(key)) return key;
  // The flag says that this filter began the pointing: only then does the
  // next other key end it with an Enter. A key that goes on as it is (a
  // dialog's field in MENU mode, an engine not at ready) leaves the flag
  // alone, or the next key typed into the dialog would press its default
  // button.
  if (mode == kModeReadyCode) {
    if (!ModeIsReady()) return key;
    g_pointingKey = true;
    queueRaw(kKeyEnter);
    queueRaw(key);
    RangeBounds active;
    return SelectionActiveRange(&active) ? kKeyPointEnd : kKeyPointNext;
  }
  if (mode >= 4 && mode <= 6 && !(g_currentView.flags[1] & kView2Point)) {
    g_pointingKey = true;
    queueRaw(key);
    return kKeyPointNext;
  }
  return key;
}

void LayerMenuUpSet(int up, int chosen) {
  g_menuUp = up != 0;
  g_menuChosen = chosen != 0;
}
void PointingOptionSet(int on) { g_pointingOption = on != 0; }
int PointingKeyPending() { return g_pointingKey ? 1 : 0; }
void PointingKeyPendingClear() { g_pointingKey = false; }

int KeyPeek() {
  MSG m;
  if (!PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) return 0xFF;
  g_peekScan = uint8_t(m.lParam >> 16);
  g_peekChar = uint8_t(m.wParam);
  return g_peekChar == 0xFF ? 0xFF : 1;
}

uint32_t PanelKeyRead() {
  ++g_panelMenuFlag;
  uint32_t k = NextKeyTake();
  --g_panelMenuFlag;
  return k;
}

uint32_t PanelKeyReadDrag() {
  ++g_dragBusy;
  uint32_t k = NextKeyTake();
  --g_dragBusy;
  return k;
}

int PanelMenuFlag() { return g_panelMenuFlag; }
int DragBusyFlag() { return g_dragBusy; }

// The engine's key intake asks here first: a queued key, else the pending
// internal key. A queued key went through the filters before it was
// queued (or was made here), so it is not filtered again: a filter that
// queues the key it was given would otherwise be given it back for ever.
int ViewKeyFilter(uint32_t* slot, int) {
  uint16_t k = 0;
  if (!KeyQueuePop(&k, 0) && !KeyPendingTake(&k, 0)) return 0;
  if (slot) *slot = k;
  return 1;
}

uint32_t ViewKeyAdjust(uint32_t key) {
  if (key == 0 || key > 0xFFFF) return key;
  const uint16_t panel = KeyFilterPanel(static_cast<uint16_t>(key), PanelMenuFlag());
  return panel == 0 ? 0 : KeyFilterPointing(panel);
}
