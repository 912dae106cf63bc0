// Least forms of the formatting layer's side files: no side file is kept;
// backups are only counted, for the tests.
#include "file_neighbours.h"
#include "standin.h"

int g_standInFormatBackups = 0;

VLX_STANDIN(print) int FormatSideFileOption() { return 0; }
VLX_STANDIN(print) int FormatFileBackup(PathObj*) {
  ++g_standInFormatBackups;
  return 0;
}
