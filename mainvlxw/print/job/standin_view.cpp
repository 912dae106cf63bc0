// Least forms of the display layer's services that the print engine calls
// until the display builds them: a header text is never a cell reference,
// and without the control panel's prompt a text prompt is cancelled.
#include "dispsvc.h"
#include "prompt.h"
#include "standin.h"

VLX_STANDIN(view) const char* CellTextReference(const char* text) { return text; }
VLX_STANDIN(view) char* PromptText(const char*, char*, uint16_t, const char*) { return nullptr; }
