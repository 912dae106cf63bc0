// Range descriptors and the address reader.
#include <cstring>

#include "celladdr.h"
#include "intl.h"
#include "mbcs.h"
#include "rangedesc.h"
#include "refs_neighbours.h"

// Reads cell addresses and ranges from text into range descriptors and converts sheet numbers
// between global and file-relative form. A parse first sets the sheet context in file-scope
// variables, then reads one corner, and a second if dots follow. That context stays until the next
// parse, so RangeParseContext describes only the latest one, and a direct call of AddressPartParse
// works with whatever context was left behind.
uint8_t g_sheetNameSwitch = 1;

namespace {
// The context of one parse: the base of sheet letters, the file's last
// sheet and whether a sheet part lay beyond it.
int g_firstSheet = 0;
int g_lastSheet = 255;
bool g_outOfFile = false;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Clearing bit 0x20 folds case, so 'c' and 'C' both give 2; the result means something only after
// IsLetter.
int LetterValue(char c) { return (c & ~0x20) - 'A'; }
}  // namespace

RangeDesc* MakeRangeDesc(RangeDesc* d, CellAddr start, CellAddr end) {
  d->type = kRangeDescType;
  d->flags = kRdBuilt;
  d->start = start;
  d->end = end;
  return d;
}

// Works in place and returns the subtracted sheet: in a file starting at sheet 3, sheet 5 becomes
// 2.
int RangeToFileRelative(int16_t file, RangeDesc* d) {
  int first = FileFirstSheet(file);
  d->start = MakeCellAddr(CellAddrColumn(d->start), CellAddrSheet(d->start) - unsigned(first), CellAddrRow(d->start));
  d->end = MakeCellAddr(CellAddrColumn(d->end), CellAddrSheet(d->end) - unsigned(first), CellAddrRow(d->end));
  return first;
}

int FileSheetSpan(int16_t file, int* last) {
  int l = 0, first = 0;
  if (file >= 0) {
    first = FileSheetRun(file, &l);
  } else {
    first = ExtFileSheetSpan(file, &l);
    if (first < 0) first = l = 0;
  }
  if (last) *last = l;
  return first;
}

// Takes at most two letters. The cursor moves even when the value is too large and 0 is returned,
// which lets AddressPartParse tell that from no letters at all.
int ColumnLettersParse(const char** cursor, uint16_t* number) {
  const char* p = *cursor;
  if (!IsLetter(p[0])) return 0;
  unsigned v = unsigned(LetterValue(p[0]));
  ++p;
  if (IsLetter(p[0])) {
    // The added 26 skips the single letters: AA is 26, IV is 8*26+21+26 = 255, and IW, at 256, is
    // refused.
    v = v * 26 + unsigned(LetterValue(p[0])) + 26;
    ++p;
  }
  *cursor = p;
  *number = uint16_t(v);
  return v < 256 ? 1 : 0;
}

// Answers a zero-based row or -1. A failure may already have set kRelRow, and an out-of-range
// number also moves the cursor, so callers that may try another reading pass copies.
int RowNumberParse(const char** cursor, uint8_t* flags) {
  const char* p = *cursor;
  if (*p == '$') ++p;
  else *flags |= kRelRow;
  // A sign is no part of a row number.
  if (*p < '0' || *p > '9') return -1;
  int16_t v = 0;
  if (ParseSignedInt(&p, &v) != 0) return -1;
  *cursor = p;
  if (v < 1 || v > 8192) return -1;
  return v - 1;
}

