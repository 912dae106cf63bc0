// The output device layer asks for the printer's language by this name.
#include "printdev.h"
#include "printer.h"

int PrinterLanguageOf(HDC dc) { return PrinterLanguageGet(dc); }
