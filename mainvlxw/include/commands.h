// Services of the sheet and data commands that the window layer calls.
#pragma once

#include <cstdint>

// IndexQuickSort: sorts `count` items of the kind through the caller's
// compare and swap steps (indexes 0 to count - 1); 0 when it sorted.
using IndexCompareStep = int (*)(int i, int j);
using IndexSwapStep = void (*)(int i, int j);
int IndexQuickSort(int count, uint16_t kind, IndexCompareStep compare, IndexSwapStep swap);

// The open command dialog's records and a saved dialog-state record (a
// 32-bit address at its byte 2) passed through the structural edit in
// force; 0 when they survive.
int CommandDialogRecordsCheck();
int DialogStateRecordCheck(uint8_t* record);
