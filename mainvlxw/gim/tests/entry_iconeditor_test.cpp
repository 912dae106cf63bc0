// The icon editor in the started program with its icon palette: a new
// custom icon is named in the name dialog, chosen in the editor's palette,
// painted in the pixel grid, described, given a macro and stored with OK;
// its bitmap and macro files stand in the worksheet set's custom-icon
// directory. A hook on the dialogs' message loops plays the user and takes
// pictures of the editor (iconeditor_*.png in the test's folder).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <family/rodove05.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/user.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "iconedit.h"
#include "program_keys.h"
#include "shell_fixture.h"
#include "view_fixture.h"
#include "view.h"
#include "cellwrite.h"
#include "gim_internal.h"
#include "wincontext.h"

namespace {

constexpr int kIdNew = 25585, kIdName = 25300, kIdDescription = 25301, kIdMacro = 25302;
// Size in pixels of one palette icon and of the border before the first one, so the middle of the
// first icon is at 4 + 12 = 16 both across and down.
constexpr int kCell = 24, kBorder = 4;

// State shared by the hook and the test body. The test is held inside the editor's modal run while
// the hook works, so it reads these results only afterwards. The step only moves forward, 0 to 3,
// so each part of the script is played once.
struct Script {
  HHOOK hook = 0;
  int step = 0;
  HWND nameDialog = 0;
  bool loaded = false;       // the new icon's image came into the editor
  bool painted = false;
  COLORREF paintedColour = 0;
  int zoom = 0;
} g_script;

std::string Capture(HWND w, const char* name) {
  const std::string path = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(w, path.c_str())) << path;
  return path;
}

// Gives the active window only if it has the standard dialog class, otherwise 0.
HWND ActiveDialog() {
  const HWND a = GetActiveWindow();
  char cls[16] = "";
  return a != 0 && GetClassName(a, cls, sizeof cls) && std::strcmp(cls, WC_DIALOG) == 0 ? a : 0;
}

LPARAM At(int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); }

// Runs each time a message loop takes a message, and looks at the state of the windows rather than
// at the message. Until the window a step needs is there, the call does nothing and a later
// message tries again. Commands that open or close a dialog are posted, not sent: the hook must
// return to the loop before a nested dialog can run its own.
LRESULT CALLBACK Play(int code, WPARAM wp, LPARAM lp) {
  const HWND editor = IconEditorDialog();
  IconEditorRecord* r = IconEditorRecordGet();
  switch (g_script.step) {
    case 0:
      if (editor != 0 && IsWindowVisible(editor)) {
        UpdateWindow(editor);
        Capture(editor, "iconeditor_open");
        g_script.step = 1;
        PostMessage(editor, WM_COMMAND, kIdNew, 0);
      }
      break;
    case 1: {
      const HWND d = ActiveDialog();
      // The editor is a dialog too and may still be the active one, so any other dialog is waited
      // for.
      if (d != 0 && d != editor) {
        g_script.nameDialog = d;
        // Ten characters; the files are looked up later under the first eight, "mypictur".
        SetDlgItemText(d, kIdName, "mypicture1");
        g_script.step = 2;
        PostMessage(d, WM_COMMAND, IDOK, 0);
      }
      break;
    }
    case 2:
      if (!IsWindow(g_script.nameDialog) && r != nullptr) {
        // The new icon is the first of the editor's palette: choose it.
        const HWND palette = static_cast<HWND>(r->palette >> 16);
        // The window handle is in the upper 16 bits of the record's palette value.
        SendMessage(palette, WM_LBUTTONDOWN, MK_LBUTTON, At(kBorder + kCell / 2, kBorder + kCell / 2));
        SendMessage(palette, WM_LBUTTONUP, 0, At(kBorder + kCell / 2, kBorder + kCell / 2));
        g_script.loaded = r->image != 0;
        if (r->image != 0) {
          g_script.zoom = r->zoom;
          // A line of the left button's colour across the top row, a
          // right-button pixel below it.
          r->leftColour = RGB(255, 0, 0);
          // The colours are put straight into the record, without going through a colour control.
          r->rightColour = RGB(0, 0, 255);
          const HWND grid = GetDlgItem(editor, kIconGridId);
          // One icon pixel covers zoom by zoom screen pixels, so half a zoom down is the middle of
          // the top row.
          const int y = r->gridY + r->zoom / 2;
          SendMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(r->gridX + r->zoom / 2, y));
          // Drags through columns 1 to 7, one pixel inside each column's left edge.
          for (int c = 1; c < 8; ++c) SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, At(r->gridX + c * r->zoom + 1, y));
          SendMessage(grid, WM_LBUTTONUP, 0, At(r->gridX, y));
          SendMessage(grid, WM_RBUTTONDOWN, MK_RBUTTON, At(r->gridX + r->zoom / 2, y + r->zoom));
          SendMessage(grid, WM_RBUTTONUP, 0, At(r->gridX, y));
          g_script.painted = r->edited != 0;
          // Column 3 is reached only by the drag, not by the first click, so its colour proves
          // that moving paints.
          g_script.paintedColour = IconPixelColour(r, 3, 0);
        }
        SetDlgItemText(editor, kIdDescription, "My picture");
        SetDlgItemText(editor, kIdMacro, "{HOME}");
        // Paints the editor and its controls at once, so that the picture holds the new texts and
        // pixels.
        RedrawWindow(editor, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Capture(editor, "iconeditor_painted");
        g_script.step = 3;
        PostMessage(editor, WM_COMMAND, IDOK, 0);
      }
      break;
    default:
      break;
  }
  return CallNextHookEx(g_script.hook, code, wp, lp);
}

