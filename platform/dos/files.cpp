// DOS file handles: open, create, close, read, write, seek, region locks,
// commit, duplicate and file times, with DOS sharing between handles and
// between processes.
//
// Sharing is kept with open-file-description locks, which conflict between
// any two opens of a file, in one process or in two. Every open holds shared
// lock markers on four bytes far beyond any real file size (2^62): "has read
// access", "has write access", "denies reading", "denies writing". An open
// conflicts when another open holds the marker opposite one of its own:
// reading against "denies reading", denying writes against "has write
// access", and so on. Markers are placed first and the conflict test made
// after, so of two opens racing each other at least one sees the other; both
// may be refused, never both admitted. Compatibility mode opens of this
// process put their markers on one description per file, so they never
// refuse each other. Region locks are exclusive locks on the real bytes.
#include "dosint.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

namespace windos {

namespace {

constexpr off_t kMarkBase = off_t{1} << 62;
// kCompat and kShared keep compatibility mode and the share modes apart:
// DOS refuses to mix them on one file.
enum Mark { kHasRead, kHasWrite, kDenyRead, kDenyWrite, kCompat, kShared, kMarkCount };
constexpr int kFirstFileHandle = 5;
constexpr UINT kDefaultHandles = 20;
constexpr UINT kMaxHandles = 255;

// One description holding the compatibility-mode markers of this process
// for one file, shared by its compatibility opens.
struct CompatMarks {
  int fd = -1;
  pid_t owner = 0;  // a forked child must not share its parent's description
  int count[kMarkCount] = {};
  ~CompatMarks() {
    if (fd >= 0) close(fd);
  }
};

struct OpenFileObj {
  int fd = -1;
  BYTE access = 0;     // 0 read, 1 write, 2 read/write
  BYTE share = 0;      // share bits >> 4
  bool canLockWrite = false;  // the description may take exclusive locks
  std::string host;
  bool written = false;
  bool timeSet = false;
  bool marks[kMarkCount] = {};
  std::shared_ptr<CompatMarks> compat;
  std::vector<std::pair<DWORD, DWORD>> regions;  // offset, length
  ~OpenFileObj();
};

std::map<std::pair<dev_t, ino_t>, std::weak_ptr<CompatMarks>>& CompatTable() {
  static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<CompatMarks>> t;
  return t;
}

struct Handles {
  UINT count = kDefaultHandles;
  std::vector<std::shared_ptr<OpenFileObj>> slot = std::vector<std::shared_ptr<OpenFileObj>>(kDefaultHandles);
};
Handles& TheHandles() {
  static Handles* h = new Handles;
  return *h;
}

bool SetMarkLock(int fd, int mark, short type) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkBase + mark;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether a description other than fd's holds any lock in [start, start+len)
// that would stop a lock of `type`.
bool OtherLock(int fd, off_t start, off_t len, short type) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void ReleaseMarks(OpenFileObj& f) {
  for (int m = 0; m < kMarkCount; ++m) {
    if (!f.marks[m]) continue;
    f.marks[m] = false;
    if (f.compat) {
      if (--f.compat->count[m] == 0) SetMarkLock(f.compat->fd, m, F_UNLCK);
    } else {
      SetMarkLock(f.fd, m, F_UNLCK);
    }
  }
  f.compat.reset();
}

OpenFileObj::~OpenFileObj() {
  ReleaseMarks(*this);
  if (fd >= 0) close(fd);
}

// Places the open's markers and tests for conflicts; 0 or 32.
WORD AcquireMarks(OpenFileObj& f, const struct stat& st) {
  bool want[kMarkCount] = {};
  want[kHasRead] = f.access != DOS_ACCESS_WRITE;
  want[kHasWrite] = f.access != DOS_ACCESS_READ;
  switch (f.share) {
    case 0:  // compatibility: towards other processes
      want[kDenyWrite] = true;
      want[kDenyRead] = f.access != DOS_ACCESS_READ;
      break;
    case 1: want[kDenyRead] = want[kDenyWrite] = true; break;
    case 2: want[kDenyWrite] = true; break;
    case 3: want[kDenyRead] = true; break;
    default: break;
  }
  want[f.share == 0 ? kCompat : kShared] = true;
  int markFd = f.fd;
  if (f.share == 0) {
    auto key = std::make_pair(st.st_dev, st.st_ino);
    auto& table = CompatTable();
    std::shared_ptr<CompatMarks> c = table[key].lock();
    if (!c || c->owner != getpid()) {
      for (auto it = table.begin(); it != table.end();) it = it->second.expired() ? table.erase(it) : std::next(it);
      c = std::make_shared<CompatMarks>();
      c->owner = getpid();
      // Without read permission the markers stay on the open's own
      // description (below), as for the other share modes.
      c->fd = open(f.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (c->fd >= 0) table[key] = c;
    }
    if (c->fd >= 0) {
      f.compat = c;
      markFd = c->fd;
    }
  }
  for (int m = 0; m < kMarkCount; ++m) {
    if (!want[m]) continue;
    if (f.compat) {
      if (f.compat->count[m]++ == 0 && !SetMarkLock(markFd, m, F_RDLCK)) {
        --f.compat->count[m];
        continue;  // a description that cannot be read holds no markers
      }
      f.marks[m] = true;
    } else if (SetMarkLock(markFd, m, F_RDLCK)) {
      f.marks[m] = true;
    }
  }
  auto held = [&](int m) { return OtherLock(markFd, kMarkBase + m, 1, F_WRLCK); };
  bool conflict = (want[kHasRead] && held(kDenyRead)) || (want[kHasWrite] && held(kDenyWrite)) ||
                  (want[kDenyRead] && held(kHasRead)) || (want[kDenyWrite] && held(kHasWrite)) ||
                  (want[kCompat] && held(kShared)) || (want[kShared] && held(kCompat));
  if (conflict) {
    ReleaseMarks(f);
    return 32;
  }
  return 0;
}

std::shared_ptr<OpenFileObj> Lookup(WORD h) {
  Handles& t = TheHandles();
  if (h < kFirstFileHandle || h >= t.slot.size()) return nullptr;
  return t.slot[h];
}

int FreeSlot() {
  Handles& t = TheHandles();
  for (size_t i = kFirstFileHandle; i < t.slot.size(); ++i)
    if (!t.slot[i]) return static_cast<int>(i);
  return -1;
}

void WriteAttrRecord(const std::string& host, BYTE bits) {
  setxattr(host.c_str(), "user.dos.attrib", &bits, 1, 0);
}

// Opens the host file for the DOS request; O_CREAT flags in `extra`.
// `access` is the DOS access. Sets *err on failure.
int OpenHost(const std::string& host, BYTE access, int extra, WORD* err, bool* canLockWrite) {
  int fd = open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extra, 0666);
  *canLockWrite = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    if (access == DOS_ACCESS_READ) fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extra, 0666);
    else if (access == DOS_ACCESS_WRITE) {
      fd = open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extra, 0666);
      *canLockWrite = fd >= 0;
    }
  }
  if (fd < 0) {
    *err = FromErrno(errno, 2);
    return -1;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Devices, pipes and sockets are not DOS files: reading a pipe could
    // block the program for good.
    close(fd);
    *err = 5;
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// The shared open path of 3Dh, 3Ch and 5Bh.
WORD OpenCommon(const char* path, BYTE mode, bool create, bool createNew, WORD attr, WORD* handle) {
  BYTE access = mode & 0x07;
  BYTE share = (mode >> 4) & 0x07;
  if (access > 2 || share > 4) return 12;
  Resolved r;
  if (WORD e = Resolve(path, false, &r)) return e;
  if (r.isRoot || (r.exists && r.isDir)) return 5;
  if (!create && !r.exists) return 2;
  if (createNew && r.exists) return 80;
  struct stat st{};
  if (r.exists && stat(r.host.c_str(), &st) == 0) {
    bool readOnly = !(st.st_mode & S_IWUSR);
    if (readOnly && (create || access != DOS_ACCESS_READ)) return 5;
  }
  int slot = FreeSlot();
  if (slot < 0) return 4;
  auto f = std::make_shared<OpenFileObj>();
  f->host = r.host;
  f->access = access;
  f->share = share;
  WORD err = 0;
  int extra = create ? (O_CREAT | (createNew ? O_EXCL : 0)) : 0;
  f->fd = OpenHost(r.host, access, extra, &err, &f->canLockWrite);
  if (f->fd < 0) return err == 2 && create ? 3 : err;
  if (fstat(f->fd, &st) != 0) return 5;
  if (WORD e = AcquireMarks(*f, st)) {
    if (createNew) unlink(r.host.c_str());
    return e;
  }
  if (create) {
    // Truncate only once sharing has admitted the open.
    if (ftruncate(f->fd, 0) != 0) return FromErrno(errno);
    f->written = true;
    BYTE bits = (attr & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM)) | DOS_ATTR_ARCHIVE;
    WriteAttrRecord(r.host, bits);
    if (attr & DOS_ATTR_READONLY) fchmod(f->fd, st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
  }
  TheHandles().slot[slot] = f;
  *handle = static_cast<WORD>(slot);
  return 0;
}

void StampWriteTime(OpenFileObj& f) {
  if (!f.written || f.timeSet || !TestLocalTimeActive()) return;
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  time_t when = TimeFromDos(DosPackTime(&t), DosPackDate(&t));
  timespec ts[2] = {{when, 0}, {when, 0}};
  futimens(f.fd, ts);
}

// Whether [pos, pos+count) meets another handle's locked region.
bool RangeLocked(const OpenFileObj& f, off_t pos, DWORD count, bool writing) {
  if (count == 0) return false;
  return OtherLock(f.fd, pos, count, writing ? F_WRLCK : F_RDLCK);
}

}  // namespace

