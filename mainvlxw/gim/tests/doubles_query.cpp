// Test doubles of the query layer's services, which sits above this
// library: its own tests link without it. The program links the owner.
#include "queryui.h"
#include "standin.h"

VLX_TEST_DOUBLE void DataQueryAssistantStart() {}
