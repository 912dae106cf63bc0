// Formulas that hold a name's range exactly are bound to the name before it
// is undefined, so that they go on showing the name (and give ERR with it)
// instead of a bare range the user never typed.
#include <cstring>

#include "argref.h"
#include "fcode.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetname.h"

int NameFormulasBind(NameItemData* item) {
  if (item == nullptr || item->record == nullptr || item->kind != kRefRangeName) return 0;
  const int16_t file = NameItemKey(item);
  CellAddr start, end;
  std::memcpy(&start, &item->record->start, sizeof start);
  std::memcpy(&end, &item->record->end, sizeof end);
  bool any = false;
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    const unsigned sheet = CellAddrSheet(h->addr);
    if (FileBySheet(int(sheet)) != file) continue;
    auto* code = reinterpret_cast<uint8_t*>(h + 1);
    for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcRange) continue;
      auto* r = static_cast<RangeRecord*>(CodeRecord(p));
      if (r == nullptr || (r->kind & kRefKindMask) != kRefRange) continue;
      // Ranges into another file are that file's, whatever its names.
      if (r->fileIndex < 0) continue;
      CellAddr s, e;
      std::memcpy(&s, &r->start, sizeof s);
      std::memcpy(&e, &r->end, sizeof e);
      if (s != start || e != end) continue;
      void* rec = NameRefRecordGet(item, file, int(sheet), 0);
      if (rec == nullptr) return kMsgNoMemory;
      RefRetain(rec, 1);
      FormulaOperandRelease(r);
      CodePutLong(p + 1, PoolFarOf(rec));
      h->flags |= kFormulaNeedsEval;
      any = true;
    }
  }
  if (any) FormulasCodeRewritten();
  return 0;
}
