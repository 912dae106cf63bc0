// Stand-ins for the command engine's name-keyword word and prompt flag.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(command) uint16_t g_commandNameKeywordWord = 0;
VLX_STANDIN(command) uint16_t g_commandPromptFlag = 0;
