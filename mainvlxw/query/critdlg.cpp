// The criteria dialog's commands: the lists of tables, fields and values
// offered beside the criteria editor, a field picked for a side of the
// current condition, the current condition shown in and edited from the
// dialog's boxes, conditions added and removed, and the editor made in the
// query control's place with the assistant's current criteria.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "mbcs.h"
#include "querycontrol.h"
#include "querywin.h"
#include "qwin_internal.h"

namespace {

enum : int {
  kOrdListRelease = 12, kOrdItemList = 13, kOrdTableFields = 49, kOrdFieldValues = 50, kOrdNameOf = 52,
  kOrdPartRegister = 54, kOrdNameSplit = 57, kOrdReference = 58, kOrdGroupingPrepare = 59, kOrdAfterFailure = 60,
  kOrdPartRelease = 62, kOrdTableOf = 63, kOrdGroupCriteria = 64, kOrdFieldTable = 95,
};
constexpr uint16_t kListTables = 23;
constexpr int kListBytes = 3072, kPartBytes = 176;
constexpr uint16_t kNameDisplay = 3;

HWND Owner(const DlgCommandArgs* a) { return a != nullptr && a->dialog != nullptr ? a->dialog->window : 0; }
DlgControl* Control(const DlgCommandArgs* a, int n) { return DlgArgControl(a, n); }
// A missing control answers CB_ERR, which is -1, so callers see it as nothing found or nothing
// selected.
int32_t Send(const DlgCommandArgs* a, DlgControl* c, uint16_t message, uint16_t w = 0, LPARAM l = 0) {
  return c != nullptr ? DlgSend(c, Owner(a), message, 0, w, l) : int32_t(CB_ERR);
}
// The text is emptied first, so a missing control reads as an empty string, and the last byte is
// always a terminator. The size must be at least 1.
void TextOf(const DlgCommandArgs* a, DlgControl* c, char* out, uint16_t size) {
  out[0] = '\0';
  Send(a, c, WM_GETTEXT, size, reinterpret_cast<LPARAM>(out));
  out[size - 1] = '\0';
}
// The control writes the handle through the pointer it is sent; it stays 0 when there is no
// control.
uint32_t TreeOf(const DlgCommandArgs* a, DlgControl* query) {
  uint32_t tree = 0;
  Send(a, query, kQueryTree, 0, reinterpret_cast<LPARAM>(&tree));
  return tree;
}

struct List {
  // The zeroed entry beyond kListBytes keeps a null at the end even when the whole block is
  // filled. The search for a shared value in CriteriaListAction stops only at such a null.
  std::unique_ptr<char*[]> block{new (std::nothrow) char*[kListBytes / sizeof(char*) + 1]()};
  // Callers set this before the fetching call, so that entries delivered by a call that then fails
  // are released as well.
  bool fetched = false;
  char** get() { return block.get(); }
  // Clearing the flag first makes a second call harmless, so the destructor may follow an explicit
  // release. A list whose first entry is null has nothing to give back.
  uint16_t release() {
    if (!fetched || !block) return 0;
    fetched = false;
    return block[0] != nullptr ? QaCall(kOrdListRelease, block.get()) : 0;
  }
  ~List() { release(); }
};

// The box is emptied even when the list is null. Adding stops at the first null entry or at the
// end of the block.
void Fill(const DlgCommandArgs* a, DlgControl* box, char** list, bool listBox) {
  const uint16_t reset = static_cast<uint16_t>(listBox ? UINT(LB_RESETCONTENT) : UINT(CB_RESETCONTENT));
  const uint16_t add = static_cast<uint16_t>(listBox ? UINT(LB_ADDSTRING) : UINT(CB_ADDSTRING));
  Send(a, box, reset);
  for (int i = 0; list != nullptr && i < int(kListBytes / sizeof(char*)) && list[i] != nullptr; ++i)
    Send(a, box, add, 0, reinterpret_cast<LPARAM>(list[i]));
}

// A text split into its first part (a table) and the rest.
uint16_t Split(const char* text, char* first, char* second) {
  // Both parts start empty, because several callers ignore the result and use the parts anyway.
  first[0] = second[0] = '\0';
  return QaCall(kOrdNameSplit, text, first, second, uint16_t(kNodeTextBytes));
}

// Turns a command's result into the dialog's. Cancelling counts as success, results above 1 are
// reported with their message, and -1 is passed to SetError. A result of 1 is an answer and not an
// error, such as CriteriaRemove's when no condition is left, and goes through unchanged.
int End(int r) {
  if (r == kQwCancelled) return 0;
  if (r > 1) {
    QaCall(kOrdAfterFailure);
    SetErrorMessage(static_cast<uint16_t>(r), nullptr);
    return kErrorInRecord;
  }
  if (r == -1) {
    SetError(-1);
    return kErrorInRecord;
  }
  return r;
}

// --- 1686 -------------------------------------------------------------------------

int CriteriaListAction(DlgCommandArgs* a) {
  // The first argument chooses the list and the second is the box to fill: 1 gives tables, 2, 3
  // and 6 give fields, 4 and 5 give values. Cases that leave by break share the release at the
  // end; early returns rely on the list's destructor.
  const int kind = DlgArgLiteral(a, 0);
  DlgControl* box = Control(a, 1);
  List list;
  if (!list.block) return kQwOutOfMemory;
  int r = 0;
  switch (kind) {
    case 1:
      if (AssistantPendingFlag) {
        // The flag is used up by this one answer, so the next call goes on and builds the list.
        AssistantPendingFlag = 0;
        return kQwPending;
      }
      if ((r = QaCall(kOrdGroupingPrepare)) != 0) return r;
      // The fetched mark stays unset in this case, so the release below is the only one and the
      // destructor adds none.
      if ((r = QaCall(kOrdItemList, kListTables, list.get(), uint16_t(kListBytes))) != 0) return r;
      Fill(a, box, list.get(), false);
      Send(a, box, CB_SETCURSEL, 0);
      // The tables' list stays the assistant's: it answers it again.
      QaCall(kOrdListRelease, list.get());
      return 0;
    case 2: case 6: {
      // The assistant's field table stands for the record of its query's
      // tables: the query's own table is the one shown.
      const void* table = nullptr;
      uint16_t entries = 0;
      QaCall(kOrdFieldTable, &table, &entries);
      char former[kNodeTextBytes] = {};
      // Read before Fill empties the box; case 6 uses it to select the same entry again.
      TextOf(a, box, former, sizeof former);
      list.fetched = true;
      if ((r = QaCall(kOrdTableFields, int16_t(-1), list.get())) != 0) break;
      Fill(a, box, list.get(), false);
      if (kind == 2) {
        Send(a, box, CB_SETCURSEL, 0);
      } else {
        // The start 0xFFFF is -1 and searches from the first entry; the match is by prefix,
        // without regard to case. If the former text is no longer listed, the first entry is
        // selected.
        const int32_t at = Send(a, box, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(former));
        Send(a, box, CB_SETCURSEL, static_cast<uint16_t>(at >= 0 ? at : 0));
      }
      break;
    }
    case 3: {
      char text[kNodeTextBytes] = {};
      TextOf(a, box, text, sizeof text);
      // The box serves twice: its text gives the position that leads to a table, and then the box
      // is refilled with that table's fields.
      const int16_t position = static_cast<int16_t>(Send(a, box, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(text)));
      int16_t table = -1;
      // Without a table the box keeps its content and the command still succeeds, since r is 0 and
      // nothing has been fetched.
      if ((r = QaCall(kOrdTableOf, position, &table, uint16_t(0))) != 0 || table == -1) break;
      list.fetched = true;
      if ((r = QaCall(kOrdTableFields, table, list.get())) != 0) break;
      Fill(a, box, list.get(), false);
      Send(a, box, CB_SETCURSEL, 0);
      break;
    }
    case 4: case 5: {
      DlgControl* e = Control(a, 2);
      // In case 5 argument 3 is a literal that chooses how to select, so the partner box is
      // argument 4.
      DlgControl* f = Control(a, kind == 4 ? 3 : 4);
      char text[kNodeTextBytes] = {}, first[kNodeTextBytes] = {}, second[kNodeTextBytes] = {};
      TextOf(a, e, text, sizeof text);
      int16_t table = -1;
      if (kind == 4) {
        const int16_t position =
            static_cast<int16_t>(Send(a, e, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(text)));
        if ((r = QaCall(kOrdTableOf, position, &table, uint16_t(1))) != 0) break;
        // Case 4 looks up the table from the box position and takes the field from the split text.
        // Case 5 passes the whole text as the field and leaves the table at -1.
        Split(text, first, second);
      } else {
        std::snprintf(second, sizeof second, "%s", text);
      }
      list.fetched = true;
      if ((r = QaCall(kOrdFieldValues, table, static_cast<const char*>(second), list.get())) != 0) break;
      Fill(a, box, list.get(), true);
      char wanted[kNodeTextBytes] = {};
      if (kind == 4) {
        // A partner box with a selection decides which value is selected here; without one the
        // first value is taken.
        if (Send(a, f, CB_GETCURSEL) >= 0) {
          TextOf(a, f, wanted, sizeof wanted);
          const int32_t at = Send(a, box, LB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(wanted));
          Send(a, box, LB_SETCURSEL, static_cast<uint16_t>(at >= 0 ? at : 0));
        } else {
          Send(a, box, LB_SETCURSEL, 0);
        }
      } else if (DlgArgLiteral(a, 3) != 0) {
        // The first value that the other list holds too is selected in both.
        for (int i = 0; list.get()[i] != nullptr; ++i) {
          const int32_t at = Send(a, f, LB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(list.get()[i]));
          if (at < 0) continue;
          Send(a, f, LB_SETCURSEL, static_cast<uint16_t>(at));
          Send(a, box, LB_SETCURSEL, static_cast<uint16_t>(i));
          break;
        }
      } else {
        TextOf(a, f, wanted, sizeof wanted);
        Send(a, box, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(wanted));
      }
      break;
    }
    default: return 0;
  }
  // Released here and not left to the destructor, so that a failed release can be returned. An
  // error from the case itself comes first.
  const uint16_t released = list.release();
  return r != 0 ? r : released;
}

// --- 1687 to 1691 ------------------------------------------------------------------

struct Node {
  uint32_t handle = 0;
  char first[kNodeTextBytes] = {};
  char op[4] = {};
  char second[kNodeTextBytes] = {};
  CriteriaNodeRecord record{};
};

// The current node of the query control's tree; false without one.
bool Current(const DlgCommandArgs* a, DlgControl* query, uint32_t* tree, Node* n) {
  *tree = TreeOf(a, query);
  // TreeCurrent answers the tree's own handle when no condition is current, so that result is
  // refused just like 0. CriteriaAdd relies on the same answer.
  n->handle = TreeCurrent(*tree);
  if (*tree == 0 || n->handle == *tree || n->handle == 0) return false;
  return NodeRead(n->handle, n->first, n->op, n->second, &n->record) == 0;
}

// The nodes other than `except` whose first value is of the table.
int TableNodes(uint32_t tree, uint8_t table, uint32_t except) {
  // Tells callers whether the table is still needed: with the current node as the exception, 0
  // means no other readable condition uses it.
  int n = 0;
  for (uint32_t node = TreeNext(0, tree); node != 0; node = TreeNext(node, tree)) {
    CriteriaNodeRecord r{};
    // Only the low byte of the word names the table, so a word of 0x0203 counts for table 3. Nodes
    // that cannot be read are not counted.
    if (node != except && NodeRead(node, nullptr, nullptr, nullptr, &r) == 0 && (r.firstWord & 0xFF) == table) ++n;
  }
  return n;
}

int CriteriaFieldPick(DlgCommandArgs* a) {
  // Changes the table of one side of the current condition; without a current condition the answer
  // is 1. Side 1 takes the box's text, side 2 the text typed in argument 3, put into the
  // assistant's form first. What happens next depends on whether other conditions use the same
  // table.
  const int side = DlgArgLiteral(a, 0);
  DlgControl* query = Control(a, 1);
  DlgControl* box = Control(a, 2);
  uint32_t tree = 0;
  Node n;
  if (!Current(a, query, &tree, &n)) return 1;
  const uint8_t table = static_cast<uint8_t>(n.record.firstWord & 0xFF);
  const int others = TableNodes(tree, table, n.handle);
  char text[kNodeTextBytes] = {}, part[kNodeTextBytes] = {}, rest[kNodeTextBytes] = {};
  // The node's texts are ANSI while the assistant works on multibyte text, so the text is
  // converted before it is split.
  TextAnsiToMbcs(side == 1 ? n.first : n.second, text, sizeof text);
  Split(text, part, rest);
  char chosen[kNodeTextBytes] = {};
  if (side == 2) {
    char typed[kNodeTextBytes] = {};
    TextOf(a, Control(a, 3), typed, sizeof typed);
    if (int r = QaCall(kOrdReference, static_cast<char*>(chosen), uint16_t(0), uint16_t(0),
                       static_cast<const char*>(typed), static_cast<const char*>(nullptr), uint16_t(kNodeTextBytes),
                       uint16_t(1), uint16_t(1)))
      return r;
  } else {
    TextOf(a, box, chosen, sizeof chosen);
  }
  // Picking the table the side already has, in whatever case, changes nothing.
  if (strcasecmp(chosen, part) == 0) return 0;
  int32_t position = Send(a, box, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(chosen));
  if (side == 2) {
    // For the second side the box may lack the table in use until now, so it is added and stays on
    // offer beside the new one.
    if (Send(a, box, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(part)) < 0)
      Send(a, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part));
    if (position < 0) {
      position = Send(a, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(chosen));
      QaCall(kOrdPartRelease, int16_t(-1));
    }
  }
  uint16_t word = 0;
  int16_t index = -1;
  const int16_t at = static_cast<int16_t>(position);
  // No other condition uses the table, so its registration is changed in place and the node's
  // record is not written. The position goes in the slot of the chosen side, with -1 for the
  // other.
  if (others == 0) {
    const int r = side == 1 ? QaCall(kOrdPartRegister, &word, uint16_t(2), at, &index, int16_t(-1),
                                     static_cast<int16_t*>(nullptr))
                            : QaCall(kOrdPartRegister, &word, uint16_t(2), int16_t(-1), &index, at,
                                     static_cast<int16_t*>(nullptr));
    if (r != 0) return r;
    if (index >= 0) {
      Send(a, box, CB_DELETESTRING, static_cast<uint16_t>(index));
      QaCall(kOrdPartRelease, index);
      // Selected by its text and not by position, because the entries behind a deleted one move
      // down by one.
      Send(a, box, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(chosen));
    }
    return 0;
  }
  const int r = side == 1 ? QaCall(kOrdPartRegister, &word, uint16_t(1), at, static_cast<int16_t*>(nullptr),
                                   int16_t(-1), static_cast<int16_t*>(nullptr))
                          : QaCall(kOrdPartRegister, &word, uint16_t(1), int16_t(-1), static_cast<int16_t*>(nullptr),
                                   at, static_cast<int16_t*>(nullptr));
  if (r != 0) return r;
  // Other conditions still use the old table, so a new registration was made and only this node is
  // pointed at it. The high byte is kept: 0x0105 with a new word of 7 becomes 0x0107.
  n.record.firstWord = static_cast<uint16_t>((n.record.firstWord & 0xFF00) | (word & 0xFF));
  return NodeWrite(n.handle, nullptr, nullptr, nullptr, &n.record) != 0 ? kQwRefused : 0;
}

