// The control panel in the started program: its strip docked under the
// menu bar with the address box, the buttons and the contents line laid
// out by the panel's rules, the address text, floating at most half the
// screen wide and docked again by undo, and the "cpstate" setting.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "editline.h"
#include "keyboard.h"
#include "odpbutton.h"
#include "panel.h"
#include "runloop.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "view_fixture.h"

namespace {

class Panel : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(PanelStripWindow(), HWND(0)) << "the start-up shows the panel";
  }
  static int SampleWidth() {
    HDC dc = GetDC(PanelStripWindow());
    const DWORD e = GetTextExtent(dc, kPanelBoxSample, static_cast<int>(std::strlen(kPanelBoxSample)));
    ReleaseDC(PanelStripWindow(), dc);
    return LOWORD(e);
  }
};

}  // namespace

TEST_F(Panel, TheStripIsLaidOutByItsRules) {
  EXPECT_EQ(ControlPanelIsShown(), 1);
  EXPECT_NE(PanelStateFlags() & kPanelShown, 0);
  const PanelGeometry& q = PanelGeometryGet();
  RECT frame;
  GetClientRect(g_frameHandles.frame, &frame);
  EXPECT_EQ(q.stripWidth, frame.right);
  EXPECT_EQ(q.boxX, 3);
  EXPECT_EQ(q.boxY, 3);
  EXPECT_EQ(q.boxWidth, 2 * SampleWidth() + 4);
  const int side = q.buttonSize;
  EXPECT_EQ(q.boxHeight, side);
  EXPECT_EQ(q.buttonX[0], q.boxWidth + 3);          // 804
  EXPECT_EQ(q.buttonX[1], q.buttonX[0] + side + 2);  // 805, two pixels after
  EXPECT_EQ(q.buttonX[2], q.buttonX[1] + side - 1);  // 807 overlaps by one
  EXPECT_EQ(q.buttonX[3], q.buttonX[2] + side - 1);  // 806
  EXPECT_EQ(q.contentsX, q.buttonX[3] + side);
  EXPECT_EQ(q.contentsWidth, q.stripWidth - 4 * side - q.boxWidth - 3);
  // The MDI area starts below the docked panel.
  RECT mdi;
  GetWindowRect(g_frameHandles.mdiClient, &mdi);
  POINT top{mdi.left, mdi.top};
  ScreenToClient(g_frameHandles.frame, &top);
  EXPECT_EQ(top.y, PanelDockedHeight());
  EXPECT_GT(PanelDockedHeight(), 0);
  // The contents line is the edit line's view 0, a "panel_edit" window.
  ASSERT_NE(PanelContentsWindow(), HWND(0));
  char cls[32] = {};
  GetClassName(PanelContentsWindow(), cls, sizeof cls);
  EXPECT_STREQ(cls, "panel_edit");
}

TEST_F(Panel, TheAddressBoxKeepsItsWidthWhateverTheAddress) {
  const int width = PanelGeometryGet().boxWidth;
  for (const char* a : {"A:A1", "B:IV8192", "A very long range name indeed"}) {
    PanelTextSet(a);
    EXPECT_STREQ(PanelAddressText(), a);
    EXPECT_EQ(PanelGeometryGet().boxWidth, width) << a;
  }
}

