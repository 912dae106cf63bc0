// The Window menu's pane commands in the started program, driven by keys
// alone: two files' windows, one split one above the other at the cell
// pointer, the other split side by side and then zoomed and back, the
// windows tiled; the frame is kept as a picture.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <cstdlib>
#include <string>

#include "file_windows.h"

namespace {

int Panes(int16_t file) {
  WindowRec* r = SheetWindowByFile(file);
  if (r == nullptr) return -1;
  if (r == CurrentWorksheetWindow()) return g_currentView.paneCount;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v != nullptr ? v->view.paneCount : -1;
}

TEST(EntryWindowMenu, ThePaneCommandsDivideTheActiveWindow) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  RemoveNumberedFiles(home);
  ViewProgramStart();
  ViewTestFile();
  Settle();
  const int16_t first = CurrentFile();
  TypeInto(first, 0, "top");
  TypeInto(first, 4, "split here");
  FileMenu('N');
  Settle();
  const int16_t second = CurrentFile();
  ASSERT_NE(second, first);
  TypeInto(second, 0, "left");

  // The second file's window: the pointer on the top row cannot split it
  // one above the other; three columns right of A it splits side by side.
  Press(VK_HOME);
  Menu('W', 'S');
  Settle();
  EXPECT_EQ(Panes(second), 1);
  for (int i = 0; i < 3; ++i) Press(VK_RIGHT);
  Menu('W', 'D');
  Settle();
  ASSERT_EQ(Panes(second), 2);
  EXPECT_EQ(PaneLayoutKind(), 2);
  // Pane zoom gives the current pane the whole window, and back.
  const int16_t width = g_currentView.panes[0].frameWidth;
  Menu('W', 'Z');
  Settle();
  EXPECT_NE(g_currentView.flags[0] & kView1PaneZoom, 0);
  EXPECT_GT(g_currentView.panes[0].frameWidth, width);
  Menu('W', 'Z');
  Settle();
  EXPECT_EQ(g_currentView.flags[0] & kView1PaneZoom, 0);
  EXPECT_EQ(g_currentView.panes[0].frameWidth, width);

  // The first file's window splits one above the other at its pointer.
  TypeInto(first, 4, "split here");
  Press(VK_UP);
  Menu('W', 'S');
  Settle();
  ASSERT_EQ(Panes(first), 2);
  EXPECT_EQ(PaneLayoutKind(), 1);
  EXPECT_EQ(Panes(second), 2) << "the other window keeps its own panes";

  Menu('W', 'T');
  Settle();
  Capture("entry_windowmenu");

  // Back to one pane, then the perspective of the file's sheets.
  Menu('W', 'O');
  Settle();
  EXPECT_EQ(Panes(first), 1);
  Menu('W', 'P');
  Settle();
  EXPECT_EQ(Panes(first), 3);
  Capture("entry_windowmenu_perspective");
  ViewProgramEnd();
}

}  // namespace
