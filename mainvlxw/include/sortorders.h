// The range sort's key orders as a worksheet file keeps them: a chained
// list of 2-byte entries on the open-file record, entry n-1 holding key n's
// order (0 ascending, 1 descending, 255 not set). A file without the list
// has no keys. The file writer saves the list as record type 12 and the
// reader rebuilds it entry by entry.
#pragma once

#include <cstdint>

#include "chain.h"

constexpr uint8_t kSortEntryAscending = 0;
constexpr uint8_t kSortEntryDescending = 1;
constexpr uint8_t kSortEntryUnset = 255;
constexpr int kSortKeysMax = 255;
// Texts whose first characters are the order letters.
constexpr uint16_t kTextSortAscending = 1603, kTextSortDescending = 1604;
// The choice codes a dialog answers with for the two orders.
constexpr uint32_t kSortChoiceAscending = 6913, kSortChoiceDescending = 6914;
// The undo kind that restores a file's order list.
constexpr int16_t kUndoSortOrders = 30;

// SortOrderLettersLoad: takes the order letters from texts 1603 and 1604
// (once at start-up; a missing text leaves its letter 0 until a later
// use finds it).
void SortOrderLettersLoad();
// SortAscendingLetter, SortDescendingLetter: the letters as loaded.
uint8_t SortAscendingLetter();
uint8_t SortDescendingLetter();
// The current order: the order of the key last loaded or about to be
// stored, a letter in the low word.
uint32_t SortCurrentOrder();
void SortCurrentOrderSet(uint32_t order);

// SortOrderAccept: 0 when the value names an order (either letter in any
// case with the high word 0, or choice code 6913 or 6914, which become their letters), which
// then is the current order; else -1 and the current order is kept.
int SortOrderAccept(uint32_t value);
// SortOrderSet: key n's entry in the file's list (created with two unset
// entries when the file has none) becomes 0 for the ascending letter, 1 for
// the descending letter, else 255; a key past the end appends one entry.
// 0, or 9218 when memory is out (the list as it was).
int SortOrderSet(int n, uint32_t order, int16_t file);
// SortOrderSetByCode: key n's entry from a stored order code: 0 ascending,
// 1 descending, any other code not set. 0 or 9218.
int SortOrderSetByCode(int n, uint8_t code, int16_t file);
// SortKeyCount: the keys the list gives, -1 when it is not a valid list.
// Valid are one or more set entries with nothing unset after them, or
// exactly one set entry followed by unset ones. No list: 0.
int SortKeyCount(const ChainList* list);
// SortOrderEntries: up to max entries of the file's list into out; answers
// how many (0 without a list).
int SortOrderEntries(int16_t file, uint8_t* out, int max);
// SortOrderListBytes: the first byte of each entry of the list, at most max;
// answers how many (0 for no list). The file writer's record 12.
int SortOrderListBytes(void* list, uint8_t* out, int max);
// SortOrderListSaveUndo: with undo recording, an entry of kind 30 with the
// file's list as it is (no entries when it has none). 0 or 9218.
int SortOrderListSaveUndo(int16_t file);
// SortOrderListClear: records the list for undo, then frees it and takes it
// off the file. 0 or 9218 (nothing changed).
int SortOrderListClear(int16_t file);
// SortOrderListUndo: replay of kind 30: the recorded list becomes the
// file's (the present one recorded first, so that redo works). 0 or 9218.
int SortOrderListUndo(void* data, uint16_t size);
// SortOrderListUndoInit: registers the replay of kind 30.
void SortOrderListUndoInit();

// The extra key being edited is key (index + 2); the index runs from 1 to
// 253 and starts at 1.
constexpr int kSortExtraIndexMax = 253;
int SortExtraKeyIndex();
// SortExtraKeyIndexSet: the index, kept within 1 to 253.
void SortExtraKeyIndexSet(int index);
// SortNextExtraKey: the index becomes the current file's entry count minus
// 1, at least 1 (also without a list) and at most 253.
void SortNextExtraKey();
