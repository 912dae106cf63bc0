// WinHelp without a help viewer: the request is recorded for whoever asks
// (tests, a later viewer) and answered as Windows answers when the viewer
// starts but cannot find the help file: the call itself succeeds.
#include <string>

#include "ctl_internal.h"

namespace {
struct Request {
  bool any = false;
  std::string file;
  UINT command = 0;
  DWORD data = 0;
};
Request g_last;
}  // namespace

WINLAYER_API BOOL WinHelp(HWND, LPCSTR file, UINT command, DWORD data) {
  g_last.any = true;
  g_last.file = file ? file : "";
  g_last.command = command;
  g_last.data = data;
  return TRUE;
}

WINLAYER_API BOOL CtlLastHelpRequest(LPSTR file, int max, UINT* command, DWORD* data) {
  if (file && max > 0) {
    size_t n = std::min(g_last.file.size(), static_cast<size_t>(max - 1));
    g_last.file.copy(file, n);
    file[n] = 0;
  }
  if (command) *command = g_last.command;
  if (data) *data = g_last.data;
  return g_last.any ? TRUE : FALSE;
}
