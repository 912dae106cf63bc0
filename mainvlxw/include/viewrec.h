// The worksheet view records: what every worksheet window remembers of how
// it shows its file (panes, per-sheet positions, titles, display options),
// the record the MDI window services keep per child window, and the
// request a window is created from.
//
// The records without pointers are packed and keep their sizes byte for
// byte: they are copied whole between the current view and a window's own
// record, kept by the undo journal and read by the worksheet-file layer.
// The records that hold routines and far pointers (WindowRec,
// WindowCreateRequest, the position tables) keep their fields and order
// with native pointers.
#pragma once

#include <win/wintypes.h>

#include <cstddef>
#include <cstdint>

#include "celltypes.h"

#pragma pack(push, 1)

// ------------------------------------------------------------ PaneRec (62)
// One pane of a worksheet window, in text-screen cells.
struct PaneRec {
  int16_t boxLine, boxColumn, boxHeight, boxWidth;   // cell-pointer box
  int16_t cellTop, cellLeft, rowsShown, cellWidth;   // after frozen titles
  int16_t sheet;                                     // the sheet shown
  int16_t wholeColumns;                              // columns that fit whole
  int16_t savedTop, savedLeft, savedHeight, savedWidth;   // frame kept under pane zoom
  int16_t frameTop, frameLeft, frameHeight, frameWidth;   // border and letters included
  uint8_t flags;                                     // kPane* below
  uint8_t spare;
  int16_t titleRowsTop, titleRowsLeft, titleRowsHeight, titleRowsWidth;
  int16_t titleColsTop, titleColsLeft, titleColsHeight, titleColsWidth;
  int16_t cornerTop, cornerLeft, cornerHeight, cornerWidth;
};
static_assert(sizeof(PaneRec) == 62);

enum : uint8_t {
  kPaneHintA = 0x01,
  kPaneHintB = 0x02,
  kPaneHintC = 0x04,
  kPaneBoxDrawn = 0x08,
  kPaneHintD = 0x10,
  kPaneShowsSheet = 0x20,
  kPaneHiddenShown = 0x40,   // a hidden sheet shown for the time being
  kPaneRepaint7 = 0x80,
};

// ------------------------------------------------------ WindowViewRec (217)
constexpr int kPaneCount = 3;
struct WindowViewRec {
  PaneRec panes[kPaneCount];
  // The current pane: byte offset of one of the panes from the record's
  // start (the 16-bit reference of the record), so that the record stays
  // right when it is copied whole.
  uint16_t currentPane;
  int16_t paneCount;          // 1 to 3
  int16_t titleColumnBound;   // lowest column while title columns are frozen; 0 none
  int16_t titleRowBound;
  uint8_t flags[4];           // kView1*, kView2*, kView3*, kView4*
  uint8_t pointedCorner;      // two 3-bit corner states of the range being pointed
  int16_t fileId;             // the open file shown
  int16_t totalRows;          // client area in text cells of the window font
  int16_t totalColumns;
  int16_t hScrollKept;        // 0-256, -1 none
  int16_t vScrollKept;        // 0-8192, -1 none
  int16_t panelLines;         // control-panel lines (3 unless a long prompt)
  // Drop shadows of styled cells: drawn while the switch is on, offset by
  // (dx, dy) device units to the right and down.
  uint8_t shadowSwitch;
  uint8_t shadowDx, shadowDy;
  uint8_t reserved[3];
};
static_assert(sizeof(WindowViewRec) == 217);
static_assert(offsetof(WindowViewRec, currentPane) == 186);
constexpr uint8_t kShadowOffsetDefault = 3;

// Flag bytes of WindowViewRec.
enum : uint8_t {
  // first
  kView1FrameDrawn = 0x01,
  kView1Redraw = 0x02,
  kView1FrameHighlight = 0x04,
  kView1RowHighlight = 0x08,
  kView1ColumnHighlight = 0x10,
  kView1PanelCellLine = 0x20,
  kView1PaneZoom = 0x40,
  kView1PaneSync = 0x80,
  // second
  kView2PointerBox = 0x01,
  kView2PromptDrawn = 0x02,
  kView2HiddenColumnsOff = 0x04,
  kView2PointAnchored = 0x08,
  kView2PointFree = 0x10,
  kView2MapView = 0x20,
  kView2PanelMode = 0x40,
  kView2Point = 0x80,
  // third
  kView3UpperTookHeight = 0x06,
  kView3Frozen = 0x08,
  kView3NestedPass = 0x10,
  kView3Changed = 0x20,
  kView3HighlightOff = 0x80,   // no highlight shown (HighlightOff)
  // fourth
  kView4FreezePending = 0x01,
  kView4PlaceSuppress = 0x02,
  // The same bit read by the highlight: the range being pointed is drawn as
  // an outline.
  kView4PointOutline = 0x02,
};

