// The step engine: scheduler task 4 runs the enter and step handlers of the
// current node's kind until a key is missing, a task is pending or the
// graphical interface takes control (the exit word).
#include <win/user.h>
#include "msgnum.h"

#include <cctype>
#include <cstring>
#include <new>

#include "cmdstack.h"
#include "chartcurrent.h"
#include "command.h"
#include "contexts.h"
#include "editfield.h"
#include "engine_internal.h"
#include "events.h"
#include "keyboard.h"
#include "prompt.h"
#include "redisplay.h"
#include "shell.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"

namespace {

struct Patch {
  uint16_t node;
  uint16_t flags;
};

struct Engine {
  uint16_t current;
  uint16_t exitWord;
  bool running;
  bool inEngine;
  uint16_t pendingMessage;
  uint16_t keptMessage;
  uint16_t collectState;
  uint8_t breakState;
  int lastResult;
  uint16_t lastRanNode;    // the command node the last result belongs to
  uint16_t shownNode;      // a kind-1 node whose busy indicator was shown
  CmdCall lastCall;
  CmdNode caches[kCmdKinds];
  uint32_t lastKey;
  // Collect mode.
  Patch patches[2];
  int patchCount;
  CollectRoutine requester;
  CollectResult collected;
  // What the delivery hands on outlives the levels it came from.
  void** refLists[kCmdMaxArgs];
  char* texts[kCmdMaxArgs];
  uint8_t numbers[kCmdMaxArgs][10];
  // The chart view's key map: what it puts back.
  uint16_t chartNode, chartEditFlags, chartMode;
  int chartMacro;
  bool chartOpen;
  bool macroEndedCaption;
};
Engine g;

constexpr uint16_t kMsgArguments = 9219;
constexpr uint16_t kMsgReturnToReady = 9628;
constexpr uint16_t kModeBusy = 0;
constexpr uint16_t kEventReadyKey = 345;
// A field that may point: formula, range text, range list or backslash.
constexpr uint16_t kEditFieldPoints = 0x78;
constexpr uint16_t kHelpNone = 0xFFFF;

uint16_t ReadyRoot() { return CmdNamed(kNodeReadyRoot); }
bool IsPseudo(uint16_t n) { return n == kCmdRequestNode || n == kCmdReturnNode || n == kCmdCollectFinish; }
bool IsPrintable(uint32_t k) { return (k >= 32 && k < key::kFirstSpecial && k != 127) || k == key::kPrintable; }

void DeliveryFree() {
  for (void**& l : g.refLists) {
    delete[] l;
    l = nullptr;
  }
  for (char*& t : g.texts) {
    if (t) SecureWipe(t, std::strlen(t));  // it may be a password
    delete[] t;
    t = nullptr;
  }
}

// The value an argument level holds, taken before the stack pops down to the
// stop node (the pop frees the levels' texts and drops the range-list
// members). A range-list prompt answered with text hands on the list of its
// ranges' reference records.
uintptr_t CollectedValue(uint16_t node, int slot) {
  CmdStackEntry* e = CmdStackFind(node);
  if (e == nullptr) return CmdStackValue(node);
  switch (e->flags & kCmdKindMask) {
    case kCmdRangeListPrompt: {
      if (e->argText == nullptr) return CmdStackValue(node);
      void** list = new (std::nothrow) void*[kRefListEntries];
      if (list == nullptr) return 0;
      CmdArgRefList(node, list, kRefListEntries);
      g.refLists[slot] = list;
      return reinterpret_cast<uintptr_t>(list);
    }
    case kCmdTextPrompt: case kCmdListPrompt: case kCmdFilePrompt: {
      if (e->argText == nullptr) return 0;
      char* text = e->argText;
      if (text == SharedEditBuffer()) {
        const size_t n = std::strlen(text) + 1;
        text = new (std::nothrow) char[n];
        if (text == nullptr) return 0;
        std::memcpy(text, e->argText, n);
      } else {
        e->argText = nullptr;  // the delivery owns it now
      }
      g.texts[slot] = text;
      return reinterpret_cast<uintptr_t>(text);
    }
    case kCmdNumberPrompt: case kCmdIntegerPrompt: case kCmdKeyPrompt:
      std::memcpy(g.numbers[slot], &e->value, sizeof g.numbers[slot]);
      return reinterpret_cast<uintptr_t>(g.numbers[slot]);
    default:
      return CmdStackValue(node);
  }
}

void RestorePatches() {
  for (int i = 0; i < g.patchCount; ++i) CmdTreeFlagsSet(g.patches[i].node, g.patches[i].flags);
  g.patchCount = 0;
}

// A node that does not decode: back to the ready root, or to the interface
// when the ready root itself is damaged.
void Damaged() {
  const uint16_t root = ReadyRoot();
  if (g.current != root && root) {
    g.current = root;
  } else {
    g.exitWord = 1;
    g.running = false;
  }
}

bool Enter(uint8_t kind) {
  if (kind == kCmdCollected) return true;
  CmdNode& c = g.caches[kind];
  if (c.offset == g.current) {
    if (c.flags & kNodeHasHelp) HelpContextSet(c.help);
    return true;
  }
  if (!CmdNodeDecode(g.current, 0, &c)) return false;
  if (c.flags & kNodeHasHelp) HelpContextSet(c.help);
  return true;
}

void DispatchResult(const CmdNode& n, int result) {
  g.lastResult = result;
  g.lastRanNode = n.offset;
  switch (result) {
    case 0: break;
    case 1: g.current = n.offset; break;
    case 2: g.current = n.altNode; break;
    case -1:
      MessageBeep(0);
      g.current = n.failNode;
      break;
    default:
      g.current = n.failNode;
      EngineErrorFor(static_cast<uint16_t>(result), n.failNode);
      break;
  }
}

// Kinds 0 and 1.
void StepCommand(uint8_t kind) {
  const CmdNode& n = g.caches[kind];
  const uint16_t node = n.offset;
  const bool again = g.lastResult == 1 && g.lastRanNode == node;
  if (kind == kCmdCommand && !again && g.shownNode != node) {
    // The busy indicator shows before the routine runs.
    ModeIndicatorSet(kModeBusy);
    g.shownNode = node;
    return;
  }
  g.shownNode = 0;
  CmdCall call{node, 0, {}};
  if (again) {
    call = g.lastCall;
  } else {
    UndoMarkCommandStart();
    if ((n.flags & kNodeDiscardUndo) && UndoState() != kUndoOff) UndoClear(1);
    if (g.collectState != 4 && !IsPseudo(node)) {
      bool ok = n.argCount <= kCmdMaxArgs;
      for (uint8_t i = 0; ok && i < n.argCount; ++i) {
        call.values[i] = CmdStackValue(n.args[i]);
        ok = call.values[i] != 0;
      }
      if (!ok) {
        g.current = ReadyRoot();
        EngineError(kMsgArguments, ReadyRoot());
        return;
      }
      call.count = n.argCount;
    }
    g.lastCall = call;
  }
  int result;
  if (g.collectState == 4) {
    // Collect mode delivers what the user chose instead of running it.
    g.collectState = 0;
    const CollectRoutine to = g.requester;
    g.requester = nullptr;
    result = to ? to(g.collected) : 0;
    g.current = ReadyRoot();
    DispatchResult(n, result == 1 ? 0 : result);
    return;
  }
  if (n.flags & kNodeHasRoutine) {
    const bool before = n.eventNumber != 0xFFFF && EventPreHooked(n.eventNumber);
    const int hook = before ? RaiseEvent(n.eventNumber, &call) : 0;
    if (hook != 0) {
      result = hook == 1 ? 0 : hook;
    } else {
      result = CmdRoutineCall(n.routine, call);
      if (n.eventNumber != 0xFFFF && EventPostHooked(n.eventNumber))
        result = RaiseEventAfter(n.eventNumber, result, &call);
    }
  } else {
    // The request return node: the result of the latest routine call.
    result = g.lastResult;
  }
  if (g.current == node && node != kCmdRequestNode) g.current = n.link;
  DispatchResult(n, result);
}

void StepAction() {
  const CmdNode& n = g.caches[kCmdAction];
  if (n.flags & kNodeHasLink) g.current = n.link;
  if (n.flags & kNodeHasRoutine) CmdRoutineCall(n.routine, CmdCall{n.offset, 0, {}});
}

uint32_t UpperChar(uint32_t k) { return k >= 'a' && k <= 'z' ? k - 32 : k; }

// The chart view takes the keys until the next one closes it; the node, the
// edit field and the macro word go quiet meanwhile and come back with it.
void ChartViewPutBack() {
  g.chartOpen = false;
  EditFieldFlagsSet(g.chartEditFlags);
  MacroRunningSet(g.chartMacro);
  ModeIndicatorSet(g.chartMode);
  g.current = g.chartNode;
  ChartViewEnd();
}

void ChartViewStart() {
  g.chartNode = g.current;
  g.chartEditFlags = EditFieldFlags();
  g.chartMacro = MacroRunning();
  g.chartMode = ModeIndicatorGet();
  g.chartOpen = true;
  const uint16_t keys = CmdNamed(kNodeChartViewKeys);
  // Without its key map nothing would ever close the view.
  if (!keys) return ChartViewPutBack();
  EditFieldFlagsSet(0);
  MacroRunningSet(0);
  g.current = keys;
}

// Kind 3: one key.
void StepKeyMap() {
  const CmdNode map = g.caches[kCmdKeyMap];
  uint32_t k = EditFieldKeyStep(nullptr, 0);
  // A field that takes no typing passes Ctrl+letters on; handed to the
  // ready key map they would go back to the interface, which hands them to
  // the engine again.
  if (!g.breakState && EditFieldCtrlLetterTake(k)) k = 0;
  if (k == key::kBreak) g.breakState = 1;
  if (g.breakState) {
    if (map.offset == CmdNamed(kNodeReadyKeys)) {
      // The ready key map ends the break state.
      g.breakState = 0;
      const uint16_t kept = g.keptMessage;
      g.keptMessage = 0;
      // The kept message is the pending one: it is shown once.
      if (kept && g.pendingMessage == kept) g.pendingMessage = 0;
      if (kept) EngineErrorFor(kept, ReadyRoot());
      ViewPointingEnd();
      g.current = ReadyRoot();
      EngineResetToReady();
      return;
    }
    if (k) k = key::kEsc;
  }
  g.lastKey = k;
  switch (k) {
    case key::kCtrlLeft: case key::kCtrlShiftLeft: case key::kShiftTab: k = key::kPageLeft; break;
    case key::kCtrlRight: case key::kCtrlShiftRight: case key::kTab: k = key::kPageRight; break;
    default: break;
  }
  if (k == 0 || k == key::kIgnored) return;
  if (k == key::kErrorTone) {
    MessageBeep(0);
    return;
  }
  if (k == key::kF3 && (EditFieldFlags() & kEditFieldPoints) && EditFieldListDefined()) {
    // The range-name list over the field (the range prompts' own list for
    // their levels).
    if (const uint16_t list = NameListStart()) {
      g.current = list;
      return;
    }
  }
  // A key typed at a password prompt never reaches the macro text.
  const bool record = !MacroRunning() && !PromptIsPassword();
  if (record && k != key::kAltF4 && k != key::kIns) RecordMacroKey(static_cast<uint16_t>(k));
  if (k == key::kEsc) {
    CmdCallbackSpec own{};
    own.flags = static_cast<uint8_t>(((map.flags & kNodeHasLink) ? kSpecHasNode : 0) |
                                     ((map.flags & kNodeHasRoutine) ? kSpecHasRoutine : 0));
    own.node = map.link;
    own.routine = map.routine;
    CmdCallbackSpecRun(own);
    return;
  }
  const CmdNode* keyPrompt = nullptr;
  const CmdNode& kp = g.caches[kCmdKeyPrompt];
  if (kp.offset != 0xFFFF && map.offset == CmdNamed(kNodeKeyPromptKeys)) keyPrompt = &kp;
  uint16_t at = map.keyList;
  bool first = true, atDefault = false;
  CmdCallbackSpec e{};
  for (;;) {
    if (at + 1u > kCmdTreeAllocated || CmdTreeBytes()[at] == 0) break;
    const uint16_t next = CmdCallbackSpecDecode(at, &e, true);
    if (!next) break;
    const bool hasKey = e.flags & kSpecHasKey;
    if (hasKey && e.key == kKeyEntryDefault) {
      atDefault = true;
      break;
    }
    bool match = hasKey && (e.key == k || e.key == UpperChar(k) || (e.key == kKeyEntryPrintable && IsPrintable(k)));
    if (first && keyPrompt && PromptKeyAdmits(keyPrompt, k)) match = true;
    first = false;
    if (match) {
      if (k == key::kIns && record) RecordMacroKey(key::kIns);
      CmdCallbackSpecRun(e);
      return;
    }
    at = next;
  }
  if (k == key::kIns) {
    OvertypeToggle();
    return;
  }
  if (!atDefault) {
    MessageBeep(0);
    return;
  }
  if (k == key::kHelp) {
    HelpShow();
    return;
  }
  if (k == key::kChart) {
    const int r = ChartKey();
    if (r) EngineErrorFor(static_cast<uint16_t>(r), ReadyRoot());
    else ChartViewStart();
    return;
  }
  if (k == key::kF3 || k == key::kAltF6) {
    MessageBeep(0);
    return;
  }
  CmdCallbackSpecRun(e);
}

// The key maps of menus and prompts, by kind.
uint16_t PromptKeys(uint8_t kind) {
  switch (kind) {
    case kCmdMenu: return CmdNamed(kNodeMenuKeys);
    case kCmdRangePrompt: case kCmdRangeListPrompt: return CmdNamed(kNodePointKeys);
    case kCmdListPrompt: return CmdNamed(kNodeListKeys);
    case kCmdKeyPrompt: return CmdNamed(kNodeKeyPromptKeys);
    default: return CmdNamed(kNodeEditKeys);
  }
}

void StepPrompt(uint8_t kind) {
  const CmdNode& n = g.caches[kind];
  const int r = kind == kCmdMenu ? MenuShow(&n) : PromptShow(&n);
  const uint16_t keys = PromptKeys(kind);
  if (r != 0 || !keys) {
    // Without its menu or prompt the command cannot go on, and the key
    // that was put back for it goes too.
    g.current = ReadyRoot();
    KeyPushBack(0);
    PromptTookOverTake();
    if (r > 0) EngineErrorFor(static_cast<uint16_t>(r), ReadyRoot());
    else MessageBeep(0);
    return;
  }
  // A prompt that went on by itself (a list opened over it, an answer
  // taken at once) has made its next node current.
  if (PromptTookOverTake()) return;
  g.current = keys;
}

// Kind 13: the user reached a node that collect mode patched.
void StepCollected() {
  const uint16_t node = g.current;
  // The stop node's own flags come back first, so that it decodes as the
  // command it is and its argument levels are read while they are there.
  RestorePatches();
  g.collected = CollectResult{};
  DeliveryFree();
  CmdNode stop;
  if (CmdNodeDecode(node, 0, &stop)) {
    g.collected.kind = CmdKind(stop);
    for (uint8_t i = 0; i < stop.argCount && i < kCmdMaxArgs; ++i) {
      g.collected.values[g.collected.count] = CollectedValue(stop.args[i], g.collected.count);
      ++g.collected.count;
    }
  }
  CmdStackPopTo(node == ReadyRoot(), node);
  g.collected.result = g.lastKey == key::kEsc ? 1 : 0;
  g.collectState = 4;
  g.current = kCmdCollectFinish;
}

void Step(uint8_t kind) {
  switch (kind) {
    case kCmdSequence: case kCmdCommand: StepCommand(kind); break;
    case kCmdAction: StepAction(); break;
    case kCmdKeyMap: StepKeyMap(); break;
    case kCmdCollected: StepCollected(); break;
    default: StepPrompt(kind); break;
  }
}

}  // namespace

