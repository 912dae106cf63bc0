// The version workers: create, show, delete and update versions, mark a
// shared file read, highlight versioned ranges; and the protected-cell and
// shared-range checks other workers share.
#include <cstring>
#include <string>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Carries out the version commands on the store from the slots of a command block, in a checking
// and a performing stage that one call may run together. While Checked(block) is false a worker
// tests its arguments and reports a bad one with Fail against its slot; SetChecked lets later
// calls skip those tests. The store is changed only when Perform(block) is true, and errors there
// go through Record. Show, delete and update look up their names with FindTarget on each call.
// When UndoKept(session) holds, a worker also leaves an undo record or snapshot, which must
// describe the state before the change.
constexpr DWORD kMaxVersionCells = 2000;
constexpr WORD kWalkOptions[3] = {4, 2, 1};
constexpr DWORD kRangeNewName = 0x80000000u;  // slot 1 of create version: the name was defined for it
constexpr DWORD kKeepCommentMark = 0x0008;    // slot 4 of update versions
constexpr WORD kEventFlagPosted = 1;

// Highlight style values: each slot's range and what a wrong value becomes.
struct StyleRange {
  // Both bounds are allowed values.
  WORD low, high, replacement;
};
// Entry i belongs to slot 2 + i of the highlight command. For slot 2, 111 is kept and 112 becomes
// 109.
constexpr StyleRange kStyles[4] = {{102, 111, 109}, {0, 255, 157}, {0, 5, 1}, {0, 5, 3}};

// What event 524 carries from mark read.
#pragma pack(push, 1)
struct MarkReadEvent {
  // Packed, so the file pointer starts at byte 4 even where pointers have 8 bytes, and the whole
  // event then takes 16.
  WORD zero;
  WORD four;
  ObjsFile* file;
  DWORD zero2;
};
#pragma pack(pop)
static_assert(sizeof(MarkReadEvent) == 8 + sizeof(void*));

// Runs body under a trap of its own: 0, or the code raised in it.
template <typename F>
DWORD Trap(F&& body) {
  // The code comes back as a result instead of leaving the caller, which can then clean up before
  // raising it again.
  SamTrap trap{};
  return SamTrapped(g_bind.Get(kVmSamSetTrap), g_bind.Get(kVmSamCloseScope), g_bind.Get(kVmSamEndTrap), &trap,
                    static_cast<F&&>(body));
}

// The argument a not-found code is shown with.
const char* ArgFor(DWORD code, const char* file, const char* range, const char* version) {
  switch (code) {
    case kObjsNoVersion: return version;
    case kObjsNoRange: return range;
    case kObjsNoFile: return file;
    default: return nullptr;
  }
}

// Without bit 0x0001 of the first flags word the creator index is not
// given: the search takes an integer 0.
void ForceCreator(CommandControlBlock* block, WORD slot) {
  // Must run before FindTarget, which reads the creator from slot 3 for its version search.
  if (block->options & kOptCreatorGiven) return;
  if (CcbSlot* s = Slot(block, slot)) {
    s->type = kCcbForcedInteger;
    s->value = 0;
  }
}

// The file object, range and version a version command names; the first
// that is missing is recorded against its slot.
struct Target {
  ObjsFile* file = nullptr;
  ObjsRange* range = nullptr;
  ObjsVersion* version = nullptr;
  const char* fileName = nullptr;
  const char* rangeName = nullptr;
  const char* versionName = nullptr;
};

