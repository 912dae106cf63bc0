// Data parse. A data line is read as characters with their display columns;
// the format line, all single-byte symbols, is indexed by the same columns.
// A field's text is cut where the format line says, but a word that runs on
// past the field's width is kept whole as long as it stays inside the
// columns the field may extend into, so that ragged lines still split at
// their blanks.
#include "dataparse.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addinhost.h"
#include "argref.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nodeargs.h"
#include "rangedesc.h"
#include "recalc.h"
#include "ritext.h"
#include "slots.h"
#include "structcmds.h"
#include "valstack.h"
#include "view.h"

namespace {

constexpr unsigned kLastColumn = 255, kLastRow = 8191;
constexpr char kFormatPrefix = '|';
constexpr char kLabelPrefix = '\'';
constexpr char kStar = '*', kWidth = '>';
constexpr uint8_t kWideFirst = 0x10, kWideLast = 0x17;
// The date and time codes the entry reader reports, for the guessed letter.
constexpr uint16_t kFormatCodeMask = 0x7F;

CellAddr g_formatLineCell = kNoFormatLineCell;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The field letters, upper-cased, from their texts.
struct Letters {
  char value, label, date, time, skip;
  Letters() {
    auto first = [](uint16_t id, char fallback) {
      const char* t = TextById(id);
      return upper(t != nullptr && t[0] != '\0' ? t[0] : fallback);
    };
    value = first(kTextParseValue, 'V');
    label = first(kTextParseLabel, 'L');
    date = first(kTextParseDate, 'D');
    time = first(kTextParseTime, 'T');
    skip = first(kTextParseSkip, 'S');
  }
  bool symbol(char c) const {
    c = upper(c);
    return c == kStar || c == kWidth || c == value || c == label || c == date || c == time || c == skip;
  }
};

// A format line's text (after its prefix): one that starts with "::" or "|"
// is none.
bool isFormatLineText(const char* body) {
  return body[0] != kFormatPrefix && !(body[0] == ':' && body[1] == ':');
}

// A data line as characters: byte offset and display column of each, with
// one more entry for the line's end.
struct Line {
  const char* text = nullptr;
  std::vector<int> byte, col;
  int n = 0;

