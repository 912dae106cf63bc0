// The tracked rows of the changed-cell map: for each row that redisplay
// shows, a 256-bit mask of the columns changed since it was tracked.
#include <cstring>

#include "celladdr.h"
#include "changemap_internal.h"
#include "msgnum.h"
#include "pool.h"

namespace {
// Keeps one allocated block of three parallel arrays, a slot per tracked row plus a sentinel slot
// whose mask is all ones. ChangeMapReserve makes the block, ChangeMapRowsTrack then fills its
// slots, and the marking side sets bits in the masks that the readers here hand out. A row that is
// not tracked lands on the sentinel, so ChangeMapRowMask reports all its columns as changed; it
// answers the same while no block exists.
constexpr uint16_t kMinRows = 160;
constexpr int kMaskBytes = 32;

uint8_t* g_block = nullptr;
uint32_t g_blockSize = 0;
uint16_t g_capacity = kMinRows;
// Tracked rows fill the slots below it. The block has g_capacity + 1 slots, so a full one still
// has room for the sentinel.
uint16_t g_keyEnd = 0;        // index of the sentinel slot
uint8_t g_zeroMask[kMaskBytes] = {};
uint8_t g_onesMask[kMaskBytes];
bool g_onesReady = false;

uint16_t* Keys() { return reinterpret_cast<uint16_t*>(g_block); }
uint16_t* Sheets() { return reinterpret_cast<uint16_t*>(g_block + 2u * (g_capacity + 1u)); }
// With a capacity of 160 the keys start at byte 0, the sheets at 322 and the masks at 644.
uint8_t* Mask(unsigned i) { return g_block + 4u * (g_capacity + 1u) + i * unsigned(kMaskBytes); }

uint8_t* Ones() {
  if (!g_onesReady) {
    std::memset(g_onesMask, 0xFF, sizeof g_onesMask);
    g_onesReady = true;
  }
  return g_onesMask;
}

// Index of the row's slot; the sentinel's index when it is not tracked.
unsigned Lookup(uint16_t row, uint16_t sheet) {
  // Planting the sought row in the sentinel slot ends the loop without a bounds test.
  Keys()[g_keyEnd] = row;
  Sheets()[g_keyEnd] = sheet;
  unsigned i = 0;
  for (;;) {
    if (Keys()[i] == row && (Sheets()[i] & 0xFF) == (sheet & 0xFF)) return i;
    ++i;
  }
}
}  // namespace

ChangeMapBlock ChangeMapBlockGet() {
  ChangeMapBlock b{};
  if (g_block == nullptr) return b;
  b.keys = Keys();
  b.sheets = Sheets();
  b.masks = Mask(0);
  b.keyEnd = g_keyEnd;
  return b;
}

uint8_t* ChangeMapSentinelMask(uint16_t row, uint16_t sheet, unsigned* index) {
  if (g_block == nullptr) {
    if (index) *index = 0;
    return nullptr;
  }
  unsigned i = Lookup(row, sheet);
  if (index) *index = i;
  return Mask(i);
}

int ChangeMapReserve(uint16_t rows) {
  if (g_block != nullptr && rows <= g_capacity) {
    ChangeMapRowsClear();
    return 0;
  }
  if (g_block != nullptr) {
    GlobalMemFree(g_block);
    g_block = nullptr;
    g_blockSize = 0;
  }
  if (rows < g_capacity) rows = g_capacity;
  // A slot takes 2 + 2 + 32 bytes; 200 rows need 201 * 36 = 7236.
  uint32_t size = (uint32_t(rows) + 1) * 36;
  g_block = static_cast<uint8_t*>(GlobalMemAlloc(size));
  if (g_block == nullptr) return msg::kOutOfMemory;
  g_blockSize = size;
  // Must precede ChangeMapRowsClear, which finds the sentinel's mask through the capacity.
  g_capacity = rows;
  std::memset(g_block, 0, size);
  ChangeMapRowsClear();
  return 0;
}

void ChangeMapRelease() {
  if (g_block != nullptr) GlobalMemFree(g_block);
  g_block = nullptr;
  g_blockSize = 0;
  g_capacity = kMinRows;
  g_keyEnd = 0;
}

void ChangeMapRowsClear() {
  if (g_block == nullptr) return;
  g_keyEnd = 0;
  std::memset(Mask(0), 0xFF, kMaskBytes);
}

void ChangeMapRowsTrack(uint16_t sheet, uint16_t firstRow, int count) {
  if (g_block == nullptr || count <= 0) return;
  for (int k = 0; k < count; ++k) {
    uint16_t row = uint16_t(firstRow + k);
    unsigned i = Lookup(row, sheet);
    // The sentinel slot becomes a tracked row while the block has room.
    if (i == g_keyEnd && g_keyEnd < g_capacity) {
      std::memset(Mask(i), 0, kMaskBytes);
      ++g_keyEnd;
    }
  }
  // The sentinel has moved to a slot that may hold old bits, so its ones are restored. Rows
  // tracked before keep their masks.
  std::memset(Mask(g_keyEnd), 0xFF, kMaskBytes);
}

uint8_t* ChangeMapRowMask(uint16_t row, uint16_t sheet) {
  if (g_block == nullptr) return Ones();
  return Mask(Lookup(row, sheet));
}

uint8_t* ChangeMapRowMaskInBox(int check, uint16_t row, uint16_t sheet);

int ChangeMapCellTest(CellAddr a) {
  const uint8_t* m = ChangeMapRowMask(uint16_t(CellAddrRow(a)), uint16_t(CellAddrSheet(a)));
  // Column 10 is bit 2 of byte 1.
  unsigned c = CellAddrColumn(a);
  return (m[c >> 3] >> (c & 7)) & 1;
}

// Outside its sheet's change rectangle a row has nothing to repaint.
uint8_t* ChangeMapRowMaskInBox(int check, uint16_t row, uint16_t sheet) {
  if (check != 1) {
    const uint16_t* box = ChangeRectAt(sheet & 0xFF);
    if (box[kRectFirstColumn] == kRectEmpty || int16_t(row) < int16_t(box[kRectFirstRow]) ||
        row > box[kRectLastRow])
      return g_zeroMask;
  }
  return ChangeMapRowMask(row, sheet);
}
