// The binding of a command dialog's controls to their values: each bound
// control has an item record in the dialog block saying where its value
// comes from (a property, a constant or fixed list of the dialog, a system
// list). Starting a dialog fills every bound control; a control can be
// reloaded alone; a list selection goes back through its property; the data
// kept per item is released when the dialog ends.
//
// Also the dialog command step: the element of a dialog's script that hands
// the dialog's controls to the context's dialog command (context message 3)
// as a DlgCommandArgs block, in the order its command entry lists them.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "defblock.h"

struct DlgControl;
struct DlgHeader;
struct PropListRecord;

#pragma pack(push, 1)
// DlgItemRecord: 14 bytes in the dialog block, the items one after another.
struct DlgItemRecord {
  uint16_t control;    // 0: offset of the bound control in the block
  uint8_t mode;        // 2: button mode (kind 1), or a constant's variant
  uint8_t kind;        // 3: bits 0-3 kind, bit 4 action item, bits 5-7 source class
  uint32_t source;     // 4: property reference (low designator, high property) or a code
  uint16_t unused;     // 6
  FarRef kept;         // 10: the item's kept data (a PropListRecord or a dialog-heap block)
};
#pragma pack(pop)
static_assert(sizeof(DlgItemRecord) == 14, "dialog item record layout");

// Offsets in the dialog record of the item table.
constexpr uint16_t kDlgRecItemCount = 10;
constexpr uint16_t kDlgRecItemFirst = 12;
constexpr uint16_t kDlgRecFlagStayOpen = 0x0002;   // flags word: stays open when run by a macro
constexpr uint16_t kDlgRecResult = 38;            // the scripts' result word

// Item kinds (bits 0-3 of byte 3).
enum DlgItemKind : uint8_t {
  kItemButton = 1, kItemText = 2, kItemList = 3, kItemIndex = 4, kItemCombo = 5, kItemDropIndex = 6,
};
constexpr uint8_t kItemKindMask = 0x0F;
constexpr uint8_t kItemAction = 0x10;
constexpr uint8_t kItemClassMask = 0xE0;
// Source classes (bits 5-7 of byte 3 as a byte value).
enum DlgItemSourceClass : uint8_t {
  kSourceProperty = 0x00, kSourceConstant = 0x40, kSourceSystem = 0x80, kSourceNever = 0xC0,
  kSourceQuery = 0xE0,
};
// Button modes (byte 2 of a kind-1 item).
constexpr uint8_t kButtonRadio = 0x80;
constexpr uint8_t kButtonMask = 0x40;
constexpr uint8_t kButtonSourceWord = 1;

// The control's no-load bit (byte 7 bit 0), which the dialog object sets.
constexpr uint16_t kDlgFlagNoLoad = 0x0100;

// The initial keys a load may ask for.
constexpr uint16_t kInitialKeyTab = 6156;
constexpr uint16_t kInitialKeyEnter = 6162;

constexpr uint16_t kItemBufferBytes = 3072;
constexpr uint16_t kItemTextBytes = 513;

// Dialog-manager messages the binding sends.
constexpr uint16_t kMsgSetCheck = 1025, kMsgListAdd = 1025, kMsgComboAdd = 1027, kMsgListEmpty = 1029,
                   kMsgListSelect = 1031, kMsgListSelection = 1033, kMsgComboEmpty = 1035,
                   kMsgListFindText = 1037, kMsgComboSelect = 1038, kMsgDropSelect = 1041,
                   kMsgSetText = 12, kMsgSetValue = 2080, kMsgActionItem = 2091, kMsgListPrepare = 2152,
                   kMsgListItemData = 2143;

// DlgItemsLoad: fills every bound control of the dialog; *initialKey (may
// be null) gets 0, 6156 or 6162. 0 or an error code (set with SetError).
int DlgItemsLoad(DlgHeader* dialog, uint16_t* initialKey);
// DlgItemLoad: reloads item `index` alone; 0 or an error code.
int DlgItemLoad(DlgHeader* dialog, int index);
// DlgControlIndexCall: reloads the first item bound to the control.
int DlgControlIndexCall(DlgControl* control);
// DlgItemsRelease: frees every item's kept data; 0.
int DlgItemsRelease(DlgHeader* dialog);
// DlgItemAt: item `index` of the dialog's table, null outside it.
DlgItemRecord* DlgItemAt(DlgHeader* dialog, int index);
// DlgItemCount: the number of items of the dialog's table.
int DlgItemCount(DlgHeader* dialog);

// DlgListSelectionApply: the user chose entry `index` of a property-bound
// list; *record gets the kept list record, *flags the answer flags. 0 or -1.
int DlgListSelectionApply(DlgControl* control, uint16_t index, PropListRecord** record, uint16_t* flags);
// DlgListSelectionSet: the same with the caller's flags word (16 skips the
// emptiness test and the selection store) and, when `property` is not 0,
// another property reference (low word designator, high word property).
int DlgListSelectionSet(DlgControl* control, uint16_t index, uint32_t property, PropListRecord** record,
                        uint16_t* flags);
// DlgListItemText: appends the text of list entry `index` of the item.
int DlgListItemText(DlgItemRecord* item, uint16_t index, char* text);

// The dialog command step (class 36), an element of the dialog's block: at
// 2 the dialog record's offset (as every element of a dialog), 4 the next
// element on success, 6 the next element on failure (0: the dialog's focus
// control), 8 the command id, 10 the count, from 12 count words: a
// control's offset, or with bit 15 a literal number (bits 0-14) handed in
// the control's place. The context's answer goes into the dialog's result
// word; 0, 1 and 2 are success, anything else is shown.
constexpr uint8_t kClassDialogCommand = 36;
constexpr uint16_t kCommandEntryLiteral = 0x8000;
constexpr uint16_t kCommandEntryMax = 32;
int32_t DlgCommandStepClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                                uint16_t wParam, LPARAM lParam);
// DlgCommandEntryRun: builds the block from the command entry at `entry` of
// the dialog's block and sends it to the dialog's context (message 3);
// answers the context's answer, or -1 for a damaged entry.
int32_t DlgCommandEntryRun(DlgHeader* dialog, const uint8_t* entry);
