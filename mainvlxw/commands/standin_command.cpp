// Least forms of the macro reader, recorder and Transcript: no source can
// be installed, nothing is recorded, no macro runs.
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) int TranscriptRecordText(const char*, int, int) { return 0; }
VLX_STANDIN(command) void TranscriptShow(int) {}
VLX_STANDIN(command) int TranscriptShown() { return 0; }
VLX_STANDIN(command) void RecorderResume() {}
VLX_STANDIN(command) void RecorderPause() {}
VLX_STANDIN(command) void TranscriptLineEndMark() {}
VLX_STANDIN(command) int MacroCommandStartWith(const MacroRunRecord*) { return 9218; }
VLX_STANDIN(command) int MacroLineRun(uint32_t) { return 9323; }
VLX_STANDIN(command) void MacroModeWindowOpen() {}
VLX_STANDIN(command) void MacroModeWindowClose() {}
VLX_STANDIN(command) uint16_t SavedContextKeyword() { return 0; }
VLX_STANDIN(command) void EngineModalSet(uint16_t) {}
