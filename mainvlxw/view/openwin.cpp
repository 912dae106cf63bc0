// The open worksheet windows: one MDI child per open file, tied to its file
// by the open-window table; what a worksheet window does when it gains or
// loses activation, is resized, scrolled or destroyed; closing windows,
// their titles, freezing the display of all of them, renumbering the
// sheets they show after sheets were inserted or deleted, and a walk over
// the visible cells of every pane.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "chartsvc.h"
#include "longprompt.h"
#include "command.h"
#include "dispwork.h"
#include "mbcs.h"
#include "openfile.h"
#include "panellines.h"
#include "pathobj.h"
#include "printset.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "ritext.h"
#include "shell.h"
#include "slots.h"
#include "structedit.h"
#include "undo.h"
#include "view.h"
#include "viewcmds.h"
#include "viewstate.h"
#include "winrecords.h"

namespace {

constexpr uint16_t kKeywordWindowSwitch = 3754;
constexpr uint16_t kKeywordPageRows = 3806, kKeywordPageColumns = 3805;
constexpr uint16_t kTabsRefresh = 16, kTabsAllSheets = 1, kTabsBringIntoView = 64, kTabsPending = 17;
constexpr int kPerspectiveMinColumns = 7;
constexpr int kTitleScratch = 256;
constexpr int kFileTitleChars = 24;
constexpr int kFileNameChars = 157;
constexpr int kRowBorder = 4;

bool g_resizeSuspended = false;
bool g_scrollEnded = true;
int g_lineSteps = 0;
char g_fileTitle[kFileTitleChars + 1] = {};

WindowViewPart* Part(WindowRec* r) { return static_cast<WindowViewPart*>(WindowServiceViewPart(r)); }

// The view of a window: the current view for the current window.
WindowViewRec* ViewOf(WindowRec* r) {
  if (r == nullptr) return nullptr;
  if (r == CurrentWorksheetWindow()) return &g_currentView;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v != nullptr ? &v->view : nullptr;
}

bool UsedSlot(int i) { return OpenWindowTable[i].fileId != 0xFFFF && OpenWindowTable[i].window != nullptr; }

// Every used slot, at most the open window count of them.
template <typename F>
int ForEachWindow(F f) {
  int seen = 0;
  for (int i = 0; i < kOpenWindowSlots && seen < g_viewFixed.windowCount; ++i) {
    if (!UsedSlot(i)) continue;
    ++seen;
    f(i, OpenWindowTable[i].window);
  }
  return seen;
}

void ScrollRecordDefault(WindowRec* r, int sheet) { ViewActivate(r, sheet, WindowSheetView(r)); }

// The cell area's client extent or character cell differs from the metrics
// the display layer read last.
bool AreaMetricsChanged(WindowRec* r) {
  if (r == nullptr || r->children == nullptr || r->children->area == 0) return false;
  RECT area{};
  GetClientRect(r->children->area, &area);
  const DisplayMetrics& m = DisplayMetricsGet();
  return area.right != m.clientWidth || area.bottom != m.clientHeight || r->children->charWidth != m.charWidth;
}

// A name for the macro text: every '"' doubled, the text bounded.
void QuoteDoubled(const char* in, char* out, size_t size) {
  size_t n = 0;
  for (const char* p = in; *p != 0 && n + 2 < size; ++p) {
    if (*p == '"') out[n++] = '"';
    out[n++] = *p;
  }
  out[n] = 0;
}

// The file's name (kind 1, at most 24 characters), empty when it has none.
void FileShortName(int fileId, char* out) {
  out[0] = 0;
  PathObj path{};
  if (FileGetNameText(static_cast<int16_t>(fileId), &path) == 0 || path.text[0] == 0) return;
  char part[kPathTextMax + 1] = {};
  PathGetPart(part, &path, kPartNameExt);
  std::strncpy(out, part, kFileTitleChars);
  out[kFileTitleChars] = 0;
}

void DefaultTitle(char* out, int size) {
  if (MessageText(g_viewFixed.defaultTitle != 0 ? g_viewFixed.defaultTitle : kMsgDefaultTitle, out, size) < 0) out[0] = 0;
}

int TitleSet(WindowRec* r, const char* text) {
  if (r == nullptr) return 0;
  char copy[kTitleScratch];
  std::strncpy(copy, text != nullptr ? text : "", sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  WindowTitlePair pair{r, copy};
  return WindowTitleSet(&pair);
}

// Whether the current split still fits the window's client area.
bool SplitFits(WindowRec* r) {
  const int kind = PaneLayoutKind();
  if (kind == 3) return g_currentView.totalColumns >= kPerspectiveMinColumns;
  if (kind != 1 && kind != 2) return true;
  const SheetWindowChildren* c = r->children;
  const int line = c != nullptr && c->lineHeight > 0 ? c->lineHeight : 1;
  const int column = c != nullptr && c->charWidth > 0 ? c->charWidth : 1;
  // Each pane keeps a line or column of cells beside its frame; each of the
  // two bars of that direction takes six units more.
  if (kind == 1) return 2 * 2 * line + 6 * 2 <= r->height;
  return 2 * 6 * column + 6 * 2 <= r->width;
}

}  // namespace

// ---------------------------------------------------------------- look-ups

int WindowSlotOfFile(int fileId) {
  for (int i = 0; i < kOpenWindowSlots; ++i)
    if (UsedSlot(i) && static_cast<int16_t>(OpenWindowTable[i].fileId) == fileId) return i;
  return -1;
}

WindowRec* SheetWindowByFile(int16_t fileId) {
  const int slot = WindowSlotOfFile(fileId);
  return slot >= 0 ? OpenWindowTable[slot].window : nullptr;
}

int WindowFileId() { return g_currentView.fileId; }
int PaneCountGet() { return g_currentView.paneCount; }

// ---------------------------------------------------------------- the five routines

int WorksheetWindowActivation(WindowRec* r) {
  WindowViewPart* part = Part(r);
  if (part == nullptr || part->view == nullptr) return 0;
  auto* record = static_cast<WorksheetViewRecord*>(part->view);
  if (*part->active != 0) {
    std::memcpy(&g_currentView, &record->view, sizeof(WindowViewRec));
    g_currentWindowFileId = g_currentView.fileId;
    if (LineTableEnsure(g_currentView.totalColumns * 2) != 0) return kMsgOutOfMemory;
    ViewStateRecompute();
    ScrollRecordDefault(r, ViewCurrentPane(&g_currentView)->sheet);
    char name[kFileNameChars + 1] = {};
    PathObj path{};
    if (FileGetNameText(g_currentView.fileId, &path) != 0 && path.text[0] != 0) std::strncpy(name, path.text, kFileNameChars);
    else if (MessageText(kMsgDefaultTitle, name, sizeof name) < 0) name[0] = 0;
    char ansi[kFileNameChars + 1] = {};
    TextMbcsToAnsi(name, ansi, sizeof ansi);
    ansi[kFileNameChars] = 0;
    if (!MacroRecordingSuppressed() && !ClassicWindowShown()) {
      char quoted[2 * kFileNameChars + 2];
      QuoteDoubled(ansi, quoted, sizeof quoted);
      RecordMacro("{%m \"%s\"}", 0, kKeywordWindowSwitch, quoted);
    }
    FileSelect(g_currentView.fileId);
    // The chart and print settings are the file's own: the setters and the
    // chart window must follow the file whose window the user works in.
    const int16_t file = int16_t(g_currentView.fileId);
    if (FileIdExists(file) && file != CurrentSettingsFile()) GraphSetCurrentFile(file);
  } else {
    if (!UndoReplaying()) ScrollRecordDefault(r, ViewCurrentPane(&g_currentView)->sheet);
    std::memcpy(&record->view, &g_currentView, sizeof(WindowViewRec));
    if (g_viewFixed.creating) g_currentView.paneCount = 1;
  }
  return 0;
}

int WorksheetWindowSize(WindowRec* r) {
  WindowViewPart* part = Part(r);
  if (part == nullptr || part->view == nullptr) return 0;
  auto* record = static_cast<WorksheetViewRecord*>(part->view);
  WindowRec* active = WindowServiceActive();
  const bool inactive = active != r;
  WindowViewRec saved{};
  WindowRec* previous = CurrentWorksheetWindow();
  if (inactive) {
    saved = g_currentView;
    std::memcpy(&g_currentView, &record->view, sizeof(WindowViewRec));
    WindowServiceSelect(r, 0);
  }
  auto restore = [&]() {
    if (!inactive) return;
    std::memcpy(&record->view, &g_currentView, sizeof(WindowViewRec));
    g_currentView = saved;
    if (previous != nullptr) WindowServiceSelect(previous, 0);
    WorkSheetOfCurrentView();
  };
  int rows = 0, columns = 0;
  WindowTextGrid(r, &rows, &columns);
  if (columns == kRowBorder) ++columns;
  g_currentView.totalRows = static_cast<int16_t>(rows);
  g_currentView.totalColumns = static_cast<int16_t>(columns);
  if (LineTableEnsure(columns * 2) != 0) {
    restore();
    return kMsgOutOfMemory;
  }
  RECT client{};
  if (r->window != 0) GetClientRect(r->window, &client);
  const bool minimized = client.right == 0 || client.bottom == 0;
  if (!minimized && !g_resizeSuspended && PaneLayoutKind() != 0 && !SplitFits(r)) {
    PaneSplitClear();
    g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed);
  }
  PaneFullLayout();
  ViewStateRecompute();
  ScrollRecordDefault(r, ViewCurrentPane(&g_currentView)->sheet);
  if (SheetViewPos* pos = CurrentPositionSelect()) pos->posFlags = static_cast<uint8_t>(pos->posFlags | kPosNoScroll);
  CurrentWindowRelayout(1);
  if (!inactive) {
    // The display layer reads the device metrics again only when the cell
    // area really changed; the metrics it keeps are the active window's.
    WindowResized(AreaMetricsChanged(r) ? 1 : 0);
    RequestTask(0);
  }
  restore();
  return 0;
}

