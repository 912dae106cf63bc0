// The number-format, named-style, column-width and protection commands, and
// the target ranges that the style commands share. The dialog commands call
// the target walks with their controls' values; each answers 0 or a
// message number.
#pragma once

#include <cstdint>

#include "rangedesc.h"

constexpr uint16_t kKwNamedStyle = 3880, kKwNumberFormat = 3921, kKwFormatReset = 3922, kKwNumberFormatShort = 3923,
                   kKwFormatResetShort = 3924, kKwColWidth = 3925, kKwColWidthReset = 3926, kKwColWidthFit = 3927;

// TargetRangesPrepare: the range, or each range of the multi-range
// selection, or the cell pointer's cell; 9361 when one lies in a sealed
// file opened without a parameter. TargetRangeSelect makes target i the
// current one (9558 beyond the count).
int TargetRangesPrepare(const RangeDesc* range);
int TargetRangeSelect(int i);
int TargetRangeCount();
const RangeDesc* TargetRangeCurrent();

// NamedStyleFind: the number (1-16) of the file's named style of that name
// (letter case counts), 0 when none.
int NamedStyleFind(int16_t file, const char* name);
// NamedStyleApply: every cell of the targets takes style n (nothing for a
// drawn selection without a range), labels aligned by the style.
int NamedStyleApply(int kind, const RangeDesc* range, int n);

// A number format for the targets: the selector (255 none), the decimal
// places, the currency index (from 0) and the attribute flags 8 and 9 (2
// unchanged).
struct NumberFormatRequest {
  uint8_t selector = 255;
  int places = 2;
  int currency = 0;
  int flag8 = 2;
  int flag9 = 2;
};
int NumberFormatTargets(const NumberFormatRequest& q, const RangeDesc* range, int kind);
int FormatResetTargets(const RangeDesc* range, int kind);
int ColWidthTargets(int width, const RangeDesc* range);
int ColWidthFitTargets(const RangeDesc* range);
// ProtectTargets: the protection flag of every cell of the targets set
// (on) or cleared.
int ProtectTargets(bool on, const RangeDesc* range);

// The keyword handlers' bodies.
int NamedStyleCommand();
int NumberFormatCommand(uint16_t id);
int FormatResetCommand();
int ColWidthCommand();
int ColWidthResetCommand();
int ColWidthFitCommand();
int ProtectCommand(bool on);

// DisplayHookPause: the display hook (2 the sheet's, 7 all three) off for
// a walk over ranges; 1 when it was on and is now off. DisplayHookResume
// puts it back and asks for the redisplay task.
int DisplayHookPause(uint16_t hook);
void DisplayHookResume(uint16_t hook);

// ChartAxisFormatApply: the selected chart axis (0-2) takes the format
// code; 0 or a message number.
int ChartAxisFormatApply(int axis, uint8_t code);
