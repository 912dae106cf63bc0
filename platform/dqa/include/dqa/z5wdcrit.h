// Z5WDCRIT: the criteria library of the data query assistant. It keeps
// criteria as grids of condition cells (the rows are joined by OR, the cells
// of a row by AND) and gives the data retriever its heap. Bound by ordinal;
// every answer is 0 or a message number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <win/wintypes.h>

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
  kCritTreeCreate = 18,
  kCritTreeDestroy = 19,
  kCritTreeMode = 20,
  kCritNodeInsert = 22,
  kCritNodeRead = 24,
  kCritNodeWrite = 25,
  kCritNodeDeleteCurrent = 27,
  kCritNodeDelete = 28,
  kCritTreeAttach = 29,
  kCritTreeLoad = 30,
  kCritTreeText = 32,
  kCritNodeSelect = 33,
  kCritTreeCurrent = 34,
  kCritTreeToCriteria = 40,
  kCritCriteriaFree = 41,
  kCritNodeValues = 42,
  kCritInPlaceEnd = 43,
  kCritNodeNext = 44,
  kCritTreeWriteOut = 45,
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

// Criteria trees. A tree's conditions are nodes in order; the nodes of a
// row are joined by AND, and a node whose record's first word has the
// row-start bit begins a row joined to those before by OR. A node's record
// is the cell record (kinds, field handles, code and text values); its two
// display texts and its operator are the node's own. Trees and nodes are
// handles of one numbering: where a node is asked for, the tree stands for
// "none" (ordinal 34) or for the ends of the list (ordinals 22, 44).
constexpr uint16_t kCritNodeRowStart = 0x8000;
constexpr size_t kCritNodeTextSize = 688;    // a display text with its zero
constexpr size_t kCritNodeValueText = 513;   // a caller's text value buffer
// Ordinal 32's mode that writes "<>" as "!=".
constexpr uint16_t kCritTextCStyle = 2;
// The editor's notification to its parent: the current condition changed.
constexpr uint16_t kCritNoteCurrent = 15;
// Its notification that a condition's value was edited in place: the code
// comes as the word argument and the node as the long argument, and the
// node's value is then a text the library keeps, for the parent to give a
// buffer of its own.
constexpr uint16_t kCritNoteEdited = 18;

// 18: a tree; with a window, its editor as a child of the window in the
// rectangle, drawing with the first font and the current condition with the
// second. 0 when it cannot be made.
uint32_t CritTreeCreate(HWND window, HFONT font, HFONT currentFont, const RECT* rect);
uint16_t CritTreeDestroy(uint32_t tree);                       // 19
uint16_t CritTreeMode(uint32_t tree, uint16_t mode);           // 20: the previous mode
// 22: a new node before (position 0) or after the node (or at the start or
// end of the tree); it becomes current. A null record makes both sides
// texts.
uint16_t CritNodeInsert(uint16_t position, uint32_t at, const char* first, const char* op, const char* second,
                        const CritCell* record, uint16_t size);
// 24, 25: null pointers leave those parts alone; texts fit 688 bytes.
uint16_t CritNodeRead(uint32_t node, char* first, char* op, char* second, CritCell* record, uint16_t size);
uint16_t CritNodeWrite(uint32_t node, const char* first, const char* op, const char* second, const CritCell* record,
                       uint16_t size);
uint16_t CritNodeDeleteCurrent(uint32_t tree);                 // 27
uint16_t CritNodeDelete(uint32_t node);                        // 28
uint16_t CritTreeAttach(uint32_t tree, uint32_t criteria);     // 29: the criteria the tree stands for
uint16_t CritTreeLoad(uint32_t tree, uint32_t criteria);       // 30: one node per condition of the grid
uint16_t CritTreeText(uint32_t tree, uint16_t mode, char* out, uint16_t size);   // 32
uint16_t CritNodeSelect(uint32_t node);                        // 33
uint32_t CritTreeCurrent(uint32_t tree);                       // 34
uint16_t CritTreeToCriteria(uint32_t tree, uint32_t* criteria);  // 40: a new grid
uint16_t CritCriteriaFree(uint32_t* criteria);                 // 41
// 42: the node's values into the caller's buffers at the record's operand
// slots (text 513, code 1,101 bytes); field values give their handles.
uint16_t CritNodeValues(uint32_t node, uint32_t criteria, CritCell* record);
// 43: ends the edit in place of a condition's value that a double click
// in an editor opened (Enter keeps it, Escape drops it, and so does this
// with keep 0); with keep the text becomes the condition's value. 0 also
// when nothing was being edited.
uint16_t CritInPlaceEnd(uint16_t keep);
// The node being edited in place and its edit control (0 for none).
uint32_t CritInPlaceNode();
HWND CritInPlaceEdit();
uint32_t CritNodeNext(uint32_t previous, uint32_t tree);       // 44: 0 after the last
uint16_t CritTreeWriteOut(uint32_t tree);                      // 45
HWND CritTreeEditor(uint32_t tree);
size_t CritLiveTrees();
