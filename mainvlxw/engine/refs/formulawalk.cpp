// The walk over every name item and every reference of a formula or an
// argument, for the layers that keep something per referred file (the
// external-file table marks the slots still in use).
#include <cstring>

#include "namedict.h"
#include "refrecord.h"

namespace {
FormulaWalkFn g_walkFn = nullptr;

int walkName(void* data, int16_t key) { return g_walkFn(data, key); }

int walkRecord(void* record, void* ctx) {
  auto fn = reinterpret_cast<FormulaWalkFn>(ctx);
  const auto* r = static_cast<const uint8_t*>(record);
  switch (r[0] & kRefKindMask) {
    case kRefRange: {
      RangeRecord rr;
      std::memcpy(&rr, r, sizeof rr);
      return fn(record, rr.fileIndex);
    }
    case kRefIndirect: {
      IndirectRecord ir;
      std::memcpy(&ir, r, sizeof ir);
      return fn(record, ir.fileIndex);
    }
    default: return 0;
  }
}
}  // namespace

// Every name item lives in the range-name dictionary under the file it
// belongs to; every reference of a formula or an argument is a record of
// the reference store (the file lists and the shared list).
int FormulaWalk(FormulaWalkFn fn, uint16_t flags) {
  if (!fn) return 0;
  if ((flags & kFormulaWalkNames) && g_rangeNameDict) {
    FormulaWalkFn saved = g_walkFn;
    g_walkFn = fn;
    int r = NameEnumerateAll(g_rangeNameDict, walkName);
    g_walkFn = saved;
    if (r) return r;
  }
  if (flags & kFormulaWalkReferences) {
    void* ctx = reinterpret_cast<void*>(fn);
    for (int16_t f = 0; f < 256; ++f)
      if (int r = RefRecordsWalkFile(f, walkRecord, 0, ctx)) return r;
    if (int r = RefRecordsWalkShared(walkRecord, 0, ctx)) return r;
  }
  return 0;
}


namespace {
// Any-file references (-2) name no entry of the table.
constexpr int16_t kAnyFile = -2;
int walkExternal(void* record, void* ctx) {
  const auto* r = static_cast<const uint8_t*>(record);
  int16_t file = 0;
  switch (r[0] & kRefKindMask) {
    case kRefRange: {
      RangeRecord rr;
      std::memcpy(&rr, r, sizeof rr);
      file = rr.fileIndex;
      break;
    }
    case kRefIndirect: {
      IndirectRecord ir;
      std::memcpy(&ir, r, sizeof ir);
      file = ir.fileIndex;
      break;
    }
    default: return 0;
  }
  if (file >= 0 || file == kAnyFile) return 0;
  return reinterpret_cast<FormulaWalkFn>(ctx)(record, file);
}
}  // namespace

// A file's references to other files are kept in its own record list.
int LinkedFileRefsEnum(int16_t file, FormulaWalkFn fn) {
  if (!fn || file < 0) return 0;
  return RefRecordsWalkFile(file, walkExternal, 0, reinterpret_cast<void*>(fn));
}
