// Undoing a version-manager step from the record the sheet's undo hands
// back. The record is outside bytes: a record shorter than its kind says,
// or one naming an object the store no longer holds, undoes nothing.
#include <cstring>
#include <string>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Takes a packed undo record from a command block, checks its length against its kind and puts
// back the state from before the recorded step. CMDIUNDOWORKER pulls the record out of slot 0 and
// passes it to CmdUndoRecord, which picks the branch or helper for the kind. Object pointers from
// a record go through the Live functions before they are followed, since an object may have gone
// after the record was written. A step whose object has gone gives 0, the same as success; other
// results come from the operation called.
constexpr WORD kEventFlagUndo = 2;

// Copies the bytes out instead of casting the pointer, because the records are packed and the
// buffer may not be aligned for T. The caller must already know that sizeof(T) bytes are there.
template <typename T>
T Read(const void* record) {
  T r;
  std::memcpy(&r, record, sizeof r);
  return r;
}

// A fixed text of a record, cut at its field.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Deletes the version, then takes one of two ways: with newName set the range goes too, since its
// name was defined for this version; otherwise the former version becomes current again and is
// shown.
DWORD UndoCreatedVersion(ObjsSession* session, const UndoCreateVersionRecord& r) {
  if (!LiveVersion(session, r.version)) return 0;
  // Range and file are fetched before the delete, because r.version must not be followed after it.
  ObjsRange* range = r.version->range;
  ObjsFile* file = range->file;
  if (DWORD e = Imp(kVmObjsDeleteVersion)(r.version, 0, range)) return e;
  if (r.newName) return Imp(kVmObjsDeleteRange)(file, range);
  if (LiveVersion(session, r.former) && r.former->range == range) {
    if (DWORD e = Imp(kVmObjsSetCurrent)(r.former, range)) return e;
    return Imp(kVmObjsShowVersion)(0, 0, r.former);
  }
  return 0;
}

// CMDISHOWVERSIONWORKER fills range only when there was no current version, so a record leads
// either back to the former version or back to the range's unsaved contents.
DWORD UndoShownVersion(ObjsSession* session, const UndoShowVersionRecord& r) {
  if (LiveVersion(session, r.former)) return Imp(kVmObjsShowVersion)(0, 0, r.former);
  if (LiveRange(session, r.range)) return Imp(kVmObjsShowUnsaved)(r.range);
  return 0;
}

// Finds the former version by name and creator, as this record holds no version pointer. If the
// search fails, its code is returned and the current version stays as it is.
DWORD UndoCurrentVersion(ObjsSession* session, const UndoCurrentVersionRecord& r) {
  if (!LiveRange(session, r.range)) return 0;
  ObjsRange* range = r.range;
  const std::string name = Field(r.former.version, sizeof r.former.version);
  // An empty name means the range had no current version before the step, so the current version
  // is cleared.
  if (name.empty()) return Imp(kVmObjsSetCurrent)(nullptr, range);
  ObjsVersion* v = nullptr;
  if (DWORD e = Imp(kVmObjsFindVersion)(range, name.c_str(), r.former.creator, &v)) return e;
  return Imp(kVmObjsSetCurrent)(v, range);
}

// A file that did not exist before the merge is destroyed whole, without looking at the lists.
// Otherwise only the listed objects that are still live and still belong to this file are deleted;
// the others are passed over.
DWORD UndoMerge(ObjsSession* session, const BYTE* record, WORD size) {
  const auto head = Read<UndoMergeRecord>(record);
  if (!LiveFile(session, head.file)) return 0;
  if (!head.existed) return Imp(kVmObjsDestroyFile)(head.file);
  const size_t items = size_t{head.ranges} + head.scenarios;
  // The counts come from the record, so the lists they promise must fit in size. With 8-byte
  // pointers, 2 ranges and 1 scenario need 16 + 3 * 8 = 40 bytes.
  if (size < sizeof head + items * sizeof(void*)) return 0;
  const BYTE* at = record + sizeof head;
  // Scenarios first: they refer to the ranges.
  for (WORD i = 0; i < head.scenarios; ++i) {
    void* p = nullptr;
    // The scenario pointers lie behind all the range pointers: with 2 ranges, scenario 0 is
    // pointer number 2, at byte 32 of the record when pointers have 8 bytes.
    std::memcpy(&p, at + (size_t{head.ranges} + i) * sizeof p, sizeof p);
    auto* s = static_cast<ObjsScenario*>(p);
    if (LiveScenario(session, s) && s->file == head.file)
      if (DWORD e = Imp(kVmObjsDeleteScenario)(s, head.file)) return e;
  }
  for (WORD i = 0; i < head.ranges; ++i) {
    void* p = nullptr;
    std::memcpy(&p, at + size_t{i} * sizeof p, sizeof p);
    auto* g = static_cast<ObjsRange*>(p);
    if (LiveRange(session, g) && g->file == head.file)
      if (DWORD e = Imp(kVmObjsDeleteRange)(head.file, g)) return e;
  }
  return 0;
}

