// Bridge from the kernel half to the DOS half.
#include "kdos.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#if defined(WINKERNEL_HAVE_DOS) && __has_include(<win/dos.h>)
#include <win/dos.h>
#define KDOS_LAYER 1
#endif

namespace kdos {

#ifdef KDOS_LAYER

bool HostFromDos(const std::string& dosPath, std::string& hostPath) {
  WORD err = 0;
  hostPath = DosPathToHostString(dosPath.c_str(), &err);
  return err == 0;
}

std::string DosFromHost(const std::string& hostPath) {
  char dos[DOS_MAX_PATH + 1];
  if (DosPathFromHost(hostPath.c_str(), dos, sizeof dos) != 0) return {};
  return dos;
}

std::string WindowsDirHost() {
  char host[4096];
  size_t n = DosWindowsDirectoryHost(host, sizeof host);
  return std::string(host, n);
}

bool HostInWindowsDir(const std::string& name, std::string& hostPath) {
  char dir[DOS_MAX_PATH + 1];
  const UINT n = GetWindowsDirectory(dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return false;
  std::string dos(dir, n);
  if (dos.back() != '\\') dos.push_back('\\');
  dos += name;
  return HostFromDos(dos, hostPath);
}

DWORD TickCount() { return WinLayerTickCount(); }

std::string AnsiToUtf8(const std::string& ansi) { return WinAnsiToUtf8(std::string_view(ansi)); }
std::string Utf8ToAnsi(const std::string& utf8) { return Utf8ToWinAnsi(std::string_view(utf8)); }

#else
// ---------------------------------------------------------------------------
// LOCAL FALLBACK, used only while the DOS layer is absent from the build: a
// drive letter is dropped and backslashes become slashes; a host path is
// shown as drive Z:. Character sets pass through unchanged.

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
  std::string p = "Z:";
  p += hostPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

std::string WindowsDirHost() {
  const char* home = std::getenv("WINLAYER_HOME");
  if (!home || !*home) home = std::getenv("HOME");
  std::string host(home && *home ? home : "/tmp");
  host.append("/WINDOWS");
  mkdir(host.c_str(), 0777);
  return host;
}

bool HostInWindowsDir(const std::string& name, std::string& hostPath) {
  const std::string dir = WindowsDirHost();
  hostPath = dir + "/" + name;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        hostPath = dir + "/" + e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return true;
}

DWORD TickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

std::string AnsiToUtf8(const std::string& ansi) { return ansi; }
std::string Utf8ToAnsi(const std::string& utf8) { return utf8; }

#endif

// The DOS layer reports no version of its own; programs see DOS 5.0.
WORD DosVersion() { return 0x0500; }

}  // namespace kdos
