// The control panel's pick lists: the navigator's range names (mode 1) and
// the short @function list of the settings section "ATFUNCS" (mode 2), and
// the store of @function entries that the @function dialogs share.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct MEASUREITEMSTRUCT;
struct PickListState;

// The list windows' control ids (the frame answers WM_MEASUREITEM for them
// and passes WM_DRAWITEM on to the list).
constexpr uint16_t kPickListNamesId = 241, kPickListFunctionsId = 812;

// PickListInit: the record, made with the panel's buttons (0 or 9218);
// PickListEnd: the list closed, its class unregistered, the store freed.
int PickListInit();
void PickListEnd();
PickListState* PickListRecord();
// The open list's window (0 none).
HWND PickListWindow();
// PickListClose: the open list destroyed (DestroyWindow's answer), else 0.
int PickListClose();

// RangeNameListOpen: opens the range-name list below the navigator button
// (or closes it when its own button closed it); 0, -4 without the record,
// -500 when the window cannot be made.
int32_t RangeNameListOpen(HWND parent);
// AtFunctionListOpen: builds the @function entries and, with show, opens
// the list below the @ button.
int32_t AtFunctionListOpen(HWND parent, int show);
// AtFunctionListOpenBare: the list for F3 over an @function's name, whose
// choice replaces the name without a second "@".
int32_t AtFunctionListOpenBare(HWND parent);
// PickListChoose: carries out the current entry.
int PickListChoose(PickListState* record);
int PickListMeasureItem(MEASUREITEMSTRUCT* item);
void PickListFocusRestore(PickListState* record);
// AtFunctionInsert: "@" (unless the dialog asked without), the name and its
// argument template (message data[1]) into the target or the edit line,
// the first argument selected.
int AtFunctionInsert(const char* name, const uint16_t* data);
int AtFunctionChooseFromList(HWND list, int flag);
void AtFunctionInsertPending();
// AtFuncListSave: section "ATFUNCS" written again from a list box's items
// (text, and the two data words in the item data); a separator after a
// separator is dropped.
int AtFuncListSave(HWND list);
int AtFuncCustomCount();
int AtFuncCustomText(char* buffer, int i);
const uint16_t* AtFuncCustomData(int i, int* size);
int AtFunctionListNoPrefix();

LRESULT CALLBACK PickListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
