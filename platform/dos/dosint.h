// Internals shared by the files of the DOS half of the layer.
#pragma once

#include <win/dos.h>

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace windos {

// Every entry of the DOS half holds this lock: the program is single-threaded,
// but helpers of the layer may run on other threads.
std::recursive_mutex& StateLock();

// ----- configuration and drives -----

// The host folder of drive `d` (0 = A), "" when unmapped. Roots never end in
// '/' except the host root itself.
const std::string& DriveRoot(int d);
bool DriveMapped(int d);
const std::string& HomeFolder();
const std::string& ConfigFolder();   // the Windows directory, created on first use
int CurrentDrive();                   // 0 = A
void SetCurrentDrive(int d);
// The current directory of drive d as upper-case DOS names from the root.
const std::vector<std::string>& CurrentDir(int d);
void SetCurrentDir(int d, std::vector<std::string> dir);

// ----- DOS names -----

unsigned char UpperAnsi(unsigned char c);
std::string UpperAnsi(std::string_view s);
// A byte DOS allows in a file name (not the dot, not a wildcard).
bool DosNameChar(unsigned char c);
// Whether `name` (Windows-1252) is a valid 8.3 name as it stands.
bool Fits83(std::string_view name);
// DOS's reading of a typed name: upper-cased, the name cut to 8 and the
// extension to 3, a trailing dot dropped. Returns false for a name DOS would
// refuse (forbidden characters, two dots, empty). Wildcards are refused
// unless `wild` is set.
bool Normalize83(std::string_view typed, bool wild, std::string* upper, std::string* cut);

struct FolderEntry {
  std::string host;   // host name (UTF-8)
  std::string dos;    // DOS name or alias (upper case, Windows-1252)
  bool isDir = false;
};
// The entries of a host folder (without "." and "..") with their DOS names,
// sorted by host name. False when the folder cannot be read.
bool ListFolder(const std::string& hostDir, std::vector<FolderEntry>* out);
// The same listing shared, without a copy; null when the folder cannot be
// read. Listings of folders that have not changed for a while are cached.
using Listing = std::shared_ptr<const std::vector<FolderEntry>>;
Listing ListFolderShared(const std::string& hostDir);

std::string JoinHost(const std::string& dir, const std::string& name);

// ----- resolving DOS paths -----

struct Resolved {
  int drive = 0;                   // 0 = A
  std::vector<std::string> dirs;   // upper-case DOS names of the folder holding the last name
  std::string hostDir;             // host path of that folder
  std::string lastTyped;           // the last name as written (cut to 8.3), "" for a root
  std::string lastDos;             // the last name upper-cased and cut to 8.3
  bool isRoot = false;             // the path names a drive's root
  bool exists = false;             // the last name exists in hostDir
  bool isDir = false;
  std::string host;                // host path of the last name (existing name, else as written)
  std::string hostName;            // host name of the last name
};

// Resolves `dosPath` through the current drive and directory. The folders
// on the way must exist; the last name may be missing (exists = false).
// With `wild` the last name may hold '*' and '?' (it is then not looked up).
// Returns 0, 3 (path not found) or 15 (invalid drive).
WORD Resolve(const char* dosPath, bool wild, Resolved* out);

// The full DOS text of a resolved name: "C:\DIR\NAME".
std::string DosText(const Resolved& r);

// ----- clock -----

// Whether a test clock stands in for the local date and time; files written
// then get their last-write time from it.
bool TestLocalTimeActive();

// ----- open files -----

// Whether any handle of any process has the host file open (its sharing
// markers are held). Used to refuse deleting or renaming an open file.
bool HostFileInUse(const std::string& host);
// Host time of a DOS packed date and time (local), and back.
time_t TimeFromDos(WORD time, WORD date);
void DosFromTime(time_t t, WORD* time, WORD* date);
// The DOS attribute byte of a host file (by stat and the side record).
BYTE HostAttributes(const std::string& host, const struct stat& st);

// ----- errors -----

// Records `err` as the extended error of the last failing call and returns
// it; 0 passes through unrecorded.
WORD Fail(WORD err);
// The DOS error for a host errno, given what the call was after.
WORD FromErrno(int e, WORD notFound = 2);

}  // namespace windos
