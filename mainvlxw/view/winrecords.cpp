// The window block, view positions and column records of worksheet files:
// made from the current window and the sheets' position records when a
// file is saved, put back into them when one is read, and the window block
// kept in the open-file record and recorded for undo.
#include "winrecords.h"

#include <algorithm>
#include <cstring>

#include "openfile.h"
#include "pointermove.h"
#include "redisplay.h"
#include "slots.h"
#include "undo.h"
#include "view.h"
#include "wksread.h"

namespace {

constexpr int kBlockPaneEntries = 4;   // the first pane entry's offset
constexpr int kBlockEntryBytes = 8;
constexpr uint16_t kWindowOptionBit = 0x0001;   // of KeyModeWord
// A hidden column shown for the time being keeps 255 as its saved width.
constexpr uint8_t kSavedShownForNow = 255;

// Whether the second pane's positions go into the file being written: the
// block describes two panes while the current window has them.
bool g_secondTableWritten = false;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Origin-relative values never go below 0.
uint8_t Rel8(int value, int origin) { return static_cast<uint8_t>(std::clamp(value - origin, 0, 255)); }
uint16_t Rel16(int value, int origin) { return static_cast<uint16_t>(std::max(value - origin, 0)); }

int Recorded(int e) { return e == msg::kUndoOff ? 0 : e; }

int16_t ViewFile() {
  return FileIdExists(g_currentView.fileId) ? g_currentView.fileId : FileBySheet(CurrentSheet());
}

// Whether the window being read into is another file's: its records then
// leave the current view alone.
bool OtherFilesWindow(int16_t file) {
  WindowRec* own = SheetWindowByFile(file);
  return own != nullptr && CurrentWorksheetWindow() != nullptr && own != CurrentWorksheetWindow();
}

int EffectiveWidth(const SheetViewPos& p, int column) {
  return p.widths[column] != 0 ? p.widths[column] : p.savedWidths[column];
}

bool ColumnHidden(const SheetViewPos& p, int column) { return p.widths[column] == 0; }

// The records of the run for each changed sheet, main table first; the
// second table only when its positions are written and the sheet keeps
// positions of its own there.
template <class Fn>
int ForEachChangedRecord(CellAddr origin, uint16_t sheetCount, Fn fn) {
  const int first = static_cast<int>(CellAddrSheet(origin));
  for (int table = 0; table < 2; ++table) {
    if (table == 1 && !g_secondTableWritten) break;
    for (int s = first; s < first + sheetCount && s < kSheetsMax; ++s) {
      SheetViewPos** slot = SheetPositionSlot(table, s);
      const SheetViewPos* p = slot != nullptr ? *slot : nullptr;
      if (p == nullptr || !(p->posFlags & kPosChanged)) continue;
      if (int e = fn(table, s - first, *p)) return e;
    }
  }
  return 0;
}

int Put(WksRecordWriter writer, uint16_t type, FileHandleRec* handle, uint16_t limit, const uint8_t* data,
        uint16_t n) {
  if (writer == nullptr || n > limit) return 0;
  return writer(type, handle, n, data, nullptr);
}

void RecordHead(uint8_t* r, int sheetOffset, int table) {
  r[0] = static_cast<uint8_t>(sheetOffset);
  r[1] = static_cast<uint8_t>(table);
  PutWord(r + 2, 0);
}

// The record a read record names: the sheet at the offset from the file's
// first sheet in the table; none (0 answered) for a sheet outside the file,
// an unknown table, or the second table of a window without two panes.
// The second table gets a record of its own, from the main one, when the
// sheet has none there yet.
int RecordFor(const uint8_t* data, int firstSheet, SheetViewPos** out, int* sheetOut = nullptr) {
  *out = nullptr;
  const int16_t file = FileBySheet(firstSheet);
  const int sheet = firstSheet + data[0];
  const int table = data[1];
  if (!FileIdExists(file) || sheet > FileLastSheet(file) || sheet >= kSheetsMax || table > 1) return 0;
  if (table == 1 && g_currentView.paneCount != 2) return 0;
  SheetViewPos** slot = SheetPositionSlot(table, sheet);
  if (slot == nullptr) return 0;
  if (*slot == nullptr) {
    SheetViewPos* kept = CurrentPositionRecord();
    const int e = SheetPositionCreate(slot);
    SlotSet3(kept);
    if (e != 0) return e;
    SheetViewPos** main = SheetPositionSlot(0, sheet);
    if (table == 1 && main != nullptr && *main != nullptr) std::memcpy(*slot, *main, sizeof(SheetViewPos));
  }
  *out = *slot;
  if (sheetOut != nullptr) *sheetOut = sheet;
  return 0;
}

void MarkChanged(SheetViewPos* p) { p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged); }

