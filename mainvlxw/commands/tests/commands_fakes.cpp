/*
 * Stands in for services the sheet commands call and keeps what they were given in one global
 * record that the tests read. RecordMacro and MacroTextFormat both render through FakeFormat, so
 * expected texts hold keyword and text numbers, not message wording. Entries pile up until
 * FakesReset or the test clears them.
 */
#include "commands_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "addinhost.h"
#include "command.h"
#include "error.h"
#include "macromode.h"
#include "rangedesc.h"
#include "view.h"

CommandsFakes Fakes;

namespace {
int ShowCapture(const ErrorShowRequest* request) {
  Fakes.shown.push_back(request->text != nullptr ? request->text : "");
  return 1;
}
const ErrorUi kUi = {ShowCapture, nullptr, nullptr, nullptr, nullptr};
}  // namespace

void FakesReset() {
  // A fresh record also puts defaultAnswer back to 77, so a test sets its own answer after the
  // reset.
  Fakes = CommandsFakes{};
  MacroRunStateReset();
  MacroModeSet(0);
  ErrorUiSet(&kUi);
  ClearError();
}

std::string FakeFormat(const char* format, va_list args) {
  std::string out;
  char piece[64];
  for (const char* c = format; *c; ++c) {
    // A percent sign ending the format is copied as it stands; stepping past it would skip the
    // terminator.
    if (*c != '%' || c[1] == 0) {
      out += *c;
      continue;
    }
    ++c;
    switch (*c) {
      case 'm': std::snprintf(piece, sizeof piece, "<%d>", va_arg(args, int)); out += piece; break;
      case 'i': std::snprintf(piece, sizeof piece, "#%d", va_arg(args, int)); out += piece; break;
      case 'd': std::snprintf(piece, sizeof piece, "%d", va_arg(args, int)); out += piece; break;
      case 's': {
        const char* s = va_arg(args, const char*);
        out += s != nullptr ? s : "(null)";
        break;
      }
      case 'r': {
        const RangeDesc* r = va_arg(args, const RangeDesc*);
        const CellAddr start = r->start, end = r->end;
        std::snprintf(piece, sizeof piece, "R(%08X:%08X)", start, end);
        out += piece;
        break;
      }
      // An unknown letter takes no argument and is echoed, so %% stays %%.
      default: out += '%'; out += *c; break;
    }
  }
  return out;
}

void RecordMacro(const char* format, int merge, ...) {
  va_list args;
  va_start(args, merge);
  Fakes.recorded.push_back(FakeFormat(format, args));
  va_end(args);
}

int MacroTextFormat(char* out, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FakeFormat(format, args);
  va_end(args);
  // The terminator counts: five characters need size 6, and at size 5 out is left untouched.
  if (static_cast<int>(text.size()) + 1 > size) return -1;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int TranscriptRecordText(const char* text, int, int) {
  if (text != nullptr) Fakes.transcript.push_back(text);
  return 0;
}

int32_t DefaultContextHandler(ZCO_TOOLINST*, uint16_t message, uint32_t p1, LPARAM) {
  // Message 0x0111 with p1 0x12345 is kept as 0x01112345.
  Fakes.defaultCalls.push_back((uint32_t{message} << 16) | (p1 & 0xFFFF));
  return Fakes.defaultAnswer;
}


const MacroInputSource* InstalledSource() {
  const MacroInputSource* s = MacroSourceCurrent();
  return s->text ? s : nullptr;
}
int SourcesInstalled() { return MacroRunState().frames + (InstalledSource() ? 1 : 0); }

#include <win/dos.h>

#include "ritext.h"

void TextsLoad() {
  static bool loaded = false;
  if (loaded) return;
  char dos[260];
  if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
  // A failed load leaves the flag false, so the next call tries again.
  loaded = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded;
}
