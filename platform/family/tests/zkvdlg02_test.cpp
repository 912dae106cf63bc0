// The dialog look library: found where the program looks for it, its look
// flags, the look on new dialog windows, the help key and the picture.
#include <family/zkvdlg02.h>
#include <win/dialogs.h>

#include "testkit.h"

namespace {

// Lies above WM_USER (1024); the frame would not log it otherwise.
constexpr WORD kHelpMessage = 2173;

// A procedure of its own gives the class an address that the tests can compare with the window's
// current one.
LRESULT GimDialogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefDlgProc(h, m, wp, lp); }
BOOL PlainDialogProc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

// Runs before each test of the fixture. Once the class exists a further registration fails and
// changes nothing, so the result is not looked at.
void RegisterGimDialog() {
  WNDCLASS wc{};
  wc.style = 0x4800;
  wc.lpfnWndProc = &GimDialogProc;
  // DefDlgProc keeps the dialog's state in the window's extra bytes, so the class must reserve
  // room for it.
  wc.cbWndExtra = 34;
  wc.hInstance = KernelProgramInstance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "GIMdialog";
  RegisterClass(&wc);
}

struct Dlg02 {
  HINSTANCE module = 0;
  DlgInitFn init = nullptr;
  DlgTermFn term = nullptr;
  DlgHelpSetFn helpSet = nullptr;
  DlgLookSetFn lookSet = nullptr;
  DlgPrepareFn prepare = nullptr;
  DlgClassNameFn className = nullptr;
  DlgModuleLookFn moduleLook = nullptr;
  DlgColoursFn colours = nullptr;
  DlgLookGetFn lookGet = nullptr;

  bool Bind(HINSTANCE m) {
    // Stored before the entries are looked up, so TearDown can free the module even when one of
    // them is missing.
    module = m;
    auto at = [m](WORD ord) { return GetProcAddress(m, MAKEINTRESOURCE(ord)); };
    init = reinterpret_cast<DlgInitFn>(at(kDlgOrdInit));
    term = reinterpret_cast<DlgTermFn>(at(kDlgOrdTerm));
    helpSet = reinterpret_cast<DlgHelpSetFn>(at(kDlgOrdHelpSet));
    lookSet = reinterpret_cast<DlgLookSetFn>(at(kDlgOrdLookSet));
    prepare = reinterpret_cast<DlgPrepareFn>(at(kDlgOrdPrepare));
    className = reinterpret_cast<DlgClassNameFn>(at(kDlgOrdClassName));
    moduleLook = reinterpret_cast<DlgModuleLookFn>(at(kDlgOrdModuleLook));
    colours = reinterpret_cast<DlgColoursFn>(at(kDlgOrdColours));
    lookGet = reinterpret_cast<DlgLookGetFn>(at(kDlgOrdLookGet));
    return init && term && helpSet && lookSet && prepare && className && moduleLook && colours && lookGet;
  }
};

class DialogLook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGimDialog();
    HINSTANCE m = FamilyLoad("ZKVDLG02.DLL", "Tarso Dialogs", "Program Path");
    ASSERT_GT(m, 32);
    ASSERT_TRUE(lib.Bind(m));
    frame = TestFrame();
    // The log is shared by the whole process, so whatever earlier tests left in it must go.
    FrameLog().clear();
  }
  void TearDown() override {
    // This runs before the module is freed, because it gives windows their own procedures back and
    // they must not be left pointing into unloaded code.
    if (lib.term) lib.term();
    if (lib.module > 32) FreeLibrary(lib.module);
  }
  // The program's start: instance, class, look, default flags, help word.
  void StartAsProgram(bool threeD) {
    ASSERT_EQ(lib.init(KernelProgramInstance()), 1);
    ASSERT_EQ(lib.className("GIMdialog"), 1);
    // Bit 0 asks for the look on new dialogs and the bit of value 2 makes it three-dimensional: 3
    // is both, 1 the first alone.
    WORD defaults = threeD ? 3 : 1;
    lib.lookSet(0, defaults);
    // The 7 comes back as the lParam of the help message.
    ASSERT_EQ(lib.helpSet(7, kHelpMessage, 0, 0, 0), 1);
  }
  HWND Open(int id, DLGPROC proc = &PlainDialogProc) {
    HWND d = CreateDialog(KernelProgramInstance(), MAKEINTRESOURCE(id), frame, proc);
    ShowWindow(d, SW_SHOW);
    // Lets the dialog work off its waiting messages and paint before the caller asks about it.
    Pump();
    return d;
  }
  Dlg02 lib;
  HWND frame = 0;
};

