// The control panel's choice list: the names laid out in columns of the
// item width and a blank, one line of them on the panel's second line or
// pages of 21 lines in the classic window, the highlighted one standing out
// and, in the full-screen form, its description on a line of its own.
#include "choicelist.h"

#include <algorithm>
#include <cstring>

#include "chain.h"
#include "classicpanel.h"
#include "dispwork.h"
#include "panellines.h"
#include "redisplay.h"
#include "slots.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr int kPlainClass = 0, kHighlightClass = 1;
// The panel's second-line states: the prompt lines drawn or to draw, the
// list to draw whole (after the lines, or after clearing them), drawn, and
// its highlight to move.
constexpr uint16_t kLinesCleared = 3, kLinesDrawn = 4, kListShown = 8, kLinesToDraw = 10;
constexpr uint16_t kListToDraw = 7, kListOverLines = 12, kListHighlight = 9;

ChoiceListState g_list{};
ChoiceListState g_saved{};

ChoiceListState freshState() {
  ChoiceListState s{};
  s.line = s.shownLine = -1;
  s.descriptionLine = -1;
  return s;
}

// The text of item n, at most `room` - 1 characters.
void itemText(int n, char* out, int room) {
  out[0] = 0;
  if (g_list.items == nullptr || n < 0 || n >= g_list.count) return;
  auto* list = const_cast<ChainList*>(g_list.items);
  ChainIter it{};
  ChainIterInit(kSlotScratch0, &it, list);
  ChainSeek(&it, uint16_t(n));
  const auto* item = static_cast<const char*>(ChainCurrent(&it));
  if (item == nullptr) return;
  const int size = ChainItemSize(list, kSlotScratch0);
  int length = 0;
  while (length < size && length < room - 1 && item[length] != 0) ++length;
  std::memcpy(out, item, size_t(length));
  out[length] = 0;
}

int lineOf(int index) {
  return g_list.form == kChoiceFormLine ? kChoiceLine
                                       : kChoiceFirstLine + (index - g_list.firstShown) / std::max<int>(1, g_list.perLine);
}
int columnOf(int index) { return g_list.columnWidth * (index % std::max<int>(1, g_list.perLine)); }

// One item drawn plain or highlighted over the column width less its blank.
void itemDraw(int index, int cls) {
  const int width = std::max(0, g_list.columnWidth - 1);
  char text[kClassicColumns + 1];
  itemText(index, text, std::min(width, kClassicColumns) + 1);
  char cell[kClassicColumns + 1];
  std::memset(cell, ' ', sizeof cell);
  std::memcpy(cell, text, std::strlen(text));
  PanelLineWrite(columnOf(index), lineOf(index), cell, std::min(width, kClassicColumns), cls);
}

void highlightDraw() {
  if (g_list.count == 0) return;
  if (g_list.shownLine >= 0 && (g_list.shownLine != g_list.line || g_list.shownColumn != g_list.column)) {
    // The item drawn highlighted last is drawn plain where it stands.
    const int previous = g_list.firstShown + (g_list.form == kChoiceFormLine ? 0 : (g_list.shownLine - kChoiceFirstLine) * g_list.perLine) +
                         g_list.shownColumn / std::max<int>(1, g_list.columnWidth);
    if (previous >= g_list.firstShown && previous < g_list.firstShown + g_list.perPage && previous < g_list.count)
      itemDraw(previous, kPlainClass);
  }
  itemDraw(g_list.current, kHighlightClass);
  g_list.shownLine = g_list.line;
  g_list.shownColumn = g_list.column;
}

void descriptionDraw() {
  if (g_list.form != kChoiceFormPage || g_list.describe == nullptr || g_list.descriptionLine < 0) return;
  char text[kChoiceDescriptionMax + 1];
  std::memset(text, 0, sizeof text);
  const int length = std::clamp(g_list.describe(g_list.items, g_list.current, text), 0, kChoiceDescriptionMax);
  text[length] = 0;
  char line[kClassicColumns + 1];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text, std::min<size_t>(std::strlen(text), kClassicColumns));
  PanelLineWrite(0, g_list.descriptionLine, line, std::min(PanelWidth(), kClassicColumns), kPlainClass);
}

// The page that holds the current item, drawn whole.
void pageDraw() {
  if (g_list.perPage > 0) g_list.firstShown = uint16_t((g_list.current / g_list.perPage) * g_list.perPage);
  if (g_list.form == kChoiceFormLine) {
    PanelClearFrom(kChoiceLine, 1);
  } else {
    if (!g_list.sheetHookTaken) return;
    PanelClearFrom(kChoiceFirstLine, kChoiceWindowLines - kChoiceFirstLine);
  }
  const int end = std::min<int>(g_list.firstShown + g_list.perPage, g_list.count);
  for (int i = g_list.firstShown; i < end; ++i)
    if (i != g_list.current) itemDraw(i, kPlainClass);
  g_list.line = int16_t(lineOf(g_list.current));
  g_list.column = int16_t(columnOf(g_list.current));
  g_list.shownLine = -1;
  highlightDraw();
}

