// The chart tests' fixture: the engine's stores started and an empty chart
// record made current for drawing; each test's chart has an index of its
// own, so that its ranges are named apart from the last one's.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "cellstore.h"
#include "chartengine.h"
#include "chartset.h"
#include "namedict.h"
#include "openfile.h"
#include "undo.h"

class ChartRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(NameDictInit(), 0);
    FileListReset(0);
    CellStoreInit();
    std::memset(static_cast<void*>(&rec_), 0, sizeof rec_);
    GraphRecordReset(&rec_);
    static uint8_t index = 0;
    rec_.index = ++index;
    CurrentChartRecord = &rec_;
    request_ = ChartDrawRequest{};
    request_.settings = &rec_;
    ChartCurrentRequestSet(&request_);
  }
  void TearDown() override {
    ChartCurrentRequestSet(nullptr);
    CurrentChartRecord = nullptr;
    CellStoreClearAll();
    UndoShutdown();
  }
  ChartSettings rec_;
  ChartDrawRequest request_;
};
