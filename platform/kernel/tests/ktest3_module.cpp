// Test module KTEST3: linked into the module test at build time, as the
// program links the container library.
#include <win/wintypes.h>

WINLAYER_API int KTest3Linked(void) { return 3; }