// The kept position back into the panes that show a sheet, in pane order,
// the sheets moved by shift.
void PositionPut(const ViewPosSaved& kept, int shift) {
  int slot = 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& pane = g_currentView.panes[i];
    if (!(pane.flags & kPaneShowsSheet)) continue;
    SheetViewPos* p = PanePositionSelect(i);
    if (p != nullptr && p != DefaultPositionRecord() &&
        static_cast<int>(CellAddrSheet(kept.topLeft[slot])) + shift == pane.sheet) {
      p->leftColumn = static_cast<uint8_t>(CellAddrColumn(kept.topLeft[slot]));
      p->topRow = static_cast<uint16_t>(CellAddrRow(kept.topLeft[slot]));
      p->pointerColumn = static_cast<uint8_t>(CellAddrColumn(kept.pointer[slot]));
      p->pointerRow = static_cast<uint16_t>(CellAddrRow(kept.pointer[slot]));
    }
    ++slot;
  }
  if (kept.currentPane < kPaneCount && static_cast<int>(kept.currentPane) < g_currentView.paneCount)
    ViewCurrentPaneSet(&g_currentView, kept.currentPane);
}

// The next visible sheet of the file from the sheet, turning back at its
// last sheet; the sheet itself when every other one is hidden.
int VisibleInFile(int sheet) {
  const int16_t file = FileBySheet(sheet);
  const int first = FileFirstSheet(file), last = std::min(FileLastSheet(file), LastSheetOfAll());
  for (int s = sheet + 1; s <= last; ++s)
    if (!SheetHiddenTest(s)) return s;
  for (int s = sheet - 1; s >= first; --s)
    if (!SheetHiddenTest(s)) return s;
  return sheet;
}

}  // namespace

// ------------------------------------------------------------ window block

int WindowBlockBuild(int recordUndo) {
  WindowViewRec& v = g_currentView;
  const bool hasFile = FileIdExists(v.fileId);
  const int16_t file = ViewFile();
  if (!FileIdExists(file)) return 0;
  const int first = FileFirstSheet(file);
  const int last = first + FileSheetCount(file) - 1;
  uint8_t b[kWindowBlockBytes];
  FileGetWindowBlock(file, b);
  const int panes = std::clamp<int>(v.paneCount, 1, kPaneCount);
  const int currentSheet = CurrentSheet();
  const bool inFile = currentSheet >= first && currentSheet <= last;
  const bool zoom = (v.flags[0] & kView1PaneZoom) != 0;
  b[0] = static_cast<uint8_t>(panes);
  b[1] = (v.flags[0] & kView1PaneSync) ? 1 : 0;
  if (panes != 3 || inFile) b[2] = static_cast<uint8_t>(CurrentPaneIndex() + 1);
  b[3] = zoom ? 1 : 0;
  for (int i = 0; i < panes; ++i) {
    const PaneRec& p = v.panes[i];
    uint8_t* e = b + kBlockPaneEntries + kBlockEntryBytes * i;
    if (inFile) PutWord(e, static_cast<uint16_t>(static_cast<int16_t>(p.sheet - first)));
    e[2] = static_cast<uint8_t>(p.wholeColumns);
    e[3] = static_cast<uint8_t>(zoom ? p.savedHeight : p.frameHeight);
    e[4] = static_cast<uint8_t>(zoom ? p.savedWidth : p.frameWidth);
    e[5] = static_cast<uint8_t>(zoom ? p.savedLeft : p.frameLeft);
    e[6] = static_cast<uint8_t>(zoom ? p.savedTop : p.frameTop);
  }
  if (recordUndo) {
    SheetViewPos* kept = CurrentPositionRecord();
    WindowBlockUndo u{};
    u.subKind = kViewUndoWindowBlock;
    std::memcpy(u.block, b, sizeof u.block);
    u.firstSheet = static_cast<uint16_t>(first);
    ViewPosSaved position{};
    ViewPositionSave(&position);
    SlotSet3(kept);
    u.position = position;
    u.fileId = file;
    u.option = static_cast<uint16_t>(KeyModeWord() & kWindowOptionBit);
    if (int e = Recorded(UndoSaveBlock(kUndoKindView, &u, sizeof u))) return e;
  }
  if (hasFile) FileSetWindowBlock(file, b);
  return 0;
}

