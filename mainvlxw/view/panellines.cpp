// The control panel's prompt lines: one record per prompt level, each with
// its static prompt text and the text being typed after it. The records are
// kept here and drawn by the panel's display hook; a text longer than its
// field scrolls sideways to keep the cursor in view, or wraps over the lines
// of the long-prompt area while that is open.
#include <algorithm>
#include <cstring>
#include <string>

#include "classicpanel.h"
#include "longprompt.h"
#include "panellines.h"
#include "panelout.h"
#include "redisplay.h"
#include "ritext.h"
#include "shell.h"
#include "viewkeys.h"
#include "viewrec.h"
#include "panellines_internal.h"

namespace panellines {

LineState g_lines;

int charWidth() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  return s && s->cellWidth > 0 ? s->cellWidth : 8;
}

int panelColumns() { return std::max(1, PanelWidth()); }

// The prompt lines' own part of the panel: its three lines, or the lines of
// the long-prompt area while that is open (what stands below them, such as
// a settings sheet, is not theirs).
int panelLines() {
  if (!LongPromptAreaIsOpen()) return kClassicPanelLines;
  return std::clamp<int>(g_currentView.panelLines, kClassicPanelLines, kClassicLinesMax);
}

}  // namespace panellines

using namespace panellines;

namespace {

// The panel is a grid of character cells: a width in device units is this
// many characters.
int fieldChars(const PanelLineRec& r) { return r.fieldWidth / charWidth(); }
int marginChars(const PanelLineRec& r) { return r.leftMargin / charWidth(); }

bool wraps(const PanelLineRec& r) { return (r.flags & kLineWrap) && LongPromptAreaIsOpen(); }

const char* staticText(const PanelLineRec& r) {
  if (r.kind == kPanelLineTextId) return r.value.message ? TextById(r.value.message) : nullptr;
  if (r.kind == kPanelLineFarText) return r.value.text ? r.farText.c_str() : nullptr;
  return nullptr;
}

// Blanks over `count` characters from `column` of a line.
void blankOut(int column, int line, int count) {
  count = std::min(count, panelColumns() - column);
  if (count <= 0 || line < 0 || line >= panelLines()) return;
  const std::string blanks(static_cast<size_t>(count), ' ');
  PanelLineWrite(column, line, blanks.data(), count, kTextClass);
}

void fieldClear(const PanelLineRec& r) {
  const int lines = std::max<int>(1, r.drawnLines);
  for (int i = 0; i < lines; ++i) blankOut(r.column, r.line + i, panelColumns() - r.column);
}

// The line starts of the current record's text: as many characters as fit
// the field on each line, at most one line per panel line below it.
void wrapLines(const PanelLineRec& r) {
  const int perLine = std::max(1, fieldChars(r) - (marginChars(r) - r.column));
  const int most = std::clamp(panelLines() - r.line, 1, kClassicLinesMax);
  const int end = static_cast<int>(r.shown.size());
  int n = 0, at = 0;
  g_lines.lineStarts[0] = 0;
  do {
    at = std::min(end, at + perLine);
    g_lines.lineStarts[++n] = static_cast<uint16_t>(at);
  } while (at < end && n < most);
  g_lines.wrappedLines = n;
}

void staticDraw(PanelLineRec& r) {
  const int start = r.column;
  const char* text = staticText(r);
  int n = text ? static_cast<int>(std::strlen(text)) : 0;
  // The prompt leaves the field room for a few characters.
  n = std::clamp(n, 0, std::max(0, fieldChars(r) - kFieldReserve));
  blankOut(start, r.line, panelColumns() - start);
  if (n > 0) PanelLineWrite(start, r.line, text, n, kTextClass);
  // A prompt that does not end in a blank keeps one between it and the
  // typed text.
  const int gap = n > 0 && text[n - 1] != ' ' && n < fieldChars(r) - kFieldReserve ? 1 : 0;
  r.leftMargin = static_cast<uint16_t>((start + n + gap) * charWidth());
  r.drawnLength = 0;
  r.drawnLines = 1;
  r.flags = static_cast<uint8_t>((r.flags & ~kLineStatic) | kLineText);
}

// The visible part of an unwrapped text keeps the cursor inside the field.
void scrollToCursor(PanelLineRec& r, int room) {
  const int end = static_cast<int>(r.shown.size());
  const int cursor = std::clamp<int>(r.cursor, 0, end);
  if (r.firstVisible > end) r.firstVisible = static_cast<uint16_t>(end);
  if (cursor < r.firstVisible) r.firstVisible = static_cast<uint16_t>(cursor);
  // The cursor needs one cell of its own at the field's end.
  if (cursor - r.firstVisible + 1 > room) r.firstVisible = static_cast<uint16_t>(std::max(0, cursor + 1 - room));
}

void cursorDraw(const PanelLineRec& r, int column, int line, int at) {
  if (column >= panelColumns()) return;
  g_lines.cursorLine = static_cast<int16_t>(line);
  g_lines.cursorColumn = static_cast<int16_t>(column);
  const char c = at < static_cast<int>(r.shown.size()) ? r.shown[static_cast<size_t>(at)] : ' ';
  PanelLineWrite(column, line, &c, 1, kCursorClass);
}

void textDrawFlat(PanelLineRec& r, bool withCursor) {
  const int margin = marginChars(r);
  const int room = std::max(1, r.column + fieldChars(r) - margin);
  if (withCursor) scrollToCursor(r, room);
  const int end = static_cast<int>(r.shown.size());
  const int first = std::min<int>(r.firstVisible, end);
  const int n = std::min(end - first, room);
  if (n > 0) PanelLineWrite(margin, r.line, r.shown.data() + first, n, kTextClass);
  if (r.drawnLength > n) blankOut(margin + n, r.line, r.drawnLength - n);
  r.drawnLength = static_cast<uint16_t>(n);
  r.drawnLines = 1;
  if (withCursor) cursorDraw(r, margin + (r.cursor - first), r.line, r.cursor);
}

void textDrawWrapped(PanelLineRec& r, bool withCursor) {
  wrapLines(r);
  const int margin = marginChars(r);
  for (int i = 0; i < g_lines.wrappedLines; ++i) {
    const int from = g_lines.lineStarts[i], to = g_lines.lineStarts[i + 1];
    blankOut(margin, r.line + i, panelColumns() - margin);
    if (to > from) PanelLineWrite(margin, r.line + i, r.shown.data() + from, to - from, kTextClass);
  }
  for (int i = g_lines.wrappedLines; i < r.drawnLines; ++i) blankOut(r.column, r.line + i, panelColumns() - r.column);
  r.drawnLines = static_cast<uint16_t>(g_lines.wrappedLines);
  r.drawnLength = static_cast<uint16_t>(r.shown.size());
  r.flags |= kLineMultiLine;
  if (!withCursor) return;
  int line = 0;
  while (line + 1 < g_lines.wrappedLines && r.cursor >= g_lines.lineStarts[line + 1]) ++line;
  cursorDraw(r, margin + (r.cursor - g_lines.lineStarts[line]), r.line + line, r.cursor);
}

}  // namespace

