// Shared set-up of the formatting module's tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "error.h"
#include "fmtstate.h"
#include "ritext.h"

namespace fmttest {

// Loads the formatting texts from the program directory of the build.
inline int LoadFormatTexts() {
  char dos[260];
  if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
  FormatTextsLoad();
  return FormatTextsLoaded();
}

// A folder of this test process's own under C: (its host path into
// `host`), so that parallel tests never share files; its DOS name with the
// closing backslash, or "" when it cannot be made.
inline std::string ScratchFolder(const char* prefix, char* host, size_t size) {
  std::snprintf(host, size, "%s/%s%05d", DosPathToHostString("C:\\").c_str(), prefix, int(getpid() % 100000));
  if (mkdir(host, 0755) != 0 && errno != EEXIST) return "";
  char dos[260];
  if (DosPathFromHost(host, dos, sizeof dos) != 0) return "";
  return std::string(dos) + "\\";
}

// The messages the error service shows while kRecordingUi is in place,
// recorded instead of a box.
inline std::vector<uint16_t> g_shown;
inline int RecordShown(const ErrorShowRequest* r) {
  g_shown.push_back(r ? r->message : 0);
  return 1;
}
inline const ErrorUi kRecordingUi = {RecordShown, nullptr, nullptr, nullptr, nullptr};

}  // namespace fmttest