int WorksheetWindowScroll(WindowRec* r) {
  if (r == nullptr) return 0;
  const bool vertical = r->scrollVertical != 0;
  const int kind = PaneLayoutKind();
  bool other = false;
  if (kind == 1 && vertical) other = (r->scrollBar == 3 && CurrentPaneIndex() != 0) || (r->scrollBar == 4 && CurrentPaneIndex() != 1);
  if (kind == 2 && !vertical) other = (r->scrollBar == 0 && CurrentPaneIndex() != 0) || (r->scrollBar == 1 && CurrentPaneIndex() != 1);
  if (other) ViewCurrentPaneSet(&g_currentView, CurrentPaneIndex() == 0 ? 1 : 0);
  switch (r->scrollCode) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      ++g_lineSteps;
      g_scrollEnded = false;
      [[fallthrough]];
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The count or thumb position itself travels in the pointer word.
      SheetViewRequest(vertical ? 14 : 13, r->scrollCode,
                       reinterpret_cast<void*>(static_cast<intptr_t>(r->scrollThumb)));
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
      SheetViewPos* pos = CurrentPositionSelect();
      if (pos != nullptr) pos->posFlags = static_cast<uint8_t>(pos->posFlags | kPosNoScroll | kPosKeepView);
      const int step = r->scrollCode == SB_PAGEDOWN ? 1 : -1;
      if (vertical) PageMove(step);
      else BigColumnMove(step);
      RecordMacroCount(vertical ? kKeywordPageRows : kKeywordPageColumns, 1, 0);
      if (pos != nullptr) pos->posFlags = static_cast<uint8_t>(pos->posFlags & ~kPosKeepView);
      RequestTask(0);
      break;
    }
    case SB_ENDSCROLL:
      g_lineSteps = 0;
      g_scrollEnded = true;
      break;
    default:
      break;
  }
  if (other) RequestTask(0);
  return 0;
}