// Looks up file, range and version in that order, each within the one before, and stops at the
// first that fails. The caller chooses the codes for a missing range and a missing version. On
// success all three pointers in t are set.
DWORD FindTarget(CommandControlBlock* block, COMMANDERROR* error, Target* t, DWORD noRange, DWORD noVersion) {
  t->fileName = Text(block, 0);
  t->rangeName = Text(block, 1);
  t->versionName = Text(block, 2);
  if (FindFile(t->fileName, &t->file)) return Fail(error, block, 0, kMsgNoFile, t->fileName);
  // Any failure of the range search counts as a missing range. Delete and update pass
  // kMsgNoVersion here, so the message then shows the version's name instead of the range's.
  if (!t->rangeName || Imp(kVmObjsFindRange)(t->file, t->rangeName, &t->range))
    return Fail(error, block, 1, noRange, noRange == kMsgNoVersion ? t->versionName : t->rangeName);
  if (DWORD e = Imp(kVmObjsFindVersion)(t->range, t->versionName ? t->versionName : "", Int(block, 3),
                                        &t->version)) {
    // Only the plain not-found code is replaced by the caller's; other errors keep their own code,
    // and ArgFor picks the name shown with it.
    const DWORD code = e == kObjsNoVersion ? noVersion : e;
    return Fail(error, block, 2, code, code == kMsgNoVersion ? t->versionName
                                                              : ArgFor(e, t->fileName, t->rangeName, t->versionName));
  }
  return 0;
}

// The file's state from the sheet: 0 or 258; *sealed when state 1.
DWORD Sealed(ObjsSession* session, const char* file, bool* sealed) {
  WORD state = 0;
  const DWORD e = Imp(kVmSsFileState)(session, file, &state);
  *sealed = false;
  // Running out of memory is the one failure reported. After any other, the file counts as not
  // sealed.
  if (e == kSsNoMemory) return kMsgOutOfMemory;
  *sealed = e == 0 && state == kSsSealed;
  return 0;
}

void SetText(CcbSlot* slot, const char* text) {
  // The length passed includes the end mark: "abc" is sent as 4 bytes.
  if (slot) Imp(kVmEmSetArg)(slot, kCcbText, text, static_cast<WORD>(std::strlen(text) + 1), 0);
}

