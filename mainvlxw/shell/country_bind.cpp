// The installed country driver and what the character services take from it.
#include <cstring>

#include "country.h"
#include "mbcs_internal.h"

namespace mbcs {

State& St() {
  static State s;
  return s;
}

}  // namespace mbcs

void CountrySetDriver(const CountryDriver* driver) {
  mbcs::State& s = mbcs::St();
  s.driver = driver;
  std::memset(s.lead, 0, sizeof s.lead);
  s.nativeGroup = 0;
  s.tableNative = s.tableSecond = s.tableE = s.tableF = s.tableAnsi = nullptr;
  if (driver == nullptr) return;
  if (driver->record != nullptr) {
    std::memcpy(s.lead, driver->record->leadBytes, sizeof s.lead);
    s.nativeGroup = uint8_t(driver->record->nativeGroup & 0xFF);
  }
  if (driver->nativeTable != nullptr) s.tableNative = driver->nativeTable(driver->nativeTableArg);
  if (driver->secondNativeTable != nullptr) s.tableSecond = driver->secondNativeTable(driver->secondNativeTableArg);
  if (driver->tableE != nullptr) s.tableE = driver->tableE();
  if (driver->tableF != nullptr) s.tableF = driver->tableF();
  if (driver->ansiTable != nullptr) s.tableAnsi = driver->ansiTable();
}

const CountryDriver* CountryDriverCurrent() { return mbcs::St().driver; }
