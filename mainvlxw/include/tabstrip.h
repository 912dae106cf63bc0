// The worksheet tab strips: their tab lists, the notifications that every
// change of sheets sends them, sheet names as the tabs show them, and the
// in-place edit field that renames a sheet on its tab.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct WindowRec;
struct TabStripRec;

// Bits of a strip's flags.
constexpr uint16_t kTabRebuild = 0x0001, kTabPainted = 0x0008, kTabRepaintAll = 0x0010, kTabButtonOnly = 0x0020,
                   kTabValidate = 0x0040;
// Kinds of tab entries.
constexpr uint8_t kTabNone = 0, kTabButton = 1, kTabInsert = 2, kTabSheet = 4;
// The notifications (WorksheetTabsNotify, view.h).
constexpr uint16_t kTabsRebuildFlag = 1, kTabsRedrawAll = 16, kTabsPending = 17, kTabsHiddenChanged = 17,
                   kTabsCurrent = 64, kTabsRebuild = 128, kTabsRedraw = 144, kTabsHidden = 256, kTabsRenamed = 512,
                   kTabsFlag1024 = 1024, kTabsRebuildAll = 2048, kTabsMoved = 4096;
// The strip's scroll message: wParam the direction.
constexpr UINT kTabScrollMessage = 2108;
constexpr int kTabsBack = 1, kTabsForward = 2;
constexpr uint16_t kMsgSheetNameTaken = 9451;

// One tab of a strip's list (12 bytes): where it was last drawn (left and
// right 0 when out of sight).
#pragma pack(push, 1)
struct TabEntry {
  uint8_t sheet;
  uint8_t kind;
  int16_t width;
  int16_t left, top, right, bottom;
};
#pragma pack(pop)
static_assert(sizeof(TabEntry) == 12);

// TabListBuild: the strip's list of tabs measured again with the device
// context's font: the insert tab, the button tab, then one tab per sheet of
// the window's file (width 0 for a hidden sheet). 0 or 9218.
int TabListBuild(WindowRec* window, int strip, HDC dc);
// TabFind: the sheet's tab in the strip; *offset its x in the tab row less
// the scroll offset. Null when the strip has none.
TabEntry* TabFind(TabStripRec* strip, int sheet, int* offset);
// TabStripsPaint: both strips of the window painted as their flags ask
// (the list rebuilt first with flag 1). 0 or 9218.
int TabStripsPaint(WindowRec* window);
// TabsScroll: the strip scrolled by steps towards the first tabs
// (direction 1) or the last (2); `whole` scrolls as far as it goes. 1.
int TabsScroll(WindowRec* window, HWND stripWindow, int strip, int direction, int steps, int whole);
// The tab font's metrics: the strip's height, the tab-scroll button's side.
int TabStripHeight();
int TabButtonSide();
// The tab metrics in pixels: font height H and widest character M, the
// slope of a tab's side, the gap over its text, and the part of the strip
// right of the sheet tabs.
struct TabMetricsView {
  int H, M, slope, gap, reserve;
};
TabMetricsView TabMetricsRead();
// TabMetricsEnd: the tab font freed, the metrics taken again at the next
// strip made (the program's end).
void TabMetricsEnd();

// SheetTabColour: the palette index of the sheet's tab colour (kept as its
// display word, the index + 1), -1 when it has none. SheetTabColourSet:
// gives it one, with undo, and the tabs show it; 0 or 9218.
int SheetTabColour(int sheet);
int SheetTabColourSet(int sheet, int colour);
// SheetNameGet: the sheet's name as its tab shows it: 1 with its own name,
// 0 with the letters of its place in its file (A, B, ...). The buffer holds
// 16 bytes at least. Host service 683.
int SheetNameGet(int sheet, char* buffer);
// SheetNameSet: the end of a rename (sheet -1: the current sheet; flags 1
// no report, 2 no return to ready, 4 nothing recorded): an empty text
// removes the name; a name another sheet of the file has, or one that reads
// as a cell or range address, is refused with 9451. 1 on success, 0 after an
// error. SheetNameSetEntry: host service 684.
int SheetNameSet(int commit, const char* text, int sheet, int flags);
int SheetNameSetEntry(int commit, const char* text, int sheet, int flags);

// The in-place edit field ("GimInPlaceEdit"), a request of the fields in
// their order.
constexpr uint8_t kEditAnsi = 0x80, kEditFont = 0x02, kEditLimit = 0x08, kEditEnterEnds = 0x10,
                  kEditEscapeCancels = 0x20, kEditOwnColours = 0x01;
constexpr uint8_t kEditRestrict = 0x01;
using InPlaceEditEnd = int (*)(int commit, const char* text, int sheet, int flags);
struct InPlaceEditRequest {
  uint8_t flags;
  uint8_t flags2;
  const char* const* text;
  HWND parent;
  int16_t left, top, right, bottom;
  InPlaceEditEnd end;
  COLORREF textColour, background;
  uint16_t ownBackground;
  HBRUSH brush;
  HFONT font;
  uint16_t alignment;   // 2 right, 4 centred, else left
  uint16_t limit;
  HFONT previousFont;
};
// InPlaceEditCreate: the field over the rectangle, holding the text, all of
// it selected, with the focus; the request is copied. The window, or 0
// after reporting 9469.
HWND InPlaceEditCreate(const InPlaceEditRequest* request);
// The field open now (0 none).
HWND InPlaceEditWindow();
// The private message that ends the field committing (1 when the end
// routine refused the text).
constexpr UINT kInPlaceEditEnd = 2155;
// TabRenameStart: the sheet's tab in the strip window opens the field that
// renames it. 0 or a message.
int TabRenameStart(HWND strip, int sheet);
