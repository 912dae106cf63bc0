// Stand-ins for services of the application shell not built yet.
#include "error.h"
#include "filerec_neighbours.h"

const void* EngineScratchPointer = nullptr;

void MessageBoxError(uint16_t message) { ShowMessageDialog(message); }