void CopyName(char* to, size_t size, const std::string& from) {
  // Cuts the name to leave room for the end mark. In a 158-byte field a name of 157 characters
  // fits whole, and one of 158 or more keeps its first 157.
  const size_t n = from.size() < size ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

WORD CMDIPROTECTWORKER(const SsCell* cell, void* scratch) {
  // Callback for the cell walk in CMDIRANGEPROTECTCHECK, which hands in its stop word as scratch.
  // The word is cleared first, so a value left by an earlier cell cannot decide this one; the
  // result is 1 when it is still 0 after the query.
  auto* word = static_cast<WORD*>(scratch);
  if (!word) return 0;
  *word = 0;
  Need({kVmSsCellProtection});
  g_bind.Get(kVmSsCellProtection)(cell, word);
  return *word == 0 ? 1 : 0;
}

// Unlike CMDIPROTECTWORKER, this also requires the query itself to succeed: a failed query gives
// 0.
WORD WGCBGETCELLPROTECT(const SsCell* cell, void* scratch) {
  auto* word = static_cast<WORD*>(scratch);
  if (!word) return 0;
  *word = 0;
  Need({kVmSsCellProtection});
  return g_bind.Get(kVmSsCellProtection)(cell, word) == 0 && *word == 0 ? 1 : 0;
}

// Gives kMsgProtectedCells when a walk over the range is stopped by its callback, 0 when none is,
// or the code of a failed sheet call. Sheets are handled one at a time because protection is
// switched on per sheet.
DWORD CMDIRANGEPROTECTCHECK(ObjsSession* session, const char* range, const char* file) {
  ObjsAddress a{};
  if (DWORD e = Imp(kVmSsRangeAddress)(session, file, range, &a)) return e;
  // The counter is wider than the byte the sheet number is stored in. A byte counter would wrap
  // from 255 to 0 and never pass a last sheet of 255.
  for (WORD sheet = a.firstSheet; sheet <= a.lastSheet; ++sheet) {
    WORD on = 0;
    if (DWORD e = Imp(kVmSsSheetProtected)(session, file, sheet, &on)) return e;
    if (!on) continue;
    ObjsAddress one = a;
    // The walk gets a copy of the address cut down to this sheet. For a range over sheets 2 to 4
    // with protection on sheet 3 alone, only sheet 3 is walked.
    one.firstSheet = one.lastSheet = static_cast<BYTE>(sheet);
    WORD stop = 0;
    const DWORD e = Imp(kVmSsCellWalk)(session, file, &one, kWalkOptions[0], kWalkOptions[1], kWalkOptions[2],
                                       CMDIPROTECTWORKER, &stop);
    // A stopped walk is the callback's finding, not an error, so it is tested before the general
    // error return.
    if (e == kSsWalkStopped) return kMsgProtectedCells;
    if (e) return e;
  }
  return 0;
}

// Limits apply to shared files only; a null file passes, which lets create version call this
// before the file object exists.
DWORD CMDISHAREDRANGECHECK(ObjsSession*, ObjsFile* file, const char* range) {
  if (!file || !file->shared) return 0;
  ObjsRange* g = range ? Imp(kVmObjsRangeOf)(range, 0, file) : nullptr;
  // In a shared file the range must already be known to the store and not have protectedCells set.
  // A null or unknown range name is refused.
  return g && !g->protectedCells ? 0 : kMsgSharedRange;
}

// ---------------------------------------------------------------------------
// Create version (0x0A00)
// ---------------------------------------------------------------------------

DWORD CMDICREATEVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const char* fileName = Text(block, 0);
  const char* rangeName = Text(block, 1);
  const char* versionName = Text(block, 2);
  ObjsFile* file = nullptr;
  // The result is ignored on purpose of the flow below: a file the store does not hold yet leaves
  // file null, and the performing stage creates it.
  FindFile(fileName, &file);
  if (!Checked(block)) {
    MarkUsed(block, 0, 1);
    WORD open = 0;
    // Without a file object, the sheet must at least have the file open.
    if (!file && (!fileName || Imp(kVmSsFileOpen)(session, fileName, &open) || !open))
      return Fail(error, block, 0, kMsgNoFile, fileName);
    if (!rangeName) return Fail(error, block, 1, kMsgNoRange);
    ObjsAddress a{};
    if (DWORD e = Imp(kVmSsRangeAddress)(session, fileName, rangeName, &a)) return Fail(error, block, 1, e, rangeName);
    // A range of exactly 2000 cells is still accepted; 2001 is refused.
    if (CellCount(a) > kMaxVersionCells) return Fail(error, block, 1, kMsgTooManyCells, rangeName);
    if (DWORD e = CMDIRANGEPROTECTCHECK(session, rangeName, fileName)) return Fail(error, block, 1, e, rangeName);
    if (DWORD e = CMDISHAREDRANGECHECK(session, file, rangeName)) return Fail(error, block, 1, e, rangeName);
    if (!versionName) return Fail(error, block, 2, kMsgNoVersionName);
    MarkUsed(block, 2, 7);
    // Slot 6 asks for a hidden version, which a sealed file does not allow.
    if (Int(block, 6)) {
      bool sealed = false;
      if (DWORD e = Sealed(session, fileName, &sealed)) return Fail(error, block, 6, e);
      if (sealed) return Fail(error, block, 6, kMsgSealedHidden, fileName);
    }
    SetChecked(block);
  }
  if (!Perform(block)) return 0;

  WORD flags = 0;
  if (Int(block, 5)) flags |= kObjsRetainStyles;
  if (Int(block, 4)) flags |= kObjsOption;
  if (Int(block, 6)) flags |= kObjsHidden;
  if (Int(block, 7)) flags |= kObjsProtected;
  // The checks may have run in an earlier call, so the lookup at the top decides here whether the
  // file object is still to be made.
  if (!file)
    if (DWORD e = Imp(kVmObjsCreateFile)(fileName, &file, kObjsFileMake)) return Record(error, e, fileName);
  ObjsRange* range = Imp(kVmObjsRangeOf)(rangeName, 0, file);
  // Taken before the new version becomes current; both the undo record and the last notification
  // need it.
  ObjsVersion* former = range ? range->current : nullptr;
  ObjsVersion* v = nullptr;
  const char* comment = Text(block, 3);
  // A range the store does not know is created together with its first version.
  const DWORD e = range ? Imp(kVmObjsCreateVersion)(range, versionName, flags, &v, comment)
                        : Imp(kVmObjsCreateRangeVersion)(file, rangeName, versionName, flags, &v, comment);
  if (e) return Record(error, e, ArgFor(e, fileName, rangeName, versionName));
  // Reading the range back from the version covers both ways of creating it, including the one
  // where range was null.
  range = v->range;
  Imp(kVmObjsSetCurrent)(v, range);
  if (UndoKept(session)) {
    const CcbSlot* s = Slot(block, 1);
    // The last field tells the undo whether the range's name was defined for this version. If so,
    // undoing deletes the range as well as the version.
    UndoCreateVersionRecord r{kUndoCreateVersion, v, former, range, &range->unsaved,
                              static_cast<WORD>(s && (s->extra & kRangeNewName) ? 1 : 0)};
    PostUndo(session, &r, sizeof r);
  }
  Imp(kVmObjsNotify)(kObjsClassVersion, kObjsEventCreated, v, 0, nullptr);
  Imp(kVmObjsNotify)(kObjsClassVersion, kObjsEventCurrent, v, 0, former);
  FileChanged(session, fileName);
  return 0;
}

