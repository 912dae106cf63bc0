// Starting programs, DOS commands and window control in the started
// program. Tests run without a screen, so nobody can agree to start a
// program that is not on the layer's list.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <stdlib.h>

#include <cstring>
#include <string>

#include "exchange_fixture.h"
#include "launch.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view.h"
#include "viewrec.h"

namespace {

class Launch : public ExchangeProgram {
 protected:
  // The allow list lives in the process environment, so it is cleared here, or a consent given in
  // one test would still hold in the next. The base class ends the program last.
  void TearDown() override {
    unsetenv("WINLAYER_EXEC_ALLOW");
    KernelTestSetDOSEnvironment(nullptr);
    ExchangeProgram::TearDown();
  }
};

TEST_F(Launch, CommandsOfUpTo157CharactersAreTried) {
  // The folder takes 11 characters and the extension 4, so 142 letters P bring the path to exactly
  // 157. One more character is refused with 9333 before any search, while 9552 shows that the
  // program was looked for.
  const std::string missing = "C:\\NOWHERE\\" + std::string(157 - 11 - 4, 'P') + ".EXE";
  ASSERT_EQ(missing.size(), 157u);
  EXPECT_EQ(AppLaunch(missing.c_str(), 0, SW_SHOWNORMAL, nullptr), 9552);  // tried: not found
  EXPECT_EQ(AppLaunch((missing + "X").c_str(), 0, SW_SHOWNORMAL, nullptr), 9333);
}

TEST_F(Launch, AnUnlistedProgramWithoutConsentIsNotStarted) {
  // The counter runs on across calls, so the checks compare it with its value at the start. The
  // refusal must leave it alone, and the same path must raise it by one once the variable lists
  // it.
  const UINT before = KernelTestExecStarts();
  EXPECT_EQ(AppLaunch("/usr/bin/true", 0, SW_SHOWNORMAL, nullptr), 9553);
  EXPECT_EQ(KernelTestExecStarts(), before);
  setenv("WINLAYER_EXEC_ALLOW", "/usr/bin/true", 1);
  EXPECT_EQ(AppLaunch("/usr/bin/true", 1, SW_SHOWNORMAL, nullptr), 0);
  EXPECT_EQ(KernelTestExecStarts(), before + 1);
}

TEST_F(Launch, TheLayersQuestionRefusesWithoutAScreen) {
  // The dialog half puts the question; without a screen nobody can answer.
  ExecConsentProc ask = KernelExecConsent();
  // An assertion that stops the test, since the pointer is called below.
  ASSERT_NE(ask, nullptr);
  const size_t boxes = ShellBoxes().size();
  EXPECT_FALSE(ask("/usr/bin/true"));
  EXPECT_EQ(ShellBoxes().size(), boxes);  // and no box was shown
}

TEST_F(Launch, ARunningProgramsWindowIsActivatedInsteadOfStartingAnother) {
  // The title differs from the texts searched for in its capitals, and "velox test" is only its
  // beginning. Both must still find the frame, and the unchanged start counter proves that no
  // second program was run.
  SetWindowText(g_frameHandles.frame, "Velox Test Frame");
  const UINT before = KernelTestExecStarts();
  EXPECT_EQ(AppLaunch("/usr/bin/true", 0, SW_SHOWNORMAL, "velox test"), 0);
  EXPECT_EQ(KernelTestExecStarts(), before);
  EXPECT_EQ(AppActivate("VELOX TEST FRAME"), 0);
  EXPECT_EQ(AppActivate("No such window title"), 9552);
  EXPECT_EQ(AppActivate(nullptr), 9552);
}

TEST_F(Launch, DosCommandsNeedTheInterpreterAndTheirBuffer) {
  const UINT before = KernelTestExecStarts();
  // The block is a row of NUL-ended strings closed by an empty one: the written \0 ends TEMP and
  // the literal's own NUL ends the block. With no COMSPEC entry there is no interpreter to run.
  static const char kNoComspec[] = "PATH=C:\\\0TEMP=C:\\TMP\0";
  KernelTestSetDOSEnvironment(kNoComspec);
  int16_t result = -1;
  EXPECT_EQ(RunDosCommand("dir", &result), 9377);
  // The path is 14 characters and " /C " adds 4, so a command of 109 makes 127 and leaves one byte
  // for the NUL. With 110 the line no longer fits and gives 9376, not the 9377 of an interpreter
  // that cannot be run.
  static const char kComspec[] = "COMSPEC=C:\\COMMAND.COM\0";
  KernelTestSetDOSEnvironment(kComspec);
  // 14 characters of interpreter and " /C " leave 109 of the 128 bytes.
  EXPECT_EQ(RunDosCommand(std::string(110, 'd').c_str(), &result), 9376);
  EXPECT_EQ(KernelTestExecStarts(), before);
  // An interpreter that is not there (or not agreed to) starts nothing.
  EXPECT_EQ(RunDosCommand(std::string(109, 'd').c_str(), &result), 9377);
  EXPECT_EQ(KernelTestExecStarts(), before);
}

TEST_F(Launch, MovingAWindowKeepsEveryHalfOfMinus32768) {
  HWND frame = g_frameHandles.frame;
  // The frame is restored and placed first, so that the halves left unchanged below have known
  // values to keep.
  ShowWindow(frame, SW_RESTORE);
  MoveWindow(frame, 30, 20, 400, 300, TRUE);
  // Packs x or width into the low word and y or height into the high one. The casts through
  // uint16_t stop a negative low half from spreading its sign into the high half: pack(-32768, 40)
  // is 0x00288000.
  auto pack = [](int lo, int hi) { return uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16); };
  ASSERT_EQ(WindowMoveSize(1, pack(-32768, 40), pack(-32768, -32768)), 0);
  RECT r;
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  // The opposite halves this time: x and width change, while y stays at the 40 set by the first
  // call and the height stays at 300.
  ASSERT_EQ(WindowMoveSize(1, pack(5, -32768), pack(500, -32768)), 0);
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(WindowShowState(1, 4099), 9581);
  EXPECT_EQ(WindowShowState(1, kKeywordMinimize), 0);
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_EQ(WindowShowState(1, kKeywordRestore), 0);
  EXPECT_FALSE(IsIconic(frame));
}