  explicit Line(const char* t) : text(t) {
    int b = 0, c = 0;
    const int length = int(std::strlen(t));
    while (b < length) {
      const uint8_t lead = uint8_t(t[b]);
      int len = CharByteLen(lead);
      if (len <= 0) len = 1;
      if (b + len > length) len = length - b;
      byte.push_back(b);
      col.push_back(c);
      const bool wide = lead >= kWideFirst && lead <= kWideLast && len >= 2 && uint8_t(t[b + 1]) != lead;
      c += wide ? 2 : 1;
      b += len;
    }
    byte.push_back(length);
    col.push_back(c);
    n = int(byte.size()) - 1;
  }
  bool blank(int i) const { return i < n && text[byte[size_t(i)]] == ' '; }
  int column(int i) const { return col[size_t(i)]; }
  // The first character at or after display column c (the end when none).
  int at(int c) const {
    int i = 0;
    while (i < n && col[size_t(i)] < c) ++i;
    return i;
  }
  // The end of the word that starts at i (the next blank or the end).
  int wordEnd(int i) const {
    while (i < n && !blank(i)) ++i;
    return i;
  }
  std::string slice(int from, int to) const {
    return std::string(text + byte[size_t(from)], size_t(byte[size_t(to)] - byte[size_t(from)]));
  }
};

enum class Kind { Label, Value, Date, Time, Skip };

struct Field {
  int letter = 0, widthEnd = 0, extendEnd = 0;  // L, E1, E2
  Kind kind = Kind::Label;
  char next = 0;  // the next field's first character, 0 at the line's end
};

Kind kindOf(char c, const Letters& l) {
  c = upper(c);
  if (c == l.value) return Kind::Value;
  if (c == l.date) return Kind::Date;
  if (c == l.time) return Kind::Time;
  if (c == l.skip) return Kind::Skip;
  return Kind::Label;  // the label letter, or ">" standing for one
}

// The next field of the format line from column p on; false when none.
bool fieldAt(const std::string& format, int p, const Letters& letters, Field* f) {
  const int length = int(format.size());
  int i = p;
  while (i < length && format[size_t(i)] == kStar) ++i;
  if (i >= length) return false;
  f->letter = i;
  f->kind = kindOf(format[size_t(i)], letters);
  ++i;
  while (i < length && format[size_t(i)] == kWidth) ++i;
  f->widthEnd = i;
  while (i < length && format[size_t(i)] == kStar) ++i;
  f->extendEnd = i;
  f->next = i < length ? upper(format[size_t(i)]) : 0;
  return true;
}

// One field's text from character p of the line: [*start, *end), p moved to
// its end. Answers whether more follows; *cut tells whether there is text.
bool cutField(const Line& line, const Field& f, const Letters& letters, int* p, int* start, int* end, bool* cut) {
  *cut = false;
  if (*p >= line.n) return false;
  if (f.kind == Kind::Skip) {
    *p = std::max(*p, line.at(f.widthEnd));
    return true;
  }
  const bool label = f.kind == Kind::Label;
  const bool hasNext = f.next != 0;
  int b = *p;
  while (b < line.n && line.blank(b)) ++b;
  if (b >= line.n) return false;
  *cut = true;
  *start = std::min(line.at(f.letter), b);
  bool more = true;
  int e;
  if (line.column(b) >= f.widthEnd) {
    e = line.at(f.widthEnd);
  } else if (label && hasNext && kindOf(f.next, letters) == Kind::Skip) {
    e = line.at(f.extendEnd);
  } else {
    e = line.wordEnd(b);
    if (line.column(e) <= f.letter) {
      e = line.n;
      more = false;
    } else {
      while (line.column(e) < f.widthEnd && e < line.n) e = line.wordEnd(e + 1);
      if (line.column(e) >= f.extendEnd && hasNext) {
        e = line.at(f.widthEnd);
      } else if (!label) {
        // the words read
      } else if (!hasNext) {
        e = line.n;
        more = false;
      } else {
        while (e < line.n) {
          const int next = line.wordEnd(e + 1);
          if (line.column(next) >= f.extendEnd) break;
          e = next;
        }
      }
    }
  }
  *end = std::max(e, *start);
  *p = std::max(*end, *p);
  return more;
}

void trimRight(std::string* s) {
  while (!s->empty() && s->back() == ' ') s->pop_back();
}

// A field's text into a cell by its kind: a number, date or time that the
// kind's reader takes whole, else a label.
int storeField(CellAddr cell, Kind kind, std::string text) {
  if (kind != Kind::Label) {
    size_t skip = 0;
    while (skip < text.size() && text[skip] == ' ') ++skip;
    text.erase(0, skip);
  }
  if (const int e = AttrBlockCheckProtected(cell, cell)) return e;
  if (kind != Kind::Label && !text.empty()) {
    const int depth = VsDepth();
    const int length = int(text.size());
    int used = 0;
    uint32_t code = kFormatCodeMask;
    uint16_t currency = 0;
    if (kind == Kind::Value) {
      used = TextToNumberFmt(text.c_str(), length, &code);
      currency = EntryCurrencyIndexGet();
      if (currency == kNoCurrencyIndex) currency = 0;
    } else {
      uint16_t word = 0;
      used = kind == Kind::Date ? DateTextRead(text.c_str(), &word) : TimeTextRead(text.c_str(), &word);
      code = word;
    }
    if (used == length && VsDepth() > depth && VsTopType() == kVsNumber) {
      if (const int e = CellPutStackNumber(cell)) return e;
      return AutoFormatOnEntry(cell, uint16_t(code & 0xFFFF), currency);
    }
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  }
  return CellPutLabel(cell, text.c_str(), kLabelPrefix);
}

int storeText(unsigned column, unsigned row, unsigned sheet, Kind kind, std::string text) {
  trimRight(&text);
  if (text.empty()) return 0;
  if (row > kLastRow || column > kLastColumn) return kMsgParseOffSheet;
  return storeField(MakeCellAddr(column, sheet, row), kind, std::move(text));
}

// One data line into output row `row` from `column` on; *moved tells
// whether the output column moved.
int parseLine(const char* data, const std::string& format, const Letters& letters, unsigned column, unsigned row,
              unsigned sheet, bool* moved) {
  const Line line(data);
  unsigned c = column;
  int p = 0;
  // Every step moves p on or ends; the bound only guards the walk.
  for (int steps = 0; steps <= line.n + int(format.size()) + 1; ++steps) {
    Field f;
    const int formatColumn = p < line.n ? line.column(p) : line.column(line.n);
    if (!fieldAt(format, formatColumn, letters, &f)) {
      if (p < line.n) {
        std::string rest = line.slice(p, line.n);
        trimRight(&rest);
        if (!rest.empty()) {
          if (const int e = storeText(c, row, sheet, Kind::Label, rest)) return e;
          ++c;
        }
      }
      break;
    }
    int start = 0, end = 0;
    bool cut = false;
    const bool more = cutField(line, f, letters, &p, &start, &end, &cut);
    if (cut)
      if (const int e = storeText(c, row, sheet, f.kind, line.slice(start, end))) return e;
    if (f.kind != Kind::Skip) ++c;
    if (!more) break;
  }
  *moved = c != column;
  return 0;
}

// The label text of a cell (its prefix first), or of a formula's string
// result (given the label prefix); false for any other cell.
bool cellText(CellAddr a, std::string* out) {
  if (const char* body = CellLabelBody(a)) {
    *out = body;
    return true;
  }
  if (CellContentClass(a) != 3) return false;
  CellPushValueAt(a);
  if ((VsTopType() & kVsMaskText) == 0) {
    VsDropOne();
    return false;
  }
  char* s = VsPopString();
  if (s == nullptr) return false;
  *out = std::string(1, kLabelPrefix) + s;
  MemFree(s, uint16_t(std::strlen(s) + 1));
  return true;
}

int insertRowAt(CellAddr cell) {
  RangeDesc d{};
  MakeRangeDesc(&d, cell, cell);
  return RowsInsert(&d, 0);
}

int setService(const void* input, const void* output, CellAddr cell, uint16_t run) {
  return DataParseSet(input, output, cell, run != 0);
}

}  // namespace

