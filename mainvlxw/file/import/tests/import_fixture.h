// The text import's tests run in the started program: an untitled file on
// sheet 0, the cell pointer at A1, text files written into the test's home
// folder (the working directory).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "celltypes.h"

// Starts the wired program with the settings text (the "Text Import"
// section may be in it), with file 0 on sheet 0.
void ImportProgramStart(const std::string& ini = "[config]\r\nUNDO=0\r\n");
void ImportProgramEnd();

// Writes a file of the home folder.
void WriteTextFile(const std::string& name, const std::string& bytes);
// The contents of a cell as it is edited ('label, "label, ^label, 12), "" when empty.
std::string Contents(unsigned column, unsigned row, unsigned sheet = 0);
// The last sheet of file 0.
int LastSheet();
// The options back to the start of a session: automatic, default set.
void TextOptionsFresh();

class ImportProgram : public ::testing::Test {
 protected:
  void SetUp() override { ImportProgramStart(); }
  void TearDown() override { ImportProgramEnd(); }
};
