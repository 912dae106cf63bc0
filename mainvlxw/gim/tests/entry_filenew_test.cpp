// File > New in the started program, driven by keys alone: the new file
// comes in a window of its own, titled with the new file's name; what is
// typed there goes into the new file's sheet, and the first file keeps its
// own cells, its own window and that window's own sheet.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "file_windows.h"
#include "odpbutton.h"
#include "pathobj.h"

namespace {

// The name and extension of a file's path, as its window shows it.
std::string NamePartOf(int16_t file) {
  PathObj path;
  if (FileGetNameText(file, &path) == 0) return {};
  const std::string whole = path.text;
  const size_t slash = whole.find_last_of('\\');
  return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// The pixels of a window's tab-scroll button that differ from its face at
// rest: what the button shows when it has drawn itself.
int PixelsOffTheButtonFace(HWND sheet) {
  const WorksheetViewRecord* v = WindowSheetView(WindowRecOf(sheet));
  if (v == nullptr || v->tabs[0].button == 0) return -1;
  const HWND button = v->tabs[0].button;
  const ODPButtonRecord* r = ODPButtonRecordOf(button);
  if (r == nullptr) return -1;
  const HBITMAP face = r->faces[1] != 0 ? r->faces[1] : r->faces[0];
  BITMAP info{};
  if (face == 0 || !GetObject(face, sizeof info, &info)) return -1;
  RECT c{};
  GetClientRect(button, &c);
  const int ox = std::max(0, (c.right - info.bmWidth) / 2), oy = std::max(0, (c.bottom - info.bmHeight) / 2);
  HDC dc = GetDC(button);
  HDC mem = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(mem, face);
  int off = 0;
  for (int y = 0; y < info.bmHeight && oy + y < c.bottom; ++y)
    for (int x = 0; x < info.bmWidth && ox + x < c.right; ++x)
      if (GetPixel(dc, ox + x, oy + y) != GetPixel(mem, x, y)) ++off;
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(button, dc);
  return off;
}

TEST(EntryFileNew, TheNewFileComesInAWindowOfItsOwn) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  RemoveNumberedFiles(home);
  ViewProgramStart();
  ViewTestFile();
  Settle();
  const HWND first = ActiveSheet();
  ASSERT_NE(first, HWND(0));
  const std::string firstTitle = TitleOf(first);
  SetActiveWindow(g_frameHandles.frame);
  SetFocus(first);
  Type("5");
  Press(VK_RETURN);
  Settle();
  const int16_t old = CurrentFile();
  ASSERT_EQ(At(old, 0), "5");

  FileMenu('N');
  Settle();
  ASSERT_EQ(FileCount(), 2);
  const HWND second = ActiveSheet();
  ASSERT_NE(second, HWND(0));
  EXPECT_NE(second, first) << "the new file was given the first file's window";
  const int16_t made = CurrentFile();
  ASSERT_NE(made, old);
  // The new file's own numbered name, made on disk in the default directory.
  const std::string name = NamePartOf(made);
  EXPECT_EQ(name, "FILE0001.VW4") << "a worksheet's name, with the worksheet extension";
  EXPECT_EQ(TitleOf(second), name);
  EXPECT_EQ(TitleOf(first), firstTitle);
  // New puts the file before the current one: the first file's sheet moved
  // up with its cell.
  EXPECT_EQ(FileFirstSheet(made), 0);
  EXPECT_EQ(FileFirstSheet(old), 1);
  // The first window moved with its file's sheet: it shows its own sheet,
  // not the new file's that came in before it.
  {
    WorksheetViewRecord* firstView = WindowSheetView(WindowRecOf(first));
    ASSERT_NE(firstView, nullptr);
    EXPECT_EQ(int{firstView->view.panes[0].sheet}, FileFirstSheet(old));
  }

  SetFocus(second);
  Type("7");
  Press(VK_RETURN);
  Settle();
  EXPECT_EQ(At(made, 0), "7");
  EXPECT_EQ(At(old, 0), "5");

  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/entry_filenew.png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, out.c_str()));

  // Window > Tile moves the new file's window off the first one, which is
  // painted again where it lies: nothing of the new window's active caption
  // stays in the first window's sheet area.
  Menu('W', 'T');
  Settle();
  UserFlushPaint();
  const WindowRec* firstRec = WindowRecOf(first);
  ASSERT_TRUE(firstRec != nullptr && firstRec->children != nullptr && firstRec->children->area != 0);
  const HWND area = firstRec->children->area;
  RECT r{};
  GetClientRect(area, &r);
  HDC dc = GetDC(area);
  int caption = 0;
  const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
  for (int y = 0; y < r.bottom; y += 2)
    for (int x = 0; x < r.right; x += 2)
      if (GetPixel(dc, x, y) == active) ++caption;
  ReleaseDC(area, dc);
  EXPECT_EQ(caption, 0) << "the first window kept the picture of the window that lay over it";
  // Each window's tab-scroll button is drawn where the window now lies, not
  // left with what the screen showed there before.
  EXPECT_EQ(PixelsOffTheButtonFace(first), 0);
  EXPECT_EQ(PixelsOffTheButtonFace(second), 0);
  UserCaptureWindowPng(g_frameHandles.frame, (std::string(VLX_TEST_TMP) + "/entry_filenew_tiled.png").c_str());

  // Back in the first window, the pointer is on the first file's sheet and
  // what is typed goes into that file.
  WindowActivateByFile(old);
  Settle();
  ASSERT_EQ(ActiveSheet(), first);
  EXPECT_EQ(CurrentSheet(), FileFirstSheet(old));
  SetFocus(first);
  Press(VK_DOWN);
  Type("9");
  Press(VK_RETURN);
  Settle();
  EXPECT_EQ(At(old, 1), "9");
  EXPECT_EQ(At(made, 1), "");
  EXPECT_EQ(At(made, 0), "7");
  UserFlushPaint();
  UserCaptureWindowPng(g_frameHandles.frame, (std::string(VLX_TEST_TMP) + "/entry_filenew_back.png").c_str());
  ViewProgramEnd();
}

}  // namespace
