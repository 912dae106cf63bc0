// The item under the cursor of a typed entry, and the absolute forms of a
// reference that F4 cycles through (the edit field and the edit line's
// reference key share them).
#pragma once

// Kinds of ItemAtCursor.
constexpr int kItemNone = 0, kItemFunction = 1, kItemKeyword = 2, kItemReference = 4;

// EntryItemSeparator: the characters between the items of a value entry
// (operators, parentheses, the argument separator unless it is '.').
bool EntryItemSeparator(char c);
// EntryTextIsValue: the text starts a value (not a label).
bool EntryTextIsValue(const char* text);
// ItemAtCursor: the item of `text` that holds the cursor (an @function name
// without its '@', a macro keyword in braces of a label, or a reference or
// name); its start and length. With `backOverOperators` (F4) the cursor
// first moves back over operators, so that F4 after "B2+" finds B2.
int ItemAtCursor(const char* text, int cursor, bool backOverOperators, int* start, int* length);
// ReferenceTextCycle: the next absolute form of a reference text ("A1",
// "$A$1", "A$1", "$A1", then "A1" again; a range follows its first corner;
// sheet and file parts are kept): its length in `out`, or -1 when the text
// is no reference or the result does not fit.
int ReferenceTextCycle(const char* reference, int length, char* out, int size);
