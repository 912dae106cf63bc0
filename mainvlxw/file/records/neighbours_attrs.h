// The stand-in attribute store (neighbours_attrs.cpp) that the format
// writers read until the engine's own lands.
#pragma once

#include <cstdint>

#include "attrstore.h"

// A shared run-length attribute row: runs of 2 bytes (count, small value)
// or 6 bytes (0, count, 32-bit word) over the row's 256 columns.
struct AttrRow {
  uint16_t flags;        // bit 14: written in this save
  uint16_t length;       // bytes of runs
  uint8_t runs[1536];
};
struct AttrGroup {
  AttrRow* rows[64];
};
struct SheetAttrRecord {
  AttrGroup* groups[128];
  uint16_t users;
  uint32_t defaultWord;
  uint16_t prefixWord;
  const char* zeroText;   // null: none
  uint8_t* heights;       // 6 bytes per row (two height words, two flag bytes), or null
};

SheetAttrRecord* SheetAttrRecordGet(int sheet);
SheetAttrRecord* SheetAttrSelect(int sheet);
int SheetAttrRecordIsEmpty(const SheetAttrRecord* r);
AttrRow* SheetAttrRowAt(int sheet, unsigned row);
using AttrRunFn = int (*)(int sheet, void* arg, uint16_t firstRow, uint16_t lastRow);
int SheetRowRunsEnum(int sheet, AttrRunFn fn, void* arg);
uint16_t SheetLabelPrefixGet(int sheet);
const char* SheetZeroText(int sheet);
const uint8_t* RowHeightBlock(int sheet, unsigned row);
// Test and import hooks of the stand-in.
void AttrStandInInstall(int sheet, SheetAttrRecord* record);
void AttrStandInClearAll();
