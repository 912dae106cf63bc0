// The preloader's entry and window procedure.
#include "preloader.h"

#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#pragma weak MessageBox
// Shows only that the header was there at build time. The library behind it can still be absent
// from the link, so MessageBox is declared weak and its address is tested before each call.
#define VLXW_HAVE_DIALOGS 1
#endif

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>


namespace {
constexpr UINT kTimerId = 1;
constexpr UINT kTimerPeriod = 50;

// One static record shared by PreloaderMain, its helpers and the window procedure, which is handed
// no pointer to it. It starts as zeros, so WM_PAINT finds no picture and draws nothing until
// ComposePicture has run.
struct PreloaderState {
  HINSTANCE instance;
  // PreloaderMain copies at most 255 characters here. The other 128 bytes let
  // PreloaderMakeAbsolute put a directory in front: 127 characters, a backslash, 255 characters
  // and the null make exactly 384.
  char cmdLine[256 + 128];
  int show;
  char caption[20];
  char startDir[255];
  char programDir[256];
  char mainPath[280];
  HBITMAP logo;
  int logoW, logoH;
  HWND splash;
  DWORD startTick;
  WORD loaded;
  WORD noSplash;
  UINT loadedMsg;
  HDC picture;
  HBITMAP pictureBmp;
  HGDIOBJ pictureOld;
  // Scratch text that Box and StartMain overwrite with each message, so nothing may be kept in it
  // across a call of Box.
  char text[255];
} g;

int Box(HWND owner, int id) {
  LoadString(g.instance, static_cast<UINT>(id), g.text, sizeof g.text);
#ifdef VLXW_HAVE_DIALOGS
  if (&MessageBox) return MessageBox(owner, g.text, g.caption, 0x0030);
#endif
  (void)owner;
  std::fprintf(stderr, "%s: %s\n", g.caption, g.text);
  return 1;
}

// The current directory of the current drive, "C:\DIR" (no trailing
// backslash except at a root).
void CurrentDir(char* out, size_t size) {
  char dir[DOS_MAX_CURDIR + 1] = {0};
  DosGetCurrentDirectory(0, dir);
  std::snprintf(out, size, "%c:\\%s", 'A' + DosGetCurrentDrive(), dir);
}

// The directory of the preloader's own file with its last backslash, and
// the main program beside it. Executables of this host carry no extension,
// so the main program's file takes the preloader's own one.
void ProgramPaths() {
  char self[256];
  GetModuleFileName(g.instance, self, sizeof self);
  const char* ext = "";
  char* slash = std::strrchr(self, '\\');
  char* dot = std::strrchr(self, '.');
  // A dot counts as the start of an extension only behind the last backslash; in "C:\A.B\PRE" it
  // belongs to the directory.
  if (dot && (!slash || dot > slash)) ext = dot;
  // Copied before the cut below, because ext points into self and the cut would empty it if the
  // dot stood right behind the backslash.
  std::string e = ext;
  if (slash) slash[1] = 0;
  lstrcpyn(g.programDir, self, sizeof g.programDir);
  // From "C:\VELOX\PRE.EXE" come the directory "C:\VELOX\" and the path "C:\VELOX\MAINVLXW.EXE".
  std::snprintf(g.mainPath, sizeof g.mainPath, "%sMAINVLXW%s", g.programDir, e.c_str());
}

bool FileExists(const char* path) {
  WORD attr = 0;
  return DosGetFileAttributes(path, &attr) == 0;
}

// The running-copy road: bring the frame forward and hand it the file.
int RunningCopy() {
  ProgramPaths();
  char hostPath[1024] = {0};
  char loaded[256] = {0};
  // If the module is not found, loaded stays empty and the comparison below fails, which leads to
  // the refusal.
  if (DesktopFindModule("MAINVLXW", hostPath, sizeof hostPath)) DosPathFromHost(hostPath, loaded, sizeof loaded);
  const HWND frame = FindWindow("VLXWParent", nullptr);
  // A copy running from another path, or one without a frame window yet, is not handed anything;
  // the user gets message 60 instead. Case is ignored in the path comparison.
  if (lstrcmpi(loaded, g.mainPath) != 0 || !frame) {
    Box(0, 60);
    UnregisterClass("CorePreloader", g.instance);
    return 0;
  }
  // Resolved here, because the receiver gets just a name and has a current directory of its own.
  // The result points into g.cmdLine.
  const char* file = PreloaderMakeAbsolute(g.cmdLine, sizeof g.cmdLine);
  const bool wantMin = g.show == SW_SHOWMINIMIZED || g.show == SW_MINIMIZE || g.show == SW_SHOWMINNOACTIVE;
  if (IsIconic(frame) && !wantMin)
    ShowWindow(frame, SW_RESTORE);
  else if (!IsIconic(frame) && wantMin)
    ShowWindow(frame, g.show);
  SetFocus(frame);
  if (file) {
    // An atom number fits in wParam and is valid across programs, which a pointer is not. The
    // receiver deletes the atom; it is deleted here only when the post fails and nobody will
    // receive it.
    const ATOM atom = GlobalAddAtom(file);
    if (atom && !PostMessage(frame, kPreloaderOpenFileMessage, atom, 0)) GlobalDeleteAtom(atom);
  }
  return 0;
}

bool StartupTests() {
  ProgramPaths();
  char productDir[256];
  lstrcpyn(productDir, g.programDir, sizeof productDir);
  const size_t n = std::strlen(productDir);
  const bool root = n == 3 && productDir[1] == ':' && productDir[2] == '\\';
  // Changing directory wants "C:\VELOX" without the last backslash, but a root must keep it: "C:"
  // alone names no root.
  if (!root && n > 0 && productDir[n - 1] == '\\') productDir[n - 1] = 0;
  char letter = g.programDir[0];
  AnsiUpperBuff(&letter, 1);
  // Drives are counted from 1 here: 'C' is 67, giving 3. The current-drive calls below count from
  // 0, hence drive - 1.
  const BYTE drive = static_cast<BYTE>(letter - 64);
  DosDiskFree df{};
  if (DosGetDiskFreeSpace(drive, &df) == 0xFFFF) {
    Box(0, 73);
    return false;
  }
  // The first factor is widened so that the product is a DWORD. For example, 2847 clusters of 1
  // sector of 512 bytes give 1457664, which PreloaderIsDisketteSize recognises.
  const DWORD size = static_cast<DWORD>(df.totalClusters) * df.sectorsPerCluster * df.bytesPerSector;
  if (PreloaderIsDisketteSize(size)) {
    Box(0, 62);
    return false;
  }
  // Must come before the drive and directory change, since a relative name is looked up in the
  // directory the user started from. A name that is left alone goes on as typed.
  PreloaderMakeAbsolute(g.cmdLine, sizeof g.cmdLine);
  DosSetCurrentDrive(static_cast<BYTE>(drive - 1));
  if (DosGetCurrentDrive() != drive - 1) {
    Box(0, 71);
    return false;
  }
  if (DosChangeDirectory(productDir) != 0) {
    Box(0, 72);
    return false;
  }
  if (!FileExists(g.mainPath)) {
    Box(0, 63);
    return false;
  }
  return true;
}

// Draws one text word-wrapped into the rectangle it needs.
void DrawWrapped(HDC dc, const char* text, RECT r) {
  // The first call draws nothing and only fits r to the wrapped text; the second draws into that
  // result. As r is a copy, the caller's rectangle is unchanged.
  DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
  DrawText(dc, text, -1, &r, DT_NOPREFIX | DT_WORDBREAK);
}

// Builds the finished picture once in a memory DC, so WM_PAINT only has to copy it. On false the
// user has already seen a message, and the caller destroys the splash window, whose WM_DESTROY
// releases g.picture and g.pictureBmp.
bool ComposePicture() {
  HDC wdc = GetDC(g.splash);
  HDC src = wdc ? CreateCompatibleDC(wdc) : 0;
  g.picture = wdc ? CreateCompatibleDC(wdc) : 0;
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would lose the colours.
  g.pictureBmp = wdc ? CreateCompatibleBitmap(wdc, g.logoW, g.logoH) : 0;
  if (wdc) ReleaseDC(g.splash, wdc);
  if (!src || !g.picture || !g.pictureBmp) {
    if (src) DeleteDC(src);
    Box(0, 76);
    return false;
  }
  const HGDIOBJ oldSrc = SelectObject(src, g.logo);
  g.pictureOld = SelectObject(g.picture, g.pictureBmp);
  BitBlt(g.picture, 0, 0, g.logoW, g.logoH, src, 0, 0, SRCCOPY);
  SetBkMode(g.picture, TRANSPARENT);
  SetTextColor(g.picture, RGB(0, 0, 0));
  LOGFONT lf{};
  GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  lstrcpyn(lf.lfFaceName, "Arial", sizeof lf.lfFaceName);
  // A negative height asks for the character height in pixels. For 10 points at 96 dots per inch,
  // 10 * 96 / 72 rounds to 13, so lfHeight is -13.
  lf.lfHeight = static_cast<int16_t>(-MulDiv(10, GetDeviceCaps(g.picture, LOGPIXELSY), 72));
  lf.lfWeight = 700;
  const HFONT first = CreateFontIndirect(&lf);
  lstrcpyn(lf.lfFaceName, "HELV", sizeof lf.lfFaceName);
  lf.lfHeight = static_cast<int16_t>(-MulDiv(8, GetDeviceCaps(g.picture, LOGPIXELSY), 72));
  lf.lfWeight = 400;
  const HFONT second = first ? CreateFontIndirect(&lf) : 0;
  bool ok = first && second;
  if (ok) {
    char text[100];
    LoadString(g.instance, 78, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(g.picture, first);
    DrawWrapped(g.picture, text, RECT{15, 140, 255, 167});
    char notice[100], formatted[256];
    LoadString(g.instance, 20, notice, sizeof notice);
    wsprintf(formatted, "%s", notice);
    SelectObject(g.picture, second);
    DrawWrapped(g.picture, formatted, RECT{15, 240, 205, 300});
    SelectObject(g.picture, oldFont);
  } else {
    Box(0, 76);
  }
  // The logo has to leave the DC before it is deleted, since GDI does not delete a bitmap that is
  // still selected.
  SelectObject(src, oldSrc);
  DeleteDC(src);
  DeleteObject(g.logo);
  g.logo = 0;
  if (first) DeleteObject(first);
  if (second) DeleteObject(second);
  return ok;
}

bool StartMain() {
  char line[1024];
  PreloaderMainCommandLine(line, sizeof line, g.mainPath, g.cmdLine, g.startDir);
  // The number is a WinExec result, so 32 and below are error codes. They are appended to string
  // 65, which is why Box, with its fixed text, is not used.
  const UINT r = PreloaderExec(line, g.show);
  if (r > 32) return true;
  char format[255];
  LoadString(g.instance, 65, format, sizeof format);
  wsprintf(g.text, "%s %d.", format, static_cast<int>(r));
#ifdef VLXW_HAVE_DIALOGS
  if (&MessageBox) {
    MessageBox(g.splash, g.text, g.caption, 0x0030);
    return false;
  }
#endif
  std::fprintf(stderr, "%s: %s\n", g.caption, g.text);
  return false;
}
}  // namespace

bool PreloaderIsDisketteSize(DWORD bytes) {
  static const DWORD kSizes[] = {362496, 1213952, 730112, 1457664, 649216, 1250304};
  for (DWORD s : kSizes)
    if (s == bytes) return true;
  return false;
}

// Both limits run from the start, not from the signal: a main program that reports after 7 seconds
// has its picture removed at the next timer tick. The unsigned subtraction stays right when the
// tick count wraps.
bool PreloaderRemoveDue(bool loaded, DWORD startTick, DWORD now) {
  const DWORD elapsed = now - startTick;
  return loaded ? elapsed >= 5000 : elapsed > 40000;
}

char* PreloaderMakeAbsolute(char* cmdLine, int size) {
  const int n = lstrlen(cmdLine);
  if (n == 0 || cmdLine[0] == '\\' || cmdLine[0] == '-') return nullptr;
  if ((n > 1 && (cmdLine[1] == ':' || cmdLine[1] == '\\')) || (n > 2 && (cmdLine[2] == ':' || cmdLine[2] == '\\')))
    return nullptr;
  char dir[128];
  CurrentDir(dir, sizeof dir);
  const int d = lstrlen(dir);
  // Turns the root "C:\" into "C:", so the join below yields "C:\NAME" with one backslash.
  if (d == 3 && dir[1] == ':' && dir[2] == '\\') dir[2] = 0;
  char candidate[512];
  std::snprintf(candidate, sizeof candidate, "%s\\%s", dir, cmdLine);
  // A result of exactly size characters is refused too, as the null would not fit; cmdLine is then
  // still untouched.
  if (!FileExists(candidate) || lstrlen(candidate) >= size) return nullptr;
  lstrcpy(cmdLine, candidate);
  return cmdLine;
}

int PreloaderHasSwitch(HINSTANCE instance, const char* cmdLine) {
  char upper[512];
  lstrcpyn(upper, cmdLine, sizeof upper);
  AnsiUpper(upper);
  for (UINT id = 25; id <= 28; ++id) {
    char sw[25];
    // Missing and empty strings are skipped. An empty one would match any command line, because
    // strstr finds "" everywhere.
    if (LoadString(instance, id, sw, sizeof sw) <= 0) continue;
    AnsiUpper(sw);
    if (std::strstr(upper, sw)) return 1;
  }
  return 0;
}

void PreloaderMainCommandLine(char* out, int size, const char* mainPath, const char* cmdLine, const char* startDir) {
  std::snprintf(out, static_cast<size_t>(size), "%s %s -d %s ", mainPath, cmdLine, startDir);
}

UINT PreloaderExec(const char* cmdLine, int show) { return WinExec(cmdLine, static_cast<UINT>(show)); }

extern "C" __attribute__((visibility("default"))) LRESULT PL_MAINWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE:
      g.loadedMsg = RegisterWindowMessage("MAINVLXWLoaded");
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      // Without a picture nothing is copied, but BeginPaint and EndPaint must still run, or the
      // area stays invalid and WM_PAINT keeps coming.
      if (g.picture) BitBlt(dc, 0, 0, g.logoW, g.logoH, g.picture, 0, 0, SRCCOPY);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_TIMER:
      if (PreloaderRemoveDue(g.loaded != 0, g.startTick, GetCurrentTime())) {
        KillTimer(h, kTimerId);
        DestroyWindow(h);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      if (g.picture) {
        // The bitmap is selected out first, so that it can be deleted once the DC is gone.
        SelectObject(g.picture, g.pictureOld);
        DeleteDC(g.picture);
      }
      if (g.pictureBmp) DeleteObject(g.pictureBmp);
      g.picture = 0;
      g.pictureBmp = 0;
      return 0;
    default:
      // Registered numbers are known only at run time, so no case label can hold them. The test
      // for zero keeps a failed registration from taking message 0 (WM_NULL) for the loaded
      // signal.
      if (g.loadedMsg && m == g.loadedMsg) {
        g.loaded = 1;
        return 0;
      }
      return DefWindowProc(h, m, w, l);
  }
}

int PreloaderMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int show) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PL_MAINWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "Icon_VLXW");
  wc.lpszClassName = "CorePreloader";
  RegisterClass(&wc);
  g.instance = instance;
  lstrcpyn(g.cmdLine, cmdLine ? cmdLine : "", 256);
  g.show = show;
  LoadString(instance, 10, g.caption, sizeof g.caption);
  // Recorded before StartupTests moves to the program's directory; StartMain passes it on behind
  // "-d".
  CurrentDir(g.startDir, sizeof g.startDir);
  if (GetModuleHandle("MAINVLXW") || DesktopFindModule("MAINVLXW", nullptr, 0)) return RunningCopy();
  if (!StartupTests()) {
    UnregisterClass("CorePreloader", instance);
    return 0;
  }
  g.logo = LoadBitmap(instance, "LogoBmp_VLXW");
  if (!g.logo) {
    Box(0, 76);
    UnregisterClass("CorePreloader", instance);
    return 0;
  }
  BITMAP bm{};
  GetObject(g.logo, sizeof bm, &bm);
  g.logoW = bm.bmWidth;
  g.logoH = bm.bmHeight;
  const int16_t x = static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - g.logoW) / 2);
  const int16_t y = static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - g.logoH) / 2);
  // Topmost, so that the picture stays in sight over the main program's
  // frame while that starts.
  g.splash = CreateWindowEx(WS_EX_TOPMOST, "CorePreloader", " ", WS_POPUP, x, y, g.logoW, g.logoH, 0, 0, instance,
                            nullptr);
  if (!g.splash) {
    UnregisterClass("CorePreloader", instance);
    DeleteObject(g.logo);
    return 0;
  }
  g.startTick = GetCurrentTime();
  if (!SetTimer(g.splash, kTimerId, kTimerPeriod, nullptr)) {
    Box(0, 61);
    DeleteObject(g.logo);
    DestroyWindow(g.splash);
    return 0;
  }
  g.noSplash = static_cast<WORD>(PreloaderHasSwitch(instance, g.cmdLine));
  // Even without a picture the hidden window stays, because it receives the timer and the loaded
  // signal that end the message loop.
  if (show == SW_SHOWMINNOACTIVE || g.noSplash) {
    DeleteObject(g.logo);
    g.logo = 0;
  } else {
    if (!ComposePicture()) {
      DestroyWindow(g.splash);
      return 0;
    }
    ShowWindow(g.splash, show == 0 ? SW_HIDE : SW_SHOWNORMAL);
    // Paints at once. The message loop starts only after StartMain, so the picture would otherwise
    // be missing while the main program is launched.
    UpdateWindow(g.splash);
  }
  if (!StartMain()) {
    DestroyWindow(g.splash);
    return 0;
  }
  MSG msg;
  // Ends on the WM_QUIT that WM_DESTROY posts once PreloaderRemoveDue has let the timer destroy
  // the window.
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UnregisterClass("CorePreloader", instance);
  return static_cast<int>(msg.wParam);
}
