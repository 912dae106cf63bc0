// Handle slots and general-pool allocation.
//
// The handle slot table holds 41 pointers (slots 0 to 40). An allocation
// routine stores the block it returns in the slot its caller names, so that
// a block can be handed from routine to routine by slot number and stays
// reachable across calls that may allocate. Slots 0-3 are scratch slots;
// other slots belong to one subsystem each (the constants below). Slots keep
// whatever was last stored in them.
//
// The table of the program's layout has slots 0-40; a few subsystems name
// higher slots (the external file table uses slot 54), so the table holds
// 64 and refuses only numbers beyond that.
#pragma once

#include <cstdint>

constexpr int kSlotLayoutCount = 41;
constexpr int kSlotCount = 64;
constexpr uint16_t kSlotScratch0 = 0;
constexpr uint16_t kSlotScratch1 = 1;
constexpr uint16_t kSlotScratch2 = 2;
constexpr uint16_t kSlotScratch3 = 3;
constexpr uint16_t kSlotTextField = 1;     // a replaced text field
constexpr uint16_t kSlotSetupText = 2;     // a set-up text
constexpr uint16_t kSlotLowMemNode = 3;    // low-memory handler nodes
constexpr uint16_t kSlotUndoNewest = 6;    // the newest undo entry
constexpr uint16_t kSlotFrom9 = 9;         // SlotSetFrom9 (k) uses slot 9 + k
constexpr uint16_t kSlotSetters = 17;      // 17-20: SlotSet0..SlotSet3
constexpr uint16_t kSlotGetters = 25;      // 25-28: SlotGet0..SlotGet3
constexpr uint16_t kSlotPrintRecord = 38;  // the print settings record
constexpr uint16_t kSlotChartState = 39;   // chart engine state, graph record

// Block tags of the general pool.
constexpr uint8_t kTagMemAlloc = 61;
constexpr uint8_t kTagTextCopy = 20;
constexpr uint8_t kTagArenaChunk = 48;
constexpr uint8_t kTagHookErrors = 3;
constexpr uint8_t kTagSetupText = 36;

// Pool blocks are 2-byte aligned: records with wider fields kept in them
// must be packed (or read with memcpy).

// MemAlloc: a general-pool block (tag 61), not zero-filled; null when memory
// is out. The caller frees it with MemFree and its size. Host service 921.
void* MemAlloc(uint16_t size);
// MemAllocZero: MemAlloc with the block set to 0.
void* MemAllocZero(uint16_t size);
// MemTestFailAllocAfter: for tests of memory running out half-way; after
// `count` more blocks MemAlloc hands out none (-1: always hands them out).
void MemTestFailAllocAfter(int count);
// SlotAlloc: a general-pool block with the tag, stored in the slot; null
// (the slot unchanged) when memory is out or the slot is not 0-63. Host
// service 919.
void* SlotAlloc(uint8_t tag, uint16_t size, uint16_t slot);
// MemFree: frees a general-pool block of that requested size (null: nothing,
// answers 1); answers 0 when freed. Host service 920.
int MemFree(void* p, uint16_t size);
// MemFreeOk: MemFree answering 1. Host service 922.
int MemFreeOk(void* p, uint16_t size);
// MemFreeSized: frees when both the pointer and the size are non-zero.
void MemFreeSized(void* p, uint16_t size);

// SlotDupBlock: a general-pool copy (tag 20) of a NUL-terminated text with
// its terminator, stored in the slot; null when memory is out or the text
// is longer than a block. Free it with StrFree. Host service 949.
char* SlotDupBlock(const char* text, uint16_t slot);
// StrFree: frees a copy made by SlotDupBlock (null: nothing). Host service 950.
void StrFree(char* text);
// BlockTagByte: the tag of a 2-byte-header block.
uint8_t BlockTagByte(const void* p);
// BlockSizeMaxEntry: BlockSizeMax.
uint16_t BlockSizeMaxEntry();

// SlotTableAddress: the slot table (kSlotCount entries). Host service 230.
void** SlotTableAddress();
// Slot accessors for scratch slots 0-3: SlotSetN stores and answers the
// pointer's low word; SlotGetN reads.
uint16_t SlotSet0(void* p);
uint16_t SlotSet1(void* p);
uint16_t SlotSet2(void* p);
uint16_t SlotSet3(void* p);
void* SlotGet0();
void* SlotGet1();
void* SlotGet2();
void* SlotGet3();
// SlotSetFrom9 / SlotGetFrom9: slot 9 + k (k such that the slot is 0-63;
// others do nothing and read null).
void SlotSetFrom9(void* p, uint16_t k);
void* SlotGetFrom9(uint16_t k);

// MakeLong: high and low words as one 32-bit value. Host service 951.
uint32_t MakeLong(uint16_t high, uint16_t low);

// Doubly linked lists whose nodes start with a next and a previous pointer;
// the owner keeps the head and tail. Packed, since nodes often live in pool
// blocks, which are only 2-byte aligned.
#pragma pack(push, 1)
struct ListNode {
  ListNode* next;
  ListNode* prev;
};
#pragma pack(pop)
// ListInsert: position 0 before the head, -1 after the tail, p > 0 before
// the node at index p. Answers 1, or 0 (the list unchanged) for a null node,
// p below -1, or a list that ends before index p. Host service 946.
int ListInsert(ListNode* node, int16_t position, ListNode** head, ListNode** tail);
// ListUnlink: takes the node out; 0 for a null node, else 1. Host service 945.
int ListUnlink(ListNode* node, ListNode** head, ListNode** tail);
