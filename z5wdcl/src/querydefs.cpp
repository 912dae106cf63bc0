// Query definitions kept in a worksheet file's container (one value per
// query and an index of them) and in the query clip buffer: the record
// stream of a query written and read back. Records are packed little-endian
// and every one is checked whole before it is taken; a damaged stream is
// refused with 11325 (11323 in the clip buffer when it ends early).
#include <cstring>

#include "dcl.h"

namespace {

constexpr char kDefType[] = "DQA_DEFAULT_TYPE";
constexpr char kDefIndexProperty[] = "DQA_DEFAULT_PROPERTY";
constexpr uint16_t kBentoWrite = 0;
constexpr uint16_t kBentoRead = 1;
constexpr size_t kStage = 2048;
constexpr size_t kHead = 5;
constexpr size_t kIndexHead = 6;
constexpr size_t kIndexEntry = 26;
constexpr size_t kNameField = 20;
constexpr size_t kRangeNameField = 20;
constexpr size_t kRangeTextField = 53;
constexpr size_t kFileNameField = 81;
constexpr uint8_t kEmptyKind = 255;
constexpr uint16_t kOutputUse = 2;

enum DclDefRecordType : uint8_t {
  kDefQuery = 1,
  kDefTable = 2,
  kDefExternal = 3,
  kDefField = 4,
  kDefGridSize = 5,
  kDefGridCell = 6,
};
constexpr size_t kQueryBody = 41;
constexpr size_t kTableBody = 159;
constexpr size_t kFieldBody = 36;
constexpr size_t kGridSizeBody = 6;
constexpr size_t kGridCellBody = 19;

// The field's first position in the field array, kept in the word its
// record leaves free.
constexpr size_t kFieldFirstPosition = offsetof(DclFieldRec, reserved48);
// The table's use word: 0 it lies in the output table's file, 1 elsewhere.
constexpr size_t kTableUse = offsetof(DclTableRec, reserved);

template <class T>
T get(const void* record, size_t at) {
  T v{};
  std::memcpy(&v, static_cast<const uint8_t*>(record) + at, sizeof v);
  return v;
}
template <class T>
void set(void* record, size_t at, T v) {
  std::memcpy(static_cast<uint8_t*>(record) + at, &v, sizeof v);
}

// A text into a fixed field: cut to the field with its zero.
void putText(uint8_t* to, size_t field, const char* text, size_t textRoom) {
  if (text == nullptr) return;
  const size_t n = strnlen(text, textRoom < field - 1 ? textRoom : field - 1);
  std::memcpy(to, text, n);
}

// A text out of a fixed field of a record, always ended.
void getText(char* to, size_t room, const uint8_t* from, size_t field) {
  const size_t n = strnlen(reinterpret_cast<const char*>(from), field);
  const size_t m = n < room - 1 ? n : room - 1;
  std::memcpy(to, from, m);
  to[m] = '\0';
}

#pragma pack(push, 1)
struct ClipBuffer {
  uint32_t length;
  uint32_t capacity;
  uint8_t spare[4];
  uint8_t* data;
  uint16_t handle;
};
#pragma pack(pop)

// ---------------------------------------------------------------------------
// Writing.

class Sink {
 public:
  Sink(DclEngine* e, ClipBuffer* clip) : e_(e), clip_(clip) {}
  uint32_t length() const { return at_; }

  uint16_t append(uint8_t type, const void* body, size_t size) {
    if (kHead + size > kStage) return DclFail(e_, dclcode::kDefUnreadable);
    if (fill_ + kHead + size > kStage) {
      const uint16_t r = flush(false);
      if (r != 0) return r;
    }
    stage_[fill_] = type;
    set(stage_, fill_ + 1, static_cast<uint32_t>(size));
    std::memcpy(stage_ + fill_ + kHead, body, size);
    fill_ += kHead + size;
    return 0;
  }
  // Flushes when fewer than `room` bytes are free.
  uint16_t keep(size_t room) { return kStage - fill_ < room ? flush(false) : 0; }

