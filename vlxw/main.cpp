// The host's entry of the preloader: the command line as Windows passes it.
#include <win/kernel.h>
#include <win/user.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "preloader.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  // The main program looks for the preloader's module on the desktop.
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = 0;
    DesktopAnnounceModule("VLXW", self);
  }
  return PreloaderMain(KernelProgramInstance(), 0, line.data(), SW_SHOWNORMAL);
}
