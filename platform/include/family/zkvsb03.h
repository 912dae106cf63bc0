// The status-bar library ZKVSB03: the bar window along the bottom of the
// frame, its item cells and their pop-up lists. Bound by ordinal. What an
// item shows comes only through the callbacks handed to the create entry.
//
// Items are found by 32-bit handles: high word 0, the low words of one bar's
// items consecutive from its first item. An item's style: kSbStyleBitmap a
// bitmap cell, kSbStyleList a cell whose click opens a pop-up list,
// kSbStyleModal (kept for the caller; the library draws such items alike).
//
// Mouse: the left button on an item calls the click callback, or for a list
// item asks the list query callback and opens the list; the right button or
// a double click calls the second click callback. In the pop-up list the
// arrow keys, Home and End move, Enter or a click on an entry chooses it
// (list choice with its index and text), Escape or a click outside the list
// closes it without a choice (index -1). While the list is open every input
// message for another window passes the message filter callback first.
#pragma once
#include <win/wintypes.h>

constexpr WORD kSbOrdCreate = 2;       // (0, frame, 72, far StatusBarCallbacks) -> bar, 0 = failed
constexpr WORD kSbOrdPlace = 3;        // (bar, x, y, width, height)
constexpr WORD kSbOrdShow = 4;         // (bar)
constexpr WORD kSbOrdDestroy = 5;      // (bar)
constexpr WORD kSbOrdLayout = 7;       // (bar): lay the items out and redraw
constexpr WORD kSbOrdTextWidth = 8;    // (far text, bar) -> the text's width in pixels in the bar's font
constexpr WORD kSbOrdHeight = 10;      // (far WORD out, bar): the bar's natural height
constexpr WORD kSbOrdItemAdd = 11;     // (bar, 0, item it follows or 0, width, style) -> item, 0 = failed
constexpr WORD kSbOrdItemRedraw = 12;  // (item, 0): content fetched again through the callbacks
constexpr WORD kSbOrdItemText = 13;    // (item, far text, 0)
constexpr WORD kSbOrdItemEnable = 15;  // (item, flag): a disabled item is shown empty and takes no clicks
constexpr WORD kSbOrdItemBitmap = 16;  // (item, bitmap)

// Where the cells lie in the bar's client area: the first at x = kSbCellFirst,
// each an item's width plus 2 * kSbCellPad wide, kSbCellGap apart, from
// kSbCellMargin below the top to kSbCellMargin above the bottom.
constexpr int kSbCellFirst = 5;
constexpr int kSbCellPad = 4;
constexpr int kSbCellGap = 4;
constexpr int kSbCellMargin = 3;

constexpr WORD kSbStyleBitmap = 0x02;
constexpr WORD kSbStyleList = 0x04;
constexpr WORD kSbStyleModal = 0x08;

constexpr DWORD kSbKeepText = 0x800;    // the text callback's "keep what is shown"
constexpr int kSbTextBuffer = 256;      // the buffers the text callbacks fill
constexpr int kSbItemsPerBar = 1023;
constexpr LRESULT kSbFilterRefuse = -2; // the message filter's answer that swallows a message

using SbTextFn = DWORD (*)(DWORD item, char* buffer256, DWORD reserved);
using SbBitmapFn = DWORD (*)(DWORD item, DWORD reserved);
using SbClickFn = DWORD (*)(DWORD item, DWORD reserved);
using SbListQueryFn = DWORD (*)(DWORD item, int16_t* current, DWORD reserved);
using SbListTextFn = DWORD (*)(DWORD item, WORD index, char* buffer256, DWORD reserved);
using SbListChoiceFn = DWORD (*)(DWORD item, int16_t index, const char* text, DWORD reserved);
using SbFilterFn = LRESULT (*)(int16_t code, HWND window, WPARAM wParam, LPARAM lParam);

// The callback record: eight entries of 8 bytes, in this order, then 8 zero
// bytes. Each entry of the 16-bit record is a far routine and a zero double
// word; here the routine, a native pointer, fills the 8 bytes.
#pragma pack(push, 1)
struct StatusBarCallbacks {
  SbTextFn itemText;
  SbBitmapFn itemBitmap;
  SbClickFn itemClick;
  SbClickFn itemClick2;
  SbListQueryFn listQuery;
  SbListTextFn listText;
  SbListChoiceFn listChoice;
  SbFilterFn messageFilter;
  BYTE reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(StatusBarCallbacks) == 72, "status-bar callback record");

using SbCreateFn = DWORD (*)(WORD zero, HWND frame, WORD size, const StatusBarCallbacks* callbacks);
using SbPlaceFn = void (*)(DWORD bar, int16_t x, int16_t y, int16_t width, int16_t height);
using SbBarFn = void (*)(DWORD bar);
using SbTextWidthFn = WORD (*)(const char* text, DWORD bar);
using SbHeightFn = void (*)(WORD* height, DWORD bar);
using SbItemAddFn = DWORD (*)(DWORD bar, DWORD zero, DWORD after, WORD width, WORD style);
using SbItemRedrawFn = void (*)(DWORD item, WORD zero);
using SbItemTextFn = void (*)(DWORD item, const char* text, WORD zero);
using SbItemEnableFn = void (*)(DWORD item, WORD enabled);
using SbItemBitmapFn = void (*)(DWORD item, HBITMAP bitmap);
