// Driver and library binding: libraries that the program calls through a
// fixed set of numbered entries, bound by ordinal into an operations record.
//
// Every load and unload raises an event (480, 488), so that an add-in may
// supply or replace a library. Libraries are taken only from the program
// directory, the personal directory, or a path the caller names; the
// country driver's name from the settings file is a plain module name.
#pragma once

#include <cstdint>

#include <win/kernel.h>

constexpr int kDllOpsMax = 28;        // the display layer's record is the largest
constexpr int kCountryEntries = 18;
constexpr int kModuleNameMax = 8;

// DllOps: entry i (1 to count) is ordinal i, kept in entry[i - 1].
struct DllOps {
  uint16_t count;
  FARPROC entry[kDllOpsMax];
  HINSTANCE module;   // 0 until loaded
};

// The argument blocks of events 480 (before and after) and 488.
struct DllBindEventArgs {
  DllOps* ops;
  const char* name;
  uint16_t zero;
};
struct DllUnbindEventArgs {
  DllOps* ops;
  uint16_t zero;
};

// Driver table entry: settings section and default module name.
struct DriverEntry {
  char section[9];
  char module[9];
};
constexpr int kDriverCountry = 1;

// Records known by kind (DriverOpsAddress).
enum : int { kOpsDisplay = 1, kOpsCountry = 3, kOpsKeyboard = 5 };

// All binding routines answer 0, 9218 (too little memory), 9222 (the library
// or one of its entries is missing, or the name is not acceptable) or the
// answer of a hook. A failure leaves the entries bound so far and the module
// handle in the record; DllUnbind frees it.

// DllBindByName: binds program directory + name + ".DLL". The name must be a
// plain module name (1 to 8 characters, no path, drive or extension).
// Host service 212.
int DllBindByName(DllOps* ops, const char* name);
// DllBindFound: the name (".DLL" added when it has no extension; no path)
// from the personal directory, else the program directory. Host service 5.
int DllBindFound(DllOps* ops, const char* name);
// DllBindAsNamed: the name (".DLL" added when it has no extension) as given:
// a bare name from the program directory, a path from where it names.
// Host service 25.
int DllBindAsNamed(DllOps* ops, const char* name);
// DllUnbind: frees the library (entries are left as they were). Host service 6.
int DllUnbind(DllOps* ops);

// DriverEntryAt: driver table entry n (1: the country driver), null beyond.
const DriverEntry* DriverEntryAt(int n);
// LoadDriver: binds the module named by key "DRIVER" of entry n's section
// (cut to 8 characters; the entry's default module when missing).
int LoadDriver(DllOps* ops, int n);
// DriverOpsAddress: the record of a kind (1, 3, 5); null for other kinds or
// a kind whose layer has not registered its record. Host service 211.
DllOps* DriverOpsAddress(int kind);
// DriverOpsRegister: the display (1) and keyboard (5) layers register their
// built-in records.
void DriverOpsRegister(int kind, DllOps* ops);

// CountryDriverBind: loads the country driver (LoadDriver entry 1) and hands
// its entries to the character services (CountrySetDriver). Answers 0 or the
// binding's message; on failure the character services stay without driver.
int CountryDriverBind();
// CountryDriverUnbind: removes the driver from the character services and
// frees the library.
int CountryDriverUnbind();

// The country driver's ordinals are in country.h, beside its record.

// CountryKeyboardTable: entry 18's table of the bound driver, null when none.
const void* CountryKeyboardTable();
