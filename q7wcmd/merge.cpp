// Merging the versions and scenarios of one file into another, counted and
// listed by the reason an item was left out; and the merge of a macro
// command, which writes those results into a worksheet range.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Merges one file's versions and scenarios into another and accounts for what it leaves out.
// CMDIMERGEWORKER checks the block and, when told to perform, runs RunMerge, which copies versions
// range by range and then rebuilds scenarios from the versions now in the destination. A
// MergeState carries the files, filters, counters and created objects through these steps, and the
// undo record is made from it. CMDIMACROMERGE drives the same command through the dispatcher with
// its own counters and lists, then writes them to the results range. Ranges must come before
// scenarios, since a scenario can only refer to versions already there.
constexpr WORD kCmdMerge = 0x0A22;
constexpr WORD kMacroMergeFlags = kCcbPerform | kCcbNoRecord | kCcbOwnerKeeps;
constexpr WORD kRmLoadString = 7;
inline constexpr VmEntry<WORD (*)(WORD id, char* buffer, WORD size)> kVmRmLoadString{kVmRmgr, kRmLoadString};

// The texts of the reasons, and the order the macro merge writes them in.
constexpr WORD kReasonText[kMergeReasons] = {7543, 7544, 7545, 7546, 7549, 7547, 7548, 7550};
// Must name each reason exactly once. A missing entry would be filled with 0 by the language, and
// reason 0 would be listed again in its place.
constexpr MergeReason kWriteOrder[kMergeReasons] = {kMergeNoRange,      kMergeOtherSize,         kMergeProtected,
                                                    kMergeHiddenVersion, kMergeHiddenScenario,  kMergeScenarioIncomplete,
                                                    kMergeVersionExists, kMergeScenarioExists};

// Results of the merge and of writing its results, as the macro reports them.
constexpr DWORD kSsProtectedResults = 97;
// Codes that MacroResult turns into success, so the macro goes on without a message.
constexpr DWORD kSsQuietResults[] = {29, 31, 52, 53};

// Runs body under a trap, so an error raised inside comes back as the return value, with 0 for
// none. The body's own result has to leave through a captured variable.
template <typename F>
DWORD Trap(F&& body) {
  SamTrap trap{};
  return SamTrapped(g_bind.Get(kVmSamSetTrap), g_bind.Get(kVmSamCloseScope), g_bind.Get(kVmSamEndTrap), &trap,
                    static_cast<F&&>(body));
}

// Both bounds belong to the range, hence the 1: rows 2 to 5 are 4 rows.
WORD Rows(const ObjsAddress& a) { return static_cast<WORD>(a.lastRow - a.firstRow + 1); }
WORD Cols(const ObjsAddress& a) { return static_cast<WORD>(a.lastCol - a.firstCol + 1); }
WORD Sheets(const ObjsAddress& a) { return static_cast<WORD>(a.lastSheet - a.firstSheet + 1); }

// Counter and list move separately: a range with 3 versions adds 3 to the counter but one entry to
// the list. Either may be absent. The item's type must fit its reason, because ResultLines casts
// it back by reason alone.
void LeftOut(MergeState* st, MergeReason reason, WORD count, void* item) {
  if (st->counters) st->counters[reason] = static_cast<WORD>(st->counters[reason] + count);
  if (st->lists && st->lists[reason]) Imp(kVmObjsListAppend)(st->lists[reason], item);
}

const char* CreatorName(const ObjsObject* o, ObjsFile* file) { return Imp(kVmObjsUserName)(o->creator, file); }

// Creator ids belong to a file's own user list, so each is turned into a name in its own file
// before comparing. An item modified on one side since an earlier merge has another date and
// counts as a different one.
bool SameObject(const ObjsObject* a, ObjsFile* fa, const ObjsObject* b, ObjsFile* fb) {
  return strcasecmp(a->name.c_str(), b->name.c_str()) == 0 && a->created == b->created &&
         a->modified == b->modified && strcasecmp(CreatorName(a, fa), CreatorName(b, fb)) == 0;
}

// The filters skip an item silently.
bool Filtered(const MergeState* st, const ObjsObject* o) {
  // The user filter looks at who last modified the item, not who created it. Its id was looked up
  // in the source file, so it fits source objects only.
  if (st->user && o->modifier != st->user->id) return true;
  // Date 0 means no limit, and the limit itself passes: with 100, an item of 99 is skipped and one
  // of 100 is merged.
  return st->date && o->modified < st->date;
}

