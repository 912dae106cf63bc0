// Object handles made for the run engine and event handlers. A range
// handle keeps its range as text that names it: a hidden name the library
// makes for a plain range (kind 6), or the name of a named value read back
// whole; the program's range-name adjustment keeps either pointing at the
// same cells. Cell handles from events are not made yet: that caller
// reports the operation as not supported.
#include <hs_file.h>
#include <hs_interface.h>
#include <hs_refs.h>

#include <cstring>
#include <new>

#include "lci.h"

namespace {

constexpr uint16_t kKindPlain = 2;
constexpr uint16_t kKindName = 3;
constexpr uint16_t kKindFileRange = 4;
constexpr uint16_t kKindIndirect = 5;
constexpr uint16_t kKindHidden = 6;
constexpr uint16_t kKindOtherFileName = 7;
constexpr uint16_t kKindOtherFileRange = 8;
constexpr uint16_t kKindAnyFile = 13;
constexpr uint16_t kKindInvalid = 14;
constexpr uint16_t kKindDescriptor = 15;
constexpr uint16_t kPartNameExt = 1;
// Longest file name text asked for, without the end mark; buffers that hold it add one byte.
constexpr uint16_t kFileTextMax = 157;
constexpr uint16_t kNameTextMax = 64;
constexpr uint32_t kNoCell = 0xFFFFFFFFu;
constexpr XciResultCode kRefusedNoName = 0x00010000u | 9535;

// XCIRGCONSTRUCTEM turns these into its result codes: kNoMemory gives no handle at all, while
// kNoName and kRefused still give an invalid one.
enum class Built { kOk, kNoMemory, kNoName, kRefused };

HostResult call(uint16_t n) { return HostServiceCall(static_cast<int16_t>(n)); }
template <class... A>
HostResult call(uint16_t n, A... a) {
  return HostServiceCall(static_cast<int16_t>(n), a...);
}
const void* pointer(HostResult r) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(r)); }
uint16_t kindOf(const void* value) { return static_cast<uint16_t>(call(hs::kValueTag, value)); }

// "<<" file name and extension ">>", a "." put before ">>" when the name
// has none so that reading the text back adds no default extension.
void filePart(int16_t file, char* out, size_t size) {
  char name[kFileTextMax + 1] = "";
  // A negative file number skips the call, so the name stays empty and the part becomes "<<>>".
  // Otherwise "BUDGET" ends as "<<BUDGET.>>", and "BUDGET.WK4" as "<<BUDGET.WK4>>".
  if (file >= 0) call(hs::kFileNameText, file, kPartNameExt, static_cast<uint16_t>(0), name, kFileTextMax);
  name[kFileTextMax] = '\0';
  const bool dot = name[0] != '\0' && std::strchr(name, '.') == nullptr;
  TextCopyBounded(out, "<<", size);
  // strncat takes the room left, not the whole size, and writes its end mark on top of that, hence
  // the - 1.
  std::strncat(out, name, size - std::strlen(out) - 1);
  if (dot) std::strncat(out, ".", size - std::strlen(out) - 1);
  std::strncat(out, ">>", size - std::strlen(out) - 1);
}

// The record starts with one use and the invalid kind; the constructor sets the kind only once the
// text is in place.
XciRangeHandleRec* newRecord(XciContext* owner, int16_t file) {
  auto* h = new (std::nothrow) XciRangeHandleRec{};
  if (h == nullptr) return nullptr;
  h->owner = owner;
  h->uses = 1;
  h->kind = kKindInvalid;
  h->file = file;
  return h;
}

