// The range sort: reorders the rows of the current file's sort data range
// by its keys (the hidden names of the data range and of each key, and the
// file's order list), sheet by sheet, moving whole rows by relinking their
// cell bodies. The kind 0 steps of the index sort compare and move those
// rows.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// The hidden names the settings live under: the data range, and key n as
// character 25, n as a byte, "XS".
inline constexpr char kSortDataRangeName[] = "\x19" "DS0";
inline void SortKeyName(int n, char out[5]) {
  out[0] = '\x19';
  out[1] = char(n);
  out[2] = 'X';
  out[3] = 'S';
  out[4] = '\0';
}

// The hidden name of the key being edited (the key nodes' argument).
inline constexpr char kSortEditKeyName[] = "\x19" "DSK";

// The events raised around a sort run and around a reset.
constexpr uint16_t kEventSortRun = 221;
constexpr uint16_t kEventSortReset = 222;

// Messages of the run.
constexpr int kMsgSortKeysInvalid = 9434;  // no primary key, or the order list is not valid
constexpr int kMsgSortKeyOutside = 9435;   // a key's column or sheet lies outside the data range
constexpr int kMsgSortRangeNotPlain = 9541;
constexpr int kMsgSortKeyRefused = 9395;   // key number outside 1-255, or no order

// SortRun: the sort command proper. 0, -1 when the current file has no data
// range or no order list, or a message number. Sheets sorted before a
// failing sheet stay sorted; the failing sheet is put back as it was.
int SortRun();
// SortKeysBuild: the run's key table from the current file's list and key
// names; 0, 9434 or 9435 (a missing later key is defined again in the
// previous key's column).
int SortKeysBuild();

// The kind 0 steps, over the sheet being sorted: prepare (the index array
// of count positions; 9218 when it cannot be had), compare and swap for the
// index sort, and apply (moves the rows into the order the index gives and
// frees the array; 0 or the error that ended it, the sheet rolled back).
int SortRowsPrepare(int count);
int SortRowsCompare(int x, int y);
int SortRowsSwap(int x, int y);
int SortRowsApply();
// SortRowsRelease: after a failed sort, the kept value dropped and the
// index array freed, no row moved.
void SortRowsRelease();

// The settings through host services. SortDataRangeSet (761): a value that
// is present becomes the data range (0, 9541 when it is not a plain range,
// 9313 when it is no range, 9218); then, with run, the run's result.
// SortDataRangeGet (787): the data range's value, null when unset.
int SortDataRangeArgStore(const void* value);
int SortDataRangeSet(const void* value, bool run);
int SortDataRangeGet(const void** out);
// SortKeyStore: the edited key's range becomes key n's (9541 when it is not
// a plain range, 9313 when there is none), and key n's order the current
// order. 0 or a message.
int SortKeyStore(int n);
// SortKeySet (786): 9395 for a key number outside 1-255 or an order that is
// not accepted; the order becomes current, the range the edited key (1 when
// that cannot be stored, 9541 when it is not a plain range), then
// SortKeyStore.
int SortKeySet(const void* range, uint32_t order, int n);
// SortKeyLoad: the current order becomes key n's (the descending letter
// when it has none) and the edited key key n's range, or none.
int SortKeyLoad(int n);
// SortKeyGet (760): 9395 outside 1-255; else SortKeyLoad, and key n's
// order and range (null when it has none).
int SortKeyGet(int n, uint32_t* order, const void** range);
// SortReset: the data range, the edited key and every stored key removed,
// and the file's order list cleared (recorded for undo). SortResetCommand
// (844) runs it between the hooks of event 222.
int SortReset();
int SortResetCommand();
// SortRangeArgStore: the range becomes the argument of the node whose
// hidden name is given (the data range's or the edited key's), covering the
// range's first to last cell. 0, or 9218 when the name cannot be made.
int SortRangeArgStore(int16_t file, const RangeDesc* range, const char* nodeName);
// SortPrimaryKeyStore, SortSecondaryKeyStore, SortExtraKeyStore: the edited
// key stored as key 1, key 2, or key (extra index + 2) (SortKeyStore).
int SortPrimaryKeyStore();
int SortSecondaryKeyStore();
int SortExtraKeyStore();
// SortCommand: the sort macro command. Its optional arguments are the data
// range, then a range and an order (0 descending, 1 ascending) for each of
// the primary, the secondary and the first extra key; each given one is
// stored, then the sort runs. 0 (also when there is no data range to sort),
// or the first message of a step, the steps before it staying stored.
int SortCommand();
// SortServicesRegister: puts the services above (and 845, the next extra
// key's index) into the host's table.
void SortServicesRegister();
