// Open-file records: accessors, undoable setters, saved settings and the
// document information, all reached by file id.
#include "datestamp.h"
#include "openfile.h"
#include "msgnum.h"

#include <win/dos.h>

#include <cstdio>
#include <cstring>

#include "events.h"
#include "file_neighbours.h"
#include "ritext.h"
#include "view.h"
#include "view.h"
#include "slots.h"
#include "undo.h"

uint16_t g_currentPasswordFlag = 0;
uint8_t g_currentPasswordBuffer[16] = {};
uint16_t g_passwordDialogWords[2] = {};

namespace {

constexpr uint16_t kSlotFiles = 27;
constexpr int16_t kUndoSeal = 10;
constexpr int16_t kUndoChanged = 36;
constexpr int16_t kUndoLabelFill = 37;
constexpr int16_t kUndoWhatIfKind = 38;
constexpr int16_t kUndoWhatIfInputs = 39;
constexpr int16_t kUndoGroup = 40;
constexpr int16_t kUndoReserveHandle = 41;
constexpr int16_t kUndoRec11 = 42;
constexpr int16_t kUndoRec33 = 43;
constexpr int16_t kUndoReserveType = 44;
constexpr int16_t kUndoPassword = 81;
constexpr int16_t kUndoDocText = 104;
constexpr uint16_t kEventSealFlag = 745;
constexpr uint16_t kEventSeal2 = 744;

OpenFileRec* g_cached = nullptr;

OpenFileRec* lookup(int16_t id) {
  OpenFileRec* r = FileLookup(id);
  if (r) g_cached = r;
  return r;
}

bool recorded(int e) { return e == 0 || e == 9491; }
int undoResult(int e) { return e == 9491 ? 0 : e; }

// Undo data: the id followed by the old value.
#pragma pack(push, 1)
struct U16 { int16_t id; uint16_t v; };
struct U32 { int16_t id; uint32_t v; };
struct UWhatIf { int16_t id; uint16_t number; uint16_t v; };
struct UPassword { int16_t id; uint16_t flag; uint8_t block[16]; };
struct USeal { int16_t id; uint16_t flag; uint16_t seal2; uint8_t password[16]; };
struct UText { int16_t id; uint16_t type; uint16_t length; };   // text follows
#pragma pack(pop)

int saveU16(int16_t kind, int16_t id, uint16_t v) {
  U16 u{id, v};
  return UndoSaveBlock(kind, &u, sizeof u);
}

// Room of a document text by its slot; -1 for a type that has none.
int textSlot(int type) {
  switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 9: return 5;
    case 5: return 6;
    default: return -1;
  }
}
int textRoom(int slot) { return slot <= 3 ? 256 : slot == 4 ? 2048 : 128; }
uint16_t blockBytes(size_t n) { return uint16_t((n + 1 + 63) / 64 * 64); }

// The storage rule: cut to the room, blocks in steps of 64, empty frees.
int storeText(OpenFileRec* r, int slot, const char* text) {
  if (char* old = r->docInfo.texts[slot]) {
    MemFree(old, blockBytes(std::strlen(old)));
    r->docInfo.texts[slot] = nullptr;
  }
  size_t n = text ? std::strlen(text) : 0;
  if (n == 0) return 0;
  size_t room = size_t(textRoom(slot));
  if (n > room) n = room;
  char* b = static_cast<char*>(MemAlloc(blockBytes(n)));
  if (b == nullptr) return msg::kOutOfMemory;
  std::memcpy(b, text, n);
  b[n] = 0;
  r->docInfo.texts[slot] = b;
  return 0;
}

void splitStamp(const DocInfoTime& t, uint16_t ymd[3], uint16_t hms[3], bool created) {
  uint16_t y = 0, m = created ? 1 : 0, d = created ? 1 : 0;
  if (t.date != 0) DateStampSplit(t.date, &y, &m, &d);
  if (ymd) { ymd[0] = y; ymd[1] = m; ymd[2] = d; }
  if (hms) {
    bool none = t.date == 0;
    hms[0] = none ? 0 : t.hour;
    hms[1] = none ? 0 : t.minute;
    hms[2] = none ? 0 : t.second;
  }
}

