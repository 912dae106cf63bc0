// Action scripts: the action elements that command dialogs and context
// commands are made of, the return stack that lets a command action wait for
// the end of the script it started, and the queue of the actions controls
// fire on their events.
#include <win/dialogs.h>

#include <cstring>
#include <vector>

#include "addinprop.h"
#include "command.h"
#include "commands.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgbox.h"
#include "dlgmgr.h"
#include "error.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Runs action scripts one element at a time: ActionClassProc receives a run step for the current
// element, performs it and usually makes another element current. A command action pushes itself
// and its module on the return stack before it starts another definition; a return action pops
// that pair and hands the result back, which picks the caller's next element. Controls do not run
// their actions directly: DlgTriggerFire queues them and TriggerQueueRun starts those that belong
// to the current definition block. The stack, the queue and the last result are shared by all
// contexts. Steps pass values to each other through the result word in the dialog header, which
// sends, questions and flag tests write and branches read.
constexpr uint16_t kCommandIdsFirst = 4500, kCommandIdsLast = 7000;
constexpr uint8_t kStartingBit = 0x01;   // byte 15 of the dialog record
constexpr int kStackStep = 100;
constexpr int kQueueStep = 25;

// Way and flags of a send action.
constexpr uint16_t kWayMask = 0x0FFF;
constexpr uint16_t kWayOne = 24, kWayChildren = 25, kWayTree = 26;
// These bits sit in byte 7, the high byte of the word at offset 6, whose low 12 bits are the way.
// A word of 0x2019 therefore means way 25 with kSendFirstNear set.
constexpr uint8_t kSendUseBuffer = 0x80, kSendViaTable = 0x40, kSendFirstNear = 0x20, kSendSecondNear = 0x10;
constexpr const char* kUseBufferText = "dlg_message: flag GAF_USEBUFF not supported (gim\\trigact)";

// Set-state operations.
enum : uint16_t {
  // The values are read straight from the word at offset 6 of a set-state element, so they are
  // part of the definition format and must not be renumbered.
  kOpEnable = 1, kOpShow = 2, kOpCheck = 3, kOpFlagsSet = 4, kOpFlagsClear = 5, kOpFlagsTest = 6,
  kOpNothing = 7, kOpBeepOnProperty = 8,
};
constexpr uint16_t kBeepProperty = 1029, kBeepDesignator = 0x6002;

// The outcome the context hears for each return class.
uint32_t OutcomeOf(uint8_t returnClass) {
  // The ok class gives 2, the cancel class 3, and anything else 1, the same outcome RunReturnValue
  // reports.
  return returnClass == kActionReturnOk ? 2 : returnClass == kActionReturnCancel ? 3 : 1;
}

// Two parallel arrays: slot i of both makes one entry. Slots from count up to capacity exist but
// hold old or empty values.
struct ReturnStack {
  std::vector<DlgControl*> elements;
  std::vector<HINSTANCE> modules;
  int count = 0;
  int capacity = 0;
};
ReturnStack& Stack() {
  static ReturnStack s;
  return s;
}

// Only the address counts here. Found on the stack, it marks the bottom of a run, where there is
// no calling action to notify.
DlgControl g_marker{};

// Entries are moved with memmove in TriggerQueueRun, so this must stay a type that can be copied
// byte by byte.
struct QueueEntry {
  WindowContext* context;
  uint16_t word;
  DlgControl* action;
};
struct TriggerQueue {
  std::vector<QueueEntry> entries;
  int count = 0;
  int capacity = 0;
};
TriggerQueue& Queue() {
  static TriggerQueue q;
  return q;
}

// The result of the last return, which a return with a value hands on.
uint16_t g_lastResult = kActionReturnPlain;

// One slot with a counter, not a stack: a second save replaces the bytes of the first.
struct Stash {
  uint8_t bytes[10] = {};
  int uses = 0;
};
Stash g_stash;