bool HostFileInUse(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool used = OtherLock(fd, kMarkBase + kHasRead, 2, F_WRLCK);
  close(fd);
  return used;
}

time_t TimeFromDos(WORD time, WORD date) {
  tm t{};
  t.tm_year = 80 + (date >> 9);
  t.tm_mon = ((date >> 5) & 0x0F) - 1;
  t.tm_mday = date & 0x1F;
  t.tm_hour = time >> 11;
  t.tm_min = (time >> 5) & 0x3F;
  t.tm_sec = (time & 0x1F) * 2;
  t.tm_isdst = -1;
  return mktime(&t);
}

void DosFromTime(time_t when, WORD* time, WORD* date) {
  tm t{};
  localtime_r(&when, &t);
  WinLayerDateTime d{};
  d.year = static_cast<WORD>(t.tm_year + 1900);
  d.month = static_cast<BYTE>(t.tm_mon + 1);
  d.day = static_cast<BYTE>(t.tm_mday);
  d.hour = static_cast<BYTE>(t.tm_hour);
  d.minute = static_cast<BYTE>(t.tm_min);
  d.second = static_cast<BYTE>(t.tm_sec > 59 ? 59 : t.tm_sec);
  *time = DosPackTime(&d);
  *date = DosPackDate(&d);
}