int WorksheetWindowDestroy(WindowRec* r) {
  WorksheetViewRecord* v = WindowSheetView(r);
  if (v == nullptr) return 0;
  if (r->children != nullptr && r->children->areaDc != 0) SelectClipRgn(r->children->areaDc, 0);
  // The view record is packed: its regions are read and cleared by index.
  for (int i = 0; i < kPaneCount; ++i) {
    if (v->selection.highlight[i] != 0) DeleteObject(v->selection.highlight[i]);
    v->selection.highlight[i] = 0;
  }
  for (int i = 0; i < 3; ++i) {
    if (v->options.scratch[i] != 0) DeleteObject(v->options.scratch[i]);
    v->options.scratch[i] = 0;
  }
  TabStripBlocksFree(&v->tabs[0]);
  TabStripBlocksFree(&v->tabs[1]);
  return 0;
}

// ---------------------------------------------------------------- activation and closing

void WindowActivateByFile(int fileId) {
  const int slot = WindowSlotOfFile(fileId);
  if (slot < 0) return;
  WindowServiceSelect(OpenWindowTable[slot].window, 1);
  g_currentWindowFileId = static_cast<int16_t>(fileId);
}

void WindowSelectByFile(int fileId) {
  const int slot = WindowSlotOfFile(fileId);
  if (slot < 0) return;
  WindowRec* r = OpenWindowTable[slot].window;
  WindowServiceSelect(r, 0);
  if (WorksheetViewRecord* v = WindowSheetView(r)) std::memcpy(&g_currentView, &v->view, sizeof(WindowViewRec));
  g_currentWindowFileId = static_cast<int16_t>(OpenWindowTable[slot].fileId);
}

int WindowCloseRec(WindowRec* r, int fileId) {
  const int slot = WindowSlotOfFile(fileId);
  // A window the services could not destroy keeps its slot: nothing is
  // freed half-way.
  if (WindowServiceDestroy(r) == 0) return kMsgOutOfMemory;
  if (slot >= 0) {
    OpenWindowTable[slot] = {0xFFFF, nullptr};
    if (g_viewFixed.windowCount > 0) --g_viewFixed.windowCount;
  }
  return 0;
}

int WindowCloseActive() { return WindowCloseRec(WindowServiceActive(), g_currentWindowFileId); }

int WorksheetWindowCount() { return g_viewFixed.windowCount; }

int WorksheetWindowLimit() {
  // Set with the first window; a file opened before that asks the version.
  if (g_viewFixed.windowLimit != 0) return g_viewFixed.windowLimit;
  return WindowLimitFromVersion(LOWORD(GetVersion()));
}

int FileWindowsClose(int16_t file) {
  const int r = WindowCloseByFile(file);
  if (r == 0) WorksheetWindowReactivate();
  return r;
}

int WindowCloseByFile(int fileId) {
  const int slot = WindowSlotOfFile(fileId);
  return slot >= 0 ? WindowCloseRec(OpenWindowTable[slot].window, fileId) : 0;
}

int WindowsCloseAllButCurrent() {
  int keep = -1;
  int error = 0;
  for (int i = 0; i < kOpenWindowSlots && error == 0; ++i) {
    if (!UsedSlot(i)) continue;
    if (static_cast<int16_t>(OpenWindowTable[i].fileId) == g_currentWindowFileId) {
      keep = i;
      continue;
    }
    error = WindowCloseRec(OpenWindowTable[i].window, static_cast<int16_t>(OpenWindowTable[i].fileId));
  }
  if (error != 0 || keep < 0) return error;
  WindowRec* current = OpenWindowTable[keep].window;
  OpenWindowTable[keep] = {0xFFFF, nullptr};
  OpenWindowTable[0] = {0, current};
  g_currentView.panes[0].sheet = 0;
  g_currentView.fileId = 0;
  g_currentWindowFileId = 0;
  g_currentView.paneCount = 1;
  ViewCurrentPaneSet(&g_currentView, 0);
  g_currentView.panes[0].flags = static_cast<uint8_t>(g_currentView.panes[0].flags | kPaneShowsSheet);
  PaneFullSet(0);
  char title[kTitleScratch];
  DefaultTitle(title, sizeof title);
  CurrentWindowTitleSet(title, g_currentWindowFileId, 0);
  CurrentWindowRelayout(1);
  g_currentView.panes[0].flags = static_cast<uint8_t>(g_currentView.panes[0].flags & ~(kPaneHintA | kPaneHintB));
  return 0;
}

void WorksheetWindowReactivate() {
  WindowRec* active = WindowServiceActive();
  if (active != nullptr && active->kind == kWindowWorksheet) return;
  for (int i = 0; i < kOpenWindowSlots; ++i)
    if (UsedSlot(i)) {
      WindowActivateByFile(static_cast<int16_t>(OpenWindowTable[i].fileId));
      return;
    }
}

