// Test doubles of the add-in host for the @function library's own tests,
// which link without the host: what the tests set in Doubles().
#include <cstring>

#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "lookup_doubles.h"
#include "mbcs.h"
#include "standin.h"
#include "valstack.h"

LookupDoubles& Doubles() {
  static LookupDoubles d;
  return d;
}

VLX_TEST_DOUBLE uint16_t AddinsEnabled = 0;

VLX_TEST_DOUBLE AddinRecord* AddinFindByName(const char* file) {
  if (file == nullptr || Doubles().addin == nullptr) return nullptr;
  return StrCompareNoCase(file, Doubles().addinFile.c_str()) == 0 ? Doubles().addin : nullptr;
}

VLX_TEST_DOUBLE AddinEntryHead* AddinCommandFind(const char* name) {
  static AddinEntryHead entry{};
  for (const std::string& c : Doubles().commands)
    if (name != nullptr && StrCompareNoCase(name, c.c_str()) == 0) return &entry;
  return nullptr;
}

// The host's slot of extended code 279, as the host answers it.
VLX_TEST_DOUBLE void AddinCallForward(int n) {
  VsDropMany(n);
  VsPushNa();
}

// The fixed slots without their tools' entries.
#define SLOT_DOUBLE(k) \
  VLX_TEST_DOUBLE void AddinSlotFunction##k(int n) { VsDropManyPushErr(n); }
SLOT_DOUBLE(1)
SLOT_DOUBLE(2)
SLOT_DOUBLE(3)
SLOT_DOUBLE(4)
SLOT_DOUBLE(5)
SLOT_DOUBLE(6)
SLOT_DOUBLE(7)
#undef SLOT_DOUBLE

// Without the property service no keyword names an application property.
VLX_TEST_DOUBLE int AppPropertyByKeyword() { return 0; }
