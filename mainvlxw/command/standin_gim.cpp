// Least form of the window contexts' command loop. Without the interface's
// loop nothing takes the key the engine handed to it: the key is dropped
// (else the engine would read it back for ever) and the engine keeps control.
#include "contexts.h"
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(gim) uint16_t ContextCommandLoop() {
  KeyPushBack(0);
  return 0;
}
