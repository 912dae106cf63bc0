// The hidden credits window, stepped by the test clock: the test show of
// tests/credits_test.rc (one thread per kind of instruction, side by side)
// and the program's own show from the resource module, which ends by
// itself. Pictures of both are written for a look (the program's is kept
// as credits_show.png in the test's folder).
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "credits.h"

namespace {

// The fake clock and the fixture's now both start here, so the first tick moves the time to
// 500100.
constexpr DWORD kStart = 500000;

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND MakeOwner() {
  // A window class may be registered once, while each test makes its own owner. The flag stays
  // false after a failed registration, so the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASS c{};
    c.lpfnWndProc = &OwnerProc;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    c.lpszClassName = "CreditsTestOwner";
    registered = RegisterClass(&c) != 0;
  }
  const HWND w = CreateWindow("CreditsTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, 0, 0, 0, nullptr);
  ShowWindow(w, SW_SHOW);
  return w;
}

// The messages waiting are handled; true when WM_QUIT was among them.
bool QuitPosted() {
  MSG m;
  bool quit = false;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    // WM_QUIT is noted and the loop goes on, so one call empties the queue and the next check
    // cannot see an old quit.
    if (m.message == WM_QUIT) {
      quit = true;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return quit;
}

// Holds one running show and drives it without real waiting. The handles start at 0 and TearDown
// checks them, so a test may stop halfway or close the pop-up itself, provided it then sets popup
// to 0.
class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KernelTestSetWindowsVersion(3, 10);
    WinLayerTestSetTicks(kStart, 0);
    owner = MakeOwner();
    ASSERT_NE(owner, 0);
  }
  void TearDown() override {
    // Closing needs the module and the owner, so it comes before both are released. Emptying the
    // queue afterwards keeps a leftover WM_QUIT from reaching the next test.
    if (popup != 0) CreditsWindowClose(module, owner, popup);
    QuitPosted();
    if (owner != 0) DestroyWindow(owner);
    if (module > 32) FreeLibrary(module);
    WinLayerTestRealClock();
  }
  bool Open(const char* library) {
    module = LoadLibrary(library);
    // LoadLibrary reports failure by a small number instead of a null handle, hence the comparison
    // with 32 here and in TearDown.
    if (module <= 32) return false;
    bool timer = false;
    popup = CreditsWindowOpen(module, owner, &timer);
    record = CreditsRecordOf(popup);
    // True only with a window, its record and a timer together. After a refusal the library stays
    // loaded in module and still has to be freed.
    return popup != 0 && record != nullptr && timer;
  }
  // One tick: the clock moves on 100 ms and the timer message comes.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      now += kCreditsTickMs;
      WinLayerTestSetTicks(now, 0);
      // SendMessage returns after the window procedure has run, so the step is complete when the
      // loop goes on and the state can be checked at once.
      SendMessage(popup, WM_TIMER, kCreditsTimer, 0);
      ++ticked;
    }
  }
  CreditsThread* T(uint16_t id) { return CreditsThreadById(record, id); }
  void Capture(const char* name) {
    // The strips the panes' scrolling exposed are painted first, as the
    // show's own loop would.
    for (CreditsThread* t = record->first; t != nullptr; t = t->next)
      if (t->pane != nullptr) UpdateWindow(t->pane->window);
    const std::string path = std::string(VLX_TEST_TMP) + "/" + name + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(popup, path.c_str())) << path;
  }

  HWND owner = 0, popup = 0;
  HINSTANCE module = 0;
  CreditsWindowRecord* record = nullptr;
  DWORD now = kStart;
  int ticked = 0;
};

