// The ANSI character set (Windows-1252) as the kernel half uses it inside:
// case mapping, character classes and the collation of lstrcmp/lstrcmpi.
// Internal to winkernel.
#pragma once

#include <cstdint>
#include <string_view>

namespace kansi {

unsigned char Upper(unsigned char c);
unsigned char Lower(unsigned char c);
bool IsAlpha(unsigned char c);
bool IsUpper(unsigned char c);
bool IsLower(unsigned char c);

// Equality without regard to case, as profile sections and atoms compare.
bool EqualNoCase(std::string_view a, std::string_view b);

// Collation of Windows' string comparison: letters by their base letter
// (accents and case set only ties), punctuation before digits before
// letters. Lower case sorts before upper case when `ignoreCase` is false.
// Returns -1, 0 or 1.
int Collate(const unsigned char* a, const unsigned char* b, bool ignoreCase);

}  // namespace kansi
