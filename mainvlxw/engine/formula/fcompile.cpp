// The formula compiler: an operator-precedence parser with explicit stacks
// that writes postfix code in one pass.
#include <cstring>

#include "addinentry.h"
#include "arith.h"
#include "celladdr.h"
#include "entryparse.h"
#include "fcode.h"
#include "formula.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "pool.h"
#include "rangedesc.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"

uint8_t g_formulaCompileFlags = 0;

namespace {

constexpr uint16_t kTokOpen = 15, kTokClose = 16, kTokSep = 17, kTokStart = 18, kTokEnd = 19, kTokSemi = 20;
constexpr uint16_t kTokAnd = 11;  // then 12 or, 13 not
constexpr uint16_t kOperandValue = 254, kOperandRange = 255;
constexpr int kStackMax = 50;
constexpr int kAddinMax = 24;
constexpr int kPackedIntegerMax = 16383;

bool IsOperand(uint16_t e) { return e == kOperandValue || e == kOperandRange; }
bool IsOperatorToken(uint16_t e) { return e <= 14; }
bool IsFunction(uint16_t e) {
  unsigned lo = e & 0xFF;
  return lo >= 31 && lo <= 214;
}
unsigned FnCode(uint16_t e) { return e & 0xFF; }
unsigned FnArgs(uint16_t e) { return e >> 8; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

struct PendingAddin {
  uint16_t length;
  uint8_t* copy;
  uint16_t minArgs;
};

class Compiler {
 public:
  // The punctuation is read once: a compile asks for it at nearly every
  // character and nothing changes it meanwhile.
  Compiler(const char* text, CellAddr home, uint8_t* out)
      : text_(text), pos_(text), home_(home), out_(out), separator_(IntlArgSeparator()), point_(IntlDecimalPoint()) {}

  int Run(uint16_t* bytesRead, uint16_t* codeLength, int rangeCheck);

 private:
  bool Plain();

 private:
  // Output.
  void Element(const uint8_t* bytes, int n) {
    if (used_ + n >= kFormulaCodeMax - kFormulaCodeReserve) FormulaFail(kMsgFormulaTooLong);
    std::memcpy(out_ + used_, bytes, size_t(n));
    used_ += n;
  }
  void Byte(uint8_t b) { Element(&b, 1); }
  void PackedInteger(unsigned v) {
    uint8_t e[3] = {kFcPacked, 0, 0};
    CodePutWord(e + 1, uint16_t(v << 1));
    Element(e, 3);
  }

  // Parse stack.
  void Push(uint16_t e) {
    if (count_ + 1 >= kStackMax) FormulaFail(kMsgFormulaTooLong);
    stack_[count_++] = e;
  }
  uint16_t At(int fromTop) const { return stack_[count_ - 1 - fromTop]; }
  void PushExtended(uint16_t code) {
    if (extCount_ + 1 >= kStackMax) FormulaFail(kMsgFormulaTooLong);
    ext_[extCount_++] = code;
  }

  void ReadOperands();
  void ReadText();
  bool TryReference();
  bool MayBeSheetName() const;
  void ReadNumber();
  void ReadFunction();
  int ReadOperator();
  void ReadNameText();
  bool InRangePosition() const;
  void EmitCell(CellAddr a, uint8_t relFlags);
  void EmitRange(void* record);
  int Reduce();
  bool TooMany(uint16_t entry) const;
  void WriteCall(uint16_t entry, unsigned n);
  unsigned RealCode(uint16_t entry) const {
    unsigned c = FnCode(entry);
    return (c == kFcExtended && extCount_ > 0) ? ext_[extCount_ - 1] : c;
  }
  bool Delimiter(uint8_t c) const { return NameDelimiterFixed(c) || c == separator_; }
  void FreeAddins() {
    for (int i = 0; i < addinCount_; ++i) MemFree(addins_[i].copy, addins_[i].length);
    addinCount_ = 0;
  }

  const char* text_;
  const char* pos_;
  CellAddr home_;
  uint8_t* out_;
  const uint8_t separator_;
  const uint8_t point_;
  int used_ = 0;
  // Read only below their counts, so left unset: a compile is short and
  // these would otherwise be cleared each time.
  uint16_t stack_[kStackMax];
  int count_ = 0;
  uint16_t ext_[kStackMax];
  int extCount_ = 0;
  PendingAddin addins_[kAddinMax];
  int addinCount_ = 0;
};

void Compiler::ReadOperands() {
  for (int items = 0; items < kStackMax; ++items) {
    while (*pos_ == ' ') ++pos_;
    char c = Upper(*pos_);
    if (c == 0) {
      Push(kTokEnd);
      return;
    }
    if (c == '"') {
      ReadText();
      Push(kOperandValue);
      continue;
    }
    if ((c >= '0' && c <= '9') || uint8_t(c) == point_) {
      if (!MayBeSheetName() || !TryReference()) ReadNumber();
      continue;
    }
    if (c == '@') {
      ReadFunction();
      return;
    }
    if (pos_[0] == '<' && pos_[1] == '<') {
      ReadNameText();
      continue;
    }
    int tok = ReadOperator();
    if (tok >= 0) {
      Push(uint16_t(tok));
      return;
    }
    if (TryReference()) continue;
    ReadNameText();
  }
}

void Compiler::ReadText() {
  uint8_t buf[kFormulaCodeMax + 2];
  int n = 0;
  buf[n++] = kFcText;
  const char* p = pos_ + 1;
  bool closed = false;
  while (*p) {
    if (*p == '"') {
      if (p[1] == '"') {
        p += 2;
        if (n < kFormulaCodeMax) buf[n++] = '"';
        continue;
      }
      ++p;
      closed = true;
      break;
    }
    if (n < kFormulaCodeMax) buf[n++] = uint8_t(*p);
    ++p;
  }
  buf[n++] = 0;
  pos_ = p;
  Element(buf, n);
  if (!closed) FormulaFail(-1);
}

bool Compiler::InRangePosition() const {
  if (count_ < 2 || At(0) != kTokOpen || !IsFunction(At(1))) return false;
  uint16_t f = At(1);
  unsigned code = RealCode(f);
  uint8_t info = OpcodeInfoOf(code);
  if (!(info & kInfoLastIsRange)) return false;
  return FnArgs(f) + 1 == unsigned(info & kInfoCountMask);
}

void Compiler::EmitCell(CellAddr a, uint8_t relFlags) {
  CellAddr withFlags = a & ~kRefRelMask;
  if (relFlags & 1) withFlags |= kRefRelColumn;
  if (relFlags & 2) withFlags |= kRefRelRow;
  if (relFlags & 4) withFlags |= kRefRelSheet;
  uint8_t e[5] = {kFcCell};
  CodePutLong(e + 1, withFlags);
  Element(e, 5);
  Push(kOperandValue);
}

void Compiler::EmitRange(void* record) {
  uint8_t e[5] = {kFcRange};
  CodePutLong(e + 1, PoolFarOf(record));
  try {
    Element(e, 5);
  } catch (...) {
    RefRecordRelease(int(CellAddrSheet(home_)), record);
    throw;
  }
  Push(kOperandRange);
}

// Text starting with a digit is a reference only through a sheet name,
// which reaches a ':' before any name delimiter. Plain characters are
// walked here as the address reader walks them; anything wider is left to
// the reader itself.
bool Compiler::MayBeSheetName() const {
  if (!g_sheetNameSwitch) return false;
  for (const char* q = pos_;; ++q) {
    const uint8_t b = uint8_t(*q);
    if (b == ':' || b >= 0x80) return true;
    if (Delimiter(b)) return false;
  }
}

bool Compiler::TryReference() {
  const char* p = pos_;
  RangeDesc d{};
  int r = RangeParse(&p, int(CellAddrSheet(home_)), &d, 0);
  if (r == 4) FormulaFail(-1);
  if ((r != 0 && r != 1) || !(Delimiter(uint8_t(*p)) || *p == ' ')) return false;
  pos_ = p;
  if (r == 1 && !InRangePosition()) {
    EmitCell(d.start, d.flags & 7);
    return true;
  }
  void* record = RangeRecordGet(&d, 0, int(CellAddrSheet(home_)), 0);
  if (!record) FormulaFail(kMsgNoMemory);
  EmitRange(record);
  return true;
}

void Compiler::ReadNumber() {
  // The entry parser's plain number reader: at most two exponent digits and
  // a decimal exponent it can hold, so no constant is infinite or denormal;
  // what it leaves (a third exponent digit) fails as syntax there.
  long double v = 0;
  // A few digits before a character no number holds (the reader's stop)
  // are the integer they spell: the reader answers exactly that.
  int used = 0;
  unsigned digits = 0;
  while (used < 9 && pos_[used] >= '0' && pos_[used] <= '9') digits = digits * 10 + unsigned(pos_[used++] - '0');
  const uint8_t after = uint8_t(pos_[used]);
  const uint8_t point = point_;
  const bool integer = used > 0 && used < 9 && point != 0 && after < 0x80 && !(after >= '0' && after <= '9') &&
                       after != 'E' && after != 'e' && after != '%' && after != point;
  if (integer) {
    v = static_cast<long double>(digits);
  } else {
    used = ParseNumberTextTo(int(std::strlen(pos_)), pos_, &v);
  }
  if (used <= 0) FormulaFail(-1);
  pos_ += used;
  // A small whole constant, the common case, has the packed integer form,
  // which decodes to itself; the rest go through the general encoder.
  uint16_t w = 0;
  bool packed;
  if (integer && digits >= 1 && digits <= unsigned(kPackedIntegerMax)) {
    w = uint16_t(digits << 1);
    packed = true;
  } else if (v >= 1 && v <= kPackedIntegerMax && v == static_cast<long double>(static_cast<int>(v))) {
    w = uint16_t(static_cast<unsigned>(v) << 1);
    packed = true;
  } else {
    w = EncodePackedNumber(v);
    packed = w != 0 && DecodePackedNumber(w) == v;
  }
  if (packed) {
    uint8_t e[3] = {kFcPacked};
    CodePutWord(e + 1, w);
    Element(e, 3);
  } else {
    uint8_t e[11] = {kFcNumber};
    CodePutReal(e + 1, v);
    Element(e, 11);
  }
  Push(kOperandValue);
}

void Compiler::ReadFunction() {
  ++pos_;
  if (!(pos_[0] == '<' && pos_[1] == '<')) {
    const char* start = pos_;
    const char* p = pos_;
    while (*p && *p != ' ' && !Delimiter(uint8_t(*p))) ++p;
    int length = int(p - start);
    unsigned code = AtFunctionByName(start, length);
    if (code != 0) {
      uint8_t info = OpcodeInfoOf(code);
      g_formulaCompileFlags |= info & (kInfoIntl | kInfoVolatile);
      OpcodeInfo[code - 31] |= kInfoUsed;
      pos_ = p;
      if (code < kFcExtended || code == kFcLastByteFunction) {
        Push(uint16_t(code));
      } else {
        PushExtended(uint16_t(code));
        Push(kFcExtended);
      }
      return;
    }
  }
  // Add-in @functions: the add-in host gives the written form to keep in
  // the code, and the count of required arguments.
  const char* cursor = pos_;
  uint8_t flags = 0;
  uint16_t count = 0;
  char* text = nullptr;
  const int length = AddinFunctionNameText(&cursor, &flags, &count, &text);
  if (length <= 0 || text == nullptr) FormulaFail(-1);
  if (addinCount_ >= kAddinMax) {
    MemFree(text, uint16_t(length));
    FormulaFail(kMsgFormulaTooLong);
  }
  addins_[addinCount_++] = PendingAddin{uint16_t(length), reinterpret_cast<uint8_t*>(text), count};
  g_formulaCompileFlags |= flags & (kInfoIntl | kInfoVolatile);
  pos_ = cursor;
  Push(kFcAddin);
}

int Compiler::ReadOperator() {
  char c = *pos_;
  if (c == '#') {
    static const uint16_t kTexts[3] = {5132, 5133, 5134};
    for (int i = 0; i < 3; ++i) {
      const char* t = TextById(kTexts[i]);
      if (!t || !*t) continue;
      const char* rest = t + 1;
      size_t n = std::strlen(rest);
      size_t k = 0;
      while (k < n && pos_[1 + k] && Upper(pos_[1 + k]) == Upper(rest[k])) ++k;
      if (n > 0 && k == n) {
        pos_ += 1 + n;
        return kTokAnd + i;
      }
    }
    return -1;
  }
  const uint8_t sep = separator_;
  if (c == ',' && sep != ',') return -1;
  int tok = -1;
  switch (c) {
    case '-': tok = 1; break;
    case '+': tok = 0; break;
    case '*': tok = 2; break;
    case '/': tok = 3; break;
    case '^': tok = 4; break;
    case '=': tok = 5; break;
    case '&': tok = 14; break;
    case '(': tok = kTokOpen; break;
    case ')': tok = kTokClose; break;
    case ';': tok = kTokSemi; break;
    case ',': tok = kTokSep; break;
    case '<':
      if (pos_[1] == '=') { pos_ += 2; return 7; }
      if (pos_[1] == '>') { pos_ += 2; return 6; }
      tok = 9;
      break;
    case '>':
      if (pos_[1] == '=') { pos_ += 2; return 8; }
      if (pos_[1] == '>') { pos_ += 2; return 10; }
      tok = 10;
      break;
    default:
      if (c != 0 && uint8_t(c) == sep) tok = kTokSep;
      break;
  }
  if (tok >= 0) ++pos_;
  return tok;
}

void Compiler::ReadNameText() {
  void* record = nullptr;
  const char* p = pos_;
  int r = RefTextParseAt(&p, int(CellAddrSheet(home_)), &record, 3);
  if (r == kMsgNotARange) FormulaFail(-1);
  if (r > 0) FormulaFail(r);
  pos_ = p;
  if (r == 0) {
    EmitRange(record);
    return;
  }
  // One cell: its address and flags, or a range in a range position.
  RangeDesc d{};
  bool corners = RefRecordCorners(record, &d);
  if (record) RefRecordRelease(int(CellAddrSheet(home_)), record);
  if (!corners) FormulaFail(-1);
  if (!InRangePosition()) {
    EmitCell(d.start, d.flags & 7);
    return;
  }
  d.end = d.start;
  d.flags = uint8_t((d.flags & 7) | ((d.flags & 7) << 3) | 0x80);
  void* rec = RangeRecordGet(&d, 0, int(CellAddrSheet(home_)), 0);
  if (!rec) FormulaFail(kMsgNoMemory);
  EmitRange(rec);
}

bool Compiler::TooMany(uint16_t entry) const {
  unsigned code = FnCode(entry);
  if (code == kFcAddin) return false;
  unsigned real = RealCode(entry);
  uint8_t info = OpcodeInfoOf(real);
  if (info & kInfoVariable) return false;
  if (real == kFcNpv || real == 227) return false;
  return FnArgs(entry) >= unsigned(info & kInfoCountMask);
}

void Compiler::WriteCall(uint16_t entry, unsigned n) {
  unsigned code = FnCode(entry);
  unsigned real = RealCode(entry);
  bool fromExtStack = code == kFcExtended;
  bool ok;
  uint8_t info = OpcodeInfoOf(real);
  if (code == kFcAddin) {
    ok = addinCount_ > 0 && n >= addins_[addinCount_ - 1].minArgs;
  } else if (info & kInfoVariable) {
    ok = n >= unsigned(info & kInfoCountMask);
  } else {
    ok = n == unsigned(info & kInfoCountMask);
  }
  if (!ok) {
    if (real == kFcNpv && n >= 1) {
      real = 290;
      code = kFcExtended;
    } else if (real == 227) {
      real = 291;
    } else {
      FormulaFail(-1);
    }
  }
  if (n > 255) FormulaFail(-1);
  if (fromExtStack) --extCount_;
  if (code == kFcExtended) {
    PackedInteger(real);
    uint8_t e[2] = {kFcExtended, uint8_t(n + 1)};
    if (n + 1 > 255) FormulaFail(-1);
    Element(e, 2);
    return;
  }
  if (code == kFcAddin) {
    PendingAddin& a = addins_[addinCount_ - 1];
    uint8_t head[4] = {kFcAddin, uint8_t(n), 0, 0};
    CodePutWord(head + 2, a.length);
    if (used_ + 4 + a.length >= kFormulaCodeMax - kFormulaCodeReserve) FormulaFail(kMsgFormulaTooLong);
    std::memcpy(out_ + used_, head, 4);
    std::memcpy(out_ + used_ + 4, a.copy, a.length);
    used_ += 4 + a.length;
    MemFree(a.copy, a.length);
    --addinCount_;
    return;
  }
  if (info & kInfoVariable) {
    uint8_t e[2] = {uint8_t(code), uint8_t(n)};
    Element(e, 2);
  } else {
    Byte(uint8_t(code));
  }
}

int Compiler::Reduce() {
  while (count_ >= 3) {
    uint16_t t = At(0), x = At(1), y = At(2);
    uint16_t w = count_ >= 4 ? At(3) : 0xFFFF;
    if (t == kTokOpen) return 1;
    if (t == kTokClose && count_ >= 4 && IsOperand(x) && y == kTokOpen) {
      if (IsOperand(w)) FormulaFail(-1);
      if (IsOperatorToken(w) || w == kTokStart || w == kTokOpen || w == kTokSep || w == kTokSemi) {
        Byte(kFcParen);
        count_ -= 3;
        stack_[count_++] = x;
        continue;
      }
      if (IsFunction(w)) {
        if (TooMany(w)) FormulaFail(-1);
        WriteCall(w, FnArgs(w) + 1);
        count_ -= 4;
        stack_[count_++] = kOperandValue;
        continue;
      }
    }
    if (t == kTokSep || (t == kTokSemi && count_ > 3)) {
      if (count_ < 4) return 1;
      if (IsOperand(x) && y == kTokOpen && IsFunction(w)) {
        if (TooMany(w)) FormulaFail(-1);
        if ((w >> 8) >= 255) FormulaFail(-1);
        stack_[count_ - 4] = uint16_t(w + 0x100);
        count_ -= 2;
        return 1;
      }
    } else if (t == kTokEnd && count_ == 3 && IsOperand(x)) {
      Byte(kFcEnd);
      return 0;
    } else if (t == kTokSemi && count_ == 3 && IsOperand(x)) {
      // The rest of the text is the formula's note.
      size_t n = std::strlen(pos_);
      if (used_ + 1 + int(n) + 1 >= kFormulaCodeMax - kFormulaCodeReserve) FormulaFail(kMsgFormulaTooLong);
      out_[used_++] = kFcEnd;
      std::memcpy(out_ + used_, pos_, n + 1);
      used_ += int(n) + 1;
      pos_ += n;
      return 0;
    }
    // General reduction.
    if (IsFunction(x)) {
      WriteCall(x, 0);
      stack_[count_ - 2] = kOperandValue;
      continue;
    }
    if (IsOperand(t) || count_ < 4 || !IsOperand(x) || !IsOperatorToken(y)) {
      if (t == kTokEnd) FormulaFail(-1);
      return 1;
    }
    bool unary = !IsOperand(w);
    const OperatorForm& f = kOperatorForms[y];
    uint8_t prec = unary ? f.unaryPrecedence : f.binaryPrecedence;
    if (prec == 0) FormulaFail(-1);
    if (IsOperatorToken(t)) {
      uint8_t tp = kOperatorForms[t].binaryPrecedence;
      if (tp == 0) FormulaFail(-1);
      if (tp > prec) return 1;
    }
    Byte(unary ? f.unaryCode : f.binaryCode);
    if (unary) {
      count_ -= 3;
      stack_[count_++] = kOperandValue;
    } else {
      count_ -= 4;
      stack_[count_++] = kOperandValue;
    }
    stack_[count_++] = t;
  }
  return 1;
}

// The formulas most often typed: cell addresses without a sheet part and
// whole constants 1-16,383 joined by + - * / ^, nothing else, not even a
// space. Written in one pass with the code, the flags and the depth the
// general way gives them; false, with nothing kept, for any other text,
// which the general way then reads from the start (and so fails with its
// own message at its own character).
// What each character is to that reading: an address's first character, a
// digit, an operator (its token), the end, or anything else.
enum : uint8_t { kPlainOther, kPlainAddress, kPlainDigit, kPlainEnd, kPlainOperator };
struct PlainClasses {
  uint8_t kind[256];
  uint8_t token[256];
};
constexpr PlainClasses kPlain = [] {
  PlainClasses t{};
  for (int c = 'A'; c <= 'Z'; ++c) t.kind[c] = t.kind[c + 32] = kPlainAddress;
  t.kind[uint8_t('$')] = kPlainAddress;
  for (int c = '0'; c <= '9'; ++c) t.kind[c] = kPlainDigit;
  t.kind[0] = kPlainEnd;
  const char ops[] = "+-*/^";  // tokens 0-4
  for (int i = 0; i < 5; ++i) {
    t.kind[uint8_t(ops[i])] = kPlainOperator;
    t.token[uint8_t(ops[i])] = uint8_t(i);
  }
  return t;
}();

bool Compiler::Plain() {
  // Punctuation set to one of the characters read here (or no decimal
  // point) changes their meaning: the general way alone knows it.
  const uint8_t separatorKind = kPlain.kind[separator_];
  if (point_ == 0 || kPlain.kind[point_] != kPlainOther || (separatorKind != kPlainOther && separatorKind != kPlainEnd))
    return false;
  constexpr int kRoom = kFormulaCodeMax - kFormulaCodeReserve;
  const int sheet = int(CellAddrSheet(home_));
  const char* p = pos_;
  int used = 0, depth = 0;
  uint8_t pending[8];  // operator tokens; at most one per precedence level
  int count = 0;
  for (;;) {
    // An operand.
    const uint8_t kind = kPlain.kind[uint8_t(*p)];
    if (kind == kPlainAddress) {
      // What the address reader answers for it (leaving its context of
      // sheet parts alone, which a plain address does not use).
      CellAddr a = 0;
      uint8_t f = 0;
      if (!PlainCellRead(p, sheet, separator_, &a, &f, &p)) return false;
      if (used + 5 >= kRoom) return false;
      CellAddr withFlags = a & ~kRefRelMask;
      if (f & 1) withFlags |= kRefRelColumn;
      if (f & 2) withFlags |= kRefRelRow;
      if (f & 4) withFlags |= kRefRelSheet;
      out_[used] = kFcCell;
      CodePutLong(out_ + used + 1, withFlags);
      used += 5;
    } else if (kind == kPlainDigit) {
      unsigned v = 0;
      int n = 0;
      while (n < 8 && p[n] >= '0' && p[n] <= '9') v = v * 10 + unsigned(p[n++] - '0');
      if (v < 1 || v > unsigned(kPackedIntegerMax)) return false;
      p += n;
      if (used + 3 >= kRoom) return false;
      out_[used] = kFcPacked;
      CodePutWord(out_ + used + 1, uint16_t(v << 1));
      used += 3;
    } else {
      return false;
    }
    if (++depth > kFormulaDepthMax) return false;
    // An operator or the end; what ends the operand must be one of them.
    const uint8_t next = kPlain.kind[uint8_t(*p)];
    if (next < kPlainEnd) return false;
    const int tok = next == kPlainEnd ? -1 : kPlain.token[uint8_t(*p)];
    // Left to right at equal precedence, as the general way reduces.
    const uint8_t prec = tok < 0 ? 0 : kOperatorForms[tok].binaryPrecedence;
    while (count > 0 && kOperatorForms[pending[count - 1]].binaryPrecedence >= prec) {
      if (used + 1 >= kRoom) return false;
      out_[used++] = kOperatorForms[pending[--count]].binaryCode;
      --depth;
    }
    if (tok < 0) break;
    if (count == int(sizeof pending)) return false;
    pending[count++] = uint8_t(tok);
    ++p;
  }
  if (used + 1 >= kRoom) return false;
  out_[used++] = kFcEnd;
  used_ = used;
  pos_ = p;
  return true;
}

int Compiler::Run(uint16_t* bytesRead, uint16_t* codeLength, int rangeCheck) {
  bool signSkipped = false;
  if (*pos_ == '+') { ++pos_; signSkipped = true; }
  else if (*pos_ == '=') { ++pos_; signSkipped = true; }
  g_formulaCompileFlags = 0;
  if (Plain()) {
    if (codeLength) *codeLength = uint16_t(used_);
    if (bytesRead) *bytesRead = uint16_t(pos_ - text_);
    return 0;
  }
  stack_[count_++] = kTokStart;
  try {
    for (;;) {
      ReadOperands();
      int r = Reduce();
      if (r == 0) break;
    }
    if (rangeCheck && !signSkipped && used_ == 6 && out_[0] == kFcRange) {
      RangeDesc d{};
      if (ArgToRange(CodeRecord(out_), &d, 1) != 0) FormulaFail(-1);
    }
    uint16_t check = FormulaCodeCheck(out_, &g_formulaCompileFlags);
    if (check != 0) FormulaFail(check);
    if (codeLength) *codeLength = uint16_t(used_);
    if (bytesRead) *bytesRead = uint16_t(pos_ - text_);
    return 0;
  } catch (const FormulaAbort& a) {
    // Every element is written whole and never past the reserve, so the end
    // code fits right after the last complete one.
    out_[used_] = kFcEnd;
    FormulaFreeOperands(0, out_);
    FreeAddins();
    if (bytesRead) *bytesRead = uint16_t(pos_ - text_);
    if (codeLength) *codeLength = 0;
    return a.message;
  }
}

}  // namespace

int FormulaCompile(const char* text, CellAddr home, uint8_t* code, uint16_t* bytesRead, uint16_t* codeLength,
                   int rangeCheck) {
  if (!text || !code) return -1;
  Compiler c(text, home, code);
  return c.Run(bytesRead, codeLength, rangeCheck);
}
