// The user name service ZKVUNMG1: the user's name, which is the alias the
// user chose or else the login name. Bound by entry name.
#pragma once
#include <win/wintypes.h>

// Entry names.
#define UNS_ENTRY_INIT "UNSInit"
#define UNS_ENTRY_GET_USER_NAME "UNSGetUserName"
#define UNS_ENTRY_SET_ALIAS_NAME "UNSSetAliasName"
#define UNS_ENTRY_TERM "UNSTerm"

constexpr int kUnsInitSize = 138;     // the record UNSInit fills
constexpr int kUnsNameSize = 257;     // the buffer UNSGetUserName fills
constexpr int kUnsNameFlagAt = 255;   // the word that says which character set the name is in
constexpr int kUnsAliasMax = 128;     // bytes of an alias, without the terminator
constexpr int kUnsTermSize = 8;

// Answers of the entries: 0 success, else one of these.
constexpr int16_t kUnsBadArgument = 1;   // null buffer, or an alias that is too long or holds control bytes
constexpr int16_t kUnsWriteFailed = 2;   // the alias file cannot be written
constexpr int16_t kUnsNoName = 3;        // no alias and no login name to be found

#pragma pack(push, 1)
// What UNSInit writes into its 138 bytes.
struct UnsInitRecord {
  WORD size;           // 138
  WORD version;        // 1
  WORD hasAlias;       // 1 when an alias is kept
  char service[32];    // "User Name Service", NUL-ended
  BYTE reserved[100];
};
#pragma pack(pop)
static_assert(sizeof(UnsInitRecord) == kUnsInitSize, "UNSInit record layout");

using UnsInitFn = int16_t (*)(void* record138);
// Fills the 257 bytes: the name in the Windows character set, NUL-ended
// within bytes 0-254, and the word at byte 255 = 0.
using UnsGetUserNameFn = int16_t (*)(char* buffer257);
// Keeps `alias` (at most 128 bytes; an empty text forgets the alias) in the
// user's alias file.
using UnsSetAliasNameFn = int16_t (*)(const char* alias);
using UnsTermFn = int16_t (*)(void* record8);

// The alias file "UNSALIAS.DAT" in the Windows directory (one per user):
//   0   8  "ZKVALIAS"
//   8   2  version, 1
//   10  2  n, the alias's length (1-128)
//   12  n  the alias, no terminator, no bytes below 32
//   12+n 4 the checksum of the alias (FNV-1a, 32 bits)
// A file that is not exactly so is ignored: the login name answers.
#define UNS_ALIAS_FILE "UNSALIAS.DAT"