void PanelLineRecordSet(const char* text, uint16_t offset, int16_t cursor) {
  if (g_lines.override) {
    g_lines.override(text, offset, cursor);
    return;
  }
  if (g_lines.level < 0) return;
  PanelLineRec& r = g_lines.records[g_lines.level];
  r.shown = text ? text : "";
  r.textEnd = static_cast<uint16_t>(r.shown.size());
  g_lines.cursor = cursor;
  if (cursor >= 0) r.cursor = static_cast<uint16_t>(std::min<int>(cursor, r.textEnd));
  const bool drawn = !(r.flags & (kLineStatic | kLineText));
  if (offset != 0xFFFF && (!drawn || offset < r.firstVisible)) r.firstVisible = offset;
  if (offset == 0xFFFF && !drawn) r.firstVisible = 0;
  if (wraps(r)) wrapLines(r);
  r.flags |= kLineText;
  // Lines drawn already stay as they stand at the panel hook's next pass:
  // the changed text (a key typed into a prompt) asks for them again.
  if (RedisplayLevelGet() == kLevelLinesDrawn) RedisplayLevelSet(kLevelLinesToDraw);
}

void PanelLineTextSet(const char* text) { PanelLineRecordSet(text, 0xFFFF, g_lines.cursor); }

PanelLineRoutine PanelLineOverrideSet(PanelLineRoutine routine) {
  const PanelLineRoutine previous = g_lines.override;
  g_lines.override = routine;
  return previous;
}

