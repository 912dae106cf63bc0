// What the kernel half needs of the DOS half: path mapping, the Windows
// directory, the clock, the DOS version and the ANSI <-> UTF-8 conversions.
// Internal to winkernel; kdos.cpp forwards to the DOS layer.
#pragma once

#include <win/wintypes.h>

#include <string>

namespace kdos {

// The host path of a DOS path (drive letters, backslashes, any case).
// False when it cannot be mapped.
bool HostFromDos(const std::string& dosPath, std::string& hostPath);
// The DOS path by which programs see a host path.
std::string DosFromHost(const std::string& hostPath);
// The host folder of the Windows directory (created when missing).
std::string WindowsDirHost();
// The host path of file `name` (no path part) in the Windows directory,
// matched without regard to case; the name as given when it does not exist.
bool HostInWindowsDir(const std::string& name, std::string& hostPath);
// Milliseconds since start, from the layer's clock (tests may set it).
DWORD TickCount();
// DOS version: major in the high byte, minor in the low byte.
WORD DosVersion();
// Raises the file handles the process may have open; answers the count granted.
UINT HandleCount(UINT count);
std::string AnsiToUtf8(const std::string& ansi);
// The host folder the program's own modules load from.
std::string ProgramDirHost();
std::string Utf8ToAnsi(const std::string& utf8);

}  // namespace kdos