TEST_F(Launch, TwoWindowsTitledAlikeGiveNoTarget) {
  uint16_t error = 0;
  WindowRec* a = SheetWindowCreate("Twin", 0, &error);
  ASSERT_NE(a, nullptr);
  SetWindowText(a->window, "TWIN.WK4");
  EXPECT_EQ(DocWindowActivate("twin", -1), 0);  // one of them: the extension left out
  WindowRec* b = SheetWindowCreate("Twin", 0, &error);
  ASSERT_NE(b, nullptr);
  // Equal to the first title but for capitals, so both windows match, and giving the extension
  // does not tell them apart.
  SetWindowText(b->window, "Twin.wk4");
  EXPECT_EQ(DocWindowActivate("twin", -1), 9582);
  EXPECT_EQ(DocWindowActivate("twin.wk4", -1), 9582);
  EXPECT_EQ(DocWindowActivate(nullptr, -1), 9582);
  WindowServiceDestroy(b);
  WindowServiceDestroy(a);
}

TEST_F(Launch, ABusyWindowIsRefusedAndLeftWhereItIs) {
  uint16_t error = 0;
  WindowRec* a = SheetWindowCreate("Other", 0, &error);
  ASSERT_NE(a, nullptr);
  SetWindowText(a->window, "OTHER.WK4");
  WindowRec* b = SheetWindowCreate("Front", 0, &error);
  ASSERT_NE(b, nullptr);
  // The window handle is in the low word of the result, so the rest is cut off before comparing.
  const auto active = [] { return HWND(LOWORD(MdiActiveWindow())); };
  ASSERT_EQ(active(), b->window);
  // The window created last is in front, so a refused activation of the other one must leave b
  // active. Clearing the mark and repeating the same call shows that it alone caused the refusal.
  a->busy = 1;
  EXPECT_EQ(DocWindowActivate("other", -1), 9287);
  EXPECT_EQ(active(), b->window);
  a->busy = 0;
  EXPECT_EQ(DocWindowActivate("other", -1), 0);
  EXPECT_EQ(active(), a->window);
  WindowServiceDestroy(b);
  WindowServiceDestroy(a);
}

TEST_F(Launch, HelpRequestsOfTheWindowServicesReachWinHelp) {
  struct Case {
    const char* file;
    uint16_t command;
    uint32_t data;
    bool throughService;
  } cases[] = {{"C:\\VLXW\\VLXW.HLP", 1, 749, false}, {"OTHER.HLP", 3, 0, true}, {nullptr, 1, 7908, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    HelpRequest request{c.file, c.command, c.data};
    if (c.throughService) {
      UiService(109, 0, &request);
    } else {
      HelpRequestService(&request);
    }
    // Filled with a text that no case expects, so a request without a file must really write an
    // empty string to pass.
    char file[64] = "?";
    UINT command = 0;
    DWORD data = 0;
    ASSERT_TRUE(CtlLastHelpRequest(file, sizeof file, &command, &data));
    EXPECT_STREQ(file, c.file ? c.file : "");
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(data, c.data);
  }
  EXPECT_EQ(HelpRequestService(nullptr), 0);
  EXPECT_EQ(UiService(109, 0, nullptr), 0u);
}

TEST_F(Launch, SoundsBeepsAndTheDosVersion) {
  // The layer's multimedia module answers; a missing file plays nothing.
  EXPECT_EQ(PlaySoundFile("C:\\NOWHERE\\NONE.WAV"), 0);
  EXPECT_EQ(HostBeep(0, 0), 0);
  char text[32];
  const int n = DosVersionText(text, sizeof text);
  // Stops the test on a short result, because the next check reads four characters whatever was
  // written.
  ASSERT_GT(n, 4);
  EXPECT_EQ(std::string(text, 4), "DOS ");
  EXPECT_NE(std::strchr(text, '.'), nullptr);
  // Four bytes cannot hold even "DOS " and its NUL, so the result is 0 and not a cut text.
  EXPECT_EQ(DosVersionText(text, 4), 0);
}

}  // namespace