ObjsVersion* SameVersionIn(const ObjsRange* g, const ObjsVersion* v, MergeState* st) {
  // The range may not exist in the destination's store yet; then nothing can be there already.
  if (!g) return nullptr;
  for (ObjsVersion* w : g->versions)
    if (SameObject(w, st->destination, v, st->source)) return w;
  return nullptr;
}

// A source range against the destination: mergeable (kMergeReasons) or
// the reason it is not.
WORD Classify(MergeState* st, const ObjsRange* g) {
  ObjsAddress at{};
  // The destination's sheet is asked here, not its version store: the name must be defined there
  // even if no version object exists for it yet.
  if (Imp(kVmSsRangeAddress)(st->session, st->destinationName, g->name.c_str(), &at)) return kMergeNoRange;
  // Only the shape counts, not the place: rows 0 to 2 match rows 4 to 6, as both are 3 rows.
  if (Rows(at) != Rows(g->extent) || Cols(at) != Cols(g->extent) || Sheets(at) != Sheets(g->extent))
    return kMergeOtherSize;
  if (CMDISHAREDRANGECHECK(st->session, st->destination, g->name.c_str()) ||
      CMDIRANGEPROTECTCHECK(st->session, g->name.c_str(), st->destinationName))
    return kMergeProtected;
  // One past the last reason means mergeable. Do not index the counters or lists with it.
  return kMergeReasons;
}

// Range names compare without regard to case, as the store's do.
struct NoCase {
  // "Sales" and "SALES" are neither less than the other, so the map treats them as one key and a
  // reference finds its range in either spelling.
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using Mergeable = std::map<std::string, bool, NoCase>;

// Merges a scenario whole or not at all. Only a failed creation is returned and stops the merge; a
// reference that cannot be carried over counts the scenario as incomplete and answers 0.
DWORD MergeScenario(MergeState* st, ObjsScenario* s, const Mergeable& mergeable) {
  ObjsScenario* made = nullptr;
  if (DWORD e = Imp(kVmObjsCreateScenario)(st->destination, s->name.c_str(), &made, s->comment.c_str(),
                                           s->hidden ? 1 : 0, s->protect ? 1 : 0))
    return e;
  // A merged scenario keeps who made it and when, so that a later merge
  // knows it again.
  made->creator = s->creator, made->modifier = s->modifier;
  made->created = s->created, made->modified = s->modified;
  bool mapped = true;
  WORD position = 0;
  for (const ObjsReference& r : s->references) {
    auto it = mergeable.find(r.range);
    ObjsRange* from = Imp(kVmObjsRangeOf)(r.range.c_str(), 0, st->source);
    ObjsVersion* v = nullptr;
    if (from) Imp(kVmObjsFindVersion)(from, r.version.c_str(), r.creator, &v);
    // Finds the destination's own copy, whether merged just now or there before. A version that
    // was hidden or filtered out, and is not there already, makes the scenario incomplete.
    ObjsVersion* there = v ? SameVersionIn(Imp(kVmObjsRangeOf)(r.range.c_str(), 0, st->destination), v, st) : nullptr;
    // The tests run left to right, so the reference is added, and position advanced, only once the
    // range is mergeable and the version found. The copy's own name and creator are used, as they
    // may differ from the source's.
    if (it == mergeable.end() || !it->second || !there ||
        Imp(kVmObjsAddReference)(st->destinationName, r.range.c_str(), there->name.c_str(), there->creator, position++,
                                 1, made)) {
      mapped = false;
      break;
    }
  }
  if (!mapped) {
    // Removes the scenario along with the references added so far, so no partial one stays behind
    // or reaches createdScenarios.
    Imp(kVmObjsDeleteScenario)(made, st->destination);
    LeftOut(st, kMergeScenarioIncomplete, 1, s);
    return 0;
  }
  st->createdScenarios.push_back(made);
  return 0;
}

// The merge itself, after the checks: stops at the first error.
DWORD RunMerge(MergeState* st) {
  Mergeable mergeable;
  // The loops walk copies of the pointer lists, so objects added to the store during the merge
  // cannot upset the iteration.
  const std::vector<ObjsRange*> ranges = st->source->ranges;
  for (ObjsRange* g : ranges) {
    const WORD reason = Classify(st, g);
    mergeable[g->name] = reason == kMergeReasons;
    if (reason != kMergeReasons) {
      // Counts all the range's versions under this one reason, before the hidden and filter tests:
      // 3 versions, one of them hidden, add 3 here and nothing to the hidden count.
      LeftOut(st, static_cast<MergeReason>(reason), static_cast<WORD>(g->versions.size()), g);
      continue;
    }
    const std::vector<ObjsVersion*> versions = g->versions;
    for (ObjsVersion* v : versions) {
      // Tested before the filters, so a hidden version is reported even when the user or date
      // would have skipped it.
      if (v->flags & kObjsHidden) {
        LeftOut(st, kMergeHiddenVersion, 1, v);
        continue;
      }
      if (Filtered(st, v)) continue;
      // Looked up afresh for each version, because merging the one before may have created the
      // range.
      if (SameVersionIn(Imp(kVmObjsRangeOf)(g->name.c_str(), 0, st->destination), v, st)) {
        LeftOut(st, kMergeVersionExists, 1, v);
        continue;
      }
      if (DWORD e = CMDIMERGEVERSION(v, st)) return e;
    }
  }
  const std::vector<ObjsScenario*> scenarios = st->source->scenarios;
  for (ObjsScenario* s : scenarios) {
    if (s->hidden) {
      LeftOut(st, kMergeHiddenScenario, 1, s);
      continue;
    }
    if (Filtered(st, s)) continue;
    bool exists = false;
    for (ObjsScenario* d : st->destination->scenarios) exists = exists || SameObject(d, st->destination, s, st->source);
    if (exists) {
      LeftOut(st, kMergeScenarioExists, 1, s);
      continue;
    }
    if (DWORD e = MergeScenario(st, s, mergeable)) return e;
  }
  return 0;
}


// The date lies in two halves, low word first: value 0x1234 with value2 1 gives 0x00011234. A
// missing slot or one of another type gives 0, meaning no limit.
DWORD SlotDate(CommandControlBlock* block, WORD i) {
  const CcbSlot* s = Slot(block, i);
  return s && s->type == kCcbInteger ? MAKELONG(s->value, s->value2) : 0;
}

}  // namespace

