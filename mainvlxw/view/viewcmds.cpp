// The sheet view commands: column widths, hidden columns, frozen titles and
// the clock display, each recorded for undo before it changes anything, and
// the replay of every view undo entry (undo kind 4).
#include "viewcmds.h"

#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "attrstore.h"
#include "changemap.h"
#include "dispsvc.h"
#include "events.h"
#include "fmtdesc.h"
#include "intl.h"
#include "linksvc.h"
#include "longprompt.h"
#include "msgnum.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "selection.h"
#include "redisplay.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

namespace {

// While the map view is on, a hidden column shows with this saved width.
constexpr uint8_t kSavedShownForNow = 255;
constexpr uint16_t kSubPaneSyncOff = 20, kSubPaneSyncOn = 21, kSubPaneZoom = 25, kSubScrollBars = 29;
constexpr unsigned kLastRow = kRows - 1;
constexpr uint16_t kSubSheetShown = 13, kSubSheetHidden = 14;
constexpr uint16_t kEventSheetsUnhide = 153, kEventSheetsHide = 154;
// The tab strips' notification that the hidden sheets changed.
constexpr uint16_t kTabsHiddenChanged = 17;
// Marks a sheet entry that no pane goes with. Its replay changes whether the sheet is hidden and
// then stops, without putting a pane back on the sheet.
constexpr uint16_t kPaneNone = 0xFFFF;

#pragma pack(push, 1)
// Both addresses hold the same cell when a command here writes the entry. The form also serves the
// sheet entries, sub-kinds 13 and 14; there the address is the sheet's first cell and the pane
// field is a real pane index or kPaneNone, while for columns it is the 0 or 1 of CurrentPaneWord.
struct ColumnEntry {   // sub-kinds 0 and 1
  uint16_t subKind;
  CellAddr first, again;
  uint16_t pane;
};
struct DefaultWidthEntry {   // sub-kind 2
  uint16_t subKind;
  uint8_t sheet, oldWidth;
  uint16_t pane;
};
struct ColumnWidthEntry {   // sub-kind 3
  uint16_t subKind;
  CellAddr cell;
  uint8_t width, explicitWidth;
};
// The titles as they stood before the command, with the pointer's address. Zero counts mean that
// nothing was frozen, and the replay then clears the titles.
struct TitlesEntry {   // sub-kind 4
  uint16_t subKind;
  uint16_t pane;
  uint8_t firstTitleColumn, titleColumnCount;
  uint16_t firstTitleRow, titleRowCount;
  CellAddr pointer;
};
struct ClockEntry {   // sub-kind 24
  uint16_t subKind;
  uint16_t display, type;
};
struct ViewPosEntry {   // sub-kinds 20 and 21
  uint16_t subKind;
  ViewPosSaved saved;
};
#pragma pack(pop)
// Entries go into the journal as raw bytes and are read back by their size, so the layouts are
// fixed. ColumnEntry, for instance, is 2 + 4 + 4 + 2 = 12 bytes; without the packing, alignment
// could add padding and change the sizes.
static_assert(sizeof(ColumnEntry) == 12 && sizeof(DefaultWidthEntry) == 6 && sizeof(ColumnWidthEntry) == 8);
static_assert(sizeof(TitlesEntry) == 14 && sizeof(ClockEntry) == 6 && sizeof(ViewPosEntry) == 28);

// Undo off or idle records nothing, which is no failure.
int Recorded(int e) { return e == msg::kUndoOff ? 0 : e; }

// Copies the entry's bytes to the journal under the view kind. Commands treat a nonzero result as
// a refusal, so an undo that is merely off must come back as 0 or nothing could be changed while
// it is off.
template <typename Entry>
int Record(const Entry& e) {
  return Recorded(UndoSaveBlock(kUndoKindView, &e, sizeof e));
}

bool MapView() { return (g_currentView.flags[1] & kView2MapView) != 0; }

// The sheets and columns a command works on.
struct Run {
  int firstSheet, lastSheet, firstColumn, lastColumn;
};

int SecondTable() { return CurrentPaneWord(); }

// The record a command changes for a sheet: the current pane's table, the
// main one when the second has none of its own.
SheetViewPos* RecordOf(int sheet) {
  SheetViewPos** slot = SheetPositionSlot(SecondTable(), sheet);
  // The second table may have no record for this sheet, and the main one then stands in. The
  // result is still null when neither has one; loops over sheets skip such a sheet, and WidthsSave
  // takes the default record in its place.
  if ((slot == nullptr || *slot == nullptr) && SecondTable()) slot = SheetPositionSlot(0, sheet);
  return slot != nullptr ? *slot : nullptr;
}

bool Sealed(int sheet) { return FileSealTest(FileBySheet(sheet)) != 0; }

int Resolve(const RangeDesc* range, Run* run) {
  // No range means the pointer's own column on the current sheet. For a range the two corners may
  // come in either order: a start in column 4 and an end in column 1 give the run 1 to 4, and
  // sheets are ordered the same way, so later loops can count upwards.
  if (range == nullptr) {
    const int sheet = CurrentSheet();
    const SheetViewPos* p = CurrentPositionSelect();
    *run = Run{sheet, sheet, p->pointerColumn, p->pointerColumn};
  } else {
    if (range->type != kRangeDescType) return kMsgViewNotRange;
    const CellAddr s = range->start, e = range->end;
    const int s0 = static_cast<int>(CellAddrSheet(s)), s1 = static_cast<int>(CellAddrSheet(e));
    const int c0 = static_cast<int>(CellAddrColumn(s)), c1 = static_cast<int>(CellAddrColumn(e));
    *run = Run{std::min(s0, s1), std::max(s0, s1), std::min(c0, c1), std::max(c0, c1)};
  }
  // The sheets of a file in group mode share one record: the first is the
  // whole run.
  if (SheetFileGroupFlag(run->firstSheet)) run->lastSheet = run->firstSheet;
  return 0;
}

// A zero in widths means the column is hidden, and its real width then waits in savedWidths. With
// widths 0 and savedWidths 12 the effective width is 12, although the column takes no room on the
// screen.
int EffectiveWidth(const SheetViewPos* p, int c) { return p->widths[c] ? p->widths[c] : p->savedWidths[c]; }

// A width for a column: a hidden column keeps it aside.
void WidthPut(SheetViewPos* p, int c, uint8_t width) {
  // For a hidden column with savedWidths 9, putting 12 changes savedWidths to 12 and leaves widths
  // at 0. Writing to widths directly would make the column reappear without hiddenCount following.
  if (p->widths[c] == 0)
    p->savedWidths[c] = width;
  else
    p->widths[c] = width;
}

bool PaneOnRun(int pane, const Run& run) {
  const PaneRec& r = g_currentView.panes[pane];
  return pane < g_currentView.paneCount && (r.flags & kPaneShowsSheet) && r.sheet >= run.firstSheet &&
         r.sheet <= run.lastSheet;
}

// Hands the pane its own frame again. The frame does not change; the calls are made so that the
// columns and rows inside it are worked out anew from a position record that has changed.
void PaneRelay(int pane) {
  PaneRec& r = g_currentView.panes[pane];
  PaneColumnsSet(pane, r.frameLeft, r.frameWidth);
  PaneRowsSet(pane, r.frameTop, r.frameHeight);
}

// Every pane on a sheet of the run laid out again; the view then redrawn.
bool PanesRelay(const Run& run) {
  bool any = false;
  for (int i = 0; i < kPaneCount; ++i) {
    if (!PaneOnRun(i, run)) continue;
    PaneRelay(i);
    any = true;
  }
  // The panes were laid out one after another, so the current pane's record is selected again
  // before anyone goes on working with it.
  CurrentPositionSelect();
  if (any) {
    ViewChangedMark();
    if (WindowRec* w = CurrentWorksheetWindow(); w != nullptr && w->window != 0) InvalidateRect(w->window, nullptr, FALSE);
    DisplayRefreshRequest();
  }
  // False means no pane shows a sheet of the run. WidthsApply and the replay of a widths entry use
  // this to decide whether the links are told.
  return any;
}

void LinksTell(const Run& run) {
  // Covers the run's columns over their full height, row 0 to kLastRow. The bounds live on the
  // stack and travel as an address, so they hold for the length of the call only.
  RangeBounds b{static_cast<uint8_t>(run.firstColumn), static_cast<uint8_t>(run.firstSheet), 0,
                static_cast<uint8_t>(run.lastColumn), static_cast<uint8_t>(run.lastSheet),
                static_cast<uint16_t>(kLastRow)};
  LinksRangeChanged(kLinkChangeCells, reinterpret_cast<intptr_t>(&b));
}

// ------------------------------------------------------ the saved widths

uint16_t BytesPerSheet(const Run& run) { return static_cast<uint16_t>(run.lastColumn - run.firstColumn + 35); }

void BlocksFree(ColumnWidthBlock* b) {
  // The link and the size both sit inside the block, so the link is read before the block is
  // freed. A null chain is fine and does nothing.
  while (b != nullptr) {
    ColumnWidthBlock* next = b->next;
    MemFree(b, b->size);
    b = next;
  }
}

uint8_t* BlockData(ColumnWidthBlock* b) { return reinterpret_cast<uint8_t*>(b) + sizeof(ColumnWidthBlock); }

// The explicit-width sets and effective widths of the run, block by block;
// 9218 (nothing kept) when a block cannot be had.
int WidthsSave(const Run& run, ColumnWidthUndo* u) {
  // Builds a chain of blocks that u owns until WidthsRecord hands them on or BlocksFree takes
  // them. Nothing in the sheets changes here, so a caller can still refuse the command when this
  // fails.
  std::memset(u, 0, sizeof *u);
  u->subKind = kViewSubWidths;
  u->firstSheet = static_cast<uint16_t>(run.firstSheet);
  u->lastSheet = static_cast<uint16_t>(run.lastSheet);
  u->firstColumn = static_cast<uint16_t>(run.firstColumn);
  u->lastColumn = static_cast<uint16_t>(run.lastColumn);
  u->bytesPerSheet = BytesPerSheet(run);
  // For columns 2 to 5 a sheet takes 5 - 2 + 35 = 38 bytes. The division rounds down, so a block
  // holds whole sheets and no sheet's data runs across two blocks.
  u->sheetsPerBlock = static_cast<uint16_t>(kWidthBlockData / u->bytesPerSheet);
  u->paneFlag = CurrentPaneWord();
  int sheets = run.lastSheet - run.firstSheet + 1;
  u->blockSize = static_cast<uint16_t>(sizeof(ColumnWidthBlock) + std::min<int>(sheets, u->sheetsPerBlock) * u->bytesPerSheet);
  ColumnWidthBlock* last = nullptr;
  int sheet = run.firstSheet;
  while (sheets > 0) {
    const int here = std::min<int>(sheets, u->sheetsPerBlock);
    // The last block is cut to the sheets that remain. WidthsRestore finds the number of sheets in
    // a block from this size, so it must be exact.
    const uint16_t size = static_cast<uint16_t>(sizeof(ColumnWidthBlock) + here * u->bytesPerSheet);
    auto* b = static_cast<ColumnWidthBlock*>(MemAlloc(size));
    if (b == nullptr) {
      // The blocks built so far go back and the header is emptied, so the caller is left with
      // nothing to free.
      BlocksFree(u->blocks);
      u->blocks = nullptr;
      u->blockCount = 0;
      return kMsgWidthsNoMemory;
    }
    b->next = nullptr;
    b->size = size;
    uint8_t* at = BlockData(b);
    for (int k = 0; k < here; ++k, ++sheet, at += u->bytesPerSheet) {
      const SheetViewPos* p = RecordOf(sheet);
      // A sheet without a record still fills its place, here with the default record's widths.
      // Skipping it would shift the data of every sheet after it.
      if (p == nullptr) p = DefaultPositionRecord();
      // The set is kept whole, for all columns, while the widths that follow it cover the run
      // alone. The first width therefore sits right after the set, at the offset of firstColumn.
      std::memcpy(at, &p->explicitWidths, sizeof(ColumnSet));
      for (int c = run.firstColumn; c <= run.lastColumn; ++c)
        at[sizeof(ColumnSet) + c - run.firstColumn] = static_cast<uint8_t>(EffectiveWidth(p, c));
    }
    if (last == nullptr) u->blocks = b;
    else last->next = b;
    last = b;
    ++u->blockCount;
    sheets -= here;
  }
  return 0;
}

// The kept widths back into the sheets; the blocks stay.
void WidthsRestore(const ColumnWidthUndo& u) {
  const Run run{u.firstSheet, u.lastSheet, u.firstColumn, u.lastColumn};
  int sheet = run.firstSheet;
  for (ColumnWidthBlock* b = u.blocks; b != nullptr && sheet <= run.lastSheet; b = b->next) {
    const uint8_t* at = BlockData(b);
    // Undoes the size sum of WidthsSave: a block of header + 114 bytes at 38 bytes per sheet holds
    // 3 sheets.
    const int here = (b->size - static_cast<int>(sizeof(ColumnWidthBlock))) / u.bytesPerSheet;
    for (int k = 0; k < here && sheet <= run.lastSheet; ++k, ++sheet, at += u.bytesPerSheet) {
      SheetViewPos* p = RecordOf(sheet);
      // Safe to skip from here, because the loop header moves both the sheet and the data position
      // on.
      if (p == nullptr) continue;
      std::memcpy(&p->explicitWidths, at, sizeof(ColumnSet));
      // WidthPut looks at whether the column is hidden now, not at the time of saving, so
      // restoring a width neither shows nor hides a column.
      for (int c = run.firstColumn; c <= run.lastColumn; ++c) WidthPut(p, c, at[sizeof(ColumnSet) + c - run.firstColumn]);
      p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
      SheetMarkChanged(sheet);
    }
  }
}

// The width (or each sheet's default with `reset`) into every column of
// the run.
void WidthsApply(const Run& run, int width, bool reset) {
  // Beside the width, each column's explicit bit is set, or taken off by a reset. A column without
  // the bit follows later changes of the sheet's default width in SheetDefaultColWidthSet; one
  // with the bit keeps its own.
  for (int s = run.firstSheet; s <= run.lastSheet; ++s) {
    SheetViewPos* p = RecordOf(s);
    if (p == nullptr) continue;
    const uint8_t w = static_cast<uint8_t>(reset ? p->defaultWidth : width);
    for (int c = run.firstColumn; c <= run.lastColumn; ++c) {
      WidthPut(p, c, w);
      ColumnSetPut(p->explicitWidths, static_cast<unsigned>(c), !reset);
    }
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
    SheetMarkChanged(s);
  }
  if (PanesRelay(run)) LinksTell(run);
}

// The sub-kind 27 entry, its blocks then handed to the journal, which frees
// them when it is discarded. A recording that fails keeps the widths as
// applied, without an undo entry.
int WidthsRecord(ColumnWidthUndo& u) {
  void* at = nullptr;
  // Asks the journal for room and gets a pointer to fill. The copied entry carries the address of
  // the first block, which is why the blocks must then outlive this call and pass to the journal.
  const int e = UndoRecord(sizeof u, kUndoKindView, &at);
  if (e != 0 || at == nullptr) {
    BlocksFree(u.blocks);
    u.blocks = nullptr;
    return Recorded(e);
  }
  std::memcpy(at, &u, sizeof u);
  for (ColumnWidthBlock* b = u.blocks; b != nullptr;) {
    // Read before the block is handed over, since it belongs to the journal from then on. If the
    // second of three blocks is refused, the first stays with the journal and the second and third
    // are freed here.
    ColumnWidthBlock* next = b->next;
    if (UndoDeferFree(b, b->size) != 0) {
      // The entry cannot own what the journal does not free: it is emptied
      // (its replay then changes nothing) and the rest is freed here.
      ColumnWidthUndo none = u;
      none.blocks = nullptr;
      none.blockCount = 0;
      std::memcpy(at, &none, sizeof none);
      BlocksFree(b);
      break;
    }
    b = next;
  }
  // The blocks belong to the journal or are freed by now; the caller's copy must not lead to them
  // any more.
  u.blocks = nullptr;
  return 0;
}

// Shared by setting and resetting widths. The order matters: refusals come first, then the old
// widths are saved while they still exist, then the new ones are applied, and the journal entry
// comes last because it takes over the saved blocks.
int WidthCommand(const RangeDesc* range, int width, bool reset) {
  Run run{};
  if (int e = Resolve(range, &run)) return e;
  if (Sealed(run.firstSheet)) return kMsgViewFileSealed;
  ColumnWidthUndo u{};
  if (int e = WidthsSave(run, &u)) return e;
  WidthsApply(run, width, reset);
  return WidthsRecord(u);
}

// ------------------------------------------------------ the interactive width

struct Interactive {
  // One interactive change at a time. From Begin until Commit or Cancel, active is true and saved
  // owns the blocks with the widths from before the first change.
  bool active = false;
  Run run{};
  ViewPosSaved view{};
  ColumnWidthUndo saved{};
} g_interactive;

// ------------------------------------------------------ hidden columns

int ColumnRecord(uint16_t subKind, int sheet, int column) {
  const CellAddr a = MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet), 0);
  return Record(ColumnEntry{subKind, a, a, CurrentPaneWord()});
}

