// The formula compiler and evaluator.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "fcode.h"

// FormulaCompile (host service 892): compiles formula text into code (the
// buffer holds at least 1,100 bytes). Answers 0, a message number (9497 too
// long or too deep in the parse stacks, 9218 memory, a reference parser's
// number) or -1 (not a valid formula). *bytesRead tells where the text went
// wrong; *codeLength gets the length on success. The flags word
// (g_formulaCompileFlags) is valid right after the call. On failure the
// buffer holds an end code at the failure point and no range operand stays
// referenced.
int FormulaCompile(const char* text, CellAddr home, uint8_t* code, uint16_t* bytesRead, uint16_t* codeLength,
                   int rangeCheck);
extern uint8_t g_formulaCompileFlags;

// FormulaEval (host service 947): runs the code and leaves its value on the
// value stack. The code must stay in place until the call returns.
void FormulaEval(const uint8_t* code);
// FormulaEvalNumber: the lean walk of the commonest code (cell operands,
// numbers, unary minus and plus, parentheses, + - * /) for an evaluation
// with empty stacks: true with the value FormulaEval would leave, bit for
// bit, when every operand is a number or blank and no operation is ERR;
// false, with nothing changed, for everything else, which FormulaEval then
// runs (and which gives the ERR, NA or text).
bool FormulaEvalNumber(const uint8_t* code, long double* value);
// FormulaEvalStore: the lean walk of a formula cell's code with its value
// stored as FormulaResultStore stores it: 1 when the cached result changed,
// 0 when not, -1 when the lean walk declines (nothing changed).
int FormulaEvalStore(FormulaCellHeader* h);
// FormulaLeanReady: the lean walk may run now (both stacks empty, the
// coprocessor mode). FormulaEvalStoreReady: FormulaEvalStore for a caller
// that saw FormulaLeanReady() answer true and has run nothing since that
// could leave a value on either stack (a pass between its general
// evaluations). near: null, or a formula cell the caller knows to be its
// cell's body (the formula a pass evaluated just before), whose result the
// walk may take without looking the cell up.
bool FormulaLeanReady();
int FormulaEvalStoreReady(FormulaCellHeader* h, const FormulaCellHeader* near);
// FormulaEvalInSheet: the same with the cell pointer's cell as the home
// cell, after pending automatic recalculation.
void FormulaEvalInSheet(const uint8_t* code);
// The evaluation's home cell (host service 891 answers it).
extern CellAddr g_evalHome;
CellAddr EvalCellAddress();
// The code of the innermost evaluation running, and how many database
// @functions it has reached so far: which occurrence of its code a database
// @function's arguments belong to.
const uint8_t* EvalCurrentCode();
uint16_t EvalDatabaseCount();
// Whether the code is one of the database @functions.
bool AtFunctionIsDatabase(unsigned code);
// The current database record row (criteria operands 215 and 216).
// The cell operand of the run phase: the cached last stored result when it
// is that cell's, else the cell's value.
void CellPushByAddress(CellAddr a);

// The one-entry result cache: the cell whose numeric formula result was
// stored last and that value. The writers of cells invalidate it for every
// cell they change, erase or move.
void EvalResultCacheSet(CellAddr a, long double value);
void EvalResultCacheInvalidate(CellAddr a);
// EvalResultCacheInvalidate of each cell.
void EvalResultCacheInvalidateList(const CellAddr* cells, unsigned n);
void EvalResultCacheClear();
bool EvalResultCacheGet(CellAddr a, long double* value);

// --- Evaluation storage ------------------------------------------------------
// EvalKeepRef: registers a reference record in the evaluation's release
// list; when the outermost evaluation ends the record loses one use
// (RefRetain with 0). The caller gives the record that use first. 0, or
// 9218 when the evaluation arena has no room (nothing registered).
int EvalKeepRef(void* record);
