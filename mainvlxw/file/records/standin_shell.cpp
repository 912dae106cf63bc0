// Stand-ins for services of the application shell not built yet.
#include "error.h"
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(shell) const void* g_engineScratchPointer = nullptr;

VLX_STANDIN(shell) void MessageBoxError(uint16_t message) { ShowMessageDialog(message); }