// Reads one corner. Cursor, address and flags are written only on success, so after
// kParseNotAddress the caller still stands at the start of the part.
int AddressPartParse(int currentSheet, int16_t file, CellAddr* out, uint8_t* flags, const char** cursor) {
  const char* start = *cursor;
  const char* p = start;
  uint8_t f = (*p != '$') ? kRelSheet : 0;
  if (*p == '$') ++p;
  uint16_t letters = 0;
  int sheet = currentSheet;
  bool haveSheet = false;
  const char* afterLetters = p;
  if (ColumnLettersParse(&afterLetters, &letters) || afterLetters != p) {
    // Letters were read (possibly too large a value).
    bool valid = letters < 256;
    if (*afterLetters == ':') {
      if (!valid) return kParseNotAddress;
      sheet = g_firstSheet + letters;
      p = afterLetters + 1;
      haveSheet = true;
    } else if (valid) {
      const char* q = afterLetters;
      uint8_t g = f;
      int row = RowNumberParse(&q, &g);
      if (row >= 0) {
        // A leading '$' was first taken as the sheet's, but without a sheet part it belongs to the
        // column: "$A1" ends with row and sheet relative, "$A$1" with nothing relative.
        if (f & kRelSheet) g |= kRelColumn;        // the column had no '$'
        else if (g & kRelRow) g |= kRelSheet;      // only the column was absolute
        // So the sheet counts as relative unless both column and row are absolute.
        MbcsChar next = CharAt(q);
        // Text that runs on after the digits is no cell; it may be a sheet name that merely begins
        // like one, so control falls through to the name lookup.
        if (*q == '.' || IsNameDelimiter(next)) {
          *flags = g;
          *out = MakeCellAddr(letters, unsigned(sheet), unsigned(row));
          *cursor = q;
          return kParseCell;
        }
      }
    }
  }
  if (!haveSheet) {
    // A sheet name before ':'.
    if (file == -1 || file == -2 || !g_sheetNameSwitch) return kParseNotAddress;
    f &= kRelSheet;
    const char* q = start;
    if (*q == '$') ++q;
    const char* nameStart = q;
    while (*q != ':') {
      if (IsNameDelimiter(CharAt(q))) return kParseNotAddress;
      CharSkip(&q);
    }
    int n = int(q - nameStart);
    // The limit is in bytes and leaves room for the terminator in name[16].
    if (n < 1 || n > 15) return kParseNotAddress;
    char name[16];
    std::memcpy(name, nameStart, size_t(n));
    name[n] = 0;
    int found = SheetFindByName(file, name);
    if (found < 0) return kParseNotAddress;
    if (file < 0) found += g_firstSheet;
    sheet = found;
    p = q + 1;
  }
  // A sheet past the file's end is not refused here: the part is read on and ParseFrom reports it.
  // The cap at 255 keeps the number within the sheet range.
  if (sheet > g_lastSheet) {
    if (sheet > 255) sheet = 255;
    g_outOfFile = true;
  }
  if (*p == 0) {
    *flags = f;
    *out = MakeCellAddr(0, unsigned(sheet), 0);
    *cursor = p;
    return kParseSheetOnly;
  }
  if (*p == '$') ++p;
  else f |= kRelColumn;
  uint16_t col = 0;
  const char* q = p;
  if (!ColumnLettersParse(&q, &col)) return kParseNotAddress;
  int row = RowNumberParse(&q, &f);
  if (row < 0) return kParseNotAddress;
  *flags = f;
  *out = MakeCellAddr(col, unsigned(sheet), unsigned(row));
  *cursor = q;
  return kParseCell;
}

namespace {
// Sets the parse's context; answers the sheet a part without one names.
int ParseContextSet(int currentSheet, int16_t file) {
  int s = currentSheet;
  // Without a usable file, sheet letters count from 0 over all 256 sheets.
  if (s == -1 || file == -2 || (file < 0 && !ExtFileIdValid(file))) {
    g_firstSheet = 0;
    g_lastSheet = 255;
    s = 0;
  } else {
    g_firstSheet = FileSheetSpan(file, &g_lastSheet);
    if (file < 0) s = g_firstSheet;
  }
  // AddressPartParse only ever sets this flag, so each parse must clear it.
  g_outOfFile = false;
  return s;
}

int ParseFrom(const char** cursor, const char* p, bool bang, int s, RangeDesc* d, int16_t file);
}  // namespace

