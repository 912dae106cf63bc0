// The steps that glue a command definition together: a jump to another
// definition, an internal command or a macro text run through the context
// procedure, a macro text recorded, and a jump to another element of the
// same definition. Each acts on a run step only.
#include <cstring>

#include "command.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "runloop.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kCtxInternalCommand = 1, kCtxMacroText = 18;
constexpr uint16_t kModeBusy = 0x80, kModeBusyEnd = 0x40;
constexpr int16_t kExpandCommandStep = -5, kExpandRecordStep = -3;
constexpr int16_t kCommandOnlyGoOn = -1;

// The step's words after the state and class bytes.
#pragma pack(push, 1)
struct DefinitionJump {
  uint8_t state, classNumber;
  uint16_t definition;
  int16_t element;   // -1: the definition's root
};
struct CommandStep {
  uint8_t state, classNumber;
  uint16_t next;
  uint16_t argument;
  uint16_t macroTemplate;   // 0: none
  int16_t command;          // 0 none, -1 only go on
};
struct RecordStep {
  uint8_t state, classNumber;
  uint16_t next;
  uint16_t macroTemplate;
};
struct ElementJump {
  uint8_t state, classNumber;
  uint16_t element;
};
#pragma pack(pop)
static_assert(sizeof(DefinitionJump) == 6 && sizeof(CommandStep) == 10 && sizeof(RecordStep) == 6 &&
                  sizeof(ElementJump) == 4,
              "step element layouts");

template <typename Step>
Step Read(const DlgControl* control) {
  Step s;
  std::memcpy(&s, control, sizeof s);
  return s;
}

ZCO_TOOLINST* Active() { return FrameRec()->active; }
WindowContext* InEffect() {
  ZCO_TOOLINST* i = Active();
  return i != nullptr ? i->inEffect : nullptr;
}

void GoTo(DlgControl* control, uint16_t offset) {
  if (WindowContext* c = InEffect()) DlgSetCurrent(c, DlgElementAt(control, offset));
}

// A template of the definition block, when it lies in the block and ends
// there: nothing read from the block is trusted for a length.
const char* TemplateAt(DlgControl* control, uint16_t offset) {
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(control, &size);
  if (base == nullptr || offset == 0 || offset >= size) return nullptr;
  const void* end = std::memchr(base + offset, 0, size - offset);
  return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

// The busy section around an internal command: the mode indicator shows
// the wait and is given back its mode afterwards, also after a failure.
struct Busy {
  uint16_t before;
  Busy() : before(ModeIndicatorSet(kModeBusy)) { ModeIndicatorShow(); }
  ~Busy() {
    ModeIndicatorSet(static_cast<uint16_t>((before & 0xFF) | kModeBusyEnd));
    ModeIndicatorShow();
  }
};

}  // namespace

int32_t DefinitionJumpClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  if (message != kDlgRunStep) return 0;
  const DefinitionJump s = Read<DefinitionJump>(control);
  ZCO_TOOLINST* instance = Active();
  WindowContext* c = InEffect();
  if (c == nullptr) return 0;
  const int16_t r = ContextDefinitionSelect(instance, c->currentModule, s.definition, s.element, nullptr);
  if (r != 0) SetError(r);
  return r;
}

int32_t CommandStepClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  if (message != kDlgRunStep) return 0;
  const CommandStep s = Read<CommandStep>(control);
  ZCO_TOOLINST* instance = Active();
  if (s.command == kCommandOnlyGoOn) {
    GoTo(control, s.next);
    return kRunLeave;
  }
  int32_t code = 0;
  if (s.command != 0) {
    Busy busy;
    GoTo(control, s.next);
    const int32_t r = InstanceProcCall(instance, kCtxInternalCommand, static_cast<uint16_t>(s.command), s.argument);
    if (r < 0) {
      SetError(static_cast<int16_t>(r));
      return r;
    }
    TranscriptRecordText(nullptr, 1, 0);
    KeyNewCommandMark();
    code = r;
  }
  // A template that does not lie in the block counts as none.
  if (const char* macroTemplate = TemplateAt(control, s.macroTemplate)) {
    char* text = nullptr;
    uint16_t length = 0, capacity = 0;
    const int16_t r = CommandTemplateExpand(macroTemplate, kExpandCommandStep, nullptr, &text, &length, &capacity);
    if (r < 0) {
      SetError(r);
      TranscriptPositionGet(0);
      return r;
    }
    // The text passes to the context procedure, which plays it.
    if (r > 0) InstanceProcCall(instance, kCtxMacroText, s.argument, reinterpret_cast<LPARAM>(text));
    if (s.command == 0) GoTo(control, s.next);
    return r;
  }
  if (s.command == 0) GoTo(control, s.next);
  return code;
}

int32_t RecordStepClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  if (message != kDlgRunStep) return 0;
  const RecordStep s = Read<RecordStep>(control);
  int16_t expanded = 0;
  char* text = nullptr;
  const char* macroTemplate = TemplateAt(control, s.macroTemplate);
  if (RecorderFlagsGet() == 0 && ReadyOrRunningTest() == 0 && macroTemplate != nullptr) {
    uint16_t length = 0, capacity = 0;
    expanded = CommandTemplateExpand(macroTemplate, kExpandRecordStep, nullptr, &text, &length, &capacity);
    if (expanded < 0) {
      SetError(expanded);
      if (text != nullptr) DlgBlockFree(text);
      return expanded;
    }
    if (expanded > 0) TranscriptRecordText(text, 0, 1);
  }
  GoTo(control, s.next);
  if (text != nullptr) DlgBlockFree(text);
  return expanded;
}

int32_t ElementJumpClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  if (message != kDlgRunStep) return 0;
  GoTo(control, Read<ElementJump>(control).element);
  return 0;
}
