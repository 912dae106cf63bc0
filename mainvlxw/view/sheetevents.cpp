// The file and sheet event listener of the display layer: the file layer
// (open, new, erase on disk, close), the workspace reset and the sheet
// commands tell it about files and sheets, and it keeps the per-sheet
// display records and the format layer's data in step.
#include <win/dos.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "attrstore.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "dispprint.h"
#include "fmtedit.h"
#include "fmtside.h"
#include "fonttable.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pathobj.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

char g_formatFile[kFileNameBytes + 1] = "";
// Display-layer state bits set while a file's sheets get their records.
constexpr uint8_t kStateLoading = 0x01, kStateReading = 0x02, kStateNoPaint = 0x08;
uint8_t g_state = 0;
// The current file when the file layer began to read one, and the run of
// sheets a file read in its place replaces.
int16_t g_readFile = -1;
int g_replacedFirst = -1, g_replacedCount = -1;
bool g_reformatOnPaint = false;
// The erase the format layer agreed to in the before phase.
char g_erasing[kFileNameBytes + 1] = "";

bool sameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(uint8_t(*a)) != std::toupper(uint8_t(*b))) return false;
  return *a == *b;
}

// Where the extension of the file-name part starts (the '.'), or the end.
size_t extensionAt(const char* path) {
  size_t n = std::strlen(path), nameStart = 0;
  for (size_t i = 0; i < n; ++i)
    if (path[i] == '/' || path[i] == '\\' || path[i] == ':') nameStart = i + 1;
  for (size_t i = n; i > nameStart; --i)
    if (path[i - 1] == '.') return i - 1;
  return n;
}

// The path with its extension replaced; empty when it would not fit.
void withExtension(const char* path, const char* ext, char* out, int size) {
  size_t base = extensionAt(path);
  if (base + std::strlen(ext) + 1 > size_t(size)) {
    out[0] = 0;
    return;
  }
  std::memcpy(out, path, base);
  std::strcpy(out + base, ext);
}

void eraseSideFile(const char* path, const char* ext) {
  char side[kFileNameBytes + 8];
  withExtension(path, ext, side, int(sizeof side));
  if (side[0]) DosDeleteFile(side);
}

// Event 24: a worksheet file erased on disk.
int eraseHandler(int phase, const char* path, uint32_t kind) {
  if (!path || !path[0]) return 0;
  if (phase == 0) {
    g_erasing[0] = 0;
    if (FormatEraseCheck(path)) return kMsgFormatFileRefused;
    if (std::strlen(path) <= kFileNameBytes) std::strcpy(g_erasing, path);
    return 0;
  }
  // Only the side files of the file the format layer matched go, and only
  // under that file's own base name.
  bool matched = g_erasing[0] && sameNoCase(g_erasing, path);
  g_erasing[0] = 0;
  if (!matched || kind != 0) return 0;
  const char* ext = path + extensionAt(path);
  if (sameNoCase(ext, ".VW3")) {
    eraseSideFile(path, ".FM3");
  } else if (sameNoCase(ext, ".VW1") || sameNoCase(ext, ".VWS")) {
    eraseSideFile(path, ".FMT");
    eraseSideFile(path, ".ALL");
  }
  return 0;
}

// The format set of each open file; the file record's own format field
// holds its style table. The sets and their font tables live outside the
// program's pools, so a file still open when the pools are torn down keeps
// them reachable to the end instead of losing them with the pool.
std::vector<std::pair<int16_t, FormatSet*>>& g_sets = *new std::vector<std::pair<int16_t, FormatSet*>>;
// What the files still open at the end had: their font tables and sets go
// with the program (the window system, and the fonts made in it, went
// before).
struct SetsAtEnd {
  ~SetsAtEnd() {
    for (auto& e : g_sets) {
      if (CurrentFormatSet == e.second) CurrentFormatSet = nullptr;
      FontTableMemoryRelease(e.second);
      std::free(e.second);
    }
    g_sets.clear();
  }
} g_setsAtEnd;

FormatSet* setOf(int16_t id) {
  for (auto& e : g_sets)
    if (e.first == id) return e.second;
  return nullptr;
}

