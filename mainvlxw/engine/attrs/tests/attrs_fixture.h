// The set-up the attribute store tests share: undo off and the store empty
// before and after each test, and a cell's stored attribute word.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "attrstore.h"
#include "undo.h"

class AttrStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UndoClear(kUndoOff);
    AttrStoreReset();
  }
  void TearDown() override {
    UndoClear(kUndoOff);
    AttrStoreReset();
  }
  static uint32_t storedWord(CellAddr cell) {
    uint32_t w;
    CellAttrWordsRead(cell, 1, &w);
    return w;
  }
};

#include <cstring>

#include "openfile.h"

// The store over open files: file 0 on sheet 0 and, when asked, file 1 on
// sheet 1, each with a style table of its own.
class AttrFileTest : public AttrStoreTest {
 protected:
  void SetUp() override {
    AttrStoreTest::SetUp();
    ASSERT_EQ(FileListReset(0), 0);
    file0_ = FileBySheet(0);
    ASSERT_GE(file0_, 0);
    ASSERT_EQ(StyleTableAttach(file0_), 0);
  }
  void TearDown() override {
    for (int16_t f : {file0_, file1_})
      if (f >= 0) {
        FormatKeptRecordsFree(f);
        StyleTableFree(static_cast<StyleTable*>(FileGetFormatTable(f)));
        FileSetFormatTable(f, nullptr);
      }
    AttrStoreTest::TearDown();
    FileCloseAll(0);
  }
  void openSecondFile() {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
    file1_ = FileBySheet(1);
    ASSERT_GE(file1_, 0);
    ASSERT_NE(file1_, file0_);
    ASSERT_EQ(StyleTableAttach(file1_), 0);
  }
  StyleTable* table(int16_t f) const { return static_cast<StyleTable*>(FileGetFormatTable(f)); }
  // The word of a style record added to a file's table (bit 30 set).
  uint32_t styled(int16_t f, const StyleRecord& r, uint32_t low = 0x71) {
    uint16_t id = 0;
    EXPECT_EQ(StyleFindOrAdd(table(f), r, &id), 0);
    return low | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
  }
  static StyleRecord fontStyle(unsigned font) {
    StyleRecord r{};
    r.b[0] = uint8_t(font);
    r.b[1] = uint8_t(font >> 8);
    return r;
  }
  int16_t file0_ = -1, file1_ = -1;
};