int WindowBlockSave(int16_t file) {
  if (int e = WindowBlockBuild(1)) return e;
  if (file == FileBySheet(CurrentSheet())) ClockAreaChangedMark();
  return 0;
}

void WindowBlockRefresh(int16_t file) {
  if (file == FileBySheet(CurrentSheet())) {
    WindowBlockBuild(0);
    ClockAreaChangedMark();
  }
  uint8_t b[kWindowBlockBytes];
  FileGetWindowBlock(file, b);
  g_secondTableWritten = b[0] == 2 && g_currentView.paneCount == 2;
}

void WindowBlockApplyCurrent(int sheet) {
  const int16_t file = FileBySheet(sheet);
  if (!FileIdExists(file)) return;
  g_currentView.fileId = file;
  PaneFullLayout();
  if (CurrentSheet() != sheet) SheetGoTo(sheet);
  ViewChangedMark();
  ViewStateRecompute();
  FileIndicatorsUpdate(file);
  WindowBlockBuild(0);
}

int WindowBlockRestore(const void* record, uint16_t size) {
  if (record == nullptr || size < sizeof(WindowBlockUndo)) return 0;
  WindowBlockUndo u;
  std::memcpy(&u, record, sizeof u);
  if (!FileIdExists(u.fileId)) return 0;
  WindowRec* own = SheetWindowByFile(u.fileId);
  if (own != nullptr && own != CurrentWorksheetWindow()) WindowActivateByFile(u.fileId);
  // The window as it is now is recorded first, so that the undo can be
  // taken back in turn.
  if (int e = WindowBlockBuild(1)) return e;
  // The file's sheets may have moved since: the block names them from the
  // file's first sheet, the position by number.
  const int first = FileFirstSheet(u.fileId);
  g_currentView.fileId = u.fileId;
  PaneLayoutRestore(u.block, first, 1);
  const ViewPosSaved position = u.position;
  PositionPut(position, first - static_cast<int>(u.firstSheet));
  KeyModeWordSet(static_cast<uint16_t>((KeyModeWord() & ~kWindowOptionBit) | (u.option & kWindowOptionBit)));
  FileSetWindowBlock(u.fileId, u.block);
  ViewChangedMark();
  return 0;
}

// ------------------------------------------------------------ writers

int ViewPositionRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount) {
  const int col0 = static_cast<int>(CellAddrColumn(origin)), row0 = static_cast<int>(CellAddrRow(origin));
  // The map view shows hidden columns for the time being: the positions
  // are written as the sheet stands without it.
  const bool map = (g_currentView.flags[1] & kView2MapView) != 0;
  if (map) {
    g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2MapView);
    PaneFullLayout();
  }
  const int e = ForEachChangedRecord(origin, sheetCount, [&](int table, int offset, const SheetViewPos& p) {
    int pointerColumn = p.pointerColumn;
    if (map) {
      int c = pointerColumn;
      while (c < kColumns && ColumnHidden(p, c)) ++c;
      if (c < kColumns) pointerColumn = c;
    }
    uint8_t r[kViewPositionRecordBytes];
    RecordHead(r, offset, table);
    PutWord(r + 4, Rel16(p.pointerRow, row0));
    r[6] = Rel8(pointerColumn, col0);
    r[7] = Rel8(p.leftColumn, col0);
    PutWord(r + 8, Rel16(p.topRow, row0));
    PutWord(r + 10, Rel16(p.firstTitleRow, row0));
    r[12] = Rel8(p.firstTitleColumn, col0);
    r[13] = p.titleColumnCount;
    PutWord(r + 14, p.titleRowCount);
    return Put(writer, kWinRecPosition, handle, limit, r, sizeof r);
  });
  if (map) {
    g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2MapView);
    PaneFullLayout();
  }
  return e;
}

int DefaultWidthRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount) {
  return ForEachChangedRecord(origin, sheetCount, [&](int table, int offset, const SheetViewPos& p) {
    uint8_t r[kDefaultWidthRecordBytes];
    RecordHead(r, offset, table);
    r[4] = p.defaultWidth;
    return Put(writer, kWinRecDefaultWidth, handle, limit, r, sizeof r);
  });
}

int ColumnWidthRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                            uint16_t sheetCount) {
  const int col0 = static_cast<int>(CellAddrColumn(origin));
  return ForEachChangedRecord(origin, sheetCount, [&](int table, int offset, const SheetViewPos& p) {
    uint8_t r[kColumnRecordHeadBytes + 2 * kColumns];
    RecordHead(r, offset, table);
    uint16_t n = kColumnRecordHeadBytes;
    for (int c = col0; c < kColumns; ++c) {
      if (!ColumnSetTest(p.explicitWidths, static_cast<unsigned>(c))) continue;
      r[n++] = static_cast<uint8_t>(c - col0);
      r[n++] = static_cast<uint8_t>(EffectiveWidth(p, c));
    }
    return n == kColumnRecordHeadBytes ? 0 : Put(writer, kWinRecColumnWidths, handle, limit, r, n);
  });
}

int HiddenColumnRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount) {
  const int col0 = static_cast<int>(CellAddrColumn(origin));
  return ForEachChangedRecord(origin, sheetCount, [&](int table, int offset, const SheetViewPos& p) {
    uint8_t r[kColumnRecordHeadBytes + kColumns];
    RecordHead(r, offset, table);
    uint16_t n = kColumnRecordHeadBytes;
    for (int c = col0; c < kColumns; ++c)
      if (ColumnHidden(p, c)) r[n++] = static_cast<uint8_t>(c - col0);
    return n == kColumnRecordHeadBytes ? 0 : Put(writer, kWinRecHiddenColumns, handle, limit, r, n);
  });
}

int WindowRecordsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr first,
                       uint16_t sheetCount) {
  switch (type) {
    case kWinRecPosition: return ViewPositionRecordsWrite(handle, writer, limit, first, sheetCount);
    case kWinRecDefaultWidth: return DefaultWidthRecordsWrite(handle, writer, limit, first, sheetCount);
    case kWinRecColumnWidths: return ColumnWidthRecordsWrite(handle, writer, limit, first, sheetCount);
    case kWinRecHiddenColumns: return HiddenColumnRecordsWrite(handle, writer, limit, first, sheetCount);
    default: return 0;
  }
}

void WindowFlagGet(uint8_t* out) {
  if (out != nullptr) *out = static_cast<uint8_t>(KeyModeWord() & kWindowOptionBit);
}

// ------------------------------------------------------------ readers

int WindowBlockRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < kWindowBlockBytes || data[0] > kPaneCount) return kMsgReadDamaged;
  const int16_t file = FileBySheet(firstSheet);
  if (!FileIdExists(file)) return 0;
  uint8_t b[kWindowBlockBytes];
  std::memcpy(b, data, sizeof b);
  FileSetWindowBlock(file, b);
  if (OtherFilesWindow(file)) return 0;
  // A pane named past the file's sheets would show another file's sheet in
  // this file's window: it shows the file's first sheet instead.
  const int count = FileSheetCount(file);
  for (int i = 0; i < std::max<int>(b[0], 1); ++i) {
    uint8_t* e = b + kBlockPaneEntries + kBlockEntryBytes * i;
    if (static_cast<int16_t>(Word(e)) >= count) PutWord(e, 0);
  }
  g_currentView.fileId = file;
  PaneLayoutRestore(b, firstSheet, 1);
  return 0;
}

int ViewPositionRecordRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < kViewPositionRecordBytes) return kMsgReadDamaged;
  SheetViewPos* p = nullptr;
  int sheet = 0;
  if (int e = RecordFor(data, firstSheet, &p, &sheet)) return e;
  if (p == nullptr) return 0;
  const uint16_t pointerWord = Word(data + 4);
  const int pointerRow = pointerWord & 0x7FFF;
  const int topRow = Word(data + 8), firstTitleRow = Word(data + 10), titleRows = Word(data + 14);
  const int firstTitleColumn = data[12], titleColumns = data[13];
  if (pointerRow >= kRows || topRow >= kRows || firstTitleRow >= kRows || firstTitleRow + titleRows > kRows ||
      firstTitleColumn + titleColumns > kColumns)
    return kMsgReadDamaged;
  p->pointerRow = static_cast<uint16_t>(pointerRow);
  p->pointerColumn = data[6];
  p->leftColumn = data[7];
  p->topRow = static_cast<uint16_t>(topRow);
  p->firstTitleRow = static_cast<uint16_t>(firstTitleRow);
  p->firstTitleColumn = static_cast<uint8_t>(firstTitleColumn);
  p->titleColumnCount = static_cast<uint8_t>(titleColumns);
  p->titleRowCount = static_cast<uint16_t>(titleRows);
  if (pointerWord & 0x8000) ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(sheet), true);
  MarkChanged(p);
  return 0;
}

int DefaultWidthRecordRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < kDefaultWidthRecordBytes) return kMsgReadDamaged;
  const uint8_t width = data[4];
  if (width == 0 || width > kColumnWidthMax) return kMsgReadDamaged;
  SheetViewPos* p = nullptr;
  if (int e = RecordFor(data, firstSheet, &p)) return e;
  if (p == nullptr) return 0;
  p->defaultWidth = width;
  for (int c = 0; c < kColumns; ++c) {
    if (ColumnSetTest(p->explicitWidths, static_cast<unsigned>(c))) continue;
    if (!ColumnHidden(*p, c))
      p->widths[c] = width;
    else if (p->savedWidths[c] != 0 && p->savedWidths[c] != kSavedShownForNow)
      p->savedWidths[c] = width;
    else if (p->savedWidths[c] == 0)
      p->widths[c] = width;
  }
  MarkChanged(p);
  return 0;
}

int ColumnWidthRecordRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < kColumnRecordHeadBytes || (length - kColumnRecordHeadBytes) % 2 != 0)
    return kMsgReadDamaged;
  for (uint16_t i = kColumnRecordHeadBytes; i < length; i += 2)
    if (data[i + 1] == 0 || data[i + 1] > kColumnWidthMax) return kMsgReadDamaged;
  SheetViewPos* p = nullptr;
  if (int e = RecordFor(data, firstSheet, &p)) return e;
  if (p == nullptr) return 0;
  for (uint16_t i = kColumnRecordHeadBytes; i < length; i += 2) {
    const int c = data[i];
    // A column hidden already keeps its width for when it is shown.
    if (ColumnHidden(*p, c) && p->savedWidths[c] != 0)
      p->savedWidths[c] = data[i + 1];
    else
      p->widths[c] = data[i + 1];
    ColumnSetPut(p->explicitWidths, static_cast<unsigned>(c), true);
  }
  MarkChanged(p);
  return 0;
}

int HiddenColumnRecordRead(const uint8_t* data, uint16_t length, int firstSheet) {
  if (data == nullptr || length < kColumnRecordHeadBytes) return kMsgReadDamaged;
  SheetViewPos* p = nullptr;
  if (int e = RecordFor(data, firstSheet, &p)) return e;
  if (p == nullptr) return 0;
  // A sheet keeps at least one column shown: the count stops below 256.
  for (uint16_t i = kColumnRecordHeadBytes; i < length && p->hiddenCount < kColumns - 1; ++i) {
    const int c = data[i];
    if (ColumnHidden(*p, c)) continue;
    p->savedWidths[c] = p->widths[c];
    p->widths[c] = 0;
    ++p->hiddenCount;
  }
  MarkChanged(p);
  return 0;
}

void WindowRecordsFinish() {
  const int16_t file = ViewFile();
  if (!FileIdExists(file) || OtherFilesWindow(file)) return;
  ViewChangedMark();
  PaneRec& pane = *ViewCurrentPane(&g_currentView);
  if (SheetHiddenTest(pane.sheet) && !(pane.flags & kPaneHiddenShown)) {
    const int sheet = VisibleInFile(pane.sheet);
    if (sheet != pane.sheet) PaneSheetSet(CurrentPaneIndex(), sheet);
  }
  PaneFullLayout();
  CurrentPositionSelect();
  ViewStateRecompute();
  FileIndicatorsUpdate(file);
}

int WindowRecordRead(uint16_t type, const uint8_t* data, uint16_t length, int firstSheet) {
  switch (type) {
    case kWinRecPosition: return ViewPositionRecordRead(data, length, firstSheet);
    case kWinRecDefaultWidth: return DefaultWidthRecordRead(data, length, firstSheet);
    case kWinRecColumnWidths: return ColumnWidthRecordRead(data, length, firstSheet);
    case kWinRecHiddenColumns: return HiddenColumnRecordRead(data, length, firstSheet);
    default: return 0;
  }
}

int WindowFlagRead(uint16_t word) {
  KeyModeWordSet(static_cast<uint16_t>((KeyModeWord() & ~kWindowOptionBit) | (word & kWindowOptionBit)));
  return 0;
}

void WindowEndOfRead() {
  WindowRecordsFinish();
  const int16_t file = ViewFile();
  if (FileIdExists(file) && !OtherFilesWindow(file)) WindowBlockApplyCurrent(CurrentSheet());
}
