// The file layer's step of the program's shutdown, apart from the file
// layer's other headers so that the shell can call it.
#pragma once

// FilesCloseAll: every open file record freed, no file left and the ids
// start again (a program started again in the same process begins with no
// file).
void FilesCloseAll();
