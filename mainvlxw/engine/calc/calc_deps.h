// The calculation layer's view of services of other subsystems: the
// international settings and currency table, the scheduler, the status
// indicators, the change maps, the formula evaluator and the cell writers.
// Each name is the one the rest of the program uses; where the owner is not
// in the tree yet, a weak least form in standin_*.cpp stands in, so that the
// real service replaces it without a change here or in any caller.
#pragma once

#include <cstdint>

#include "addinprop.h"   // PropertyDispatch: the international date and time orders
#include "argref.h"      // ArgRangeDesc
#include "celltypes.h"
#include "cellwrite.h"   // FormulaResultStore
#include "changemap.h"
#include "chartsvc.h"
#include "currency.h"    // the currency table, index 1-44
#include "dispwork.h"
#include "intl.h"        // IntlSettingsGet (host service 408), ClockTypeGet
#include "refrecord.h"   // RefRecordsClearBits
#include "ritext.h"      // ResourceModuleHandle
#include "tasks.h"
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

// ------------------------------------------------ shell and interface
// The frame's current window context type.
int CurrentContextType();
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
// Structural edits: StructEditSetTarget (structedit.h).
#include "structedit.h"

// ------------------------------------------------ change maps
// CellMarkChanged (changemap.h) and CellBitmapSetRange (celladdr.h).
#include "celladdr.h"
