// The reader's services under the names the sheet commands' message routines
// and the window layer call them by.
#include <cstring>

#include "command.h"
#include "macro_internal.h"

int MacroRangeResolve(const char* text, uint16_t, CellAddr* first) {
  MacroArgEntry target{};
  if (const int r = MacroArgTextToRange(kArgRange, text, &target)) return r;
  RangeDesc range{};
  std::memcpy(&range, target.value, sizeof range);
  if (first) *first = range.start;
  return 0;
}

// The run state needs nothing before a run begins at a cell.
void MacroStateEnter() {}

void MacroGoTo(CellAddr cell, int offset) { MacroPositionSet(cell, static_cast<uint16_t>(offset)); }

void MacroReaderRestart() { MacroRunBegin(g_macro.cell, g_macro.position); }

void MacroFrameUnwind(uint16_t mode) { MacroFramesUnwind(mode); }

uint16_t MacroKeywordCurrent() { return g_macro.keywordId; }
