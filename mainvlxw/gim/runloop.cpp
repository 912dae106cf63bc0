// The context run loop: run steps of the current context's current control
// and what their run codes ask for; switching between the current control
// and the frame's edit line; help; the default command of the current
// mode; and the growable record stacks the contexts keep their saved
// current controls in.
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstring>

#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "contexts.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "keyboard.h"
#include "macromode.h"
#include "runloop.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Runs the current control one step at a time by message and acts on the code each step returns.
// ContextCommandLoop is the engine's way in and calls ContextRunLoop, whose codes lead to help, to
// a command or to the edit line. Beginning the edit line pushes the current control on the
// context's nested stack and puts the line in its place; ending it pops the control and tells it
// so. The steps share g_run, and the edit line must be named through EditLineControlSet before it
// can begin.
constexpr uint16_t kEditFlagBegin = 1, kEditFlagSecond = 8, kEditFlagEnd = 6;
constexpr uint16_t kHelpNotification = 8;
constexpr int16_t kStackEmpty = -16, kOutOfMemory = -1;
constexpr uint8_t kClassKeyDispatcher = 9;

// lastCode outlives the loop so that ContextCommandLoop can see why it ended. lastRedisplayed is
// only compared with the current control, never followed.
struct RunState {
  bool startAgain = false;    // the next loop starts with 2042
  bool redisplayed = false;
  int16_t lastCode = 0;
  DlgControl* lastRedisplayed = nullptr;
  DlgControl* editLine = nullptr;
} g_run;

WindowContext* Current() { return ContextCurrentInEffect(); }

int32_t SendCurrent(WindowContext* c, uint16_t message, uint16_t wParam, LPARAM lParam) {
  return DlgSend(c->currentElement, ContextWindow(c), message, 0, wParam, lParam);
}

void Report(int32_t code) {
  if (code < 0) {
    SetError(static_cast<int16_t>(code));
    ReportError();
  }
}

}  // namespace

// ---------------------------------------------------------------- record stacks

void RecordStackInit(RecordStack* s, uint16_t elementSize, uint16_t step) {
  // Old data is overwritten, not freed, so a stack in use goes through RecordStackFree first.
  s->count = 0;
  s->capacity = 0;
  s->elementSize = elementSize;
  // A step of 0 would keep the capacity from growing.
  s->step = step != 0 ? step : 1;
  s->data = nullptr;
}

void RecordStackFree(RecordStack* s) {
  if (s->data != nullptr) DlgBlockFree(s->data);
  // This clears the element size and step as well, so the stack needs RecordStackInit before it is
  // pushed to again.
  std::memset(s, 0, sizeof *s);
}

int16_t RecordStackPush(RecordStack* s, const void* element) {
  if (s->count >= s->capacity) {
    // Worked out in 32 bits because the block size is passed in 16. With 4-byte elements and a
    // step of 10, capacity 16380 takes 65520 bytes and fits; the next, 16390, would take 65560 and
    // is refused as out of memory.
    const uint32_t capacity = static_cast<uint32_t>(s->capacity) + s->step;
    const uint32_t bytes = capacity * s->elementSize;
    void* grown = bytes > 0xFFFF ? nullptr
                  : s->data == nullptr ? DlgBlockAlloc(static_cast<uint16_t>(bytes))
                                       : DlgBlockResize(s->data, static_cast<uint16_t>(bytes));
    if (grown == nullptr) {
      SetError(kOutOfMemory);
      return kOutOfMemory;
    }
    // The fields change only once the block is there, so a failed push leaves the count and
    // capacity as they were.
    s->data = grown;
    s->capacity = static_cast<uint16_t>(capacity);
  }
  std::memcpy(static_cast<uint8_t*>(s->data) + static_cast<size_t>(s->count) * s->elementSize, element,
              s->elementSize);
  ++s->count;
  return 0;
}

int16_t RecordStackPop(RecordStack* s, void* element) {
  if (s->count == 0) {
    SetError(kStackEmpty);
    return kStackEmpty;
  }
  // The block keeps its capacity, so later pushes reuse the room.
  --s->count;
  std::memcpy(element, static_cast<uint8_t*>(s->data) + static_cast<size_t>(s->count) * s->elementSize,
              s->elementSize);
  return 0;
}

