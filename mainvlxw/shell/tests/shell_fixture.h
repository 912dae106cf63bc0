// Shared set-up of the shell's tests: a settings file in the private Windows
// directory, message boxes answered and recorded, and an exit routine that
// throws instead of ending the test.
#pragma once

#include <string>
#include <vector>

#include "shell.h"

struct ShellExit {
  int code;
};

struct ShellBox {
  std::string text;
  std::string caption;
  unsigned type;
};

// The boxes shown since ShellTestPrepare.
std::vector<ShellBox>& ShellBoxes();
// The same but for the start-up notice of the data query assistant, a tool
// that attaches at start-up: a program directory without its library
// (Z5WDQA.DLL) shows that notice at every start.
std::vector<ShellBox> ShellBoxesBeyondStartupTools();
// The settings of a started program's tests: undo on, and the icon palette
// off, so that the frame's pictures and layouts of the tests that are not
// about the palette keep the room it would take. The palette's own tests
// start with kTestIniWithPalette.
inline constexpr char kTestIni[] = "[config]\r\nUNDO=1\r\n[Icon Palette]\r\nvisible=0\r\n";
inline constexpr char kTestIniWithPalette[] = "[config]\r\nUNDO=1\r\n";
// Writes VEVO5.INI (the given text) into the Windows directory and installs
// the box recorder and the throwing exit routine.
void ShellTestPrepare(const std::string& ini = kTestIni);
// Runs the start-up with the given command line; answers -1 when it
// completed, else the exit code it ended with.
int ShellTestStart(const char* cmdLine, int nCmdShow = 1);
// The chain steps 1-14 that a teardown from `stage` must run.
uint32_t ShellExpectedSteps(uint16_t stage);
// Runs the program's tasks and messages until nothing is left to do, as
// the main loop would before it waits.
void ShellSettle();
// The worksheet window the MDI client has active (0 none).
HWND ShellActiveSheet();
