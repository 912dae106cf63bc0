// The current query as one line of SQL text, for the assistant to show or
// hand to a database. Names go out in the Windows character set; the
// condition is the caller's own text and goes out as it came.
#include <cstring>

#include "dcl.h"

namespace {

constexpr size_t kWorkText = 512;
constexpr size_t kTableText = 363;
const char kSeparator[] = ", ";
constexpr size_t kSeparatorLength = sizeof kSeparator - 1;

// A piece either goes in whole, with a terminating zero after it, or leaves the text as it was.
// With a size of 0 put fails before it touches buffer_, which may then be null.
class SqlText {
 public:
  SqlText(char* buffer, uint32_t size) : buffer_(buffer), size_(size) {}

  // Appends a piece when it fits with `reserve` more bytes (its separator)
  // and the terminating zero.
  bool put(const char* piece, size_t reserve = 0) {
    const size_t n = std::strlen(piece);
    if (length_ + n + reserve + 1 > size_) return false;
    std::memcpy(buffer_ + length_, piece, n);
    length_ += n;
    buffer_[length_] = '\0';
    return true;
  }
  // The reserve makes sure the separator fits once the piece does. With size 10 and 7 bytes used,
  // a one-letter item needs 7 + 1 + 2 + 1 = 11 bytes and is refused whole.
  bool item(const char* piece) { return put(piece, kSeparatorLength) && put(kSeparator); }
  // Takes back the separator after the last item of a list.
  void dropSeparator() {
    // After an empty list the text ends in the keyword put before it, so nothing is taken back.
    if (length_ >= kSeparatorLength && std::memcmp(buffer_ + length_ - kSeparatorLength, kSeparator,
                                                   kSeparatorLength) == 0) {
      length_ -= kSeparatorLength;
      buffer_[length_] = '\0';
    }
  }

 private:
  char* buffer_;
  uint32_t size_;
  size_t length_ = 0;
};

void toWindows(const char* text, char* out, size_t size) {
  // Leaves an empty string if the host writes nothing; the last byte is forced to zero in case the
  // text fills the room. size must be at least 1 and fit 16 bits.
  out[0] = '\0';
  DclHost<kHsTextMbcsToAnsi>(text, out, static_cast<uint16_t>(size));
  out[size - 1] = '\0';
}

bool excluded(const DclFieldRec* f) { return (f->status & (kFieldHidden | kFieldDeleteLater)) != 0; }

// The field's reference text in the Windows character set.
uint16_t reference(DclFieldRec* f, char* work, char* out) {
  const uint16_t r = DclFieldRefText(f, f->form, work, kWorkText);
  if (r != 0) return r;
  toWindows(work, out, kWorkText);
  return 0;
}

uint16_t generate(DclQueryRec* q, SqlText& sql, char* work, char* out, const char* condition) {
  constexpr uint16_t kSmall = kDclBufferSmall;
  if (!sql.put("SELECT ")) return kSmall;
  if ((q->options & kQueryOptUnique) != 0 && !sql.put("DISTINCT ")) return kSmall;
  bool grouped = false;
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if (excluded(f)) continue;
    const char* text = out;
    if ((f->status & kFieldAggregated) != 0) {
      toWindows(f->aggregate != nullptr ? f->aggregate : "", out, kWorkText);
      // The aggregate's first character is left out, whatever it is: =SUM(QTY) goes out as
      // SUM(QTY).
      if (out[0] != '\0') ++text;
      grouped = true;
    } else {
      const uint16_t r = reference(f, work, out);
      if (r != 0) return r;
    }
    if ((f->status & kFieldAliased) != 0) {
      // The item and its alias go in together or not at all.
      char alias[kWorkText];
      toWindows(f->alias != nullptr ? f->alias : "", alias, sizeof alias);
      const size_t n = std::strlen(text);
      // text may be out + 1 here, so source and target overlap and memcpy would not do.
      if (text != out) std::memmove(out, text, n + 1);
      // Item, blank, alias and terminating zero share the 512 bytes: an item of 500 with an alias
      // of 10 just fits, with one of 11 it does not.
      if (n + 1 + std::strlen(alias) + 1 > kWorkText) return kSmall;
      out[n] = ' ';
      std::memcpy(out + n + 1, alias, std::strlen(alias) + 1);
      text = out;
    }
    if (!sql.item(text)) return kSmall;
  }
  sql.dropSeparator();
  if (!sql.put(" FROM ")) return kSmall;
  for (const DclTableRec* t = q->firstTable; t != nullptr; t = t->next) {
    // One byte longer than kTableText and zeroed, so the name stays terminated even when 363 bytes
    // are copied without a zero.
    char name[kTableText + 1] = {};
    const bool byCorrelation = t->correlation[0] != '\0' && t->rangeKind != 4 && t->rangeKind != 6 &&
                               t->rangeKind != 8;
    if (byCorrelation) std::memcpy(name, t->correlation, sizeof t->correlation);
    else std::memcpy(name, t->tableText, sizeof t->tableText);
    char converted[kTableText] = {};
    toWindows(name, converted, sizeof converted);
    if (!sql.item(converted)) return kSmall;
  }
  sql.dropSeparator();
  if (condition != nullptr && condition[0] != '\0') {
    if (!sql.put(" WHERE ") || !sql.put(condition)) return kSmall;
  }
  if (grouped) {
    if (!sql.put(" GROUP BY ")) return kSmall;
    for (uint16_t i = 0; i < q->fieldCount; ++i) {
      DclFieldRec* f = q->fieldArray[i];
      if (excluded(f) || (f->status & kFieldAggregated) != 0) continue;
      const uint16_t r = reference(f, work, out);
      if (r != 0) return r;
      if (!sql.item(out)) return kSmall;
    }
    sql.dropSeparator();
  }
  return 0;
}

