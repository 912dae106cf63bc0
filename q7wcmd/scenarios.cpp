// The scenario workers: create or change a scenario, show, delete and
// re-point one, and turn a tool's adjustable-cell ranges into versions and
// a scenario.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Carries out the scenario commands on the object store. A worker reads its arguments from
// numbered slots, checks them, marks the block as checked, and goes on to change anything only
// when Perform allows it. A block already marked skips those checks, except in the set-version
// worker, which repeats them because they yield the pointers it works on. Old state that a change
// would destroy is kept for undo beforehand, while a new scenario or a re-pointed version is
// recorded afterwards. The adjustable-cell worker changes no scenario itself: it sends inner
// commands through the dispatcher, first one per range to make a version, then one to make the
// scenario.
constexpr WORD kCmdChangeScenario = 0x0A12;
constexpr WORD kCmdCreateVersion = 0x0A00;
constexpr WORD kCmdCreateScenario = 0x0A0D;
// Upper bound on the range count of the adjustable-cell command; 0 and 256 are both refused.
constexpr WORD kMaxAdjustable = 255;
constexpr size_t kAdjustNameBytes = 16;
// Flags for commands sent from inside a worker: they are performed, leave no macro text of their
// own, and stay with the sender, which reuses and then releases the block.
constexpr WORD kInnerFlags = kCcbNoRecord | kCcbPerform | kCcbOwnerKeeps;
constexpr DWORD kVersionNamesMark = 0x10;
constexpr DWORD kCommentMark = 0x08;
constexpr WORD kBoxWarning = 1;

// The i-th text of an array slot (null when missing).
const char* TextAt(const CcbSlot* s, WORD i) {
  // Needs a slot whose data is set and an index below its count; the callers check both against n
  // beforehand.
  auto* const* texts = static_cast<const char* const*>(s->data);
  return texts[i];
}

// Compares with case, so "Sales" and "SALES" differ. Two null texts count as equal, and a null
// never equals a text.
bool SameExact(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strlen(a) == std::strlen(b) && std::strcmp(a, b) == 0;
}

// Ignores case, unlike SameExact; used to match a reference to its file and range.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Resolves a reference's texts to the live range. The answer is null when the file is not found,
// so callers have to test it.
ObjsRange* RangeOfReference(const ObjsReference& r) {
  ObjsFile* f = nullptr;
  if (FindFile(r.file.c_str(), &f)) return nullptr;
  return Imp(kVmObjsRangeOf)(r.range.c_str(), 0, f);
}

// True when no version is current and the range still has unsaved content, which showing a version
// would replace. A null range holds nothing.
bool HoldsUnsaved(const ObjsRange* g) { return g && !g->current && !g->unsaved.empty(); }

// Running out of memory is the one failure passed on. After another error from the state query the
// file counts as not sealed and the answer is 0.
DWORD Sealed(ObjsSession* session, const char* file, bool* sealed) {
  WORD state = 0;
  const DWORD e = Imp(kVmSsFileState)(session, file, &state);
  *sealed = false;
  if (e == kSsNoMemory) return kMsgOutOfMemory;
  *sealed = e == 0 && state == kSsSealed;
  return 0;
}

// Stores a text with its closing zero counted in the size: "Q1" goes in as 3 bytes. A null text is
// stored as "" with size 1, and a missing slot is ignored.
void SetText(CcbSlot* slot, const char* text) {
  if (slot) Imp(kVmEmSetArg)(slot, kCcbText, text ? text : "", static_cast<WORD>(std::strlen(text ? text : "") + 1), 0);
}

// Lends an array to a slot without copying it. The array has to outlive the command, and Unborrow
// has to follow before the block is released.
void Borrow(CcbSlot* slot, const void* elements, WORD count, WORD size) {
  if (!slot) return;
  slot->type = kCcbPointer;
  slot->data = const_cast<void*>(elements);
  slot->value = count;
  slot->value2 = size;
}

// Takes a lent array out of the slot again, so that the block's release finds no memory there that
// belongs to someone else.
void Unborrow(CcbSlot* slot) {
  if (!slot) return;
  slot->data = nullptr;
  slot->value = slot->value2 = 0;
}

// The dispatcher clears the pointer it is given when it releases a block. It gets a local copy
// here, so the caller's own pointer stays usable; that relies on kCcbOwnerKeeps being among the
// flags.
DWORD Dispatch(CommandControlBlock* block) {
  CommandControlBlock* ref = block;
  return CmdDispatch(&ref, CmdWorkers());
}