// ---------------------------------------------------------------------------
// Show version (0x0A01)
// ---------------------------------------------------------------------------

DWORD CMDISHOWVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  // The creator slot has to be settled before FindTarget searches with it.
  ForceCreator(block, 3);
  Target t;
  if (!Checked(block)) MarkUsed(block, 0, 5);
  if (DWORD e = FindTarget(block, error, &t, kMsgNoRange, kMsgNoVersion)) return e;
  ObjsRange* range = t.range;
  if (!Checked(block)) {
    if (t.version->flags & kObjsHidden) return Fail(error, block, 2, kMsgHiddenVersion, t.versionName);
    if (DWORD e = CMDIRANGEPROTECTCHECK(session, t.rangeName, t.fileName))
      return Fail(error, block, 1, e, t.rangeName);
    // With slot 6 set, a range that has no current version but does have unsaved contents is sent
    // back with the slot marked. SetChecked is not reached, so the repeated command runs these
    // checks again and gets past this one when slot 6 is 0.
    if (Int(block, 6) && !range->current && !range->unsaved.empty()) {
      Slot(block, 6)->state |= kCcbWrong;
      return kCmdAskAndRepeat;
    }
    SetChecked(block);
  }
  if (!Perform(block)) return 0;
  if (UndoKept(session)) {
    // Posted before the show, while range->current is still the former version. The range pointer
    // is filled only when there is no such version, which is how UndoShownVersion tells the two
    // cases apart.
    UndoShowVersionRecord r{kUndoShowVersion, 0, range->current, range->current ? nullptr : range,
                            &range->unsaved, 0};
    PostUndo(session, &r, sizeof r);
  }
  if (DWORD e = Imp(kVmObjsShowVersion)(Int(block, 4), 0, t.version)) return Record(error, e);
  // Selecting and going to the range is an extra asked for by slot 5; the results of these two
  // calls do not affect the command's.
  if (Int(block, 5)) {
    Imp(kVmSsSelectRange)(session, t.fileName, t.rangeName);
    Imp(kVmSsGoToRange)(session, t.fileName, t.rangeName);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Delete versions (0x0A0F)
// ---------------------------------------------------------------------------

DWORD CMDIDELETEVERSIONSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  ForceCreator(block, 3);
  Target t;
  if (!Checked(block)) MarkUsed(block, 0, 4);
  if (DWORD e = FindTarget(block, error, &t, kMsgNoVersion, kMsgNoVersion)) return e;
  if (!Checked(block)) {
    // A protected version is never deleted here; unlike update, this command has no option that
    // overrides it.
    if (t.version->flags & kObjsProtected) return Fail(error, block, 2, kMsgProtectedVersion, t.versionName);
    SetChecked(block);
  }
  if (!Perform(block)) return 0;
  // The creator's name goes out through slot 4, and must be fetched while the version still
  // exists.
  SetText(Slot(block, 4), Imp(kVmObjsUserName)(t.version->creator, t.file));
  // The snapshot has to be taken before the delete, from the live version. If it fails, nothing is
  // deleted.
  if (UndoKept(session))
    if (DWORD e = Imp(kVmObjsUndoSnapshot)(kObjsSnapVersionDeleted, t.fileName, t.rangeName, session, t.version))
      return Record(error, e);
  // The slot's text was copied: the names stay readable after the delete.
  const std::string name = t.versionName ? t.versionName : "";
  if (DWORD e = Imp(kVmObjsDeleteVersion)(t.version, 0, t.range)) return Record(error, e, name.c_str());
  FileChanged(session, t.fileName);
  return 0;
}

