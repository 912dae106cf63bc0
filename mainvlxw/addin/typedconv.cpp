// Type-string conversions of library routine calls.
#include "typedconv.h"

#include <cmath>
#include <cstring>

#include "mbcs.h"
#include "ritext.h"

namespace {

bool textEquals(const char* a, uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr && a != nullptr && std::strcmp(a, t) == 0;
}

// A truth value: 0 or 1 as a number, or exactly one of the two texts.
bool truthOf(const TypedValue& v, int16_t* out) {
  if (v.kind == TypedValueKind::kNumber) {
    if (v.number != 0.0 && v.number != 1.0) return false;
    *out = static_cast<int16_t>(v.number);
    return true;
  }
  if (v.kind == TypedValueKind::kText) {
    if (textEquals(v.text, kMsgTrueText)) *out = 1;
    else if (textEquals(v.text, kMsgFalseText)) *out = 0;
    else return false;
    return true;
  }
  return false;
}

bool wholeIn(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// The text in the Windows character set, at most 255 bytes, terminated.
void windowsText(const char* text, char* out) {
  out[0] = '\0';
  TextMbcsToAnsi(text != nullptr ? text : "", out, kTypedTextMax + 1);
  out[kTypedTextMax] = '\0';
}

// A byte-counted string: the length byte, then the converted text.
void countedText(const char* text, uint8_t* out) {
  char converted[kTypedBuffer];
  windowsText(text, converted);
  const size_t n = strnlen(converted, kTypedTextMax);
  out[0] = static_cast<uint8_t>(n);
  std::memcpy(out + 1, converted, n);
  out[n + 1] = 0;
}

void copyCut(char* out, const char* text, size_t n) {
  if (n > kTypedTextMax) n = kTypedTextMax;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

bool TypedLetterValid(char letter) { return letter >= 'A' && letter <= 'M'; }

TypedParam TypedParamOf(char letter) {
  switch (letter) {
    case 'A':
    case 'B':
      return TypedParam::kWord;
    case 'C':
      return TypedParam::kLong;
    case 'D':
      return TypedParam::kDouble;
    default:
      return TypedParam::kPointer;
  }
}

bool TypedArgConvert(char letter, const TypedValue& v, int index, TypedFrame& f, TypedArg& out) {
  if (!TypedLetterValid(letter) || index < 0 || index >= kTypedMaxArgs) return false;
  out = TypedArg{};
  out.param = TypedParamOf(letter);
  const bool number = v.kind == TypedValueKind::kNumber;
  const bool text = v.kind == TypedValueKind::kText && v.text != nullptr;
  switch (letter) {
    case 'A':
      return truthOf(v, &out.word);
    case 'B':
      if (!number || !wholeIn(std::trunc(v.number), -32768.0, 32767.0)) return false;
      out.word = static_cast<int16_t>(std::trunc(v.number));
      return true;
    case 'C':
      if (!number || !wholeIn(std::trunc(v.number), -2147483648.0, 2147483647.0)) return false;
      out.longValue = static_cast<int32_t>(std::trunc(v.number));
      return true;
    case 'D':
      if (!number) return false;
      out.doubleValue = v.number;
      return true;
    case 'E':
      if (!text) return false;
      windowsText(v.text, f.shared);
      out.pointer = f.shared;
      return true;
    case 'F':
      if (!text) return false;
      f.texts[index] = v.text;
      out.pointer = const_cast<char*>(v.text);
      return true;
    case 'G':
      if (!text) return false;
      countedText(v.text, reinterpret_cast<uint8_t*>(f.shared));
      out.pointer = f.shared;
      return true;
    case 'H':
      if (!number) return false;
      f.doubles[index] = v.number;
      out.pointer = &f.doubles[index];
      return true;
    case 'I':
      if (!number || !wholeIn(std::trunc(v.number), -2147483648.0, 2147483647.0)) return false;
      f.longs[index] = static_cast<int32_t>(std::trunc(v.number));
      out.pointer = &f.longs[index];
      return true;
    case 'J':
      if (!number || !wholeIn(std::trunc(v.number), -32768.0, 32767.0)) return false;
      f.words[index] = static_cast<int16_t>(std::trunc(v.number));
      out.pointer = &f.words[index];
      return true;
    case 'K':
      if (!truthOf(v, &f.words[index])) return false;
      out.pointer = &f.words[index];
      return true;
    case 'L':
      if (!text) return false;
      windowsText(v.text, f.textL);
      f.usedL = true;
      out.pointer = f.textL;
      return true;
    case 'M':
      if (!text) return false;
      countedText(v.text, f.textM);
      f.usedM = true;
      out.pointer = f.textM;
      return true;
    default:
      return false;
  }
}

TypedResult TypedResultConvert(char letter, const TypedAnswer& a, const TypedFrame& f) {
  TypedResult r{};
  auto number = [&](double v) {
    r.ok = true;
    r.number = v;
  };
  auto text = [&](const char* s, size_t n) {
    r.ok = true;
    r.isText = true;
    copyCut(r.text, s, n);
  };
  switch (letter) {
    case 'A':
      if (a.word == 0 || a.word == 1) number(a.word);
      break;
    case 'B':
      number(a.word);
      break;
    case 'C':
      number(a.longValue);
      break;
    case 'D':
    case 'H':
      if (a.pointer != nullptr) number(*static_cast<const double*>(a.pointer));
      break;
    case 'E':
    case 'F':
      if (a.pointer != nullptr) {
        const char* s = static_cast<const char*>(a.pointer);
        text(s, std::strlen(s));
      }
      break;
    case 'G':
      if (a.pointer != nullptr) {
        const auto* s = static_cast<const uint8_t*>(a.pointer);
        text(reinterpret_cast<const char*>(s + 1), strnlen(reinterpret_cast<const char*>(s + 1), s[0]));
      }
      break;
    case 'I':
      if (a.pointer != nullptr) {
        int32_t v;
        std::memcpy(&v, a.pointer, sizeof v);
        number(v);
      }
      break;
    case 'J':
    case 'K':
      if (a.pointer != nullptr) {
        int16_t v;
        std::memcpy(&v, a.pointer, sizeof v);
        if (letter == 'J' || v == 0 || v == 1) number(v);
      }
      break;
    case 'L':
      // The buffer holds nothing of the call without an L argument.
      if (f.usedL && (f.textL[0] | f.textL[1] | f.textL[2] | f.textL[3]) != 0)
        text(f.textL, strnlen(f.textL, kTypedTextMax));
      break;
    case 'M':
      if (f.usedM && f.textM[0] != 0)
        text(reinterpret_cast<const char*>(f.textM + 1),
             strnlen(reinterpret_cast<const char*>(f.textM + 1), f.textM[0]));
      break;
    default:
      break;
  }
  return r;
}
