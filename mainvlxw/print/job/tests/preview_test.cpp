// The preview's answers to its keys, its page geometry and scroll bars, the
// clicks of a multi-page view, and a preview job drawn into a window.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "preview.h"
#include "printjob_internal.h"
#include "printjob_seams.h"
#include "printjob_support.h"
#include "shell.h"

namespace {

using namespace previewkey;

// The class is registered once per process, because registering the same name again fails. A popup
// without a border has a client area of exactly w by h, which the pixel arithmetic of the tests
// relies on.
HWND makeWindow(int w, int h) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PreviewTestWindow";
    RegisterClass(&wc);
    registered = true;
  }
  return CreateWindow("PreviewTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, 0, 0, 0, nullptr);
}

struct Preview : ::testing::Test {
  HWND window = 0;
  // The preview's state is global, so it is reset both before and after each test. TearDown takes
  // the window away from the preview before destroying it, so no handle of a dead window stays
  // behind.
  void SetUp() override {
    PreviewStateReset();
    window = makeWindow(400, 300);
    PreviewWindowSet(window);
  }
  void TearDown() override {
    PreviewWindowSet(0);
    DestroyWindow(window);
    PreviewStateReset();
  }
  const PreviewState& st() { return PreviewStateGet(); }
};

TEST_F(Preview, ZoomKeysStepAlongTheLine) {
  struct Step {
    uint32_t key;
    int answer;
    // Zoom 0 is the whole page, 1 and 2 are enlarged, and -1, -2 and -3 show two, four and nine
    // pages. The steps form one sequence, each starting from the zoom the one before it left, so a
    // step cannot be moved or dropped alone. An answer of -2 asks for a new drawing; a key without
    // effect keeps the preview waiting. kWhole differs from kWholeIcon in that it redraws even at
    // zoom 0.
    int16_t zoom;
  };
  const Step steps[] = {
      {kPlus, -2, 1},          {kPlus, -2, 2},           {kPlus, kPreviewKeepWaiting, 2},  // ignored at 2
      {kMinus, -2, 1},         {kMinus, -2, 0},          {kMinus, -2, -1},
      {kMinus, -2, -2},        {kMinus, -2, -3},         {kMinus, kPreviewKeepWaiting, -3},  // ignored at 9 pages
      {kPlus, -2, -2},                                                                    // from 9 pages: 4
      {kFourNine, -2, -3},     {kFourNine, -2, -2},      {kTwoPages, -2, -1},
      {kTwoPages, kPreviewKeepWaiting, -1},              {kWholeIcon, -2, 0},
      {kWholeIcon, kPreviewKeepWaiting, 0},              {kWhole, -2, 0},
      {kRedraw, -2, 0},        {kIgnored, kPreviewKeepWaiting, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(PreviewKeyApply(s.key), s.answer) << s.key;
    EXPECT_EQ(st().zoom, s.zoom) << s.key;
  }
}

TEST_F(Preview, PageKeysStopAtTheJobsPages) {
  // The arguments are the first, last and current page, so one kNext reaches the last page and two
  // kPrevious return to the first.
  PreviewPagesSet(1, 3, 2);
  EXPECT_EQ(PreviewKeyApply(kNext), -2);
  EXPECT_EQ(st().currentPage, 3);
  EXPECT_EQ(PreviewKeyApply(kNext), kPreviewKeepWaiting) << "next on the last page is ignored";
  EXPECT_EQ(PreviewKeyApply(kNextAlt), kPreviewKeepWaiting);
  EXPECT_EQ(st().currentPage, 3);
  EXPECT_EQ(PageState().firstOutputPage, 3) << "the job draws the page shown";
  EXPECT_EQ(PreviewKeyApply(kPrevious), -2);
  EXPECT_EQ(PreviewKeyApply(kPrevious), -2);
  EXPECT_EQ(PreviewKeyApply(kPrevious), kPreviewKeepWaiting);
  EXPECT_EQ(st().currentPage, 1);
  // From here the page is enlarged and the page keys answer a code of their own instead of -2,
  // while the current page moves as before.
  PreviewKeyApply(kPlus);
  EXPECT_EQ(PreviewKeyApply(kNext), int(kNext)) << "zoomed: the job goes on to the next page";
  EXPECT_EQ(st().currentPage, 2);
  EXPECT_EQ(PreviewKeyApply(kPrevious), 21);
  EXPECT_EQ(st().currentPage, 1);
}

TEST_F(Preview, TheKeyboardsCodesBecomeThePreviewsOwn) {
  const std::pair<uint32_t, uint32_t> cases[] = {{6150, kLeft}, {6151, kRight}, {6162, kNext}, {6165, kNextAlt},
                                                 {6161, kCloseEsc}, {6160, kClose}, {6148, kUp}, {43, kPlus}};
  // Translation is a step of its own before PreviewKeyApply. A preview job accepts both sets of
  // codes: the job test below mixes kNext with 6162 and moves on one page for each.
  for (const auto& c : cases) EXPECT_EQ(PreviewKeyCode(c.first), c.second) << c.first;
}

TEST_F(Preview, LeavingAndClosingAnswers) {
  // Of these answers only -4 is a status that PreviewJobEnd passes on, so leaving for the sheet
  // can be resumed, while 7 and 12 end the preview.
  const std::pair<uint32_t, int> cases[] = {{kToSheet, -4}, {kCloseIcon, 12}, {kClose, 7}, {kCloseEsc, 12}};
  for (const auto& c : cases) EXPECT_EQ(PreviewKeyApply(c.first), c.second) << c.first;
}

TEST_F(Preview, ThePointerOverThePagesTakesTheZoomsCursorAndTheArrowElsewhere) {
  // The program's resource module holds the two cursors.
  char dos[260], path[300];
  ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
  // The host folder may or may not come back with a trailing backslash, so one is added only where
  // it is missing.
  std::snprintf(path, sizeof path, "%s%sZ5WHEAP.DLL", dos, dos[std::strlen(dos) - 1] == '\\' ? "" : "\\");
  const HINSTANCE module = LoadLibrary(path);
  // LoadLibrary reports failure as a value below 32, not just as null.
  ASSERT_GE(module, HINSTANCE(32)) << path;
  const HINSTANCE kept = g_frameHandles.resources;
  g_frameHandles.resources = module;
  const HCURSOR zoomIn = LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(52));
  const HCURSOR zoomOut = LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(53));
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  // The handles have to differ, or the comparisons below could hold whichever cursor was set.
  ASSERT_NE(zoomIn, HCURSOR(0));
  ASSERT_NE(zoomIn, arrow);
  ASSERT_NE(zoomIn, zoomOut);
  // The cursor is cleared first, so the one read back was set by this message. The hit code
  // travels in the low word of lParam, and the answer 1 says that the message was handled.
  auto over = [&](int x, int y, WORD hit) {
    SetCursor(0);
    SetCursorPos(x, y);
    EXPECT_EQ(PreviewWindowMessage(window, WM_SETCURSOR, WPARAM(window), MAKELPARAM(hit, WM_MOUSEMOVE)), 1);
    return GetCursor();
  };
  EXPECT_EQ(over(100, 100, HTCLIENT), zoomIn) << "the whole page: a click zooms in";
  PreviewKeyApply(kPlus);
  EXPECT_EQ(over(100, 100, HTCLIENT), zoomIn);
  PreviewKeyApply(kPlus);
  EXPECT_EQ(over(100, 100, HTCLIENT), zoomOut) << "four times: a click goes back to the whole page";
  EXPECT_EQ(over(100, 100, HTVSCROLL), arrow) << "over the bar";
  // The hit code still says client area, but 600,500 lies outside the 400 by 300 window: the
  // pointer's real position counts too.
  EXPECT_EQ(over(600, 500, HTCLIENT), arrow) << "the pointer is not over the pages";
  g_frameHandles.resources = kept;
  FreeLibrary(module);
}

