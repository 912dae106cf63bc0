// The control panel's item menus, in their least form: the items on panel
// line 1, the highlight moved by the keys, the chosen item's routine called
// with its argument.
#include <cctype>
#include <vector>

#include "error.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "viewkeys.h"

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

}  // namespace

void PanelMenuKeysSet(uint32_t (*next)()) { g_keys = next; }
uint32_t (*PanelMenuKeys())() { return g_keys; }

int PanelMenuRun(const PanelMenuItem* menu) {
  if (!menu) return kMenuEscape;
  const int count = itemCount(menu);
  if (count == 0) return kMenuEscape;
  const uint32_t topic = menu[count].argument;
  if (topic) HelpTopicSet(kHelpTopicWord, topic);
  std::vector<const char*> names(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names[size_t(i)] = menu[i].name;
  int selection = 0;
  for (;;) {
    MenuShow(0, names.data(), uint16_t(count), uint16_t(selection));
    const uint32_t key = g_keys ? g_keys() : NextKeyTake();
    int chosen = -1;
    switch (key) {
      case 0:
      case key::kEsc:
        return kMenuEscape;
      case key::kLeft: selection = (selection + count - 1) % count; continue;
      case key::kRight: selection = (selection + 1) % count; continue;
      case key::kHome: selection = 0; continue;
      case key::kEnd: selection = count - 1; continue;
      case key::kEnter: chosen = selection; break;
      default:
        if (key >= 32 && key < 256) {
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
