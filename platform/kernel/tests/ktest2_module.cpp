// Test module KTEST2: no ordinal table, one named entry.
#include <win/wintypes.h>

extern "C" WINLAYER_API int KTest2Named(void) { return 2; }