int CriteriaShowCurrent(DlgCommandArgs* a) {
  // Kind 3 selects the operator in the list. Kind 1 shows the first side of the condition and kind
  // 2 the second, where the table's fields are also refilled. Without a current condition nothing
  // changes and the result is 0.
  const int kind = DlgArgLiteral(a, 0);
  DlgControl* x = Control(a, 1);
  uint32_t tree = 0;
  Node n;
  if (!Current(a, Control(a, 2), &tree, &n)) return 0;
  if (kind == 3) {
    Send(a, x, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(n.op));
    return 0;
  }
  DlgControl* y = Control(a, 3);
  DlgControl* z = Control(a, 4);
  char text[kNodeTextBytes] = {}, part[kNodeTextBytes] = {}, rest[kNodeTextBytes] = {};
  TextAnsiToMbcs(kind == 1 ? n.first : n.second, text, sizeof text);
  if (int r = Split(text, part, rest)) return r;
  // The table is found through its position in the box, so that box must already hold the tables
  // when this runs.
  const int16_t position = static_cast<int16_t>(Send(a, y, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(part)));
  int16_t table = -1;
  if (int r = QaCall(kOrdTableOf, position, &table, uint16_t(1))) return r;
  if (kind == 2) {
    List tables;
    if (!tables.block) return kQwOutOfMemory;
    tables.fetched = true;
    if (int r = QaCall(kOrdTableFields, table, tables.get())) return r;
    // Filled before the selection at the end, since filling empties the box and drops its
    // selection.
    Fill(a, z, tables.get(), false);
  }
  char field[kNodeTextBytes] = {}, value[kNodeTextBytes] = {};
  if (int r = Split(rest, field, value)) return r;
  List values;
  if (!values.block) return kQwOutOfMemory;
  values.fetched = true;
  // When the rest does not split further, field is empty and the whole rest is taken as the field
  // name.
  if (int r = QaCall(kOrdFieldValues, table, static_cast<const char*>(field[0] ? field : rest), values.get())) return r;
  Fill(a, x, values.get(), true);
  // Kind 1 selects the table in the box that was searched, kind 2 in the one just refilled. The
  // list of values then shows the remaining part of the text.
  Send(a, kind == 1 ? y : z, CB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(part));
  Send(a, x, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(rest));
  return 0;
}

