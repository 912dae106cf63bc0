// The worksheet windows' tests run in the started program (the frame, its
// MDI client and the first worksheet window) with the neighbours they
// call replaced by recorders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command.h"
#include "view.h"

// What the recorders saw.
struct ViewTestLog {
  std::vector<std::string> macros;   // RecordMacro texts: "{<3756> \"<4061>\"}"
  int suppressNext = 0;                       // AutoMacroSuppressTake
  int lineTableFails = 0;                     // LineTableEnsure answers 9218
};
ViewTestLog& ViewLog();

// Starts the wired program with the Windows version (0: the layer's own).
void ViewProgramStart(int major = 0, int minor = 0, const char* ini = nullptr);
void ViewProgramEnd();
// An untitled file 0 (sheet 0) when the start made none.
void ViewTestFile();
// Selects the window's sheet area as the pane device with the direct table,
// as the sheet painter pass does.
void ViewAreaSelect(WindowRec* w);

class ViewProgram : public ::testing::Test {
 protected:
  void SetUp() override { ViewProgramStart(); }
  void TearDown() override { ViewProgramEnd(); }
};

// The started program with file 0 (ViewTestFile) and its first sheet the
// working one, with its format set.
class ViewSheetProgram : public ViewProgram {
 protected:
  void SetUp() override;
  int sheet_ = 0;
};