// Replays.
int replayU16(void* d, uint16_t, uint16_t OpenFileRec::* field) {
  U16 u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) r->*field = u.v;
  return 0;
}
int rChanged(void* d, uint16_t n) { return replayU16(d, n, &OpenFileRec::changed); }
int rGroup(void* d, uint16_t n) { return replayU16(d, n, &OpenFileRec::groupFlag); }
int rRec11(void* d, uint16_t n) { return replayU16(d, n, &OpenFileRec::rec11); }
int rRec33(void* d, uint16_t n) { return replayU16(d, n, &OpenFileRec::rec33); }
int rReserveType(void* d, uint16_t n) { return replayU16(d, n, &OpenFileRec::reserveType); }
int rWhatIfKind(void* d, uint16_t) {
  U16 u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) r->whatIfKind = int16_t(u.v);
  return 0;
}
int rLabelFill(void* d, uint16_t) {
  U32 u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) r->labelFill = u.v;
  return 0;
}
int rReserveHandle(void* d, uint16_t) {
  U32 u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) std::memcpy(&r->reserveHandle, &u.v, 4);
  return 0;
}
int rWhatIfInputs(void* d, uint16_t) {
  UWhatIf u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id); r && u.number < 3) r->whatIfInputs[u.number] = u.v;
  return 0;
}
int rPassword(void* d, uint16_t) {
  UPassword u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) {
    r->passwordFlag = u.flag;
    std::memcpy(r->passwordBlock, u.block, 16);
  }
  return 0;
}
int rSeal(void* d, uint16_t) {
  USeal u;
  std::memcpy(&u, d, sizeof u);
  if (OpenFileRec* r = FileSelect(u.id)) {
    r->sealFlag = u.flag;
    r->seal2 = u.seal2;
    std::memcpy(r->sealPassword, u.password, 16);
  }
  return 0;
}
int rDocText(void* d, uint16_t n) {
  if (n < sizeof(UText)) return 0;
  UText u;
  std::memcpy(&u, d, sizeof u);
  OpenFileRec* r = FileSelect(u.id);
  int slot = textSlot(u.type);
  if (!r || slot < 0) return 0;
  const char* text = static_cast<const char*>(d) + sizeof u;
  return storeText(r, slot, u.length ? text : nullptr);
}

// Kind 80: the file's old name comes back.
int rRenamed(void* d, uint16_t n) {
  if (n < sizeof(FileRenameUndo)) return 0;
  FileRenameUndo u;
  std::memcpy(&u, d, sizeof u);
  OpenFileRec* r = FileSelect(u.id);
  if (!r) return 0;
  if (r->openDescription) {
    MemFree(r->openDescription, kOpenDescriptionBytes);
    r->openDescription = nullptr;
  }
  if (u.pathPresent && u.oldPath) {
    if (r->path) MemFree(r->path, r->pathBlockSize);
    r->path = u.oldPath;
    r->pathBlockSize = u.oldPathSize;
    char ext[8];
    PathGetPart(ext, r->path, kPartExt);
    if (std::strcmp(ext, "MX4") != 0) {
      char* desc = static_cast<char*>(MemAllocZero(kOpenDescriptionBytes));
      if (desc) std::memcpy(desc, r->path->text, std::strlen(r->path->text) + 1);
      r->openDescription = desc;
    }
  } else if (r->path) {
    PathClear(r->path);
    FileUntitledIndicatorClear(u.id);
  }
  FileWindowTitleSet(0, u.id);
  std::memcpy(r->diskDate, u.diskDate, 6);
  std::memcpy(r->diskTime, u.diskTime, 6);
  return 0;
}

}  // namespace

void FillSettingsUndoGet(int16_t id, FillSettingsUndoEntry* out) {
  *out = FillSettingsUndoEntry{};
  out->file = id;
  const OpenFileRec* r = FileLookup(id);
  if (r == nullptr) return;
  std::memcpy(out->start, &r->fillStart, sizeof out->start);
  std::memcpy(out->step, &r->fillStep, sizeof out->step);
  std::memcpy(out->stop, &r->fillStop, sizeof out->stop);
  out->unit = r->fillStepUnit;
}

