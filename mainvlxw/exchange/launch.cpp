// Starting programs, bringing windows forward, moving and sizing them,
// DOS commands and sounds. Programs start through the layer's WinExec, which
// runs no shell and asks the user before an unlisted program; its refusal is
// reported like any program that cannot be started.
#include "launch.h"

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "openfile.h"
#include "ritext.h"
#include "shell.h"
#include "view.h"
#include "viewrec.h"
#include "wincontext.h"
#include "xchg_internal.h"

namespace {

constexpr uint16_t kXmsgNameTooLong = 9333, kXmsgDosTooLong = 9376, kXmsgDosNotStarted = 9377;
constexpr uint16_t kXmsgNoProgram = 9552, kXmsgNotStarted = 9553;
constexpr uint16_t kXmsgWindowBusy = 9287, kXmsgNoWindowNow = 9581, kXmsgNoSingleWindow = 9582;
constexpr uint16_t kTextUntitled = 3387, kTextEmbedOpen = 5142, kTextEmbedClose = 5143;
constexpr uint16_t kTextDosVersion = 7105, kTextTitleMarker = 10022;
constexpr size_t kCommandMax = 157;
constexpr size_t kTitleMax = 131;
constexpr size_t kInterpreterBuffer = 128;
constexpr UINT kSoundNoDefault = 2;
constexpr UINT kExecFirstSuccess = 32;

std::string text(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

bool sameNoCase(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

std::string windowText(HWND w) {
  char buffer[256] = "";
  GetWindowText(w, buffer, sizeof buffer);
  return buffer;
}

void bringForward(HWND w) {
  if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
  SetFocus(w);
}

struct TitleSearch {
  std::string title;
  HWND found;
};

BOOL CALLBACK titleMatches(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<TitleSearch*>(lp);
  std::string t = windowText(w);
  if (t.size() > s->title.size()) t.resize(s->title.size());
  if (!s->title.empty() && sameNoCase(t, s->title)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND topLevelByTitle(const char* title) {
  TitleSearch s{title ? std::string(title).substr(0, kTitleMax) : std::string(), 0};
  if (s.title.empty()) return 0;
  EnumWindows(titleMatches, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND activeDocument() {
  if (!g_frameHandles.mdiClient) return 0;
  return static_cast<HWND>(LOWORD(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)));
}

HWND targetWindow(int frame) { return frame ? g_frameHandles.frame : activeDocument(); }

// The watcher put in the DOS window's place while the program waits for it.
WNDPROC g_ttyProc = nullptr;
bool g_ttyGone = false;
LRESULT CALLBACK ttyWatcher(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY || (msg == WM_ACTIVATE && wp == WA_INACTIVE)) g_ttyGone = true;
  return CallWindowProc(g_ttyProc, w, msg, wp, lp);
}

}  // namespace

int AppLaunch(const char* command, int minimised, uint16_t show, const char* title) {
  if (command && std::strlen(command) > kCommandMax) return kXmsgNameTooLong;
  if (title && *title) {
    if (HWND w = topLevelByTitle(title)) {
      bringForward(w);
      return 0;
    }
  }
  const UINT r = WinExec(command ? command : "", minimised ? UINT(SW_SHOWMINNOACTIVE) : UINT(show));
  if (r == 0) return kXmsgNoMemory;
  if (r == 2 || r == 3) return kXmsgNoProgram;
  if (r <= kExecFirstSuccess) return kXmsgNotStarted;
  return 0;
}

int AppActivate(const char* title) {
  HWND w = topLevelByTitle(title);
  if (!w) return kXmsgNoProgram;
  if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
  SetFocus(w);
  // The window may hand the focus on to one of its own.
  const HWND focus = GetFocus();
  return focus && (focus == w || IsChild(w, focus)) ? 0 : kXmsgNoProgram;
}

int WindowShowState(int frame, uint16_t keyword) {
  int how;
  switch (keyword) {
    case kKeywordMinimize: how = SW_MINIMIZE; break;
    case kKeywordMaximize: how = SW_MAXIMIZE; break;
    case kKeywordRestore: how = SW_RESTORE; break;
    default: return kXmsgNoWindowNow;
  }
  HWND w = targetWindow(frame);
  if (!w) return kXmsgNoWindowNow;
  if (!frame && g_frameHandles.mdiClient && how == SW_MAXIMIZE) MdiMaximize(w);
  else if (!frame && g_frameHandles.mdiClient && how == SW_RESTORE) MdiRestore(w);
  else ShowWindow(w, how);
  return 0;
}

int WindowMoveSize(int frame, uint32_t position, uint32_t size) {
  HWND w = targetWindow(frame);
  if (!w) return kXmsgNoWindowNow;
  if (IsIconic(w) || IsZoomed(w)) ShowWindow(w, SW_RESTORE);
  RECT r;
  GetWindowRect(w, &r);
  if (HWND parent = GetParent(w)) MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&r), 2);
  auto half = [](uint32_t v, int high, int current) {
    const int16_t h = int16_t(high ? (v >> 16) : (v & 0xFFFF));
    return h == kKeepHalf ? current : int(h);
  };
  const int x = half(position, 0, r.left), y = half(position, 1, r.top);
  const int width = half(size, 0, r.right - r.left), height = half(size, 1, r.bottom - r.top);
  MoveWindow(w, x, y, width, height, TRUE);
  return 0;
}

namespace {

struct DocSearch {
  std::string name;
  bool byPath;
  bool withExtension;
  std::string marker;
  HWND found;
  int matches;
};

std::string withoutExtension(std::string s) {
  size_t slash = s.find_last_of("\\/:");
  size_t dot = s.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.resize(dot);
  return s;
}

BOOL CALLBACK documentMatches(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<DocSearch*>(lp);
  if (GetParent(w) != g_frameHandles.mdiClient) return TRUE;
  WindowRec* record = WindowRecOf(w);
  std::string title = windowText(w);
  if (title.empty() || record == nullptr) return TRUE;
  if (!s->marker.empty()) {
    size_t at = title.find(s->marker);
    if (at != std::string::npos) title.resize(at);
  }
  std::string compared = title;
  if (s->byPath) {
    compared.clear();
    if (WorksheetViewRecord* view = WindowSheetView(record)) {
      char full[160] = "";
      FileNameText(view->view.fileId, kPartWhole, 0, full, sizeof full);
      compared = full;
    }
  }
  if (!s->withExtension) compared = withoutExtension(compared);
  if (!compared.empty() && sameNoCase(compared, s->name)) {
    ++s->matches;
    s->found = w;
  }
  return TRUE;
}

}  // namespace

int DocWindowActivate(const char* name, int16_t number) {
  if (!ContextDialogActive()) return kXmsgNoWindowNow;
  if (number != -1) {
    for (WindowRec* r = WindowServiceNext(nullptr); r; r = WindowServiceNext(r)) {
      WorksheetViewRecord* view = WindowSheetView(r);
      if (view && view->view.fileId == number) {
        MdiWindowService(502, 1, r);
        return 0;
      }
    }
    return 0;
  }
  if (!name) return kXmsgNoSingleWindow;
  std::string wanted = name;
  if (wanted.empty() || wanted == text(kTextEmbedOpen) + text(kTextEmbedClose)) wanted = text(kTextUntitled);
  if (wanted.size() > kCommandMax) wanted.resize(kCommandMax);
  DocSearch s{wanted, wanted.find_first_of("/\\:") != std::string::npos,
              wanted.find('.') != std::string::npos, text(kTextTitleMarker), 0, 0};
  if (g_frameHandles.mdiClient) EnumChildWindows(g_frameHandles.mdiClient, documentMatches, reinterpret_cast<LPARAM>(&s));
  if (s.matches != 1) return kXmsgNoSingleWindow;
  if (const WindowRec* record = WindowRecOf(s.found)) {
    if (record->busy) return kXmsgWindowBusy;
    MdiActivate(s.found);
  } else {
    SetWindowPos(s.found, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  return 0;
}

int RunDosCommand(const char* command, int16_t* result) {
  const char* interpreter = nullptr;
  for (const char* e = GetDOSEnvironment(); e && *e; e += std::strlen(e) + 1)
    if (std::strncmp(e, "COMSPEC=", 8) == 0) {
      interpreter = e + 8;
      break;
    }
  if (!interpreter) return kXmsgDosNotStarted;
  std::string line = interpreter;
  if (line.size() >= kInterpreterBuffer) return kXmsgDosTooLong;
  if (command && *command) {
    line += " /C ";
    line += command;
    if (line.size() >= kInterpreterBuffer) return kXmsgDosTooLong;
  }
  const UINT instance = WinExec(line.c_str(), SW_SHOWNORMAL);
  if (instance < kExecFirstSuccess) return kXmsgDosNotStarted;
  if (HWND tty = FindWindow("tty", nullptr)) {
    g_ttyGone = false;
    g_ttyProc = SetWindowProc(tty, ttyWatcher);
    while (!g_ttyGone && IsWindow(tty)) YieldLoop(0, 1);
    if (IsWindow(tty)) SetWindowProc(tty, g_ttyProc);
    g_ttyProc = nullptr;
  }
  if (result) *result = 0;
  return 0;
}

int HelpRequestService(const HelpRequest* request) {
  if (!request || !g_frameHandles.frame) return 0;
  return WinHelp(g_frameHandles.frame, request->file, request->command, request->data);
}

int PlaySoundFile(const char* name) {
  HINSTANCE module = GetModuleHandle("mmsystem");
  if (!module) {
    module = LoadLibrary("mmsystem.dll");
    if (module < 32) return 1;
  }
  using SoundEntry = BOOL (*)(LPCSTR, UINT);
  auto entry = reinterpret_cast<SoundEntry>(GetProcAddress(module, "sndPlaySound"));
  if (!entry) return 1;
  return entry(name, kSoundNoDefault);
}

int HostBeep(uint16_t, uint16_t) {
  MessageBeep(0);
  return 0;
}

int DosVersionText(char* buffer, int size) {
  const WORD dos = HIWORD(GetVersion());
  char out[64];
  const int n = std::snprintf(out, sizeof out, "%s%u.%u", text(kTextDosVersion).c_str(), unsigned(HIBYTE(dos)) % 100,
                              unsigned(LOBYTE(dos)) % 100);
  if (!buffer || n < 0 || n >= size) return 0;
  std::memcpy(buffer, out, size_t(n) + 1);
  return n;
}