// ---------------------------------------------------------------------------
// Update versions (0x0A11)
// ---------------------------------------------------------------------------

DWORD CMDIUPDATEVERSIONSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  ForceCreator(block, 3);
  Target t;
  if (DWORD e = FindTarget(block, error, &t, kMsgNoVersion, kMsgNoVersion)) return e;
  ObjsVersion* v = t.version;
  ObjsRange* range = t.range;
  if (!Checked(block)) {
    // A protected version may be changed only with kOptChangeProtected set, and in a sealed file
    // not even then.
    if (v->flags & kObjsProtected) {
      bool sealed = false;
      if (DWORD e = Sealed(session, t.fileName, &sealed)) return Fail(error, block, 2, e);
      if (sealed || !(block->options & kOptChangeProtected))
        return Fail(error, block, 2, kMsgProtectedVersion, t.versionName);
    }
    MarkUsed(block, 0, 9);
    SetChecked(block);
  }
  if (!Perform(block)) return 0;
  // Saves the version as it is before the update; a failure here leaves the version untouched.
  if (UndoKept(session))
    if (DWORD e = Imp(kVmObjsUndoSnapshot)(kObjsSnapVersionChanged, t.fileName, t.rangeName, session, v))
      return Record(error, e);
  WORD flags = 0;
  if (Int(block, 5)) flags |= kObjsOption;
  if (Int(block, 6)) flags |= kObjsRetainStyles;
  if (Int(block, 7)) flags |= kObjsHidden;
  if (Int(block, 8)) flags |= kObjsProtected;
  const CcbSlot* comment = Slot(block, 4);
  // Only the keep mark is passed on; other bits in the slot's extra word are dropped.
  const WORD keep = static_cast<WORD>(comment && (comment->extra & kKeepCommentMark) ? kKeepCommentMark : 0);
  if (DWORD e = Imp(kVmObjsUpdateVersion)(Int(block, 9), flags, keep, Text(block, 4), v))
    return Record(error, e, t.versionName);
  // Slot 9 also makes the updated version current. That is a second change with an undo record of
  // its own, besides the snapshot above.
  if (Int(block, 9)) {
    if (UndoKept(session)) {
      UndoCurrentVersionRecord r{};
      r.kind = kUndoCurrentVersion;
      r.range = range;
      CopyName(r.former.range, sizeof r.former.range, range->name);
      CopyName(r.current.range, sizeof r.current.range, range->name);
      // With no current version, the zeroed record keeps an empty former name, which
      // UndoCurrentVersion takes as an order to clear the current version.
      if (range->current) {
        CopyName(r.former.version, sizeof r.former.version, range->current->name);
        r.former.creator = range->current->creator;
      }
      CopyName(r.current.version, sizeof r.current.version, v->name);
      r.current.creator = v->creator;
      PostUndo(session, &r, sizeof r);
    }
    // Follows the record, which had to read the former version from range->current first.
    if (DWORD e = Imp(kVmObjsSetCurrent)(v, range)) return Record(error, e);
  }
  FileChanged(session, t.fileName);
  return 0;
}

