// The Transcript: trimming at the front, positions that follow pastes and
// typed line breaks, the window that follows the text (or catches up after
// being minimized), play back of a selection, placement and focus.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "command.h"
#include "exchange.h"
#include "macro.h"
#include "recorder.h"
#include "recorder_fixture.h"
#include "recorder_internal.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kKwA = 3900;

HWND Sheet() { return ContextWindow(FrameRec()->main[kMainWorksheet]); }

std::string WindowText() {
  static char text[kTranscriptLimit + 1];
  const int n = GetWindowText(TranscriptEditWindow(), text, sizeof text);
  return std::string(text, static_cast<size_t>(n < 0 ? 0 : n));
}

void ClipboardSet(const char* text) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
  std::strcpy(static_cast<char*>(GlobalLock(mem)), text);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

}  // namespace

TEST_F(RecorderTest, ALongItemTrimsWholeLinesFromTheFrontFirst) {
  // 80 lines of 99 characters and one of 20, with their line breaks:
  // 8,100 bytes, the first line without a break before it.
  Fill(80, 99);
  Fill(1, 20);
  ASSERT_EQ(Rec().length, 8100);
  const std::string before = Text();
  const size_t lf = before.find('\n', kTranscriptTrimFrom);
  ASSERT_NE(lf, std::string::npos);
  const std::string item(193 - T(kKwA).size(), 'i');
  RecordMacro("{%m \"%s\"}", 0, kKwA, item.c_str());
  const std::string recorded = "\r\n{" + T(kKwA) + " \"" + item + "\"}";
  ASSERT_EQ(recorded.size(), 200u);
  EXPECT_EQ(Text(), before.substr(lf + 1) + recorded);
  EXPECT_EQ(Rec().end, static_cast<int16_t>(Text().size()));
  EXPECT_EQ(Rec().itemStart, static_cast<int16_t>(before.size() - lf - 1));
}

TEST_F(RecorderTest, WithoutALineEndAfterTheMarkTheWholeTextGoes) {
  Fill(1, 8100);
  RecordMacro("{%m \"%s\"}", 0, kKwA, std::string(190, 'j').c_str());
  EXPECT_EQ(Text(), "{" + T(kKwA) + " \"" + std::string(190, 'j') + "\"}");
  EXPECT_EQ(Rec().itemStart, 0);
}

TEST_F(RecorderTest, APasteBeforeTheEndMovesTheEndByItsLength) {
  RecordMacro("{%m}", 0, kKwA);
  const int16_t end = Rec().end, item = Rec().itemStart;
  ClipboardSet("{PASTED}");
  TranscriptSelectionSet(0, 0);
  ASSERT_EQ(TranscriptCommand(3030), 0);
  EXPECT_EQ(Text(), "{PASTED}{" + T(kKwA) + "}");
  EXPECT_EQ(Rec().end, end + 8);
  EXPECT_EQ(Rec().itemStart, item + 8);
  // Clearing a selection before the end moves it back.
  TranscriptSelectionSet(0, 8);
  ASSERT_EQ(TranscriptCommand(3031), 0);
  EXPECT_EQ(Rec().end, end);
  EXPECT_EQ(Text(), "{" + T(kKwA) + "}");
  // Cut and paste go through the clipboard.
  const std::string was = Text();
  TranscriptSelectionSet(0, 3);
  ASSERT_EQ(TranscriptCommand(3028), 0);
  EXPECT_EQ(Text(), was.substr(3));
  TranscriptSelectionSet(0, 0);
  ASSERT_EQ(TranscriptCommand(3030), 0);
  EXPECT_EQ(Text(), was);
  EXPECT_EQ(Rec().end, end);
}

TEST_F(RecorderTest, PlayBackRunsTheSelectedLinesWithoutTrailingBlanks) {
  TranscriptTextInsert("{HOME}   ");
  TranscriptTextInsert("abc  ");
  TranscriptTextInsert("~ ");
  TranscriptSelectionSet(0, Rec().length);
  char lines[8][513];
  ASSERT_EQ(TranscriptPlaybackLines(0, Rec().length, lines, 8), 3);
  EXPECT_STREQ(lines[0], "{HOME}");
  EXPECT_STREQ(lines[1], "abc");
  EXPECT_STREQ(lines[2], "~");
  // Play back hands exactly those lines to the macro reader.
  ASSERT_EQ(TranscriptCommand(3037), 0);
  const MacroInputSource* source = MacroSourceCurrent();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->text, nullptr);
  EXPECT_STREQ(source->text(kSourceTextCurrent), "{HOME}");
  EXPECT_STREQ(source->text(kSourceTextNext), "abc");
  EXPECT_STREQ(source->text(kSourceTextNext), "~");
  EXPECT_EQ(source->text(kSourceTextNext), nullptr);
  EXPECT_NE(CommandEngineState()->recorderFlags & kRecPlaybackHeld, 0);
  source->completion(kSourceFinished);
  EXPECT_EQ(CommandEngineState()->recorderFlags & kRecPlaybackHeld, 0);
  MacroRunStateReset();
}