uint16_t EngineStepLoop() {
  do {
    const uint16_t flags = CmdTreeFlags(g.current);
    const uint8_t kind = static_cast<uint8_t>(flags & kCmdKindMask);
    // No node of the request kinds is ever current.
    if (flags == 0xFFFF || kind >= kCmdMessageRequest || !Enter(kind)) {
      Damaged();
      continue;
    }
    Step(kind);
  } while (!TasksPending() && g.running && g.exitWord == 0);
  return g.exitWord;
}

uint16_t EngineStepTask() {
  if (g.inEngine) {
    g.running = true;
    return 0;
  }
  g.inEngine = true;
  g.running = true;
  if (g.pendingMessage) {
    const uint16_t cur = g.current;
    if (!g.breakState && cur != CmdNamed(kNodeErrorNode) && cur != CmdNamed(kNodeAcknowledge)) {
      g.exitWord = 1;
      const uint16_t m = g.pendingMessage;
      g.pendingMessage = 0;
      EngineErrorFor(m, ReadyRoot());
    } else if (g.keptMessage != msg::kOutOfMemory) {
      g.keptMessage = g.pendingMessage;
    }
  }
  if (g.exitWord == 1) g.exitWord = ContextCommandLoop();
  else g.exitWord = EngineStepLoop();
  if (MacroRunning()) YieldLoop(1, 0);
  // While the interface has control the engine waits for a key or a
  // command to wake it; it does not keep asking for its task, unless it
  // handed the interface a key, which the interface takes at once, or a
  // running macro has more keys for it (nothing else would wake it). A
  // macro that waits for the user's keys is woken by them, as the
  // interface is.
  const bool macroFeeds = MacroRunning() && !(CommandEngineState()->runFlags & kRunHeld);
  if (g.exitWord != 0) g.running = g.exitWord == 1 && (PendingKey() != 0 || macroFeeds);
  if (g.running) RequestTask(kTaskEngine);
  else ScheduleTask(kTaskRedisplay);
  g.inEngine = false;
  return 0;
}

