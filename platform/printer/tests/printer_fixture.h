// What the printer driver tests share: the drivers' entries as a program
// binds them, injected keys, files read back, and stand-ins of the CUPS
// client programs on PATH.
#pragma once
#include <win/win.h>
#include <win/prndrv.h>

#include <string>
#include <vector>

struct DriverEntries {
  HINSTANCE module = 0;
  EXTDEVICEMODEPROC extDeviceMode = nullptr;
  DEVICEMODEPROC deviceMode = nullptr;
  DEVICECAPABILITIESPROC capabilities = nullptr;
};
// Loads NAME.DRV from the program directory and binds its set-up entries.
DriverEntries DriverLoad(const char* name);

void Press(BYTE vk);
void Type(const char* text);

// The bytes of a DOS file, or of a host file.
std::string DosFileBytes(const std::string& dosPath);
std::string HostFileBytes(const std::string& hostPath);
bool DosFileExists(const std::string& dosPath);
// The names in a DOS folder (pattern "*.*").
std::vector<std::string> DosFolderNames(const std::string& dosFolder);
// A new empty folder C:\name.
std::string DosFolderMake(const char* name);

// Stand-ins of `lpstat` and `lp` in a folder put first on PATH: lpstat
// lists `queues` (`lpstat -d` names `defaultQueue`), lp writes its
// arguments, one a line, to LP_ARGS and its standard input to LP_JOB in the
// folder. Answers the folder's host path.
std::string SpoolStandIns(const std::vector<std::string>& queues, const std::string& defaultQueue = "");

// A host file path of the test's own.
std::string TestHostPath(const std::string& name);
