// The external form of formula code: position-independent, without live
// pointers, as worksheet files and undo copies keep it.
#include <cstring>

#include "argref.h"
#include "chain.h"
#include "fcode.h"
#include "formula_fileload.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"

namespace {

constexpr uint8_t kMarkerByte = 24;
constexpr char kVlxMarker[] = "@<<@VLX>>";
constexpr int kVlxMarkerLength = 9;
constexpr int kImportMax = 1088;
constexpr int kFilePartRoom = 157;   // a bracketed file part and its terminator
constexpr int kNameTextRoom = 512;   // a name element's text read from outside

struct Out {
  uint8_t* p;
  int size;
  int used = 0;
  bool over = false;
  void Put(const void* s, int n) {
    if (used + n > size) {
      over = true;
      return;
    }
    std::memcpy(p + used, s, size_t(n));
    used += n;
  }
  void Byte(uint8_t b) { Put(&b, 1); }
  void Word(uint16_t w) {
    uint8_t b[2];
    CodePutWord(b, w);
    Put(b, 2);
  }
  void Long(uint32_t v) {
    uint8_t b[4];
    CodePutLong(b, v);
    Put(b, 4);
  }
};

// Where the formula lives: its cell, the mode, its file and that file's
// first sheet (the file forms count sheets from it).
struct Place {
  CellAddr at;
  uint16_t mode;
  int16_t file;
  unsigned firstSheet;
};

Place PlaceOf(CellAddr at, uint16_t mode) {
  Place pl{at, mode, 0, 0};
  pl.file = FileBySheet(int(CellAddrSheet(at)));
  int first = FileFirstSheet(pl.file);
  pl.firstSheet = first > 0 ? unsigned(first) : 0;
  return pl;
}

// A relative sheet follows the formula's sheet only in mode 4 and when the
// shell's reference option asks for it; otherwise the file forms count the
// sheet from the file's first sheet.
bool SheetFromCell(uint8_t rel, const Place& pl) { return (pl.mode & 4) && (rel & 4) && g_refSheetRelativeOption; }

// A corner in the external form: relativity bits 1 column, 2 row, 4 sheet.
CellAddr ToExternal(CellAddr a, uint8_t rel, const Place& pl) {
  if (pl.mode == kExportUndo) return a;
  unsigned col = CellAddrColumn(a), row = CellAddrRow(a), sheet = CellAddrSheet(a);
  if (pl.mode & 4) {
    if (rel & 1) col = (col - CellAddrColumn(pl.at)) & 0xFF;
    if (rel & 2) row = (row - CellAddrRow(pl.at)) & 0xFFFF;
  }
  sheet = (sheet - (SheetFromCell(rel, pl) ? CellAddrSheet(pl.at) : pl.firstSheet)) & 0xFF;
  return MakeCellAddr(col, sheet, row);
}

// The reverse; false when the corner falls outside the sheet.
bool FromExternal(CellAddr e, uint8_t rel, const Place& pl, CellAddr* out) {
  unsigned col = CellAddrColumn(e), row = CellAddrRow(e), sheet = CellAddrSheet(e);
  if (pl.mode != kExportUndo) {
    if (pl.mode & 4) {
      if (rel & 1) col = (col + CellAddrColumn(pl.at)) & 0xFF;
      if (rel & 2) row = (row + CellAddrRow(pl.at)) & 0xFFFF;
    }
    sheet = (sheet + (SheetFromCell(rel, pl) ? CellAddrSheet(pl.at) : pl.firstSheet)) & 0xFF;
  }
  if (row >= unsigned(kRowCount)) return false;
  *out = MakeCellAddr(col, sheet, row);
  return true;
}

uint8_t RelOfRow(uint32_t a) {
  return uint8_t(((a & kRefRelColumn) ? 1 : 0) | ((a & kRefRelRow) ? 2 : 0) | ((a & kRefRelSheet) ? 4 : 0));
}

// A name element: code 7, or 8 for a fully absolute reference to a name of
// this file; in mode 0 the record pointer; then the name's text, with the
// bracketed file part in front for a name of another file.
void PutName(Out& o, bool absolute, uint32_t pointer, int16_t key, const char* name, uint16_t mode) {
  char text[kFilePartRoom + kNameStoredMax + 2] = {};
  char* q = text;
  if (key < 0 && FilePartWriteText(&q, text + kFilePartRoom, key) != 0) q = text;
  size_t n = std::strlen(name);
  if (n > kNameStoredMax) n = kNameStoredMax;
  std::memcpy(q, name, n);
  q += n;
  *q = 0;
  o.Byte((absolute && key >= 0) ? kFcNameAbs : kFcName);
  if (mode == kExportUndo) o.Long(pointer);
  o.Put(text, int(q - text) + 1);
}

}  // namespace

