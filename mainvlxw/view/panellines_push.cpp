// The engine's prompt levels open and close the panel's line records.
#include <algorithm>

#include "longprompt.h"
#include "panellines_internal.h"
#include "redisplay.h"
#include "viewkeys.h"
#include "viewrec.h"

using namespace panellines;

void PanelLinePush(uint8_t type, uint16_t textId, const char* text, uint16_t line, uint16_t column,
                   uint16_t width, int special, uint8_t promptKind) {
  // Deeper than the records go: counted, so that its pop is matched.
  if (g_lines.level + 1 >= kLevels) {
    ++g_lines.overflow;
    return;
  }
  PanelLineRec& r = g_lines.records[++g_lines.level];
  r = PanelLineRec{};
  r.kind = type;
  if (type == kPanelLineFarText) {
    r.value.text = text;
    if (text) r.farText = text;
  } else
    r.value.message = textId;
  const int columns = panelColumns();
  r.column = static_cast<uint16_t>(std::min<int>(column, columns - 1));
  r.line = line;
  const int rest = columns - r.column;
  const int chars = width == kWidthToEnd ? rest : std::min<int>(width, rest);
  r.fieldWidth = static_cast<uint16_t>(chars * charWidth());
  r.leftMargin = static_cast<uint16_t>(r.column * charWidth());
  r.flags = static_cast<uint8_t>(kLineStatic | (special ? kLineWrap : 0));
  g_lines.cursor = -1;
  g_lines.wrappedLines = 0;
  // The prompt lines are drawn by the next pass of the panel's hook (the
  // choice list keeps its own level).
  const uint16_t level = RedisplayLevelGet();
  if (level == 7 || level == 9 || level == 12) return;
  RedisplayLevelSet(promptKind == kPanelPromptKindNone ? kLevelLinesToDraw : PanelLevelForPromptKind(promptKind));
}

uint16_t PanelLevelForPromptKind(uint8_t kind) {
  constexpr uint8_t kMenu = 4, kChoice = 8;
  constexpr uint16_t kLinesCleared = 3, kChoiceList = 12;
  if (kind == kMenu) return kLevelLinesToDraw;
  if (kind == kChoice) return kChoiceList;
  return kLinesCleared;
}

void PanelLinePop() {
  if (g_lines.overflow > 0) {
    --g_lines.overflow;
    return;
  }
  if (g_lines.level < 0) return;
  PanelLineRec& r = g_lines.records[g_lines.level--];
  r.flags |= kLineClear;
  // A record from the line's start owns the rest of the panel.
  if (r.column == 0) {
    PanelClearFrom(r.line, std::max(0, panelLines() - r.line));
    r.drawnLines = 0;
    for (int i = 0; i <= g_lines.level; ++i)
      if (g_lines.records[i].line >= r.line) g_lines.records[i].flags |= kLineStatic;
  }
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2PromptDrawn);
  if (g_lines.level < 0 && LongPromptAreaIsOpen()) LongPromptAreaClose();
  if (g_lines.level >= 0) RedisplayLevelSet(kLevelLinesToDraw);
  g_lines.cursor = g_lines.level >= 0 ? static_cast<int16_t>(g_lines.records[g_lines.level].cursor) : int16_t(-1);
}