// ---------------------------------------------------------------- the edit line

void EditLineControlSet(DlgControl* control) { g_run.editLine = control; }
DlgControl* EditLineControl() { return g_run.editLine; }

namespace {
int16_t PushCurrent(WindowContext* c) {
  // The saved controls are kept as their element pointers.
  RecordStack* stack = &c->nested;
  // A zeroed stack gets its element size here, at the first push.
  if (stack->elementSize != sizeof(DlgControl*) && stack->count == 0) RecordStackInit(stack, sizeof(DlgControl*), 10);
  DlgControl* saved = c->currentElement;
  return RecordStackPush(stack, &saved);
}
}  // namespace

int32_t EditLineBegin(uint32_t flags, uint16_t data) {
  DlgControl* line = g_run.editLine;
  WindowContext* c = Current();
  if (line == nullptr || c == nullptr) return 0;
  // The high word of flags holds the edit flags; the low word travels with data in the LPARAM.
  // Flags 0x00080002 with data 5 send kDlgEditBegin8 with word 8 and LPARAM 0x00020005.
  const uint16_t word = static_cast<uint16_t>(flags >> 16);
  // While the line is already at work nothing more is pushed and no further modal section opens;
  // the line just gets the new begin message.
  if (EditLineWord() == 0) {
    ModalSectionBegin();
    // Flag 8 saves the control twice. EditLineEnd pops one record, and EditLineEndSecond first
    // drops the extra one.
    const int times = (word & kEditFlagSecond) ? 2 : 1;
    for (int i = 0; i < times; ++i) {
      const int16_t pushed = PushCurrent(c);
      if (pushed != 0) return pushed;
    }
  }
  c->currentElement = line;
  const uint16_t message = (word & kEditFlagSecond) ? kDlgEditBegin8 : kDlgEditBegin;
  const int32_t answer = DlgSend(line, ContextWindow(c), message, 0, word,
                                 static_cast<LPARAM>((static_cast<uint32_t>(flags & 0xFFFF) << 16) | data));
  if (answer >= 0) UpdateTaskRequest();
  // The answer -25 goes back to the caller without an error report.
  if (answer < 0 && answer != -25) Report(answer);
  return answer;
}

int32_t EditLineEnd(uint16_t flags) {
  ModalSectionEnd();
  WindowContext* c = Current();
  if (g_run.editLine == nullptr || c == nullptr) return 0;
  RecordStack* stack = &c->nested;
  DlgControl* restored = nullptr;
  // The size test comes first because a pop copies elementSize bytes into restored, which has room
  // for one pointer.
  const int16_t popped = stack->elementSize == sizeof(DlgControl*) ? RecordStackPop(stack, &restored)
                                                                   : (SetError(kStackEmpty), kStackEmpty);
  if (popped != 0) {
    ReportError();
    return popped;
  }
  // Set before the message goes out, so that the control is already the current one while it
  // handles the end. It may be null if there was no current control at the begin; then no message
  // is sent.
  c->currentElement = restored;
  const uint16_t message = (flags & kEditFlagSecond) ? kDlgEditEnd8 : kDlgEditEnd;
  const int32_t answer = restored != nullptr ? DlgSend(restored, ContextWindow(c), message, 0, 0, 0) : 0;
  if (answer >= 0) UpdateTaskRequest();
  if (restored != nullptr && restored->classNumber == kClassKeyDispatcher) ModeIndicatorSet(1);
  return answer;
}

int32_t EditLineEndSecond() {
  WindowContext* c = Current();
  // With two records, one is dropped here and EditLineEnd restores the other. With a single record
  // none is dropped, so that EditLineEnd still finds it.
  if (g_run.editLine != nullptr && c != nullptr && c->nested.elementSize == sizeof(DlgControl*) && c->nested.count >= 2) {
    DlgControl* extra = nullptr;
    RecordStackPop(&c->nested, &extra);
  }
  return EditLineEnd(kEditFlagSecond);
}

