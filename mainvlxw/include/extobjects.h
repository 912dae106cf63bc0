// The extended objects of a worksheet file: values of other programs' kept
// from the file's container at its open and written back at its saves.
#pragma once

#include <cstdint>

// Nodes, name copies and data blocks are global memory of the list's own.
struct ExtendedObjectNode {
  char* propertyName;
  uint32_t size;
  void* data;
  ExtendedObjectNode* next;
};

// ExtendedObjectsListFree: frees every node of a list with its name and data.
void ExtendedObjectsListFree(ExtendedObjectNode* list);
