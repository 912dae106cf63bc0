// Bridge from the kernel half to the DOS half.
#include "kdos.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace kdos {

// ---------------------------------------------------------------------------
// LOCAL FALLBACK, used until the DOS layer's header offers these services:
// a drive letter is dropped and backslashes become slashes; a host path is
// shown as drive C:. Character sets pass through unchanged.

bool HostFromDos(const std::string& dosPath, std::string& hostPath) {
  const bool drive = dosPath.size() >= 2 && dosPath[1] == ':';
  std::string p = drive ? dosPath.substr(2) : dosPath;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty()) p.push_back('/');
  hostPath = p;
  return true;
}

std::string DosFromHost(const std::string& hostPath) {
  std::string p = "C:";
  p += hostPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

std::string WindowsDirDos() {
  const char* home = std::getenv("WINLAYER_HOME");
  if (!home || !*home) home = std::getenv("HOME");
  std::string host(home && *home ? home : "/tmp");
  host.append("/WINDOWS");
  mkdir(host.c_str(), 0777);
  return DosFromHost(host);
}

DWORD TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

WORD DosVersion() { return 0x0500; }

std::string AnsiToUtf8(const std::string& ansi) { return ansi; }
std::string Utf8ToAnsi(const std::string& utf8) { return utf8; }

}  // namespace kdos
