// Compiled criteria for the criteria library of the query assistant: a
// criterion text compiled into formula code whose cell references are
// kept through named references and whose field names are the library's
// field handles; and back into text, walked for its fields, counted, and
// released.
//
// A compiled criterion lives in the library and comes back to us as
// bytes. Its records are trusted only when this program made them and
// has not released them yet: the set of live records below.
#include <cstring>
#include <set>
#include <vector>

#include "argref.h"
#include "fcode.h"
#include "formula.h"
#include "fprint.h"
#include "nameitem.h"
#include "openfile.h"
#include "query_internal.h"
#include "refrecord.h"
#include "sheetname.h"

namespace {

// Byte layouts of the two codes that exist only in compiled criteria. A cell operand is its code,
// a byte of address bits and a 4-byte record pointer, 1 + 1 + 4 = 6. A field operand is its code,
// a 4-byte record pointer and the 4-byte field handle, 1 + 4 + 4 = 9. The offsets p + 1, p + 2 and
// p + 5 used below depend on this.
constexpr uint16_t kCellOperandSize = 6;
constexpr uint16_t kFieldOperandSize = 9;
constexpr uint16_t kRefNameBytes = 16;
constexpr uint16_t kFieldNameRoom = 512;
constexpr int kPrintModeFull = 4;
constexpr uint8_t kFcNa = 31, kFcErr = 32;

// The records that compiled criteria refer to, while they are ours.
std::set<FarPtr>& LiveRecords() {
  // A compile adds its records here only once it has succeeded, and CriterionRecordsForget takes
  // them out. PoolNear is applied to a pointer from criterion bytes only after the pointer is
  // found in this set.
  static std::set<FarPtr> live;
  return live;
}

bool Live(FarPtr f) { return f && LiveRecords().count(f) != 0; }

uint16_t ElementSize(const uint8_t* p, const uint8_t* end) { return CriterionElementSize(p, end); }

FarPtr Far(const uint8_t* p) { return CodeLong(p); }

// Where a criterion's bytes end at most.
const uint8_t* Limit(const uint8_t* criterion) { return criterion + kCriteriaBufferBytes; }

// A sheet that belongs to no file falls back to the current file.
int16_t FileOfSheet(unsigned sheet) {
  int16_t f = FileBySheet(int(sheet));
  return f < 0 ? CurrentFile() : f;
}

// The print hook's state; saved and restored around each print, since the
// routine may print another criterion from inside.
struct PrintState {
  // Runs parallel to records: handles[i] is the field handle of the operand whose record is
  // records[i], for i below count.
  uint32_t* handles;        // per range operand, 0 for a plain reference
  const void** records;
  uint16_t count;
  int mode;
  CriteriaRoutine routine;
  void* context;
};
PrintState* g_print = nullptr;

int FieldWriter(const void* record, char** cursor, const char* limit) {
  PrintState* s = g_print;
  const char* start = *cursor;
  uint32_t handle = 0;
  for (uint16_t i = 0; s && i < s->count; ++i)
    if (s->records[i] == record) handle = s->handles[i];
  char name[kFieldNameRoom] = {0};
  if (handle && s->routine) {
    uint16_t flag = 0;
    if (s->mode == kPrintModeFull)
      s->routine(s->context, 0, kCritOpFullName, handle, reinterpret_cast<uintptr_t>(name),
                 reinterpret_cast<uintptr_t>(&flag));
    else
      s->routine(s->context, 0, kCritOpPrintField, handle, reinterpret_cast<uintptr_t>(name), 0);
    name[kFieldNameRoom - 1] = 0;
  } else if (const char* n = RefNameText(record)) {
    std::strncpy(name, n, kFieldNameRoom - 1);
  }
  for (const char* p = name; *p && *cursor < limit; ++p) *(*cursor)++ = *p;
  return int(*cursor - start);
}

}  // namespace

// Gives 0 for a null or exhausted position and for an element that would run past end: a cell
// operand with 4 bytes left gives 0, not 6. Callers must stop or fail on 0, since adding it to the
// position would loop forever.
uint16_t CriterionElementSize(const uint8_t* p, const uint8_t* end) {
  if (!p || p >= end) return 0;
  uint16_t n = 0;
  if (*p == kCritCellOperand) n = kCellOperandSize;
  else if (*p == kCritFieldOperand) n = kFieldOperandSize;
  else return CodeElementSizeIn(p, end);
  return p + n <= end ? n : 0;
}

