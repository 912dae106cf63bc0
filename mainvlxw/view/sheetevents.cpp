// The file and sheet event listener of the display layer: the file layer
// (open, new, erase on disk, close), the workspace reset and the sheet
// commands tell it about files and sheets, and it keeps the per-sheet
// display records and the format layer's data in step.
#include <win/dos.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

char g_formatFile[kFileNameBytes + 1] = "";
// Display-layer state bits set while a file's sheets get their records.
constexpr uint8_t kStateLoading = 0x01, kStateNoPaint = 0x08;
uint8_t g_state = 0;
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
int eraseHandler(int phase, const ViewFileEventArgs* a) {
  if (!a || !a->path) return 0;
  if (phase == 0) {
    g_erasing[0] = 0;
    int r = FormatEraseCheck(a->path);
    if (r) return kMsgFormatFileRefused;
    if (std::strlen(a->path) <= kFileNameBytes) std::strcpy(g_erasing, a->path);
    return 0;
  }
  // Only the side files of the file the format layer matched go, and only
  // under that file's own base name.
  bool matched = g_erasing[0] && sameNoCase(g_erasing, a->path);
  g_erasing[0] = 0;
  if (!matched || a->kind != 0) return 0;
  const char* ext = a->path + extensionAt(a->path);
  if (sameNoCase(ext, ".VW3")) {
    eraseSideFile(a->path, ".FM3");
  } else if (sameNoCase(ext, ".VW1") || sameNoCase(ext, ".VWS")) {
    eraseSideFile(a->path, ".FMT");
    eraseSideFile(a->path, ".ALL");
  }
  return 0;
}

int fileOf(const char* path) {
  int id = -1;
  if (path && PathFileLookup(path, &id) == 0) return id;
  return CurrentFile();
}

// Events 25-29: a file's sheets get their records.
int fileSheetsEvent(uint16_t event, const ViewFileEventArgs* a) {
  bool fresh = event == kViewEventNewAfter || event == kViewEventNewBefore;
  const char* path = a && a->path ? a->path : "";
  FormatFileNameFor(path, a ? a->kind : 0, fresh, g_formatFile, int(sizeof g_formatFile));
  int id = fileOf(path);
  int first = FileFirstSheet(int16_t(id)), count = FileSheetCount(int16_t(id));
  if (first < 0 || count <= 0) return 0;
  uint8_t saved = g_state;
  g_state |= kStateLoading | kStateNoPaint;
  int r;
  if (fresh) {
    r = SheetDisplayBlocksCreate(first, count, nullptr);
    FormatSetRangesClear();
  } else {
    r = SheetDisplayBlocksCreate(first, count, CurrentFormatSet);
    if (r == 0) r = FormatSideFileRead(first, count);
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
    uint8_t saved = g_state;
    g_state |= kStateLoading | kStateNoPaint;
    int r = SheetDisplayBlocksCreateFor(first, count, name[0] ? CurrentFormatSet : nullptr, true);
    if (r == 0 && name[0]) r = FormatSideFileRead(first, count);
    g_state = saved;
    if (r && !result) result = r;
  }
  return result;
}

int sheetsInserted(const ViewSheetRunArgs* a) {
  if (!a || a->count <= 0) return 0;
  int working = WorkSheetNumber();
  int at = a->after ? a->first - 1 : a->first;
  WorkSheetSelect(std::max(at, 0));
  int r = SheetDisplayBlocksCreate(a->first, a->count, CurrentFormatSet);
  for (int s = a->first; s < a->first + a->count && s < kDisplaySheets; ++s) {
    WorkSheetSelect(s);
    StyleDefaultsApply(0);
  }
  WorkSheetSelect(working);
  int neighbour = a->after ? a->first - 1 : a->first + a->count;
  SheetDisplayRec* n = SheetDisplayRecord(neighbour);
  if (n && (n->objects || n->groups)) FormatSheetsCopy(neighbour, a->first, a->count);
  return r;
}

int fileClosed(const ViewSheetRunArgs* a) {
  if (!a) return 0;
  bool only = a->first == 0 && !SheetDisplayBlockOf(a->first + a->count);
  if (only) {
    // The only file: everything goes, as for a workspace reset.
    FormatStateReset();
    SheetDisplayBlocksDropAll();
    return 0;
  }
  FormatSheetsDrop(a->first, a->count);
  SheetDisplayBlocksDrop(a->first, a->count);
  return 0;
}

int eventHandling(uint16_t event, const void* args) {
  switch (event) {
    case kViewEventStartUp:
      return startUpEvent();
    case kViewEventReadInPlace:
    case kViewEventNewAfter:
    case kViewEventNewBefore:
    case kViewEventOpenAfter:
    case kViewEventOpenBefore:
      return fileSheetsEvent(event, static_cast<const ViewFileEventArgs*>(args));
    case kViewEventSheetsDeleted: {
      auto* a = static_cast<const ViewSheetRunArgs*>(args);
      if (!a) return 0;
      FormatSheetsDrop(a->first, a->count);
      SheetDisplayBlocksDrop(a->first, a->count);
      return 0;
    }
    case kViewEventClose:
      return fileClosed(static_cast<const ViewSheetRunArgs*>(args));
    case kViewEventReset:
      FormatStateReset();
      SheetDisplayBlocksDropAll();
      return 0;
    case kViewEventSheetsInserted:
      return sheetsInserted(static_cast<const ViewSheetRunArgs*>(args));
    default:
      return 0;
  }
}

}  // namespace

const char* DisplayFormatFileName() { return g_formatFile; }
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
      return FormatSideFileRead(request->first, request->count);
    case 3: {
      int first, last;
      FileSheetRange(&first, &last);
      return FormatNamedRead(first, last - first + 1);
    }
    case 4:
      return eventHandling(request->event, request->args);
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
    case 5:
      return eraseHandler(1, static_cast<const ViewFileEventArgs*>(args));
    default:
      return 0;
  }
}

int ViewEventListener(uint16_t event, int phase, int status, const void* args) {
  if (status != 0) return 0;
  if (event == kViewEventReset && phase == 0) {
    SelectionMarksClear();
    DrawLayerResetAll();
    return 0;
  }
  if (event == kViewEventErase) return eraseHandler(phase, static_cast<const ViewFileEventArgs*>(args));
  // The records follow what the file layer did: its after phase.
  if (phase == 0) return 0;
  DisplayRequest rq{};
  rq.kind = 4;
  rq.event = event;
  rq.args = args;
  int r = DisplayRequestRun(&rq);
  DisplayMetricsRead();
  return r;
}
