// The formula layer's view of services of the reference layer. The
// reference layer's headers declare most of them; the definitions in standin_<owner>.cpp are the least working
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
#include "argref.h"     // ArgToRange, RangeFirstCellPush, RefUseDrop
#include "nameitem.h"   // RefTextParseAt

constexpr uint16_t kMsgNotARange = 9305;

// The corners of a record of kind 2 or 15 (false for any other kind).
bool RefRecordCorners(const void* record, RangeDesc* out);
// Names of references, for the printer (RangeNameForCellRef and
// RangeNameForRef): sheetname.h.

