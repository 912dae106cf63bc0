// Test module KTEST2: no ordinal table, one named entry.
#include <win/wintypes.h>

WINLAYER_API int KTest2Named(void) { return 2; }