int WorksheetWindowForFile(int16_t file) {
  // Every sheet of the file keeps its own position from the start, so that
  // what the file's records say of them has a place to go.
  for (int sheet = FileFirstSheet(file); sheet >= 0 && sheet <= FileLastSheet(file); ++sheet) {
    SheetViewPos** slot = SheetPositionSlot(0, sheet);
    if (slot != nullptr && *slot == nullptr)
      if (int e = SheetPositionCreate(slot)) return e;
  }
  uint16_t error = 0;
  if (SheetWindowCreate(FileTitleText(file), file, &error) == nullptr) return error;
  if (error != 0) return error;
  // The new window starts from the view it was made from: it steps to the
  // file's own sheets, which are worked on from now on (the display records
  // made for the file next put their own file's formats back in force).
  const int r = FileGoTo(file);
  WorkSheetOfCurrentView();
  return r;
}

// ---------------------------------------------------------------- titles

void WindowTitleFromFile(int fileId) {
  WindowRec* r = SheetWindowByFile(static_cast<int16_t>(fileId));
  if (r == nullptr) return;
  char name[kFileTitleChars + 1];
  FileShortName(fileId, name);
  if (name[0] == 0) {
    char title[kTitleScratch];
    DefaultTitle(title, sizeof title);
    TitleSet(r, title);
  } else {
    TitleSet(r, name);
  }
}

int WindowTitleSetByFile(int fileId, const char* text) {
  WindowRec* r = SheetWindowByFile(static_cast<int16_t>(fileId));
  return r != nullptr ? TitleSet(r, text) : 0;
}

void CurrentWindowTitleSet(const char* text, int16_t newFileId, uint16_t noTitle) {
  if (!noTitle) TitleSet(CurrentWorksheetWindow(), text);
  if (newFileId == g_currentWindowFileId || UndoReplaying()) return;
  const int slot = WindowSlotOfFile(g_currentWindowFileId);
  if (slot >= 0) OpenWindowTable[slot].fileId = static_cast<uint16_t>(newFileId);
  g_currentWindowFileId = newFileId;
  g_currentView.fileId = newFileId;
}

const char* FileTitleText(int fileId) {
  FileShortName(fileId, g_fileTitle);
  if (g_fileTitle[0] == 0) {
    char title[kTitleScratch];
    DefaultTitle(title, sizeof title);
    std::strncpy(g_fileTitle, title, kFileTitleChars);
    g_fileTitle[kFileTitleChars] = 0;
  }
  return g_fileTitle;
}

