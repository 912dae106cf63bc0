// The file layer's directories as the property service reads and sets
// them (kept apart: the shell's program directory text has the name of the
// file layer's routine).
#pragma once

#include <cstddef>

// PropDirDefault: the default directory text (D0), cut to size.
void PropDirDefault(char* out, size_t size);
// PropDirWorking: the working directory text (host service 260).
const char* PropDirWorking();
// PropDirSet: a new default directory; 0 or a message. Null or empty text
// sets the start-up directory, the built-in default.
int PropDirSet(const char* text);