// The record is a header, then the addresses of the created ranges, then those of the created
// scenarios; the two counts tell where one group ends.
void PostMergeUndo(MergeState* st) {
  const WORD nr = static_cast<WORD>(st->createdRanges.size());
  const WORD ns = static_cast<WORD>(st->createdScenarios.size());
  UndoMergeRecord head{kUndoMerge, static_cast<WORD>(st->existed ? 1 : 0), st->destination, nr, ns};
  std::vector<BYTE> record(sizeof head);
  std::memcpy(record.data(), &head, sizeof head);
  // A destination made by this merge is described by its file pointer alone. The counts are still
  // filled in then, so a reader must look at the existed flag before expecting addresses.
  if (st->existed) {
    for (ObjsRange* g : st->createdRanges) {
      const BYTE* p = reinterpret_cast<const BYTE*>(&g);
      record.insert(record.end(), p, p + sizeof g);
    }
    for (ObjsScenario* s : st->createdScenarios) {
      const BYTE* p = reinterpret_cast<const BYTE*>(&s);
      record.insert(record.end(), p, p + sizeof s);
    }
  }
  // The size travels as a WORD. A longer record is not posted at all, since a cut one would no
  // longer match its counts; the merge itself stands.
  if (record.size() <= 0xFFFF) PostUndo(st->session, record.data(), static_cast<WORD>(record.size()));
}

// Copies one version, creating its range with the source's extent if the destination has none. out
// may be null; otherwise it is null after any failure.
DWORD CMDIMERGEVERSION(const ObjsVersion* version, MergeState* st, ObjsVersion** out) {
  if (out) *out = nullptr;
  const char* name = version->range->name.c_str();
  ObjsRange* range = Imp(kVmObjsRangeOf)(name, 0, st->destination);
  if (!range) {
    if (DWORD e = Imp(kVmObjsCreateRange)(st->destination, name, &version->range->extent, &range)) return e;
    // Noted before the copy is tried, so the undo record covers the new range even if the copy
    // then fails.
    st->createdRanges.push_back(range);
  }
  ObjsVersion* made = nullptr;
  DWORD e = 0;
  const DWORD raised = Trap([&] { e = Imp(kVmObjsCopyVersion)(version, range, kObjsMerged, &made); });
  if (raised || e) {
    // made is captured by reference, so a copy that was begun before the error is known here and
    // can be deleted.
    if (made) Imp(kVmObjsDeleteVersion)(made, 0, range);
    return raised ? raised : e;
  }
  ++st->mergedVersions;
  if (out) *out = made;
  return 0;
}

