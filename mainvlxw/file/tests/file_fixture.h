// Shared set-up of the file layer's tests: the texts loaded, a folder of
// the test's own on C: made current, the directories and the open-file
// list reset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pathobj.h"

namespace filetest {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The DOS path of a name inside the test's folder ("C:\Tnnnn\NAME").
  std::string dos(const std::string& name) const { return dir_ + name; }
  std::string host(const std::string& name) const;
  void writeFile(const std::string& name, const std::string& content) const;
  std::string readFile(const std::string& name) const;
  // The whole file as the program opens and reads it by its name; "<none>"
  // when it cannot be opened.
  std::string openAndRead(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  void makeDir(const std::string& name) const;
  PathObj path(const std::string& name) const;
  // The resource text file the tests of a layer read their messages from.
  virtual const char* textsFile() const { return "FILETEST.RI"; }
  std::string dir_;    // with trailing backslash
};

// Loads the text file (in the program directory) as the current text table;
// the first one loaded stays for the whole process.
void LoadTestTexts(const char* riName = "FILETEST.RI");

}  // namespace filetest
