// Services of the data exchange layer that the window layer calls.
#pragma once

#include <cstdint>

// The drop-type menu's answer word (the choice of a drop onto a sheet).
void DropMenuAnswerSet(uint16_t choice);
// The one-shot suppression of a file's automatic macro, set before the
// exchange layer has a file read: answers whether it was set and clears it.
int AutoMacroSuppressTake();
