// Name dictionaries: upper-cased names mapped to items that differ by a
// 16-bit key, kept in a balanced tree of 16-entry blocks. One dictionary,
// keyed by file id, holds the range names of every open file; add-ins and
// charts keep their named things in dictionaries of their own.
//
// Insertion splits blocks; removal only unhooks items. Scheduler task 12
// (the upkeep) later drops names without items, merges blocks into their
// left neighbours and shortens the tree, one block per run. All changes can
// be undone through the undo journal.
//
// Stored names are cut to 46 bytes (never inside a multi-byte character)
// and upper-cased; lookups make the same copy of the sought text. Callers
// hold the address of an item's data; the header lies just before it.
#pragma once

#include <cstdint>

constexpr int kNameStoredMax = 46;
constexpr int kNameCommandMax = 15;        // names that commands create
constexpr uint16_t kMsgNameTooLong = 9333;
constexpr int kNameDictBlockEntries = 16;
constexpr uint8_t kTagNameDict = 57;
constexpr uint8_t kTagNameBlock = 58;
constexpr uint8_t kTagNameItem = 33;
constexpr uint16_t kTaskNameUpkeep = 12;
constexpr int16_t kUndoKindDictFree = 66;
constexpr int16_t kUndoKindItemRemove = 67;
constexpr int16_t kUndoKindBlockFree = 68;
constexpr int16_t kCleanupDictRelease = -12;

#pragma pack(push, 1)
struct NameDictBlock;
struct NameItem;

struct NameDictEntry {
  char* name;   // leaf: the stored text; inner: the child's highest name
  void* link;   // leaf: the first NameItem; inner: the child block
};

struct NameDictBlock {
  NameDictBlock* parent;
  NameDictBlock* next;
  NameDictBlock* prev;
  int16_t last;       // index of the last used entry, -1 when empty
  int16_t position;   // where the last search stopped; the upkeep's count
  NameDictEntry entries[kNameDictBlockEntries];
};

// A block waiting to be freed: its link, then its size.
struct NameDeferredFree {
  NameDeferredFree* link;
  uint16_t size;
};

struct NameDict {
  NameDict* next;
  NameDictBlock* root;
  NameDictBlock* firstLeaf;
  NameDictBlock* lastLeaf;
  uint16_t depth;
  uint16_t changeCount;
  uint16_t upkeepCount;
  uint16_t useCount;
  NameDeferredFree* deferred;
};

struct NameItem {
  NameItem* next;   // next item of the same name, newest first
  char* name;       // the stored text, shared with the leaf entry
  int16_t key;
  uint16_t size;    // bytes of the whole item, header included
};
#pragma pack(pop)

// Globals.
extern NameDict* g_nameDictHead;        // every dictionary, newest first
extern NameDict* g_rangeNameDict;       // the range names of all files
extern uint8_t g_nameRemoveUndo;        // removal records kind 67 while 1

// NameStoredForm: the stored form of a text into out (47 bytes).
void NameStoredForm(const char* text, char* out);

// NameCommandLengthCheck: 0 when a name that a command creates fits its
// 15 bytes, else 9333.
int NameCommandLengthCheck(const char* name);

// NameLookup: the data of the item of that name and key, or null. Host
// service 829.
void* NameLookup(NameDict* d, const char* name, int16_t key);
// NameLookupPrefix: the same for the name the prefix search finds.
void* NameLookupPrefix(NameDict* d, const char* text, int16_t key);
// NameFirstItem: the newest item of the name (prefix search when prefix is
// not 0), or null.
void* NameFirstItem(NameDict* d, const char* text, int prefix);
// NameItemNext: the next item of the same name; null in, null out.
void* NameItemNext(const void* data);
// NameItemText / NameItemKey: the stored name and the key (host service
// 486) of an item, read from the header before the data. Null data gives
// null and -1.
const char* NameItemText(const void* data);
int16_t NameItemKey(const void* data);
// NameInsert: makes the item of that name and key with `size` bytes of
// uninitialised data. 1 when made now, 0 when it existed; *out gets the
// data, null when memory ran out (the answer is then 1; a dictionary that
// could not be made answers 0). Makes the dictionary through *dict when
// null. Host service 828.
int NameInsert(NameDict** dict, const char* name, int16_t key, uint16_t size, void** out);
// NameItemRemove: unhooks the item; 0 or the journal's error (the item then
// waits on the dictionary's deferred list). Host service 827.
int NameItemRemove(NameDict* d, void* data);
// NameEnumerate: each name's item of that key in name order; a non-zero
// callback answer stops and is answered (but 1 answers 0). Host service 830.
using NameWalkFn = int (*)(void* data);
int NameEnumerate(NameDict* d, int16_t key, NameWalkFn fn);
// NameEnumerateAll: every item, name order, newest first; a non-zero answer
// stops and is answered.
using NameWalkAllFn = int (*)(void* data, int16_t key);
int NameEnumerateAll(NameDict* d, NameWalkAllFn fn);
// NameDictFree: releases the dictionary with undo; *dict becomes null. 0 or
// the journal's error.
int NameDictFree(NameDict** dict);
// NameDictRelease: frees the dictionary at once.
void NameDictRelease(NameDict* d);

// Upkeep: NameDictNoteChange raises the change count and asks for task 12;
// NameDictUpkeepTask is task 12's routine; NameDictUpkeepAll runs it to the
// end over every dictionary (the low-memory handler, tests).
void NameDictNoteChange(NameDict* d);
void NameDictUpkeepTask(uint16_t task);
void NameDictUpkeepAll(int immediateFree);
int16_t NameDictLowMemHandler(int16_t);
// NameDictInit: registers undo kinds 66-68, clean-up -12 and the
// low-memory handler. 0 or 9218.
int NameDictInit();
// Shape queries for tests and diagnostics.
int NameDictBlockCount(const NameDict* d, int level);
// The dictionary the upkeep is working on between task runs, or null.
const NameDict* NameDictUnderUpkeep();
