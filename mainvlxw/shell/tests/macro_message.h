// The user at a macro command's message: the message waits on the message
// line for the key that acknowledges it, and the macro goes on (or ends)
// only then. Tests that run macros read the message and press the key, so
// that no run waits for a user who is not there.
#pragma once

#include <string>

#include "commands.h"
#include "keyboard.h"
#include "macro.h"

struct MacroMessageSeen {
  uint16_t number = 0;   // 0: none was waiting
  std::string text;      // as the message line shows it
};

// When a message waits, reads it and acknowledges it with Enter.
inline MacroMessageSeen MacroMessageAnswer() {
  MacroMessageSeen seen;
  if (MacroKeyHandlerGet() != &MessageAcknowledgeKey) return seen;
  seen.number = g_macroErrors.lastMessage;
  seen.text = g_macroErrors.textCopy != nullptr ? g_macroErrors.textCopy : "";
  MessageAcknowledgeKey(key::kEnter);
  return seen;
}

// Runs the macro reader until the macro ends (a bounded number of steps),
// answering each message it shows; the last message answered.
inline MacroMessageSeen MacroRunAnswering(int steps = 400) {
  MacroMessageSeen last;
  for (int n = 0; n < steps && MacroRunning(); ++n) {
    MacroKeyFetch(0);
    const MacroMessageSeen seen = MacroMessageAnswer();
    if (seen.number != 0 || !seen.text.empty()) last = seen;
  }
  return last;
}
