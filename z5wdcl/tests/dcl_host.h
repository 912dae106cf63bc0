// The tests act as the host and the assistant: a host environment record
// whose two service entries record every call and answer the services the
// retriever uses, and the criteria library's own routines bound through
// entries that can be made to fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dcl.h"

struct TestHost {
  struct Call {
    uint16_t number;
    bool gate;
  };
  std::vector<Call> calls;
  int16_t currentFile = 0;
  std::vector<std::pair<uint16_t, int16_t>> changed;   // (flag, file) of service 518
  std::map<int16_t, std::string> fileNames;
  uint16_t replaying = 0;
  uint32_t rangeStart = 0xFFFFFFFFu;                 // service 723 of a range not below
  std::map<const void*, std::pair<uint32_t, uint32_t>> ranges;   // start and end (723, 724)
  uint16_t protectedAnswer = 0;                      // service 738
  uint16_t columns = 0;                              // service 713
  uint16_t moveAnswer = 0;                           // service 731
  std::vector<std::pair<uint32_t, uint32_t>> moves;  // (source start, target start) of service 731
  std::vector<uint16_t> itemUpdates;                 // link ids of service 1188
  std::vector<const void*> released;                 // references of service 804 with 0
  // Services a test answers itself, asked before the ones above.
  std::map<uint16_t, HostServiceRoutine> services;
  HostEnvRecord env{};

  size_t count(uint16_t number) const;
};

TestHost& Host();
void HostReset();

// Failures of the criteria library on demand.
struct CritFaults {
  bool heapCreate = false;
  bool start = false;
  int allocsLeft = -1;      // -1: no limit
  bool missingOrdinal = false;
};
CritFaults& Faults();
// The test entries (the library's routines behind the faults).
const DclCritEntries* TestCritEntries();