int CriteriaEditCurrent(DlgCommandArgs* a) {
  // Kind 3 replaces the operator, kind 1 the first side and kind 2 the second. The sides are built
  // by the assistant from the table in argument 3 and the text in argument 1.
  const int kind = DlgArgLiteral(a, 0);
  DlgControl* x = Control(a, 1);
  uint32_t tree = 0;
  Node n;
  if (!Current(a, Control(a, 2), &tree, &n)) return 0;
  char text[kNodeTextBytes] = {};
  TextOf(a, x, text, sizeof text);
  if (kind == 3) {
    // An operator is at most three characters: a longer text is cut there.
    const size_t length = strnlen(text, sizeof n.op - 1);
    std::memcpy(n.op, text, length);
    n.op[length] = 0;
    // Cleared first because the copy brings no terminator: putting = over <= would otherwise leave
    // ==.
    std::memset(n.record.op, 0, sizeof n.record.op);
    std::memcpy(n.record.op, n.op, std::strlen(n.op));
    return NodeWrite(n.handle, nullptr, n.op, nullptr, &n.record) != 0 ? kQwRefused : 0;
  }
  char table[kNodeTextBytes] = {}, joined[kNodeTextBytes] = {}, shown[kNodeTextBytes] = {};
  TextOf(a, Control(a, 3), table, sizeof table);
  if (int r = QaCall(kOrdReference, static_cast<char*>(joined), uint16_t(0), uint16_t(0),
                     static_cast<const char*>(table), static_cast<const char*>(text), uint16_t(kNodeTextBytes),
                     uint16_t(kind == 1 ? 0 : 1), uint16_t(1)))
    return r;
  // The assistant's answer is multibyte text and the tree's texts are ANSI, so it is converted
  // before the write. Only the side being edited is passed.
  TextMbcsToAnsi(joined, shown, sizeof shown);
  return NodeWrite(n.handle, kind == 1 ? shown : nullptr, nullptr, kind == 2 ? shown : nullptr, nullptr) != 0
             ? kQwRefused
             : 0;
}

