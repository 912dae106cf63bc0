// The formula layer's view of services of the reference layer. The
// reference layer's headers declare most of them; the definitions in neighbours_*.cpp are the least working
// forms, weak and with the same signatures, so that the real services
// replace them. Names whose headers are not in the tree yet are declared
// here.
#pragma once

#include <cstdint>

#include "celladdr.h"
#include "celltypes.h"
#include "intl.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "sheetname.h"

constexpr uint16_t kMsgNotARange = 9305;

// The corners of a record of kind 2 or 15 (false for any other kind).
bool RefRecordCorners(const void* record, RangeDesc* out);
// Names and reference texts: 0 a range or name (*record), -1 one cell (the
// temporary *record holds it), 9305 none, or another message number.
int RefTextParseAt(const char** cursor, int sheet, void** record, uint16_t flags);
// A range argument's descriptor: 0 or 9305.
int ArgToRange(const void* record, RangeDesc* out, int flags);
// The value of a range's start cell pushed (with `single`, only for a
// range of one cell): 0, or -1 with nothing pushed.
int RangeFirstCellPush(const void* record, int single);
// Name uses of indirect records.
void RefUseDrop(void* record, int flags);
// Names of references, for the printer (RangeNameForCellRef and
// RangeNameForRef): sheetname.h.

// The add-in host: 1 while add-ins are active.
int AddinsActive();
