// The text import's line reader: lines of a text file through a 4,096-byte
// read buffer, control bytes made harmless, converted into the program's
// character set. A carriage return and a line feed next to each other end
// one line, also when the pair is split between two buffer fills or two
// calls: the byte that ended a line is remembered program-wide until the
// next byte is seen.
#include <cstring>

#include "fileerr.h"
#include "mbcs.h"
#include "textimport.h"

namespace {

constexpr uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kVerticalTab = 11, kFormFeed = 12, kReturn = 13;
constexpr uint16_t kModeKeepTabs = 2;

// The byte that ended the last line (13 or 10), 0 when the next byte is
// plain.
uint8_t g_lineEnd = 0;

TextImportStateRec& S() { return *TextImportState; }

// 0, 1 when nothing more is there, or 9236.
int Refill(FileHandleRec* file) {
  TextImportStateRec& s = S();
  if (s.endOfFile) return 1;
  const uint32_t h = FileHandleValue(file);
  uint32_t at = 0;
  if (FileTell(h, &at) != 0) return kMsgImportRead;
  uint16_t got = 0;
  const int e = FileReadRaw(h, kImportReadBlock, s.readBuffer, &got);
  if (e != 0 && e != fc::kShortRead) return kMsgImportRead;
  s.readOffset = at;
  s.readCount = got;
  s.readPos = 0;
  if (got < kImportReadBlock) s.endOfFile = 1;
  return got == 0 ? 1 : 0;
}

// The next byte into *b without taking it: 0, 1 at the end, or 9236.
int Peek(FileHandleRec* file, uint8_t* b) {
  TextImportStateRec& s = S();
  if (s.readPos >= s.readCount) {
    if (int r = Refill(file)) return r;
  }
  *b = s.readBuffer[s.readPos];
  return 0;
}

bool Partner(uint8_t remembered, uint8_t b) {
  return (remembered == kReturn && b == kLineFeed) || (remembered == kLineFeed && b == kReturn);
}

}  // namespace

uint32_t ImportFilePos() {
  const TextImportStateRec& s = S();
  return s.readOffset + s.readPos;
}

void ImportReadReset() {
  TextImportStateRec& s = S();
  s.readCount = 0;
  s.readPos = 0;
  s.readOffset = 0;
  s.endOfFile = 0;
}

void ImportLineEndForget() { g_lineEnd = 0; }
uint8_t ImportLineEndGet() { return g_lineEnd; }
void ImportLineEndSet(uint8_t b) { g_lineEnd = b; }

int ImportLineEndSettle(FileHandleRec* file) {
  uint8_t next = 0;
  const int r = Peek(file, &next);
  if (r == kMsgImportRead) return r;
  if (r == 0 && g_lineEnd != 0 && Partner(g_lineEnd, next)) ++S().readPos;
  g_lineEnd = 0;
  return 0;
}

int ImportFileSeek(FileHandleRec* file, uint32_t offset) {
  TextImportStateRec& s = S();
  if (offset >= s.readOffset && offset < s.readOffset + s.readCount) {
    s.readPos = static_cast<uint16_t>(offset - s.readOffset);
    return 0;
  }
  s.readCount = 0;
  s.readPos = 0;
  s.endOfFile = 0;
  if (offset > 0x7FFFFFFFu) return kMsgImportRead;
  if (FileSeek(FileHandleValue(file), static_cast<int32_t>(offset), 0) != 0) return kMsgImportRead;
  s.readOffset = offset;
  return 0;
}

int ImportLineRead(FileHandleRec* file, uint16_t maxLength, uint16_t* pageBreak, uint16_t mode,
                   uint32_t* lineStart, uint16_t* length, char* dest) {
  TextImportStateRec& s = S();
  if (maxLength > kImportLineMax) maxLength = kImportLineMax;
  std::memset(dest, 0, size_t(maxLength) + 1);
  if (length != nullptr) *length = 0;
  if (pageBreak != nullptr) *pageBreak = 0;
  if (lineStart != nullptr) *lineStart = ImportFilePos();
  char* raw = s.rawLine;
  uint16_t n = 0;
  bool ended = false;   // a byte ended the line (it is not the file's end)
  while (!ended) {
    if (n >= maxLength) {
      // A line end right behind a full line belongs to it: a line of
      // exactly the longest length is one line, not one and an empty one.
      uint8_t next = 0;
      const int r = Peek(file, &next);
      if (r == kMsgImportRead) return r;
      if (r == 0 && (next == kReturn || next == kLineFeed)) {
        ++s.readPos;
        g_lineEnd = next;
      } else if (r == 0) {
        g_lineEnd = 0;
      }
      ended = true;
      break;
    }
    if (s.readPos >= s.readCount) {
      const int r = Refill(file);
      if (r == 1) break;
      if (r != 0) return r;
    }
    const uint8_t b = s.readBuffer[s.readPos++];
    const uint8_t remembered = g_lineEnd;
    g_lineEnd = 0;
    if (remembered != 0 && Partner(remembered, b)) continue;
    if (b >= 32) {
      raw[n++] = static_cast<char>(b);
      continue;
    }
    switch (b) {
      case 0:
        break;
      case kBackspace:
        if (n > 0) --n;
        break;
      case kTab:
        if (mode == kModeKeepTabs) {
          raw[n++] = static_cast<char>(kTab);
        } else {
          const uint16_t to = static_cast<uint16_t>((n / 8 + 1) * 8);
          if (to < maxLength)
            while (n < to) raw[n++] = ' ';
        }
        break;
      case kVerticalTab:
        ended = true;
        break;
      case kReturn:
      case kLineFeed:
        g_lineEnd = b;
        ended = true;
        break;
      case kFormFeed:
        if (n == 0) {
          if (pageBreak != nullptr) *pageBreak = 1;
          if (lineStart != nullptr) *lineStart = ImportFilePos();
        } else {
          --s.readPos;
        }
        ended = true;
        break;
      default:
        raw[n++] = ' ';
        break;
    }
  }
  raw[n] = 0;
  if (!ended && n == 0) return 1;
  uint16_t capacity = static_cast<uint16_t>(maxLength + 1);
  if (ImportTextFromCharset(raw, dest, &capacity) != 0) return kMsgImportConvert;
  if (length != nullptr) *length = static_cast<uint16_t>(StrCharCount(dest));
  return 0;
}
