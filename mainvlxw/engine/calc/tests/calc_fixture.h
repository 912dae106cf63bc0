// Shared fixture of the calculation tests: the value stack, the cell store,
// the message texts and the resource module, and small helpers that build
// formula cells from a tiny expression syntax (numbers, cell names such as
// B7, + - * / and parentheses) for the recalculation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "celltypes.h"

// Loads the texts and the resource module once, empties the stack, the store
// and the recalculation state.
void CalcTestReset();
// Loads Z5WHEAP.DLL and makes it the resource module (once).
bool CalcTestLoadResources();

CellAddr Cell(const char* name, unsigned sheet = 0);
// Stores a number (a 10-byte body) and reports the change.
void PutNumber(CellAddr a, long double v);
// Compiles the expression and stores it as a new formula cell, linked and
// reported like a typed formula.
FormulaCellHeader* PutFormula(CellAddr a, const std::string& expr);
// Stores compiled code with the given flags as a new formula cell, linked
// and reported like a typed formula.
FormulaCellHeader* PutFormulaCode(CellAddr a, const uint8_t* code, uint16_t len, uint8_t flags);
// The value of a cell (a formula's cached result), NaN when none.
long double ValueOf(CellAddr a);
// Compiles the expression into code (at most 1,100 bytes); its length.
int CompileExpr(const std::string& expr, uint8_t* code);
// Evaluations the stand-in evaluator has run.
// The text of the top value in a format (the value is popped).
std::string Formatted(long double v, uint16_t format, int width, int currency = 0, int trim = 0);
