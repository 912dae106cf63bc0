// Services of the cell writers, the display layer, the command engine and
// the macro recorder that cell entry uses. The cell writers' names are those
// of the formula layer; the others have weak least forms in
// cellentry_standin.cpp until their owners replace them.
#pragma once

#include <cstdint>

#include "celltypes.h"

// Cell writers and readers.
uint16_t CellPutLabel(CellAddr a, const char* text, char prefix);
uint16_t CellPutStackNumber(CellAddr a);
int CellPutFormulaText(CellAddr a, const char* text, uint16_t* errorPosition);
uint32_t CellContentClass(CellAddr a);  // low byte: 0 empty, 1 label, 2 number, 3 formula, 4 ERR, 5 NA
const char* CellLabelBody(CellAddr a);  // the prefix character first
char* CellFormulaTextEx(CellAddr a, char* buffer, int size, int option);

// Display layer and command engine.
void ViewChangeFinish();
void CellPointerMovePending();
int MacroRunning();
void RecordMacroKey(uint16_t key);
void EditFieldEditAt(uint16_t offset);
void ModeIndicatorSet(uint16_t code);
void PromptHelpWordSet(uint16_t topic);