// The nearest column outside the run that shows, after it first.
int NearestVisible(const SheetViewPos* p, const Run& run) {
  for (int c = run.lastColumn + 1; c < kColumns; ++c)
    if (p->widths[c]) return c;
  for (int c = run.firstColumn - 1; c >= 0; --c)
    if (p->widths[c]) return c;
  return -1;
}

// In map view a hidden column can have a width for the time being while savedWidths is still set.
// Such a column counts as hidden already; taking it again would record it twice and raise
// hiddenCount twice.
bool HidesNow(const SheetViewPos* p, int c) {
  return p->widths[c] != 0 && (!MapView() || p->savedWidths[c] == 0);
}

// The pointer and the left column of the current pane's record step off
// hidden columns (right, else left).
void OffHiddenColumns() {
  SheetViewPos* p = CurrentPositionSelect();
  // Searches from the column itself to the right, then to the left, and gives the column back
  // unchanged when nothing shows. With columns 4 to 6 hidden and 7 visible, a pointer on 4 moves
  // to 7.
  auto visible = [p](int c) {
    for (int k = c; k < kColumns; ++k)
      if (p->widths[k]) return k;
    for (int k = c; k >= 0; --k)
      if (p->widths[k]) return k;
    return c;
  };
  p->pointerColumn = static_cast<uint8_t>(visible(p->pointerColumn));
  p->leftColumn = static_cast<uint8_t>(visible(p->leftColumn));
  if (p->leftColumn > p->pointerColumn) p->leftColumn = p->pointerColumn;
}

