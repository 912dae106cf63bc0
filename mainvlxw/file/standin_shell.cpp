// Where the shell's chart and print record services are not linked a file
// gets neither record.
#include "chartsvc.h"
#include "printset.h"
#include "standin.h"

VLX_STANDIN(shell) int GraphRecordCreate(int16_t) { return 0; }
VLX_STANDIN(shell) int PrintRecordCreate(int16_t) { return 0; }
