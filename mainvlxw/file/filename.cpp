// Untitled names, the open file of a path, and the save state the file
// handles ask about.
#include <cstdio>
#include <cstring>

#include "file_neighbours.h"
#include "fileerr.h"
#include "filesave.h"
#include "openfile.h"
#include "workdir.h"

FileSaveFlags g_fileSaveState{};

// A save that holds a description owns the handles it hands around; a
// close of "any" handle then leaves them to it.
int FileSaveInProgress() { return g_fileSaveState.described; }

int FileNameNumbered(char* out, const char* ext) {
  for (int n = 1; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "FILE%04d", n);
    PathObj p;
    if (int e = PathSetParts(&p, name, WorkingDirText(), ext)) return e;
    if (PathExists(&p) != 0) {
      std::memcpy(out, p.text, std::strlen(p.text) + 1);
      return 0;
    }
  }
  // Every numbered name is taken: the buffer keeps what it held, and the
  // caller is told so instead of going on with a name that exists.
  return kMsgNoNumberedName;
}

int FileNameNewDefault(char* out) { return FileNameNumbered(out, SaveExtensionAddress()); }

int FileOpenIdByPath(const PathObj* path, int16_t* id) {
  PathObj p;
  PathCopy(&p, path);
  return FileFindByPath(&p, id);
}
