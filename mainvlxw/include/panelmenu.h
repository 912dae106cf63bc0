// Control-panel menus: a row of items on panel line 1, chosen with the
// arrow keys, Home, End, an item's first letter and Enter.
#pragma once
#include <cstdint>

// An item; a menu ends with an item whose name is null, and that item's
// argument (when not 0) is the help topic while the menu runs. An item
// without a routine leaves the menu with its argument's low word. The end
// item's routine, when it has one, is given the keys the menu does not use.
struct PanelMenuItem {
  const char* name;
  const char* description;
  int (*routine)(uint32_t argument);
  uint32_t argument;
};
// PanelMenuRun: a routine's -2 shows the menu again, -1 leaves it with -2,
// any other result leaves it with that result; Escape leaves it with -1.
constexpr int kMenuAgain = -2, kMenuClose = -1, kMenuEscape = -1;
int PanelMenuRun(const PanelMenuItem* menu);
// PanelMenuKeysSet: where the menu reads its keys (null: the engine's key
// intake).
void PanelMenuKeysSet(uint32_t (*next)());
uint32_t (*PanelMenuKeys())();

// The menu line the control panel shows. PanelMenuStart: `count` items
// from `first` (their texts are copied), item `position` highlighted, laid
// out and drawn on panel line 1 with the highlighted item's description on
// line 2. The steps move the highlight (with wrap-around) and draw again;
// each answers the new index (-1 with no items). PanelMenuShow draws the
// line again, laying it out anew when the highlight left the part shown.
void PanelMenuStart(const PanelMenuItem* first, int count, int position);
int PanelMenuNext();
int PanelMenuPrev();
int PanelMenuFirst();
int PanelMenuLast();
void PanelMenuShow();
int PanelMenuChosen();
// What the line holds: the first item on it, how many stand there, and its
// character cells; the highlighted item's cells carry kPanelMenuHighlight.
constexpr int kPanelMenuCells = 160;
constexpr uint8_t kPanelMenuHighlight = 0x07;
struct PanelMenuCell {
  char character;
  uint8_t attribute;
};
int PanelMenuFirstShown();
int PanelMenuShownCount();
const PanelMenuCell* PanelMenuLine();
// A menu run from an item of another keeps the outer one's items and
// highlight aside (PanelMenuKeep) and puts them back as it ends.
void PanelMenuKeep();
void PanelMenuPutBack();
