// The file option dialogs that the file dialogs' hook and the file commands
// ask: without them nothing is typed and nothing reserved. The reader's own
// programs are linked without the container layer: there an opened file's
// container yields no document information, and no file on disk shows
// any in the file dialogs.
#include "docinfo.h"
#include "filedlg.h"
#include "fileopen.h"
#include "standin.h"
#include "read_neighbours.h"
#include "wksread.h"

VLX_STANDIN(file) int FilePasswordDialog(const char*, int, int, char* password) {
  password[0] = 0;
  return 0;
}
VLX_STANDIN(file) int FileReserveDialog(const char*) { return 0; }
VLX_STANDIN(file) int FileSaveOptionsDialog(const char*) { return 0; }
VLX_STANDIN(file) int FileSetPasswordDialog(int, FileDialogRequest* record) {
  if (record) {
    record->password[0] = 0;
    record->savePasswordGiven = 0;
  }
  return 0;
}

VLX_STANDIN(file) int FileSealRead(int16_t, const uint8_t*, int) { return 0; }