// The text of a handle on the value; the kind it designates by.
Built build(const void* value, char* text, size_t size, uint16_t* kindOut, int16_t* fileOut) {
  if (value == nullptr) return Built::kRefused;
  uint16_t kind = kindOf(value);
  if (kind == kKindInvalid) return Built::kRefused;
  if (kind == kKindPlain) {
    // A plain reference may stand for another value, so the kind is read again from the target and
    // decides the case below. A null target, or the value itself, leaves both as they were.
    if (const void* target = pointer(call(hs::kRefDeref, value)); target != nullptr && target != value) {
      value = target;
      kind = kindOf(value);
    }
  }
  const uint32_t start = static_cast<uint32_t>(call(hs::kArgRangeStart, value));
  const uint32_t end = static_cast<uint32_t>(call(hs::kArgRangeEnd, value));
  // Bits 16 to 23 of a corner carry the sheet: a start of 0x00030005 asks for the file of sheet 3.
  // This runs before the kind is judged, so the file and its text are set even for a kind refused
  // later.
  const int16_t file = static_cast<int16_t>(call(hs::kFileBySheet, static_cast<uint16_t>((start >> 16) & 0xFF)));
  *fileOut = file;
  filePart(file, text, size);
  switch (kind) {
    case kKindPlain:
    case kKindFileRange:
    case kKindDescriptor: {
      // A plain range is named, so that the program moves it with its
      // cells.
      char name[kNameTextMax] = "";
      call(hs::kTempNameMake, static_cast<char*>(name));
      name[sizeof name - 1] = '\0';
      void* made = nullptr;
      // A range without cells, a failed service call and an empty result all end as kNoMemory, so
      // the constructor gives no handle for them.
      if (start == kNoCell ||
          static_cast<uint16_t>(call(hs::kRangeRefMakeAddrsIn, file, &made, end, start,
                                     static_cast<const char*>(name))) != 0 ||
          made == nullptr)
        return Built::kNoMemory;
      // The text now reads like "<<BUDGET.WK4>>name"; resolve relies on the name starting right
      // after the first ">>".
      std::strncat(text, name, size - std::strlen(text) - 1);
      *kindOut = kKindHidden;
      if (kind != kKindPlain) call(hs::kRefRetain, static_cast<uint16_t>(0), const_cast<void*>(value));
      return Built::kOk;
    }
    case kKindIndirect: {
      RangeDescriptor d{};
      // The descriptor itself is not used. The call only tests that the indirect value leads to a
      // range now; if it does, the value is kept by its name like the kinds below.
      if (static_cast<uint16_t>(call(hs::kArgRangeDescFlags, value, &d, static_cast<uint16_t>(0))) != 0)
        return Built::kRefused;
      [[fallthrough]];
    }
    case kKindName:
    case kKindHidden:
    case kKindOtherFileName:
    case kKindAnyFile: {
      const char* name = static_cast<const char*>(pointer(call(hs::kRefNameText, value)));
      // Kept apart from kRefused because the caller learns a different code: kXciBadArgument here,
      // kXciArgNotRange there.
      if (name == nullptr || name[0] == '\0') return Built::kNoName;
      std::strncat(text, name, size - std::strlen(text) - 1);
      *kindOut = kind == kKindHidden ? kKindHidden : kind;
      return Built::kOk;
    }
    case kKindOtherFileRange:
    default:
      return Built::kRefused;
  }
}

// The program's value the handle designates; null when it no longer
// resolves.
const void* resolve(XciRangeHandleRec* h) {
  // Nothing is cached: each call looks the text up again, so the answer follows the program's
  // present names. A hidden name is searched for in the handle's file; the other kinds have their
  // whole text read back as a value.
  if (h == nullptr || h->text == nullptr) return nullptr;
  if (h->kind == kKindHidden) {
    // The search takes the bare name and gets the file as a number, so the "<<...>>" part is
    // skipped: "<<A.B>>N" passes "N".
    const char* at = std::strstr(h->text, ">>");
    if (at == nullptr) return nullptr;
    void* item = nullptr;
    // Here 0 means not found, the reverse of the services in this function whose 0 means success.
    if (call(hs::kRangeNameFind, static_cast<const char*>(at + 2), h->file, &item) == 0 || item == nullptr)
      return nullptr;
    const void* value = pointer(call(hs::kRefDeref, static_cast<const void*>(item)));
    return value != nullptr ? value : item;
  }
  RangeDescriptor d{};
  void* value = nullptr;
  if (static_cast<uint16_t>(call(hs::kAddinTextToValue, &d, static_cast<const char*>(h->text),
                                 static_cast<uint16_t>(0), &value)) != 0 ||
      value == nullptr)
    return nullptr;
  // A text can still convert when its name has no cells behind it; such a value counts as
  // unresolved.
  if (static_cast<uint32_t>(call(hs::kArgRangeStart, static_cast<const void*>(value))) == kNoCell) {
    call(hs::kRefRetain, static_cast<uint16_t>(0), value);
    return nullptr;
  }
  call(hs::kRefRetain, static_cast<uint16_t>(0), value);
  if (kindOf(value) == kKindIndirect) {
    RangeDescriptor c{};
    const uint16_t e = static_cast<uint16_t>(call(hs::kArgRangeDescFlags, static_cast<const void*>(value), &c,
                                                  static_cast<uint16_t>(0)));
    if (e != 0) {
      // The handle itself is changed, so even a mere validity query can turn its kind to invalid.
      // The text stays, and a later call tries it again.
      h->kind = kKindInvalid;
      return nullptr;
    }
  }
  return value;
}

}  // namespace