// ------------------------------------------------------ titles

void TitlesRemove(SheetViewPos* p) {
  // The scrolling part begins after the titles, so taking them away moves it back to where they
  // began: titles in columns 0 and 1 with leftColumn 2 give leftColumn 0. A zero count leaves the
  // position alone, because the first title column then means nothing.
  if (p->titleColumnCount) {
    p->leftColumn = p->firstTitleColumn;
    p->titleColumnCount = 0;
  }
  if (p->titleRowCount) {
    p->topRow = p->firstTitleRow;
    p->titleRowCount = 0;
  }
}

void PaneTitlesReset(int pane) {
  PaneRec& r = g_currentView.panes[pane];
  // Sizes of zero are what make the title areas and the corner vanish; their positions are left as
  // they are, for the layout to set again.
  r.titleColsWidth = r.titleColsHeight = r.titleRowsWidth = r.titleRowsHeight = 0;
  r.cornerWidth = r.cornerHeight = 0;
}

int TitleRows(SheetViewPos* p) {
  // Freezes the rows from the top of the view down to the one above the pointer. With topRow 10
  // and pointerRow 13, rows 10 to 12 become titles, the count is 3 and topRow moves to 13. A
  // pointer on the top row leaves nothing to freeze and gives -1.
  const int rows = p->pointerRow - p->topRow;
  if (rows <= 0) return -1;
  p->firstTitleRow = p->topRow;
  p->titleRowCount = static_cast<uint16_t>(rows);
  p->topRow = static_cast<uint16_t>(p->topRow + rows);
  return 0;
}

int TitleColumns(SheetViewPos* p) {
  // Works as TitleRows does, from leftColumn up to the column before the pointer, but a hidden
  // column among them refuses the whole step. That test runs before anything is written, so a
  // refusal leaves the record as it came.
  const int columns = p->pointerColumn - p->leftColumn;
  if (columns <= 0) return -1;
  for (int c = p->leftColumn; c < p->pointerColumn; ++c)
    if (p->widths[c] == 0) return kMsgTitleColumnHidden;
  p->firstTitleColumn = p->leftColumn;
  p->titleColumnCount = static_cast<uint8_t>(columns);
  p->leftColumn = static_cast<uint8_t>(p->leftColumn + columns);
  return 0;
}

enum class TitleKind { Clear, Horizontal, Vertical, Both };

int TitlesCommand(TitleKind kind) {
  const int sheet = CurrentSheet();
  if (Sealed(sheet)) return kMsgViewFileSealed;
  SheetViewPos* p = CurrentPositionSelect();
  // Filled before TitlesRemove runs, as the old titles and the pointer's place cannot be recovered
  // afterwards.
  const TitlesEntry e{kViewSubTitles, CurrentPaneWord(), p->firstTitleColumn, p->titleColumnCount, p->firstTitleRow,
                      p->titleRowCount, CellPointerAddress()};
  // Nothing to do: both kinds are frozen already and none lies before the
  // pointer.
  if (kind == TitleKind::Both && p->titleColumnCount && p->titleRowCount && p->pointerRow == p->topRow &&
      p->pointerColumn == p->leftColumn)
    return 0;
  // A journal error ends the command while the record is still untouched.
  if (int r = Record(e)) return r;
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
  const int pane = CurrentPaneIndex();
  if (kind != TitleKind::Clear) {
    // A row or column frozen now may have been a title: the pointer keeps
    // its place, the titles start again from the top left of the view.
    TitlesRemove(p);
    PaneTitlesReset(pane);
  }
  int r = 0;
  switch (kind) {
    case TitleKind::Clear:
      TitlesRemove(p);
      PaneTitlesReset(pane);
      break;
    case TitleKind::Horizontal:
      r = TitleRows(p);
      break;
    case TitleKind::Vertical:
      r = TitleColumns(p);
      break;
    case TitleKind::Both:
      // The two results are dropped on purpose of the combined kind: with the pointer on the top
      // row but to the right of the left column, just the columns are frozen and the command still
      // returns 0.
      TitleRows(p);
      TitleColumns(p);
      break;
  }
  // The layout follows even when the command's own step refused: its
  // titles were removed.
  PaneRelay(pane);
  // A three-sheet perspective of a file in group mode shows one record in
  // every pane on the file.
  if (g_currentView.paneCount == 3 && SheetFileGroupFlag(sheet)) {
    const int16_t file = FileBySheet(sheet);
    for (int i = 0; i < kPaneCount; ++i)
      if (i != pane && (g_currentView.panes[i].flags & kPaneShowsSheet) && FileBySheet(g_currentView.panes[i].sheet) == file)
        PaneRelay(i);
  }
  // Other panes may have been laid out last, so the current pane's record is selected again before
  // the title bounds are computed.
  CurrentPositionSelect();
  TitleBoundsRecompute();
  ViewChangedMark();
  DisplayRefreshRequest();
  return r;
}

// ------------------------------------------------------ clock

int ClockRecord() {
  // Display kind and clock type are recorded together, so that one entry restores both.
  return Record(ClockEntry{kViewSubClock, static_cast<uint16_t>(ClockDisplayGet()), ClockTypeGet()});
}

int ClockMode(int16_t mode) {
  // The old state is recorded before the new kind is set; a journal error leaves the clock as it
  // is.
  if (int e = ClockRecord()) return e;
  ClockDisplayKindSet(mode);
  return 0;
}

// ------------------------------------------------------ sheets

int SheetRecord(uint16_t subKind, int sheet, uint16_t pane) {
  // Borrows the column entry's form for a whole sheet, with column 0 and row 0 in the address. The
  // pane goes in as the caller gives it.
  const CellAddr a = MakeCellAddr(0, static_cast<unsigned>(sheet), 0);
  return Record(ColumnEntry{subKind, a, a, pane});
}

bool HiddenSheet(int sheet) { return ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)); }

