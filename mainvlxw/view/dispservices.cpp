// The display layer's small services: its prompts, blocks, messages and
// beeps, the sheet and file look-ups, range bounds, and the layer's own
// state switches.
#include <win/dos.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "cellpaint.h"
#include "command.h"
#include "displayer.h"
#include "msgnum.h"
#include "fmtutil.h"
#include "fmtrange.h"
#include "fmtside.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "editfield.h"
#include "error.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pathobj.h"
#include "prompt.h"
#include "redisplay.h"
#include "shell.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kOptionAltKeyMode = 0x10;
uint8_t g_layerState = 0;   // bit 0: painting suppressed
// Changed by LayerOptionsSet and ViewFlagTakeBits; PromptKey reads it to choose its key mode.
uint8_t g_layerOptions = 0; // the layer's option byte
bool g_macroRunning = false;
bool g_keySecond = false;
// Counts the range prompts now running. PromptRange and PromptRangeList both raise it, so either
// can be the outer prompt of a nested one.
int g_rangeDepth = 0;
// Carries the length limit from PromptChoice to choiceFill, which is called back with the text
// alone. It must be set before the prompt runs.
uint16_t g_choiceMax = 0;

// The prompt request with its common head.
DisplayPromptRecord request(uint16_t kind, const char* prompt) {
  DisplayPromptRecord r{};
  r.kind = kind;
  r.result = nullptr;
  r.prompt = prompt;
  r.one = 1;
  r.zero = 0;
  r.panelStyle = g_viewFixed.panelStyle;
  return r;
}

// Runs a prompt and tidies up after it. The answer may be null and is passed on as it is, so each
// caller tests it first. Callers read the answer after PromptArgDiscard has run, so that call must
// leave the answer's record intact.
const DisplayPromptAnswer* run(DisplayPromptRecord* r) {
  const DisplayPromptAnswer* a = DisplayPromptRun(r);
  // What the prompt drew on the panel is the panel's to redraw.
  ViewUpdateLevelReset();
  PromptArgDiscard();
  return a;
}

// Where the file-name part of a path starts: after the last '/', ':',
// backslash or ">>"; a byte below 32 and the byte after it count as one
// character. `dot` is set when the part holds a '.'.
size_t fileNamePart(const char* s, bool* dot) {
  size_t start = 0, i = 0;
  size_t n = std::strlen(s);
  *dot = false;
  while (i < n) {
    uint8_t c = uint8_t(s[i]);
    // The second byte of such a pair may have the value of a '.' or a separator and must not be
    // taken for one. A lead byte that ends the string advances by one only, so the index never
    // passes the end.
    if (c < 32) {
      i += (i + 1 < n) ? 2 : 1;
      continue;
    }
    // A separator also forgets any dot seen so far, so a dot in a directory name does not count.
    // In C:\v1.2\sales the dot is dropped at the second backslash, the part starts at index 8 and
    // is reported without a dot.
    if (c == '/' || c == ':' || c == '\\') {
      start = i + 1;
      *dot = false;
    } else if (c == '>' && i + 1 < n && s[i + 1] == '>') {
      start = i + 2;
      *dot = false;
      i += 2;
      continue;
    } else if (c == '.') {
      *dot = true;
    }
    ++i;
  }
  return start;
}

void choiceFill(const char* text) { EditFieldBegin(0, g_choiceMax, text ? text : ""); }

}  // namespace

// ---------------------------------------------------------------- prompts

