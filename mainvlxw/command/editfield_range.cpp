// Range answers: the text a range prompt accepts, alone or as a list whose
// pieces become members 1, 2, ... of the node's argument name.
#include <cctype>
#include <cstring>

#include "argref.h"
#include "cmdstack.h"
#include "editfield.h"
#include "events.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "view.h"

namespace {

constexpr uint16_t kMsgRangeNone = 9305, kMsgNameUndefined = 9248, kMsgListNotRange = 9313,
                   kMsgListFiles = 9453, kMsgTooManyRanges = 9331;
constexpr int kMaxRanges = 255;
constexpr uint16_t kEventGoTo = 264;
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

}  // namespace

ParseItemRelease::~ParseItemRelease() {
  if (!item_ || item_ == corners_) return;
  // Temporary range items, the reference to a name of another file and the
  // placeholder of a name not yet defined are the parse's own; a name of
  // the file keeps its use (dropping it could end a name nothing else uses).
  const uint8_t kind = static_cast<uint8_t>(static_cast<const NameItemData*>(item_)->kind & kRefKindMask);
  if (kind == kRefFileRange || kind == kRefOtherFileRange || kind == kRefOtherFileName || kind == kRefUndefined)
    RefRetain(item_, 0);
}

namespace {

// One piece: 0 and the corners, its kind and file, or a message.
int ParsePiece(const char* text, RangeAnswer* out, uint8_t* kind, int16_t* file) {
  while (*text == ' ') ++text;
  if (*text == 0) return kMsgRangeNone;
  if (LooksLikeName(text)) {
    // A name: the range-name lookup must know it.
    char name[48] = {};
    size_t n = 0;
    while (text[n] && text[n] != ' ' && n < sizeof name - 1) name[n] = text[n], ++n;
    // In the file of the sheet the answer is read in.
    int16_t nameFile = FileBySheet(static_cast<int>(CellAddrSheet(CellPointerAddress())));
    if (nameFile < 0) nameFile = CurrentFile() >= 0 ? CurrentFile() : 0;
    NameItemData* found = nullptr;
    if (!RangeNameFind(name, nameFile, &found)) return kMsgNameUndefined;
  }
  RangeDesc d{};
  const char* cursor = text;
  void* item = nullptr;
  const int r = TextToValue(&d, &cursor, CellAddrSheet(CellPointerAddress()), &item, 0);
  // The answer keeps only the corners: what the parse made for itself goes
  // at once, whatever the answer.
  const ParseItemRelease release(item, &d);
  while (*cursor == ' ') ++cursor;
  if (r != 0 || *cursor != 0) return LooksLikeName(text) ? kMsgNameUndefined : kMsgRangeNone;
  *kind = item && item != &d ? static_cast<uint8_t>(static_cast<const NameItemData*>(item)->kind & kRefKindMask)
                             : static_cast<uint8_t>(kRefRangeName);
  if (*kind == kRefUndefined) return kMsgNameUndefined;  // the lookup knows no such name
  *file = g_refFileId;
  out->start = d.start;
  out->end = d.end;
  return 0;
}

}  // namespace

int RangeAnswerGoToTarget(const char* text, int16_t* file, int* sheet) {
  *file = -1;
  *sheet = -1;
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n == 0 || n > kMaxPiece) return 0;
  if (text[0] == '<' && text[1] == '<') {
    // A file part and nothing after it: an open file.
    PathObj path{};
    const char* cursor = text;
    if (RefTextFilePart(&path, &cursor) != 0) return 0;
    while (*cursor == ' ') ++cursor;
    int16_t id = -1;
    if (*cursor != 0 || !FileFindByPath(&path, &id) || id < 0) return 0;
    *file = id;
    return 1;
  }
  // Sheet letters and a colon: the sheet, read as the sheet of its first
  // cell.
  if (text[n - 1] != ':' || n < 2) return 0;
  for (size_t i = 0; i + 1 < n; ++i)
    if (!std::isalpha(static_cast<uint8_t>(text[i]))) return 0;
  char cell[8] = {};
  if (n + 2 >= sizeof cell) return 0;
  std::memcpy(cell, text, n);
  std::memcpy(cell + n, "A1", 2);
  RangeDesc d{};
  const char* cursor = cell;
  void* item = nullptr;
  const int r = TextToValue(&d, &cursor, CellAddrSheet(CellPointerAddress()), &item, 0);
  const ParseItemRelease release(item, &d);
  if (r != 0 || *cursor != 0 || d.start == 0xFFFFFFFFu) return 0;
  *sheet = static_cast<int>(CellAddrSheet(d.start));
  return 1;
}

int RangeAnswerGoTo(const char* text) {
  int16_t file = -1;
  int sheet = -1;
  if (!RangeAnswerGoToTarget(text, &file, &sheet)) return kMsgRangeNone;
  if (sheet >= 0) {
    RangeDesc whole{kRangeDescType, kRdBuilt, MakeCellAddr(0, static_cast<unsigned>(sheet), 0),
                    MakeCellAddr(255, static_cast<unsigned>(sheet), 8191)};
    return GoToRange(&whole, 0);
  }
  struct {
    int16_t file;
  } args{file};
  const int hook = RaiseEvent(kEventGoTo, &args);
  if (hook == 1) return 0;
  if (hook != 0) return hook;
  return RaiseEventAfter(kEventGoTo, FileGoTo(file), &args);
}

int RangeAnswerParse(const char* text, uint16_t flags, RangeAnswer* out) {
  if (text == nullptr) return kMsgRangeNone;
  if (flags & kRangeAnswerGoTo) {
    int16_t file = -1;
    int sheet = -1;
    if (RangeAnswerGoToTarget(text, &file, &sheet)) return kRangeAnswerGoesThere;
  }
  uint8_t kind = 0;
  int16_t file = 0;
  const int r = ParsePiece(text, out, &kind, &file);
  if (r) return r;
  return kind == kRefValueName ? kMsgRangeNone : 0;
}

int RangeListParse(uint16_t flags, const char* text, uint16_t node) {
  if (text == nullptr || *text == 0) return kMsgRangeNone;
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
    if (n > kMaxPiece) return kMsgRangeNone;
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