// The run's file made current for the command (its first visible sheet)
// when the view shows another; put back afterwards.
struct FileVisit {
  // Works through its lifetime: the constructor moves the pointer and the destructor returns it.
  // When the sheet belongs to the current file, away stays false and neither happens.
  bool away = false;
  CellAddr back = 0;
  explicit FileVisit(int sheet) {
    const int16_t file = FileBySheet(sheet);
    if (file == FileBySheet(CurrentSheet())) return;
    away = true;
    back = CellPointerAddress();
    // The search stops at the file's last sheet even if that one is hidden too, so it cannot run
    // on into the next file.
    int first = FileFirstSheet(file);
    const int last = FileLastSheet(file);
    while (first < last && HiddenSheet(first)) ++first;
    CellPointerGoTo(MakeCellAddr(0, static_cast<unsigned>(first), 0));
  }
  ~FileVisit() {
    if (away) CellPointerGoTo(back);
  }
};

// Panes on hidden sheets move on to the next visible sheet; the panes are
// laid out again.
void PanesOffHiddenSheets() {
  // With three panes the perspective is laid out as a whole. Otherwise the panes are taken one by
  // one, and those marked kPaneHiddenShown may stay on their hidden sheet.
  if (g_currentView.paneCount == 3) {
    PerspectiveLayout();
  } else {
    for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
      PaneRec& r = g_currentView.panes[i];
      if (!(r.flags & kPaneShowsSheet) || !HiddenSheet(r.sheet) || (r.flags & kPaneHiddenShown)) continue;
      const int sheet = r.sheet;
      r.flags = static_cast<uint8_t>(r.flags & ~kPaneShowsSheet);
      PaneSheetSet(i, sheet);
    }
  }
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) PaneRelay(i);
  CurrentPositionSelect();
  ViewChangedMark();
  DisplayRefreshRequest();
}

int SheetsTabsTold(int result) {
  // During a replay the tabs are not told from here. Outside it, their result counts only if the
  // command itself succeeded, so an earlier error is not covered up.
  if (!UndoReplaying()) {
    const int told = static_cast<int>(WorksheetTabsNotify(kTabsHiddenChanged, 0, 0));
    if (result == 0) result = told;
  }
  IndicatorRefreshAll();
  return result;
}

int SheetsRun(const RangeDesc* range, int* first, int* last) {
  // Orders the sheets as Resolve does, but does not shorten the run for a file in group mode:
  // hiding concerns each sheet by itself even when the position record is shared.
  if (range == nullptr) {
    *first = *last = CurrentSheet();
    return 0;
  }
  if (range->type != kRangeDescType) return kMsgViewNotRange;
  const int s0 = static_cast<int>(CellAddrSheet(range->start)), s1 = static_cast<int>(CellAddrSheet(range->end));
  *first = std::min(s0, s1);
  *last = std::max(s0, s1);
  return 0;
}

// ------------------------------------------------------ group mode

constexpr uint16_t kSubRecordGivenUp = 8, kSubGroupOff = 15, kSubGroupOn = 23;
// The whole record as it was, written by the sheet commands: 7 before a
// rebuild or deleting the first sheets, 9 and 10 around columns inserted
// and deleted; 11 the same form. 6: a record pointer put back into its
// slot (no command writes it; the replay takes it).
constexpr uint16_t kSubRecordPut = 6, kSubRecordRestored = 7, kSubRecordBeforeInsert = 9,
                   kSubRecordBeforeDelete = 10, kSubRecordKept = 11;
constexpr uint16_t kEventGroupOff = 161, kEventGroupOn = 162;

#pragma pack(push, 1)
// Holds the complete position record by value, not a pointer to it, so the entry stays good when
// the record is later changed, shared or reused. GroupShare writes it with sub-kind 8 as well.
struct RecordEntry {   // sub-kinds 7 to 11
  uint16_t subKind;
  int16_t sheet, table;
  SheetViewPos pos;
};
struct RecordPutEntry {   // sub-kind 6
  uint16_t subKind;
  int16_t table;
  // A record's address kept as plain bytes; the replay copies it out into a pointer variable.
  uint8_t record[sizeof(SheetViewPos*)];
  int16_t sheet, hidden;
};
struct FileEntry {   // sub-kinds 15 and 23
  uint16_t subKind;
  int16_t file;
};
#pragma pack(pop)
static_assert(sizeof(RecordEntry) == 573 && sizeof(FileEntry) == 4);

// Position records that no slot uses any more, kept for the next sheet that needs one. RecordTake
// hands one out with its old contents, so the caller must overwrite it whole. PositionFreeListEnd
// returns the list's memory.
std::vector<SheetViewPos*> g_freeRecords;

SheetViewPos* RecordTake() {
  if (g_freeRecords.empty()) return static_cast<SheetViewPos*>(MemAlloc(sizeof(SheetViewPos)));
  SheetViewPos* p = g_freeRecords.back();
  g_freeRecords.pop_back();
  return p;
}

void RecordGiveUp(SheetViewPos* p, int table, int sheet) {
  // A record still held by another slot must not reach the free list, or two sheets could end up
  // writing to one record. The caller changes its own slot first and gives the old record up
  // afterwards.
  if (p != nullptr && !PositionRecordShared(p, table, sheet)) g_freeRecords.push_back(p);
}

// The second table counts only while the window has two panes and the table exists; otherwise
// sharing and unsharing work on the main table alone.
int Tables() { return g_currentView.paneCount == 2 && g_positionTableSecond != nullptr ? 2 : 1; }

void FileSheets(int16_t file, int* first, int* last) {
  *first = FileFirstSheet(file);
  *last = FileLastSheet(file);
}

void GroupRelay() {
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) PaneRelay(i);
  CurrentPositionSelect();
  ViewChangedMark();
  DisplayRefreshRequest();
  IndicatorRefreshAll();
}

// Every sheet of the file but `keep` gives its record up for keep's (each
// recorded first); 0 or the journal's error.
int GroupShare(int16_t file, int keep) {
  int first = 0, last = 0;
  FileSheets(file, &first, &last);
  for (int table = 0; table < Tables(); ++table) {
    SheetViewPos** keptSlot = SheetPositionSlot(table, keep);
    if (keptSlot == nullptr || *keptSlot == nullptr) continue;
    SheetViewPos* kept = *keptSlot;
    for (int s = first; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(table, s);
      // Slots that are empty or already hold the kept record are passed over, so running this on a
      // file that is partly shared records and gives up nothing twice.
      if (s == keep || slot == nullptr || *slot == nullptr || *slot == kept) continue;
      // The sheet's own record is copied into the entry before the slot is turned to the shared
      // one; the replay rebuilds it from that copy.
      RecordEntry e{kSubRecordGivenUp, static_cast<int16_t>(s), static_cast<int16_t>(table), **slot};
      if (int r = Record(e)) return r;
      SheetViewPos* own = *slot;
      *slot = kept;
      RecordGiveUp(own, table, s);
    }
  }
  // Set after the last slot has changed. An early return on a journal error leaves the flag as it
  // was, and the commands that turn group mode on or off then roll back to their mark.
  FileSetGroupFlag(file, 1);
  return 0;
}

// Every sheet of the file after its first gets a record of its own again,
// a copy of the shared one.
int GroupUnshare(int16_t file) {
  int first = 0, last = 0;
  FileSheets(file, &first, &last);
  for (int table = 0; table < Tables(); ++table) {
    for (int s = first; s <= last; ++s) {
      SheetViewPos** slot = SheetPositionSlot(table, s);
      if (slot == nullptr || *slot == nullptr || !PositionRecordShared(*slot, table, s)) continue;
      // The first slot that holds it keeps it.
      bool earlier = false;
      // If sheets 3, 4 and 5 share one record, sheet 3 finds no earlier holder and keeps it, while
      // 4 and 5 find sheet 3 and get copies. Without this test sheet 3 would be given a copy as
      // well, and the shared record could lose its last holder.
      for (int k = first; k < s && !earlier; ++k) earlier = *SheetPositionSlot(table, k) == *slot;
      if (!earlier) continue;
      SheetViewPos* own = RecordTake();
      if (own == nullptr) return kMsgWidthsNoMemory;
      // Fills the taken record completely, which also wipes what a reused one still contained.
      std::memcpy(own, *slot, sizeof *own);
      *slot = own;
    }
  }
  FileSetGroupFlag(file, 0);
  return 0;
}

