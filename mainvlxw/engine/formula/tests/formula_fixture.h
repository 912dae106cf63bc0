// Start-up of the services the formula tests need: the message texts, the
// value stack in an arithmetic mode, an empty cell store.
#pragma once

#include <string>

#include "celltypes.h"
#include "rangedesc.h"

// Loads Z5WTXT1.RI once (from the program directory); false when missing.
bool FormulaTestTexts();
// Texts, value stack (mode 0 or 2) and an empty cell store.
void FormulaTestStart(int mode = 0);
// A test's leavings cleared: the cell store, the formula chain, the name
// dictionaries and the reference records.
void FormulaTestStoreClear();
// Compiles text at home; the message number (0 ok) and the code length.
int CompileText(const std::string& text, uint8_t* code, uint16_t* length, CellAddr home = 0);
// Prints code back (home cell given).
std::string PrintCode(const uint8_t* code, uint16_t length, CellAddr home = 0);

// A cell of sheet A by its name ("B7"), the formula text of a cell ("(none)"
// when it holds no formula), and a number or formula put into a cell (a
// refusal fails the test).
CellAddr At(const char* name);
std::string Text(CellAddr a);
void PutNumber(CellAddr a, long double v);
void PutFormula(CellAddr a, const char* text);
// A plain range of the corners given; by names, e defaults to s.
RangeDesc Box(CellAddr s, CellAddr e);
RangeDesc Box(const char* s, const char* e = nullptr);
