// Lookup, reference and type functions: the constants, the type tests,
// CHOOSE, INDEX, the two table lookups, the range measures, reference text
// turned into values and back, MATCHES, S and N, and the add-in tests.
//
// These are one-byte codes: the dispatcher's ERR and NA rule does not run
// for them, so each body checks its own arguments, and the type tests take
// ERR and NA as values.
#include <cmath>
#include <cstring>

#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "argref.h"
#include "atfunc_lookup.h"
#include "atlookup_internal.h"
#include "formula.h"
#include "mbcs.h"
#include "nameitem.h"
#include "slots.h"
#include "valstack.h"

namespace {

// Type bits that each type test looks for.
constexpr uint8_t kIsNaMask = 0x80;
constexpr uint8_t kIsErrMask = 0x40;
constexpr uint8_t kIsNumberMask = 0xE1;   // number, blank, ERR, NA
constexpr uint8_t kIsStringMask = 0x06;   // label or text
constexpr uint8_t kIsBlankMask = 0x20;

// ArgRangeDescFlags: another file's names may be read to resolve a name.
constexpr uint16_t kConvertLoadNames = 1;

// The bounds of offsets inside a range.
constexpr int kLastSheet = 255;
constexpr int kLastRow = 8191;
constexpr int kLastColumn = 255;
// The kinds of reference text: which of sheet, column and row are absolute.
constexpr int kAddressKinds = 8;

void DropPush(int n, bool one) {
  VsDropMany(n);
  if (one) VsPushOne(); else VsPushZero();
}

// The type tests: a range of one cell stands for its cell's value, a larger
// range is no value of any type.
void TypeTest(int n, uint8_t mask) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  uint8_t t = VsTopType();
  if (t == kVsRange) {
    void* record = VsPeekSlot(0);
    RangeDesc d;
    if (ArgToRange(record, &d, kArgLoadNames) != 0 || d.start != d.end) {
      DropPush(1, false);
      return;
    }
    VsDropOne();
    if (RangeFirstCellPush(record, 1) != 0) {
      VsPushZero();
      return;
    }
    t = VsTopType();
  }
  DropPush(1, (t & mask) != 0);
}

// The number on top, popped (a text's or a blank's number is 0).
long double PopNumber() {
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

// Drops the n - 1 entries under the top, which becomes the result.
void KeepTop(int below) { VsDropBelowTop(below); }

// Reads the range entry at pos into d; false when it does not convert.
bool RangeAt(int pos, RangeDesc* d) {
  return ArgRangeDescFlags(VsPeekSlot(pos), d, kConvertLoadNames) == 0;
}

// The range measures: the argument must be a range that converts.
void Measure(int n, int which) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestAll(1, kVsRange)) return;
  RangeDesc d;
  if (!RangeAt(0, &d)) {
    VsDropManyPushErr(1);
    return;
  }
  int count = which == 0   ? int(CellAddrColumn(d.end)) - int(CellAddrColumn(d.start)) + 1
              : which == 1 ? int(CellAddrRow(d.end)) - int(CellAddrRow(d.start)) + 1
                           : int(CellAddrSheet(d.end)) - int(CellAddrSheet(d.start)) + 1;
  VsDropOne();
  VsPushLong(count);
}

// The class of a value for the lookups.
enum KeyClass { kClassNumber, kClassText, kClassOther };
KeyClass ClassOf(uint8_t t) {
  if (t & (kVsNumber | kVsBlank)) return kClassNumber;
  if (t & kVsMaskText) return kClassText;
  return kClassOther;
}

const char* TextAt(int pos) {
  const char* s = static_cast<const char*>(VsPeekSlot(pos));
  return s != nullptr ? s : "";
}

