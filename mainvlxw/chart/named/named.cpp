// Named charts: the dictionary, identities, lookup by "*name" with an
// optional file part, creation, copying a record between charts and files,
// deletion, listing, and giving a file's charts up when it closes.
#include "chartnamed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartranges.h"
#include "chartset.h"
#include "chartsvc.h"
#include "celladdr.h"
#include "chain.h"
#include "cellpaint.h"
#include "cellwrite.h"
#include "celltypes.h"
#include "events.h"
#include "fmtside.h"
#include "fonttable.h"
#include "hostgate.h"
#include "chartgraph.h"
#include "chartlists.h"
#include "printnamed.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "numfmt.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "printset.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "slots.h"
#include "undo.h"
#include "view.h"
#include "viewstate.h"
#include "workdir.h"

namespace {

// An entry i in a table of used indices stands for index i + 2, so the 254 entries end at 255.
// Index 0 marks a chart told apart by its 16-bit id instead.
constexpr int kIndexFirst = 2;
constexpr int kIndexCount = 254;          // short indices 2-255
constexpr uint32_t kIdCount = 65536;
constexpr uint32_t kIndexZeroMax = 65535;
constexpr uint8_t kSettingAutoRanges = 63;
constexpr uint8_t kSettingOptions = 67;
constexpr uint8_t kNewChartOptions = 0x62;
constexpr uint16_t kUndoOffAnswer = 9491;

NameDict* g_dict = nullptr;

// Undo being switched off means that nothing was recorded, not that the change failed, so the
// operation may go on.
int Recorded(int r) { return r == kUndoOffAnswer ? 0 : r; }

// The text of a message, empty when there is none.
void Text(uint16_t n, char* out, int size) {
  out[0] = 0;
  if (MessageText(n, out, size) <= 0) out[0] = 0;
}

// The directory of the current file, else the working directory.
void CurrentFileDir(char* out) {
  PathObj path;
  PathClear(&path);
  out[0] = 0;
  // The path is used when the call succeeds or has left something in it; only when no directory
  // comes out of it does the working directory step in.
  if (FileGetNameText(CurrentFile(), &path) == 0 || !PathIsEmpty(&path)) PathGetDirText(out, &path, 1);
  if (out[0] == 0) {
    std::strncpy(out, WorkingDirText(), kChartFilePartMax - 1);
    out[kChartFilePartMax - 1] = 0;
  }
}

// The open file a file part's path names; 0 and the id, or 9304.
int FileOfPath(const char* text, int16_t* file) {
  // A path without a directory is completed with that of the current file. The file must already
  // be open, as nothing is opened here, and the caller's file id is written only on success.
  char dir[kChartFilePartMax + 1];
  CurrentFileDir(dir);
  PathObj path;
  PathClear(&path);
  if (PathSetParts(&path, text, dir, SaveExtensionAddress()) != 0) return kMsgChartFilePart;
  int16_t id = -1;
  if (!FileFindByPath(&path, &id) || id < 0) return kMsgChartFilePart;
  *file = id;
  return 0;
}

int NameCopy(const char* text, char* name) {
  const size_t n = std::strlen(text);
  // A name that is too long is refused, not cut, so two long names cannot fall together. The
  // target needs room for kChartNameMax characters and the zero.
  if (n > size_t(kChartNameMax)) return kMsgChartNameLong;
  std::memcpy(name, text, n + 1);
  return 0;
}

// The named chart of the work file with that name (already parsed).
ChartSettings* Lookup(const char* name) {
  if (g_dict == nullptr || name[0] == 0) return nullptr;
  // The search covers only ChartWorkFile, so a caller must set the work file first. The result
  // points into the dictionary's own item and is valid until that item is removed.
  return static_cast<ChartSettings*>(NameLookup(g_dict, name, ChartWorkFile));
}

// The seal counts only while the switch behind ChartSealCheck is set; FileChartsDiscard clears it
// to let a closing file's charts go.
bool Sealed(int16_t file) { return ChartSealCheck() != 0 && FileSealTest(file) != 0; }

// Hook answers of the events before an operation: 1 means a hook did it.
int Before(uint16_t event, const char* name, bool* done) {
  *done = false;
  // An answer of 1 is turned into success with the done flag set, and the caller then skips its
  // own work. Any other nonzero answer is passed on as an error.
  const int r = RaiseEvent(event, name);
  if (r == 1) *done = true;
  return r == 1 ? 0 : r;
}

// Walks the named charts of one file with a context.
struct Walk {
  int16_t file;
  int (*fn)(ChartSettings* c, void* arg);
  void* arg;
};
// The dictionary's callback gets no context of its own, so the walk under way is kept here.
// ForEachNamed puts the outer walk back, which lets a callback start another walk.
Walk* g_walk = nullptr;
int WalkOne(void* data) {
  const int r = g_walk->fn(static_cast<ChartSettings*>(data), g_walk->arg);
  // The dictionary's walk answers 0 for a callback answer of 1.
  return r == 1 ? 2 : r;
}
// Answers 0 after a full walk, 2 when the callback stopped it with 1, and otherwise the callback's
// own error. Results are best returned through the argument.
int ForEachNamed(int16_t file, int (*fn)(ChartSettings*, void*), void* arg) {
  if (g_dict == nullptr) return 0;
  Walk w{file, fn, arg};
  Walk* const outer = g_walk;
  g_walk = &w;
  const int r = NameEnumerate(g_dict, file, WalkOne);
  g_walk = outer;
  return r;
}

int AnyNamedLeft() {
  if (g_dict == nullptr) return 0;
  return NameEnumerateAll(g_dict, [](void*, int16_t) { return 1; }) != 0;
}

// Frees the dictionary when no open file has a named chart left.
int DictFreeWhenEmpty() {
  // One dictionary serves all open files, so a chart left in any of them keeps it.
  if (g_dict == nullptr || AnyNamedLeft()) return 0;
  return Recorded(NameDictFree(&g_dict));
}

// On entry the pointer is the source's block, on success it is the new copy. The source block is
// neither changed nor freed, and a null pointer counts as success with nothing to copy.
int CopyBlock(void** block, uint16_t size) {
  if (*block == nullptr) return 0;
  void* copy = nullptr;
  if (int r = ChartJournalAlloc(size, &copy)) return r;
  std::memcpy(copy, *block, size);
  *block = copy;
  return 0;
}

// Copies a font of the source file's table into the target file's.
int FontInto(int16_t f, int16_t t, uint16_t number, uint16_t* out) {
  *out = number;
  // A font number has meaning only within one file's table. In the same file it stays as it is,
  // and so it does when either file has no format set.
  if (f == t) return 0;
  FormatSet* source = FileFormatSet(f);
  FormatSet* target = FileFormatSet(t);
  if (source == nullptr || target == nullptr) return 0;
  int result = 0;
  if (int r = FontCopyToFormatSet(source, number, target, &result)) return r;
  *out = uint16_t(result);
  return 0;
}

// The record over which a raw copy of another is laid keeps its identity;
// it loses the watches, which belong to the record they watch for.
void RawCopy(ChartSettings* target, const ChartSettings* source, int16_t owner) {
  // After this the target's pointers still lead to the source's texts, series and formats.
  // ChartCopySettings must follow to give the target blocks of its own, or clearing one record
  // would free what the other uses.
  const uint8_t index = target->index;
  const uint16_t id = ChartImageWord(*target, kChartImageChartId);
  std::memcpy(static_cast<void*>(target), source, sizeof *target);
  target->index = index;
  // The id is stored low byte first: 0x1234 becomes 0x34, then 0x12.
  target->image[kChartImageChartId] = uint8_t(id);
  target->image[kChartImageChartId + 1] = uint8_t(id >> 8);
  target->ownerFile = owner;
  target->watchCount = 0;
  target->watches = nullptr;
}

}  // namespace

