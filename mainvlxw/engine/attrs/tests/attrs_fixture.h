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
