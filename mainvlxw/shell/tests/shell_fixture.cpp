/*
 * Runs the program's start-up inside a test, with message boxes recorded and a throw in place of
 * the exit. ShellTestPrepare must come first: it writes the settings for the start, installs both
 * hooks and empties the box list. ShellTestStart then turns a thrown exit into its code. The
 * functions after it help to check a teardown or a started program.
 */
#include "shell_fixture.h"

#include <win/dos.h>
#include <win/user.h>

#include <fstream>

#include "runloop.h"

namespace {
ArgVector g_vector;

[[noreturn]] void ThrowExit(int code) { throw ShellExit{code}; }

int RecordBox(HWND, const char* text, const char* caption, UINT type) {
  ShellBoxes().push_back({text ? text : "", caption ? caption : "", type});
  return 1;
}
}  // namespace

std::vector<ShellBox>& ShellBoxes() {
  static std::vector<ShellBox> boxes;
  return boxes;
}

std::vector<ShellBox> ShellBoxesBeyondStartupTools() {
  std::vector<ShellBox> boxes;
  for (const ShellBox& b : ShellBoxes())
    if (b.caption != "Z5WDQA.DLL") boxes.push_back(b);
  return boxes;
}

void ShellTestPrepare(const std::string& ini) {
  char win[512];
  DosWindowsDirectoryHost(win, sizeof win);
  std::ofstream(std::string(win) + "/VEVO5.INI", std::ios::binary) << ini;
  ShellExitProcSet(ThrowExit);
  ShellMessageBoxSet(RecordBox);
  ShellBoxes().clear();
}

int ShellTestStart(const char* cmdLine, int nCmdShow) {
  ArgvBuild(cmdLine, &g_vector);
  try {
    StartupBody("", g_vector.argc, g_vector.argv, nCmdShow);
  } catch (const ShellExit& e) {
    return e.code;
  }
  return -1;
}

// The switch picks the first step and the loop sets its bit and those up to 14: stage 90 starts at
// 6 and gives 0x7FC0. An unlisted stage gives step 14 alone.
uint32_t ShellExpectedSteps(uint16_t stage) {
  int from = 14;
  switch (stage) {
    case 120: from = 1; break;
    case 110: from = 4; break;
    case 105: from = 5; break;
    case 90: case 100: from = 6; break;
    case 80: from = 7; break;
    case 70: from = 8; break;
    case 65: from = 9; break;
    case 50: case 60: from = 10; break;
    case 25: case 30: case 40: from = 11; break;
    case 20: from = 12; break;
    case 10: from = 13; break;
    default: break;
  }
  uint32_t bits = 0;
  for (int s = from; s <= 14; ++s) bits |= 1u << s;
  return bits;
}

void ShellSettle() {
  // The limit of 50 rounds ends the loop even when work keeps coming.
  for (int i = 0; i < 50 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

HWND ShellActiveSheet() {
  return g_frameHandles.mdiClient ? static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)) : HWND(0);
}
