// The separators between the items of a typed entry, and the absolute forms
// that F4 cycles a reference through.
#include "reftext.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "entryparse.h"
#include "keyboard.h"
#include "mbcs.h"

namespace {
// Decides which characters end an item of a typed entry and whether an entry starts as a value,
// and rewrites a reference in its next absolute form. ReferenceTextCycle parses one corner, or two
// joined by "..", into Corner records, picks the next set of '$' flags from the first corner and
// writes the text anew. Parsing only reads the caller's text, and each write goes through Put,
// which keeps the output within its size and terminated.
constexpr unsigned kColumns = 256, kRows = 8192, kSheets = 256;

}  // namespace

// A period is not a separator even when it is the argument separator, so decimals and ".." stay
// inside an item. '$' and ':' are absent from the list too, which keeps "$A:$B$5" in one piece.
bool EntryItemSeparator(char c) {
  if (c == 0) return true;
  if (static_cast<uint8_t>(c) == MbcsArgSeparator() && c != '.') return true;
  return std::strchr("+-*/^=<>&#(),;~ ", c) != nullptr;
}

// Empty text is not a value; only the first byte is looked at.
bool EntryTextIsValue(const char* text) {
  const uint8_t first = static_cast<uint8_t>(text[0]);
  return first != 0 && EntryStartsValue(first) && !IsLabelPrefix(first);
}

namespace {

// One corner of a reference: optional "<<file>>", optional sheet letters
// and ':', column letters and row digits, each part but the file with an
// optional '$'.
struct Corner {
  int fileLength = 0;   // the "<<...>>" part, copied as it stands
  bool hasSheet = false, sheetAbs = false, colAbs = false, rowAbs = false;
  char sheet[3] = {}, column[3] = {};
  unsigned row = 0;
};

// Copies one or two letters in upper case and moves p past them; a third letter fails, so `out`
// needs three bytes.
bool Letters(const char*& p, const char* end, char* out) {
  int n = 0;
  while (p < end && std::isalpha(static_cast<uint8_t>(*p))) {
    if (n == 2) return false;
    out[n++] = static_cast<char>(std::toupper(static_cast<uint8_t>(*p)));
    ++p;
  }
  out[n] = 0;
  return n > 0;
}

// Counts in base 26 without a zero digit: "A" is 1, "Z" 26, "AA" 27, and "IV" is 9 * 26 + 22 =
// 256, the last one allowed.
unsigned LettersValue(const char* letters) {
  unsigned v = 0;
  for (const char* q = letters; *q; ++q) v = v * 26 + static_cast<unsigned>(*q - 'A' + 1);
  return v;
}

bool CornerParse(const char* p, const char* end, Corner* c) {
  const char* start = p;
  if (end - p >= 2 && p[0] == '<' && p[1] == '<') {
    const char* close = p + 2;
    while (close + 1 < end && !(close[0] == '>' && close[1] == '>')) ++close;
    if (close + 1 >= end) return false;
    p = close + 2;
    c->fileLength = static_cast<int>(p - start);
  }
  // A sheet part is letters followed by ':'.
  const char* q = p;
  // Whether this '$' belongs to the sheet or the column is known only once the letters after it
  // are read and a ':' is found or not.
  bool dollar = q < end && *q == '$';
  if (dollar) ++q;
  char letters[3] = {};
  if (!Letters(q, end, letters)) return false;
  if (q < end && *q == ':') {
    c->hasSheet = true;
    c->sheetAbs = dollar;
    std::memcpy(c->sheet, letters, sizeof letters);
    if (LettersValue(c->sheet) > kSheets) return false;
    p = q + 1;
    dollar = p < end && *p == '$';
    if (dollar) ++p;
    if (!Letters(p, end, c->column)) return false;
  } else {
    std::memcpy(c->column, letters, sizeof letters);
    p = q;
  }
  c->colAbs = dollar;
  if (LettersValue(c->column) > kColumns) return false;
  c->rowAbs = p < end && *p == '$';
  if (c->rowAbs) ++p;
  if (p >= end || !std::isdigit(static_cast<uint8_t>(*p))) return false;
  while (p < end && std::isdigit(static_cast<uint8_t>(*p))) {
    c->row = c->row * 10 + static_cast<unsigned>(*p - '0');
    // Checking at each digit keeps a long run of digits from overflowing the row.
    if (c->row > kRows) return false;
    ++p;
  }
  // The corner must use up all of its text, and row 0 is refused.
  return p == end && c->row > 0;
}

// Appends `text` to out[*n]; false when it would not fit.
bool Put(char* out, int size, int* n, const char* text, int length) {
  // The >= keeps a byte for the closing zero: with size 5, at most four characters fit.
  if (*n + length >= size) return false;
  std::memcpy(out + *n, text, static_cast<size_t>(length));
  *n += length;
  out[*n] = 0;
  return true;
}

// `source` must point at the start of the corner's own text, because the file part is copied from
// there.
bool CornerWrite(const char* source, const Corner& c, char* out, int size, int* n) {
  const auto dollar = [&](bool on) { return !on || Put(out, size, n, "$", 1); };
  if (c.fileLength && !Put(out, size, n, source, c.fileLength)) return false;
  if (c.hasSheet && !(dollar(c.sheetAbs) && Put(out, size, n, c.sheet, static_cast<int>(std::strlen(c.sheet))) &&
                      Put(out, size, n, ":", 1)))
    return false;
  char row[8];
  const int rowLength = std::snprintf(row, sizeof row, "%u", c.row);
  return dollar(c.colAbs) && Put(out, size, n, c.column, static_cast<int>(std::strlen(c.column))) &&
         dollar(c.rowAbs) && Put(out, size, n, row, rowLength);
}

}  // namespace

int ReferenceTextCycle(const char* reference, int length, char* out, int size) {
  const char* end = reference + length;
  const char* dots = nullptr;
  for (const char* p = reference; p + 1 < end; ++p)
    if (p[0] == '.' && p[1] == '.') {
      dots = p;
      break;
    }
  Corner first, second;
  if (!CornerParse(reference, dots ? dots : end, &first)) return -1;
  if (dots && !CornerParse(dots + 2, end, &second)) return -1;
  // The cycle: relative, all absolute, the row absolute, the column
  // absolute, relative again; a range follows its first corner.
  bool colAbs, rowAbs, sheetAbs;
  // "A:B5" goes to "$A:$B$5", "A:B$5", "A:$B5" and back to "A:B5". The old '$' of the sheet has no
  // say in the choice.
  if (!first.colAbs && !first.rowAbs) colAbs = rowAbs = sheetAbs = true;
  else if (first.colAbs && first.rowAbs) colAbs = false, rowAbs = true, sheetAbs = false;
  else if (!first.colAbs && first.rowAbs) colAbs = true, rowAbs = false, sheetAbs = false;
  else colAbs = rowAbs = sheetAbs = false;
  int n = 0;
  // From here on a failure can leave part of the text in `out`, which is why ReferenceKeyFind
  // empties its replacement when the result is not positive.
  out[0] = 0;
  for (Corner* c : {&first, dots ? &second : nullptr}) {
    if (c == nullptr) break;
    // The second corner takes the same flags whatever it had: "A1..$B$2" becomes "$A$1..$B$2".
    c->colAbs = colAbs;
    c->rowAbs = rowAbs;
    c->sheetAbs = sheetAbs;
    const char* source = c == &first ? reference : dots + 2;
    if (c == &second && !Put(out, size, &n, "..", 2)) return -1;
    if (!CornerWrite(source, *c, out, size, &n)) return -1;
  }
  return n;
}
