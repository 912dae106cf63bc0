// Where the shell's chart record services are not linked no drawn object
// is told to refresh.
#include "chartsvc.h"
#include "standin.h"

VLX_STANDIN(shell) void FilesGraphObjectsNotify() {}
