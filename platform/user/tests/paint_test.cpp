// Painting: update regions, BeginPaint, children and clipping, scrolling,
// redraw control, and the frame drawn the Windows 3.1 way (a golden image).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fixture.h"

namespace {

// Invalidates, scrolls, moves and covers windows, then checks what is due for painting, which
// messages follow and which pixels end up where. The fixture's window is a bare 200 by 100 popup,
// so client and window coordinates agree and rectangles can be given in plain numbers. It is
// pumped before each test body, which therefore starts with nothing left to paint. The later tests
// make their own windows or, for the golden image, run the demo in a separate process.
class user_paint : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("PWnd");
    h_ = CreateWindow("PWnd", "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(h_);
    Pump();
    g_log.clear();
  }
  void TearDown() override {
    if (IsWindow(h_)) DestroyWindow(h_);
    g_log.clear();
  }
  HWND h_ = 0;
};

TEST_F(user_paint, UpdateRegionGrowsAndShrinks) {
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h_, &r, FALSE));
  struct Step {
    bool invalidate;
    RECT rect;
    RECT want;
    bool any;
  } steps[] = {
      {true, {10, 10, 20, 20}, {10, 10, 20, 20}, true},
      {true, {50, 5, 60, 15}, {10, 5, 60, 20}, true},
      {false, {10, 10, 20, 20}, {50, 5, 60, 15}, true},
      {true, {190, 90, 400, 400}, {50, 5, 200, 100}, true},  // clipped to the client
      {false, {0, 0, 200, 100}, {0, 0, 0, 0}, false},
  };
  // Each step works on the region the one before it left. The first two rectangles have the common
  // bounds 10,5 to 60,20; validating the first leaves just the second. The fourth is cut to 190,90
  // to 200,100, which stretches the bounds to 50,5 to 200,100.
  for (auto& s : steps) {
    if (s.invalidate) InvalidateRect(h_, &s.rect, FALSE);
    else ValidateRect(h_, &s.rect);
    EXPECT_EQ(GetUpdateRect(h_, &r, FALSE) != 0, s.any);
    // Packed fields are compared by value: gtest binds references.
    EXPECT_EQ(int{r.left}, int{s.want.left});
    EXPECT_EQ(int{r.top}, int{s.want.top});
    EXPECT_EQ(int{r.right}, int{s.want.right});
    EXPECT_EQ(int{r.bottom}, int{s.want.bottom});
  }
}

TEST_F(user_paint, ValidatingTheWholeWindowAfterAShrinkLeavesNothingToPaint) {
  InvalidateRect(h_, nullptr, FALSE);
  SetWindowPos(h_, 0, 0, 0, 80, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A null rectangle means the client area as it is now, 80 by 40, while the invalidation covered
  // 200 by 100. A remainder outside the new size would keep asking for WM_PAINT.
  ValidateRect(h_, nullptr);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h_, &r, FALSE));
  g_log.clear();
  Pump();
  for (const auto& e : g_log) EXPECT_NE(e.msg, UINT(WM_PAINT));
}

TEST_F(user_paint, BeginPaintErasesAndValidates) {
  RECT part{5, 6, 30, 40};
  InvalidateRect(h_, &part, TRUE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h_, &ps);
  EXPECT_TRUE(dc);
  // BeginPaint sent WM_ERASEBKGND itself, and fErase would stay set if the background still had to
  // be erased by the caller.
  EXPECT_FALSE(ps.fErase) << "the class brush erased";
  EXPECT_EQ(ps.rcPaint.left, 5);
  EXPECT_EQ(ps.rcPaint.bottom, 40);
  EXPECT_EQ(MessagesOf(h_), std::vector<UINT>{WM_ERASEBKGND});
  EXPECT_EQ(WindowFromDC(dc), h_);
  EndPaint(h_, &ps);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h_, &r, FALSE));
  // A 2-byte DC handle, a BOOL, a RECT of four 16-bit fields, two more BOOLs and 16 reserved bytes
  // make 38, which holds only without padding after the handle.
  static_assert(sizeof(PAINTSTRUCT) == 2 + 4 + 8 + 4 + 4 + 16, "Windows 3.1 layout with native BOOL");
}