// Offsets count bytes from the start of the element. Copying avoids reading an action's own fields
// through a type or an alignment they do not have.
uint16_t Word(const DlgControl* c, int offset) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(c) + offset, 2);
  return w;
}
uint32_t Dword(const DlgControl* c, int offset) {
  uint32_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(c) + offset, 4);
  return w;
}

WindowContext* Current() { return ContextCurrentInEffect(); }

int16_t Failed(int32_t r) {
  SetError(static_cast<int16_t>(r));
  return static_cast<int16_t>(r);
}
// kDlgHandled is an answer and not an error, so it must not end up in SetError.
bool Reportable(int32_t r) { return r < 0 && r != kDlgHandled; }

// Makes the element at `offset` of the control's block the context's
// current one; 0 names no element and changes nothing.
int32_t GoTo(const DlgControl* control, uint16_t offset) {
  if (offset == 0) return 0;
  DlgControl* to = DlgElementAt(control, offset);
  WindowContext* c = Current();
  if (to == nullptr || c == nullptr) return 0;
  const int32_t r = DlgFocusMove(c, c->currentElement, to, false);
  if (Reportable(r)) return Failed(r);
  return 0;
}

// Gives 0 when there is no current context, so callers cannot tell that from a context that
// answered 0.
int32_t TellContext(uint16_t code, uint32_t p1, LPARAM p2) {
  ZCO_TOOLINST* instance = ContextCurrent();
  return instance != nullptr ? InstanceProcCall(instance, code, p1, p2) : 0;
}

// The pushed pair of a run: where the script was started from, then the
// marker of the run's bottom.
int16_t PushRun(WindowContext* c) {
  // A run costs two stack entries, which is why ActionStackPopPairs pops two for each run it
  // abandons.
  if (ActionStackPush(c->currentElement, c->currentModule) != 0) return kActionNoMemory;
  return ActionStackPush(&g_marker, c->currentModule);
}

int32_t RunCommandAction(DlgControl* control) {
  WindowContext* c = Current();
  if (c == nullptr) return 0;
  if (DlgHeader* h = DlgHeaderOf(control); h != nullptr && h->focused != 0) {
    if (DlgControl* f = DlgElementAt(h, h->focused)) {
      // The focused control hears that it loses the focus before another definition takes over. If
      // it reports an error, the command is not started and the control stays recorded as focused.
      const int32_t r = DlgSend(f, ContextWindow(c), kDlgFocusOut, 0, 0, reinterpret_cast<LPARAM>(f));
      if (Reportable(r)) return Failed(r);
    }
    h->focused = 0;
  }
  // Pushed before the new definition is selected, so that the pair holds the module in effect at
  // the call; ReturnTo puts it back.
  if (ActionStackPush(control, c->currentModule) != 0) return kActionNoMemory;
  const uint16_t id = Word(control, 4);
  // Ids from 4500 to 7000 are looked up in the module now in effect, others in the context's own
  // module.
  const HINSTANCE module = id >= kCommandIdsFirst && id <= kCommandIdsLast ? c->currentModule : c->module;
  const int16_t r = ContextDefinitionSelect(ContextCurrent(), module, id, -1, nullptr);
  if (r != 0) return Failed(r);
  DlgSend(c->currentElement, ContextWindow(c), kDlgBecameCurrent, 0, 0, reinterpret_cast<LPARAM>(c->currentElement));
  UpdateTaskRequest();
  return 0;
}

int32_t ScriptEnded(DlgControl* control, uint16_t result) {
  // The words at 6, 8 and 10 name the elements that follow an ok, a plain and a cancel result. A
  // zero word leaves the current element as it is.
  switch (result) {
    case kActionReturnOk: return GoTo(control, Word(control, 6));
    case kActionReturnPlain: return GoTo(control, Word(control, 8));
    case kActionReturnCancel: return GoTo(control, Word(control, 10));
    default: return 0;   // no next element is defined for another result
  }
}