// VLOOKUP and HLOOKUP: key, range, offset; `vertical` walks the first
// column. Answers the 1-based entry taken, or 0 for ERR; a text key's exact
// match with offset 0 answers its 0-based position in *position instead.
int LookupEntry(const void* record, const RangeDesc& d, int entries, bool vertical, int offset, int* position) {
  const KeyClass key = ClassOf(uint8_t(VsEntry(1).type & ~kVsFromCell));
  long double keyNumber = 0;
  if (key == kClassNumber) {
    VsDupNth(1);
    keyNumber = PopNumber();
  }
  const int external = RefIsExternal(record);
  for (int i = 1; i <= entries; ++i) {
    const bool last = i == entries;
    if (RangeIndexPush(record, &d, vertical ? 0 : i - 1, vertical ? i - 1 : 0, 0, external) != 0) return 0;
    // Stack: key, range, cell.
    const uint8_t t = VsTopType();
    const KeyClass cell = ClassOf(t);
    if (cell == kClassNumber && key == kClassNumber) {
      const long double v = PopNumber();
      if (v == keyNumber) return i;
      if (v > keyNumber) return i - 1;
      if (last) return i;
      continue;
    }
    if (cell == kClassText && key == kClassText) {
      const bool equal = StrCompareCollated(TextAt(0), TextAt(2), 0) == 0;
      VsDropOne();
      if (equal) {
        if (offset == 0) {
          *position = i - 1;
          return -1;
        }
        return i;
      }
      if (last) return 0;
      continue;
    }
    VsDropOne();
    if (cell != kClassOther) {
      // Exactly one of the two is a text.
      if (last) return key == kClassText ? 0 : i;
      continue;
    }
    if (t == kVsNa) {
      if (last) return entries - 1;
      continue;
    }
    return last ? i : i - 1;
  }
  return 0;
}

void Lookup(int n, bool vertical) {
  if (n != 3) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestValueRangeValue()) return;
  const long double x = PopNumber();
  RangeDesc d;
  if (!RangeAt(0, &d)) {
    VsDropManyPushErr(2);
    return;
  }
  const void* record = VsPeekSlot(0);
  const int width = int(CellAddrColumn(d.end)) - int(CellAddrColumn(d.start)) + 1;
  const int height = int(CellAddrRow(d.end)) - int(CellAddrRow(d.start)) + 1;
  int offset = 0;
  if (!atlookup::OffsetInBound(x, vertical ? width - 1 : height - 1, &offset)) {
    VsDropManyPushErr(2);
    return;
  }
  int position = 0;
  const int entry = LookupEntry(record, d, vertical ? height : width, vertical, offset, &position);
  if (entry < 0) {
    VsDropMany(2);
    VsPushLong(position);
    return;
  }
  if (entry == 0 ||
      RangeIndexPush(record, &d, vertical ? offset : entry - 1, vertical ? entry - 1 : offset, 0,
                     RefIsExternal(record)) != 0) {
    VsDropManyPushErr(2);
    return;
  }
  KeepTop(2);
}

// S and N: the first cell's value of a range of any size.
bool FirstCellOf(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return false;
  }
  if (!ArgTestAll(1, kVsRange)) return false;
  if (RangeFirstCellPush(VsPeekSlot(0), 0) != 0) {
    VsDropManyPushErr(1);
    return false;
  }
  KeepTop(1);
  return true;
}

}  // namespace

namespace atlookup {

bool OffsetInBound(long double x, int bound, int* out) {
  if (!(x > -1 && x < static_cast<long double>(bound) + 1)) return false;
  *out = int(std::trunc(x));
  return true;
}

bool NumberInCount(long double x, int count, int* out) {
  if (!(x >= 1 && x < static_cast<long double>(count) + 1)) return false;
  *out = int(std::trunc(x));
  return true;
}

}  // namespace atlookup

void AtFnNa(int n) {
  VsDropMany(n);
  VsPushNa();
}

void AtFnErr(int n) { VsDropManyPushErr(n); }

void AtFnFalse(int n) { DropPush(n, false); }

void AtFnTrue(int n) { DropPush(n, true); }

void AtFnBlank(int n) {
  VsDropMany(n);
  VsPushBlank();
}

void AtFnIsNa(int n) { TypeTest(n, kIsNaMask); }
void AtFnIsErr(int n) { TypeTest(n, kIsErrMask); }
void AtFnIsNumber(int n) { TypeTest(n, kIsNumberMask); }
void AtFnIsString(int n) { TypeTest(n, kIsStringMask); }
void AtFnIsBlank(int n) { TypeTest(n, kIsBlankMask); }

