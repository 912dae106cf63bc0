// The display layer's marks that the print settings sheet reads and sets.
#include "dispprint.h"

#include "redisplay.h"
#include "view.h"

namespace {
uint8_t g_scratchKey[4] = {0, 0, 0, 0};
constexpr uint8_t kNoKey = 255;
constexpr uint8_t kState2Suspended = 0x08;
}  // namespace

uint8_t* ScratchByteMark() {
  g_scratchKey[0] = kNoKey;
  return g_scratchKey;
}

void DisplayChangedMark() { DisplayStateBytes()[1] |= kState1Changed; }
int DisplayChangedGet() { return (DisplayStateBytes()[1] & kState1Changed) ? 1 : 0; }
void DisplayRebuildIfDirty() {}
int RedisplayAllowed() { return (DisplayStateBytes()[2] & kState2Suspended) ? 0 : 1; }
void RedisplayHooksDefault() { DisplayHooksInstallDefault(); }
const char* SettingsTextGet(int) { return nullptr; }
