// Whether a Ctrl+letter typed in the current window context may run the
// macro named by the letter: the contexts whose keys the key dispatcher
// reads (the worksheet and the windows that stand over it) let it; a
// context with an editing window of its own, such as the Transcript, keeps
// the key for its text.
#include "wincontext.h"

int ContextKeysAllowed() {
  const WindowContext* c = ContextCurrentInEffect();
  if (c == nullptr) return 0;
  switch (c->contextId) {
    case kContextWorksheet:
    case kContextDataQuery:
    case kContextDrawing:
    case kContextChart:
      return 1;
    default:
      return 0;
  }
}
