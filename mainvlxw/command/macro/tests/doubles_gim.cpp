// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "dlgmgr.h"
#include "menus.h"
#include "standin.h"
#include "wincontext.h"

VLX_TEST_DOUBLE WindowContext* ContextCurrentInEffect() { return nullptr; }

VLX_TEST_DOUBLE int MenuBarEnableNested(int, int) { return 0; }

VLX_TEST_DOUBLE void ModalSectionBegin() {}

VLX_TEST_DOUBLE void ModalSectionEnd() {}
