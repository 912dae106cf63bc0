// The engine's state words that the window layer reads and the entry
// completion it asks for after storing text as if typed.
#include "cellentry.h"
#include "command.h"

CommandStateWords* CommandEngineState() {
  static CommandStateWords words{};
  return &words;
}

// A text stored through the view's request finishes as a typed entry does:
// the view change is finished and the pointer takes its pending move.
void CommandEntryComplete() { CellEntryAfter(); }
