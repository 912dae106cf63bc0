// Host-service numbers of the formula layer: compiled code, the compiler,
// the printer, the evaluator, the mathematical @functions and the cell
// writers and readers (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

// Compiled code and its walks.
constexpr uint16_t kFormulaCodeCheck = 326;
constexpr uint16_t kCodeElementSize = 348;
constexpr uint16_t kOpcodeInfoAddress = 383;
constexpr uint16_t kFormulaFreeOperands = 901;

// Compiler, printer and evaluator.
constexpr uint16_t kEvalCellAddress = 891;
constexpr uint16_t kFormulaCompile = 892;
constexpr uint16_t kFormulaCellTextPrint = 893;
constexpr uint16_t kFormulaEval = 947;

// Mathematical functions.
constexpr uint16_t kAtFnSqrt = 62;
constexpr uint16_t kAtFnLn = 63;
constexpr uint16_t kAtFnMod = 64;
constexpr uint16_t kAtFnLog = 65;
constexpr uint16_t kAtFnExp = 66;
constexpr uint16_t kAtFnSin = 67;
constexpr uint16_t kAtFnCos = 68;
constexpr uint16_t kAtFnTan = 69;
constexpr uint16_t kAtFnAsin = 70;
constexpr uint16_t kAtFnAcos = 71;
constexpr uint16_t kAtFnAtan = 72;
constexpr uint16_t kAtFnAtan2 = 73;
constexpr uint16_t kAtFnAbs = 74;
constexpr uint16_t kAtFnInt = 75;
constexpr uint16_t kAtFnRand = 76;

// Cell writers and readers.
constexpr uint16_t kCellPutStackValue = 854;
constexpr uint16_t kCellContentClass = 866;
constexpr uint16_t kCellErase = 867;
constexpr uint16_t kCellPutLabel = 868;
constexpr uint16_t kCellSetLabelPrefix = 869;
constexpr uint16_t kCellFormulaText = 870;
constexpr uint16_t kFormulaCellStore = 900;
constexpr uint16_t kFormulaResultText = 1003;
constexpr uint16_t kVsTopOrigin = 905;

// Range names, structural edits and the external formula form.
constexpr uint16_t kRangeNameDefine = 718;
constexpr uint16_t kAddrAdjustStructEdit = 890;
constexpr uint16_t kFormulaCodeExportService = 1087;
constexpr uint16_t kFormulaCodeImportService = 1088;

// Rows, columns and sheets inserted and deleted; ranges copied and moved.
constexpr uint16_t kColumnsInsertFlag = 818;
constexpr uint16_t kColumnsInsertWhole = 735;
constexpr uint16_t kRowsInsertFlag = 817;
constexpr uint16_t kRowsInsertWhole = 736;
constexpr uint16_t kColumnsDeleteFlag = 820;
constexpr uint16_t kColumnsDeleteWhole = 732;
constexpr uint16_t kRowsDeleteFlag = 819;
constexpr uint16_t kRowsDeleteWhole = 733;
constexpr uint16_t kSheetsInsert = 219;
constexpr uint16_t kSheetsDelete = 220;
constexpr uint16_t kSheetsDeleteArg = 734;
constexpr uint16_t kRangeCopyEx = 815;
constexpr uint16_t kRangeMoveEx = 816;
constexpr uint16_t kRangeCopyCells = 730;
constexpr uint16_t kRangeCopyValues = 745;

}  // namespace hs
