// Shared pieces of the add-in host's tests: a started program, files in the
// test's own folder, host modules made of test routines, and libraries
// supplied by a hook on the library-load event instead of from disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "callgate.h"
#include "driver.h"
#include "hostmodule.h"

// Starts the program with the settings text; ends it again at TearDown.
class AddinProgram : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }
  void TearDown() override;
  void Start(const std::string& ini);
  bool started_ = false;
};

// A folder of this test (DOS path with its trailing backslash) and a file
// written into it.
std::string TestDir();
// The same folder as a host path.
std::string HostTestDir();
std::string WriteFile(const std::string& name, const std::string& bytes);

// The frame record the test's hooks run under.
AddinModuleRecord* TestFrame();

// A library the hooks on events 480 and 488 supply: a bind whose name
// contains `match` gets these entries (by ordinal, from 1) without touching
// the disk, and its unbind is done by the hook as well.
struct SuppliedLibrary {
  std::string match;
  std::vector<FARPROC> entries;
  std::vector<std::string> names;   // the names the binds asked for
  int unbinds = 0;
  int refuse = 0;                   // not 0: the bind fails with this answer
};
void SupplyLibraries(std::vector<SuppliedLibrary>* libraries);
void SupplyLibrariesEnd();

// A test add-in library (built with the interface library's tests) copied
// into the test's folder under `as`; its DOS path.
std::string CopyTestAddin(const std::string& name, const std::string& as);
