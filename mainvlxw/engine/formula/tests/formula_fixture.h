// Start-up of the services the formula tests need: the message texts, the
// value stack in an arithmetic mode, an empty cell store.
#pragma once

#include <string>

#include "celltypes.h"

// Loads Z5WTXT1.RI once (from the program directory); false when missing.
bool FormulaTestTexts();
// Texts, value stack (mode 0 or 2) and an empty cell store.
void FormulaTestStart(int mode = 0);
// Compiles text at home; the message number (0 ok) and the code length.
int CompileText(const std::string& text, uint8_t* code, uint16_t* length, CellAddr home = 0);
// Prints code back (home cell given).
std::string PrintCode(const uint8_t* code, uint16_t length, CellAddr home = 0);