bool CellIsFormatLine(CellAddr cell) {
  std::string text;
  return cellText(cell, &text) && text[0] == kFormatPrefix && isFormatLineText(text.c_str() + 1);
}

int FormatLineValid(const char* text) {
  const Letters letters;
  for (const char* c = text; *c != '\0'; ++c)
    if (!letters.symbol(*c)) return kMsgParseBadFormatLine;
  return 0;
}

int DataParseRun() {
  const void* input = NodeArgGet(kDataParseInputName);
  if (input == nullptr) return kMsgParseNoInput;
  if (ArgSheetCount(input) > 1) return kMsgParseInputSheets;
  const void* output = NodeArgGet(kDataParseOutputName);
  if (output == nullptr) return kMsgParseNoOutput;
  RangeDesc out{};
  if (ArgToRange(output, &out, 0) != 0) return kMsgRangeExpected;
  if (ArgIsNotPlainRange(output)) return kMsgParseOutputNotPlain;
  RecalcNow(0);
  RangeDesc in{};
  if (ArgToRange(input, &in, 0) != 0) return kMsgParseInputUnreadable;

  const Letters letters;
  const unsigned c0 = CellAddrColumn(out.start), sheet = CellAddrSheet(out.start);
  unsigned row = CellAddrRow(out.start);
  bool haveFormat = false;
  std::string format;
  const unsigned s = CellAddrSheet(in.start);
  for (unsigned c = CellAddrColumn(in.start); c <= CellAddrColumn(in.end); ++c)
    for (unsigned r = CellAddrRow(in.start); r <= CellAddrRow(in.end); ++r) {
      std::string text;
      if (!cellText(MakeCellAddr(c, s, r), &text)) {
        if (!haveFormat) return kMsgParseNoFormatLine;
        continue;
      }
      const char* body = text.c_str() + 1;
      if (text[0] == kFormatPrefix && isFormatLineText(body)) {
        if (const int e = FormatLineValid(body)) return e;
        format.clear();
        for (const char* b = body; *b != '\0'; ++b) format.push_back(upper(*b));
        haveFormat = true;
        continue;
      }
      if (!haveFormat) return kMsgParseNoFormatLine;
      if (std::strlen(body) > size_t(kParseLineMax)) text.resize(size_t(kParseLineMax) + 1);
      bool moved = false;
      if (const int e = parseLine(text.c_str() + 1, format, letters, c0, row, sheet, &moved)) return e;
      if (moved) ++row;
    }
  return 0;
}

int DataParseCommand() { return EventHooked(kEventDataParse, nullptr, [] { return DataParseRun(); }); }

int DataParseSet(const void* input, const void* output, CellAddr formatLineCell, bool run) {
  if (input != nullptr)
    if (const int e = NodeArgStore(kDataParseInputName, input)) return e;
  if (output != nullptr)
    if (const int e = NodeArgStore(kDataParseOutputName, output)) return e;
  if (!run) return 0;
  if (formatLineCell != kNoFormatLineCell) {
    // The row goes in at the cell, which moves an input that starts there
    // down past its new format line; such an input starts at the line
    // again, one row longer, as the dialog's input does.
    RangeDesc in{};
    const bool startsThere = ArgToRange(NodeArgGet(kDataParseInputName), &in, 0) == 0 && in.start == formatLineCell;
    if (const int e = FormatLineCreateAt(formatLineCell)) return e;
    if (startsThere) {
      const unsigned last = std::min(CellAddrRow(in.end) + 1, kLastRow);
      in.end = MakeCellAddr(CellAddrColumn(in.end), CellAddrSheet(in.end), last);
      if (const int e = NodeArgStoreRange(kDataParseInputName, in)) return e;
    }
  }
  return DataParseCommand();
}

int DataParseGet(const void** input, const void** output) {
  if (input != nullptr) *input = NodeArgGet(kDataParseInputName);
  if (output != nullptr) *output = NodeArgGet(kDataParseOutputName);
  return 0;
}

