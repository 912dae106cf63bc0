// The formula printer: one left-to-right scan of the postfix code; at each
// operand a look-ahead finds the operators and @functions that open there.
#include "fprint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>

#include "extfile.h"
#include "openfile.h"

#include "arith.h"
#include "entryparse.h"
#include "fcode.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "mbcs.h"
#include "namedict.h"
#include "openfile.h"
#include "ritext.h"
#include "valstack.h"

namespace {

constexpr int kTextStackMax = 100;
constexpr int kFilePartText = 157;   // a bracketed file part and its terminator
constexpr int kAddinStackMax = 24;
constexpr uint8_t kKindAddin = 0, kKindFunction = 1, kKindOperator = 2;

constexpr int kNumberTextMax = 160;
// Where the general format gives asterisks, a printed formula would not
// compile back. The reader takes at most two exponent digits, so a number
// whose decimal exponent lies beyond 99 is written with the exponent held at
// +99 or -99 and the decimal point moved; the reader takes that back whole
// up to the largest exponent its 18-digit record holds. Numbers beyond that
// (only a damaged file can hold them) keep the asterisks, so an edit fails
// rather than changing them.
void WideExponentText(long double v, char* out) {
  constexpr int kDigits = kDecimalDigits;
  constexpr int kWideLow = -100, kWideHigh = 134;
  if (!std::isfinite(v)) return;
  char sci[64];
  std::snprintf(sci, sizeof sci, "%.*Le", kDigits - 1, v);
  const char* p = sci;
  bool negative = false;
  if (*p == '-') negative = true, ++p;
  char d[kDigits];
  int n = 0;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < kDigits) d[n++] = *p;
  if (*p != 'e' || n == 0) return;
  const int e = std::atoi(p + 1);
  if (e < kWideLow || e > kWideHigh) return;
  while (n > 1 && d[n - 1] == '0') --n;
  const char point = char(IntlDecimalPoint());
  char* o = out;
  if (negative) *o++ = '-';
  if (e >= -99 && e <= 99) {
    // The general format rounds after its range test: a value just below
    // a power of ten at the edge of the range is written here.
    *o++ = d[0];
    if (n > 1) {
      *o++ = point;
      for (int i = 1; i < n; ++i) *o++ = d[i];
    }
    const int magnitude = e < 0 ? -e : e;
    *o++ = 'E';
    *o++ = e < 0 ? '-' : '+';
    *o++ = char('0' + magnitude / 10);
    *o++ = char('0' + magnitude % 10);
    *o = 0;
    return;
  }
  const int shown = e > 0 ? 99 : -99;
  const int k = e - shown;  // digits before the point, less one
  if (k >= 0) {
    for (int i = 0; i <= k; ++i) *o++ = i < n ? d[i] : '0';
    if (n > k + 1) {
      *o++ = point;
      for (int i = k + 1; i < n; ++i) *o++ = d[i];
    }
  } else {
    *o++ = '0';
    *o++ = point;
    for (int i = 0; i < -k - 1; ++i) *o++ = '0';
    for (int i = 0; i < n; ++i) *o++ = d[i];
  }
  std::snprintf(o, 8, "E%c99", shown > 0 ? '+' : '-');
}

// Whether cell entry would take the whole text as a number, date or time:
// the reading the user's edit goes through. The entry parser's result words
// and its date target belong to whoever parses an entry, so they are kept.
bool ReadsBackAsValue(const char* text, int length) {
  const uint32_t format = g_entryFormatCode;
  const uint16_t currency = g_entryCurrencyIndex;
  const CellAddr target = g_entryDateTarget;
  g_entryDateTarget = kNoDateTarget;
  const int used = EntryParseValue(1, 0, nullptr, length, text);
  if (used > 0) VsDropOne();
  g_entryFormatCode = format;
  g_entryCurrencyIndex = currency;
  g_entryDateTarget = target;
  return used > 0 && used == length;
}

struct Printer {
  FormulaPrintState* st;
  uint16_t refMode;
  NamedRefWriter writer;
  uint16_t flags;
  char* start;
  char* cur;
  int room;
  bool cut = false;
  bool wroteAny = false;
  // The text stack: (text number or code, kind); index 0 is the start.
  uint16_t texts[kTextStackMax];
  uint8_t kinds[kTextStackMax];
  int textCount = 0;
  const uint8_t* addins[kAddinStackMax];
  int addinCount = 0;

