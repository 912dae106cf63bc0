// The help-context scanner: one scan of a typed entry that tells what stands
// at (or just before) the cursor. F1 takes its help topic from it (the
// @function being typed, the macro keyword in braces of a label, else the
// general topic of labels, values or edit mode); F3 and F4 take the item
// they replace or rewrite from it.
#pragma once

#include <cstdint>

#include "rangedesc.h"

// Kinds of ItemAtCursor.
constexpr int kItemNone = 0, kItemFunction = 1, kItemKeyword = 2, kItemReference = 4, kItemName = 5;

// Help topics the scanner gives besides the @function and keyword topics.
constexpr uint16_t kHelpTopicEditMode = 7901;      // the mode indicator shows EDIT
constexpr uint16_t kHelpTopicLabel = 7902;
constexpr uint16_t kHelpTopicValue = 7903;
constexpr uint16_t kHelpTopicFunctions = 7908;     // the general @function topic
constexpr uint16_t kModeCodeEdit = 6;

// The @function topic table: entry 0 the general topic, entry k + 1 the
// topic of the k-th @function name. RCDATA of the resource module.
constexpr int kHelpFunctionTopics = 263;
constexpr uint16_t kHelpFunctionTopicResource = 1135;

// HelpContextScan: the help topic for the text up to the cursor, with the
// current mode indicator.
uint16_t HelpContextScan(const char* text, int cursor);
// HelpContextScanInMode: the same with the given mode indicator code in
// place of the current one.
uint16_t HelpContextScanInMode(const char* text, int cursor, uint16_t mode);
// ItemAtCursor: the item of `text` that holds the cursor. The cursor comes
// back as the item's start (after the '@' of an @function name, after the
// '{' of a keyword) and *length as its length, in bytes. A reference is
// parsed in the file of the cell pointer's sheet into *range (may be null),
// the parser's answer in *parseResult (may be null; -1 when not parsed).
// With `key` F4 the cursor first moves back over operators, so that F4
// typed after "B2+" finds B2; with F3 a place in a formula after an
// operator, ',' or '(' is an empty name item at the cursor.
int ItemAtCursor(const char* text, int* cursor, int* length, RangeDesc* range, int* parseResult, uint16_t key);
// ItemBeforeCursor: the length of the item that ends at the cursor (0 when
// none does).
int ItemBeforeCursor(const char* text, int cursor);
// HelpFunctionTopic: entry `entry` of the @function topic table (entry 0
// for an entry out of range). The table is read from the resource module at
// first use; without it every entry is the general topic.
uint16_t HelpFunctionTopic(int entry);
// HelpFunctionTopicsLoad: reads the table from `module`; 0, or -1 when the
// module has no complete table (the table is then left as it was).
int HelpFunctionTopicsLoad(uintptr_t module);
