// The sort-key list: the rows of the sort dialogs' keys, kept in step with
// the sibling controls that show and edit the selected row. Everything the
// class does not take itself goes to the list box.
#include "sortkeylist.h"

#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgmgr.h"
#include "error.h"
#include "gimlist.h"
#include "mbcs.h"
#include "openfile.h"
#include "rangedesc.h"
#include "ritext.h"
#include "sortdialog.h"
#include "sortorders.h"
#include "view.h"

namespace {

constexpr uint16_t kKwSortKey = 3992;
constexpr uint16_t kPropKeyRow = 4918, kPropKeyRowKind = 0x6000;
constexpr int16_t kTabStops[] = {16, 76, 80, 84, 88, 92, 96, 100};
// The list box reads this many entries from kTabStops, so the two have to change together.
constexpr uint16_t kTabStopCount = 8;
constexpr uint16_t kSetText = 12;
constexpr char kTab = '\t';

// The control holds, at byte 50, the offset of its data within its definition block. Offset 0
// means no data. The sum is taken in more than 16 bits, so an offset of 65535 fails the size test
// instead of wrapping round to a small number. Callers have to allow for null.
SortKeyListData* DataOf(DlgControl* c) {
  uint16_t at;
  std::memcpy(&at, reinterpret_cast<const uint8_t*>(c) + 50, 2);
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(c, &size);
  if (base == nullptr || at == 0 || uint32_t(at) + sizeof(SortKeyListData) > size) return nullptr;
  return reinterpret_cast<SortKeyListData*>(base + at);
}

// The option bits are in the byte right behind the two-byte offset that DataOf reads.
uint8_t Flags(const DlgControl* c) { return reinterpret_cast<const uint8_t*>(c)[52]; }

// Without the list's data there are no siblings to find: the answer is null, and the callers then
// skip that field or button.
DlgControl* Sibling(DlgControl* c, const SortKeyListData* k, int n) {
  return k != nullptr ? DlgElementAt(c, k->siblings[n]) : nullptr;
}

// Calls the list box class on the same control without going through SortKeyListClassProc, so a
// message handled there can be passed on without coming back to it. Note that extra is the last
// argument here but goes before wParam in the class call.
int32_t List(DlgControl* c, HWND owner, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0,
             uint16_t extra = 0) {
  return DlgClassCall(kClassList, c, owner, message, extra, wParam, lParam);
}

// An error from the list box is negative and counts as no rows, which keeps the loops over the
// rows from starting.
int Rows(DlgControl* c, HWND owner) { return std::max(0, static_cast<int>(List(c, owner, LB_GETCOUNT))); }
// Not clamped as Rows is: a negative answer means nothing is selected, and ShowRow, StoreRow and
// DeleteRow stop on it.
int Selected(DlgControl* c, HWND owner) { return static_cast<int>(List(c, owner, LB_GETCURSEL)); }

const char* Text(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

// Copies the record out at once, so that the caller holds its own while it changes the list. False
// means the row has no record, and out is then untouched.
bool RecordGet(DlgControl* c, HWND owner, int row, SortKeyRowRecord* out) {
  const auto ref = static_cast<FarRef>(List(c, owner, kListPayload, static_cast<uint16_t>(row)));
  const void* p = FarRefNear(ref);
  if (p == nullptr) return false;
  std::memcpy(out, p, sizeof *out);
  return true;
}

void RecordSet(DlgControl* c, HWND owner, int row, const SortKeyRowRecord& record) {
  List(c, owner, kListPayloadSet, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(&record),
       sizeof(SortKeyRowRecord));
}

// The key text parsed as a range, relative to the current sheet; a range
// name found stays retained by the parse.
int KeyRange(const char* text, RangeDesc* out) { return AddinTextToValue(text, CurrentSheet(), out); }

// The second column of a row's text, as the user sees it (Windows set),
// back in the program's set for the parser.
void KeyColumn(DlgControl* c, int row, char* out) {
  int number = 0, ascending = 0;
  char key[kKeyRowKeyMax] = {};
  // Set first, because Fill passes an unset buffer: a row that cannot be parsed then reads as an
  // empty key.
  out[0] = 0;
  if (KeyRowParse(c, row, &number, key, &ascending) == 0) TextAnsiToMbcs(key, out, kKeyRowKeyMax);
}

// Gives a record to the rows before the last one: with 4 rows, n runs from 1 to 3 and fills rows 0
// to 2. What order means depends on state: here it is the text number of the order's word, while
// StoreRow's edited rows hold 1 or 0.
int Fill(DlgControl* c, HWND owner) {
  const int rows = Rows(c, owner);
  uint8_t orders[kSortKeysMax] = {};
  const int known = SortOrderEntries(CurrentFile(), orders, kSortKeysMax);
  for (int n = 1; n < rows; ++n) {
    char key[kKeyRowKeyMax];
    KeyColumn(c, n - 1, key);
    SortKeyRowRecord record{};
    record.state = kSortRowFromSettings;
    const bool ascending = n <= known && orders[n - 1] == kSortEntryAscending;
    record.order = ascending ? kSortOrderTextAscending : kSortOrderTextDescending;
    // A key that is no range leaves a zeroed range in the record, not what a failed parse may have
    // written.
    if (KeyRange(key, &record.range) != 0) std::memset(&record.range, 0, sizeof record.range);
    RecordSet(c, owner, n - 1, record);
  }
  return 0;
}

// Spreads the selected row over the sibling controls. With no selection, or a row that cannot be
// read, they keep what they show and the answer is still 0.
int ShowRow(DlgControl* c, HWND owner, SortKeyListData* k) {
  const int row = Selected(c, owner);
  if (row < 0) return 0;
  int number = 0, ascending = 1;
  char key[kKeyRowKeyMax] = {};
  if (KeyRowParse(c, row, &number, key, &ascending) != 0) return 0;
  if (DlgControl* field = Sibling(c, k, kKeyListSiblingNumber)) {
    char text[8];
    // In a numbered list the rows from index 2 on show their index less one, so index 2 shows 1
    // and index 4 shows 3. Other rows show the number in their text.
    const int shown = (Flags(c) & kKeyListNumbered) && row > 1 ? row - 1 : number;
    std::snprintf(text, sizeof text, "%d", shown);
    if (field->window != 0) SetWindowText(field->window, text);
  }
  DlgControl* keyField = Sibling(c, k, kKeyListSiblingKey);
  if (keyField != nullptr && (Flags(c) & kKeyListCombo)) {
    char own[kKeyRowKeyMax];
    TextAnsiToMbcs(key, own, sizeof own);
    // The row's text is in the Windows set and the combo is searched in the program's set, hence
    // the conversion; the plain field below takes the key as it is. A start of -1 searches from
    // the first entry.
    DlgSend(keyField, owner, LB_SELECTSTRING, 0, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>(own));
    DlgSend(keyField, owner, kDlgUpdate, 0, 0, 0);
  } else if (keyField != nullptr && (Flags(c) & kKeyListNumbered)) {
    DlgSend(keyField, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(key));
    DlgSend(keyField, owner, kDlgUpdate, 0, 0, 0);
  }
  DlgControl* button = Sibling(c, k, ascending ? kKeyListSiblingAscending : kKeyListSiblingDescending);
  if (button != nullptr) DlgSend(button, owner, kDlgSetCheck, 0, 1, 0);
  return 0;
}

// Builds a row from the sibling controls and puts it at the selected index, before the selected
// row or in its place. In a numbered list a key that does not parse is stored all the same, and
// the parser's code is answered afterwards; -1 means the list refused the text.
int StoreRow(DlgControl* c, HWND owner, SortKeyListData* k, bool insert) {
  const int row = Selected(c, owner);
  if (row < 0) return 0;
  DlgControl* descending = Sibling(c, k, kKeyListSiblingDescending);
  const bool down = descending != nullptr && DlgSend(descending, owner, kDlgGetCheck, 0, 0, 0) != 0;
  const uint16_t order = down ? kSortOrderTextDescending : kSortOrderTextAscending;
  char key[kKeyRowKeyMax + 1] = {};
  DlgControl* keyField = Sibling(c, k, kKeyListSiblingKey);
  if (keyField != nullptr) DlgSend(keyField, owner, kDlgGetText, 0, 0, reinterpret_cast<LPARAM>(key));
  key[kKeyRowKeyMax] = 0;
  int parsed = 0;
  SortKeyRowRecord record{};
  if (Flags(c) & kKeyListNumbered) {
    parsed = KeyRange(key, &record.range);
    record.state = kSortRowEdited;
    record.order = order == kSortOrderTextAscending ? 1 : 0;
  }
  char text[kKeyRowTextMax];
  KeyRowText(row, key, order, text);
  const int32_t r = insert ? List(c, owner, LB_INSERTSTRING, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(text))
                           : List(c, owner, kListReplace, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(text));
  if (r < 0) return -1;
  // Has to follow the list call: before an insert this index still belongs to the old row.
  if (Flags(c) & kKeyListNumbered) RecordSet(c, owner, row, record);
  return parsed;
}

// Adds direction to the leading number of the rows after the selected one and keeps the text
// behind the number: with 1, a row starting with 2 then starts with 3. The number is cut to 8
// bits, so 255 plus 1 gives 0.
int Renumber(DlgControl* c, HWND owner, int direction) {
  const int rows = Rows(c, owner);
  for (int row = Selected(c, owner) + 1; row < rows; ++row) {
    const bool last = row == rows - 1;
    SortKeyRowRecord record{};
    // The record is read before the text is replaced and written back after it. The last row is
    // left out, as Fill gives it none.
    const bool kept = !last && RecordGet(c, owner, row, &record);
    char text[kKeyRowTextMax] = {};
    if (List(c, owner, LB_GETTEXT, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(text)) < 0) continue;
    char* rest = text;
    const long number = std::strtol(text, &rest, 10);
    char renumbered[kKeyRowTextMax];
    std::snprintf(renumbered, sizeof renumbered, "%u%s", static_cast<unsigned>(static_cast<uint8_t>(number + direction)),
                  rest);
    if (List(c, owner, kListReplace, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(renumbered)) < 0) return -1;
    if (kept) RecordSet(c, owner, row, record);
  }
  return 0;
}

int Leave(DlgControl* c, HWND owner, SortKeyListData* k) {
  if ((Flags(c) & kKeyListNumbered) == 0 && k != nullptr) k->changed = 0;
  // A list with a window is asked through the real focus, one without by its flag. While the focus
  // stays on the list nothing is stored.
  const bool stays = c->window != 0 ? GetFocus() == c->window : (c->flags & kDlgFlagFocus) != 0;
  return stays ? 0 : StoreRow(c, owner, k, false);
}

int AddRow(DlgControl* c, HWND owner) {
  const int rows = Rows(c, owner);
  // At the limit the limit itself is answered, which Answer passes to SetError like other non-zero
  // results.
  if (rows >= kKeyListRowsMax) return kKeyListRowsMax;
  char key[kKeyRowKeyMax];
  TextMbcsToAnsi(Text(kTextKeyDefault), key, sizeof key);
  char text[kKeyRowTextMax];
  std::snprintf(text, sizeof text, "%d%c%s", rows + 1, kTab, key);
  return List(c, owner, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0 ? -1 : 0;
}

// StoreRow gives the new row the selected row's number, so in a numbered list the rows below must
// each move up by one. A negative result stops before that; a positive parse code is kept and
// answered at the end.
int InsertRow(DlgControl* c, HWND owner, SortKeyListData* k) {
  const int r = StoreRow(c, owner, k, true);
  if (r < 0) return r;
  if (Flags(c) & kKeyListNumbered) {
    const int n = Renumber(c, owner, 1);
    if (n != 0) return n;
  }
  return r;
}

int DeleteRow(DlgControl* c, HWND owner) {
  const int row = Selected(c, owner);
  if (row < 0) return 0;
  // Renumber starts from the selection, so it runs while the row is still there. Of rows 1, 2 and
  // 3 with the second selected, the third becomes 2, then the second goes.
  if (const int r = Renumber(c, owner, -1)) return r;
  return List(c, owner, LB_DELETESTRING, static_cast<uint16_t>(row)) < 0 ? -1 : 0;
}

// With which set, selects a row and answers its index: the last, or the one the property names
// while the sort-key command runs. With which 0, answers 1 if the current or remembered row is the
// last, and then forgets the remembered one.
int32_t Select(DlgControl* c, HWND owner, SortKeyListData* k, uint16_t which, LPARAM askRemembered) {
  const int rows = Rows(c, owner);
  if (which != 0) {
    int row = rows - 1;
    if (CommandRunTarget() == kKwSortKey) {
      int16_t asked = -1;
      if (PropertyGet(kPropKeyRow, kPropKeyRowKind, &asked, sizeof asked) && asked >= 0 && asked < rows) row = asked;
    }
    List(c, owner, LB_SETCURSEL, static_cast<uint16_t>(row));
    return row;
  }
  int row = Selected(c, owner);
  if (k != nullptr && k->changed && askRemembered != 0) row = k->remembered;
  if (row != rows - 1) return 0;
  if (k != nullptr) k->changed = 0;
  return 1;
}

int32_t Answer(int r) {
  if (r != 0) SetError(static_cast<int16_t>(r));
  return r;
}

}  // namespace

int KeyRowText(int index, const char* keyText, uint16_t orderText, char* out) {
  char key[kKeyRowKeyMax], order[kKeyRowOrderMax];
  TextMbcsToAnsi(keyText != nullptr ? keyText : "", key, sizeof key);
  TextMbcsToAnsi(Text(orderText), order, sizeof order);
  const int n = std::snprintf(out, kKeyRowTextMax, "%d%c%s%c%s", index + 1, kTab, key, kTab, order);
  // snprintf answers the length the whole text would have had, so a cut text needs the smaller
  // value.
  return std::min(n, kKeyRowTextMax - 1);
}

int KeyRowParse(DlgControl* list, int row, int* number, char* keyText, int* ascending) {
  char text[kKeyRowTextMax + 1] = {};
  if (DlgSend(list, 0, LB_GETTEXT, 0, static_cast<uint16_t>(row), reinterpret_cast<LPARAM>(text)) < 0) return -1;
  text[kKeyRowTextMax] = 0;
  // The columns: a tab that ends an empty column is skipped, so a run of
  // tabs is one separator; columns past the third are ignored.
  char columns[3][kKeyRowKeyMax] = {};
  const int limits[3] = {kKeyRowKeyMax, kKeyRowKeyMax, kKeyRowOrderMax};
  int col = 0, at = 0;
  for (const char* p = text; *p != 0 && col < 3; ++p) {
    if (*p == kTab) {
      // A number, two tabs and a word therefore put the word in the key column and leave the order
      // column empty.
      if (at == 0) continue;
      columns[col][at] = 0;
      ++col;
      at = 0;
      continue;
    }
    // Characters beyond the column's limit are dropped, which keeps room for the closing zero.
    if (at < limits[col] - 1) columns[col][at++] = *p;
  }
  if (number != nullptr) *number = std::atoi(columns[0]);
  if (keyText != nullptr) std::snprintf(keyText, kKeyRowKeyMax, "%s", columns[1]);
  char descending[kKeyRowOrderMax];
  // The row's text is in the Windows set, so the word is converted before it is compared. Whatever
  // differs from it counts as ascending.
  TextMbcsToAnsi(Text(kSortOrderTextDescending), descending, sizeof descending);
  if (ascending != nullptr) *ascending = std::strcmp(columns[2], descending) != 0 ? 1 : 0;
  return 0;
}

int32_t SortKeyListClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam) {
  // DataOf and Flags read bytes of the control, so a call without one must not get that far.
  if (c == nullptr) return List(c, owner, message, wParam, lParam, extra);
  SortKeyListData* k = DataOf(c);
  switch (message) {
    case kDlgPrepare: {
      if (k != nullptr) {
        k->remembered = -1;
        k->changed = 0;
      }
      const int32_t r = List(c, owner, message, wParam, lParam, extra);
      if (r < 0) return r;
      // Every row keeps its key's record.
      return List(c, owner, kListNewBlock, sizeof(SortKeyRowRecord));
    }
    case kListNewBlock:
      // A fresh block always has room for the rows' records.
      return List(c, owner, message, std::max<uint16_t>(wParam, sizeof(SortKeyRowRecord)), lParam, extra);
    case kDlgApply: {
      const int32_t r = List(c, owner, message, wParam, lParam, extra);
      if (r < 0) return r;
      List(c, owner, LB_SETTABSTOPS, kTabStopCount, reinterpret_cast<LPARAM>(kTabStops));
      if (Flags(c) & kKeyListNumbered) return Answer(Fill(c, owner));
      return r;
    }
    case kDlgNotify: {
      const int32_t r = List(c, owner, message, wParam, lParam, extra);
      // The selection is read after the list box has handled the note. Focus that arrives while
      // the dialog is starting is not remembered.
      if (wParam == kListNoteFocus && k != nullptr && DialogStarting(DlgHeaderOf(c)) == 0) {
        k->remembered = static_cast<int16_t>(Selected(c, owner));
        k->changed = 1;
      }
      return r;
    }
    case kKeyListCommand:
      switch (wParam) {
        case kKeyListShow: return Answer(ShowRow(c, owner, k));
        case kKeyListLeaveFocus: return Answer(Leave(c, owner, k));
        case kKeyListAdd: return Answer(AddRow(c, owner));
        case kKeyListInsert: return Answer(InsertRow(c, owner, k));
        case kKeyListDelete: return Answer(DeleteRow(c, owner));
        default: return 0;
      }
    case kKeyListSelectMessage:
      // Not passed through Answer, since a non-zero result here is a row or a yes and no error.
      return Select(c, owner, k, wParam, lParam);
    default:
      return List(c, owner, message, wParam, lParam, extra);
  }
}
