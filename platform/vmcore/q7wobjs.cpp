// Q7WOBJS: the version manager's object store (see vmcore/q7wobjs.h).
#include <vmcore/q7wemgr.h>
#include <vmcore/q7wobjs.h>
#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <set>

#include "q7wobjs_codec.h"

namespace {

// Keeps files, their ranges, versions and scenarios in memory under one lazily created state and
// offers them to callers by ordinal. Scenarios refer to versions by name, not by pointer, so a
// reference is looked up again at each use. A version's cells are read from the sheet and written
// back to it through the host's callbacks. Events go out through Q7WEMGR. Undo records and saved
// files share the codec's byte form, and reading one back decodes the object aside before a file's
// own content is changed.
constexpr DWORD kMaxAlloc = 16u << 20;
constexpr DWORD kNoSetting = 1;
constexpr WORD kEventObject = 524, kEventRemoved = 525, kEventCurrent = 526;
constexpr WORD kMaxRow = 8191, kMaxColOrSheet = 255;

// Users are numbered from 1 in the order they first appear and stay until the library is unloaded,
// so an id kept in an object remains valid. An id outside the table, 0 included, has an empty
// name.
struct UserTable : objs::Users {
  std::vector<ObjsUser*> users;  // id = index + 1
  std::string NameOf(WORD id) const override {
    return id >= 1 && id <= users.size() ? users[id - 1]->name : std::string();
  }
  WORD IdOf(const std::string& name) override;
};

// What the library holds between calls, reached through S(). StateRelease frees what is owned
// here; the host table stays the caller's.
struct State {
  ObjsSession session;
  UserTable users;
  const ObjsSheetHost* host = nullptr;
  // Blocks and lists handed to callers are remembered, so that an unknown pointer can be refused
  // and whatever is left over is freed at unload.
  std::set<void*> blocks;
  std::set<ObjsList*> lists;
  HINSTANCE emgr = 0;
  EmPostFn post = nullptr;
  // Set before the first attempt to load Q7WEMGR, so that a failed load is not tried again with
  // every event.
  bool emgrTried = false;
};

State* g_state = nullptr;

// Builds the state at first use. Code that runs after g_state is cleared must not come through
// here, or it would create a second state that nobody frees.
State& S() {
  if (!g_state) {
    g_state = new State();
    g_state->session.kind = kObjsClassSession;
  }
  return *g_state;
}

// Compares without regard to case, lengths first. A null b matches nothing, not even an empty a.
bool SameText(const std::string& a, const char* b) {
  if (!b) return false;
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  // The casts to unsigned char matter: where char is signed, characters above 127 are negative,
  // and toupper is undefined for those.
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool Empty(const char* s) { return !s || !*s; }

// Looking up an unknown name adds it, so this call can change the table. The first spelling is the
// one kept: "Ann" and then "ANN" both answer the same id, and the name stays "Ann".
WORD UserTable::IdOf(const std::string& name) {
  for (size_t i = 0; i < users.size(); ++i)
    if (SameText(users[i]->name, name.c_str())) return static_cast<WORD>(i + 1);
  auto* u = new ObjsUser();
  u->kind = kObjsClassUser;
  u->name = name;
  u->id = static_cast<WORD>(users.size() + 1);
  users.push_back(u);
  return u->id;
}

// The host's clock wins over the system's. ChangeDay divides these values by 86400, so a host
// clock has to count in seconds too.
DWORD Now() {
  State& s = S();
  if (s.host && s.host->now) return s.host->now();
  return static_cast<DWORD>(std::time(nullptr));
}

// Id 0 means that no user has been chosen yet. The first use then registers a user with an empty
// name, so stamps carry an id from the table rather than 0.
WORD CurrentUserId() {
  State& s = S();
  if (!s.session.currentUser) s.session.currentUser = s.users.IdOf("");
  return s.session.currentUser;
}

// A new object gets the same time and user as both its creation and its last change; an update
// leaves the creation pair alone.
void Stamp(ObjsObject* o, bool created) {
  DWORD t = Now();
  WORD u = CurrentUserId();
  if (created) o->created = t, o->creator = u;
  o->modified = t;
  o->modifier = u;
}

// Notifications go to the interface's handlers through the event manager;
// without it nobody listens.
void Post(WORD id, WORD objectClass, WORD change, void* object, DWORD value, void* other) {
  State& s = S();
  if (!s.emgrTried) {
    s.emgrTried = true;
    s.emgr = LoadLibrary("Q7WEMGR");
    if (s.emgr >= 32) s.post = reinterpret_cast<EmPostFn>(GetProcAddress(s.emgr, MAKEINTRESOURCE(kEmOrdPost)));
  }
  if (!s.post) return;
  // The event lives in this stack frame. Q7WEMGR either calls the handlers before its Post returns
  // or, while the id is held, keeps just a mark and later calls them with null. A handler must
  // therefore copy what it needs instead of keeping the pointer.
  ObjsEvent e{objectClass, change, object, value, other};
  s.post(id, 1, &e);
}

// ---------------------------------------------------------------------------
// Memory, session, files
// ---------------------------------------------------------------------------

ObjsSession* Session() { return &S().session; }

// The block comes back zeroed. Size 0 still gives a block of one byte, so null always means
// failure; sizes above 16 MB (16777216 bytes) are refused.
void* Alloc(DWORD size, WORD, WORD) {
  if (size > kMaxAlloc) return nullptr;
  void* p = std::calloc(1, size ? size : 1);
  if (p) {
    try {
      // Recording the block can itself run out of memory. The block is then given back at once,
      // because Free ignores blocks missing from the set.
      S().blocks.insert(p);
    } catch (const std::bad_alloc&) {
      std::free(p);
      return nullptr;
    }
  }
  return p;
}

// The erase answers 1 only for a block that Alloc recorded, so null, foreign pointers and blocks
// already released are ignored.
void Free(void* block) {
  if (block && S().blocks.erase(block)) std::free(block);
}

// As in the other finders, the out pointer may be null and is cleared first, so a caller reads
// null after a failure instead of an old value.
DWORD FindFile(const char* name, ObjsFile** out) {
  if (out) *out = nullptr;
  if (Empty(name)) return kObjsNoFile;
  for (ObjsFile* f : S().session.files)
    if (SameText(f->name, name)) {
      if (out) *out = f;
      return 0;
    }
  return kObjsNoFile;
}

// A name that is already open is no error: the caller gets the existing file with its content, and
// the mode given at its first creation stays in force. In both cases the file becomes the current
// one.
DWORD CreateFile(const char* name, ObjsFile** out, WORD mode) {
  if (out) *out = nullptr;
  if (Empty(name) || std::strlen(name) > kObjsFileNameMax) return kObjsBadArgument;
  ObjsFile* f = nullptr;
  if (FindFile(name, &f) != 0) {
    f = new (std::nothrow) ObjsFile();
    if (!f) return kObjsNoMemory;
    f->kind = kObjsClassFile;
    f->name = name;
    f->mode = mode;
    f->shared = mode == kObjsFileShared;
    Stamp(f, true);
    S().session.files.push_back(f);
  }
  S().session.currentFile = f;
  if (out) *out = f;
  return 0;
}

// The pointer is looked up in the session's list before it is used, so one that is not listed
// answers kObjsNoFile without being read.
DWORD DestroyFile(ObjsFile* file) {
  auto& files = S().session.files;
  auto it = std::find(files.begin(), files.end(), file);
  if (it == files.end()) return kObjsNoFile;
  files.erase(it);
  // Without this, CurrentFile would go on handing out the deleted file.
  if (S().session.currentFile == file) S().session.currentFile = nullptr;
  objs::FreeContent(file);
  delete file;
  return 0;
}

DWORD CurrentFile(ObjsFile** out) {
  ObjsFile* f = S().session.currentFile;
  if (out) *out = f;
  return f ? 0 : kObjsNoFile;
}

DWORD SetSharedName(ObjsFile* file, const char* text) {
  if (!file) return kObjsNoFile;
  file->sharedName = text ? text : "";
  return 0;
}

// DestroyFile takes the file out of the list itself, which is what ends this loop. Working from
// the back means no other entry has to move.
DWORD Reset() {
  while (!S().session.files.empty()) DestroyFile(S().session.files.back());
  return 0;
}

// ---------------------------------------------------------------------------
// Ranges
// ---------------------------------------------------------------------------

ObjsRange* RangeOf(const char* name, WORD, ObjsFile* file) {
  if (!file || Empty(name)) return nullptr;
  for (ObjsRange* g : file->ranges)
    if (SameText(g->name, name)) return g;
  return nullptr;
}

DWORD FindRange(ObjsFile* file, const char* name, ObjsRange** out) {
  if (out) *out = nullptr;
  if (!file) return kObjsNoFile;
  ObjsRange* g = RangeOf(name, 0, file);
  if (out) *out = g;
  return g ? 0 : kObjsNoRange;
}

// The error tells which step failed: FindFile's code when the file is not open, FindRange's when
// the file is there but the range is not.
DWORD FindRangeByName(const char* fileName, const char* range, ObjsRange** out) {
  if (out) *out = nullptr;
  ObjsFile* f = nullptr;
  if (DWORD e = FindFile(fileName, &f)) return e;
  return FindRange(f, range, out);
}

// References hold names, so a rename has to rewrite them or they would no longer resolve. Only
// this file's own scenarios are walked here; UpdateReferences goes through every open file.
void RenameReferences(ObjsFile* file, const std::string& from, const std::string& to) {
  for (ObjsScenario* s : file->scenarios)
    for (ObjsReference& r : s->references)
      if (SameText(r.file, file->name.c_str()) && SameText(r.range, from.c_str())) r.range = to;
}

DWORD RenameRange(ObjsRange* range, const char* newName, ObjsFile* file) {
  if (!range || !file) return kObjsNoRange;
  if (Empty(newName) || std::strlen(newName) > kObjsRangeNameMax) return kObjsBadArgument;
  ObjsRange* other = RangeOf(newName, 0, file);
  // Finding the range itself is allowed, so a name can change in case alone, such as "sales" to
  // "Sales".
  if (other && other != range) return kObjsExists;
  // The references go first, while range->name still holds the old name they are matched against.
  RenameReferences(file, range->name, newName);
  range->name = newName;
  return 0;
}


// The range's versions are deleted with it. Scenario references to them are names and stay behind;
// they just stop resolving.
DWORD DeleteRange(ObjsFile* file, ObjsRange* range) {
  if (!file) return kObjsNoFile;
  auto it = std::find(file->ranges.begin(), file->ranges.end(), range);
  if (it == file->ranges.end()) return kObjsNoRange;
  // Posted while the range and its versions still exist, so a handler can read them. The iterator
  // found above is used afterwards, so a handler must not change the file's list of ranges.
  Post(kEventRemoved, kObjsClassRange, kObjsEventRemoved, range, 0, nullptr);
  file->ranges.erase(it);
  for (ObjsVersion* v : range->versions) delete v;
  delete range;
  return 0;
}

// Both ends of an extent belong to it, hence the added 1: rows 2 to 5 are 4 rows, and an extent of
// zeros is a single cell.
WORD Rows(const ObjsAddress& a) { return static_cast<WORD>(a.lastRow - a.firstRow + 1); }
WORD Cols(const ObjsAddress& a) { return static_cast<WORD>(a.lastCol - a.firstCol + 1); }
WORD Sheets(const ObjsAddress& a) { return static_cast<WORD>(a.lastSheet - a.firstSheet + 1); }

// Drops the cells of every version that lie outside the range's extent.
void Clip(ObjsRange* g) {
  // A cell's position is an offset from the range's first cell, not a sheet address, so it is
  // compared with the size: in a range of 3 rows, offsets 0 to 2 stay and 3 goes.
  auto outside = [&](const ObjsCell& c) {
    return c.row >= Rows(g->extent) || c.col >= Cols(g->extent) || c.sheet >= Sheets(g->extent);
  };
  for (ObjsVersion* v : g->versions) v->cells.erase(std::remove_if(v->cells.begin(), v->cells.end(), outside), v->cells.end());
  g->unsaved.erase(std::remove_if(g->unsaved.begin(), g->unsaved.end(), outside), g->unsaved.end());
}

// Only the far ends move. The first cell stays put, so the offsets kept in the versions' cells
// still fit.
DWORD GrowRange(ObjsRange* range, WORD rows, WORD cols, WORD sheets) {
  if (!range) return kObjsNoRange;
  ObjsAddress& a = range->extent;
  // The sums are made in DWORD, so a large count cannot wrap past the limit. With the last row at
  // 8190, one more row is accepted and two are refused. All three directions are checked before
  // any of them changes.
  if (DWORD{a.lastRow} + rows > kMaxRow || DWORD{a.lastCol} + cols > kMaxColOrSheet ||
      DWORD{a.lastSheet} + sheets > kMaxColOrSheet)
    return kObjsBadArgument;
  a.lastRow = static_cast<WORD>(a.lastRow + rows);
  a.lastCol = static_cast<BYTE>(a.lastCol + cols);
  a.lastSheet = static_cast<BYTE>(a.lastSheet + sheets);
  return 0;
}

// At least one row, column and sheet must remain: a range of 3 rows can lose 2 but not 3.
DWORD ShrinkRange(ObjsRange* range, WORD rows, WORD cols, WORD sheets) {
  if (!range) return kObjsNoRange;
  ObjsAddress& a = range->extent;
  if (rows >= Rows(a) || cols >= Cols(a) || sheets >= Sheets(a)) return kObjsBadArgument;
  a.lastRow = static_cast<WORD>(a.lastRow - rows);
  a.lastCol = static_cast<BYTE>(a.lastCol - cols);
  a.lastSheet = static_cast<BYTE>(a.lastSheet - sheets);
  // Has to come after the new ends are stored, because Clip measures the cells against the extent
  // as it then stands.
  Clip(range);
  return 0;
}

// The shifts are signed and the ends are worked out as long, so a move past the sheet's edge shows
// up as a negative or too large number: first row 2 moved by -3 gives -1 and is refused. The cells
// need no change, being offsets from the first cell.
DWORD MoveRange(ObjsRange* range, SHORT rows, SHORT cols, SHORT sheets) {
  if (!range) return kObjsNoRange;
  ObjsAddress a = range->extent;
  long r0 = long{a.firstRow} + rows, r1 = long{a.lastRow} + rows;
  long c0 = long{a.firstCol} + cols, c1 = long{a.lastCol} + cols;
  long s0 = long{a.firstSheet} + sheets, s1 = long{a.lastSheet} + sheets;
  if (r0 < 0 || r1 > kMaxRow || c0 < 0 || c1 > kMaxColOrSheet || s0 < 0 || s1 > kMaxColOrSheet) return kObjsBadArgument;
  a.firstRow = static_cast<WORD>(r0), a.lastRow = static_cast<WORD>(r1);
  a.firstCol = static_cast<BYTE>(c0), a.lastCol = static_cast<BYTE>(c1);
  a.firstSheet = static_cast<BYTE>(s0), a.lastSheet = static_cast<BYTE>(s1);
  // The extent is replaced whole, after all six ends have passed, so a refused move leaves the
  // range as it was.
  range->extent = a;
  return 0;
}

DWORD RangeExtent(ObjsRange* range, ObjsAddress* out) {
  if (!range) return kObjsNoRange;
  if (out) *out = range->extent;
  return 0;
}

// Only records the values with the range; they are not checked, and nothing is drawn or posted
// here.
DWORD Highlight(ObjsSession*, WORD on, WORD type, WORD color, WORD style, WORD width, WORD, ObjsRange* range) {
  if (!range) return kObjsNoRange;
  range->highlighted = on != 0;
  range->highlight[0] = type, range->highlight[1] = color, range->highlight[2] = style, range->highlight[3] = width;
  return 0;
}

// ---------------------------------------------------------------------------
// Versions
// ---------------------------------------------------------------------------

ObjsVersion* VersionOf(const char* name, WORD creator, WORD, ObjsRange* range) {
  if (!range || Empty(name)) return nullptr;
  // Creator 0 accepts any user's version. If several users have one of that name, the earliest in
  // the list is answered.
  for (ObjsVersion* v : range->versions)
    if (SameText(v->name, name) && (creator == 0 || v->creator == creator)) return v;
  return nullptr;
}

DWORD FindVersion(ObjsRange* range, const char* name, WORD creator, ObjsVersion** out) {
  if (out) *out = nullptr;
  if (!range) return kObjsNoRange;
  ObjsVersion* v = VersionOf(name, creator, 0, range);
  if (out) *out = v;
  return v ? 0 : kObjsNoVersion;
}

// Answers the code of the first step that fails, so a caller can tell a missing file, range and
// version apart.
DWORD FindVersionByName(const char* file, const char* range, const char* name, WORD creator, ObjsVersion** out) {
  if (out) *out = nullptr;
  ObjsRange* g = nullptr;
  if (DWORD e = FindRangeByName(file, range, &g)) return e;
  return FindVersion(g, name, creator, out);
}

// Without a host the result is an empty list and success, so versions can be made and loaded with
// no sheet attached.
DWORD ReadCells(ObjsRange* g, bool formats, std::vector<ObjsCell>* out) {
  out->clear();
  State& s = S();
  if (!s.host || !s.host->readCells) return 0;
  return s.host->readCells(g->file->name.c_str(), &g->extent, formats ? 1 : 0, out);
}

DWORD WriteCells(ObjsRange* g, const std::vector<ObjsCell>& cells) {
  State& s = S();
  if (!s.host || !s.host->writeCells) return 0;
  return s.host->writeCells(g->file->name.c_str(), &g->extent, &cells);
}

// A name has to be unique per user within a range: two users may each have a "Best", but one user
// cannot have two.
DWORD CreateVersion(ObjsRange* range, const char* name, WORD flags, ObjsVersion** out, const char* comment) {
  if (out) *out = nullptr;
  if (!range) return kObjsNoRange;
  if (Empty(name) || std::strlen(name) > kObjsVersionNameMax) return kObjsBadArgument;
  WORD me = CurrentUserId();
  if (VersionOf(name, me, 0, range)) return kObjsExists;
  auto* v = new (std::nothrow) ObjsVersion();
  if (!v) return kObjsNoMemory;
  v->kind = kObjsClassVersion;
  v->name = name;
  v->range = range;
  v->flags = flags;
  // A comment that is too long is cut to the limit, whereas a name that is too long is refused
  // above.
  if (comment) v->comment.assign(comment, std::min(std::strlen(comment), kObjsCommentMax));
  Stamp(v, true);
  // The version joins the range only after its cells have been read, so on failure deleting it is
  // all the undoing needed.
  if (DWORD e = ReadCells(range, flags & kObjsRetainStyles, &v->cells)) {
    delete v;
    return e;
  }
  range->versions.push_back(v);
  ++range->versionCounter;
  if (out) *out = v;
  return 0;
}

DWORD CreateRangeVersion(ObjsFile* file, const char* rangeName, const char* name, WORD flags, ObjsVersion** out,
                         const char* comment) {
  if (out) *out = nullptr;
  if (!file) return kObjsNoFile;
  if (Empty(rangeName) || std::strlen(rangeName) > kObjsRangeNameMax) return kObjsBadArgument;
  ObjsRange* g = RangeOf(rangeName, 0, file);
  bool made = false;
  if (!g) {
    // Stays all zero when there is no host to ask, which makes the new range one cell at the first
    // row, column and sheet.
    ObjsAddress where{};
    State& s = S();
    if (s.host && s.host->rangeAddress)
      if (DWORD e = s.host->rangeAddress(file->name.c_str(), rangeName, &where)) return e;
    g = new (std::nothrow) ObjsRange();
    if (!g) return kObjsNoMemory;
    g->kind = kObjsClassRange;
    g->name = rangeName;
    g->file = file;
    g->extent = where;
    Stamp(g, true);
    file->ranges.push_back(g);
    made = true;
  }
  DWORD e = CreateVersion(g, name, flags, out, comment);
  // A range made in this call is still the last in the file's list, since CreateVersion adds only
  // versions, so pop_back removes exactly that one. A range that existed before is kept whatever
  // happens.
  if (e && made) {
    file->ranges.pop_back();
    delete g;
  }
  return e;
}

DWORD DeleteVersion(ObjsVersion* version, WORD, ObjsRange* range) {
  if (!range) return kObjsNoRange;
  auto it = std::find(range->versions.begin(), range->versions.end(), version);
  if (it == range->versions.end()) return kObjsNoVersion;
  // The version still exists while the handlers run; it is deleted further down. They must not
  // alter the range's list of versions, because the iterator is used again after the call.
  Post(kEventRemoved, kObjsClassVersion, kObjsEventRemoved, version, 0, nullptr);
  range->versions.erase(it);
  // With no current version left, the next ShowVersion takes whatever the sheet then holds as the
  // range's unsaved data.
  if (range->current == version) range->current = nullptr;
  delete version;
  return 0;
}

// With takeContents at 0 only the flags, the comment and the stamp change, and the stored cells
// stay.
DWORD UpdateVersion(WORD takeContents, WORD flags, WORD commentFlag, const char* comment, ObjsVersion* version) {
  if (!version) return kObjsNoVersion;
  if (takeContents) {
    // The cells are read into a local list first, so a failed read leaves the version's cells,
    // flags, comment and stamp untouched.
    std::vector<ObjsCell> cells;
    if (DWORD e = ReadCells(version->range, flags & kObjsRetainStyles, &cells)) return e;
    version->cells = std::move(cells);
  }
  version->flags = flags;
  // The owner's mark 8 keeps the comment as it is.
  constexpr WORD kKeepComment = 0x0008;
  // A null comment also leaves the old one in place; an empty text clears it.
  if (!(commentFlag & kKeepComment) && comment)
    version->comment.assign(comment, std::min(std::strlen(comment), kObjsCommentMax));
  Stamp(version, false);
  return 0;
}

// Moves the mark only: no cells are written and no event is posted. A null version clears the
// mark, and a version belonging to another range is refused.
DWORD SetCurrent(ObjsVersion* version, ObjsRange* range) {
  if (!range) return kObjsNoRange;
  if (version && version->range != range) return kObjsNoVersion;
  range->current = version;
  return 0;
}

// Puts the version's cells into its range; the cells the range held before
// a first version was shown over them are kept as its unsaved data.
DWORD ShowVersion(WORD, WORD, ObjsVersion* version) {
  if (!version || !version->range) return kObjsNoVersion;
  ObjsRange* g = version->range;
  // Once a version is shown, the sheet holds that version's cells, and reading them again would
  // overwrite the user's own data. Showing A and then B therefore keeps what stood there before A.
  if (!g->current)
    if (DWORD e = ReadCells(g, true, &g->unsaved)) return e;
  if (DWORD e = WriteCells(g, version->cells)) return e;
  // The mark moves only after the cells have been written, so a failed write leaves the former
  // version current.
  ObjsVersion* former = g->current;
  g->current = version;
  version->unread = false;
  // While updates are held the version still becomes current; only the event is left out, and it
  // is not made up for later.
  if (!S().session.rangeUpdatesHeld) Post(kEventCurrent, kObjsClassVersion, kObjsEventCurrent, version, 0, former);
  return 0;
}

// The way back from ShowVersion: writes the kept cells to the sheet and leaves the range without a
// current version. The event carries a null object and the former version, and is skipped if none
// was current.
DWORD ShowUnsaved(ObjsRange* range) {
  if (!range || !range->file) return kObjsNoRange;
  if (DWORD e = WriteCells(range, range->unsaved)) return e;
  ObjsVersion* former = range->current;
  range->current = nullptr;
  if (former && !S().session.rangeUpdatesHeld)
    Post(kEventCurrent, kObjsClassVersion, kObjsEventCurrent, nullptr, 0, former);
  return 0;
}

// Holds are counted, so two holds need two releases before events flow again. A release with
// nothing held is ignored and does not take the count below 0.
void HoldRangeUpdates(WORD hold) {
  WORD& held = S().session.rangeUpdatesHeld;
  if (hold) ++held;
  else if (held) --held;
}

// The copy keeps the source's creator, times, comment and cells. The given flags are added to the
// source's and cannot take any away. The clash check uses the source's creator, not the current
// user.
DWORD CopyVersion(const ObjsVersion* source, ObjsRange* range, WORD flags, ObjsVersion** out) {
  if (out) *out = nullptr;
  if (!range) return kObjsNoRange;
  if (!source) return kObjsNoVersion;
  if (VersionOf(source->name.c_str(), source->creator, 0, range)) return kObjsExists;
  auto* v = new (std::nothrow) ObjsVersion(*source);
  if (!v) return kObjsNoMemory;
  // The copied pointer still names the source's range and has to be replaced before the copy is
  // listed.
  v->range = range;
  v->flags = static_cast<WORD>(source->flags | flags);
  range->versions.push_back(v);
  if (out) *out = v;
  return 0;
}

DWORD CreateRange(ObjsFile* file, const char* name, const ObjsAddress* extent, ObjsRange** out) {
  if (out) *out = nullptr;
  if (!file) return kObjsNoFile;
  if (Empty(name) || std::strlen(name) > kObjsRangeNameMax || !extent) return kObjsBadArgument;
  // The existing range is handed out along with kObjsExists, so a caller may treat that code as
  // success and carry on with it. Its extent is not changed to the one given.
  if (ObjsRange* g = RangeOf(name, 0, file)) {
    if (out) *out = g;
    return kObjsExists;
  }
  auto* g = new (std::nothrow) ObjsRange();
  if (!g) return kObjsNoMemory;
  g->kind = kObjsClassRange;
  g->name = name;
  g->file = file;
  g->extent = *extent;
  Stamp(g, true);
  file->ranges.push_back(g);
  if (out) *out = g;
  return 0;
}

DWORD SetFileOption(ObjsSession*, ObjsFile* file, DWORD value) {
  if (!file) return kObjsNoFile;
  file->option = value;
  return 0;
}

DWORD MarkRead(WORD, ObjsRange* range) {
  if (!range) return kObjsNoRange;
  for (ObjsVersion* v : range->versions) v->unread = false;
  return 0;
}

// ---------------------------------------------------------------------------
// Scenarios
// ---------------------------------------------------------------------------

ObjsScenario* ScenarioOf(const char* name, WORD index, WORD, ObjsFile* file) {
  if (!file || Empty(name)) return nullptr;
  // Index 0 accepts any scenario of that name and answers the earliest in the list.
  for (ObjsScenario* s : file->scenarios)
    if (SameText(s->name, name) && (index == 0 || s->index == index)) return s;
  return nullptr;
}

DWORD FindScenario(ObjsFile* file, const char* name, WORD index, ObjsScenario** out) {
  if (out) *out = nullptr;
  if (!file) return kObjsNoFile;
  ObjsScenario* s = ScenarioOf(name, index, 0, file);
  if (out) *out = s;
  return s ? 0 : kObjsNoScenario;
}

// A null user accepts any creator; otherwise the creator's name is compared without regard to
// case.
DWORD FindScenarioByCreator(const char* fileName, const char* name, const char* user, ObjsScenario** out) {
  if (out) *out = nullptr;
  ObjsFile* f = nullptr;
  if (DWORD e = FindFile(fileName, &f)) return e;
  for (ObjsScenario* s : f->scenarios)
    if (SameText(s->name, name) && (!user || SameText(S().users.NameOf(s->creator), user))) {
      if (out) *out = s;
      return 0;
    }
  return kObjsNoScenario;
}

DWORD CreateScenario(ObjsFile* file, const char* name, ObjsScenario** out, const char* comment, WORD hidden,
                     WORD protect) {
  if (out) *out = nullptr;
  if (!file) return kObjsNoFile;
  if (Empty(name) || std::strlen(name) > kObjsVersionNameMax) return kObjsBadArgument;
  auto* s = new (std::nothrow) ObjsScenario();
  if (!s) return kObjsNoMemory;
  s->kind = kObjsClassScenario;
  s->name = name;
  s->file = file;
  // Several scenarios in a file may share a name; the number taken here tells them apart. Deleting
  // a scenario does not give its number back.
  s->index = file->scenarioCounter++;
  s->hidden = hidden != 0;
  s->protect = protect != 0;
  if (comment) s->comment.assign(comment, std::min(std::strlen(comment), kObjsCommentMax));
  Stamp(s, true);
  file->scenarios.push_back(s);
  if (out) *out = s;
  return 0;
}

DWORD AddReference(const char* file, const char* range, const char* version, WORD creator, WORD position, WORD,
                   ObjsScenario* scenario) {
  if (!scenario) return kObjsNoScenario;
  ObjsVersion* v = nullptr;
  if (DWORD e = FindVersionByName(file, range, version, creator, &v)) return e;
  // The reference takes its names and creator from the version found, not from the arguments. A
  // call with creator 0 thus stores the real creator, and the spelling is the stored one.
  ObjsReference ref{v->range->file->name, v->range->name, v->name, v->creator};
  auto& refs = scenario->references;
  // A position past the end appends: position 9 in a list of 2 puts the reference third.
  refs.insert(refs.begin() + std::min<size_t>(position, refs.size()), ref);
  return 0;
}

bool SameRange(const ObjsReference& r, const ObjsVersion* v) {
  return SameText(r.file, v->range->file->name.c_str()) && SameText(r.range, v->range->name.c_str());
}

// Replaces the first reference to the version's range, or appends one if there is none. A replaced
// reference keeps its place, which matters because ShowScenario writes the versions in list order.
DWORD SetReference(ObjsVersion* version, WORD, ObjsScenario* scenario) {
  if (!scenario) return kObjsNoScenario;
  if (!version || !version->range) return kObjsNoVersion;
  ObjsReference ref{version->range->file->name, version->range->name, version->name, version->creator};
  for (ObjsReference& r : scenario->references)
    if (SameRange(r, version)) {
      r = ref;
      return 0;
    }
  scenario->references.push_back(ref);
  return 0;
}

// The reference is found by its address, not by its content, so the pointer must come from this
// scenario's own list. Adding or removing references can move the others, so pointers to them have
// to be fetched again after each change.
DWORD RemoveReference(ObjsReference* reference, WORD, ObjsScenario* scenario) {
  if (!scenario) return kObjsNoScenario;
  auto& refs = scenario->references;
  for (auto it = refs.begin(); it != refs.end(); ++it)
    if (&*it == reference) {
      refs.erase(it);
      return 0;
    }
  return kObjsNoVersion;
}

// Resolves the names anew at each call. The answer is null once the file is closed or the range or
// version is gone.
ObjsVersion* ReferencedVersion(const ObjsReference& r) {
  ObjsVersion* v = nullptr;
  FindVersionByName(r.file.c_str(), r.range.c_str(), r.version.c_str(), r.creator, &v);
  return v;
}

ObjsVersion* ScenarioVersion(ObjsScenario* scenario, WORD i) {
  if (!scenario || i >= scenario->references.size()) return nullptr;
  return ReferencedVersion(scenario->references[i]);
}

DWORD ShowScenario(ObjsScenario* scenario) {
  if (!scenario) return kObjsNoScenario;
  DWORD result = 0;
  for (const ObjsReference& r : scenario->references) {
    ObjsVersion* v = ReferencedVersion(r);
    // A reference that no longer resolves does not stop the rest, but it is reported at the end.
    // With three references and the second one gone, the first and third are shown and the answer
    // is kObjsNoVersion.
    if (!v) {
      result = kObjsNoVersion;
      continue;
    }
    // An error from the sheet ends the work at once. Versions already written stay shown, and the
    // scenario does not become current.
    if (DWORD e = ShowVersion(0, 0, v)) return e;
  }
  scenario->file->currentScenario = scenario;
  scenario->unread = false;
  return result;
}

DWORD DeleteScenario(ObjsScenario* scenario, ObjsFile* file) {
  if (!file) return kObjsNoFile;
  auto it = std::find(file->scenarios.begin(), file->scenarios.end(), scenario);
  if (it == file->scenarios.end()) return kObjsNoScenario;
  // Sent before the scenario leaves the list and is deleted, so handlers can still read it. The
  // versions it refers to are not touched.
  Post(kEventRemoved, kObjsClassScenario, kObjsEventRemoved, scenario, 0, nullptr);
  file->scenarios.erase(it);
  if (file->currentScenario == scenario) file->currentScenario = nullptr;
  delete scenario;
  return 0;
}

// A null text empties the comment, and a long one is cut to the limit. The object's time and user
// of last change are not updated.
DWORD SetComment(const char* text, ObjsObject* object) {
  if (!object) return kObjsBadArgument;
  object->comment.assign(text ? text : "", text ? std::min(std::strlen(text), kObjsCommentMax) : 0);
  return 0;
}

// ---------------------------------------------------------------------------
// Users
// ---------------------------------------------------------------------------

bool FileHasUser(const ObjsFile* f, WORD id) {
  // A user belongs to a file through having made or last changed a version or a scenario in it.
  // The stamps on the ranges themselves are not looked at.
  auto by = [&](const ObjsObject* o) { return o->creator == id || o->modifier == id; };
  for (const ObjsRange* g : f->ranges)
    for (const ObjsVersion* v : g->versions)
      if (by(v)) return true;
  for (const ObjsScenario* s : f->scenarios)
    if (by(s)) return true;
  return false;
}

DWORD FindUser(const char* name, ObjsUser** out, ObjsFile* file) {
  if (out) *out = nullptr;
  if (!name) return kObjsNoUser;
  for (ObjsUser* u : S().users.users)
    if (SameText(u->name, name) && (!file || FileHasUser(file, u->id))) {
      if (out) *out = u;
      return 0;
    }
  return kObjsNoUser;
}

WORD CreatorOf(const ObjsObject* object) { return object ? object->creator : 0; }

// The text belongs to the user table and must not be freed by the caller. An unknown id answers an
// empty text, not null.
const char* UserName(WORD id, ObjsFile*) {
  auto& u = S().users.users;
  return id >= 1 && id <= u.size() ? u[id - 1]->name.c_str() : "";
}

WORD CurrentUser() { return CurrentUserId(); }

// A name not seen before is added to the table, and null selects the user with the empty name.
// Objects stamped earlier keep the id they have.
WORD SetCurrentUser(const char* name) {
  State& s = S();
  s.session.currentUser = s.users.IdOf(name ? name : "");
  return s.session.currentUser;
}

// ---------------------------------------------------------------------------
// Iteration and lists
// ---------------------------------------------------------------------------

void IterInit(ObjsIterator* it) {
  if (!it) return;
  it->items.clear();
  it->next = 0;
}

// The iterator gets its own copy of the pointers, so the walk is not disturbed when the list
// changes. The objects themselves are not copied, so one deleted during the walk must not be used
// when its pointer comes up.
template <typename T>
void Fill(ObjsIterator* it, const std::vector<T*>& v) {
  IterInit(it);
  it->items.assign(v.begin(), v.end());
}

// Filter 0 lets everything through. Any other filter needs the visible or the hidden bit that fits
// the object, and the remaining bits narrow the choice further: visible with unread gives the
// visible unread objects, while unread alone gives none.
bool Passes(WORD filter, bool hidden, bool unread, bool protect, bool current) {
  if (filter == 0) return true;
  if (!(filter & (hidden ? kObjsShowHidden : kObjsShowVisible))) return false;
  if ((filter & kObjsShowUnread) && !unread) return false;
  if ((filter & kObjsShowProtected) && !protect) return false;
  if ((filter & kObjsShowCurrent) && !current) return false;
  return true;
}

bool Passes(WORD filter, const ObjsVersion* v) {
  return Passes(filter, v->flags & kObjsHidden, v->unread, v->flags & kObjsProtected, v->range && v->range->current == v);
}

bool Passes(WORD filter, const ObjsScenario* s) {
  return Passes(filter, s->hidden, s->unread, s->protect, s->file && s->file->currentScenario == s);
}

// The type of the list's pointers picks the Passes overload, so versions and scenarios are each
// judged by their own fields.
template <typename T>
void FillFiltered(ObjsIterator* it, const std::vector<T*>& v, WORD filter) {
  IterInit(it);
  for (T* o : v)
    if (Passes(filter, o)) it->items.push_back(o);
}

DWORD IterChildren(ObjsObject* object, WORD kind, WORD filter, ObjsIterator* it) {
  if (!object || !it) return kObjsBadArgument;
  // The kind is checked before the cast below, which holds only for a real file object.
  if (object->kind != kObjsClassFile) return kObjsBadArgument;
  auto* f = static_cast<ObjsFile*>(object);
  // The filter counts for scenarios only; ranges are listed in full whatever it says.
  if (kind == kObjsIterScenarios) FillFiltered(it, f->scenarios, filter);
  else if (kind == kObjsIterRanges) Fill(it, f->ranges);
  else return kObjsBadArgument;
  return 0;
}

DWORD IterVersions(ObjsObject* object, WORD filter, ObjsIterator* it) {
  if (!object || !it || object->kind != kObjsClassRange) return kObjsBadArgument;
  FillFiltered(it, static_cast<ObjsRange*>(object)->versions, filter);
  return 0;
}

DWORD IterScenarioVersions(ObjsObject* object, WORD filter, ObjsIterator* it) {
  if (!object || !it || object->kind != kObjsClassScenario) return kObjsBadArgument;
  IterInit(it);
  // References that do not resolve are left out, so the list can be shorter than the scenario's
  // references.
  for (const ObjsReference& r : static_cast<ObjsScenario*>(object)->references)
    if (ObjsVersion* v = ReferencedVersion(r); v && Passes(filter, v)) it->items.push_back(v);
  return 0;
}

DWORD IterScenarioRanges(ObjsObject* object, WORD, ObjsIterator* it) {
  if (!object || !it || object->kind != kObjsClassScenario) return kObjsBadArgument;
  IterInit(it);
  // One entry per reference that resolves, in the scenario's order, so a range referred to twice
  // is listed twice.
  for (const ObjsReference& r : static_cast<ObjsScenario*>(object)->references) {
    ObjsRange* g = nullptr;
    if (FindRangeByName(r.file.c_str(), r.range.c_str(), &g) == 0) it->items.push_back(g);
  }
  return 0;
}

DWORD IterAll(WORD kind, ObjsIterator* it) {
  if (!it) return kObjsBadArgument;
  if (kind == kObjsIterFiles) Fill(it, S().session.files);
  else if (kind == kObjsIterUsers) Fill(it, S().users.users);
  else return kObjsBadArgument;
  return 0;
}

// Null marks the end. Going through the items again takes a new fill, since only IterInit sets the
// position back.
void* IterNext(ObjsIterator* it) {
  if (!it || it->next >= it->items.size()) return nullptr;
  return it->items[it->next++];
}

// Searches by address through the whole list, including items that IterNext has already answered.
WORD IterHas(const ObjsIterator* it, const void* object) {
  if (!it || !object) return 0;
  return std::find(it->items.begin(), it->items.end(), object) != it->items.end() ? 1 : 0;
}

DWORD ChangeDay(const ObjsObject* o) {
  if (!o) return 0;
  // Whole days since the clock's zero: a time of 200000 seconds is day 2. The creation time stands
  // in when no change is recorded.
  return (o->modified ? o->modified : o->created) / 86400u;
}

WORD FileWritable(const ObjsFile* f) { return f && f->mode != kObjsFileRead ? 1 : 0; }

DWORD ListCreate(WORD, WORD, WORD, ObjsList** out) {
  if (!out) return kObjsBadArgument;
  *out = new (std::nothrow) ObjsList();
  if (!*out) return kObjsNoMemory;
  // The other list functions accept only lists recorded here. A list remains until StateRelease
  // deletes it, but the items in it are not freed then.
  S().lists.insert(*out);
  return 0;
}

DWORD ListAppend(ObjsList* list, void* item) {
  if (!list || !S().lists.count(list)) return kObjsBadArgument;
  list->items.push_back(item);
  return 0;
}

void* ListAt(ObjsList* list, WORD i) {
  if (!list || !S().lists.count(list) || i >= list->items.size()) return nullptr;
  return list->items[i];
}

WORD ListCount(ObjsList* list) {
  if (!list || !S().lists.count(list)) return 0;
  return static_cast<WORD>(list->items.size());
}

// ---------------------------------------------------------------------------
// Notification, undo snapshots
// ---------------------------------------------------------------------------

DWORD Notify(WORD objectClass, WORD event, void* object, DWORD value, void* other) {
  // Picks the event id: a version becoming current goes out as 526, a removal or the start or end
  // of a file's bulk change as 525, and everything else as 524. The class and event are passed on
  // unchanged in all cases.
  WORD id = kEventObject;
  if (objectClass == kObjsClassVersion && event == kObjsEventCurrent) id = kEventCurrent;
  else if (event == kObjsEventRemoved || (objectClass == kObjsClassFile &&
                                           (event == kObjsEventBulkStart || event == kObjsEventBulkEnd)))
    id = kEventRemoved;
  Post(id, objectClass, event, object, value, other);
  return 0;
}

DWORD PostUndo(const std::string& record) {
  State& s = S();
  if (!s.host || !s.host->postUndo) return 0;
  // The host takes the length as a WORD, so a record above 65535 bytes is refused instead of being
  // cut. With no host nothing is recorded and the answer is still 0.
  if (record.size() > 0xFFFF) return kObjsNoMemory;
  return s.host->postUndo(record.data(), static_cast<WORD>(record.size()));
}

// A snapshot record: its kind, the file's and range's names, then the
// object as the byte form keeps it, and whether it was current.
DWORD UndoSnapshot(WORD kind, const char* file, const char* range, ObjsSession*, ObjsVersion* version) {
  if ((kind != kObjsSnapVersionDeleted && kind != kObjsSnapVersionChanged) || !version) return kObjsBadArgument;
  // RestoreSnapshot reads these fields in the order they are written here, so a change to one
  // needs the same change in the other.
  objs::Writer w;
  w.Word(kind);
  w.Text(file ? file : "");
  w.Text(range ? range : "");
  objs::PutVersion(w, *version, S().users);
  w.Byte(version->range && version->range->current == version ? 1 : 0);
  return PostUndo(w.Bytes());
}

DWORD ScenarioSnapshot(const char* file, ObjsSession*, WORD mode, ObjsScenario* scenario) {
  if (!scenario) return kObjsNoScenario;
  objs::Writer w;
  // Mode 0 records a deletion, which is undone by creating the scenario again; any other mode
  // records a change, which is undone in the existing scenario.
  w.Word(mode == 0 ? kObjsSnapScenarioDeleted : kObjsSnapScenarioChanged);
  w.Text(file ? file : scenario->file->name);
  // Fills the place of the range's name, which RestoreSnapshot reads from each record before it
  // looks at the kind.
  w.Text("");
  objs::PutScenario(w, *scenario, S().users);
  w.Byte(0);
  return PostUndo(w.Bytes());
}

WORD UpdateReferences(WORD kind, const char* file, const char* range, const char* newName) {
  // When a range is only undefined its references are kept, and they resolve again if a range of
  // that name comes back.
  if (Empty(file) || Empty(range) || kind == kObjsRefsUndefined) return 0;
  if (kind == kObjsRefsRenamed && (Empty(newName) || std::strlen(newName) > kObjsRangeNameMax)) return 0;
  WORD changed = 0;
  for (ObjsFile* f : S().session.files)
    for (ObjsScenario* s : f->scenarios) {
      auto& refs = s->references;
      // The erase answers the next reference, so the loop steps forward only where nothing was
      // removed; stepping after an erase would skip a neighbour.
      for (auto it = refs.begin(); it != refs.end();) {
        if (!SameText(it->file, file) || !SameText(it->range, range)) {
          ++it;
          continue;
        }
        ++changed;
        if (kind == kObjsRefsDeleted) {
          it = refs.erase(it);
        } else {
          it->range = newName;
          ++it;
        }
      }
    }
  return changed;
}

// Mode 0 keeps the extent alone; mode 1 adds the versions and the unsaved cells, enough for
// RestoreRange to build the range again.
DWORD RangeSnapshot(WORD mode, ObjsRange* range) {
  if (!range || !range->file) return kObjsNoRange;
  if (mode > 1) return kObjsBadArgument;
  objs::Writer w;
  w.Word(mode == 0 ? kObjsSnapRangeExtent : kObjsSnapRangeRemoved);
  w.Text(range->file->name);
  w.Text(range->name);
  // The extent goes in as the struct's own bytes, so a record can be read only by a build with the
  // same ObjsAddress layout.
  w.Raw(&range->extent, sizeof range->extent);
  if (mode == 1) {
    w.Word(static_cast<WORD>(range->versions.size()));
    for (const ObjsVersion* v : range->versions) objs::PutVersion(w, *v, S().users);
    objs::PutCells(w, range->unsaved);
  }
  return PostUndo(w.Bytes());
}

DWORD RestoreRange(WORD kind, ObjsFile* f, const std::string& name, objs::Reader& r) {
  ObjsAddress extent{};
  if (!r.Raw(&extent, sizeof extent)) return kObjsDamaged;
  ObjsRange* g = RangeOf(name.c_str(), 0, f);
  if (kind == kObjsSnapRangeExtent) {
    // An extent record has to end right here; leftover bytes count as damage, and the range is not
    // touched.
    if (!r.ok() || r.left() != 0) return kObjsDamaged;
    if (!g) return kObjsNoRange;
    g->extent = extent;
    // The extent put back may be smaller than the present one: going from 5 rows back to 3 drops
    // the cells at offsets 3 and 4.
    Clip(g);
    return 0;
  }
  // A range made under the same name since the deletion is not overwritten.
  if (g) return kObjsExists;
  auto* fresh = new (std::nothrow) ObjsRange();
  if (!fresh) return kObjsNoMemory;
  fresh->kind = kObjsClassRange;
  fresh->name = name;
  fresh->file = f;
  fresh->extent = extent;
  size_t n = r.Count(objs::kMaxVersions, 16);
  for (size_t i = 0; i < n && r.ok(); ++i) {
    auto* v = new ObjsVersion();
    v->range = fresh;
    // Listed before it is read, so the cleanup below also deletes a version whose reading failed
    // halfway.
    fresh->versions.push_back(v);
    if (!objs::GetVersion(r, v, S().users)) break;
  }
  if (!r.ok() || !objs::GetCells(r, &fresh->unsaved) || r.left() != 0) {
    for (ObjsVersion* v : fresh->versions) delete v;
    delete fresh;
    return kObjsDamaged;
  }
  // The range becomes visible in the file only after the whole record has been read with nothing
  // left over.
  f->ranges.push_back(fresh);
  Notify(kObjsClassRange, kObjsEventCreated, fresh, 0, nullptr);
  return 0;
}

// Undoes what a record describes. The file is found by its name, so it has to be open still,
// though it may be a different object from the one the record was taken from.
DWORD RestoreSnapshot(const void* record, WORD size) {
  objs::Reader r(record, size);
  WORD kind = r.Word();
  std::string file = r.Text(kObjsFileNameMax), range = r.Text(kObjsFileNameMax);
  if (!r.ok()) return kObjsDamaged;
  ObjsFile* f = nullptr;
  if (DWORD e = FindFile(file.c_str(), &f)) return e;
  if (kind == kObjsSnapRangeExtent || kind == kObjsSnapRangeRemoved) return RestoreRange(kind, f, range, r);
  if (kind == kObjsSnapVersionDeleted || kind == kObjsSnapVersionChanged) {
    ObjsRange* g = nullptr;
    if (DWORD e = FindRange(f, range.c_str(), &g)) return e;
    // The record is decoded into a local version, so damaged bytes leave the range's own version
    // unchanged.
    ObjsVersion saved;
    if (!objs::GetVersion(r, &saved, S().users)) return kObjsDamaged;
    bool wasCurrent = r.Byte() != 0;
    if (!r.ok()) return kObjsDamaged;
    // The version is matched by the name and creator in the record. After a deletion there must be
    // no such version, and after a change there must be one.
    ObjsVersion* v = VersionOf(saved.name.c_str(), saved.creator, 0, g);
    if (kind == kObjsSnapVersionDeleted) {
      if (v) return kObjsExists;
      v = new (std::nothrow) ObjsVersion();
      if (!v) return kObjsNoMemory;
      g->versions.push_back(v);
    } else if (!v) {
      return kObjsNoVersion;
    }
    *v = std::move(saved);
    // The assignment before this replaced the range pointer too, so it is set again. Since an
    // existing version is overwritten in place, pointers to it, such as the range's current mark,
    // stay good.
    v->range = g;
    Notify(kObjsClassVersion, kind == kObjsSnapVersionDeleted ? kObjsEventCreated : kObjsEventChanged, v, 0, nullptr);
    if (wasCurrent) g->current = v;
    return 0;
  }
  if (kind == kObjsSnapScenarioDeleted || kind == kObjsSnapScenarioChanged) {
    ObjsScenario saved;
    if (!objs::GetScenario(r, &saved, S().users)) return kObjsDamaged;
    // Scenarios are matched by name and number, because several in a file may have the same name.
    ObjsScenario* s = ScenarioOf(saved.name.c_str(), saved.index, 0, f);
    if (kind == kObjsSnapScenarioDeleted) {
      if (s) return kObjsExists;
      s = new (std::nothrow) ObjsScenario();
      if (!s) return kObjsNoMemory;
      f->scenarios.push_back(s);
    } else if (!s) {
      return kObjsNoScenario;
    }
    *s = std::move(saved);
    s->file = f;
    if (kind == kObjsSnapScenarioDeleted) Notify(kObjsClassScenario, kObjsEventCreated, s, 0, nullptr);
    return 0;
  }
  return kObjsDamaged;
}

// ---------------------------------------------------------------------------
// Settings, persistence, the sheet host, byte forms
// ---------------------------------------------------------------------------

DWORD ReadSetting(WORD, WORD, const ObjsSettingKey* key, WORD* type, void* value, WORD size) {
  if (!key || key->count < 1 || Empty(key->key)) return kNoSetting;
  // Comes back as the text when the key is absent, which tells an absent key from one that is set
  // to nothing.
  constexpr const char* kMissing = "\x01";
  char text[kObjsCommentMax + 1];
  GetPrivateProfileString(kObjsSettingsSection, key->key, kMissing, text, sizeof text, kObjsSettingsFile);
  if (std::strcmp(text, kMissing) == 0) return kNoSetting;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  // A setting is a number only if strtol used up the whole text: "42" is one, while "42x" and an
  // empty value are texts.
  bool integer = *text && end && *end == '\0';
  if (type) *type = integer ? kObjsSettingInteger : kObjsSettingText;
  // A null value asks for the type alone.
  if (!value) return 0;
  if (integer) {
    LONG v = static_cast<LONG>(n);
    if (size >= sizeof v) std::memcpy(value, &v, sizeof v);
  } else if (size > 0) {
    // One byte is kept for the terminator, so "hello" in a buffer of 4 becomes "hel".
    size_t len = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(value, text, len);
    static_cast<char*>(value)[len] = 0;
  }
  return 0;
}

DWORD WriteSetting(const char* key, LONG value) {
  if (Empty(key)) return kObjsBadArgument;
  // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so it fits.
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return WritePrivateProfileString(kObjsSettingsSection, key, text, kObjsSettingsFile) ? 0 : kObjsBadArgument;
}

DWORD GetPersistence(HINSTANCE* module, void** interface) {
  ObjsSession& s = S().session;
  if (module) *module = s.persistenceModule;
  if (interface) *interface = s.persistence;
  return 0;
}

// The three values are only stored for GetPersistence and other users of the session. Nothing here
// frees them, not even at unload, so they remain the setter's to release.
DWORD SetPersistence(void* interface, HINSTANCE module, void* block) {
  ObjsSession& s = S().session;
  s.persistence = interface;
  s.persistenceModule = module;
  s.persistenceBlock = block;
  return 0;
}

// Keeps the pointer, not a copy of the table, so the table has to live until another host or null
// is set. Each use checks both the host and the callback it needs, so a host may leave callbacks
// null.
void SetSheetHost(const ObjsSheetHost* host) { S().host = host; }

DWORD SaveFile(const ObjsFile* file, std::string* out) {
  if (!file || !out) return kObjsBadArgument;
  try {
    *out = objs::SaveFile(*file, S().users);
  } catch (const std::bad_alloc&) {
    return kObjsNoMemory;
  }
  return 0;
}

// Goes by name and creator, not by content, so a new state of a version that was already there
// does not make it unread.
bool Known(const ObjsRange* before, const ObjsVersion* v) {
  for (const ObjsVersion* o : before->versions)
    if (o->name == v->name && o->creator == v->creator) return true;
  return false;
}

// Reads a file's version data in place of what it held; damaged bytes leave
// the file as it was. What another user added since the file was last read
// comes in unread.
DWORD LoadFile(ObjsFile* file, const void* bytes, DWORD size) {
  if (!file) return kObjsNoFile;
  ObjsFile fresh;
  bool ok = false;
  try {
    ok = objs::LoadFile(bytes, size, &fresh, S().users);
  } catch (const std::bad_alloc&) {
    objs::FreeContent(&fresh);
    return kObjsNoMemory;
  }
  if (!ok) {
    objs::FreeContent(&fresh);
    return kObjsDamaged;
  }
  // The first load into a file without ranges marks nothing as unread, as there is nothing to
  // compare with.
  bool refresh = !file->ranges.empty();
  WORD me = CurrentUserId();
  // This pass needs the old ranges for comparison, so it must run before FreeContent empties the
  // file. It also turns the owner pointers away from the local file, which ends with this call.
  for (ObjsRange* g : fresh.ranges) {
    g->file = file;
    ObjsRange* before = refresh ? RangeOf(g->name.c_str(), 0, file) : nullptr;
    if (refresh)
      for (ObjsVersion* v : g->versions)
        if (v->creator != me && (!before || !Known(before, v))) v->unread = true;
  }
  for (ObjsScenario* s : fresh.scenarios) s->file = file;
  // Callers must drop the range, version and scenario pointers they took before a load. The file
  // object stays the same, and its name and mode are not changed here.
  objs::FreeContent(file);
  file->ranges = std::move(fresh.ranges);
  file->scenarios = std::move(fresh.scenarios);
  // Still good after the move, because the lists hold pointers and the scenarios themselves stay
  // where they are.
  file->currentScenario = fresh.currentScenario;
  file->option = fresh.option;
  file->rangeCounter = fresh.rangeCounter;
  file->scenarioCounter = fresh.scenarioCounter;
  fresh.ranges.clear();
  fresh.scenarios.clear();
  return 0;
}

// 0 when the two files hold the same version data, object by object.
DWORD CompareFiles(const ObjsFile* a, const ObjsFile* b) {
  if (!a || !b) return kObjsBadArgument;
  // Compares the saved byte forms, so whatever the codec writes counts as a difference; the answer
  // is then 1.
  return objs::SaveFile(*a, S().users) == objs::SaveFile(*b, S().users) ? 0 : 1;
}

__attribute__((destructor)) void StateRelease() {
  if (!g_state) return;
  // Has to run while g_state is still set: DestroyFile works through S(), which would otherwise
  // build a new state during unload.
  Reset();
  for (ObjsUser* u : g_state->users.users) delete u;
  for (void* b : g_state->blocks) std::free(b);
  for (ObjsList* l : g_state->lists) delete l;
  // Values below 32 are LoadLibrary's error codes, not modules, and must not be freed.
  if (g_state->emgr >= 32) FreeLibrary(g_state->emgr);
  delete g_state;
  g_state = nullptr;
}

}  // namespace

// Callers fetch these functions by ordinal and cast them to the function types in the headers. The
// compiler cannot check that match, so a changed parameter list here needs the same change in the
// type the callers use.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT_AS(kObjsOrdCreateRangeVersion, "ObjsCreateRangeVersion", CreateRangeVersion)
  WINLAYER_EXPORT_AS(kObjsOrdCreateVersion, "ObjsCreateVersion", CreateVersion)
  WINLAYER_EXPORT_AS(kObjsOrdCreateScenario, "ObjsCreateScenario", CreateScenario)
  WINLAYER_EXPORT_AS(kObjsOrdCreateFile, "ObjsCreateFile", CreateFile)
  WINLAYER_EXPORT_AS(kObjsOrdDeleteRange, "ObjsDeleteRange", DeleteRange)
  WINLAYER_EXPORT_AS(kObjsOrdDestroyFile, "ObjsDestroyFile", DestroyFile)
  WINLAYER_EXPORT_AS(kObjsOrdFindVersionByName, "ObjsFindVersionByName", FindVersionByName)
  WINLAYER_EXPORT_AS(kObjsOrdFindVersion, "ObjsFindVersion", FindVersion)
  WINLAYER_EXPORT_AS(kObjsOrdFindRangeByName, "ObjsFindRangeByName", FindRangeByName)
  WINLAYER_EXPORT_AS(kObjsOrdFindRange, "ObjsFindRange", FindRange)
  WINLAYER_EXPORT_AS(kObjsOrdFindScenarioByCreator, "ObjsFindScenarioByCreator", FindScenarioByCreator)
  WINLAYER_EXPORT_AS(kObjsOrdFindScenario, "ObjsFindScenario", FindScenario)
  WINLAYER_EXPORT_AS(kObjsOrdFindFile, "ObjsFindFile", FindFile)
  WINLAYER_EXPORT_AS(kObjsOrdSession, "ObjsSession", Session)
  WINLAYER_EXPORT_AS(kObjsOrdCurrentUser, "ObjsCurrentUser", CurrentUser)
  WINLAYER_EXPORT_AS(kObjsOrdSetCurrentUser, "ObjsSetCurrentUser", SetCurrentUser)
  WINLAYER_EXPORT_AS(kObjsOrdCurrentFile, "ObjsCurrentFile", CurrentFile)
  WINLAYER_EXPORT_AS(kObjsOrdGetPersistence, "ObjsGetPersistence", GetPersistence)
  WINLAYER_EXPORT_AS(kObjsOrdSetPersistence, "ObjsSetPersistence", SetPersistence)
  WINLAYER_EXPORT_AS(kObjsOrdReadSetting, "ObjsReadSetting", ReadSetting)
  WINLAYER_EXPORT_AS(kObjsOrdChangeDay, "ObjsChangeDay", ChangeDay)
  WINLAYER_EXPORT_AS(kObjsOrdIterHas, "ObjsIterHas", IterHas)
  WINLAYER_EXPORT_AS(kObjsOrdFileWritable, "ObjsFileWritable", FileWritable)
  WINLAYER_EXPORT_AS(kObjsOrdReset, "ObjsReset", Reset)
  WINLAYER_EXPORT_AS(kObjsOrdWriteSetting, "ObjsWriteSetting", WriteSetting)
  WINLAYER_EXPORT_AS(kObjsOrdSetSharedName, "ObjsSetSharedName", SetSharedName)
  WINLAYER_EXPORT_AS(kObjsOrdIterInit, "ObjsIterInit", IterInit)
  WINLAYER_EXPORT_AS(kObjsOrdListCreate, "ObjsListCreate", ListCreate)
  WINLAYER_EXPORT_AS(kObjsOrdAlloc, "ObjsAlloc", Alloc)
  WINLAYER_EXPORT_AS(kObjsOrdFree, "ObjsFree", Free)
  WINLAYER_EXPORT_AS(kObjsOrdListAppend, "ObjsListAppend", ListAppend)
  WINLAYER_EXPORT_AS(kObjsOrdShowVersion, "ObjsShowVersion", ShowVersion)
  WINLAYER_EXPORT_AS(kObjsOrdUpdateVersion, "ObjsUpdateVersion", UpdateVersion)
  WINLAYER_EXPORT_AS(kObjsOrdUndoSnapshot, "ObjsUndoSnapshot", UndoSnapshot)
  WINLAYER_EXPORT_AS(kObjsOrdRestoreSnapshot, "ObjsRestoreSnapshot", RestoreSnapshot)
  WINLAYER_EXPORT_AS(kObjsOrdNotify, "ObjsNotify", Notify)
  WINLAYER_EXPORT_AS(kObjsOrdCreatorOf, "ObjsCreatorOf", CreatorOf)
  WINLAYER_EXPORT_AS(kObjsOrdIterVersions, "ObjsIterVersions", IterVersions)
  WINLAYER_EXPORT_AS(kObjsOrdIterScenarioVersions, "ObjsIterScenarioVersions", IterScenarioVersions)
  WINLAYER_EXPORT_AS(kObjsOrdIterScenarioRanges, "ObjsIterScenarioRanges", IterScenarioRanges)
  WINLAYER_EXPORT_AS(kObjsOrdIterChildren, "ObjsIterChildren", IterChildren)
  WINLAYER_EXPORT_AS(kObjsOrdIterAll, "ObjsIterAll", IterAll)
  WINLAYER_EXPORT_AS(kObjsOrdIterNext, "ObjsIterNext", IterNext)
  WINLAYER_EXPORT_AS(kObjsOrdSetComment, "ObjsSetComment", SetComment)
  WINLAYER_EXPORT_AS(kObjsOrdMarkRead, "ObjsMarkRead", MarkRead)
  WINLAYER_EXPORT_AS(kObjsOrdDeleteVersion, "ObjsDeleteVersion", DeleteVersion)
  WINLAYER_EXPORT_AS(kObjsOrdDeleteScenario, "ObjsDeleteScenario", DeleteScenario)
  WINLAYER_EXPORT_AS(kObjsOrdVersionOf, "ObjsVersionOf", VersionOf)
  WINLAYER_EXPORT_AS(kObjsOrdRangeOf, "ObjsRangeOf", RangeOf)
  WINLAYER_EXPORT_AS(kObjsOrdScenarioOf, "ObjsScenarioOf", ScenarioOf)
  WINLAYER_EXPORT_AS(kObjsOrdListAt, "ObjsListAt", ListAt)
  WINLAYER_EXPORT_AS(kObjsOrdListCount, "ObjsListCount", ListCount)
  WINLAYER_EXPORT_AS(kObjsOrdGrowRange, "ObjsGrowRange", GrowRange)
  WINLAYER_EXPORT_AS(kObjsOrdRangeExtent, "ObjsRangeExtent", RangeExtent)
  WINLAYER_EXPORT_AS(kObjsOrdHighlight, "ObjsHighlight", Highlight)
  WINLAYER_EXPORT_AS(kObjsOrdMoveRange, "ObjsMoveRange", MoveRange)
  WINLAYER_EXPORT_AS(kObjsOrdShrinkRange, "ObjsShrinkRange", ShrinkRange)
  WINLAYER_EXPORT_AS(kObjsOrdAddReference, "ObjsAddReference", AddReference)
  WINLAYER_EXPORT_AS(kObjsOrdShowScenario, "ObjsShowScenario", ShowScenario)
  WINLAYER_EXPORT_AS(kObjsOrdScenarioVersion, "ObjsScenarioVersion", ScenarioVersion)
  WINLAYER_EXPORT_AS(kObjsOrdRemoveReference, "ObjsRemoveReference", RemoveReference)
  WINLAYER_EXPORT_AS(kObjsOrdScenarioSnapshot, "ObjsScenarioSnapshot", ScenarioSnapshot)
  WINLAYER_EXPORT_AS(kObjsOrdSetCurrent, "ObjsSetCurrent", SetCurrent)
  WINLAYER_EXPORT_AS(kObjsOrdUserName, "ObjsUserName", UserName)
  WINLAYER_EXPORT_AS(kObjsOrdRenameRange, "ObjsRenameRange", RenameRange)
  WINLAYER_EXPORT_AS(kObjsOrdFindUser, "ObjsFindUser", FindUser)
  WINLAYER_EXPORT_AS(kObjsOrdSetReference, "ObjsSetReference", SetReference)
  WINLAYER_EXPORT_AS(kObjsOrdSetSheetHost, "ObjsSetSheetHost", SetSheetHost)
  WINLAYER_EXPORT_AS(kObjsOrdSaveFile, "ObjsSaveFile", SaveFile)
  WINLAYER_EXPORT_AS(kObjsOrdLoadFile, "ObjsLoadFile", LoadFile)
  WINLAYER_EXPORT_AS(kObjsOrdCompareFiles, "ObjsCompareFiles", CompareFiles)
  WINLAYER_EXPORT_AS(kObjsOrdCopyVersion, "ObjsCopyVersion", CopyVersion)
  WINLAYER_EXPORT_AS(kObjsOrdCreateRange, "ObjsCreateRange", CreateRange)
  WINLAYER_EXPORT_AS(kObjsOrdHoldRangeUpdates, "ObjsHoldRangeUpdates", HoldRangeUpdates)
  WINLAYER_EXPORT_AS(kObjsOrdUpdateReferences, "ObjsUpdateReferences", UpdateReferences)
  WINLAYER_EXPORT_AS(kObjsOrdRangeSnapshot, "ObjsRangeSnapshot", RangeSnapshot)
  WINLAYER_EXPORT_AS(kObjsOrdSetFileOption, "ObjsSetFileOption", SetFileOption)
  WINLAYER_EXPORT_AS(kObjsOrdShowUnsaved, "ObjsShowUnsaved", ShowUnsaved)
WINLAYER_EXPORTS_END
