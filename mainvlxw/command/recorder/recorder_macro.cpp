// RecordMacro: a command's macro text from a format and its values, merged
// with the previous item where the same command was only refined.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "celladdr.h"
#include "dlgmgr.h"
#include "error.h"
#include "mbcs.h"
#include "rangedesc.h"
#include "recorder.h"
#include "recorder_internal.h"
#include "ritext.h"

namespace {

// The scratch buffer the item is built in (the recorder's state keeps it
// between items unless one grew it beyond kRecScratchKeepMax).
char*& g_scratch = RecorderScratch();
uint16_t& g_scratchLength = RecorderScratchLength();
const char*& g_lastFormat = RecorderLastFormat();

constexpr uint16_t kGrowFirst = 1024, kGrowSlack = 256;

struct FormatError {
  int16_t code;
};

// Appends n bytes, growing the buffer: first to 1,024 bytes, then to the
// needed length + 256.
void Append(const char* text, size_t n) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  const size_t need = g_scratchLength + n + 1;
  if (need > kTranscriptLimit + kGrowSlack) throw FormatError{-1};
  if (need > r->bufferCapacity) {
    uint16_t capacity = r->bufferCapacity < kGrowFirst ? kGrowFirst : static_cast<uint16_t>(need + kGrowSlack);
    if (capacity < need) capacity = static_cast<uint16_t>(need + kGrowSlack);
    void* grown = DlgBlockResize(g_scratch, capacity);
    if (grown == nullptr) throw FormatError{-1};
    g_scratch = static_cast<char*>(grown);
    r->bufferCapacity = capacity;
  }
  std::memcpy(g_scratch + g_scratchLength, text, n);
  g_scratchLength = static_cast<uint16_t>(g_scratchLength + n);
  g_scratch[g_scratchLength] = 0;
}
void Append(const char* text) { Append(text, std::strlen(text)); }

// A message text in the Windows character set (room for three times its
// length, as the conversion may widen it).
void AppendText(uint16_t id) {
  const char* text = TextById(id);
  if (text == nullptr) return;
  const size_t n = std::strlen(text);
  std::string ansi(n * 3 + 1, '\0');
  const int length = TextMbcsToAnsi(text, ansi.data(), static_cast<uint16_t>(ansi.size()));
  Append(ansi.c_str(), length > 0 ? std::strlen(ansi.c_str()) : 0);
}

void AppendQuoted(const char* text) {
  for (const char* p = text; *p; ++p) {
    Append(p, 1);
    if (*p == '"') Append("\"", 1);
  }
}

void AppendRange(const RangeDesc* range) {
  if (range == nullptr) throw FormatError{kRecBadFormat};
  RangeDesc copy = *range;
  copy.flags = 0x3F;   // every part relative: no '$'
  if (CellAddrColumn(copy.start) == CellAddrColumn(copy.end) && CellAddrRow(copy.start) == CellAddrRow(copy.end))
    copy.end = copy.start;
  char text[160] = {};
  char* cursor = text;
  RangeDescToTextShort(&copy, &cursor, text + sizeof text - 1, 0);
  *cursor = 0;
  char ansi[480];
  TextMbcsToAnsi(text, ansi, sizeof ansi);
  Append(ansi);
}

void StripTrailingSemicolons() {
  while (g_scratchLength > 0 && g_scratch[g_scratchLength - 1] == ';') g_scratch[--g_scratchLength] = 0;
}

bool ScratchReady() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (g_scratch != nullptr) return true;
  g_scratch = static_cast<char*>(DlgBlockAlloc(kRecScratchFirst));
  if (g_scratch == nullptr) return false;
  r->bufferCapacity = kRecScratchFirst;
  return true;
}

void ReportAtOnce(int16_t code) {
  SetError(code);
  ReportError();
}

// Writes the built item at `position` (the end or a replacement start).
void ItemWrite(TranscriptRecord* r, int position, bool replacing, uint16_t keyword, int16_t choice,
               const char* format) {
  r->end = static_cast<int16_t>(position);
  const char* item = g_scratch;
  size_t n = g_scratchLength;
  if (r->end == 0) {
    item += 2;   // the very first item starts no line
    n -= 2;
  }
  if (r->end + n >= kTranscriptLimit) {
    TranscriptTrim(r);
    if (r->end == 0 && item == g_scratch) {
      item += 2;   // the trim left an empty Transcript
      n -= 2;
    }
  }
  const int at = r->end;
  TranscriptWrite(item, at, 1, replacing ? 1 : 0);
  r->lastChoice = choice;
  r->lastKeyword = keyword;
  r->lineState = kLineNew;
  r->lastKey = 0;
  r->itemStart = static_cast<int16_t>(at);
  r->end = static_cast<int16_t>(at + n);
  g_lastFormat = format;
}

}  // namespace