// The scenario a command names by file, name and index.
DWORD FindNamedScenario(CommandControlBlock* block, COMMANDERROR* error, ObjsFile** file, ObjsScenario** s) {
  // Slot 0 is the file, slot 1 the name and slot 2 the index. *file is already set when the
  // scenario lookup fails, so callers go by the result and not by the pointers.
  const char* fileName = Text(block, 0);
  if (FindFile(fileName, file)) return Fail(error, block, 0, kMsgNoFile, fileName);
  const char* name = Text(block, 1);
  if (!name || Imp(kVmObjsFindScenario)(*file, name, Int(block, 2), s))
    return Fail(error, block, 1, kMsgNoScenario, name);
  return 0;
}

}  // namespace

// Saves what a range shows before a scenario is shown over it. With a current version the record
// holds that version and a null range; without one it holds the range itself. The unsaved content
// is attached in both cases. The answer is 1 even for a null range, for which nothing is posted.
WORD CMDISCENRGUNDOWORKER(void*, void*, ObjsRange* range, ObjsSession* session) {
  if (!range) return 1;
  UndoShowVersionRecord r{kUndoShowVersion, 0, range->current, range->current ? nullptr : range, &range->unsaved, 0};
  PostUndo(session, &r, sizeof r);
  return 1;
}

// ---------------------------------------------------------------------------
// Create (0x0A0D) or change (0x0A12) a scenario
// ---------------------------------------------------------------------------

