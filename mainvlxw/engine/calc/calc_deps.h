// The calculation layer's view of services of other subsystems: the
// international settings and currency table, the scheduler, the status
// indicators, the change maps, the formula evaluator and the cell writers.
// Each name is the one the rest of the program uses; where the owner is not
// in the tree yet, a weak least form in standin_*.cpp stands in, so that the
// real service replaces it without a change here or in any caller.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "changemap.h"
#include "chartsvc.h"
#include "dispwork.h"
#include "viewkeys.h"

// ------------------------------------------------ international settings
#pragma pack(push, 1)
// The 38-byte international settings record, fields in order.
struct IntlRecord {
  uint8_t punctuationType;
  uint8_t decimalPoint;
  uint8_t thousandsSeparator;
  uint8_t argumentSeparator;
  uint8_t negativeStyle;  // 1 minus sign, 0 parentheses
  char currencySymbol[16];
  uint16_t currencyLength;
  uint16_t currencyPlacement;  // nonzero: before numbers
  uint16_t timeTextNumber;     // 1808 + time type
  uint16_t dateFlags;
  uint16_t clockType;
  uint8_t dateSeparator;
  uint8_t dateType;
  uint8_t timeType;
  uint16_t codeTable2;
  uint16_t codeTable;
};
#pragma pack(pop)
static_assert(sizeof(IntlRecord) == 38, "international settings record");

// Copies the whole record (host service 408).
void IntlSettingsGet(void* buffer);
uint16_t ClockTypeGet();

// Currency table: index 1-44.
int CurrencyDefaultIndex();
const char* CurrencySymbol(int index);
int CurrencyPlacement(int index);  // 0 before the number, 1 after it
int CurrencyPlaces(int index);

// ------------------------------------------------ shell and interface
uint16_t* RequestTask(uint16_t n);
using CalcTaskRoutine = uint16_t (*)();
void TaskSet(uint16_t n, CalcTaskRoutine routine);
int TasksPending();
// The resource module "z5wheap.dll" (0 before it is loaded).
uint16_t ResourceModuleHandle();
// The frame's current window context type.
int CurrentContextType();
// Property service: the international date (773 of 0x6006) or time (775 of
// 0x6009) order into *out; non-zero when it cannot answer.
int PropertyDispatch(uint16_t property, uint16_t object, void* out, int size, void* context);
// Status indicators (1 CALC manual, 2 CALC automatic, 4 circular):
// IndicatorFlagsSet and IndicatorFlagsChange of the display layer.
// The display layer's recalculation flag, and the shell's idle-only
// recalculation request.
extern uint16_t g_displayRecalcFlag;
extern uint16_t g_shellIdleRecalcOnly;
extern uint16_t g_shellRecalcFlag;
// The file layer: every open file's name-list records (first-change
// preparation) and the end-of-recalculation notice.
using RefRecordVisitFn = void (*)(void* record);
void FileNameListsWalk(RefRecordVisitFn fn);
void RecalcEndedNotice();
// Chart layer: refresh wanted after callbacks ran.
extern uint16_t g_chartRefreshWanted;
// GraphRefreshRequest: chartsvc.h.
// Reference records: clears the bits of the mask in every file's records.
void RefRecordsClearBits(uint8_t mask);
// Structural edits: StructEditSetTarget (structedit.h).
#include "structedit.h"

// ------------------------------------------------ change maps
// CellMarkChanged (changemap.h) and CellBitmapSetRange (celladdr.h).
#include "celladdr.h"

// ------------------------------------------------ formulas and cells
// Pops the top value into the formula's cached result; 1 when it changed.
int FormulaResultStore(FormulaCellHeader* h);
// A range operand's record as a 10-byte descriptor (corners -1 on failure).
void ArgRangeDesc(void* out10, const void* record);
