// Shows the dialog with every control kind and writes its picture as PNG:
//   ctl_showcase out.png
// Run under a display (xvfb-run) for the golden picture of the tests.
#include <win/win.h>

#include <cstdio>
#include <cstring>

#include "showcase_fill.h"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "showcase.png";
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(100), 0, ShowcaseProc);
  if (!dlg) {
    std::fprintf(stderr, "no dialog\n");
    return 1;
  }
  ShowWindow(dlg, SW_SHOW);
  ShowcasePump(dlg);
  if (!UserCaptureWindowPng(dlg, out)) {
    std::fprintf(stderr, "no capture\n");
    return 1;
  }
  DestroyWindow(dlg);
  return 0;
}
