// Least forms of the dialog manager's and the window contexts' services
// that the macro reader calls: without them there is no menu bar to gray, no
// modal section and no current context (the worksheet's kind).
#include "dlgmgr.h"
#include "menus.h"
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) int MenuBarEnableNested(int, int) { return 0; }
VLX_STANDIN(gim) void ModalSectionBegin() {}
VLX_STANDIN(gim) void ModalSectionEnd() {}
VLX_STANDIN(gim) WindowContext* ContextCurrentInEffect() { return nullptr; }