// Works like EditLineBegin, but the LPARAM is the text pointer, and the control is saved once
// whatever the flag word says.
int32_t EditLineBeginText(uint16_t flagWord, const char* text) {
  DlgControl* line = g_run.editLine;
  WindowContext* c = Current();
  if (line == nullptr || c == nullptr) return 0;
  if (EditLineWord() == 0) {
    ModalSectionBegin();
    const int16_t pushed = PushCurrent(c);
    if (pushed != 0) return pushed;
  }
  c->currentElement = line;
  const int32_t answer = DlgSend(line, ContextWindow(c), kDlgEditBegin, 0, flagWord, reinterpret_cast<LPARAM>(text));
  if (answer >= 0) UpdateTaskRequest();
  if (answer < 0 && answer != -25) Report(answer);
  return answer;
}

void EditLineEndRequest(int flags) {
  if (g_run.editLine == nullptr) return;
  WindowContext* c = Current();
  const HWND owner = c != nullptr ? ContextWindow(c) : HWND(0);
  // The line is asked first, and any answer but 0 keeps it going with the stack untouched.
  if (DlgSend(g_run.editLine, owner, kDlgEditEnd, 0, 0, 0) == 0) EditLineEnd(static_cast<uint16_t>(flags));
}

// ---------------------------------------------------------------- help and redisplay

void ContextHelp(uint16_t topic) {
  WindowContext* c = Current();
  if (c == nullptr) return;
  // Topic 0 asks the current control for its own topic; if that is 0 too, no help is called for.
  if (topic == 0 && c->currentElement != nullptr) topic = static_cast<uint16_t>(SendCurrent(c, kDlgHelp, 0, 0));
  if (topic != 0) InstanceProcCall(ContextCurrent(), kHelpNotification, topic, 0);
}

void ContextRedisplay() {
  WindowContext* c = Current();
  if (c == nullptr || c->currentElement == nullptr) return;
  // When the interactive test holds, only a macro mode whose low two bits are exactly 1 goes on: 5
  // passes, 3 does not.
  if (InteractiveReadyTest() && (MacroModeGet() & 3) != 1) return;
  if (g_run.redisplayed) return;
  // Set before the send, so a call made while the control redraws returns at once. The run loop
  // clears it on most of its ways out, which permits the next redisplay.
  g_run.redisplayed = true;
  const bool same = g_run.lastRedisplayed == c->currentElement;
  g_run.lastRedisplayed = c->currentElement;
  const int32_t answer = SendCurrent(c, same ? kDlgRedisplay : kDlgRedisplayMoved, 0,
                                     reinterpret_cast<LPARAM>(c->currentElement));
  if (answer < 0 && ErrorCount() > 0) Report(answer);
}

// ---------------------------------------------------------------- the loop

int16_t ContextRunResult() { return g_run.lastCode; }
void ContextRunResultClear() { g_run.lastCode = 0; }