TEST(DialogLookSearch, FoundInTheTarsoDirectoryThenTheCommonOneThenTheProgramDirectory) {
  std::string own = FamilyCopyToFolder("ZKVDLG02.DLL", "own");
  std::string common = FamilyCopyToFolder("ZKVDLG02.DLL", "common");
  ASSERT_FALSE(own.empty());
  ASSERT_FALSE(common.empty());
  // A directory that already ends in a backslash must lead to the same path as one that does not.
  const std::string ownSlash = own + "\\";
  struct Case {
    const char* programPath;
    const char* commonDir;
    std::string wantDir;
  } cases[] = {
      {own.c_str(), common.c_str(), own},
      {ownSlash.c_str(), nullptr, own},
      {nullptr, common.c_str(), common},
      {"C:\\NOWHERE", common.c_str(), common},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantDir);
    // A null value deletes the key, so no case sees what the one before it wrote, and the last
    // case leaves both keys deleted.
    WritePrivateProfileString("Tarso Dialogs", "Program Path", c.programPath, "TARSO.INI");
    WritePrivateProfileString("Tarso Applications", "Common Directory", c.commonDir, "TARSO.INI");
    HINSTANCE m = FamilyLoad("ZKVDLG02.DLL", "Tarso Dialogs", "Program Path");
    ASSERT_GT(m, 32);
    std::string path = ModulePath(m);
    if (c.wantDir.empty()) {
      // The program directory is not known here, so this case shows no more than that neither copy
      // was taken.
      EXPECT_EQ(path.find(own), std::string::npos) << path;
      EXPECT_EQ(path.find(common), std::string::npos) << path;
    } else {
      // The added backslash ends the match at the full folder name; without it a folder that
      // merely begins with the same letters would pass.
      EXPECT_EQ(path.rfind(c.wantDir + "\\", 0), 0u) << path << " wanted in " << c.wantDir;
    }
    // Freed in each round, so the next case loads from its own directory instead of meeting a
    // module still in memory.
    FreeLibrary(m);
  }
}

TEST_F(DialogLook, FlagsOfWindowsAndTheDefault) {
  StartAsProgram(true);
  EXPECT_EQ(lib.lookGet(0), 3);
  HWND d = Open(101);
  ASSERT_NE(d, 0);
  // A dialog of the system class is not taken on by itself.
  EXPECT_EQ(lib.lookGet(d), 3) << "an unknown window answers the default";
  EXPECT_EQ(lib.prepare(d), 1);
  // lookSet answers the flags it replaces: it stores 3 with kLookApplied added, 0x13, and answers
  // the old 3.
  EXPECT_EQ(lib.lookSet(d, static_cast<WORD>(lib.lookGet(d) | kLookApplied)), 3);
  EXPECT_EQ(lib.lookGet(d), 0x13);
  EXPECT_EQ(lib.lookSet(d, 0x11), 0x13);
  EXPECT_EQ(lib.lookGet(d), 0x11);
  // Switching the default changes new windows only.
  EXPECT_EQ(lib.lookSet(0, 2), 3);
  EXPECT_EQ(lib.lookGet(d), 0x11);
  EXPECT_EQ(lib.lookSet(0x7FFF, 3), 0) << "no such window";
  DestroyWindow(d);
}

TEST_F(DialogLook, NewWindowsOfTheRegisteredClassGetTheLookUnlessTheDefaultSaysNo) {
  StartAsProgram(true);
  HWND gim = Open(100);
  ASSERT_NE(gim, 0);
  // The window's flags are the default 3 without bit 0 and with kLookApplied added: 2 + 0x10 =
  // 0x12.
  EXPECT_EQ(lib.lookGet(gim), 0x12);
  HWND other = Open(101);
  EXPECT_EQ(lib.lookGet(other) & kLookApplied, 0);
  // A dialog built while bit 0 is off keeps the plain look.
  lib.lookSet(0, 2);
  HWND plain = Open(100);
  EXPECT_EQ(lib.lookGet(plain) & kLookApplied, 0);
  // The default with bit 4 takes on dialogs of the system class as well.
  lib.lookSet(0, 0x13);
  HWND customise = Open(101);
  EXPECT_NE(lib.lookGet(customise) & kLookApplied, 0);
  // Modules switched on by entry 108 have their dialogs taken on.
  lib.lookSet(0, 2);
  // The default is back at 2, which left the plain dialog above alone, so the look on the next one
  // can only come from the module's switch.
  ASSERT_EQ(lib.moduleLook(KernelProgramInstance(), 1), 1);
  HWND addin = Open(101);
  EXPECT_NE(lib.lookGet(addin) & kLookApplied, 0);
  lib.moduleLook(KernelProgramInstance(), 0);
  HWND after = Open(101);
  EXPECT_EQ(lib.lookGet(after) & kLookApplied, 0);
  for (HWND h : {gim, other, plain, customise, addin, after}) DestroyWindow(h);
}

