// The character set of the worksheet file in transit, and the conversion of
// texts between it and the program's set; the small conversions of the
// older-kind readers.
#pragma once

#include <cstdint>

#include "celltypes.h"

extern uint8_t FileCharsetCode;
extern uint8_t FileCharsetDescriptor[8];

// FileCharsetSelect: the file's set from the file kind (host service 529).
void FileCharsetSelect();
// FileTextTranslate: direction 1 program to file, 0 file to program. 1 when
// done; 0 when the text does not fit the room (nothing copied then).
int FileTextTranslate(const char* source, char* dest, int room, int direction);
// FileTextFromRecord: a text field of a record (at most size bytes, maybe
// unterminated) into dest (room bytes) in the program's set; 1 or 0.
int FileTextFromRecord(const uint8_t* field, int size, char* dest, int room);
// VsRoundSignificant: rounds the top of the value stack to n significant
// digits (host service 213).
void VsRoundSignificant(int n);
int OlderFunctionArgInfo(int opcode);
// OlderAddrInBounds: 0 or 9502.
int OlderAddrInBounds(CellAddr a);
// HiddenColumnsFromBits: the hidden columns of a 32-byte bit set in
// ascending order into out (room for 256); their count.
int HiddenColumnsFromBits(const uint8_t bits[32], uint8_t* out);
// OlderCellRefToCurrent: the 5-byte cell reference (flags, row, sheet,
// column) of an older 4-byte address (column word, row word).
void OlderCellRefToCurrent(const uint8_t older[4], CellAddr formulaCell, uint8_t out[5]);