// Returns 0 after kRunLeave or an error for which ReportError answers nonzero, and otherwise 1,
// except that kRunEditBegin8 passes on the answer of EditLineBegin.
int ContextRunLoop() {
  for (;;) {
    TriggerQueueRun();
    // Fetched anew on each pass, since the step before may have changed the context or its
    // control.
    WindowContext* c = Current();
    if (c == nullptr || c->currentElement == nullptr) return 1;
    uint16_t message = kDlgRunStep;
    // While a macro is in a dialog the request stays pending, and ordinary steps run until it can
    // be used.
    if (g_run.startAgain && !DlgMacroInDialogGet()) {
      message = kDlgRunStepAgain;
      g_run.startAgain = false;
    }
    int32_t code = SendCurrent(c, message, 0, reinterpret_cast<LPARAM>(c->currentElement));
    TriggerQueueRun();
    g_run.lastCode = static_cast<int16_t>(code);
    if (code < 0) {
      SetError(static_cast<int16_t>(code));
      if (ReportError() != 0) {
        g_run.redisplayed = false;
        return 0;
      }
      continue;
    }
    switch (code) {
      case kRunGoOn:
        continue;
      case kRunHelp:
        ContextHelp(0);
        continue;
      case kRunEditBegin: {
        // Holds off ContextRedisplay until a later exit of the loop clears the mark.
        g_run.redisplayed = true;
        const int32_t answer = EditLineBegin(static_cast<uint32_t>(kEditFlagBegin) << 16, 0);
        if (answer == kRunAgain) g_run.startAgain = true;
        return 1;
      }
      case kRunEditEnd:
        Report(EditLineEnd(kEditFlagEnd));
        continue;
      case kRunEditBegin8:
        return static_cast<int>(EditLineBegin(static_cast<uint32_t>(kEditFlagSecond) << 16, 0));
      case kRunEditEnd8:
        Report(EditLineEnd(kEditFlagSecond));
        continue;
      case kRunCommand: {
        // The control that returned kRunCommand names the command itself, by a second message.
        const int32_t id = SendCurrent(c, kDlgCommandId, 0, 0);
        Report(CurrentContextCommand(static_cast<int16_t>(id)));
        continue;
      }
      case kRunDialogSwitch:
        // A dialog opened or closed under the context: the deferred context
        // operations it waits for run now.
        ContextOpQueueRun();
        continue;
      case kRunAgain:
        g_run.startAgain = true;
        g_run.redisplayed = false;
        return 1;
      case kRunLeave:
        g_run.redisplayed = false;
        return 0;
      default:
        g_run.redisplayed = false;
        return 1;
    }
  }
}

// ---------------------------------------------------------------- the engine's turn

namespace {
uint32_t g_handedOn = 0;   // the key last handed to the engine for want of an edit line
}  // namespace

void KeyHandedOnNote(uint32_t key) { g_handedOn = key; }

uint16_t ContextCommandLoop() {
  // The engine gives a key straight back when it has no use for it: the
  // interface handed it on because no edit line could take it, so nobody
  // takes it.
  const uint32_t back = PendingKey();
  // The test for nonzero matters because g_handedOn is 0 when no key was handed on.
  if (back != 0 && back == g_handedOn) {
    KeyPushBack(0);
    ErrorBeep();
  }
  // Forgotten whether it matched or not, so the same key typed later is read normally instead of
  // beeping.
  g_handedOn = 0;
  WindowContext* c = Current();
  if (c == nullptr || c->currentElement == nullptr) {
    // No context to read keys: the engine keeps control, and the key it
    // meant for the interface goes.
    KeyPushBack(0);
    return 0;
  }
  if (ContextRunLoop() == 0) return 0;
  // Left for more urgent work: the engine asks for its turn again, so that
  // the keys still queued are read once that work is done.
  if (g_run.lastCode == kRunTasks) RequestTask4();
  return 1;
}

// ---------------------------------------------------------------- commands

namespace {
DlgControl* g_commandControl = nullptr;   // the control a command was opened from
constexpr int16_t kResourceIdsFirst = 200, kResourceIdsLast = 399, kContextIdsFirst = 400, kContextIdsLast = 4499;
HINSTANCE CommandModule(const WindowContext* c, int16_t id) {
  // Id 300 is taken from the resource module, 649 from the context's own module, and 5000 from its
  // current module.
  return id >= kResourceIdsFirst && id <= kResourceIdsLast ? ResourceModule()
         : id >= kContextIdsFirst && id <= kContextIdsLast ? c->module
                                                            : c->currentModule;
}
}  // namespace

int16_t CurrentContextCommandIfDefined(int16_t id) {
  WindowContext* c = Current();
  if (ContextCurrent() == nullptr || c == nullptr) return 0;
  // An id with neither a definition nor a resource is passed over without an error message. The 0
  // returned then is also the answer of a command that was selected, so callers cannot tell the
  // two apart.
  if (DefinitionAppSubFind(static_cast<uint16_t>(id)) == nullptr &&
      FindResource(CommandModule(c, id), MAKEINTRESOURCE(id), RT_RCDATA) == 0)
    return 0;
  return CurrentContextCommand(id);
}