NameDict* NamedChartDictionary() { return g_dict; }

void ChartNamedForget() { g_dict = nullptr; }

// Splits a text into an optional file part and a name. If the markers were [ and ], "[BOOK]SALES"
// would give the open file BOOK and the name SALES. Without a file part the caller's file id is
// left alone, so it must hold the default beforehand. A null text gives an empty name and success.
int ChartNameParse(const char* text, int16_t* file, char* name) {
  name[0] = 0;
  if (text == nullptr) return 0;
  char open[16], close[16];
  Text(kTextFilePartOpen, open, sizeof open);
  Text(kTextFilePartClose, close, sizeof close);
  const char* cursor = text;
  // With no opening marker to compare with, the whole text is taken as the name.
  if (open[0] == 0 || StrPrefixNoCase(open, &cursor) != 0) return NameCopy(text, name);
  const char* end = cursor;
  if (close[0] == 0 || !StrFind(&end, close)) return kMsgChartFilePart;
  const size_t pathLength = size_t(end - cursor);
  // The path must have at least one character and leave room for its zero in the buffer below.
  if (pathLength >= size_t(kChartFilePartMax) || pathLength == 0) return kMsgChartFilePart;
  char path[kChartFilePartMax];
  std::memcpy(path, cursor, pathLength);
  path[pathLength] = 0;
  // The name is checked before the file is looked up, so a name that is too long is reported even
  // when the file is not open. The file id is written last, after both have passed.
  if (int r = NameCopy(end + std::strlen(close), name)) return r;
  int16_t found = -1;
  if (int r = FileOfPath(path, &found)) return r;
  *file = found;
  return 0;
}

// Moves ChartWorkFile to the file named in the text and leaves it there, also when no such chart
// is found. Delete and use rely on this, as their later steps work on that file.
int NamedChartFind(const char* text, ChartSettings** out) {
  *out = nullptr;
  char name[kChartNameMax + 1];
  int16_t file = ChartWorkFile;
  if (int r = ChartNameParse(text, &file, name)) return r;
  ChartWorkFile = file;
  *out = Lookup(name);
  return *out != nullptr ? 0 : kMsgNoSuchChart;
}

// The same search for a caller that must keep its work file, which is put back on success and
// failure alike.
int NamedChartFindIn(int16_t file, const char* text, ChartSettings** out) {
  const int16_t work = ChartWorkFile;
  ChartWorkFile = file;
  const int r = NamedChartFind(text, out);
  ChartWorkFile = work;
  return r;
}

// Reads one "*name" argument up to a comma, a semicolon or the end. Once the text is copied the
// cursor stands at that separator, even if the argument is then refused. On success the work file
// is the chart's file.
int NamedChartRefParse(const char** cursor, NameItemData** item) {
  ChartWorkIdReset();
  const char* start = *cursor;
  const char* end = start;
  while (*end != 0 && *end != ',' && *end != ';') ++end;
  char text[kChartFilePartMax + kChartNameMax + 8];
  const size_t n = size_t(end - start) < sizeof text - 1 ? size_t(end - start) : sizeof text - 1;
  std::memcpy(text, start, n);
  text[n] = 0;
  *cursor = end;
  char open[16];
  Text(kTextFilePartOpen, open, sizeof open);
  // The file part, when there is one, comes before the '*'.
  char name[kChartNameMax + 2];
  int16_t file = ChartWorkFile;
  // Without a file part the '*' must be the first character; with one it must follow the closing
  // marker directly.
  const char* star = text;
  if (open[0] != 0) {
    const char* c = text;
    if (StrPrefixNoCase(open, &c) == 0) {
      char close[16];
      Text(kTextFilePartClose, close, sizeof close);
      const char* e = c;
      if (close[0] == 0 || !StrFind(&e, close)) return kMsgChartFilePart;
      star = e + std::strlen(close);
    }
  }
  if (*star != '*') return kMsgChartNotRef;
  // The name without its '*' parsed with the file part in front.
  char plain[sizeof text];
  // Closes the gap left by the '*', so that ChartNameParse sees the file part and the name side by
  // side. For "*SALES" the head is 0 and the result is "SALES"; a file part of 8 characters with
  // its markers is copied in front unchanged.
  const size_t head = size_t(star - text);
  std::memcpy(plain, text, head);
  std::strcpy(plain + head, star + 1);
  if (int r = ChartNameParse(plain, &file, name)) return r;
  ChartWorkFile = file;
  if (Lookup(name) == nullptr) return kMsgNoSuchChart;
  // A reference is made only after the chart is known to exist, and only if the caller passes a
  // pointer that is still null; one it already has is kept.
  if (item != nullptr && *item == nullptr) {
    *item = NameRefForText(text);
    if (*item == nullptr) return msg::kOutOfMemory;
  }
  return 0;
}

