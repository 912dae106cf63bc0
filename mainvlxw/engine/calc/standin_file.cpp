// Least forms of services of the file layer that it does not give yet: each
// answers as its absence would.
#include "calc_deps.h"
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(file) void FileNameListsWalk(RefRecordVisitFn) {}
VLX_STANDIN(file) int FileNeedsRecalc() { return 0; }
