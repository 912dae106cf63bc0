// The spreadsheet side Q7WSS of the version manager's core, bound by
// ordinal (see the rest of this header below the property entries).
#pragma once
#include <win/wintypes.h>

#include <string>

// A worksheet file's property that holds its version data.
constexpr const char* kSsVersionProperty = "CR3 Property";
constexpr WORD kSsOrdReadProperty = 600;   // (file name, property, out bytes) -> 0, 3844 none
constexpr WORD kSsOrdWriteProperty = 601;  // (file name, property, bytes, size) -> 0 or an error
using SsReadPropertyFn = DWORD (*)(const char* file, const char* property, std::string* out);
using SsWritePropertyFn = DWORD (*)(const char* file, const char* property, const void* bytes, DWORD size);
