// Stand-ins for the command engine's name-keyword word and prompt flag.
#include "filerec_neighbours.h"

FILEREC_STANDIN uint16_t CommandNameKeywordWord = 0;
FILEREC_STANDIN uint16_t CommandPromptFlag = 0;
