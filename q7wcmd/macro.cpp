// The version manager's macro commands: the sheet's request turned into
// the block of the matching command and run through the dispatcher, or an
// event for the manager window. Blocks made here are performed and never
// recorded as macro text again.
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "imports.h"
#include "workers.h"

namespace q7wcmd {

namespace {

// Turns one macro request into work the version manager already knows how to do. CMDIMACROWORKER
// picks a route by the request's type: the two block builders copy the request's fields into the
// slots of a new command block and run it through the dispatcher a second time, nested inside the
// macro's own command. Types 4 and 5 change a scenario in the store directly, after a snapshot for
// undo, and type 10 goes to the merge. Types 0, 9 and 12 deal with the manager window through
// event 538. Names become store objects before a block runs wherever its slots need an id or an
// index.
constexpr VmEntry<SsNameDefinedFn> kSsNameDefined{kVmSs, kSsOrdNameDefined};
constexpr VmEntry<EmUiActiveFn> kEmUiActiveE{kVmEmgr, kEmOrdUiActive};
constexpr VmEntry<EmNewBlockFn> kEmNewBlockE{kVmEmgr, kEmOrdNewBlock};
constexpr VmEntry<EmReleaseBlockFn> kEmReleaseBlockE{kVmEmgr, kEmOrdReleaseBlock};
constexpr VmEntry<EmSetArgFn> kEmSetArgE{kVmEmgr, kEmOrdSetArg};

constexpr DWORD kMsgMacroError = 806;
constexpr DWORD kMsgNoManager = 807;
constexpr DWORD kMsgNoRangeName = 7564;
constexpr WORD kLastType = 14;
constexpr WORD kEvManager = 538;
constexpr WORD kManagerCopyIndex = 4;
constexpr WORD kManagerMinimise = 5;
// This code only steers CMDIMACROTOBLOCK; the block itself is made as 0x0A11, so the dispatcher is
// not given 0x0A2D from here.
constexpr WORD kInfoChange = 0x0A2D;  // 0x0A11 as a change of a version's information
constexpr WORD kOptProtectionChanges = 0x0080;
constexpr DWORD kKeepCommentMark = 0x0008;  // slot 4 of update versions
constexpr DWORD kMsgSealedScenario = 791;
constexpr DWORD kMsgNotInScenario = 813;
constexpr WORD kSnapChanged = 1;  // the store's snapshot of a scenario about to change

// What event 538 carries: the manager window's sub-command first.
struct ManagerRequest {
  WORD command;
};

// Request fields are fixed-size arrays that may be full to the last byte with no terminator, so
// the length stops at n. Pass the array's own sizeof, not a pointer's.
std::string Field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// Owns one command block until Run hands it over. Check get() for null before Text, Int or Run,
// because they read through the block without testing it. On an early return the destructor
// releases a block that was not run.
class Builder {
 public:
  explicit Builder(WORD code) : block_(Imp(kEmNewBlockE)(code)) {}
  ~Builder() {
    if (block_) Imp(kEmReleaseBlockE)(block_);
  }
  CommandControlBlock* get() { return block_; }
  DWORD Text(WORD i, const std::string& text) {
    // An empty text or a slot the block lacks counts as success and leaves the slot as it was, so
    // a worker reads it as not given. The size passed on includes the terminator: "AB" is sent as
    // 3 bytes.
    if (text.empty() || i >= block_->count) return 0;
    return Imp(kEmSetArgE)(&block_->slots[i], kCcbText, text.c_str(), static_cast<WORD>(text.size() + 1), 0)
               ? kCmdOutOfMemory
               : 0;
  }
  DWORD Int(WORD i, WORD value) {
    if (i >= block_->count) return 0;
    return Imp(kEmSetArgE)(&block_->slots[i], kCcbInteger, &value, sizeof value, 0) ? kCmdOutOfMemory : 0;
  }
  // Performs the block through the dispatcher, which releases it.
  DWORD Run() {
    block_->flags |= kCcbPerform | kCcbNoRecord | kCcbRelease;
    CommandControlBlock* ref = block_;
    // The dispatcher releases the block because of kCcbRelease, so ownership is dropped before the
    // call; otherwise the destructor would release it a second time. After Run, get() answers
    // null.
    block_ = nullptr;
    return CmdDispatch(&ref, CmdWorkers());
  }