char* PromptText(const char* prompt, char* buffer, int size, const char* extension) {
  // The buffer is written only once the whole answer is known to fit. Every null return, whether
  // for a cancelled prompt or a name that is too long, leaves its old contents alone.
  if (!buffer || size <= 0) return nullptr;
  DisplayPromptRecord r = request(kPromptKindFile, prompt);
  r.extension = extension;
  const DisplayPromptAnswer* a = run(&r);
  if (!a || a->cancelled || !a->text) return nullptr;
  size_t n = std::strlen(a->text);
  bool dot = false;
  fileNamePart(a->text, &dot);
  const char* ext = extension ? extension : "";
  bool add = !dot && ext[0];
  // Counts the '.' only when the extension lacks one. The answer "sales" with "wk" or ".wk" gives
  // 5 + 3 characters and the closing zero, so size must be at least 9.
  size_t extra = add ? (ext[0] == '.' ? 0 : 1) + std::strlen(ext) : 0;
  // An answer that would not fit with its extension is no answer.
  if (n + extra + 1 > size_t(size)) return nullptr;
  std::memcpy(buffer, a->text, n + 1);
  if (add) {
    if (ext[0] != '.') std::strcat(buffer, ".");
    std::strcat(buffer, ext);
  }
  return buffer;
}

char* PromptChoice(int useBuffer, int maxLength, const char* prompt, char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  DisplayPromptRecord r = request(kPromptKindText, prompt);
  // One byte is kept back for the closing zero: a size of 20 limits the edit to 19 characters
  // however large maxLength is.
  g_choiceMax = uint16_t(std::clamp(maxLength, 0, size - 1));
  r.maxLength = g_choiceMax;
  r.editLineFill = choiceFill;
  // With useBuffer set, the buffer is input as well as output and must already hold a terminated
  // string.
  r.defaultText = useBuffer ? buffer : "";
  const DisplayPromptAnswer* a = run(&r);
  if (!a || a->cancelled || !a->text) return nullptr;
  size_t n = std::strlen(a->text);
  if (n + 1 > size_t(size)) return nullptr;
  std::memcpy(buffer, a->text, n + 1);
  return buffer;
}

int PromptRange(uint16_t mode, uint16_t flags, const char* prompt, RangeBounds* bounds) {
  if (!bounds) return -1;
  DisplayPromptRecord r = request(kPromptKindRange, prompt);
  // Any nonzero mode offers a default range, and the high byte chooses which: 0x0100 offers the
  // caller's bounds, 0x0001 the cell at the pointer. Empty bounds withdraw the offer in either
  // case.
  if (mode) r.options |= kRangeOptDefault;
  ++g_rangeDepth;
  // A range prompt opened inside another one starts without the outer prompt's selection marks.
  if (g_rangeDepth > 1) SelectionMarksClear();
  if (RangeBoundsIsEmpty(bounds)) {
    RangeBoundsClear(&r.defaultRange);
    r.options &= uint16_t(~kRangeOptDefault);
  } else if (mode >> 8) {
    r.defaultRange = *bounds;
  } else {
    CellAddr p = CellPointerAddress();
    r.defaultRange = RangeBounds{uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p)),
                                 uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p))};
  }
  const DisplayPromptAnswer* a = run(&r);
  // Lowered before the answer is looked at, so that a cancelled prompt cannot leave the depth
  // raised for the next one.
  --g_rangeDepth;
  if (!a || a->cancelled) return -1;
  // The bounds are overwritten before the tests below. After a -1 from one of those tests they
  // hold the refused range, while a cancelled prompt leaves them as they were.
  const DisplayPromptRange& g = a->range;
  *bounds = RangeBounds{g.firstColumn, g.firstSheet, g.firstRow, g.lastColumn, g.lastSheet, g.lastRow};
  if (RangeBoundsIsEmpty(bounds)) {
    ErrorTextShow(kMsgRangeEmpty, nullptr);
    return -1;
  }
  // Each flag in this and the next two tests lifts one restriction. Here a range passes if it
  // touches at least one sheet of the current file; only one wholly before or after the file's
  // sheets is refused.
  if (!(flags & kRangeAnyFile)) {
    int16_t file = FileBySheet(WorkSheetNumber());
    int first = FileFirstSheet(file), last = FileLastSheet(file);
    if (bounds->endSheet < first || bounds->startSheet > last) {
      ErrorTextShow(kMsgRangeEmpty, nullptr);
      return -1;
    }
  }
  if (!(flags & kRangeLocked) && SheetFileLockState(bounds->startSheet)) {
    ErrorTextShow(kMsgFileLocked, nullptr);
    return -1;
  }
  if (flags & kRangeUnprotected) return 0;
  CellAddr first = MakeCellAddr(bounds->startColumn, bounds->startSheet, bounds->startRow);
  CellAddr last = MakeCellAddr(bounds->endColumn, bounds->endSheet, bounds->endRow);
  // Only a range of more than one cell is tested for protection here; a single cell is accepted
  // without it.
  if (first != last && AttrBlockCheckProtected(first, last)) {
    ErrorTextShow(kMsgRangeProtected, nullptr);
    return -1;
  }
  return 0;
}