void AtFnChoose(int n) {
  if (n < 2) {
    VsDropManyPushErr(n);
    return;
  }
  // A copy of the index is tested, so that the values stay as they are.
  VsDupNth(n - 1);
  if (!ArgTestNumber1()) {
    KeepTop(n);
    return;
  }
  const long double x = std::trunc(PopNumber());
  if (!(x >= 0 && x <= static_cast<long double>(n - 2))) {
    VsDropManyPushErr(n);
    return;
  }
  const int i = int(x);
  VsSwapNth(n - 2 - i);
  KeepTop(n - 1);
}

void AtFnIndex(int n) {
  if (!ArgTestRangeValues(n)) return;
  int sheet = 0, row = 0, column = 0;
  bool ok = true;
  if (n == 4) ok = atlookup::OffsetInBound(PopNumber(), kLastSheet, &sheet);
  const long double r = PopNumber();
  const long double c = PopNumber();
  ok = ok && atlookup::OffsetInBound(r, kLastRow, &row) && atlookup::OffsetInBound(c, kLastColumn, &column);
  if (!ok || ArgRangeIndexPush(VsPeekSlot(0), column, row, sheet) != 0) {
    VsDropManyPushErr(1);
    return;
  }
  KeepTop(1);
}

void VLOOKUP(int n) { Lookup(n, true); }
void HLOOKUP(int n) { Lookup(n, false); }

void AtFnCols(int n) { Measure(n, 0); }
void AtFnRows(int n) { Measure(n, 1); }
void AtFnSheets(int n) { Measure(n, 2); }

void AtFnIsRange(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (VsTopType() != kVsRange) {
    DropPush(1, false);
    return;
  }
  RangeDesc d;
  const int r = ArgRangeDescFlags(VsPeekSlot(0), &d, kConvertLoadNames);
  if (r == kMsgRefused) {
    VsDropManyPushErr(1);
    return;
  }
  DropPush(1, r == 0);
}

void AtFnIndirect(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestText1()) return;
  const char* cursor = TextAt(0);
  RangeDesc d;
  void* result = nullptr;
  const int sheet = int(CellAddrSheet(EvalCellAddress()));
  const int r = TextToValue(&d, &cursor, sheet, &result, 0);
  VsDropOne();
  if (r != 0 || result == nullptr) {
    VsPushErr();
    return;
  }
  RangeDesc range;
  if (ArgToRange(result, &range, kArgLoadNames) != 0) {
    if (result != &d) RefRetain(result, 0);
    VsPushErr();
    return;
  }
  if (range.start == range.end) {
    if (ArgRangeIndexPush(result, 0, 0, 0) != 0) VsPushErr();
    if (result != &d) RefRetain(result, 0);
    return;
  }
  if (result == &d) {
    VsPushRangeCopy(&d);
    return;
  }
  // The record keeps the use it was given until the evaluation ends.
  if (EvalKeepRef(result) != 0) {
    RefRetain(result, 0);
    VsPushErr();
    return;
  }
  VsPushRange(result);
}

void AtFnAddressText(int n) {
  if (n != 4) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestNumbers4()) return;
  int kind = 0, row = 0, column = 0, sheet = 0;
  const long double k = PopNumber(), r = PopNumber(), c = PopNumber(), s = PopNumber();
  if (!atlookup::NumberInCount(k, kAddressKinds, &kind) || !atlookup::NumberInCount(r, kLastRow + 1, &row) ||
      !atlookup::NumberInCount(c, kLastColumn + 1, &column) || !atlookup::NumberInCount(s, kLastSheet + 1, &sheet)) {
    VsPushErr();
    return;
  }
  // From here 0-based: the kind's bits say which parts are relative.
  --kind;
  --row;
  --column;
  --sheet;
  char text[32];
  char* cursor = text;
  const char* limit = text + sizeof text - 1;
  if (!(kind & 4)) *cursor++ = '$';
  EmitColumnLetters(&cursor, limit, uint16_t(sheet));
  *cursor++ = ':';
  if (!(kind & 1)) *cursor++ = '$';
  EmitColumnLetters(&cursor, limit, uint16_t(column));
  if (!(kind & 2)) *cursor++ = '$';
  EmitUnsigned(&cursor, limit, uint16_t(row + 1));
  *cursor = 0;
  VsPushStringCopy(text);
}