// Pops the caller of the script, gives the context its module back and
// hands the caller the script's result.
int32_t ReturnTo(uint16_t result, uint32_t outcome) {
  DlgControl* caller = nullptr;
  HINSTANCE module = 0;
  if (ActionStackPop(&caller, &module) != 0) return kActionStackEmpty;
  WindowContext* c = Current();
  // The module is restored before the caller is told, because the caller may go on to elements
  // that look up their definitions through it.
  if (c != nullptr) c->currentModule = module;
  // At the marker there is no calling action, so only the context hears the outcome.
  if (caller != nullptr && caller != &g_marker) {
    const int32_t r = DlgSend(caller, ContextWindow(c), kDlgScriptEnded, 0, result, 0);
    if (Reportable(r)) return Failed(r);
  }
  TellContext(kCtxScriptOutcome, outcome, 0);
  return 0;
}

int32_t RunReturn(DlgControl* control) {
  const uint8_t cls = control->classNumber;
  // The class number itself is the result. It is kept so that a later return with a value can hand
  // it on.
  g_lastResult = cls;
  return ReturnTo(cls, OutcomeOf(cls));
}

int32_t RunReturnValue(DlgControl* control) {
  DlgHeader* h = DlgHeaderOf(control);
  // Balances the count DlgTriggerFire raised when it queued the action; the test keeps it from
  // falling below zero.
  if (h != nullptr && h->queuedTriggers > 0) --h->queuedTriggers;
  // With a zero word at offset 6, the word at offset 4 becomes the result of the invoker's dialog,
  // where a branch there can read it.
  if (h != nullptr && Word(control, 6) == 0 && h->invoker != 0) {
    if (auto* invoker = static_cast<DlgControl*>(FarRefNear(h->invoker))) {
      if (DlgHeader* ih = DlgHeaderOf(invoker)) ih->result = Word(control, 4);
    }
  }
  const uint16_t result = g_lastResult;
  // The kept result is good for one use. After a cancel, the first return with a value hands on
  // cancel and the next one hands on plain, unless another return came between.
  g_lastResult = kActionReturnPlain;
  return ReturnTo(result, 1);
}

int32_t RunContinue(DlgControl*, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  DlgControl* caller = nullptr;
  HINSTANCE module = 0;
  if (ActionStackPop(&caller, &module) != 0) return kActionStackEmpty;
  WindowContext* c = Current();
  // A popped marker means that the run ends here with nobody to resume.
  if (caller == nullptr || caller == &g_marker || c == nullptr) return 0;
  const int32_t r = DlgSend(caller, ContextWindow(c), kDlgResume, extra, wParam, lParam);
  if (Reportable(r)) return Failed(r);
  const int32_t m = DlgFocusMove(c, c->currentElement, caller, false);
  return Reportable(m) ? Failed(m) : 0;
}