TEST_F(RecorderTest, PlacedInTheLowerLeftWhenThereIsRoom) {
  struct Case {
    int width, height;
    bool placed;
    RECT at;
  } cases[] = {{1000, 600, true, {0, 400, 400, 600}},
               {300, 300, true, {0, 200, 120, 300}},
               {299, 300, false, {}},    // under 15 characters of 8
               {1000, 239, false, {}}};  // under 5 lines of 16
  for (const Case& c : cases) {
    RECT at{};
    EXPECT_EQ(TranscriptPlace(c.width, c.height, 8, 16, &at), c.placed) << c.width << "x" << c.height;
    if (c.placed) {
      EXPECT_EQ(+at.left, +c.at.left);
      EXPECT_EQ(+at.top, +c.at.top);
      EXPECT_EQ(+at.right, +c.at.right);
      EXPECT_EQ(+at.bottom, +c.at.bottom);
    }
  }
}

// One test for the window: it lives on the program's one frame.
TEST_F(RecorderTest, TheWindowShowsTheTextAndCatchesUpAfterBeingMinimized) {
  RecordMacro("{%m}", 0, kKwA);
  TranscriptTextInsert("{GOTO}B:C7~");
  TranscriptShow(5);
  Settle();
  const HWND edit = TranscriptEditWindow();
  ASSERT_NE(edit, HWND(0));
  HWND frame = TranscriptFrameWindow();
  ASSERT_NE(frame, HWND(0));
  char name[32];
  GetClassName(edit, name, sizeof name);
  EXPECT_STREQ(name, "GimTranscript");
  char caption[64];
  GetWindowText(frame, caption, sizeof caption);
  EXPECT_STREQ(caption, "Transcript");
  EXPECT_EQ(WindowText(), Text());
  EXPECT_EQ(TranscriptShown(), 1);

  // The focus in the Transcript holds recording; leaving it records at the end again.
  SetFocus(edit);
  EXPECT_NE(CommandEngineState()->recorderFlags & kRecHeld, 0);
  RecordMacro("{%m}", 0, kKwA);
  EXPECT_EQ(Text().find("\r\n{" + T(kKwA) + "}", 5), std::string::npos);
  MdiActivate(Sheet());
  Settle();
  EXPECT_EQ(CommandEngineState()->recorderFlags & kRecHeld, 0);
  EXPECT_EQ(Rec().end, Rec().length);

  // Recorded text follows into the window.
  RecordMacro("{%m \"%s\"}", 0, kKwA, "shown");
  EXPECT_EQ(WindowText(), Text());
  // TRANSCRIPT_CAPTURE=<folder> keeps a picture of the Transcript in front.
  if (const char* dir = std::getenv("TRANSCRIPT_CAPTURE")) {
    MdiActivate(frame);
    Settle();
    UserCaptureWindowPng(frame, (std::string(dir) + "/transcript.png").c_str());
    UserCaptureWindowPng(GetParent(GetParent(frame)), (std::string(dir) + "/frame.png").c_str());
    MdiActivate(Sheet());
    Settle();
  }

  // Minimized, the text still reaches the control; restored, the window shows it.
  ShowWindow(frame, SW_MINIMIZE);
  Settle();
  ASSERT_TRUE(IsIconic(frame));
  MdiActivate(Sheet());
  Settle();
  ASSERT_EQ(CommandEngineState()->recorderFlags & kRecHeld, 0);
  RecordMacro("{%m \"%s\"}", 0, kKwA, "while minimized");
  EXPECT_NE(Text().find("while minimized"), std::string::npos);
  EXPECT_EQ(WindowText().find("while minimized"), std::string::npos);
  TranscriptShow(5);
  Settle();
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_EQ(WindowText(), Text());

  // An Enter typed by hand moves the recorded positions after the caret by two.
  TranscriptSelectionSet(0, 0);
  const int16_t end = Rec().end;
  SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Rec().end, end + 2);
  EXPECT_EQ(Text().substr(0, 2), "\r\n");
  EXPECT_EQ(WindowText(), Text());

  // The context answers its menu commands and the drawing layer's request
  // for the attached macro.
  WindowContext* context = ContextById(kContextTranscript);
  ASSERT_NE(context, nullptr);
  TranscriptSelectionSet(0, Rec().length);
  ASSERT_EQ(TranscriptCommand(3038), 0);
  EXPECT_NE(CommandEngineState()->recorderFlags & kRecPlaybackHeld, 0);
  EXPECT_EQ(TranscriptDescriptorGet()->attachPending, 1);
  EXPECT_GT(ObjectProcCall(context, nullptr, 36, 0, 0), 0);
  EXPECT_EQ(TranscriptDescriptorGet()->attachPending, 0);
  EXPECT_EQ(CommandEngineState()->recorderFlags & kRecPlaybackHeld, 0);
  EXPECT_EQ(ObjectProcCall(context, nullptr, 11, 760, 0), 0);   // minimize on run
  EXPECT_EQ(TranscriptDescriptorGet()->minimizeOnRun, 1);
  EXPECT_EQ(TranscriptStateWord(), 1);
  EXPECT_EQ(TranscriptTest(), 0) << "the text is not empty";
  TranscriptSelectionSet(2, 2);
  EXPECT_EQ(TranscriptNoSelection(), 1);

  // Closing keeps the text; opening again shows it.
  const std::string kept = Text();
  TranscriptShow(0);
  Settle();
  EXPECT_EQ(TranscriptEditWindow(), HWND(0));
  // (The worksheet window that comes to the front is itself recorded.)
  EXPECT_EQ(Text().substr(0, kept.size()), kept);
  TranscriptShow(5);
  Settle();
  ASSERT_NE(TranscriptEditWindow(), HWND(0));
  EXPECT_EQ(WindowText(), Text());
  TranscriptShow(0);
  Settle();
}

