// The long prompt of the control panel: a text (or a message) that a
// command or macro puts above the panel's lines, and the area the panel
// grows into so that the prompt has room to wrap.
#pragma once

#include <cstdint>

// What is held: none, a message number, or a text.
constexpr uint8_t kLongPromptNone = 0, kLongPromptText = 16, kLongPromptMessage = 255;
// The panel keeps 3 lines; the open area gives it 513 / characters per
// line more.
constexpr int kLongPromptAreaChars = 513;
// The key-mode word's bit that the area is open.
constexpr uint16_t kKeyModeLongPromptArea = 0x0002;
// The view's undo record of the long prompt: sub-kind, the old kind, the
// old text (at most 256 bytes) and its length.
constexpr uint16_t kViewUndoLongPrompt = 19;
constexpr int kLongPromptTextMax = 256;
#pragma pack(push, 1)
struct LongPromptUndoRec {
  uint16_t subKind;
  uint16_t kind;
  char text[kLongPromptTextMax];
  uint16_t length;
};
#pragma pack(pop)
static_assert(sizeof(LongPromptUndoRec) == 262);

// LongPromptSet (host service 1002): the text becomes the long prompt and
// is handed to the control panel's caption; LongPromptSetId the text of a
// message number. Both record the old prompt for undo first and answer 0
// or the journal's error (nothing changes then).
int LongPromptSet(const char* text);
int LongPromptSetId(uint16_t message);
// LongPromptClear (host service 349): no long prompt; the caption's slot is
// cleared. Recorded for undo like a set.
int LongPromptClear();
// What is held: its kind and its text (the message's text for a number;
// "" when none).
uint8_t LongPromptKind();
const char* LongPromptText();
// LongPromptAreaOpen (host service 81): the panel grows to 513 / characters
// per line + 3 lines, the view's position is kept, the frame is laid out
// again and the panel cleared. LongPromptAreaClose: back to 3 lines and the
// kept position. Both do nothing when the area already is as asked.
void LongPromptAreaOpen();
void LongPromptAreaClose();
int LongPromptAreaIsOpen();
// PanelClearEntry (host service 84): the three panel lines cleared.
void PanelClearEntry();