uint16_t PanelLineLevel() { return static_cast<uint16_t>(g_lines.level + 1); }

void PanelLinesMarkAll(uint16_t level) {
  for (int i = 0; i < level && i < kLevels; ++i) g_lines.records[i].flags |= kLineStatic | kLineText;
}

void PanelLinesClear(int first) {
  const int lines = panelLines();
  if (first < 0) first = 0;
  if (first < lines) PanelClearFrom(first, lines - first);
  for (int i = 0; i <= g_lines.level; ++i) {
    PanelLineRec& r = g_lines.records[i];
    if (r.line + std::max<int>(1, r.drawnLines) > first) {
      r.flags |= kLineStatic | kLineText;
      r.drawnLength = 0;
      r.drawnLines = 0;
    }
  }
}

void PanelLinesDraw() {
  g_lines.cursorLine = g_lines.cursorColumn = -1;
  for (int i = g_lines.level + 1; i < kLevels; ++i) {
    PanelLineRec& r = g_lines.records[i];
    if (!(r.flags & kLineClear)) continue;
    if (r.drawnLines) fieldClear(r);
    r = PanelLineRec{};
  }
  for (int i = 0; i <= g_lines.level; ++i) {
    PanelLineRec& r = g_lines.records[i];
    if (r.flags & kLineStatic) staticDraw(r);
    if (!(r.flags & kLineText)) continue;
    r.flags = static_cast<uint8_t>(r.flags & ~(kLineText | kLineMultiLine));
    // Only the current level shows its cursor, and only while it has one.
    const bool withCursor = i == g_lines.level && g_lines.cursor >= 0 && PanelFreeTest();
    if (wraps(r))
      textDrawWrapped(r, withCursor);
    else
      textDrawFlat(r, withCursor);
  }
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2PromptDrawn);
  PanelFlush();
}

int PanelCursorLineMove(int direction) {
  if (!LongPromptAreaIsOpen()) return -1;
  if (g_lines.level < 0) return -2;
  PanelLineRec& r = g_lines.records[g_lines.level];
  if (!(r.flags & kLineWrap)) return -2;
  wrapLines(r);
  int line = 0;
  while (line + 1 < g_lines.wrappedLines && r.cursor >= g_lines.lineStarts[line + 1]) ++line;
  const int to = direction < 0 ? line - 1 : line + 1;
  if (to < 0 || to >= g_lines.wrappedLines) return -2;
  const int across = r.cursor - g_lines.lineStarts[line];
  const int start = g_lines.lineStarts[to], end = g_lines.lineStarts[to + 1];
  // The last line may end before the column the cursor came from.
  return std::min(start + across, to + 1 == g_lines.wrappedLines ? end : std::max(start, end - 1));
}

int PanelLineWrappedCount() { return g_lines.level >= 0 && wraps(g_lines.records[g_lines.level]) ? g_lines.wrappedLines : 0; }
int PanelLineFirstVisible() { return g_lines.level >= 0 ? g_lines.records[g_lines.level].firstVisible : 0; }

int PanelLineCursorAt(int* line) {
  if (line) *line = g_lines.cursorLine;
  return g_lines.cursorColumn;
}