DWORD CMDISCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const bool change = block->code == kCmdChangeScenario;
  // A change block carries the scenario's index in slot 2, which moves every later argument up by
  // one. The count is thus slot 2 when creating and slot 3 when changing, and the comment is slot
  // 9 or 10.
  const WORD o = change ? 1 : 0;
  const char* fileName = Text(block, 0);
  const char* name = Text(block, 1);
  const WORD n = Int(block, static_cast<WORD>(2 + o));
  // Four parallel arrays: files, ranges, versions and creators. Entry i of each together describes
  // one reference.
  CcbSlot* arrays[4] = {};
  for (WORD i = 0; i < 4; ++i) arrays[i] = Slot(block, static_cast<WORD>(3 + o + i));
  const WORD hidden = Int(block, static_cast<WORD>(8 + o));
  const WORD protect = Int(block, static_cast<WORD>(7 + o));
  const char* comment = Text(block, static_cast<WORD>(9 + o));
  ObjsFile* file = nullptr;
  ObjsScenario* scenario = nullptr;

  if (!Checked(block)) {
    MarkUsed(block, 0, static_cast<WORD>(9 + o));
    if (!fileName) return Fail(error, block, 0, kMsgNoFile);
    if (!name) return Fail(error, block, 1, kMsgNoScenarioName);
    for (WORD i = 0; i < 4; ++i) {
      const CcbSlot* s = arrays[i];
      // All four arrays must hold exactly n entries. With n = 0 their data may be null, since the
      // loops below then read nothing.
      if (!s || s->value != n || (n && !s->data)) return Fail(error, block, static_cast<WORD>(3 + o + i), kMsgNotAllSame);
    }
    if (change) {
      if (DWORD e = FindNamedScenario(block, error, &file, &scenario)) return e;
      // A protected scenario can be changed only when the command carries the option for it.
      if (scenario->protect && !(block->options & kOptChangeProtected))
        return Fail(error, block, 1, kMsgProtectedScenario, name);
    }
    // A hidden scenario is refused in a sealed file. The file state is queried only when hiding is
    // asked for.
    if (hidden) {
      bool sealed = false;
      if (DWORD e = Sealed(session, fileName, &sealed)) return Fail(error, block, static_cast<WORD>(8 + o), e);
      if (sealed) return Fail(error, block, static_cast<WORD>(8 + o), kMsgSealedHidden, fileName);
    }
    // Compares each pair once, as j starts after i. A range may appear once per scenario: entries
    // 0 and 2 both naming the same file and range are caught at i = 0, j = 2, whatever their
    // versions are.
    for (WORD i = 0; i < n; ++i)
      for (WORD j = static_cast<WORD>(i + 1); j < n; ++j)
        if (SameExact(TextAt(arrays[0], i), TextAt(arrays[0], j)) &&
            SameExact(TextAt(arrays[1], i), TextAt(arrays[1], j))) {
          // The range array is marked by hand because the message takes two texts, the file and
          // the range, and so is set through CMDIERRSET instead of Fail.
          arrays[1]->state |= kCcbWrong;
          CMDIERRSET(kMsgRepeatedRange, TextAt(arrays[0], i), TextAt(arrays[1], i), nullptr, nullptr, 0, error);
          return kMsgRepeatedRange;
        }
    SetChecked(block);
  }
  if (!Perform(block)) return 0;

  // Creating a scenario may be the first thing done with a file, so a missing file object is made
  // here, after the checks, and not for a command that is only checked.
  if (FindFile(fileName, &file))
    if (DWORD e = Imp(kVmObjsCreateFile)(fileName, &file, kObjsFileMake)) return Record(error, e, fileName);
  if (change) {
    // Looked up again because a block that arrives already checked has skipped the lookup above
    // and left the pointer null.
    if (Imp(kVmObjsFindScenario)(file, name, Int(block, 2), &scenario)) return Record(error, kMsgNoScenario, name);
    // The snapshot has to come before the first assignment below, or undo would keep the new
    // state. If it fails, the scenario is left untouched.
    if (UndoKept(session))
      if (DWORD e = Imp(kVmObjsScenarioSnapshot)(fileName, session, 1, scenario)) return Record(error, e);
    // Each mark is taken from the extra bits of its own slot, the version array and the comment; a
    // missing slot gives 0.
    scenario->flagBits = static_cast<WORD>((arrays[2] ? arrays[2]->extra & kVersionNamesMark : 0) |
                                           (Slot(block, 9 + o) ? Slot(block, 9 + o)->extra & kCommentMark : 0));
    // A null comment keeps the old one; an empty text is still passed on.
    if (comment) Imp(kVmObjsSetComment)(comment, scenario);
    scenario->hidden = hidden != 0;
    scenario->protect = protect != 0;
    // The block lists all of the scenario's versions: they replace the
    // references it had.
    scenario->references.clear();
  } else if (DWORD e = Imp(kVmObjsCreateScenario)(file, name, &scenario, comment, hidden, protect)) {
    return Record(error, e, fileName);
  }
  const auto* creators = static_cast<const WORD*>(arrays[3]->data);
  // The position i goes along with each reference, so the scenario keeps the order of the arrays.
  for (WORD i = 0; i < n; ++i)
    if (DWORD e = Imp(kVmObjsAddReference)(TextAt(arrays[0], i), TextAt(arrays[1], i), TextAt(arrays[2], i),
                                           creators[i], i, 1, scenario))
      return Record(error, e, TextAt(arrays[0], i));
  // A creation needs no earlier state, just the new scenario, so it is recorded once the
  // references are in. A change was covered by its snapshot.
  if (!change && UndoKept(session)) {
    UndoScenarioRecord r{kUndoCreateScenario, scenario};
    PostUndo(session, &r, sizeof r);
  }
  if (change) scenario->modifiedMark = true;
  Imp(kVmObjsNotify)(kObjsClassScenario, change ? kObjsEventChanged : kObjsEventCreated, scenario, 0, nullptr);
  FileChanged(session, fileName);
  return 0;
}

// ---------------------------------------------------------------------------
// Show a scenario (0x0A0E)
// ---------------------------------------------------------------------------

DWORD CMDISHOWSCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  ObjsFile* file = nullptr;
  ObjsScenario* s = nullptr;
  if (!Checked(block)) MarkUsed(block, 0, 3);
  // The lookup runs on both passes, since performing needs the pointers even when the checks are
  // skipped.
  if (DWORD e = FindNamedScenario(block, error, &file, &s)) return e;
  if (!Checked(block)) {
    bool unsaved = false;
    for (const ObjsReference& r : s->references) {
      // One protected range stops the whole show before anything has changed.
      if (DWORD e = CMDIRANGEPROTECTCHECK(session, r.range.c_str(), r.file.c_str()))
        return Fail(error, block, 1, e, r.range.c_str());
      unsaved = unsaved || HoldsUnsaved(RangeOfReference(r));
    }
    // Slot 3 asks for a warning about unsaved content. The block is not marked as checked here, so
    // the repeated command goes through the checks again.
    if (Int(block, 3) && unsaved) {
      Slot(block, 3)->state |= kCcbWrong;
      return kCmdAskAndRepeat;
    }
    SetChecked(block);
  }
  if (!Perform(block)) return 0;
  // Undo is recorded before the show, while the ranges and file->currentScenario still hold the
  // old state. Ranges that cannot be found are skipped.
  if (UndoKept(session)) {
    for (const ObjsReference& r : s->references)
      if (ObjsRange* g = RangeOfReference(r)) CMDISCENRGUNDOWORKER(nullptr, nullptr, g, session);
    UndoShowScenarioRecord r{kUndoShowScenario, file->currentScenario, file};
    PostUndo(session, &r, sizeof r);
  }
  // Copied so that the message below does not depend on the scenario after it has been shown.
  const std::string name = s->name;
  const DWORD e = Imp(kVmObjsShowScenario)(s);
  // Missing versions give a warning box with the scenario's name; other results, 0 included, go to
  // Record as they are.
  if (e == kObjsNoVersion) return Record(error, kMsgMissingVersions, name.c_str(), kBoxWarning);
  return Record(error, e);
}

