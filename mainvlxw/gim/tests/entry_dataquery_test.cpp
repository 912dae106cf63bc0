// Data > Query in the started program, picked from the menu as the frame
// hears it: the data query window's refresh brings the assistant's query
// window up, showing the current query. A picture of it is kept for a look
// (DIALOG_CAPTURE_KEEP=1).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <string>

#include "dialog_driving.h"
#include "error.h"
#include "program_keys.h"

namespace {

using namespace dialog_driving;

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kDataQuery = 1110;

TEST(EntryDataQuery, TheMenuBringsUpTheQueryWindow) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  EXPECT_EQ(FindWindow("Z5WDQAQuery", nullptr), HWND(0)) << "no query window before the command";
  Menu(kDataQuery);
  Settle();
  const HWND window = FindWindow("Z5WDQAQuery", nullptr);
  ASSERT_NE(window, HWND(0)) << "Data > Query shows the assistant's query window";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(ErrorRecord()->message, 0) << "nothing was refused";
  CaptureWindow(window, "data_query_window");
  // Picking it again keeps the one window.
  Menu(kDataQuery);
  Settle();
  EXPECT_EQ(FindWindow("Z5WDQAQuery", nullptr), window);
}

}  // namespace
