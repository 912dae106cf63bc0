// The macro reader's tests link without the add-in host: add-ins stay off
// and no add-in registers a macro command.
#include "addinentry.h"
#include "addinhost.h"
#include "standin.h"
#include "valstack.h"
#include "viewkeys.h"

VLX_TEST_DOUBLE uint16_t AddinsEnabled = 0;
VLX_TEST_DOUBLE AddinEntryHead* AddinCommandFind(const char*) { return nullptr; }
VLX_TEST_DOUBLE int AddinCommandCall(int count, AddinEntryHead*) {
  VsDropMany(count);
  return 9292;
}

// No add-in holds a key slot: the keys of key-name keywords 53 to 55 are not
// available.
VLX_TEST_DOUBLE int KeyNameAvailable(uint16_t) { return 0; }
