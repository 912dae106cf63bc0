// Stand-in for the add-in host: no add-in records until it exists.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinRecordsWrite(FileHandleRec*, WksRecordWriter, uint16_t) { return 0; }
