// Without the format layer nothing is ended or written at shutdown.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

// Formatting and printing.
VLX_STANDIN(format) void FormattingEnd() {}

VLX_STANDIN(format) void CurrencySymbolsWrite() {}