// ---------------------------------------------------------------------------
// Delete scenarios (0x0A10)
// ---------------------------------------------------------------------------

DWORD CMDIDELETESCENARIOSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  ObjsFile* file = nullptr;
  ObjsScenario* s = nullptr;
  if (!Checked(block)) MarkUsed(block, 0, 3);
  if (DWORD e = FindNamedScenario(block, error, &file, &s)) return e;
  // Kept as a copy because a failed delete still has to name the scenario in its message.
  const std::string name = s->name;
  if (!Checked(block)) {
    if (s->protect) return Fail(error, block, 1, kMsgProtectedScenario, name.c_str());
    SetChecked(block);
  }
  if (!Perform(block)) return 0;
  // Hands the creator's name back in slot 3. It has to be read before the delete, while s still
  // exists.
  SetText(Slot(block, 3), Imp(kVmObjsUserName)(s->creator, file));
  // The snapshot also needs the living scenario. When it cannot be taken, nothing is deleted.
  if (UndoKept(session))
    if (DWORD e = Imp(kVmObjsScenarioSnapshot)(file->name.c_str(), session, 0, s)) return Record(error, e);
  if (DWORD e = Imp(kVmObjsDeleteScenario)(s, file)) return Record(error, e, name.c_str());
  FileChanged(session, Text(block, 0));
  return 0;
}

// ---------------------------------------------------------------------------
// Set a scenario's version (0x0A26)
// ---------------------------------------------------------------------------

