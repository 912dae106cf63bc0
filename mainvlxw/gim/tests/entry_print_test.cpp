// Printing in the started program, driven by keys alone: two entries typed
// and the worksheet saved through File > Save As; the print range set
// through File > Print and the print menu's range prompt; File > Print
// Preview showing the page, compared with its golden picture while the
// preview waits; the print menu's File item printing into a file on the
// PostScript printer PSCRIPT (the WIN.INI default printer), whose output
// Ghostscript renders to a golden picture. After File > Exit the
// file reader of a newly started program reads the saved worksheet back.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <sys/wait.h>
#include <unistd.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cellentry.h"
#include "cellstore.h"
#include "fileops.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "formula.h"
#include "openfile.h"
#include "pathobj.h"
#include "program_keys.h"
#include "preview.h"
#include "redisplay.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "rangedesc.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view_fixture.h"
#include "wksread.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(150); }
} g_guard;

constexpr const char* kReadBackVariable = "VLX_PRINT_READ_BACK";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A picture against its golden one (VLX_UPDATE_GOLDEN=1 writes it).
::testing::AssertionResult MatchesGolden(const std::string& picture, const char* name) {
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  const char* update = std::getenv("VLX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") std::ofstream(golden, std::ios::binary) << FileText(picture);
  std::ifstream b(golden, std::ios::binary);
  if (!b) return ::testing::AssertionFailure() << "no golden image; the picture is " << picture;
  if (FileText(picture) != FileText(golden))
    return ::testing::AssertionFailure() << "the picture differs from the golden image; see " << picture;
  return ::testing::AssertionSuccess();
}

std::string FrameCapture(const char* name) {
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  if (!UserCaptureWindowPng(g_frameHandles.frame, out.c_str())) return "";
  return out;
}

// The preview's key reader for its first wait: the frame is captured, then
// the window is clicked and its vertical bar paged down, and Escape typed
// (a key typed before the command ran would cancel the command). The
// keyboard's own reader takes over: the click zooms in, the bar scrolls the
// enlarged page, each asking for the page again, and Escape closes.
struct PreviewWatch {
  static inline int waits = 0;
  static inline std::string capture;
  static uint32_t Next() {
    ++waits;
    capture = FrameCapture("print_preview");
    PreviewKeysSet(nullptr);
    RECT r{};
    GetClientRect(g_frameHandles.client, &r);
    PostMessage(g_frameHandles.client, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(r.right / 2), WORD(r.bottom / 2)));
    PostMessage(g_frameHandles.client, WM_VSCROLL, SB_PAGEDOWN, 0);
    PostMessage(g_frameHandles.client, WM_VSCROLL, SB_ENDSCROLL, 0);
    Press(VK_ESCAPE);
    return previewkey::kIgnored;
  }
};

// What the character window shows, pixel by pixel.
std::vector<COLORREF> ClassicPixels() {
  RECT r{};
  GetClientRect(g_frameHandles.classic, &r);
  std::vector<COLORREF> v;
  HDC dc = GetDC(g_frameHandles.classic);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) v.push_back(GetPixel(dc, x, y));
  ReleaseDC(g_frameHandles.classic, dc);
  return v;
}

