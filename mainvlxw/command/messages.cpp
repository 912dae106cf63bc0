// The four message-line slots with their help contexts, and the engine's
// error state: a message is shown, the engine waits at the error node, and
// the next key acknowledges it and returns where the command goes on.
#include <win/user.h>
#include "msgnum.h"

#include "cmdstack.h"
#include "dispwork.h"
#include "engine_internal.h"
#include "editfield.h"
#include "error.h"
#include "events.h"
#include "keyboard.h"
#include "shell.h"
#include "viewkeys.h"

namespace {

// Keeps what the message line shows and drives the pause after an error, with all state in the
// static record m. The setters go through SlotSet, which empties and refills a slot, may offer the
// message to a running macro, and has Show pick what to display. A help context must be set before
// its message, which uses it up. EngineError saves the return node and edit flags and parks the
// engine; EngineErrorAcknowledge sets it running again.
constexpr uint16_t kEventError = 256;
constexpr uint16_t kModeMessage = 7;
constexpr uint16_t kHelpNone = 0xFFFF;
constexpr uint16_t kNoMessage = 3;  // reported without a message
constexpr uint16_t kDeferredTextRequest = 1;

struct Context {
  uint8_t source;     // kHelpSource*
  uint16_t topic;
  char** list;        // owned
  uint8_t byte;
};

struct Messages {
  MessageSlot slots[kMessageSlots];
  Context context;
  int shown = -1;
  uint16_t savedMode;
  // Set when a running macro was offered the message and did not take it; EngineErrorAcknowledge
  // then turns the break state on.
  bool raisedUnderMacro;
  // The error state.
  bool waiting;
  uint16_t returnNode;
  uint16_t savedEditFlags;
  uint16_t code;
};
Messages m;

void FreeList(char** list) {
  if (list == nullptr) return;
  for (char** p = list; *p; ++p) delete[] *p;
  delete[] list;
}

// Frees a text only if the slot owns it. The display is not updated here, so SlotSet and
// MessageSlotClear call Show afterwards.
void ClearQuiet(MessageSlot& slot) {
  if (slot.kind == kSlotText && slot.ownsText) delete[] slot.text;
  if (slot.helpSource == kHelpSourceList) FreeList(slot.helpList);
  slot = MessageSlot{};
}

// The lowest filled slot wins: with slots 0 and 2 filled, slot 0 is shown, and clearing it brings
// slot 2 into view.
void Show() {
  m.shown = -1;
  for (int i = 0; i < kMessageSlots; ++i) {
    if (m.slots[i].kind != kSlotEmpty) {
      m.shown = i;
      break;
    }
  }
  // The display layer's deferred message shows it (request 1: a text).
  if (m.shown < 0) {
    RedisplayRequestSet(0);
  } else {
    const MessageSlot& s = m.slots[m.shown];
    if (s.kind == kSlotId) RedisplayRequestSet(static_cast<uint16_t>(s.id));
    else RedisplayRequestText(s.text, kDeferredTextRequest);
  }
  ScheduleTask(kTaskRedisplay);
}

// Expects a slot already emptied by ClearQuiet, because the help fields are written only when
// there is help to store. A text takes precedence over an id.
void Fill(MessageSlot& slot, char* text, uint16_t id, int owns) {
  slot.kind = text != nullptr ? kSlotText : kSlotId;
  slot.text = text;
  slot.id = text != nullptr ? 0 : id;
  slot.ownsText = text != nullptr && owns ? 1 : 0;
  if (m.context.source != kHelpSourceNone) {
    // The context is the help of this one message only.
    slot.helpSource = m.context.source;
    slot.helpTopic = m.context.topic;
    slot.helpList = m.context.list;
    // The slot now owns the list. Forgetting the pointer without freeing it keeps the next message
    // from sharing the list and freeing it twice.
    m.context = Context{};
  } else if (text == nullptr) {
    slot.helpTopic = HelpTopicOfMessage(id);
    if (slot.helpTopic != 0) slot.helpSource = kHelpSourceTopic;
  }
  slot.hasHelp = slot.helpSource != kHelpSourceNone;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kMessageSlots; }

// Fills the slot and, when asked, offers the message to a running macro.
void SlotSet(char* text, int slot, uint16_t id, int owns, bool offer) {
  // An owned text has already been handed over, so it is freed even when the slot number is out of
  // range.
  if (!ValidSlot(slot)) {
    if (text != nullptr && owns) delete[] text;
    return;
  }
  ClearQuiet(m.slots[slot]);
  Fill(m.slots[slot], text, id, owns);
  if (offer && MacroRunning() && CommandEngineState()->cursor == nullptr) {
    if (MacroErrorRoute(text != nullptr ? 0 : id, text)) {
      // The macro takes the error: it does not stay on the message line.
      EngineBreakStateSet(1);
      ClearQuiet(m.slots[slot]);
      ModeIndicatorSet(m.savedMode);
      RequestTask(kTaskEngine);
    } else {
      EngineBreakStateSet(0);
      m.raisedUnderMacro = true;
    }
  }
  Show();
}

}  // namespace

const MessageSlot* MessageSlotGet(int slot) { return ValidSlot(slot) ? &m.slots[slot] : nullptr; }
int MessageSlotShown() { return m.shown; }
uint16_t HelpContextCurrent() {
  if (m.shown >= 0 && m.slots[m.shown].helpSource == kHelpSourceTopic) return m.slots[m.shown].helpTopic;
  return HelpContextNode();
}


