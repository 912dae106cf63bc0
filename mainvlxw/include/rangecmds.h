// The worksheet commands on range names and on ranges as a whole: naming a
// range, deleting, undefining and resetting names, and transposing a range.
// Each is bracketed by its add-in event and refuses to change a sealed file.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "namedict.h"

struct NameItemData;

constexpr uint16_t kEventRangeNameCreate = 96;
constexpr uint16_t kEventRangeNameUnlink = 104;
constexpr uint16_t kEventRangeNameDrop = 105;
constexpr uint16_t kEventRangeNameReset = 112;
constexpr uint16_t kEventRangeTranspose = 128;

constexpr uint16_t kMsgNameNotFound = 9248;
constexpr uint16_t kMsgTransposeSheets = 9285;
constexpr uint16_t kMsgNameFilePart = 9322;
constexpr uint16_t kMsgNameFileSealed = 9361;
constexpr uint16_t kMsgTransposeEdge = 9478;
constexpr uint16_t kMsgTransposeOverlap = 9636;

// Transpose modes: what trades places with what.
constexpr uint16_t kTransposeRowsColumns = 0;
constexpr uint16_t kTransposeColumnsSheets = 1;
constexpr uint16_t kTransposeRowsSheets = 2;

// NameCmdCacheCurrent: the cell pointer and the current file, taken as a
// naming command starts; name texts are read against the pointer's sheet.
void NameCmdCacheCurrent();
// RangeNameArgFind: the range name a text names, in an open file: 0 and the
// item, or 9484 (a value name), 9313 (no range), 9248 (not found).
int RangeNameArgFind(NameItemData** out, const char* text);

// RangeNameCreate: defines or redefines a name for a range argument (in the
// file of its start sheet). 0, 9361, 9322, 9333, 9484, 9313 or the name
// layer's message.
int RangeNameCreate(const char* name, const void* range);
int RangeNameCreateCmd(const char* name, const void* range);    // host service 739
// RangeNameUnlinkCmd: deletes one name of the current file with what other
// files keep of it. Host service 985.
int RangeNameUnlinkCmd(const char* name);
// RangeNameDropCmd: makes one name undefined; formulas keep it. Host 984.
int RangeNameDropCmd(const char* name);
// RangeNameResetCmd: deletes every range name of the current file. Host 740.
int RangeNameResetCmd();
// RangeNamesReset: the same for the names of a file, between the same
// event hooks; 0 or 9361 when the file is sealed.
int RangeNamesReset(int16_t file);

// The transpose mode word (host services 221, 222, 223 set 0, 1, 2).
void RangeTransposeModeSet(uint16_t mode);
uint16_t RangeTransposeModeGet();
// TransposeRangesFlat: mode 0 and 0 when both ranges lie on one sheet each,
// else 2.
int TransposeRangesFlat(const void* source, const void* target);
// RangeTransposeCmd: copies the source's values (and, from an open file, its
// cells' attributes) to the target with the axes of the mode traded; a
// block one cell deep along a target axis repeats along it. Nothing changes
// unless every repetition fits: 9478, 9285, 9284; 9313, 9484, 9305, 9218.
int RangeTransposeCmd(const void* source, const void* target);    // host service 746
