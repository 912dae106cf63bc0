// The criteria grids and the heap of the criteria library.
#include <dqa/z5wdcrit.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// An owned copy of a CritCell. The two kinds decide which members count: the field number for
// kOperandField, the copied text or bytes for code and text.
struct Cell {
  bool present = false;
  uint8_t firstKind = kOperandNone;
  uint16_t firstWord = 0;
  uint32_t firstField = 0;
  std::string firstText;
  char op[4] = {};
  uint8_t secondKind = kOperandNone;
  uint16_t secondWord = 0;
  uint32_t secondField = 0;
  std::vector<uint8_t> secondBytes;   // the code, or the text with its zero
};

// Each row holds at least columns cells; cellOf indexes on that promise, so a column must reach
// the rows before it is counted.
struct Grid {
  uint16_t columns = 0;
  std::vector<std::vector<Cell>> rows;
};

// Map entries keep their address when others come or go, so a pointer from gridOf lasts until that
// grid itself is destroyed.
std::map<uint32_t, Grid>& grids() {
  static std::map<uint32_t, Grid> g;
  return g;
}
uint32_t g_lastGrid = 0;

Grid* gridOf(uint32_t handle) {
  auto it = grids().find(handle);
  return it == grids().end() ? nullptr : &it->second;
}

// Columns and rows count from 1: column 2 of row 1 is rows[0][1]. Zero, a number past the end or
// an unknown handle gives null.
Cell* cellOf(uint32_t handle, uint16_t column, uint16_t row) {
  Grid* g = gridOf(handle);
  if (g == nullptr || column == 0 || row == 0 || column > g->columns || row > g->rows.size()) return nullptr;
  return &g->rows[row - 1][column - 1];
}

bool isText(uint8_t kind) { return kind == kOperandCode || kind == kOperandText; }

// The pointers put into out lead into the cell's own storage and are not copies. They go stale
// once the cell is stored again, a column is added (which may move the cells) or the grid is
// destroyed. An absent cell gives an all-zero record.
void fill(const Cell& c, CritCell* out) {
  std::memset(out, 0, sizeof *out);
  if (!c.present) return;
  out->firstKind = c.firstKind;
  out->firstWord = c.firstWord;
  if (c.firstKind == kOperandField) out->first.field = c.firstField;
  else if (isText(c.firstKind)) out->first.data = c.firstText.c_str();
  std::memcpy(out->op, c.op, sizeof out->op);
  out->secondKind = c.secondKind;
  out->secondWord = c.secondWord;
  if (c.secondKind == kOperandField) out->second.field = c.secondField;
  else if (isText(c.secondKind)) out->second.data = c.secondBytes.data();
}

struct Heap {
  std::map<void*, uint16_t> blocks;
};
std::map<uint16_t, Heap>& heaps() {
  static std::map<uint16_t, Heap> h;
  return h;
}
uint16_t g_lastHeap = 0;

}  // namespace

