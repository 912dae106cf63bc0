// The macro reader's tests link without the add-in host: add-ins stay off.
#include "addinhost.h"
#include "standin.h"

VLX_TEST_DOUBLE uint16_t AddinsEnabled = 0;