void RecordMacro(const char* format, int merge, ...) {
  if (!RecordingAllowedOrFileCommand() || format == nullptr) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  if (!ScratchReady()) return ReportAtOnce(-1);
  g_scratchLength = 0;
  g_scratch[0] = 0;
  va_list args;
  va_start(args, merge);
  int16_t failure = 0;
  const int16_t savedStart = r->savedStart, itemStart = r->itemStart;
  try {
    Append("\r\n", 2);
    bool keywordSeen = false, choiceSeen = false, lastNull = false;
    int keyword = 0;
    int16_t choice = -1;
    int replaceFrom = -1;   // -1: the item goes to the end
    const bool sameFormat = merge && format == g_lastFormat;
    for (const char* p = format; *p; ++p) {
      const bool tookNull = lastNull;
      lastNull = false;
      if (*p == '%') {
        const char code = *++p;
        switch (code) {
          case 'm': {
            if (keywordSeen) throw FormatError{kRecBadFormat};
            keywordSeen = true;
            keyword = static_cast<uint16_t>(va_arg(args, int));
            if (keyword == kKwRangeStart) {
              if (r->savedStart < 0)
                r->savedStart = r->end;
              else
                replaceFrom = r->savedStart;
            } else if (keyword > kKwRangeStart && keyword <= kKwRangeLast) {
              replaceFrom = -1;
            } else {
              if (sameFormat && keyword == r->lastKeyword)
                replaceFrom = r->itemStart;
              else
                r->itemStart = r->end;
              r->savedStart = -1;
            }
            AppendText(static_cast<uint16_t>(keyword));
            break;
          }
          case 'c': {
            if (choiceSeen) throw FormatError{kRecBadFormat};
            choiceSeen = true;
            const int16_t id = static_cast<int16_t>(va_arg(args, int));
            AppendText(static_cast<uint16_t>(id));
            if (sameFormat && keywordSeen && keyword == r->lastKeyword) {
              if (keyword == kKwRangeFirst)
                replaceFrom = id == r->lastChoice && r->savedStart >= 0 ? r->savedStart : -1;
              else
                replaceFrom = id == r->lastChoice ? r->itemStart : -1;
            }
            choice = id;
            break;
          }
          case 'i':
            AppendText(static_cast<uint16_t>(va_arg(args, int)));
            break;
          case 'd': {
            char number[8];
            std::snprintf(number, sizeof number, "%d", static_cast<int16_t>(va_arg(args, int)));
            Append(number);
            break;
          }
          case 's': {
            const char* text = va_arg(args, const char*);
            // A password prompt's answer never reaches the Transcript: the
            // command is recorded as if it had not been given.
            lastNull = text == nullptr || PasswordAnswerIs(text);
            if (!lastNull) AppendQuoted(text);
            break;
          }
          case 'q': {
            const char* const* list = va_arg(args, const char* const*);
            for (; list != nullptr && *list != nullptr; ++list) {
              Append("\"", 1);
              AppendQuoted(*list);
              Append("\";", 2);
            }
            if (g_scratchLength > 2 && g_scratch[g_scratchLength - 1] == ';') g_scratch[--g_scratchLength] = 0;
            break;
          }
          case 'r':
            AppendRange(va_arg(args, const RangeDesc*));
            break;
          default:
            throw FormatError{kRecBadFormat};
        }
      } else if (*p == '}') {
        StripTrailingSemicolons();
        Append("}", 1);
      } else if (*p == '"' && tookNull && g_scratchLength > 0 && g_scratch[g_scratchLength - 1] == '"') {
        g_scratch[--g_scratchLength] = 0;   // an absent string leaves no empty quotes
      } else {
        Append(p, 1);
      }
    }
    const bool replacing = replaceFrom >= 0;
    ItemWrite(r, replacing ? replaceFrom : r->end, replacing, static_cast<uint16_t>(keyword), choice, format);
  } catch (const FormatError& e) {
    failure = e.code;
    r->savedStart = savedStart;   // a refused item changes nothing
    r->itemStart = itemStart;
  }
  va_end(args);
  if (g_scratchLength > kRecScratchKeepMax) RecorderScratchFree();
  if (failure != 0) ReportAtOnce(failure);
}

