// The link dialogs' detail controls: the link list (class 69) shows the
// selected link's description in its linked controls and enables what may
// be done with it; the link-definition field (class 70) fills its linked
// controls from the link being defined.
#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dlgactions.h"
#include "dlgitemlist.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "exchange.h"
#include "gimlist.h"
#include "linkclasses.h"
#include "links.h"
#include "listclasses.h"
#include "mbcs.h"
#include "openfile.h"
#include "ritext.h"
#include "wincontext.h"

namespace {

// Fills the controls around a link list and a link-definition field from the item that is
// selected. On kDlgStart each class procedure looks up its linked controls through the dialog's
// definition block and keeps them in g_tables; later notifications read the controls from there,
// so the start message has to come first. The first class refreshes its details on every selection
// change, the second fills once at the start and afterwards swaps one dependent list. There is a
// single set of tables, so a later start replaces the controls of an earlier one.
constexpr uint32_t kLinkSource = (uint32_t(0x8005) << 16) | 1294;
constexpr uint16_t kMsgNoLink = 9561;
constexpr uint16_t kTextInactive = 9986;
constexpr uint16_t kSetText = 12;
constexpr uint8_t kClassStatic = 11;
constexpr uint32_t kStyleAEditing = 0x700;
constexpr uint16_t kKindNoSelection = 16, kKindEditing = 4, kKindOther = 64;
constexpr int kFormatMax = 256, kAddressMax = 209, kNameMax = 100;
constexpr uint16_t kExtraMainList = 0;   // the dialog's extra record: the main list's element

struct LinkTables {
  DlgControl* list[kLinkListLinked] = {};
  int16_t selection = -1;
  DlgControl* field[kLinkFieldLinked] = {};
  // Set by DefinitionFill and read again when the text list's selection changes; null when no
  // definition could be fetched.
  const LinkDefinitionRec* definition = nullptr;
};
LinkTables g_tables;

// The word at byte 54 of the control is the offset of a table of words in the definition block,
// each word giving one linked element. With a table at 200, entry 3 is read at 206. An offset of 0
// means the control has no table.
DlgControl* Linked(const DlgControl* c, int entry) {
  uint16_t table;
  std::memcpy(&table, reinterpret_cast<const uint8_t*>(c) + 54, 2);
  if (table == 0) return nullptr;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(c, &size);
  return base != nullptr ? DlgElementAt(c, DefWord(base, size, table + 2u * entry)) : nullptr;
}

// Entries may come out null, which is why the helpers below test their target: a dialog may leave
// out a linked control.
void Keep(const DlgControl* c, DlgControl** table, int count) {
  for (int i = 0; i < count; ++i) table[i] = Linked(c, i);
}

// A negative classNumber sends the text to the control in the normal way; any other value runs the
// procedure of that class on it. Null text is shown as empty.
void Text(DlgControl* target, HWND owner, const char* text, int classNumber = -1) {
  if (target == nullptr) return;
  if (classNumber < 0) DlgSend(target, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
  else DlgClassCall(classNumber, target, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

// limit must not exceed kFormatMax: index 256 is the last byte of shown, and the terminator is
// written at limit itself.
void Converted(DlgControl* target, HWND owner, const char* text, int limit, int classNumber = -1) {
  char shown[kFormatMax + 1] = {};
  TextMbcsToAnsi(text != nullptr ? text : "", shown, static_cast<uint16_t>(std::min(limit, kFormatMax) + 1));
  shown[limit] = 0;
  Text(target, owner, shown, classNumber);
}

void On(DlgControl* target, HWND owner, bool on) {
  if (target != nullptr) DlgSend(target, owner, kDlgSetCheck, 0, on ? 1 : 0, 0);
}
void Enable(DlgControl* target, HWND owner, bool on) {
  if (target != nullptr) DlgSend(target, owner, kDlgEnable, 0, on ? 1 : 0, 0);
}
void Show(DlgControl* target, HWND owner, bool on) {
  if (target != nullptr) DlgSend(target, owner, kDlgShow, 0, on ? 1 : 0, 0);
}

// The description is written before the link is looked up, so when the link is missing the texts
// are already those of the new selection and the caller gets kMsgNoLink. Without a selection or a
// record the result is 0 and the controls stay as they were.
int32_t LinkDetails(DlgControl* c, HWND owner) {
  DlgControl** linked = g_tables.list;
  g_tables.selection = static_cast<int16_t>(DlgClassCall(kClassList, c, owner, LB_GETCURSEL, 0, 0, 0));
  if (g_tables.selection < 0) return 0;
  DialogItemRec record{};
  uint16_t kind = 0;
  if (DialogItemGet(kLinkSource, g_tables.selection, &record, &kind) != 0) return 0;
  const int16_t file = CurrentFile();
  // For this source the record's prefix carries an array of texts rather than a single string,
  // hence the cast. The accessor below turns a missing array or entry into an empty text.
  auto fields = reinterpret_cast<LinkDescriptionTexts>(record.prefix);
  auto field = [&](int i) -> const char* { return fields != nullptr && fields[i] != nullptr ? fields[i] : ""; };
  Text(linked[0], owner, field(0));
  Text(linked[1], owner, field(2));
  Text(linked[2], owner, field(3));
  Converted(linked[3], owner, field(4), kFormatMax);
  Text(linked[4], owner, field(6));
  Converted(linked[5], owner, field(7), kFormatMax);
  // For a picture format the address is blanked, control 8 hidden and 10 checked; the other branch
  // must undo all three, as the controls keep their state from the previous selection.
  const bool picture = ClipFormatIsPicture(field(4), 0) != 0;
  if (picture) {
    Text(linked[6], owner, "");
    Show(linked[8], owner, false);
    On(linked[10], owner, true);
  } else {
    Converted(linked[6], owner, record.address, kAddressMax);
    Show(linked[8], owner, true);
    On(linked[10], owner, false);
  }
  const char* inactive = TextById(kTextInactive);
  // The state is recognised by comparing its text with string 9986, ignoring case. If that string
  // can't be had, the link counts as not idle.
  const bool idle = inactive != nullptr && StrCompareNoCase(field(7), inactive) == 0;
  Enable(linked[7], owner, !idle);
  On(linked[9], owner, idle);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (record.name == nullptr || LinkFindByName(record.name, file, &conv, &link) == 0 || link == nullptr) {
    SetError(static_cast<int16_t>(kMsgNoLink));
    return kMsgNoLink;
  }
  const bool fixed = LinkTargetCheck(link) != 0;
  Enable(linked[11], owner, !fixed);
  Enable(linked[13], owner, !fixed);
  On(linked[12], owner, fixed);
  On(linked[14], owner, fixed);
  // Here a picture outweighs a fixed target: fixed with a picture leaves 15 enabled and 16
  // unchecked, fixed without one disables 15 and checks 16.
  Enable(linked[15], owner, !fixed || picture);
  On(linked[16], owner, fixed && !picture);
  return 0;
}

void DefinitionFill(DlgControl* c, HWND owner) {
  DlgControl** linked = g_tables.field;
  DlgHeader* h = DlgHeaderOf(c);
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(c, &size);
  DlgControl* mainList =
      h != nullptr && h->extraRecord != 0 && base != nullptr
          ? DlgElementAt(c, DefWord(base, size, uint32_t(h->extraRecord) + kExtraMainList))
          : nullptr;
  // A dialog without a main list is treated like one with nothing selected, index -1.
  const int s = mainList != nullptr ? static_cast<int>(DlgSend(mainList, owner, LB_GETCURSEL, 0, 0, 0)) : -1;
  uint16_t kind = s < 0 ? kKindNoSelection : (c->styleA == kStyleAEditing ? kKindEditing : kKindOther);
  DialogItemRec record{};
  // Cleared before the fetch, so that a failure leaves null and not the definition of an earlier
  // dialog.
  g_tables.definition = nullptr;
  if (DialogItemGet(kLinkSource, s, &record, &kind) != 0) return;
  const auto* d = reinterpret_cast<const LinkDefinitionRec*>(record.prefix);
  g_tables.definition = d;
  if (d != nullptr) {
    ListFillFromTexts(linked[3], owner, d->texts);
    Text(linked[1], owner, d->text != nullptr ? d->text : "");
    ListFillFromTexts(linked[2], owner, d->texts2);
    DlgControl* radio = d->flags != 0 ? linked[6] : linked[5];
    if (radio != nullptr) DlgClassCall(kClassRadioButton, radio, owner, kDlgSetCheck, 0, 1, 0);
    // The first list belongs to the entry that ListFillFromTexts has just selected in control 3;
    // LinkFieldClassProc exchanges it when that selection moves.
    if (d->lists != nullptr && d->listCount > 0) ListFillFromTexts(linked[4], owner, d->lists[0]);
  }
  const bool editing = c->styleA == kStyleAEditing;
  char name[kNameMax + 1] = {};
  TextMbcsToAnsi(record.name != nullptr ? record.name : "", name, sizeof name);
  // Linked control 0 is handled as a static text while editing and as an edit field otherwise.
  Text(linked[0], owner, name, editing ? kClassStatic : kClassEdit);
  if (editing) Converted(linked[7], owner, record.address, kAddressMax, kClassEdit);
}

}  // namespace

// The texts lie one after another, each with its own zero, and an empty one ends the run: "a",
// "bc", "" adds two entries. Entries are appended, so a list that may hold old ones has to be
// reset first.
void ListFillFromTexts(DlgControl* list, HWND owner, const char* texts) {
  if (list == nullptr || texts == nullptr) return;
  for (const char* t = texts; *t != 0; t += std::strlen(t) + 1)
    DlgSend(list, owner, LB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>(t));
  DlgSend(list, owner, LB_SETCURSEL, 0, 0, 0);
}

int32_t LinkListClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  if (c != nullptr && message == kDlgStart) Keep(c, g_tables.list, kLinkListLinked);
  if (c != nullptr && message == kDlgNotify && wParam == kListNoteChanged) {
    // Details come before the list class sees the notification; an error from them ends the
    // handling here.
    const int32_t r = LinkDetails(c, owner);
    if (r != 0) return r;
  }
  return DlgClassCall(kClassList, c, owner, message, extra, wParam, lParam);
}

int32_t LinkFieldClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  if (c != nullptr && message == kDlgStart) {
    Keep(c, g_tables.field, kLinkFieldLinked);
    DefinitionFill(c, owner);
  }
  if (c != nullptr && message == kDlgNotify && wParam == kListNoteChanged) {
    DlgControl* texts = g_tables.field[3];
    DlgControl* target = g_tables.field[4];
    const int s = texts != nullptr ? static_cast<int>(DlgSend(texts, owner, LB_GETCURSEL, 0, 0, 0)) : -1;
    const LinkDefinitionRec* d = g_tables.definition;
    if (s >= 0 && target != nullptr) {
      DlgSend(target, owner, LB_RESETCONTENT, 0, 0, 0);
      // The index in the text list also picks the dependent list. An index at or beyond listCount
      // leaves the target empty, since it has just been reset.
      if (d != nullptr && d->lists != nullptr && s < d->listCount) ListFillFromTexts(target, owner, d->lists[s]);
    }
    return 0;
  }
  return DlgClassCall(kClassEdit, c, owner, message, extra, wParam, lParam);
}
