/*
 * Drives the printer code from outside and looks at what it leaves behind. DOS paths are turned
 * into host paths first, so that files are read, listed and cleared with ordinary host calls,
 * apart from the emulated DOS where possible. The folder makers clear what an earlier run left.
 * Two things here hold for the whole process: the time limit and the changed PATH.
 */
#include "printer_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
// Built once before main runs, so the 120 seconds are shared by all tests of the process, not
// given to each.
struct Env {
  // A modal loop that no injected key answers must fail the test, not hang it.
  Env() { alarm(120); }
} g_env;
}  // namespace

DriverEntries DriverLoad(const char* name) {
  DriverEntries e;
  e.module = LoadLibrary((std::string(name) + ".DRV").c_str());
  // LoadLibrary answers an error code below 32. The entries then stay null, so test `module`
  // before calling through them.
  if (e.module < 32) {
    e.module = 0;
    return e;
  }
  e.extDeviceMode = reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(e.module, "EXTDEVICEMODE"));
  e.deviceMode = reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(e.module, "DEVICEMODE"));
  e.capabilities = reinterpret_cast<DEVICECAPABILITIESPROC>(GetProcAddress(e.module, "DEVICECAPABILITIES"));
  return e;
}

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}
void Type(const char* text) {
  for (; *text; ++text) UserInjectChar(static_cast<BYTE>(*text));
}

std::string HostFileBytes(const std::string& hostPath) {
  // A file that cannot be opened reads as "", the same as an empty one.
  std::ifstream in(hostPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::string DosFileBytes(const std::string& dosPath) { return HostFileBytes(DosPathToHostString(dosPath.c_str())); }
bool DosFileExists(const std::string& dosPath) {
  WORD attr = 0;
  return DosGetFileAttributes(dosPath.c_str(), &attr) == 0;
}

std::vector<std::string> DosFolderNames(const std::string& dosFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With `ec` a missing folder gives an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(DosPathToHostString(dosFolder.c_str()), ec))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string DosFolderMake(const char* name) {
  const std::string dir = std::string("C:\\") + name;
  const std::string host = DosPathToHostString(dir.c_str());
  std::error_code ec;
  std::filesystem::remove_all(host, ec);
  DosMakeDirectory(dir.c_str());
  return dir;
}

std::string TestHostPath(const std::string& name) { return DosPathToHostString(("C:\\" + name).c_str()); }

std::string SpoolStandIns(const std::vector<std::string>& queues, const std::string& defaultQueue) {
  const std::string dir = TestHostPath("spoolbin");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  std::string list;
  for (const std::string& q : queues) list += q + "\n";
  {
    std::ofstream l(dir + "/queues");
    l << list;
    std::ofstream s(dir + "/lpstat");
    s << "#!/bin/sh\nd=$(dirname \"$0\")\n"
         "if [ \"$1\" = -d ]; then\n";
    if (defaultQueue.empty()) s << "  echo 'no system default destination'\n";
    else s << "  echo 'system default destination: " << defaultQueue << "'\n";
    s << "  exit 0\nfi\ncat \"$d/queues\"\n";
    std::ofstream p(dir + "/lp");
    // Each call empties LP_ARGS first, so the files describe the last job only.
    p << "#!/bin/sh\nd=$(dirname \"$0\")\n: > \"$d/LP_ARGS\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/LP_ARGS\"; "
         "done\ncat > \"$d/LP_JOB\"\n";
  }
  chmod((dir + "/lpstat").c_str(), 0755);
  chmod((dir + "/lp").c_str(), 0755);
  const char* path = std::getenv("PATH");
  // The old PATH stays behind the folder, so programs such as gs are still found.
  setenv("PATH", (dir + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  return dir;
}
