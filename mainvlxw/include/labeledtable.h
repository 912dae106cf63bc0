// The labeled what-if table (table kind 4): formulas and substituted values
// chosen by labels. A formula range holds formulas under labels; a
// formula-label range along one direction says which formula each row,
// column or sheet shows; the down, across and sheet label ranges hold the
// values of labeled inputs, whose input cells are hidden names of the file.
#pragma once

#include <cstdint>

#include "celltypes.h"

// The node arguments: the formula range, the formula-label range, and the
// down, across and sheet label ranges.
inline constexpr char kLabeledArgNames[5][5] = {"\x19" "DTA", "\x19" "DTB", "\x19" "DTC", "\x19" "DTD",
                                                "\x19" "DTE"};
enum LabeledArg : int { kLabeledFormulas = 0, kLabeledFormulaLabels = 1, kLabeledDown = 2, kLabeledAcross = 3,
                        kLabeledSheet = 4 };
// The three directions.
enum LabeledDirection : int { kDirDown = 0, kDirAcross = 1, kDirSheet = 2, kDirections = 3 };

constexpr uint16_t kEventLabeledTable = 223;

// Messages of the check and the run.
constexpr int kMsgLabeledSheetRangeShape = 9221;
constexpr int kMsgLabeledKeyLineEmpty = 9243;
constexpr int kMsgLabeledFormulaLabelsEmpty = 9247;
constexpr int kMsgLabeledBadShape = 9286;
constexpr int kMsgLabeledNoInputs = 9307;
constexpr int kMsgLabeledStripOutside = 9308;
constexpr int kMsgLabeledRangeUnset = 9309;
constexpr int kMsgLabeledInputMissing = 9310;
constexpr int kMsgLabeledNoDirection = 9320;
constexpr int kMsgLabeledOverlap = 9321;

// LabeledInputName: input i of direction d's hidden name (8 characters and
// the terminator): character 25, the high byte of (2i OR 0x8001), character
// 25, its low byte, "DTL", and D, A or S.
void LabeledInputName(int direction, int index, char out[9]);
// LabeledInputCount: the direction's input count by its label range now (0
// when unset): down its columns, across its rows, sheet its columns when
// wider than one, else its rows.
int LabeledInputCount(int direction);
// LabeledInputCountSet: undefines the direction's input names 0 to
// max(stored, current) - 1, then stores the count in the file; 0 or the
// first failure.
int LabeledInputCountSet(int16_t file, int direction, int count);
// The label ranges: the value must be a plain range (9299); it becomes the
// direction's range and the input count is set from it.
int LabeledDownRangeSet(const void* value);
int LabeledAcrossRangeSet(const void* value);
int LabeledSheetRangeSet(const void* value);

// The label fill character kept for the run: store into / take from the file.
int LabeledFillCharStore();
void LabeledFillCharLoad();
uint32_t LabeledFillChar();

// The prompts for input cells. LabeledInputPrompt: the node's argument
// (a hidden name) becomes input i's label strip (index -1: the first input
// without a defined name); 0, 2 when every input is defined or there are
// none, 9299 or a message. LabeledInputPick: the picked strip names its
// input (kept), the node's argument becomes that input's cell (or the
// strip's start cell); 0, 9308, 9299, -1 or a message. LabeledInputDefine:
// the kept input's name is defined as the cell. LabeledInputPickAny tries
// down, across, sheet.
int LabeledInputPrompt(int direction, int index, const char* nodeName);
int LabeledInputPick(int direction, const char* nodeName, const void* labelRange, const void* strip);
int LabeledInputDefine(const void* cell);
int LabeledInputPickAny(const char* nodeName, const void* strip);
// The walk over all inputs: begin, next (0 prompted, 2 all done, 9307 no
// inputs), step.
int LabeledPromptsBegin();
int LabeledPromptNext(const char* nodeName);
void LabeledPromptsStep();

// LabeledTableCheck: the arguments and their shapes; sets the file's table
// kind to 4. 0 or a message. LabeledTableRun: the table (after a check).
// LabeledTableCommand: the run inside event 223's hooks.
int LabeledTableCheck();
int LabeledTableRun();
int LabeledTableCommand();

// LabelTrim: 1 and the middle copied into the buffer (at least 512 bytes)
// when the cell's value is a string with spaces or fill characters around a
// non-empty middle; else 0.
int LabelTrim(CellAddr cell, char* buffer);