int FileWindowTitleGet(int fileId, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 1;
  buffer[0] = 0;
  WindowRec* r = SheetWindowByFile(static_cast<int16_t>(fileId));
  if (r == nullptr) return 1;
  char scratch[kTitleScratch] = {};
  WindowTitlePair pair{r, scratch};
  if (r->window != 0 && GetWindowTextLength(r->window) < kTitleScratch) WindowTitleGet(&pair);
  else if (r->window != 0) GetWindowText(r->window, scratch, kTitleScratch);
  std::strncpy(buffer, scratch, static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
  return 1;
}

// ---------------------------------------------------------------- freezing the display

int DisplayThawWindows(int notify) {
  const int n = ForEachWindow([](int, WindowRec* r) {
    if (WindowViewRec* v = ViewOf(r)) {
      v->flags[2] = static_cast<uint8_t>(v->flags[2] & ~kView3Frozen);
      v->flags[3] = static_cast<uint8_t>(v->flags[3] & ~kView4FreezePending);
    }
  });
  if (notify) {
    const uint32_t told = WorksheetTabsNotify(kTabsPending, 0, 0);
    if (told != 0) RedisplayRequestSet(static_cast<uint16_t>(told));
    ForEachWindow([](int, WindowRec* r) {
      if (WindowSheetView(r) != nullptr && r->window != 0) InvalidateRect(r->window, nullptr, FALSE);
      if (r->children != nullptr && r->children->area != 0) InvalidateRect(r->children->area, nullptr, FALSE);
    });
  }
  return n;
}

void WindowsDisplayThaw() { DisplayThawWindows(1); }

int DisplayFreezeWindows(int redisplayFirst) {
  bool redisplayed = false;
  return ForEachWindow([&](int, WindowRec* r) {
    WindowViewRec* v = ViewOf(r);
    if (v == nullptr) return;
    if ((v->flags[2] & kView3Frozen) == 0) {
      if (redisplayFirst && !redisplayed) {
        ViewRedisplayNow();
        redisplayed = true;
      }
      v->flags[2] = static_cast<uint8_t>(v->flags[2] | kView3Frozen);
    }
    v->flags[3] = static_cast<uint8_t>(v->flags[3] | kView4FreezePending);
  });
}

void WindowsDisplayFreeze() { DisplayFreezeWindows(1); }

void WindowsPendingClear() {
  ForEachWindow([](int, WindowRec* r) {
    if (WindowViewRec* v = ViewOf(r)) v->flags[3] = static_cast<uint8_t>(v->flags[3] & ~kView4FreezePending);
  });
  const uint32_t told = WorksheetTabsNotify(kTabsPending, 0, 0);
  if (told != 0) RedisplayRequestSet(static_cast<uint16_t>(told));
}

void WindowsPendingSet() {
  ForEachWindow([](int, WindowRec* r) {
    if (WindowViewRec* v = ViewOf(r)) v->flags[3] = static_cast<uint8_t>(v->flags[3] | kView4FreezePending);
  });
}

// ---------------------------------------------------------------- sheets renumbered

int WindowsShiftSheets(int firstSheet, int delta, int includeCurrent) {
  WindowRec* current = CurrentWorksheetWindow();
  return ForEachWindow([&](int, WindowRec* r) {
    const bool isCurrent = r == current;
    if (isCurrent && !includeCurrent) return;
    WindowViewRec* v = ViewOf(r);
    if (v == nullptr) return;
    for (PaneRec& p : v->panes)
      if (p.sheet >= firstSheet) p.sheet = static_cast<int16_t>(p.sheet + delta);
    WorksheetViewRecord* record = WindowSheetView(r);
    if (isCurrent || record == nullptr || FileFirstSheet(v->fileId) < firstSheet) return;
    SelectionSheetsShift(&record->selection.multiRangeSel, firstSheet, delta);
  });
}

namespace {

// Every sheet keeps its own position record (pointer, top left, column
// widths): the later sheets' records move up with their sheets, the new
// sheets get fresh ones in the main table and fall back on those in the
// second.
void PositionsInsert(SheetViewPos** table, int first, int count, bool create) {
  if (table == nullptr || first < 0 || count <= 0) return;
  for (int s = kSheetsMax - count; s < kSheetsMax; ++s)
    if (s >= first && table[s] != nullptr) {
      SheetViewPos* gone = table[s];
      table[s] = nullptr;
      if (!PositionRecordShared(gone, table == g_positionTableSecond, s)) MemFreeSized(gone, sizeof(SheetViewPos));
    }
  for (int s = kSheetsMax - 1; s >= first + count; --s) table[s] = table[s - count];
  for (int s = first; s < first + count && s < kSheetsMax; ++s) {
    table[s] = nullptr;
    if (create) SheetPositionCreate(&table[s]);
  }
}

void PositionTablesInsert(int first, int count) {
  SheetViewPos* kept = CurrentPositionRecord();
  PositionsInsert(g_positionTableMain, first, count, true);
  PositionsInsert(g_positionTableSecond, first, count, false);
  SlotSet3(kept);
}

void OtherWindowsInvalidate() {
  WindowRec* current = CurrentWorksheetWindow();
  ForEachWindow([&](int, WindowRec* r) {
    if (r != current && r->window != 0) InvalidateRect(r->window, nullptr, FALSE);
  });
}

void EveryWindowInvalidate() {
  ForEachWindow([&](int, WindowRec* r) {
    if (r->window != 0) InvalidateRect(r->window, nullptr, FALSE);
    if (r->children != nullptr && r->children->area != 0) InvalidateRect(r->children->area, nullptr, FALSE);
  });
}

// The view's undo entries of sheet runs (undo kind 4, told apart by their
// first word).
constexpr uint16_t kSubSheetsInserted = 5;
constexpr uint16_t kSubFileSheetsAppended = 16;
constexpr uint16_t kSubSheetsDeleted = 17;
constexpr uint16_t kSubTablesShifted = 22;
constexpr uint16_t kSubRecordDropped = 26;
// A closed file's sheets left the windows (the windows after it moved
// down), and the file's own window closed.
constexpr uint16_t kSubFileSheetsRemoved = 30;
constexpr uint16_t kSubFileWindowClosed = 31;
// A pane that keeps its sheet.
constexpr int kNoSheetStep = 10000;

#pragma pack(push, 1)
struct SheetRunEntry {
  uint16_t subKind;
  int16_t first;
  int16_t count;       // signed for the table shift
  int16_t paneCount;   // the panes in force when the run came in
};
struct RecordDroppedEntry {
  uint16_t subKind;
  uint8_t table;       // 0 main, 1 second
  uint8_t record[sizeof(SheetViewPos*)];
  int16_t sheet;
  uint8_t hidden;
};
#pragma pack(pop)
static_assert(sizeof(SheetRunEntry) == 8);
static_assert(sizeof(RecordDroppedEntry) == 6 + sizeof(SheetViewPos*));

// Undo off or idle answers 9491, which is no failure.
int Recorded(int e) { return e == msg::kUndoOff ? 0 : e; }

int RecordRun(uint16_t subKind, int first, int count) {
  const SheetRunEntry e{subKind, static_cast<int16_t>(first), static_cast<int16_t>(count), g_currentView.paneCount};
  return Recorded(UndoSaveBlock(kUndoKindView, &e, sizeof e));
}

SheetViewPos** Table(int second) { return second ? g_positionTableSecond : g_positionTableMain; }

// The slots from first on move by delta (down when negative); slots that
// open up hold nothing, slots pushed past the last sheet must be empty.
void TableShift(SheetViewPos** table, int first, int delta) {
  if (table == nullptr || first < 0 || first >= kSheetsMax || delta == 0) return;
  if (delta < 0) {
    const int n = -delta;
    for (int s = first; s < kSheetsMax; ++s) table[s] = s + n < kSheetsMax ? table[s + n] : nullptr;
    return;
  }
  for (int s = kSheetsMax - 1; s >= first; --s) table[s] = s - delta >= first ? table[s - delta] : nullptr;
}

void HiddenSheetsShift(int first, int delta) {
  if (first < 0 || first >= kSheetsMax || delta == 0) return;
  ColumnSet shifted = g_hiddenSheets;
  for (int s = first; s < kSheetsMax; ++s) {
    const int from = s - delta;
    ColumnSetPut(shifted, static_cast<unsigned>(s),
                 from >= first && from < kSheetsMax && ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(from)));
  }
  g_hiddenSheets = shifted;
}

// Whether any sheet after the run still has a position record: a run that
// leaves none covers every sheet.
bool SheetsAfter(int end) {
  for (int s = end; s < kSheetsMax; ++s)
    if (g_positionTableMain != nullptr && g_positionTableMain[s] != nullptr) return true;
  return false;
}

// The current view's sheet changed under it: its record, the working sheet
// and the panes follow.
void CurrentViewRenumbered() {
  CurrentPositionSelect();
  WorkSheetOfCurrentView();
  ViewChangedMark();
}

void FileWindowDrop(int16_t file) {
  if (SheetWindowByFile(file) == nullptr) return;
  if (g_viewFixed.windowCount > 1) {
    if (WindowCloseByFile(file) == 0) WorksheetWindowReactivate();
  } else {
    WindowsCloseAllButCurrent();
  }
}

}  // namespace