int EngineReset() {
  // The program's own tree unless one was loaded.
  if (CmdTreeFlags(0) != kCmdTreeMagic && CmdTreeLoad(CmdTreeBuiltIn()) != 0) return msg::kOutOfMemory;
  for (CmdNode& c : g.caches) c.offset = 0xFFFF;
  CmdStackReset();
  g.exitWord = 0;
  g.lastResult = 0;
  g.lastRanNode = 0;
  g.shownNode = 0;
  g.breakState = 0;
  g.collectState = 0;
  g.patchCount = 0;
  DeliveryFree();
  g.chartOpen = false;
  g.pendingMessage = g.keptMessage = 0;
  MacroRunningSet(0);
  EngineKeysReset();
  g.current = ReadyRoot();
  const uint8_t kind = static_cast<uint8_t>(CmdTreeFlags(g.current) & kCmdKindMask);
  if (g.current && kind < kCmdKinds && Enter(kind)) CmdStackPush(&g.caches[kind]);
  g.current = CmdNamed(kNodeStart);
  return MacroKeywordsLoad() != 0 ? msg::kOutOfMemory : 0;
}

void EngineResetToReady() {
  CmdStackPopTo(1, ReadyRoot());
  RestorePatches();  // a collect mode left by Esc or an error
  g.requester = nullptr;
  if (!MacroRunning()) UndoBeginCommand();
  OvertypeClear();
  EditLinePromptEnd();
  HelpContextSet(kHelpNone);
  ViewUpdateLevelReset();
  ModeIndicatorSet(kModeReady);
  if (g.exitWord == 0) ClassicWindowShow(0);
  g.exitWord = 1;
}

