// The control panel's item menus: the items on panel line 1, the highlight
// moved by the keys, the chosen item's routine called with its argument.
#include <cctype>
#include <vector>

#include "error.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "redisplay.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

int itemCount(const PanelMenuItem* menu) {
  int n = 0;
  while (menu[n].name) ++n;
  return n;
}

int firstLetterFrom(const PanelMenuItem* menu, int count, int from, char letter) {
  const int want = std::toupper(static_cast<unsigned char>(letter));
  for (int i = 1; i <= count; ++i) {
    const int k = (from + i) % count;
    if (std::toupper(static_cast<unsigned char>(menu[k].name[0])) == want) return k;
  }
  return -1;
}

uint32_t (*g_keys)() = nullptr;

// Ctrl codes choosing an item by its number (the first item is 6913).
constexpr uint32_t kItemKeyFirst = 6913, kItemKeyLast = 6943;
constexpr uint16_t kModeMenu = 3;

int menuLoop(const PanelMenuItem* menu, int count);

}  // namespace

void PanelMenuKeysSet(uint32_t (*next)()) { g_keys = next; }
uint32_t (*PanelMenuKeys())() { return g_keys; }

int PanelMenuRun(const PanelMenuItem* menu) {
  if (!menu) return kMenuEscape;
  const int count = itemCount(menu);
  if (count == 0) return kMenuEscape;
  const uint32_t topic = menu[count].argument;
  if (topic) HelpTopicSet(kHelpTopicWord, topic);
  // The mode and an outer menu's line are put back however this one ends.
  // The menu waits for its keys without a redisplay: the indicator is
  // shown at once.
  const uint16_t mode = ModeIndicatorSet(kModeMenu) & 0x0F;
  ModeIndicatorShow();
  PanelMenuKeep();
  const int r = menuLoop(menu, count);
  PanelMenuPutBack();
  ModeIndicatorSet(mode);
  ModeIndicatorShow();
  return r;
}

namespace {
int menuLoop(const PanelMenuItem* menu, int count) {
  int selection = 0;
  for (;;) {
    PanelMenuStart(menu, count, selection);
    const uint32_t key = g_keys ? g_keys() : NextKeyTake();
    int chosen = -1;
    switch (key) {
      case 0:
      case key::kEsc:
        return kMenuEscape;
      case key::kLeft: selection = (selection + count - 1) % count; continue;
      case ' ':
      case key::kRight: selection = (selection + 1) % count; continue;
      case key::kHome: selection = 0; continue;
      case key::kEnd: selection = count - 1; continue;
      case key::kEnter: chosen = selection; break;
      default:
        if (key >= kItemKeyFirst && key <= kItemKeyLast && int(key - kItemKeyFirst) < count) {
          chosen = selection = int(key - kItemKeyFirst);
        } else if (key > 32 && key < 256) {
          const int k = firstLetterFrom(menu, count, selection, char(key));
          if (k >= 0) chosen = selection = k;
        }
        if (chosen < 0 && menu[count].routine) menu[count].routine(key);
        break;
    }
    if (chosen < 0) continue;
    const PanelMenuItem& item = menu[chosen];
    if (!item.routine) return int(int16_t(item.argument & 0xFFFF));
    const int r = item.routine(item.argument);
    if (r == kMenuAgain) continue;
    if (r == kMenuClose) return kMenuAgain;
    return r;
  }
}
}  // namespace