BYTE HostAttributes(const std::string& host, const struct stat& st) {
  BYTE a = 0;
  if (S_ISDIR(st.st_mode)) a |= DOS_ATTR_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= DOS_ATTR_READONLY;
  BYTE rec = 0;
  if (getxattr(host.c_str(), "user.dos.attrib", &rec, 1) == 1)
    a |= rec & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);
  else if (!S_ISDIR(st.st_mode))
    a |= DOS_ATTR_ARCHIVE;
  return a;
}

}  // namespace windos

using namespace windos;

#define DOS_LOCKED std::lock_guard<std::recursive_mutex> dos_guard_(StateLock())

WINLAYER_API WORD DosOpenFile(const char* path, BYTE mode, WORD* handle) {
  DOS_LOCKED;
  return Fail(OpenCommon(path, mode, false, false, 0, handle));
}

WINLAYER_API WORD DosCreateFile(const char* path, WORD attr, WORD* handle) {
  DOS_LOCKED;
  return Fail(OpenCommon(path, DOS_ACCESS_READWRITE | DOS_SHARE_COMPAT, true, false, attr, handle));
}

WINLAYER_API WORD DosCreateNewFile(const char* path, WORD attr, WORD* handle) {
  DOS_LOCKED;
  return Fail(OpenCommon(path, DOS_ACCESS_READWRITE | DOS_SHARE_COMPAT, true, true, attr, handle));
}

WINLAYER_API WORD DosCloseFile(WORD handle) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  TheHandles().slot[handle].reset();
  if (f.use_count() == 1) {
    StampWriteTime(*f);
    if (f->written) {
      BYTE rec = 0;
      if (getxattr(f->host.c_str(), "user.dos.attrib", &rec, 1) == 1 && !(rec & DOS_ATTR_ARCHIVE))
        WriteAttrRecord(f->host, rec | DOS_ATTR_ARCHIVE);
    }
  }
  return 0;
}

WINLAYER_API WORD DosReadFile(WORD handle, void* buffer, DWORD count, DWORD* done) {
  DOS_LOCKED;
  *done = 0;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (f->access == DOS_ACCESS_WRITE) return Fail(5);
  if (count == 0) return 0;
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (RangeLocked(*f, pos, count, false)) return Fail(33);
  auto* p = static_cast<char*>(buffer);
  DWORD got = 0;
  while (got < count) {
    ssize_t n = read(f->fd, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *done = got;
      return Fail(30);
    }
    if (n == 0) break;
    got += static_cast<DWORD>(n);
  }
  *done = got;
  return 0;
}

