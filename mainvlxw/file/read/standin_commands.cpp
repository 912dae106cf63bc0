// The sheet commands that the file dialogs hand a picture or a range to
// extract: without them nothing is imported or extracted.
#include "commands.h"
#include "standin.h"

VLX_STANDIN(commands) int FilePictureImport(const char*, uint16_t, uint16_t) { return 9418; }
VLX_STANDIN(commands) int FileExtractCommand(const char*, uint16_t, const char*, uint16_t, const char*, uint16_t, uint16_t,
                                             uint16_t) {
  return 9418;
}