int GroupOff(int16_t file) {
  int first = 0, last = 0;
  FileSheets(file, &first, &last);
  // Attributes are separated first, then the entry is written, then the position records are
  // split. Each step is reached only if the one before succeeded, and the callers undo a half-done
  // run with UndoRollbackTo.
  if (int e = SheetsUnshareAttrs(first, last)) return e;
  if (int e = Record(FileEntry{kSubGroupOff, file})) return e;
  return GroupUnshare(file);
}

// ------------------------------------------------------ replay

template <typename Entry>
bool Read(const void* data, uint16_t size, Entry* out) {
  // An entry that is too short is refused, and the replay then does nothing and returns 0; extra
  // bytes at the end are ignored. Copying into a local variable also spares the code from reading
  // journal data at an odd address.
  if (size < sizeof(Entry)) return false;
  std::memcpy(out, data, sizeof(Entry));
  return true;
}

RangeDesc ColumnRange(CellAddr a) {
  RangeDesc d;
  // Stretches a single cell's address to its whole column on that sheet, row 0 to kLastRow, which
  // is the kind of range the column commands expect.
  const CellAddr end = MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a), kLastRow);
  MakeRangeDesc(&d, MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a), 0), end);
  return d;
}

}  // namespace

int SheetRecordSave(uint16_t subKind, int sheet, int table) {
  SheetViewPos** slot = SheetPositionSlot(table, sheet);
  // A sheet without a record has nothing to save, which counts as success.
  if (slot == nullptr || *slot == nullptr) return 0;
  return Record(RecordEntry{subKind, static_cast<int16_t>(sheet), static_cast<int16_t>(table), **slot});
}

// Gives the number of the position table the current pane works with: 1 for the second of two
// panes, otherwise 0, also in a layout of three. Entries keep this word so that the replay can
// find the same table.
uint16_t CurrentPaneWord() { return g_currentView.paneCount == 2 && CurrentPaneIndex() == 1 ? 1 : 0; }

void PaneSelectByWord(uint16_t word) {
  // In any other layout there is one table to work on, so the pane stays as it is. With two panes
  // the right one has to be current before a command is replayed, since RecordOf goes by the
  // current pane.
  if (g_currentView.paneCount != 2) return;
  const int want = word == 1 ? 1 : 0;
  if (CurrentPaneIndex() != want) PaneSetCurrent(want);
  CurrentPositionSelect();
}

// ------------------------------------------------------------ widths

int RangeColWidthSet(const RangeDesc* range, uint16_t width) {
  // Widths above the limit give -1 before the range is looked at or anything is saved.
  if (width > kColumnWidthMost) return -1;
  return WidthCommand(range, width, false);
}

int RangeColWidthReset(const RangeDesc* range) {
  Run run{};
  if (int e = Resolve(range, &run)) return e;
  // The reset works from a sheet of the range's own file.
  const int16_t file = FileBySheet(run.firstSheet);
  // A missing range stands for the current sheet, so away is false then and WidthCommand resolves
  // the very same column. With a range, moving the pointer cannot change what the range means.
  const bool away = file != FileBySheet(CurrentSheet());
  const CellAddr back = CellPointerAddress();
  if (away) {
    int first = FileFirstSheet(file);
    const int last = FileLastSheet(file);
    while (first < last && SheetHiddenTest(first)) ++first;
    CellPointerGoTo(MakeCellAddr(0, static_cast<unsigned>(first), 0));
  }
  // The width of 0 is not used: with reset on, WidthsApply takes each sheet's own default.
  const int e = WidthCommand(range, 0, true);
  if (away) CellPointerGoTo(back);
  return e;
}

int SheetDefaultColWidthSet(int sheet, int width) {
  // A sheet number out of range is passed over quietly with 0; a width out of range is answered
  // with -1.
  if (sheet < 0 || sheet >= kSheetsMax) return 0;
  if (Sealed(sheet)) return kMsgViewFileSealed;
  if (width < 1 || width > kColumnWidthMost) return -1;
  SheetViewPos* p = RecordOf(sheet);
  if (p == nullptr) return 0;
  // Built here because the next step overwrites the old default. Its replay calls this same
  // function with oldWidth.
  const DefaultWidthEntry e{kViewSubDefaultWidth, static_cast<uint8_t>(sheet), p->defaultWidth, CurrentPaneWord()};
  const uint8_t w = static_cast<uint8_t>(width);
  p->defaultWidth = w;
  // Columns with an explicit width keep it. The others take the new default, hidden ones through
  // WidthPut, so that they come back with it when shown.
  for (int c = 0; c < kColumns; ++c)
    if (!ColumnSetTest(p->explicitWidths, static_cast<unsigned>(c))) WidthPut(p, c, w);
  p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
  SheetMarkChanged(sheet);
  const Run run{sheet, sheet, 0, kColumns - 1};
  PanesRelay(run);
  // Told whether or not a pane shows the sheet, unlike in WidthsApply.
  LinksTell(run);
  return Record(e);
}

int ColWidthInteractiveBegin(const RangeDesc* range) {
  // An earlier change still open is taken back first. Otherwise its saved blocks would be
  // overwritten below and its provisional widths would stay with no way back.
  ColWidthInteractiveCancel();
  Run run{};
  if (int e = Resolve(range, &run)) return e;
  if (Sealed(run.firstSheet)) return kMsgViewFileSealed;
  ColumnWidthUndo u{};
  if (int e = WidthsSave(run, &u)) return e;
  g_interactive.active = true;
  g_interactive.run = run;
  g_interactive.saved = u;
  // The view is saved before the pointer moves to the first column of the run, so that Commit and
  // Cancel can return the user to where he was.
  ViewPositionSave(&g_interactive.view);
  const SheetViewPos* p = CurrentPositionSelect();
  CellPointerGoTo(MakeCellAddr(static_cast<unsigned>(run.firstColumn), static_cast<unsigned>(run.firstSheet), p->pointerRow));
  return 0;
}

int ColWidthInteractiveSet(uint16_t width) {
  if (!g_interactive.active) return 0;
  if (width > kColumnWidthMost) return -1;
  // May be called any number of times, as while a border is dragged. Nothing is recorded here: the
  // widths saved by Begin remain the state to return to, so all the steps together make one undo
  // entry.
  WidthsApply(g_interactive.run, width, false);
  return 0;
}

int ColWidthInteractiveCommit() {
  if (!g_interactive.active) return 0;
  g_interactive.active = false;
  // Records the widths from before Begin, not those of the last step, and passes the saved blocks
  // on. The view is put back after that, and the panes are laid out for the restored position.
  const int e = WidthsRecord(g_interactive.saved);
  ViewPositionRestore(&g_interactive.view);
  PanesRelay(g_interactive.run);
  return e;
}

void ColWidthInteractiveCancel() {
  if (!g_interactive.active) return;
  g_interactive.active = false;
  // The order is fixed: the widths are read out of the blocks here, and the blocks can be freed
  // only after that.
  WidthsRestore(g_interactive.saved);
  BlocksFree(g_interactive.saved.blocks);
  g_interactive.saved.blocks = nullptr;
  ViewPositionRestore(&g_interactive.view);
  PanesRelay(g_interactive.run);
}

// ------------------------------------------------------------ hidden columns