TEST_F(RecorderTest, TheProgramsEndTakesTheTranscriptItsClassesAndItsText) {
  RecordMacro("{%m}", 0, kKwA);
  ASSERT_FALSE(Text().empty());
  TranscriptShow(5);
  Settle();
  ASSERT_EQ(TranscriptShown(), 1);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(KernelProgramInstance(), "GimTranscript", &wc));
  PostMessage(g_frameHandles.frame, WM_CLOSE, 0, 0);
  int code = -1;
  try {
    Settle();
  } catch (const ShellExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(TranscriptRecordIfAny(), nullptr);
  EXPECT_NE(CommandEngineState()->recorderFlags & kRecTranscriptGone, 0);
  EXPECT_FALSE(GetClassInfo(KernelProgramInstance(), "GimTranscript", &wc));
  EXPECT_FALSE(GetClassInfo(KernelProgramInstance(), "Gimedit", &wc));
  // Nothing is recorded into a Transcript that is gone.
  RecordMacro("{%m}", 0, kKwA);
  EXPECT_EQ(TranscriptRecordIfAny(), nullptr);
}

TEST_F(RecorderTest, FocusInTheTranscriptEndsACopyMarkedOnTheWorksheet) {
  TranscriptShow(5);
  Settle();
  ClipMarkSet(1);
  ASSERT_NE(ClipMarkActive(), 0);
  TranscriptFocusSet(1);
  EXPECT_EQ(ClipMarkActive(), 0);
  EXPECT_NE(CommandEngineState()->recorderFlags & kRecHeld, 0);
  TranscriptShow(0);
  Settle();
  EXPECT_EQ(CommandEngineState()->recorderFlags & kRecHeld, 0);
}

TEST_F(RecorderTest, TheMenusSeeTheTranscriptAsTheRecordersWindowAndItsPosition) {
  EXPECT_EQ(RecorderFirstWindow(), HWND(0)) << "no window before the Transcript opens";
  RecordMacro("{%m}", 0, kKwA);
  TranscriptShow(5);
  Settle();
  ASSERT_NE(TranscriptFrameWindow(), HWND(0));
  EXPECT_EQ(RecorderFirstWindow(), TranscriptFrameWindow());
  // The focus back on the worksheet: recording goes on.
  MdiActivate(Sheet());
  Settle();
  // While recording the position is where the next text goes; with
  // recording held the caller's value comes back.
  EXPECT_EQ(TranscriptPositionGet(-7), Rec().end);
  CommandEngineState()->recorderFlags |= kRecHeld;
  EXPECT_EQ(TranscriptPositionGet(-7), -7);
  CommandEngineState()->recorderFlags &= static_cast<uint16_t>(~kRecHeld);
}
