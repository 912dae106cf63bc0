// TranscriptRecordText: the ready texts of dialogs and commands, as one
// line or as a group of lines that a failing command takes back.
#include <cstring>

#include "recorder.h"
#include "recorder_internal.h"

int TranscriptRecordText(const char* text, int single, int start) {
  TranscriptRecord* r = TranscriptRecordGet();
  if (!start) {
    // The group's lines reach the window at once.
    if (r != nullptr && r->groupStart >= 0) {
      r->groupStart = -1;
      TranscriptWindowRefresh();
    }
    return 0;
  }
  if (text == nullptr) return 0;
  if (!RecordingAllowed()) return 1;
  if (r == nullptr) return 0;
  if (r->groupStart < 0) r->groupStart = r->end;
  if (single) return TranscriptAppendLine(kLineNew, text, r);
  // A list of lines, each NUL-ended, ending with an empty one.
  for (const char* line = text; *line; line += std::strlen(line) + 1)
    if (TranscriptAppendLine(kLineNew, line, r) != 0) return 0;
  return 0;
}

