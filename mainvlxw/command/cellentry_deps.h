// Services of the cell writers, the display layer, the command engine and
// the macro recorder that cell entry uses. The cell writers' names are those
// of the formula layer; the others have weak least forms in
// cellentry_standin.cpp until their owners replace them.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "viewkeys.h"   // ModeIndicatorSet

// Cell writers and readers (the formula layer's cellwrite.h).
#if __has_include("cellwrite.h")
#include "cellwrite.h"
#else
int CellPutLabel(CellAddr a, const char* text, char prefix);
int CellPutStackNumber(CellAddr a);
int CellPutFormulaText(CellAddr a, const char* text, uint16_t* errorPos);
int CellContentClass(CellAddr a);  // 0 empty, 1 label, 2 number, 3 formula, 4 ERR, 5 NA
const char* CellLabelBody(CellAddr a);
char* CellFormulaTextEx(CellAddr a, char* buffer, int size, uint16_t options);
#endif

// Display layer and command engine.
void ViewChangeFinish();
void CellPointerMovePending();
int MacroRunning();
void RecordMacroKey(uint16_t key);
void EditFieldEditAt(uint16_t offset);
void PromptHelpWordSet(uint16_t topic);