DWORD CMDISCENARIOSETVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const char* fileName = Text(block, 0);
  const char* name = Text(block, 1);
  const char* creator = Text(block, 2);
  const char* rangeName = Text(block, 3);
  const char* versionName = Text(block, 4);
  const char* versionCreator = Text(block, 5);
  // There is no test of Checked here: the scenario, range and version found below are needed for
  // performing too.
  MarkUsed(block, 0, 5);
  if (!fileName) return Fail(error, block, 0, kMsgNoFile);
  if (!name) return Fail(error, block, 1, kMsgNoScenarioName);
  if (!rangeName) return Fail(error, block, 3, kMsgNoRange);
  if (!versionName) return Fail(error, block, 4, kMsgNoVersionName);
  ObjsFile* file = nullptr;
  if (FindFile(fileName, &file)) return Fail(error, block, 0, kMsgNoFile, fileName);
  ObjsScenario* s = nullptr;
  // Slot 2 is optional. With a creator the search is for that user's scenario; without one it
  // takes index 0 of the name.
  const DWORD found = creator ? Imp(kVmObjsFindScenarioByCreator)(fileName, name, creator, &s)
                              : Imp(kVmObjsFindScenario)(file, name, 0, &s);
  if (found || !s) return Fail(error, block, 1, kMsgNoScenario, name);
  if (s->protect) return Fail(error, block, 1, kMsgProtectedScenario, name);
  ObjsRange* range = nullptr;
  if (Imp(kVmObjsFindRange)(file, rangeName, &range)) return Fail(error, block, 3, kMsgNoVersion, versionName);
  // Stays 0 when slot 5 gives no creator; otherwise it becomes the id of the named user, who must
  // exist in this file.
  WORD by = 0;
  if (versionCreator) {
    ObjsUser* u = nullptr;
    if (Imp(kVmObjsFindUser)(versionCreator, &u, file) || !u) return Fail(error, block, 5, kMsgNoUser, versionCreator);
    by = u->id;
  }
  ObjsVersion* v = nullptr;
  if (Imp(kVmObjsFindVersion)(range, versionName, by, &v)) return Fail(error, block, 4, kMsgNoVersion, versionName);
  if (v->flags & kObjsHidden) return Fail(error, block, 4, kMsgHiddenVersion, versionName);
  SetChecked(block);
  if (!Perform(block)) return 0;

  // Stays null when the scenario had no reference to this range, and the undo record then carries
  // that null.
  ObjsVersion* removed = nullptr;
  for (ObjsReference& r : s->references)
    if (SameName(r.file, file->name) && SameName(r.range, range->name)) {
      // The old version is looked up before its reference goes, because r cannot be relied on
      // after the removal. For the same reason the loop ends right there.
      Imp(kVmObjsFindVersion)(range, r.version.c_str(), r.creator, &removed);
      if (DWORD e = Imp(kVmObjsRemoveReference)(&r, 1, s)) return Record(error, e);
      break;
    }
  if (DWORD e = Imp(kVmObjsSetReference)(v, 1, s)) return Record(error, e);
  // Posted after the swap, with both the version set and the one it replaced.
  if (UndoKept(session)) {
    UndoScenarioVersionRecord r{kUndoScenarioVersion, file, s, v, removed};
    PostUndo(session, &r, sizeof r);
  }
  s->modifiedMark = true;
  Imp(kVmObjsNotify)(kObjsClassScenario, kObjsEventChanged, s, 0, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------
// Adjustable cells to a scenario (0x0A13)
// ---------------------------------------------------------------------------

namespace {

// Counts from 1: prefix "ADJ" with i = 0 gives "ADJ1". A null prefix leaves the bare number. The
// largest WORD gives "65536", which fits the 8 bytes.
std::string AdjustName(const char* prefix, WORD i) {
  char number[8];
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(i) + 1);
  return std::string(prefix ? prefix : "") + number;
}

// Steps `name` (a 16-byte text) until no range of that name lies over
// other cells: 0, or 803 when every position before L holds "Z".
// *defined tells whether a range of the final name exists already.
DWORD UniqueName(ObjsSession* session, const char* file, char* name, const ObjsAddress& where, bool* exists) {
  // Cuts the text to 15 characters. This writes at position 15, so the caller's buffer must really
  // have 16 writable bytes.
  name[kAdjustNameBytes - 1] = 0;
  const size_t length = std::strlen(name);
  const char* zero = std::strchr(name, '0');
  // Only characters before the first '0' may change, or all but the last when there is no '0'. For
  // "SALES01" the limit is 5, for "AB1" it is 2. A limit of 0 leaves nothing to step.
  const size_t limit = zero ? static_cast<size_t>(zero - name) : (length ? length - 1 : 0);
  size_t k = 0;
  for (;;) {
    ObjsAddress at{};
    // An error from the address lookup is taken to mean that the name is free.
    if (Imp(kVmSsRangeAddress)(session, file, name, &at) != 0) {
      *exists = false;
      return 0;
    }
    // The name may stay if it already covers exactly these cells; the whole address has to match.
    if (std::memcmp(&at, &where, sizeof at) == 0) {
      *exists = true;
      return 0;
    }
    bool allZ = true;
    for (size_t p = 0; p < limit; ++p) allZ = allZ && name[p] == 'Z';
    if (allZ) return kMsgNotAllSame;
    // One letter is raised to 'Z' before the next is touched: "AB1" goes through "BB1" to "ZB1",
    // then "ZC1" up to "ZZ1". This loop ends because the test above has found a position below the
    // limit that is not 'Z'.
    while (name[k] == 'Z') {
      if (++k >= limit) k = 0;
    }
    ++name[k];
  }
}

}  // namespace

