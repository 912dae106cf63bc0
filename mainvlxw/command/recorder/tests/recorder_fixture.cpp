/*
 * Starts the program once per test process and gives each test an empty Transcript, with the
 * recorder flags, the error state and the shown messages cleared. After start-up, errors go
 * through a replacement show routine that notes the message in the list behind Shown and answers
 * 1. SetUp empties that list, so a test reads only its own messages.
 */
#include "recorder_fixture.h"

#include "command.h"
#include "error.h"
#include "macro.h"
#include "ritext.h"
#include "runloop.h"
#include "shell.h"
#include "shell_fixture.h"

void WiringInstall();

void Settle() {
  for (int i = 0; i < 50 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

std::vector<uint16_t>& Shown() {
  static std::vector<uint16_t> shown;
  return shown;
}

namespace {

int ShowAnswered(const ErrorShowRequest* request) {
  Shown().push_back(request->message);
  return 1;
}

}  // namespace

void RecorderTest::SetUpTestSuite() {
  static bool started = false;
  // Runs again for a suite derived from RecorderTest, so a start that succeeded must not be
  // repeated.
  if (started) return;
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  started = true;
  Settle();
  // The program's error routines, but errors are answered without a dialog.
  static ErrorUi ui = *ErrorUiSet(nullptr);
  ui.show = ShowAnswered;
  ErrorUiSet(&ui);
}

void RecorderTest::SetUp() {
  ASSERT_NE(TranscriptRecordGet(), nullptr);
  CommandEngineState()->recorderFlags = 0;
  TranscriptClearAll();
  TranscriptSelectionSet(0, 0);
  ClearError();
  Shown().clear();
}

void RecorderTest::TearDown() { CommandEngineState()->recorderFlags = 0; }

std::string RecorderTest::T(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

std::string RecorderTest::Key(int index) {
  const char* t = MacroKeywordText(index);
  return t != nullptr ? t : "";
}

void RecorderTest::Fill(int lines, int width) {
  std::string line(static_cast<size_t>(width), 'x');
  for (int i = 0; i < lines; ++i) TranscriptTextInsert(line.c_str());
}