int FillSettingsUndo(void* data, uint16_t size) {
  if (data == nullptr || size < sizeof(FillSettingsUndoEntry)) return 0;
  FillSettingsUndoEntry u;
  std::memcpy(&u, data, sizeof u);
  if (OpenFileRec* r = FileLookup(u.file)) {
    long double v[3] = {};
    std::memcpy(&v[0], u.start, sizeof u.start);
    std::memcpy(&v[1], u.step, sizeof u.step);
    std::memcpy(&v[2], u.stop, sizeof u.stop);
    r->fillStart = v[0];
    r->fillStep = v[1];
    r->fillStop = v[2];
    r->fillStepUnit = u.unit;
  }
  return 0;
}

int FillSettingsSaveUndo(int16_t id) {
  if (FileLookup(id) == nullptr) return 0;
  // Registered again with every entry: a journal made afresh since
  // start-up (a test's, an add-in host's) knows the kind too.
  UndoTypeHandlerSet(kUndoFillSettings, FillSettingsUndo);
  FillSettingsUndoEntry u;
  FillSettingsUndoGet(id, &u);
  return undoResult(UndoSaveBlock(kUndoFillSettings, &u, sizeof u));
}

void OpenFileUndoInit() {
  UndoTypeHandlerSet(kUndoFillSettings, FillSettingsUndo);
  UndoTypeHandlerSet(kUndoFileRenamed, rRenamed);
  UndoTypeHandlerSet(kUndoSeal, rSeal);
  UndoTypeHandlerSet(kUndoChanged, rChanged);
  UndoTypeHandlerSet(kUndoLabelFill, rLabelFill);
  UndoTypeHandlerSet(kUndoWhatIfKind, rWhatIfKind);
  UndoTypeHandlerSet(kUndoWhatIfInputs, rWhatIfInputs);
  UndoTypeHandlerSet(kUndoGroup, rGroup);
  UndoTypeHandlerSet(kUndoReserveHandle, rReserveHandle);
  UndoTypeHandlerSet(kUndoRec11, rRec11);
  UndoTypeHandlerSet(kUndoRec33, rRec33);
  UndoTypeHandlerSet(kUndoReserveType, rReserveType);
  UndoTypeHandlerSet(kUndoPassword, rPassword);
  UndoTypeHandlerSet(kUndoDocText, rDocText);
}

#define FILE_GET(name, type, expr)     \
  type name(int16_t id) {              \
    OpenFileRec* r = lookup(id);       \
    return r ? static_cast<type>(expr) : static_cast<type>(0); \
  }
FILE_GET(FileGetGroupFlag, uint16_t, r->groupFlag)
FILE_GET(FileGetReserveType, uint16_t, r->reserveType)
FILE_GET(FileGetReserveFlag, uint16_t, r->reserveHeld)
FILE_GET(FileGetSavedFlag, uint16_t, r->saved)
FILE_GET(FileGetSealFlag, uint16_t, r->sealFlag)
FILE_GET(FileSealTest, uint16_t, r->sealFlag ? 1 : r->seal2)
FILE_GET(FileGetRec12List, void*, r->sortOrderList)
FILE_GET(FileGetRec33Value, uint16_t, r->rec33)
FILE_GET(FileGetRec11Value, uint16_t, r->rec11)
FILE_GET(FileGetReserveHandleValue, uint32_t, FileHandleValue(&r->reserveHandle))
FILE_GET(FileGetAddinRecords, void*, r->addinRecords)
FILE_GET(FileGetFormatTable, void*, r->formatTable)
FILE_GET(FileGetChartState, void*, r->chartState)
FILE_GET(FileGetChartList, void*, r->namedCharts)
FILE_GET(FileGetPrintSettings, void*, r->chartState)
FILE_GET(FileGetRec28Value, uint32_t, r->labelFill)
FILE_GET(FileGetRec28Word, int16_t, r->whatIfKind)
FILE_GET(FileGetAddinFlag, uint16_t, r->addinFlag)
FILE_GET(FileGetAddinBlock, void*, r->addinBlock)
FILE_GET(FileGetAddinBlock2, void*, r->addinBlock2)
FILE_GET(FileGetSaveCount, uint16_t, r->revisionCount)
FILE_GET(FileGetStyleBlock, uint8_t*, r->styleBlock)
FILE_GET(FileGetOpenParam, char*, r->openDescription)
FILE_GET(FileGetSaveWord, uint16_t, r->backupMade)
FILE_GET(FileGetOpenValue, uint32_t, r->openPathValue)
FILE_GET(FileGetCommandWord, uint16_t, r->fileCommandWord)
FILE_GET(DocInfoRecord, DocInfoBlock*, &r->docInfo)
#undef FILE_GET

