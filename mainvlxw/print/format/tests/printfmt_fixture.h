// Shared set-up of the formatting module's tests.
#pragma once

#include <win/dos.h>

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

}  // namespace fmttest