  void Put(const char* s, int n) {
    if (n <= 0) return;
    if (room <= 0) {
      cut = true;
      return;
    }
    wroteAny = true;
    int k = n < room ? n : room;
    std::memcpy(cur, s, size_t(k));
    cur += k;
    room -= k;
    if (k < n) cut = true;
  }
  void Put(const char* s) { Put(s, int(std::strlen(s))); }
  void PutChar(char c) { Put(&c, 1); }
  void PutText(uint16_t n) {
    const char* t = TextById(n);
    if (t) Put(t);
  }

  void PushText(uint16_t text, uint8_t kind) {
    if (textCount >= kTextStackMax) FormulaFail(kMsgFormulaTooLong);
    texts[textCount] = text;
    kinds[textCount] = kind;
    ++textCount;
  }

  static bool PackedBeforeExtended(const uint8_t* p) {
    return p[0] == kFcPacked && p[3] == kFcExtended;
  }
  static unsigned FixedArgs(const uint8_t* p) {
    uint8_t c = p[0];
    if (c == kFcAddin || c == kFcExtended) return p[1];
    uint8_t info = OpcodeInfoOf(c);
    return (info & kInfoVariable) ? p[1] : (info & kInfoCountMask);
  }
  static bool IsFunctionCode(uint8_t c) { return c >= kFcFirstFunction && c <= kFcLastByteFunction; }

  // An element that pushes one value and consumes none.
  static bool OperandHead(const uint8_t* p) {
    uint8_t c = p[0];
    if (c <= kFcPrintMark) return c != kFcEnd && c != kFcParen;
    if (c == kFcAddin) return p[1] == 0;
    if (c == kFcExtended) return p[1] == 1;
    if (IsFunctionCode(c)) return FixedArgs(p) == 0;
    return false;
  }

  static unsigned ExtendedCodeBefore(const uint8_t* code, const uint8_t* p) {
    // The packed integer is the element right before code 166.
    if (p - code >= 3 && p[-3] == kFcPacked) return CodeWord(p - 2) >> 1;
    return 0;
  }

  void OpeningText(const uint8_t* e, int position) {
    uint8_t c = e[0];
    if (c == kFcAddin) {
      if (position == 1) {
        if (addinCount >= kAddinStackMax) FormulaFail(kMsgFormulaTooLong);
        addins[addinCount++] = e;
        PushText(0, kKindAddin);
      } else {
        PushText(kTextSeparatorMarker, kKindFunction);
      }
      return;
    }
    if (c == kFcExtended || IsFunctionCode(c)) {
      if (position == 1) {
        unsigned code = c == kFcExtended ? ExtendedCodeBefore(st->code, e) : c;
        PushText(uint16_t(kTextFunctionBase + code), kKindFunction);
      } else {
        PushText(kTextSeparatorMarker, kKindFunction);
      }
      return;
    }
    if (c == kFcParen) {
      PushText(kTextOpenParen, kKindOperator);
      return;
    }
    if (c == kFcNegate || c == kFcNot || c == kFcPlus) {
      PushText(uint16_t(kTextOperatorBase + c), kKindOperator);
      return;
    }
    if (c >= kFcAdd && c <= kFcConcat && position == 2) PushText(uint16_t(kTextOperatorBase + c), kKindOperator);
  }

  void LookAhead(const uint8_t* p) {
    int d = 0;
    for (; *p != kFcEnd; p = CodeElementLength(p)) {
      if (OperandHead(p)) {
        if (!(p[0] == kFcExtended && p[1] == 1)) ++d;
        continue;
      }
      int consumed = CodeElementArgs(p);
      if (consumed < 0) consumed = 0;
      d += 1 - consumed;
      if (d < 1) OpeningText(p, 1 - d);
      if (d < 0) return;
    }
  }

  void FlushTexts() {
    while (textCount > 0) {
      --textCount;
      uint16_t t = texts[textCount];
      switch (kinds[textCount]) {
        case kKindAddin: {
          const uint8_t* e = addins[--addinCount];
          uint16_t n = CodeWord(e + 2);
          const char* name = reinterpret_cast<const char*>(e + 4);
          Put(name, int(strnlen(name, n)));
          break;
        }
        case kKindFunction:
          if (t == kTextSeparatorMarker) {
            PutChar(char(IntlArgSeparator()));
          } else {
            PutChar('@');
            PutText(t);
            PutChar('(');
          }
          break;
        default:
          PutText(t);
          break;
      }
    }
  }