void FileGetSealBlock(int16_t id, uint8_t out[16]) {
  if (OpenFileRec* r = lookup(id)) std::memcpy(out, r->sealPassword, 16);
}
int FileGetPasswordState(int16_t id) {
  OpenFileRec* r = lookup(id);
  if (!r) return 0;
  std::memcpy(g_currentPasswordBuffer, r->passwordBlock, 16);
  g_currentPasswordFlag = r->passwordFlag;
  g_passwordDialogWords[0] = g_passwordDialogWords[1] = 0;
  return r->passwordFlag ? 1 : 0;
}
void FileGetWindowBlock(int16_t id, uint8_t out[28]) {
  if (OpenFileRec* r = lookup(id)) std::memcpy(out, r->windowBlock, 28);
}
void FileGetCalcSettings(int16_t id, uint16_t out[3]) {
  if (OpenFileRec* r = lookup(id)) std::memcpy(out, r->calc, 6);
}
void FileGetDiskDate(int16_t id, uint16_t out[3]) {
  if (OpenFileRec* r = lookup(id)) std::memcpy(out, r->diskDate, 6);
}
void FileGetDiskTime(int16_t id, uint16_t out[3]) {
  if (OpenFileRec* r = lookup(id)) std::memcpy(out, r->diskTime, 6);
}
int FileGetNameText(int16_t id, PathObj* out) {
  OpenFileRec* r = lookup(id);
  if (!r || !r->path) return 0;
  PathCopy(out, r->path);
  return 1;
}
uint16_t FileGetRec29Word(int16_t id, int number) {
  OpenFileRec* r = lookup(id);
  return (r && number >= 0 && number < 3) ? r->whatIfInputs[number] : 0;
}
uint16_t FileGetRealSettings(int16_t id, long double* start, long double* step, long double* stop) {
  OpenFileRec* r = lookup(id);
  if (!r) return 0;
  if (start) *start = r->fillStart;
  if (step) *step = r->fillStep;
  if (stop) *stop = r->fillStop;
  return r->fillStepUnit;
}
uint16_t FileSaveCountOf(int sheet) {
  if (sheet < 0) sheet = CurrentSheet();
  OpenFileRec* r = FileRecordBySheet(sheet);
  return r ? r->revisionCount : 0;
}
int FileNamedUnreserved(int16_t id) {
  OpenFileRec* r = lookup(id);
  return (r && r->path && r->path->text[0] && !r->reserveHeld) ? 1 : 0;
}

uint32_t DocInfoEditingTime(int16_t id) {
  OpenFileRec* r = lookup(id);
  if (!r) return 0;
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  int64_t days = int64_t(DateSerialToday()) - int64_t(r->docInfo.opened.date);
  int64_t m = int64_t(r->docInfo.editMinutes) + days * 1440 + (int64_t(now.hour) - r->docInfo.opened.hour) * 60 +
              (int64_t(now.minute) - r->docInfo.opened.minute);
  return uint32_t(m < 0 ? 0 : m);
}
void DocInfoGetCreated(int16_t id, uint16_t ymd[3], uint16_t hms[3]) {
  if (OpenFileRec* r = lookup(id)) splitStamp(r->docInfo.created, ymd, hms, true);
}
void DocInfoGetRevised(int16_t id, uint16_t ymd[3], uint16_t hms[3]) {
  if (OpenFileRec* r = lookup(id)) splitStamp(r->docInfo.revised, ymd, hms, false);
}

