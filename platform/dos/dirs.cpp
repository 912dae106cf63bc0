// Drives, directories, names and attributes, disk space, IOCTL queries, and
// the date, time and version services.
#include "dosint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace windos;

// Carries out DOS file, drive and clock services on the host's folders. A path service takes the
// lock, lets Resolve turn the DOS path into a host path, checks the DOS rules and only then makes
// the host call. The checks come first because the host permits things DOS refuses, such as
// deleting an open file. Failures go through Fail, which also records them as the extended error.
// The lock is recursive and is held across checks and call, so other threads of the layer cannot
// step in between.
#define DOS_LOCKED std::lock_guard<std::recursive_mutex> dos_guard_(StateLock())

namespace {

// Drive number of the services that take 0 = current, 1 = A; -1 if invalid.
int DriveArg(BYTE drive) {
  int d = drive == 0 ? CurrentDrive() : drive - 1;
  return DriveMapped(d) ? d : -1;
}

// No backslash at either end: {A, B} gives A\B, and a root gives the empty text.
std::string DirText(const std::vector<std::string>& dirs) {
  std::string s;
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (i) s += '\\';
    s += dirs[i];
  }
  return s;
}

}  // namespace

WINLAYER_API BYTE DosGetCurrentDrive() {
  DOS_LOCKED;
  return static_cast<BYTE>(CurrentDrive());
}

WINLAYER_API BYTE DosSetCurrentDrive(BYTE drive) {
  DOS_LOCKED;
  // An unmapped drive is ignored without an error, and the result is the number of drives either
  // way. A caller learns whether the change took place by asking for the current drive.
  if (drive < DOS_DRIVE_COUNT && DriveMapped(drive)) SetCurrentDrive(drive);
  return DOS_DRIVE_COUNT;
}

WINLAYER_API WORD DosGetCurrentDirectory(BYTE drive, char* buffer64) {
  DOS_LOCKED;
  int d = DriveArg(drive);
  if (d < 0) return Fail(15);
  std::string s = DirText(CurrentDir(d));
  if (s.size() > DOS_MAX_CURDIR - 1) s.resize(DOS_MAX_CURDIR - 1);  // chdir keeps it shorter
  std::memcpy(buffer64, s.c_str(), s.size() + 1);
  return 0;
}

WINLAYER_API WORD DosChangeDirectory(const char* path) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (!r.exists || !r.isDir) return Fail(3);
  std::vector<std::string> dirs = r.dirs;
  // A root has no last name, and adding its empty one would leave a stray element. For C:\A\B the
  // parent list {A} becomes {A, B}.
  if (!r.isRoot) dirs.push_back(r.lastDos);
  if (DirText(dirs).size() > DOS_MAX_CURDIR - 1) return Fail(3);
  // Sets the directory of the path's own drive; the current drive stays as it is.
  SetCurrentDir(r.drive, std::move(dirs));
  return 0;
}

WINLAYER_API WORD DosMakeDirectory(const char* path) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (r.exists) return Fail(5);
  // The name was free a moment ago, but another process may have created it since; that counts as
  // existing too.
  if (mkdir(r.host.c_str(), 0777) != 0) return Fail(errno == EEXIST ? 5 : FromErrno(errno, 3));
  return 0;
}

WINLAYER_API WORD DosRemoveDirectory(const char* path) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (r.isRoot) return Fail(5);
  if (!r.exists || !r.isDir) return Fail(3);
  std::vector<std::string> dirs = r.dirs;
  dirs.push_back(r.lastDos);
  const auto& cur = CurrentDir(r.drive);
  // Refuses the drive's current directory and every folder above it: with {A, B, C} current, {A,
  // B} matches as a prefix. Removing it would leave the drive's current directory pointing
  // nowhere.
  if (cur.size() >= dirs.size() && std::equal(dirs.begin(), dirs.end(), cur.begin())) return Fail(16);
  if (rmdir(r.host.c_str()) != 0) return Fail(errno == ENOENT ? 3 : 5);
  return 0;
}

WINLAYER_API WORD DosDeleteFile(const char* path) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (r.isRoot || (r.exists && r.isDir)) return Fail(5);
  if (!r.exists) return Fail(2);
  struct stat st{};
  // The host's unlink asks for write permission on the folder, not on the file, so the read-only
  // attribute has to be enforced here.
  if (stat(r.host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) return Fail(5);
  if (HostFileInUse(r.host)) return Fail(5);
  if (unlink(r.host.c_str()) != 0) return Fail(FromErrno(errno));
  return 0;
}

