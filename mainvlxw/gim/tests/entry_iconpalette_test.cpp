// The icon palette of the started program: docked along the top of the
// frame with the worksheet's icons, the worksheet windows below it; an
// icon's description shows in the frame's caption while the mouse rests on
// it; a click runs the icon's menu command or its macro; the palette
// command hides the palette (the windows take its room) and shows it again.
// A picture of the frame is kept for a look (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <family/rodove05.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cell_typed.h"
#include "command.h"
#include "dialog_driving.h"
#include "menus.h"
#include "program_keys.h"
#include "run_bound.h"
#include "shell_fixture.h"
#include "view.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

// The worksheet's icons in their order on the palette (SHEET.GLX).
constexpr int kIconSave = 2, kIconHome = 8, kIconSort = 9;
constexpr uint16_t kCommandPalette = 1637;
constexpr int kCell = 24, kSpacing = 2, kBorder = 4;

POINT IconPoint(int place) {
  POINT p{static_cast<int16_t>(kBorder + place * (kCell + kSpacing) + kCell / 2),
          static_cast<int16_t>(kBorder + kCell / 2)};
  ClientToScreen(IconPaletteWindow(), &p);
  return p;
}

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

::testing::AssertionResult PointerAt(unsigned column, unsigned row) {
  const CellAddr p = CellPointerAddress();
  if (CellAddrColumn(p) == column && CellAddrRow(p) == row) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pointer is at column " << CellAddrColumn(p) << " row " << CellAddrRow(p);
}

void CaptureFrame(const char* name) {
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, picture.c_str())) << picture;
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

void PaletteCommand() {
  InstanceProcCall(FrameRec()->active, 1, kCommandPalette, 0);
  Settle();
}

TEST(EntryIconPalette, TheWorksheetIconsAreShownAndRunTheirCommands) {
  ASSERT_TRUE(StartWithTheSheetFocused(kTestIniWithPalette));
  const HWND palette = IconPaletteWindow();
  ASSERT_NE(palette, 0) << "the palette is made with the frame";
  ASSERT_TRUE(IsWindowVisible(palette)) << "and shown once the worksheet's set is loaded";
  {
    SCOPED_TRACE("docked along the top, the worksheet windows below it");
    const RECT bar = WindowRectOf(palette), client = WindowRectOf(g_frameHandles.mdiClient);
    EXPECT_EQ(SendMessage(palette, kPalPosition, 0, 0) & 0xFF, kPosTop);
    EXPECT_GT(bar.right - bar.left, 11 * (kCell + kSpacing)) << "eleven icons in a row";
    EXPECT_EQ(client.top, bar.bottom - 2) << "the windows overlap the palette by two pixels";
    CaptureFrame("iconpalette");
  }
  {
    SCOPED_TRACE("the description of the icon under the mouse is in the caption");
    MouseAt(IconPoint(kIconSort), WM_MOUSEMOVE);
    ASSERT_NE(CaptionTextDrawn(), nullptr);
    EXPECT_STREQ(CaptionTextDrawn(), "Sort a range");
    MouseAt(IconPoint(kIconSave), WM_MOUSEMOVE);
    EXPECT_STREQ(CaptionTextDrawn(), "Save the current file");
  }
  {
    SCOPED_TRACE("a menu command's icon runs the command");
    MouseAt(IconPoint(kIconSort), WM_LBUTTONDOWN);
    MouseAt(IconPoint(kIconSort), WM_LBUTTONUP);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr) << "Range > Sort opens its dialog";
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
  }
  {
    SCOPED_TRACE("a built-in icon runs its macro");
    Keys({VK_DOWN, VK_DOWN, VK_RIGHT});
    ASSERT_TRUE(PointerAt(1, 2));
    MouseAt(IconPoint(kIconHome), WM_LBUTTONDOWN);
    MouseAt(IconPoint(kIconHome), WM_LBUTTONUP);
    EXPECT_TRUE(PointerAt(0, 0));
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("the palette command hides the palette and shows it again");
    const RECT before = WindowRectOf(g_frameHandles.mdiClient);
    PaletteCommand();
    EXPECT_FALSE(IsWindowVisible(palette));
    EXPECT_LT(WindowRectOf(g_frameHandles.mdiClient).top, before.top) << "the windows take the palette's room";
    PaletteCommand();
    EXPECT_TRUE(IsWindowVisible(palette));
    EXPECT_EQ(WindowRectOf(g_frameHandles.mdiClient).top, before.top);
  }
}

}  // namespace
