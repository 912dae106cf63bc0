// The command engine's parts that the file services call: there is no
// message slot to clear. The engine's tables hold no retrieve command yet: it holds no name
// for one and is not prompting for it.
#include "cmdstack.h"
#include "command.h"
#include "prompt.h"
#include "standin.h"

VLX_STANDIN(command) int FilePromptPendingName(char* out, size_t size) {
  if (out != nullptr && size > 0) out[0] = 0;
  return 0;
}

VLX_STANDIN(command) int FilePromptRefused() { return 0; }

VLX_STANDIN(command) void FilePromptReset() {}