void AtFnMatches(int n) {
  if (n != 2) {
    VsDropManyPushErr(n);
    return;
  }
  const uint8_t b = VsTopType(), a = uint8_t(VsEntry(1).type & ~kVsFromCell);
  bool equal;
  if ((a & kVsMaskText) && (b & kVsMaskText)) {
    equal = StrCompareWildcard(TextAt(1), TextAt(0)) != 0;
  } else {
    if (!ArgTestPair()) return;
    equal = VsCompare(0) == 0;
  }
  DropPush(2, equal);
}

void AtFnTextOf(int n) {
  if (!FirstCellOf(n)) return;
  if (VsTopType() & (kVsNumber | kVsBlank)) {
    VsDropOne();
    VsPushStringRef("");
  }
}

void AtFnNumberOf(int n) {
  if (!FirstCellOf(n)) return;
  if (VsTopType() & kVsMaskText) {
    VsDropOne();
    VsPushZero();
  }
}

void AtFnIsAddinLoaded(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestText1()) return;
  const AddinRecord* r = AddinFindByName(TextAt(0));
  // The record's 0x40 is its hidden bit, not a sign of life: an add-in is
  // active while the host holds it in use.
  DropPush(1, r != nullptr && (r->flags & kAddinInUse) != 0);
}

void AtFnIsAddinFunction(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestText1()) return;
  bool found = false;
  if (AddinsEnabled) {
    const char* cursor = TextAt(0);
    if (*cursor == '@') ++cursor;
    uint8_t flags = 0;
    uint16_t count = 0;
    char* opening = nullptr;
    const int length = AddinFunctionNameText(&cursor, &flags, &count, &opening);
    if (opening != nullptr) MemFree(opening, uint16_t(length));
    found = length > 0;
  }
  DropPush(1, found);
}

void AtFnBindLookup(AtFnBody* table) {
  struct Binding {
    AtFunctionCode code;
    AtFnBody body;
  };
  static const Binding kLookup[] = {
      {31, AtFnNa}, {32, AtFnErr}, {51, AtFnFalse}, {52, AtFnTrue}, {138, AtFnBlank}, {49, AtFnIsNa},
      {50, AtFnIsErr}, {68, AtFnIsNumber}, {69, AtFnIsString}, {281, AtFnIsBlank}, {48, AtFnChoose},
      {98, AtFnIndex}, {85, VLOOKUP}, {90, HLOOKUP}, {99, AtFnCols}, {100, AtFnRows}, {123, AtFnSheets},
      {126, AtFnIsRange}, {115, AtFnIndirect}, {129, AtFnAddressText}, {130, AtFnMatches}, {111, AtFnTextOf},
      {112, AtFnNumberOf}, {139, AtFnIsAddinLoaded}, {140, AtFnIsAddinFunction},
      // Positions, header lookup, files and links.
      {246, AtFnMatchPos}, {282, AtFnMaxPos}, {284, AtFnMinPos}, {255, AtFnHeaderLookup},
      {261, AtFnColumnLetters}, {244, AtFnFileExists}, {266, AtFnIsAddinCommand}, {279, AtFnAddinCall279},
      {267, AtFnLinkValue},
      // The add-in host's fixed slots.
      {269, AddinSlotFunction1}, {270, AddinSlotFunction2}, {271, AddinSlotFunction3}, {272, AddinSlotFunction4},
      {273, AddinSlotFunction5}, {274, AddinSlotFunction6}, {275, AddinSlotFunction7},
      // Cell and system information.
      {124, INFO}, {108, AtFnCellAttr}, {79, AtFnCellPointerAttr},
  };
  for (const Binding& b : kLookup) table[AtFunctionEntry(b.code)] = b.body;
}
