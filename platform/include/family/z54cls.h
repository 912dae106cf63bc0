// The class library Z54CLS: character sets and the conversion of texts
// between them and the program's multi-byte set. Bound by ordinal.
//
// A context stands for one side of a conversion and holds that side's set;
// the program's side has set 256 and a group byte (its native group). Texts
// are NUL-ended. Converting writes whole characters only and always ends the
// output with NUL within its capacity; a character the target set lacks
// becomes '?'; text that is broken in its own set (a lead byte without its
// second byte, a byte no character of the set starts with) fails.
//
// The program's set: bytes 32-127 and control bytes stand for themselves;
// bytes 128-255 are characters of the native group; a group byte g of
// kClsGroups followed by a byte of 128 or more is that byte of group g's set
// (2-byte groups), and groups 16-19 hold the double-byte sets as g, lead
// byte, second byte (a single high byte as g, g, byte).
#pragma once
#include <win/wintypes.h>

constexpr WORD kClsOrdStart = 4;       // () -> 0
constexpr WORD kClsOrdEnd = 5;         // () -> 0; frees every context and translation
constexpr WORD kClsOrdSetTable = 6;    // (WORD* count) -> const ClsSetInfo* (null when not started)
constexpr WORD kClsOrdContext = 8;     // (WORD side: 0 program, 1 file) -> ClsContext* (null on failure)
constexpr WORD kClsOrdAttach = 9;      // (ClsContext*, ClsTranslation* or null) -> 0 or an error
constexpr WORD kClsOrdSetGet = 15;     // (ClsContext*, int16_t* set, BYTE* group) -> 0 or an error
constexpr WORD kClsOrdSetSet = 19;     // (ClsContext*, int16_t set, BYTE group) -> 0 or an error
constexpr WORD kClsOrdBuild = 22;      // (const ClsSetInfo* table, WORD count, int16_t set, ClsContext* to,
                                       //  ClsTranslation** out) -> 0 or an error
constexpr WORD kClsOrdConvert = 36;    // (ClsContext* from, ClsContext* to, const char* text, char* out,
                                       //  WORD* capacity in, bytes written out) -> 0 or an error
constexpr WORD kClsOrdSearch = 41;     // (ClsContext*, const char* text, const char* pattern, WORD mode)
                                       //  -> the first match, null when none
constexpr WORD kClsOrdStep = 49;       // (ClsContext*, const char* at) -> the next character (at itself at the end)
constexpr WORD kClsOrdCharCount = 50;  // (ClsContext*, const char* text) -> characters
constexpr WORD kClsOrdByteSize = 51;   // (ClsContext*, const char* text, WORD* size) -> 0; size with the NUL

// Sets with fixed numbers.
constexpr int16_t kClsSetProgram = 256;   // the program's multi-byte set
constexpr int16_t kClsSetAnsi = 82;       // Windows-1252, the file side's default
constexpr int16_t kClsSetDos = -15;       // the DOS set: the file side's default once the caller made it ANSI
constexpr int16_t kClsSetDefault = -16;   // the file side's default set

// Search modes (ordinal 41): bit 0 whole characters only, bit 1 without
// regard to case.
constexpr WORD kClsSearchWhole = 1;
constexpr WORD kClsSearchNoCase = 2;

// Errors.
constexpr int16_t kClsErrNotStarted = 2;
constexpr int16_t kClsErrUnknownSet = 3;
constexpr int16_t kClsErrBroken = 4;     // the text is not valid in its set
constexpr int16_t kClsErrNoRoom = 5;     // the output did not fit; what fitted is there, NUL-ended
constexpr int16_t kClsErrArgument = 6;

struct ClsContext;
struct ClsTranslation;

#pragma pack(push, 1)
// One entry of the set table (ordinal 6).
struct ClsSetInfo {
  int16_t set;
  BYTE group;       // its group in the program's set (0: none)
  BYTE multiByte;   // 1 for the double-byte sets
  char name[24];    // NUL-ended
};
#pragma pack(pop)
static_assert(sizeof(ClsSetInfo) == 28, "set table entry layout");

using ClsStartFn = int16_t (*)();
using ClsEndFn = int16_t (*)();
using ClsSetTableFn = const ClsSetInfo* (*)(WORD* count);
using ClsContextFn = ClsContext* (*)(WORD side);
using ClsAttachFn = int16_t (*)(ClsContext* context, ClsTranslation* translation);
using ClsSetGetFn = int16_t (*)(ClsContext* context, int16_t* set, BYTE* group);
using ClsSetSetFn = int16_t (*)(ClsContext* context, int16_t set, BYTE group);
using ClsBuildFn = int16_t (*)(const ClsSetInfo* table, WORD count, int16_t set, ClsContext* to,
                               ClsTranslation** out);
using ClsConvertFn = int16_t (*)(ClsContext* from, ClsContext* to, const char* text, char* out, WORD* size);
using ClsSearchFn = const char* (*)(ClsContext* context, const char* text, const char* pattern, WORD mode);
using ClsStepFn = const char* (*)(ClsContext* context, const char* at);
using ClsCharCountFn = WORD (*)(ClsContext* context, const char* text);
using ClsByteSizeFn = int16_t (*)(ClsContext* context, const char* text, WORD* size);