int RangeColumnsHide(const RangeDesc* range) {
  Run run{};
  if (int e = Resolve(range, &run)) return e;
  if (Sealed(run.firstSheet)) return kMsgViewFileSealed;
  // A first pass over all sheets that changes nothing. A refusal on the last sheet must not leave
  // the earlier ones with columns hidden.
  for (int s = run.firstSheet; s <= run.lastSheet; ++s) {
    const SheetViewPos* p = RecordOf(s);
    if (p == nullptr) continue;
    int more = 0;
    for (int c = run.firstColumn; c <= run.lastColumn; ++c)
      if (p->widths[c] && !p->savedWidths[c]) ++more;
    // At least one column of a sheet has to stay visible. Columns that are hidden already are not
    // counted again: with 3 hidden and a run that adds 2, the sum tested is 5.
    if (p->hiddenCount + more >= kColumns) return kMsgHiddenColumnsLimit;
    if (p->titleColumnCount) {
      // When the nearest column left to show is a frozen title, the pointer would have no place to
      // go but the titles, so the command refuses.
      const int near = NearestVisible(p, run);
      if (near >= p->firstTitleColumn && near < p->firstTitleColumn + p->titleColumnCount) return kMsgHiddenColumnsLimit;
    }
  }
  void* mark = UndoJournalHead();
  for (int s = run.firstSheet; s <= run.lastSheet; ++s) {
    SheetViewPos* p = RecordOf(s);
    if (p == nullptr) continue;
    for (int c = run.firstColumn; c <= run.lastColumn; ++c) {
      if (!HidesNow(p, c)) continue;
      // One entry per column, written before that column changes. On an error the rollback to the
      // mark takes back the columns hidden so far, on earlier sheets as well.
      if (int e = ColumnRecord(kViewSubColumnHidden, s, c)) {
        UndoRollbackTo(mark);
        PanesRelay(run);
        return e;
      }
      // The width has to be put aside before it is zeroed, as widths is its only holder until
      // then.
      p->savedWidths[c] = p->widths[c];
      p->widths[c] = 0;
      if (p->hiddenCount < kColumns - 1) ++p->hiddenCount;
    }
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
    SheetMarkChanged(s);
  }
  // Before the panes are laid out, so that the layout starts from a left column that shows.
  OffHiddenColumns();
  PanesRelay(run);
  LinksTell(run);
  return 0;
}

int RangeColumnsShow(const RangeDesc* range) {
  Run run{};
  if (int e = Resolve(range, &run)) return e;
  if (Sealed(run.firstSheet)) return kMsgViewFileSealed;
  void* mark = UndoJournalHead();
  for (int s = run.firstSheet; s <= run.lastSheet; ++s) {
    SheetViewPos* p = RecordOf(s);
    if (p == nullptr) continue;
    for (int c = run.firstColumn; c <= run.lastColumn; ++c) {
      // Zero width is the usual sign. In map view a hidden column has a width, and the saved value
      // 255 gives it away instead.
      const bool hidden = p->widths[c] == 0 || (MapView() && p->savedWidths[c] == kSavedShownForNow);
      if (!hidden) continue;
      if (int e = ColumnRecord(kViewSubColumnShown, s, c)) {
        UndoRollbackTo(mark);
        PanesRelay(run);
        return e;
      }
      // A zero width is filled from the saved one, or from the default when the saved value is 0
      // or the map view's marker. So 0 with 12 saved gives 12, and 0 with 0 saved gives
      // defaultWidth. A column that has a width in map view keeps it.
      if (p->widths[c] == 0) p->widths[c] = p->savedWidths[c] && p->savedWidths[c] != kSavedShownForNow ? p->savedWidths[c] : p->defaultWidth;
      // A saved width of zero marks the column as truly visible, which HidesNow relies on in map
      // view.
      p->savedWidths[c] = 0;
      if (p->hiddenCount > 0) --p->hiddenCount;
    }
    p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
    SheetMarkChanged(s);
  }
  PanesRelay(run);
  LinksTell(run);
  return 0;
}

// ------------------------------------------------------------ sheets

int SheetsHide(const RangeDesc* range) {
  // A nonzero answer ends the command before anything is looked at: 1 counts as handled and
  // becomes 0, anything else goes to the caller. Past this point each return goes through
  // RaiseEventAfter.
  if (int a = RaiseEvent(kEventSheetsHide, range)) return a == 1 ? 0 : a;
  void* mark = UndoJournalHead();
  int first = 0, last = 0;
  int r = SheetsRun(range, &first, &last);
  if (r == 0 && Sealed(first)) r = kMsgViewFileSealed;
  if (r == 0) {
    const int16_t file = FileBySheet(first);
    // Counts the file's sheets that are visible and outside the run. With none left the command
    // refuses, as the file would have no sheet to show.
    int visible = 0;
    for (int s = FileFirstSheet(file); s <= FileLastSheet(file); ++s)
      if ((s < first || s > last) && !HiddenSheet(s)) ++visible;
    if (visible == 0) r = kMsgNoVisibleSheet;
  }
  if (r != 0) return RaiseEventAfter(kEventSheetsHide, r, range);
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PaneSync);
  {
    // The inner braces set the visit's lifetime: the pointer is back in its own file before the
    // tabs are told and the closing event is raised.
    FileVisit visit(first);
    for (int s = first; s <= last && r == 0; ++s) {
      if (HiddenSheet(s)) continue;
      // One entry per pane that shows the sheet, the current pane's first;
      // none shows it: one entry without a pane.
      const int current = CurrentPaneIndex();
      int panes[kPaneCount];
      int n = 0;
      const PaneRec& c = g_currentView.panes[current];
      // Undo replays entries backwards, so the current pane's entry, written first, is replayed
      // last and makes that pane current again.
      if ((c.flags & kPaneShowsSheet) && c.sheet == s) panes[n++] = current;
      for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
        const PaneRec& p = g_currentView.panes[i];
        if (i != current && (p.flags & kPaneShowsSheet) && p.sheet == s) panes[n++] = i;
      }
      if (n == 0) r = SheetRecord(kSubSheetHidden, s, kPaneNone);
      for (int k = 0; k < n && r == 0; ++k) r = SheetRecord(kSubSheetHidden, s, static_cast<uint16_t>(panes[k]));
      if (r != 0) break;
      // Set once all of the sheet's entries are written. A journal error in between leaves the
      // loop with this sheet still visible.
      ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(s), true);
      if (range != nullptr) {
        // Takes the hidden range out of the selection by replacing it with an entry marked free;
        // without a range there is nothing to take out.
        RangeDesc old = *range;
        RangeDesc none{};
        none.start = none.end = kSelEntryFree;
        SelectionRangeReplace(&old, &none, 1);
      }
    }
    // The rollback runs before the panes are moved, so after a failure they are arranged for the
    // sheets as they were.
    if (r != 0) UndoRollbackTo(mark);
    PanesOffHiddenSheets();
  }
  return RaiseEventAfter(kEventSheetsHide, SheetsTabsTold(r), range);
}

int SheetsUnhide(const RangeDesc* range) {
  if (int a = RaiseEvent(kEventSheetsUnhide, range)) return a == 1 ? 0 : a;
  void* mark = UndoJournalHead();
  int first = 0, last = 0;
  int r = SheetsRun(range, &first, &last);
  if (r == 0 && Sealed(first)) r = kMsgViewFileSealed;
  if (r != 0) return RaiseEventAfter(kEventSheetsUnhide, r, range);
  {
    FileVisit visit(first);
    for (int s = first; s <= last; ++s) {
      if (!HiddenSheet(s)) continue;
      if (SheetViewPos* p = RecordOf(s)) p->posFlags = static_cast<uint8_t>(p->posFlags | kPosChanged);
      // No pane is named, since the replay of this entry hides the sheet again and SheetsHide
      // looks up for itself which panes show it.
      if ((r = SheetRecord(kSubSheetShown, s, kPaneNone)) != 0) break;
      ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(s), false);
    }
    if (r != 0) UndoRollbackTo(mark);
    PanesOffHiddenSheets();
  }
  return RaiseEventAfter(kEventSheetsUnhide, SheetsTabsTold(r), range);
}

// ------------------------------------------------------------ group mode

int FileGroupModeEnable() {
  if (int a = RaiseEvent(kEventGroupOn)) return a == 1 ? 0 : a;
  void* mark = UndoJournalHead();
  const int sheet = CurrentSheet();
  const int16_t file = FileBySheet(sheet);
  int r = 0;
  // A file already in group mode skips all the work and still gets its closing event with 0.
  if (FileGetGroupFlag(file) == 0) {
    int first = 0, last = 0;
    FileSheets(file, &first, &last);
    if (Sealed(sheet))
      r = kMsgViewFileSealed;
    else if ((r = SheetsShareAttrs(first, sheet, last)) == 0 && (r = Record(FileEntry{kSubGroupOn, file})) == 0)
      r = GroupShare(file, sheet);
    // The sheets of the group take the current sheet's page-layout data
    // too; a sheet the display keeps no block for has none to take.
    if (r == 0) SheetFormatDataCopy(first, last - first + 1, sheet);
    // The group entry is written before the entries of the single records. Going backwards, the
    // sheets get their own records back first and the flag is cleared last.
    if (r != 0) UndoRollbackTo(mark);
    // Runs after a failure too, because the rollback may have changed the records the panes are
    // laid out from.
    GroupRelay();
  }
  return RaiseEventAfter(kEventGroupOn, r);
}