int ReplaySheetRunEntry(void* data, uint16_t size) {
  if (data == nullptr || size < sizeof(uint16_t)) return 0;
  uint16_t subKind = 0;
  std::memcpy(&subKind, data, sizeof subKind);
  if (subKind == kSubRecordDropped) {
    if (size < sizeof(RecordDroppedEntry)) return 0;
    RecordDroppedEntry e;
    std::memcpy(&e, data, sizeof e);
    SheetViewPos* record = nullptr;
    std::memcpy(&record, e.record, sizeof record);
    SheetViewPos** table = Table(e.table);
    if (table == nullptr || e.sheet < 0 || e.sheet >= kSheetsMax) return 0;
    table[e.sheet] = record;
    if (e.table == 0) ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(e.sheet), e.hidden != 0);
    return 0;
  }
  if (subKind == kViewUndoWindowBlock) {
    const int r = WindowBlockRestore(data, size);
    CurrentWindowRelayout(1);
    return r;
  }
  if (size < sizeof(SheetRunEntry)) return 0;
  SheetRunEntry e;
  std::memcpy(&e, data, sizeof e);
  switch (subKind) {
    case kSubSheetsInserted: {
      int step = kNoSheetStep;
      const int r = SheetsDeletedView(e.first, e.count, 0, 0, &step);
      EveryWindowInvalidate();
      return r;
    }
    case kSubFileSheetsAppended: {
      // The file's window goes with its sheets; the windows of the files
      // after it go back to their sheets' former numbers.
      const int16_t saved = g_currentView.paneCount;
      g_currentView.paneCount = e.paneCount > 0 && e.paneCount <= kPaneCount ? e.paneCount : saved;
      const int16_t file = FileBySheet(e.first);
      const int r = SheetRecordsDelete(e.first, e.count, 0);
      g_currentView.paneCount = saved;
      FileWindowDrop(file);
      WindowsShiftSheets(e.first + e.count, -e.count, 1);
      CurrentViewRenumbered();
      EveryWindowInvalidate();
      return r;
    }
    case kSubFileSheetsRemoved:
      // The file's sheets are back before the others: the windows of the
      // files after it go back to their sheets' former numbers.
      WindowsShiftSheets(e.first, e.count, 1);
      CurrentViewRenumbered();
      EveryWindowInvalidate();
      return 0;
    case kSubFileWindowClosed: {
      // Replayed last, once the file's record, sheets and names are back:
      // the file is shown in a window of its own again, and a file closed
      // without changes has none again (bringing its cells back marked
      // its sheets).
      const int16_t file = e.first;
      if (!FileIdExists(file)) return 0;
      int r = 0;
      if (SheetWindowByFile(file) == nullptr) {
        r = WorksheetWindowForFile(file);
        EveryWindowInvalidate();
      }
      if (e.count == 1) FileResetChanged(file);
      return r;
    }
    case kSubSheetsDeleted:
      ViewChangedMark();
      return 0;
    case kSubTablesShifted:
      if (e.count == 0) return 0;
      TableShift(g_positionTableMain, e.first, e.count);
      TableShift(g_positionTableSecond, e.first, e.count);
      HiddenSheetsShift(e.first, e.count);
      return 0;
    default:
      return 0;
  }
}

void ViewUndoReplayInstall() { UndoTypeHandlerSet(kUndoKindView, ReplayChangeRecords); }

int SheetsInsertedView(int position, int count, int after) {
  if (count <= 0) return 0;
  const int first = after ? position + 1 : position;
  if (int e = RecordRun(kSubSheetsInserted, first, count)) return e;
  PositionTablesInsert(first, count);
  HiddenSheetsShift(first, count);
  // The current pane stays on its sheet, under the sheet's new number, as
  // the other windows' panes do.
  const int sheet = CurrentSheet();
  WindowsShiftSheets(first, count, 1);
  if (CurrentSheet() != sheet) CurrentViewRenumbered();
  OtherWindowsInvalidate();
  return 0;
}

int FileSheetsAppendedView(int first, int count) {
  if (count <= 0) return 0;
  if (int e = RecordRun(kSubFileSheetsAppended, first, count)) return e;
  PositionTablesInsert(first, count);
  HiddenSheetsShift(first, count);
  // The file's sheets come in before the window that is current is left
  // for the file's own: that window shows another file's sheet, which
  // moved up with the others.
  const int sheet = CurrentSheet();
  WindowsShiftSheets(first, count, 1);
  if (CurrentSheet() != sheet) {
    WorkSheetOfCurrentView();
    ViewChangedMark();
  }
  OtherWindowsInvalidate();
  return 0;
}