// A move made: the index taken and the highlight asked for, unless the
// list is still to be drawn whole.
int moveTo(int index) {
  g_list.current = uint16_t(index);
  if (RedisplayLevelGet() == kListShown) RedisplayLevelSet(kListHighlight);
  return 1;
}
int refuse() {
  ToneSound(kToneError);
  return 0;
}
int perLine() { return std::max<int>(1, g_list.perLine); }
int lastIndex() { return g_list.count - 1; }

}  // namespace

void ChoiceListBegin(uint16_t form, const ChainList* items, int itemWidth, int descriptionLine,
                     ChoiceDescribe describe) {
  const bool hookTaken = g_list.sheetHookTaken != 0;
  g_list = freshState();
  g_list.form = form == kChoiceFormPage ? kChoiceFormPage : kChoiceFormLine;
  g_list.items = items;
  g_list.count = items != nullptr ? ChainCount(items, kSlotScratch0) : 0;
  const int panel = std::clamp(PanelWidth(), 2, kClassicColumns);
  if (itemWidth <= 0 || itemWidth > panel) itemWidth = panel - 1;
  g_list.columnWidth = uint16_t(itemWidth + 1);
  g_list.perLine = uint16_t(std::min<int>((panel + 1) / g_list.columnWidth, g_list.count));
  g_list.perPage = g_list.form == kChoiceFormLine
                       ? g_list.perLine
                       : uint16_t(std::min<int>(kChoicePageLines * g_list.perLine, g_list.count));
  g_list.descriptionLine = int16_t(descriptionLine);
  g_list.describe = describe;
  g_list.sheetHookTaken = hookTaken ? 1 : 0;
  const uint16_t level = RedisplayLevelGet();
  RedisplayLevelSet(level == kLinesDrawn || level == kListShown || level == kLinesToDraw ? kListOverLines
                                                                                        : kListToDraw);
  if (g_list.form == kChoiceFormPage) {
    // The sheet is not drawn over the list while it is up.
    if (!g_list.sheetHookTaken && RedisplayHookSet(kHookSheet, nullptr) == 0) g_list.sheetHookTaken = 1;
    ClassicWindowResize(kClassicResizeFull, kChoiceWindowLines);
  }
  g_currentView.flags[1] = uint8_t(g_currentView.flags[1] & ~kView2PanelMode);
}

uint16_t ChoiceListEnd() {
  if (g_list.form == kChoiceFormPage) {
    ClassicWindowResize(kClassicResizeNormal, kClassicPanelLines);
    if (g_list.sheetHookTaken) RedisplayHookRestore(kHookSheet);
    g_list.sheetHookTaken = 0;
  }
  const uint16_t level = RedisplayLevelGet();
  if (level == kLinesCleared || level == kListToDraw) {
    RedisplayLevelSet(kLinesCleared);
  } else {
    RedisplayLevelSet(kLinesDrawn);
    PanelClearFrom(kChoiceLine, std::max(1, PanelLineCount() - kChoiceLine));
  }
  ViewRedrawMark();
  g_currentView.flags[1] = uint8_t(g_currentView.flags[1] | kView2PanelMode);
  g_list.form = 0;
  g_list.items = nullptr;
  g_list.count = 0;
  return RedisplayLevelGet();
}

int WindowCycleIndexGet() { return g_list.current; }
const ChoiceListState& ChoiceListStateGet() { return g_list; }

int ChoiceLeft() {
  if (g_list.count == 0) return refuse();
  return moveTo(g_list.current == 0 ? lastIndex() : g_list.current - 1);
}

int ChoiceRight() {
  if (g_list.count == 0) return refuse();
  return moveTo(g_list.current >= lastIndex() ? 0 : g_list.current + 1);
}

int ChoiceHome() {
  if (g_list.count == 0) return refuse();
  return moveTo(0);
}

int ChoiceEnd() {
  if (g_list.count == 0) return refuse();
  return moveTo(lastIndex());
}

int ChoiceUp() {
  if (g_list.count == 0 || g_list.current < perLine()) return refuse();
  return moveTo(g_list.current - perLine());
}

int ChoiceDown() {
  if (g_list.count == 0 || g_list.current + perLine() > lastIndex()) return refuse();
  return moveTo(g_list.current + perLine());
}

int ChoiceLineStart() {
  if (g_list.count == 0) return refuse();
  const int start = g_list.current - g_list.current % perLine();
  if (start == g_list.current) return ChoiceUp();
  return moveTo(start);
}