int32_t RunSetState(DlgControl* control) {
  // The script moves on before the operation is carried out, so a failed move leaves the state
  // unchanged.
  const int32_t go = GoTo(control, Word(control, 4));
  if (go != 0) return go;
  DlgHeader* h = DlgHeaderOf(control);
  // For enable, show and check this is the offset of an element; for the flag operations the same
  // word is a bit mask.
  const uint16_t target = Word(control, 8);
  const uint32_t value = Dword(control, 10);
  WindowContext* c = Current();
  const HWND owner = ContextWindow(c);
  auto send = [&](uint16_t message, uint16_t w) -> int32_t {
    DlgControl* t = DlgElementAt(control, target);
    if (t == nullptr) return 0;
    const int32_t r = DlgSend(t, owner, message, 0, w, 0);
    return Reportable(r) ? Failed(r) : 0;
  };
  switch (Word(control, 6)) {
    // The message takes the opposite sense: a value of 0 is sent as 1, and any other value as 0.
    case kOpEnable: return send(kDlgEnable, value == 0 ? 1 : 0);
    case kOpShow: return send(kDlgShow, value == 0 ? 1 : 0);
    case kOpCheck: return send(kDlgSetCheck, static_cast<uint16_t>(value));
    case kOpFlagsSet:
      if (h != nullptr) h->flagWord = static_cast<uint16_t>(h->flagWord | target);
      return 0;
    case kOpFlagsClear:
      if (h != nullptr) h->flagWord = static_cast<uint16_t>(h->flagWord & ~target);
      return 0;
    case kOpFlagsTest:
      // All bits of the mask must be set. With flags 0x0006 a mask of 0x0004 gives 1 and a mask of
      // 0x0005 gives 0.
      if (h != nullptr) h->result = (h->flagWord & target) == target ? 1 : 0;
      return 0;
    case kOpBeepOnProperty: {
      int16_t v = 0;
      // A property that cannot be read counts as nonzero, so the beep sounds then too.
      if (PropertyGet(kBeepProperty, kBeepDesignator, &v, sizeof v) != 0) v = -1;
      if (v != 0) ErrorBeep();
      return 0;
    }
    default:
      return 0;
  }
}

int32_t RunSend(DlgControl* control) {
  const uint8_t flags = reinterpret_cast<const uint8_t*>(control)[7];
  if ((flags & kSendUseBuffer) != 0) MessageBox(0, kUseBufferText, "", MB_OK | MB_SYSTEMMODAL);
  DlgHeader* h = DlgHeaderOf(control);
  DlgControl* target = nullptr;
  if ((flags & kSendViaTable) != 0) {
    auto* table = h != nullptr ? static_cast<DlgControl*>(FarRefNear(h->invoker)) : nullptr;
    // The word at offset 4 is here an index into the invoker's table of offsets, which starts at
    // byte 14: index 3 reads the word at byte 20.
    if (table != nullptr) target = DlgElementAt(table, Word(table, 14 + 2 * Word(control, 4)));
  } else {
    target = DlgElementAt(control, Word(control, 4));
  }
  LPARAM first = static_cast<LPARAM>(Dword(control, 10));
  LPARAM second = static_cast<LPARAM>(Dword(control, 14));
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(control, &size);
  // Only the low 16 bits are used, as an offset into the definition block that holds the action.
  // An offset at or past the block's size gives 0 instead of an address outside it.
  auto nearOf = [&](LPARAM v) -> LPARAM {
    const auto offset = static_cast<uint16_t>(v);
    return base != nullptr && offset < size ? reinterpret_cast<LPARAM>(base + offset) : 0;
  };
  if ((flags & kSendFirstNear) != 0) first = nearOf(first);
  if ((flags & kSendSecondNear) != 0) second = nearOf(second);
  // The next element becomes current before the message goes out, so if the message itself makes
  // another element current, this move does not undo it.
  const int32_t go = GoTo(control, Word(control, 18));
  if (go != 0) return go;
  if (target == nullptr) return 0;
  WindowContext* c = Current();
  const HWND owner = ContextWindow(c);
  const uint16_t message = Word(control, 8);
  const auto w = static_cast<uint16_t>(first);
  int32_t answer = 0;
  switch (Word(control, 6) & kWayMask) {
    case kWayOne:
      answer = DlgSend(target, owner, message, 0, w, second);
      break;
    case kWayChildren: {
      DlgControl* kids = target->children != 0 ? DlgElementAt(target, target->children) : nullptr;
      const int n = kids != nullptr ? kids->count : 0;
      // Children lie one after another in the block, so the next one is found by element size. The
      // first nonzero answer ends the round and becomes the result.
      for (int i = 0; i < n && answer == 0; ++i) {
        DlgControl* k = DlgElementAt(kids, static_cast<uint16_t>(DlgOffsetOf(kids) + i * sizeof(DlgControl)));
        if (k == nullptr) break;
        answer = DlgSend(k, owner, message, 0, w, second);
      }
      break;
    }
    case kWayTree: {
      DlgControl* kids = target->children != 0 ? DlgElementAt(target, target->children) : nullptr;
      if (kids != nullptr) answer = DlgBroadcast(kids, kids->count, owner, message, 0, w, second);
      break;
    }
    default:
      break;
  }
  if (Reportable(answer)) return Failed(answer);
  // The low word of the answer is kept for a following branch; kDlgHandled is stored as well,
  // since it is not treated as an error.
  if (h != nullptr) h->result = static_cast<uint16_t>(answer);
  return 0;
}

