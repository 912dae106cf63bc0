// A prompt in the started program, asked as a user meets it: File > Print,
// Range, Set asks for the print range on the control panel's second line;
// what is typed shows after the prompt while the prompt waits, and the line
// goes when the prompt is answered. ENTRY_CAPTURE=<folder> keeps a picture
// of the frame at the wait.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "classicpanel.h"
#include "events.h"
#include "panellines.h"
#include "program_keys.h"
#include "shell.h"
#include "startup_internal.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(150); }
} g_guard;

constexpr uint16_t kEventKeyBefore = 283;

std::string Line(int n) {
  std::string s = PanelLineText(n);
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// The pixels of the character window's first line, left of where the mode
// stands, that are not the panel's white: the line holds no text while the
// prompt waits, so nothing of the worksheet window under it may show there.
int StaleFirstLinePixels() {
  RECT r{};
  GetClientRect(g_frameHandles.classic, &r);
  int cellW = 0, cellH = 0;
  ClassicCellSize(&cellW, &cellH);
  HDC dc = GetDC(g_frameHandles.classic);
  int stale = 0;
  for (int y = 0; y < cellH; ++y)
    for (int x = 0; x < r.right / 2; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) ++stale;
  ReleaseDC(g_frameHandles.classic, dc);
  return stale;
}

// Every key read of the engine is offered to event 283 first: once the
// typed range stands on the panel, the line is kept, the frame captured and
// Enter typed to answer the prompt, Q to leave the menu.
struct Watch {
  static inline std::string line;
  static inline int levels = 0;
  static inline bool answered = false;
  static inline int stale = -1;
  static int Hook(EventRecord* record) {
    if (record->block->event != kEventKeyBefore || record->block->phase != 0 || answered) return 0;
    if (PanelLineLevel() == 0 || Line(1).find("A1..B1") == std::string::npos) return 0;
    answered = true;
    line = Line(1);
    levels = PanelLineLevel();
    UserFlushPaint();
    stale = StaleFirstLinePixels();
    if (const char* dir = std::getenv("ENTRY_CAPTURE"))
      UserCaptureWindowPng(g_frameHandles.frame, (std::string(dir) + "/prompt.png").c_str());
    Press(VK_RETURN);
    Press('Q');
    return 0;
  }
};

TEST(EntryPrompt, ThePrintRangePromptShowsOnThePanelWhileItWaits) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const HookDispatcher previous = HookDispatcherSet(Watch::Hook);
  ASSERT_EQ(HookBitsOr(kEventKeyBefore, 2), 1);
  FileMenu('P');
  Press('R');
  Press('S');
  Type("A1..B1");
  Settle();
  HookDispatcherSet(previous);
  ASSERT_TRUE(Watch::answered) << "the typed range never stood on the panel";
  EXPECT_EQ(Watch::levels, 1);
  EXPECT_EQ(Watch::stale, 0) << "the character window's empty first line shows what lay under it";
  const size_t typed = Watch::line.find("A1..B1");
  ASSERT_NE(typed, std::string::npos);
  EXPECT_GT(typed, 1u) << "the prompt's text stands before what is typed: " << Watch::line;
  EXPECT_EQ(Watch::line[typed - 1], ' ') << "a blank between the prompt and the typed text";
  EXPECT_EQ(PanelLineLevel(), 0) << "the answered prompt's line is gone";
}

}  // namespace