int FileGroupModeDisable() {
  if (int a = RaiseEvent(kEventGroupOff)) return a == 1 ? 0 : a;
  void* mark = UndoJournalHead();
  const int sheet = CurrentSheet();
  const int16_t file = FileBySheet(sheet);
  int r = 0;
  if (Sealed(sheet)) {
    r = kMsgViewFileSealed;
  } else if (FileGetGroupFlag(file) != 0) {
    // GroupOff may stop between its steps, and the rollback brings attributes and records back
    // together.
    if ((r = GroupOff(file)) != 0) UndoRollbackTo(mark);
    GroupRelay();
  }
  return RaiseEventAfter(kEventGroupOff, r);
}

int FilesGroupModeOff() {
  void* mark = UndoJournalHead();
  bool any = false;
  for (int s = 0; s <= LastSheetOfAll() && s < kSheetsMax;) {
    const int16_t file = FileBySheet(s);
    const int last = FileLastSheet(file);
    if (FileGetGroupFlag(file) != 0) {
      any = true;
      if (int e = GroupOff(file)) {
        UndoRollbackTo(mark);
        GroupRelay();
        return e;
      }
    }
    // Goes on with the first sheet after the file: a file on sheets 3 to 6 leads from 3 to 7.
    // Taking the larger of the two numbers keeps the loop moving when last is below s, as with
    // last -1 at s 4, which gives 5.
    s = std::max(last, s) + 1;
  }
  if (any) GroupRelay();
  return 0;
}

void PositionFreeListEnd() {
  for (SheetViewPos* p : g_freeRecords) MemFreeSized(p, sizeof(SheetViewPos));
  g_freeRecords.clear();
}

// ------------------------------------------------------------ titles

int TitlesBothSet() { return TitlesCommand(TitleKind::Both); }
int TitlesHorizontalSet() { return TitlesCommand(TitleKind::Horizontal); }
int TitlesVerticalSet() { return TitlesCommand(TitleKind::Vertical); }
int TitlesClear() { return TitlesCommand(TitleKind::Clear); }

int TitleCountsGet(uint16_t* columns, uint16_t* rows) {
  const SheetViewPos* p = CurrentPositionSelect();
  // Either pointer may be null when the caller does not want that count; the number of title rows
  // is also the result.
  if (columns != nullptr) *columns = p->titleColumnCount;
  if (rows != nullptr) *rows = p->titleRowCount;
  return p->titleRowCount;
}

// The title columns take the frame's left, as wide as they are (no more
// than the frame); the cells follow them. The corner is where they meet
// the title rows.
void TitleColumnsLayout(int pane) {
  if (pane < 0 || pane >= kPaneCount) return;
  PaneRec& r = g_currentView.panes[pane];
  const SheetViewPos* p = PanePositionSelect(pane);
  int width = 0;
  // Adds up the title columns, where a hidden one adds nothing. In map view each column counts 2,
  // whatever its width.
  for (int c = p->firstTitleColumn; c < p->firstTitleColumn + p->titleColumnCount && c < kColumns; ++c)
    width += MapView() ? 2 : p->widths[c];
  // One unit of the frame is left for the cells: titles 50 wide in a frame of 40 are cut to 39. An
  // empty frame gives 0 and not a negative width.
  width = std::min<int>(width, std::max<int>(r.frameWidth - 1, 0));
  r.titleColsLeft = r.frameLeft;
  r.titleColsWidth = static_cast<int16_t>(width);
  // Uses the vertical values that TitleRowsLayout sets, just as that one uses cellLeft and
  // cellWidth from here. Both write the full corner, so whichever runs last leaves it matching.
  r.titleColsTop = r.cellTop;
  r.titleColsHeight = r.rowsShown;
  // The cells take what the titles leave. With frameLeft 5, frameWidth 40 and titles 12 wide,
  // cellLeft is 17 and cellWidth 28.
  r.cellLeft = static_cast<int16_t>(r.frameLeft + width);
  r.cellWidth = static_cast<int16_t>(r.frameWidth - width);
  r.cornerLeft = r.titleColsLeft;
  r.cornerWidth = r.titleColsWidth;
  r.cornerTop = r.titleRowsTop;
  r.cornerHeight = r.titleRowsHeight;
}

void TitleRowsLayout(int pane) {
  if (pane < 0 || pane >= kPaneCount) return;
  PaneRec& r = g_currentView.panes[pane];
  const SheetViewPos* p = PanePositionSelect(pane);
  // Rows are counted, not measured: 3 title rows in a frame of 20 leave rowsShown at 17. Here too
  // at least one row remains for the cells if the frame has any.
  const int height = std::min<int>(p->titleRowCount, std::max<int>(r.frameHeight - 1, 0));
  r.titleRowsTop = r.frameTop;
  r.titleRowsHeight = static_cast<int16_t>(height);
  r.titleRowsLeft = r.cellLeft;
  r.titleRowsWidth = r.cellWidth;
  r.cellTop = static_cast<int16_t>(r.frameTop + height);
  r.rowsShown = static_cast<int16_t>(r.frameHeight - height);
  r.cornerTop = r.titleRowsTop;
  r.cornerHeight = r.titleRowsHeight;
  r.cornerLeft = r.titleColsLeft;
  r.cornerWidth = r.titleColsWidth;
}

// ------------------------------------------------------------ clock

int ClockDisplayMode0() { return ClockMode(0); }
int ClockDisplayMode1() { return ClockMode(1); }
int ClockDisplaySet() { return ClockMode(2); }
int ClockDisplayGet() { return ClockDisplayKindGet(); }

int ClockTypeSet1() {
  ClockTypeSet(1);
  // Choosing a clock type also sets the display kind back to 0, whichever kind was on, and marks
  // the clock area so that it is drawn again.
  ClockDisplayKindSet(0);
  ClockAreaChangedMark();
  return 0;
}

int ClockTypeSet0() {
  ClockTypeSet(0);
  ClockDisplayKindSet(0);
  ClockAreaChangedMark();
  return 0;
}

// ------------------------------------------------------------ replay

