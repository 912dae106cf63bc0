// Least forms of services of the print layer that it does not give yet: each
// answers as its absence would.
#include "cellstore.h"
#include "linksvc.h"
#include "refs_neighbours.h"
#include "refs_standin.h"
#include "valstack.h"
#include "standin.h"

VLX_STANDIN(print) void FormatDateTemplatesDrop() {}

VLX_STANDIN(print) void FormatTimeTemplatesDrop() {}

VLX_STANDIN(print) void FormatCurrencyListed(int) {}
