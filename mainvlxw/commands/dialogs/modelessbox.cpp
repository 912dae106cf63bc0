// The message box a macro leaves on the screen while it goes on. There is
// one box: showing it again changes its text in place, and where the user
// dragged it is where it comes back after it was taken away.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "command.h"
#include "dlgmgr.h"
#include "ifstart.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "modelessbox.h"
#include "shell.h"

namespace {

constexpr uint16_t kKeywordHide = 3945;
constexpr uint16_t kMsgNoMemory = 9218;
constexpr const char* kTemplate = "dlgModelessBox";
constexpr int kTextItem = 100;
constexpr int kTextBytes = 513;
// The least box, and the text width it leaves inside its frame.
constexpr int kLeastWidth = 148, kLeastHeight = 105, kTextWidthLimit = 146;

ModelessBoxRecord g_box{};
// Set while the program itself places the box: that move is not the user's.
bool g_placing = false;

int FrameWidth() { return GetSystemMetrics(SM_CXDLGFRAME); }
int FrameHeight() { return GetSystemMetrics(SM_CYDLGFRAME); }

// The width a piece of text takes in the DC's font.
int Extent(HDC dc, const char* text, size_t length) {
  return LOWORD(GetTextExtent(dc, text, static_cast<int>(length)));
}

void Place(HWND after, int x, int y, int cx, int cy, UINT flags) {
  g_placing = true;
  SetWindowPos(g_box.window, after, x, y, cx, cy, flags);
  g_placing = false;
}

int ShowBox() {
  char message[kTextBytes] = "";
  char title[kTextBytes] = "";
  if (const char* m = MacroArgPresent(0) ? MacroArgString(0) : nullptr) TextMbcsToAnsi(m, message, sizeof message);
  const bool titled = MacroArgPresent(1) && MacroArgString(1) != nullptr;
  if (titled) TextMbcsToAnsi(MacroArgString(1), title, sizeof title);

  const bool created = g_box.window == 0;
  if (created) {
    g_placing = true;
    g_box.window = CreateDialog(g_frameHandles.resources, kTemplate, 0, ModelessBoxProc);
    g_placing = false;
    if (g_box.window == 0) return kMsgNoMemory;
  }
  int titleWidth = 0;
  if (titled) {
    SetWindowText(g_box.window, title);
    titleWidth = ModelessTitleWidth();
    if (titleWidth == 0) return kMsgNoMemory;
  } else if (created) {
    SetWindowText(g_box.window, "");
  }

  const int frame = FrameWidth();
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const DWORD size = ModelessTextSize(message, std::max(kTextWidthLimit - 2 * frame, titleWidth));
  if (size == 0) return kMsgNoMemory;
  const int textWidth = LOWORD(size), textHeight = HIWORD(size);
  const int width = std::max(kLeastWidth, std::max(textWidth, titleWidth) + 2 * frame + 2);
  const int height = std::max(kLeastHeight, textHeight + 2 * frame + caption + 2);
  if (const HWND text = GetDlgItem(g_box.window, kTextItem))
    MoveWindow(text, (width - 2 * frame - textWidth) / 2, (height - textHeight - 2 * FrameHeight() - caption) / 2,
               textWidth, textHeight, TRUE);

  const bool zGiven = MacroArgPresent(2) != 0;
  const bool topmost = !zGiven || MacroArgInteger(2) != 0;
  RECT now{};
  GetWindowRect(g_box.window, &now);
  int left = 0, top = 0;
  if (MacroArgPresent(3)) left = MacroArgInteger(3);
  else if (!created) left = now.left;
  else if (g_box.moved) left = g_box.left;
  else left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  if (MacroArgPresent(4)) top = MacroArgInteger(4);
  else if (!created) top = now.top;
  else if (g_box.moved) top = g_box.top;
  else top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  g_box.shown = 1;
  const HWND after = topmost ? HWND_TOPMOST : HWND_NOTOPMOST;
  if (created) {
    Place(after, left, top, width, height, SWP_SHOWWINDOW);
  } else {
    UINT flags = SWP_NOACTIVATE;
    if (!MacroArgPresent(3) && !MacroArgPresent(4)) flags |= SWP_NOMOVE;
    if (!zGiven) flags |= SWP_NOZORDER;
    Place(after, left, top, width, height, flags);
  }
  SetDlgItemText(g_box.window, kTextItem, message);
  // A box above everything must not take the keyboard from the program.
  if (topmost && g_frameHandles.frame) SendMessage(g_frameHandles.frame, WM_ACTIVATE, WA_ACTIVE, 0);
  return 0;
}

}  // namespace