// The print menu's key reader for its first wait, while the settings sheet
// shows in the character window over the worksheet windows: every worksheet
// window is painted again, frames and all, and the character window must
// keep every pixel; then the frame is captured and the keys are read as the
// command reads them.
struct SheetWatch {
  static inline int waits = 0;
  static inline std::string capture;
  static inline bool kept = false;
  static uint32_t Next() {
    if (waits++ == 0) {
      UserFlushPaint();
      const std::vector<COLORREF> before = ClassicPixels();
      RedrawWindow(g_frameHandles.mdiClient, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      UserFlushPaint();
      kept = ClassicPixels() == before;
      capture = FrameCapture("print_settings");
    }
    return PanelKeyWait();
  }
};

void ReadBack() { ReadBackWorksheet("C:\\PRINTSAV.VW4"); }

TEST(EntryPrint, PreviewedAndPrintedToAFileThroughThePrintMenu) {
  // The PostScript printer is the default printer before the program starts.
  WriteProfileString("devices", nullptr, nullptr);
  WriteProfileString("devices", "PostScript Test", "PSCRIPT,LPT1:");
  WriteProfileString("windows", "device", "PostScript Test,PSCRIPT,LPT1:");
  if (std::getenv(kReadBackVariable) != nullptr) {
    ReadBack();
    return;
  }
  ASSERT_TRUE(StartWithTheSheetFocused());
  // A file made as the user makes one, with the format set that holds its
  // page settings and print range.
  FileMenu('N');
  Settle();
  ASSERT_NE(CurrentFormatSet, nullptr);
  const unsigned sheet = static_cast<unsigned>(FileFirstSheet(CurrentFile()));
  SetFocus(ActiveSheet());
  Type("21");
  Press(VK_RETURN);
  Press(VK_RIGHT);
  Type("+A1*2");
  Press(VK_RETURN);
  Settle();
  ASSERT_EQ(Contents(MakeCellAddr(0, sheet, 0)), "21");
  ASSERT_TRUE(FormulaValue(MakeCellAddr(1, sheet, 0), 42));

  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string saved = std::string(home) + "/PRINTSAV.VW4";
  const std::string printed = std::string(home) + "/PRINTED.PS";
  std::remove(saved.c_str());
  std::remove(printed.c_str());
  {
    SCOPED_TRACE("File > Save As");
    FileMenu('A');
    Type("C:\\PRINTSAV.VW4");
    Press(VK_RETURN);
    Settle();
    ASSERT_TRUE(std::ifstream(saved).good()) << "no file written at " << saved;
  }
  {
    SCOPED_TRACE("File > Print, Range, Set: the range typed into the prompt becomes the print range");
    PanelMenuKeysSet(SheetWatch::Next);
    FileMenu('P');
    Press('R');
    Press('S');
    Type("A1..B1");
    Press(VK_RETURN);
    Press('Q');
    Settle();
    PanelMenuKeysSet(nullptr);
    ASSERT_FALSE(SheetWatch::capture.empty()) << "no capture of the settings sheet";
    EXPECT_TRUE(SheetWatch::kept) << "the worksheet windows painted over the settings sheet; see " << SheetWatch::capture;
    EXPECT_FALSE(ClassicWindowState()) << "the character window the command showed goes when it ends";
    EXPECT_FALSE(IsWindowVisible(g_frameHandles.classic));
    ASSERT_NE(CurrentFormatSet, nullptr);
    ASSERT_TRUE(CurrentFormatSet->printRanges != nullptr);
    const auto* range = static_cast<const RangeDesc*>(PrintRangeSlot(CurrentFormatSet->printRanges, 0));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(+range->start, MakeCellAddr(0, sheet, 0));
    EXPECT_EQ(+range->end, MakeCellAddr(1, sheet, 0));
    EXPECT_EQ(PrintRangeSlot(CurrentFormatSet->printRanges, 1), nullptr);
  }
  {
    SCOPED_TRACE("File > Print Preview shows the page with 21 and 42 until Escape");
    PreviewKeysSet(PreviewWatch::Next);
    FileMenu('V');
    Settle();
    PreviewKeysSet(nullptr);
    EXPECT_TRUE(ShellBoxesBeyondStartupTools().empty()) << ShellBoxesBeyondStartupTools()[0].text;
    EXPECT_EQ(PreviewWatch::waits, 1);
    ASSERT_FALSE(PreviewWatch::capture.empty()) << "no capture of the preview";
    EXPECT_TRUE(MatchesGolden(PreviewWatch::capture, "print_preview"));
    EXPECT_EQ(PreviewStateGet().zoom, kZoomTwice) << "the click zoomed in";
    EXPECT_GT(PreviewStateGet().scrollY, 0) << "the bar scrolled the enlarged page";
    EXPECT_EQ(PreviewRecordGet(), nullptr) << "the preview was left";
  }
  {
    SCOPED_TRACE("File > Print, File: the page printed into the file named in the prompt");
    FileMenu('P');
    Press('F');
    Type("C:\\PRINTED.PS");
    Press(VK_RETURN);
    Settle();
    const std::string ps = FileText(printed);
    ASSERT_FALSE(ps.empty()) << "nothing printed into " << printed;
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_NE(ps.find("%%Title: PRINTSAV.VW4\n"), std::string::npos) << "the job is named after its file";
    EXPECT_NE(ps.find("(21)\n["), std::string::npos);
    EXPECT_NE(ps.find("(42)\n["), std::string::npos);
    EXPECT_NE(ps.find("showpage"), std::string::npos);
    if (std::system("gs --version > /dev/null 2>&1") == 0) {
      const std::string png = std::string(VLX_TEST_TMP) + "/print_file.png";
      const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r72 -dTextAlphaBits=1 "
                                  "-dGraphicsAlphaBits=1 -sOutputFile=" + png + " " + printed;
      ASSERT_EQ(std::system(command.c_str()), 0);
      EXPECT_TRUE(MatchesGolden(png, "print_file"));
    }
  }
  {
    SCOPED_TRACE("File > Exit");
    FileMenu('X');
    int code = -1;
    try {
      Settle();
    } catch (const ShellExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
  }
  {
    SCOPED_TRACE("the file reader reads the saved worksheet back");
    RunReadBack(kReadBackVariable, "entry_print_test", "--gtest_filter=EntryPrint.*");
  }
}

}  // namespace