int NamedChartRefOfItem(NameItemData* item, ChartSettings** out) {
  *out = nullptr;
  const char* text = item != nullptr ? NameItemText(item) : nullptr;
  if (text == nullptr) return kMsgChartNotRef;
  // A name without a file part is looked for in the file the item belongs to, not in the present
  // work file.
  int16_t file = NameItemKey(item);
  const char* star = text;
  char open[16];
  Text(kTextFilePartOpen, open, sizeof open);
  char name[kChartNameMax + 1];
  const char* c = text;
  if (open[0] != 0 && StrPrefixNoCase(open, &c) == 0) {
    char close[16];
    Text(kTextFilePartClose, close, sizeof close);
    const char* e = c;
    if (close[0] == 0 || !StrFind(&e, close)) return kMsgChartFilePart;
    star = e + std::strlen(close);
  }
  if (*star != '*') return kMsgChartNotRef;
  char plain[kChartFilePartMax + kChartNameMax + 8];
  const size_t head = size_t(star - text);
  // The head and the rest together are the whole text, so this one test covers both copies below,
  // the zero included.
  if (head + std::strlen(star) >= sizeof plain) return kMsgChartFilePart;
  std::memcpy(plain, text, head);
  std::strcpy(plain + head, star + 1);
  if (int r = ChartNameParse(plain, &file, name)) return r;
  ChartWorkFile = file;
  *out = Lookup(name);
  return *out != nullptr ? 0 : kMsgNoSuchChart;
}

// Checks only the form of the text and the file part; the chart need not exist. The answer 2 marks
// a text that is nothing but a file part naming another file. The work file moves there in any
// case.
int NamedChartCheckName(const char* text) {
  char name[kChartNameMax + 1];
  int16_t file = ChartWorkFile;
  if (int r = ChartNameParse(text, &file, name)) return r;
  // Compared before the assignment below, after which the two files would be equal.
  const bool changed = file != ChartWorkFile;
  ChartWorkFile = file;
  return name[0] == 0 && changed ? 2 : 0;
}

int NamedChartFindForUse(const char* text) {
  // An answer of 2 also ends the search here, as there is no name to look for. While a pointing
  // dialog is up, the name is accepted without the chart having to exist.
  if (int r = NamedChartCheckName(text)) return r;
  if (PointingDialogGet() != nullptr) return 0;
  ChartSettings* c = nullptr;
  return NamedChartFind(text, &c);
}

namespace {
// Gathered in one walk: which short indices are taken, how many charts have index 0, and one more
// than the highest id among those.
struct IdentityScan {
  bool used[kIndexCount];
  uint32_t zeroCount;
  uint32_t nextId;
};
int MarkIdentity(ChartSettings* c, void* arg) {
  auto* s = static_cast<IdentityScan*>(arg);
  if (c->index >= kIndexFirst) {
    s->used[c->index - kIndexFirst] = true;
  } else if (c->index == 0) {
    ++s->zeroCount;
    const uint32_t id = ChartImageWord(*c, kChartImageChartId);
    if (id + 1 > s->nextId) s->nextId = id + 1;
  }
  return 0;
}
// A span of 254 ids tested in one walk, so that looking for a gap needs no table of all 65536.
struct IdWindow {
  uint32_t start;
  bool used[kIndexCount];
};
int MarkWindow(ChartSettings* c, void* arg) {
  auto* w = static_cast<IdWindow*>(arg);
  if (c->index != 0) return 0;
  const uint32_t id = ChartImageWord(*c, kChartImageChartId);
  if (id >= w->start && id < w->start + kIndexCount) w->used[id - w->start] = true;
  return 0;
}
}  // namespace

// Finds an identity no chart of the work file has: first the lowest free short index, then index 0
// with an id. If indices 2, 3 and 5 are taken the answer is index 4 with id 0.
int NamedChartFreeIdentity(uint8_t* index, uint16_t* id) {
  IdentityScan s{};
  ForEachNamed(ChartWorkFile, MarkIdentity, &s);
  for (int i = 0; i < kIndexCount; ++i)
    if (!s.used[i]) {
      *index = uint8_t(i + kIndexFirst);
      *id = 0;
      return 0;
    }
  if (s.zeroCount >= kIndexZeroMax) return kMsgChartNoIdentity;
  *index = 0;
  // The id above the highest is tried first, as it needs no further walk: with ids 0 to 9 in use
  // it is 10. Once 65535 is in use this gives 65536, which does not fit, and the gaps are searched
  // instead.
  if (s.nextId < kIdCount) {
    *id = uint16_t(s.nextId);
    return 0;
  }
  for (uint32_t start = 0; start < kIdCount; start += kIndexCount) {
    IdWindow w{};
    w.start = start;
    ForEachNamed(ChartWorkFile, MarkWindow, &w);
    // The last span starts at 65532 and has only four ids. Without the second test the sum would
    // pass 65535 and wrap round to a low id that may be taken.
    for (uint32_t k = 0; k < uint32_t(kIndexCount) && start + k < kIdCount; ++k)
      if (!w.used[k]) {
        *id = uint16_t(start + k);
        return 0;
      }
  }
  return kMsgChartNoIdentity;
}

namespace {
struct ByIdentity {
  uint8_t index;
  uint16_t id;
  ChartSettings* found;
};
int MatchIdentity(ChartSettings* c, void* arg) {
  auto* b = static_cast<ByIdentity*>(arg);
  if (c->index != b->index) return 0;
  // The id counts only for charts with index 0; a short index already tells a chart apart from the
  // others in its file.
  if (c->index == 0 && ChartImageWord(*c, kChartImageChartId) != b->id) return 0;
  b->found = c;
  return 1;
}
}  // namespace

ChartSettings* NamedChartByIdentity(uint8_t index, uint16_t id) {
  // The default index stands for the file's own chart, which is not in the dictionary;
  // ChartOfRangeName gets that one from the file.
  if (index == kChartIndexDefault) return nullptr;
  ByIdentity b{index, id, nullptr};
  ForEachNamed(ChartWorkFile, MatchIdentity, &b);
  return b.found;
}

