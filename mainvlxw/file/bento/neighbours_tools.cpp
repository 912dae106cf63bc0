// Stand-ins for the tools manager, which is not built yet: no format
// description is read and no object description can be stored.
#include "bento.h"

__attribute__((weak)) int ToolsReadFormatDescription(CMContainer, CMObject) { return 0; }
__attribute__((weak)) int ToolsObjectStore(void*, CMContainer, CMObject) { return kMsgBentoWrite; }