int CriteriaAdd(DlgCommandArgs* a) {
  DlgControl* tables = Control(a, 0);
  char tableText[kNodeTextBytes] = {}, second[kNodeTextBytes] = {}, fieldText[kNodeTextBytes] = {},
      secondField[kNodeTextBytes] = {}, op[5] = {};
  TextOf(a, tables, tableText, sizeof tableText);
  TextOf(a, Control(a, 1), second, sizeof second);
  TextOf(a, Control(a, 2), fieldText, sizeof fieldText);
  TextOf(a, Control(a, 3), secondField, sizeof secondField);
  TextOf(a, Control(a, 4), op, sizeof op);
  char firstRef[kNodeTextBytes] = {}, secondPart[kNodeTextBytes] = {}, secondRef[kNodeTextBytes] = {};
  // The first side is joined from its table and field in one call. The second takes two: its table
  // alone is put into the assistant's form, and that result is then joined with its field.
  int r = QaCall(kOrdReference, static_cast<char*>(firstRef), uint16_t(0), uint16_t(0),
                 static_cast<const char*>(tableText), static_cast<const char*>(fieldText), uint16_t(kNodeTextBytes),
                 uint16_t(0), uint16_t(1));
  if (r == 0)
    r = QaCall(kOrdReference, static_cast<char*>(secondPart), uint16_t(0), uint16_t(0),
               static_cast<const char*>(second), static_cast<const char*>(nullptr), uint16_t(kNodeTextBytes),
               uint16_t(1), uint16_t(1));
  if (r == 0)
    r = QaCall(kOrdReference, static_cast<char*>(secondRef), uint16_t(0), uint16_t(0),
               static_cast<const char*>(secondPart), static_cast<const char*>(secondField), uint16_t(kNodeTextBytes),
               uint16_t(1), uint16_t(1));
  // Up to here neither the box nor the tree has been touched, so a failed reference leaves the
  // dialog as it was.
  if (r != 0) return r;
  const uint32_t tree = TreeOf(a, Control(a, 5));
  if (tree == 0) return kQwRefused;
  const bool current = TreeCurrent(tree) != tree;
  int32_t secondAt = Send(a, tables, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(secondPart));
  if (secondAt < 0) {
    // A second table missing from the box is added to it only when there is a current condition.
    if (current) {
      secondAt = Send(a, tables, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(secondPart));
      QaCall(kOrdPartRelease, int16_t(-1));
    } else {
      secondAt = 1;
    }
  }
  // Without a current condition the tables of both sides are registered together here, and a
  // failure stops the command before a node is inserted.
  if (!current) {
    uint16_t word = 0;
    const int16_t firstAt =
        static_cast<int16_t>(Send(a, tables, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(tableText)));
    if ((r = QaCall(kOrdPartRegister, &word, uint16_t(1), firstAt, static_cast<int16_t*>(nullptr),
                    static_cast<int16_t>(secondAt), static_cast<int16_t*>(nullptr))) != 0)
      return r;
  }
  // The place of insertion is the current condition, or the tree's own handle when there is none.
  // No record is passed, only the three texts.
  return CritCall(kCrNodeInsert, uint16_t(1), TreeCurrent(tree), static_cast<const char*>(firstRef),
                  static_cast<const char*>(op), static_cast<const char*>(secondRef),
                  static_cast<const CriteriaNodeRecord*>(nullptr), kNodeRecordWire);
}

