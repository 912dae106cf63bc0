// Sheet names continued as a series from a neighbouring sheet's name, as
// fill by example continues a label: items of the built-in name lists
// (months, weekdays, quarters), single letters, and names with a number.
#pragma once

// SheetNamesByExample: count sheets stepping from the named sheet (direction
// 1 the sheets after it, -1 those before it) are named by continuing its
// name, cut to 15 characters; a name that takes no series names none, and
// a name another sheet of the file has already is left out. 0 or 9218.
int SheetNamesByExample(const char* name, int sheet, int direction, int count);
