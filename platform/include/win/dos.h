// DOS services of the Windows layer: the character-set conversions, the
// clock, DOS drives mapped onto host folders, DOS paths, and (below) the
// INT 21h file and directory services and the KERNEL file entries.
//
// Drives. C: is the user's home folder ($WINLAYER_HOME when set, else $HOME),
// W: is the Windows directory (the per-user configuration folder: under
// $WINLAYER_HOME/.config/vlxw when WINLAYER_HOME is set, else
// $XDG_CONFIG_HOME/vlxw, else ~/.config/vlxw; created on first use), and Z:
// is the host root "/". The file DRIVES.INI in the Windows directory may map
// further letters, or remap C: and Z:, in a [Drives] section of lines
// "D=/host/folder" ("~/" stands for the home folder); W: cannot be remapped.
// A: and B: are unmapped unless DRIVES.INI maps them.
//
// Names. DOS path text is Windows-1252, host names are UTF-8. Names are
// matched without regard to case. A host name that is not a valid 8.3 DOS
// name is offered under an alias: up to six characters of its name, "~N",
// and up to three of its extension (BASE~N.EXT, fewer name characters once
// N has two digits); N counts from 1 through the aliased names that share
// BASE and EXT, in sorted host-name order, skipping names already taken, so
// it stays the same while the folder's content does. ".." never climbs above
// a drive's root, so a DOS path always stays inside a mapped drive (a host
// symbolic link inside a drive is followed wherever it points).
//
// DRIVES.INI is read once, at the first use of a drive. Temporary files go
// to W:\TEMP. The current drive is C: and every drive's current directory
// its root when a process starts.
#pragma once

#include <win/wintypes.h>

#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// Character sets
// ---------------------------------------------------------------------------

// WinAnsiToUtf8: converts `srcLen` bytes of Windows-1252 text to UTF-8 into
// `dst` (capacity `dstSize`, always zero-terminated when dstSize > 0; the text
// is cut at a character boundary when it does not fit). Returns the length of
// the whole conversion without the terminator, so a result >= dstSize means
// the output was cut. The five bytes Windows-1252 leaves undefined become the
// C1 controls of the same value. This function can't fail.
WINLAYER_API size_t WinAnsiToUtf8(const char* src, size_t srcLen, char* dst, size_t dstSize);
// Utf8ToWinAnsi: the reverse; characters Windows-1252 cannot hold, and bytes
// that are not well-formed UTF-8, become '?'. Same buffer rules.
WINLAYER_API size_t Utf8ToWinAnsi(const char* src, size_t srcLen, char* dst, size_t dstSize);

