// Stand-in for the add-in host: no add-in records until it exists.
#include "filerec_neighbours.h"

FILEREC_STANDIN int AddinRecordsWrite(FileHandleRec*, WksRecordWriter, uint16_t) { return 0; }
