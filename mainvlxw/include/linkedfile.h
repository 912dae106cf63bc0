// Linked-file records: the cells of a worksheet file that is not open, read
// from its file on disk as formulas of the open files need them, kept in a
// private sheet table that the cell store can be switched onto.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct SheetCellTableEntry;

#pragma pack(push, 1)
struct LinkedFileRecord {
  CellAddr boxStart;              // everything registered; all bits set: empty
  CellAddr boxEnd;
  uint16_t pool;                  // the private cells' pool, 0 none
  int16_t file;                   // external file id; 0 or more an open file; -1 free
  SheetCellTableEntry* sheets;    // sheet 0 to highestSheet
  int16_t highestSheet;           // -1 none
};
#pragma pack(pop)
static_assert(sizeof(LinkedFileRecord) == 14 + sizeof(void*));

constexpr uint16_t kMsgLinkedFileUnreadable = 9484;

// What ArgLinkedFile answers when the record's file cannot be read.
inline void* const kLinkedFileUnreadable = reinterpret_cast<void*>(intptr_t(-1));

// ArgLinkedFile: null when the record is not of a file that is not open;
// else the linked-file record its cells come through, or
// kLinkedFileUnreadable.
void* ArgLinkedFile(const void* record);