int16_t CurrentContextCommand(int16_t id) {
  ZCO_TOOLINST* instance = ContextCurrent();
  WindowContext* c = Current();
  if (instance == nullptr || c == nullptr) return 0;
  DlgControl* control = c->currentElement;
  g_commandControl = control;
  // The control is told it loses the focus before the selection below, which can replace the
  // context's current control.
  if (control != nullptr && control->window != 0 && GetFocus() == static_cast<HWND>(control->window)) {
    DlgSend(control, ContextWindow(c), kDlgFocusOut, 0, 0, reinterpret_cast<LPARAM>(control));
    if (DlgHeader* h = DlgHeaderOf(control)) h->focused = 0;
  }
  const HINSTANCE module = CommandModule(c, id);
  const int16_t selected = ContextDefinitionSelect(instance, module, static_cast<uint16_t>(id), -1, c);
  if (selected != 0) {
    SetError(selected);
    ReportError();
    return selected;
  }
  // The old control is given as null because its loss of focus was dealt with above.
  if (c->currentElement != nullptr) DlgFocusMove(c, nullptr, c->currentElement);
  EngineExitSet(1);
  UpdateTaskRequest();
  return 0;
}

// ---------------------------------------------------------------- the default command

namespace {
struct MaskCommand {
  uint16_t mask;
  uint16_t command;
};
// The first entry whose bits are all set wins, so 0x6000 must stand before 0x2000 and 0x4000: both
// bits give 662, one alone 660 or 661. The entry with mask 0 ends the table and gives its
// fallback.
constexpr MaskCommand kModeOne[] = {{0x0080, 651}, {0x0100, 652}, {0x0800, 650}, {0x1000, 653}, {0x6000, 662},
                                    {0x2000, 660}, {0x4000, 661}, {0x0400, 655}, {0, 649}};
constexpr MaskCommand kModeTwo[] = {{0x0200, 634}, {0, 0}};
constexpr MaskCommand kThird[] = {{0x0008, 588}, {0x0004, 589}, {0, 590}};

// atEnd tells a fallback from a real match, which the command number alone does not show.
template <size_t N>
uint16_t Pick(const MaskCommand (&table)[N], uint16_t low, bool* atEnd) {
  for (const MaskCommand& e : table) {
    if (e.mask == 0) {
      *atEnd = true;
      return e.command;
    }
    if ((low & e.mask) == e.mask) {
      *atEnd = false;
      return e.command;
    }
  }
  *atEnd = true;
  return 0;
}
}  // namespace

uint16_t DefaultCommandChoose(uint16_t mode, uint32_t state, uint8_t documentKind) {
  const uint16_t low = static_cast<uint16_t>(state & 0xFFFF);
  const uint16_t high = static_cast<uint16_t>(state >> 16);
  bool atEnd = false;
  uint16_t command = 0;
  if (mode == 1) {
    command = Pick(kModeOne, low, &atEnd);
    // The fallback 649 stands if any bit from 0x0080 up is set: 0x0200 matches no entry but keeps
    // 649. A low word of 0x0008 goes on to the third table and gives 588.
    if (atEnd && (low & 0xFF80) == 0) command = Pick(kThird, low, &atEnd);
  } else if (mode == 2) {
    command = Pick(kModeTwo, low, &atEnd);
    // Command 0 from the end of kModeTwo means no match, so the third table decides.
    if (command == 0) command = Pick(kThird, low, &atEnd);
  } else {
    return 0;
  }
  if (command == 653 && documentKind == 4) command = 654;
  // The commands of the third table need bit 0x10 of the high word: in mode 1, state 0x00100008
  // gives 588 and 0x00000008 gives none.
  if ((command == 588 || command == 589 || command == 590) && (high & 0x10) == 0) command = 0;
  return command;
}

int ContextDefaultCommand() {
  const uint16_t command = DefaultCommandChoose(ModeIndicatorGet(), SelectionStateGet(), CurrentDocumentKind());
  return command != 0 ? CurrentContextCommand(static_cast<int16_t>(command)) : 0;
}