uint32_t PromptKey() {
  DisplayPromptRecord r = request(kPromptKindKey, nullptr);
  // This prompt calls DisplayPromptRun directly and not through run, so the view's update level is
  // left alone.
  r.keyMode = (g_layerOptions & kOptionAltKeyMode) ? kKeyPromptModeAlt : kKeyPromptMode;
  const DisplayPromptAnswer* a = DisplayPromptRun(&r);
  if (!a) return 0;
  // An answer marked -2 still delivers its key. The mark is kept for PromptKeyWasSecond, which
  // tells of the latest answered key prompt.
  g_keySecond = a->cancelled == -2;
  PromptArgDiscard();
  return a->key;
}

int PromptKeyWasSecond() { return g_keySecond ? 1 : 0; }
int PromptRangeList(const char* prompt, RangeBounds* list, int capacity) {
  if (!list || capacity <= 0) return -1;
  DisplayPromptRecord r = request(kPromptKindRangeList, prompt);
  const CellAddr p = CellPointerAddress();
  r.options |= kRangeOptDefault;
  r.defaultRange = RangeBounds{uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p)),
                               uint8_t(CellAddrColumn(p)), uint8_t(CellAddrSheet(p)), uint16_t(CellAddrRow(p))};
  ++g_rangeDepth;
  const DisplayPromptAnswer* a = run(&r);
  --g_rangeDepth;
  if (!a || a->cancelled) return -1;
  // Ranges beyond the capacity are dropped without an error, and an answer without a range array
  // gives 0. Unlike PromptRange, the ranges are not tested for file, lock or protection.
  const int n = std::min<int>(a->ranges ? a->rangeCount : 0, capacity);
  for (int i = 0; i < n; ++i) {
    const DisplayPromptRange& g = a->ranges[i];
    list[i] = RangeBounds{g.firstColumn, g.firstSheet, g.firstRow, g.lastColumn, g.lastSheet, g.lastRow};
  }
  return n;
}

int PromptRangeDepth() { return g_rangeDepth; }

// ---------------------------------------------------------------- blocks

void* DispBlockResize(void* body, uint32_t size) {
  if (!body) return nullptr;
  // The new block is made before the old one is freed, so on failure the caller still owns a whole
  // body. On success the old pointer is dead and only the returned one may be used.
  void* made = DispBlockAlloc(size);
  if (!made) return nullptr;
  // The size reported for a block is two more than the bytes to carry over: with 102 reported,
  // growing copies 100, and shrinking to 40 copies 40.
  uint32_t old = DispBlockSize(body) - 2u;
  std::memcpy(made, body, std::min(old, size));
  DispBlockFree(body);
  return made;
}

// ---------------------------------------------------------------- messages

void ErrorTextShow(uint16_t message, const char* text) {
  // The length is capped before it is narrowed to 16 bits; a text of 65536 characters would
  // otherwise be passed with length 0.
  ShowErrorWithText(message, text, uint16_t(text ? std::min<size_t>(std::strlen(text), 0xFFFF) : 0));
}

