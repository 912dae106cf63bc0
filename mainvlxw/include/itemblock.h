// The item block: the program's own list container. List boxes, combo
// boxes, the status bar, the edit line's pick lists, the icon palettes and
// the dialog-result conversion keep their lists in item blocks.
//
// One dialog-heap block holds a header and the items; for text items a
// second block, the text area, holds the texts one after the other, each
// ended by a zero byte, and an item names its text by its offset in that
// area. A block whose texts lie in the block itself (flag bit 0) comes from
// a resource and is never freed or reset here.
#pragma once

#include <cstdint>

#include "defblock.h"

#pragma pack(push, 1)
struct ItemBlock {
  uint32_t flags;          // kItemBlock...
  uint16_t textSegment;    // the text area's segment word: 0, or 1 for the block's own
  FarRef textArea;         // the text area (the block itself with kItemBlockOwnTexts)
  uint16_t freeSlots;      // item slots allocated and not used
  uint16_t blockSize;      // bytes of the item block
  uint16_t textSize;       // bytes of the text area
  uint16_t textFree;       // free bytes at the text area's end
  uint16_t textNext;       // offset of the text area's first free byte
  uint16_t slotNext;       // offset of the first free slot
  uint16_t itemSize;       // payload size + 10
  uint16_t count;
};

struct ItemBlockItem {
  uint16_t marks;          // kItemMark...
  uint32_t data;           // LB_SETITEMDATA / LB_GETITEMDATA
  uint32_t text;           // text offset, message number or value
  // the payload follows
};
#pragma pack(pop)
static_assert(sizeof(ItemBlock) == 26, "item block header layout");
static_assert(sizeof(ItemBlockItem) == 10, "item layout");

constexpr uint32_t kItemBlockOwnTexts = 0x01;   // texts inside the block (a resource's)
constexpr uint32_t kItemBlockForeignText = 0x02; // the text area belongs to another owner
constexpr uint32_t kItemBlockTexts = 0x04;      // text items, else value items
constexpr uint32_t kItemBlockUnsorted = 0x08;   // added with the sort flag since the last sort
constexpr uint32_t kItemBlockMessages = 0x10;   // each text is a message number

constexpr uint16_t kItemMarkNew = 0x01;         // not yet shown in the window
constexpr uint16_t kItemMarkSelected = 0x04;

constexpr uint16_t kItemOverhead = 10;
constexpr uint16_t kItemBlockGrowSlots = 16;
constexpr uint16_t kItemTextGrowMin = 256;

// ItemBlockCreate: frees any block at *ref and makes an empty one. 0, or -1
// after SetError(-1).
int ItemBlockCreate(ItemBlock** ref, uint16_t payloadSize, bool textItems);
// ItemBlockAppend: `item` is the text (text items) or the value. The new
// index, or -1: the block is then gone (*ref null) and out of memory is
// reported for the current context.
int ItemBlockAppend(ItemBlock** ref, const void* item, uint16_t* count, bool sort);
int ItemBlockInsert(ItemBlock** ref, int index, const void* item, uint16_t* count, bool sort);
int ItemBlockDelete(ItemBlock* block, int index);
int ItemBlockReset(ItemBlock** ref, bool recreate);
// ItemBlockFind: text items by text (key a text), value items by value
// (key the value); the search starts at `start` and wraps to the first item.
int ItemBlockFind(const ItemBlock* block, int start, const void* key, int* found, bool prefix, bool windowsSet);
int ItemBlockCompare(const ItemBlock* block, const char* text, int index, bool windowsSet);
void ItemBlockSort(ItemBlock* block, int16_t* current, bool keepPosition, bool windowsSet);
// ItemBlockText: text items copy their text (at most 513 bytes with the
// end) into out and answer its length; value items store their 4-byte
// value. -1 for an index out of range.
int ItemBlockText(const ItemBlock* block, int index, void* out);
// ItemBlockTextOf: the item's text in place, null for value items or an
// index out of range.
const char* ItemBlockTextOf(const ItemBlock* block, int index);
uint32_t ItemBlockData(const ItemBlock* block, int index);
void ItemBlockSetData(ItemBlock* block, int index, uint32_t value);
void* ItemBlockPayload(ItemBlock* block, int index);
void ItemBlockPayloadSet(ItemBlock* block, uint16_t size, int index, const void* source);
uint16_t ItemBlockCount(const ItemBlock* block);
int ItemBlockIsSelected(const ItemBlock* block, int index);
int ItemBlockIsNew(const ItemBlock* block, int index);
void ItemBlockShownAll(ItemBlock* block);
void ItemBlockSelect(ItemBlock* block, bool select, int index, uint16_t* selected);
int ItemBlockSelectedList(const ItemBlock* block, int max, int16_t* out);
void ItemBlockSelectRange(ItemBlock* block, bool select, int first, int last, uint16_t* selected);
void ItemBlockRebase(ItemBlock* block);
// ItemBlockItemAt: item i's record (no bounds test beyond the block's).
ItemBlockItem* ItemBlockItemAt(const ItemBlock* block, int index);

// The longest text an item hands out, with its end.
constexpr int kItemTextMax = 513;
