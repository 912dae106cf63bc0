// What the drawn-object tests share: one file of three sheets with their
// display records, sheet 0 working and current, and objects made on the
// current record's sheet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dispsvc.h"
#include "drawobj.h"
#include "filehandle.h"
#include "objlist.h"
#include "objplace.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"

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
