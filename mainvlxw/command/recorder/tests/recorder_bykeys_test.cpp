// Keys typed into the started program's worksheet window: movement keys are
// recorded in the Transcript as one item with their count, Ctrl+letter is
// recorded and runs the macro named by the letter, and what the macro does
// is not recorded.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <win/user.h>

#include <cstring>
#include <string>

#include "cellwrite.h"
#include "command.h"
#include "filehandle.h"
#include "keyboard.h"
#include "macro.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "argref.h"
#include "recorder.h"
#include "recorder_fixture.h"
#include "shell.h"
#include "view.h"
#include "wincontext.h"

namespace {


void Tap(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
  Settle();
}

void CtrlTap(BYTE vk) {
  UserInjectKey(VK_CONTROL, TRUE);
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
  UserInjectKey(VK_CONTROL, FALSE);
  Settle();
}

std::string KeyText(uint32_t key, int count) {
  char text[64] = "";
  KeyToMacroText(text, key, count, 0);
  return text;
}

}  // namespace

TEST_F(RecorderTest, KeysTypedAreRecordedAndCtrlLetterRunsItsMacro) {
  const HWND sheet = g_frameHandles.mdiClient != 0
                         ? static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0))
                         : HWND(0);
  ASSERT_NE(sheet, HWND(0));
  SetActiveWindow(g_frameHandles.frame);
  SetFocus(sheet);
  const CellAddr start = CellPointerAddress();

  {
    SCOPED_TRACE("three Down keys: the pointer moves, the Transcript holds one item with its count");
    for (int i = 0; i < 3; ++i) Tap(VK_DOWN);
    EXPECT_EQ(CellAddrRow(CellPointerAddress()), CellAddrRow(start) + 3);
    EXPECT_EQ(Text(), KeyText(key::kDown, 3));
  }

  {
    SCOPED_TRACE("Ctrl+A runs the macro named \\A; its keys move the pointer and are not recorded");
    // The sheet's file, whose range names the letter's macro is looked up in.
    if (!FileIdExists(0)) {
      FileOpenDesc d;
      std::memset(&d, 0, sizeof d);
      FileHandleSetClosed(&d.reserveHandle);
      ASSERT_EQ(FileRecordCreate(&d, 1), 0);
    }
    ASSERT_EQ(CurrentFile(), 0);
    const CellAddr home = CellPointerAddress();
    const CellAddr macroCell = MakeCellAddr(5, CellAddrSheet(start), 40);
    ASSERT_EQ(CellPutLabel(macroCell, "{DOWN}{DOWN}", '\''), 0);
    const RangeDesc r{kRangeDescType, kRdBuilt, macroCell, macroCell};
    NameItemData* item = NameItemCreateRange(kRefRangeName, "\\A", CurrentFile(), &r);
    ASSERT_NE(item, nullptr);
    RefRetain(item, 1);
    const std::string before = Text();
    CtrlTap('A');
    EXPECT_EQ(MacroRunning(), 0);
    EXPECT_EQ(CellAddrRow(CellPointerAddress()), CellAddrRow(home) + 2);
    EXPECT_EQ(Text(), before + "{\\A}");
  }

  {
    SCOPED_TRACE("keys typed after the macro are recorded again");
    Tap(VK_DOWN);
    EXPECT_EQ(CellAddrRow(CellPointerAddress()), CellAddrRow(start) + 6);
    EXPECT_EQ(Text(), KeyText(key::kDown, 3) + "{\\A}" + KeyText(key::kDown, 1));
  }
}