int32_t RunAskContext(DlgControl* control) {
  DlgHeader* h = DlgHeaderOf(control);
  const int32_t answer = TellContext(kCtxAskAction, FarRefOf(control), reinterpret_cast<LPARAM>(h));
  if (h != nullptr) h->result = static_cast<uint16_t>(answer);
  // An answer in the command id range is also set as the current error, yet the script still goes
  // on to the element named at offset 16.
  if (answer >= kCommandIdsFirst && answer <= kCommandIdsLast) SetError(static_cast<int16_t>(answer));
  return GoTo(control, Word(control, 16));
}

int32_t RunBranch(DlgControl* control) {
  DlgHeader* h = DlgHeaderOf(control);
  const uint16_t result = h != nullptr ? h->result : 0;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(control, &size);
  // The table starts 8 bytes into the element, with a result and an element offset in 4 bytes per
  // entry. The first equal result wins, and entries that would reach past the block are not read.
  // Without a match the word at offset 4 names the next element.
  const int start = DlgOffsetOf(control) + 8;
  const int count = Word(control, 6);
  for (int i = 0; base != nullptr && i < count && start + 4 * i + 4 <= size; ++i) {
    uint16_t entry[2];
    std::memcpy(entry, base + start + 4 * i, 4);
    if (entry[0] == result) return GoTo(control, entry[1]);
  }
  return GoTo(control, Word(control, 4));
}

int32_t RunBackToDialog(DlgControl* control) {
  DlgControl* dialog = DlgElementAt(control, Word(control, 4));
  DlgHeader* h = DlgHeaderOf(control);
  if (h != nullptr) {
    // Runs still open for this dialog are abandoned: a count of 3 takes up to 6 entries off the
    // stack. The count is cleared with them so that they are not popped a second time.
    ActionStackPopPairs(h->queuedTriggers);
    h->queuedTriggers = 0;
  }
  if (dialog == nullptr) return 0;
  WindowContext* c = Current();
  DlgControl* to = dialog;
  if (dialog->children != 0) {
    if (DlgControl* kids = DlgElementAt(dialog, dialog->children)) {
      LPARAM named = 0;
      const int32_t r = DlgBroadcast(kids, kids->count, ContextWindow(c), kDlgWhichMember, 0, 0,
                                     reinterpret_cast<LPARAM>(&named));
      auto* selected = reinterpret_cast<DlgControl*>(named);
      // A member that reports itself selected takes the place of the dialog element, provided it
      // shares the dialog's next group; otherwise the dialog element itself becomes current.
      if (static_cast<uint16_t>(r) == kDlgSelectionAnswer && selected != nullptr &&
          selected->nextGroup == dialog->nextGroup)
        to = selected;
    }
  }
  const int32_t m = c != nullptr ? DlgFocusMove(c, c->currentElement, to, false) : 0;
  return Reportable(m) ? Failed(m) : 0;
}

}  // namespace

// ---------------------------------------------------------------- dialog record bits

int DialogStarting(const DlgHeader* dialog) {
  return dialog != nullptr && (reinterpret_cast<const uint8_t*>(dialog)[15] & kStartingBit) != 0 ? 1 : 0;
}
void DialogStartingSet(DlgHeader* dialog, int on) {
  if (dialog == nullptr) return;
  // The flag shares its byte with other bits, which are left as they were.
  uint8_t& b = reinterpret_cast<uint8_t*>(dialog)[15];
  b = static_cast<uint8_t>(on != 0 ? b | kStartingBit : b & ~kStartingBit);
}

