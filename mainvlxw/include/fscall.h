// File-system call layer: every disk operation of the file layer goes
// through these calls. They follow the OS/2 1.x style of argument order,
// record layouts, open flags and error numbers, and are carried out with the
// DOS services of the Windows layer.
//
// Every call answers a 16-bit error number, 0 for success: DOS's extended
// error of the failing service (or the service's own code when the extended
// error is 1), or one of the layer's own numbers below. Nothing is shown.
// The layer keeps one DOS find area; only one directory search runs at a
// time, and search handles are accepted and ignored.
#pragma once

#include <cstdint>

namespace fs {
constexpr uint16_t kErrVolume = 1;         // volume information: bad level, short buffer, invalid drive
constexpr uint16_t kErrNotFound = 2;       // path search found nothing
constexpr uint16_t kErrPhantomDrive = 15;  // the single floppy stands for the other letter
constexpr uint16_t kErrBadParameter = 87;
constexpr uint16_t kErrOpenRefused = 110;  // the open flags forbid this case
constexpr uint16_t kErrBadLevel = 124;

// Open flags: bits 0-3 action when the file exists, bits 4-7 when it does not.
constexpr uint16_t kExistFail = 0x00, kExistOpen = 0x01, kExistReplace = 0x02;
constexpr uint16_t kMissingFail = 0x00, kMissingCreate = 0x10;
// Open modes the file layer uses.
constexpr uint16_t kModeReadDenyNone = 0x20C0;
constexpr uint16_t kModeRwDenyWrite = 0x20A2;
constexpr uint16_t kModeRwDenyAll = 0x2092;
// Action words of OsOpen.
constexpr uint16_t kActionOpened = 1, kActionCreated = 2, kActionReplaced = 3;
}  // namespace fs

#pragma pack(push, 1)
struct OsFindRecord {           // 36 bytes
  uint16_t createDate, createTime, accessDate, accessTime;  // always 0
  uint16_t writeDate, writeTime;                            // DOS packed
  uint32_t size;
  uint32_t allocSize;           // = size
  uint16_t attribute;
  uint8_t nameLength;
  char name[13];
};
struct OsFileStatus {           // 22 bytes
  uint16_t createDate, createTime, accessDate, accessTime;
  uint16_t writeDate, writeTime;
  uint32_t size;
  uint32_t allocSize;
  uint16_t attribute;
};
struct OsVolumeRecord {         // 18 bytes
  uint32_t fileSystemId;        // always 0
  uint32_t sectorsPerUnit;
  uint32_t unitsTotal;
  uint32_t unitsFree;
  uint16_t bytesPerSector;
};
struct OsDateTimeRecord {       // 11 bytes
  uint8_t hours, minutes, seconds, hundredths, day, month;
  uint16_t year;
  int16_t timeZone;             // not written
  uint8_t weekday;              // 0 = Sunday
};
struct OsLockRegion {           // 8 bytes
  uint32_t offset;
  uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(OsFindRecord) == 36 && sizeof(OsFileStatus) == 22 && sizeof(OsVolumeRecord) == 18 &&
              sizeof(OsDateTimeRecord) == 11 && sizeof(OsLockRegion) == 8);

// OsOpen: opens or creates by the open flags (see fs::k*); writes the
// handle and the action word. Reserved not 0, or flags outside the table,
// answer 87; a case the flags forbid answers 110. The size is not used.
uint16_t OsOpen(const char* name, uint16_t* handle, uint16_t* action, uint32_t size, uint16_t attribute,
                uint16_t openFlags, uint16_t openMode, uint32_t reserved);
uint16_t OsClose(uint16_t handle);
// OsCommit: flushes the file to the disk (68h, or duplicate and close on
// DOS before 3.30).
uint16_t OsCommit(uint16_t handle);
uint16_t OsChangeDir(const char* dir, uint32_t reserved);
uint16_t OsSeek(uint16_t handle, int32_t distance, uint16_t origin, uint32_t* position);
uint16_t OsDelete(const char* name, uint32_t reserved);
// OsFindFirst / OsFindNext: the one search of the layer's find area; the
// search handle is never written; *count must be 1 and is set to 1.
uint16_t OsFindFirst(const char* pattern, uint16_t* searchHandle, uint16_t attributeMask, OsFindRecord* out,
                     uint16_t recordSize, uint16_t* count, uint32_t reserved);
uint16_t OsFindNext(uint16_t searchHandle, OsFindRecord* out, uint16_t recordSize, uint16_t* count);
uint16_t OsFindClose(uint16_t searchHandle);
// OsLockRange: unlocks `unlock` (if given), then resets the disk buffers
// and locks `lock` (if given); the first failure is answered.
uint16_t OsLockRange(uint16_t handle, const OsLockRegion* unlock, const OsLockRegion* lock);
uint16_t OsRename(const char* oldName, const char* newName, uint32_t reserved);
// OsReplace: renames `newName` over `target` in one step (the target may
// exist); the folder is flushed before it answers.
uint16_t OsReplace(const char* newName, const char* target);
// OsLink: a second name for an existing file.
uint16_t OsLink(const char* oldName, const char* newName);
// OsSetSize: cuts or extends the file at `size`; the position is left there.
uint16_t OsSetSize(uint16_t handle, uint32_t size);
// OsCurrentDir: the directory of the drive (0 current, 1 A) without drive and
// leading backslash; *count includes the terminator. The buffer takes 64.
uint16_t OsCurrentDir(uint16_t drive, char* buffer, uint16_t* count);
uint16_t OsCurrentDrive(uint16_t* drive, uint32_t* driveMap);
// OsFileInfo: level 1 only (else 124): last-write date, time and size.
uint16_t OsFileInfo(uint16_t handle, uint16_t level, OsFileStatus* out, uint16_t size);
uint16_t OsSetFileTime(uint16_t handle, uint16_t level, const OsFileStatus* in, uint16_t size);
uint16_t OsVolumeInfo(uint16_t drive, uint16_t level, OsVolumeRecord* out, uint16_t size);
uint16_t OsRead(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
uint16_t OsWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
uint16_t OsDateTime(OsDateTimeRecord* out);
uint16_t OsSelectDrive(uint16_t drive);
// OsSleep: busy wait of (ms + 54) / 55 clock ticks; lets no message through.
// Host service 148. OsSleepTicks is the tick count it waits.
uint16_t OsSleep(uint32_t milliseconds);
uint32_t OsSleepTicks(uint32_t milliseconds);
// OsEnvProgramPath: the program's full path as DOS keeps it past the
// environment. Here the environment is a block of the layer's own, built
// from the process environment; the path lies in it. Host service 147.
uint16_t OsEnvProgramPath(const char** environment, uint16_t* offset);
// OsEnvScan: the value of `name` in the environment; 0 found, 1 missing
// (*value null). Host service 144.
uint16_t OsEnvScan(const char* name, const char** value);
// OsSearchPath: control bit 0 the current directory first, bit 1 `list`
// names an environment variable holding the list; the full name found is
// copied into the buffer when it is shorter than `size`. 0, or 2.
uint16_t OsSearchPath(uint16_t control, const char* list, const char* fileName, char* buffer, uint16_t size);
// OsListElement: the length of the list element at `text` (its ';'
// counted), 0 at the end.
uint16_t OsListElement(const char* text);

// Phantom floppy checks: 0 or 15.
uint16_t OsFloppyCheck(uint16_t drive);
uint16_t OsPathFloppyCheck(const char* name);

// OsFindArea: the layer's 43-byte find area (tests, the path layer).
void* OsFindArea();
