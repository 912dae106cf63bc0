// The macro commands that start programs and move, size, show and switch the
// frame and the document windows, in the started program. Without a screen
// nobody agrees to start a program, so a start that is tried ends as not
// started; a program found by its window's title is not started at all.
#include <gtest/gtest.h>

#include <win/kernel.h>
#include <win/user.h>

#include <stdlib.h>

#include <string>

#include "appwincmds.h"
#include "cellwrite.h"
#include "command.h"
#include "error.h"
#include "exchange_fixture.h"
#include "launch.h"
#include "macro.h"
#include "macro_cells.h"
#include "macro_message.h"
#include "pointermove.h"
#include "ritext.h"
#include "shell.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Register writes every entry under this section, and TearDown deletes the section as a whole, so
// a test needs no cleanup of its own.
constexpr const char* kApps = "Tarso Applications";
constexpr const char* kAppsFile = "TARSO.INI";
// The titles sought below, "velox launch" and "VELOX LAUNCH F", differ from this one in letter
// case and stop short of its end, so finding the frame depends on both being accepted.
constexpr const char* kFrameTitle = "Velox Launch Frame";

class AppWindowCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    SetWindowText(g_frameHandles.frame, kFrameTitle);
  }
  void TearDown() override {
    // A null key deletes the whole section, so an application registered by one test is unknown to
    // the next.
    WritePrivateProfileString(kApps, nullptr, nullptr, kAppsFile);
    unsetenv("WINLAYER_EXEC_ALLOW");
    ExchangeProgram::TearDown();
  }
  // Returns nothing because ASSERT_TRUE leaves by a plain return. That return ends only this
  // helper, and the calling test goes on.
  static void Register(const char* app, const char* value) {
    ASSERT_TRUE(WritePrivateProfileString(kApps, app, value, kAppsFile));
  }
};

TEST_F(AppWindowCommands, ARegisteredApplicationIsSoughtByTheTitleInItsValue) {
  const UINT starts = KernelTestExecStarts();
  // The value holds the program's path, then spaces, then the title to seek. The frame answers to
  // that title, so the command succeeds with the count of starts unchanged.
  Register("VELOX", "C:\\APPS\\VELOX.EXE  velox launch");
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"VELOX\"}"), 0);
  EXPECT_EQ(KernelTestExecStarts(), starts);
  // A title given to the command is sought instead: none has it, so the
  // program is tried, and is not there.
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"VELOX\";1;\"No such window\"}"), 9552);
  EXPECT_EQ(KernelTestExecStarts(), starts);
  // The same title as the command's own finds the frame.
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"VELOX\";1;\"VELOX LAUNCH F\"}"), 0);
}

TEST_F(AppWindowCommands, WhatIsNotRegisteredOrTooLongIsNotFound) {
  const UINT starts = KernelTestExecStarts();
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"NOSUCH\"}"), 9552);
  // The path's 13 characters, one space and 76 of title make a value of 90 characters, which ends
  // in the same 9552 as an unknown name.
  Register("LONGTITLE", ("C:\\APPS\\L.EXE " + std::string(76, 't')).c_str());
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"LONGTITLE\"}"), 9552);
  Register("EMPTY", "");
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"EMPTY\"}"), 9552);
  EXPECT_EQ(KernelTestExecStarts(), starts);
  // The path is 3 + 158 = 161 characters long and gets an error of its own, 9333, instead of the
  // 9552 of a program that is not found.
  EXPECT_EQ(RunMacro("{LAUNCH \"C:\\" + std::string(158, 'p') + "\"}"), 9333);
}

