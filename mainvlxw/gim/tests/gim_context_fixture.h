// The set-up the run loop and run step tests share: dialog block 2500 loaded
// with its controls found by id, the frame records started, and a worksheet
// context of the test program made the dialog's context. The test decides
// what the context's current element is and whether it has an instance.
#pragma once

#include <algorithm>
#include <string>

#include "gim_fixture.h"
#include "keyboard.h"

class ContextDialogTest : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    KeyboardTestReset();
    dialog = Block(2500);
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    r1 = DlgControlById(header, 11);
    r2 = DlgControlById(header, 12);
    edit = DlgControlById(header, 14);
    cancel = DlgControlById(header, 2);
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | kContextWorksheet,
                            nullptr);
    ASSERT_NE(context, nullptr);
    header->context = FarRefOf(context);
  }
  void TearDown() override {
    ContextDestroy(context);
    GimTest::TearDown();
  }
  bool Saw(const std::string& line) { return std::find(g_seen.begin(), g_seen.end(), line) != g_seen.end(); }

  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *r1 = nullptr, *r2 = nullptr, *edit = nullptr, *cancel = nullptr;
  WindowContext* context = nullptr;
};
