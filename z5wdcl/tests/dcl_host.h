// The tests act as the host and the assistant: a host environment record
// whose two service entries record every call and answer the services the
// retriever uses, and the criteria library's own routines bound through
// entries that can be made to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dcl.h"

// A reference record of the test host: the kind nibble first, as the
// program's records have it.
struct TestRef {
  uint8_t kind = 15;
  uint8_t flags = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  int16_t file = 0;
  std::string name;
};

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

  // Worksheets: open files (file i holds sheet i), cells and range names.
  std::vector<int16_t> files{0};
  std::map<uint32_t, std::string> labels;
  std::set<uint32_t> numbers;
  std::set<uint32_t> protectedCells;
  std::deque<TestRef> refs;
  std::map<std::pair<int16_t, std::string>, TestRef*> names;
  int makeFails = 0;                                 // service 527 refuses while above 0
  // The value stack of 853, 717, 908, 1001 and 41.
  std::vector<std::pair<uint16_t, std::string>> stack;
  std::vector<std::pair<uint32_t, std::string>> entries;   // service 878
  std::vector<const void*> erased;                   // service 715
  std::vector<const void*> undefined;                // service 721
  // The query engine: (kind, argument) of 577, the inputs and output of the
  // last state record, and what the next run answers.
  std::vector<std::pair<uint16_t, uint16_t>> dispatches;
  std::vector<const void*> lastInputs;
  const void* lastOutput = nullptr;
  uint16_t queryResult = 0;
  uint16_t written = 0;
  const void* found = nullptr;
  std::vector<uint16_t> cursorAnswers;               // service 766 by call, then 9225
  std::vector<uint16_t> cursorActions;
  size_t selectionAdds = 0;
  std::vector<uint32_t> pointerMoves;
  void* heldState = nullptr;                         // the state record of 1013
  std::vector<uint8_t> heldModes;                    // its mode at 1014 and 1015
  // Sorting: the user's settings (760, 787) and what is set (786, 761).
  const void* sortData = nullptr;
  std::vector<const void*> userKeys;                 // key 1 and up
  std::vector<std::pair<uint16_t, uint32_t>> keysSet;   // (number, order)
  std::vector<std::pair<const void*, uint16_t>> dataSet;   // (range, sort at once)
  std::vector<int16_t> fileGoTos;
  // Cell attribute words (428) and the changes made to ranges (409):
  // start, end, mask, value.
  std::map<uint32_t, uint32_t> attrs;
  struct AttrChange {
    uint32_t start, end, mask, value;
  };
  std::vector<AttrChange> attrChanges;
  int poolItems = 0;                                 // live items of 919
  void* slots[4] = {};

  size_t count(uint16_t number) const;
  // A cell address: column and row from 0 on a sheet.
  static uint32_t at(uint16_t column, uint16_t row, uint16_t sheet = 0);
  TestRef* ref(uint8_t kind, uint32_t start, uint32_t end, int16_t file = 0, const char* name = nullptr);
  // A named table: its first row of labels and rows below.
  TestRef* table(const char* name, uint32_t start, const std::vector<std::string>& headings, uint16_t rows,
                 int16_t file = 0);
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