// Runs in two phases that may come in separate calls: an unchecked block has its names verified
// against the slots, and a block flagged to perform is then merged. Slots 4 and 5 carry the
// caller's counters and lists, either of which may be missing.
DWORD CMDIMERGEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  const char* sourceName = Text(block, 0);
  const char* destinationName = Text(block, 1);
  const char* dateText = Text(block, 2);
  const char* userName = Text(block, 3);
  DWORD date = SlotDate(block, 6);
  // A date given as text overrides the number in slot 6. Text that cannot be read is an error on
  // an unchecked block, but on a checked one it just drops the limit.
  if (dateText && Imp(kVmSsDateValue)(dateText, &date)) {
    if (!Checked(block)) return Fail(error, block, 2, kMsgBadDate);
    date = 0;
  }
  MergeState st;
  st.session = session;
  st.sourceName = sourceName;
  st.destinationName = destinationName;
  st.date = date;
  st.counters = static_cast<WORD*>(Ptr(block, 4));
  st.lists = static_cast<ObjsList**>(Ptr(block, 5));
  if (!Checked(block)) {
    MarkUsed(block, 0, 2);
    MarkUsed(block, 4, 5);
    if (FindFile(sourceName, &st.source)) return Fail(error, block, 0, kMsgNoFile, sourceName);
    if (userName && Imp(kVmObjsFindUser)(userName, &st.user, st.source))
      return Fail(error, block, 3, kMsgNoUser, userName);
    SetChecked(block);
  }
  if (!Perform(block)) return 0;

  // The state is local to this call and the block may arrive already checked, so source and user
  // are looked up again.
  if (FindFile(sourceName, &st.source)) return Record(error, kMsgNoFile, sourceName);
  // Kept before the file is created, because both the form of the undo record and the clean-up
  // below depend on it.
  st.existed = FindFile(destinationName, &st.destination) == 0;
  if (!st.existed && (!destinationName || Imp(kVmObjsCreateFile)(destinationName, &st.destination, kObjsFileMake)))
    return Record(error, kMsgNoFile, destinationName);
  st.user = nullptr;
  if (userName && Imp(kVmObjsFindUser)(userName, &st.user, st.source)) return Record(error, kMsgNoUser, userName);
  Imp(kVmObjsNotify)(kObjsClassFile, kObjsEventMergeStart, st.destination, 0, nullptr);
  const DWORD e = RunMerge(&st);
  // Sent whatever code RunMerge returned, to pair with the start event.
  Imp(kVmObjsNotify)(kObjsClassFile, kObjsEventMergeEnd, st.destination, 0, nullptr);
  const bool created = st.mergedVersions || !st.createdRanges.empty() || !st.createdScenarios.empty();
  // Depends on what was made, not on e: a merge that stopped halfway still marks the file changed
  // and posts undo for its part. If nothing was made, a destination created above is destroyed
  // again.
  if (created) {
    FileChanged(session, destinationName);
    if (UndoKept(session)) PostMergeUndo(&st);
  } else if (!st.existed) {
    Imp(kVmObjsDestroyFile)(st.destination);
  }
  return Record(error, e);
}

// ---------------------------------------------------------------------------
// The macro command's merge
// ---------------------------------------------------------------------------

