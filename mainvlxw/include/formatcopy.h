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
// The mode's Enter step is the sheet command SelectModeEnter (commands.h).