inline PaneRec* ViewPane(WindowViewRec* v, int i) { return &v->panes[i]; }
inline int ViewCurrentPaneIndex(const WindowViewRec* v) {
  const int i = v->currentPane / static_cast<int>(sizeof(PaneRec));
  return i >= 0 && i < kPaneCount ? i : 0;
}
inline PaneRec* ViewCurrentPane(WindowViewRec* v) { return &v->panes[ViewCurrentPaneIndex(v)]; }
inline void ViewCurrentPaneSet(WindowViewRec* v, int i) {
  v->currentPane = static_cast<uint16_t>(i * static_cast<int>(sizeof(PaneRec)));
}

// ------------------------------------------------------- SheetViewPos (567)
// The view position of one sheet.
constexpr int kColumns = 256;
constexpr int kRows = 8192;
struct ColumnSet {   // a 16-bit word, then 256 bits (column c: bit 15 - c%16 of word c/16)
  uint16_t head;
  uint16_t words[kColumns / 16];
};
static_assert(sizeof(ColumnSet) == 34);
inline bool ColumnSetTest(const ColumnSet& s, unsigned c) {
  return c < kColumns && (s.words[c / 16] & (0x8000u >> (c % 16))) != 0;
}
inline void ColumnSetPut(ColumnSet& s, unsigned c, bool on) {
  if (c >= kColumns) return;
  const uint16_t bit = static_cast<uint16_t>(0x8000u >> (c % 16));
  s.words[c / 16] = static_cast<uint16_t>(on ? s.words[c / 16] | bit : s.words[c / 16] & ~bit);
}

struct SheetViewPos {
  uint16_t pointerRow, topRow, firstTitleRow, titleRowCount;
  uint8_t pointerColumn, leftColumn, firstTitleColumn, titleColumnCount;
  uint8_t widths[kColumns];         // characters; 0 hidden
  uint8_t resetMark;                // 255 after a reset
  uint8_t defaultWidth;             // 9
  ColumnSet explicitWidths;
  uint8_t savedWidths[kColumns];    // width before hiding; 255 hidden column shown for now
  uint8_t hiddenCount;
  uint8_t posFlags;                 // kPos* below
  int16_t lastPaintLeft, lastPaintTop;   // -1 none
  uint8_t reserved;
};
static_assert(sizeof(SheetViewPos) == 567);

enum : uint8_t {
  kPosChanged = 0x01,
  kPosPointerMoved = 0x02,
  kPosScrollBars = 0x04,
  kPosNoScroll = 0x08,
  kPosKeepView = 0x10,
};

// -------------------------------------------------------- ViewPosSaved (26)
struct ViewPosSaved {
  CellAddr topLeft[kPaneCount];
  CellAddr pointer[kPaneCount];
  uint16_t currentPane;
};
static_assert(sizeof(ViewPosSaved) == 26);

// ---------------------------------------------------- WorksheetViewRecord
// The multi-range selection of a window. Its head has the layout of an
// overflow block (next, previous, eight entries) followed by the last-used
// and active entry pointers and the state word; the links are native
// pointers, so the head is 16 bytes over its 82 and its record is not
// copied whole (the entry pointers point into it).
struct SelEntry {
  CellAddr start, end;   // corners in any order; start kSelEntryFree: free
};
constexpr CellAddr kSelEntryFree = 0xFFFFFFFFu;
constexpr int kSelBlockEntries = 8;
struct SelBlock {
  SelBlock* next;
  SelBlock* previous;
  SelEntry entries[kSelBlockEntries];
};
static_assert(sizeof(SelBlock) == 72 + 2 * (sizeof(void*) - 4));
struct MultiRangeSel {
  SelBlock head;
  SelEntry* lastUsed;   // null: empty
  SelEntry* active;     // null or a free entry: none
  uint16_t state;       // kSel* (selection.h)
};
static_assert(sizeof(MultiRangeSel) == 82 + 4 * (sizeof(void*) - 4));

struct SelectionHead {
  MultiRangeSel multiRangeSel;
  HRGN highlight[kPaneCount];
};
static_assert(sizeof(SelectionHead) == 88 + 4 * (sizeof(void*) - 4));

struct WindowDisplayOptions {   // 22 bytes
  HRGN scratch[3];
  uint8_t frameKind;
  uint8_t gridFlags;        // kGrid* below
  uint8_t gridColour;
  uint8_t scrollBarsShown;
  uint8_t tabsShown;
  uint8_t objectsShown;
  uint16_t zoom, zoomCopy;
  uint16_t frameType;
  uint16_t frameSize[2];
};
static_assert(sizeof(WindowDisplayOptions) == 22);
enum : uint8_t { kGridLines = 0x01, kGridPageBreaks = 0x02 };