TEST_F(user_paint, ChildrenShareInvalidationUnlessClipped) {
  HWND c = CreateWindow("PWnd", "c", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, h_, 1, 0, nullptr);
  Pump();
  RECT r;
  InvalidateRect(h_, nullptr, FALSE);
  EXPECT_TRUE(GetUpdateRect(c, &r, FALSE));
  // The rectangle is in the child's own coordinates: its width of 40, not 60 as the parent would
  // see it.
  EXPECT_EQ(r.right, 40);
  // Paints parent and child, so the next check can't pass or fail on a region left from this one.
  Pump();
  SetWindowLong(h_, GWL_STYLE, GetWindowLong(h_, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(h_, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(c, &r, FALSE));
  Pump();
  // Paint goes parent first, then the child.
  SetWindowLong(h_, GWL_STYLE, GetWindowLong(h_, GWL_STYLE) & ~WS_CLIPCHILDREN);
  InvalidateRect(h_, nullptr, FALSE);
  g_log.clear();
  Pump();
  std::vector<HWND> order;
  for (auto& rec : g_log)
    if (rec.msg == WM_PAINT) order.push_back(rec.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{h_, c}));
  // Moving the child exposes part of the parent.
  MoveWindow(c, 100, 20, 40, 30, TRUE);
  EXPECT_TRUE(GetUpdateRect(h_, &r, FALSE));
  // The child stood at 20 to 60, and that strip must be due for painting. The bounds are tested
  // loosely because the region may be larger.
  EXPECT_LE(r.left, 20);
  EXPECT_GE(r.right, 60);
}

TEST_F(user_paint, RedrawControlAndScrolling) {
  SendMessage(h_, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(h_, nullptr, TRUE);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h_, &r, FALSE)) << "no invalidation while redraw is off";
  SendMessage(h_, WM_SETREDRAW, TRUE, 0);
  // RDW_UPDATENOW has WM_PAINT delivered before the call returns, so no Pump is needed before the
  // checks.
  RedrawWindow(h_, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_FALSE(GetUpdateRect(h_, &r, FALSE)) << "painted at once";
  std::vector<UINT> ms = MessagesOf(h_);
  EXPECT_NE(std::find(ms.begin(), ms.end(), static_cast<UINT>(WM_PAINT)), ms.end());
  RECT upd;
  // Moving the content up by 10 uncovers the strip from 90 to 100 at the bottom. It is one
  // rectangle, hence SIMPLEREGION.
  int kind = ScrollWindowEx(h_, 0, -10, nullptr, nullptr, 0, &upd, SW_INVALIDATE);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(upd.top, 90);
  EXPECT_EQ(upd.bottom, 100);
  EXPECT_TRUE(GetUpdateRect(h_, &r, FALSE));
  EXPECT_EQ(r.top, 90);
  Pump();
  g_log.clear();
  HWND other = CreateWindow("PWnd", "o", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_TRUE(LockWindowUpdate(h_));
  EXPECT_FALSE(LockWindowUpdate(other)) << "one window is locked at a time";
  // Zero releases the lock; left in place, it would hold back drawing in this window.
  EXPECT_TRUE(LockWindowUpdate(0));
  DestroyWindow(other);
}

TEST(user_paint_screen, ScreenDcComesAndGoes) {
  HDC dc = GetDC(0);
  ASSERT_TRUE(dc);
  EXPECT_EQ(WindowFromDC(dc), 0);
  EXPECT_EQ(ReleaseDC(0, dc), 1);
  EXPECT_EQ(ReleaseDC(0, dc), 0) << "released once";
}

// The demo program's frame, drawn headless, matches the picture kept with
// the tests pixel for pixel (through the PNG's bytes).
TEST(user_paint_golden, DemoFrameMatchesGoldenImage) {
  std::string out = std::string(VLX_TEST_TMP) + "/demo_frame.png";
  std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/demo_frame.png";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string exe = std::string(VLX_BIN_DIR) + "/user_demo";
    execl(exe.c_str(), "user_demo", "--capture", out.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit skips the exit handlers and buffers copied from the test
    // process, and 127 makes the status check below fail.
    _exit(127);
  }
  int status = -1;
  // Waits up to 1000 times 10 ms, about ten seconds. Once the child has been collected, status is
  // filled in and the next waitpid returns -1, so the kill below is skipped; 0 means it is still
  // running.
  for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    // Collects the killed child. It ended by a signal, so WIFEXITED is false and the test fails
    // instead of hanging.
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream a(out, std::ios::binary), b(golden, std::ios::binary);
  ASSERT_TRUE(a) << out;
  ASSERT_TRUE(b) << golden;
  std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  // Compared as a bool, so a failure prints the path and not the bytes of two pictures.
  EXPECT_TRUE(got == want) << "capture differs from the golden image; see " << out;
}

}  // namespace

namespace {

TEST(user_paint_scroll, WindowScrollBarsGoToTheControlsHooks) {
  RegisterLogClass("SWnd");
  // Indexed by the bar number the hooks receive: 0 is the horizontal bar, 1 the vertical. Static
  // because the hook lambdas can't capture.
  static int painted[2], tracked[2];
  painted[0] = painted[1] = tracked[0] = tracked[1] = 0;
  UserScrollBarHooks hooks{[](HWND, HDC, int bar, const RECT*) { ++painted[bar]; },
                           [](HWND, int bar, POINT) { ++tracked[bar]; }};
  // Installed before the window exists, so that its first frame paint already goes through the
  // hooks.
  UserSetScrollBarHooks(&hooks);
  HWND h = CreateWindow("SWnd", "s", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 200, 150, 0, 0,
                        0, nullptr);
  Pump();
  EXPECT_GT(painted[0], 0);
  EXPECT_GT(painted[1], 0);
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(wr.right - 5, wr.top + 40)), HTVSCROLL);
  UserInjectMouse(wr.right - 5, wr.top + 40, WM_LBUTTONDOWN);
  UserInjectMouse(wr.right - 5, wr.top + 40, WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(tracked[1], 1);
  // The hooks are a local variable, so they are taken out before the test returns.
  UserSetScrollBarHooks(nullptr);
  DestroyWindow(h);
}

}  // namespace

