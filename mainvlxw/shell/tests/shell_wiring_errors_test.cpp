// The error dialogs of the started program: templates 258 and 259 of the
// resource module and the plain box, answered by injected keys.
//
// One test only: the test processes of one executable share a desktop, and
// a dialog of a parallel process would take the keys meant for this one.
#include <gtest/gtest.h>

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "error.h"
#include "ritext.h"
#include "shell_fixture.h"

void WiringInstall();

namespace {

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}

std::string TextOf(HWND h) {
  char b[600] = {0};
  if (h) GetWindowText(h, b, sizeof b);
  return b;
}

// What the timer saw of the window that was up inside the modal loop.
struct Seen {
  std::string caption, text, help;
  bool isErrorDialog = false, helpVisible = false, helpEnabled = false;
  long topic = -1;
  int textRight = 0, textBottom = 0, textHeight = 0, buttonTop = 0, clientRight = 0, clientBottom = 0;
  int ticks = 0;
};
Seen g_seen;
bool g_inspected = false;
BYTE g_answer = VK_RETURN;
bool g_pressHelp = false;

// The modal window of this program: the active window when it is ours and
// not the frame, else a visible, enabled top-level window of this task.
HWND ModalWindow() {
  HWND w = GetActiveWindow();
  if (w && w != g_frameHandles.frame && GetWindowTask(w) == UserCurrentTask()) return w;
  static HWND found;
  found = 0;
  EnumWindows(
      [](HWND h, LPARAM) -> BOOL {
        if (h != g_frameHandles.frame && GetWindowTask(h) == UserCurrentTask() && IsWindowVisible(h) && IsWindowEnabled(h)) {
          found = h;
          return FALSE;
        }
        return TRUE;
      },
      0);
  return found;
}

void Look(HWND w) {
  g_seen.caption = TextOf(w);
  HWND text = GetDlgItem(w, 101);
  g_seen.isErrorDialog = text != 0 && GetDlgItem(w, 100) != 0;
  g_seen.text = TextOf(text);
  HWND help = GetDlgItem(w, 102) ? GetDlgItem(w, 102) : GetDlgItem(w, 2);
  g_seen.help = TextOf(help);
  g_seen.helpVisible = help && IsWindowVisible(help);
  g_seen.helpEnabled = help && IsWindowEnabled(help);
  if (!g_seen.isErrorDialog) return;
  SendMessage(w, 2164, 0, 0);
  g_seen.topic = GetWindowLong(w, DWL_MSGRESULT);
  RECT t, b, c;
  GetWindowRect(text, &t);
  GetWindowRect(GetDlgItem(w, IDOK), &b);
  GetClientRect(w, &c);
  POINT p{t.right, t.bottom};
  ScreenToClient(w, &p);
  g_seen.textRight = p.x;
  g_seen.textBottom = p.y;
  g_seen.textHeight = t.bottom - t.top;
  POINT q{b.left, b.top};
  ScreenToClient(w, &q);
  g_seen.buttonTop = q.y;
  g_seen.clientRight = c.right;
  g_seen.clientBottom = c.bottom;
}

// Looks at the modal window once and answers it with the chosen key; one
// that does not close is ended after a bounded number of ticks.
void CALLBACK Inspect(HWND, UINT, UINT id, DWORD) {
  ++g_seen.ticks;
  HWND w = ModalWindow();
  if (!g_inspected && w) {
    g_inspected = true;
    Look(w);
    // WIRING_CAPTURE=<folder> keeps a picture of each dialog for a look.
    if (const char* dir = std::getenv("WIRING_CAPTURE")) {
      static int n = 0;
      UserCaptureWindowPng(w, (std::string(dir) + "/dialog" + std::to_string(++n) + ".png").c_str());
    }
    if (g_seen.isErrorDialog && g_pressHelp) SendMessage(w, WM_COMMAND, 102, 0);
    SetActiveWindow(w);
    Press(g_answer);
    return;
  }
  if (g_seen.ticks > 200) {
    KillTimer(0, id);
    std::fprintf(stderr, "no answer after 200 ticks\n");
    if (w) EndDialog(w, -9);
  }
}

int Answered(int (*show)(), BYTE key = VK_RETURN, bool pressHelp = false) {
  g_seen = Seen{};
  g_inspected = false;
  g_answer = key;
  g_pressHelp = pressHelp;
  const UINT timer = SetTimer(0, 0, 10, Inspect);
  const int r = show();
  KillTimer(0, timer);
  return r;
}

std::string Text(uint16_t n) {
  char b[kErrorTextMax + 1];
  MessageText(n, b, sizeof b);
  return b;
}