TEST_F(DialogLook, TheFaceAndControlColoursFollowTheColourRecord) {
  StartAsProgram(true);
  // The first colour is expected back as the dialog's face and the last as the text colour.
  ZkvLookColours c{sizeof(ZkvLookColours), RGB(200, 210, 220), RGB(90, 90, 90), RGB(250, 250, 250), RGB(0, 0, 128)};
  ASSERT_EQ(lib.colours(&c), 1);
  // A copy of the accepted record, so that the size is the one thing left to refuse.
  ZkvLookColours bad = c;
  bad.size = 16;
  EXPECT_EQ(lib.colours(&bad), 0);
  EXPECT_EQ(lib.colours(nullptr), 0);
  HWND d = Open(100);
  HDC dc = GetDC(d);
  // The answer to WM_CTLCOLOR is the background brush, while the text colour is set in the device
  // context on the way; both are checked.
  HBRUSH face = static_cast<HBRUSH>(SendMessage(d, WM_CTLCOLOR, dc, MAKELPARAM(GetDlgItem(d, 10), CTLCOLOR_STATIC)));
  LOGBRUSH lb{};
  ASSERT_GT(GetObject(face, sizeof lb, &lb), 0);
  // EXPECT_EQ takes its arguments by reference, which a packed member cannot give, hence the copy.
  COLORREF colour = lb.lbColor;   // the record is packed
  EXPECT_EQ(colour, RGB(200, 210, 220));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 128));
  HBRUSH edit = static_cast<HBRUSH>(SendMessage(d, WM_CTLCOLOR, dc, MAKELPARAM(GetDlgItem(d, 11), CTLCOLOR_EDIT)));
  EXPECT_EQ(edit, GetStockObject(WHITE_BRUSH));
  ReleaseDC(d, dc);
  // Without the 3-D bit the window answers as its own procedure does.
  lib.lookSet(d, kLookApplied);
  dc = GetDC(d);
  HBRUSH plain = static_cast<HBRUSH>(SendMessage(d, WM_CTLCOLOR, dc, MAKELPARAM(GetDlgItem(d, 10), CTLCOLOR_STATIC)));
  EXPECT_NE(plain, face);
  ReleaseDC(d, dc);
  DestroyWindow(d);
}

TEST_F(DialogLook, HelpKeyInsideADialogSendsTheHelpMessageToTheFrame) {
  StartAsProgram(true);
  HWND d = Open(100);
  SetFocus(GetDlgItem(d, 11));
  UserInjectKey(VK_F1, TRUE);
  UserInjectKey(VK_F1, FALSE);
  Pump();
  // Exactly one message: the press sends it and the release must add none.
  ASSERT_EQ(FrameLog().size(), 1u);
  EXPECT_EQ(FrameLog()[0].message, kHelpMessage);
  // The sender is the dialog, not the control that has the focus.
  EXPECT_EQ(FrameLog()[0].wParam, d);
  EXPECT_EQ(FrameLog()[0].lParam, 7);
  // Outside such a dialog the key passes as it is.
  FrameLog().clear();
  HWND other = Open(101);
  SetFocus(GetDlgItem(other, 11));
  UserInjectKey(VK_F1, TRUE);
  UserInjectKey(VK_F1, FALSE);
  Pump();
  EXPECT_TRUE(FrameLog().empty());
  DestroyWindow(other);
  DestroyWindow(d);
}

TEST_F(DialogLook, TerminateGivesEveryWindowItsOwnProcedureBack) {
  StartAsProgram(true);
  HWND d = Open(100);
  WNDPROC looked = GetWindowProc(d);
  EXPECT_NE(looked, &GimDialogProc);
  // TearDown calls this once more, so the library has to bear a second call.
  lib.term();
  EXPECT_EQ(GetWindowProc(d), &GimDialogProc);
  SetFocus(GetDlgItem(d, 11));
  UserInjectKey(VK_F1, TRUE);
  UserInjectKey(VK_F1, FALSE);
  Pump();
  EXPECT_TRUE(FrameLog().empty());
  DestroyWindow(d);
}

TEST_F(DialogLook, ThreeDimensionalDialogPicture) {
  StartAsProgram(true);
  HWND d = Open(100);
  // These texts are part of the golden picture; changing one means writing the picture anew.
  SendDlgItemMessage(d, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
  SendDlgItemMessage(d, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second"));
  SetDlgItemText(d, 11, "Pat");
  // No focus: a caret or focus frame would follow the desktop's activation.
  SetFocus(0);
  Pump();
  EXPECT_TRUE(WindowMatchesGolden(d, "dialog_3d"));
  DestroyWindow(d);
}

}  // namespace
