// The road from a command table's word to a running command definition:
// the definition is made current for the active window, and the context's
// run loop then sends its elements their run steps.
#include "commands.h"
#include "wincontext.h"

int16_t DialogCommandPathRun(uint16_t blockId, uint16_t offset, HINSTANCE module) {
  // A word of 0 names no definition: nothing runs, the next command may come.
  if (offset == 0) return 1;
  ZCO_TOOLINST* active = FrameRec()->active;
  if (active == nullptr) return 1;
  return ContextDefinitionSelect(active, module, blockId, offset, nullptr);
}
