// The recorder's state in the Transcript record: when recording is allowed,
// the record itself, lines appended at the end, items taken back, groups,
// the holds, and the trim that keeps the text within the edit limit.
#include <cstring>

#include "dlgmgr.h"
#include "macro.h"
#include "recorder.h"
#include "recorder_internal.h"
#include "redisplay.h"
#include "statusbar.h"
#include "view.h"

namespace {

TranscriptRecord* g_record = nullptr;
char* g_scratch = nullptr;
uint16_t g_scratchLength = 0;
const char* g_lastFormat = nullptr;

uint16_t& Flags() { return CommandEngineState()->recorderFlags; }

// A macro counts as active while it runs, or while it is paused unless its
// trap flags let the user's commands through (bit 0x40).
bool MacroActive() {
  const MacroRunView v = MacroRunState();
  if (v.running) return true;
  return (v.flagsA & kFlagsAPaused) && !(v.trapFlags & 0x40);
}

void Clamp(int16_t* position, int removed) {
  if (*position < 0) return;
  *position = static_cast<int16_t>(*position > removed ? *position - removed : 0);
}

}  // namespace

char*& RecorderScratch() { return g_scratch; }
uint16_t& RecorderScratchLength() { return g_scratchLength; }
const char*& RecorderLastFormat() { return g_lastFormat; }

void RecorderScratchFree() {
  DlgBlockFree(g_scratch);
  g_scratch = nullptr;
  g_scratchLength = 0;
  if (g_record != nullptr) g_record->bufferCapacity = 0;
}

bool RecordingAllowed() { return Flags() == 0 && !MacroActive() && CommandRunTarget() == 0; }

bool RecordingAllowedOrFileCommand() {
  return RecordingAllowed() || (Flags() == kRecFileCommand && !MacroActive() && CommandRunTarget() == 0);
}

TranscriptRecord* TranscriptRecordGet() {
  if (g_record != nullptr) return g_record;
  if (Flags() & kRecTranscriptGone) return nullptr;
  auto* r = static_cast<TranscriptRecord*>(DlgBlockAlloc(sizeof(TranscriptRecord)));
  if (r == nullptr) return nullptr;
  r->text = static_cast<char*>(DlgBlockAlloc(kTranscriptLimit + 1));
  if (r->text == nullptr) {
    DlgBlockFree(r);
    return nullptr;
  }
  r->groupStart = -1;
  g_record = r;
  RecordMergeReset();
  return r;
}

TranscriptRecord* TranscriptRecordIfAny() { return g_record; }

void TranscriptRecordFree() {
  if (g_record == nullptr) return;
  // The text may hold whatever the user typed into the window.
  std::memset(g_record->text, 0, kTranscriptLimit + 1);
  DlgBlockFree(g_record->text);
  DlgBlockFree(g_record);
  g_record = nullptr;
  RecorderScratchFree();
}

const char* TranscriptText() { return g_record != nullptr ? g_record->text : ""; }

void RecordMergeReset() {
  TranscriptRecord* r = g_record;
  if (r == nullptr) return;
  r->keyCount = 0;
  r->savedStart = -1;
  r->lastKey = 0;
  r->lastKeyword = 0;
  r->lastChoice = -1;
}

void RecordItemRemove(TranscriptRecord* r) {
  if (r == nullptr) return;
  const int from = r->itemStart < 0 ? 0 : r->itemStart;
  TranscriptWrite("", from, 1, 1);
  r->end = r->groupStart >= 0 ? r->groupStart : r->itemStart;
  if (r->end > r->length) r->end = static_cast<int16_t>(r->length);
  r->groupStart = -1;
  r->itemStart = 0;
}

void TranscriptTrim(TranscriptRecord* r) {
  if (r == nullptr || r->length == 0) return;
  int cut = r->length;   // no line end after the mark: everything goes
  for (int i = kTranscriptTrimFrom; i < r->length && i < kTranscriptLimit; ++i) {
    if (r->text[i] == '\n') {
      cut = i + 1;
      break;
    }
  }
  TranscriptTextReplace(r, 0, cut, "", 0);
  Clamp(&r->itemStart, cut);
  Clamp(&r->end, cut);
  Clamp(&r->groupStart, cut);
  Clamp(&r->savedStart, cut);
}

void TranscriptShift(TranscriptRecord* r, int at, int amount) {
  if (r == nullptr) return;
  auto move = [&](int16_t* p) {
    if (*p < at) return;
    int v = *p + amount;
    if (v < 0) v = 0;
    if (v > r->length) v = r->length;
    *p = static_cast<int16_t>(v);
  };
  move(&r->itemStart);
  move(&r->end);
}

int TranscriptAppendLine(uint16_t lineMode, const char* text, TranscriptRecord* r) {
  if (r == nullptr || text == nullptr) return 0;
  r->itemStart = r->end;
  if ((r->lineState & kLineJoinNext) && !ClassicWindowState()) r->lineState = kLineNew;
  const bool breakFirst = (lineMode == kLineNew || (r->lineState & kLineNew)) && r->end != 0;
  r->lineState = (r->lineState & kLineJoinNext) ? static_cast<uint16_t>(r->lineState | lineMode) : lineMode;
  const size_t n = std::strlen(text) + (breakFirst ? 2 : 0);
  if (n >= kTranscriptLimit) return -1;
  if (r->end + n >= kTranscriptLimit) TranscriptTrim(r);
  char line[kTranscriptLimit + 1];
  line[0] = 0;
  if (breakFirst) std::strcpy(line, "\r\n");
  std::strcat(line, text);
  r->itemStart = r->end;
  TranscriptWrite(line, r->end, 1, 0);
  r->end = static_cast<int16_t>(r->end + n);
  return 0;
}

void TranscriptTextInsert(const char* text) {
  if (!RecordingAllowed() || text == nullptr) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  RecordMergeReset();
  TranscriptAppendLine(kLineNew, text, r);
}

void TranscriptGroupDiscard() {
  TranscriptRecord* r = g_record;
  if (Flags() != 0 || r == nullptr || r->groupStart < 0) return;
  // Every line of the failed command goes, not only its last.
  r->itemStart = r->groupStart;
  RecordItemRemove(r);
  TranscriptWindowRefresh();
}

// The engine's older name for the same step: a failed command's text goes.
void TranscriptLineEndMark() { TranscriptGroupDiscard(); }

void RecordingHold() { Flags() |= kRecHeld; }
void RecordingRelease() { Flags() &= static_cast<uint16_t>(~kRecHeld); }
// The status bar's recording indicator goes off while the Transcript's own
// text plays back.
void RecordingPlaybackHold() {
  Flags() |= kRecPlaybackHeld;
  StatusRecorderIndicatorSet(0);
}
void RecordingPlaybackRelease() {
  Flags() &= static_cast<uint16_t>(~kRecPlaybackHeld);
  StatusRecorderIndicatorSet(1);
}
void RecorderPause() { RecordingPlaybackHold(); }
void RecorderResume() { RecordingPlaybackRelease(); }

int MacroRecordingSuppressed() { return RecordingAllowed() ? 0 : 1; }
