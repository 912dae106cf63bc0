// The file dialogs run through the headless common dialogs with the
// program's templates: a typed name comes back in the result record with
// the run's defaults, a cancel answers 100, the Save As dialog for a given
// path starts there with its name filled in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <win/win.h>

#include <cstring>
#include <string>

#include "filedlg.h"
#include "fileread_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}
void Type(const char* s) {
  for (; *s; ++s) UserInjectChar(static_cast<BYTE>(*s));
}

class FileDialogRuns : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    std::string d = dir_.substr(0, dir_.size() - 1);
    std::memcpy(FileDialogDirText, d.c_str(), d.size() + 1);
    std::memset(&result_, 0, sizeof result_);
  }
  FileDialogResult result_;
};

}  // namespace

TEST_F(FileDialogRuns, OpenTakesTheTypedName) {
  // The hook lets only a name that is there leave an open dialog.
  writeFile("REPORT.VW4", "x");
  Type("report.vw4");
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgOpen, 0), 0);
  EXPECT_EQ(std::string(result_.name), dos("REPORT.VW4"));
  EXPECT_EQ(+result_.selectionCount, 1);
  EXPECT_EQ(+result_.openVariant, 1);
  EXPECT_EQ(+result_.importType, 9);
  EXPECT_EQ(+result_.charSet, -16);
  EXPECT_EQ(+result_.fileType, kTypeWorksheet);
  EXPECT_TRUE(+result_.next == nullptr);
  EXPECT_EQ(FileDialogCurrent, nullptr);
  EXPECT_EQ(std::string(FileDialogDirText) + "\\", dir_);
}

TEST_F(FileDialogRuns, CancelAnswersOneHundred) {
  Press(VK_ESCAPE);
  EXPECT_EQ(FileDialogRun(&result_, kDlgOpen, 0), kDlgCancelled);
  EXPECT_EQ(+result_.selectionCount, 0);
  EXPECT_EQ(FileDialogCurrent, nullptr);
}

TEST_F(FileDialogRuns, SaveAsForAGivenPathStartsThere) {
  makeDir("SUB");
  const std::string given = dos("SUB\\GIVEN.VW4");
  std::memcpy(result_.name, given.c_str(), given.size() + 1);
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgSaveAsPath, 0), 0);
  EXPECT_EQ(std::string(result_.name), given);
  EXPECT_EQ(+result_.saveChoice, 9);
  EXPECT_EQ(std::string(FileDialogDirText), dos("SUB"));
}

TEST_F(FileDialogRuns, ANameTypedWithoutItsExtensionFindsTheFile) {
  writeFile("LEDGER.VW4", "x");
  Type("ledger");
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgOpen, 0), 0);
  EXPECT_EQ(std::string(result_.name), dos("LEDGER.VW4"));
}
