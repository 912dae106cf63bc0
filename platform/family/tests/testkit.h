// Shared helpers of the family libraries' tests: finding a library the way
// the program does, pumping messages, and comparing window pictures.
#pragma once
#include <gtest/gtest.h>
#include <win/win.h>

#include <string>
#include <vector>

// Loads `file` as the program's shared-library search does: the directory
// named by `section`/`key` of TARSO.INI in the Windows directory, else the
// one named by "Tarso Applications"/"Common Directory", else the program
// directory. Answers the module handle, or a value of 32 or less.
HINSTANCE FamilyLoad(const char* file, const char* section, const char* key);
// The test's own folder (its home folder), which no other test shares.
std::string TestFolder();
// Copies the built module `file` into a new folder under the test's own
// folder and answers that folder as a DOS path.
std::string FamilyCopyToFolder(const char* file, const char* folder);
// The module's file as a DOS path (GetModuleFileName).
std::string ModulePath(HINSTANCE module);

// Dispatches every waiting message, `rounds` times, then paints.
void Pump(int rounds = 4);
// A plain top-level window standing for the program's frame; it counts the
// messages it gets in `FrameLog()`.
HWND TestFrame(int width = 480, int height = 320);
struct FrameMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<FrameMessage>& FrameLog();

// The picture of the window's client area against tests/golden/NAME.png (VLX_UPDATE_GOLDEN=1
// writes it); on a mismatch the picture is left as NAME.actual.png in the
// test's folder.
::testing::AssertionResult WindowMatchesGolden(HWND window, const char* name);
