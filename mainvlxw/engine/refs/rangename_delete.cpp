// Range names deleted and undefined: the name's item becomes the undefined
// name that whatever still refers to it finds, or goes when nothing does.
#include "namedict.h"
#include "nameitem.h"
#include "refrecord.h"
#include "msgnum.h"
#include "rangename_internal.h"
#include "recalc.h"
#include "sheetname.h"
#include "undo.h"

namespace {
NameFormulasBindFn g_formulasBind = nullptr;

// Formulas that name the name through an indirect record compute with
// what it names now: nothing.
int ReportIndirect(void* record, void* item) {
  auto* r = static_cast<IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefIndirect && r->item == item) RefRecordChanged(record);
  return 0;
}
}  // namespace

void NameFormulasBindRegister(NameFormulasBindFn fn) { g_formulasBind = fn; }

int NameUndefine(NameItemData* item, int bind) {
  if (item == nullptr) return 0;
  void* mark = UndoJournalHead();
  // Formulas that held its range go on showing the name.
  if (bind && g_formulasBind != nullptr) {
    if (int e = g_formulasBind(item)) {
      UndoRollbackTo(mark);
      return e;
    }
  }
  RangeNameTablesStale();
  // An item that formulas (or its own definition) still use stays as the
  // undefined name they refer to.
  const bool unused = item->record != nullptr && item->record->uses == 0 && item->text == nullptr;
  const int r = NameItemRekind(item, kRefUndefined,
                              uint16_t(kRekindMarkFile | (unused ? kRekindFree | kRekindUndoRemove : 0)));
  if (r != 0 && r != msg::kUndoOff) {
    UndoRollbackTo(mark);
    return r;
  }
  if (!unused) RefRecordsWalkShared(ReportIndirect, 1, item);
  return r;
}

int NameDelete(void* data, int flags) {
  auto* item = static_cast<NameItemData*>(data);
  if (item == nullptr) return 0;
  if (item->kind == kRefRangeName) {
    // Other files' references to it find it undefined too.
    void* mark = UndoJournalHead();
    if (int e = NameCopiesUndefine(item, NameItemText(item)); e != 0 && e != msg::kUndoOff) {
      UndoRollbackTo(mark);
      return e;
    }
    const int r = NameUndefine(item, flags & 1);
    if (r != 0 && r != msg::kUndoOff) UndoRollbackTo(mark);
    return r;
  }
  const bool unused = item->record != nullptr && item->record->uses == 0 && item->text == nullptr;
  return NameItemRekind(item, kRefUndefined, uint16_t(unused ? kRekindFree | kRekindUndoRemove : 0));
}
