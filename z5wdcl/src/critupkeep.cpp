// Criteria upkeep: the expression cells of a query's grids and its computed
// fields kept in step with the program's compiled form (compiled while the
// query lives, text while it is kept in a file), grids released and moved,
// fields tested against the grids, and cell values read and written on the
// program's value stack.
#include <cstring>

#include "dcl.h"

namespace {

constexpr uint16_t kStorePlaceWords = 550;   // a compiled-code block, in words

// Walks the cells of a grid that hold a condition, second index outer, and
// calls `visit` with each cell's indexes; the first failing step ends it.
// Failures of the library become `code`.
template <class F>
uint16_t eachCell(uint32_t grid, uint16_t code, F visit) {
  if (grid == 0) return 0;
  uint16_t columns = 0, rows = 0;
  if (DclGridSize(grid, &columns, &rows) != 0) return code;
  for (uint16_t i2 = 1; i2 <= rows && i2 != 0; ++i2)
    for (uint16_t i1 = 1; i1 <= columns && i1 != 0; ++i1) {
      bool present = false;
      if (DclGridPresent(grid, i1, i2, &present) != 0) return code;
      if (!present) continue;
      const uint16_t r = visit(i1, i2);
      if (r != 0) return r;
    }
  return 0;
}

// A failure that no step has recorded yet becomes the pending error.
uint16_t settle(DclEngine* e, uint16_t r) {
  if (r != 0 && e->errorCode == 0) DclFail(e, r);
  return r;
}

// The cell with its second operand's stored form copied into `buffer`.
uint16_t readStored(uint32_t grid, uint16_t i1, uint16_t i2, uint8_t* buffer, CritCellStored* out) {
  std::memset(out, 0, sizeof *out);
  std::memset(buffer, 0, kDclComputedCode);
  out->cell.second.data = buffer;
  return DclGridReadStored(grid, i1, i2, out);
}

void swapCurrent(DclEngine* e, uint16_t index, DclQueryRec** was, uint16_t* wasIndex) {
  *was = e->current;
  *wasIndex = e->currentIndex;
  e->current = e->queryTable[index];
  e->currentIndex = index;
}

void restoreCurrent(DclEngine* e, DclQueryRec* was, uint16_t wasIndex) {
  e->current = was;
  e->currentIndex = wasIndex;
}

uint16_t compileAt(DclEngine* e, const char* text, uint8_t* code, uint16_t* length, uint32_t place) {
  std::memset(code, 0, kDclComputedCode);
  *length = static_cast<uint16_t>(kDclComputedCode);
  const DclFieldRefRoutine routine = &DclFieldRefCallback;
  const auto r = static_cast<int16_t>(
      DclHost<hs::kCriterionCompile>(static_cast<void*>(e), code, length, text, uint16_t{0}, place, routine));
  if (r == 0) return 0;
  return DclFail(e, dclcode::kSearchFailed, r == -1 ? uint16_t{0} : static_cast<uint16_t>(r));
}

// Compiled code as text at a place; `mode` 4 writes fields by their full
// names, as they are kept.
uint16_t textAt(DclEngine* e, const uint8_t* code, char* text, size_t size, uint32_t place, uint16_t mode) {
  if (size < 3) return DclFail(e, dclcode::kBufferSmall);
  std::memcpy(text, &mode, sizeof mode);
  uint16_t room = size > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(size);
  const DclFieldRefRoutine routine = &DclFieldRefCallback;
  const auto r = static_cast<uint16_t>(
      DclHost<hs::kCriterionToText>(static_cast<void*>(e), text, &room, code, place, routine));
  text[size - 1] = '\0';
  if (r != 0) {
    text[0] = '\0';
    return DclFail(e, dclcode::kSearchFailed, r);
  }
  return 0;
}

uint16_t relocate(DclEngine* e, const uint8_t* code, uint32_t place) {
  const auto r = static_cast<uint16_t>(DclHost<hs::kCriterionRelocate>(code, place));
  return r == 0 ? 0 : DclFail(e, dclcode::kSearchFailed, r);
}

// Each expression cell of a grid as its text at `place`; `store` puts what
// the cell keeps in its second operand, and the cell is stored again.
template <class F>
uint16_t eachCodeAsText(DclEngine* e, uint32_t grid, uint32_t place, F store) {
  uint8_t buffer[kDclComputedCode];
  return settle(e, eachCell(grid, dclcode::kGridChange, [&](uint16_t i1, uint16_t i2) -> uint16_t {
    CritCellStored c{};
    if (readStored(grid, i1, i2, buffer, &c) != 0) return DclFail(e, dclcode::kGridChange);
    if (c.cell.secondKind != kOperandCode) return 0;
    char text[kDclRefText] = {};
    uint16_t r = textAt(e, buffer, text, sizeof text, place, 4);
    if (r == 0) r = relocate(e, buffer, place);
    if (r == 0) r = store(text, &c.cell);
    if (r != 0) return r;
    if (DclGridStore(grid, i1, i2, &c.cell) != 0) return DclFail(e, dclcode::kGridChange);
    return 0;
  }));
}

// One grid into text: every expression cell keeps its text in place of
// its code.
uint16_t gridToText(DclEngine* e, DclQueryRec* q, uint32_t grid) {
  return eachCodeAsText(e, grid, DclOutputBase(e, q), [](char* text, CritCell* cell) -> uint16_t {
    cell->second.data = text;
    cell->secondWord = static_cast<uint16_t>(std::strlen(text) + 1);
    return 0;
  });
}

// One grid compiled again from the texts its expression cells keep.
uint16_t gridCompile(DclEngine* e, DclQueryRec* q, uint32_t grid) {
  const uint32_t place = DclOutputBase(e, q);
  uint8_t buffer[kDclComputedCode];
  return settle(e, eachCell(grid, dclcode::kGridChange, [&](uint16_t i1, uint16_t i2) -> uint16_t {
    CritCellStored c{};
    if (readStored(grid, i1, i2, buffer, &c) != 0) return DclFail(e, dclcode::kGridChange);
    if (c.cell.secondKind != kOperandCode) return 0;
    char text[kDclRefText] = {};
    std::memcpy(text, buffer, sizeof text - 1);
    uint8_t code[kDclComputedCode];
    uint16_t length = 0;
    const uint16_t r = compileAt(e, text, code, &length, place);
    if (r != 0) return r;
    c.cell.second.data = code;
    c.cell.secondWord = length;
    if (DclGridStore(grid, i1, i2, &c.cell) != 0) return DclFail(e, dclcode::kGridChange);
    return 0;
  }));
}

}  // namespace

