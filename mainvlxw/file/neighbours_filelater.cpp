// Stand-ins for the later parts of the file layer (the external-file
// table) and of formatting, exchange
// and the shell, until they are built.
#include "file_neighbours.h"

int FormatSideFileOption() { return 0; }
int g_standInFormatBackups = 0;
int FormatFileBackup(PathObj*) {
  ++g_standInFormatBackups;
  return 0;
}
int ShutdownInProgress() { return 0; }
int FileReleaseNeighbours(OpenFileRec*, int) { return 0; }
