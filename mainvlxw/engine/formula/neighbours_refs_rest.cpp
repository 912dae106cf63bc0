// The formula layer's stand-ins for what no reference layer defines yet: the
// corners of a range record, range names by reference (a walk of the
// range-name dictionary in place of the sorted name tables), and the add-in
// host's state. Weak, so their owners' definitions replace them.
#include <cstring>

#include "formula_neighbours.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"

#define VLX_WEAK __attribute__((weak))

constexpr CellAddr kRelMaskOfRow = 0xE000;

VLX_WEAK bool RefRecordCorners(const void* record, RangeDesc* out) {
  const auto* b = static_cast<const uint8_t*>(record);
  if (!b) return false;
  uint8_t kind = b[0] & 0x0F;
  if (kind != kRefRange && kind != kRefDesc) return false;
  out->type = kRefDesc;
  out->flags = b[1];
  std::memcpy(&out->start, b + 2, 4);
  std::memcpy(&out->end, b + 6, 4);
  return true;
}

namespace {

// The name that sorts first among the defined names of the file whose range
// is exactly start..end.
struct NameSeek {
  int16_t key;
  CellAddr start, end;
  const char* hit;
};
NameSeek* g_nameSeek = nullptr;

int NameSeekOne(void* data, int16_t key) {
  const NameSeek& s = *g_nameSeek;
  const auto* item = static_cast<const NameItemData*>(data);
  if (key != s.key || (item->kind & kRefKindMask) != kRefRangeName || !item->record) return 0;
  const char* text = NameItemText(data);
  if (!text || uint8_t(text[0]) == kTempNameMark) return 0;
  if (item->record->start != s.start || item->record->end != s.end) return 0;
  g_nameSeek->hit = text;
  return 2;
}

const char* NameOfRange(int16_t file, CellAddr start, CellAddr end) {
  if (!g_rangeNameDict) return nullptr;
  NameSeek seek{file, start, end, nullptr};
  NameSeek* outer = g_nameSeek;
  g_nameSeek = &seek;
  NameEnumerateAll(g_rangeNameDict, NameSeekOne);
  g_nameSeek = outer;
  return seek.hit;
}

}  // namespace

// The caller has checked the relativity when the lookup is not forced.
VLX_WEAK const char* RangeNameForCellRef(CellAddr cell, int force) {
  (void)force;
  CellAddr plain = cell & ~kRelMaskOfRow;
  return NameOfRange(FileBySheet(int(CellAddrSheet(plain))), plain, plain);
}

VLX_WEAK const char* RangeNameForRef(const void* record, int force) {
  const auto* b = static_cast<const uint8_t*>(record);
  if (!b) return nullptr;
  uint8_t kind = b[0] & kRefKindMask;
  if (kind == kRefIndirect) {
    const auto* ind = static_cast<const IndirectRecord*>(record);
    return ind->item ? NameItemText(ind->item) : nullptr;
  }
  if (kind != kRefRange) return nullptr;
  const auto* r = static_cast<const RangeRecord*>(record);
  uint8_t rel = r->flags & 0x3F;
  if (!force && rel != 0 && rel != 0x3F) return nullptr;
  if (r->fileIndex < 0) {
    if (!(r->flags & 0x40)) return nullptr;
    return NameOfRange(r->fileIndex, r->start, r->end);
  }
  return NameOfRange(FileBySheet(int(CellAddrSheet(r->start))), r->start, r->end);
}

VLX_WEAK int AddinsActive() { return 0; }
