// The reference layer's view of services of other subsystems that are not
// built yet (the file layer, sheet names, linked files, recalculation, the
// display layer, the scheduler). Each name is the one the rest of the
// program uses; the definitions in standin_<owner>.cpp are the least working
// forms and are weak, so the real service replaces them without a change
// here or in any caller.
#pragma once

#include "attrstore.h"

#include <cstdint>

#include "celltypes.h"
#include "cellwrite.h"   // CellContentClass, CellPutStackValue
#include "changemap.h"
#include "extfile.h"     // the external-file table: negative ids name files formulas refer to
#include "linkedfile.h"  // linked files: records, names, sheet names
#include "openfile.h"    // files by sheet and id, FileNameText
#include "pathobj.h"     // PathFromText
#include "recalc.h"      // reference records touched and changed, range changes
#include "sheetname.h"
#include "tasks.h"       // ScheduleTask

struct PathObj;                     // 173 bytes, the file layer's
constexpr int kPathObjSize = 173;
constexpr int kFilePartMax = 157;   // a bracketed file part, terminator included

// ---- Recalculation and range names ---------------------------------------
void FormulaRetouch(CellAddr formula);
void AnyFileItemRefresh(void* item);
void ValueNameRelease(uint32_t value);

// ---- Display, dialogs, charts, number formats -----------------------------
int SheetWindowState(void* window);
void SheetWindowInvalidate(void* window, int updateNow);
void ClockShowAgain();
void FormatDateTemplatesDrop();
void FormatTimeTemplatesDrop();
void FormatCurrencyListed(int index);

// ---- Cell writers ------------------------------------------------------------