TEST(shell_wiring_errors, DialogsOfTheStartedProgram) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);

  {
    SCOPED_TRACE("error dialog with its text, help topic and help button");
    Answered([] { return ShowErrorWithHelp(9222, "DISK", 4, 8740); }, VK_RETURN, true);
    ASSERT_TRUE(g_seen.isErrorDialog) << g_seen.caption;
    EXPECT_EQ(g_seen.text, Text(9222) + " DISK");
    EXPECT_TRUE(g_seen.helpVisible);
    EXPECT_TRUE(g_seen.helpEnabled);
    EXPECT_EQ(g_seen.topic, 8740);
    char file[64];
    UINT cmd = 0;
    DWORD data = 0;
    ASSERT_TRUE(CtlLastHelpRequest(file, sizeof file, &cmd, &data));
    EXPECT_EQ(cmd, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(data, 8740u);
    EXPECT_EQ(ErrorCount(), 0);   // shown once and cleared
    EXPECT_LE(g_seen.textRight, g_seen.clientRight);
    EXPECT_GT(g_seen.buttonTop, g_seen.textBottom);
    EXPECT_LT(g_seen.buttonTop, g_seen.clientBottom);
  }
  int oneLine = 0;
  {
    SCOPED_TRACE("internal code: topic from the table");
    SetError(-18);   // becomes 9546
    Answered([] { return ReportError(); }, VK_ESCAPE);
    ASSERT_TRUE(g_seen.isErrorDialog);
    EXPECT_EQ(g_seen.text, Text(9546));
    EXPECT_TRUE(g_seen.helpEnabled);
    oneLine = g_seen.textHeight;
  }
  {
    SCOPED_TRACE("a long text is wrapped within the dialog");
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "word ";
    SetErrorMessage(9222, longText.c_str());
    Answered([] { return ReportError(); });
    ASSERT_TRUE(g_seen.isErrorDialog);
    EXPECT_NE(g_seen.text.find("word word"), std::string::npos);
    EXPECT_LE(g_seen.textRight, g_seen.clientRight);
    EXPECT_GT(g_seen.buttonTop, g_seen.textBottom);
    EXPECT_GT(g_seen.textHeight, 2 * oneLine);
  }
  {
    SCOPED_TRACE("out of memory: no help button");
    SetError(-1);
    Answered([] { return ReportError(); });
    ASSERT_TRUE(g_seen.isErrorDialog);
    EXPECT_EQ(g_seen.text, Text(9218));
    EXPECT_FALSE(g_seen.helpVisible);
    EXPECT_FALSE(g_seen.helpEnabled);
    EXPECT_EQ(g_seen.help, "");
  }
  {
    SCOPED_TRACE("9469 goes to the plain box");
    SetErrorMessage(9469, "plain");
    Answered([] { return ReportError(); });
    EXPECT_TRUE(g_inspected);
    EXPECT_FALSE(g_seen.isErrorDialog);
    EXPECT_NE(g_seen.caption, TextOf(g_frameHandles.frame));   // not the dialogs' caption: the box has none
    EXPECT_EQ(ErrorCount(), 0);
  }
  {
    SCOPED_TRACE("message dialog 259 ends with the button");
    EXPECT_EQ(Answered([] { return ShowMessageDialog(9222); }, VK_RETURN), IDOK);
    ASSERT_TRUE(g_seen.isErrorDialog);
    EXPECT_EQ(g_seen.text, Text(9222));
    EXPECT_TRUE(g_seen.helpVisible);
    EXPECT_EQ(g_seen.topic, kNoHelpTopic);   // no message-to-topic table yet
    EXPECT_EQ(Answered([] { return ShowMessageDialog(9222); }, VK_ESCAPE), 2);
  }
  {
    SCOPED_TRACE("the dialog manager's error dialog is laid out the same way; its help font goes at close");
    HWND dlg = CreateDialogParam(static_cast<HINSTANCE>(ResourceModuleHandle()), MAKEINTRESOURCE(258), g_frameHandles.frame,
                                 [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; }, 0);
    ASSERT_NE(dlg, static_cast<HWND>(0));
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "word ";
    ErrorDialogLayout(dlg, longText.c_str());
    RECT units{0, 0, 150, 0}, t{}, b{};
    MapDialogRect(dlg, &units);
    GetWindowRect(GetDlgItem(dlg, 101), &t);
    GetWindowRect(GetDlgItem(dlg, IDOK), &b);
    EXPECT_GT(t.right - t.left, 0);
    EXPECT_LE(t.right - t.left, units.right);
    EXPECT_GT(b.top, t.bottom);
    EXPECT_GT(t.bottom - t.top, 2 * oneLine);
    HWND help = GetDlgItem(dlg, 102);
    ASSERT_NE(help, static_cast<HWND>(0));
    const HFONT own = static_cast<HFONT>(SendMessage(help, WM_GETFONT, 0, 0));
    ASSERT_NE(own, static_cast<HFONT>(0));
    EXPECT_NE(own, static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    LOGFONT lf{};
    ASSERT_NE(GetObject(own, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    ErrorDialogFontRelease(dlg);
    EXPECT_NE(static_cast<HFONT>(SendMessage(help, WM_GETFONT, 0, 0)), own);
    EXPECT_EQ(GetObject(own, sizeof lf, &lf), 0);   // deleted
    ErrorDialogFontRelease(dlg);                     // a second release finds nothing
    DestroyWindow(dlg);
  }
  EXPECT_TRUE(IsWindowEnabled(g_frameHandles.frame));
  EXPECT_TRUE(ShellBoxesBeyondStartupTools().empty());

  {
    SCOPED_TRACE("without the resource module the box is used");
    ShutdownByStage();
    ASSERT_EQ(g_frameHandles.resources, 0);
    MSG m;
    while (PeekMessage(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    SetError(-18);
    Answered([] { return ReportError(); });
    EXPECT_TRUE(g_inspected);
    EXPECT_FALSE(g_seen.isErrorDialog);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

}  // namespace
