// What the started-program tests do as a user would: keys and characters
// injected into the window system's queue, the File menu by its mnemonic,
// the program let run until it waits, and a cell read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/user.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "cellentry.h"
#include "cellstore.h"
#include "filehandle.h"
#include "formula.h"
#include "openfile.h"
#include "pathobj.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"
#include "wksread.h"

// Lets the program run until nothing is left to do (the bound keeps a
// program that never rests from hanging the test).
inline void Settle() {
  for (int i = 0; i < 60 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

// A command of the frame's menu by its id, the program let run after it.
inline void Menu(WPARAM id) {
  SendMessage(g_frameHandles.frame, WM_COMMAND, id, 0);
  Settle();
}

// A mouse message at a screen point, the program let run after it.
inline void MouseAt(POINT p, UINT message) {
  UserInjectMouse(p.x, p.y, message);
  Settle();
}

inline void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}

inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
}

// Each key pressed and the program let run before the next.
inline void Keys(std::initializer_list<BYTE> keys) {
  for (BYTE k : keys) {
    Press(k);
    Settle();
  }
}

// The characters typed and the program let run.
inline void Chars(const char* text) {
  Type(text);
  Settle();
}

// An item of the File menu by its mnemonic: Alt and F open the pop-up, the
// item's letter chooses it. The keys wait in the queue until the menu loop
// (and the dialog, menu or prompt the command opens) reads them.
inline void FileMenu(BYTE item) {
  UserInjectKey(VK_MENU, TRUE);
  Press('F');
  UserInjectKey(VK_MENU, FALSE);
  Press(item);
}

inline std::string Contents(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

// The value of a formula cell, or a text saying why there is none.
inline ::testing::AssertionResult FormulaValue(CellAddr a, long double want) {
  const CellSlot slot = CellFind(a);
  if (CellSlotType(slot) != kCellFormula) return ::testing::AssertionFailure() << "not a formula cell";
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(slot));
  if (FormulaResultIsSpecial(h->result)) return ::testing::AssertionFailure() << "no numeric result";
  long double value = 0;
  std::memcpy(&value, h->result.bytes, 10);
  if (value != want) return ::testing::AssertionFailure() << "value " << static_cast<double>(value);
  return ::testing::AssertionSuccess();
}

inline HWND ActiveSheet() { return static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)); }

// The program started with the test file, let run, and the keyboard given
// to its worksheet window, as a user's first click would.
inline ::testing::AssertionResult StartWithTheSheetFocused(const char* ini = nullptr) {
  ViewProgramStart(0, 0, ini);
  ViewTestFile();
  Settle();
  if (ActiveSheet() == HWND(0)) return ::testing::AssertionFailure() << "no worksheet window";
  SetActiveWindow(g_frameHandles.frame);
  SetFocus(ActiveSheet());
  return ::testing::AssertionSuccess();
}

// In a program started afresh, reads the worksheet file the test saved into
// the untitled file's sheet; *first is that sheet. The caller ends the
// program.
inline ::testing::AssertionResult ReadIntoUntitled(const char* fileName, unsigned* first) {
  ViewProgramStart();
  ViewTestFile();
  PathObj path;
  if (PathFromText(&path, fileName) != 0) return ::testing::AssertionFailure() << "no path " << fileName;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  if (FileOpenRead(&path, &h, 0) != 0) return ::testing::AssertionFailure() << "cannot open " << fileName;
  CurrentFileHandle = h;
  PathCopy(&CurrentFilePath, &path);
  const int16_t file = CurrentFile();
  *first = static_cast<unsigned>(FileFirstSheet(file));
  const int read = WksReadFile(&h, file, static_cast<int>(*first), 1);
  FileHandleClose(&h);
  FileHandleSetClosed(&CurrentFileHandle);
  if (read != 0) return ::testing::AssertionFailure() << "read answered " << read;
  return ::testing::AssertionSuccess();
}

// Read back, the file holds 21 in A1 and the formula +A1*2 with 42 in B1.
inline void ReadBackWorksheet(const char* fileName) {
  unsigned first = 0;
  EXPECT_TRUE(ReadIntoUntitled(fileName, &first));
  EXPECT_EQ(Contents(MakeCellAddr(0, first, 0)), "21");
  EXPECT_EQ(Contents(MakeCellAddr(1, first, 0)), "+A1*2");
  EXPECT_TRUE(FormulaValue(MakeCellAddr(1, first, 0), 42));
  ViewProgramEnd();
}

// Runs this test program again in a process of its own (this one's program
// is gone with its memory), with the variable set so that its test reads
// the worksheet back instead.
inline void RunReadBack(const char* variable, const char* program, const char* filter) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(variable, "1", 1);
    execl("/proc/self/exe", program, filter, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-back run failed (its output is above)";
}
