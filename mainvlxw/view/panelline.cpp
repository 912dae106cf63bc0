// The control panel's current line record: the text being typed at the
// current prompt level and its cursor, as the command engine sets them. A
// routine may be installed in front of it (the edit line's pointing shows
// the pointed range in its own line that way).
#include "viewkeys.h"

namespace {

struct LineRecord {
  const char* text = nullptr;
  uint16_t firstVisible = 0;
  int16_t cursor = -1;
} g_line;

PanelLineRoutine g_override = nullptr;

}  // namespace

PanelLineRoutine PanelLineOverrideSet(PanelLineRoutine routine) {
  const PanelLineRoutine previous = g_override;
  g_override = routine;
  return previous;
}

void PanelLineRecordSet(const char* text, uint16_t offset, int16_t cursor) {
  if (g_override != nullptr) {
    g_override(text, offset, cursor);
    return;
  }
  g_line.text = text;
  g_line.firstVisible = offset;
  g_line.cursor = cursor;
}
