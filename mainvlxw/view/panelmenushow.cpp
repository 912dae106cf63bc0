// The control panel's menu line: the item names laid out on panel line 1
// with the highlighted one standing out, and its description on line 2. A
// menu too long for the line is cut in two at its middle item and shows the
// half that holds the highlight.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "classicpanel.h"
#include "keyboard.h"
#include "panellines.h"
#include "panelmenu.h"
#include "redisplay.h"
#include "ritext.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

constexpr int kGap = 2;  // blanks between two names
constexpr int kItemClass = 0, kHighlightClass = 1;

struct MenuItem {
  std::string name, description;
};

struct MenuState {
  std::vector<MenuItem> items;
  int chosen = 0;
  int firstShown = 0;
  int shownCount = 0;
  PanelMenuCell line[kPanelMenuCells]{};
} g_menu;

int panelColumns() { return std::clamp(PanelWidth(), 1, kPanelMenuCells); }

std::string messageText(int n) {
  char text[256];
  return MessageText(n, text, sizeof text) > 0 ? std::string(text) : std::string();
}

int namesWidth(int first, int end) {
  int w = 0;
  for (int i = first; i < end; ++i) w += static_cast<int>(g_menu.items[size_t(i)].name.size()) + (i > first ? kGap : 0);
  return w;
}

// Which items stand on the line: all when they fit, else the half of the
// list (split at its middle item) that holds the highlight.
void shownPartChoose() {
  const int count = static_cast<int>(g_menu.items.size());
  if (namesWidth(0, count) <= panelColumns()) {
    g_menu.firstShown = 0;
    g_menu.shownCount = count;
    return;
  }
  const int middle = (count + 1) / 2;
  if (g_menu.chosen < middle) {
    g_menu.firstShown = 0;
    g_menu.shownCount = middle;
  } else {
    g_menu.firstShown = middle;
    g_menu.shownCount = count - middle;
  }
}

void lineLayOut() {
  for (PanelMenuCell& c : g_menu.line) c = PanelMenuCell{' ', 0};
  const int columns = panelColumns();
  int at = 0;
  for (int i = g_menu.firstShown; i < g_menu.firstShown + g_menu.shownCount && at < columns; ++i) {
    if (i > g_menu.firstShown) at += kGap;
    const uint8_t attribute = i == g_menu.chosen ? kPanelMenuHighlight : 0;
    for (char ch : g_menu.items[size_t(i)].name) {
      if (at >= columns) break;
      g_menu.line[at++] = PanelMenuCell{ch, attribute};
    }
  }
}

// The line as runs of one attribute, the description below it.
void lineDraw() {
  PanelClearFrom(1, 2);
  const int columns = panelColumns();
  int column = 0;
  while (column < columns) {
    const uint8_t attribute = g_menu.line[column].attribute;
    int end = column;
    std::string run;
    while (end < columns && g_menu.line[end].attribute == attribute) run += g_menu.line[end++].character;
    if (attribute) {
      PanelLineWrite(column, 1, run.data(), static_cast<int>(run.size()), kHighlightClass);
    } else {
      // Trailing blanks are already what the cleared line shows.
      const size_t last = run.find_last_not_of(' ');
      if (last != std::string::npos) PanelLineWrite(column, 1, run.data(), static_cast<int>(last + 1), kItemClass);
    }
    column = end;
  }
  if (!g_menu.items.empty()) {
    const std::string& d = g_menu.items[size_t(g_menu.chosen)].description;
    PanelLineWrite(0, 2, d.data(), std::min(static_cast<int>(d.size()), columns), kItemClass);
  }
  PanelFlush();
}

int step(int to) {
  const int count = static_cast<int>(g_menu.items.size());
  if (count == 0) return -1;
  g_menu.chosen = ((to % count) + count) % count;
  PanelMenuShow();
  return g_menu.chosen;
}

}  // namespace

