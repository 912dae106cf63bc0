// Stand-ins for services of the application shell not built yet.
#include "error.h"
#include "filerec_neighbours.h"

FILEREC_STANDIN const void* EngineScratchPointer = nullptr;

FILEREC_STANDIN void MessageBoxError(uint16_t message) { ShowMessageDialog(message); }