TEST_F(Preview, AVerticalScrollPastTheLastPageStaysOnIt) {
  PreviewPagesSet(1, 3, 2);
  PreviewScrollBarsSet();
  ASSERT_TRUE(st().barV);
  EXPECT_FALSE(st().barH);
  // Unlike kNext, kDown changes the page and still answers that the preview keeps waiting.
  EXPECT_EQ(PreviewKeyApply(kDown), kPreviewKeepWaiting);
  EXPECT_EQ(st().currentPage, 3);
  for (uint32_t k : {kDown, kPageDown, kDown}) PreviewKeyApply(k);
  EXPECT_EQ(st().currentPage, 3);
  // The thumb position is in the low word of lParam. 40 is far past the three pages and is held at
  // the last one.
  PreviewWindowMessage(window, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(40, 0));
  EXPECT_EQ(st().currentPage, 3);
  PreviewKeyApply(kUp);
  EXPECT_EQ(st().currentPage, 2);
}

TEST_F(Preview, AtZoomOneAWidePageGetsTheBarAndANarrowOneIsCentred) {
  PreviewKeyApply(kPlus);
  ASSERT_EQ(st().zoom, 1);
  PageSettings page{};
  PageSettingsDefault(&page);
  // The geometry comes before the scroll bars because it leaves in the state what they are set
  // from. The window stays 400 wide throughout; the horizontal bar goes away below only because
  // the second geometry is worked out for 1000.
  PreviewFrameLayout f = PreviewPageGeometry(page, 400, 300);
  PreviewScrollBarsSet();
  EXPECT_GT(f.width, 400);
  EXPECT_TRUE(st().fit & kFitBarHorizontal);
  EXPECT_TRUE(st().barH);
  EXPECT_GT(st().rangeX, 0);
  f = PreviewPageGeometry(page, 1000, 300);
  PreviewScrollBarsSet();
  EXPECT_LT(f.width, 1000);
  EXPECT_FALSE(st().barH);
  EXPECT_EQ(f.left, (1000 - f.width) / 2);
  EXPECT_TRUE(st().barV) << "the page is still higher than the window";
}

