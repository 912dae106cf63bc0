// Services of the command engine's macro layer that the dialog manager's
// run loop asks.
#pragma once

#include <cstdint>

// MacroModeGet: the macro mode word (its two low bits 1 while a macro runs
// keys of its own).
uint16_t MacroModeGet();
// CellAddressGoTo: moves the cell pointer to a typed cell or range address;
// 0 when it did.
int CellAddressGoTo(const char* text);
