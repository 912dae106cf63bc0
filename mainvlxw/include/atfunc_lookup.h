// @function bodies of the lookup, reference and type family and of the
// position, header lookup, file and link family.
//
// Every body follows the @function calling convention (atfunc.h): it takes
// its argument count, finds the arguments on the value stack with the last
// on top and leaves exactly one result in their place.
#pragma once

#include <cstdint>

#include "atfunc.h"

// Stores each body of these families at its code's entry of the table.
void AtFnBindLookup(AtFnBody* table);

// Constants and type tests.
void AtFnNa(int n);
void AtFnErr(int n);
void AtFnFalse(int n);
void AtFnTrue(int n);
void AtFnBlank(int n);
void AtFnIsNa(int n);
void AtFnIsErr(int n);
void AtFnIsNumber(int n);
void AtFnIsString(int n);
void AtFnIsBlank(int n);

// Selection, lookups and range measures.
void AtFnChoose(int n);
void AtFnIndex(int n);
void VLOOKUP(int n);
void HLOOKUP(int n);
void AtFnCols(int n);
void AtFnRows(int n);
void AtFnSheets(int n);
void AtFnIsRange(int n);
void AtFnIndirect(int n);
void AtFnAddressText(int n);
void AtFnMatches(int n);
void AtFnTextOf(int n);
void AtFnNumberOf(int n);
void AtFnIsAddinLoaded(int n);
void AtFnIsAddinFunction(int n);

// Positions, header lookup, column letters, files and links.
void AtFnMatchPos(int n);
void AtFnMaxPos(int n);
void AtFnMinPos(int n);
void AtFnHeaderLookup(int n);
void AtFnColumnLetters(int n);
void AtFnFileExists(int n);
void AtFnIsAddinCommand(int n);
void AtFnAddinCall279(int n);
void AtFnLinkValue(int n);

// Cell and system information.
// The style keywords of CELL and CELLPOINTER read the cell's style record
// and font; the program registers their reader at start-up (it needs the
// attribute store and the format set's font table), and without it they
// go to the add-ins like unknown keywords.
using AtFnStyleAttributeFn = void (*)(int index, uint32_t cell);
extern AtFnStyleAttributeFn g_atFnStyleAttribute;
void AtFnStyleKeywordsRegister();
void INFO(int n);
void AtFnCellAttr(int n);
void AtFnCellPointerAttr(int n);
// The index of the keyword text on top among `count` texts from `first`
// (whole text, no regard to case; the text is dropped), or `count` with
// the text left in place.
int AtFnKeywordIndex(int first, int count);