// Leads from a hidden range name back to the chart and slot it was made for. It is more than a
// lookup: the chart's watch on that slot is removed as well. The slot is written only when the
// chart is found.
ChartSettings* ChartOfRangeName(NameItemData* item, int* slot) {
  const char* name = item != nullptr ? NameItemText(item) : nullptr;
  uint8_t index = 0;
  uint16_t id = 0;
  int n = 0;
  if (name == nullptr || !GraphRangeNameDecode(name, &index, &n, &id)) return nullptr;
  ChartSettings* c = nullptr;
  if (index == kChartIndexDefault) {
    c = static_cast<ChartSettings*>(FileGetChartList(NameItemKey(item)));
  } else {
    // Identities are unique only within a file, so the search has to run in the item's file; the
    // work file is put back afterwards.
    const int16_t work = ChartWorkFile;
    ChartWorkFile = NameItemKey(item);
    c = NamedChartByIdentity(index, id);
    ChartWorkFile = work;
  }
  if (c == nullptr) return nullptr;
  *slot = n;
  ChartRangeWatchRemove(n, c);
  return c;
}

// Tries the base text followed by 1, 2, 3 and so on until the work file has no chart of that name.
// The buffer needs kChartNameMax + 1 bytes.
void NamedChartNewName(char* buffer) {
  char base[kChartNameMax + 1];
  Text(kTextNewChartName, base, sizeof base);
  for (uint32_t k = 1;; ++k) {
    char number[12];
    int n = 0;
    // The digits come out last first, 12 as '2' and '1', and are turned round when they are copied
    // below.
    for (uint32_t v = k; v != 0; v /= 10) number[n++] = char('0' + v % 10);
    size_t len = std::strlen(base);
    // The base gives way to the number, so the name keeps within the limit and the numbers still
    // make each attempt different.
    if (len + size_t(n) > size_t(kChartNameMax)) len = size_t(kChartNameMax - n);
    std::memcpy(buffer, base, len);
    for (int i = 0; i < n; ++i) buffer[len + size_t(i)] = number[n - 1 - i];
    buffer[len + size_t(n)] = 0;
    if (Lookup(buffer) == nullptr) return;
  }
}

// Answers an existing chart as it stands, with its settings untouched. A new one has only its
// identity and owner file filled in; the caller must give it settings.
int NamedChartGetOrCreate(const char* text, ChartSettings** out) {
  *out = nullptr;
  char name[kChartNameMax + 1];
  int16_t file = ChartWorkFile;
  if (int r = ChartNameParse(text, &file, name)) return r;
  if (name[0] == 0) return kMsgChartNotRef;
  ChartWorkFile = file;
  if ((*out = Lookup(name)) != nullptr) return 0;
  uint8_t index = 0;
  uint16_t id = 0;
  // Everything that can be refused comes before the insertion: the identity, then the Undo
  // entries. A failure up to there leaves the dictionary as it was.
  if (int r = NamedChartFreeIdentity(&index, &id)) return r;
  ChartJrnCreatedEntry e{};
  e.kind = kChartJrnCreated;
  std::memcpy(e.name, name, std::strlen(name) + 1);
  e.file = ChartWorkFile;
  if (int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, &e, sizeof e))) return r;
  if (int r = Recorded(UndoSaveCurrentFile())) return r;
  void* data = nullptr;
  NameInsert(&g_dict, name, ChartWorkFile, uint16_t(sizeof(ChartSettings)), &data);
  if (data == nullptr) return msg::kOutOfMemory;
  auto* c = static_cast<ChartSettings*>(data);
  // All pointers and counts must start at zero, because the steps that later clear or copy a
  // record take a pointer that is not null for a block it owns.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->index = index;
  c->image[kChartImageChartId] = uint8_t(id);
  c->image[kChartImageChartId + 1] = uint8_t(id >> 8);
  c->ownerFile = ChartWorkFile;
  *out = c;
  return 0;
}

