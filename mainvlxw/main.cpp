// The host's entry: hands the command line to WINMAIN as Windows would.
#include <win/kernel.h>
#include <win/user.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "shell.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  // Other programs on the desktop (the preloader) find us by module name.
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = 0;
    DesktopAnnounceModule("MAINVLXW", self);
  }
  return WINMAIN(KernelProgramInstance(), 0, line.data(), SW_SHOWNORMAL);
}
