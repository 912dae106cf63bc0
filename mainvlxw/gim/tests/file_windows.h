// What the started-program tests of File > New, Open and Close share: a
// bound on the run, a home folder without the numbered files of an earlier
// run, and each file's window read and typed into as a user would.
#pragma once

#include <dirent.h>
#include <unistd.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "openfile.h"
#include "program_keys.h"
#include "run_bound.h"
#include "shell.h"
#include "view.h"
#include "view_fixture.h"
#include "viewrec.h"

// The numbered names an earlier run made in this test's home folder: a new
// file takes the first free one.
inline void RemoveNumberedFiles(const std::string& home) {
  DIR* d = opendir(home.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "FILE", 4) == 0) std::remove((home + "/" + e->d_name).c_str());
  }
  closedir(d);
}

// The program started on a home folder cleared of an earlier run's numbered
// files (and of the file named, *path its place there), its worksheet
// focused and 1 typed into A1 of its file, *first.
inline ::testing::AssertionResult StartWithOneInA1(int16_t* first, const char* name = nullptr,
                                                   std::string* path = nullptr) {
  const char* home = std::getenv("WINLAYER_HOME");
  if (home == nullptr) return ::testing::AssertionFailure() << "no WINLAYER_HOME";
  RemoveNumberedFiles(home);
  if (name != nullptr) {
    *path = std::string(home) + "/" + name;
    std::remove(path->c_str());
  }
  const ::testing::AssertionResult started = StartWithTheSheetFocused();
  if (!started) return started;
  *first = CurrentFile();
  Type("1");
  Press(VK_RETURN);
  Settle();
  return ::testing::AssertionSuccess();
}

// An item of a menu by the pop-up's and the item's mnemonics.
inline void Menu(BYTE pull, BYTE item) {
  UserInjectKey(VK_MENU, TRUE);
  Press(pull);
  UserInjectKey(VK_MENU, FALSE);
  Press(item);
}

// The sheet the file's window shows in its current pane: the current view
// for the active window, the window's own record for the others.
inline int ShownSheet(int16_t file) {
  WindowRec* r = SheetWindowByFile(file);
  if (r == nullptr) return -1;
  if (r == CurrentWorksheetWindow()) return ViewCurrentPane(&g_currentView)->sheet;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v != nullptr ? ViewCurrentPane(&v->view)->sheet : -1;
}

// Activates the file's window, moves down `down` rows from A1 and types
// the text there.
inline void TypeInto(int16_t file, int down, const char* text) {
  WindowActivateByFile(file);
  Settle();
  SetFocus(SheetWindowByFile(file)->window);
  Press(VK_HOME);
  for (int i = 0; i < down; ++i) Press(VK_DOWN);
  Type(text);
  Press(VK_RETURN);
  Settle();
}

// A window's title.
inline std::string TitleOf(HWND w) {
  char text[128] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

// What column A of the file's first sheet holds in the row.
inline std::string At(int16_t file, unsigned row) {
  return Contents(MakeCellAddr(0, static_cast<unsigned>(FileFirstSheet(file)), row));
}

// The frame as it is painted now, kept as a picture under the name.
inline void Capture(const char* name) {
  UserFlushPaint();
  UserCaptureWindowPng(g_frameHandles.frame, (std::string(VLX_TEST_TMP) + "/" + name + ".png").c_str());
}