TEST_F(Preview, TheWholePageFitsItsHeightInAWideWindow) {
  PageSettings page{};
  PageSettingsDefault(&page);
  const PreviewFrameLayout f = PreviewPageGeometry(page, 400, 300);
  EXPECT_TRUE(st().fit & kFitHeightBound);
  // Integer division throughout: 300 / 16 is 18, so the page is 282 high and starts at 9, and the
  // shadow is 400 / 64 = 6 wide. The left margin of 500 thousandths is scaled by the page's drawn
  // width over its 8500.
  EXPECT_EQ(f.height, 300 - 300 / 16);
  EXPECT_EQ(f.top, (300 - f.height) / 2);
  EXPECT_EQ(f.shadowRight - f.right, 400 / 64);
  EXPECT_GT(f.printWidth, 0);
  EXPECT_EQ(f.printLeft - f.left, 500 * f.width / 8500);
}

TEST_F(Preview, AClickOnACellWithoutAPageDoesNothing) {
  PreviewPagesSet(1, 2, 1);
  PreviewKeyApply(kFourNine);
  ASSERT_EQ(st().zoom, -2);
  // Cells are 200 by 150, numbered across and then down: 50,200 is in the third, for which the two
  // pages leave nothing, and 300,50 is in the second.
  PreviewWindowMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 200));  // third cell
  EXPECT_EQ(st().zoom, -2);
  PreviewWindowMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(300, 50));  // second cell
  EXPECT_EQ(st().zoom, 0);
  EXPECT_EQ(st().currentPage, 2);
  PreviewWindowMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150));
  EXPECT_EQ(st().zoom, 1) << "a click zooms in";
  PreviewKeyApply(kPlus);
  PreviewWindowMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 150));
  EXPECT_EQ(st().zoom, 0) << "at four times a click goes back to the whole page";
  EXPECT_EQ(st().scrollX, 0);
}

TEST_F(Preview, MultiPageArithmetic) {
  PreviewPagesSet(3, 12, 9);
  PreviewKeyApply(kFourNine);  // 2 x 2
  // Pages 3 to 12 are ten, two to a row. The answer is the number of rows the view can move down,
  // 5 - 2 = 3, not the number of rows.
  EXPECT_EQ(PreviewGridRows(), 3) << "5 rows of pages, 2 shown";
  PreviewGridRealign();
  // Page 9 falls into the view of pages 7 to 10, so 7 comes first. That is row 2, as 3 + 2 * 2 =
  // 7, and row 1 starts at 3 + 2 = 5.
  EXPECT_EQ(st().firstShown, 7);
  EXPECT_EQ(PreviewGridRow(), 2);
  EXPECT_EQ(PreviewGridRowFirstPage(1), 5);
  PreviewWindowMessage(window, WM_VSCROLL, SB_PAGEDOWN, 0);
  PreviewWindowMessage(window, WM_VSCROLL, SB_ENDSCROLL, 0);
  // A page down moves two rows, from row 2 to 4, and is held at row 3, whose first page is 3 + 3 *
  // 2 = 9. The view then ends exactly on page 12.
  EXPECT_EQ(st().firstShown, 9) << "clamped to the last row that starts a view";
  EXPECT_EQ(st().currentPage, 9);
}

