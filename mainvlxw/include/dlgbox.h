// The dialog-box element (class 4) of a command's script, the element that
// ends it (class 5), and the dialog manager's check box (class 15).
//
// The dialog record is a DlgHeader followed by the pointed-range words
// (52: the flag word, 54: room for the list); the class-4 element's
// children name the control to start with, its header offset the record.
// A class-5 element names at offset 4 the element that follows the dialog.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "dlgmgr.h"

struct RangeListCopy;

constexpr uint8_t kClassDialogBox = 4;
constexpr uint8_t kClassDialogEnd = 5;
constexpr uint8_t kClassCheckBox = 15;

int32_t DialogBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);
int32_t DialogEndClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam);

// DialogKeySend: with flag 0 the control that `key` selects in the
// element's dialog becomes current (unless it is the element itself).
int32_t DialogKeySend(DlgControl* element, int flag, uint16_t key);
// DialogVariantApply: the first variant for the frame's mode whose mask is
// 0 or shares a bit with the display's capabilities is chosen (its offset
// kept in the record at 50), its state list applied and its no-load
// controls marked. 1 when a variant was chosen.
int DialogVariantApply(DlgHeader* dialog);
// DialogEndNext: the element a class-5 element goes on to.
uint16_t DialogEndNext(const DlgControl* end);
// DialogPointedRangesCommitted: whether closing the dialog before `next`
// keeps the ranges pointed while it was open.
bool DialogPointedRangesCommitted(const DlgHeader* dialog, const DlgControl* next);
// DialogPointedRanges: the ranges pointed from the open dialog, null when it
// is not open.
RangeListCopy* DialogPointedRanges(DlgHeader* dialog);

// The check box (class 15): private data of a state byte (0 off, 1 on, 2
// indeterminate), an indeterminate-seen byte, three data words and a
// one-shot byte.
#pragma pack(push, 1)
struct CheckBoxData {
  uint8_t state;
  uint8_t indeterminateSeen;
  uint16_t words[3];
  uint8_t oneShot;
};
#pragma pack(pop)
static_assert(sizeof(CheckBoxData) == 9, "check box data layout");
int32_t CheckBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);

// The group box (class 32): a "Gimbutton" frame around a group of
// controls; a click on it goes to the group's Enter target, and without
// the three-dimensional look it draws its own etched frame, its title
// measured into the element's style table (word 54: left, top, right,
// bottom, length) when the dialog window opens.
constexpr uint8_t kClassGroupBox = 32;
int32_t GroupBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);