  void PlusFirst(uint8_t c) {
    if (!wroteAny && (c == kFcCell || c == kFcRange || (c >= kFcText && c <= kFcBadNumber))) PutChar('+');
  }

  void Number(long double v) {
    char buf[kNumberTextMax];
    VsPushFloat10(&v);
    VsFormatGeneral(buf);
    if (buf[0] == '*') WideExponentText(v, buf);
    Put(buf);
  }

  void InvalidRef() {
    const char* t = TextById(kMsgInvalidRef);
    if (t) Put(t, int(strnlen(t, 8)));
  }

  void Operand(const uint8_t* p) {
    uint8_t c = p[0];
    PlusFirst(c);
    switch (c) {
      case kFcNumber:
        Number(CodeReal(p + 1));
        return;
      case kFcPacked:
        Number(DecodePackedNumber(CodeWord(p + 1)));
        return;
      case kFcCell: {
        uint32_t a = CodeLong(p + 1);
        uint8_t rel = uint8_t(((a & kRefRelColumn) ? 1 : 0) | ((a & kRefRelRow) ? 2 : 0) | ((a & kRefRelSheet) ? 4 : 0));
        CellAddr plain = a & ~kRefRelMask;
        // Without the force flag only a wholly relative or wholly absolute
        // reference is shown by its name.
        bool force = flags & kPrintForceNames;
        const char* name = (force || rel == 0 || rel == 7) ? RangeNameForCellRef(plain, force) : nullptr;
        if (name) {
          Put(name);
          return;
        }
        char buf[64];
        char* q = buf;
        CellAddrToText(rel, plain, st->home, &q, buf + sizeof buf - 1, refMode);
        Put(buf, int(q - buf));
        return;
      }
      case kFcRange: {
        const void* rec = CodeRecord(p);
        if (!rec || (static_cast<const uint8_t*>(rec)[0] & kRefKindMask) == kRefInvalid) {
          InvalidRef();
          return;
        }
        const char* name = RangeNameForRef(rec, flags & kPrintForceNames);
        if (name) {
          const auto* ind = static_cast<const IndirectRecord*>(rec);
          if (writer) {
            char buf[160];
            char* q = buf;
            writer(rec, &q, buf + sizeof buf - 1);
            Put(buf, int(q - buf));
          } else if ((ind->kind & kRefKindMask) == kRefIndirect && ind->item) {
            // The name layer's writer: the file part of a name of another
            // file, and never a hidden name's own text.
            char buf[kFilePartText + 48];
            char* q = buf;
            if (NamedRefToText(0, NameItemKey(ind->item), ind->item, &q, buf + sizeof buf) == 0) Put(buf, int(q - buf));
            else Put(name);
          } else {
            // A name of another open file keeps its file part.
            const auto* rr = static_cast<const RangeRecord*>(rec);
            int16_t file = rr->fileIndex < 0 ? rr->fileIndex : FileBySheet(int(CellAddrSheet(rr->start)));
            char buf[kFilePartText];
            char* q = buf;
            if (file != FileBySheet(int(CellAddrSheet(st->home))) && FilePartWriteText(&q, buf + sizeof buf, file) == 0)
              Put(buf, int(q - buf));
            Put(name);
          }
          return;
        }
        RangeDesc d{};
        if (!RefRecordCorners(rec, &d)) {
          InvalidRef();
          return;
        }
        // A range of a file that is not open carries that file; it is
        // written with its file part.
        int16_t file = 0;
        if ((static_cast<const uint8_t*>(rec)[0] & kRefKindMask) == kRefRange) {
          int16_t index = 0;
          std::memcpy(&index, static_cast<const uint8_t*>(rec) + offsetof(RangeRecord, fileIndex), sizeof index);
          // -1 and -2 stand for no file and any open sheet, not another file;
          // a file of the table that is not open is written with its name.
          char name[kFilePartText];
          if (index < -2 && !ExtFileIsOpen(index) && FileNameText(index, 0, 0, name, sizeof name) > 0) file = index;
        }
        char buf[160];
        char* q = buf;
        RangeRefWriteText(&d, st->home, file, &q, buf + sizeof buf - 1, refMode);
        Put(buf, int(q - buf));
        return;
      }
      case kFcText: {
        PutChar('"');
        for (const char* s = reinterpret_cast<const char*>(p + 1); *s; ++s) {
          if (*s == '"') PutChar('"');
          PutChar(*s);
        }
        PutChar('"');
        return;
      }
      case kFcBadCell:
      case kFcBadRange:
      case kFcBadNumber:
        InvalidRef();
        return;
      case kFcAddin: {
        uint16_t n = CodeWord(p + 2);
        const char* name = reinterpret_cast<const char*>(p + 4);
        const int length = int(strnlen(name, n));
        Put(name, length);
        // Called without arguments, a written form that opens its list
        // closes it at once.
        if (length > 0 && name[length - 1] == '(') PutChar(')');
        return;
      }
      case kFcExtended: {
        PutChar('@');
        Put(AtFunctionName(ExtendedCodeBefore(st->code, p)));
        return;
      }
      default:
        if (IsFunctionCode(c)) {
          PutChar('@');
          Put(AtFunctionName(c));
        }
        return;  // codes 7, 8, 12: nothing
    }
  }