TEST_F(Preview, TheJobEndAnswersOnlyTheResumingStatuses) {
  // Values on both sides of the three resuming ones are tried; -5 and -1 must come out as 0 just
  // like the closing answers 7 and 12.
  for (int16_t s : {-5, -4, -3, -2, -1, 0, 7, 12}) {
    PageStatus() = s;
    EXPECT_EQ(PreviewJobEnd(), s == -2 || s == -3 || s == -4 ? s : 0) << s;
  }
  PageStatus() = 0;
}

// ------------------------------------------------------------ a preview job
std::deque<uint32_t> g_keys;
// An empty queue answers 0 instead of reading past its end.
uint32_t nextKey() {
  if (g_keys.empty()) return 0;
  const uint32_t k = g_keys.front();
  g_keys.pop_front();
  return k;
}
// The callback that takes the picture is a lambda without captures, so the path of the picture
// leaves it through this global.
std::string g_capture;

// The table is filled by position, so its entries must keep the order of the PrintJobSeams
// members. The third supplies an information context of the display, which gives the job a device
// to measure; the others answer constants, do nothing or, in one case, are null.
const PrintJobSeams kPreviewSeams = {
    [](PageSettings*, const char*) -> HDC { return 0; },
    [](HDC) { return 1; },
    [](PageSettings*) -> HDC { return CreateIC("DISPLAY", nullptr, nullptr, nullptr); },
    [](HDC, PageSettings*) { return 0; },
    [] { return 0; },
    [](HDC) { return 1; },
    [](HDC) { return 1; },
    [](HDC) { return 1; },
    [](HDC) { return 1; },
    [] { return 0; },
    [](HDC) { return 0; },
    [] {},
    [](const char*) { return 0; },
    [](const char*) { return 1; },
    [](const char*) {},
    [](uint16_t, uint16_t) {},
    [](char*, int) -> char* { return nullptr; },
    nullptr,
    [] { return 0; },
    [] {}};

struct PreviewJob : Preview {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  void SetUp() override {
    Preview::SetUp();
    sheet.install();
    // 120 rows, numbered by their own index, make three pages, enough to move forward twice and to
    // leave a cell of the 4-page view empty.
    for (int r = 0; r < 120; ++r) sheet.number(0, 0, r, r, std::to_string(r));
    sheet.label(0, 1, 0, '\'', "Preview");
    fixture.addRange(0, 0, 0, 3, 0, 119);
    PrintJobSeamsSet(&kPreviewSeams);
    PreviewKeysSet(nextKey);
    g_keys.clear();
  }
  void TearDown() override {
    PreviewKeysSet(nullptr);
    PrintJobSeamsSet(nullptr);
    PrintSheetOpsSet(nullptr);
    // A preview left for the sheet keeps its status so that the next job resumes it. Clearing it
    // stops one test's preview from continuing in another. The base part comes last, as it
    // destroys the window.
    PageStatus() = 0;
    Preview::TearDown();
  }
};

TEST_F(PreviewJob, KeysMoveThroughThePagesUntilThePreviewCloses) {
  g_keys = {kNext, 6162, kPlus, 6161};  // the keyboard's Enter and Escape too
  // The answer is -2 both when the preview closes and when it is left for the sheet; PageStatus
  // tells the two apart.
  EXPECT_EQ(RunPrintJob(kJobPreview, 0, kTargetRanges, 0, 0), -2);
  EXPECT_GE(st().lastPage, 2) << "120 rows take more than one page";
  EXPECT_EQ(st().currentPage, 3);
  EXPECT_EQ(st().zoom, 1);
  EXPECT_TRUE(g_keys.empty());
  EXPECT_EQ(PreviewRecordGet(), nullptr);
  EXPECT_EQ(PreviewActiveTest(), 0);
  EXPECT_EQ(PrintStateByte() & kPrintStatePrinting, 0);
}