int ChoiceLineEnd() {
  if (g_list.count == 0) return refuse();
  const int start = g_list.current - g_list.current % perLine();
  const int end = std::min(start + perLine() - 1, lastIndex());
  if (end == g_list.current) return ChoiceDown();
  return moveTo(end);
}

int ChoicePageUp() {
  if (g_list.count == 0) return refuse();
  if (g_list.current >= g_list.perPage && g_list.perPage > 0) return moveTo(g_list.current - g_list.perPage);
  if (g_list.form == kChoiceFormPage && g_list.current >= perLine()) return moveTo(g_list.current % perLine());
  return refuse();
}

int ChoicePageDown() {
  if (g_list.count == 0) return refuse();
  if (g_list.perPage > 0 && g_list.current + g_list.perPage <= lastIndex())
    return moveTo(g_list.current + g_list.perPage);
  if (g_list.form == kChoiceFormPage) {
    const int lastLine = lastIndex() - lastIndex() % perLine();
    const int to = std::min(lastLine + g_list.current % perLine(), lastIndex());
    if (to != g_list.current && g_list.current < lastLine) return moveTo(to);
  }
  return refuse();
}

void ChoiceListShow() {
  if (g_list.form == 0 || g_list.count == 0) return;
  if (g_list.current < g_list.firstShown || g_list.current >= g_list.firstShown + g_list.perPage) {
    pageDraw();
  } else {
    g_list.line = int16_t(lineOf(g_list.current));
    g_list.column = int16_t(columnOf(g_list.current));
    highlightDraw();
  }
  descriptionDraw();
  PanelFlush();
}

void ChoiceListPageDraw() {
  if (g_list.form == 0 || g_list.count == 0) return;
  pageDraw();
  descriptionDraw();
  PanelFlush();
}

void ChoiceListCurrentShow() { ChoiceListShow(); }

void ChoiceListSave() { g_saved = g_list; }

void ChoiceListRestore() {
  const uint8_t hookTaken = g_list.sheetHookTaken;
  g_list = g_saved;
  g_list.sheetHookTaken = hookTaken;
  g_list.line = g_list.shownLine = -1;
}

// ---------------------------------------------------------------- list prompts

namespace {
// The columns of a list prompt's list are as wide as its longest text.
int widestItem(const ChainList* list) {
  auto* items = const_cast<ChainList*>(list);
  const int size = ChainItemSize(items, kSlotScratch0);
  const uint16_t count = ChainCount(items, kSlotScratch0);
  ChainIter it{};
  ChainIterInit(kSlotScratch0, &it, items);
  int widest = 1;
  for (uint16_t i = 0; i < count; ++i) {
    ChainSeek(&it, i);
    const auto* item = static_cast<const char*>(ChainCurrent(&it));
    if (item == nullptr) break;
    int length = 0;
    while (length < size && item[length] != 0) ++length;
    widest = std::max(widest, length);
  }
  return widest;
}
}  // namespace

// The engine's list prompts show their items here: the short list on the
// panel's line, the full one (either of the state's two bits) as pages of
// the classic window. A list or form other than the one up begins the list
// afresh; a null list takes it down.
void ListShow(uint16_t state, const ChainList* list, uint16_t position) {
  if (list == nullptr) {
    if (g_list.form != 0) ChoiceListEnd();
    return;
  }
  const uint16_t form = (state & 0x0003) != 0 ? kChoiceFormPage : kChoiceFormLine;
  const uint16_t count = ChainCount(list, kSlotScratch0);
  const bool fresh = g_list.form != form || g_list.items != list || g_list.count != count;
  if (fresh) {
    if (g_list.form != 0) ChoiceListEnd();
    ChoiceListBegin(form, list, widestItem(list), -1, nullptr);
  }
  if (g_list.count == 0) return;
  moveTo(std::min<int>(position, lastIndex()));
  // A list begun afresh is drawn whole at once (the panel's redisplay would
  // draw it only later); else the highlight moves.
  if (fresh) ChoiceListPageDraw();
  else ChoiceListShow();
}

int ListKeyMove(uint16_t key) {
  if (g_list.form == 0) return -1;
  int moved = 0;
  switch (key) {
    case 6148: case 6257: moved = ChoiceUp(); break;            // Up, Shift+Up
    case 6149: case 6258: moved = ChoiceDown(); break;          // Down, Shift+Down
    case 6152: case 6251: moved = ChoicePageUp(); break;        // PgUp, Shift+PgUp
    case 6153: case 6252: moved = ChoicePageDown(); break;      // PgDn, Shift+PgDn
    case 6154: case 6269: moved = ChoiceLineStart(); break;     // page left
    case 6155: case 6156: case 6270: moved = ChoiceLineEnd(); break;   // page right, Tab
    default: moved = refuse(); break;
  }
  return moved ? g_list.current : -1;
}