  uint16_t flush(bool last) {
    if (clip_ == nullptr) {
      if (fill_ > 0) {
        const auto n = static_cast<uint32_t>(DclHost<hs::kBentoWriteValueData>(
            static_cast<const void*>(stage_), at_, static_cast<uint32_t>(fill_)));
        if (n != fill_) return DclFail(e_, dclcode::kDefUnreadable);
      }
    } else {
      if (at_ + fill_ > clip_->capacity && grow() != 0) return dclcode::kClipGrow;
      if (fill_ > 0)
        DclHost<hs::kHugeMemMove>(static_cast<void*>(clip_->data + at_), static_cast<const void*>(stage_),
                                  static_cast<uint32_t>(fill_));
      if (!last && grow() != 0) return dclcode::kClipGrow;
    }
    at_ += static_cast<uint32_t>(fill_);
    std::memset(stage_, 0, sizeof stage_);
    fill_ = 0;
    if (last && clip_ != nullptr) clip_->length = at_;
    return 0;
  }

 private:
  uint16_t grow() {
    const uint32_t size = clip_->capacity + static_cast<uint32_t>(kStage);
    auto* data = reinterpret_cast<uint8_t*>(
        static_cast<uintptr_t>(DclHost<hs::kExchangeBlockGrow>(clip_->handle, size)));
    if (data == nullptr) return DclFail(e_, dclcode::kClipGrow);
    clip_->data = data;
    clip_->capacity = size;
    return 0;
  }

  DclEngine* e_;
  ClipBuffer* clip_;
  uint8_t stage_[kStage] = {};
  size_t fill_ = 0;
  uint32_t at_ = 0;
};

uint16_t tablePosition(const DclQueryRec* q, const DclTableRec* table) {
  uint16_t i = 0;
  for (const DclTableRec* t = q->firstTable; t != nullptr; t = t->next, ++i)
    if (t == table) return i;
  return 0;
}

void tableBody(uint8_t* b, uint16_t index, uint8_t position, uint8_t use, const DclTableRec* t, bool output) {
  std::memset(b, 0, kTableBody);
  set(b, 0, index);
  b[2] = position;
  b[3] = use;
  if (t == nullptr) return;
  b[4] = static_cast<uint8_t>(t->rangeKind);
  if (!output && t->rangeKind != 6) putText(b + 5, kRangeNameField, t->correlation, sizeof t->correlation);
  putText(b + 25, kRangeTextField, t->tableText, sizeof t->tableText);
  if (!output) putText(b + 78, kFileNameField, t->fileName, sizeof t->fileName);
}

uint16_t fieldPosition(DclEngine* e, const DclQueryRec* q, uint32_t token, uint16_t* position) {
  const DclFieldRec* f = DclFieldOfToken(q, token);
  if (f == nullptr) return DclFail(e, dclcode::kGridBuild);
  *position = f->index;
  return 0;
}

uint16_t writeGrid(DclEngine* e, DclQueryRec* q, Sink& out, uint16_t index, uint32_t grid) {
  uint16_t first = 0, second = 0;
  if (DclGridSize(grid, &first, &second) != 0) return DclFail(e, dclcode::kGridBuild);
  uint8_t size[kGridSizeBody];
  set(size, 0, index);
  set(size, 2, second);
  set(size, 4, first);
  uint16_t r = out.append(kDefGridSize, size, sizeof size);
  if (r == 0) r = out.keep(kHead + kGridCellBody);
  uint8_t stored[kDclComputedCode];
  for (uint16_t i2 = 1; r == 0 && i2 <= second && i2 != 0; ++i2)
    for (uint16_t i1 = 1; r == 0 && i1 <= first && i1 != 0; ++i1) {
      uint8_t b[kGridCellBody + kDclRefText] = {};
      set(b, 0, index);
      set(b, 12, i2);
      set(b, 14, i1);
      bool present = false;
      if (DclGridPresent(grid, i1, i2, &present) != 0) return DclFail(e, dclcode::kGridBuild);
      if (!present) {
        b[4] = kEmptyKind;
        b[9] = kEmptyKind;
        r = out.append(kDefGridCell, b, kGridCellBody);
        continue;
      }
      CritCellStored c{};
      std::memset(stored, 0, sizeof stored);
      c.cell.second.data = stored;
      if (DclGridReadStored(grid, i1, i2, &c) != 0) return DclFail(e, dclcode::kGridBuild);
      const CritCell& cell = c.cell;
      if (cell.firstKind != kOperandField ||
          (cell.secondKind != kOperandField && cell.secondKind != kOperandCode && cell.secondKind != kOperandText))
        return DclFail(e, dclcode::kGridBuild);
      uint16_t position = 0;
      r = fieldPosition(e, q, cell.first.field, &position);
      if (r != 0) return r;
      set(b, 2, position);
      b[4] = cell.firstKind;
      set(b, 5, cell.firstWord);
      b[9] = cell.secondKind;
      std::memcpy(b + 16, cell.op, 2);
      size_t text = 0;
      if (cell.secondKind == kOperandField) {
        r = fieldPosition(e, q, cell.second.field, &position);
        if (r != 0) return r;
        set(b, 7, position);
      } else {
        char* t = reinterpret_cast<char*>(b + kGridCellBody);
        if (cell.secondKind == kOperandCode) {
          r = DclDecompileForStore(e, q, stored, t, kDclRefText);
          if (r != 0) return r;
        } else {
          getText(t, kDclRefText, stored, sizeof stored);
        }
        text = std::strlen(t) + 1;
      }
      set(b, 10, static_cast<uint16_t>(text));
      r = out.append(kDefGridCell, b, kGridCellBody + text);
    }
  return r;
}

bool gridUsed(uint32_t grid) {
  uint16_t first = 0, second = 0;
  return grid != 0 && DclGridSize(grid, &first, &second) == 0 && (first != 0 || second != 0);
}

size_t textSize(const char* text) { return text != nullptr ? std::strlen(text) + 1 : 0; }

}  // namespace