WINLAYER_API WORD DosRenameFile(const char* oldPath, const char* newPath) {
  DOS_LOCKED;
  Resolved from, to;
  if (WORD e = Resolve(oldPath, false, &from)) return Fail(e);
  if (WORD e = Resolve(newPath, false, &to)) return Fail(e);
  if (from.drive != to.drive) return Fail(17);
  if (from.isRoot || to.isRoot) return Fail(5);
  if (!from.exists) return Fail(2);
  // The host's rename would silently replace an existing file. This also refuses renaming a file
  // to its own name.
  if (to.exists) return Fail(5);
  // A folder keeps its parent: DOS renames folders but does not move them.
  if (from.isDir && to.hostDir != from.hostDir) return Fail(5);
  if (!from.isDir && HostFileInUse(from.host)) return Fail(5);
  if (rename(from.host.c_str(), to.host.c_str()) != 0) return Fail(FromErrno(errno));
  return 0;
}

namespace {

// A rename or a new name is durable only once the folder holding it is on
// the disk as well.
WORD SyncFolder(const std::string& hostDir) {
  int fd = open(hostDir.empty() ? "." : hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 29;
  int r = fsync(fd);
  // Saved before close, which may overwrite errno.
  int e = errno;
  close(fd);
  // EINVAL means that the file system cannot sync a folder, which is not counted as a failure.
  return r != 0 && e != EINVAL ? 29 : 0;
}

// Both names are plain files of one drive, the source exists and is not
// open; 0 or the error of the services below.
WORD CheckPair(const char* oldPath, const char* newPath, Resolved* from, Resolved* to) {
  if (WORD e = Resolve(oldPath, false, from)) return e;
  if (WORD e = Resolve(newPath, false, to)) return e;
  if (from->drive != to->drive) return 17;
  if (from->isRoot || to->isRoot) return 5;
  if (!from->exists) return 2;
  if (from->isDir || (to->exists && to->isDir)) return 5;
  return 0;
}

}  // namespace

WINLAYER_API WORD DosReplaceFile(const char* newPath, const char* targetPath) {
  DOS_LOCKED;
  Resolved from, to;
  if (WORD e = CheckPair(newPath, targetPath, &from, &to)) return Fail(e);
  if (HostFileInUse(from.host)) return Fail(5);
  // The host's rename replaces the target in one step and heeds neither its mode nor its open
  // handles, so both are checked beforehand.
  if (to.exists) {
    struct stat st{};
    if (stat(to.host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) return Fail(5);
    if (HostFileInUse(to.host)) return Fail(5);
  }
  if (rename(from.host.c_str(), to.host.c_str()) != 0) return Fail(FromErrno(errno));
  // An error from here on is reported although the rename has already taken place; the caller must
  // not assume that the old target is still there.
  if (WORD e = SyncFolder(to.hostDir)) return Fail(e);
  // A move changes two folders, and the one that lost the name must reach the disk as well.
  if (from.hostDir != to.hostDir) {
    if (WORD e = SyncFolder(from.hostDir)) return Fail(e);
  }
  return 0;
}

WINLAYER_API WORD DosLinkFile(const char* oldPath, const char* newPath) {
  DOS_LOCKED;
  Resolved from, to;
  if (WORD e = CheckPair(oldPath, newPath, &from, &to)) return Fail(e);
  if (to.exists) return Fail(5);
  // Unlike rename, link never replaces a name, so a target created since the check makes it fail.
  if (link(from.host.c_str(), to.host.c_str()) != 0) return Fail(errno == EPERM ? 5 : FromErrno(errno));
  return 0;
}

WINLAYER_API WORD DosGetFileAttributes(const char* path, WORD* attr) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (!r.exists) return Fail(2);
  struct stat st{};
  if (stat(r.host.c_str(), &st) != 0) return Fail(FromErrno(errno));
  *attr = HostAttributes(r.host, st);
  return 0;
}

WINLAYER_API WORD DosSetFileAttributes(const char* path, WORD attr) {
  DOS_LOCKED;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return Fail(e);
  if (!r.exists || r.isRoot) return Fail(2);
  if (attr & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY | 0xC0)) return Fail(5);
  struct stat st{};
  if (stat(r.host.c_str(), &st) != 0) return Fail(FromErrno(errno));
  mode_t mode = st.st_mode & 07777;
  // Read-only takes the write right from everyone, but clearing it gives it back to the owner
  // alone: 0664 becomes 0444 and then 0644.
  if (attr & DOS_ATTR_READONLY) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  // chmod is skipped when nothing changes, so setting only the hidden bit, for instance, does not
  // need the right to change the mode.
  if (mode != (st.st_mode & 07777) && chmod(r.host.c_str(), mode) != 0) return Fail(5);
  BYTE rec = attr & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);
  // Where the host keeps no extended attributes only read-only is stored.
  setxattr(r.host.c_str(), "user.dos.attrib", &rec, 1, 0);
  return 0;
}