// Removes the reference the step added, then puts back the one it replaced. The two halves are
// independent: if the added version has gone, the removed one is still restored.
DWORD UndoScenarioVersion(ObjsSession* session, const UndoScenarioVersionRecord& r) {
  if (!LiveScenario(session, r.scenario)) return 0;
  ObjsScenario* s = r.scenario;
  if (LiveVersion(session, r.version)) {
    for (ObjsReference& ref : s->references)
      if (ref.version == r.version->name && ref.creator == r.version->creator &&
          ref.range == r.version->range->name) {
        // The loop ends after this call, so the list is not walked on once an element has been
        // removed.
        if (DWORD e = Imp(kVmObjsRemoveReference)(&ref, 1, s)) return e;
        break;
      }
  }
  if (LiveVersion(session, r.removed)) return Imp(kVmObjsSetReference)(r.removed, 1, s);
  return 0;
}

// The record's on is the state before the change. It carries no styles, so each range is redrawn
// with its own four highlight values.
DWORD UndoHighlight(ObjsSession* session, const UndoHighlightRecord& r) {
  if (!LiveFile(session, r.file)) return 0;
  r.file->highlight = r.on != 0;
  for (ObjsRange* g : r.file->ranges)
    if (DWORD e = Imp(kVmObjsHighlight)(session, r.on, g->highlight[0], g->highlight[1], g->highlight[2],
                                        g->highlight[3], 0, g))
      return e;
  return 0;
}

// Accepts the short form as well: the copy stops at the bytes given, and the zeroed rest reads as
// an empty shared name.
DWORD UndoSharedState(const BYTE* record, WORD size) {
  UndoSharedStateRecord r{};
  std::memcpy(&r, record, size < sizeof r ? size : sizeof r);
  if (r.flags == 0) {
    SharedStateEvent ev{};
    std::memcpy(ev.file, r.sharedName, sizeof ev.file);
    // The name may fill its whole field with no end mark, so the last byte is forced to 0.
    ev.file[sizeof ev.file - 1] = 0;
    Imp(kVmEmPostEvent)(kEvSharedState, kEventFlagUndo, &ev);
    return 0;
  }
  return CMDIRESTORESHAREDSTATE(&r, size);
}

}  // namespace

size_t UndoRecordSize(WORD kind) {
  switch (kind) {
    case kUndoCreateVersion: case kUndoStoreVersion: return sizeof(UndoCreateVersionRecord);
    case kUndoShowVersion: return sizeof(UndoShowVersionRecord);
    case kUndoCreateScenario: return sizeof(UndoScenarioRecord);
    case kUndoShowScenario: return sizeof(UndoShowScenarioRecord);
    case kUndoFileClosed: case kUndoFileRead: return sizeof(UndoFileRecord);
    case kUndoCurrentVersion: return sizeof(UndoCurrentVersionRecord);
    case kUndoMerge: return sizeof(UndoMergeRecord);
    case kUndoRenameRange: return sizeof(UndoRenameRecord);
    case kUndoSharedState: return kUndoSharedShort;
    case kUndoScenarioVersion: return sizeof(UndoScenarioVersionRecord);
    case kUndoHighlight: return sizeof(UndoHighlightRecord);
    case kUndoRangeDefined: return sizeof(UndoRangeRecord);
    case kUndoScenarioMacro: return sizeof(UndoScenarioMacroRecord);
    case kUndoScenarioState: return sizeof(UndoScenarioStateRecord);
    default: return sizeof(UndoHeader);  // the store's snapshots: it reads them itself
  }
}