int CriteriaRemove(DlgCommandArgs* a) {
  DlgControl* box = Control(a, 0);
  uint32_t tree = 0;
  Node n;
  if (!Current(a, Control(a, 1), &tree, &n)) return 0;
  const uint8_t table = static_cast<uint8_t>(n.record.firstWord & 0xFF);
  // The table's registration is dropped only if no other condition uses it. The assistant then
  // names up to two box entries to remove, with -1 standing for none.
  if (TableNodes(tree, table, n.handle) == 0) {
    uint16_t word = 0;
    int16_t first = -1, second = -1;
    if (int r = QaCall(kOrdPartRegister, &word, uint16_t(0), int16_t(-1), &first, int16_t(-1), &second)) return r;
    for (int16_t index : {first, second})
      if (index >= 0 && index < Send(a, box, CB_GETCOUNT)) {
        Send(a, box, CB_DELETESTRING, static_cast<uint16_t>(index));
        QaCall(kOrdPartRelease, index);
      }
  }
  CritCall(kCrNodeDeleteCurrent, tree);
  Send(a, box, CB_SETCURSEL, 0);
  // The answer 1 tells the dialog that the last condition is gone, and End lets it through as it
  // is.
  return TreeNext(0, tree) == 0 ? 1 : 0;
}

// --- 1692 --------------------------------------------------------------------------