uint16_t FormulaCodeExportCode(const uint8_t* code, uint16_t codeLength, uint8_t* outBuf, uint16_t* size, CellAddr at,
                               uint16_t mode) {
  Out o{outBuf, *size};
  const Place pl = PlaceOf(at, mode);
  const uint8_t* p = code;
  const uint8_t* end = code + codeLength;
  while (p < end && *p != kFcEnd) {
    uint8_t c = *p;
    uint16_t n = CodeElementSize(p);
    if (c == kFcPacked && p[3] == kFcExtended) {
      // An extended call becomes an add-in call element carrying its name.
      unsigned ext = CodeWord(p + 1) >> 1;
      const char* name = AtFunctionExternalName(ext);
      uint16_t nameLength = uint16_t(std::strlen(name));
      o.Byte(kFcAddin);
      o.Byte(uint8_t(p[4] - 1));
      o.Word(uint16_t(nameLength + 13));
      o.Byte(kMarkerByte);
      o.Byte(1);
      o.Put(kVlxMarker, kVlxMarkerLength);
      o.Put(name, nameLength);
      o.Byte('(');
      o.Byte(0);
      p += 5;
      continue;
    }
    switch (c) {
      case kFcCell:
      case kFcTyped: {
        uint32_t a = CodeLong(p + 1);
        uint8_t rel = RelOfRow(a);
        CellAddr plain = a & ~kRefRelMask;
        if ((mode & 0x20) && c == kFcCell && (rel == 0 || rel == 7)) {
          if (const char* name = RangeNameForCellRef(plain, 0)) {
            PutName(o, rel == 0, 0, pl.file, name, mode);
            break;
          }
        }
        o.Byte(kFcCell);
        o.Byte(rel);
        o.Long(ToExternal(plain, rel, pl));
        break;
      }
      case kFcRange: {
        const uint8_t* rec = static_cast<const uint8_t*>(CodeRecord(p));
        uint8_t kind = rec ? uint8_t(rec[0] & kRefKindMask) : 0;
        if (kind == kRefIndirect) {
          // A reference by name: the name travels, never the record.
          const auto* ind = reinterpret_cast<const IndirectRecord*>(rec);
          const char* name = ind->item ? NameItemText(ind->item) : nullptr;
          if (name) {
            PutName(o, (ind->flags & 0x3F) == 0, CodeLong(p + 1), NameItemKey(ind->item), name, mode);
            break;
          }
        }
        RangeDesc d{};
        if (kind != kRefRange || !RefRecordCorners(rec, &d)) {
          o.Byte(kFcBadCell);
          o.Long(0);
          break;
        }
        int16_t file = 0;
        std::memcpy(&file, rec + 10, 2);
        if ((mode & 0x20) || file < 0) {
          if (const char* name = RangeNameForRef(rec, 0)) {
            PutName(o, (d.flags & 0x3F) == 0, CodeLong(p + 1), file < 0 ? file : pl.file, name, mode);
            break;
          }
        }
        o.Byte(kFcRange);
        if (mode == kExportUndo) {
          o.Long(CodeLong(p + 1));
          o.Word(uint16_t(file));
        }
        o.Byte(uint8_t(d.flags & 0x3F));
        o.Long(ToExternal(d.start, d.flags & 7, pl));
        o.Long(ToExternal(d.end, (d.flags >> 3) & 7, pl));
        break;
      }
      case kFcBadRange:
        o.Put(p, n);
        if (mode & 4) o.Byte(0);
        break;
      case kFcAddin:
        if ((mode & 0x20) && !(mode & 0x40)) {
          o.Put(p, n);
        } else {
          uint16_t length = CodeWord(p + 2);
          o.Byte(kFcAddin);
          o.Byte(p[1]);
          o.Word(uint16_t(length + 2));
          o.Byte(kMarkerByte);
          o.Byte((mode & 0x40) ? 1 : 2);
          o.Put(p + 4, length);
        }
        break;
      case kFcName:
      case kFcNameAbs:
      case kFcPrintMark:
        break;  // never kept in stored code
      default:
        o.Put(p, n);
        break;
    }
    p += n;
    if (o.over) break;
  }
  // The end code and a note behind it.
  if (p < end) o.Put(p, int(end - p));
  else o.Byte(kFcEnd);
  if (o.over) return kMsgExportRoom;
  *size = uint16_t(o.used);
  return 0;
}

