// Least forms of the add-in host: no add-in gives a help topic, no tool
// can be attached, no text converts.
#include "addinhost.h"
#include "standin.h"

constexpr int kToolMissing = 9238;

VLX_STANDIN(addin) uint16_t AddinHelpTopic(uint16_t) { return 0; }
VLX_STANDIN(addin) ToolDescriptor* ToolTableRecord(uint16_t) { return nullptr; }
VLX_STANDIN(addin) int ToolInvoke(ToolDescriptor*) { return kToolMissing; }
VLX_STANDIN(addin) int AddinTextToValue(const char*, int, RangeDesc*) { return 9305; }
VLX_STANDIN(addin) int PropertyTextValidate(const char*, uint32_t, uint32_t*) { return 9323; }
