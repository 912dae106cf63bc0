// What the menus and the definition steps ask of the recorder: its first
// window (the Transcript's; the list holds nothing else) and the position
// where the next recorded text goes.
#include "command.h"
#include "recorder.h"
#include "recorder_internal.h"

HWND RecorderFirstWindow() { return TranscriptFrameWindow(); }

int32_t TranscriptPositionGet(int32_t value) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr || !RecordingAllowed()) return value;
  // A group still held back reaches the window first.
  TranscriptRecordText(nullptr, 1, 0);
  return r->end;
}