// A file that comes in gets its format set, which becomes current.
void formatSetFor(int16_t id) {
  if (FormatSet* set = setOf(id)) {
    if (CurrentFormatSet != set) {
      FmtJournalCurrentSet();
      CurrentFormatSet = set;
      FontCacheReset();
    }
    FileFontsTake(id, set);
    return;
  }
  auto* set = static_cast<FormatSet*>(std::calloc(1, sizeof(FormatSet)));
  if (!set) return;
  FormatSetInit(set);
  FormatSetStart(set);
  if (CurrentFormatSet != set) {
    std::free(set);
    return;
  }
  // The file's eight fonts: a cell's font number means nothing without them
  // and every styled text would show in the stock font.
  // Without memory for them the set stays without fonts (the stock font).
  if (!set->fontTable) FontTableCreate(set);
  g_sets.emplace_back(id, set);
  // The fonts the file's records brought waited for the set.
  FileFontsTake(id, set);
}

// The file's set is ended and freed; the working sheet's file's set, if
// any, is current after it.
void formatSetClose(int16_t id) {
  FormatSet* set = setOf(id);
  if (!set) return;
  FormatSet* keep = CurrentFormatSet == set ? nullptr : CurrentFormatSet;
  CurrentFormatSet = set;
  BlockChainFree();
  FormatSetEnd();
  std::erase_if(g_sets, [id](const auto& e) { return e.first == id; });
  std::free(set);
  if (!keep) {
    const int16_t working = FileBySheet(WorkSheetNumber());
    if (working != id) keep = setOf(working);
  }
  CurrentFormatSet = keep;
  FontCacheReset();
}

}  // namespace

void FormatSetsEndAll() {
  while (!g_sets.empty()) formatSetClose(g_sets.back().first);
}