// ---------------------------------------------------------------- return stack

int16_t ActionStackPush(DlgControl* element, HINSTANCE module) {
  ReturnStack& s = Stack();
  if (s.count == s.capacity) {
    try {
      // Capacity is raised only after both arrays have grown. If the second one fails, the old
      // capacity still holds, and the next push resizes both to the same size again.
      s.elements.resize(static_cast<size_t>(s.capacity + kStackStep));
      s.modules.resize(static_cast<size_t>(s.capacity + kStackStep));
    } catch (const std::bad_alloc&) {
      SetError(kActionNoMemory);
      return kActionNoMemory;
    }
    s.capacity += kStackStep;
  }
  s.elements[static_cast<size_t>(s.count)] = element;
  s.modules[static_cast<size_t>(s.count)] = module;
  ++s.count;
  return 0;
}

// Either pointer may be null when the value is not wanted. On an empty stack neither is written
// and kActionStackEmpty is returned.
int16_t ActionStackPop(DlgControl** element, HINSTANCE* module) {
  ReturnStack& s = Stack();
  if (s.count == 0) {
    SetError(kActionStackEmpty);
    return kActionStackEmpty;
  }
  --s.count;
  if (element != nullptr) *element = s.elements[static_cast<size_t>(s.count)];
  if (module != nullptr) *module = s.modules[static_cast<size_t>(s.count)];
  return 0;
}

// Counts from the top, starting at 1: with 5 entries, 1 reads slot 4 and 5 reads slot 0. Numbers
// outside the stack give null.
DlgControl* ActionStackPeek(int n) {
  const ReturnStack& s = Stack();
  if (n < 1 || n > s.count) return nullptr;
  return s.elements[static_cast<size_t>(s.count - n)];
}

// Stops at the first pop that finds the stack empty and returns its error.
int16_t ActionStackPopPairs(int n) {
  for (int i = 0; i < 2 * n; ++i) {
    const int16_t r = ActionStackPop(nullptr, nullptr);
    if (r != 0) return r;
  }
  return 0;
}

// Empties the stack but keeps its storage for the next push; ActionStackFree gives the storage
// back.
void ActionStackClear() {
  while (Stack().count > 0) ActionStackPop(nullptr, nullptr);
}

void ActionStackFree() {
  ReturnStack& s = Stack();
  // Swapping with an empty vector releases the memory, which clear() need not do. With count and
  // capacity at 0 the next push starts growing afresh.
  std::vector<DlgControl*>().swap(s.elements);
  std::vector<HINSTANCE>().swap(s.modules);
  s.count = s.capacity = 0;
}

int ActionStackCount() { return Stack().count; }
DlgControl* ActionStackMarker() { return &g_marker; }

// ---------------------------------------------------------------- trigger queue

int16_t TriggerQueuePut(WindowContext* context, uint16_t word, DlgControl* action, int request) {
  TriggerQueue& q = Queue();
  if (q.count == q.capacity) {
    try {
      q.entries.resize(static_cast<size_t>(q.capacity + kQueueStep));
    } catch (const std::bad_alloc&) {
      SetError(kActionNoMemory);
      return kActionNoMemory;
    }
    q.capacity += kQueueStep;
  }
  q.entries[static_cast<size_t>(q.count++)] = QueueEntry{context, word, action};
  // TriggerQueueRun passes 0 here when it puts an entry back, so that waiting entries do not keep
  // asking for another update.
  if (request != 0) UpdateTaskRequest();
  return 0;
}

void TriggerQueueFree() {
  TriggerQueue& q = Queue();
  std::vector<QueueEntry>().swap(q.entries);
  q.count = q.capacity = 0;
}

int TriggerQueueCount() { return Queue().count; }

