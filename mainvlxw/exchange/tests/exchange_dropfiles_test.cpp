// Files dropped on the frame of the started program open as the open
// command opens them, last first; a name that cannot be opened gets the
// open command's own message and the others still open.
//
// One test only: the test processes of one executable share a desktop, and
// a drop finds its window by the point it falls on.
#include <win/dos.h>
#include <win/shellapi.h>
#include <win/user.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange_fixture.h"
#include "filedlg.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "ritext.h"
#include "shell.h"
#include "tasks.h"
#include "wincontext.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

// What the error service was asked to show, kept instead of waiting in a
// dialog for a key.
struct Shown {
  uint16_t message;
  std::string text;
};
std::vector<Shown> g_shown;
int KeepShown(const ErrorShowRequest* r) {
  g_shown.push_back({r->message, r->text ? r->text : ""});
  return 1;
}
const ErrorUi kKeepShown = {KeepShown, nullptr, nullptr, nullptr, nullptr};

void Pump() {
  MSG m;
  for (int i = 0; i < 50 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// The worksheet windows' titles, the active one first.
std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  for (HWND h = GetWindow(g_frameHandles.mdiClient, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
    char text[128] = "";
    GetWindowText(h, text, sizeof text);
    titles.push_back(text);
  }
  return titles;
}

std::vector<std::string> OpenNames() {
  std::vector<std::string> names;
  for (int16_t id = 0; id < 64; ++id) {
    if (!FileIdExists(id)) continue;
    PathObj path;
    names.push_back(FileGetNameText(id, &path) != 0 ? std::string(path.text) : std::string());
  }
  return names;
}

HWND Drop(const std::vector<std::string>& hostPaths) {
  std::vector<const char*> p;
  for (const std::string& s : hostPaths) p.push_back(s.c_str());
  RECT rc;
  GetClientRect(g_frameHandles.frame, &rc);
  return WinLayerTestDropFiles(g_frameHandles.frame, rc.right / 2, rc.bottom / 2, p.data(), int(p.size()));
}

// The drop the frame was posted, taken off the queue before it is read.
HDROP TakeDrop() {
  MSG m;
  if (!PeekMessage(&m, g_frameHandles.frame, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) return 0;
  return static_cast<HDROP>(m.wParam);
}

TEST(DroppedFiles, FilesDroppedOnTheFrameOpenAsTheOpenCommandOpensThem) {
  ExchangeProgramStart();
  const ErrorUi* before = ErrorUiSet(&kKeepShown);
  char root[4096];
  ASSERT_EQ(DosDriveRootHost(3, root, sizeof root), 0);
  const std::string host = root;
  // One worksheet saved, then copied under the names to drop.
  ASSERT_EQ(FileSaveAsCommand("C:\\DROPSRC.VW4", kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  const std::string saved = host + "/DROPSRC.VW4";
  std::vector<std::string> files;
  for (const char* n : {"ONE.VW4", "TWO.VW4", "THREE.VW4", "FOUR.VW4", "FIVE.VW4"}) {
    files.push_back(host + "/" + n);
    std::ifstream in(saved, std::ios::binary);
    std::ofstream out(files.back(), std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(out.good()) << files.back();
  }
  ASSERT_EQ(Titles(), std::vector<std::string>{"DROPSRC.VW4"});
  {
    SCOPED_TRACE("one file dropped opens in a window of its own");
    EXPECT_EQ(Drop({files[0]}), g_frameHandles.frame);
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ONE.VW4", "DROPSRC.VW4"}));
    EXPECT_TRUE(g_shown.empty()) << g_shown[0].text;
  }
  {
    SCOPED_TRACE("three files dropped open last, middle, first");
    const size_t before = OpenNames().size();
    ASSERT_EQ(Drop({files[1], files[2], files[3]}), g_frameHandles.frame);
    Pump();
    const std::vector<std::string> names = OpenNames();
    ASSERT_EQ(names.size(), before + 3);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"C:\\FOUR.VW4", "C:\\THREE.VW4", "C:\\TWO.VW4"}));
    const std::vector<std::string> titles = Titles();
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3),
              (std::vector<std::string>{"TWO.VW4", "THREE.VW4", "FOUR.VW4"}))
        << "the first of the drop is opened last and is the active window";
    EXPECT_TRUE(g_shown.empty()) << g_shown[0].text;
  }
  {
    SCOPED_TRACE("a missing file gets the open command's message, and the next one still opens");
    char message[256];
    MessageText(kMsgNoSuchFile, message, sizeof message);
    ASSERT_EQ(Drop({files[4], host + "/MISSING.VW4"}), g_frameHandles.frame);
    Pump();
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].message, kMsgNoSuchFile);
    EXPECT_NE(g_shown[0].text.find(message), std::string::npos) << g_shown[0].text;
    EXPECT_EQ(Titles().front(), "FIVE.VW4");
    g_shown.clear();
  }
  {
    SCOPED_TRACE("a file open already is named as open, not opened twice");
    const size_t before = OpenNames().size();
    ASSERT_EQ(Drop({files[0]}), g_frameHandles.frame);
    Pump();
    EXPECT_EQ(OpenNames().size(), before);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].message, kMsgFileOpenHere);
    g_shown.clear();
  }
  {
    SCOPED_TRACE("an unreadable file gets the open command's message");
    const std::string locked = host + "/LOCKED.VW4";
    std::rename(files[4].c_str(), locked.c_str());
    // Closed to its owner too; a test run as the superuser reads it anyway.
    if (geteuid() != 0) {
      chmod(locked.c_str(), 0);
      const size_t before = OpenNames().size();
      ASSERT_EQ(Drop({locked}), g_frameHandles.frame);
      Pump();
      EXPECT_EQ(OpenNames().size(), before);
      ASSERT_EQ(g_shown.size(), 1u);
      EXPECT_NE(g_shown[0].message, 0);
      g_shown.clear();
      chmod(locked.c_str(), 0600);
    }
  }
  {
    SCOPED_TRACE("while a dialog or command has the program, a drop opens nothing and is let go");
    WindowContext* c = ContextCurrentInEffect();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->currentElement, nullptr);
    ASSERT_NE(ContextDialogActive(), 0);
    const uint8_t state = c->currentElement->state;
    c->currentElement->state = uint8_t(state & ~kDlgStateDialog);
    const size_t before = OpenNames().size();
    ASSERT_EQ(Drop({host + "/DROPSRC.VW4"}), g_frameHandles.frame);
    const HDROP drop = TakeDrop();
    ASSERT_NE(drop, 0);
    EXPECT_EQ(DroppedFilesOpen(drop), 0);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "the drop was finished";
    c->currentElement->state = state;
    EXPECT_EQ(OpenNames().size(), before);
    EXPECT_TRUE(g_shown.empty());
  }
  {
    SCOPED_TRACE("the answer says whether a file was opened");
    ASSERT_EQ(Drop({host + "/MISSING.VW4"}), g_frameHandles.frame);
    HDROP drop = TakeDrop();
    ASSERT_NE(drop, 0);
    EXPECT_EQ(DroppedFilesOpen(drop), 0);
    EXPECT_EQ(g_shown.size(), 1u);
    g_shown.clear();
    const std::string six = host + "/SIX.VW4";
    std::rename((host + "/DROPSRC.VW4").c_str(), six.c_str());
    ASSERT_EQ(Drop({six}), g_frameHandles.frame);
    drop = TakeDrop();
    ASSERT_NE(drop, 0);
    EXPECT_EQ(DroppedFilesOpen(drop), 1);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
  }
  ErrorUiSet(before);
  ExchangeProgramEnd();
}

}  // namespace
