// The frame's menu bar in the started program: the Help menu's items and
// its key, context help by command id, and the prompts the caption shows
// for the items; each item is chosen as the user chooses it, by the
// command the menu sends the frame.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "cellwrite.h"
#include "commands.h"
#include "exchange_fixture.h"
#include "filedlg.h"
#include "shell.h"
#include "view.h"
#include "wincontext.h"

namespace {

struct HelpSeen {
  bool any = false;
  std::string file;
  UINT command = 0;
  DWORD data = 0;
};

HelpSeen LastHelp() {
  HelpSeen h;
  char file[260] = "";
  h.any = CtlLastHelpRequest(file, sizeof file, &h.command, &h.data) != FALSE;
  h.file = file;
  return h;
}

std::string FileName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The menu's command ids and the frame's accelerator of F1.
constexpr WPARAM kHelpContents = 1140, kHelpSearch = 1142, kAccelF1 = 775 + 8;

class MainMenu : public ExchangeProgram {
 protected:
  // An item of the menu, or (lParam 1 in the high word) an accelerator.
  void choose(WPARAM id, LPARAM how = 0) {
    WinHelp(0, "", 0, 0);   // forget an earlier request
    SendMessage(g_frameHandles.frame, WM_COMMAND, id, how);
    // The command's definition runs when the main loop next takes its turn.
    for (int i = 0; i < 4; ++i) YieldLoop(0, 1);
  }
};

// Help > Contents, its F1 key and Help > Search open the program's help
// file from the program's directory at its contents and at its search.
TEST_F(MainMenu, TheHelpMenuOpensTheContentsAndTheSearch) {
  struct Case {
    WPARAM id;
    UINT command;
    LPARAM accelerator;
  } cases[] = {{kHelpContents, HELP_CONTENTS, 0}, {kAccelF1, HELP_CONTENTS, MAKELPARAM(0, 1)},
               {kHelpSearch, HELP_PARTIALKEY, 0}};
  char program[260] = "";
  GetModuleFileName(0, program, sizeof program);
  std::string directory = program;
  directory.erase(directory.find_last_of("\\/:") + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    choose(c.id, c.accelerator);
    const HelpSeen h = LastHelp();
    ASSERT_EQ(h.command, c.command);
    EXPECT_EQ(h.file, directory + "VLXW.HLP");
    if (c.command == HELP_CONTENTS) {
      EXPECT_EQ(h.data, 0u);
    }
  }
}

// Help for a command id goes to the worksheet context's help file as a
// context request with that id; the window menu's entries share topic
// 901; Windows 3.0 has no search and asks for the id's topic instead.
TEST_F(MainMenu, ContextHelpAsksForTheTopicOfTheId) {
  struct Case {
    uint16_t id;
    UINT command;
    DWORD data;
  } cases[] = {{1092, HELP_CONTEXT, 1092}, {905, HELP_CONTEXT, 901}, {949, HELP_CONTEXT, 901},
               {681, HELP_CONTENTS, 0},    {253, HELP_CONTENTS, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WinHelp(0, "", 0, 0);
    EXPECT_EQ(ContextHelpShow(ContextCurrentInEffect(), c.id), 0);
    const HelpSeen h = LastHelp();
    EXPECT_EQ(FileName(h.file), "VLXW.HLP");
    EXPECT_EQ(h.command, c.command);
    EXPECT_EQ(h.data, c.data);
  }
  KernelTestSetWindowsVersion(3, 0);
  EXPECT_EQ(ContextHelpShow(ContextCurrentInEffect(), 682), 0);
  KernelTestSetWindowsVersion(0, 0);
  EXPECT_EQ(LastHelp().command, UINT(HELP_CONTEXT));
  EXPECT_EQ(LastHelp().data, 682u);
  EXPECT_EQ(ContextHelpShow(nullptr, 1092), 1) << "no context, no help file";
}

// A highlighted item's prompt comes from the resource module's string of
// its id; the window menu's entries have none.
TEST_F(MainMenu, ItemsHaveTheirPromptsForTheCaption) {
  ZCO_TOOLINST* active = FrameRec()->active;
  ASSERT_NE(active, nullptr);
  struct Case {
    uint16_t id;
    const char* prompt;
  } cases[] = {{1025, "Open an existing file"}, {1140, "Show the contents of Help"}, {903, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char prompt[81] = "junk";
    EXPECT_EQ(WorksheetContextMessage(active, 10, c.id, reinterpret_cast<LPARAM>(prompt)), 1);
    EXPECT_STREQ(prompt, c.prompt);
  }
}

// File > Combine: the open dialog, in which the user names a file and
// presses Into Current; the file is copied whole at the cell pointer
// once the dialog has gone.
std::string g_intoCurrent;
int IntoCurrentPressed(FileDialogResult*, uint16_t, HWND) {
  FileDialogRequest q{};
  q.fileType = kTypeWorksheet;
  g_fileDialogCurrent = &q;
  FileDialogIntoCurrent(g_intoCurrent.c_str());
  g_fileDialogCurrent = nullptr;
  return kDlgCancelled;
}

void PointerAt(unsigned column, unsigned row) {
  SheetViewPos* p = CurrentPositionSelect();
  p->pointerColumn = uint8_t(column);
  p->pointerRow = uint16_t(row);
}

TEST_F(MainMenu, FileCombineTakesTheChosenFileIntoTheCurrentOne) {
  const std::string name = "C:\\CMB" + std::to_string(getpid() % 100000) + ".VW4";
  ASSERT_EQ(CellPutNumber(Cell(0, 0), 5), 0);
  PutLabel(Cell(1, 0), "src");
  ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  ASSERT_EQ(CellPutNumber(Cell(2, 2), 3), 0);
  PointerAt(2, 2);
  const FileDialogRunner kept = g_fileCommandDialog;
  g_fileCommandDialog = IntoCurrentPressed;
  g_intoCurrent = name;
  choose(1032);
  g_fileCommandDialog = kept;
  EXPECT_STREQ(DialogNameText, name.c_str());
  EXPECT_EQ(CellShown(Cell(2, 2)), "5");
  EXPECT_EQ(CellShown(Cell(3, 2)), "src");
  EXPECT_EQ(CellShown(Cell(0, 0)), "5") << "the file's own cells stay";
  choose(1040);   // Edit > Undo takes the combine back
  EXPECT_EQ(CellShown(Cell(2, 2)), "3");
  EXPECT_EQ(CellShown(Cell(3, 2)), "");

  // Adding and subtracting take the numbers only; a name is needed and
  // may not be longer than a file name can be.
  struct Case {
    int mode;
    int answer;
    const char* shown;
  } cases[] = {{0, 0, "8"}, {2, 0, "3"}, {7, 0, "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PointerAt(2, 2);
    EXPECT_EQ(FileCombineCommand(c.mode, name.c_str(), nullptr, nullptr), c.answer);
    EXPECT_EQ(CellShown(Cell(2, 2)), c.shown);
    EXPECT_EQ(CellShown(Cell(3, 2)), "") << "the label is not taken";
  }
  EXPECT_EQ(FileCombineCommand(1, nullptr, nullptr, nullptr), 9297);
  EXPECT_EQ(FileCombineCommand(1, std::string(157, 'A').c_str(), nullptr, nullptr), 9333);
}

}  // namespace
