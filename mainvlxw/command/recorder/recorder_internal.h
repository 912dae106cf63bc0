// What the recorder's and the Transcript's files share.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "recorder.h"

// Recording allowed, or the recorder flags say only that a file command runs.
bool RecordingAllowedOrFileCommand();
TranscriptRecord* TranscriptRecordIfAny();
void TranscriptRecordFree();
void RecorderScratchFree();
// TranscriptTextReplace: the control's text from `from` to `to` becomes
// `text` (n bytes), the window following it; false beyond the limit.
bool TranscriptTextReplace(TranscriptRecord* r, int from, int to, const char* text, int n);
// TranscriptWindowRefresh: the window gets the control's whole text when it
// missed changes (minimized, a group open).
void TranscriptWindowRefresh();
// PasswordAnswerIs: the text is the answer of a password prompt.
bool PasswordAnswerIs(const char* text);
// TranscriptWindowStale: the window missed changes and waits for the text.
bool TranscriptWindowStale();
LRESULT TranscriptWindowProcEntry(HWND h, UINT m, WPARAM w, LPARAM l);
// The scratch buffer RecordMacro builds its items in, and the last format.
char*& RecorderScratch();
uint16_t& RecorderScratchLength();
const char*& RecorderLastFormat();