int CurrentFileSealed() { return FileGetSealFlag(CurrentFile()) ? 9361 : 0; }
uint16_t CurrentFileSealTest() { return FileSealTest(CurrentFile()); }
int CurrentSheetFileSealed() { return FileSealTest(FileBySheet(CurrentSheet())) ? 9362 : 0; }
int CurrentSheetFileUnsealed() { return FileSealTest(FileBySheet(CurrentSheet())) ? 0 : 9389; }

// --- undoable setters -----------------------------------------------------

int FileSetChanged(int16_t id, uint16_t value) {
  if (id == -2) id = CurrentFile();
  else if (id < 0) return 0;
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  int e = saveU16(kUndoChanged, id, r->changed);
  if (!recorded(e)) return e;
  r->changed = value;
  return 0;
}

#define FILE_SET_U16(name, kind, field)         \
  int name(int16_t id, uint16_t value) {        \
    OpenFileRec* r = FileSelect(id);            \
    if (!r) return 0;                           \
    int e = saveU16(kind, id, r->field);        \
    if (!recorded(e)) return e;                 \
    r->field = value;                           \
    return 0;                                   \
  }
FILE_SET_U16(FileSetGroupFlag, kUndoGroup, groupFlag)
FILE_SET_U16(FileSetRec11Value, kUndoRec11, rec11)
FILE_SET_U16(FileSetRec33Value, kUndoRec33, rec33)
#undef FILE_SET_U16

int FileSetRec28Word(int16_t id, int16_t value) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  int e = saveU16(kUndoWhatIfKind, id, uint16_t(r->whatIfKind));
  if (!recorded(e)) return e;
  r->whatIfKind = value;
  return 0;
}
int FileSetRec28Dword(int16_t id, uint32_t value) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  U32 u{id, r->labelFill};
  int e = UndoSaveBlock(kUndoLabelFill, &u, sizeof u);
  if (!recorded(e)) return e;
  r->labelFill = value;
  return 0;
}
int FileSetWhatIfWord(int16_t id, int number, uint16_t value) {
  OpenFileRec* r = FileSelect(id);
  if (!r || number < 0 || number > 2) return 0;
  UWhatIf u{id, uint16_t(number), r->whatIfInputs[number]};
  int e = UndoSaveBlock(kUndoWhatIfInputs, &u, sizeof u);
  if (!recorded(e)) return e;
  r->whatIfInputs[number] = value;
  return 0;
}
int FileSetReserveHandleValue(int16_t id, uint32_t value) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  U32 u{id, FileHandleValue(&r->reserveHandle)};
  int e = UndoSaveBlock(kUndoReserveHandle, &u, sizeof u);
  if (!recorded(e)) return e;
  std::memcpy(&r->reserveHandle, &value, 4);
  return 0;
}
int FileSetReserveType(int16_t id, uint16_t value) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  if (FileSealTest(id)) return 9361;
  int e = saveU16(kUndoReserveType, id, r->reserveType);
  if (!recorded(e)) return e;
  r->reserveType = value;
  return 0;
}
int FileSetPasswordState(int16_t id) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  UPassword u{id, r->passwordFlag, {}};
  std::memcpy(u.block, r->passwordBlock, 16);
  int e = UndoSaveBlock(kUndoPassword, &u, sizeof u);
  if (!recorded(e)) return e;
  r->passwordFlag = g_currentPasswordFlag;
  std::memcpy(r->passwordBlock, g_currentPasswordBuffer, 16);
  return 0;
}

int FileSetSealed(int16_t id, uint16_t value, const char* password, int which) {
  OpenFileRec* r = FileSelect(id);
  if (!r) return 0;
  uint16_t event = which == 0 ? kEventSealFlag : kEventSeal2;
  struct { const char* path; uint16_t value; } args{r->path ? r->path->text : "", value};
  int h = RaiseEvent(event, &args);
  if (h == 1) return 0;
  if (h != 0) return h;
  USeal u{id, r->sealFlag, r->seal2, {}};
  std::memcpy(u.password, r->sealPassword, 16);
  int result = undoResult(UndoSaveBlock(kUndoSeal, &u, sizeof u));
  if (result == 0) {
    uint8_t pw[16] = {};
    if (password) {
      size_t n = std::strlen(password);
      std::memcpy(pw, password, n > 16 ? 16 : n);
    }
    if (value != 0) {
      std::memcpy(r->sealPassword, pw, 16);
    } else {
      if (std::memcmp(pw, r->sealPassword, 16) != 0) result = 9351;
      else if (which == 0) r->seal2 = 0;
      else r->sealFlag = 0;
    }
    if (result == 0) {
      (which == 0 ? r->sealFlag : r->seal2) = value;
      if (which == 0 && value != 0) DrawObjectsDeselect();
    }
  }
  return RaiseEventAfter(event, result, &args);
}

