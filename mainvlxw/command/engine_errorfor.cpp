// A message reported with the node where the engine goes on after it. Out
// of memory keeps the user at the prompt being answered.
#include "cmdstack.h"
#include "engine_internal.h"
#include "undo.h"
#include "msgnum.h"

namespace {
constexpr uint16_t kMsgOutOfMemory2 = 9534;
}

void EngineErrorFor(uint16_t code, uint16_t node) {
  if (code == msg::kOutOfMemory || code == kMsgOutOfMemory2) {
    if (UndoState() != kUndoOff) UndoClear(1);
    if (node == CmdNamed(kNodeReadyRoot)) {
      MessageRaisedUnderMacroSet(true);
      if (const CmdStackEntry* top = CmdStackTop()) node = top->node;
      EngineNodeSet(node);
    }
    if (MacroRunning()) {
      MacroErrorRoute(code, nullptr);
      EngineBreakStateSet(1);
      EngineNodeSet(node);
      return;
    }
    EditLinePromptEnd();
  }
  EngineError(code, node);
}
