// The whole road in the started program: keys typed into the worksheet
// window reach the key dispatcher and open the edit line, and Enter takes
// the entry through the worksheet context's handler (message 7) into the
// cell, which the painter shows and the contents line shows again: 21 in
// A1, then +A1*2 in B1, calculated to 42.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <win/user.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "attrstore.h"
#include "cellentry.h"
#include "cellstore.h"
#include "formula.h"
#include "cellwrite.h"
#include "editline.h"
#include "keyboard.h"
#include "panel.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

void Settle() {
  for (int i = 0; i < 60 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

void Key(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
  Settle();
}

void Chars(const char* text) {
  for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
  Settle();
}

std::string Contents(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

TEST(EntryProgram, TypedEntriesReachTheCells) {
  ViewProgramStart();
  ViewTestFile();
  FrameRecord* f = FrameRec();
  ASSERT_NE(f->main[kMainWorksheet], nullptr);
  Settle();
  const HWND sheet = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0));
  ASSERT_NE(sheet, HWND(0));
  SetActiveWindow(g_frameHandles.frame);
  SetFocus(sheet);
  Chars("21");
  // The typed-ahead text opened the edit line as a value entry.
  ASSERT_EQ(EditLineWord(), 1);
  const EditLineState* state = EditLineStateOf(EditLineControl());
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->data.shown, "21");
  EXPECT_EQ(EditLineIndicator(state), kIndicatorValue);
  Key(VK_RETURN);
  EXPECT_EQ(EditLineWord(), 0);
  EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "21");
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0));
  Settle();
  char shown[64] = {};
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "21") << "the contents line shows the cell again";
  EXPECT_STREQ(PanelAddressText(), "A:A1") << "the address box shows the pointer's cell";
  // The second entry, a formula in B1: typed after a key that moved the
  // pointer and was let go.
  Key(VK_RIGHT);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 0));
  Settle();
  EXPECT_STREQ(PanelAddressText(), "A:B1");
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "") << "the contents line follows the pointer to the empty B1";
  Key(VK_LEFT);
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "21") << "and back to A1";
  Key(VK_RIGHT);
  Chars("+A1*2");
  ASSERT_EQ(EditLineWord(), 1);
  // While the entry is open the panel offers confirm and cancel.
  const HWND strip = PanelStripWindow();
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(strip, kPanelButtonConfirm)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(strip, kPanelButtonCancel)));
  UserFlushPaint();
  UserCaptureWindowPng(g_frameHandles.frame, (std::string(VLX_TEST_TMP) + "/entry_open.png").c_str());
  Key(VK_RETURN);
  Settle();
  EXPECT_EQ(Contents(MakeCellAddr(1, 0, 0)), "+A1*2");
  const CellSlot b1 = CellFind(MakeCellAddr(1, 0, 0));
  ASSERT_EQ(CellSlotType(b1), kCellFormula);
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(b1));
  ASSERT_FALSE(FormulaResultIsSpecial(h->result));
  long double value = 0;
  std::memcpy(&value, h->result.bytes, 10);
  EXPECT_EQ(value, 42);
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "+A1*2");
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/entry_frame.png";
  ASSERT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/entry_frame.png";
  std::ifstream a(out, std::ios::binary), b(golden, std::ios::binary);
  ASSERT_TRUE(b) << "no golden image; the capture is " << out;
  std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  EXPECT_TRUE(got == want) << "capture differs from the golden image; see " << out;
  // A click in the contents line edits B1 there.
  RECT line{};
  GetWindowRect(PanelContentsWindow(), &line);
  UserInjectMouse(line.left + 2, (line.top + line.bottom) / 2, WM_LBUTTONDOWN);
  UserInjectMouse(line.left + 2, (line.top + line.bottom) / 2, WM_LBUTTONUP);
  Settle();
  ASSERT_EQ(EditLineWord(), 1) << "the click began an entry";
  const EditLineState* edit = EditLineStateOf(EditLineControl());
  EXPECT_EQ(EditLineIndicator(edit), kIndicatorEdit);
  EXPECT_STREQ(edit->data.shown, "+A1*2");
  EXPECT_EQ(edit->data.caret, 0) << "at the click, not at the end";
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  EXPECT_EQ(EditLineWord(), 0);
  // On a protected sheet the pointer still moves over the locked cells
  // (an entry there is refused by the edit line itself).
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 0));
  Key(VK_DOWN);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(1, 0, 1));
  EXPECT_EQ(EditLineWord(), 0);
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0));
  EXPECT_EQ(EditLineWord(), 0);
  SheetSetProtection(0, 0);
  ViewProgramEnd();
}

}  // namespace
