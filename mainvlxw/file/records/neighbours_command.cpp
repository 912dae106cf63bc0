// Stand-ins for the command engine's name-keyword word and prompt flag.
#include "filerec_neighbours.h"

uint16_t CommandNameKeywordWord = 0;
uint16_t CommandPromptFlag = 0;