namespace {

std::string Load(WORD id) {
  char text[256] = {};
  Imp(kVmRmLoadString)(id, text, sizeof text);
  return text;
}

// The lines of the items left out, in the order the results list them.
std::vector<std::string> ResultLines(ObjsList* const* lists) {
  std::vector<std::string> lines;
  for (MergeReason reason : kWriteOrder) {
    ObjsList* list = lists[reason];
    if (!list) continue;
    const std::string why = Load(kReasonText[reason]);
    for (void* item : list->items) {
      char line[512];
      if (reason == kMergeHiddenVersion || reason == kMergeVersionExists) {
        const auto* v = static_cast<const ObjsVersion*>(item);
        std::snprintf(line, sizeof line, "%s%s%s  %s", v->range->name.c_str(), ".", v->name.c_str(), why.c_str());
      } else {
        std::snprintf(line, sizeof line, "%s  %s", static_cast<const ObjsObject*>(item)->name.c_str(), why.c_str());
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// Narrows the codes of the merge and of the result writing to the few a macro reports: 97 becomes
// 794, the two memory codes become 258, and anything else unknown becomes 806.
DWORD MacroResult(DWORD e) {
  if (e == 0) return 0;
  for (DWORD quiet : kSsQuietResults)
    if (e == quiet) return 0;
  if (e == kSsProtectedResults) return kMsgProtectedCells;
  if (e == kSsNoMemory || e == kMsgOutOfMemory) return kMsgOutOfMemory;
  return kMsgMergeFailed;
}

}  // namespace

DWORD CMDIMACROMERGE(const SsMacroRequest* request, COMMANDERROR* error) {
  if (!request) return Record(error, kCmdBadParameters);
  ObjsSession* session = request->session;
  char destination[kSsFileNameBytes] = {};
  WORD state = 0;
  // The destination is the current file; the request names only the source.
  if (Imp(kVmSsCurrentFile)(destination) || !destination[0] ||
      Imp(kVmSsFileState)(session, destination, &state))
    return Record(error, kMsgBadDestination);
  const bool sealed = state == kSsSealed;

  Need({kVmEmNewBlock, kVmEmReleaseBlock, kVmEmSetArg});
  CommandControlBlock* block = g_bind.Get(kVmEmNewBlock)(kCmdMerge);
  if (!block) return Record(error, kMsgOutOfMemory);
  WORD counters[kMergeReasons] = {};
  ObjsList* lists[kMergeReasons] = {};
  for (ObjsList*& l : lists) Imp(kVmObjsListCreate)(0, 0, 0, &l);
  auto set = [&](WORD i, const char* text) {
    // An empty string leaves the slot missing, so an empty user name means no user filter.
    if (text && *text)
      g_bind.Get(kVmEmSetArg)(&block->slots[i], kCcbText, text, static_cast<WORD>(std::strlen(text) + 1), 0);
  };
  const std::string source(request->mergeSource, strnlen(request->mergeSource, sizeof request->mergeSource));
  const std::string user(request->mergeUser, strnlen(request->mergeUser, sizeof request->mergeUser));
  set(0, source.c_str());
  set(1, destination);
  set(3, user.c_str());
  const DWORD date = request->mergeDate;
  g_bind.Get(kVmEmSetArg)(&block->slots[6], kCcbInteger, &date, sizeof date, 0);
  // For a sealed destination neither counters nor lists are passed, so nothing left out is counted
  // and the total below stays 0.
  if (!sealed) {
    block->slots[4].type = kCcbPointer, block->slots[4].data = counters;
    block->slots[5].type = kCcbPointer, block->slots[5].data = lists;
  }
  block->flags = kMacroMergeFlags;
  CommandControlBlock* ref = block;
  DWORD e = CmdDispatch(&ref, CmdWorkers());
  // Both slots point at arrays on this stack frame, so they are cleared before the block is
  // released. kCcbOwnerKeeps left the block to this function, which releases it once.
  block->slots[4].data = block->slots[5].data = nullptr;
  g_bind.Get(kVmEmReleaseBlock)(block);

  const SHORT* r = request->resultsRange;
  // A first row or first column of -1 means the macro asked for no results.
  const bool hasRange = r[0] != -1 && r[1] != -1;
  DWORD left = 0;
  for (WORD c : counters) left += c;
  if (!e && hasRange) {
    // The results range: first row, first column, last row, last column.
    ObjsAddress where{static_cast<WORD>(r[0]), 0, static_cast<BYTE>(r[1]), static_cast<WORD>(r[2]), 0,
                      static_cast<BYTE>(r[3]), 0};
    if (left) {
      // The heading takes the first row. With rows 4 to 8 there are 5 rows, so the heading and 4
      // items fit and further items are dropped. A last row above the first gives 0 rows and
      // nothing is written.
      std::vector<std::string> lines{Load(static_cast<WORD>(kMsgMergeResults))};
      for (std::string& l : ResultLines(lists)) lines.push_back(std::move(l));
      const DWORD rows = where.lastRow >= where.firstRow ? DWORD{where.lastRow} - where.firstRow + 1 : 0;
      for (DWORD i = 0; i < lines.size() && i < rows && !e; ++i) {
        ObjsAddress cell = where;
        cell.firstRow = cell.lastRow = static_cast<WORD>(where.firstRow + i);
        // Each line goes into a single cell of the range's first column, whatever the range's
        // width.
        cell.lastCol = cell.firstCol;
        e = Imp(kVmSsPutLabel)(session, destination, &cell, lines[i].c_str());
      }
    } else {
      // With nothing counted as left out, the range is cleared so that an earlier merge's list
      // does not remain.
      e = Imp(kVmSsClearRange)(session, destination, &where);
    }
  }
  const DWORD result = MacroResult(e);
  // Only the protected-cells message takes the file's name as its argument.
  if (result == kMsgProtectedCells) return Record(error, result, destination);
  return Record(error, result);
}

}  // namespace q7wcmd
