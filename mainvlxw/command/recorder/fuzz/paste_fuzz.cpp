// Clipboard text from any program pasted into the Transcript, then split
// into play-back lines and recorded after: the text stays within its limit
// and the recorded positions within the text, and no line passes 512 bytes.
#include <win/dialogs.h>
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "error.h"
#include "recorder.h"
#include "shell.h"
#include "shell_fixture.h"

void WiringInstall();

namespace {

int Quiet(const ErrorShowRequest*) { return 0; }

struct Program {
  Program() {
    WiringInstall();
    ShellTestPrepare();
    if (ShellTestStart("-q") != -1) std::abort();
    static ErrorUi ui = *ErrorUiSet(nullptr);
    ui.show = Quiet;
    ErrorUiSet(&ui);
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void ClipboardPut(const uint8_t* data, size_t size) {
  if (!OpenClipboard(0)) return;
  EmptyClipboard();
  // The block holds the bytes as they came, no terminator added.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size > 0 ? size : 1));
  if (mem != 0) {
    auto* p = static_cast<uint8_t*>(GlobalLock(mem));
    if (size > 0) std::memcpy(p, data, size);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
  }
  CloseClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Program program;
  if (size < 4 || size > 20000) return 0;
  CommandEngineState()->recorderFlags = 0;
  TranscriptClearAll();
  TranscriptTextInsert("{HOME}");
  TranscriptTextInsert(std::string(3000, 'x').c_str());
  RecordMacro("{%m \"%s\"}", 0, 3900, "one");
  TranscriptRecord* r = TranscriptRecordGet();
  Check(r != nullptr);
  const int a = (data[0] | (data[1] << 8)) % (r->length + 1);
  const int b = (data[2] | (data[3] << 8)) % (r->length + 1);
  ClipboardPut(data + 4, size - 4);
  TranscriptSelectionSet(a, b);
  TranscriptCommand(3030);
  Check(r->length <= kTranscriptLimit && std::strlen(r->text) == r->length);
  Check(r->end >= 0 && r->end <= r->length && r->itemStart >= 0 && r->itemStart <= r->length);
  static char lines[64][513];
  const int n = TranscriptPlaybackLines(0, r->length, lines, 64);
  for (int i = 0; i < n; ++i) Check(std::strlen(lines[i]) <= 512);
  RecordMacro("{%m \"%s\"}", 0, 3900, "two");
  Check(r->length <= kTranscriptLimit && r->end <= r->length);
  TranscriptSelectionSet(0, r->length);
  TranscriptCommand(3031);
  Check(r->length == 0 && r->end == 0);
  return 0;
}
