// Least forms of the worksheet engine's services for a new file record,
// until the engine gives them: the file's style block is left as created.
#include "file_neighbours.h"
#include "standin.h"

VLX_STANDIN(engine) int FileStylesInit(OpenFileRec*) { return 0; }
