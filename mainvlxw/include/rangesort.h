// The range sort: reorders the rows of the current file's sort data range
// by its keys (the hidden names of the data range and of each key, and the
// file's order list), sheet by sheet, moving whole rows by relinking their
// cell bodies. The kind 0 steps of the index sort compare and move those
// rows.
#pragma once

#include <cstdint>

#include "celltypes.h"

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

// The event raised around a sort run.
constexpr uint16_t kEventSortRun = 221;

// Messages of the run.
constexpr int kMsgSortKeysInvalid = 9434;  // no primary key, or the order list is not valid
constexpr int kMsgSortKeyOutside = 9435;   // a key's column or sheet lies outside the data range
constexpr int kMsgSortRangeNotPlain = 9541;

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
void SortRowsSwap(int x, int y);
int SortRowsApply();

// The settings through host services. SortDataRangeSet (761): a value that
// is present becomes the data range (0, 9541 when it is not a plain range,
// 9313 when it is no range, 9218); then, with run, the run's result.
// SortDataRangeGet (787): the data range's value, null when unset.
int SortDataRangeArgStore(const void* value);
int SortDataRangeSet(const void* value, bool run);
int SortDataRangeGet(const void** out);
// SortServicesRegister: puts the services above into the host's table.
void SortServicesRegister();