int EngineResetToReadyRoutine(const CmdCall&) {
  EngineResetToReady();
  return 0;
}

void AddinReturnToReady() {
  g.current = ReadyRoot();
  EngineResetToReady();
}

bool ModeIsReady() { return g.current == CmdNamed(kNodeReadyKeys); }
void EngineExitSet(uint16_t word) { g.exitWord = word; }
uint16_t EngineExitWord() { return g.exitWord; }
uint16_t EngineCurrentNode() { return g.current; }
void EngineNodeSet(uint16_t node) { g.current = node; }
void EngineRunningSet(bool running) { g.running = running; }
bool EngineRunning() { return g.running; }
void EngineMessageSet(uint16_t message) { g.pendingMessage = message; }
uint8_t EngineBreakState() { return g.breakState; }
void EnginePendingReset() { g.pendingMessage = g.keptMessage = 0; }
int MacroEndedCaptionFlag() { return g.macroEndedCaption ? 1 : 0; }
void MacroEndedCaptionFlagSet(int on) { g.macroEndedCaption = on != 0; }
void EngineBreakStateSet(uint8_t state) { g.breakState = state; }
CmdNode* EngineCache(uint8_t kind) { return kind < kCmdKinds ? &g.caches[kind] : nullptr; }
int EngineLastResult() { return g.lastResult; }
uint32_t EngineLastKey() { return g.lastKey; }
uint16_t CollectModeState() { return g.collectState; }

int CollectModeStart(uint16_t type, CollectRoutine routine) {
  if (g.collectState == 5 || type > 3) return -1;
  RestorePatches();
  for (int i = 0; i < 2; ++i) {
    const uint16_t stop = CmdNamed(kNodeCollectStop + 2 * type + i);
    if (!stop) continue;
    const uint16_t flags = CmdTreeFlags(stop);
    if (flags == 0xFFFF) continue;
    g.patches[g.patchCount++] = Patch{stop, flags};
    CmdTreeFlagsSet(stop, kCmdCollected);
    CmdStackMarkCollected(stop, flags, routine);
  }
  g.requester = routine;
  g.current = CmdNamed(kNodeCollectStart + type);
  return 0;
}

int EngineReturnToReadyMessage(const CmdCall&) { return kMsgReturnToReady; }

// The chart view key map's routine for every key: the view closes.
int ChartViewKeysClose(const CmdCall&) {
  if (g.chartOpen) ChartViewPutBack();
  return 0;
}
