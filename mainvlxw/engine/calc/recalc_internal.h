// Shared pieces of the recalculation files.
#pragma once

#include "recalc.h"

namespace calc {
void DeadlineSet();
CellAddr CodeCellAddr(const uint8_t* element);
bool RangeOfRecord(const void* record, uint8_t desc[10]);
bool OperandsMarked(FormulaCellHeader* f);
void EvaluateOne(FormulaCellHeader* f, bool* changed);
int EvaluationPass(bool sliced);
int MarkPass(bool sliced);
// The natural-order rebuild's worker (1: unfinished), giving up a rebuild in
// progress with the chain made whole again, and its work lists freed.
int RebuildWork(bool sliced);
void RebuildStart();
void RebuildAbandon();
void RebuildFree();
// The same without writing to the records (the worksheet is being replaced).
void RebuildDrop();
void RangeWatchesClear();
void WatchListRefresh();
// The settings' own state back at its defaults (a new worksheet).
void RecalcSettingsStateReset();
// RecalcSettingsSave: the settings as they are now, as undo kind 46; 0 or
// the journal's message (9218).
int RecalcSettingsSave();
}  // namespace calc