int SheetRecordsDelete(int first, int count, int keep) {
  (void)keep;   // shared records exist only in group mode, which keeps none here
  if (first < 0 || count <= 0 || first >= kSheetsMax) return 0;
  if (first + count > kSheetsMax) count = kSheetsMax - first;
  int start = first;
  int n = count;
  if (first == 0 && !SheetsAfter(count)) {
    // The workspace never goes without a sheet: sheet 0 keeps its slot
    // with a record as new.
    if (SheetViewPos* zero = g_positionTableMain != nullptr ? g_positionTableMain[0] : nullptr) {
      if (int e = Recorded(UndoSaveFar(zero, sizeof(SheetViewPos)))) return e;
      SheetViewPos* kept = CurrentPositionRecord();
      SlotSet3(zero);
      PositionRecordReset();
      SlotSet3(kept);
    }
    start = 1;
    n = count - 1;
  }
  if (n <= 0) return 0;
  for (int s = start; s < start + n; ++s) {
    for (int second = 0; second < 2; ++second) {
      SheetViewPos** table = Table(second);
      if (table == nullptr || table[s] == nullptr) continue;
      RecordDroppedEntry e{};
      e.subKind = kSubRecordDropped;
      e.table = static_cast<uint8_t>(second);
      std::memcpy(e.record, &table[s], sizeof e.record);
      e.sheet = static_cast<int16_t>(s);
      e.hidden = ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(s)) ? 1 : 0;
      if (int r = Recorded(UndoSaveBlock(kUndoKindView, &e, sizeof e))) return r;
      // The journal frees the record when it is discarded (at once while
      // undo is off); an undo puts it back into its slot instead.
      SheetViewPos* record = table[s];
      table[s] = nullptr;
      if (record == CurrentPositionRecord()) SlotSet3(nullptr);
      // A record the sheets of a group share goes with the last of them.
      if (!PositionRecordShared(record, second, s)) UndoDeferFree(record, sizeof(SheetViewPos));
    }
  }
  if (int e = RecordRun(kSubTablesShifted, start, n)) return e;
  TableShift(g_positionTableMain, start, -n);
  TableShift(g_positionTableSecond, start, -n);
  HiddenSheetsShift(start, -n);
  return 0;
}

int SheetsDeletedView(int first, int count, int direction, int noRelayout, int* step) {
  if (step != nullptr) *step = kNoSheetStep;
  if (first < 0 || count <= 0) return 0;
  const int end = first + count;
  if (int e = RecordRun(kSubSheetsDeleted, first, count)) return e;
  // Where each pane goes is worked out while the file layer still counts
  // the run among the file's sheets.
  const int16_t file = FileBySheet(first);
  const int fileFirst = FileFirstSheet(file);
  const int fileLast = FileLastSheet(file);
  int newSheet[kPaneCount];
  for (int i = 0; i < kPaneCount; ++i) {
    PaneRec& p = g_currentView.panes[i];
    newSheet[i] = p.sheet;
    if (p.sheet < first) continue;
    if (p.sheet >= end) {
      newSheet[i] = p.sheet - count;
      continue;
    }
    p.flags = static_cast<uint8_t>(p.flags & ~kPaneShowsSheet);
    int target;
    if (first <= fileFirst && end > fileLast) {
      // The file loses every sheet: the pane goes to the file that follows,
      // or to the one before when it was the last.
      target = end <= LastSheetOfAll() ? end : (fileFirst > 0 ? fileFirst - 1 : 0);
    } else if (!direction) {
      target = first > fileFirst ? first - 1 : end;
    } else {
      target = end <= fileLast ? end : first - 1;
    }
    if (target >= end) target -= count;
    newSheet[i] = target < 0 ? 0 : target;
  }
  if (int e = SheetRecordsDelete(first, count, 1)) return e;
  WindowsShiftSheets(end, -count, 0);
  const int current = CurrentPaneIndex();
  const int moved = newSheet[current] - g_currentView.panes[current].sheet;
  for (int i = 0; i < kPaneCount; ++i) {
    if (i == current) continue;
    PaneRec& p = g_currentView.panes[i];
    p.sheet = static_cast<int16_t>(newSheet[i]);
  }
  if (step != nullptr && moved != 0) *step = moved;
  SheetsDeletedPanes(moved != 0 ? moved : kNoSheetStep);
  if (!noRelayout) ViewChangedMark();
  return 0;
}

void SheetsDeletedPanes(int step) {
  PaneRec& p = *ViewCurrentPane(&g_currentView);
  const bool shown = (p.flags & kPaneShowsSheet) != 0;
  if (step != kNoSheetStep) {
    // The pane-sync mark stays as it was: the step is no move of the user's.
    const uint8_t sync = static_cast<uint8_t>(g_currentView.flags[0] & kView1PaneSync);
    const int sheet = p.sheet + step;
    p.sheet = static_cast<int16_t>(sheet < 0 ? 0 : sheet);
    g_currentView.flags[0] = static_cast<uint8_t>((g_currentView.flags[0] & ~kView1PaneSync) | sync);
  }
  if (!shown) p.flags = static_cast<uint8_t>(p.flags | kPaneShowsSheet);
  CurrentViewRenumbered();
}

int FileWindowReturnRecord(int16_t file) {
  if (SheetWindowByFile(file) == nullptr) return 0;
  return RecordRun(kSubFileWindowClosed, file, FileIsChanged(file) == 0 ? 1 : 0);
}

int FileSheetsRemovedView(int first, int count) {
  if (first < 0 || count <= 0) return 0;
  if (int e = SheetRecordsDelete(first, count, 0)) return e;
  if (int e = RecordRun(kSubFileSheetsRemoved, first, count)) return e;
  // The file's own window is gone: every window left shows a sheet of
  // another file, which moves down with the sheets after the run.
  WindowsShiftSheets(first + count, -count, 1);
  CurrentViewRenumbered();
  EveryWindowInvalidate();
  return 0;
}