int ModelessDialogBox() {
  if (MacroKeywordCurrent() == kKeywordHide) {
    if (g_box.window) {
      DestroyWindow(g_box.window);
      g_box.window = 0;
    }
    return 0;
  }
  return ShowBox();
}

DWORD ModelessTextSize(const char* text, int limit) {
  const HWND item = g_box.window ? GetDlgItem(g_box.window, kTextItem) : 0;
  const HDC dc = g_box.window ? GetDC(g_box.window) : 0;
  if (dc == 0) return 0;
  const HFONT font = item ? static_cast<HFONT>(SendMessage(item, WM_GETFONT, 0, 0)) : 0;
  const HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const size_t length = text ? std::strlen(text) : 0;
  const DWORD whole = GetTextExtent(dc, text ? text : "", static_cast<int>(length));
  DWORD answer = whole;
  if (LOWORD(whole) >= limit) {
    // Lines break at blanks; a word that alone outgrows the limit widens it
    // and the layout begins again.
    int widest = 0, lines = 1;
    for (bool again = true; again;) {
      again = false;
      widest = 0;
      lines = 1;
      size_t lineStart = 0;
      size_t at = 0;
      while (at < length) {
        size_t wordStart = at;
        while (wordStart < length && text[wordStart] == ' ') ++wordStart;
        if (wordStart >= length) break;
        size_t wordEnd = wordStart;
        while (wordEnd < length && text[wordEnd] != ' ') ++wordEnd;
        const int word = Extent(dc, text + wordStart, wordEnd - wordStart);
        if (word > limit) {
          limit = word;
          again = true;
          break;
        }
        const int line = Extent(dc, text + lineStart, wordEnd - lineStart);
        if (line <= limit || lineStart == wordStart) {
          widest = std::max(widest, line);
        } else {
          ++lines;
          lineStart = wordStart;
          widest = std::max(widest, word);
        }
        at = wordEnd;
      }
    }
    answer = MAKELONG(widest, lines * tm.tmHeight);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(g_box.window, dc);
  return answer;
}

int ModelessTitleWidth() {
  const HDC dc = g_box.window ? GetDC(g_box.window) : 0;
  if (dc == 0) return 0;
  char caption[kTextBytes] = "";
  GetWindowText(g_box.window, caption, sizeof caption);
  const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int width = Extent(dc, caption, std::strlen(caption)) + GetSystemMetrics(SM_CXSIZE);
  SelectObject(dc, old);
  ReleaseDC(g_box.window, dc);
  return width;
}

BOOL ModelessBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      DeleteMenu(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
      return TRUE;
    case WM_MOVE: {
      if (g_placing) return FALSE;
      // The window's own corner: taking the frame off the client origin by
      // the border and caption sizes would put the box back a few pixels
      // away from where the user left it.
      RECT r{};
      GetWindowRect(box, &r);
      g_box.left = r.left;
      g_box.top = r.top;
      g_box.moved = 1;
      return FALSE;
    }
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(box, &r);
      FillRect(static_cast<HDC>(wParam), &r, DialogBackBrush());
      return TRUE;
    }
    case WM_CTLCOLOR:
      if (DialogLookGet() == 0) return FALSE;
      SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
      return static_cast<BOOL>(DialogBackBrush());
    default:
      return FALSE;
  }
}

const ModelessBoxRecord& ModelessBoxState() { return g_box; }

int MacroKwMessageShow() { return ModelessDialogBox(); }
int MacroKwMessageHide() { return ModelessDialogBox(); }