namespace {

int fileOf(const char* path) {
  int id = -1;
  if (path && path[0] && PathFileLookup(path, &id) == 0) return id;
  return CurrentFile();
}

// A run of sheets came into the sheet order: the display table makes room
// and the format data of every later sheet follows.
void sheetsCameIn(int first, int count) {
  SheetDisplayRunInsert(first, count);
  RangeDesc run{};
  run.type = kRangeDescType;
  run.start = MakeCellAddr(0, unsigned(first), 0);
  run.end = MakeCellAddr(0, unsigned(std::min(first + count, kDisplaySheets) - 1), 0);
  FmtEditRangeKeep(&run);
  FmtStructuralEdit(kFmtEditSheets, 0);
  FmtEditRangeKeep(nullptr);
}

// Events 25-29: a file's sheets get their records.
int fileSheetsEvent(uint16_t event, const char* path, uint32_t kind) {
  bool fresh = event == kViewEventNewAfter || event == kViewEventNewBefore;
  if (!path) path = "";
  FormatFileNameFor(path, uint16_t(kind), fresh, g_formatFile, int(sizeof g_formatFile));
  int id = fileOf(path);
  if (!FileIdExists(int16_t(id))) return 0;
  int first = FileFirstSheet(int16_t(id)), count = FileSheetCount(int16_t(id));
  if (first < 0 || count <= 0) return 0;
  // A file opened or created is a new record: a set left under its id by
  // an earlier file does not carry over.
  if (event != kViewEventReadInPlace) formatSetClose(int16_t(id));
  // The file's run came into the sheet order: the sheets after it moved,
  // and the other files' formats and objects with them (before the new
  // file's set is in force, which has nothing to follow yet).
  if (event != kViewEventReadInPlace) {
    sheetsCameIn(first, count);
  } else if (g_replacedFirst == first && g_replacedCount > 0) {
    // The file read in place of the current one: the replaced run goes
    // with its objects and format ranges, and the new run comes in, so that
    // the later files' sheets and objects follow when the counts differ.
    FmtSheetsDelete(first, g_replacedCount, 1);
    sheetsCameIn(first, count);
  } else {
    SheetDisplayBlocksDrop(first, count);
  }
  g_replacedFirst = g_replacedCount = -1;
  formatSetFor(int16_t(id));
  uint8_t saved = g_state;
  g_state |= kStateLoading | kStateNoPaint;
  int r;
  if (fresh) {
    r = SheetDisplayBlocksCreate(first, count, nullptr);
    FormatSetRangesClear();
  } else {
    r = SheetDisplayBlocksCreate(first, count, CurrentFormatSet);
    if (r == 0) r = FormatSideFileLoad(first, count);
  }
  g_state = saved;
  if (event == kViewEventNewBefore || event == kViewEventOpenBefore) g_reformatOnPaint = true;
  return r;
}

int startUpEvent() {
  int result = 0;
  for (OpenFileRec* f = OpenFileList; f; f = f->next) {
    int16_t id = f->id;
    char name[kFileNameBytes + 1] = "";
    FileNameRead(id, name, 0);
    std::strcpy(g_formatFile, name);
    int first = FileFirstSheet(id), count = FileSheetCount(id);
    if (first < 0 || count <= 0) continue;
    formatSetFor(id);
    uint8_t saved = g_state;
    g_state |= kStateLoading | kStateNoPaint;
    int r = SheetDisplayBlocksCreateFor(first, count, name[0] ? CurrentFormatSet : nullptr, true);
    if (r == 0 && name[0]) r = FormatSideFileLoad(first, count);
    g_state = saved;
    if (r && !result) result = r;
  }
  return result;
}

struct Run {
  int first, count;
  bool after;
};
Run runOf(uint32_t word) { return Run{int(word & 0xFF), int((word >> 8) & 0x1FF), (word & 0x20000u) != 0}; }

int sheetsInserted(Run a) {
  if (a.count <= 0) return 0;
  sheetsCameIn(a.first, a.count);
  int working = WorkSheetNumber();
  int at = a.after ? a.first - 1 : a.first + a.count;
  WorkSheetSelect(std::max(at, 0));
  int r = SheetDisplayBlocksCreate(a.first, a.count, CurrentFormatSet);
  for (int s = a.first; s < a.first + a.count && s < kDisplaySheets; ++s) {
    WorkSheetSelect(s);
    StyleDefaultsApply(0);
  }
  WorkSheetSelect(working);
  SheetDisplayRec* n = SheetDisplayRecord(at);
  if (n && (n->objects || n->groups)) FormatSheetsCopy(at, a.first, a.count);
  return r;
}

void resetAll() {
  FmtStateReset();
  SheetDisplayBlocksDropAll();
}

int fileClosed(int16_t id) {
  if (!FileIdExists(id)) return 0;
  int first = FileFirstSheet(id), count = FileSheetCount(id);
  if (first < 0 || count <= 0) {
    formatSetClose(id);
    return 0;
  }
  bool only = first == 0 && !FileIdExists(FileBySheet(first + count));
  if (only) {
    // The only file: everything goes, as for a workspace reset.
    resetAll();
    formatSetClose(id);
    return 0;
  }
  // The file's set goes first: nothing of it is adjusted, and so nothing
  // is journaled into a set that no longer exists.
  formatSetClose(id);
  FmtSheetsDelete(first, count, 0);
  return 0;
}

int eventHandling(uint16_t event, const PathObj* path, uint32_t argument) {
  const char* text = path ? path->text : nullptr;
  switch (event) {
    case kViewEventStartUp:
      return startUpEvent();
    case kViewEventReadInPlace:
    case kViewEventNewAfter:
    case kViewEventNewBefore:
    case kViewEventOpenAfter:
    case kViewEventOpenBefore:
      return fileSheetsEvent(event, text, argument);
    case kViewEventSheetsDeleted: {
      Run a = runOf(argument);
      FmtSheetsDelete(a.first, a.count, 0);
      return 0;
    }
    case kViewEventClose:
      return fileClosed(int16_t(argument));
    case kViewEventReset:
      resetAll();
      // The files left start afresh.
      FormatSetsEndAll();
      return startUpEvent();
    case kViewEventSheetsInserted:
      return sheetsInserted(runOf(argument));
    default:
      return 0;
  }
}

}  // namespace

const char* DisplayFormatFileName() { return g_formatFile; }
FormatSet* FileFormatSet(int16_t id) { return setOf(id); }

void FontsResetAllFiles() {
  OpenFileRec* const selected = SelectedFileRec;
  FormatSet* const keep = CurrentFormatSet;
  for (OpenFileRec* r = OpenFileList; r; r = r->next) {
    FileSelect(r->id);
    FormatSet* set = setOf(r->id);
    if (!set) continue;
    // The set's fonts are made again from its records at their next use:
    // after an import or an undo the records may no longer be the ones the
    // made fonts came from.
    CurrentFormatSet = set;
    FontCacheReset();
  }
  SelectedFileRec = selected;
  CurrentFormatSet = keep;
  FontCacheReset();
}
int DisplayReformatPending() { return g_reformatOnPaint ? 1 : 0; }
int DisplayLoadingState() { return g_state; }