WINLAYER_API WORD DosGetDiskFreeSpace(BYTE drive, DosDiskFree* out) {
  DOS_LOCKED;
  *out = DosDiskFree{0, 0, 0, 0};
  int d = DriveArg(drive);
  struct statvfs vs{};
  // Here 0xFFFF is the failure mark, both as result and as sectors per cluster; error 15 is only
  // recorded.
  if (d < 0 || statvfs(DriveRoot(d).c_str(), &vs) != 0) {
    out->sectorsPerCluster = 0xFFFF;
    Fail(15);
    return 0xFFFF;
  }
  // Bytes per sector 512; the smallest cluster (up to 64 sectors, 32 KB)
  // that counts the disk in 16 bits, then clamped as DOS's 2 GB limit did.
  uint64_t total = uint64_t{vs.f_blocks} * vs.f_frsize;
  // Counts what ordinary users may fill, without the blocks the host reserves.
  uint64_t avail = uint64_t{vs.f_bavail} * vs.f_frsize;
  // A disk of 100 MB has 204800 sectors; 2 per cluster still give 102400 clusters, 4 give 51200,
  // which fits in 16 bits.
  WORD spc = 1;
  while (spc < 64 && total / (512u * spc) > 0xFFFF) spc *= 2;
  uint64_t cluster = 512u * spc;
  out->sectorsPerCluster = spc;
  out->bytesPerSector = 512;
  out->totalClusters = static_cast<WORD>(std::min<uint64_t>(total / cluster, 0xFFFF));
  // Capped by the clamped total, so a large disk never shows more free clusters than it has.
  out->freeClusters = static_cast<WORD>(std::min<uint64_t>(avail / cluster, out->totalClusters));
  return spc;
}

// Every mapped drive is reported as fixed, whatever the host has mounted there.
WINLAYER_API WORD DosIoctlIsRemovable(BYTE drive, WORD* fixed) {
  DOS_LOCKED;
  if (DriveArg(drive) < 0) return Fail(15);
  *fixed = 1;
  return 0;
}

// Zero is DOS's answer for a drive that has just one letter.
WINLAYER_API WORD DosIoctlGetLogicalDriveMap(BYTE drive, BYTE* letter) {
  DOS_LOCKED;
  if (DriveArg(drive) < 0) return Fail(15);
  *letter = 0;
  return 0;
}

// Does nothing, so callers cannot rely on it to bring data to the disk.
WINLAYER_API void DosDiskReset() {}

WINLAYER_API void DosGetDate(WORD* year, BYTE* month, BYTE* day, BYTE* weekday) {
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  *year = t.year;
  *month = t.month;
  *day = t.day;
  *weekday = t.weekday;
}

WINLAYER_API void DosGetTime(BYTE* hour, BYTE* minute, BYTE* second, BYTE* hundredths) {
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  // DOS counts the time of day in timer ticks of 65536 / 1193180 s (about
  // 55 ms), so the hundredths move in steps of 5 or 6; callers count those
  // steps as ticks.
  uint64_t ms = ((t.hour * 60u + t.minute) * 60u + t.second) * 1000u + t.hundredths * 10u;
  // One second is 18.2 ticks and is cut to 18. The product needs 64 bits: a day's milliseconds
  // times 1193180 far exceeds 32.
  uint64_t ticks = ms * 1193180u / 65536000u;
  // Tick 18 starts at 988.66 ms. Rounded up, 989 converts to tick 18 again, while 988 would fall
  // back into tick 17.
  uint64_t back = (ticks * 65536000u + 1193179u) / 1193180u;  // the tick's start, rounded up
  *hour = static_cast<BYTE>(back / 3600000);
  *minute = static_cast<BYTE>(back / 60000 % 60);
  *second = static_cast<BYTE>(back / 1000 % 60);
  *hundredths = static_cast<BYTE>(back / 10 % 100);
}

// DOS returns the major number in the low byte and the minor in the high byte: 6 and 0x14 = 20, so
// 6.20.
WINLAYER_API WORD DosGetVersion() { return 0x1406; }

WINLAYER_API WORD BiosGetEquipmentList() { return 0x0000; }
WINLAYER_API BYTE BiosSingleFloppyDrive() { return 0; }