uint32_t DclOutputBase(DclEngine*, const DclQueryRec* q) {
  if (q == nullptr || q->outputTable == nullptr || q->outputTable->rangeValue == nullptr) return 0;
  const auto start = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(q->outputTable->rangeValue));
  return start == 0xFFFFFFFFu ? 0 : start;
}

uint16_t DclCompileWorker(DclEngine* e, DclQueryRec* q, const char* text, uint8_t* code, uint16_t* length) {
  return compileAt(e, text != nullptr ? text : "", code, length, DclOutputBase(e, q));
}

uint16_t DclDecompileWorker(DclEngine* e, DclQueryRec* q, const uint8_t* code, char* text, size_t size) {
  if (code == nullptr) return DclFail(e, dclcode::kSearchFailed);
  return textAt(e, code, text, size, DclOutputBase(e, q), 0);
}

uint16_t DclDecompileForStore(DclEngine* e, DclQueryRec* q, const uint8_t* code, char* text, size_t size) {
  if (code == nullptr) return DclFail(e, dclcode::kSearchFailed);
  return textAt(e, code, text, size, DclOutputBase(e, q), 4);
}

uint16_t DclCleanupWorker(DclEngine* e, DclQueryRec* q, const uint8_t* code) {
  if (code == nullptr) return 0;
  return relocate(e, code, DclOutputBase(e, q));
}

uint16_t DclCriteriaRelease(DclEngine* e, uint32_t* grid) {
  if (grid == nullptr || *grid == 0) return 0;
  DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
  uint8_t buffer[kDclComputedCode];
  const uint32_t g = *grid;
  const uint16_t walked = eachCell(g, dclcode::kGridChange, [&](uint16_t i1, uint16_t i2) -> uint16_t {
    CritCell cell{};
    if (DclGridRead(g, i1, i2, &cell) != 0) return dclcode::kGridChange;
    if (cell.secondKind == kOperandField || cell.secondKind == kOperandText) return 0;
    if (cell.secondKind != kOperandCode) return dclcode::kGridChange;
    CritCellStored c{};
    if (readStored(g, i1, i2, buffer, &c) != 0) return dclcode::kGridChange;
    return DclCleanupWorker(e, q, buffer);
  });
  // The grid goes even when a cell could not be released: nothing else
  // would ever free it.
  const uint16_t destroyed = DclGridDestroy(grid);
  const uint16_t r = walked != 0 ? walked : destroyed;
  return r == 0 ? 0 : DclFail(e, r);
}

namespace {

// With query `index` current for the while: `grid` on its criteria and join
// criteria, then `field` on each computed field; the first failure ends it.
template <class G, class F>
uint16_t eachCompiledPart(DclEngine* e, uint16_t index, G grid, F field) {
  if (index >= e->queryCount) return DclFail(e, dclcode::kNoQuery);
  DclQueryRec* was = nullptr;
  uint16_t wasIndex = 0;
  swapCurrent(e, index, &was, &wasIndex);
  DclQueryRec* q = e->current;
  uint16_t r = grid(q, q->criteria);
  if (r == 0) r = grid(q, q->joinCriteria);
  for (uint16_t i = 0; r == 0 && i < q->fieldCount; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if ((f->status & kFieldComputed) != 0) r = field(q, f);
  }
  restoreCurrent(e, was, wasIndex);
  return r;
}

}  // namespace

