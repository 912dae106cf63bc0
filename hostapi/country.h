// The country driver as the character services see it.
//
// The driver is a library of the product family bound by ordinal at start-up
// (18 entries). Whoever binds it fills a CountryDriver with its entries by
// role and installs it with CountrySetDriver; the character services (mbcs.h)
// then delegate case mapping beyond ASCII, classes beyond ASCII, collation,
// wildcard matching and code-page conversion to it. With no driver installed
// every service applies the ASCII rules and plain copies.
#pragma once

#include <cstddef>
#include <cstdint>

// The country driver's ordinals.
enum : uint16_t {
  kCtyRecord = 1,          // () -> const CountryRecord*
  kCtyNativeTable = 2,     // (uint32_t) -> const void*
  kCtyTableE = 3,          // () -> const void*
  kCtyTableF = 4,          // () -> const void*
  kCtyClassTest = 5,       // (mask, code) -> uint16_t
  kCtyCaseMap = 6,         // (code, mode) -> uint16_t
  kCtyCollate = 7,         // (s1, s2, mode) -> int16_t
  kCtyWildcard = 8,        // (pattern, text) -> int16_t
  kCtyIntoMbcs = 9,        // (table, src, dst, size) -> int16_t
  kCtyOutOfMbcs = 10,      // (table, src, dst, size) -> int16_t
  kCtyNumberText = 11,     // (selector, src, dst, size) -> int16_t
  kCtyAnsiTable = 12,      // () -> const void*
  kCtyVersion = 13,        // () -> uint16_t
  kCtyReserved14 = 14,     // 14-16: () -> 0
  kCtyReserved15 = 15,
  kCtyReserved16 = 16,
  kCtySecondNative = 17,   // (uint32_t) -> const void*
  kCtyKeyboardTable = 18,  // () -> const uint8_t* (256 bytes)
};

#pragma pack(push, 1)
// The driver's country record (its information record), as entry 1 answers
// it. Only the fields named here are read by the program; the rest is the
// driver's own.
struct CountryRecord {
  uint16_t countryCode;         // 0: country code (as WIN.INI iCountry)
  uint16_t reserved2;
  uint8_t dateFormat;           // 4
  uint8_t reserved5;
  uint8_t timeFormat;           // 6
  uint8_t reserved7;
  uint8_t punctuation;          // 8
  uint8_t reserved9;
  uint16_t currencyPlacement;   // 10: nonzero when the symbol precedes numbers
  uint16_t nativeGroup;         // 12: low byte the QMBCS group stored without group bytes
  char currencySymbol[16];      // 14: NUL-terminated
  uint8_t leadBytes[10];        // 30: up to five (first, last) pairs, 0-ended
  uint16_t reserved40;
  uint8_t displayByte;          // 42: handed to the display layer
  uint8_t reserved43;
};
#pragma pack(pop)
static_assert(sizeof(CountryRecord) == 44);
static_assert(offsetof(CountryRecord, currencySymbol) == 14);
static_assert(offsetof(CountryRecord, leadBytes) == 30);
static_assert(offsetof(CountryRecord, displayByte) == 42);

// The entries the program calls, by role. A null member means the driver
// lacks that entry: the service then behaves as without a driver (a null
// table getter gives a null table). Text arguments are NUL-terminated;
// sizes are destination sizes in bytes, terminator included.
struct CountryDriver {
  const CountryRecord* record;   // entry 1's answer; null when none

  // Class test: nonzero when the character (a 1- or 2-byte code) has a
  // class bit of the mask (bits as CharClassTest).
  uint16_t (*classTest)(uint16_t mask, uint16_t code);
  // Case mapping of a 1- or 2-byte code; mode 1 upper, 2 lower, with bit 3
  // as the caller gave it (9 = upper for comparisons); 4 and 8 the driver's.
  uint16_t (*caseMap)(uint16_t code, uint16_t mode);
  // Collating comparison: -1, 0 or 1.
  int16_t (*collate)(const char* s1, const char* s2, uint16_t mode);
  // Wildcard match of the text against the pattern: nonzero when it matches.
  int16_t (*wildcard)(const char* pattern, const char* text);
  // Conversion into and out of QMBCS through a translation table: 1 when
  // complete, 0 when the destination was too small (what fits is then
  // written and terminated).
  int16_t (*intoMbcs)(const void* table, const char* src, char* dst, uint16_t size);
  int16_t (*outOfMbcs)(const void* table, const char* src, char* dst, uint16_t size);
  // Number-text conversion (selectors 5 to 7): same result convention.
  int16_t (*numberText)(uint16_t selector, const char* src, char* dst, uint16_t size);

  // Table getters, asked when the driver is installed. The first two take
  // the value kept below; XlatTableRefresh asks the first one again.
  const void* (*nativeTable)(uint32_t arg);
  const void* (*secondNativeTable)(uint32_t arg);
  const void* (*tableE)();
  const void* (*tableF)();
  const void* (*ansiTable)();
  uint32_t nativeTableArg;
  uint32_t secondNativeTableArg;
};

// CountrySetDriver: installs the driver (null removes it). The pointer is
// kept, not copied, and must stay valid until replaced. Copies the lead-byte
// table and native group from the record and asks the table getters once.
// Can't fail.
void CountrySetDriver(const CountryDriver* driver);
// CountryDriverCurrent: the installed driver, null when none (the driver-
// bound flag of the character services).
const CountryDriver* CountryDriverCurrent();
