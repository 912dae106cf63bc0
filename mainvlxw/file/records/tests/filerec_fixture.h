// Shared set-up of the record tests: texts, memory, the engine's stores, a
// folder of the test's own on C:, the open-file list with one file, and
// helpers to read back the records of a file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "pathobj.h"

namespace filerectest {

struct Record {
  uint16_t type;
  std::vector<uint8_t> data;
};

// The file layer's test set-up (a folder of the test's own made current,
// the open-file list reset) with the engine's stores started and emptied.
class RecordTest : public filetest::FileTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  const char* textsFile() const override { return "FILERECTEST.RI"; }
  int16_t file_ = 0;
};

// Splits bytes into records (no cipher); stops at a record that does not fit.
std::vector<Record> SplitRecords(const std::string& bytes);
std::string Hex(const std::string& bytes);
// Compares with tests/golden/<name>.hex; FILEREC_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& name, const std::string& bytes);

}  // namespace filerectest
