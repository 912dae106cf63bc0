// Bridge from the kernel half to the DOS half.
#include "kdos.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include <win/dos.h>

namespace kdos {

// Forwards the kernel half's needs to the DOS layer, turning its error codes and filled buffers
// into booleans and strings. HostInWindowsDir builds a DOS path and sends it through HostFromDos,
// so both share one mapping. HostFromDos overwrites `hostPath` even when it returns false, so
// callers must test the result first.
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
  // A length that does not fit the buffer counts as failure, so `dos` is never empty when back()
  // is called.
  if (n == 0 || n >= sizeof dir) return false;
  std::string dos(dir, n);
  if (dos.back() != '\\') dos.push_back('\\');
  dos += name;
  return HostFromDos(dos, hostPath);
}

DWORD TickCount() { return WinLayerTickCount(); }

std::string AnsiToUtf8(const std::string& ansi) { return WinAnsiToUtf8(std::string_view(ansi)); }
std::string Utf8ToAnsi(const std::string& utf8) { return Utf8ToWinAnsi(std::string_view(utf8)); }


WORD DosVersion() {
  const WORD ax = DosGetVersion();  // major in AL, minor in AH
  // Swaps the bytes: version 3.31 arrives as 0x1F03 and leaves as 0x031F, so versions compare as
  // plain numbers.
  return static_cast<WORD>((LOBYTE(ax) << 8) | HIBYTE(ax));
}

UINT HandleCount(UINT count) { return DosSetHandleCount(count); }

}  // namespace kdos
