// Readers of what the add-in manager takes from outside: the head of an
// add-in file and the values of the settings file's [AUTOLOAD ADDINS]
// section. Neither trusts its input for a length.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kAddinHeadSize = 4;

enum class AddinHead { kUnknown, kHostModuleStub, kInterface, kNothing };

// AddinHeadKind: "LO" a host-module stub, "MZ" an executable library of the
// add-in interface, "00" nothing to load; anything else, or fewer than two
// bytes, unknown.
AddinHead AddinHeadKind(const uint8_t* head, size_t n);

constexpr int kAutoloadPathSize = 160;

struct AutoloadEntry {
  char path[kAutoloadPathSize];   // directory + file name
  bool open;                      // the second field is 1
  uint16_t keySlot;               // the third field's low three bits
};

// AutoloadParse: one key and its value ("directory,open,slot", fields split
// at commas and blanks). The directory ".\" is the program directory, an
// empty one the add-in directory; a key without a dot gets "." and the
// add-in extension. False when the path does not fit.
bool AutoloadParse(const char* key, const char* value, const char* extension, const char* programDir,
                   const char* addinDir, AutoloadEntry* out);
