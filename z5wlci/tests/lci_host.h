// A program for the library's tests: a host environment record whose gate
// serves the services the driver calls, a driver record with its callback
// table, the add-in message file's texts, and a log of what was asked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "z5wlci.h"

// The service number a test routes to its own routine.
constexpr int16_t kTestService = 1500;

struct TestHost {
  HostEnvRecord env{};
  AddinDriverRecord rec{};
  DriverCallbackTable callbacks{};
  char messageBlock[kAddinMessageBlock] = {};
  std::map<uint16_t, std::string> texts;        // "ZKVADDIN.RI"
  std::map<uint16_t, std::string> messages;     // the program's own
  bool textsMissing = false;
  bool compatPresent = false;
  std::vector<std::string> log;
  std::function<uint32_t(uint32_t)> testService;
  // The last hook an add-in added through entry 9: its routine.
  uint32_t (*hookRoutine)(const void* args, uint16_t size) = nullptr;
  int stackDepth = 0;
  int maxStackDepth = 0;
  uint16_t nextEnvId = 0;
  int registered = 0;    // environment blocks registered and not released
  const void* special = nullptr;
  uint16_t textTables = 0;  // message-file tables open
  int blocks = 0;  // memory blocks handed out and not freed
  std::vector<std::string> values;  // the value stack, top last: numbers, texts in quotes, ERR, NA
  uint32_t origin = 0xFFFFFFFFu;    // where the top value was read from
  bool nameAtOrigin = false;        // a range name covers exactly that cell
  std::string fileName = "BUDGET";  // the file the range handles name
  int hiddenNames = 0;              // names made for plain ranges and not given up
  void* slots[4] = {};              // handle slots 0-3
};

TestHost& Host();
// HostReset: a fresh program with the standard texts (the driver closed).
void HostReset();
HostResult HostGate(int16_t n, uint16_t count, const uint16_t* words);
// The entries of the log that start with prefix.
std::vector<std::string> HostLogOf(const std::string& prefix);
// The host's own nine callback routines.
const void* HostCallback(int slot);
