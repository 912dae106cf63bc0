// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// there is no service table to take a number.
#include "hostgate.h"
#include "standin.h"

VLX_TEST_DOUBLE int HostServiceRegister(uint16_t, HostServiceRoutine) { return 1; }
