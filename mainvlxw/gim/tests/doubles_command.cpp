// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "command.h"
#include "macromode.h"
#include "recorder.h"
#include "standin.h"

VLX_TEST_DOUBLE void RecordMacro(const char*, int, ...) {}

VLX_TEST_DOUBLE int TranscriptNoSelection() { return 1; }

VLX_TEST_DOUBLE int TranscriptRecordText(const char*, int, int) { return 0; }

VLX_TEST_DOUBLE uint16_t TranscriptStateWord() { return 0; }

VLX_TEST_DOUBLE int TranscriptTest() { return 0; }

VLX_TEST_DOUBLE void TranscriptEnd() {}

VLX_TEST_DOUBLE HWND RecorderFirstWindow() { return 0; }

VLX_TEST_DOUBLE int32_t TranscriptPositionGet(int32_t value) { return value; }

// The expander lives with the recorder: here a template makes no text.
VLX_TEST_DOUBLE int16_t CommandTemplateExpand(const char*, int16_t, const void*, char** text, uint16_t*,
                                              uint16_t*) {
  *text = nullptr;
  return 0;
}