// The order of the tests matters: the kind is read only once its two bytes are known to be there,
// and a helper reads its struct only once the size fits the kind.
DWORD CmdUndoRecord(ObjsSession* session, const void* record, WORD size, WORD) {
  if (!record || size < sizeof(UndoHeader)) return 0;
  const auto* bytes = static_cast<const BYTE*>(record);
  const WORD kind = Read<UndoHeader>(record).kind;
  if (kind >= kUndoKinds || size < UndoRecordSize(kind)) return 0;
  switch (kind) {
    case kUndoCreateVersion:
    case kUndoStoreVersion:
      return UndoCreatedVersion(session, Read<UndoCreateVersionRecord>(record));
    case kUndoShowVersion:
      return UndoShownVersion(session, Read<UndoShowVersionRecord>(record));
    case kUndoCreateScenario: {
      const auto r = Read<UndoScenarioRecord>(record);
      return LiveScenario(session, r.scenario) ? Imp(kVmObjsDeleteScenario)(r.scenario, r.scenario->file) : 0;
    }
    case kUndoShowScenario: {
      const auto r = Read<UndoShowScenarioRecord>(record);
      if (!LiveFile(session, r.file)) return 0;
      // A null former is valid and leaves the file with no current scenario; any other must be
      // live and in this same file.
      if (r.former && !(LiveScenario(session, r.former) && r.former->file == r.file)) return 0;
      r.file->currentScenario = r.former;
      return 0;
    }
    case kUndoScenarioDeleted:
    case kUndoVersionDeleted:
    case kUndoVersionChanged:
    case kUndoScenarioChanged:
    case kUndoRangeExtent:
    case kUndoRangeRemoved:
      return Imp(kVmObjsRestoreSnapshot)(record, size);
    case kUndoFileClosed: {
      const auto r = Read<UndoFileRecord>(record);
      if (!LiveFile(session, r.file)) return 0;
      r.file->closed = false;
      Imp(kVmEmPostEvent)(kEvFileReopened, kEventFlagUndo, nullptr);
      return 0;
    }
    case kUndoFileRead: {
      const auto r = Read<UndoFileRecord>(record);
      return LiveFile(session, r.file) ? Imp(kVmObjsDestroyFile)(r.file) : 0;
    }
    case kUndoCurrentVersion:
      return UndoCurrentVersion(session, Read<UndoCurrentVersionRecord>(record));
    case kUndoMerge:
      return UndoMerge(session, bytes, size);
    case kUndoRenameRange: {
      const auto r = Read<UndoRenameRecord>(record);
      if (!LiveRange(session, r.range)) return 0;
      const std::string former = Field(r.former, sizeof r.former);
      // A record with no former name leaves the range's name alone.
      if (former.empty()) return 0;
      return Imp(kVmObjsRenameRange)(r.range, former.c_str(), r.range->file);
    }
    case kUndoSharedState:
      return UndoSharedState(bytes, size);
    case kUndoScenarioVersion:
      return UndoScenarioVersion(session, Read<UndoScenarioVersionRecord>(record));
    case kUndoHighlight:
      return UndoHighlight(session, Read<UndoHighlightRecord>(record));
    default:
      // A range's link, a defined range and the scenario macro commands are
      // undone by the store's and the range commands' own records.
      return 0;
  }
}

DWORD CMDIUNDOWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  if (!Perform(block)) return 0;
  Need({kVmObjsSession});
  ObjsSession* session = g_bind.Get(kVmObjsSession)();
  CcbSlot* slot = Slot(block, 0);
  // An integer slot carries no record. For the others, value is the byte count of data.
  if (!slot || slot->type == kCcbInteger || !slot->data) return 0;
  const DWORD e = CmdUndoRecord(session, slot->data, slot->value, Int(block, 1));
  return Record(error, e);
}

}  // namespace q7wcmd
