// Older formulas and numbers in the program's form. An older formula is
// translated into the external form of the program's formula code (the
// form worksheet files keep), which the formula layer then rebuilds into
// compiled code: references come out absolute with their relative flags,
// texts stay in the file's character set until that rebuild converts them.
#include <cstring>

#include "cellwrite.h"
#include "charset.h"
#include "combine.h"
#include "fcode.h"
#include "mbcs.h"
#include "msgnum.h"
#include "olderkind.h"
#include "read_neighbours.h"
#include "ritext.h"
#include "valstack.h"
#include "wksread.h"

// Program codes for the older codes 156 to 207, found at code minus 156. OlderAddinNameRead fills
// it as the name records arrive, and OlderCodeTranslate looks in it when AddinNamingMode is not 0,
// so the name records have to come before the formulas that use them.
uint8_t AddinCodeMap[kAddinCodeMapSize];
// 0 writes add-in calls by their stored names or matched built-in codes; 1 and 2 go through
// AddinCodeMap. The first name record of a read decides it.
uint16_t AddinNamingMode = 0;

namespace {

constexpr CellAddr kSkip = 0xFFFFFFFFu;
constexpr int kTranslatedMax = 1100;
constexpr uint16_t kTextAddinSet2 = 5888;
constexpr uint16_t kTextAddinSet1 = 5468;
constexpr uint16_t kTextFunctionFirst = 5376;
constexpr uint16_t kTextFunctionLast = 5559;
constexpr int kAddinNameMax = 18;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The names of the add-in functions of one read: entries 0 to 51 serve
// codes 156 to 207, entries 52 to 99 codes 206 to 253.
struct AddinName {
  // Counts the closing zero, so 0 marks an entry that has no name.
  uint16_t size;
  char name[kAddinNameMax + 1];
};
AddinName g_addinNames[100];
// Program codes for the older codes 206 to 253 whose name matched a built-in function. 0 means no
// match, and the stored name is used instead.
uint8_t g_addinBuiltin[48];
bool g_firstName = true;

// Code 205 gives entry 49 and code 206 entry 52. Codes outside 156 to 253 give null, which the
// callers test for.
AddinName* addinEntry(unsigned code) {
  if (code >= 156 && code <= 205) return &g_addinNames[code - 156];
  if (code >= 206 && code <= 253) return &g_addinNames[52 + (code - 206)];
  return nullptr;
}

// The program code of an older operator or function code (0 to 122); -1
// for the codes that have no sound translation.
int olderCodeMap(unsigned c) {
  if (c <= 6) return int(c);
  // Shifted by 6: 8 becomes 14 and 24 becomes 30, ending just below 31, from where both sides use
  // the same numbers again. Codes 7 and 25 to 30 fall through to -1.
  if (c >= 8 && c <= 24) return int(c + 6);
  if (c >= 31 && c <= 121) return int(c);
  if (c == 122) return 144;
  return -1;
}

// A writer that stays within room: a byte that does not fit is dropped and over is set, so that
// the translation tests once at its end and not at every write. Word and Long go out low byte
// first.
struct Out {
  uint8_t* p;
  int room;
  int used = 0;
  bool over = false;
  void Byte(uint8_t b) {
    if (used >= room) {
      over = true;
      return;
    }
    p[used++] = b;
  }
  void Word(uint16_t w) {
    Byte(uint8_t(w));
    Byte(uint8_t(w >> 8));
  }
  void Long(uint32_t v) {
    Word(uint16_t(v));
    Word(uint16_t(v >> 16));
  }
  void Put(const void* s, int n) {
    for (int i = 0; i < n; ++i) Byte(static_cast<const uint8_t*>(s)[i]);
  }
};

// The number on the stack as a number item of the external form.
void numberItem(Out& o) {
  uint8_t item[11];
  const int n = FormulaNumberItemEmit(item);
  o.Put(item, n);
}

// A corner of an older reference: the address on the target's sheet and
// its relative bits (1 column, 2 row, 4 sheet); mode 1 moves absolute
// parts to the combine's target.
CellAddr olderCorner(const uint8_t* p, CellAddr cell, uint8_t* rel) {
  uint8_t out[5];
  OlderCellRefToCurrent(p, cell, out);
  const uint8_t flags = out[0];
  // The converted reference has its flags in byte 0, the row in bytes 1 and 2 and the column in
  // byte 4.
  unsigned row = unsigned(out[1] | (out[2] << 8)), col = out[4];
  if (g_wksRead.mode == kReadCombine && !(g_exchangeFlags & kTransferExchange)) {
    // Only absolute parts are moved; relative ones are left as they came. With target row 10 and
    // source start row 4, fixed offsets move row 7 by 6 to 13. Without them the whole target row
    // is added, giving 17. The mask wraps the result within 8192 rows.
    if (!(flags & 2)) {
      const int by = g_wksRead.fixedOffsets ? int(CellAddrRow(g_wksRead.target)) - int(CellAddrRow(g_wksRead.sourceStart))
                                            : int(CellAddrRow(g_wksRead.target));
      row = unsigned((int(row) + by) & 8191);
    }
    if (!(flags & 1)) {
      const int by = g_wksRead.fixedOffsets
                         ? int(CellAddrColumn(g_wksRead.target)) - int(CellAddrColumn(g_wksRead.sourceStart))
                         : int(CellAddrColumn(g_wksRead.target));
      // Wraps within 256 columns, also for a negative sum: 250 moved by 10 gives 4.
      col = unsigned((int(col) + by) & 255);
    }
  }
  *rel = uint8_t(((flags & 1) ? 1 : 0) | ((flags & 2) ? 2 : 0) | ((flags & 4) ? 4 : 0));
  return MakeCellAddr(col, 0, row);
}

bool invalidRef(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

}  // namespace

void DoubleToReal10(const uint8_t* p) {
  // Leaves one item on the value stack in every case. The error and not-available values are known
  // by their exact eight bytes, so they are compared before the bytes are taken as a number.
  if (std::memcmp(p, kOlderErrPattern, 8) == 0) {
    VsPushErr();
    return;
  }
  if (std::memcmp(p, kOlderNaPattern, 8) == 0) {
    VsPushNa();
    return;
  }
  // 32751 is 0x7FEF, so a greater top word means a clear sign and an exponent of all ones: no
  // finite number. It is pushed as blank. The comparison is signed, so a word with the sign bit
  // set goes on to the number path.
  if (int16_t(word(p + 6)) > 32751) {
    VsPushBlank();
    return;
  }
  double d;
  std::memcpy(&d, p, 8);
  VsPushFloat8(&d);
  VsRoundSignificant(14);
}

// Walks the older code once, up to code 3 or the last byte, and writes each item in the external
// form. Returns the bytes written. 0 means failure with the reason in *error, since a good result
// holds at least the end code. flags may be null and is set only on success.
int OlderCodeTranslate(const uint8_t* code, uint16_t length, CellAddr cell, uint8_t* outBuf, int room, int* error,
                       uint8_t* flags) {
  *error = 0;
  Out o{outBuf, room};
  const uint8_t* p = code;
  const uint8_t* end = code + length;
  bool marker = false;
  uint8_t f = 0;
  auto fail = [&](int e) {
    *error = e;
    return 0;
  };
  // Counts from p itself: while p is still on the code, need(9) asks for the code and 8 bytes
  // after it. It must come before the operand bytes are read, as the lengths come from the file.
  auto need = [&](int n) { return end - p >= n; };
  while (p < end && *p != 3) {
    if (o.used > kTranslatedMax) break;
    const uint8_t c = *p;
    // 254 is above 156 too, so the marker itself already takes the placeholder branch below, as do
    // the add-in codes after it.
    if (c == 254) marker = true;
    if (c >= 156 && marker) {
      // Past the marker every add-in code is kept as a placeholder with
      // the byte after it.
      if (!need(2)) return fail(kMsgReadDamaged);
      o.Byte(kFcLastByteFunction);
      o.Byte(p[1]);
      p += 2;
      continue;
    }
    switch (c) {
      case 0:
        if (!need(9)) return fail(kMsgReadDamaged);
        DoubleToReal10(p + 1);
        numberItem(o);
        p += 9;
        continue;
      case 1: {
        if (!need(5)) return fail(kMsgReadDamaged);
        if (invalidRef(p + 1)) {
          o.Byte(kFcBadRange);
          o.Long(0);
        } else {
          uint8_t rel;
          CellAddr a = olderCorner(p + 1, cell, &rel);
          o.Byte(kFcCell);
          o.Byte(rel);
          o.Long(a);
        }
        p += 5;
        continue;
      }
      case 2: {
        if (!need(9)) return fail(kMsgReadDamaged);
        if (invalidRef(p + 1) || invalidRef(p + 5)) {
          o.Byte(kFcBadCell);
          o.Long(0);
        } else {
          uint8_t r0, r1;
          CellAddr s = olderCorner(p + 1, cell, &r0), e = olderCorner(p + 5, cell, &r1);
          // Corners in order, each keeping its own relative bits: bit 1
          // goes with the column, bit 2 with the row.
          auto order = [&](uint8_t bit) {
            const bool column = bit == 1;
            const unsigned sv = column ? CellAddrColumn(s) : CellAddrRow(s);
            const unsigned ev = column ? CellAddrColumn(e) : CellAddrRow(e);
            // For D2 to B5 the columns are exchanged and the rows stay, giving B2 to D5, and the
            // column bits of r0 and r1 change places with them. The sheet bits are not exchanged.
            if (sv <= ev) return;
            s = column ? MakeCellAddr(ev, 0, CellAddrRow(s)) : MakeCellAddr(CellAddrColumn(s), 0, ev);
            e = column ? MakeCellAddr(sv, 0, CellAddrRow(e)) : MakeCellAddr(CellAddrColumn(e), 0, sv);
            const uint8_t a = r0 & bit, b = r1 & bit;
            r0 = uint8_t((r0 & ~bit) | b);
            r1 = uint8_t((r1 & ~bit) | a);
          };
          order(1);
          order(2);
          o.Byte(kFcRange);
          // Both corners' bits share one byte, the start in bits 0 to 2 and the end in bits 3 to
          // 5: 3 and 1 give 11.
          o.Byte(uint8_t((r0 & 7) | ((r1 & 7) << 3)));
          o.Long(s);
          o.Long(e);
        }
        p += 9;
        continue;
      }
      case 4:
        o.Byte(kFcParen);
        ++p;
        continue;
      case 5:
        if (!need(3)) return fail(kMsgReadDamaged);
        // The two-byte integer keeps its sign and leaves as the same kind of number item as a full
        // double.
        VsPushShort(int16_t(word(p + 1)));
        numberItem(o);
        p += 3;
        continue;
      case 6: {
        // The closing zero must lie inside the code. The text goes out with its own code byte and
        // that zero, so "abc" takes 5 bytes.
        const void* z = std::memchr(p + 1, 0, size_t(end - p - 1));
        if (!z) return fail(kMsgReadDamaged);
        const int n = int(static_cast<const uint8_t*>(z) - p);
        o.Put(p, n + 1);
        p += n + 1;
        continue;
      }
      default:
        break;
    }
    if (c < 156) {
      const int mapped = olderCodeMap(c);
      if (mapped < 0) return fail(kMsgReadDamaged);
      o.Byte(uint8_t(mapped));
      ++p;
      // A nonzero answer is a byte the program's form needs and the older code does not carry, so
      // nothing is taken from the input for it. Otherwise a function with a variable argument
      // count has its count byte copied over.
      if (int inserted = OlderFunctionArgInfo(mapped)) {
        o.Byte(uint8_t(inserted));
      } else if (mapped >= 31 && (OpcodeInfoOf(unsigned(mapped)) & kInfoVariable)) {
        if (!need(1)) return fail(kMsgReadDamaged);
        o.Byte(*p++);
      }
      if (mapped >= 91 && mapped <= 97) f |= kFormulaFlagDatabase;
      continue;
    }
    // Add-in functions: a count byte follows the code.
    if (!need(2)) return fail(kMsgReadDamaged);
    const uint8_t count = p[1];
    p += 2;
    if (AddinNamingMode == 0) {
      if (c > 253) return fail(kMsgOlderAddinCode);
      // A matched built-in goes before the stored name. Its count byte is already consumed and is
      // written only when the program's function takes a variable number of arguments.
      if (c >= 206 && g_addinBuiltin[c - 206] != 0) {
        const uint8_t program = g_addinBuiltin[c - 206];
        o.Byte(program);
        if (OpcodeInfoOf(program) & kInfoVariable) o.Byte(count);
        continue;
      }
      const AddinName* entry = addinEntry(c);
      if (entry == nullptr || entry->size == 0) return fail(kMsgOlderAddinCode);
      o.Byte(kFcAddin);
      o.Byte(count);
      o.Word(entry->size);
      o.Put(entry->name, entry->size);
      f |= kFormulaFlagVolatile;
      continue;
    }
    // Codes above 207 all use the entry of 207, the last one OlderAddinNameRead can fill.
    const uint8_t e = AddinCodeMap[(c > 207 ? 207 : c) - 156];
    if (e == kFcAddin) return fail(kMsgOlderAddinCode);
    o.Byte(e);
    if (OpcodeInfoOf(e) & kInfoVariable) o.Byte(count);
  }
  o.Byte(kFcEnd);
  if (o.over || o.used > kTranslatedMax + 10) return fail(kMsgReadDamaged);
  if (flags) *flags = f;
  return o.used;
}

int ImportFormulaTranslate(const uint8_t* record) {
  // This mode only looks at the name records, so the first cell ends the read.
  if (g_wksRead.mode == kReadFindName) {
    WksReadStop();
    return 0;
  }
  const uint16_t n = word(record + 2);
  const uint8_t* d = record + 4;
  // The data are a format byte, 4 address bytes, the 8-byte result, a 2-byte code length and then
  // the code: 15 bytes and at least one of code.
  if (n < 16) return kMsgReadDamaged;
  const uint16_t codeLength = word(d + 13);
  if (codeLength == 0 || 15 + codeLength > n) return kMsgReadDamaged;
  CellAddr a = OlderAddrFilter(d + 1);
  if (a == kSkip) return 0;
  if (g_wksRead.mode == kReadCombine) {
    if (g_wksRead.overflow) return kMsgReadOutside;
    if (int e = OlderAddrInBounds(a)) return e;
    // From kind 2 on the combine works with the formula's result alone and its code is not
    // translated. A result with a clear sign and an exponent of all ones is no number, so the cell
    // is passed over.
    if (g_wksRead.combineKind >= 2) {
      const uint16_t top = word(d + 11);
      if ((top & 0x7FF0) == 0x7FF0 && !(top & 0x8000)) return 0;
      DoubleToReal10(d + 5);
      int r = CombineNumberStore(a);
      if (r == 0) r = CellFormatCollect(a, d[0]);
      return r;
    }
  }
  // A linked read takes the last result and drops the formula. A nonzero answer also stops the
  // read.
  if (g_wksRead.mode == kReadLinked) {
    DoubleToReal10(d + 5);
    int r = CombineNumberStore(a);
    if (r) WksReadStop();
    return r;
  }
  if (int e = CellFormatCollect(a, d[0])) return e;
  // The formula's own cell as the file has it: offsets count from it.
  const CellAddr fileCell = MakeCellAddr(word(d + 1) & 0xFF, 0, word(d + 3) & 0x1FFF);
  uint8_t external[kTranslatedMax + 64];
  int error = 0;
  uint8_t addinFlags = 0;
  const int extLength = OlderCodeTranslate(d + 15, codeLength, fileCell, external, sizeof external, &error, &addinFlags);
  if (extLength == 0) return error ? error : kMsgReadDamaged;
  uint8_t code[kFormulaCodeMax + 16];
  uint16_t length = 0;
  uint8_t flags = 0;
  // olderCorner leaves every reference on sheet 0, so the read's first sheet is handed over
  // separately in the base address.
  const uint16_t r = FormulaCodeImport(external, uint16_t(extLength), code, &length,
                                       MakeCellAddr(0, g_wksRead.firstSheet, 0), kExportFile, &flags);
  if (r != 0) return r == msg::kOutOfMemory ? r : kMsgReadDamaged;
  // The formula goes in first, because the result pushed next is set on the cell that already
  // holds it.
  if (int e = FormulaCellStore(CellAddrSheet(a), a, code, length, uint8_t(flags | addinFlags))) return e;
  DoubleToReal10(d + 5);
  return FormulaResultSet(a);
}

// The data are the code, one byte that is not looked at, and the name with its closing zero.
// Depending on the mode this fills the name entry, and then the code map, the built-in table or
// both.
int OlderAddinNameRead(const uint8_t* record) {
  const uint16_t n = word(record + 2);
  const uint8_t* d = record + 4;
  if (n < 4) return kMsgReadDamaged;
  const unsigned code = d[0];
  char name[kAddinNameMax + 2 + 256] = {};
  {
    const void* z = std::memchr(d + 2, 0, size_t(n - 2));
    if (!z) return kMsgReadDamaged;
    const size_t len = size_t(static_cast<const uint8_t*>(z) - (d + 2));
    if (len >= sizeof name) return kMsgReadDamaged;
    std::memcpy(name, d + 2, len + 1);
  }
  // The name after its "@", without its last character (the "(").
  char bare[sizeof name] = {};
  if (name[0] == '@') {
    std::strcpy(bare, name + 1);
    const size_t len = std::strlen(bare);
    if (len) bare[len - 1] = 0;
  }
  auto prefixed = [&bare](uint16_t text) {
    char t[64];
    MessageText(text, t, sizeof t);
    const size_t tl = std::strlen(t);
    if (std::strlen(bare) < tl) return false;
    char head[sizeof bare];
    std::memcpy(head, bare, tl);
    head[tl] = 0;
    return StrCompareNoCase(head, t) == 0;
  };
  // Only the first name record of a read chooses the mode; OlderAddinTablesReset arms the test
  // again.
  if (g_firstName) {
    g_firstName = false;
    if (code == 156 && prefixed(kTextAddinSet2)) AddinNamingMode = 2;
    else if (code == 157 && prefixed(kTextAddinSet1)) AddinNamingMode = 1;
    else AddinNamingMode = 0;
  }
  if (code < 156 || code > 253) return kMsgOlderAddinCode;
  if (AddinNamingMode == 2 || (AddinNamingMode == 1 && g_wksRead.mode == kReadCombine)) {
    // Only the built-in names tell anything in these modes.
  } else if (AddinNamingMode == 0) {
    AddinName* entry = addinEntry(code);
    const size_t len = std::strlen(name);
    // A name longer than an entry holds cannot be called by it.
    if (entry != nullptr && len <= kAddinNameMax) {
      entry->size = uint16_t(len + 1);
      std::memcpy(entry->name, name, len + 1);
    }
  }
  if (name[0] == '@') {
    for (uint16_t t = kTextFunctionFirst; t <= kTextFunctionLast; ++t) {
      char text[64];
      MessageText(t, text, sizeof text);
      if (text[0] == 0 || StrCompareNoCase(bare, text) != 0) continue;
      // The function names are numbered in the order of the program codes, which start at 31: a
      // match at 5380 gives code 35.
      const unsigned c = t - kTextFunctionFirst + 31;
      // Codes 206 and 207 belong to both tables, so both tests can hold for one record.
      if (code < 208) AddinCodeMap[code - 156] = uint8_t(c);
      if (code >= 206) g_addinBuiltin[code - 206] = uint8_t(c);
      return 0;
    }
  }
  // Without a built-in match the map gets the code plus 9: 156 becomes 165 and 207 becomes 216.
  if (code < 208) AddinCodeMap[code - 156] = uint8_t(code + 9);
  return 0;
}

// AddinCodeMap is not touched here; onBof refills it at the start of the file's records.
void OlderAddinTablesReset() {
  std::memset(g_addinNames, 0, sizeof g_addinNames);
  std::memset(g_addinBuiltin, 0, sizeof g_addinBuiltin);
  g_firstName = true;
}
