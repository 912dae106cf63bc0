// The string library Q7WLSTR of the version manager's core, bound by
// ordinal. Texts end in a zero byte; byte counts are 16-bit.
#pragma once
#include <win/wintypes.h>

constexpr WORD kLstrOrdCompareBytes = 3;   // (a, b, n) -> 0 equal, <0 / >0 as the first byte that differs
constexpr WORD kLstrOrdCopyBytes = 4;      // (destination, source, n) -> destination; the areas may overlap
constexpr WORD kLstrOrdFill = 6;           // (destination, byte, n) -> destination
constexpr WORD kLstrOrdCompareText = 7;    // (a, b) -> 0 equal without regard to case (Windows character set)
constexpr WORD kLstrOrdCopyText = 8;       // (destination, source) -> destination
constexpr WORD kLstrOrdLength = 9;         // (text) -> its length
constexpr WORD kLstrOrdCopyAtMost = 11;    // (destination, source, n) -> destination: at most n characters, then a zero
constexpr WORD kLstrOrdAppend = 12;        // (destination, source) -> destination

using LstrCompareBytesFn = int (*)(const void* a, const void* b, WORD n);
using LstrCopyBytesFn = void* (*)(void* destination, const void* source, WORD n);
using LstrFillFn = void* (*)(void* destination, BYTE value, WORD n);
using LstrCompareTextFn = int (*)(const char* a, const char* b);
using LstrCopyTextFn = char* (*)(char* destination, const char* source);
using LstrLengthFn = WORD (*)(const char* text);
using LstrCopyAtMostFn = char* (*)(char* destination, const char* source, WORD n);
using LstrAppendFn = char* (*)(char* destination, const char* source);
