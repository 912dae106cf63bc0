/*
 * Finds and copies the family's modules, pumps messages and compares window pictures for the
 * tests. What it writes goes under the folder `TestFolder` answers, apart from a golden picture
 * written in update mode. Messages reaching the frame window run from `Pump` through the window
 * procedure into one log that lives as long as the process, so a test clears it before counting.
 * `WindowMatchesGolden` paints first, cuts the client area out of a window capture and only then
 * compares.
 */
#include "testkit.h"

#include "testpng.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

bool DosFileExists(const std::string& dos) {
  std::string host = DosPathToHostString(dos.c_str());
  return !host.empty() && access(host.c_str(), R_OK) == 0;
}

LRESULT FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Messages below WM_USER are not logged, so the system's own traffic cannot disturb a test that
  // expects an exact count.
  if (m >= WM_USER) FrameLog().push_back({m, wp, lp});
  return DefWindowProc(h, m, wp, lp);
}

}  // namespace

std::string TestFolder() {
  const char* home = std::getenv("WINLAYER_HOME");
  return home != nullptr && home[0] != 0 ? std::string(home) : std::filesystem::current_path().string();
}

HINSTANCE FamilyLoad(const char* file, const char* section, const char* key) {
  char dir[128];
  const char* tries[2][2] = {{section, key}, {"Tarso Applications", "Common Directory"}};
  for (auto& t : tries) {
    int n = GetPrivateProfileString(t[0], t[1], "", dir, sizeof dir, "TARSO.INI");
    // The 2 stands for a backslash and the ending zero: with the 12 characters of ZKVDLG02.DLL a
    // directory of 114 passes and one of 115 is skipped. A value cut off at 127 is skipped
    // whatever the file name.
    if (n <= 0 || n + std::strlen(file) + 2 > 128) continue;
    std::string path = dir;
    if (path.back() != '\\') path += '\\';
    path += file;
    // A file that is there settles the search: if it does not load, its error is answered and the
    // next directory is not tried.
    if (DosFileExists(path)) return LoadLibrary(path.c_str());
  }
  return LoadLibrary(file);
}

std::string FamilyCopyToFolder(const char* file, const char* folder) {
  std::string hostDir = TestFolder() + "/" + folder;
  std::filesystem::create_directories(hostDir);
  std::filesystem::copy_file(std::string(VLX_BIN_DIR) + "/" + file, hostDir + "/" + file,
                             std::filesystem::copy_options::overwrite_existing);
  char dos[260];
  if (DosPathFromHost(hostDir.c_str(), dos, sizeof dos) != 0) return {};
  return dos;
}

std::string ModulePath(HINSTANCE module) {
  char buf[260];
  int n = GetModuleFileName(module, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

void Pump(int rounds) {
  MSG m;
  for (int i = 0; i < rounds; ++i) {
    // Painting can put new messages in the queue; the next round picks them up.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    UserFlushPaint();
  }
}

std::vector<FrameMessage>& FrameLog() {
  static std::vector<FrameMessage> log;
  return log;
}

HWND TestFrame(int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = KernelProgramInstance();
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "FamilyTestFrame";
    // A failed registration leaves the flag false, so the next call tries again.
    registered = RegisterClass(&wc) != 0;
  }
  HWND h = CreateWindow("FamilyTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, width, height, 0,
                        0, KernelProgramInstance(), nullptr);
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  return h;
}

namespace {

// The client area of the window, as RGB bytes: the frame and caption follow
// which window of the desktop is active, which the test does not decide.
bool CaptureClient(HWND window, std::vector<uint8_t>* px, int* w, int* h) {
  std::string whole = TestFolder() + "/capture.tmp.png";
  if (!UserCaptureWindowPng(window, whole.c_str())) return false;
  std::vector<uint8_t> all;
  int aw = 0, ah = 0;
  bool ok = ReadPng(whole, &all, &aw, &ah);
  // Removed before the result is looked at, so an unreadable capture leaves no file behind.
  std::remove(whole.c_str());
  if (!ok) return false;
  RECT wr, cr;
  GetWindowRect(window, &wr);
  GetClientRect(window, &cr);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // With the window at (10, 20) and its client origin on screen at (13, 42), the client area
  // starts at (3, 22) of the capture.
  int x0 = origin.x - wr.left, y0 = origin.y - wr.top;
  *w = cr.right - cr.left;
  *h = cr.bottom - cr.top;
  if (x0 < 0 || y0 < 0 || x0 + *w > aw || y0 + *h > ah) return false;
  px->resize(static_cast<size_t>(*w) * *h * 3);
  for (int y = 0; y < *h; ++y)
    std::memcpy(px->data() + static_cast<size_t>(y) * *w * 3, all.data() + (static_cast<size_t>(y0 + y) * aw + x0) * 3,
                static_cast<size_t>(*w) * 3);
  return true;
}

}  // namespace

::testing::AssertionResult WindowMatchesGolden(HWND window, const char* name) {
  UserFlushPaint();
  std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  std::string actual = TestFolder() + "/" + name + ".actual.png";
  std::vector<uint8_t> got, want;
  int gw = 0, gh = 0, ww = 0, wh = 0;
  if (!CaptureClient(window, &got, &gw, &gh)) return ::testing::AssertionFailure() << "no picture";
  const char* update = std::getenv("VLX_UPDATE_GOLDEN");
  // Update mode passes without comparing, and no value but 1 turns it on.
  if (update != nullptr && std::string(update) == "1") {
    if (!WritePng(golden, got, gw, gh)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  if (!ReadPng(golden, &want, &ww, &wh)) return ::testing::AssertionFailure() << "no golden picture " << golden;
  if (gw != ww || gh != wh) {
    WritePng(actual, got, gw, gh);
    return ::testing::AssertionFailure() << "size " << gw << "x" << gh << " against " << ww << "x" << wh;
  }
  const PixelDiff pd = ComparePixels(got, want);
  // `first` counts pixels row by row: 965 in a picture 480 wide is reported as (5, 2).
  const int diff = pd.count, first = pd.first;
  if (diff != 0) {
    WritePng(actual, got, gw, gh);
    return ::testing::AssertionFailure() << diff << " pixels differ, first at (" << first % gw << "," << first / gw
                                         << "); picture in " << actual;
  }
  return ::testing::AssertionSuccess();
}