uint16_t FormulaCodeExport(const FormulaCellHeader* body, uint8_t* out, uint16_t* size, CellAddr at, uint16_t mode) {
  return FormulaCodeExportCode(FormulaCode(body), uint16_t(FormulaCodeLength(body)), out, size, at, mode);
}

namespace {

// Depth walk of rebuilt code: every operator finds its operands and one
// value is left; the code is then safe to run and to print.
bool Balanced(const uint8_t* code) {
  int depth = 0;
  for (const uint8_t* p = code; *p != kFcEnd; p = CodeElementLength(p)) {
    int args = CodeElementArgs(p);
    if (args < 0) {
      ++depth;
      continue;
    }
    if (p[0] == kFcIf && args != 3) return false;
    if (depth < args) return false;
    depth += 1 - args;
  }
  return depth == 1;
}

}  // namespace

namespace {

// The operand of an imported name element. A defined name of one cell of
// this file becomes a cell reference (not while the file layer gathers
// names); a text with a file part is resolved by the reference reader;
// every other name becomes a reference to the name's item, which is made
// undefined when the file has no such name. A name that cannot be had at
// all becomes an invalid range reference, so the formula is kept.
uint16_t ImportName(Out& o, const char* text, bool absolute, const Place& pl) {
  int sheet = int(CellAddrSheet(pl.at));
  void* rec = nullptr;
  if (text[0] == '<') {
    const char* cursor = text;
    int r = RefTextParseAt(&cursor, sheet, &rec, kTvCreate);
    if (r == -1 && rec) {
      const auto* d = static_cast<const RangeDesc*>(rec);
      uint8_t rel = d->flags & 7;
      CellAddr a = d->start | ((rel & 1) ? kRefRelColumn : 0) | ((rel & 2) ? kRefRelRow : 0) |
                   ((rel & 4) ? kRefRelSheet : 0);
      o.Byte(kFcCell);
      o.Long(a);
      return 0;
    }
    if (r == 0 && rec && *cursor == 0) {
      o.Byte(kFcRange);
      o.Long(PoolFarOf(rec));
      if (o.over) FormulaOperandRelease(rec);
      return 0;
    }
    if (r == 0 && rec) FormulaOperandRelease(rec);
    if (r == kMsgNoMemory) return kMsgNoMemory;
    o.Byte(kFcBadRange);
    o.Long(0);
    return 0;
  }
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, text, pl.file));
  if (item && item->kind == kRefRangeName && item->record && !g_fileLoadCollectingNames &&
      item->record->start == item->record->end && FileBySheet(int(CellAddrSheet(item->record->start))) == pl.file) {
    CellAddr a = item->record->start;
    if (!absolute) a |= kRefRelColumn | kRefRelRow | kRefRelSheet;
    o.Byte(kFcCell);
    o.Long(a);
    return 0;
  }
  if (!item || item->kind == kRefUndefined) {
    NameItemData* made = nullptr;
    int r = NameResolve(pl.file, kTvCreate, &made, text);
    if (r == kMsgNoMemory) return kMsgNoMemory;
    if (r != 0 || !made) {
      o.Byte(kFcBadRange);
      o.Long(0);
      return 0;
    }
    item = made;
  }
  rec = NameRefRecordGet(item, pl.file, sheet, absolute ? 0 : 0x3F);
  if (!rec) return kMsgNoMemory;
  RefRetain(rec, 1);
  o.Byte(kFcRange);
  o.Long(PoolFarOf(rec));
  if (o.over) FormulaOperandRelease(rec);
  return 0;
}

}  // namespace

uint16_t LoadFixupAdd(CellAddr formula) {
  if (!g_loadFixupListInUse || !LoadFixupList) return 0;
  ChainIter it;
  ChainIterInit(0, &it, LoadFixupList);
  ChainToEnd(&it);
  void* slot = ChainAppend(&it);
  if (!slot) return kMsgNoMemory;
  std::memcpy(slot, &formula, sizeof formula);
  return 0;
}

