// The persistence module Q7WPRST of the version manager: reads and writes a
// worksheet file's version data, either in a property of the worksheet or
// in a shared file (".MX4") that several processes use at once.
//
// "PSMInit" (bound by name) fills the caller's table of 15 operations and
// points the caller's interface at it. Every operation answers 0 or one of
// the shared-file messages 3841-3867; handles are the module's own numbers.
//
// A shared file holds a header, the version data of one worksheet file (the
// object store's byte form) and an attachment: the worksheet itself, as the
// last shared save committed it. Every change is written to a temporary file
// in the same directory and renamed over the shared file in one step, so
// the shared file always holds a whole state; a lock file beside it (the
// same name with the extension ".MXL") is locked while a process reads or
// replaces it, so that a second process answers "in use" (3853) instead of
// meeting half a change. Each committed change raises the header's
// generation; a handle remembers the generation it read, so that another
// process's commit shows as new versions waiting (slot 13) and is brought
// in by a refresh (slot 12).
//
// Version data kept in the worksheet goes through the spreadsheet side's
// property of the file (Q7WSS, kSsOrdReadProperty / kSsOrdWriteProperty);
// without the spreadsheet side there is none to read (3844).
#pragma once
#include <vmcore/q7wobjs.h>
#include <win/wintypes.h>

#include <cstddef>

constexpr const char* kPrstModule = "Q7WPRST.DLL";
constexpr const char* kPrstInitName = "PSMInit";
constexpr const char* kPrstSharedExtension = ".MX4";
constexpr const char* kPrstLockExtension = ".MXL";

// Kinds of what a handle opens (the file-name classification's kinds).
constexpr WORD kPrstKindWorksheet = 1;
constexpr WORD kPrstKindShared = 2;
constexpr WORD kPrstKindSharedCopy = 3;
constexpr WORD kPrstOpenByName = 2;  // the open's mode: the name is the shared file's

// Results.
constexpr DWORD kPrstInvalidRange = 3841;
constexpr DWORD kPrstNoFile = 3842;
constexpr DWORD kPrstCannotCreate = 3843;
constexpr DWORD kPrstNoData = 3844;
constexpr DWORD kPrstCannotOpen = 3845;
constexpr DWORD kPrstCannotRead = 3846;
constexpr DWORD kPrstBadPath = 3847;
constexpr DWORD kPrstNoAttachment = 3848;
constexpr DWORD kPrstCorrupted = 3849;
constexpr DWORD kPrstAccessDenied = 3850;
constexpr DWORD kPrstWrongFormat = 3851;
constexpr DWORD kPrstNotShared = 3852;
constexpr DWORD kPrstInUse = 3853;
constexpr DWORD kPrstUnsupported = 3855;
constexpr DWORD kPrstDamaged = 3856;
constexpr DWORD kPrstDiskFull = 3859;
constexpr DWORD kPrstNoMemory = 3860;
constexpr DWORD kPrstDriveNotReady = 3862;
constexpr DWORD kPrstExists = 3864;
constexpr DWORD kPrstSaveFailed = 3867;

constexpr size_t kPrstMaxFile = 16u << 20;
constexpr size_t kPrstLocalNameBytes = 158;
constexpr size_t kPrstErrorTextBytes = 512;

#pragma pack(push, 1)
// The header at the start of a shared file.
struct Mx4Header {
  char magic[8];         // "VLXMX4\x1A\0"
  WORD format;           // kMx4Format
  WORD headerBytes;      // sizeof(Mx4Header)
  DWORD generation;      // raised by every committed change
  DWORD dataBytes;       // the version data that follows the header
  DWORD attachmentBytes; // the worksheet that follows the data
  DWORD check;           // a check sum of data and attachment (kMx4Check)
};
#pragma pack(pop)
static_assert(sizeof(Mx4Header) == 28, "shared file header");
constexpr char kMx4Magic[8] = {'V', 'L', 'X', 'M', 'X', '4', 0x1A, 0};
constexpr WORD kMx4Format = 1;

// The check sum: FNV-1a over the bytes after the header.
inline DWORD Mx4Check(const void* p, size_t n, DWORD h = 2166136261u) {
  const BYTE* b = static_cast<const BYTE*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  return h;
}

// The operations, by slot.
using PrstReservedFn = DWORD (*)();
using PrstOpenFn = DWORD (*)(const char* name, WORD mode, WORD, WORD, WORD, ObjsFile* file, DWORD* handle);
using PrstCloseFn = DWORD (*)(DWORD handle);
using PrstDetachFn = DWORD (*)(DWORD handle);
using PrstFreeFn = DWORD (*)(DWORD* handle);
using PrstWriteFn = DWORD (*)(DWORD handle, WORD, WORD, WORD, ObjsFile* file, WORD, WORD, WORD);
using PrstCreateFn = DWORD (*)(const char* name, WORD kind, WORD, WORD, WORD, ObjsFile* file, DWORD* handle);
using PrstReadFn = DWORD (*)(DWORD* handle, WORD, ObjsFile* file, WORD, WORD, WORD);
using PrstCommitFn = DWORD (*)(DWORD handle, ObjsFile* file, const char* localCopy);
using PrstLocalNameFn = DWORD (*)(DWORD handle, ObjsFile* file, char* buffer158);
using PrstRefreshFn = DWORD (*)(DWORD handle, ObjsFile* file, WORD, WORD, WORD);
using PrstNewVersionsFn = DWORD (*)(DWORD handle, WORD* waiting);
using PrstErrorTextFn = DWORD (*)(DWORD handle, DWORD code, char* buffer, WORD size);

// The table "PSMInit" fills: 15 operations in slot order.
struct PrstInterface {
  PrstReservedFn slot0;
  PrstReservedFn slot1;
  PrstOpenFn open;            // 2
  PrstCloseFn close;          // 3
  PrstReservedFn slot4;
  PrstDetachFn detach;        // 5
  PrstFreeFn free;            // 6
  PrstWriteFn write;          // 7
  PrstCreateFn create;        // 8
  PrstReadFn read;            // 9
  PrstCommitFn commit;        // 10
  PrstLocalNameFn localName;  // 11
  PrstRefreshFn refresh;      // 12
  PrstNewVersionsFn waiting;  // 13
  PrstErrorTextFn errorText;  // 14
};
static_assert(sizeof(PrstInterface) == 15 * sizeof(void*), "15 operations");

// PSMInit: fills *table and sets *interface to it; 0, or 3855 for nulls.
using PrstInitFn = DWORD (*)(PrstInterface** interface, PrstInterface* table);

// Test hook (by name "PrstTestFail"): the next `count` file operations of
// kind `op` fail with the DOS error `dosError` (0 turns them all off).
constexpr WORD kPrstFailOpen = 1;
constexpr WORD kPrstFailRead = 2;
constexpr WORD kPrstFailWrite = 3;   // a write that fails
constexpr WORD kPrstFailFull = 4;    // a write that stops short: the disk is full
constexpr WORD kPrstFailCommit = 5;  // the rename over the shared file
using PrstTestFailFn = void (*)(WORD op, WORD dosError, WORD count);
