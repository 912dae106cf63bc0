// The Tools menu's dialogs in the started program, as the frame hears them:
// Tools > Macro runs the macro at the typed cell; Tools > Add-in attaches
// the add-in of the typed file name from the add-in directory, and the
// add-in host says so when there is none; Tools > User Setup
// shows and changes how many recent files the File menu lists. Escape
// changes nothing. A picture of each dialog is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/user.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "addinmgr.h"
#include "cell_typed.h"
#include "command.h"
#include "dialog_driving.h"
#include "dlgmgr.h"
#include "menus.h"
#include "program_keys.h"
#include "view.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kToolsMacro = 1082, kToolsAddin = 1083, kToolsSetup = 1084;
constexpr int kMacroField = 601, kAddinField = 611, kSetupName = 621, kSetupCount = 622;

::testing::AssertionResult PointerAt(unsigned column, unsigned row) {
  const CellAddr p = CellPointerAddress();
  if (CellAddrColumn(p) == column && CellAddrRow(p) == row) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pointer is at column " << CellAddrColumn(p) << " row " << CellAddrRow(p);
}

// An add-in directory holding one add-in file that has nothing to start.
std::string AddinFolder() {
  const std::string host = std::string(VLX_TEST_TMP) + "/addins_" + std::to_string(getpid());
  std::filesystem::remove_all(host);
  std::filesystem::create_directories(host);
  std::ofstream(host + "/EMPTY.ADN", std::ios::binary) << std::string(64, '0');
  char dos[260] = "";
  EXPECT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  return dos;
}

TEST(EntryToolsMenu, MacroAddinAndUserSetupRunFromTheFrameMenu) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  {
    SCOPED_TRACE("Tools > Macro runs the macro at the typed cell");
    CellPutTyped(At(0, 9), "{RIGHT 2}");
    ASSERT_TRUE(PointerAt(0, 0));
    Menu(kToolsMacro);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kMacroField), "");
    Capture(h, "macrorun");
    TypeInto(h, kMacroField, "A10");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_TRUE(PointerAt(2, 0));
    EXPECT_TRUE(ModeIsReady());
    Menu(kToolsMacro);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kMacroField, "A10");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_TRUE(PointerAt(2, 0)) << "Escape runs nothing";
  }
  {
    SCOPED_TRACE("Tools > Add-in attaches from the add-in directory");
    AddinDirSet(AddinFolder().c_str());
    Menu(kToolsAddin);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    Capture(h, "addin");
    TypeInto(h, kAddinField, "MISSING.ADN");
    ClickThenKey(h, IDOK, VK_RETURN);   // the add-in host's message waits for a key
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(AddinFindByName("MISSING.ADN"), nullptr) << "nothing was attached";
    Menu(kToolsAddin);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kAddinField, "EMPTY.ADN");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0) << "the add-in was attached";
  }
  {
    SCOPED_TRACE("Tools > User Setup shows and sets the number of recent files");
    RecentFilesCountSet(4);
    Menu(kToolsSetup);
    DlgHeader* h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSetupCount), "4");
    Capture(h, "usersetup");
    TypeInto(h, kSetupCount, "2");
    Press(VK_ESCAPE);
    Settle();
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(RecentFilesCountGet(), 4) << "Escape keeps the count";
    Menu(kToolsSetup);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    TypeInto(h, kSetupCount, "2");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(RecentFilesCountGet(), 2);
    Menu(kToolsSetup);
    h = OpenDialog();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FieldText(h, kSetupCount), "2");
    TypeInto(h, kSetupCount, "x");
    TypeInto(h, kSetupName, "Robin");
    Click(h, IDOK);
    EXPECT_EQ(ModelessCount(), 0);
    EXPECT_EQ(RecentFilesCountGet(), 2) << "a count that is no number changes nothing";
  }
}

}  // namespace
