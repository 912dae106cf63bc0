// Stand-ins for services of the application shell not built yet.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(shell) const void* g_engineScratchPointer = nullptr;