DWORD CMDIADJSCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const char* fileName = Text(block, 0);
  const char* name = Text(block, 1);
  const WORD n = Int(block, 2);
  const char* versionName = Text(block, 3);
  const char* prefix = Text(block, 4);
  CcbSlot* files = Slot(block, 5);
  CcbSlot* ranges = Slot(block, 6);
  const char* comment = Text(block, 7);
  if (!Checked(block)) {
    MarkUsed(block, 0, 7);
    if (!name) return Fail(error, block, 1, kMsgNoScenarioName);
    if (n < 1 || n > kMaxAdjustable) return Fail(error, block, 2, kMsgAdjustCount);
    // The arrays may be longer than n but not shorter. Slot 5 is blamed when the files are at
    // fault, slot 6 otherwise.
    if (!files || !ranges || !files->data || !ranges->data || files->value < n || ranges->value < n)
      return Fail(error, block, files && files->data && files->value >= n ? 6 : 5, kMsgNotAllSame);
    for (WORD i = 0; i < n; ++i) {
      const std::string adj = AdjustName(prefix, i);
      ObjsAddress a{};
      char found[kSsFileNameBytes] = {};
      if (DWORD e = Imp(kVmSsLookupRange)(session, TextAt(files, i), adj.c_str(), &a, found))
        return Fail(error, block, 6, e, adj.c_str());
      // The lookup reports the file in which it found the name; a range that lies in another file
      // than the one listed is refused.
      if (strcasecmp(found, TextAt(files, i) ? TextAt(files, i) : "") != 0) return Fail(error, block, 6, kMsgOtherFile);
    }
    SetChecked(block);
  }
  if (!Perform(block)) return 0;

  // The three block entries are requested together before g_bind.Get hands them out below.
  Need({kVmEmNewBlock, kVmEmReleaseBlock, kVmEmClearArg});
  CommandControlBlock* create = g_bind.Get(kVmEmNewBlock)(kCmdCreateVersion);
  if (!create) return Record(error, kMsgOutOfMemory);
  DWORD result = 0;
  // One block serves all the rounds. Failures leave by break and not by return, so that the block
  // is still released after the loop.
  for (WORD i = 0; i < n && !result; ++i) {
    const char* file = TextAt(files, i);
    const std::string adj = AdjustName(prefix, i);
    ObjsAddress a{};
    char found[kSsFileNameBytes] = {};
    if ((result = Imp(kVmSsLookupRange)(session, file, adj.c_str(), &a, found)) != 0) break;
    // This is the caller's own text, which UniqueName changes in place. The scenario command below
    // lends out the same array and so refers to the final names.
    auto* rangeName = static_cast<char**>(ranges->data)[i];
    bool exists = false;
    if (!rangeName) {
      result = Fail(error, block, 6, kMsgNotAllSame);
      break;
    }
    if ((result = UniqueName(session, file, rangeName, a, &exists)) != 0) {
      Fail(error, block, 6, result);
      break;
    }
    if (!exists) {
      // Name updates are switched back on before the result is tested, so a failed definition does
      // not leave them off.
      Imp(kVmSsNameUpdates)(0);
      result = Imp(kVmSsDefineName)(session, file, rangeName, &a);
      Imp(kVmSsNameUpdates)(1);
      if (result) break;
    }
    create->flags = kInnerFlags;
    SetText(&create->slots[0], file);
    SetText(&create->slots[1], rangeName);
    SetText(&create->slots[2], versionName);
    SetText(&create->slots[3], comment);
    result = Dispatch(create);
    for (WORD s : {0, 1, 3}) g_bind.Get(kVmEmClearArg)(&create->slots[s]);
  }
  g_bind.Get(kVmEmReleaseBlock)(create);
  if (result) return result;

  CommandControlBlock* scen = g_bind.Get(kVmEmNewBlock)(kCmdCreateScenario);
  if (!scen) return Record(error, kMsgOutOfMemory);
  scen->flags = kInnerFlags;
  // Every range gets a version of the same name by the current user, so both arrays repeat one
  // value n times. They are lent to the block and must live until Unborrow.
  const std::vector<const char*> versions(n, versionName);
  const std::vector<WORD> creators(n, Imp(kVmObjsCurrentUser)());
  SetText(&scen->slots[0], fileName);
  SetText(&scen->slots[1], name);
  scen->slots[2].value = n;
  Borrow(&scen->slots[3], files->data, n, sizeof(char*));
  Borrow(&scen->slots[4], ranges->data, n, sizeof(char*));
  Borrow(&scen->slots[5], versions.data(), n, sizeof(char*));
  Borrow(&scen->slots[6], creators.data(), n, sizeof(WORD));
  SetText(&scen->slots[9], comment);
  // Comes after the version commands because the scenario refers to the versions they made.
  result = Dispatch(scen);
  for (WORD s : {3, 4, 5, 6}) Unborrow(&scen->slots[s]);
  g_bind.Get(kVmEmReleaseBlock)(scen);
  return result;
}

}  // namespace q7wcmd