TEST_F(Panel, AFloatingPanelIsAtMostHalfTheScreenWideAndUndoDocksIt) {
  UndoBeginCommand();
  ASSERT_EQ(PanelDockSet(0, 1), 0);
  EXPECT_NE(PanelStateFlags() & kPanelFloats, 0);
  EXPECT_EQ(ControlPanelIsShown(), 0);
  EXPECT_EQ(PanelDockedHeight(), 0);
  EXPECT_LE(PanelGeometryGet().stripWidth, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_EQ(GetParent(PanelStripWindow()), PanelPopupWindow());
  EXPECT_EQ(IniGetInt("CONTROL PANEL", "cpstate", 1), 0);
  // No address or contents text while floating.
  EXPECT_EQ(PanelEditModeGet() & (kPanelTakesAddress | kPanelTakesContents), 0);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(PanelStateFlags() & kPanelFloats, 0);
  EXPECT_EQ(ControlPanelIsShown(), 1);
  EXPECT_EQ(GetParent(PanelStripWindow()), g_frameHandles.frame);
  EXPECT_NE(PanelEditModeGet() & kPanelTakesAddress, 0);
  // The undo replay records no new entry and leaves the setting to the exit.
  EXPECT_EQ(IniGetInt("CONTROL PANEL", "cpstate", 1), 0);
}

TEST_F(Panel, TheSettingIsWrittenAtExit) {
  PanelDockSet(0, 0);
  PanelStripDestroy();
  EXPECT_EQ(IniGetInt("CONTROL PANEL", "cpstate", 1), 0);
}

TEST_F(Panel, TheEntryButtonsShowWhileAnEntryIsOpen) {
  const uint16_t before = PanelEditModeGet();
  EXPECT_LT(before >> 8, 0x10);
  PanelButtonsShow(0, 1);
  EXPECT_GE(PanelEditModeGet() >> 8, 0x10);
  PanelButtonsHide();
  EXPECT_LT(PanelEditModeGet() >> 8, 0x10);
  EXPECT_EQ(PanelEditMode(0xF0DF) & kPanelTakesContents, kPanelTakesContents);
  EXPECT_EQ(PanelEditModeGet() & kPanelTakesContents, 0) << "no contents text during an entry";
  PanelEditMode(0xF0FF);
  EXPECT_NE(PanelEditModeGet() & kPanelTakesContents, 0);
}

TEST_F(Panel, ThePanelTextIsHelvTenAndTheButtonsShowTheirFaces) {
  const HFONT font = PanelFont();
  ASSERT_NE(font, HFONT(0));
  LOGFONT lf{};
  ASSERT_GT(GetObject(font, sizeof lf, &lf), 0);
  EXPECT_STREQ(lf.lfFaceName, "Helv");
  HDC dc = GetDC(0);
  EXPECT_EQ(lf.lfHeight, -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72));
  ReleaseDC(0, dc);
  const HWND contents = PanelContentsWindow();
  EXPECT_EQ(static_cast<HFONT>(SendMessage(contents, WM_GETFONT, 0, 0)), font) << "the contents line writes in it";
  struct Button {
    uint16_t id;
    uint32_t flags;
  } buttons[] = {{kPanelButtonNames, kODPReports | kODPFocusBack},
                 {kPanelButtonFunctions, kODPReports | kODPFocusBack},
                 {kPanelButtonCancel, kODPReports},
                 {kPanelButtonConfirm, kODPReports}};
  for (const Button& b : buttons) {
    const ODPButtonRecord* r = ODPButtonRecordOf(GetDlgItem(PanelStripWindow(), b.id));
    ASSERT_NE(r, nullptr) << b.id;
    EXPECT_NE(r->faces[0], HBITMAP(0)) << b.id;
    EXPECT_NE(r->faces[1], HBITMAP(0)) << b.id;
    EXPECT_EQ(r->flags, b.flags) << b.id;
    EXPECT_EQ(r->owner, EditLineControl()) << "a press goes to the edit line";
  }
  // The address box is measured in the panel font.
  EXPECT_EQ(PanelGeometryGet().boxWidth, 2 * SampleWidth() + 4);
  PanelFontRelease();
  EXPECT_EQ(PanelFont(), HFONT(0));
  EXPECT_NE(static_cast<HFONT>(SendMessage(contents, WM_GETFONT, 0, 0)), font) << "its own font back";
}

TEST_F(Panel, ConfirmAndCancelHandTheirKeysToTheEngine) {
  struct Case {
    uint16_t id;
    uint32_t key;
  } cases[] = {{kPanelButtonConfirm, key::kEnter}, {kPanelButtonCancel, key::kEsc}};
  for (const Case& c : cases) {
    KeyboardTestReset();
    const HWND button = GetDlgItem(PanelStripWindow(), c.id);
    ASSERT_NE(button, HWND(0));
    // The system button's click reaches the strip, which gives it back to
    // the button; the button tells the edit line.
    SendMessage(PanelStripWindow(), WM_COMMAND, c.id, MAKELPARAM(button, BN_CLICKED));
    EXPECT_EQ(PendingKey(), c.key) << c.id;
  }
  KeyboardTestReset();
}
