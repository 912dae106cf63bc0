// The sheet's side of pointing ranges from dialogs: the base cell that
// range texts are written relative to, the pointing state a dialog opens
// and closes (and the pane and pointer it puts back after a cancel), the
// first press of a pointing gesture, and the hidden names that carry a
// dialog's collection of pointed ranges until its command runs.
#include <cstring>

#include "celladdr.h"
#include "command.h"
#include "dialogpoint.h"
#include "dlgmgr.h"
#include "editfield.h"
#include "error.h"
#include "runloop.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "selection.h"
#include "view.h"
#include "viewstate.h"
#include "wincontext.h"

CellAddr RangeTextBase = 0xFFFFFFFFu;

namespace {

constexpr CellAddr kNoCell = 0xFFFFFFFFu;
constexpr uint16_t kKeywordSelect = 3797, kKeywordSelectAdd = 3798;
constexpr char kHiddenNameMarker = 25;
constexpr char kCollectionStem[] = "GuiPrimRng";
constexpr int kCollectionNameBytes = 14;
// A collection holds at most as many ranges as its one-byte counter counts.
constexpr int kCollectionMost = 255;

constexpr uint16_t kMsgAsk2094 = 2094, kMsgCancelPointing = 2138;
constexpr int32_t kAnswerNotHandled = 65516;
constexpr uint16_t kMsgNotRange = 9313;

struct PointingState {
  int nesting = 0;
  int savedPane = 0;
  bool broadcasting = false;
  CellAddr pressOrigin = kNoCell;
  DlgHeader* dialog = nullptr;     // the dialog whose range field is pointed at
  DlgControl* control = nullptr;   // that field
} g;

struct Collection {
  bool prepared = false;
  bool exist = false;
  uint8_t counter = 0;
  char name[kCollectionNameBytes] = {};
} g_collection;

uint16_t g_pointOption = 0;

// Name n of the collection in the fixed 14-byte field.
void CollectionName(int n, char* out) {
  std::memset(out, 0, kCollectionNameBytes);
  out[0] = kHiddenNameMarker;
  out[1] = static_cast<char>(n);
  std::memcpy(out + 2, kCollectionStem, sizeof kCollectionStem - 1);
}

// The item of collection name n in the current file, or null.
NameItemData* CollectionItem(int n) {
  char name[kCollectionNameBytes + 1] = {};
  CollectionName(n, name);
  NameItemData* item = nullptr;
  if (RangeNameFind(name, CurrentFile(), &item) != 1 || item == nullptr || item->record == nullptr) return nullptr;
  return item;
}

// The range of collection name n, or false when there is no such name.
bool CollectionRange(int n, RangeDesc* out) {
  const NameItemData* item = CollectionItem(n);
  if (item == nullptr) return false;
  MakeRangeDesc(out, item->record->start, item->record->end);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the base

void RangeTextBaseSet() {
  RangeTextBase = CellPointerAddress();
  // The open dialog writes its range texts from the new base.
  if (ModelessCount() > 0) PointingBaseBroadcast(ModelessNth(1));
}

CellAddr RangeTextBaseGet() { return RangeTextBase; }

void RangeTextBaseClear() { RangeTextBase = kNoCell; }

int RangeTextFormat(char* buffer, int size, const RangeDesc* range, int relativeFlag) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  if (range == nullptr) return 0;
  const CellAddr reference = RangeTextBase != kNoCell ? RangeTextBase : CellPointerAddress();
  uint16_t flags = 0;
  // Sheet letters as soon as the file set holds a second sheet.
  if (LastSheetOfAll() > 0) flags |= kRefWriteSheet | kRefWriteSheetNames;
  if (relativeFlag) flags |= kRefWriteBothCorners;
  if (g.broadcasting) flags |= kRefWriteFile;
  RangeDesc copy = *range;
  char* cursor = buffer;
  RangeDescToText(&copy, static_cast<uint16_t>(CellAddrSheet(reference)), &cursor, buffer + size - 1, flags);
  *cursor = 0;
  return static_cast<int>(cursor - buffer);
}

// ---------------------------------------------------------------- pointing state

void PointingBegin() {
  if (g.nesting++ > 0) return;
  RangeTextBaseSet();
  g.pressOrigin = RangeTextBase;
  g.savedPane = CurrentPaneIndex();
  g.broadcasting = false;
}

void PointingEnd() {
  if (g.nesting == 0) return;
  if (--g.nesting > 0) return;
  RangeTextBaseClear();
  g.broadcasting = false;
}

int PointingNesting() { return g.nesting; }

// The dialog stack opens the pointing state with its first dialog and
// closes it with its last.
void PointingDialogsPrepare() { PointingBegin(); }

void PointingDialogsRestore() { PointingEnd(); }

void PointingRestore() {
  if (CurrentPaneIndex() != g.savedPane) PaneNext();
  if (RangeTextBase != kNoCell && CellPointerAddress() != RangeTextBase) CellPointerGoTo(RangeTextBase);
}

bool PointingBroadcastRuns() { return g.broadcasting; }

void PointingBroadcastMark(bool on) { g.broadcasting = on; }

void PressOriginKeep(CellAddr address) { g.pressOrigin = address; }

CellAddr PressOriginTake() {
  const CellAddr a = g.pressOrigin;
  g.pressOrigin = kNoCell;
  return a;
}

int PointOptionSet(int value) {
  if (value == 2) g_pointOption = static_cast<uint16_t>(g_pointOption ^ 1);
  else if (value == 0 || value == 1) g_pointOption = static_cast<uint16_t>(value);
  return g_pointOption;
}

int PointOptionGet() { return g_pointOption; }

// ---------------------------------------------------------------- range texts

int RangeTextRead(const char* text, int sheet, RangeDesc* out) {
  if (text == nullptr || out == nullptr) return kMsgNotRange;
  RangeDesc range{};
  const char* cursor = text;
  void* result = nullptr;
  if (TextToValue(&range, &cursor, sheet, &result, 0) != 0) return kMsgNotRange;
  while (*cursor == ' ') ++cursor;
  if (*cursor != 0 || range.type != kRangeDescType) return kMsgNotRange;
  *out = range;
  return 0;
}

int RangeTextIsPlainRange(const char* text) {
  if (text == nullptr || text[0] == 0) return 1;
  RangeDesc range{};
  return RangeTextRead(text, static_cast<int>(CellAddrSheet(CellPointerAddress())), &range) == 0 ? 1 : 0;
}

uint16_t WholeLinesMark(RangeDesc* range, int apply) {
  if (range == nullptr) return 0;
  CellAddr start = range->start, end = range->end;
  if (CellAddrColumn(start) > CellAddrColumn(end)) {
    const unsigned c = CellAddrColumn(start);
    start = MakeCellAddr(CellAddrColumn(end), CellAddrSheet(start), CellAddrRow(start));
    end = MakeCellAddr(c, CellAddrSheet(end), CellAddrRow(end));
  }
  if (CellAddrRow(start) > CellAddrRow(end)) {
    const unsigned r = CellAddrRow(start);
    start = MakeCellAddr(CellAddrColumn(start), CellAddrSheet(start), CellAddrRow(end));
    end = MakeCellAddr(CellAddrColumn(end), CellAddrSheet(end), r);
  }
  uint16_t answer = 0;
  if (CellAddrRow(start) == 0 && CellAddrRow(end) == kRowCount - 1) answer |= 0x00FF;
  if (CellAddrColumn(start) == 0 && CellAddrColumn(end) == kColumnCount - 1) answer |= 0xFF00;
  if (apply) {
    range->start = start;
    range->end = end;
  }
  return answer;
}

// ---------------------------------------------------------------- the collection

int CollectionNamesClear() {
  for (int n = 1; n <= kCollectionMost; ++n) {
    NameItemData* item = CollectionItem(n);
    if (item == nullptr) break;
    if (NameItemUndefine(item) != 0) return msg::kOutOfMemory;
  }
  g_collection.exist = false;
  g_collection.counter = 0;
  return 0;
}

int CollectionNamesPrepare(int keep) {
  // Names left over are dropped even when the flag says none exist: a
  // collection selected again keeps its names but not the flag, and its
  // ranges must not join the next collection.
  if (!keep) {
    if (const int r = CollectionNamesClear()) return r;
  }
  g_collection.counter = 0;
  CollectionName(0, g_collection.name);
  g_collection.prepared = true;
  return 0;
}

int CollectionNameAdd(const RangeDesc* range) {
  if (!g_collection.prepared) return -1;
  if (range == nullptr || g_collection.counter >= kCollectionMost) return msg::kOutOfMemory;
  const int n = g_collection.counter + 1;
  char name[kCollectionNameBytes + 1] = {};
  CollectionName(n, name);
  if (RangeNameDefine(FileBySheet(static_cast<int>(CellAddrSheet(range->start))), name, range->start, range->end,
                      kNameDefineRedefine, nullptr) != 0)
    return msg::kOutOfMemory;
  g_collection.counter = static_cast<uint8_t>(n);
  g_collection.exist = true;
  return 0;
}

int CollectionRecord() {
  if (!g_collection.prepared) return -1;
  SelectionListClear();
  RangeDesc range{};
  for (int n = 1; n <= kCollectionMost && CollectionRange(n, &range); ++n) {
    if (n == 1) {
      RecordMacro("{%m %r}", 0, static_cast<int>(kKeywordSelect), &range);
    } else {
      RangeDesc first{};
      MakeRangeDesc(&first, range.start, range.start);
      RecordMacro("{%m %r;%r}", 1, static_cast<int>(kKeywordSelectAdd), &range, &first);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- the pointing dialog

void PointingDialogSet(DlgHeader* dialog, DlgControl* field) {
  g.dialog = dialog;
  g.control = field;
}

DlgHeader* PointingDialogGet() { return g.dialog; }

int PointingActive() { return g.dialog != nullptr || g.control != nullptr ? 1 : 0; }

namespace {
// The control that is asked about pointing: the one pointed for, else the
// focused control of the dialog on top.
DlgControl* AskedControl() {
  if (g.control != nullptr) return g.control;
  DlgHeader* top = ModelessNth(1);
  return top != nullptr ? DlgElementAt(top, top->focused) : nullptr;
}
}  // namespace

int PointingFocusTo(DlgHeader* dialog) {
  if (dialog == nullptr || g.control == nullptr || DlgHeaderOf(g.control) != dialog) return 0;
  WindowContext* context = DlgContextOf(g.control);
  if (context == nullptr) return 0;
  return DlgFocusMove(context, context->currentElement, g.control);
}

int PointingAccepts(uint16_t key) {
  DlgControl* c = AskedControl();
  if (c == nullptr) return 0;
  return DlgSend(c, DlgOwnerWindow(c), kMsgAsk2094, 0, 0, static_cast<LPARAM>(key)) > 0 ? 1 : 0;
}

int PointingCancelSend() {
  DlgControl* line = EditLineControl();
  if (line == nullptr) return 0;
  return DlgSend(line, DlgOwnerWindow(line), kMsgCancelPointing, 0, 0, 0);
}

int PointingBaseBroadcast(DlgHeader* dialog) {
  if (dialog == nullptr || g.broadcasting) return 0;
  int count = 0;
  DlgControl* top = DlgTopElements(dialog, &count);
  if (top == nullptr || count == 0) return 0;
  g.broadcasting = true;
  const int r = DlgBroadcast(top, count, DlgOwnerWindow(top), kDlgPointBase, 0, 0, 0);
  g.broadcasting = false;
  return r;
}

int DialogRangeAsk(DlgHeader* dialog, uint16_t value) {
  if (dialog == nullptr) return 0;
  int count = 0;
  DlgControl* top = DlgTopElements(dialog, &count);
  if (top == nullptr || count == 0) return 0;
  DialogRangeReply reply{value, 0};
  const int32_t r = DlgBroadcast(top, count, DlgOwnerWindow(top), kDlgFindById, 0, value, reinterpret_cast<LPARAM>(&reply));
  return static_cast<uint16_t>(r) == kAnswerNotHandled ? static_cast<int>(reply.reply) : 0;
}

uint16_t FileSealOfSheet(int sheet) { return FileGetSealFlag(FileBySheet(sheet)); }

// ---------------------------------------------------------------- the pointed range

int PointedRangeFromText(const char* text) {
  if (text == nullptr) return kMsgNotRange;
  RangeDesc range{};
  if (RangeTextRead(text, static_cast<int>(CellAddrSheet(CellPointerAddress())), &range) != 0) return kMsgNotRange;
  return PointModePosition(&range, 0) ? 0 : kMsgNotRange;
}

void PointedRangeShow(CellAddr address, int mode) {
  // The view scrolls by the distance of the address from the sheet's first
  // cell outside the titles, or (mode 1) from the cell pointer.
  const CellAddr from = mode ? CellPointerAddress() : TopLeftCellAddress();
  if (CellAddrSheet(from) != CellAddrSheet(address)) return;
  const int columns = static_cast<int>(CellAddrColumn(address)) - static_cast<int>(CellAddrColumn(from));
  const int rows = static_cast<int>(CellAddrRow(address)) - static_cast<int>(CellAddrRow(from));
  if (columns != 0 || rows != 0) ViewScrollBy(columns, rows);
  PointerPlaceEnd(1);
}

int CollectionReselect() {
  if (!g_collection.prepared) return -1;
  int names = 0;
  while (names < kCollectionMost && CollectionItem(names + 1) != nullptr) ++names;
  int result = 0;
  RangeDesc range{};
  for (int n = 1; n <= names && CollectionRange(n, &range); ++n) {
    WholeLinesMark(&range, 1);
    if (CellPointerGoTo(range.end) != 0 && CellPointerGoTo(range.start) != 0) {
      SetErrorMessage(kMsgSheetPastLast, nullptr);
      result = -500;
      break;
    }
    if (n == 1) SelectionListClear();
    // A single first cell where the pointer stands is the pointer itself.
    const bool pointerItself = n == 1 && names <= 2 && range.start == range.end && range.start == CellPointerAddress();
    if (!pointerItself && SelectionRangeAdd(&range) == 0) {
      result = msg::kOutOfMemory;
      break;
    }
  }
  if (result == 0) {
    g_collection.exist = false;
    g_collection.counter = 0;
    PointedRangeShow(CellPointerAddress(), 1);
  } else {
    SelectionListClear();
    PointingRestore();
  }
  return result;
}
