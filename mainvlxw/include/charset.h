// The character set of the worksheet file in transit, and the conversion of
// texts between it and the program's set; the small conversions of the
// older-kind readers.
#pragma once

#include <cstdint>

#include "celltypes.h"

extern uint8_t g_fileCharsetCode;
extern uint8_t g_fileCharsetDescriptor[8];

// FileCharsetSelect: the file's set from the file kind (host service 529).
void FileCharsetSelect();
// FileCharsetSelectKind: the same for a kind being written: the older
// kinds' sets for 1028 to 1030, else the one of the header read last.
void FileCharsetSelectKind(uint16_t kind);
// FileTextTranslate: direction 1 program to file, 0 file to program. 1 when
// done; 0 when the text does not fit the room (nothing copied then).
int FileTextTranslate(const char* source, char* dest, int room, int direction);
// FileTextFromRecord: a text field of a record (at most size bytes, maybe
// unterminated) into dest (room bytes) in the program's set; 1 or 0.
int FileTextFromRecord(const uint8_t* field, int size, char* dest, int room);
// OlderFunctionArgInfo: the extra-argument rule of the older formula
// reader: 3 for the older opcodes 91 to 98, 4 for 132, else 0.
int OlderFunctionArgInfo(int opcode);
// OlderAddrInBounds: 0 or 9502 when the address with the read's offsets
// leaves the sheet, or its sheet lies after the target file's last.
int OlderAddrInBounds(CellAddr a);

// The conversions of the older-kind readers. Older addresses are 4 bytes:
// the column word, then the row word; bit 15 of each marks a relative part
// (an offset from the formula's cell: 8 bits for the column, 13 for the
// row). Absolute parts lose the read origin unless the data passes through
// the exchange layer. Every result lies on the target's first sheet.
//
// HiddenColumnsFromBits: the 32-byte bit set of an older type 100 or 101
// record (type word first) as the ascending list of hidden columns of the
// pane record being read; *count their number. 0, or 9236 for another or a
// short record (nothing changed).
int HiddenColumnsFromBits(const uint8_t* record, uint16_t* count);
// OlderCellRefToCurrent: the 5-byte cell reference (flags, row, sheet,
// column) of an older address; flags 6 for a relative row, 5 for a relative
// column.
void OlderCellRefToCurrent(const uint8_t older[4], CellAddr formulaCell, uint8_t out[5]);
// OlderRangeRefToCurrent: the 10-byte range reference (a RangeDesc) of two
// older addresses; the end's relative parts take the flags 0x30 and 0x28.
void OlderRangeRefToCurrent(uint8_t out[10], unsigned formulaRow, unsigned formulaCol, const uint8_t start[4],
                            const uint8_t end[4]);
// FormulaNumberItemEmit: pops the top of the value stack into formula code
// at cursor: item 5 and its packed form when it has one that is not 0
// (3 bytes), else item 0 and the 10-byte real (11 bytes); the length.
int FormulaNumberItemEmit(uint8_t* cursor);
// OlderRangeNameSet: in an open read only, and unless either address is -1,
// the item named by the 16 bytes of name (its second byte 1 with flag) is
// made to refer to the range between the older addresses (column word low,
// row word high) on the target's first sheet of the target file. 0, 9236
// for an address off the sheet, or the name layer's message. The name is
// copied, not kept.
int OlderRangeNameSet(int flag, uint32_t start, uint32_t end, const uint8_t name[16]);
int OlderRangeNameDefine(uint32_t start, uint32_t end, const uint8_t name[16]);
// OlderNodeRangeSet / ...Marked: the same for the hidden argument name of a
// command node (flag 0 / 1); nothing for a node without one.
int OlderNodeRangeSet(uint16_t node, uint32_t start, uint32_t end);
int OlderNodeRangeSetMarked(uint16_t node, uint32_t start, uint32_t end);
// OlderAddrFilter: the read's address filter (flags 7) for an older cell
// address on sheet 0: the target address, or -1 when the cell is skipped
// (also for a column or row off the sheet).
CellAddr OlderAddrFilter(const uint8_t older[4]);
// OlderPaneApply: the cursor (less the read origin), left column, top row,
// first title column and row and the title counts of an older type 7 or 9
// window record (type word first) into the pane record being read. 0, or
// 9236 for another record, a short one or a value off the sheet (nothing
// changed).
int OlderPaneApply(const uint8_t* record);
// OlderColumnRunsReserve: for each 6-byte entry (column, first row, last
// row) whose last row is not below its first, the cell storage of that
// column of the target's first sheet is reserved. 0, 9218, or 9236 when an
// entry lies off the sheet (checked before anything is reserved).
int OlderColumnRunsReserve(const uint8_t* list, int count);