// ---------------------------------------------------------------------------
// Mark read (0x0A20)
// ---------------------------------------------------------------------------

DWORD CMDIMARKREADWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  const char* fileName = Text(block, 0);
  ObjsFile* file = nullptr;
  if (FindFile(fileName, &file)) return Fail(error, block, 0, kMsgNoFile, fileName);
  MarkUsed(block, 0, 0);
  SetChecked(block);
  // For a file that is not shared there is nothing to mark, and the command succeeds without an
  // event.
  if (!Perform(block) || !file->shared) return 0;
  const WORD options = block->options;
  if (options & kOptMarkScenariosRead)
    for (ObjsScenario* s : file->scenarios) s->unread = false;
  // Stops at the first range that fails. Ranges already marked stay so, and the event below is not
  // posted.
  if (options & kOptMarkVersionsRead)
    for (ObjsRange* g : file->ranges)
      if (DWORD e = Imp(kVmObjsMarkRead)(0, g)) return Record(error, e);
  // One event covers both options; with neither set, none is sent.
  if (options & (kOptMarkScenariosRead | kOptMarkVersionsRead)) {
    MarkReadEvent ev{0, 4, file, 0};
    Imp(kVmEmPostEvent)(kEvVersionData, kEventFlagPosted, &ev);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Highlight (0x0A0B)
// ---------------------------------------------------------------------------

DWORD CMDIHIGHLIGHTWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const char* fileName = Text(block, 0);
  if (!fileName) return Fail(error, block, 0, kMsgNoFile);
  ObjsFile* file = nullptr;
  if (FindFile(fileName, &file)) return Fail(error, block, 0, kMsgNoFile, fileName);
  const WORD on = Int(block, 1);
  if (!Checked(block)) {
    MarkUsed(block, 0, 5);
    bool replaced = false;
    // Styles matter only when highlighting is turned on, so they are not tested when it is turned
    // off.
    if (on)
      for (WORD i = 0; i < 4; ++i) {
        CcbSlot* s = Slot(block, static_cast<WORD>(2 + i));
        if (!s) continue;
        // A value out of range is replaced in the slot itself and the slot marked wrong. For slot
        // 3, 300 becomes 157.
        if (s->value < kStyles[i].low || s->value > kStyles[i].high) {
          s->type = kCcbInteger;
          s->value = kStyles[i].replacement;
          s->state |= kCcbWrong;
          replaced = true;
        }
      }
    // After a replacement the block stays unchecked, so a later call tests the styles again, now
    // with the corrected values.
    if (!replaced) SetChecked(block);
  }
  if (!Perform(block)) return 0;
  // Read after the check so that replaced values are the ones used.
  const WORD style[4] = {Int(block, 2), Int(block, 3), Int(block, 4), Int(block, 5)};
  DWORD last = 0;
  Imp(kVmSsBeginBatch)();
  // The loop is trapped so that the batch begun above is ended even when a call raises. The raised
  // code is passed on only after that.
  const DWORD raised = Trap([&] {
    // A range that fails does not stop the others; the code of the last failure is kept and
    // reported at the end.
    for (ObjsRange* g : file->ranges)
      if (DWORD e = Imp(kVmObjsHighlight)(session, on, style[0], style[1], style[2], style[3], 0, g)) last = e;
  });
  Imp(kVmSsEndBatch)();
  if (raised) Imp(kVmSamRaise)(raised);
  // The old state is saved before the flag is overwritten, because the undo record must carry the
  // state to return to.
  const bool former = file->highlight;
  file->highlight = on != 0;
  if (UndoKept(session)) {
    UndoHighlightRecord r{kUndoHighlight, static_cast<WORD>(former ? 1 : 0), file};
    PostUndo(session, &r, sizeof r);
  }
  return Record(error, last);
}

}  // namespace q7wcmd