// Only takes the pointers out of the live set; the records themselves are not released here. The
// walk ends quietly at the first element whose size can't be told.
static void CriterionRecordsForget(const uint8_t* criterion) {
  const uint8_t* end = Limit(criterion);
  for (const uint8_t* p = criterion; p < end && *p != kFcEnd;) {
    uint16_t n = ElementSize(p, end);
    if (!n) break;
    if (*p == kCritCellOperand) LiveRecords().erase(Far(p + 2));
    else if (*p == kCritFieldOperand) LiveRecords().erase(Far(p + 1));
    else if (*p == kFcRange) LiveRecords().erase(Far(p + 1));
    p += n;
  }
}

// Compiles the text to ordinary formula code, then copies it element by element, turning cells
// into named references and undefined names that the routine knows into field operands. The
// caller's out and outLength are written only on success.
int CriterionCompile(void* context, uint8_t* out, uint16_t* outLength, const char* text, uint16_t,
                     CellAddr cell, CriteriaRoutine routine) {
  if (!out || !outLength || !text) return kQmCriteriaShape;
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  int e = FormulaCompile(text, cell, code, &read, &length, 0);
  if (e) return e;
  uint8_t result[kCriteriaBufferBytes];
  uint16_t at = 0;
  std::set<FarPtr> made;
  std::vector<NameItemData*> cells;
  const uint8_t* p = code;
  // The extra 1 keeps a byte free for the closing kFcEnd, which is later stored without a check.
  auto put = [&](const void* bytes, uint16_t n) {
    if (at + n + 1 > kCriteriaBufferBytes) return false;
    std::memcpy(result + at, bytes, n);
    at = uint16_t(at + n);
    return true;
  };
  int status = 0;
  for (; *p != kFcEnd; p = CodeElementNext(p)) {
    uint16_t n = CodeElementSize(p);
    if (*p == kFcCell) {
      CellAddr a = CodeLong(p + 1);
      // Bits 13 to 15 of the address are kept in the element, because the record is made from the
      // address with kRefRelMask cleared. With bits 13 and 15 set the byte is 5, and 5 << 13 gives
      // 0xA000 back in CriterionRelocate and CriterionToText.
      uint8_t element[kCellOperandSize] = {kCritCellOperand, uint8_t((a >> 13) & 7)};
      char name[kRefNameBytes + 1] = {0};
      if (!routine) {
        status = kQmCriteriaShape;
        break;
      }
      status = routine(context, 0, kCritOpRefName, reinterpret_cast<uintptr_t>(name), kRefNameBytes, 0);
      if (status) break;
      name[kRefNameBytes] = 0;
      CellAddr plain = a & ~kRefRelMask;
      RangeDesc box{};
      MakeRangeDesc(&box, plain, plain);
      NameItemData* item = nullptr;
      status = RangeRefMake(&item, &box, FileOfSheet(CellAddrSheet(plain)), name);
      // Success without an item is treated as running out of memory, so status is nonzero whenever
      // the loop is left early.
      if (status || !item) {
        if (!status) status = kQmNoMemory;
        break;
      }
      // Noted before the element is stored, so that a full buffer still gets the item dropped in
      // the failure path.
      cells.push_back(item);
      FarPtr f = PoolFarOf(item);
      CodePutLong(element + 2, f);
      made.insert(f);
      if (!put(element, kCellOperandSize)) {
        status = kQmCriteriaShape;
        break;
      }
      continue;
    }
    // Only a name with no defined range is offered to the library as a field; a defined range name
    // keeps its meaning even if a field has the same name.
    if (*p == kFcRange && ValueTag(RefDeref(CodeRecord(p))) == kRefUndefined && routine) {
      const char* name = RefNameText(CodeRecord(p));
      uint32_t handle = 0;
      int found = routine(context, 0, kCritOpFindField, reinterpret_cast<uintptr_t>(name ? name : ""),
                          reinterpret_cast<uintptr_t>(&handle), 0);
      if (found == 0) {
        uint8_t element[kFieldOperandSize] = {kCritFieldOperand};
        // The record pointer moves over unchanged, so the criterion goes on using the record
        // FormulaCompile made. The handle is added behind it.
        std::memcpy(element + 1, p + 1, 4);
        CodePutLong(element + 5, handle);
        made.insert(Far(p + 1));
        if (!put(element, kFieldOperandSize)) {
          status = kQmCriteriaShape;
          break;
        }
        continue;
      }
      // A name that is no field either is not an error here: it falls through and is copied as an
      // ordinary range operand. Any other status ends the compile.
      if (found != kQmFieldNotFound) {
        status = found;
        break;
      }
    }
    // Plain ranges are registered too, since CriterionRelocate and CriterionToText refuse a range
    // whose record is not live.
    if (*p == kFcRange) made.insert(Far(p + 1));
    if (!put(p, n)) {
      status = kQmCriteriaShape;
      break;
    }
  }
  if (status) {
    // Nothing the failed compile made stays referenced.
    for (NameItemData* item : cells) NameItemDrop(item);
    // Frees the operands in the ordinary code; the cell references were made separately and do not
    // appear in it, hence the loop before. On success neither is done, as the criterion now holds
    // the records.
    FormulaFreeOperands(FileOfSheet(CellAddrSheet(cell)), code);
    return status;
  }
  result[at++] = kFcEnd;
  std::memcpy(out, result, at);
  *outLength = at;
  for (FarPtr f : made) LiveRecords().insert(f);
  return 0;
}

