// The conversions of a library routine's call through its type string:
// each argument letter turns a value into the routine's parameter, the
// result letter turns the routine's answer back into a value. Nothing here
// calls anything: the values and the answer come from the caller, so the
// rules can be checked on any input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addinentry.h"

constexpr int kTypedMaxArgs = kEntryVariableMax;
constexpr size_t kTypedBuffer = kTypedTextMax + 2;   // a length byte, the text, a terminator

// A value handed to a conversion: a number, a text, or anything else.
enum class TypedValueKind : uint8_t { kNumber, kText, kOther };
struct TypedValue {
  TypedValueKind kind;
  double number;
  const char* text;
};

// The routine's parameter kinds.
enum class TypedParam : uint8_t { kWord, kLong, kDouble, kPointer };
TypedParam TypedParamOf(char letter);
bool TypedLetterValid(char letter);

// The call's buffers: E and G share one, L and M each have their own; the
// values behind the pointer letters H to K, one per argument.
struct TypedFrame {
  char shared[kTypedBuffer];
  char textL[kTypedBuffer];
  uint8_t textM[kTypedBuffer];
  bool usedL;
  bool usedM;
  double doubles[kTypedMaxArgs];
  int32_t longs[kTypedMaxArgs];
  int16_t words[kTypedMaxArgs];
  const char* texts[kTypedMaxArgs];   // F: the caller keeps the text alive
};

// One converted parameter.
struct TypedArg {
  TypedParam param;
  int16_t word;
  int32_t longValue;
  double doubleValue;
  void* pointer;
};

// TypedArgConvert: argument `index` (from 0) by its letter; false when the
// letter is outside A to M or the value does not fit it.
bool TypedArgConvert(char letter, const TypedValue& value, int index, TypedFrame& frame, TypedArg& out);

// The routine's answer, as its parameter kind holds it.
struct TypedAnswer {
  int16_t word;
  int32_t longValue;
  void* pointer;
};
// The converted result.
struct TypedResult {
  bool ok;
  bool isText;
  double number;
  char text[kTypedBuffer];
};
// TypedResultConvert: the answer by the result letter (L and M read their
// buffers); ok false when it cannot be taken.
TypedResult TypedResultConvert(char letter, const TypedAnswer& answer, const TypedFrame& frame);
