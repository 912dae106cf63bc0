// The display layer's marks that the print settings sheet reads and sets.
#include "dispprint.h"

#include "redisplay.h"
#include "view.h"

namespace {
uint8_t g_scratchKey[4] = {0, 0, 0, 0};
PanelDrawer g_drawer = nullptr;

// The panel slot's routine while a drawer holds the panel: the drawer takes
// the control panel's place, the value is handed on as the default would.
uint32_t panelRedrawForwarder(uint32_t value) {
  if (g_drawer) g_drawer();
  return value;
}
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

PanelDrawer PanelRedrawHookDrawer() {
  // Putting the default hooks back (RedisplayHooksDefault) drops the drawer
  // with the forwarder.
  return DisplayHookGet(kHookPanel) == panelRedrawForwarder ? g_drawer : nullptr;
}

int PanelRedrawHookSet(PanelDrawer drawer) {
  const bool installed = DisplayHookGet(kHookPanel) == panelRedrawForwarder;
  if (drawer) {
    if (!installed) {
      if (const uint32_t r = RedisplayHookSet(kHookPanel, panelRedrawForwarder)) return int(r);
    }
    g_drawer = drawer;
    return 0;
  }
  g_drawer = nullptr;
  if (installed) RedisplayHookRestore(kHookPanel);
  return 0;
}