// Despite its name, this ends a criterion's use: it rebuilds ordinary formula code from the bytes,
// forgets the records and frees the code's operands. Each element is checked before anything is
// changed, so a refused criterion leaves the live set as it was. Afterwards the same pointers are
// no longer live, and a repeated call is refused.
int CriterionRelocate(const uint8_t* criterion, uint32_t option) {
  if (!criterion) return kQmCriteriaShape;
  uint8_t copy[kCriteriaBufferBytes];
  uint16_t at = 0;
  const uint8_t* end = Limit(criterion);
  for (const uint8_t* p = criterion;; ) {
    uint16_t n = *p == kFcEnd ? 1 : ElementSize(p, end);
    // Five bytes is the size of either operand once rewritten, plus one for kFcEnd; elements
    // copied as they are get their own check below.
    if (!n || at + 5 + 1 > kCriteriaBufferBytes) return kQmCriteriaShape;
    if (*p == kFcEnd) break;
    if (*p == kCritCellOperand) {
      FarPtr f = Far(p + 2);
      if (!Live(f)) return kQmCriteriaShape;
      CellAddr a = ArgRangeStart(PoolNear(f)) | (CellAddr(p[1] & 7) << 13);
      copy[at] = kFcCell;
      CodePutLong(copy + at + 1, a);
      at = uint16_t(at + 5);
    } else if (*p == kCritFieldOperand) {
      if (!Live(Far(p + 1))) return kQmCriteriaShape;
      // Nine bytes shrink to five: the handle is dropped, as an ordinary range operand has no
      // place for it.
      copy[at] = kFcRange;
      std::memcpy(copy + at + 1, p + 1, 4);
      at = uint16_t(at + 5);
    } else {
      if (*p == kFcRange && !Live(Far(p + 1))) return kQmCriteriaShape;
      if (at + n + 1 > kCriteriaBufferBytes) return kQmCriteriaShape;
      std::memcpy(copy + at, p, n);
      at = uint16_t(at + n);
    }
    p += n;
  }
  copy[at] = kFcEnd;
  // Must come before the operands are freed, so that the set holds no pointer to a released
  // record.
  CriterionRecordsForget(criterion);
  // The sheet is in bits 16 to 23 of option: 0x00030000 means sheet 3.
  const unsigned sheet = (option >> 16) & 0xFF;
  FormulaFreeOperands(FileOfSheet(sheet), copy);
  return 0;
}