struct TabStripRec {   // 126 bytes
  uint16_t flags;
  HWND button;
  int16_t scrollOffset;
  int16_t overflow;
  uint16_t buttonDisabled;
  int16_t buttonX, buttonY, buttonW, buttonH;
  int16_t left, top, right, bottom;
  // The first block of the tab list (the tab strips' own chain); the rest
  // of the record has no fixed use, so the native pointer fits in it.
  void* firstBlock;
  uint8_t rest[126 - 26 - sizeof(void*)];
};
static_assert(sizeof(TabStripRec) == 126);

struct WorksheetViewRecord {
  WindowViewRec view;
  SelectionHead selection;
  WindowDisplayOptions options;
  TabStripRec tabs[2];
};
static_assert(sizeof(WorksheetViewRecord) == 579 + 4 * (sizeof(void*) - 4));

#pragma pack(pop)

// -------------------------------------------------------------- WindowRec
// One per MDI child window, made and freed by the window services.
struct WindowRec;
struct SheetWindowChildren;
using WindowRecRoutine = int (*)(WindowRec* record);

enum : uint8_t { kWindowWorksheet = 0, kWindowOwnClass = 1, kWindowTranscript = 2 };

struct WindowRec {
  HWND window;
  int16_t x, y;
  int16_t width, height;
  int16_t updateLeft, updateTop, updateRight, updateBottom;   // left -1: nothing pending
  uint8_t kind;
  uint16_t active;
  uint16_t minimized;
  void* view;   // WorksheetViewRecord for kind 0; null none
  uint16_t scrollVertical, scrollCode, scrollBar;
  HWND scrollWindow;
  uint16_t scrollThumb;
  WindowRecRoutine create;
  WindowRecRoutine size, paint, activation, scroll, destroy;
  uint16_t viewSize;
  uint8_t background;
  uint16_t childId;
  SheetWindowChildren* children;
  WindowRec* next;
  // Set while the window is at work that another program's activation
  // must not interrupt; DocWindowActivate then refuses it with 9287.
  uint8_t busy;
};
// The size the record has in the 16-bit layout (far pointers of 4 bytes).
constexpr int kWindowRecBytes16 = 74;

struct WindowCreateRequest {
  uint8_t kind;
  uint16_t activate;
  uint16_t viewSize;
  const char* title;
  const char* className;
  uint32_t style;
  WindowRecRoutine create;
  WindowRecRoutine size, paint, activation, scroll, destroy;
  void* context;   // the window context of a kind-1 window
};
constexpr int kWindowCreateRequestBytes16 = 51;
constexpr uint16_t kWorksheetViewBytes = sizeof(WorksheetViewRecord);

inline WorksheetViewRecord* WindowSheetView(WindowRec* r) {
  return r && r->kind == kWindowWorksheet ? static_cast<WorksheetViewRecord*>(r->view) : nullptr;
}

// ------------------------------------------------- SheetWindowChildren (52)
#pragma pack(push, 1)
struct SheetWindowChildren {
  HDC areaDc;
  int16_t charWidth, lineHeight;
  int16_t textLines, textColumns;
  HWND area;
  HWND hbar[2];
  HWND vbar[2];
  HWND box[4];   // horizontal split, vertical split, corner, tab toggle
  HWND tab[2];
  int16_t hSplitRect[4];
  int16_t vSplitRect[4];
  uint16_t spare[2];
};
#pragma pack(pop)
static_assert(sizeof(SheetWindowChildren) == 52);

enum : uint16_t {
  kChildArea = 1,
  kChildVBar1 = 2, kChildHBar1 = 3, kChildVBar2 = 4, kChildHBar2 = 5,
  kChildFirstBox = 6,   // boxes 6..9
  kChildFirstTab = 9,   // tab strips 9 and 10 (the last box shares id 9)
  kChildFirstTabButton = 10,
};
enum : uint16_t { kBoxHSplit = 0, kBoxVSplit = 1, kBoxCorner = 2, kBoxTabToggle = 3 };

// --------------------------------------------------------- PaneDrawRec
// The drawing record of one pane (346 bytes; four in one block).
#pragma pack(push, 1)
struct PaneDrawRec {
  int16_t pointerColumn, pointerRow;
  int16_t constant113;
  int16_t defaultWidth;
  int16_t columnEnd, rowEnd;
  int16_t leftColumn, topRow;
  int16_t titleColumns, titleRows;
  int16_t firstTitleColumn, firstTitleRow;
  int16_t frameLeft, frameTop;
  int16_t charWidths;
  uint8_t painter[298];
  uint8_t spare[16];
  int16_t sheet;   // last
};
#pragma pack(pop)
static_assert(sizeof(PaneDrawRec) == 346);

// The device-coordinate results of the last pane layout.
struct PaneMetrics {
  int16_t x0, y0, x1, y1;
  int16_t width, height;
  int16_t xc, yc;
  int16_t cellWidth, cellHeight;
  int16_t borderMiddle;
  int16_t columnUnit;
  int16_t xs, ys;
  int16_t pane;
  int16_t secondOfTwo;
};
