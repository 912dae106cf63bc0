// Whether the current window context stands at its own dialog object (no
// command's dialog is running in it): the frame switches contexts, lets an
// open request in and the session end only then. Kept in a file of its own,
// so that a program that answers it differently links without this one.
#include "dlgmgr.h"
#include "wincontext.h"

int ContextDialogActive() {
  const WindowContext* c = ContextCurrentInEffect();
  if (c == nullptr || c->currentElement == nullptr) return 0;
  return (c->currentElement->state & kDlgStateDialog) != 0 ? 1 : 0;
}