void DlgTriggerFire(DlgControl* control, uint16_t event) {
  if (control == nullptr || control->triggerCount == 0) return;
  DlgHeader* h = DlgHeaderOf(control);
  if (h == nullptr) return;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(control, &size);
  if (base == nullptr) return;
  // Every entry for the event queues its action, not just the first. An entry is 4 bytes, the
  // event and then the offset of the action, and the walk ends where one would pass the block's
  // end.
  for (int i = 0; i < control->triggerCount; ++i) {
    const int at = control->triggers + 4 * i;
    if (at + 4 > size) break;
    uint16_t entry[2];
    std::memcpy(entry, base + at, 4);
    if (entry[0] != event) continue;
    // While the dialog is starting, only kTriggerEarly gets through, so that setting up the
    // controls does not set off their ordinary actions.
    if (DialogStarting(h) != 0 && event != kTriggerEarly) continue;
    DlgControl* action = DlgElementAt(control, entry[1]);
    if (action == nullptr) continue;
    ++h->queuedTriggers;
    TriggerQueuePut(static_cast<WindowContext*>(FarRefNear(h->context)), h->dialogNumber, action, 1);
  }
}

int16_t ActionCommandRun(WindowContext* context, DlgControl* action) {
  if (context == nullptr || action == nullptr) return 0;
  // The place to come back to is pushed before the action becomes current; afterwards it could no
  // longer be read from the context.
  int16_t r = PushRun(context);
  if (r == 0) {
    DlgSetCurrent(context, action);
    UpdateTaskRequest();
    return 0;
  }
  SetError(r);
  ReportError();
  return r;
}

void TriggerQueueRun() {
  TriggerQueue& q = Queue();
  // The length is fixed before the walk because entries put back are appended to the same queue; a
  // live count would visit them again without end.
  const int n = q.count;
  WindowContext* c = Current();
  const uint8_t* currentBlock =
      c != nullptr && c->currentElement != nullptr ? DefinitionBlockOf(c->currentElement, nullptr) : nullptr;
  for (int i = 0; i < n; ++i) {
    // Copied, not referenced: putting an entry back can grow the vector and move its contents.
    const QueueEntry e = q.entries[static_cast<size_t>(i)];
    // Only actions in the block that was current when the walk began are started. With no current
    // element everything is put back. For entries A, B, C with B from another block, A and C run,
    // B is appended as the fourth, and the move below makes it the only one left.
    if (currentBlock != nullptr && DefinitionBlockOf(e.action, nullptr) == currentBlock)
      ActionCommandRun(e.context != nullptr ? e.context : c, e.action);
    else
      TriggerQueuePut(e.context, e.word, e.action, 0);
  }
  // The entries put back go to the front; the walked ones are dropped.
  const int kept = q.count - n;
  if (kept > 0)
    std::memmove(q.entries.data(), q.entries.data() + n, static_cast<size_t>(kept) * sizeof(QueueEntry));
  q.count = kept > 0 ? kept : 0;
}

// ---------------------------------------------------------------- command runs

int16_t DlgCommandRunResult(WindowContext* context, uint16_t id, HINSTANCE module, DlgControl** current) {
  if (context == nullptr) return 0;
  // Pushed first, so that the pair keeps the old element and module; the context takes the new
  // module only once the definition has been found.
  int16_t r = PushRun(context);
  if (r == 0) {
    uint8_t* block = nullptr;
    r = DefinitionBlockGet(module, id, &block, nullptr);
    if (r == 0) {
      context->currentModule = module;
      auto* first = reinterpret_cast<DlgControl*>(DefinitionRoot(block));
      const int32_t m = DlgFocusMove(context, context->currentElement, first, false);
      if (Reportable(m)) r = static_cast<int16_t>(m);
    }
  }
  if (r != 0) {
    SetError(r);
    return r;
  }
  EngineExitSet(1);
  UpdateTaskRequest();
  // Read from the context after the move, so the caller gets the element that really became
  // current, which may not be the root.
  if (current != nullptr) *current = context->currentElement;
  return 0;
}