void PaneRepaintRequest(uint16_t request) {
  // Only records the request and schedules the redisplay task; nothing is painted before this
  // returns.
  RedisplayRequestSet(request);
  ScheduleTask(kTaskRedisplay);
}

void BeepAlways() { MessageBeep(0); }

int DirectorySet(const char* path) {
  if (!path || !path[0]) return 0;
  char dir[kFileNameBytes + 1];
  if (std::strlen(path) > kFileNameBytes) return 3;  // no such directory
  std::strcpy(dir, path);
  // The letter is folded to lower case and counted from 0, so "C:" selects drive 2. The drive is
  // not put back if the directory change below fails.
  if (((dir[0] | 0x20) >= 'a' && (dir[0] | 0x20) <= 'z') && dir[1] == ':') DosSetCurrentDrive(BYTE((dir[0] | 0x20) - 'a'));
  size_t n = std::strlen(dir);
  // A trailing separator goes for the change, unless it is the root's.
  if (n > 1 && (dir[n - 1] == '/' || dir[n - 1] == '\\') && dir[n - 2] != ':') dir[n - 1] = 0;
  // A bare drive such as "C:" is finished once the drive is selected.
  if (n == 2 && dir[1] == ':') return 0;
  return DosChangeDirectory(dir);
}

// ---------------------------------------------------------------- look-ups

int CurrentFileId() { return FileBySheet(WorkSheetNumber()); }
int CurrentFileFirstSheet() { return FileFirstSheet(int16_t(CurrentFileId())); }
int CurrentFileSheetCount() { return FileSheetCount(int16_t(CurrentFileId())); }
int SheetFileId(int sheet) { return FileBySheet(sheet); }
int SheetFileLockState(int sheet) {
  int16_t id = FileBySheet(sheet);
  return id >= 0 && FileIdExists(id) ? FileSealTest(id) : 0;
}

int PathFileLookup(const char* path, int* id) {
  // Set first, so that a caller who ignores the result still finds -1 after any failure.
  if (id) *id = -1;
  if (!path || !path[0]) return -1;
  PathObj p{};
  if (PathFromText(&p, path) != 0) return -1;
  int16_t found = -1;
  if (!FileFindByPath(&p, &found)) return -1;
  if (id) *id = found;
  return 0;
}

char* FileNameRead(int file, char* buffer, int) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  PathObj p{};
  if (FileIdExists(int16_t(file)) && FileGetNameText(int16_t(file), &p) == 0) {
    // strncpy fills the unused rest with zeros, so the buffer must have room for kFileNameBytes
    // bytes even for a short name.
    std::strncpy(buffer, p.text, kFileNameBytes - 1);
    buffer[kFileNameBytes - 1] = 0;
  }
  return buffer;
}

void RangeBoundsClear(RangeBounds* out) {
  // Every byte 0xFF is the layer's empty range, which callers recognise with RangeBoundsIsEmpty.
  // All zeros would be a real cell.
  if (out) std::memset(out, 0xFF, sizeof *out);
}

RangeBounds* RangeBoundsFromRange(RangeBounds* out, const void* range) {
  if (!out) return nullptr;
  RangeBoundsClear(out);
  if (!range || ArgIsNotPlainRange(range)) return out;
  CellAddr s = 0, e = 0;
  ArgRangeCorners(range, &s, &e);
  *out = RangeBounds{uint8_t(CellAddrColumn(s)), uint8_t(CellAddrSheet(s)), uint16_t(CellAddrRow(s)),
                     uint8_t(CellAddrColumn(e)), uint8_t(CellAddrSheet(e)), uint16_t(CellAddrRow(e))};
  return out;
}

