// The range-name commands and the transpose command. Every command runs
// between the before and after hooks of its add-in event; a sealed file is
// refused before anything is looked at.
#include "rangecmds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "extfile.h"
#include "linkedfile.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "recalc.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"

namespace {

constexpr int kFilePartNone = 1;

struct NameCmdContext {
  CellAddr pointer;
  int16_t file;
};
NameCmdContext g_nameCmd{0, 0};
uint16_t g_transposeMode = kTransposeRowsColumns;

uint8_t RecordKind(const void* record) { return static_cast<const uint8_t*>(record)[0] & kRefKindMask; }

bool FileSealed(int16_t file) { return file >= 0 && FileGetSealFlag(file) != 0; }

int NotRangeAnswer(const void* record) {
  return record != nullptr && RecordKind(record) == kRefValueName ? kMsgValueName : kMsgRefused;
}

// A name a command creates: no file part, at most 15 bytes.
int RangeNameTextCheck(const char* name) {
  PathObj path{};
  const char* cursor = name;
  if (RefTextFilePart(&path, &cursor) != kFilePartNone) return kMsgNameFilePart;
  if (std::strlen(name) > size_t(kNameCommandMax)) return kMsgNameTooLong;
  return 0;
}

}  // namespace

void NameCmdCacheCurrent() {
  g_nameCmd.pointer = CellPointerAddress();
  g_nameCmd.file = CurrentFile();
}

int RangeNameArgFind(NameItemData** out, const char* text) {
  *out = nullptr;
  NameItemData* item = nullptr;
  const int sheet = int(CellAddrSheet(g_nameCmd.pointer));
  if (const int e = RefTextParse(&item, sheet, text)) return e;
  if (item == nullptr) return kMsgNameNotFound;
  const uint8_t kind = RecordKind(item);
  if (kind == kRefValueName) return kMsgValueName;
  if (kind != kRefRangeName && kind != kRefOtherFileName) return kMsgRefused;
  const int16_t key = NameItemKey(item);
  if (key >= 0) {
    *out = item;
    return 0;
  }
  // A name under another file's key: it is that file's own name, looked up
  // where the file is open.
  if (!ExtFileIsOpen(key)) return kMsgNameNotFound;
  NameItemData* own = nullptr;
  if (RangeNameFind(NameItemText(item), ExtFileOpenId(key), &own) != 1 || own == nullptr) return kMsgNameNotFound;
  *out = own;
  return 0;
}

int RangeNameCreate(const char* name, const void* range) {
  if (name == nullptr) return kMsgNameNotFound;
  if (range != nullptr && RecordKind(range) != kRefValueName) {
    RangeDesc d{};
    if (ArgToRange(range, &d, kArgLoadNames) == 0 && FileSealed(FileBySheet(int(CellAddrSheet(d.start)))))
      return kMsgNameFileSealed;
  }
  if (const int e = RangeNameTextCheck(name)) return e;
  if (range == nullptr || ArgIsNotPlainRange(range)) return NotRangeAnswer(range);
  RangeDesc d{};
  if (const int e = ArgToRange(range, &d, kArgLoadNames)) return e;
  return RangeNameDefineRange(name, &d, nullptr, uint16_t(kNameDefineRedefine | ArgRangeFlag40(range)));
}

int RangeNameCreateCmd(const char* name, const void* range) {
  struct {
    const char* name;
    const void* range;
  } args{name, range};
  return EventHooked(kEventRangeNameCreate, &args, [&] {
    NameCmdCacheCurrent();
    return RangeNameCreate(name, range);
  });
}

namespace {

// A command on one named range of the current file (refused while the file
// is sealed): the event's hook first, then fn on the name found.
template <typename Fn>
int NamedItemCmd(uint16_t event, const char* name, Fn fn) {
  return EventHooked(event, &name, [&] {
    NameCmdCacheCurrent();
    if (FileSealed(g_nameCmd.file)) return int(kMsgNameFileSealed);
    NameItemData* item = nullptr;
    if (const int e = RangeNameArgFind(&item, name)) return e;
    return fn(item);
  });
}

}  // namespace

int RangeNameUnlinkCmd(const char* name) {
  return NamedItemCmd(kEventRangeNameUnlink, name,
                      [](NameItemData* item) { return NameRemoveWithFormulas(item, NameItemText(item)); });
}