uint16_t FormulaCodeImport(const uint8_t* ext, uint16_t extLength, uint8_t* outBuf, uint16_t* outLength, CellAddr at,
                           uint16_t mode, uint8_t* flags) {
  Out o{outBuf, kImportMax};
  const Place pl = PlaceOf(at, mode);
  bool fixedUp = false;
  const uint8_t* p = ext;
  const uint8_t* end = ext + extLength;
  uint8_t gathered = 0;
  uint16_t result = 0;
  bool ended = false;
  auto fail = [&](uint16_t m) {
    result = m;
    return false;
  };
  auto step = [&]() -> bool {
    if (p >= end) return fail(kMsgFormulaTooLong);
    uint8_t c = *p;
    size_t room = size_t(end - p);
    switch (c) {
      case kFcEnd:
        o.Byte(kFcEnd);
        ++p;
        // A note: copied when it is a whole text.
        if (p < end) {
          const void* z = std::memchr(p, 0, size_t(end - p));
          if (z) {
            int n = int(static_cast<const uint8_t*>(z) - p) + 1;
            o.Put(p, n);
          }
        }
        ended = true;
        return true;
      case kFcNumber:
      case kFcBadNumber:
      case kFcPacked:
      case kFcBadCell:
      case kFcParen: {
        uint16_t n = CodeElementSize(p);
        if (n > room) return fail(kMsgFormulaTooLong);
        o.Put(p, n);
        p += n;
        return true;
      }
      case kFcBadRange: {
        size_t n = (mode & 4) ? 6 : 5;
        if (n > room) return fail(kMsgFormulaTooLong);
        o.Put(p, 5);
        p += n;
        return true;
      }
      case kFcText: {
        uint16_t n = CodeElementSizeIn(p, end);
        if (n == 0) return fail(kMsgFormulaTooLong);
        if (mode == kExportUndo) {
          o.Put(p, n);
        } else {
          // The file's character set into the program's, in the room left.
          int room = kImportMax - o.used - 1;
          if (room <= 0 || !FileTextTranslate(reinterpret_cast<const char*>(p + 1),
                                              reinterpret_cast<char*>(outBuf + o.used + 1), room, 0))
            return fail(kMsgFormulaTooLong);
          outBuf[o.used] = kFcText;
          o.used += 2 + int(std::strlen(reinterpret_cast<const char*>(outBuf + o.used + 1)));
        }
        p += n;
        return true;
      }
      case kFcCell: {
        if (room < 6) return fail(kMsgFormulaTooLong);
        uint8_t rel = p[1] & 7;
        CellAddr a;
        if (!FromExternal(CodeLong(p + 2), rel, pl, &a)) {
          o.Byte(kFcBadCell);
          o.Long(0);
        } else {
          if (rel & 1) a |= kRefRelColumn;
          if (rel & 2) a |= kRefRelRow;
          if (rel & 4) a |= kRefRelSheet;
          o.Byte(kFcCell);
          o.Long(a);
        }
        p += 6;
        return true;
      }
      case kFcRange: {
        size_t head = mode == kExportUndo ? 6 : 0;
        if (room < 1 + head + 9) return fail(kMsgFormulaTooLong);
        const uint8_t* q = p + 1 + head;
        uint8_t rel = q[0] & 0x3F;
        RangeDesc d{kRangeDescType, rel, 0, 0};
        CellAddr start = 0, endCorner = 0;
        bool ok = FromExternal(CodeLong(q + 1), rel & 7, pl, &start) &&
                  FromExternal(CodeLong(q + 5), (rel >> 3) & 7, pl, &endCorner);
        d.start = start;
        d.end = endCorner;
        p += 1 + head + 9;
        if (!ok) {
          o.Byte(kFcBadRange);
          o.Long(0);
          return true;
        }
        d.flags |= kRdTwoCorners | kRdOrdered;
        int16_t fileIndex = 0;
        if (mode == kExportUndo) std::memcpy(&fileIndex, p - 9 - 2, 2);
        void* rec = RangeRecordGet(&d, fileIndex, int(CellAddrSheet(at)), 0);
        if (!rec) return fail(kMsgNoMemory);
        o.Byte(kFcRange);
        o.Long(PoolFarOf(rec));
        if (o.over) RefRecordRelease(int(CellAddrSheet(at)), rec);
        return true;
      }
      case kFcName:
      case kFcNameAbs: {
        const uint8_t* q = p + 1 + (mode == kExportUndo ? 4 : 0);
        if (q >= end) return fail(kMsgFormulaTooLong);
        const void* z = std::memchr(q, 0, size_t(end - q));
        if (!z) return fail(kMsgFormulaTooLong);
        size_t n = size_t(static_cast<const uint8_t*>(z) - q);
        p = static_cast<const uint8_t*>(z) + 1;
        char text[kNameTextRoom];
        if (n >= sizeof text) return fail(kMsgFormulaTooLong);
        if (mode == kExportUndo) {
          std::memcpy(text, q, n + 1);
        } else if (!FileTextTranslate(reinterpret_cast<const char*>(q), text, int(sizeof text), 0)) {
          return fail(kMsgFormulaTooLong);
        }
        // Names defined further on in a file being loaded are resolved
        // again once all of them are read.
        if (!fixedUp && mode != kExportUndo && g_loadFixupListInUse) {
          fixedUp = true;
          if (uint16_t r = LoadFixupAdd(at)) return fail(r);
        }
        uint16_t r = ImportName(o, text, c == kFcNameAbs, pl);
        if (r != 0) return fail(r);
        return true;
      }
      case kFcAddin: {
        if (room < 4) return fail(kMsgFormulaTooLong);
        uint8_t count = p[1];
        uint16_t length = CodeWord(p + 2);
        if (size_t(length) + 4 > room) return fail(kMsgFormulaTooLong);
        const uint8_t* data = p + 4;
        p += 4 + length;
        if (length >= 2 && data[0] == kMarkerByte) {
          const char* text = reinterpret_cast<const char*>(data + 2);
          int textLength = length - 2;
          if (textLength > kVlxMarkerLength && std::memcmp(text, kVlxMarker, kVlxMarkerLength) == 0) {
            const char* name = text + kVlxMarkerLength;
            int k = 0;
            while (kVlxMarkerLength + k < textLength && name[k] && name[k] != '(') ++k;
            unsigned code = AtFunctionByExternalName(name, k);
            if (code != 0 && count < 255) {
              o.Byte(kFcPacked);
              o.Word(uint16_t(code << 1));
              o.Byte(kFcExtended);
              o.Byte(uint8_t(count + 1));
              gathered |= OpcodeInfoOf(code) & (kInfoIntl | kInfoVolatile);
              return true;
            }
          }
          if (data[1] == 1) gathered |= kFormulaFlagVolatile;
          o.Byte(kFcAddin);
          o.Byte(count);
          o.Word(uint16_t(length - 2));
          o.Put(data + 2, length - 2);
          return true;
        }
        gathered |= kFormulaFlagIntl;
        o.Byte(kFcAddin);
        o.Byte(count);
        o.Word(length);
        o.Put(data, length);
        return true;
      }
      default:
        break;
    }
    if (c >= kFcNegate && c <= kFcConcat) {
      o.Byte(c);
      ++p;
      return true;
    }
    if (c >= kFcFirstFunction && c <= kFcLastByteFunction) {
      uint16_t n = CodeElementSize(p);
      if (n > room) return fail(kMsgFormulaTooLong);
      o.Put(p, n);
      gathered |= OpcodeInfoOf(c) & (kInfoIntl | kInfoVolatile);
      p += n;
      return true;
    }
    return fail(kMsgFormulaTooLong);
  };
  int mark = 0;
  while (!ended) {
    mark = o.used;
    if (!step()) break;
    if (o.over) {
      result = kMsgFormulaTooLong;
      break;
    }
  }
  if (result == 0 && !Balanced(outBuf)) {
    result = kMsgFormulaTooLong;
    mark = -1;
  }
  if (result != 0) {
    // The end code over the element that failed (whole elements stay
    // before it), then the release of the ranges already built.
    if (mark >= 0) outBuf[mark] = kFcEnd;
    FormulaFreeOperands(0, outBuf);
    return result;
  }
  uint16_t check = FormulaCodeCheck(outBuf, &gathered);
  if (check != 0) {
    FormulaFreeOperands(0, outBuf);
    return check;
  }
  if (flags) *flags = gathered;
  if (outLength) *outLength = uint16_t(o.used);
  return 0;
}
