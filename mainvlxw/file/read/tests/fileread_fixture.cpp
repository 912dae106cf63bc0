/*
 * Turns record lists into worksheet bytes and puts the program's global state in order around a
 * read. A test builds the bytes with the builder, and readBytes passes them through a file on disk
 * into the open file, whose cells CellSnapshot then prints for comparison. The tests share one
 * cell store, formula chain and current file, so set-up and tear-down both reset them.
 */
#include "fileread_fixture.h"

#include <cstdio>
#include <cstring>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "recalc.h"
#include "filehandle.h"
#include "fileopen.h"
#include "openfile.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksread.h"
#include "wkssave.h"
#include "wksrecord.h"

namespace readtest {

// A record is its type, its data length and the data, both numbers 16-bit with the low byte first.
// Data must stay below 65536 bytes for the length to hold.
WksBuilder& WksBuilder::record(uint16_t type, const Bytes& data) {
  Bytes h;
  h.w(type).w(uint16_t(data.b.size()));
  out_.insert(out_.end(), h.b.begin(), h.b.end());
  out_.insert(out_.end(), data.b.begin(), data.b.end());
  return *this;
}

WksBuilder& WksBuilder::header(uint16_t kind, uint8_t sheetExtent, uint8_t flags, uint16_t revision) {
  Bytes h;
  // The data comes to 26 bytes. The flags are byte 17 of it, so byte 21 of a file that starts with
  // this record.
  h.w(kind).w(revision).d(0).w(8191).u8(sheetExtent).u8(255).w(1).w(32).u8(1).u8(flags);
  for (int i = 0; i < 8; ++i) h.u8(0);
  return record(0, h);
}

void ClearCells() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  CellStoreInit();
}

std::map<CellAddr, std::string> CellSnapshot(int sheets, unsigned rows) {
  std::map<CellAddr, std::string> m;
  for (unsigned s = 0; s < unsigned(sheets); ++s)
    for (unsigned c = 0; c < 8; ++c)
      for (unsigned r = 0; r < rows; ++r) {
        CellAddr a = MakeCellAddr(c, s, r);
        int k = CellContentClass(a);
        // Empty cells get no entry, so comparing two maps also shows a cell present in only one.
        if (!k) continue;
        std::string v = std::to_string(k) + ":";
        CellSlot slot = CellFind(a);
        if (k == 1) v += CellLabelBody(a);
        if (k == 2) {
          long double x = CellSlotIsPacked(slot) ? DecodePackedNumber(CellSlotPackedWord(slot)) : 0;
          if (!CellSlotIsPacked(slot)) std::memcpy(&x, CellSlotBody(slot), 10);
          char b[64];
          // 21 significant digits tell any two different 80-bit values apart.
          std::snprintf(b, sizeof b, "%.21Lg", x);
          v += b;
        }
        if (k == 3) {
          char b[600];
          v += CellFormulaText(a, b, sizeof b) ? b : "?";
        }
        m[a] = v;
      }
  return m;
}

void ReadTest::SetUp() {
  filetest::FileTest::SetUp();
  ASSERT_EQ(ArithModeSelect(0), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  ClearCells();
  CellWritersInit();
  FileOpenDesc desc{};
  ASSERT_EQ(FileRecordCreate(&desc, 1), 0);
  file_ = CurrentFile();
}

void ReadTest::TearDown() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  filetest::FileTest::TearDown();
}

void ReadTest::writeProtectedWorksheet(const std::string& name) {
  PathObj p = path(name);
  FileHandleRec h;
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
  ASSERT_EQ(WksSaveStateForFile(file_, 4096), 0);
  ASSERT_EQ(WksPasswordStateLoad(file_), 1);
  ASSERT_EQ(FileWriteBuffered(&h, WksSaveWalkEntry), 0);
  FileHandleClose(&h);
}

void ReadTest::saveProtectedWorksheet(const std::string& name, const char* password) {
  PasswordSet(password);
  ASSERT_EQ(FileSetPasswordState(file_), 0);
  // With the cipher state emptied here, the write has to load it from the file's own password
  // state.
  WksPasswordClear();
  ASSERT_NO_FATAL_FAILURE(writeProtectedWorksheet(name));
  ClearCells();
  WksPasswordClear();
}

int ReadTest::readBytes(const std::string& content, int sheetCount) {
  writeFile("IN.WK4", content);
  PathObj p = path("IN.WK4");
  FileHandleRec h;
  FileHandleSetClosed(&h);
  // -1 reports a failed open, apart from the result of the read itself.
  if (FileOpenRead(&p, &h, 0) != 0) return -1;
  int r = WksReadFile(&h, file_, 0, sheetCount);
  FileHandleClose(&h);
  return r;
}

void OpenTest::SetUp() {
  ReadTest::SetUp();
  FileIoStateReset();
  g_fileOpen = {};
  g_fileReopenFlag = 0;
  FileHandleSetClosed(&CurrentFileHandle);
}

void OpenTest::TearDown() {
  // Closes a handle that a test left open, before the base class takes its files down.
  FileHandleCloseAny(&CurrentFileHandle);
  FileHandleSetClosed(&CurrentFileHandle);
  g_fileReopenFlag = 0;
  ReadTest::TearDown();
}

}  // namespace readtest
