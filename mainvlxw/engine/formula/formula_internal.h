// What the compiler, the printer and the evaluator share inside the layer.
#pragma once

#include <cstdint>
#include "msgnum.h"

// The one non-local exit of the compiler, evaluator and printer: thrown deep
// inside, caught at the entry and turned into its message number.
struct FormulaAbort {
  int message;
};
[[noreturn]] inline void FormulaFail(int message) { throw FormulaAbort{message}; }

// Message numbers of the layer.
constexpr int kMsgFormulaTooLong = 9497;
constexpr int kMsgFormulaTooDeep = 9535;
constexpr int kMsgExportRoom = 9279;
constexpr int kMsgCodeCopy = 9534;
constexpr int kMsgNoMemory = msg::kOutOfMemory;
constexpr int kMsgInvalidRef = 1804;

// Text numbers.
constexpr uint16_t kTextOperatorBase = 5106;   // + code
constexpr uint16_t kTextOpenParen = 5137;
constexpr uint16_t kTextSeparatorMarker = 5140;
constexpr uint16_t kTextFunctionBase = 5345;   // + code
constexpr uint16_t kTextExternalNameBase = 12889;  // + code

// Looks a name up among the @function names (codes 31-292), ignoring case;
// the code, or 0 when none matches (also for a name longer than the longest
// the compiler reads).
constexpr int kFunctionNameMax = 49;
unsigned AtFunctionByName(const char* name, int length);
// The name of code c (text 5345 + c); "" when the text is missing.
const char* AtFunctionName(unsigned code);
// The extended name of code c (text 12889 + c) for the external form.
const char* AtFunctionExternalName(unsigned code);
unsigned AtFunctionByExternalName(const char* name, int length);

#include "celltypes.h"
// Records a formula cell's old content (kind 20: header, code in the
// external form, string result) in the undo journal; 0, 9534 or the
// journal's answer.
int FormulaSaveForUndo(CellAddr a, FormulaCellHeader* h);
// Formulas whose code was rewritten in place: the chain is walked again,
// its order rebuilt, and the change told.
void FormulasCodeRewritten();
