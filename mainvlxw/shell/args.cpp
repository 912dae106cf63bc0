// The argument vector and the switch parser of the main program's command
// line.
#include "shell.h"

#include <win/kernel.h>

#include <cstring>

int ArgvSplit(char* buffer, char** argv, int slots) {
  int argc = 1;
  const int limit = slots - 1 < kArgsMax + 1 ? slots - 1 : kArgsMax + 1;
  char* p = buffer;
  while (p && *p && argc < limit) {
    if (*p == ' ' || *p == '\t') {
      *p++ = 0;
      continue;
    }
    argv[argc++] = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  // The rest of a line with more arguments than slots is ignored: cut it
  // off so that the last argument ends where it should.
  if (p && *p) *p = 0;
  argv[argc] = nullptr;
  return argc;
}

int ArgvBuild(const char* cmdLine, ArgVector* v) {
  std::memset(v, 0, sizeof *v);
  GetModuleFileName(0, v->modulePath, sizeof v->modulePath);
  lstrcpyn(v->cmdLine, cmdLine ? cmdLine : "", sizeof v->cmdLine);
  v->argv[0] = v->modulePath;
  v->argc = ArgvSplit(v->cmdLine, v->argv, kArgvSlots);
  return v->argc;
}

void ParseSwitches(int argc, char** argv, SwitchResults* out) {
  std::memset(out, 0, sizeof *out);
  char** pending = &out->file;
  for (int i = 1; i < argc && argv[i]; ++i) {
    char* a = argv[i];
    if (a[0] != '-' && a[0] != '/') {
      if (pending && !*pending) *pending = a;
      pending = out->file ? nullptr : &out->file;
      continue;
    }
    char** slot = nullptr;
    switch (a[1]) {
      case 'e':
      case 'E':
        if (lstrcmpi(a + 1, "embedding") == 0) {
          out->embedFlag = 1;
          out->embedding = a + 1;
          // The file follows the word's terminator (the next argument when
          // one blank separates them).
          char* after = a + std::strlen(a) + 1;
          if (!out->file && i + 1 < argc && argv[i + 1] == after && *after) {
            out->file = after;
            ++i;
          }
        } else {
          out->embedding = nullptr;
        }
        pending = nullptr;
        continue;
      case 'q':
      case 'Q':
        WelcomeSkip.skipNow = 1;
        continue;
      case 's':
        out->software = 1;
        continue;
      case 'd': slot = &out->startDir; break;
      case 'i': slot = &out->iniPath; break;
      case 'w': slot = &out->file; break;
      case '~': slot = &out->tilde; break;
      default: continue;
    }
    if (*slot) {
      pending = nullptr;
    } else if (a[2]) {
      *slot = a + 2;
      pending = nullptr;
    } else {
      pending = slot;
    }
  }
}