TEST_F(PreviewJob, LeavingForTheSheetResumesOnTheSamePageWithTheSameRanges) {
  g_keys = {kNext, kToSheet};
  EXPECT_EQ(RunPrintJob(kJobPreview, 0, kTargetRanges, 0, 0), -2);
  EXPECT_EQ(PageStatus(), -4);
  EXPECT_EQ(PreviewActiveTest(), 1) << "the sheet is not drawn while a preview waits";
  void* const kept = fixture.list[0];
  // The added range is a single cell. The resumed job still has to show page 2 of the old range,
  // and afterwards the list must hold the new entry again.
  fixture.addRange(0, 0, 0, 0, 0, 0);  // the sheet's print range changes meanwhile
  g_keys = {kCloseEsc};
  EXPECT_EQ(RunPrintJob(kJobPreview, 0, kTargetRanges, 0, 0), -2);
  EXPECT_EQ(st().currentPage, 2);
  EXPECT_EQ(PageStatus(), 0);
  EXPECT_EQ(fixture.list[1], &fixture.ranges[1]) << "the sheet's own list is back";
  (void)kept;
}

TEST_F(PreviewJob, TheWholePageIsDrawnIntoTheWindow) {
  g_keys = {kCloseEsc};
  PreviewKeysSet([]() -> uint32_t {
    // The page is on the screen while the preview waits for its key.
    HDC dc = GetDC(PreviewWindow());
    const std::string png = std::string(VLX_TEST_TMP) + "/preview_page.png";
    std::system(("mkdir -p " + std::string(VLX_TEST_TMP)).c_str());
    GdiSaveDCPng(dc, png.c_str());
    ReleaseDC(PreviewWindow(), dc);
    g_capture = png;
    return nextKey();
  });
  EXPECT_EQ(RunPrintJob(kJobPreview, 0, kTargetRanges, 0, 0), -2);
  ASSERT_FALSE(g_capture.empty());
  std::ifstream in(g_capture, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/preview_page.png";
  // With this variable set the run stores its picture as the new reference and returns without
  // comparing anything.
  if (std::getenv("VLX_GOLDEN_WRITE")) {
    std::ofstream(golden, std::ios::binary) << got.str();
    return;
  }
  std::ifstream want(golden, std::ios::binary);
  ASSERT_TRUE(want) << golden;
  std::stringstream w;
  w << want.rdbuf();
  // The files are compared byte for byte, inside EXPECT_TRUE so that a failure does not print
  // binary data.
  EXPECT_TRUE(got.str() == w.str()) << "the preview differs from " << golden;
}

// The pages of one view are of one size, also when the view's first page
// takes away the bar that the view before it showed (the whole-page view of
// three pages has it; the 4-page view of them has no rows to scroll).
std::vector<PreviewFrameLayout> g_frames;
// The page start routine found in the device table; null means that the hook is not in place yet.
int (*g_pageStart)(const char*, const uint8_t*, int16_t, int16_t) = nullptr;

TEST_F(PreviewJob, EveryPageOfAMultiPageViewIsLaidOutInTheSameWindow) {
  g_frames.clear();
  g_keys = {kFourNine, kCloseEsc};
  PreviewKeysSet([]() -> uint32_t {
    // From the first wait on, each page's layout is noted as it starts.
    if (!g_pageStart) {
      g_pageStart = Ops().pageBegin;
      Ops().pageBegin = [](const char* n, const uint8_t* s, int16_t w, int16_t h) {
        const int r = g_pageStart(n, s, w, h);
        // The layout is read after the original routine has run, so it is the one worked out for
        // this page.
        g_frames.push_back(PreviewStateGet().frame);
        return r;
      };
    }
    return nextKey();
  });
  EXPECT_EQ(RunPrintJob(kJobPreview, 0, kTargetRanges, 0, 0), -2);
  g_pageStart = nullptr;
  ASSERT_EQ(g_frames.size(), 3u) << "three pages in the 4-page view";
  EXPECT_FALSE(st().barV);
  for (const PreviewFrameLayout& f : g_frames) {
    EXPECT_EQ(f.width, g_frames[0].width);
    EXPECT_EQ(f.height, g_frames[0].height);
  }
  // Cells of 200 by 150 pixels in the window without its bar.
  EXPECT_EQ(g_frames[1].left - g_frames[0].left, 200);
  EXPECT_EQ(g_frames[2].top - g_frames[0].top, 150);
}

}  // namespace
