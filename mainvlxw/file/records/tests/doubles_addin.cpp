// The file layer's tests link without the add-in host: a file carries no
// add-in records.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_TEST_DOUBLE int AddinRecordsWrite(FileHandleRec*, WksRecordWriter, uint16_t) { return 0; }
