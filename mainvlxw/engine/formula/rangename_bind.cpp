// Formulas that hold a name's range exactly are bound to the name before it
// is undefined, so that they go on showing the name (and give ERR with it)
// instead of a bare range the user never typed.
#include <cstring>
#include <vector>

#include "argref.h"
#include "extfile.h"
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
#include "undo.h"

namespace {
constexpr int kUndoOffMessage = 9491;   // nothing recorded: no failure

// A formula whose code is about to be rewritten in place is journaled whole
// first (once), so that undo brings back its very operands.
int SaveFormulaOnce(FormulaCellHeader* h, bool* saved) {
  if (*saved || !UndoRecording() || UndoReplaying()) return 0;
  const int r = FormulaSaveForUndo(h->addr, h);
  if (r != 0 && r != kUndoOffMessage) return r;
  *saved = true;
  return 0;
}
}  // namespace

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
    bool saved = false;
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
      if (int err = SaveFormulaOnce(h, &saved)) return err;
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

namespace {
struct FileName {
  NameItemData* item;
  CellAddr start, end;   // relative to the file's first sheet
};
std::vector<FileName>* g_fileNames = nullptr;
int16_t g_detachFile = 0;

int GatherName(void* data) {
  auto* item = static_cast<NameItemData*>(data);
  if (item->kind != kRefRangeName || item->record == nullptr) return 0;
  RangeDesc d;
  NameRecordRange(item->record, &d);
  RangeToFileRelative(g_detachFile, &d);
  g_fileNames->push_back({item, d.start, d.end});
  return 0;
}

// The name another file keeps of this file's name: made from the open
// definition when that file has none yet.
NameItemData* KeptName(NameItemData* item, int16_t ext) {
  auto* kept = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, NameItemText(item), ext));
  if (kept != nullptr && kept->kind == kRefRangeName) return kept;
  NameItemData* made = item;
  if (NameItemImport(&made, ext) != 0) return nullptr;
  return made;
}

// The negative id other files know this file by: the one their ranges into
// it use, else its entry of the external-file table.
int ExternalIdOfFile(int16_t file, int16_t* ext) {
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    const auto* code = reinterpret_cast<const uint8_t*>(h + 1);
    for (const uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcRange) continue;
      const auto* r = static_cast<const RangeRecord*>(CodeRecord(p));
      if (r != nullptr && (r->kind & kRefKindMask) == kRefRange && r->fileIndex < 0 && r->fileIndex != -2 &&
          ExtFileOpenId(r->fileIndex) == file) {
        *ext = r->fileIndex;
        return 0;
      }
    }
  }
  return NameFileExternalId(file, ext);
}
}  // namespace

int NameFormulasDetach(int16_t file) {
  std::vector<FileName> names;
  g_fileNames = &names;
  g_detachFile = file;
  if (g_rangeNameDict != nullptr) NameEnumerate(g_rangeNameDict, file, GatherName);
  g_fileNames = nullptr;
  int16_t ext = 0;   // found on first need
  bool any = false;
  for (FormulaCellHeader* h = g_formulaHead; h != nullptr; h = h->next) {
    const unsigned sheet = CellAddrSheet(h->addr);
    const int16_t own = FileBySheet(int(sheet));
    if (own == file) continue;
    bool saved = false;
    auto* code = reinterpret_cast<uint8_t*>(h + 1);
    for (uint8_t* p = code; *p != kFcEnd; p += CodeElementSize(p)) {
      if (*p != kFcRange) continue;
      void* old = CodeRecord(p);
      if (old == nullptr) continue;
      NameItemData* kept = nullptr;
      int16_t keptFile = 0;
      const uint8_t kind = static_cast<const RefRecord*>(old)->kind & kRefKindMask;
      if (kind == kRefRange) {
        const auto* r = static_cast<const RangeRecord*>(old);
        if (r->fileIndex >= 0 || r->fileIndex == -2 || ExtFileOpenId(r->fileIndex) != file) continue;
        CellAddr s, e;
        std::memcpy(&s, &r->start, sizeof s);
        std::memcpy(&e, &r->end, sizeof e);
        for (const FileName& n : names) {
          if (n.start != s || n.end != e) continue;
          keptFile = r->fileIndex;
          kept = KeptName(n.item, keptFile);
          if (kept == nullptr) return kMsgNoMemory;
          break;
        }
      } else if (kind == kRefIndirect) {
        // A name of the file itself, held across files.
        auto* item = static_cast<NameItemData*>(static_cast<IndirectRecord*>(old)->item);
        if (item == nullptr || NameItemKey(item) != file || item->kind != kRefRangeName) continue;
        if (ext == 0) {
          // A file whose path names no external file (an untitled one) has
          // no id for the others to keep its names under: its names there
          // read undefined, and the file still closes.
          if (int e = ExternalIdOfFile(file, &ext)) {
            if (e == kMsgNoMemory) return e;
            ext = -1;
          }
        }
        if (ext == -1) continue;
        keptFile = ext;
        kept = KeptName(item, keptFile);
        if (kept == nullptr) return kMsgNoMemory;
      }
      if (kept == nullptr) continue;
      if (int err = SaveFormulaOnce(h, &saved)) return err;
      void* rec = NameRefRecordGet(kept, keptFile, int(sheet), 0);
      if (rec == nullptr) return kMsgNoMemory;
      RefRetain(rec, 1);
      FormulaOperandRelease(old);
      CodePutLong(p + 1, PoolFarOf(rec));
      h->flags |= kFormulaNeedsEval;
      any = true;
    }
  }
  if (any) FormulasCodeRewritten();
  return 0;
}
