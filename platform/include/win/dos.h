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
// and up to three of its extension (BASE~N.EXT); N counts, from 1, through
// the folder's aliased names in sorted host-name order, so it stays the same
// while the folder's content does. ".." never climbs above a drive's root,
// so a DOS path always stays inside a mapped drive.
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