int DocInfoSetText(int16_t id, int type, const char* text) {
  int slot = textSlot(type);
  OpenFileRec* r = FileSelect(id);
  if (slot < 0 || !r) return 0;
  const char* old = r->docInfo.texts[slot];
  size_t n = old ? std::strlen(old) : 0;
  uint16_t size = uint16_t(sizeof(UText) + n + 1);
  uint8_t* data = static_cast<uint8_t*>(MemAlloc(size));
  if (!data) return msg::kOutOfMemory;
  UText u{id, uint16_t(type), uint16_t(n)};
  std::memcpy(data, &u, sizeof u);
  if (n) std::memcpy(data + sizeof u, old, n);
  data[sizeof u + n] = 0;
  int e = UndoSaveBlock(kUndoDocText, data, size);
  MemFree(data, size);
  if (!recorded(e)) return e;
  if (int s = storeText(r, slot, text)) return s;
  r->changed = 1;
  return 0;
}

int DocInfoStoreText(int16_t id, int type, const char* text) {
  int slot = textSlot(type);
  OpenFileRec* r = FileSelect(id);
  if (slot < 0 || !r) return 0;
  return storeText(r, slot, text);
}

int DocInfoClearTexts(int16_t id) {
  static const int kTypes[kDocInfoTexts] = {0, 1, 2, 3, 4, 9, 5};
  for (int t : kTypes)
    if (int e = DocInfoSetText(id, t, nullptr)) return e;
  return 0;
}

namespace {

// The name and extension, or a described file's whole path, followed by
// text 10022 when the file has a name and holds no reservation.
void windowTitleOf(const OpenFileRec* r, char* title, size_t size) {
  title[0] = 0;
  const bool named = r->path && r->path->text[0];
  if (!named) return;
  if (r->openDescription)
    std::snprintf(title, size, "%s", r->path->text);
  else
    PathGetPart(title, r->path, kPartNameExt);
  if (!r->reserveHeld) {
    const size_t n = std::strlen(title);
    MessageText(kTextNotReserved, title + n, int(size - n));
  }
}

}  // namespace

void FileWindowRetitle(int16_t id) {
  OpenFileRec* r = lookup(id);
  if (!r) return;
  char title[kPathTextMax + 96];
  windowTitleOf(r, title, sizeof title);
  if (title[0] != 0) WindowTitleSetByFile(id, title);
}

void FileWindowTitleSet(uint16_t flag, int16_t id) {
  OpenFileRec* r = lookup(id);
  if (!r) return;
  char title[kPathTextMax + 96];
  windowTitleOf(r, title, sizeof title);
  CurrentWindowTitleSet(title, id, flag);
}

void DocInfoStamp(DocInfoBlock* block, int which) {
  WinLayerDateTime now{};
  WinLayerLocalTime(&now);
  DocInfoTime t{DateSerialToday(), now.hour, now.minute, now.second};
  if (which == 11) block->opened = t;
  else if (which == 7) block->created = t;
  else if (which == 10) block->revised = t;
}

// --- plain setters ----------------------------------------------------------

#define FILE_PUT(name, type, field)                   \
  void name(int16_t id, type v) {                     \
    if (OpenFileRec* r = FileSelect(id)) r->field = v; \
  }
FILE_PUT(FileSetRec12List, void*, sortOrderList)
FILE_PUT(FileSetRealSetting1, long double, fillStart)
FILE_PUT(FileSetRealSetting3, long double, fillStop)
FILE_PUT(FileSetChartList, void*, namedCharts)
FILE_PUT(FileSetAddinFlag, uint16_t, addinFlag)
FILE_PUT(FileSetAddinBlock, void*, addinBlock)
FILE_PUT(FileSetAddinBlock2, void*, addinBlock2)

