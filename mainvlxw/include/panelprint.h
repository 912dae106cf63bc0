// The formatting commands' control-panel forms: the panel format printer
// with its directives, boxes, and the prompts for numbers, lists of
// numbers, widths and ranges with their own key handling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "rangedesc.h"

// ------------------------------------------------------------ the printer
// Flags of a directive.
constexpr uint16_t kPanelFlagCut = 0x01, kPanelFlagRight = 0x02, kPanelFlagDots = 0x04, kPanelFlagZero = 0x08,
                   kPanelFlagFar = 0x10;

struct PanelArgCursor;
// A routine called by the '^' directive with N1, N2, the flags and the
// argument and format cursors, which it may advance.
using PanelRoutine = void (*)(int n1, int n2, uint16_t flags, PanelArgCursor* args, const char** format);

// One argument: a number, a pointer (a text, a range record) or a routine.
struct PanelArg {
  int32_t value = 0;
  const void* pointer = nullptr;
  PanelRoutine routine = nullptr;
  PanelArg(int v) : value(v) {}
  PanelArg(unsigned v) : value(int32_t(v)) {}
  PanelArg(long v) : value(int32_t(v)) {}
  PanelArg(const void* p) : pointer(p) {}
  PanelArg(PanelRoutine r) : routine(r) {}
};
// The arguments after a format, consumed in order; past the last one every
// argument reads as 0 and null.
struct PanelArgCursor {
  const PanelArg* next;
  const PanelArg* end;
  PanelArg take();
  void skip(int n);
  const PanelArg& at(int n) const;
};

// PanelPrintf: the format is always one of the program's own literal
// formats: '^' calls a routine taken from the arguments, so no text from
// outside is ever used as one.
void PanelPrintf(const char* format, std::initializer_list<PanelArg> args = {});
void PanelPrintfArgs(const char* format, const PanelArg* args, size_t count);
// PanelCharWrite: one character of a multi-byte text at p; answers the
// position after it (a byte of 16-23 starts a 3-byte character, 32-255 is
// one, any other starts a 2-byte one; a character cut by the text's end
// stops there).
const char* PanelCharWrite(const char* p);

extern const uint8_t BoxCharsSingle[9];
extern const uint8_t BoxCharsDouble[9];
constexpr uint16_t kPanelBoxDouble = 1, kPanelBoxGraphic = 4;
void PanelBoxLine(int column, int line, int width, const uint8_t chars[3]);
int PanelBox(int column, int line, int width, int height, uint16_t flags, int attribute);

// ------------------------------------------------------------ prompts
// Panel key codes the prompts act on.
constexpr uint32_t kPanelKeyUp = 1, kPanelKeyDown = 2, kPanelKeyLeft = 3, kPanelKeyRight = 4, kPanelKeyEnter = 11,
                   kPanelKeyEscape = 12, kPanelKeyToggle = 18, kPanelKeyPageRight = 19, kPanelKeyPageLeft = 20;
// PanelKeyCode: a key as the keyboard gives it, in the panel's codes (the
// program's key codes of the control keys become their panel codes).
uint32_t PanelKeyCode(uint32_t key);
// PanelKeyWait: the next key for a panel menu, prompt or the preview inside
// a command: the window messages are handled until the keyboard gives one;
// 0 when the program ends first.
uint32_t PanelKeyWait();

// Where the prompts read keys, edit their text and sound the error tone:
// the panel's key reader, the prompt line editor and the error tone unless
// a test puts its own in.
struct PanelPromptSeams {
  uint32_t (*key)();
  // edit: the line editor; the buffer holds the text to start from; null
  // when cancelled.
  char* (*edit)(const char* prompt, char* buffer, int size, int maxLength);
  void (*beep)();
  // The answer of a range-list prompt: a list of kPrintRangeSlots range
  // records, or null when there was none.
  void** (*rangeList)(const char* prompt, void** current);
  // The command's width flags and the live width setter.
  uint16_t (*widthFlags)();
  void (*widthSet)(int width);
};
void PanelPromptSeamsSet(const PanelPromptSeams* seams);
// PanelPromptKey: the next key through the seams, in the panel's codes;
// PanelPromptBeep: the seams' error tone.
uint32_t PanelPromptKey();
void PanelPromptBeep();

constexpr uint16_t kModePromptNumbers = 5, kModePromptNumber = 6;
constexpr int kPanelNumberEditMax = 32, kPanelNumbersEditMax = 100;
// PanelNumberPrompt: 0 changed, 1 unchanged, -1 cancelled.
int PanelNumberPrompt(const char* prompt, int16_t* value, int16_t minimum, int16_t maximum, int measurement);
// PanelNumbersText: the values as the prompt shows them: separated by ";",
// zeros and values equal to the first left out.
void PanelNumbersText(const int16_t* values, int count, char* out, size_t size);
int PanelNumbersPrompt(const char* prompt, int16_t* values, int count, int16_t minimum, int16_t maximum);
// Width flags of the command: the up and down keys step too; every step is
// set on the selected columns at once.
constexpr uint16_t kWidthUpDown = 0x01, kWidthLive = 0x02;
// PanelWidthPrompt: the new value in the high word, 0 (changed), 1
// (unchanged) or 0xFFFF (cancelled) in the low word.
uint32_t PanelWidthPrompt(const char* prompt, int16_t value, int16_t minimum, int16_t maximum);

constexpr int kPrintRangeSlots = 256;
constexpr uint16_t kRangeListUnchecked = 0x02;
constexpr uint16_t kMsgRangeInvalid = 4403;
// RangeListPrompt: the answered list of ranges (kPrintRangeSlots slots), or
// null when none was given. Unless flag 2 is given every range is checked,
// and an invalid one asks again.
void** RangeListPrompt(uint16_t flags, const char* prompt, void** list);
void** RangeListAsk(const char* prompt, void** list);
// RangeListKeep: the answer's ranges become the format set's print-range
// list, each a journaled record; the previous list's records are freed.
void RangeListKeep(void** answer);
// ValuePromptRequest: the host's value request (kind 13); 0 or -2.
int ValuePromptRequest(uint16_t value);
void MessageLineShow(const char* text);
void MessageLineClear();
// MenuRunQuit: -3 when the menu was left, else -2.
struct PanelMenuItem;
int MenuRunQuit(const PanelMenuItem* menu);
