// Worksheet files built record by record for the reader's tests, and the
// set-up of a read: the texts, the value stack, an empty cell store and one
// open file to read into.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "celltypes.h"
#include "file_fixture.h"
#include "filehandle.h"
#include "wksrecord.h"
#include "wkssave.h"

namespace readtest {

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& w(uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); return *this; }
  Bytes& d(uint32_t v) { w(uint16_t(v)); return w(uint16_t(v >> 16)); }
  Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
  Bytes& raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  Bytes& text(const std::string& s) { raw(s.data(), s.size()); return u8(0); }
  Bytes& real(long double v) { return raw(&v, 10); }
};

// A worksheet file of records.
class WksBuilder {
 public:
  WksBuilder& record(uint16_t type, const Bytes& data);
  WksBuilder& header(uint16_t kind = 4096, uint8_t sheetExtent = 0, uint8_t flags = 8, uint16_t revision = 4);
  WksBuilder& end() { return record(1, Bytes{}); }
  std::string str() const { return std::string(out_.begin(), out_.end()); }
  std::vector<uint8_t> out_;
};

// Empties the cell store and forgets the formula chain (the store freed its
// bodies).
void ClearCells();

// Every cell of columns A to H in the first rows of the first sheets, as
// text: its kind, a colon and its content printed.
std::map<CellAddr, std::string> CellSnapshot(int sheets, unsigned rows = 8);

class ReadTest : public filetest::FileTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the file and reads it into the open file from sheet 0; the
  // read's result.
  int readBytes(const std::string& content, int sheetCount = 3);
  // The open file saved whole as the worksheet file `name`, as the save
  // writes it.
  void saveWorksheet(const std::string& name) {
    PathObj p = path(name);
    FileHandleRec h;
    FileHandleSetClosed(&h);
    ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
    ASSERT_EQ(WksSaveStateForFile(file_, 4096), 0);
    ASSERT_EQ(FileWriteBuffered(&h, WksSaveWalkEntry), 0);
    FileHandleClose(&h);
  }
  // Writes the file's cells under the file's own password state.
  void writeProtectedWorksheet(const std::string& name);
  // The same, enciphered with `password` as the file's own; the cipher
  // state and the cells are left empty, as after a close.
  void saveProtectedWorksheet(const std::string& name, const char* password);
  int16_t file_ = 0;
};

// The open step's tests: no open in progress, no reopen, no current file
// handle before and after each test.
class OpenTest : public ReadTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace readtest