void FormatFileNameFor(const char* path, uint16_t kind, bool keepName, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!path) return;
  if (std::strlen(path) + 1 > size_t(size)) return;
  std::strcpy(out, path);
  if (keepName || kind == kFileKindWorksheet || kind == kFileKindWorksheetB || !path[0]) return;
  const char* ext = path + extensionAt(path);
  if (sameNoCase(ext, ".VW1") || sameNoCase(ext, ".VR1")) return;
  withExtension(path, ".VW3", out, size);
}

int DisplayRequestRun(const DisplayRequest* request) {
  if (!request) return 0;
  switch (request->kind) {
    case 1:
      return FormatSideFileLoad(request->first, request->count);
    case 3: {
      int first, last;
      FileSheetRange(&first, &last);
      return FormatNamedRead(first, last - first + 1);
    }
    case 4:
      return eventHandling(request->event, request->path, request->argument);
    case 5:
      return FormatRequestWords(request->words[0], request->words[1]);
    default:
      return 0;
  }
}

int OutputRequestDispatch(uint16_t kind, const void* args) {
  switch (kind) {
    case 1: {
      int first, last;
      FileSheetRange(&first, &last);
      return FormatDisplayDataWrite(first, last - first + 1);
    }
    case 2:
      return FormatRequestRecord(args);
    case 3: {
      const uint16_t* w = static_cast<const uint16_t*>(args);
      return w ? FormatRequestThree(w[0], w[1], w[2]) : 0;
    }
    case 4:
      return FormatRequestOther(args);
    case 5: {
      auto* rq = static_cast<const DisplayRequest*>(args);
      return rq && rq->path ? eraseHandler(1, rq->path->text, rq->words[0]) : 0;
    }
    default:
      return 0;
  }
}

namespace {

bool readEvent(uint16_t event) {
  return event == kViewEventReadInPlace || event == kViewEventOpenAfter || event == kViewEventOpenBefore;
}

// Reading a worksheet file (events 25, 28, 29): the layer is busy while the
// file layer reads, and the file's sheets get their records afterwards.
// A read that failed gets them too when a file came in all the same (the
// current file is no longer the one before).
int readListener(uint16_t event, uint16_t phase, int status, const PathObj* path, uint32_t kind) {
  if (phase == 0) {
    if (status != 0) return 0;
    g_readFile = static_cast<int16_t>(CurrentFile());
    g_state |= kStateReading;
    g_replacedFirst = g_replacedCount = -1;
    if (event == kViewEventReadInPlace) {
      // A file read in place of the current one takes its named display
      // objects with it: those of the current set go before the read.
      FmtNamedObjectsClear();
      g_replacedFirst = FileFirstSheet(g_readFile);
      g_replacedCount = FileSheetCount(g_readFile);
    }
    return 0;
  }
  const int16_t before = g_readFile;
  g_readFile = -1;
  g_state = static_cast<uint8_t>(g_state & ~kStateReading);
  if (status != 0 && (before < 0 || CurrentFile() == before)) return 0;
  DisplayRequest rq{};
  rq.kind = 4;
  rq.event = event;
  rq.path = path;
  rq.argument = kind;
  const int r = DisplayRequestRun(&rq);
  DisplayRebuildIfDirty();
  DisplayMetricsRead();
  return r;
}

}  // namespace

int ViewEventListener(uint16_t event, uint16_t phase, int status, const PathObj* path, uint32_t argument) {
  if (readEvent(event)) return readListener(event, phase, status, path, argument);
  if (status != 0) return 0;
  if (event == kViewEventErase) return eraseHandler(phase, path ? path->text : nullptr, argument);
  if (event == kViewEventReset && phase == 0) {
    // The workspace reset tells only before it: every sheet's display goes
    // now, and the records of the files left come with the after phase.
    SelectionMarksClear();
    DrawLayerResetAll();
    resetAll();
    return 0;
  }
  // A closed file tells only before it goes; every other event acts on what
  // the file layer did, in its after phase.
  if (phase == 0 && event != kViewEventClose) return 0;
  if (phase != 0 && event == kViewEventClose) return 0;
  DisplayRequest rq{};
  rq.kind = 4;
  rq.event = event;
  rq.path = path;
  rq.argument = argument;
  int r = DisplayRequestRun(&rq);
  DisplayMetricsRead();
  return r;
}
