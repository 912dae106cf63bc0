// The sort-key list (dialog-manager class 75, built on the list box): one
// numbered row per sort key, "number<tab>key<tab>order", with a record of
// the key kept with each row (sortdialog.h), and a last row for a further
// key. Four sibling controls of the dialog show the selected row (the key
// number, the key field and the two order buttons) and write edits back.
//
// The element names its control data block (class bytes 50-51, an offset
// in the dialog's block) and keeps its flags in class byte 52.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

#pragma pack(push, 1)
struct SortKeyListData {
  uint16_t siblings[4];   // element offsets: key number, key field, ascending, descending
  int16_t remembered;     // the selection remembered while editing, -1 none
  uint16_t changed;
};
#pragma pack(pop)
static_assert(sizeof(SortKeyListData) == 12, "sort-key list data layout");

constexpr uint8_t kClassSortKeyList = 75;
constexpr uint8_t kKeyListNumbered = 0x01;   // the sort dialog: the key column is a range text
constexpr uint8_t kKeyListCombo = 0x02;      // the key field is a combo box
constexpr int kKeyListSiblingNumber = 0, kKeyListSiblingKey = 1, kKeyListSiblingAscending = 2,
              kKeyListSiblingDescending = 3;

constexpr uint16_t kKeyListCommand = 2160, kKeyListSelectMessage = 2161;
enum KeyListCommand : uint16_t {
  kKeyListShow = 1, kKeyListLeaveFocus = 2, kKeyListAdd = 3, kKeyListInsert = 4, kKeyListDelete = 5,
};
constexpr int kKeyListRowsMax = 255;
constexpr uint16_t kTextKeyDefault = 7535;
constexpr int kKeyRowTextMax = 593;
constexpr int kKeyRowKeyMax = 513, kKeyRowOrderMax = 64;

int32_t SortKeyListClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam);

// KeyRowText: "index + 1<tab>key<tab>order text" into out (kKeyRowTextMax
// bytes), key and order in the Windows character set. Its length.
int KeyRowText(int index, const char* keyText, uint16_t orderText, char* out);
// KeyRowParse: row `row` of the list split at its tabs (runs of tabs count
// as one): the number, the key text (kKeyRowKeyMax bytes) and the order
// flag (0 descending, else nonzero). 0, or -1 when the row has no text.
int KeyRowParse(DlgControl* list, int row, int* number, char* keyText, int* ascending);