  void Run() {
    const uint8_t* p = st->code;
    try {
      while (*p != kFcEnd) {
        if (PackedBeforeExtended(p)) {
          p = CodeElementLength(p);
          continue;
        }
        if (OperandHead(p)) {
          textCount = 0;
          LookAhead(CodeElementLength(p));
          FlushTexts();
          Operand(p);
        } else {
          uint8_t c = p[0];
          bool withArgs = (c == kFcExtended && p[1] != 1) || c == kFcParen || c == kFcAddin ||
                          (IsFunctionCode(c) && FixedArgs(p) > 0);
          if (withArgs) PutChar(')');
        }
        p = CodeElementLength(p);
      }
      const uint8_t* after = p + 1;
      if (st->endOut) {
        *st->endOut = after;
      } else if (st->codeLength > after - st->code) {
        PutChar(';');
        const char* note = reinterpret_cast<const char*>(after);
        Put(note, int(strnlen(note, size_t(st->codeLength - (after - st->code)))));
      }
    } catch (const FormulaAbort&) {
      // The text written so far is finished as it is.
    }
  }
};

}  // namespace

int FormulaDecompile(FormulaPrintState* state, uint16_t refMode, NamedRefWriter writer, uint16_t flags) {
  Printer pr{};
  pr.st = state;
  pr.refMode = refMode;
  pr.writer = writer;
  pr.flags = flags;
  pr.start = pr.cur = state->cursor;
  pr.room = state->room;
  if (pr.room <= 0) return 0;
  pr.Run();
  if (pr.cut || pr.room == 0) {
    // Room for the terminator, and no half character before it: whole
    // characters are counted from the start by their lead bytes, so that
    // nothing past the written bytes is read.
    --pr.cur;
    char* c = pr.start;
    while (c < pr.cur) {
      int length = CharByteLen(uint8_t(*c));
      if (length < 1) length = 1;
      if (c + length > pr.cur) break;
      c += length;
    }
    pr.cur = c;
  }
  *pr.cur = 0;
  // A formula that would read back as a number gets a '+' in front.
  if (pr.start[0] != '@' && pr.start[0] != '+' && pr.cur > pr.start) {
    if (ReadsBackAsValue(pr.start, int(pr.cur - pr.start))) {
      size_t n = size_t(pr.cur - pr.start);
      if (int(n) + 1 >= state->room) --n;  // room for the sign and the terminator
      std::memmove(pr.start + 1, pr.start, n);
      pr.start[0] = '+';
      pr.cur = pr.start + n + 1;
      *pr.cur = 0;
    }
  }
  int written = int(pr.cur - pr.start);
  state->cursor = pr.cur;
  state->room = int16_t(state->room - written);
  return written + 1;
}

int FormulaTextPrint(FormulaPrintState* state) { return FormulaDecompile(state, 0, nullptr, kPrintForceNames); }

int FormulaCellTextPrint(const FormulaCellHeader* body, char* buffer, int size) {
  if (!body || !buffer || size <= 0) return 0;
  FormulaPrintState st{buffer, int16_t(size > 32767 ? 32767 : size), FormulaCode(body),
                       uint16_t(FormulaCodeLength(body)), nullptr, body->addr};
  return FormulaDecompile(&st, 0, nullptr, kPrintForceNames);
}
