// The format copy mode of the core: a marked source block whose formats a
// later pick paints onto the selection (whole rows or columns when the
// source covers them). The window and dialog layers leave the mode when the
// user does something else.
#pragma once

#include <cstdint>

// FormatCopyModeWord: the mode word; not 0 while the mode is on.
uint16_t FormatCopyModeWord();
// SelectModeCancel: ends the mode (the source dropped, menu item 761
// unchecked, the second caption text cleared).
int SelectModeCancel();
// SelectModeEnter: the mode's Enter step (the formats painted onto the
// pick); its answer is the run code of the key.
int SelectModeEnter();
