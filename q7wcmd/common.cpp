// What every worker shares: slots, recorded errors, undo posting, and the
// store's live objects.
#include <cstring>

#include "imports.h"

namespace q7wcmd {

// Gives the workers checked reading of a command block's slots, a place to record errors, and
// identity checks against the session's object lists. The slot accessor answers null for a null
// block or an index at or past the count, so the readers built on it turn a missing argument into
// null or 0. Errors go one way: a failing slot is marked wrong, then the code is recorded and
// handed back as the worker's result. The live checks walk the lists and compare addresses without
// dereferencing the pointer asked about, so a stale pointer can be passed in.
CcbSlot* Slot(CommandControlBlock* block, WORD i) { return block && i < block->count ? &block->slots[i] : nullptr; }

// A missing slot, an integer slot, null data and an empty string all answer null, so a caller
// needs one test.
const char* Text(CommandControlBlock* block, WORD i) {
  CcbSlot* s = Slot(block, i);
  if (!s || s->type == kCcbInteger || s->type == kCcbForcedInteger || !s->data) return nullptr;
  const char* t = static_cast<const char*>(s->data);
  return *t ? t : nullptr;
}

// A missing or non-integer slot reads as 0, which a caller can't tell from a stored 0.
WORD Int(CommandControlBlock* block, WORD i) {
  CcbSlot* s = Slot(block, i);
  return s && (s->type == kCcbInteger || s->type == kCcbForcedInteger) ? s->value : 0;
}

void* Ptr(CommandControlBlock* block, WORD i) {
  CcbSlot* s = Slot(block, i);
  return s && s->type != kCcbInteger && s->type != kCcbForcedInteger ? s->data : nullptr;
}

void MarkUsed(CommandControlBlock* block, WORD from, WORD to) {
  // The upper bound is inclusive: 0 to 2 marks three slots, and those past the block's count are
  // skipped.
  for (WORD i = from; i <= to; ++i)
    if (CcbSlot* s = Slot(block, i)) s->state |= kCcbUsed;
}

DWORD Record(COMMANDERROR* error, DWORD code, const char* arg, WORD kind) {
  // The first error stays; a later one is not stored, yet its code is still returned.
  if (code && !error->code) CMDIERRSET(code, arg, nullptr, nullptr, nullptr, kind, error);
  return code;
}

DWORD Fail(COMMANDERROR* error, CommandControlBlock* block, WORD slot, DWORD code, const char* arg, WORD kind) {
  if (CcbSlot* s = Slot(block, slot)) s->state |= kCcbWrong;
  return Record(error, code, arg, kind);
}

bool Checked(const CommandControlBlock* block) { return (block->flags & kCcbChecked) != 0; }
bool Perform(const CommandControlBlock* block) { return (block->flags & kCcbPerform) != 0; }
void SetChecked(CommandControlBlock* block) { block->flags |= kCcbChecked; }

bool UndoKept(ObjsSession* session) { return CMDISTATETWO(session) != 0; }

void PostUndo(ObjsSession* session, const void* record, WORD size) {
  Imp(kVmSsPostUndo)(session, record, size);
}

void FileChanged(ObjsSession* session, const char* file) { Imp(kVmSsFileChanged)(session, file); }

bool LiveFile(ObjsSession* session, const void* p) {
  if (!session || !p) return false;
  for (const ObjsFile* f : session->files)
    if (f == p) return true;
  return false;
}

bool LiveRange(ObjsSession* session, const void* p) {
  if (!session || !p) return false;
  for (const ObjsFile* f : session->files)
    for (const ObjsRange* g : f->ranges)
      if (g == p) return true;
  return false;
}

bool LiveVersion(ObjsSession* session, const void* p) {
  if (!session || !p) return false;
  for (const ObjsFile* f : session->files)
    for (const ObjsRange* g : f->ranges)
      for (const ObjsVersion* v : g->versions)
        if (v == p) return true;
  return false;
}

bool LiveScenario(ObjsSession* session, const void* p) {
  if (!session || !p) return false;
  for (const ObjsFile* f : session->files)
    for (const ObjsScenario* s : f->scenarios)
      if (s == p) return true;
  return false;
}

// Rows 2 to 5, one column and sheets 0 to 1 give 4 * 1 * 2 = 8; a reversed axis makes the product
// 0.
DWORD CellCount(const ObjsAddress& a) {
  auto span = [](DWORD first, DWORD last) { return last >= first ? last - first + 1 : 0; };
  return span(a.firstRow, a.lastRow) * span(a.firstCol, a.lastCol) * span(a.firstSheet, a.lastSheet);
}

DWORD FindFile(const char* name, ObjsFile** out) {
  *out = nullptr;
  if (!name) return kObjsNoFile;
  return Imp(kVmObjsFindFile)(name, out);
}

}  // namespace q7wcmd