void* DocAddinListGet(int16_t id, int kind) { return kind == 1 ? FileGetAddinBlock(id) : FileGetAddinBlock2(id); }
void DocAddinListSet(int16_t id, void* head, int kind) {
  if (kind == 1) FileSetAddinBlock(id, head);
  else FileSetAddinBlock2(id, head);
}
int16_t DocAddinCountGet(int16_t id) { return static_cast<int16_t>(FileGetAddinFlag(id)); }
void DocAddinCountSet(int16_t id, int16_t n) { FileSetAddinFlag(id, static_cast<uint16_t>(n)); }
FILE_PUT(FileSetChartState, void*, chartState)
FILE_PUT(FileSetAddinRecords, void*, addinRecords)
FILE_PUT(FileSetSaveCount, uint16_t, revisionCount)
FILE_PUT(FileSetFormatTable, void*, formatTable)
FILE_PUT(FileSetOpenParam, char*, openDescription)
FILE_PUT(FileSetContainerWord1, uint32_t, containerWord1)
FILE_PUT(FileSetContainerWord2, uint32_t, containerWord2)
FILE_PUT(FileSetSaveWord, uint16_t, backupMade)
FILE_PUT(FileSetCommandWord, uint16_t, fileCommandWord)
FILE_PUT(FileSetOpenValue, uint32_t, openPathValue)
FILE_PUT(FileSetSavedFlag, uint16_t, saved)
#undef FILE_PUT

void FileSetRealSetting2(int16_t id, long double v, uint16_t unit) {
  if (OpenFileRec* r = FileSelect(id)) {
    r->fillStep = v;
    r->fillStepUnit = unit;
  }
}
void FileSetCalcSettings(int16_t id, const uint16_t v[3]) {
  if (OpenFileRec* r = FileSelect(id)) std::memcpy(r->calc, v, 6);
}
int FileChartRecordAttach(int16_t id, void* record) {
  FileSetChartList(id, record);
  return 0;
}
int FilePrintRecordAttach(int16_t id, void* record) {
  FileSetChartState(id, record);
  return 0;
}
void FileSetWindowBlock(int16_t id, const uint8_t v[28]) {
  if (OpenFileRec* r = FileSelect(id)) std::memcpy(r->windowBlock, v, 28);
}

int FileSetPath(int16_t id, const PathObj* path) {
  OpenFileRec* r = id == -1 ? SelectedFileRec : FileSelect(id);
  if (!r) return 0;
  uint16_t need = PathByteSize(path);
  if (r->path == nullptr || need > r->pathBlockSize) {
    // The block is a whole PathObj so that every path routine may use it.
    uint16_t size = need > sizeof(PathObj) ? need : uint16_t(sizeof(PathObj));
    PathObj* b = static_cast<PathObj*>(SlotAlloc(kTagMemAlloc, size, kSlotFiles));
    if (!b) return msg::kOutOfMemory;
    if (r->path) MemFree(r->path, r->pathBlockSize);
    r->path = b;
    r->pathBlockSize = size;
  }
  PathClear(r->path);
  PathCopy(r->path, path);
  return 0;
}

int FileFill(FileOpenDesc* d) {
  OpenFileRec* r = SelectedFileRec;
  if (!r) return 0;
  if (int e = FileSetPath(-1, &d->path)) return e;
  r->revisionCount = d->revisionCount;
  r->groupFlag = d->groupFlag;
  r->reserveType = d->reserveType;
  r->reserveHeld = d->reserveHeld;
  r->diskSize = d->diskSize;
  r->reserveHandle = d->reserveHandle;
  r->containerWord1 = d->containerWord1;
  r->containerWord2 = d->containerWord2;
  r->openDescription = d->openDescription;
  r->openPathValue = d->openPathValue;
  std::memcpy(r->diskDate, d->diskDate, 6);
  std::memcpy(r->diskTime, d->diskTime, 6);
  return 0;
}
