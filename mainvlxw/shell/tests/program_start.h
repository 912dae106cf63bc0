// Starting the whole program for a test that runs inside it: the wiring, the
// settings, the start-up run to its end, and file 0 made when the start left
// none, so that the test has a worksheet to work on.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filehandle.h"
#include "openfile.h"
#include "shell.h"
#include "shell_fixture.h"

void WiringInstall();

inline void ProgramStartWithFile(const std::string& ini = kTestIni) {
  WiringInstall();
  ShellTestPrepare(ini);
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);
  if (!FileIdExists(0)) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  }
  ASSERT_TRUE(FileIdExists(0));
}