uint16_t DclWriteQueryValue(DclEngine* e, uint16_t index, uint32_t* length, void* clip) {
  if (index >= e->queryCount) return DclFail(e, dclcode::kNoQuery);
  DclQueryRec* q = e->queryTable[index];
  Sink out(e, static_cast<ClipBuffer*>(clip));
  q->criteriaBits = 0;
  if (gridUsed(q->criteria)) q->criteriaBits |= 1;
  if (gridUsed(q->joinCriteria)) q->criteriaBits |= 2;

  uint8_t b[kFieldBody + 3 * kDclRefText];
  std::memset(b, 0, kQueryBody);
  set(b, 0, index);
  putText(b + 2, kNameField, q->name, kDclRefText);
  set(b, 22, q->tableCount);
  set(b, 24, q->fieldCount);
  set(b, 26, q->shownCount);
  set(b, 28, (q->state & kQueryStateLimitOn) != 0 ? q->rowLimit : kDclRowLimit);
  b[30] = q->lastAction;
  set(b, 31, static_cast<uint16_t>(q->criteriaBits));
  const uint32_t flags = q->options | uint32_t{q->state} << 8 | uint32_t{get<uint16_t>(q->reserved16, 0)} << 16;
  set(b, 33, flags);
  set(b, 37, q->nameKey);
  uint16_t r = out.append(kDefQuery, b, kQueryBody);

  uint8_t position = 0;
  for (const DclTableRec* t = q->firstTable; r == 0 && t != nullptr; t = t->next, ++position) {
    tableBody(b, index, position, get<uint8_t>(t, kTableUse), t, false);
    r = out.append(kDefTable, b, kTableBody);
  }
  position = 0;
  for (const DclTableRec* t = q->firstTable; r == 0 && t != nullptr; t = t->next, ++position) {
    if (t->rangeKind != kTableKindOutside) continue;
    const char* texts[3] = {t->texts[0], t->texts[2], t->texts[1]};
    size_t at = 3;
    set(b, 0, index);
    b[2] = position;
    for (const char* text : texts) {
      const size_t n = textSize(text);
      if (at + (n == 0 ? 1 : n) > sizeof b) return DclFail(e, dclcode::kDefUnreadable);
      if (n == 0) b[at++] = 0;
      else std::memcpy(b + at, text, n);
      at += n;
    }
    r = out.append(kDefExternal, b, at);
  }
  if (r == 0) r = out.keep(kHead + kTableBody);
  if (r == 0) {
    tableBody(b, index, 0, kOutputUse, q->outputTable, true);
    r = out.append(kDefTable, b, kTableBody);
  }
  for (uint16_t i = 0; r == 0 && i < q->fieldCount; ++i) {
    const DclFieldRec* f = q->fieldArray[i];
    std::memset(b, 0, sizeof b);
    set(b, 0, index);
    b[2] = static_cast<uint8_t>(tablePosition(q, f->table));
    set(b, 3, get<uint16_t>(f, kFieldFirstPosition));
    set(b, 5, f->previewPosition);
    set(b, 7, f->column);
    b[9] = static_cast<uint8_t>(f->form);
    set(b, 10, f->sortPosition);
    b[12] = f->sortDirection;
    set(b, 13, f->word42);
    set(b, 19, f->status);
    if (f->work != nullptr) std::memcpy(b + 23, f->work, 8);
    b[31] = f->formatFlag;
    set(b, 32, f->nameKey);
    size_t at = kFieldBody;
    const char* texts[] = {f->name != nullptr ? f->name : "", f->alias, f->aggregate};
    for (const char* text : texts) {
      const size_t n = textSize(text);
      if (n > kDclRefText) return DclFail(e, dclcode::kDefUnreadable);
      if (n > 0) std::memcpy(b + at, text, n);
      at += n;
    }
    r = out.append(kDefField, b, at);
  }
  if (r == 0) r = out.keep(kHead + kGridSizeBody);
  if (r == 0 && (q->criteriaBits & 1) != 0) r = writeGrid(e, q, out, index, q->criteria);
  if (r == 0 && (q->criteriaBits & 2) != 0) r = writeGrid(e, q, out, index, q->joinCriteria);
  if (r == 0) r = out.flush(true);
  if (length != nullptr) *length = out.length();
  return r;
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

class Source {
 public:
  Source(DclEngine* e, const ClipBuffer* clip) : e_(e), clip_(clip) {}
  bool fromClip() const { return clip_ != nullptr; }

  // The group that follows needs at least `bytes` more.
  uint16_t need(size_t bytes) const {
    if (clip_ != nullptr && clip_->length - at_ < bytes) return DclFail(e_, dclcode::kClipShort);
    return 0;
  }
  // The next record, which must be of `type`; its body in the buffer.
  uint16_t next(uint8_t type, uint8_t* body, size_t* size) {
    uint8_t head[kHead];
    uint16_t r = read(head, kHead);
    if (r != 0) return r;
    const auto length = get<uint32_t>(head, 1);
    if (head[0] != type || length > kStage || length < 2) return DclFail(e_, dclcode::kDefUnreadable);
    r = read(body, length);
    *size = length;
    return r;
  }

 private:
  uint16_t read(uint8_t* to, uint32_t n) {
    if (clip_ != nullptr) {
      if (at_ > clip_->length || clip_->length - at_ < n) return DclFail(e_, dclcode::kClipShort);
      DclHost<hs::kHugeMemMove>(static_cast<void*>(to), static_cast<const void*>(clip_->data + at_), n);
    } else {
      const auto got = static_cast<uint32_t>(DclHost<hs::kBentoReadValueData>(static_cast<void*>(to), at_, n));
      if (got != n) return DclFail(e_, dclcode::kDefUnreadable);
    }
    at_ += n;
    return 0;
  }

  DclEngine* e_;
  const ClipBuffer* clip_;
  uint32_t at_ = 0;
};

// A text of a record's body from `at`: it must end within the body.
const char* bodyText(const uint8_t* body, size_t size, size_t* at) {
  if (*at >= size) return nullptr;
  const size_t n = strnlen(reinterpret_cast<const char*>(body + *at), size - *at);
  if (n == size - *at) return nullptr;
  const char* text = reinterpret_cast<const char*>(body + *at);
  *at += n + 1;
  return text;
}

DclTableRec* newTable(const uint8_t* b) {
  auto* t = static_cast<DclTableRec*>(DclAlloc(sizeof(DclTableRec)));
  if (t == nullptr) return nullptr;
  getText(t->correlation, sizeof t->correlation, b + 5, kRangeNameField);
  getText(t->tableText, sizeof t->tableText, b + 25, kRangeTextField);
  getText(t->fileName, sizeof t->fileName, b + 78, kFileNameField);
  t->rangeKind = b[4];
  t->fileId = -1;
  return t;
}

DclTableRec* tableAt(DclQueryRec* q, uint8_t position) {
  DclTableRec* t = q->firstTable;
  for (uint8_t i = 0; t != nullptr && i < position; ++i) t = t->next;
  return t;
}

uint16_t readGrid(DclEngine* e, DclQueryRec* q, Source& in, uint8_t* b, uint32_t* grid, bool* empty) {
  *grid = 0;
  size_t size = 0;
  uint16_t r = in.need(kHead + kGridSizeBody);
  if (r == 0) r = in.next(kDefGridSize, b, &size);
  if (r != 0) return r;
  if (size != kGridSizeBody) return DclFail(e, dclcode::kDefUnreadable);
  const auto second = get<uint16_t>(b, 2);
  const auto first = get<uint16_t>(b, 4);
  *empty = first == 0 && second == 0;
  if (*empty) return 0;
  // More cells than a grid can hold cannot be a stored grid.
  if (size_t{first} * second > 0xFFFF) return DclFail(e, dclcode::kDefUnreadable);
  r = in.need(kHead + kGridCellBody * (size_t{first} * second));
  if (r != 0) return r;
  // The library adds a column for each unit of the first count.
  uint32_t g = 0;
  r = DclGridCreate(second, first, &g);
  if (r != 0) return DclFail(e, r);
  uint8_t code[kDclComputedCode];
  for (size_t n = size_t{first} * second; r == 0 && n > 0; --n) {
    r = in.next(kDefGridCell, b, &size);
    if (r != 0) break;
    if (size < kGridCellBody) {
      r = DclFail(e, dclcode::kDefUnreadable);
      break;
    }
    if (b[4] == kEmptyKind && b[9] == kEmptyKind) continue;
    const auto i2 = get<uint16_t>(b, 12);
    const auto i1 = get<uint16_t>(b, 14);
    const auto textLength = get<uint16_t>(b, 10);
    CritCell cell{};
    cell.firstKind = b[4];
    cell.firstWord = get<uint16_t>(b, 5);
    std::memcpy(cell.op, b + 16, 2);
    cell.secondKind = b[9];
    const DclFieldRec* f1 = nullptr;
    const auto p1 = get<uint16_t>(b, 2);
    if (cell.firstKind == kOperandField && p1 < q->fieldCount) f1 = q->fieldArray[p1];
    if (f1 == nullptr || i1 == 0 || i1 > first || i2 == 0 || i2 > second) {
      r = DclFail(e, dclcode::kGridBuild);
      break;
    }
    cell.first.field = DclFieldToken(f1);
    if (cell.secondKind == kOperandField) {
      const auto p2 = get<uint16_t>(b, 7);
      if (p2 >= q->fieldCount) {
        r = DclFail(e, dclcode::kGridBuild);
        break;
      }
      cell.second.field = DclFieldToken(q->fieldArray[p2]);
    } else if (cell.secondKind == kOperandCode || cell.secondKind == kOperandText) {
      size_t at = kGridCellBody;
      const char* text = bodyText(b, size, &at);
      if (text == nullptr || textLength != at - kGridCellBody) {
        r = DclFail(e, dclcode::kDefUnreadable);
        break;
      }
      if (cell.secondKind == kOperandCode) {
        uint16_t length = 0;
        r = DclCompileWorker(e, q, text, code, &length);
        if (r != 0) break;
        cell.second.data = code;
        cell.secondWord = length;
      } else {
        cell.second.data = text;
        cell.secondWord = textLength;
      }
    } else {
      r = DclFail(e, dclcode::kGridBuild);
      break;
    }
    const uint16_t stored = DclGridStore(g, i1, i2, &cell);
    if (stored != 0) r = DclFail(e, stored);
  }
  if (r != 0) {
    DclCriteriaRelease(e, &g);
    return r;
  }
  *grid = g;
  return 0;
}

// Reads one query's records into a new query at the end of the table.
// *nameRefused when the stored name was already taken.
uint16_t readQuery(DclEngine* e, Source& in, bool fromFile, bool* nameRefused) {
  *nameRefused = false;
  uint8_t b[kStage];
  size_t size = 0;
  uint16_t r = in.need(kHead + kQueryBody);
  if (r == 0) r = in.next(kDefQuery, b, &size);
  if (r != 0) return r;
  if (size != kQueryBody) return DclFail(e, dclcode::kDefUnreadable);
  r = DclQueryNew(e);
  if (r != 0) return r;
  DclQueryRec* q = e->current;
  const uint16_t index = e->currentIndex;
  char name[kNameField];
  getText(name, sizeof name, b + 2, kNameField);
  r = DclQueryNameSet(e, q, name);
  if (r == dclcode::kDuplicateName) *nameRefused = true;
  else if (r != 0) return r;
  const auto tables = get<uint16_t>(b, 22);
  const auto fields = get<uint16_t>(b, 24);
  q->shownCount = get<uint16_t>(b, 26);
  q->rowLimit = get<uint16_t>(b, 28);
  q->lastAction = b[30];
  q->criteriaBits = static_cast<uint8_t>(get<uint16_t>(b, 31));
  const auto flags = get<uint32_t>(b, 33);
  q->options = static_cast<uint8_t>(flags);
  q->state = static_cast<uint8_t>(flags >> 8);
  set(q->reserved16, 0, static_cast<uint16_t>(flags >> 16));
  q->nameKey = get<uint32_t>(b, 37);

  r = in.need(kHead + kTableBody * size_t{tables});
  DclTableRec* last = nullptr;
  uint16_t externals = 0;
  for (uint16_t i = 0; r == 0 && i < tables; ++i) {
    r = in.next(kDefTable, b, &size);
    if (r != 0) break;
    if (size != kTableBody) return DclFail(e, dclcode::kDefUnreadable);
    DclTableRec* t = newTable(b);
    if (t == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    set(t, kTableUse, uint16_t{b[3]});
    if (last == nullptr) q->firstTable = t;
    else last->next = t;
    t->previous = last;
    last = t;
    q->tableCount = static_cast<uint16_t>(i + 1);
    if (t->rangeKind == kTableKindOutside) ++externals;
  }
  if (r == 0) r = in.need(kHead + 3 * size_t{externals});
  for (DclTableRec* t = q->firstTable; r == 0 && t != nullptr; t = t->next) {
    if (t->rangeKind != kTableKindOutside) continue;
    r = in.next(kDefExternal, b, &size);
    if (r != 0) break;
    size_t at = 3;
    const char* first = bodyText(b, size, &at);
    const char* third = bodyText(b, size, &at);
    const char* second = bodyText(b, size, &at);
    if (first == nullptr || second == nullptr || third == nullptr || tableAt(q, b[2]) != t)
      return DclFail(e, dclcode::kDefUnreadable);
    // Stored one by one: the record is packed and its slots may lie
    // unaligned.
    t->texts[0] = DclStrDup(first);
    t->texts[1] = DclStrDup(second);
    t->texts[2] = DclStrDup(third);
    if (t->texts[0] == nullptr || t->texts[1] == nullptr || t->texts[2] == nullptr)
      r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  if (r == 0) r = in.need(kHead + kTableBody);
  if (r == 0) r = in.next(kDefTable, b, &size);
  if (r != 0) return r;
  if (size != kTableBody) return DclFail(e, dclcode::kDefUnreadable);
  // A query kept without an output table comes back without one.
  if (b[4] != 0 || b[25] != 0) {
    DclTableRec* t = newTable(b);
    if (t == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    q->outputTable = t;
    if (fromFile) {
      r = DclFileQueryAdd(e, static_cast<int16_t>(DclHost<hs::kCurrentFile>()), index);
      if (r != 0) return r;
    }
  }

  r = in.need(kHead + kFieldBody * size_t{fields});
  for (uint16_t i = 0; r == 0 && i < fields; ++i) {
    r = in.next(kDefField, b, &size);
    if (r != 0) break;
    size_t at = kFieldBody;
    const char* fieldName = size >= kFieldBody ? bodyText(b, size, &at) : nullptr;
    const auto status = get<uint32_t>(b, 19);
    const char* alias = (status & kFieldAliased) != 0 ? bodyText(b, size, &at) : nullptr;
    const char* aggregate = (status & kFieldAggregated) != 0 ? bodyText(b, size, &at) : nullptr;
    if (fieldName == nullptr || ((status & kFieldAliased) != 0 && alias == nullptr) ||
        ((status & kFieldAggregated) != 0 && aggregate == nullptr) || (b[2] != 0 && tableAt(q, b[2]) == nullptr))
      return DclFail(e, dclcode::kDefUnreadable);
    DclFieldRec* f = nullptr;
    r = DclFieldAdd(e, q, tableAt(q, b[2]), fieldName, b[9], &f);
    if (r != 0) break;
    set(f, kFieldFirstPosition, get<uint16_t>(b, 3));
    f->previewPosition = get<uint16_t>(b, 5);
    f->column = get<uint16_t>(b, 7);
    f->tablePosition = b[2];
    f->sortPosition = get<uint16_t>(b, 10);
    f->sortDirection = b[12];
    f->word42 = get<uint16_t>(b, 13);
    f->status = status | kFieldShown;
    f->work = static_cast<uint8_t*>(DclAlloc(8));
    if (f->work == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    std::memcpy(f->work, b + 23, 8);
    f->formatFlag = b[31];
    f->nameKey = get<uint32_t>(b, 32);
    if (alias != nullptr && (f->alias = DclStrDup(alias)) == nullptr)
      r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    if (r == 0 && aggregate != nullptr && (f->aggregate = DclStrDup(aggregate)) == nullptr)
      r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  if (r != 0) return r;

  bool criteriaEmpty = false;
  if ((q->criteriaBits & 1) != 0) {
    uint32_t grid = 0;
    r = readGrid(e, q, in, b, &grid, &criteriaEmpty);
    if (r != 0) return r;
    q->criteria = grid;
  }
  if ((q->criteriaBits & 2) != 0) {
    uint32_t grid = 0;
    bool empty = false;
    r = readGrid(e, q, in, b, &grid, &empty);
    if (r != 0) return r;
    q->joinCriteria = grid;
  } else if (criteriaEmpty) {
    q->criteriaBits = 0;
  }
  return 0;
}

uint16_t entryName(const uint8_t* entry, char* name) {
  getText(name, kNameField, entry + 6, kNameField);
  return 0;
}

}  // namespace

uint16_t DclWriteQueryDefs(DclEngine* e) {
  const DclFileQueries* l = DclFileQueriesOf(e, static_cast<int16_t>(DclHost<hs::kCurrentFile>()));
  const uint16_t n = l != nullptr ? l->count : 0;
  auto* entries = static_cast<uint8_t*>(DclAlloc(n > 0 ? kIndexEntry * n : 1));
  if (entries == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  DclQueryRec* was = e->current;
  const uint16_t wasIndex = e->currentIndex;
  uint16_t r = 0;
  for (uint16_t i = 0; r == 0 && i < n; ++i) {
    const uint16_t index = l->indexes[i];
    if (index >= e->queryCount) continue;
    DclQueryRec* q = e->queryTable[index];
    e->current = q;
    e->currentIndex = index;
    const auto opened = static_cast<uint16_t>(
        DclHost<hs::kBentoOpenValue>(kDefType, q->name != nullptr ? q->name : "", kBentoWrite));
    if (opened != 0) {
      r = DclFail(e, opened);
      break;
    }
    uint32_t length = 0;
    r = DclWriteQueryValue(e, index, &length, nullptr);
    uint8_t* entry = entries + kIndexEntry * i;
    set(entry, 0, index);
    set(entry, 2, length);
    putText(entry + 6, kNameField, q->name, kDclRefText);
  }
  if (r == 0) {
    const auto opened = static_cast<uint16_t>(DclHost<hs::kBentoOpenValue>(kDefType, kDefIndexProperty, kBentoWrite));
    if (opened != 0) r = DclFail(e, opened);
  }
  if (r == 0) {
    // Through the staging buffer, in pieces at 0, 2048, ...
    uint8_t stage[kStage] = {};
    set(stage, 0, n);
    stage[4] = 4;
    stage[5] = 2;
    size_t fill = kIndexHead, done = 0;
    const size_t total = kIndexEntry * n;
    uint32_t at = 0;
    for (;;) {
      const size_t piece = total - done < kStage - fill ? total - done : kStage - fill;
      std::memcpy(stage + fill, entries + done, piece);
      fill += piece;
      done += piece;
      const auto written = static_cast<uint32_t>(
          DclHost<hs::kBentoWriteValueData>(static_cast<const void*>(stage), at, static_cast<uint32_t>(fill)));
      if (written != fill) {
        r = DclFail(e, dclcode::kDefUnreadable);
        break;
      }
      at += static_cast<uint32_t>(fill);
      fill = 0;
      if (done == total) break;
    }
  }
  if (r == 0) {
    e->current = was;
    e->currentIndex = wasIndex;
  }
  DclFree(entries);
  return r;
}

uint16_t DclReadQueryDefs(DclEngine* e) {
  if (DclHost<hs::kBentoOpenValue>(kDefType, kDefIndexProperty, kBentoRead) != 0) return 0;
  uint8_t head[kIndexHead];
  if (static_cast<uint32_t>(DclHost<hs::kBentoReadValueData>(static_cast<void*>(head), uint32_t{0},
                                                             static_cast<uint32_t>(kIndexHead))) != kIndexHead)
    return DclFail(e, dclcode::kDefUnreadable);
  const auto n = get<uint16_t>(head, 0);
  if (n == 0) return 0;
  const auto currentAfter = get<uint16_t>(head, 2);
  const uint32_t bytes = static_cast<uint32_t>(kIndexEntry) * n;
  auto* entries = static_cast<uint8_t*>(DclAlloc(bytes));
  if (entries == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  uint16_t r = 0;
  if (static_cast<uint32_t>(DclHost<hs::kBentoReadValueData>(static_cast<void*>(entries),
                                                             static_cast<uint32_t>(kIndexHead), bytes)) != bytes)
    r = DclFail(e, dclcode::kDefUnreadable);
  const uint16_t before = e->queryCount;
  for (uint16_t i = 0; r == 0 && i < n; ++i) {
    char name[kNameField];
    entryName(entries + kIndexEntry * i, name);
    if (DclHost<hs::kBentoOpenValue>(kDefType, static_cast<const char*>(name), kBentoRead) != 0) {
      r = DclFail(e, dclcode::kDefUnreadable);
      break;
    }
    Source in(e, nullptr);
    bool refused = false;
    r = readQuery(e, in, true, &refused);
  }
  DclFree(entries);
  if (r != 0) return r;
  const uint32_t now = uint32_t{before} + currentAfter;
  if (now < e->queryCount) {
    e->currentIndex = static_cast<uint16_t>(now);
    e->current = e->queryTable[now];
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Exports.

uint16_t DCLWRITEFILE(DclSession* s) {
  DCL_ENGINE(s);
  return DclFinishExport(s, DclWriteQueryDefs(e));
}

uint16_t DCLREADFILE(DclSession* s) {
  DCL_ENGINE(s);
  return DclFinishExport(s, DclReadQueryDefs(e));
}

uint16_t DCLCOPYQUERYTOCLIPBUFFER(DclSession* s, void* block) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  auto* clip = static_cast<ClipBuffer*>(block);
  if (clip == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kClipGrow));
  if (clip->capacity < kStage) {
    auto* data = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(
        DclHost<hs::kExchangeBlockGrow>(clip->handle, static_cast<uint32_t>(kStage))));
    if (data == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kClipGrow));
    clip->data = data;
    clip->capacity = static_cast<uint32_t>(kStage);
  }
  uint32_t length = 0;
  return DclFinishExport(s, DclWriteQueryValue(e, e->currentIndex, &length, clip));
}

uint16_t DCLPASTEQUERYFROMCLIPBUFFER(DclSession* s, void* block, uint32_t) {
  DCL_ENGINE(s);
  const auto* clip = static_cast<const ClipBuffer*>(block);
  if (clip == nullptr || clip->data == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kClipShort));
  Source in(e, clip);
  bool refused = false;
  uint16_t r = readQuery(e, in, false, &refused);
  if (r != 0) return DclFinishExport(s, r);
  DclQueryRec* q = e->current;
  q->options &= static_cast<uint8_t>(~(kQueryOptTableAdded | kQueryOptUpdateSource));
  const auto here = static_cast<int16_t>(DclHost<hs::kCurrentFile>());
  for (DclTableRec* t = q->firstTable; t != nullptr; t = t->next) {
    char current[kDclFileNameText] = {};
    DclHost<hs::kFileNameText>(here, uint16_t{1}, uint16_t{1}, static_cast<char*>(current),
                               static_cast<uint16_t>(sizeof current));
    current[sizeof current - 1] = '\0';
    if (t->fileName[0] != '\0' && DclSameName(t->fileName, current)) t->fileName[0] = '\0';
  }
  for (uint16_t i = 0; r == 0 && i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if ((f->status & kFieldComputed) != 0) r = DclFieldCompile(e, q, f);
  }
  if (r == 0 && refused) r = DclFail(e, dclcode::kDuplicateName);
  return DclFinishExport(s, r);
}