// The sort keys by position; a position no field holds is passed over.
uint16_t orderBy(DclQueryRec* q, SqlText& sql, char* work, char* out) {
  const size_t entries = size_t{q->fieldCount} + 1;
  // Slot p holds the field's index plus one, so 0 can mean no field; slot 0 counts the keys. Slots
  // are read without being set first, so this depends on DclAlloc giving zeroed memory. Sort
  // positions 2, 0, 1 give {2, 3, 1, 0}: the third field sorts first, then the first. Of two
  // fields with one position the later wins.
  auto* byPosition = static_cast<uint16_t*>(DclAlloc(entries * sizeof(uint16_t)));
  if (byPosition == nullptr) return dclcode::kOutOfMemory;
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    const uint16_t p = q->fieldArray[i]->sortPosition;
    if (p == 0 || p > q->fieldCount) continue;
    ++byPosition[0];
    byPosition[p] = static_cast<uint16_t>(i + 1);
  }
  uint16_t r = 0;
  if (byPosition[0] != 0) {
    if (!sql.put(" ORDER BY ")) r = kDclBufferSmall;
    for (size_t p = 1; r == 0 && p < entries; ++p) {
      if (byPosition[p] == 0) continue;
      DclFieldRec* f = q->fieldArray[byPosition[p] - 1];
      r = reference(f, work, out);
      // Leaves by break, not return, so that byPosition is freed below.
      if (r != 0) break;
      const char* direction = f->sortDirection == 'A' ? " ASC" : " DESC";
      // The reserve covers direction and separator, so a key goes in whole or not at all.
      if (!sql.put(out, std::strlen(direction) + kSeparatorLength) || !sql.put(direction) || !sql.put(kSeparator))
        r = kDclBufferSmall;
    }
    if (r == 0) sql.dropSeparator();
  }
  DclFree(byPosition);
  return r;
}

}  // namespace

uint16_t DCLGENERATEACTIVEQUERYSQL(DclSession* s, char* buffer, uint32_t size, const char* condition) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  // A null buffer counts as size 0, so the first put fails and the caller gets the
  // buffer-too-small result.
  if (buffer == nullptr) size = 0;
  if (size > 0) buffer[0] = '\0';
  auto* work = static_cast<char*>(DclAlloc(kWorkText));
  auto* out = static_cast<char*>(DclAlloc(kWorkText));
  if (work == nullptr || out == nullptr) {
    r = dclcode::kOutOfMemory;
  } else {
    SqlText sql(buffer, size);
    r = generate(q, sql, work, out, condition);
    if (r == 0) r = orderBy(q, sql, work, out);
  }
  DclFree(work);
  DclFree(out);
  if (r != 0) DclEngineSetError(e, r);
  return DclFinishExport(s, r);
}