int16_t DlgCommandRun(WindowContext* context, uint16_t id, HINSTANCE module) {
  return DlgCommandRunResult(context, id, module, nullptr);
}

void RangeStashSaveRestore(uint8_t* designator, int flag) {
  if (designator == nullptr) return;
  // A flag of 1 saves; any other value restores and uses up one save. After two saves, two
  // restores both give the second set of bytes, and a third only fills bytes 2 to 5 with 0xFF.
  if (flag == 1) {
    std::memcpy(g_stash.bytes, designator, 10);
    ++g_stash.uses;
  } else if (g_stash.uses > 0) {
    std::memcpy(designator, g_stash.bytes, 10);
    --g_stash.uses;
  } else {
    const uint32_t none = 0xFFFFFFFFu;
    std::memcpy(designator + 2, &none, 4);
  }
}

// ---------------------------------------------------------------- class procedure

int32_t ActionClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                        LPARAM lParam) {
  // The return stack and the queue live until the classes end with the
  // program.
  if (message == kDlgClassExit) {
    // Handled before the control is looked at, because this message concerns the class and may
    // come without an element.
    ActionStackFree();
    TriggerQueueFree();
    return 0;
  }
  if (message == kDlgClassInit || control == nullptr) return 0;
  const uint8_t cls = control->classNumber;
  if (cls == kActionInert) return 0;
  if (message == kDlgRunStep) {
    switch (cls) {
      case kActionCommand: return RunCommandAction(control);
      case kActionReturnOk: case kActionReturnPlain: case kActionReturnCancel: return RunReturn(control);
      case kActionSetState: return RunSetState(control);
      case kActionSend: return RunSend(control);
      case kActionAskContext: return RunAskContext(control);
      case kActionBranch: return RunBranch(control);
      case kActionReturnValue: return RunReturnValue(control);
      case kActionBackToDialog: return RunBackToDialog(control);
      default: break;
    }
  } else if (message == kDlgScriptEnded && cls == kActionCommand) {
    // wParam carries the result that ReturnTo sent, which selects the next element.
    return ScriptEnded(control, wParam);
  } else if (message == kDlgScriptEnded && cls == kActionContinue) {
    return RunContinue(control, extra, wParam, lParam);
  } else if (message == kDlgResume && cls == kActionSetState) {
    // A resumed set-state element only moves on; its operation is not carried out a second time.
    return GoTo(control, Word(control, 4));
  }
  if (cls == kActionContinue) return 0;
  // An action keeps its own fields where a control keeps its flags (the
  // operation of a set-state element, the way of a send, the entry count
  // of a branch): becoming current must not mark them.
  if (message == kDlgBecameCurrent) return 0;
  return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
}

// Gives null for a class number not listed here, so the caller has to test the answer before
// calling it.
DlgClassProcOfCommands DialogClassProcOf(int classNumber) {
  switch (classNumber) {
    case kActionCommand: case kActionReturnOk: case kActionReturnPlain: case kActionReturnCancel:
    case kActionContinue: case kActionSetState: case kActionSend: case kActionAskContext: case kActionBranch:
    case kActionReturnValue: case kActionBackToDialog: case kActionInert:
      return ActionClassProc;
    case kClassPushButton:
      return PushButtonClassProc;
    case kClassRadioButton:
      return RadioButtonClassProc;
    case kClassDialogBox:
      return DialogBoxClassProc;
    case kClassDialogEnd:
      return DialogEndClassProc;
    case kClassCheckBox:
      return CheckBoxClassProc;
    case kClassGroupBox:
      return GroupBoxClassProc;
    case kClassActionTrigger: case kClassRecordTrigger:
      return ActionTriggerClassProc;
    default:
      return nullptr;
  }
}