// Compares names in lower case, since the case of the stored names is not fixed here, and returns
// the path as spelled on disk. A directory that cannot be read gives an empty string.
std::string FileIn(const std::string& dir, const char* lowerName) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == lowerName) return e.path().string();
  }
  return "";
}

TEST(EntryIconEditor, ANewIconIsPaintedDescribedAndStored) {
  const std::string personal = std::string(VLX_TEST_TMP) + "/personal";
  const std::string custom = personal + "/sheetico";
  // The directory name is the same in every run, so files left by an earlier one could satisfy the
  // checks below.
  std::filesystem::remove_all(personal);
  std::filesystem::create_directories(custom);
  char dos[160];
  ASSERT_EQ(DosPathFromHost(personal.c_str(), dos, sizeof dos), 0);
  const std::string ini = std::string("[config]\r\nUNDO=1\r\n[directories]\r\npersonal=") + dos + "\r\n";
  ASSERT_TRUE(StartWithTheSheetFocused(ini.c_str()));
  ASSERT_NE(IconPaletteWindow(), 0) << "the palette is there";
  // Must be in place before the editor runs, because that call returns only when the editor
  // closes.
  g_script.hook = SetWindowsHookEx(WH_GETMESSAGE, &Play, 0, 0);
  ASSERT_NE(g_script.hook, 0);
  EXPECT_EQ(IconEditorRun(g_frameHandles.frame, 0), 1);
  UnhookWindowsHookEx(g_script.hook);
  EXPECT_EQ(g_script.step, 3) << "the editor, its name dialog and its OK came in turn";
  EXPECT_EQ(IconEditorDialog(), 0) << "the editor is closed";
  EXPECT_TRUE(g_script.loaded) << "choosing the new icon loaded its image";
  EXPECT_TRUE(g_script.painted);
  EXPECT_EQ(g_script.paintedColour, RGB(255, 0, 0));
  {
    SCOPED_TRACE("the icon's bitmap and macro file are in the custom-icon directory");
    const std::string bmp = FileIn(custom, "mypictur.bmp"), mac = FileIn(custom, "mypictur.mac");
    ASSERT_FALSE(bmp.empty());
    ASSERT_FALSE(mac.empty());
    std::ifstream f(mac, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    // The length is given because the text holds a zero byte: 22 characters of description, the
    // zero, and 6 of macro make 29.
    EXPECT_EQ(bytes, std::string("DESCRIPTION=My picture\0{HOME}", 29));
  }
  WNDCLASS c{};
  EXPECT_FALSE(GetClassInfo(KernelProgramInstance(), kIconControlClass, &c)) << "\"drwnctrl\" lives with the editor";
  {
    SCOPED_TRACE("on the frame's palette the new icon runs its macro, not its description");
    const HWND palette = IconPaletteWindow();
    ASSERT_NE(IconPaletteSend(kPalAddCurrent, -1), 0);
    // Moves the pointer to B3, since {HOME} would show no effect from A1.
    Keys({VK_DOWN, VK_DOWN, VK_RIGHT});
    ASSERT_NE(CellPointerAddress(), MakeCellAddr(0, 0, 0));
    // Place 11, the twelfth icon: 4 + 11 * 26 + 12 = 302 across, 16 down.
    POINT p{static_cast<int16_t>(kBorder + 11 * (kCell + 2) + kCell / 2), static_cast<int16_t>(kBorder + kCell / 2)};
    ClientToScreen(palette, &p);
    MouseAt(p, WM_LBUTTONDOWN);
    MouseAt(p, WM_LBUTTONUP);
    Settle();
    EXPECT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 0)) << "{HOME} ran";
    // B3 is where the pointer stood at the click, so a description played as keys would have
    // landed there.
    EXPECT_EQ(CellContentClass(MakeCellAddr(1, 0, 2)), 0) << "nothing was typed into the cell";
  }
}

}  // namespace