namespace {

// A window that keeps its DC (got once while hidden, as a character window
// does at its creation) draws where it is seen now: after it is shown and
// raised over a sibling, after a paint of part of it, after it moves, and not
// where a sibling raised over it covers it.
TEST(user_paint_kept, KeptDcFollowsTheWindowsAroundIt) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
  struct Case {
    const char* cls;
    UINT style;
  } cases[] = {{"KeptOwn", CS_OWNDC}, {"KeptClass", CS_CLASSDC}};
  RegisterLogClass("KeptParent");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    RegisterLogClass(c.cls, c.style);
    HWND parent = CreateWindow("KeptParent", "p", WS_POPUP | WS_VISIBLE, 0, 0, 240, 140, 0, 0, 0, nullptr);
    // In the parent's coordinates this window covers 10,10 to 130,70 and the sibling 60,30 to
    // 180,90. So (20,20) lies in this one alone, (100,50) in both, and (150,80) in the sibling
    // alone.
    HWND kept = CreateWindow(c.cls, "k", WS_CHILD | WS_CLIPSIBLINGS, 10, 10, 120, 60, parent, 1, 0, nullptr);
    HWND other = CreateWindow("KeptParent", "o", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE, 60, 30, 120, 60, parent, 2, 0,
                              nullptr);
    ASSERT_TRUE(parent && kept && other);
    // Got once, while the window is still hidden, and used for each fill below without being
    // fetched again. That is what makes the later checks meaningful.
    HDC dc = GetDC(kept);
    ASSERT_TRUE(dc);
    Pump();
    // The rectangle keeps the window's first size, even after the window has shrunk. What falls
    // outside must be cut off by the DC's clipping.
    auto fill = [&](COLORREF colour) {
      HBRUSH b = CreateSolidBrush(colour);
      RECT all{0, 0, 120, 60};
      FillRect(dc, &all, b);
      DeleteObject(b);
    };
    // Read through a DC of the parent's whole window: what is on its surface.
    auto at = [&](int x, int y) {
      HDC p = GetWindowDC(parent);
      COLORREF v = GetPixel(p, x, y) & 0xFFFFFF;
      ReleaseDC(parent, p);
      return v;
    };

    auto shade = [&] {  // the sibling in grey, drawn by a DC got now
      HDC o = GetDC(other);
      HBRUSH b = CreateSolidBrush(RGB(160, 160, 160));
      RECT all{0, 0, 120, 60};
      FillRect(o, &all, b);
      DeleteObject(b);
      ReleaseDC(other, o);
    };
    auto capture = [&](const char* name) {
      // Both cases would write the same file names, so pictures are taken for one of them.
      if (c.style == CS_OWNDC) {
        EXPECT_TRUE(UserCaptureWindowPng(parent, (std::string(VLX_TEST_TMP) + "/" + name).c_str()));
      }
    };
    shade();
    SetWindowPos(kept, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Pump();
    fill(kRed);
    capture("kept_dc_raised.png");
    EXPECT_EQ(at(20, 20), kRed) << "shown: the kept DC draws in the window";
    EXPECT_EQ(at(100, 50), kRed) << "raised: over the sibling it now covers";
    EXPECT_NE(at(150, 80), kRed) << "never outside the window";

    // Part of it painted: the DC then draws in the whole window again.
    RECT part{0, 0, 10, 10};
    InvalidateRect(kept, &part, FALSE);
    // The paint is limited to the 10 by 10 update region. If that limit stayed on the kept DC, the
    // green fill would leave (100,50) red.
    UpdateWindow(kept);
    fill(kGreen);
    EXPECT_EQ(at(100, 50), kGreen) << "after a paint of part of it";

    // The sibling raised over it hides that part from its DC.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    shade();
    fill(kBlue);
    capture("kept_dc_under.png");
    // The part that is still uncovered takes the new colour, so the check after it can't pass
    // merely because the fill drew nothing.
    EXPECT_EQ(at(20, 20), kBlue);
    EXPECT_NE(at(100, 50), kBlue) << "the sibling above it is not painted over";

    // Moved: it draws at its new place.
    MoveWindow(kept, 10, 75, 40, 40, TRUE);
    Pump();
    fill(kRed);
    // The window now covers 10,75 to 50,115, clear of the sibling, so (20,80) is inside it and
    // (20,20) is back to the parent.
    EXPECT_EQ(at(20, 80), kRed);
    EXPECT_NE(at(20, 20), kRed) << "nothing where it was";

    capture("kept_dc_moved.png");
    ReleaseDC(kept, dc);
    // Destroys both children with it, so the next case starts from new windows.
    DestroyWindow(parent);
  }
}

}  // namespace