int SheetViewPosReset(int first, int count) {
  if (first < 0 || count <= 0) return 0;
  SheetViewPos* kept = CurrentPositionRecord();
  for (int s = first; s < first + count && s < kSheetsMax; ++s) {
    SheetViewPos* p = g_positionTableMain != nullptr ? g_positionTableMain[s] : nullptr;
    if (p == nullptr) continue;
    if (int e = Recorded(UndoSaveFar(p, sizeof(SheetViewPos)))) {
      SlotSet3(kept);
      return e;
    }
    SlotSet3(p);
    PositionRecordReset();
  }
  SlotSet3(kept);
  CurrentViewRenumbered();
  return 0;
}

int WorkspaceViewReset() {
  // Every window's layout is kept for an undo of the reset, the current
  // window's last.
  if (UndoIsEnabled()) {
    WindowRec* current = CurrentWorksheetWindow();
    int failed = 0;
    ForEachWindow([&](int, WindowRec* r) {
      WindowViewRec saved;
      if (failed != 0 || r == current || !ViewWindowSwapIn(r, &saved)) return;
      failed = WindowBlockSave(g_currentView.fileId);
      ViewWindowSwapOut(r, &saved);
    });
    if (failed == 0) failed = WindowBlockSave(g_currentView.fileId);
    if (failed != 0) return failed;
  }
  LongPromptClear();
  if (g_currentView.paneCount > 1) PaneSplitClear();
  // Every sheet is shown again, the first pane is current on sheet 0, and
  // the current window is the one left, for file 0.
  g_hiddenSheets = ColumnSet{};
  ViewCurrentPaneSet(&g_currentView, 0);
  g_currentView.panes[0].sheet = 0;
  if (int e = WindowsCloseAllButCurrent()) return e;
  int last = 0;
  for (int s = kSheetsMax - 1; s > 0; --s)
    if (g_positionTableMain != nullptr && g_positionTableMain[s] != nullptr) {
      last = s;
      break;
    }
  if (last > 0)
    if (int e = SheetRecordsDelete(1, last, 0)) return e;
  if (int e = SheetViewPosReset(0, 1)) return e;
  EveryWindowInvalidate();
  return 0;
}

int WorksheetWindowsCloseAll() { return WorkspaceViewReset(); }

// ---------------------------------------------------------------- walks and geometry

uint32_t VisiblePanesWalk(int (*routine)(int sheet, const RangeBounds* range)) {
  int last = 0;
  WindowRec* current = CurrentWorksheetWindow();
  const int n = ForEachWindow([&](int, WindowRec* r) {
    WindowViewRec* v = ViewOf(r);
    if (v == nullptr) return;
    for (int i = 0; i < v->paneCount && i < kPaneCount; ++i) {
      const PaneRec& p = v->panes[i];
      if ((p.flags & kPaneShowsSheet) == 0) continue;
      const bool second = i == 1 && v->paneCount == 2;
      SheetViewPos** slot = SheetPositionSlot(second ? 1 : 0, p.sheet);
      const SheetViewPos* pos = slot != nullptr ? *slot : nullptr;
      if (pos == nullptr) continue;
      if (p.rowsShown <= 0 || p.cellWidth <= 0) continue;
      const int lastRow = pos->topRow + 3 * p.rowsShown, lastColumn = pos->leftColumn + 2 * p.cellWidth;
      RangeBounds range{};
      range.startSheet = range.endSheet = static_cast<uint8_t>(p.sheet);
      range.startRow = pos->topRow;
      range.startColumn = pos->leftColumn;
      range.endRow = static_cast<uint16_t>(lastRow > kRows - 1 ? kRows - 1 : lastRow);
      range.endColumn = static_cast<uint8_t>(lastColumn > kColumns - 1 ? kColumns - 1 : lastColumn);
      if (routine != nullptr) last = routine(p.sheet, &range);
    }
    (void)current;
  });
  return (static_cast<uint32_t>(static_cast<uint16_t>(last)) << 16) | static_cast<uint16_t>(n);
}

void ViewFullRefresh() {
  ViewStateRecompute();
  SelectionClearEntry();
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3Changed);
  WindowRec* current = CurrentWorksheetWindow();
  ForEachWindow([&](int, WindowRec* r) {
    if (r != current && r->window != 0) InvalidateRect(r->window, nullptr, FALSE);
  });
  WorksheetTabsNotify(kTabsAllSheets, 0, 0);
  WorksheetTabsNotify(kTabsBringIntoView, CurrentSheet(), 0);
  const uint32_t told = WorksheetTabsNotify(kTabsRefresh, 0, 0);
  if (told != 0) RedisplayRequestSet(static_cast<uint16_t>(told));
}

int ScrollEndedFlag() { return g_scrollEnded ? 1 : 0; }
int ScrollLineSteps() { return g_lineSteps; }

void WindowResizeSuspend() { g_resizeSuspended = true; }
void WindowResizeResume() { g_resizeSuspended = false; }

void ViewRectGet(RECT* rect) {
  if (rect == nullptr) return;
  rect->left = kRowBorder;
  rect->top = 0;
  rect->right = static_cast<int16_t>(g_currentView.totalColumns - rect->left);
  rect->bottom = g_currentView.totalRows;
}

void ViewRectFull(RECT* rect) {
  if (rect == nullptr) return;
  rect->left = 0;
  rect->top = 0;
  rect->right = static_cast<int16_t>(g_currentView.totalColumns - 4);
  rect->bottom = g_currentView.totalRows;
}

void ViewStateRecompute() {
  CurrentPositionSelect();
  DisplayPendingPaint();
}

void OpenWindowsResizeFlag(int* suspended) {
  if (suspended != nullptr) *suspended = g_resizeSuspended ? 1 : 0;
}