int ReplayChangeRecords(void* data, uint16_t size) {
  // Each entry starts with its sub-kind, which picks the layout to read. Data too short even for
  // that is passed over with 0.
  if (data == nullptr || size < sizeof(uint16_t)) return 0;
  uint16_t subKind = 0;
  std::memcpy(&subKind, data, sizeof subKind);
  switch (subKind) {
    case kViewSubColumnShown:
    case kViewSubColumnHidden: {
      ColumnEntry e;
      if (!Read(data, size, &e)) return 0;
      // The pane comes first: the command below changes the current pane's table, which must be
      // the one the entry was written for.
      PaneSelectByWord(e.pane);
      const RangeDesc r = ColumnRange(e.first);
      // Undoing a shown column hides it and the other way round. The commands themselves do the
      // work, so their checks apply here as well.
      return subKind == kViewSubColumnShown ? RangeColumnsHide(&r) : RangeColumnsShow(&r);
    }
    case kViewSubDefaultWidth: {
      DefaultWidthEntry e;
      if (!Read(data, size, &e)) return 0;
      PaneSelectByWord(e.pane);
      return SheetDefaultColWidthSet(e.sheet, e.oldWidth);
    }
    case kViewSubColumnWidth: {
      ColumnWidthEntry e;
      if (!Read(data, size, &e)) return 0;
      const int sheet = static_cast<int>(CellAddrSheet(e.cell)), c = static_cast<int>(CellAddrColumn(e.cell));
      SheetViewPos* p = RecordOf(sheet);
      if (p == nullptr) return 0;
      // Written straight into the record without a command, so this path records nothing of its
      // own.
      WidthPut(p, c, e.width);
      ColumnSetPut(p->explicitWidths, static_cast<unsigned>(c), e.explicitWidth != 0);
      PanesRelay(Run{sheet, sheet, c, c});
      return 0;
    }
    case kViewSubTitles: {
      TitlesEntry e;
      if (!Read(data, size, &e)) return 0;
      PaneSelectByWord(e.pane);
      CellPointerGoTo(e.pointer);
      SheetViewPos* p = CurrentPositionSelect();
      TitlesRemove(p);
      if (e.titleColumnCount) {
        // Puts the view and the pointer where the title commands will measure the old titles
        // again. With firstTitleRow 10 and a count of 3, topRow becomes 10 and pointerRow 13, and
        // TitleRows finds three rows to freeze.
        p->leftColumn = e.firstTitleColumn;
        p->pointerColumn = static_cast<uint8_t>(e.firstTitleColumn + e.titleColumnCount);
      }
      if (e.titleRowCount) {
        p->topRow = e.firstTitleRow;
        p->pointerRow = static_cast<uint16_t>(e.firstTitleRow + e.titleRowCount);
      }
      int r = 0;
      if (e.titleRowCount && e.titleColumnCount)
        r = TitlesBothSet();
      else if (e.titleRowCount)
        r = TitlesHorizontalSet();
      else if (e.titleColumnCount)
        r = TitlesVerticalSet();
      else
        r = TitlesClear();
      // The pointer goes back where it was when the titles were set.
      CellPointerGoTo(e.pointer);
      // The -1 for nothing to freeze is not an error in a replay and becomes 0; positive message
      // numbers go through.
      return r > 0 ? r : 0;
    }
    case kSubSheetShown:
    case kSubSheetHidden: {
      ColumnEntry e;
      if (!Read(data, size, &e)) return 0;
      const int sheet = static_cast<int>(CellAddrSheet(e.first));
      RangeDesc one;
      MakeRangeDesc(&one, e.first, e.again);
      if (subKind == kSubSheetShown) return SheetsHide(&one);
      // Both panes of a window may have shown it: the later entry finds it
      // shown already and only puts its pane back on it.
      const int r = HiddenSheet(sheet) ? SheetsUnhide(&one) : 0;
      if (e.pane == kPaneNone || e.pane >= kPaneCount) return r;
      // A pane can be put on the sheet only once the view is in that sheet's file.
      if (FileBySheet(sheet) != FileBySheet(CurrentSheet())) CellPointerGoTo(e.first);
      PaneSheetSet(e.pane, sheet);
      if (static_cast<int>(e.pane) < g_currentView.paneCount) ViewCurrentPaneSet(&g_currentView, e.pane);
      for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) PaneRelay(i);
      CurrentPositionSelect();
      return r;
    }
    case kSubRecordGivenUp: {
      RecordEntry e;
      if (!Read(data, size, &e)) return 0;
      SheetViewPos** slot = SheetPositionSlot(e.table, e.sheet);
      if (slot == nullptr) return 0;
      // The sheet gets a record of its own filled from the entry. The shared record it pointed to
      // is not given up, since the sheet that lent it still uses it.
      SheetViewPos* own = RecordTake();
      if (own == nullptr) return kMsgWidthsNoMemory;
      std::memcpy(own, &e.pos, sizeof *own);
      *slot = own;
      if (own != nullptr && e.sheet == CurrentSheet()) CurrentPositionSelect();
      return 0;
    }
    case kSubRecordRestored:
    case kSubRecordBeforeInsert:
    case kSubRecordBeforeDelete:
    case kSubRecordKept: {
      RecordEntry e;
      if (!Read(data, size, &e)) return 0;
      SheetViewPos** slot = SheetPositionSlot(e.table, e.sheet);
      if (slot == nullptr || *slot == nullptr) return 0;
      // Written into the record in place, not into a new one. Sheets that share the record
      // therefore see the restored state too.
      std::memcpy(*slot, &e.pos, sizeof **slot);
      for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
        const PaneRec& p = g_currentView.panes[i];
        // Only panes that read the entry's table need a new layout: with two panes, pane 1 reads
        // table 1 and pane 0 reads table 0.
        const int table = g_currentView.paneCount == 2 && i == 1 ? 1 : 0;
        if ((p.flags & kPaneShowsSheet) && p.sheet == e.sheet && table == e.table) PaneRelay(i);
      }
      CurrentPositionSelect();
      return 0;
    }
    case kSubRecordPut: {
      RecordPutEntry e;
      if (!Read(data, size, &e)) return 0;
      SheetViewPos** slot = SheetPositionSlot(e.table, e.sheet);
      if (slot == nullptr) return 0;
      SheetViewPos* record = nullptr;
      std::memcpy(&record, e.record, sizeof record);
      // In group mode a sheet other than the current one shares the
      // current sheet's record.
      if (SheetFileGroupFlag(CurrentSheet()) && e.sheet != CurrentSheet() &&
          FileBySheet(e.sheet) == FileBySheet(CurrentSheet()))
        record = CurrentPositionSelect();
      *slot = record;
      ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(e.sheet), e.hidden != 0);
      return 0;
    }
    case kSubGroupOff: {
      FileEntry e;
      if (!Read(data, size, &e)) return 0;
      const int first = FileFirstSheet(e.file);
      // The first sheet's record is the one to share, as GroupUnshare left the shared record with
      // the first sheet that held it.
      const int r = GroupShare(e.file, first);
      GroupRelay();
      return r;
    }
    case kSubGroupOn: {
      FileEntry e;
      if (!Read(data, size, &e)) return 0;
      // Just the flag is cleared. The sheets' own records come back through the sub-kind 8 entries
      // written after this one.
      FileSetGroupFlag(e.file, 0);
      GroupRelay();
      return 0;
    }
    case kViewSubClock: {
      ClockEntry e;
      if (!Read(data, size, &e)) return 0;
      ClockTypeSet(e.type);
      ClockDisplayKindSet(static_cast<int16_t>(e.display));
      return 0;
    }
    case kViewSubWidths: {
      ColumnWidthUndo u;
      if (!Read(data, size, &u)) return 0;
      // The entry remembers which pane's table the widths came from; without this step they could
      // land in the other pane's records.
      PaneSelectByWord(u.paneFlag);
      WidthsRestore(u);
      BlocksFree(u.blocks);
      const Run run{u.firstSheet, u.lastSheet, u.firstColumn, u.lastColumn};
      if (PanesRelay(run)) LinksTell(run);
      return 0;
    }
    case kViewUndoLongPrompt: {
      LongPromptUndoRec e;
      if (!Read(data, size, &e)) return 0;
      // Any other kind means there was no text to bring back, so the prompt is cleared.
      if (e.kind != kLongPromptText && e.kind != kLongPromptText + 1) return LongPromptClear();
      char text[kLongPromptTextMax + 1];
      // The length is cut to what the buffer can hold, with one byte left for the closing zero. A
      // length of 0 clears the prompt.
      const uint16_t n = std::min<uint16_t>(e.length, kLongPromptTextMax);
      std::memcpy(text, e.text, n);
      text[n] = 0;
      return n == 0 ? LongPromptClear() : LongPromptSet(text);
    }
    case kSubPaneSyncOff:
    case kSubPaneSyncOn: {
      ViewPosEntry e;
      if (!Read(data, size, &e)) return 0;
      // The sub-kind itself names the state to return to, on for 21 and off for 20, and the saved
      // positions follow once the flag is right.
      if (subKind == kSubPaneSyncOn)
        g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1PaneSync);
      else
        g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PaneSync);
      ViewPositionRestore(&e.saved);
      return 0;
    }
    case kSubPaneZoom: {
      uint8_t e[4];
      if (size < sizeof e) return 0;
      std::memcpy(e, data, sizeof e);
      // The word after the sub-kind is put together low byte first: bytes 25, 0, 1, 0 give 1,
      // which turns the zoom on.
      PaneZoomSet((e[2] | (e[3] << 8)) != 0);
      return 0;
    }
    case kSubScrollBars: {
      uint8_t e[3];
      if (size < sizeof e) return 0;
      std::memcpy(e, data, sizeof e);
      // The entry is three bytes long, and the one after the sub-kind goes to the setter as it is.
      ScrollBarsShowSet(e[2]);
      return 0;
    }
    case kViewSubDisplayOptions: return DisplayOptionsReplay(data, size);
    default:
      // Sub-kinds without a case of their own are passed on whole, and the result of that replay
      // is returned.
      return ReplaySheetRunEntry(data, size);
  }
}
