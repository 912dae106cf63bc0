// Least forms of the display layer's services that the macro reader calls:
// nothing is shown and no command of a macro is pending.
#include "displayer.h"
#include "dispwork.h"
#include "redisplay.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"

VLX_STANDIN(view) void LayerMacroRunningSet(int) {}
VLX_STANDIN(view) void IndicatorFlagsSet(uint16_t) {}
VLX_STANDIN(view) void IndicatorFlagsClear(uint16_t) {}
VLX_STANDIN(view) void WindowsDisplayThaw() {}
VLX_STANDIN(view) uint32_t RedisplayHookRestore(uint16_t) { return 0; }
VLX_STANDIN(view) void* SavedCommandContextTop() { return nullptr; }
VLX_STANDIN(view) int CommandRunTarget() { return 0; }
VLX_STANDIN(view) int CommandRunStateTest() { return 0; }
// Without the display layer's test the add-in keys are not available.
VLX_STANDIN(view) int KeyNameAvailable(uint16_t) { return 0; }
