// The file dialogs' hook procedure belongs with the option dialogs it
// opens; until it is there the common dialog does all of its own work.
#include "filedlg.h"
#include "standin.h"

VLX_STANDIN(file) UINT FileDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