XciResultCode XCIRGCONSTRUCTEM(XciContext* context, const void* value, void** out) {
  if (out != nullptr) *out = nullptr;
  if (value != nullptr) call(hs::kRefRetain, static_cast<uint16_t>(1), const_cast<void*>(value));
  // The longest made text is 2 + 157 + 1 + 2 for the file part, 63 for the name and 1 for the end
  // mark, 226 bytes in a buffer of 229.
  char text[kFileTextMax + kNameTextMax + 8] = "";
  uint16_t kind = kKindInvalid;
  int16_t file = -1;
  const Built b = build(value, text, sizeof text, &kind, &file);
  if (b == Built::kNoMemory) return kXciNoMemory;
  XciRangeHandleRec* h = nullptr;
  if (b == Built::kOk) {
    h = newRecord(context, file);
    const size_t n = std::strlen(text) + 1;
    char* copy = h != nullptr ? new (std::nothrow) char[n] : nullptr;
    // Null when either the record or the text could not be allocated; deleting a null record does
    // nothing.
    if (copy == nullptr) {
      delete h;
      return kXciNoMemory;
    }
    std::memcpy(copy, text, n);
    h->text = copy;
    // The size counts the end mark: "<<A.B>>N" gives 9.
    h->textSize = static_cast<uint16_t>(n);
    h->kind = kind;
    // Without an out variable nobody could destroy the handle later, so it is given up at once.
    if (out != nullptr) *out = h;
    else XCIRGDESTROY(reinterpret_cast<void**>(&h));
    return 0;
  }
  // A refused value still gets a handle, an invalid one the add-in destroys.
  h = newRecord(context, static_cast<int16_t>(call(hs::kCurrentFile)));
  if (h == nullptr) return kXciNoMemory;
  if (out != nullptr) *out = h;
  else delete h;
  return b == Built::kNoName ? kXciBadArgument : kXciArgNotRange;
}

XciResultCode XCIRGGETHANDLEEM(void* handle, void** out) {
  if (out != nullptr) *out = nullptr;
  // A null handle, an invalid one and a name that has gone all resolve to null and give the same
  // kXciBadRange.
  const void* value = resolve(static_cast<XciRangeHandleRec*>(handle));
  if (value == nullptr) return kXciBadRange;
  if (out != nullptr) *out = const_cast<void*>(value);
  return 0;
}

XciResultCode XCIRGDESTROY(void** variable) {
  if (variable == nullptr || *variable == nullptr) return 0;
  auto* h = static_cast<XciRangeHandleRec*>(*variable);
  // With two uses the first call only lowers the count and leaves the caller's variable set; the
  // second frees the record and clears the variable.
  if (h->uses > 1) {
    --h->uses;
    return 0;
  }
  // Must come before the text is deleted, since resolve reads it to find the value again.
  if (const void* value = resolve(h)) call(hs::kRefRetain, static_cast<uint16_t>(0), const_cast<void*>(value));
  delete[] h->text;
  delete h;
  *variable = nullptr;
  return 0;
}

// The answer is in *out alone; the result is 0 even for a null handle, which is reported as not
// valid.
XciResultCode XCIRGGETVALIDFLAG(void* handle, uint16_t* out) {
  if (out != nullptr) *out = resolve(static_cast<XciRangeHandleRec*>(handle)) != nullptr ? 1 : 0;
  return 0;
}

XciResultCode XCIRGGETCONTEXT(void* handle, XciContext** out) {
  if (handle == nullptr) return kXciBadArgument;
  if (out != nullptr) *out = static_cast<XciRangeHandleRec*>(handle)->owner;
  return 0;
}

XciResultCode XCXCLCONSTRUCTEVENT(XciContext*, uint16_t, uint32_t, void** out) {
  // Cleared first, so that a caller who ignores the result finds null and not an old pointer.
  if (out != nullptr) *out = nullptr;
  return kXciNotSupported;
}