// The threads share one clock, and each block checks the state after a certain tick. An extra tick
// anywhere shifts the expectations that follow it.
TEST_F(CreditsTest, TheThreadsStepOnTheTestClock) {
  ASSERT_TRUE(Open("CREDTEST.DLL"));
  {
    SCOPED_TRACE("the pop-up covers the screen, white, and the owner waits disabled");
    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(record->threads, 14);
  }
  // Positions are worked out from the size of the show, as it depends on the screen.
  const int w = record->width, h = record->height;
  ASSERT_GT(w, 100);
  ASSERT_GT(h, 100);
  {
    SCOPED_TRACE("a timer message before the clock moved on steps nothing");
    // The clock still stands at its start value, so the message alone must not count thread 1
    // down.
    SendMessage(popup, WM_TIMER, kCreditsTimer, 0);
    EXPECT_EQ(T(1)->sprite, nullptr);
    EXPECT_EQ(T(1)->countdown, 1);
  }
  Ticks(1);
  {
    SCOPED_TRACE("the first tick: sprites loaded, glides set up, a thread started");
    ASSERT_NE(T(1)->sprite, nullptr);
    EXPECT_EQ(T(1)->sprite->frameWidth, 32);
    EXPECT_TRUE(T(1)->flags & kThreadGliding);
    EXPECT_EQ(T(1)->glideSteps, 1) << "a glide of one step";
    EXPECT_EQ(T(2)->glideSteps, 3) << "a glide of four steps counts one off at its start";
    // Velocities carry 16 fraction bits. With a width of 640, 640 * 65536 / 4 + 8 = 10485768,
    // which is 160 pixels a step; the extra 8 is far less than a pixel.
    EXPECT_EQ(T(2)->velocityX, (w * 65536) / 4 + 8);
    EXPECT_EQ(T(2)->velocityY, 0);
    ASSERT_NE(T(11), nullptr) << "thread 10 started thread 11";
    EXPECT_EQ(record->threads, 15);
    EXPECT_EQ(T(11)->x, w / 4) << "and it took part in the same tick";
    EXPECT_EQ(T(11)->y, h / 4);
    EXPECT_TRUE(T(6)->flags & kThreadError) << "an unknown operation";
    EXPECT_FALSE(T(6)->flags & kThreadFinished) << "counts as finished only at its next tick";
    EXPECT_TRUE(T(7)->flags & kThreadError) << "a zero denominator under a non-zero numerator";
    EXPECT_TRUE(T(15)->flags & kThreadError) << "a sprite that is not there";
    ASSERT_NE(T(8)->pane, nullptr);
    // The pane's next points at the text still to come, so the second paragraph here means the
    // first has been taken.
    EXPECT_STREQ(T(8)->pane->next, "Second paragraph") << "the first paragraph is shown";
    char name[32] = "";
    GetClassName(T(8)->pane->window, name, sizeof name);
    EXPECT_STREQ(name, kCreditsTextClass);
    EXPECT_EQ(GetParent(T(8)->pane->window), popup);
    ASSERT_NE(T(14)->sprite, nullptr);
    EXPECT_EQ(T(14)->anchorX, 12);
    EXPECT_TRUE(T(14)->flags & kThreadHidden);
    EXPECT_FALSE(T(14)->flags & kThreadDrawn) << "its place is filled white";
  }
  Ticks(1);
  {
    SCOPED_TRACE("the second tick: the glide of one step went the whole way");
    EXPECT_EQ(T(1)->x, w / 2);
    EXPECT_EQ(T(1)->y, h / 2);
    EXPECT_FALSE(T(1)->flags & kThreadGliding);
    EXPECT_EQ(T(12)->x, w / 2) << "the glide after thread 1 reached it";
    EXPECT_EQ(T(12)->y, h / 2);
    EXPECT_FALSE(T(12)->flags & kThreadGlidingToThread);
    EXPECT_TRUE(T(6)->flags & kThreadFinished);
    // One move has been made by now; the shift drops the fraction, giving 160 for a width of 640.
    EXPECT_EQ(T(2)->x, (T(2)->velocityX) >> 16);
    EXPECT_EQ(T(1)->sprite->frame, 0) << "one frame only";
    // Threads 6, 7 and 15 were marked as damaged in the first tick but are counted only now, which
    // with thread 10 makes four.
    EXPECT_EQ(record->finished, 4) << "the three damaged threads and thread 10, which only started 11";
  }
  Ticks(1);
  {
    SCOPED_TRACE("the third tick: the paragraphs follow every two ticks; the hidden sprite shows again");
    EXPECT_STREQ(T(8)->pane->next, "") << "the second paragraph is shown";
    EXPECT_FALSE(T(14)->flags & kThreadHidden);
    EXPECT_TRUE(T(14)->flags & kThreadDrawn);
    EXPECT_FALSE(T(3)->flags & kThreadFinished);
  }
  Ticks(1);
  {
    SCOPED_TRACE("the fourth tick: the glide of four steps made three moves of a quarter");
    // The multiplication comes before the shift, so the fractions of the three moves are summed as
    // well: for 640, 31457304 >> 16 = 480.
    EXPECT_EQ(T(2)->x, (3 * T(2)->velocityX) >> 16);
    EXPECT_FALSE(T(2)->flags & kThreadGliding);
    EXPECT_TRUE(T(3)->flags & kThreadFinished) << "the repeat of two ran the wait three times";
    EXPECT_EQ(T(4)->x, 0) << "thread 4 still waits";
  }
  Ticks(1);
  {
    SCOPED_TRACE("the fifth tick: the skip ended thread 4's wait");
    EXPECT_EQ(T(4)->x, w / 2);
  }
  Ticks(1);
  EXPECT_TRUE(T(8)->flags & kThreadFinished) << "the paragraph pane ended after its last paragraph";
  EXPECT_NE(T(8)->pane, nullptr) << "its pane stays with its last paragraph";
  Ticks(1);
  // Compared with thread 2 itself, whose glide is over, so the jump has a resting target.
  EXPECT_EQ(T(13)->x, T(2)->x) << "the jump to thread 2";
  EXPECT_EQ(T(13)->y, T(2)->y);
  {
    SCOPED_TRACE("the scrolling pane moves four pixels a tick and draws a line each line height");
    CreditsTextPane* p = T(9)->pane;
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->lineHeight, 4);
    // Ticks needed for one line at four pixels each, rounded up: a height of 16 gives 4, a height
    // of 17 gives 5.
    const int perLine = (p->lineHeight + 3) / 4;
    // Runs on to a whole multiple of perLine. Seven ticks have passed; with perLine 8 this adds 16
    // - 7 = 9 and ends at 16, two lines' worth, so "Line three" is next.
    Ticks(perLine * 2 - ticked % perLine);
    const char* after = ticked / perLine >= 3 ? "" : ticked / perLine == 2 ? "Line three" : "Line two";
    EXPECT_STREQ(p->next, after) << ticked << " ticks of " << perLine;
    Capture("credits_test");
    // The guard turns a pane that does not run out of text into a failed assertion below instead
    // of an endless loop.
    for (int guard = 0; p->next[0] != '\0' && guard < 100; ++guard) Ticks(1);
    ASSERT_STREQ(p->next, "");
    // More than one step must be left, so that the next move of four pixels still leaves the line
    // inside.
    ASSERT_GT(p->lastBottom, 4) << "the last line is still in the pane";
    const int16_t bottom = p->lastBottom;
    Ticks(1);
    EXPECT_EQ(p->lastBottom, bottom - 4) << "the last line goes on up";
    Ticks(200);
    EXPECT_TRUE(T(9)->flags & kThreadFinished) << "once the last line left the pane";
  }
  {
    SCOPED_TRACE("an arrow key does not end the show; a character, a click, Alt with a key do");
    SendMessage(popup, WM_KEYDOWN, VK_LEFT, 0);
    // Each check also removes the quit it finds, so the one after it answers for its own message
    // alone.
    EXPECT_FALSE(QuitPosted());
    SendMessage(T(8)->pane->window, WM_CHAR, 'a', 0);
    EXPECT_FALSE(QuitPosted()) << "in a pane only Esc ends it";
    SendMessage(T(8)->pane->window, WM_CHAR, VK_ESCAPE, 0);
    EXPECT_TRUE(QuitPosted());
    SendMessage(T(8)->pane->window, WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(QuitPosted());
    SendMessage(popup, WM_CHAR, 'x', 0);
    EXPECT_TRUE(QuitPosted());
    SendMessage(popup, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(QuitPosted());
    SendMessage(popup, WM_SYSKEYDOWN, 'F', 0);
    EXPECT_TRUE(QuitPosted());
    SendMessage(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(QuitPosted());
  }
  CreditsWindowClose(module, owner, popup);
  // Cleared because TearDown would otherwise close the same pop-up a second time.
  popup = 0;
  EXPECT_TRUE(IsWindowEnabled(owner));
  WNDCLASS c{};
  EXPECT_FALSE(GetClassInfo(module, kCreditsClass, &c)) << "the classes live only while the show runs";
  EXPECT_FALSE(GetClassInfo(module, kCreditsTextClass, &c));
}

TEST_F(CreditsTest, TheProgramsShowEndsByItselfAndClosesCleanly) {
  ASSERT_TRUE(Open("Z5WHEAP.DLL"));
  EXPECT_EQ(record->threads, 3);
  Ticks(60);
  Capture("credits_show");
  int guard = 0;
  while (!(record->flags & 1) && guard++ < 5000) Ticks(1);
  // Bit 1 of the record's flags ends the loop above; the limit of 5000 ticks makes a show that
  // does not finish fail here.
  ASSERT_TRUE(record->flags & 1) << "every thread finished";
  EXPECT_EQ(record->finished, record->threads);
  EXPECT_EQ(record->threads, 4) << "the '@' thread was started by another";
  // The loop sees the WM_QUIT the last tick posted and returns.
  CreditsWindowLoop();
  CreditsWindowClose(module, owner, popup);
  popup = 0;
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(CreditsTest, NothingShowsBeforeWindows310OrWithoutTheAnimation) {
  // Replaces the version 3.10 that SetUp has set, before anything is opened.
  KernelTestSetWindowsVersion(3, 0);
  EXPECT_FALSE(Open("CREDTEST.DLL"));
  EXPECT_EQ(popup, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Open loaded the library before the window was refused. It is freed and zeroed here because
  // module is about to be reused, and TearDown frees whatever it finds there.
  FreeLibrary(module);
  module = 0;
  KernelTestSetWindowsVersion(3, 10);
  {
    SCOPED_TRACE("a module without a thread list: no pop-up, the classes gone again");
    module = LoadLibrary("Z5WICONV.DLL");
    ASSERT_GT(module, 32);
    // Starts as true to prove that the failing call writes false itself.
    bool timer = true;
    EXPECT_EQ(CreditsWindowOpen(module, owner, &timer), 0);
    EXPECT_FALSE(timer);
    WNDCLASS c{};
    EXPECT_FALSE(GetClassInfo(module, kCreditsClass, &c));
    EXPECT_TRUE(IsWindowEnabled(owner));
    CreditsWindowRun(module, owner);   // returns at once
  }
}

TEST(CreditsText, ScrambledTextsAreMadePlainInPlace) {
  struct Case {
    const char* name;
    std::string stored;
    uint32_t startsAt;
    std::string plain;
  };
  // Builds the stored form: a marker, each byte combined with the mask by XOR, and a marker again.
  // The same XOR undoes itself, so the test needs no second table of scrambled bytes.
  const auto scramble = [](const std::string& s) {
    std::string out(1, static_cast<char>(kCreditsMarker));
    for (char c : s) out += static_cast<char>(static_cast<uint8_t>(c) ^ kCreditsMask);
    return out + static_cast<char>(kCreditsMarker);
  };
  // A result of 1 skips the opening marker, as the text is not moved. For "A" followed by "zz",
  // the closing marker and both extra bytes become zeros, leaving A and three zeros. Explicit
  // lengths keep the embedded zeros in the strings.
  const Case cases[] = {
      {"scrambled", scramble(std::string("Ab\0", 3)), 1, std::string("Ab\0\0", 4)},
      {"plain", std::string("Ab\0", 3), 0, std::string("Ab\0", 3)},
      {"without its closing marker", scramble("Ab").substr(0, 3), 1, "Ab"},
      {"bytes after the closing marker", scramble("A") + "zz", 1, std::string("A\0\0\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function writes into its buffer, so it gets a copy and the case stays unchanged.
    std::string s = c.stored;
    EXPECT_EQ(CreditsTextUnscramble(s.data(), static_cast<uint32_t>(s.size())), c.startsAt);
    EXPECT_EQ(s.substr(c.startsAt), c.plain);
  }
}

}  // namespace
