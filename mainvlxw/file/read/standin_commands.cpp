// The sheet commands that the file dialogs' into-current button hands a
// picture to: without them nothing is imported.
#include "commands.h"
#include "standin.h"

VLX_STANDIN(commands) int FilePictureImport(const char*, uint16_t, uint16_t) { return 9418; }