// Second half of a copy: the target already holds the source's raw bytes, and each block it shares
// with the source is replaced by one of its own. Fonts are carried from the table of file f to
// that of file t, and the range names are stored again in t. RawCopy must have run first.
int ChartCopySettings(int16_t f, int16_t t, ChartSettings* target, const ChartSettings* source) {
  target->watchCount = 0;
  target->watches = nullptr;
  if (int r = ChartTextsDuplicate(target, 0, kChartTextCount)) return r;
  // The series array: the target's own, with its own legends and fonts.
  target->series = nullptr;
  // The count came with the raw copy. It is kept here and set to zero, so that the target never
  // shows a count without an array behind it.
  const uint16_t seriesCount = target->seriesCount;
  target->seriesCount = 0;
  if (source->series != nullptr && seriesCount != 0) {
    if (int r = ChartJournalSaveBytes(&target->seriesCount, sizeof target->seriesCount + sizeof target->series))
      return r;
    void* block = nullptr;
    if (int r = ChartJournalAlloc(uint16_t(seriesCount * sizeof(ChartSeriesEntry)), &block)) return r;
    auto* entries = static_cast<ChartSeriesEntry*>(block);
    std::memcpy(static_cast<void*>(entries), source->series, seriesCount * sizeof(ChartSeriesEntry));
    target->series = entries;
    target->seriesCount = seriesCount;
    // All legends are dropped before the first is copied. If memory runs out halfway, the
    // remaining entries are then null and do not point at the source's texts.
    for (uint16_t i = 0; i < seriesCount; ++i) entries[i].legend = nullptr;
    for (uint16_t i = 0; i < seriesCount; ++i) {
      if (const char* legend = source->series[i].legend) {
        const size_t n = std::strlen(legend) + 1;
        // The allocator takes a 16-bit size, so a legend that is too long must be refused before
        // the cast cuts its length.
        char* copy = n <= kBlockSizeMax ? static_cast<char*>(MemAlloc(uint16_t(n))) : nullptr;
        if (copy == nullptr) return msg::kOutOfMemory;
        std::memcpy(copy, legend, n);
        entries[i].legend = copy;
      }
      if (source->fontSlots != nullptr) {
        uint16_t font = 0;
        if (int r = FontInto(f, t, source->series[i].labelFont, &font)) return r;
        entries[i].labelFont = font;
      }
    }
  }
  target->fontSlots = nullptr;
  if (source->fontSlots != nullptr) {
    ChartFontSlots slots;
    // The fonts are gathered in a local block first; if one cannot be copied, the target is left
    // with no font slots instead of half a set.
    for (int k = 0; k < kChartFontSlotCount; ++k)
      if (int r = FontInto(f, t, source->fontSlots->font[k], &slots.font[k])) return r;
    if (int r = ChartJournalSaveBytes(&target->fontSlots, sizeof target->fontSlots)) return r;
    void* block = nullptr;
    if (int r = ChartJournalAlloc(sizeof slots, &block)) return r;
    std::memcpy(block, &slots, sizeof slots);
    target->fontSlots = static_cast<ChartFontSlots*>(block);
  }
  target->partFormats = source->partFormats;
  if (target->partFormats != nullptr) {
    if (int r = ChartJournalSaveBytes(&target->partFormats, sizeof target->partFormats)) return r;
    // The pointer still leads to the source's block, so it is moved to a local and the field is
    // emptied before the copy is made. A failed allocation then leaves null in the target.
    void* block = target->partFormats;
    target->partFormats = nullptr;
    if (int r = CopyBlock(&block, sizeof(ChartPartFormats))) return r;
    target->partFormats = static_cast<ChartPartFormats*>(block);
  }
  const uint16_t values = target->partValueCount, points = target->pointFormatCount;
  target->partValueCount = 0;
  target->partValues = nullptr;
  target->pointFormatCount = 0;
  target->pointFormats = nullptr;
  if (source->partValues != nullptr && values != 0) {
    if (int r = ChartJournalSaveBytes(&target->partValueCount, sizeof target->partValueCount + sizeof target->partValues))
      return r;
    // CopyBlock overwrites the pointer it is given, so it gets a local one and the source record
    // stays as it is.
    void* block = source->partValues;
    if (int r = CopyBlock(&block, uint16_t(values * sizeof(ChartPartValue)))) return r;
    target->partValues = static_cast<ChartPartValue*>(block);
    target->partValueCount = values;
  }
  if (source->pointFormats != nullptr && points != 0) {
    if (int r = ChartJournalSaveBytes(&target->pointFormatCount,
                                      sizeof target->pointFormatCount + sizeof target->pointFormats))
      return r;
    void* block = source->pointFormats;
    if (int r = CopyBlock(&block, uint16_t(points * sizeof(ChartPointFormat)))) return r;
    target->pointFormats = static_cast<ChartPointFormat*>(block);
    target->pointFormatCount = points;
  }
  // A range is tied to its chart by a hidden name built from the chart's identity. The source's
  // names therefore do not serve the target: each range found is stored under the target's own
  // name, then watched for it.
  for (int n = 0; n < kGraphParamCount; ++n) {
    NameItemData* item = GraphNameLookup(n, f, source);
    char name[kGraphNameMax];
    std::strncpy(name, GraphRangeNameMake(n, target), sizeof name - 1);
    name[sizeof name - 1] = 0;
    if (item == nullptr) continue;
    if (int r = RangeArgumentStore(item, name, t)) return r;
    if (int r = ChartRangeWatchAdd(n, target)) return r;
  }
  return 0;
}

// Ties a hidden name to a range argument, or undefines the name when the argument is null. A plain
// range, or a range item of the same file, is stored as a range of its own; other items are stored
// as an alias to the item.
int RangeArgumentStore(const void* value, const char* hiddenName, int16_t file) {
  NameItemData* existing = nullptr;
  if (value == nullptr) {
    if (RangeNameFind(hiddenName, file, &existing)) return NameItemUndefine(existing);
    return 0;
  }
  // Both a range and a name item carry their kind in the first byte, which is what allows the
  // argument to come without a type.
  const uint8_t kind = *static_cast<const uint8_t*>(value) & kRefKindMask;
  NameItemData* out = nullptr;
  if (kind == kRefDesc || kind == kRefCallerRange) {
    const auto* range = static_cast<const RangeDesc*>(value);
    if (kind == kRefDesc) return RangeRefMake(&out, range, file, hiddenName);
  }
  auto* item = static_cast<NameItemData*>(const_cast<void*>(value));
  if (kind == kRefCallerRange || kind == kRefAlias) {
    // An alias is followed to what it stands for first.
    if (kind == kRefAlias && item->record != nullptr && item->record->target != nullptr)
      item = static_cast<NameItemData*>(item->record->target);
  }
  const uint8_t itemKind = item->kind & kRefKindMask;
  // An item of another file does not pass this test, so it ends as an alias below and not as a
  // copy of its corners.
  if ((itemKind == kRefRangeName || itemKind == kRefRange) && NameItemKey(item) == file && item->record != nullptr) {
    RangeDesc box;
    MakeRangeDesc(&box, item->record->start, item->record->end);
    return RangeRefMake(&out, &box, file, hiddenName);
  }
  return RangeRefAlias(file, &out, item, hiddenName);
}

// Removes one chart of ChartWorkFile, so the work file must be the chart's own. The pointer must
// not be used as a chart after this succeeds.
int NamedChartRemove(ChartSettings* c) {
  if (Sealed(ChartWorkFile)) return kMsgChartFileSealed;
  FileSetChanged(ChartWorkFile, 1);
  // The dictionary's undo of the removal frees the item, so the record is
  // kept whole, by name, for Undo to make the chart again.
  const ChartSettings before = *c;
  char name[kChartNameField + 1] = {};
  // The name is part of the item and must be read before the item goes.
  if (const char* n = NameItemText(c)) std::snprintf(name, sizeof name, "%s", n);
  const int16_t file = ChartWorkFile;
  if (int r = ChartRecordClear(c, file)) return r;
  // The current chart may be the one being removed; leaving the pointer would have the next
  // setting change write into a removed item.
  if (CurrentChartRecord == c) CurrentChartRecord = nullptr;
  if (int r = Recorded(NameItemRemove(g_dict, c))) return r;
  return ChartJournalNamedRemoved(&before, c, name, file);
}

// The hook is asked first and may take over the whole operation. The chart objects are told while
// the chart still exists, and the event afterwards gets the result and gives the final answer.
int NamedChartDelete(const char* text) {
  bool done = false;
  if (int r = Before(kEventNamedChartDelete, text, &done)) return r;
  if (done) return 0;
  ChartObjectsBeforeDelete(text);
  ChartSettings* c = nullptr;
  int r = NamedChartFind(text, &c);
  if (r == 0) r = NamedChartRemove(c);
  // While a pointing dialog is up, deleting a chart that does not exist counts as done.
  if (r == 0 && c != nullptr) r = DictFreeWhenEmpty();
  else if (r == kMsgNoSuchChart && PointingDialogGet() != nullptr) r = 0;
  return RaiseEventAfter(kEventNamedChartDelete, r, text);
}

