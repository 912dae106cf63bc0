// Stand-in for the add-in host: no add-in records until it exists.
#include "filerec_neighbours.h"

int AddinRecordsWrite(FileHandleRec*, WksRecordWriter, uint16_t) { return 0; }