int RangeNameDropCmd(const char* name) {
  return NamedItemCmd(kEventRangeNameDrop, name, [](NameItemData* item) { return NameItemUndefine(item); });
}

namespace {
std::vector<NameItemData*>* g_resetItems = nullptr;
}  // namespace

namespace {
// The names are gathered first: removing one may free its item, which a
// walk still standing on it would read.
int namesReset(int16_t file) {
  if (FileSealed(file)) return int(kMsgNameFileSealed);
  if (g_rangeNameDict == nullptr) return 0;
  UndoJournalHead();
  std::vector<NameItemData*> items;
  g_resetItems = &items;
  const int walked = NameEnumerate(g_rangeNameDict, file, [](void* data) {
    g_resetItems->push_back(static_cast<NameItemData*>(data));
    return 0;
  });
  g_resetItems = nullptr;
  if (walked != 0) return walked;
  for (NameItemData* item : items) {
    if (FileSealed(NameItemKey(item))) return int(kMsgNameFileSealed);
    if (RecordKind(item) != kRefRangeName) continue;
    if (const int e = NameRemoveWithFormulas(item, NameItemText(item))) return e;
  }
  return 0;
}
}  // namespace

int RangeNameResetCmd() {
  return EventHooked(kEventRangeNameReset, nullptr, [] {
    NameCmdCacheCurrent();
    return namesReset(g_nameCmd.file);
  });
}

int RangeNamesReset(int16_t file) {
  return EventHooked(kEventRangeNameReset, nullptr, [file] { return namesReset(file); });
}

// --- Transpose ---------------------------------------------------------------

void RangeTransposeModeSet(uint16_t mode) {
  if (mode <= kTransposeRowsSheets) g_transposeMode = mode;
}

uint16_t RangeTransposeModeGet() { return g_transposeMode; }

int TransposeRangesFlat(const void* source, const void* target) {
  RangeDesc s{}, t{};
  if (ArgToRange(source, &s, kArgLoadNames) == 0 && ArgToRange(target, &t, kArgLoadNames) == 0 &&
      CellAddrSheet(s.start) == CellAddrSheet(s.end) && CellAddrSheet(t.start) == CellAddrSheet(t.end)) {
    g_transposeMode = kTransposeRowsColumns;
    return 0;
  }
  return 2;
}

