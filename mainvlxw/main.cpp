// The host's entry: hands the command line to WINMAIN as Windows would.
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "shell.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return WINMAIN(KernelProgramInstance(), 0, line.data(), SW_SHOWNORMAL);
}
