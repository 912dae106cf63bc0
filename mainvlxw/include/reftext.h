// The separators of a typed entry's items, and the absolute forms of a
// reference that F4 cycles through (the edit field and the edit line's
// reference key share them; the item itself comes from the help-context
// scanner).
#pragma once

#include "helpscan.h"

// EntryItemSeparator: the characters between the items of a value entry
// (operators, parentheses, the argument separator unless it is '.').
bool EntryItemSeparator(char c);
// EntryTextIsValue: the text starts a value (not a label).
bool EntryTextIsValue(const char* text);
// ReferenceTextCycle: the next absolute form of a reference text ("A1",
// "$A$1", "A$1", "$A1", then "A1" again; a range follows its first corner;
// sheet and file parts are kept): its length in `out`, or -1 when the text
// is no reference or the result does not fit.
int ReferenceTextCycle(const char* reference, int length, char* out, int size);