namespace {

constexpr int kAxisColumn = 0, kAxisRow = 1, kAxisSheet = 2;

// Where a source offset (column, row, sheet) lands, as a target offset.
CellTriple Transposed(const CellTriple& o, uint16_t mode) {
  switch (mode) {
    case kTransposeColumnsSheets: return {{o.v[kAxisSheet], o.v[kAxisRow], o.v[kAxisColumn]}};
    case kTransposeRowsSheets: return {{o.v[kAxisColumn], o.v[kAxisSheet], o.v[kAxisRow]}};
    default: return {{o.v[kAxisRow], o.v[kAxisColumn], o.v[kAxisSheet]}};
  }
}

bool Overlaps(const CellTriple& s1, const CellTriple& e1, const CellTriple& s2, const CellTriple& e2) {
  for (int d = 0; d < 3; ++d)
    if (e1.v[d] < s2.v[d] || e2.v[d] < s1.v[d]) return false;
  return true;
}

// The source as a range: a plain range is copied with its attributes; a
// range of a file that is not open comes through its linked-file record.
int TransposeSource(const void* source, RangeDesc* out, bool* attributes, LinkedFileRecord** linked) {
  *attributes = false;
  *linked = nullptr;
  if (source == nullptr) return kMsgNotRange;
  if (!ArgIsNotPlainRange(source)) {
    *attributes = true;
    return ArgToRange(source, out, kArgLoadNames) == 0 ? 0 : int(kMsgNotRange);
  }
  if (!LastRefIsNameKind() && !RefIsExternal(source)) return kMsgValueName;
  void* record = ArgLinkedFile(source);
  if (record == nullptr || record == kLinkedFileUnreadable) return kMsgNotRange;
  const int e = ArgToRange(source, out, kArgLoadNames);
  if (e != 0) return e == msg::kOutOfMemory ? e : int(kMsgNotRange);
  *linked = static_cast<LinkedFileRecord*>(record);
  return 0;
}

int Transpose(const void* source, const void* target) {
  if (target == nullptr || ArgIsNotPlainRange(target)) return kMsgRefused;
  RangeDesc dst{};
  if (ArgToRange(target, &dst, kArgLoadNames) != 0) return kMsgRefused;
  RangeDesc src{};
  bool attributes = false;
  LinkedFileRecord* linked = nullptr;
  if (const int e = TransposeSource(source, &src, &attributes, &linked)) return e;
  CellTriple ss = CellTripleOf(src.start), se = CellTripleOf(src.end), ts = CellTripleOf(dst.start), te = CellTripleOf(dst.end);
  CellTripleOrder(ss, se);
  CellTripleOrder(ts, te);
  const uint16_t mode = g_transposeMode;
  const CellTriple extent = Transposed({{se.v[0] - ss.v[0], se.v[1] - ss.v[1], se.v[2] - ss.v[2]}}, mode);

  // The block's starts: along an axis where it is one cell deep, every
  // position of the target; elsewhere the target's start alone.
  std::vector<CellTriple> starts;
  auto last = [&](int axis) { return extent.v[axis] == 0 ? te.v[axis] : ts.v[axis]; };
  for (int s = ts.v[kAxisSheet]; s <= last(kAxisSheet); ++s)
    for (int c = ts.v[kAxisColumn]; c <= last(kAxisColumn); ++c)
      for (int r = ts.v[kAxisRow]; r <= last(kAxisRow); ++r) starts.push_back({{c, r, s}});

  // Every repetition is checked before any cell changes.
  const int16_t targetFile = FileBySheet(ts.v[kAxisSheet]);
  const int lastSheet = targetFile >= 0 ? FileLastSheet(targetFile) : kSheetCount - 1;
  for (const CellTriple& at : starts) {
    const CellTriple far{{at.v[0] + extent.v[0], at.v[1] + extent.v[1], at.v[2] + extent.v[2]}};
    if (far.v[kAxisColumn] > kColumnCount - 1 || far.v[kAxisRow] > kRowCount - 1) return kMsgTransposeEdge;
    if (far.v[kAxisSheet] > lastSheet) return kMsgTransposeSheets;
    if (const int e = AttrBlockCheckProtected(CellTripleAddr(at), CellTripleAddr(far))) return e;
    // Cells are copied one by one, so a block laid over its own source
    // would read cells it has already overwritten.
    if (linked == nullptr && Overlaps(at, far, ss, se)) return kMsgTransposeOverlap;
  }

  RecalcNow(0);
  const CellTriple whole{{std::max(te.v[0], ts.v[0] + extent.v[0]), std::max(te.v[1], ts.v[1] + extent.v[1]),
                      std::max(te.v[2], ts.v[2] + extent.v[2])}};
  RangeDesc changed{};
  MakeRangeDesc(&changed, CellTripleAddr(ts), CellTripleAddr(whole));
  if (const int e = RangeChangeBegin(&changed, 1)) return e;
  int result = 0;
  for (const CellTriple& at : starts) {
    for (int s = ss.v[kAxisSheet]; s <= se.v[kAxisSheet] && result == 0; ++s)
      for (int c = ss.v[kAxisColumn]; c <= se.v[kAxisColumn] && result == 0; ++c)
        for (int r = ss.v[kAxisRow]; r <= se.v[kAxisRow] && result == 0; ++r) {
          const CellTriple o = Transposed({{c - ss.v[0], r - ss.v[1], s - ss.v[2]}}, mode);
          const CellAddr from = CellTripleAddr({{c, r, s}});
          const CellAddr to = CellTripleAddr({{at.v[0] + o.v[0], at.v[1] + o.v[1], at.v[2] + o.v[2]}});
          if (linked != nullptr) {
            result = LinkedCellCopy(linked, from, to);
            continue;
          }
          if (attributes && (result = CellAttrCopy(to, from, 1)) != 0) break;
          result = CellCopyTo(from, to, 1);
        }
    if (result != 0) break;
  }
  RangeChangeEnd();
  return result;
}

}  // namespace

int RangeTransposeCmd(const void* source, const void* target) {
  struct {
    const void* source;
    const void* target;
  } args{source, target};
  return EventHooked(kEventRangeTranspose, &args, [&] { return Transpose(source, target); });
}
