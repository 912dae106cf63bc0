// The translators of other programs' files are not there: a probe finds
// no translator and a step of one fails.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(import) int XlTranslatorProbe(FileHandleRec*, void*, int16_t*) { return 9385; }

VLX_STANDIN(import) void XlTranslatorExit() {}

VLX_STANDIN(import) int XlTranslatorReadStep(const uint8_t*) { return 9236; }

VLX_STANDIN(import) int PropLibProbe(FileHandleRec*) { return 9222; }

VLX_STANDIN(import) int PropLibReadStep(const uint8_t*) { return 9236; }

VLX_STANDIN(import) int PropLibTempDataToMemory() { return 5; }

VLX_STANDIN(import) int PropLibExit() { return 5; }
