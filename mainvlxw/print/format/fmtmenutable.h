// The formatting module's menu tables: each item a formatting text number
// for its name (its description the text after it), a routine and its
// argument, as the control-panel menu runner takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fmtmenu.h"
#include "fmtstate.h"
#include "panelmenu.h"
#include "panelprint.h"

namespace fmtmenu {

struct MenuDef {
  uint16_t name;
  int (*routine)(uint32_t);
  uint32_t argument;
};

// A menu of the formatting texts. Escape goes back to the menu that opened
// it; `help`, when not 0, is the help topic while the menu runs. `quit`
// runs it as MenuRunQuit does: -3 when it was left, else -2.
template <size_t N>
int Run(const MenuDef (&def)[N], uint32_t help = 0, bool quit = false) {
  PanelMenuItem items[N + 1];
  char numbers[N][8];
  for (size_t i = 0; i < N; ++i) {
    const char* name = FormatTextById(def[i].name);
    if (!name || !name[0]) {
      std::snprintf(numbers[i], sizeof numbers[i], "%u", unsigned(def[i].name));
      name = numbers[i];
    }
    items[i] = PanelMenuItem{name, FormatTextById(uint16_t(def[i].name + 1)), def[i].routine, def[i].argument};
  }
  items[N] = PanelMenuItem{nullptr, nullptr, nullptr, help};
  if (quit) return MenuRunQuit(items);
  const int r = PanelMenuRun(items);
  return r == kMenuEscape ? kFmtMenuAgain : r;
}

}  // namespace fmtmenu