int RangeParse(const char** cursor, int currentSheet, RangeDesc* d, int16_t file) {
  const char* p = *cursor;
  const int s = ParseContextSet(currentSheet, file);
  const bool bang = *p == '!';
  if (bang) ++p;
  CellAddr a = 0;
  uint8_t f = 0;
  if (PlainCellRead(p, s, IntlArgSeparator(), &a, &f, cursor)) {
    d->type = kRangeDescType;
    d->start = d->end = a;
    // The single cell serves as both corners, so its three relative bits are repeated in bits 3 to
    // 5: 5 becomes 5 | 40 = 45. A leading '!' makes it count as a range.
    d->flags = uint8_t((f & 7) | ((f & 7) << 3) | kRdOrdered | (bang ? kRdTwoCorners : 0));
    return bang ? kParseRange : kParseCell;
  }
  return ParseFrom(cursor, p, bang, s, d, file);
}

int RangeParseGeneral(const char** cursor, int currentSheet, RangeDesc* d, int16_t file) {
  const char* p = *cursor;
  const int s = ParseContextSet(currentSheet, file);
  const bool bang = *p == '!';
  if (bang) ++p;
  return ParseFrom(cursor, p, bang, s, d, file);
}

void RangeParseContext(int* firstSheet, int* lastSheet, bool* outOfFile) {
  *firstSheet = g_firstSheet;
  *lastSheet = g_lastSheet;
  *outOfFile = g_outOfFile;
}

namespace {
int ParseFrom(const char** cursor, const char* p, bool bang, int s, RangeDesc* d, int16_t file) {
  d->type = kRangeDescType;
  uint8_t f1 = 0;
  CellAddr start = 0;
  int r = AddressPartParse(s, file, &start, &f1, &p);
  if (r != kParseCell) {
    d->flags = uint8_t(f1 | kRdOrdered);
    d->start = g_outOfFile ? 0xFFFFFFFFu : start;
    d->end = d->start;
    *cursor = p;
    return r;
  }
  // One dot separates corners unless '.' is also the argument separator; then "A1.B2" ends after
  // A1 and only "A1..B2" is a range.
  bool single = p[0] != '.' || (p[1] != '.' && IntlArgSeparator() == '.');
  if (single) {
    d->start = d->end = start;
    d->flags = uint8_t((f1 & 7) | ((f1 & 7) << 3) | kRdOrdered | (bang ? kRdTwoCorners : 0));
    *cursor = p;
    if (g_outOfFile) return kParseOutOfFile;
    return bang ? kParseRange : kParseCell;
  }
  while (*p == '.') ++p;
  if (*p == 0) {
    d->start = d->end = g_outOfFile ? 0xFFFFFFFFu : start;
    d->flags = uint8_t(f1 | kRdOrdered);
    *cursor = p;
    return kParseDotsOnly;
  }
  uint8_t f2 = 0;
  CellAddr end = 0;
  r = AddressPartParse(s, file, &end, &f2, &p);
  // The failed read left p just past the dots, so the caller gets the first cell and a cursor at
  // the text that did not parse.
  if (r != kParseCell) {
    d->start = start;
    d->end = start;
    d->flags = uint8_t(f1 | kRdOrdered);
    *cursor = p;
    return kParseBadEnd;
  }
  d->start = start;
  d->end = end;
  uint8_t flags = uint8_t((f1 & 7) | ((f2 & 7) << 3) | kRdTwoCorners);
  // Corners stay as typed and are not swapped: "B2..A1" merely lacks kRdOrdered, so users of the
  // descriptor must check it.
  if (CellAddrColumn(start) <= CellAddrColumn(end) && CellAddrRow(start) <= CellAddrRow(end) &&
      CellAddrSheet(start) <= CellAddrSheet(end))
    flags |= kRdOrdered;
  d->flags = flags;
  *cursor = p;
  return g_outOfFile ? kParseOutOfFile : kParseRange;
}

}  // namespace

int RangeTextIsRange(const char** cursor, RangeDesc* d) {
  const char* p = *cursor;
  // With no file given, sheet letters are accepted but sheet names are not. The cursor moves even
  // when the answer is 0.
  int r = RangeParse(&p, -1, d, -1);
  *cursor = p;
  return (r == kParseRange || r == kParseCell) && *p == 0 ? 1 : 0;
}

int CellTextIsAddress(const char* text) {
  const char* p = text;
  uint16_t col;
  if (!ColumnLettersParse(&p, &col)) return 0;
  uint8_t f = 0;
  if (RowNumberParse(&p, &f) < 0) return 0;
  return *p == 0 ? 1 : 0;
}
