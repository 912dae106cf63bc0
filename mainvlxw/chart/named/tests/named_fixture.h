// A worksheet file with its default chart and print settings current, the
// program's message texts, and a second open file on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chartcurrent_fixture.h"
#include "wksrecord.h"

namespace charttest {

class NamedFixture : public ChartFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A further open file named `name` in the working directory, with its
  // default chart and print settings; the first file stays current.
  int16_t OpenFile(const char* name);
  // The first file (the current one at the start).
  int16_t first = 0;
};

// A record as a writer gives it.
struct Record {
  uint16_t type;
  std::vector<uint8_t> data;
};
// The writer routine of the record writers: appends to CapturedRecords().
int CaptureRecord(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data, const void* held);
std::vector<Record>& CapturedRecords();

}  // namespace charttest