 private:
  CommandControlBlock* block_;
};

// The range the request names must be one of the file's names.
DWORD CheckRange(const SsMacroRequest* r, COMMANDERROR* error, const std::string& file, const std::string& range) {
  WORD defined = 0;
  DWORD e = Imp(kSsNameDefined)(r->session, file.c_str(), range.c_str(), &defined);
  if (e == kSsNoMemory || e == kObjsNoMemory) return Record(error, kCmdOutOfMemory);
  if (e == kObjsNoFile) return Record(error, kMsgNoFile, file.c_str());
  if (e == kObjsNoRange) return Record(error, kMsgNoRange, range.c_str());
  if (e) return Record(error, kMsgMacroError);
  // The lookup can succeed and still leave the flag at 0. That case has its own message, apart
  // from the codes for a missing file or range.
  if (!defined) return Record(error, kMsgNoRangeName);
  return 0;
}

// A version by name and, when given, its creator.
DWORD FindVersionOf(const SsMacroRequest* r, COMMANDERROR* error, const std::string& file, const std::string& range,
                    const std::string& version, const std::string& creator, ObjsVersion** out) {
  *out = nullptr;
  ObjsFile* f = nullptr;
  // The result is not needed: a file that is not found leaves f null, which makes g null too, and
  // the tests below report it.
  FindFile(file.c_str(), &f);
  ObjsRange* g = f ? Imp(kVmObjsRangeOf)(range.c_str(), 0, f) : nullptr;
  if (!creator.empty()) {
    // With a creator given, a missing range, user and version each get their own message. Without
    // one, a missing file, range or version all end as kMsgNoVersion.
    if (!g) return Record(error, kMsgNoRange, range.c_str());
    ObjsUser* u = nullptr;
    if (Imp(kVmObjsFindUser)(creator.c_str(), &u, f) || !u) return Record(error, kMsgNoUser, creator.c_str());
    // The creator's name has been turned into this file's user id, since the store searches
    // versions by id. Both the code and the pointer are tested, so a caller that gets 0 can use
    // *out.
    if (Imp(kVmObjsFindVersion)(g, version.c_str(), u->id, out) || !*out)
      return Record(error, kMsgNoVersion, version.c_str());
    return 0;
  }
  if (!g || Imp(kVmObjsFindVersion)(g, version.c_str(), 0, out) || !*out)
    return Record(error, kMsgNoVersion, version.c_str());
  (void)r;
  return 0;
}

DWORD FindScenarioOf(COMMANDERROR* error, const std::string& file, const std::string& name, const std::string& creator,
                     ObjsScenario** out) {
  *out = nullptr;
  ObjsFile* f = nullptr;
  if (FindFile(file.c_str(), &f) || !f) return Record(error, kMsgNoFile, file.c_str());
  if (!creator.empty()) {
    ObjsUser* u = nullptr;
    if (Imp(kVmObjsFindUser)(creator.c_str(), &u, f) || !u) return Record(error, kMsgNoUser, creator.c_str());
    // Unlike the version search, this entry takes the creator by name. The user is still looked up
    // first, so that an unknown creator is reported as such and not as a missing scenario.
    if (Imp(kVmObjsFindScenarioByCreator)(file.c_str(), name.c_str(), creator.c_str(), out) || !*out)
      return Record(error, kMsgNoScenario, name.c_str());
    return 0;
  }
  if (Imp(kVmObjsFindScenario)(f, name.c_str(), 0, out) || !*out) return Record(error, kMsgNoScenario, name.c_str());
  return 0;
}

// The store's record of the scenario as it was, for the sheet's undo, and
// the changed scenario announced.
DWORD BeforeChange(ObjsSession* session, ObjsScenario* s) {
  // Call this before the first field changes, because the snapshot has to hold the old state.
  // Without undo there is nothing to record and the change goes ahead.
  if (!UndoKept(session)) return 0;
  return Imp(kVmObjsScenarioSnapshot)(s->file->name.c_str(), session, kSnapChanged, s);
}
// Call this last, once the fields hold their new values, so that whoever is notified sees the
// finished scenario.
void Changed(ObjsScenario* s) {
  s->modifiedMark = true;
  Imp(kVmObjsNotify)(kObjsClassScenario, kObjsEventChanged, s, 0, s->file);
}

// Type 4: a scenario's sharing and comment.
DWORD ScenarioSharing(const SsMacroRequest* r, COMMANDERROR* error) {
  // For scenario requests the range field carries the scenario's name.
  const std::string file = Field(r->file, sizeof r->file);
  const std::string name = Field(r->range, sizeof r->range);
  ObjsScenario* s = nullptr;
  if (DWORD e = FindScenarioOf(error, file, name, Field(r->scenarioCreator, sizeof r->scenarioCreator), &s)) return e;
  bool hidden = s->hidden, protect = s->protect;
  if (r->sharing != kSsNotGiven) {
    WORD state = 0;
    const bool sealed = Imp(kVmSsFileState)(r->session, file.c_str(), &state) == 0 && state == kSsSealed;
    // In a sealed file a protected scenario cannot be altered, and sharing 0 is refused even for
    // an unprotected one. An unprotected scenario may still go to 1 (protected) or 2 (hidden and
    // protected). A failed state query counts as not sealed.
    if (sealed && (s->protect || r->sharing == 0)) return Record(error, kMsgSealedScenario, file.c_str());
    hidden = r->sharing == 2;
    protect = r->sharing == 1 || r->sharing == 2;
  }
  const std::string comment = Field(r->comment, sizeof r->comment);
  if (DWORD e = BeforeChange(r->session, s)) return Record(error, e);
  s->hidden = hidden;
  s->protect = protect;
  // An empty comment means none was given, so the old one stays; a macro cannot clear a comment
  // this way.
  if (!comment.empty())
    if (DWORD e = Imp(kVmObjsSetComment)(comment.c_str(), s)) return Record(error, e, name.c_str());
  Changed(s);
  return 0;
}

// Type 5: a range's version taken out of a scenario.
DWORD ScenarioRemove(const SsMacroRequest* r, COMMANDERROR* error) {
  const std::string file = Field(r->file, sizeof r->file);
  const std::string name = Field(r->range, sizeof r->range);
  // The scenario's name already takes up this request's range field, so the version's range
  // normally comes from the linked request. Without a link the same field serves as both.
  const SsMacroRequest* v = r->versionRequest ? r->versionRequest : r;
  const std::string range = Field(v->range, sizeof v->range);
  ObjsScenario* s = nullptr;
  if (DWORD e = FindScenarioOf(error, file, name, Field(r->scenarioCreator, sizeof r->scenarioCreator), &s)) return e;
  if (s->protect || s->hidden) return Record(error, kMsgProtectedScenario, name.c_str());
  ObjsReference* ref = nullptr;
  // Range and file must both match, without regard to case, because a scenario may refer to
  // equally named ranges in different files. If several match, the last one is used.
  for (ObjsReference& x : s->references)
    if (lstrcmpi(x.range.c_str(), range.c_str()) == 0 && lstrcmpi(x.file.c_str(), file.c_str()) == 0) ref = &x;
  if (!s->file || !Imp(kVmObjsRangeOf)(range.c_str(), 0, s->file) || !ref) {
    // This message takes two arguments, the range and the scenario, while Record carries only one,
    // so the error is set directly and the code returned by hand.
    CMDIERRSET(kMsgNotInScenario, range.c_str(), name.c_str(), nullptr, nullptr, 0, error);
    return kMsgNotInScenario;
  }
  // Copied now because ref points into the scenario's own list, which the removal changes, and the
  // hidden-version message below still needs the name.
  const std::string version = ref->version;
  if (DWORD e = BeforeChange(r->session, s)) return Record(error, e);
  DWORD e = Imp(kVmObjsRemoveReference)(ref, 1, s);
  if (e == kObjsNoVersion) {
    CMDIERRSET(kMsgNotInScenario, range.c_str(), name.c_str(), nullptr, nullptr, 0, error);
    return kMsgNotInScenario;
  }
  if (e == kObjsHiddenVersion) return Record(error, kMsgHiddenVersion, version.c_str());
  if (e) return Record(error, e);
  Changed(s);
  return 0;
}

}  // namespace

// Builds and runs a version command. Slots 0 to 2 hold file, range and version for each code, but
// later slots change meaning with the code, so check the slot numbers per branch. A failure inside
// the nested command comes back as its code only; error is filled just for failures found here.
DWORD CMDIMACROTOBLOCK(WORD code, const SsMacroRequest* r, COMMANDERROR* error) {
  const std::string file = Field(r->file, sizeof r->file);
  const std::string range = Field(r->range, sizeof r->range);
  const std::string version = Field(r->version, sizeof r->version);
  const std::string creator = Field(r->versionCreator, sizeof r->versionCreator);
  if (DWORD e = CheckRange(r, error, file, range)) return e;
  Builder b(code == kInfoChange ? WORD(0x0A11) : code);
  if (!b.get()) return Record(error, kCmdOutOfMemory);
  DWORD e = b.Text(0, file);
  if (!e) e = b.Text(1, range);
  if (!e) e = b.Text(2, version);
  if (e) return Record(error, e);
  CommandControlBlock* block = b.get();
  // This code leaves before the version search, since the version it names need not exist yet. Its
  // slot 3 is the comment, where the other codes put the creator's id.
  if (code == 0x0A00) {
    if (DWORD c = b.Text(3, Field(r->comment, sizeof r->comment))) return Record(error, c);
    if (r->retainStyles != kSsNotGiven) b.Int(5, r->retainStyles == 1 ? 1 : 0);
    if (r->sharing != kSsNotGiven) {
      // Sharing becomes two flags: 0 gives 0 and 0, 1 gives protected only, 2 gives hidden and
      // protected. When sharing is not given, both slots stay missing.
      b.Int(6, r->sharing == 2 ? 1 : 0);
      b.Int(7, r->sharing == 1 || r->sharing == 2 ? 1 : 0);
    }
    return b.Run();
  }
  ObjsVersion* v = nullptr;
  if (DWORD c = FindVersionOf(r, error, file, range, version, creator, &v)) return c;
  b.Int(3, v->creator);
  // Marks slot 3 as meaningful. The id comes from the version actually found, so it is set even
  // when the request named no creator.
  block->options |= kOptCreatorGiven;
  if (code == 0x0A01) b.Int(5, r->show == 1 ? 1 : 0);
  if (code == 0x0A11) {
    // The version's present flags are written back unchanged. This form differs from the
    // information change below in slot 9, which is 1 here and 0 there.
    b.Int(6, (v->flags & kObjsRetainStyles) ? 1 : 0);
    b.Int(7, (v->flags & kObjsHidden) ? 1 : 0);
    b.Int(8, (v->flags & kObjsProtected) ? 1 : 0);
    b.Int(5, (v->flags & kObjsOption) ? 1 : 0);
    block->slots[4].extra |= kKeepCommentMark;
    b.Int(9, 1);
  }
  if (code == kInfoChange) {
    const bool wasHidden = (v->flags & kObjsHidden) != 0, wasProtected = (v->flags & kObjsProtected) != 0;
    bool hidden = wasHidden, prot = wasProtected;
    if (r->sharing != kSsNotGiven) {
      WORD state = 0;
      ObjsFile* f = v->range ? v->range->file : nullptr;
      const bool sealed =
          f && Imp(kVmSsFileState)(r->session, f->name.c_str(), &state) == 0 && state == kSsSealed;
      hidden = r->sharing == 2;
      prot = r->sharing == 1 || r->sharing == 2;
      // In a sealed file an unprotected version may only become protected.
      if (sealed) {
        // Hidden stays as it was, and protection can be added but not removed. For a protected
        // version, sharing 0 leaves it protected; for an unprotected one, sharing 1 protects it
        // and sharing 2 changes nothing.
        hidden = wasHidden;
        prot = wasProtected || r->sharing == 1;
      }
    }
    b.Int(7, hidden ? 1 : 0);
    b.Int(8, prot ? 1 : 0);
    // Settings the request leaves out are filled from the version, so a macro that changes only
    // the comment keeps style retention and sharing as they were.
    b.Int(6, r->retainStyles == kSsNotGiven ? ((v->flags & kObjsRetainStyles) ? 1 : 0) : (r->retainStyles == 1));
    b.Int(5, (v->flags & kObjsOption) ? 1 : 0);
    const std::string comment = Field(r->comment, sizeof r->comment);
    // Text skips an empty string, so the slot alone cannot tell "keep the comment" from a missing
    // argument; the mark says it.
    if (comment.empty()) block->slots[4].extra |= kKeepCommentMark;
    else b.Text(4, comment);
    if (hidden != wasHidden || prot != wasProtected) block->options |= kOptProtectionChanges;
    b.Int(9, 0);
  }
  return b.Run();
}

// Builds and runs a scenario command; the scenario's name comes from the range field. On an early
// return, the unknown-code case included, Builder releases the block.
DWORD CMDIMACROSCENARIOTOBLOCK(WORD code, const SsMacroRequest* r, COMMANDERROR* error) {
  const std::string file = Field(r->file, sizeof r->file);
  const std::string name = Field(r->range, sizeof r->range);
  const std::string creator = Field(r->scenarioCreator, sizeof r->scenarioCreator);
  Builder b(code);
  if (!b.get()) return Record(error, kCmdOutOfMemory);
  if (DWORD e = b.Text(0, file)) return Record(error, e);
  if (DWORD e = b.Text(1, name)) return Record(error, e);
  switch (code) {
    case 0x0A0D:
      b.Int(2, 0);
      if (r->sharing != kSsNotGiven) {
        // Here protected comes first and hidden second, the reverse of slots 6 and 7 in the 0x0A00
        // version block.
        b.Int(7, r->sharing == 1 || r->sharing == 2 ? 1 : 0);
        b.Int(8, r->sharing == 2 ? 1 : 0);
      }
      if (DWORD e = b.Text(9, Field(r->comment, sizeof r->comment))) return Record(error, e);
      break;
    case 0x0A0E:
    case 0x0A10: {
      ObjsScenario* s = nullptr;
      if (DWORD e = FindScenarioOf(error, file, name, creator, &s)) return e;
      // These commands find the scenario by its index, so it is resolved here by name and creator
      // first.
      b.Int(2, s->index);
      break;
    }
    case 0x0A26: {
      const SsMacroRequest* v = r->versionRequest ? r->versionRequest : r;
      // Slot 2 is the scenario's creator by name and slots 3 to 5 describe the version. An absent
      // creator leaves its slot missing.
      b.Text(2, creator);
      b.Text(3, Field(v->range, sizeof v->range));
      b.Text(4, Field(v->version, sizeof v->version));
      b.Text(5, Field(v->versionCreator, sizeof v->versionCreator));
      break;
    }
    default:
      return Record(error, kMsgMacroError);
  }
  return b.Run();
}

// Slot 0 holds the request type and slot 2 the request. The slots are marked and the block set
// checked before any test, so even a refused request leaves them marked.
DWORD CMDIMACROWORKER(CommandControlBlock* block, COMMANDERROR* error) {
  MarkUsed(block, 0, 2);
  SetChecked(block);
  const WORD type = Int(block, 0);
  const auto* request = static_cast<const SsMacroRequest*>(Ptr(block, 2));
  if (!Perform(block) || type > kLastType || !request) return Record(error, kMsgMacroError);
  switch (type) {
    case 0: {
      ManagerRequest m{request->show};
      Imp(kVmEmPostEvent)(kEvManager, 0, &m);
      return 0;
    }
    case 1: return CMDIMACROSCENARIOTOBLOCK(0x0A26, request, error);
    case 2: return CMDIMACROSCENARIOTOBLOCK(0x0A0D, request, error);
    case 3: return CMDIMACROSCENARIOTOBLOCK(0x0A10, request, error);
    case 6: return CMDIMACROSCENARIOTOBLOCK(0x0A0E, request, error);
    case 7: return CMDIMACROTOBLOCK(0x0A00, request, error);
    case 8: return CMDIMACROTOBLOCK(0x0A0F, request, error);
    case 9: {
      // Copying the index needs a running manager and is refused with 807 without one, whereas
      // type 0 posts its event without asking.
      if (!Imp(kEmUiActiveE)()) return Record(error, kMsgNoManager);
      ManagerRequest m{kManagerCopyIndex};
      Imp(kVmEmPostEvent)(kEvManager, 0, &m);
      return 0;
    }
    case 10: return CMDIMACROMERGE(request, error);
    case 11: return CMDIMACROTOBLOCK(kInfoChange, request, error);
    case 12: {
      if (Imp(kEmUiActiveE)()) {
        ManagerRequest m{kManagerMinimise};
        Imp(kVmEmPostEvent)(kEvManager, 0, &m);
      }
      // The report itself is not made from a macro yet.
      return Record(error, kMsgMacroError);
    }
    case 4: return ScenarioSharing(request, error);
    case 5: return ScenarioRemove(request, error);
    case 13: return CMDIMACROTOBLOCK(0x0A01, request, error);
    // Types 0 to 13 have their own cases and larger ones were refused above, so only type 14
    // arrives here.
    default: return CMDIMACROTOBLOCK(0x0A11, request, error);
  }
}

}  // namespace q7wcmd
