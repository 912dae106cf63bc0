// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "exchange.h"
#include "links.h"
#include "standin.h"

VLX_TEST_DOUBLE void ExchangeReleaseFile(int) {}

// Without the link tables a read skips the link records.
VLX_TEST_DOUBLE int LinkRecordRead(const uint8_t*, uint16_t) { return 0; }
VLX_TEST_DOUBLE void LinksAfterLoad(int16_t) {}
VLX_TEST_DOUBLE void LinksAfterFileOperation() {}

// Without the OLE server no file becomes one of its documents.
VLX_TEST_DOUBLE void OleDocRegister(int16_t) {}
