// Least forms of the display layer's services that the print engine calls
// until the display builds them: a header text is never a cell reference.
#include "dispsvc.h"
#include "standin.h"

VLX_STANDIN(view) const char* CellTextReference(const char* text) { return text; }
