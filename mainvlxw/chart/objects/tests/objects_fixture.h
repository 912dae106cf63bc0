// What the drawn-object tests share: one file of three sheets with their
// display records, sheet 0 working and current, and objects made on the
// current record's sheet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cellmetrics.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "filehandle.h"
#include "objlist.h"
#include "objplace.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

class ObjectSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    SheetDisplayBlocksDropAll();
    if (!FileIdExists(0)) {
      FileOpenDesc d;
      std::memset(&d, 0, sizeof d);
      FileHandleSetClosed(&d.reserveHandle);
      ASSERT_EQ(FileRecordCreate(&d, 1), 0);
      ASSERT_EQ(SheetRunInsert(1, 2), 0);   // the file's sheets 0-2
    }
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 3, nullptr), 0);
    WorkSheetSelect(0);
    CurrentDisplayRecordSet(SheetDisplayRecord(0));
    LayerStateFlagsSet(0);
  }
  void TearDown() override {
    for (SheetDisplayRec* g : groupsMade_) g->groups = nullptr;
    CurrentDisplayRecordSet(nullptr);
    SheetDisplayBlocksDropAll();
    WorkSheetSelect(0);
    LayerStateFlagsSet(0);
  }
  // An object of the kind made on the current record's sheet and linked.
  DrawObject* Make(uint8_t kind, uint8_t subKind = 1, uint16_t tail = 8) {
    DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + tail));
    EXPECT_NE(o, nullptr);
    o->kind = kind;
    o->subKind = subKind;
    o->placement.sheet = CurrentDisplayRecord()->sheet;
    DrawObjectLink(o, 0, 0);
    return o;
  }
  // Records whose group lists a test filled in, emptied again at the end.
  std::vector<SheetDisplayRec*> groupsMade_;
};

// The sheets in a pane laid out without a window: columns of 72 pixels and
// rows of 12 after the pane's frame at 30, 20. The pane shows no cells of
// its own, so every object counts as shown.
class ObjectPane : public ObjectSheets {
 protected:
  void SetUp() override {
    ObjectSheets::SetUp();
    std::memset(widths_, 9, sizeof widths_);
    WorkWidthsLoad(widths_);
    saved_ = g_paneLayoutMetrics;
    g_paneLayoutMetrics.columnUnit = 8;
    g_paneLayoutMetrics.xc = 30;
    g_paneLayoutMetrics.yc = 20;
    WorkRowMetricsSet({0, 12, false, 100});
    AnchorOriginSet(0, 0, 0);
    DrawShowAllSet(1);
  }
  void TearDown() override {
    g_paneLayoutMetrics = saved_;
    WorkWidthsLoad(nullptr);
    AnchorOriginSet(0, 0, 0);
    DrawShowAllSet(0);
    ObjectSheets::TearDown();
  }
  uint8_t widths_[256];
  PaneMetrics saved_;
};
