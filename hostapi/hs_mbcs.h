// Host-service numbers of the multi-byte character and string services.
#pragma once

#include <cstdint>

// These are plain 16-bit constants at global scope, set apart by their kHs prefix instead of the
// hs namespace. No two names share a number, and the values rise down the list with gaps, so a
// number cannot be worked out from its neighbour.
constexpr uint16_t kHsMbcsToCharset = 3;
constexpr uint16_t kHsCharsetToMbcs = 4;
constexpr uint16_t kHsTextNativeToMbcs = 17;
constexpr uint16_t kHsTextMbcsToNative = 18;
constexpr uint16_t kHsXlatTableCurrent2 = 19;
constexpr uint16_t kHsCharByteLen = 22;
constexpr uint16_t kHsStrFind = 26;
constexpr uint16_t kHsStrFindNoCase = 27;
constexpr uint16_t kHsStrCaseMap = 28;
constexpr uint16_t kHsCharSkip = 29;
constexpr uint16_t kHsCharBack = 30;
constexpr uint16_t kHsCharDelete = 31;
constexpr uint16_t kHsStrSize = 32;
constexpr uint16_t kHsStrCharCount = 33;
constexpr uint16_t kHsStrCompareNoCase = 34;
constexpr uint16_t kHsStrPrefixNoCase = 35;
constexpr uint16_t kHsSkipBlanks = 36;
constexpr uint16_t kHsSkipNonBlanks = 37;
constexpr uint16_t kHsXlatTableCurrent = 38;
constexpr uint16_t kHsTextConvertCharset = 39;
constexpr uint16_t kHsTextMbcsToAnsi = 378;
constexpr uint16_t kHsTextAnsiToMbcs = 379;
constexpr uint16_t kHsGroupTextConvert = 388;
constexpr uint16_t kHsNativeGroup = 389;
constexpr uint16_t kHsStrAppendAt = 584;
constexpr uint16_t kHsXlatTableRefresh = 585;
constexpr uint16_t kHsStrPrefixCase = 586;
constexpr uint16_t kHsCharClassTest = 926;
constexpr uint16_t kHsStrHasCharNoCase = 927;
constexpr uint16_t kHsCharCodeUpper = 928;
constexpr uint16_t kHsCharReadNext = 929;
constexpr uint16_t kHsNextCharUpper = 930;
constexpr uint16_t kHsCharInsert = 931;
constexpr uint16_t kHsCharReplace = 932;
constexpr uint16_t kHsCharFind = 933;
constexpr uint16_t kHsCharAt = 934;
constexpr uint16_t kHsCharPutEnd = 935;
// Not the neighbour of kHsCharClassTest, which is 926: the two are separate slots 27 apart, and
// neither number can stand in for the other.
constexpr uint16_t kHsCharClassTest2 = 953;
constexpr uint16_t kHsCharCaseMap = 954;
constexpr uint16_t kHsCharFindCaseless = 1089;
constexpr uint16_t kHsCharFindLast = 1090;
constexpr uint16_t kHsCharAlignBack = 1091;
constexpr uint16_t kHsStrCompare = 1092;
constexpr uint16_t kHsStrCompareCollated = 1093;
constexpr uint16_t kHsStrCompareWildcard = 1094;
constexpr uint16_t kHsCharBefore = 1095;
// The step here is two: 1096 has no name in this list, so counting on from kHsCharBefore would
// give the wrong slot.
constexpr uint16_t kHsCharFindLastCaseless = 1097;
