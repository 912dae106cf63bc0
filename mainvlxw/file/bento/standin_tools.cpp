// Least forms of services of the tools layer that it does not give yet: each
// answers as its absence would.
#include "bento.h"
#include "standin.h"

VLX_STANDIN(tools) int ToolsReadFormatDescription(CMContainer, CMObject) { return 0; }

VLX_STANDIN(tools) int ToolsObjectStore(void*, CMContainer, CMObject) { return kMsgBentoWrite; }
