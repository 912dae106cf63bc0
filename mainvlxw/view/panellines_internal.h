// The control panel's prompt-line records, shared by the routines that
// push and pop them and those that set and draw them.
#pragma once

#include <cstdint>
#include <string>

#include "classicpanel.h"
#include "panellines.h"
#include "viewkeys.h"

namespace panellines {

constexpr int kLevels = 8;
// What a record needs drawn.
constexpr uint8_t kLineStatic = 0x01, kLineText = 0x02, kLineClear = 0x04, kLineWrap = 0x08,
                  kLineMultiLine = 0x10;
constexpr uint16_t kWidthToEnd = 255;
// The static part leaves the field at least this many characters.
constexpr int kFieldReserve = 3;
// The redisplay level that asks for the prompt lines to be drawn, and the
// one they stand drawn at.
constexpr uint16_t kLevelLinesToDraw = 10, kLevelLinesDrawn = 4;
constexpr int kTextClass = 0, kCursorClass = 1;

struct PanelLineRec {
  uint16_t column;  // characters
  uint16_t line;
  union {
    uint16_t message;
    const char* text;
  } value;
  // A far text is copied: a requester's prompt may go before its level.
  std::string farText;
  uint16_t kind;  // 0 nothing, kPanelLineTextId, kPanelLineFarText
  // The text being typed: the record's own copy, as callers hand over
  // buffers of their stack (a password's mask, a key's name).
  std::string shown;
  uint16_t firstVisible;
  uint16_t textEnd;
  uint16_t cursor;
  uint16_t leftMargin;  // device units
  uint16_t fieldWidth;  // device units
  uint8_t flags;
  // What the field shows now, to clear what a shorter text leaves over.
  uint16_t drawnLength;
  uint16_t drawnLines;
};

struct LineState {
  PanelLineRec records[kLevels]{};
  int level = -1;
  int overflow = 0;  // pushes past the last record, not kept
  int16_t cursor = -1;
  // The current record's wrapped lines: their start offsets, the last
  // entry the text's end.
  int wrappedLines = 0;
  uint16_t lineStarts[kClassicLinesMax + 1]{};
  PanelLineRoutine override = nullptr;
  // Where the last drawing showed the cursor (-1: nowhere).
  int16_t cursorLine = -1, cursorColumn = -1;
};
extern LineState g_lines;

int charWidth();
int panelColumns();
int panelLines();

}  // namespace panellines
