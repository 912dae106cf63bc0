// A module's macro input request: a prompt request that a host module hands
// to the macro layer, answered by the command engine's prompts, with the
// module told the answer as one 32-bit value when the user is done.
#include <cstdint>

#include "command.h"
#include "macro.h"
#include "prompt.h"

namespace {

// One request at a time: the engine serves one prompt request, and the
// module that asked waits in a nested loop for this one's answer.
struct RequestState {
  bool active = false;
  PromptRequest request{};        // the engine keeps a pointer to this copy
  PromptRequestOwner owner{};     // ours: it turns the result into the value
  PromptRequestOwner* requester = nullptr;  // the module's own, when it gave one
  uint16_t (*completion)(uint32_t value) = nullptr;
};
RequestState g_request;

bool ServedKind(uint8_t kind) {
  switch (kind) {
    case kCmdMenu: case kCmdTextPrompt: case kCmdRangePrompt: case kCmdNumberPrompt: case kCmdIntegerPrompt:
    case kCmdListPrompt: case kCmdRangeListPrompt: case kCmdFilePrompt: case kCmdKeyPrompt:
    case kCmdRangeCallbackRequest: case kCmdRangeFlaggedRequest:
      return true;
    default:
      // Collected commands and message requests do not end through the
      // request's own routine: a module waiting on one would wait forever.
      return false;
  }
}

// What the module hears: the status when the request did not end in an
// answer (-1 Esc, -2 Ctrl+Break, or a message), else the answer of the kinds
// whose answer is a number; the others reach the module's own routine.
uint32_t RequestValue(const PromptResult& result) {
  if (result.status != 0) return static_cast<uint32_t>(static_cast<int32_t>(result.status));
  switch (result.kind) {
    case kCmdMenu: return result.item;
    case kCmdIntegerPrompt: return static_cast<uint32_t>(static_cast<int32_t>(result.integer));
    case kCmdKeyPrompt: return result.key;
    default: return 0;
  }
}

void RequestDone(const PromptResult& result) {
  PromptRequestOwner* requester = g_request.requester;
  uint16_t (*completion)(uint32_t) = g_request.completion;
  g_request = RequestState{};
  if (requester != nullptr && requester->complete != nullptr) {
    requester->complete(result);
  } else if (result.text != nullptr) {
    delete[] result.text;  // passed to a requester that has nowhere to keep it
  }
  if (completion != nullptr) completion(RequestValue(result));
}

}  // namespace

int MacroRequestStart(void* request, uint16_t (*completion)(uint32_t value)) {
  if (g_request.active || RequestActive()) return -1;
  const auto* asked = static_cast<const PromptRequest*>(request);
  if (asked == nullptr || !ServedKind(static_cast<uint8_t>(asked->flags & kCmdKindMask))) return -1;
  g_request.active = true;
  g_request.request = *asked;
  g_request.requester = asked->owner;
  g_request.completion = completion;
  g_request.owner.complete = &RequestDone;
  g_request.owner.prompt = asked->owner != nullptr ? asked->owner->prompt : nullptr;
  g_request.request.owner = &g_request.owner;
  const int answer = CommandRunFromRequest(&g_request.request);
  if (answer != 0) g_request = RequestState{};
  return answer;
}
