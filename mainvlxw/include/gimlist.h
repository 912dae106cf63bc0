// The dialog manager's list box (class 16) and the classes built on it.
// The items, the current item and the selection live in the list's item
// block; the window, of the class "Gimlistbox" (made from the system's
// "listbox"), only mirrors them. Dialog code fills a list through the
// Windows list-box messages (1025 to 1052), which the class carries out on
// its item block, and through class messages for whole blocks of items.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "itemblock.h"

struct DlgControl;

// The list box's private data: a block of the dialog heap at the control's
// private data (classes built on this one may keep it at the start of a
// larger record of their own and bind it with 2066).
struct ListData {
  ItemBlock* items;
  int16_t pressCurrent;    // the current index when the button last went down
  int16_t current;         // -1 none
  int16_t top;
  int16_t visible;         // rows that fit minus one
  uint16_t count;
  uint16_t selected;       // selected items (multiple and extended selection)
  uint16_t lastMouse;      // 513, 514 or 515
  uint16_t pending;        // kListPending...
  char* textBuffer;        // kListTextBuffer bytes for moving texts into the window
  uint16_t options;        // kListOption...
  uint16_t shown;          // 1 when the window holds the items
  uint16_t state;          // kListState...
  uint16_t rowHeight;      // of owner-drawn rows
  uint16_t keptSizeCount;  // the point sizes 2159 filled in last
  int16_t* keptSizes;
};

constexpr uint16_t kListPendingRefill = 0x01;
constexpr uint16_t kListPendingAdd = 0x02;

constexpr uint16_t kListOptionSorted = 0x01;
constexpr uint16_t kListOptionValues = 0x02;
constexpr uint16_t kListOptionRefresh = 0x04;   // the item routine runs before answering
constexpr uint16_t kListOptionNeverFilled = 0x08;
constexpr uint16_t kListOptionAnsi = 0x10;

constexpr uint16_t kListStateTexts = 0x01;
constexpr uint16_t kListStateForeign = 0x02;    // the item block belongs to another owner
constexpr uint16_t kListStateSelMask = 0x0C;
constexpr uint16_t kListSelSingle = 0, kListSelMultiple = 4, kListSelExtended = 8;
constexpr uint16_t kListStateSkipMirror = 0x10;

constexpr uint16_t kListTextBuffer = 514;

constexpr uint8_t kClassList = 16;
constexpr const char* kGimlistboxClass = "Gimlistbox";

// Class messages of class 16 beyond the dialog manager's own.
enum ListMessage : uint16_t {
  kListReadSel = 2032, kListKeyChar = 2047, kListCurrent = 2068, kListRefreshSet = 2091,
  kListItemByNumber = 2095, kListRefreshGet = 2132, kListPayload = 2142, kListPayloadSet = 2143,
  kListNewBlock = 2152, kListReplace = 2154, kListFollowText = 2156, kListAdopt = 2158,
  kListPointSizes = 2159,
};

// Sub-codes of 2043 the list sends and takes.
constexpr uint16_t kListNoteDouble = 2, kListNoteFocus = 3, kListNoteReleased = 4, kListNoteChanged = 7,
                   kListNoteFocusLost = 8, kListNoteMoved = 12;

int32_t ListBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                         LPARAM lParam);
// ListDataOf: the list data of a list control, null when it has none.
ListData* ListDataOf(const DlgControl* control);
// ListIsListGroup / ListIsComboGroup: the classes that pass their elements
// on to class 16.
bool ListIsListGroup(uint8_t classNumber);
bool ListIsComboGroup(uint8_t classNumber);
// The metrics of the dialog font taken at registration: line height, row
// height and average character width (0 before).
uint16_t ListLineHeight();
uint16_t ListRowHeight();
uint16_t ListAverageCharWidth();