namespace {
int RemoveOne(ChartSettings* c, void*) { return NamedChartRemove(c); }
}  // namespace

int NamedChartsDeleteAll() {
  bool done = false;
  if (int r = Before(kEventNamedChartsDeleteAll, nullptr, &done)) return r;
  if (done) return 0;
  ChartObjectsBeforeDeleteAll();
  UndoJournalHead();
  int r = 0;
  // Removing items while the dictionary walks them is not safe: collect first.
  for (;;) {
    // Each round starts a new walk, stops at its first chart and removes that one after the walk
    // has ended. A failed removal must leave the loop, since the same chart would come first
    // again.
    ChartSettings* first = nullptr;
    ForEachNamed(ChartWorkFile, [](ChartSettings* c, void* arg) {
      *static_cast<ChartSettings**>(arg) = c;
      return 1;
    }, &first);
    if (first == nullptr) break;
    if ((r = RemoveOne(first, nullptr)) != 0) break;
  }
  if (r == 0) r = DictFreeWhenEmpty();
  return RaiseEventAfter(kEventNamedChartsDeleteAll, r, nullptr);
}

// The dictionary has no renaming step, so a new item is made under the new name, the record is
// moved into it and the old item is removed. Renaming a chart to the name it already has is
// refused as taken.
int NamedChartRename(const char* former, const char* now) {
  ChartSettings* c = nullptr;
  if (int r = NamedChartFind(former, &c)) return r;
  char name[kChartNameMax + 1];
  int16_t file = ChartWorkFile;
  if (int r = ChartNameParse(now, &file, name)) return r;
  if (name[0] == 0) return kMsgChartNotRef;
  if (Lookup(name) != nullptr) return kMsgChartNameTaken;
  ChartJrnRenameEntry e{};
  e.kind = kChartJrnRename;
  std::strncpy(e.former, NameItemText(c), kChartRenameField - 1);
  std::strncpy(e.now, name, kChartRenameField - 1);
  if (int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, &e, sizeof e))) return r;
  void* data = nullptr;
  NameInsert(&g_dict, name, ChartWorkFile, uint16_t(sizeof(ChartSettings)), &data);
  if (data == nullptr) return msg::kOutOfMemory;
  // The blocks the record owns and its identity move along with the bytes. The hidden range names
  // are built from the identity, so they still lead to this chart.
  std::memcpy(data, c, sizeof(ChartSettings));
  if (CurrentChartRecord == c) CurrentChartRecord = static_cast<ChartSettings*>(data);
  // The record moved: its watches now live in the new item.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  return Recorded(NameItemRemove(g_dict, c));
}

// Copies a named chart over the current one, which keeps its own identity. Later changes therefore
// do not reach the named chart until it is saved again.
int NamedChartUse(const char* text) {
  bool done = false;
  if (int r = Before(kEventNamedChartUse, text, &done)) return r;
  if (done) return 0;
  ChartObjectsBeforeUse();
  ChartSettings* current = CurrentChartRecord;
  const int16_t file = CurrentFile();
  if (current != nullptr && current != FileGetChartList(file) && DrawSelectionKind(CurrentSheet()) == 1)
    DrawObjectsDeselect();
  ChartSettings* named = nullptr;
  int r = NamedChartFind(text, &named);
  if (r == 0 && current == nullptr) r = kMsgNoSuchChart;
  if (r == 0) {
    ChartPending& p = ChartPendingRegisters();
    const uint16_t item = p.item;
    // The reset takes its extent from the pending choice, so the choice is lent to it and then put
    // back. It runs before the copy so that the old blocks are given up while the record still
    // points to them.
    p.item = kChartResetAll;
    r = ChartResetCommand();
    p.item = item;
  }
  // The bytes are recorded after the reset and before the raw copy; the steps of ChartCopySettings
  // then record the fields they change.
  if (r == 0) r = ChartJournalSaveBytes(current, sizeof *current);
  if (r == 0) {
    RawCopy(current, named, file);
    // NamedChartFind has left the named chart's file in ChartWorkFile, which makes it the source
    // file here.
    r = ChartCopySettings(ChartWorkFile, file, current, named);
    GraphRefreshRequest();
  }
  return RaiseEventAfter(kEventNamedChartUse, r, text);
}

int NamedChartSave(const char* text) {
  bool done = false;
  if (int r = Before(kEventNamedChartSave, text, &done)) return r;
  if (done) return 0;
  ChartObjectsBeforeSave(text);
  int r = 0;
  char name[kChartNameMax + 1];
  int16_t file = ChartWorkFile;
  ChartSettings* current = CurrentChartRecord;
  r = ChartNameParse(text, &file, name);
  if (r == 0 && name[0] == 0) r = kMsgChartNotRef;
  if (r == 0) {
    ChartWorkFile = file;
    if (Sealed(file)) r = kMsgChartFileSealed;
  }
  // Saving a chart onto itself is passed over with success: clearing the target would otherwise
  // wipe the very settings about to be copied.
  if (r == 0 && current != nullptr && Lookup(name) != current) {
    FileSetChanged(ChartWorkFile, 1);
    ChartSettings* target = nullptr;
    r = NamedChartGetOrCreate(name, &target);
    // An existing chart of that name is overwritten, so its old blocks and ranges are given up
    // first. The raw copy would lose the pointers to them.
    if (r == 0) r = ChartRecordClear(target, ChartWorkFile);
    if (r == 0) r = ChartJournalSaveBytes(target, sizeof *target);
    if (r == 0) {
      RawCopy(target, current, ChartWorkFile);
      target->image[kSettingAutoRanges] = 0;
      r = ChartCopySettings(CurrentFile(), ChartWorkFile, target, current);
    }
  }
  return RaiseEventAfter(kEventNamedChartSave, r, text);
}