inline std::string WinAnsiToUtf8(std::string_view s) {
  std::string out(s.size() * 3 + 1, '\0');
  size_t n = WinAnsiToUtf8(s.data(), s.size(), out.data(), out.size());
  out.resize(n);
  return out;
}
inline std::string Utf8ToWinAnsi(std::string_view s) {
  std::string out(s.size() + 1, '\0');
  size_t n = Utf8ToWinAnsi(s.data(), s.size(), out.data(), out.size());
  out.resize(n);
  return out;
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

// Local date and time as DOS reports it.
struct WinLayerDateTime {
  WORD year;        // full year, e.g. 1994
  BYTE month;       // 1..12
  BYTE day;         // 1..31
  BYTE weekday;     // 0 = Sunday
  BYTE hour;        // 0..23
  BYTE minute;
  BYTE second;
  BYTE hundredths;  // 0..99
};

// WinLayerTickCount: milliseconds since the layer started, monotonic (wraps
// at 2^32 like GetTickCount). The layer's GetTickCount answers this.
WINLAYER_API DWORD WinLayerTickCount();
// WinLayerLocalTime: the current local date and time.
WINLAYER_API void WinLayerLocalTime(WinLayerDateTime* out);

// Test clocks. WinLayerTestSetTicks fixes the tick count at `ticks`; every
// read then answers the value and advances it by `stepMs` (0 keeps it fixed).
// WinLayerTestSetLocalTime does the same for the local date and time (the
// weekday is computed from the date). WinLayerTestRealClock returns both to
// the real clocks.
WINLAYER_API void WinLayerTestSetTicks(DWORD ticks, DWORD stepMs);
WINLAYER_API void WinLayerTestSetLocalTime(const WinLayerDateTime* start, DWORD stepMs);
WINLAYER_API void WinLayerTestRealClock();
// The test tick clock's reading without advancing it: TRUE while one runs.
// Bounds on waits between programs read it, so that their waiting steps no
// test's clock and only the test moves them on.
WINLAYER_API BOOL WinLayerTestTicksNow(DWORD* ticks);
// One listener hears each setting of the test tick clock (TRUE and its
// reading) and its return to the real clock (FALSE, 0); the window layer
// passes it on to the desktop's service, whose bounds then follow it.
typedef void (*WinLayerTicksListener)(BOOL active, DWORD ticks);
WINLAYER_API void WinLayerTestTicksListen(WinLayerTicksListener fn);

// ---------------------------------------------------------------------------
// Drives and paths
// ---------------------------------------------------------------------------

constexpr int DOS_DRIVE_COUNT = 26;          // A: .. Z:
constexpr char DOS_WINDOWS_DRIVE = 'W';
constexpr size_t DOS_MAX_PATH = 128;         // a full DOS path with drive
constexpr size_t DOS_MAX_CURDIR = 64;        // what 47h writes, terminator included

// DosPathToHost: the host path of a DOS path (absolute, or relative to the
// current drive and directory; '/' counts as '\'). Every folder on the way
// must exist (matched without case, aliases accepted); the last name need
// not exist, and is then kept as written, cut to 8.3 as DOS does. Returns 0,
// or a DOS error: 3 path not found (also a name with characters DOS forbids,
// a ".." above the root, or a host path longer than hostSize), 15 invalid
// drive.
WINLAYER_API WORD DosPathToHost(const char* dosPath, char* host, size_t hostSize);
// DosPathFromHost: the DOS path ("C:\DOCS\REPORT.WK4") of a host path,
// absolute or relative to the host's working folder, through the mapped
// drive with the longest matching root (Z: when no other holds it). Names
// that exist are given by their DOS name or alias; a last name that does not
// exist is upper-cased and cut to 8.3. Returns 0, or 3 when the path cannot
// be expressed (a name that cannot become a DOS name, or longer than
// dosSize or DOS_MAX_PATH).
WINLAYER_API WORD DosPathFromHost(const char* hostPath, char* dos, size_t dosSize);
// DosDriveRootHost: the host folder of drive `drive` (1 = A) into `host`;
// returns 0, or 15 when the drive is not mapped (or the buffer is short).
WINLAYER_API WORD DosDriveRootHost(int drive, char* host, size_t hostSize);
// DosWindowsDirectoryHost: the host folder of the Windows directory (created
// when missing). Returns its length, or 0 when it does not fit.
WINLAYER_API size_t DosWindowsDirectoryHost(char* host, size_t hostSize);

inline std::string DosPathToHostString(const char* dosPath, WORD* err = nullptr) {
  std::string out(4096, '\0');
  WORD e = DosPathToHost(dosPath, out.data(), out.size());
  if (err) *err = e;
  if (e) return {};
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

// GetWindowsDirectory / GetSystemDirectory: both answer "W:\". Return the
// length copied without the terminator, or the size needed (terminator
// included) when `size` is too small.
WINLAYER_API UINT GetWindowsDirectory(LPSTR buffer, UINT size);
WINLAYER_API UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// DOS error numbers the services answer.
constexpr WORD DOSERR_INVALID_FUNCTION = 1;
constexpr WORD DOSERR_FILE_NOT_FOUND = 2;
constexpr WORD DOSERR_PATH_NOT_FOUND = 3;
constexpr WORD DOSERR_TOO_MANY_OPEN_FILES = 4;
constexpr WORD DOSERR_ACCESS_DENIED = 5;
constexpr WORD DOSERR_INVALID_HANDLE = 6;
constexpr WORD DOSERR_INVALID_ACCESS = 12;
constexpr WORD DOSERR_INVALID_DATA = 13;
constexpr WORD DOSERR_INVALID_DRIVE = 15;
constexpr WORD DOSERR_CURRENT_DIRECTORY = 16;
constexpr WORD DOSERR_NOT_SAME_DEVICE = 17;
constexpr WORD DOSERR_NO_MORE_FILES = 18;
constexpr WORD DOSERR_WRITE_FAULT = 29;
constexpr WORD DOSERR_READ_FAULT = 30;
constexpr WORD DOSERR_SHARING_VIOLATION = 32;
constexpr WORD DOSERR_LOCK_VIOLATION = 33;
constexpr WORD DOSERR_DISK_FULL = 39;
constexpr WORD DOSERR_FILE_EXISTS = 80;
constexpr WORD DOSERR_INVALID_PARAMETER = 87;
constexpr WORD DOSERR_NEGATIVE_SEEK = 131;

// What service 59h answers: the error, its class, the suggested action and
// the locus (1 unknown, 2 block device, ...).
struct DosExtendedError {
  WORD error;
  BYTE errClass;
  BYTE action;
  BYTE locus;
};

// DosGetExtendedError (INT 21h 59h): the extended error of the last failing
// call into *out; returns the error number (0 when no call has failed).
WINLAYER_API WORD DosGetExtendedError(DosExtendedError* out);

// ---------------------------------------------------------------------------
// INT 21h services
// ---------------------------------------------------------------------------
//
// Each service answers 0 or a DOS error number (the DOSERR_* above) and
// records a failure for DosGetExtendedError. Paths are Windows-1252 DOS paths
// (see DosPathToHost). Handles are small numbers per process: 0 to 4 are the
// standard devices and are never given out (any use of them answers 6), files
// get 5 and up, as many as DosSetHandleCount allows (20 at first, at most 255).
//
// Sharing holds between handles and between processes of the same user: the
// open-mode byte's share bits (compatibility, deny all, deny write, deny read,
// deny none) and region locks are kept as open-file-description locks, so a
// conflicting open answers 32 and a read, write or lock that meets another
// handle's locked region answers 33. Compatibility mode opens of one process
// share the file among themselves; towards others a compatibility read open
// denies writing and a compatibility write open denies everything.

// Open-mode byte of 3Dh: access in bits 0-2, sharing in bits 4-6, bit 7 = the
// handle is not inherited (kept, no meaning here).
constexpr BYTE DOS_ACCESS_READ = 0x00;
constexpr BYTE DOS_ACCESS_WRITE = 0x01;
constexpr BYTE DOS_ACCESS_READWRITE = 0x02;
constexpr BYTE DOS_SHARE_COMPAT = 0x00;
constexpr BYTE DOS_SHARE_DENY_ALL = 0x10;
constexpr BYTE DOS_SHARE_DENY_WRITE = 0x20;
constexpr BYTE DOS_SHARE_DENY_READ = 0x30;
constexpr BYTE DOS_SHARE_DENY_NONE = 0x40;
constexpr BYTE DOS_NO_INHERIT = 0x80;

// File attributes.
constexpr BYTE DOS_ATTR_READONLY = 0x01;
constexpr BYTE DOS_ATTR_HIDDEN = 0x02;
constexpr BYTE DOS_ATTR_SYSTEM = 0x04;
constexpr BYTE DOS_ATTR_VOLUME = 0x08;
constexpr BYTE DOS_ATTR_DIRECTORY = 0x10;
constexpr BYTE DOS_ATTR_ARCHIVE = 0x20;

// DosOpenFile (3Dh): opens an existing file with the access and share bits of
// `mode` into *handle. Errors: 2, 3, 4, 5 (a folder, or writing a read-only
// file), 12 (bad access or share bits), 15, 32.
WINLAYER_API WORD DosOpenFile(const char* path, BYTE mode, WORD* handle);
// DosCreateFile (3Ch): creates the file, or truncates an existing one, with
// attributes `attr` (read-only, hidden, system, archive), opened read/write in
// compatibility mode. Errors: 3, 4, 5 (a folder or a read-only file), 15, 32.
WINLAYER_API WORD DosCreateFile(const char* path, WORD attr, WORD* handle);
// DosCreateNewFile (5Bh): as DosCreateFile, but 80 when the file exists.
WINLAYER_API WORD DosCreateNewFile(const char* path, WORD attr, WORD* handle);
// DosCloseFile (3Eh): closes the handle; the last handle of an open file
// releases its sharing and locks. Error: 6.
WINLAYER_API WORD DosCloseFile(WORD handle);
// DosReadFile (3Fh): reads up to `count` bytes at the position; *done gets
// the bytes read (fewer at the end of the file). Errors: 5 (write-only
// handle), 6, 30, 33 (the range meets another handle's locked region).
WINLAYER_API WORD DosReadFile(WORD handle, void* buffer, DWORD count, DWORD* done);
// DosWriteFile (40h): writes `count` bytes at the position; *done gets the
// bytes written (fewer when the disk is full, without an error). A count of 0
// sets the file's size to the position, truncating or extending it. Errors:
// 5 (read-only handle), 6, 29, 33.
WINLAYER_API WORD DosWriteFile(WORD handle, const void* buffer, DWORD count, DWORD* done);
// DosSeekFile (42h): moves the position to `distance` from the start (origin
// 0), the current position (1) or the end (2); *position gets the new one.
// Errors: 1 (bad origin), 6, 131 (before the start or beyond 4 GB).
WINLAYER_API WORD DosSeekFile(WORD handle, LONG distance, BYTE origin, DWORD* position);
// DosDeleteFile (41h). Errors: 2, 3, 5 (a folder, read-only, or open by any
// handle of any process), 15.
WINLAYER_API WORD DosDeleteFile(const char* path);
// DosRenameFile (56h): renames or moves a file (or renames a folder) within
// one drive. Errors: 2, 3, 5 (the new name exists, or the file is open), 15,
// 17 (another drive).
WINLAYER_API WORD DosRenameFile(const char* oldPath, const char* newPath);
// DosReplaceFile: renames a file of one folder or drive over `targetPath`
// in one step, so that the target's name always holds the old file or the
// new one, whole; the folder is on the disk before it answers. Errors: 2, 3,
// 5 (a folder, a read-only target, either file open), 15, 17, 29 (the
// folder could not be flushed; the rename itself is done).
WINLAYER_API WORD DosReplaceFile(const char* newPath, const char* targetPath);
// DosLinkFile: gives an existing file a second name on the same drive; the
// two names are one file until one is replaced or deleted. Errors: 2, 3, 5
// (the new name exists, or the file system keeps no second names), 15, 17.
WINLAYER_API WORD DosLinkFile(const char* oldPath, const char* newPath);
// DosGetFileAttributes / DosSetFileAttributes (43h, AL 0 / 1). Read-only
// follows the host's write permission; hidden, system and archive are kept
// in the extended attribute "user.dos.attrib" (files without one report
// archive). Setting the directory or volume bit answers 5. Errors: 2, 3, 15.
WINLAYER_API WORD DosGetFileAttributes(const char* path, WORD* attr);
WINLAYER_API WORD DosSetFileAttributes(const char* path, WORD attr);
// DosGetFileTime / DosSetFileTime (57h, AL 0 / 1): the last-write time and
// date in DOS packed form (time: hours << 11 | minutes << 5 | seconds / 2;
// date: (year - 1980) << 9 | month << 5 | day). A time set here survives the
// close. Error: 6.
WINLAYER_API WORD DosGetFileTime(WORD handle, WORD* time, WORD* date);
WINLAYER_API WORD DosSetFileTime(WORD handle, WORD time, WORD date);
// DosLockRegion / DosUnlockRegion (5Ch, AL 0 / 1): locks or unlocks `length`
// bytes at `offset` against every other handle. Locks do not overlap, and an
// unlock must name a locked region exactly. A length of 0 does nothing.
// Errors: 6, 33, and 1 where the host file system keeps no locks (as DOS
// without SHARE answers).
WINLAYER_API WORD DosLockRegion(WORD handle, DWORD offset, DWORD length);
WINLAYER_API WORD DosUnlockRegion(WORD handle, DWORD offset, DWORD length);
// DosCommitFile (68h): flushes the file to the disk. Error: 6.
WINLAYER_API WORD DosCommitFile(WORD handle);
// DosSetHandleCount (67h): raises the number of file handles of the process
// to `count` (at most 255; it never shrinks, 0 only asks); returns the number
// now available. KERNEL's SetHandleCount forwards here.
WINLAYER_API UINT DosSetHandleCount(UINT count);
// DosDuplicateHandle (45h): a second handle on the same open file (sharing
// position and locks). Errors: 4, 6.
WINLAYER_API WORD DosDuplicateHandle(WORD handle, WORD* newHandle);

// The 43-byte find area that 4Eh/4Fh fill at the address set by 1Ah.
#pragma pack(push, 1)
struct DosFindArea {
  BYTE reserved[21];  // the search's own state; callers leave it alone
  BYTE attribute;     // offset 21
  WORD time;          // 22, packed
  WORD date;          // 24, packed
  DWORD size;         // 26
  char name[13];      // 30, "NAME.EXT", zero-terminated, zero-filled
};
#pragma pack(pop)
static_assert(sizeof(DosFindArea) == 43, "DOS find area");

// DosSetDta (1Ah): the find area later searches use (at least 43 bytes, kept
// by the caller). A null address selects the layer's own area.
WINLAYER_API void DosSetDta(void* dta);
// DosGetDta (2Fh): the current find area.
WINLAYER_API void* DosGetDta();
// DosFindFirst (4Eh): the first entry matching `pattern` (a path whose last
// name may hold DOS wildcards: '*' fills the rest of the name or extension
// with '?', '?' matches any character or none at the end, so "*" matches only
// names without extension and "*.*" all). Files with the hidden or system
// bit and folders are found only when `attrMask` holds those bits; "." and
// ".." come first in a subfolder. Errors: 2 (a name without wildcards not
// found), 3, 15, 18 (nothing matches the wildcards).
WINLAYER_API WORD DosFindFirst(const char* pattern, WORD attrMask);
// DosFindNext (4Fh): the next entry of the search held in the find area.
// Error: 18 at the end (or for an area no search filled).
WINLAYER_API WORD DosFindNext();

// DosGetCurrentDrive (19h): the current drive, 0 = A. This function can't fail.
WINLAYER_API BYTE DosGetCurrentDrive();
// DosSetCurrentDrive (0Eh): selects drive `drive` (0 = A) when it is mapped;
// always answers the number of drive letters (26).
WINLAYER_API BYTE DosSetCurrentDrive(BYTE drive);
// DosGetCurrentDirectory (47h): the current directory of `drive` (0 = the
// current drive, 1 = A) without drive and leading backslash ("" at the root),
// at most 64 bytes with the terminator. Error: 15.
WINLAYER_API WORD DosGetCurrentDirectory(BYTE drive, char* buffer64);
// DosChangeDirectory (3Bh): sets the current directory of the path's drive
// (the current drive stays). Errors: 3 (also when the directory's text would
// pass 63 characters), 15.
WINLAYER_API WORD DosChangeDirectory(const char* path);
// DosMakeDirectory (39h). Errors: 3, 5 (the name exists), 15.
WINLAYER_API WORD DosMakeDirectory(const char* path);
// DosRemoveDirectory (3Ah). Errors: 3, 5 (not empty, or a root), 15, 16 (the
// current directory of its drive).
WINLAYER_API WORD DosRemoveDirectory(const char* path);

// What 36h answers: AX sectors per cluster (0xFFFF for an invalid drive),
// BX free clusters, CX bytes per sector, DX clusters in total. Large disks
// are reported as DOS did, at most 65,535 clusters of 32 KB.
struct DosDiskFree {
  WORD sectorsPerCluster;
  WORD freeClusters;
  WORD bytesPerSector;
  WORD totalClusters;
};
// DosGetDiskFreeSpace (36h): `drive` 0 = current, 1 = A. Returns the AX value
// (0xFFFF when the drive is invalid, the other fields then 0).
WINLAYER_API WORD DosGetDiskFreeSpace(BYTE drive, DosDiskFree* out);

// DosIoctlIsRemovable (440h, AL 08h): *fixed gets 0 for removable media, 1
// for fixed (every mapped drive is fixed). `drive` 0 = current, 1 = A.
// Error: 15.
WINLAYER_API WORD DosIoctlIsRemovable(BYTE drive, WORD* fixed);
// DosIoctlGetLogicalDriveMap (440Eh): *letter gets 0 (the drive has one
// letter only). Error: 15.
WINLAYER_API WORD DosIoctlGetLogicalDriveMap(BYTE drive, BYTE* letter);
// DosDiskReset (0Dh): DOS keeps no buffers here, so nothing is left to flush.
WINLAYER_API void DosDiskReset();
// DosGetDate (2Ah) and DosGetTime (2Ch), from the layer's clock. As in DOS
// the time moves in timer ticks of about 55 ms: the hundredths change once
// per tick.
WINLAYER_API void DosGetDate(WORD* year, BYTE* month, BYTE* day, BYTE* weekday);
WINLAYER_API void DosGetTime(BYTE* hour, BYTE* minute, BYTE* second, BYTE* hundredths);
// DosGetVersion (30h): the AX value, major version in the low byte and minor
// in the high byte (DOS 6.20: 0x1406).
WINLAYER_API WORD DosGetVersion();

// BIOS: the equipment word of INT 11h (no diskette drives) and the byte at
// 0040:0104 (the drive a single diskette drive stands for, 0 = A).
WINLAYER_API WORD BiosGetEquipmentList();
WINLAYER_API BYTE BiosSingleFloppyDrive();

// DOS packed date and time of a local date and time (years before 1980
// become 1980-01-01 00:00:00).
WINLAYER_API WORD DosPackDate(const WinLayerDateTime* t);
WINLAYER_API WORD DosPackTime(const WinLayerDateTime* t);

// ---------------------------------------------------------------------------
// KERNEL file entries
// ---------------------------------------------------------------------------

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_SEARCH = 0x0400;
constexpr UINT OF_CANCEL = 0x0800;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_REOPEN = 0x8000;

#pragma pack(push, 1)
struct OFSTRUCT {
  BYTE cBytes;           // sizeof(OFSTRUCT)
  BYTE fFixedDisk;       // 1 when the file is on a fixed disk
  WORD nErrCode;         // DOS error of a failed call
  BYTE reserved[4];      // the file's packed time and date when opened
  char szPathName[128];  // the full DOS path
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136, "OFSTRUCT layout");
using LPOFSTRUCT = OFSTRUCT*;

// OpenFile: opens, creates, tests, parses or deletes `fileName` by `style`
// (OF_* values). Fills `of` (cBytes, fFixedDisk, the full path, and nErrCode
// on failure). Returns the handle; for OF_EXIST the number the handle had
// (it is closed again); 0 for OF_PARSE; 1 for OF_DELETE; HFILE_ERROR on
// failure. OF_REOPEN takes the name from `of`; OF_SEARCH looks for a bare
// name in the program directory, then the Windows directory, then the
// current directory; OF_PROMPT and OF_CANCEL are ignored (no prompts), and
// so is OF_VERIFY (the value of OF_SEARCH) with OF_REOPEN.
WINLAYER_API HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style);
// _lopen: opens an existing file with OF_READ/WRITE/READWRITE and share bits;
// HFILE_ERROR on failure.
WINLAYER_API HFILE _lopen(LPCSTR path, int mode);
// _lcreat: creates or truncates with attribute 0 normal, 1 read-only, 2
// hidden, 3 system; opened read/write. HFILE_ERROR on failure.
WINLAYER_API HFILE _lcreat(LPCSTR path, int attr);
// _lread / _lwrite: bytes read or written, or (UINT)HFILE_ERROR. _lwrite of
// 0 bytes sets the file's size to the position.
WINLAYER_API UINT _lread(HFILE file, void* buffer, UINT count);
WINLAYER_API UINT _lwrite(HFILE file, const void* buffer, UINT count);
// _hread / _hwrite: the same with 32-bit counts; -1 on failure.
WINLAYER_API LONG _hread(HFILE file, void* buffer, LONG count);
WINLAYER_API LONG _hwrite(HFILE file, const void* buffer, LONG count);
// _llseek: the new position, or HFILE_ERROR.
WINLAYER_API LONG _llseek(HFILE file, LONG offset, int origin);
// _lclose: 0, or HFILE_ERROR for a bad handle.
WINLAYER_API HFILE _lclose(HFILE file);


constexpr BYTE TF_FORCEDRIVE = 0x80;
// GetTempFileName: "<folder>\~PPPXXXX.TMP" into `tempFileName` (at least 144
// bytes), PPP the first three characters of `prefix`, XXXX `unique` in hex.
// The folder is the root of drive `drive` with TF_FORCEDRIVE, else the
// temporary folder W:\TEMP (created when missing). With unique 0 a number not
// yet in use is chosen and the empty file is created. Returns the number
// used, 0 on failure.
WINLAYER_API UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// GetTempDrive: the drive letter of the temporary folder ('W').
WINLAYER_API BYTE GetTempDrive(BYTE drive);

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
// GetDriveType: DRIVE_FIXED for a mapped drive (0 = A), 0 otherwise.
WINLAYER_API UINT GetDriveType(int drive);