int DataParseReset() {
  return EventHooked(kEventDataParseReset, nullptr, [] {
    if (const int e = NodeArgClear(kDataParseInputName)) return e;
    return NodeArgClear(kDataParseOutputName);
  });
}

void FormatLineGuess(const char* text, char* line) {
  const Line l(text);
  const Letters letters;
  const int width = std::min(l.column(l.n), kParseLineMax);
  std::string out(size_t(width), kStar);
  auto mark = [&](int from, int to, char letter) {
    const int c0 = l.column(from), c1 = std::min(l.column(to), width);
    if (c0 >= width) return;
    out[size_t(c0)] = letter;
    for (int c = c0 + 1; c < c1; ++c) out[size_t(c)] = kWidth;
  };
  int i = 0;
  while (i < l.n) {
    while (i < l.n && l.blank(i)) ++i;
    if (i >= l.n) break;
    const char* from = text + l.byte[size_t(i)];
    const int rest = int(std::strlen(from));
    const int depth = VsDepth();
    uint32_t code = kFormatCodeMask;
    const int used = TextToNumberFmt(from, rest, &code);
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
    int end = l.wordEnd(i);
    char letter = letters.label;
    if (used > 0 && (used == rest || from[used] == ' ')) {
      end = i;
      while (end < l.n && l.byte[size_t(end)] < l.byte[size_t(i)] + used) ++end;
      const uint16_t f = uint16_t(code & kFormatCodeMask);
      const bool date = (f >= 0x61 && f <= 0x64) || (f >= 0x72 && f <= 0x74) || f == 0x79 || f == 0x7A;
      const bool time = f == 0x77 || f == 0x78 || f == 0x7B || f == 0x7C;
      letter = date ? letters.date : time ? letters.time : letters.value;
    }
    mark(i, end, letter);
    i = end;
  }
  std::memcpy(line, out.data(), out.size());
  line[out.size()] = '\0';
}

int FormatLineGuessAt(CellAddr cell, char* line) {
  line[0] = '\0';
  const char* body = CellLabelBody(cell);
  if (body == nullptr || body[0] == '\0' || body[1] == '\0') return kMsgParseNoSample;
  FormatLineGuess(body + 1, line);
  return 0;
}

int FormatLineCreate(CellAddr cell) {
  char line[kParseLineMax + 1];
  if (const int e = FormatLineGuessAt(cell, line)) return e;
  if (const int e = insertRowAt(cell)) return e;
  if (const int e = CellPutLabel(cell, line, kFormatPrefix)) return e;
  g_formatLineCell = cell;
  return 0;
}

int FormatLineCreateAt(CellAddr cell) { return FormatLineCreate(cell); }

int ParseRangesSet(const char* inputText, const char* outputText, const char* formatText) {
  RangeDesc in{}, out{};
  const bool hasInput = inputText != nullptr && inputText[0] != '\0';
  if (hasInput)
    if (const int e = AddinTextToValue(inputText, CurrentSheet(), &in)) return e;
  if (outputText != nullptr && outputText[0] != '\0')
    if (const int e = AddinTextToValue(outputText, CurrentSheet(), &out)) return e;
  const bool hasFormat = formatText != nullptr && formatText[0] != '\0';
  if (hasInput && !hasFormat) return kMsgParseBadFormatLine;
  if (hasFormat && FormatLineValid(formatText) != 0) return kMsgParseBadFormatLine;
  if (hasInput) {
    if (!CellIsFormatLine(in.start)) {
      if (const int e = insertRowAt(in.start)) return e;
      if (CellAddrRow(in.end) < kLastRow) in.end = MakeCellAddr(CellAddrColumn(in.end), CellAddrSheet(in.end),
                                                               CellAddrRow(in.end) + 1);
    }
    if (const int e = CellPutLabel(in.start, formatText, kFormatPrefix)) return e;
    g_formatLineCell = in.start;
    if (const int e = NodeArgStoreRange(kDataParseInputName, in)) return e;
  }
  if (outputText != nullptr && outputText[0] != '\0')
    if (const int e = NodeArgStoreRange(kDataParseOutputName, out)) return e;
  return 0;
}

int FormatLineCellText(char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  std::string text;
  if (g_formatLineCell == kNoFormatLineCell || !cellText(g_formatLineCell, &text)) return 0;
  std::string body = text.substr(1);
  for (char& ch : body) ch = upper(ch);
  const int n = std::min(int(body.size()), size - 1);
  std::memcpy(out, body.data(), size_t(n));
  out[n] = '\0';
  return n;
}

void DataParseServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kDataParseSet, HostService<&setService>},
      {hs::kDataParseGet, HostService<&DataParseGet>},
      {hs::kFormatLineCreateAt, HostService<&FormatLineCreateAt>},
      {hs::kDataParseReset, HostService<&DataParseReset>},
  };
  HostServicesRegister(services);
}