int FileChartsDiscard(int16_t file) {
  auto* c = static_cast<ChartSettings*>(FileGetChartList(file));
  if (c != nullptr && c == CurrentChartRecord) {
    ChartOutputRequest();
    CurrentChartRecord = nullptr;
  }
  // This is a reference to the switch itself. With the switch at 0 the charts of a sealed file can
  // be removed too; each path after this point runs on to the end, where the old value is put
  // back.
  uint16_t& seal = ChartSealCheck();
  const uint16_t kept = seal;
  seal = 0;
  int r = 0;
  if (c != nullptr) r = ChartWatchesRemoveAll(c);
  const int16_t work = ChartWorkFile;
  ChartWorkFile = file;
  if (r == 0 && g_dict != nullptr) {
    r = NamedChartsDeleteAll();
    // A hook that claimed the deletion leaves the charts: they go anyway, as
    // their file does.
    if (r == 0 && NamedChartsCount(file) != 0) {
      ChartSettings* first = nullptr;
      while (r == 0) {
        first = nullptr;
        ForEachNamed(file, [](ChartSettings* x, void* arg) {
          *static_cast<ChartSettings**>(arg) = x;
          return 1;
        }, &first);
        // The loop ends when the walk finds no chart. An error from the removal ends it as well
        // and is answered to the caller.
        if (first == nullptr) break;
        r = NamedChartRemove(first);
      }
      if (r == 0) r = DictFreeWhenEmpty();
    }
  }
  ChartWorkFile = work == file ? ChartWorkFile : work;
  // The record is cleared while it is still the file's, so that Undo finds
  // it attached again before it puts its bytes back.
  if (r == 0 && c != nullptr) {
    r = ChartRecordClear(c, file);
    if (r == 0) r = ChartJournalDetached(file, c);
    if (r == 0) {
      FileSetChartList(file, nullptr);
      // A zero answer means Undo has taken charge of freeing the block, as it may still have to
      // attach it again. On any other answer nobody holds it, and it is freed at once.
      if (UndoDeferFree(c, uint16_t(sizeof *c)) != 0) MemFree(c, uint16_t(sizeof *c));
    }
  }
  seal = kept;
  return r;
}

// Makes a new chart and leaves the current chart as it was. An empty text takes the next free
// name, while a given name must not be in use. The new chart stays in the dictionary even if a
// later step here fails.
int NamedChartCreateForObject(const char* text, int setType, uint16_t typeAndVariant) {
  ChartSettings* const kept = CurrentChartRecord;
  char name[kChartNameMax + 1];
  if (text != nullptr && text[0] != 0) {
    ChartWorkIdReset();
    ChartSettings* existing = nullptr;
    const int found = NamedChartFind(text, &existing);
    if (found == 0) return kMsgChartNameTaken;
    // Not finding the chart is the wanted answer; anything else, such as a bad file part, is a
    // real error.
    if (found != kMsgNoSuchChart) return found;
    int16_t file = ChartWorkFile;
    if (int r = ChartNameParse(text, &file, name)) return r;
  } else {
    NamedChartNewName(name);
  }
  ChartSettings* c = nullptr;
  if (int r = NamedChartGetOrCreate(name, &c)) return r;
  // The steps below work on the current chart, so the new one takes that place until the end.
  CurrentChartRecord = c;
  GraphRecordReset(c);
  c->image[kSettingOptions] |= kNewChartOptions;
  c->ownerFile = ChartWorkFile;
  int r = ChartDefaultsApply();
  // The low byte is the type and the high byte the variant: 0x0302 sets type 2, variant 3.
  if (r == 0 && setType) r = ChartTypeVariantSet(typeAndVariant & 0xFF, typeAndVariant >> 8);
  if (r == 0) {
    // The chart is made from the first range of the selection, or the cell
    // pointer's cell; the assignment keeps it as the chart's source range.
    RangeDesc range;
    uint16_t cursor = 0;
    if (!SelectionRangeNext(1, &cursor, &range)) MakeRangeDesc(&range, CellPointerAddress(), CellPointerAddress());
    ChartCommandRangeSet(&range);
    r = GroupRangeAssign(0, 0, 2);
  }
  CurrentChartRecord = kept;
  return r;
}

int NamedChartsCount(int16_t file) {
  int n = 0;
  ForEachNamed(file, [](ChartSettings*, void* arg) {
    // The callback answers 0 each time, because 1 would stop the walk at the first chart.
    ++*static_cast<int*>(arg);
    return 0;
  }, &n);
  return n;
}

namespace {
// The walk's own answer does not tell which error stopped it, so the code is kept here beside the
// next row's offset.
struct ListRows {
  CellAddr start;
  unsigned row;
  int result;
};
// The type byte comes from the file as it was stored: a code that names no
// type shows no name rather than whatever message follows the names.
void TypeName(const ChartSettings* c, char* out, int size) {
  out[0] = 0;
  const uint8_t type = c->image[kChartImageType];
  if (type < kChartTypeNames) MessageText(kMsgChartTypeFirst + type, out, size);
}

int ListOne(ChartSettings* c, void* arg) {
  auto* rows = static_cast<ListRows*>(arg);
  const unsigned col = CellAddrColumn(rows->start), sheet = CellAddrSheet(rows->start);
  const unsigned row = CellAddrRow(rows->start) + rows->row;
  // Each chart takes three columns: name, type and title. The test comes before the row is
  // written, so no row is cut short at the sheet's edge; rows already written stay.
  if (row >= unsigned(kRowCount) || col + 2 >= unsigned(kColumnCount)) {
    rows->result = kMsgChartNotRef;
    return 1;
  }
  char type[64];
  TypeName(c, type, sizeof type);
  char title[kFormatBufferMax] = {};
  // The title is the chart's own text 12, else what is shown in the first cell of the title range.
  if (const char* t = ChartTextGet(c, 12)) {
    std::strncpy(title, t, sizeof title - 1);
  } else if (NameItemData* item = GraphNameLookup(kGraphSlotTitle, CurrentFile(), c)) {
    if (item->record != nullptr) CellShownText(item->record->start, title, kFormatBufferMax - 1);
  }
  const char* cells[3] = {NameItemText(c), type, title};
  for (unsigned k = 0; k < 3; ++k) {
    const CellAddr a = MakeCellAddr(col + k, sheet, row);
    // An empty entry erases its cell, so that nothing from an earlier, different list shows
    // through.
    const int r = cells[k] != nullptr && cells[k][0] != 0 ? CellPutLabel(a, cells[k], '\'') : CellErase(a);
    if (r != 0) {
      rows->result = r;
      return 1;
    }
  }
  ++rows->row;
  return 0;
}
}  // namespace