TEST_F(AppWindowCommands, ADirectoryNamesTheProgramAfterTheApplication) {
  // A value ending in .EXE or .COM is taken as the program itself. The others count as directories
  // and get a backslash, the application's name and .EXE: "ABC" becomes ABC\CALC.EXE.
  struct Case {
    const char* value;
    // True stands for a command that brings its own title; the value's title is then dropped and
    // comes back empty.
    bool titleGiven;
    const char* program;
    const char* title;
  } cases[] = {
      {"C:\\APPS\\TOOLS", false, "C:\\APPS\\TOOLS\\CALC.EXE", ""},
      {"C:\\APPS\\CALC.COM", false, "C:\\APPS\\CALC.COM", ""},
      {"C:\\APPS\\X.EXE   My Calc", false, "C:\\APPS\\X.EXE", "My Calc"},
      {"C:\\APPS\\X.EXE  My Calc", true, "C:\\APPS\\X.EXE", ""},
      {"C:\\AB  Calc", false, "C:\\AB\\CALC.EXE", "Calc"},
      {"ABC", false, "ABC\\CALC.EXE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Register("CALC", c.value);
    // Declared inside the loop, so a title from the row before cannot pass for this row's.
    std::string program, title;
    ASSERT_EQ(RegisteredAppProgram("CALC", &program, &title, c.titleGiven), 0);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(title, c.title);
  }
}

TEST_F(AppWindowCommands, TheBusyStateIsLeftOnEveryWay) {
  const int before = ModeIndicatorGet();
  EXPECT_EQ(RunMacro("{APP-LAUNCH \"NOSUCH\"}"), 9552);
  EXPECT_EQ(ModeIndicatorGet(), before);
  // This fails later than the unregistered name above: the path is given, so the start itself is
  // tried.
  EXPECT_EQ(RunMacro("{LAUNCH \"C:\\NOWHERE\\NONE.EXE\"}"), 9552);
  EXPECT_EQ(ModeIndicatorGet(), before);
}

TEST_F(AppWindowCommands, TheStateNamesTakeAnyLetterCase) {
  char max[32] = "";
  ASSERT_GT(MessageText(kKeywordMaximize, max, sizeof max), 0);
  std::string other = max;
  // Every letter changes its case, so an exact comparison with the message text could not match.
  // The cast is needed because islower is undefined for negative char values.
  for (char& c : other) c = static_cast<char>(islower(static_cast<unsigned char>(c)) ? toupper(c) : tolower(c));
  uint16_t code = 0;
  EXPECT_EQ(WindowStateCode(other.c_str(), &code), 0);
  EXPECT_EQ(code, kKeywordMaximize);
  EXPECT_EQ(WindowStateCode("Sideways", &code), 9581);
  EXPECT_EQ(WindowStateCode(nullptr, &code), 9581);
  EXPECT_EQ(RunMacro("{APP-STATE \"sideways\"}"), 9581);
  // The frame starts out unzoomed, so IsZoomed below can only come from the command.
  ShowWindow(g_frameHandles.frame, SW_SHOWNORMAL);
  EXPECT_EQ(RunMacro("{APP-STATE \"" + other + "\"}"), 0);
  EXPECT_TRUE(IsZoomed(g_frameHandles.frame));
}

TEST_F(AppWindowCommands, OnlyTheGivenSizeChangesAndAMaximisedFrameIsRestoredFirst) {
  const HWND frame = g_frameHandles.frame;
  ShowWindow(frame, SW_SHOWNORMAL);
  // The frame is placed before it is maximised, which makes this its normal rectangle, the one
  // that restoring returns to.
  MoveWindow(frame, 30, 40, 500, 400, TRUE);
  ShowWindow(frame, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(frame));
  // The two empty arguments keep left and top, the third is the width, and the absent fourth keeps
  // the height: 30, 40, 500, 400 becomes 30, 40, 420, 400.
  EXPECT_EQ(RunMacro("{APP-MOVE-SIZE ;;420}"), 0);
  EXPECT_FALSE(IsZoomed(frame));
  RECT r{};
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 400);
}

TEST_F(AppWindowCommands, APaneNumberBeyondTheWindowsPanesFails) {
  WindowRec* w = CurrentWorksheetWindow();
  ASSERT_NE(w, nullptr);
  char title[160] = "";
  GetWindowText(w->window, title, sizeof title);
  ASSERT_NE(title[0], 0);
  SheetViewPos* p = CurrentPositionSelect();
  p->topRow = 0;
  p->pointerRow = 5;
  ASSERT_EQ(WindowSplitHorizontal(), 0);
  ASSERT_EQ(PaneCountGet(), 2);
  const std::string name = std::string("\"") + title + "\"";
  // Panes count from 0, so with two panes 1 is the second and 2 is already past the end.
  EXPECT_EQ(RunMacro("{WINDOW-ACTIVATE " + name + ";;2}"), 9324);
  EXPECT_EQ(CurrentWorksheetWindow(), w);
  EXPECT_EQ(RunMacro("{WINDOW-ACTIVATE " + name + ";;-1}"), 9324);
  EXPECT_EQ(RunMacro("{WINDOW-ACTIVATE " + name + ";;1}"), 0);
  EXPECT_EQ(CurrentPaneIndex(), 1);
  // The transcript is refused with its own error, 9457, while a title that no window has gives
  // 9582.
  EXPECT_EQ(RunMacro("{WINDOW-SELECT \"transcript\"}"), 9457);
  EXPECT_EQ(RunMacro("{WINDOW-SELECT \"No such window\"}"), 9582);
}

TEST_F(AppWindowCommands, AnIconSetNeedsAShownPalette) {
  EXPECT_EQ(RunMacro("{ICON-SET \"Sheet\"}"), 9462);
}

}  // namespace