void PanelMenuStart(const PanelMenuItem* first, int count, int position) {
  g_menu.items.clear();
  for (int i = 0; first && i < count; ++i)
    g_menu.items.push_back(MenuItem{first[i].name ? first[i].name : "", first[i].description ? first[i].description : ""});
  const int n = static_cast<int>(g_menu.items.size());
  g_menu.chosen = n > 0 ? std::clamp(position, 0, n - 1) : 0;
  shownPartChoose();
  PanelMenuShow();
}

void PanelMenuShow() {
  const int count = static_cast<int>(g_menu.items.size());
  // The highlight left the half on the line: the line is laid out again.
  if (g_menu.chosen < g_menu.firstShown || g_menu.chosen >= g_menu.firstShown + g_menu.shownCount ||
      g_menu.firstShown + g_menu.shownCount > count)
    shownPartChoose();
  lineLayOut();
  lineDraw();
}

int PanelMenuNext() { return step(g_menu.chosen + 1); }
int PanelMenuPrev() { return step(g_menu.chosen - 1); }
int PanelMenuFirst() { return step(0); }
int PanelMenuLast() { return step(static_cast<int>(g_menu.items.size()) - 1); }
int PanelMenuChosen() { return g_menu.chosen; }
int PanelMenuFirstShown() { return g_menu.firstShown; }
int PanelMenuShownCount() { return g_menu.shownCount; }
const PanelMenuCell* PanelMenuLine() { return g_menu.line; }

namespace {
std::vector<MenuState> g_kept;
}  // namespace

void PanelMenuKeep() { g_kept.push_back(g_menu); }
void PanelMenuPutBack() {
  if (g_kept.empty()) return;
  g_menu = std::move(g_kept.back());
  g_kept.pop_back();
}

void PanelMenuDraw(int highlightOnly) {
  if (g_menu.items.empty()) return;
  if (!highlightOnly) shownPartChoose();
  PanelMenuShow();
}

// A command-tree menu names its items by the texts numbered from its text
// id; a far list gives them itself.
void MenuShow(uint16_t textId, const char* const* list, uint16_t count, uint16_t selection,
              const char* const* descriptions) {
  std::vector<std::string> names(count);
  for (uint16_t i = 0; i < count; ++i)
    names[i] = list ? (list[i] ? list[i] : "") : messageText(textId + i);
  std::vector<PanelMenuItem> items(count);
  for (uint16_t i = 0; i < count; ++i)
    items[i] = PanelMenuItem{names[i].c_str(), descriptions ? descriptions[i] : nullptr, nullptr, 0};
  PanelMenuStart(items.data(), count, selection);
  // A refresh of the panel pending from showing the classic window clears
  // the lines before the completion: the completion draws the menu again.
  RedisplayLevelSet(kLevelMenuToDraw);
}

// One key of a menu that a waiting command shows while the macro reader
// goes on asking: the keys move the highlight as PanelMenuRun's do; Enter,
// an item's number key or its first letter choose.
int PanelMenuChoice() {
  constexpr uint32_t kItemKeyFirst = 6913, kItemKeyLast = 6943;
  const int count = static_cast<int>(g_menu.items.size());
  uint32_t (*keys)() = PanelMenuKeys();
  const uint32_t k = keys ? keys() : NextKeyTake();
  if (k == 0) return -1;
  if (k == key::kEsc || count == 0) return -2;
  switch (k) {
    case key::kLeft: PanelMenuPrev(); return -1;
    case ' ':
    case key::kRight: PanelMenuNext(); return -1;
    case key::kHome: PanelMenuFirst(); return -1;
    case key::kEnd: PanelMenuLast(); return -1;
    case key::kEnter: return g_menu.chosen;
    default: break;
  }
  if (k >= kItemKeyFirst && k <= kItemKeyLast && static_cast<int>(k - kItemKeyFirst) < count)
    return step(static_cast<int>(k - kItemKeyFirst));
  if (k > 32 && k < 256) {
    const int want = std::toupper(static_cast<int>(k));
    for (int i = 1; i <= count; ++i) {
      const int at = (g_menu.chosen + i) % count;
      const std::string& name = g_menu.items[size_t(at)].name;
      if (!name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == want) return step(at);
    }
  }
  ErrorBeep();
  return -1;
}
