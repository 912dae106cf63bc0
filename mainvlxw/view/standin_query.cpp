// Least form of the outside-database layer's services.
#include "querydb.h"
#include "standin.h"

VLX_STANDIN(query) int32_t OutsideDatabaseService(uint16_t, void*) { return 0; }
