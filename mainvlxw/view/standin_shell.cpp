// Least form of the program palette: the program keeps none.
#include "shell.h"
#include "standin.h"

VLX_STANDIN(shell) HPALETTE ProgramPalette(int) { return 0; }