void MessageSlotSet(char* text, int slot, uint16_t id, int ownsText) { SlotSet(text, slot, id, ownsText, true); }

// The mode before the first of nested messages is the one to restore.
void SaveMode() {
  const uint16_t previous = ModeIndicatorSet(kModeMessage) & 0xFF;
  if ((previous & 0x0F) != kModeMessage) m.savedMode = previous;
}

// SaveMode has to come first, since SlotSet puts savedMode back when a macro takes the error.
void MessageShow(uint16_t id) {
  SaveMode();
  SlotSet(nullptr, 0, id, 0, true);
}

void MessageSlotSetText(char* text, int ownsText) {
  SaveMode();
  SlotSet(text, 0, 0, ownsText, true);
}

void MessageEnd(int) {
  ModeIndicatorSet(m.savedMode);
  MessageSlotClear(0);
}

void MessageSlotSetId(uint16_t id, int slot) { SlotSet(nullptr, slot, id, 0, MessageBoxMacroMode() != 0); }
void MessageSlotSetFar(char* text, int slot) { SlotSet(text, slot, 0, 0, MessageBoxMacroMode() != 0); }

void MessageSlotClear(int slot) {
  if (!ValidSlot(slot) || m.slots[slot].kind == kSlotEmpty) return;
  ClearQuiet(m.slots[slot]);
  Show();
}

// -2 clears the pending context; any other id is stored as a topic, so -1 becomes 0xFFFF.
void MessageContextSetId(int16_t id) {
  FreeList(m.context.list);
  m.context = Context{};
  if (id != -2) {
    m.context.source = kHelpSourceTopic;
    m.context.topic = static_cast<uint16_t>(id);
  }
}

void MessageContextSetList(char** list, uint8_t byte) {
  FreeList(m.context.list);
  m.context = Context{};
  if (list != nullptr) {
    m.context.source = kHelpSourceList;
    m.context.list = list;
    m.context.byte = byte;
  }
}

int MessageExtraTextSet(const char* text) {
  ErrorExtraTextSet(text);
  return -2;
}

void MessageSlotsReset() {
  for (MessageSlot& s : m.slots) ClearQuiet(s);
  FreeList(m.context.list);
  m.context = Context{};
  m.shown = -1;
  HelpContextSet(kHelpNone);
  m.raisedUnderMacro = m.waiting = false;
}

void MessageRaisedUnderMacroSet(bool raised) { m.raisedUnderMacro = raised; }

// ---- The error state.

void EngineError(uint16_t code, uint16_t node) {
  // Kept in m because events receive its address, here and again in EngineErrorAcknowledge after
  // this call has returned.
  m.code = code;
  RaiseEvent(kEventError, &m.code);
  if (code != kNoMessage) MessageShow(code);
  const uint16_t errorNode = CmdNamed(kNodeErrorNode);
  // The break state is on when a macro has just taken the message in SlotSet. The engine then goes
  // on at node without waiting, as it also does when the tree names no error node.
  if (EngineBreakState() || errorNode == 0) {
    EngineNodeSet(node);
    return;
  }
  m.returnNode = node;
  m.savedEditFlags = EditFieldFlags();
  EditFieldFlagsSet(0);
  EngineNodeSet(errorNode);
  m.waiting = true;
  EngineRunningSet(false);
}

// The order matters: raisedUnderMacro can turn the break state on, and the break state decides the
// target. With it on and a command on the stack, the engine goes to the top entry's node instead
// of the one EngineError saved.
int EngineErrorAcknowledge(const CmdCall&) {
  if (m.raisedUnderMacro) EngineBreakStateSet(1);
  m.raisedUnderMacro = false;
  EngineExitSet(1);
  MessageEnd(0);
  uint16_t to = m.returnNode;
  if (EngineBreakState()) {
    const CmdStackEntry* top = CmdStackTop();
    if (top != nullptr) to = top->node;
  }
  EngineNodeSet(to);
  // The node the engine returns to receives the key that acknowledged.
  if (const uint32_t k = EngineLastKey()) KeyPushBack(k);
  EditFieldFlagsSet(m.savedEditFlags);
  m.waiting = false;
  if (EventPostHooked(kEventError)) RaiseEventAfter(kEventError, 0, &m.code);
  EngineRunningSet(true);
  return 0;
}

bool EngineErrorWaiting() { return m.waiting; }
uint16_t EngineErrorReturnNode() { return m.returnNode; }

// 0 and 2 pass silently, -1 only beeps, and other codes start the error state with the current
// node as the place to return to. The caller gets the code back unchanged.
int EngineReportResult(int code) {
  if (code == 0 || code == 2) return code;
  if (code == -1) MessageBeep(0);
  else EngineError(static_cast<uint16_t>(code), EngineCurrentNode());
  return code;
}

void EngineErrorCurrent(uint16_t code) { EngineError(code, EngineCurrentNode()); }

// Out of memory is sent to the ready root rather than the current node. The level plays no part in
// the choice.
void EngineErrorAtLevel(uint16_t code, uint8_t) {
  if (code == msg::kOutOfMemory) EngineErrorFor(code, CmdNamed(kNodeReadyRoot));
  else EngineReportResult(code);
}