WINLAYER_API WORD DosWriteFile(WORD handle, const void* buffer, DWORD count, DWORD* done) {
  DOS_LOCKED;
  *done = 0;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (f->access == DOS_ACCESS_READ) return Fail(5);
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (count == 0) {
    if (ftruncate(f->fd, pos) != 0) return Fail(FromErrno(errno));
    f->written = true;
    return 0;
  }
  if (RangeLocked(*f, pos, count, true)) return Fail(33);
  const auto* p = static_cast<const char*>(buffer);
  DWORD put = 0;
  while (put < count) {
    ssize_t n = write(f->fd, p + put, count - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;  // DOS reports a short count
      *done = put;
      return Fail(29);
    }
    put += static_cast<DWORD>(n);
  }
  if (put) f->written = true;
  *done = put;
  return 0;
}

WINLAYER_API WORD DosSeekFile(WORD handle, LONG distance, BYTE origin, DWORD* position) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (origin > 2) return Fail(1);
  off_t base = 0;
  if (origin == 1) base = lseek(f->fd, 0, SEEK_CUR);
  if (origin == 2) {
    struct stat st{};
    if (fstat(f->fd, &st) != 0) return Fail(6);
    base = st.st_size;
  }
  off_t to = base + distance;
  if (to < 0 || to > 0xFFFFFFFFLL) return Fail(131);
  if (lseek(f->fd, to, SEEK_SET) < 0) return Fail(131);
  if (position) *position = static_cast<DWORD>(to);
  return 0;
}

WINLAYER_API WORD DosGetFileTime(WORD handle, WORD* time, WORD* date) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  struct stat st{};
  if (fstat(f->fd, &st) != 0) return Fail(6);
  DosFromTime(st.st_mtime, time, date);
  return 0;
}

WINLAYER_API WORD DosSetFileTime(WORD handle, WORD time, WORD date) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  time_t when = TimeFromDos(time, date);
  timespec ts[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (futimens(f->fd, ts) != 0) return Fail(5);
  f->timeSet = true;
  return 0;
}

WINLAYER_API WORD DosLockRegion(WORD handle, DWORD offset, DWORD length) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (length == 0) return 0;
  uint64_t end = uint64_t{offset} + length;
  for (auto& [o, l] : f->regions)
    if (offset < uint64_t{o} + l && o < end) return Fail(33);
  struct flock fl{};
  fl.l_type = f->canLockWrite ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  if (fcntl(f->fd, F_OFD_SETLK, &fl) != 0) {
    // A file system without locks is DOS without SHARE: "invalid function",
    // which callers take as locking not being needed.
    return Fail(errno == EAGAIN || errno == EACCES ? 33 : 1);
  }
  f->regions.emplace_back(offset, length);
  return 0;
}

WINLAYER_API WORD DosUnlockRegion(WORD handle, DWORD offset, DWORD length) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (length == 0) return 0;
  for (auto it = f->regions.begin(); it != f->regions.end(); ++it) {
    if (it->first != offset || it->second != length) continue;
    struct flock fl{};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fcntl(f->fd, F_OFD_SETLK, &fl);
    f->regions.erase(it);
    return 0;
  }
  return Fail(33);
}

WINLAYER_API WORD DosCommitFile(WORD handle) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  if (fsync(f->fd) != 0 && errno != EINVAL) return Fail(29);
  return 0;
}

WINLAYER_API WORD DosDuplicateHandle(WORD handle, WORD* newHandle) {
  DOS_LOCKED;
  auto f = Lookup(handle);
  if (!f) return Fail(6);
  int slot = FreeSlot();
  if (slot < 0) return Fail(4);
  TheHandles().slot[slot] = f;
  *newHandle = static_cast<WORD>(slot);
  return 0;
}

WINLAYER_API UINT DosSetHandleCount(UINT count) {
  DOS_LOCKED;
  Handles& t = TheHandles();
  if (count > kMaxHandles) count = kMaxHandles;
  if (count > t.count) {
    t.count = count;
    t.slot.resize(count);
  }
  return t.count;
}

WINLAYER_API WORD DosPackDate(const WinLayerDateTime* t) {
  if (t->year < 1980) return (1 << 5) | 1;
  int y = t->year - 1980;
  if (y > 127) y = 127;
  return static_cast<WORD>((y << 9) | (t->month << 5) | t->day);
}

WINLAYER_API WORD DosPackTime(const WinLayerDateTime* t) {
  if (t->year < 1980) return 0;
  return static_cast<WORD>((t->hour << 11) | (t->minute << 5) | (t->second / 2));
}