int CriterionToText(void* context, char* out, uint16_t* size, const uint8_t* criterion, CellAddr cell,
                    CriteriaRoutine routine) {
  if (!out || !size || *size < 3 || !criterion) return kQmCriteriaShape;
  const uint16_t room = *size;
  int mode = int(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
  uint8_t code[kCriteriaBufferBytes];
  // Large enough without a check of count: each entry goes with five bytes written to code, which
  // is bounded by the same buffer size.
  uint32_t handles[kCriteriaBufferBytes / 4] = {};
  const void* records[kCriteriaBufferBytes / 4] = {};
  uint16_t count = 0, at = 0;
  const uint8_t* end = Limit(criterion);
  for (const uint8_t* p = criterion;;) {
    uint16_t n = *p == kFcEnd ? 1 : ElementSize(p, end);
    if (!n) return kQmCriteriaShape;
    if (*p == kFcEnd) break;
    if (at + (n > 5 ? n : 5) + 1 > kCriteriaBufferBytes) return kQmCriteriaShape;
    if (*p == kCritCellOperand) {
      FarPtr f = Far(p + 2);
      if (!Live(f)) return kQmCriteriaShape;
      const void* rec = PoolNear(f);
      // A cell whose reference has become undefined has no address left to print, so it is shown
      // as a bad range.
      if (ValueTag(RefDeref(rec)) == kRefUndefined) {
        code[at] = kFcBadRange;
        CodePutLong(code + at + 1, 0);
      } else {
        code[at] = kFcCell;
        CodePutLong(code + at + 1, ArgRangeStart(rec) | (CellAddr(p[1] & 7) << 13));
      }
      at = uint16_t(at + 5);
    } else if (*p == kCritFieldOperand || *p == kFcRange) {
      FarPtr f = Far(p + 1);
      if (!Live(f)) return kQmCriteriaShape;
      code[at] = kFcRange;
      std::memcpy(code + at + 1, p + 1, 4);
      at = uint16_t(at + 5);
      records[count] = PoolNear(f);
      handles[count] = *p == kCritFieldOperand ? CodeLong(p + 5) : 0;
      ++count;
    } else {
      std::memcpy(code + at, p, n);
      at = uint16_t(at + n);
    }
    p += n;
  }
  code[at++] = kFcEnd;
  PrintState state{handles, records, count, mode, routine, context};
  PrintState* saved = g_print;
  g_print = &state;
  char text[kCriteriaBufferBytes + 512];
  FormulaPrintState ps{};
  ps.cursor = text;
  ps.room = int16_t(sizeof text);
  ps.code = code;
  ps.codeLength = at;
  const uint8_t* after = nullptr;
  ps.endOut = &after;
  ps.home = cell;
  int written = FormulaDecompile(&ps, 0, FieldWriter, 0);
  g_print = saved;
  // The count returned is taken to include the terminator: 6 means five characters. Zero or less
  // gives an empty text.
  size_t n = written > 0 ? size_t(written - 1) : 0;
  if (n >= sizeof text) n = sizeof text - 1;
  // The text is cut to the caller's room, its terminator included.
  if (n + 1 > room) n = room - 1u;
  std::memcpy(out, text, n);
  out[n] = 0;
  *size = uint16_t(n);
  return 0;
}

// Type 0 looks for the handle equal to search and sets stop when it is found; types 1 and 2 pass
// each field handle to the routine, which can end the walk through stop. The result is 0 in every
// case, so the answer is in stop. Records are not checked for being live, as only the handle in
// the bytes is read.
int CriterionFieldsEnum(void* context, const uint8_t* criterion, uint32_t type, uint32_t search, uint16_t* stop,
                        CriteriaRoutine routine) {
  if (!stop) return 0;
  *stop = 0;
  if (!criterion || (type >> 16) != 0) return 0;
  const uint8_t* end = Limit(criterion);
  for (const uint8_t* p = criterion; p < end && *p != kFcEnd && !*stop;) {
    uint16_t n = ElementSize(p, end);
    if (!n) break;
    if (*p == kCritFieldOperand) {
      uint32_t handle = CodeLong(p + 5);
      if (type == 0) {
        if (handle == search) *stop = 1;
      } else if ((type == 1 || type == 2) && routine) {
        routine(context, 0, type == 1 ? kCritOpEnumType1 : kCritOpEnumType2, handle, search,
                reinterpret_cast<uintptr_t>(stop));
      }
    }
    p += n;
  }
  return 0;
}

// Counts code elements, operators included, up to kFcEnd or the first unreadable one. A lone @ERR
// gives elements 1 and lastError 32, which CellCondition turns into a comparison with the error.
// Plain ranges are not counted as operands. A null criterion gives zeros, and each result pointer
// may be null.
void CriterionStatistics(const uint8_t* criterion, int* dbFunctions, int* elements, int* operands,
                         uint8_t* lastError) {
  int db = 0, count = 0, ops = 0;
  uint8_t err = 0;
  const uint8_t* end = Limit(criterion);
  for (const uint8_t* p = criterion; p && p < end && *p != kFcEnd;) {
    uint16_t n = ElementSize(p, end);
    if (!n) break;
    ++count;
    if (AtFunctionIsDatabase(*p)) ++db;
    if (*p == kCritCellOperand || *p == kCritFieldOperand) ++ops;
    if (*p == kFcNa || *p == kFcErr) err = *p;
    p += n;
  }
  if (dbFunctions) *dbFunctions = db;
  if (elements) *elements = count;
  if (operands) *operands = ops;
  if (lastError) *lastError = err;
}
