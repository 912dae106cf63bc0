// The criteria library's grids as the retriever's Parts use them, with the
// codes each use gives a failure.
#include "dcl.h"

// Narrows a library answer to the code for its use. Running out of memory stays distinct only
// under kBuild; kRead turns every failure into kGridBuild and kChange into kGridChange.
uint16_t DclCritResult(DclCritFor use, uint16_t answer) {
  if (answer == 0) return 0;
  switch (use) {
    case DclCritFor::kBuild:
      return answer == dclcode::kOutOfMemory || answer == dclcode::kCritOutOfMemory ? dclcode::kOutOfMemory
                                                                                   : dclcode::kGridBuild;
    case DclCritFor::kRead:
      return dclcode::kGridBuild;
    case DclCritFor::kChange:
      break;
  }
  return dclcode::kGridChange;
}

namespace {
const DclCritEntries* crit() { return DclCrit(); }
}  // namespace

// The grid gets `second` columns and then `first` rows: 3 and 2 mean two column calls and three
// row calls. *grid stays 0 unless all of them succeed.
uint16_t DclGridCreate(uint16_t first, uint16_t second, uint32_t* grid) {
  *grid = 0;
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridBuild;
  uint32_t g = 0;
  // A failure here is always kGridBuild, even for lack of memory; only the column and row steps
  // below keep that apart.
  if (c->gridCreate(first, second, &g, 0) != 0) return dclcode::kGridBuild;
  uint16_t r = 0;
  for (uint16_t i = 0; i < second && r == 0; ++i) r = DclCritResult(DclCritFor::kBuild, c->gridAddColumn(g, 0));
  for (uint16_t i = 0; i < first && r == 0; ++i) r = DclCritResult(DclCritFor::kBuild, c->gridAddRow(g, 0));
  if (r != 0) {
    // The half-built grid is given back, and the result of doing so is ignored so that the first
    // failure is the one reported.
    c->gridDestroy(&g);
    return r;
  }
  *grid = g;
  return 0;
}

uint16_t DclGridStore(uint32_t grid, uint16_t index1, uint16_t index2, const CritCell* cell) {
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridBuild;
  return DclCritResult(DclCritFor::kBuild, c->cellStore(grid, index1, index2, cell));
}

uint16_t DclGridSize(uint32_t grid, uint16_t* index1, uint16_t* index2) {
  *index1 = 0;
  *index2 = 0;
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridChange;
  // The call needs somewhere to put these three words; their values are dropped.
  uint16_t w1 = 0, w4 = 0, w5 = 0;
  return DclCritResult(DclCritFor::kChange, c->gridSize(grid, &w1, index1, index2, &w4, &w5));
}

uint16_t DclGridPresent(uint32_t grid, uint16_t index1, uint16_t index2, bool* present) {
  *present = false;
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridBuild;
  uint16_t word = 0, p = 0;
  const uint16_t r = DclCritResult(DclCritFor::kRead, c->cellPresent(grid, index1, index2, &word, &p));
  *present = r == 0 && p != 0;
  return r;
}

uint16_t DclGridRead(uint32_t grid, uint16_t index1, uint16_t index2, CritCell* cell) {
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridBuild;
  return DclCritResult(DclCritFor::kRead, c->cellRead(grid, index1, index2, cell));
}

// Unlike DclGridRead, this passes the cell's size to the library and reports failures as
// kGridChange.
uint16_t DclGridReadSized(uint32_t grid, uint16_t index1, uint16_t index2, CritCell* cell) {
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridChange;
  uint16_t length = 0, length2 = 0;
  return DclCritResult(DclCritFor::kChange,
                       c->cellReadSized(grid, index1, index2, kCritCellWireSize, &length, cell, &length2));
}

// The caller prepares the cell first: readStored, for one, points its second operand at a buffer
// before calling.
uint16_t DclGridReadStored(uint32_t grid, uint16_t index1, uint16_t index2, CritCellStored* cell) {
  const DclCritEntries* c = crit();
  if (c == nullptr) return dclcode::kGridBuild;
  return DclCritResult(DclCritFor::kRead, c->cellReadStored(grid, index1, index2, cell));
}

uint16_t DclGridDestroy(uint32_t* grid) {
  const DclCritEntries* c = crit();
  // Tested before the library, so releasing an empty handle succeeds even when the library is
  // absent. Once gridDestroy has been called the handle is cleared whatever it answered, so a
  // second call does nothing.
  if (*grid == 0) return 0;
  if (c == nullptr) return dclcode::kGridChange;
  const uint16_t r = DclCritResult(DclCritFor::kChange, c->gridDestroy(grid));
  *grid = 0;
  return r;
}