uint16_t DclFieldCompile(DclEngine* e, DclQueryRec* q, DclFieldRec* f) {
  auto* code = static_cast<uint8_t*>(DclAlloc(kDclComputedCode));
  if (code == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  uint16_t length = 0;
  const uint16_t r = DclCompileWorker(e, q, f->name, code, &length);
  if (r != 0) {
    DclFree(code);
    return r;
  }
  f->compiled = code;
  return 0;
}

uint16_t DclCriteriaToText(DclEngine* e, uint16_t index) {
  return eachCompiledPart(
      e, index, [&](DclQueryRec* q, uint32_t grid) { return gridToText(e, q, grid); },
      [&](DclQueryRec* q, DclFieldRec* f) -> uint16_t {
        if (f->compiled == nullptr) return 0;
        char text[kDclRefText] = {};
        uint16_t r = DclDecompileForStore(e, q, f->compiled, text, sizeof text);
        if (r != 0) return r;
        char* copy = DclStrDup(text);
        if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
        r = DclCleanupWorker(e, q, f->compiled);
        if (r != 0) {
          DclStrFree(copy);
          return r;
        }
        DclStrFree(f->name);
        f->name = copy;
        f->nameKey = DclNameKey(copy);
        DclFree(f->compiled);
        f->compiled = nullptr;
        return 0;
      });
}

uint16_t DclCriteriaCompile(DclEngine* e, uint16_t index) {
  return eachCompiledPart(
      e, index, [&](DclQueryRec* q, uint32_t grid) { return gridCompile(e, q, grid); },
      [&](DclQueryRec* q, DclFieldRec* f) -> uint16_t {
        return f->compiled != nullptr ? uint16_t{0} : DclFieldCompile(e, q, f);
      });
}

uint16_t DclCriteriaMove(DclEngine* e, uint32_t grid, uint32_t oldPlace, uint32_t newPlace) {
  if (grid == 0 || ((oldPlace >> 16) & 0xFF) == ((newPlace >> 16) & 0xFF)) return 0;
  uint8_t code[kStorePlaceWords * 2];
  return eachCodeAsText(e, grid, oldPlace, [&](char* text, CritCell* cell) -> uint16_t {
    uint16_t length = 0;
    const uint16_t r = compileAt(e, text, code, &length, newPlace);
    if (r != 0) return r;
    cell->second.data = code;
    cell->secondWord = length;
    return 0;
  });
}

uint16_t DclFieldInCriteria(DclEngine* e, DclQueryRec* q, uint32_t grid, DclFieldRec* f) {
  const uint32_t token = DclFieldToken(f);
  const uint16_t used = grid == q->joinCriteria ? dclcode::kUsedInJoin : dclcode::kUsedInCriteria;
  const uint16_t r = eachCell(grid, dclcode::kGridChange, [&](uint16_t i1, uint16_t i2) -> uint16_t {
    CritCell cell{};
    if (DclGridReadSized(grid, i1, i2, &cell) != 0) return dclcode::kGridChange;
    if (cell.firstKind == kOperandField && cell.first.field == token) return used;
    if (cell.secondKind == kOperandField && cell.second.field == token) return used;
    return 0;
  });
  return r == 0 ? 0 : DclFail(e, r);
}

uint16_t DclCriteriaUseField(DclEngine* e, DclQueryRec* q, DclFieldRec* f) {
  uint16_t r = DclFieldInCriteria(e, q, q->joinCriteria, f);
  if (r == 0) r = DclFieldInCriteria(e, q, q->criteria, f);
  return r;
}

// ---------------------------------------------------------------------------
// Cell values.

uint16_t DclCellPutValue(DclEngine* e, uint32_t cell, const char* text) {
  DclHost<hs::kVsPushStringCopy>(text != nullptr ? text : "");
  const auto r = static_cast<uint16_t>(DclHost<hs::kCellPutStackValue>(cell));
  return r == 0 ? 0 : DclFail(e, dclcode::kCellValue, r);
}

uint16_t DclCellPutEntry(DclEngine* e, uint32_t cell, const char* text) {
  const auto r = static_cast<int16_t>(DclHost<hs::kCellEntryStore>(cell, text != nullptr ? text : ""));
  if (r == 0) return 0;
  const auto why = static_cast<uint16_t>(DclHost<hs::kCellEntryTakeError>());
  return DclFail(e, dclcode::kSearchFailed, why);
}

uint16_t DclCellGetText(DclEngine* e, uint32_t cell, char* out, size_t room) {
  if (out != nullptr && room > 0) out[0] = '\0';
  DclHost<hs::kCellPushValueAt>(cell);
  // Only a string's slot holds text; any other value reads as none.
  const auto type = static_cast<uint8_t>(DclHost<hs::kVsTopType>() & 0x7F);
  const bool text = type == 2 || type == 4 || type == 6;
  const auto* value =
      text ? reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kVsPeekSlot>(uint16_t{0}))) : nullptr;
  uint16_t r = 0;
  if (value != nullptr) {
    const size_t n = std::strlen(value);
    if (out == nullptr || n >= room) r = DclFail(e, dclcode::kBufferSmall);
    else std::memcpy(out, value, n + 1);
  }
  DclHost<hs::kVsDropOne>();
  return r;
}
