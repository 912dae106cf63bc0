// The macro trace window in the started program: made once, at the bottom
// right of the frame without taking the activation; the location and the
// macro text with the element being read selected; and the classic fonts
// and the program palette beside it.
#include <gtest/gtest.h>

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "command.h"
#include "devops.h"
#include "macro.h"
#include "program_start.h"
#include "settings.h"
#include "shell.h"
#include "tracewin.h"

namespace {

class TraceWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile()); }
  void TearDown() override {
    TraceWindowDestroy();
    ShutdownByStage();
  }
  static std::string Text(HWND w) {
    char buffer[600] = "";
    GetWindowText(w, buffer, sizeof buffer);
    return buffer;
  }
  static HWND Field(int id) { return GetDlgItem(TraceWindowGet(), id); }
  // The selection of the macro-text field, start and end.
  static std::pair<int, int> Selection() {
    const DWORD s = static_cast<DWORD>(SendMessage(Field(2), EM_GETSEL, 0, 0));
    return {LOWORD(s), HIWORD(s)};
  }
};

TEST_F(TraceWindow, IsMadeOnceAtTheFramesBottomRightWithoutTheActivation) {
  const HWND active = GetActiveWindow();
  const HWND w = TraceWindowCreate();
  ASSERT_NE(w, 0);
  EXPECT_EQ(TraceWindowCreate(), w);
  EXPECT_EQ(TraceWindowGet(), w);
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(Text(w), "Macro Trace");
  EXPECT_EQ(Text(Field(1)), "Location");
  EXPECT_EQ(Text(Field(2)), "Macro text");
  EXPECT_FALSE(IsWindowEnabled(Field(1)));
  RECT client{}, r{};
  GetClientRect(g_frameHandles.frame, &client);
  POINT corner{client.right, client.bottom};
  ClientToScreen(g_frameHandles.frame, &corner);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, corner.x);
  EXPECT_EQ(r.bottom, corner.y);
  // The location field is 12 characters wide, the text 35, side by side.
  RECT a{}, b{};
  GetWindowRect(Field(1), &a);
  GetWindowRect(Field(2), &b);
  EXPECT_EQ(a.right, b.left);
  EXPECT_GT(b.right - b.left, 2 * (a.right - a.left));
  // Only a left press on the caption may activate it.
  EXPECT_EQ(SendMessage(w, WM_MOUSEACTIVATE, g_frameHandles.frame, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
  EXPECT_EQ(SendMessage(w, WM_MOUSEACTIVATE, g_frameHandles.frame, MAKELONG(HTCAPTION, WM_RBUTTONDOWN)), MA_NOACTIVATE);
  EXPECT_EQ(SendMessage(w, WM_MOUSEACTIVATE, g_frameHandles.frame, MAKELONG(HTCAPTION, WM_LBUTTONDOWN)), MA_ACTIVATE);
  SendMessage(w, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);   // the drag ends
  if (const char* dir = std::getenv("VLX_TEST_PICTURES")) {
    TraceShow("<<C:\\BOOKS\\PLAN.VW4>>A:B7", 4, "abc{LET A1;\"}\"}~");
    UserCaptureWindowPng(w, (std::string(dir) + "/tracewin.png").c_str());
  }
  TraceWindowDestroy();
  EXPECT_EQ(TraceWindowGet(), 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(TraceWindow, ShowsTheFileInTheTitleTheCellAndTheElementBeingRead) {
  ASSERT_NE(TraceWindowCreate(), 0);
  TraceShow("<<C:\\BOOKS\\PLAN.VW4>>A:B7", 3, "abc{LET A1;\"}\"}~");
  EXPECT_EQ(Text(TraceWindowGet()), "Macro Trace - <<PLAN.VW4>>");
  EXPECT_EQ(Text(Field(1)), "A:B7");
  EXPECT_EQ(Text(Field(2)), "abc{LET A1;\"}\"}~");
  EXPECT_EQ(Selection(), (std::pair<int, int>{3, 15}));   // the braced command, its quoted brace inside
  TraceShow("<<C:\\BOOKS\\PLAN.VW4>>A:B7", 15, "abc{LET A1;\"}\"}~");
  EXPECT_EQ(Selection(), (std::pair<int, int>{15, 16}));
  // Without a reference the title is the plain one; a location that is too
  // long or empty shows the stand-in text.
  TraceShow("A:B1234567890", 0, "x");
  EXPECT_EQ(Text(TraceWindowGet()), "Macro Trace");
  EXPECT_EQ(Text(Field(1)), "(no cell)");
  TraceShow("<<PLAN.VW4>>", 0, "x");
  EXPECT_EQ(Text(Field(1)), "(no cell)");
  // The window layer's trace request reaches it.
  const TraceShowRequest show{"B:C9", "{QUIT}"};
  UiService(kUiTraceShow, 0, const_cast<TraceShowRequest*>(&show));
  EXPECT_EQ(Text(Field(1)), "B:C9");
  EXPECT_EQ(Selection(), (std::pair<int, int>{0, 6}));
}

TEST_F(TraceWindow, NothingIsShownWithoutTheWindow) {
  TraceShow("A:A1", 0, "abc");   // no window: nothing happens
  EXPECT_EQ(TraceWindowGet(), 0);
  // The trace mode's window is this one.
  MacroModeWindowOpen();
  EXPECT_NE(TraceWindowGet(), 0);
  MacroModeWindowClose();
  EXPECT_EQ(TraceWindowGet(), 0);
}

TEST(TraceElement, TheElementAtThePosition) {
  struct Case {
    const char* line;
    int position, bytes;
  } cases[] = {
      {"abc", 1, 1},
      {"abc", 3, 0},                      // past the end
      {"abc", -1, 0},
      {"{LET A1;2}~", 0, 10},
      {"{IF {X}}", 0, 8},                 // nested braces
      {"{LET A1;\"}\"}", 0, 12},          // a quoted brace does not close
      {"{LET A1;\"a\"\"}\"}x", 0, 15},    // a doubled quote stays inside the string
      {"{{}x", 0, 3},                     // the escaped braces
      {"{}}x", 0, 3},
      {"{LET A1", 0, 7},                  // no closing brace: the rest
      {"a{B}", 1, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceElementBytes(c.line, c.position), c.bytes) << c.line << " @" << c.position;
  EXPECT_EQ(TraceElementBytes(nullptr, 0), 0);
}

TEST(ClassicFonts, TheFirstFontFollowsTheScreensWidth) {
  struct Case {
    int metric;
    int16_t height, width, weight;
  } cases[] = {
      {320, 13, 6, 400}, {640, 13, 6, 400}, {641, 17, 8, 400}, {1024, 17, 8, 400}, {1025, 18, 9, 700},
  };
  for (const Case& c : cases) {
    const LOGFONT* f = ClassicFontRecordFor(c.metric);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int(f->lfHeight), c.height) << c.metric;
    EXPECT_EQ(int(f->lfWidth), c.width) << c.metric;
    EXPECT_EQ(int(f->lfWeight), c.weight) << c.metric;
    EXPECT_STREQ(f->lfFaceName, "TarsoDCP");
    EXPECT_EQ(int(f->lfPitchAndFamily), 0x22);
    EXPECT_EQ(int(f->lfOutPrecision), 1);
    EXPECT_EQ(int(f->lfClipPrecision), 2);
    EXPECT_EQ(int(f->lfQuality), 1);
  }
}

TEST_F(TraceWindow, TheClassicFontsTitleAndPalettes) {
  // Made with the classic window at start-up.
  ASSERT_NE(ClassicFontRecord(2), nullptr);
  EXPECT_STREQ(ClassicFontRecord(1)->lfFaceName, "System");
  EXPECT_STREQ(ClassicFontRecord(2)->lfFaceName, "Helv");
  EXPECT_EQ(ClassicFontRecord(3), nullptr);
  for (int n = 0; n < 3; ++n) EXPECT_NE(ClassicFont(n), 0) << n;
  const HDC dc = CreateCompatibleDC(0);
  DcRestoreObject(dc, 1);
  EXPECT_EQ(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), ClassicFont(1));
  DcRestoreObject(dc, 7);   // no such font: nothing changes
  EXPECT_EQ(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), ClassicFont(1));
  UiService(4, 2, reinterpret_cast<void*>(static_cast<uintptr_t>(dc)));
  EXPECT_EQ(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)), ClassicFont(2));
  DcSystemFont(dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));

  char title[kClassicTitleMax + 1];
  ClassicTitleGet("DCP", title);
  EXPECT_STREQ(title, "Velox Classic");
  EXPECT_STREQ(ClassicTitle(), "Velox Classic");
  char caption[100] = "";
  GetWindowText(g_frameHandles.classic, caption, sizeof caption);
  EXPECT_STREQ(caption, "Velox Classic");

  // The program palette holds the output layer's colours.
  const HPALETTE p = ProgramPalette(0);
  ASSERT_NE(p, 0);
  PALETTEENTRY e[256];
  ASSERT_EQ(GetPaletteEntries(p, 0, 256, e), 256u);
  for (int i : {0, 1, 15, 16, 200, 255}) {
    const COLORREF c = PaletteColorGet(i);
    EXPECT_EQ(int(e[i].peRed), GetRValue(c)) << i;
    EXPECT_EQ(int(e[i].peGreen), GetGValue(c)) << i;
    EXPECT_EQ(int(e[i].peBlue), GetBValue(c)) << i;
  }
  int changed = -1;
  PaletteSelectRealize(dc, 0, &changed);
  EXPECT_GE(changed, 0);
  PaletteUnrealize(dc);
  PaletteRestoreDefault(dc);
  PaletteSystemChanged(g_frameHandles.frame);
  EXPECT_NE(ProgramPalette(0), 0);
  DeleteDC(dc);
}

}  // namespace