// Only the first cell of the argument counts; the list runs down from there as far as the charts
// of the current file need, past the end of the given range if necessary. An alias is refused.
int NamedChartList(const void* rangeArgument) {
  if (rangeArgument == nullptr) return kMsgChartNotRef;
  const uint8_t kind = *static_cast<const uint8_t*>(rangeArgument) & kRefKindMask;
  CellAddr start = 0;
  if (kind == kRefDesc) {
    start = static_cast<const RangeDesc*>(rangeArgument)->start;
  } else {
    const auto* item = static_cast<const NameItemData*>(rangeArgument);
    const uint8_t k = item->kind & kRefKindMask;
    if ((k != kRefRangeName && k != kRefRange) || item->record == nullptr) return kMsgListNotPlainRange;
    start = item->record->start;
  }
  ListRows rows{start, 0, 0};
  ForEachNamed(CurrentFile(), ListOne, &rows);
  return rows.result;
}

int NamedChartNameWithType(const ChartSettings* c, char* buffer, int size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  const char* name = NameItemText(c);
  if (name != nullptr) std::strncpy(buffer, name, size_t(size - 1));
  buffer[size - 1] = 0;
  const size_t len = std::strlen(buffer);
  // The type is added only if there is room for at least one character before the zero. With
  // "SALES" in a buffer of 6 the length is 5 and nothing is added; the answer is then 6, as it
  // includes the zero.
  if (len + 1 < size_t(size)) {
    TypeName(c, buffer + len, int(size_t(size) - len));
  }
  return int(std::strlen(buffer)) + 1;
}

namespace {
// The place in the list under construction, kept outside because the dictionary's callback has no
// argument for it.
ChainIter g_namesAt;
int NameListed(void* data) {
  const char* name = NameItemText(data);
  if (name == nullptr) return 0;
  auto* item = static_cast<char*>(ChainAppend(&g_namesAt));
  if (item == nullptr) return msg::kOutOfMemory;
  // Items have a fixed size. Clearing one first and copying at most one byte less than its size
  // leaves the name ended by a zero, even when it is cut.
  std::memset(item, 0, kChartNameListItem);
  std::memcpy(item, name, std::min<size_t>(std::strlen(name), kChartNameListItem - 1));
  return 0;
}
}  // namespace

// Adds to the end of the list and keeps what is already in it, so a caller wanting only these
// names must pass an empty list.
int NamedChartNames(ChainList* list, int allFiles) {
  if (list == nullptr || g_dict == nullptr) return 0;
  ChainIterInit(kSlotScratch0, &g_namesAt, list);
  ChainToEnd(&g_namesAt);
  if (allFiles) return NameEnumerateAll(g_dict, [](void* data, int16_t) { return NameListed(data); });
  const int r = NameEnumerate(g_dict, ChartWorkFile, NameListed);
  return r == 1 ? 0 : r;
}

// The chart layer's own walk and names (chartset.h).
int NamedChartsWalk(int16_t file, int (*fn)(const ChartSettings* c)) {
  if (g_dict == nullptr) return 0;
  static int (*s_fn)(const ChartSettings*) = nullptr;
  auto* const outer = s_fn;
  s_fn = fn;
  const int r = NameEnumerate(g_dict, file, [](void* data) {
    const int a = s_fn(static_cast<const ChartSettings*>(data));
    // A stop answer of 1 would come back from the dictionary as 0, so it travels as 2 and is
    // turned back into 1 below. The caller can then tell a stopped walk from a full one.
    return a == 1 ? 2 : a;
  });
  s_fn = outer;
  return r == 2 ? 1 : r;
}

const char* NamedChartName(const ChartSettings* c) {
  // The file's own chart carries the default index and is no dictionary item, so it has no name to
  // read.
  if (c == nullptr || c->index == kChartIndexDefault || g_dict == nullptr) return nullptr;
  return NameItemText(c);
}

// Writes a reference the way a user would type it. Answers 0 on success and 1 on failure; the
// buffer is ended by a zero in both cases as long as it has any size.
int ChartSlotReferenceText(const NameItemData* item, char* out, int size) {
  if (size <= 0) return 1;
  out[0] = 0;
  if (item == nullptr) return 1;
  char* cursor = out;
  const char* limit = out + size - 1;
  int r = 0;
  const uint8_t kind = item->kind & kRefKindMask;
  const auto* target = kind == kRefAlias && item->record != nullptr
                           ? static_cast<const NameItemData*>(item->record->target)
                           : nullptr;
  // A reference through a name shows the name.
  const char* name = target != nullptr ? NameItemText(target) : nullptr;
  // A hidden name means nothing to the user, so such a reference goes on to be shown by its
  // address.
  if (name != nullptr && static_cast<uint8_t>(name[0]) != kHiddenNameByte) {
    std::strncpy(out, name, size_t(size - 1));
    out[size - 1] = 0;
    return 0;
  }
  // A range shows its corners relative to the cell pointer.
  constexpr uint8_t kAllRelative = 0x3F;
  if ((kind == kRefRangeName || kind == kRefRange) && item->record != nullptr)
    r = RangeAddrsToText(kAllRelative, item->record->start, item->record->end, CellPointerAddress(), 0, &cursor,
                         limit, 0);
  else
    r = RefOperandToText(target != nullptr ? target : item, CellPointerAddress(), &cursor, limit, 0);
  // The limit is the last byte of the buffer, kept for the zero, so a cursor that has run past it
  // is brought back before the zero is written.
  if (cursor > limit) cursor = const_cast<char*>(limit);
  *cursor = 0;
  return r != 0 ? 1 : 0;
}

// Registers the host services of this module and, through the three calls at the end, those of the
// graph commands, the chart lists and the named print settings, so one call is enough for all
// four.
void ChartNamedRegister() {
  static const HostServiceRow services[] = {
      {kHsNamedChartsDeleteAll, HostService<&NamedChartsDeleteAll>},
      {kHsNamedChartList, HostService<&NamedChartList>},
      {kHsNamedChartCheckName, HostService<&NamedChartCheckName>},
      {kHsNamedChartUse, HostService<&NamedChartUse>},
      {kHsNamedChartSave, HostService<&NamedChartSave>},
      {kHsNamedChartDelete, HostService<&NamedChartDelete>},
      {kHsNamedChartFindForUse, HostService<&NamedChartFindForUse>},
  };
  HostServicesRegister(services);
  ChartGraphRegister();
  ChartListSourcesRegister();
  PrintNamedRegister();
}
