// Z5WDCRIT: the criteria library of the data query assistant. It keeps
// criteria as grids of condition cells (the rows are joined by OR, the cells
// of a row by AND) and gives the data retriever its heap. Bound by ordinal;
// every answer is 0 or a message number.
#pragma once

#include <cstddef>
#include <cstdint>

// Ordinals.
enum : int {
  kCritGridCreate = 1,
  kCritGridDestroy = 2,
  kCritGridAddColumn = 3,
  kCritGridAddRow = 5,
  kCritGridSize = 7,
  kCritCellStore = 11,
  kCritCellPresent = 12,
  kCritCellRead = 13,
  kCritCellReadSized = 14,
  kCritCellReadStored = 15,
  kCritStart = 46,
  kCritEnd = 47,
  kCritHeapCreate = 48,
  kCritHeapClose = 49,
  kCritHeapAlloc = 50,
  kCritHeapFree = 52,
};

// The library's answers.
constexpr uint16_t kCritOutOfMemory = 11313;
constexpr uint16_t kCritBadCell = 11326;       // unknown grid, or an index outside it
// What ordinal 12 puts in its word for a cell that holds a condition: the
// size of the cell record on the wire of the 16-bit program.
constexpr uint16_t kCritCellWireSize = 18;
// The largest compiled condition or value text a cell keeps (and the size
// of the caller's buffer that ordinal 15 fills).
constexpr uint16_t kCritCellBytes = 1100;
// Grids grow one column or row at a time up to this many of each.
constexpr uint16_t kCritGridMax = 0x7FFF;

// Operand kinds.
enum : uint8_t { kOperandNone = 0, kOperandField = 1, kOperandCode = 2, kOperandText = 3 };

// The cell record: 18 bytes where far pointers take 4; here the two operand
// slots hold a native pointer (or a 32-bit field handle).
#pragma pack(push, 1)
union CritOperand {
  uint32_t field;
  const void* data;
};
struct CritCell {
  uint8_t firstKind;     // 1 field, 2 or 3 text
  uint16_t firstWord;
  CritOperand first;
  char op[4];            // operator text, zero-terminated
  uint8_t secondKind;    // 1 field, 2 compiled expression, 3 text
  uint16_t secondWord;   // for kind 2 the length of the code
  CritOperand second;
};
// Ordinal 15 writes after the record the library's own stored form of the
// second operand.
struct CritCellStored {
  CritCell cell;
  const void* stored;
};
#pragma pack(pop)
static_assert(offsetof(CritCell, first) == 3);
static_assert(offsetof(CritCell, op) == 3 + sizeof(void*));
static_assert(offsetof(CritCell, secondKind) == 7 + sizeof(void*));
static_assert(offsetof(CritCell, second) == 10 + sizeof(void*));
static_assert(sizeof(CritCell) == kCritCellWireSize + 2 * (sizeof(void*) - 4));
static_assert(offsetof(CritCellStored, stored) == sizeof(CritCell));

struct HostEnvRecord;

// The entries, as bound by ordinal.
uint16_t CritGridCreate(uint16_t rows, uint16_t columns, uint32_t* grid, uint32_t zero);
uint16_t CritGridDestroy(uint32_t* grid);
uint16_t CritGridAddColumn(uint32_t grid, uint32_t zero);
uint16_t CritGridAddRow(uint32_t grid, uint32_t zero);
// Out: cells holding a condition, columns (index 1), rows (index 2), 0, 0.
uint16_t CritGridSize(uint32_t grid, uint16_t* cells, uint16_t* columns, uint16_t* rows, uint16_t* w4, uint16_t* w5);
uint16_t CritCellStore(uint32_t grid, uint16_t column, uint16_t row, const CritCell* cell);
uint16_t CritCellPresent(uint32_t grid, uint16_t column, uint16_t row, uint16_t* word, uint16_t* present);
uint16_t CritCellRead(uint32_t grid, uint16_t column, uint16_t row, CritCell* cell);
uint16_t CritCellReadSized(uint32_t grid, uint16_t column, uint16_t row, uint16_t size, uint16_t* length,
                           CritCell* cell, uint16_t* length2);
// As CritCellRead; when the caller put a buffer into the second operand
// (kinds 2 and 3), the stored form is copied into it (at most 1,100 bytes).
uint16_t CritCellReadStored(uint32_t grid, uint16_t column, uint16_t row, CritCellStored* cell);

uint16_t CritStart(HostEnvRecord* env);
void CritEnd();
uint16_t CritHeapCreate(uint16_t zero, uint16_t one, uint16_t* heap);
void CritHeapClose(uint16_t heap);
uint16_t CritHeapAlloc(uint16_t heap, uint16_t size, void** block);
void CritHeapFree(void* block);

// The grids and heaps the library holds now (0 once all are released).
size_t CritLiveGrids();
size_t CritLiveBlocks();
