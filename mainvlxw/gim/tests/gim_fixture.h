// The dialog manager's test set-up: the test program's own resources as the
// resource module, and every piece of the dialog manager's state back to its
// start before each test (the test launcher gives each test a headless
// desktop of its own).
#pragma once

#include <gtest/gtest.h>
#include <win/win.h>

#include <string>
#include <vector>

#include "defblock.h"
#include "dlgmgr.h"
#include "gim_internal.h"
#include "wincontext.h"

class GimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The test program's module: its resources are tests/gim_test.rc.
  static HINSTANCE Module() { return KernelProgramInstance(); }
  // Loads a definition block without an owner; fails the test on error.
  uint8_t* Block(uint16_t id);
  // The element of dialog block `block` with control id `id`.
  DlgControl* Control(uint8_t* block, uint16_t id);
};

// What the test classes saw: one line per message, "id:message".
extern std::vector<std::string> g_seen;
// The classes of the test dialog: CLS_TEST (36) buttons and edits, CLS_RADIO
// (41) radios that answer 2076 when checked (class byte 38 non-zero),
// CLS_BOX (42) the group box. Each binds its window at 2036.
constexpr int kClsTest = 36, kClsRadio = 41, kClsBox = 42;
void InstallTestClasses();

void Pump(int rounds = 3);
HWND TestOwner();
// A window captured and compared with tests/golden/NAME.png (written there
// when VLX_UPDATE_GOLDEN=1); the capture is left as NAME.actual.png.
::testing::AssertionResult MatchesGolden(HWND window, const char* name);
