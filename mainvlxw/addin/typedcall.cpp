// Library routines called through a type string. The call is built from a
// table of the parameters' kinds (libffi), never by laying bytes on the
// machine stack by hand.
#include <ffi.h>

#include <cstring>

#include "addinentry.h"
#include "slots.h"
#include "typedconv.h"
#include "valstack.h"

namespace {

ffi_type* ffiTypeOf(TypedParam p) {
  switch (p) {
    case TypedParam::kWord:
      return &ffi_type_sint16;
    case TypedParam::kLong:
      return &ffi_type_sint32;
    case TypedParam::kDouble:
      return &ffi_type_double;
    default:
      return &ffi_type_pointer;
  }
}

// Value-stack entry n from the top as a conversion's value; texts are
// copied out (the block is the caller's to free).
TypedValue valueAt(int n, char** owned) {
  *owned = nullptr;
  const uint8_t type = static_cast<uint8_t>(VsEntry(n).type & ~kVsFromCell);
  TypedValue v{TypedValueKind::kOther, 0.0, nullptr};
  if (type == kVsNumber) {
    VsDupNth(n);
    double d = 0;
    VsPopFloat8(&d);
    v.kind = TypedValueKind::kNumber;
    v.number = d;
  } else if (type & kVsMaskText) {
    VsDupNth(n);
    *owned = VsPopString();
    if (*owned != nullptr) {
      v.kind = TypedValueKind::kText;
      v.text = *owned;
    }
  }
  return v;
}

// The texts copied out of the value stack, freed after the call.
struct OwnedTexts {
  char* texts[kTypedMaxArgs] = {};
  ~OwnedTexts() {
    for (char* t : texts)
      if (t != nullptr) MemFree(t, static_cast<uint16_t>(std::strlen(t) + 1));
  }
};

}  // namespace

int AddinTypedCall(AddinEntryHead* entry, int count) {
  const char* type = entry != nullptr ? static_cast<const char*>(entry->context) : nullptr;
  if (type == nullptr || entry->routine == nullptr || count < 0 || count > kTypedMaxArgs || count > VsDepth() ||
      !TypedLetterValid(type[0]) || std::strlen(type) < size_t(count) + 1) {
    VsDropManyPushErr(count < 0 ? 0 : count);
    return 0;
  }
  TypedFrame frame{};
  TypedArg args[kTypedMaxArgs];
  ffi_type* types[kTypedMaxArgs];
  void* values[kTypedMaxArgs];
  OwnedTexts owned;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    // The first argument is the deepest.
    const TypedValue v = valueAt(count - 1 - i, &owned.texts[i]);
    ok = TypedArgConvert(type[i + 1], v, i, frame, args[i]);
    if (!ok) break;
    types[i] = ffiTypeOf(args[i].param);
    switch (args[i].param) {
      case TypedParam::kWord: values[i] = &args[i].word; break;
      case TypedParam::kLong: values[i] = &args[i].longValue; break;
      case TypedParam::kDouble: values[i] = &args[i].doubleValue; break;
      default: values[i] = &args[i].pointer; break;
    }
  }
  TypedResult result{};
  if (ok) {
    // A D result comes back as the address of its double.
    const TypedParam rp = type[0] == 'D' ? TypedParam::kPointer : TypedParamOf(type[0]);
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count), ffiTypeOf(rp), types) == FFI_OK) {
      // Room for the widened answer of any kind.
      union {
        ffi_arg word;
        ffi_sarg signedWord;
        void* pointer;
      } answer{};
      ffi_call(&cif, reinterpret_cast<void (*)()>(const_cast<void*>(entry->routine)), &answer, values);
      TypedAnswer a{};
      a.word = static_cast<int16_t>(answer.signedWord);
      a.longValue = static_cast<int32_t>(answer.signedWord);
      a.pointer = answer.pointer;
      result = TypedResultConvert(type[0], a, frame);
    }
  }
  VsDropMany(count);
  if (!result.ok) {
    VsPushErr();
  } else if (result.isText) {
    VsPushStringCopy(result.text);
  } else {
    VsPushFloat8(&result.number);
  }
  return 0;
}
