// What the menu files share among themselves and with their tests.
#pragma once

#include <cstdint>

#include "menus.h"

constexpr size_t kMenuTextMax = 49;

// Bounded reads and writes of a table or menu definition (offsets from the
// table's own start, inside the loaded block that holds it).
uint16_t TableWord(const uint8_t* table, uint32_t offset);
// A word at an offset from the start of the loaded block that holds the
// table (the offsets a table keeps of its groups, entries and conditions).
uint16_t BlockWord(const uint8_t* table, uint32_t offset);
uint32_t TableAt(const uint8_t* table);
// How many of `count` records of `size` bytes at block offset `at` lie in
// the block.
uint32_t RecordsInBlock(const uint8_t* table, uint32_t at, uint32_t count, uint32_t size);
void TableWordSet(uint8_t* table, uint32_t offset, uint16_t value);
bool TableIsStateTable(const uint8_t* table);
// The block offset of the group of `menu` in a menu-state table, 0 when none.
uint16_t StateGroupOf(const uint8_t* table, HMENU menu);
// A dialog-heap copy of at most 49 characters; null when memory is short.
char* MenuTextDup(const char* text);
bool ChildMaximised();
// The base table in use: the frame's, or the quick-menu template while a
// quick menu is being set up.
uint8_t* MenuStateBaseTable();
void MenuStateBaseTableSet(uint8_t* table);   // null: the frame's again
const char* RemovedItemText(HMENU menu, uint16_t id);
bool RemovedHoldsMenu(HMENU menu);
void RemovedItemsFree();
void MenuStateModuleReset();
void MenuLoopModuleReset();
void MenuRecModuleReset();