int RangeArgFormatApply(const void* range) {
  RangeBounds b;
  RangeBoundsFromRange(&b, range);
  // Nothing is applied to what is not a range.
  if (RangeBoundsIsEmpty(&b)) return kMsgRangeExpected;
  RangeDesc r{};
  RangeRecFromDesc(&r, &b);
  // Returns a message number, not a flag: any failure to apply is reported as out of memory, and 0
  // means success.
  return RangeFormatApply(FmtAttrCommandInProgress(), &r) != 0 ? msg::kOutOfMemory : 0;
}

int SelectionAsArgument(RangeDesc* out, int peek, int expect) {
  RangeBounds b;
  RangeBoundsClear(&b);
  if (out == nullptr || !SelectionActiveRange(&b) || RangeBoundsIsEmpty(&b)) return 0;
  RangeRecFromDesc(out, &b);
  // A command that asked for its range finds none waiting: the Enter key
  // hands it the selection.
  if (expect && !peek && !CommandArgumentPending()) KeyPendingSet(kKeyInternalEnter);
  return 1;
}

int16_t ShortMax(int16_t a, int16_t b) { return a > b ? a : b; }
int16_t ShortMin(int16_t a, int16_t b) { return a < b ? a : b; }

// ---------------------------------------------------------------- switches

void ViewFlagsSetA() { g_currentView.flags[0] |= kView1FrameDrawn | kView1FrameHighlight; }
void ViewFlagsSetB() {
  g_currentView.flags[0] |= kView1FrameDrawn;
  g_currentView.flags[0] &= uint8_t(~kView1FrameHighlight);
}

int ViewFlagTakeBits(uint8_t bits) {
  // Tested before clearing, and one set bit is enough: options 0x11 taken with 0x30 return 1 and
  // leave 0x01.
  bool any = (g_layerOptions & bits) != 0;
  g_layerOptions &= uint8_t(~bits);
  return any ? 1 : 0;
}
void LayerOptionsSet(uint8_t bits) { g_layerOptions |= bits; }

// ---------------------------------------------------------------- layer

int LayerSuppressSet(int on) {
  // The old state is returned so that a caller can put it back, which lets suppressed stretches
  // nest.
  int old = g_layerState & 1;
  g_layerState = uint8_t(on ? (g_layerState | 1) : (g_layerState & ~1));
  return old;
}
int LayerSuppressed() { return g_layerState & 1; }
// Clears the same bit that LayerSuppressSet sets, so this ends suppression whatever the state was
// before.
void LayerRecalcDoneClear() { g_layerState &= uint8_t(~1); }
void LayerMacroRunningSet(int on) { g_macroRunning = on != 0; }

// ---------------------------------------------------------------- values

void CellValuePush(int row, int column) { CellValuePushOn(row, column, WorkSheetNumber()); }
void CellValuePushOn(int row, int column, int sheet) {
  // The masks wrap numbers that are too large instead of refusing them: column 257 becomes 1 and
  // row 65536 becomes 0. Callers must pass numbers in range.
  CellPushValueAt(MakeCellAddr(unsigned(column) & 0xFF, unsigned(sheet) & 0xFF, unsigned(row) & 0xFFFF));
}
void CellValueDrop() {
  if (VsDepth() > 0) VsDropOne();
}
int ValueSignOrOne() {
  if (VsDepth() == 0 || VsTopType() != kVsNumber) return 1;
  // The pop consumes the copy, so the value under test stays on the stack. An empty stack or a
  // value that is not a number has already returned 1.
  VsDup();
  long double v = 0;
  VsPopFloat10(&v);
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int PointerColumn() { return int(CellAddrColumn(CellPointerAddress())); }
int PointerRow() { return int(CellAddrRow(CellPointerAddress())); }
int PointerSheet() { return int(CellAddrSheet(CellPointerAddress())); }

void LayerSuppressedModeSet(int16_t code) {
  int old = LayerSuppressSet(1);
  ModeIndicatorByCode(code);
  // Restores the earlier state instead of switching off, so a caller that had already suppressed
  // painting stays suppressed.
  LayerSuppressSet(old);
}
