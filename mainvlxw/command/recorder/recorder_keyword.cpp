// The keyword records with a count or a ready text, and the escape of the
// three brace characters.
#include <cstdio>
#include <cstring>
#include <string>

#include "mbcs.h"
#include "recorder.h"
#include "recorder_internal.h"
#include "ritext.h"

namespace {

// "{keyword tail}" as the last item, rewritten in place when it merges.
void RecordKeywordItem(uint16_t keyword, const char* tail, bool rewrite) {
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  const char* name = TextById(keyword);
  std::string text = "{";
  if (name != nullptr) {
    std::string ansi(std::strlen(name) * 3 + 1, '\0');
    TextMbcsToAnsi(name, ansi.data(), static_cast<uint16_t>(ansi.size()));
    text += ansi.c_str();
  }
  if (tail != nullptr) {
    text += ' ';
    text += tail;
  }
  text += '}';
  uint16_t mode = kLineNew;
  if (rewrite) {
    if (r->itemStart == 0 || r->text[r->itemStart] != '\r') mode = kLineContinue;
    RecordItemRemove(r);
    if (r->end == 0) mode = kLineContinue;
  }
  if (mode == kLineContinue) r->lineState = kLineContinue;
  TranscriptAppendLine(mode, text.c_str(), r);
  r->lastKeyword = keyword;
  r->lastKey = 0;
  r->lineState = kLineNew;
}

}  // namespace

void RecordKeywordCount(uint16_t keyword, int count, int merge) {
  if (!RecordingAllowed()) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  const bool rewrite = merge && r->lastKeyword == keyword && r->lastKeyword != 0;
  if (rewrite) count += r->keyCount;
  char number[12];
  std::snprintf(number, sizeof number, "%d", count);
  RecordKeywordItem(keyword, count != 0 ? number : nullptr, rewrite);
  r->keyCount = static_cast<uint16_t>(count);
}

// The display layer's older name for the same record.
int RecordMacroCount(uint16_t keyword, int count, uint16_t flags) {
  RecordKeywordCount(keyword, count, flags != 0);
  return 0;
}

void RecordKeywordText(int merge, const char* text, uint16_t keyword) {
  if (!RecordingAllowed()) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  RecordKeywordItem(keyword, text, merge && r->lastKeyword == keyword && r->lastKeyword != 0);
}

int MacroTextEscape(const char* text, char* out) {
  char* o = out;
  const char* p = text != nullptr ? text : "";
  while (*p) {
    const char* start = p;
    CharReadNext(&p);
    if (p == start + 1 && (*start == '{' || *start == '}' || *start == '~')) {
      *o++ = '{';
      *o++ = *start;
      *o++ = '}';
    } else {
      std::memcpy(o, start, static_cast<size_t>(p - start));
      o += p - start;
    }
  }
  *o = 0;
  return static_cast<int>(o - out);
}
