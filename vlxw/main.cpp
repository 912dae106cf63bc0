// The host's entry of the preloader: the command line as Windows passes it.
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "preloader.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return PreloaderMain(KernelProgramInstance(), 0, line.data(), SW_SHOWNORMAL);
}