uint16_t CritGridCreate(uint16_t rows, uint16_t columns, uint32_t* grid, uint32_t) {
  // The counts say what the caller will add; the grid starts empty.
  (void)rows;
  (void)columns;
  if (grid == nullptr) return kCritBadCell;
  *grid = 0;
  // Zero is kept as "no grid" and live handles are skipped, so after 0xFFFFFFFF the search goes on
  // from 1.
  uint32_t h = g_lastGrid + 1;
  while (h == 0 || grids().count(h) != 0) ++h;
  try {
    grids().emplace(h, Grid{});
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  g_lastGrid = h;
  *grid = h;
  return 0;
}

uint16_t CritGridDestroy(uint32_t* grid) {
  if (grid == nullptr) return kCritBadCell;
  // The caller's handle is cleared only on success, so a second call through the same variable
  // finds handle 0 and gets kCritBadCell.
  if (grids().erase(*grid) == 0) return kCritBadCell;
  *grid = 0;
  return 0;
}

uint16_t CritGridAddColumn(uint32_t grid, uint32_t) {
  Grid* g = gridOf(grid);
  if (g == nullptr) return kCritBadCell;
  if (g->columns >= kCritGridMax) return kCritOutOfMemory;
  try {
    // If memory runs out halfway, some rows are already one cell longer, but the count stays as it
    // was, so cellOf does not reach the extra cells and a later call resizes to the same width.
    for (auto& r : g->rows) r.resize(g->columns + 1u);
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  ++g->columns;
  return 0;
}

uint16_t CritGridAddRow(uint32_t grid, uint32_t) {
  Grid* g = gridOf(grid);
  if (g == nullptr) return kCritBadCell;
  if (g->rows.size() >= kCritGridMax) return kCritOutOfMemory;
  try {
    // The row starts with one absent cell per column. With no columns yet it is empty, and
    // CritGridAddColumn widens it later.
    g->rows.emplace_back(g->columns);
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  return 0;
}

uint16_t CritGridSize(uint32_t grid, uint16_t* cells, uint16_t* columns, uint16_t* rows, uint16_t* w4, uint16_t* w5) {
  const Grid* g = gridOf(grid);
  if (g == nullptr) return kCritBadCell;
  uint16_t n = 0;
  for (const auto& r : g->rows)
    for (const Cell& c : r) n = static_cast<uint16_t>(n + (c.present ? 1 : 0));
  if (cells != nullptr) *cells = n;
  // A grid lacking either rows or columns reports both as 0: three columns without a row read as 0
  // by 0.
  if (columns != nullptr) *columns = g->rows.empty() ? 0 : g->columns;
  if (rows != nullptr) *rows = g->columns == 0 ? 0 : static_cast<uint16_t>(g->rows.size());
  if (w4 != nullptr) *w4 = 0;
  if (w5 != nullptr) *w5 = 0;
  return 0;
}

uint16_t CritCellStore(uint32_t grid, uint16_t column, uint16_t row, const CritCell* in) {
  Cell* c = cellOf(grid, column, row);
  if (c == nullptr || in == nullptr) return kCritBadCell;
  // Everything is gathered in a new cell and moved in at the end. A refused record therefore
  // leaves the old cell whole, and the input may point into the very cell being replaced, as when
  // a record from CritCellRead is changed and stored back.
  Cell n;
  n.present = true;
  n.firstKind = in->firstKind;
  n.firstWord = in->firstWord;
  n.secondKind = in->secondKind;
  n.secondWord = in->secondWord;
  std::memcpy(n.op, in->op, sizeof n.op);
  // The operator keeps at most three characters, whatever the caller's fourth byte was.
  n.op[sizeof n.op - 1] = '\0';
  try {
    if (in->firstKind == kOperandField) {
      n.firstField = in->first.field;
    } else if (isText(in->firstKind)) {
      const char* t = static_cast<const char*>(in->first.data);
      if (t == nullptr) return kCritBadCell;
      const size_t len = strnlen(t, kCritCellBytes);
      // No zero within kCritCellBytes means the text is too long or unterminated; it is refused,
      // not cut.
      if (len >= kCritCellBytes) return kCritBadCell;
      n.firstText.assign(t, len);
    } else {
      // The first operand is required, while the second may be kOperandNone.
      return kCritBadCell;
    }
    if (in->secondKind == kOperandField) {
      n.secondField = in->second.field;
    } else if (in->secondKind == kOperandCode) {
      const auto* code = static_cast<const uint8_t*>(in->second.data);
      // A code has no terminator, so secondWord must give its length in bytes.
      if (code == nullptr || in->secondWord == 0 || in->secondWord > kCritCellBytes) return kCritBadCell;
      n.secondBytes.assign(code, code + in->secondWord);
    } else if (in->secondKind == kOperandText) {
      const char* t = static_cast<const char*>(in->second.data);
      if (t == nullptr) return kCritBadCell;
      const size_t len = strnlen(t, kCritCellBytes);
      if (len >= kCritCellBytes) return kCritBadCell;
      // The zero is stored too: "AB" takes 3 bytes, and secondBytes.size() is then the full amount
      // to copy out.
      n.secondBytes.assign(t, t + len + 1);
    } else if (in->secondKind != kOperandNone) {
      return kCritBadCell;
    }
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  *c = std::move(n);
  return 0;
}

// An absent cell is a success with both results 0; only a place outside the grid is an error.
uint16_t CritCellPresent(uint32_t grid, uint16_t column, uint16_t row, uint16_t* word, uint16_t* present) {
  const Cell* c = cellOf(grid, column, row);
  if (c == nullptr) return kCritBadCell;
  if (word != nullptr) *word = c->present ? kCritCellWireSize : 0;
  if (present != nullptr) *present = c->present ? 1 : 0;
  return 0;
}

uint16_t CritCellRead(uint32_t grid, uint16_t column, uint16_t row, CritCell* out) {
  const Cell* c = cellOf(grid, column, row);
  if (c == nullptr || out == nullptr) return kCritBadCell;
  fill(*c, out);
  return 0;
}

uint16_t CritCellReadSized(uint32_t grid, uint16_t column, uint16_t row, uint16_t size, uint16_t* length,
                           CritCell* out, uint16_t* length2) {
  if (size < kCritCellWireSize) return kCritBadCell;
  const uint16_t r = CritCellRead(grid, column, row, out);
  if (r != 0) return r;
  if (length != nullptr) *length = kCritCellWireSize;
  if (length2 != nullptr) *length2 = kCritCellWireSize;
  return 0;
}

// The kind the caller left in the record tells whether second.data is a buffer or a field number,
// so it must be read before fill overwrites it. No size comes with the buffer: it needs room for
// up to kCritCellBytes bytes.
uint16_t CritCellReadStored(uint32_t grid, uint16_t column, uint16_t row, CritCellStored* out) {
  const Cell* c = cellOf(grid, column, row);
  if (c == nullptr || out == nullptr) return kCritBadCell;
  // The caller's buffer for the stored form, when it gave one.
  void* buffer = isText(out->cell.secondKind) || out->cell.secondKind == kOperandNone
                     ? const_cast<void*>(out->cell.second.data)
                     : nullptr;
  fill(*c, &out->cell);
  out->stored = nullptr;
  if (c->present && isText(c->secondKind)) {
    out->stored = c->secondBytes.data();
    if (buffer != nullptr) {
      // The buffer may be the grid's own bytes, when the record came from an earlier read; then
      // there is nothing to copy.
      if (buffer != c->secondBytes.data()) std::memmove(buffer, c->secondBytes.data(), c->secondBytes.size());
      out->cell.second.data = buffer;
    }
  }
  return 0;
}

uint16_t CritStart(HostEnvRecord*) { return 0; }

void CritEnd() {}

uint16_t CritHeapCreate(uint16_t, uint16_t, uint16_t* heap) {
  if (heap == nullptr) return kCritBadCell;
  *heap = 0;
  // The sum is cut back to 16 bits, so 65535 is followed by 0, which is skipped, and then by 1.
  uint16_t h = static_cast<uint16_t>(g_lastHeap + 1);
  while (h == 0 || heaps().count(h) != 0) h = static_cast<uint16_t>(h + 1);
  try {
    heaps().emplace(h, Heap{});
  } catch (const std::bad_alloc&) {
    return kCritOutOfMemory;
  }
  g_lastHeap = h;
  *heap = h;
  return 0;
}

// Blocks still allocated are freed with their heap, so pointers to them end here.
void CritHeapClose(uint16_t heap) {
  auto it = heaps().find(heap);
  if (it == heaps().end()) return;
  for (auto& [block, size] : it->second.blocks) std::free(block);
  heaps().erase(it);
}

uint16_t CritHeapAlloc(uint16_t heap, uint16_t size, void** block) {
  if (block == nullptr) return kCritBadCell;
  *block = nullptr;
  auto it = heaps().find(heap);
  if (it == heaps().end()) return kCritBadCell;
  // A request for 0 bytes still gets one, so that success gives a real address to record and free.
  void* p = std::calloc(size == 0 ? 1 : size, 1);
  if (p == nullptr) return kCritOutOfMemory;
  try {
    it->second.blocks.emplace(p, size);
  } catch (const std::bad_alloc&) {
    // A block missing from the map could not be found by CritHeapFree or CritHeapClose, so it is
    // given back at once.
    std::free(p);
    return kCritOutOfMemory;
  }
  *block = p;
  return 0;
}

// The caller names no heap, so the heaps are searched for the address; one that none of them holds
// is left alone.
void CritHeapFree(void* block) {
  if (block == nullptr) return;
  for (auto& [h, heap] : heaps()) {
    if (heap.blocks.erase(block) != 0) {
      std::free(block);
      return;
    }
  }
}

size_t CritLiveGrids() { return grids().size(); }

size_t CritLiveBlocks() {
  size_t n = 0;
  for (auto& [h, heap] : heaps()) n += heap.blocks.size();
  return n;
}
