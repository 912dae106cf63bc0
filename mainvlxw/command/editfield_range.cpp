// Range answers: the text a range prompt accepts, alone or as a list whose
// pieces become members 1, 2, ... of the node's argument name.
#include <cctype>
#include <cstring>

#include "cmdstack.h"
#include "editfield.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "view.h"

namespace {

constexpr uint16_t kMsgNotRange = 9305, kMsgNameUndefined = 9248, kMsgListNotRange = 9313,
                   kMsgListFiles = 9453, kMsgTooManyRanges = 9331;
constexpr int kMaxRanges = 255;
constexpr int kMaxPiece = 512;

bool LooksLikeName(const char* text) {
  if (!std::isalpha(static_cast<uint8_t>(text[0])) && text[0] != '_') return false;
  // A cell address (letters then digits) is not a name.
  const char* p = text;
  int letters = 0;
  while (std::isalpha(static_cast<uint8_t>(*p))) ++p, ++letters;
  const char* digits = p;
  while (std::isdigit(static_cast<uint8_t>(*p))) ++p;
  return !(letters <= 2 && p > digits && (*p == 0 || *p == '.'));
}

// One piece: 0 and the corners, its kind and file, or a message.
int ParsePiece(const char* text, RangeAnswer* out, uint8_t* kind, int16_t* file) {
  while (*text == ' ') ++text;
  if (*text == 0) return kMsgNotRange;
  if (LooksLikeName(text)) {
    // A name: the range-name lookup must know it.
    char name[48] = {};
    size_t n = 0;
    while (text[n] && text[n] != ' ' && n < sizeof name - 1) name[n] = text[n], ++n;
    NameItemData* found = nullptr;
    if (!RangeNameFind(name, 0, &found)) return kMsgNameUndefined;
  }
  RangeDesc d{};
  const char* cursor = text;
  void* item = nullptr;
  const int r = TextToValue(&d, &cursor, CellAddrSheet(CellPointerAddress()), &item, 0);
  while (*cursor == ' ') ++cursor;
  if (r != 0 || *cursor != 0) return LooksLikeName(text) ? kMsgNameUndefined : kMsgNotRange;
  *kind = item ? static_cast<const NameItemData*>(item)->kind : static_cast<uint8_t>(kRefRangeName);
  if (*kind == kRefUndefined) return kMsgNameUndefined;  // the lookup knows no such name
  *file = g_refFileId;
  out->start = d.start;
  out->end = d.end;
  return 0;
}

}  // namespace

int RangeAnswerParse(const char* text, uint16_t, RangeAnswer* out) {
  if (text == nullptr) return kMsgNotRange;
  uint8_t kind = 0;
  int16_t file = 0;
  const int r = ParsePiece(text, out, &kind, &file);
  if (r) return r;
  return kind == kRefValueName ? kMsgNotRange : 0;
}

int RangeListParse(uint16_t flags, const char* text, uint16_t node) {
  if (text == nullptr || *text == 0) return kMsgNotRange;
  const char* name = CmdArgBuffer(node);
  const bool store = name != nullptr;
  if (store) {
    const int released = CmdArgRelease(node);
    if (released) return released;
  }
  char piece[kMaxPiece + 1];
  int count = 0;
  int16_t firstFile = 0;
  const char* p = text;
  while (true) {
    const char* end = p;
    // A '.' separator never splits a '..' range, so only ',' and ';' split.
    while (*end && *end != ',' && *end != ';') ++end;
    const size_t n = static_cast<size_t>(end - p);
    if (n > kMaxPiece) return kMsgNotRange;
    std::memcpy(piece, p, n);
    piece[n] = 0;
    if (count == kMaxRanges) return kMsgTooManyRanges;  // nothing past the 255th
    RangeAnswer a{};
    uint8_t kind = 0;
    int16_t file = 0;
    const int r = ParsePiece(piece, &a, &kind, &file);
    if (r) return r;
    if ((flags & kRangeListRangesOnly) && kind == kRefValueName) return kMsgListNotRange;
    if (count == 0) firstFile = file;
    else if ((flags & kRangeListRangesOnly) && file != firstFile) return kMsgListFiles;
    ++count;
    if (store) {
      CmdArgValue v{kArgTagRange, 0, a.start, a.end, 0};
      const int stored = CmdArgStoreMember(node, count, &v);
      if (stored) return stored;
    }
    if (*end == 0) break;
    p = end + 1;
  }
  return 0;
}
