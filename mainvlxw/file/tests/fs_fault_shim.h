// A fault shim over the file-system calls that change a disk: every write,
// truncation, flush, rename, second name and deletion the process makes,
// the Windows layer's included, goes through these definitions first (the
// test program's own symbols come before the C library's). Disarmed they
// pass straight through; armed at step n they kill the process, or fail
// with EIO, at the n-th such call. Include in one source of a test program.
#pragma once

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace fsfault {

enum class Mode { kKill, kFail };

inline int g_armedAt = 0;   // 0: disarmed
inline int g_seen = 0;
inline Mode g_mode = Mode::kKill;

inline void Arm(int at, Mode mode) {
  g_seen = 0;
  g_mode = mode;
  g_armedAt = at;
}
inline void Disarm() { g_armedAt = 0; }
// The calls made since arming.
inline int Seen() { return g_seen; }

// True when this call is to fail.
inline bool Hit() {
  if (g_armedAt == 0) return false;
  if (++g_seen != g_armedAt) return false;
  if (g_mode == Mode::kKill) kill(getpid(), SIGKILL);
  errno = EIO;
  return true;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace fsfault

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = fsfault::Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fsfault::Hit()) return -1;
  return real(fd, buf, n);
}

int ftruncate(int fd, off_t size) {
  static auto real = fsfault::Next<int (*)(int, off_t)>("ftruncate");
  if (fsfault::Hit()) return -1;
  return real(fd, size);
}

int fsync(int fd) {
  static auto real = fsfault::Next<int (*)(int)>("fsync");
  if (fsfault::Hit()) return -1;
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  static auto real = fsfault::Next<int (*)(const char*, const char*)>("rename");
  if (fsfault::Hit()) return -1;
  return real(from, to);
}

int link(const char* from, const char* to) noexcept {
  static auto real = fsfault::Next<int (*)(const char*, const char*)>("link");
  if (fsfault::Hit()) return -1;
  return real(from, to);
}

int unlink(const char* name) noexcept {
  static auto real = fsfault::Next<int (*)(const char*)>("unlink");
  if (fsfault::Hit()) return -1;
  return real(name);
}

}  // extern "C"