int CriteriaEditorCreate(DlgCommandArgs* a) {
  DlgControl* item = Control(a, 0);
  DlgControl* box = Control(a, 1);
  // The editor is placed inside the control's window, so a control without a window is refused.
  if (item == nullptr || item->window == 0) return kQwRefused;
  RECT r{};
  GetWindowRect(item->window, &r);
  // GetWindowRect gives screen coordinates, so only the differences are used, less a border of one
  // pixel. A control 200 wide and 100 high gives 1, 1, 199, 99.
  RECT inside{1, 1, static_cast<int16_t>(r.right - r.left - 1), static_cast<int16_t>(r.bottom - r.top - 1)};
  const uint32_t tree = CriteriaEditorWindow(item->window, &inside);
  if (tree == 0) return kQwOutOfMemory;
  // The tree stays in loading mode while its nodes are rewritten and is switched to editing once
  // that is over.
  TreeMode(tree, kTreeLoading);
  uint32_t criteria = 0;
  int e = QaCall(kOrdGroupCriteria, &criteria);
  bool loaded = false;
  // Having no criteria is not an error: the editor stays empty and the result is 0, while 1 means
  // that conditions were loaded.
  if (e == 0 && criteria != 0 && CritCall(kCrTreeLoad, tree, criteria) == 0) {
    loaded = true;
    for (uint32_t node = TreeNext(0, tree); e == 0 && node != 0; node = TreeNext(node, tree)) {
      CriteriaNodeRecord rec{};
      if (NodeRead(node, nullptr, nullptr, nullptr, &rec) != 0) continue;
      char names[2][kNodeTextBytes] = {};
      int16_t at[2] = {-1, -1};
      for (int side = 0; side < 2; ++side) {
        const uint32_t value = side == 0 ? rec.first.field : rec.second.field;
        // A side that is not a field keeps position -1 and an empty name, so the write below
        // passes null for its text.
        if ((side == 0 ? rec.firstKind : rec.secondKind) != kValueField) continue;
        char name[kNodeTextBytes] = {}, part[kNodeTextBytes] = {}, rest[kNodeTextBytes] = {};
        if (QaCall(kOrdNameOf, value, static_cast<char*>(name), uint16_t(kNodeTextBytes), kNameDisplay) != 0) continue;
        Split(name, part, rest);
        at[side] = static_cast<int16_t>(Send(a, box, CB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>(part)));
        TextMbcsToAnsi(name, names[side], kNodeTextBytes);
      }
      uint16_t word = 0;
      QaCall(kOrdPartRegister, &word, uint16_t(1), at[0], static_cast<int16_t*>(nullptr), at[1],
             static_cast<int16_t*>(nullptr));
      // As in CriteriaFieldPick, only the low byte takes the registered table; the high byte stays
      // as read.
      rec.firstWord = static_cast<uint16_t>((rec.firstWord & 0xFF00) | (word & 0xFF));
      NodeWrite(node, names[0][0] ? names[0] : nullptr, nullptr, names[1][0] ? names[1] : nullptr, &rec);
    }
  }
  TreeMode(tree, kTreeEditing);
  // The tree is kept with the query control for the dialog's other commands.
  QueryControlTreeSet(item, tree);
  // The tree has already been stored with the control, so the editor stays usable even when an
  // error is returned here.
  if (e != 0) return e;
  return loaded ? 1 : 0;
}

}  // namespace

// Runs one criteria command and passes its result through End, where errors are reported in one
// place; an unknown id returns 0 directly. Command 1692 stores the tree that 1687 to 1691 fetch
// from the query control, so it comes first. Without a tree 1690 is refused, 1687 answers 1, and
// 1688, 1689 and 1691 do nothing.
int QueryCriteriaDialogCommand(DlgCommandArgs* args, uint16_t id) {
  int r = 0;
  switch (id) {
    case 1686: r = CriteriaListAction(args); break;
    case 1687: r = CriteriaFieldPick(args); break;
    case 1688: r = CriteriaShowCurrent(args); break;
    case 1689: r = CriteriaEditCurrent(args); break;
    case 1690: r = CriteriaAdd(args); break;
    case 1691: r = CriteriaRemove(args); break;
    case 1692: r = CriteriaEditorCreate(args); break;
    default: return 0;
  }
  return End(r);
}
