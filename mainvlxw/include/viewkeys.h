// Services of the worksheet view and display layer that the command
// engine's key intake, ready key map and return to ready call.
#pragma once

#include <cstdint>

struct KeyRecord;

// ViewKeyFilter: offered every key read: 1 when the display layer supplied
// a key into `slot` (or took it), else 0. `hookAnswer` is event 283's.
int ViewKeyFilter(uint32_t* slot, int hookAnswer);
// ViewKeyNotify: told of every key read.
void ViewKeyNotify(KeyRecord* record, uint16_t character);
// ViewKeyRepeatEnded: a held key was released after auto-repeat.
void ViewKeyRepeatEnded();
// LockIndicatorsUpdate: the status indicators of the lock keys from the
// engine's lock-state word.
void LockIndicatorsUpdate(uint16_t lockWord);
// IndicatorFlagsChange: sets (flag non-zero) or clears status-indicator bits.
void IndicatorFlagsChange(int set, uint16_t bits);
// ModeIndicatorSet: the mode indicator code (low 4 bits); the previous
// mode in the low byte.
uint16_t ModeIndicatorSet(uint16_t flags);
// ClassicWindowShow: shows (1) or hides (0) the classic character window.
void ClassicWindowShow(int show);
// ViewUpdateReset: the view-update state after a return to ready.
void ViewUpdateReset();
// ViewPointingEnd: ends the pointing state of the view.
void ViewPointingEnd();
// ViewAltKey: the ready key map's routine of Alt+F6; 0 or a message.
int ViewAltKey();
// ViewKeyHook: the view layer's key hook of the ready-key node; 1 handled.
int ViewKeyHook(uint32_t key);
