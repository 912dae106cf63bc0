// Menu states: the tables that decide, pop-up by pop-up, which items are
// grayed, taken out, put back, swapped or checked; the items taken out and
// remembered so that they go back in their old places; the nested disabling
// of the frame's menu bar.
#include <win/user.h>

#include <cstring>

#include "error.h"
#include "menus.h"
#include "menus_internal.h"
#include "wincontext.h"

namespace {

// Applies menu-state tables to live menus and remembers the items they take out. MenuStateRefresh
// computes the state words, finds the menu's group in the base table and in the window's own
// table, and hands each group that has entries to MenuStateApply, which pairs menu items with
// entries and runs their conditions through MenuStateEntryApply. Items taken out become records in
// one shared list, keyed by menu and id, and restore and swap read them back from there. Handles
// must be bound into the tables first, because groups are found by menu handle. The last part
// disables and enables the frame's menu bar by a nesting count kept apart from the tables.
struct RemovedMenuItem {
  DlgListNode links;
  HMENU menu;
  int16_t position;      // as if no maximised child's system menu stood in the bar
  uint16_t flags;        // MF_POPUP, MF_SEPARATOR or 0
  uint16_t id;           // a separator's ordinal
  // Owned by the record while the item is out, since no menu holds it then; RemovedItemsFree
  // destroys it if it was not put back.
  HMENU subMenu;
  char* text;            // dialog-heap copy, null when the item had none
};

DlgList g_removed{};
// The words that conditions are tested against; MenuStates hands them out by reference, so outside
// writes take effect at the next test.
MenuStateWords g_words{};

// The state last set on the whole bar: state holds the EnableMenuItem bits (0 enabled, 1 grayed, 2
// disabled), and exempt has one bit per bar position, valid for maskMenu alone.
struct BarState {
  int nesting = 0;
  int state = 0;
  HMENU maskMenu = 0;
  uint32_t exempt = 0;
} g_bar;

// The cast relies on links being the first member of RemovedMenuItem; keep it there.
RemovedMenuItem* Rec(DlgListNode* n) { return reinterpret_cast<RemovedMenuItem*>(n); }

// Menu and id together form the key, so separators of different menus may share an ordinal.
RemovedMenuItem* Remembered(HMENU menu, uint16_t id) {
  for (DlgListNode* n = g_removed.first; n != nullptr; n = n->next)
    if (Rec(n)->menu == menu && Rec(n)->id == id) return Rec(n);
  return nullptr;
}

// Unlinks before freeing, so the list does not point at a freed block. The sub-menu is left alone:
// the caller has either put it back into a menu or destroyed it.
void RecordFree(RemovedMenuItem* r) {
  ListRemove(&r->links, &g_removed);
  if (r->text != nullptr) DlgBlockFree(r->text);
  DlgBlockFree(r);
}

// The item's text, at most 49 characters; false when the copy failed.
bool ItemTextCopy(HMENU menu, int position, char** out) {
  *out = nullptr;
  char text[kMenuTextMax + 1] = {};
  // No text is a success with a null copy, as for a separator; failure is kept for a copy that
  // could not be allocated.
  if (GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION) <= 0) return true;
  *out = MenuTextDup(text);
  return *out != nullptr;
}

// Moves the remembered positions of one menu after an item came or went. With from 2, atOrAbove
// moves records at 2 and higher, while without it a record at 2 stays and those from 3 move.
void PositionsShift(HMENU menu, int from, int delta, const RemovedMenuItem* except, bool atOrAbove) {
  for (DlgListNode* n = g_removed.first; n != nullptr; n = n->next) {
    RemovedMenuItem* r = Rec(n);
    if (r == except || r->menu != menu) continue;
    if (atOrAbove ? r->position >= from : r->position > from) r->position = static_cast<int16_t>(r->position + delta);
  }
}

// The low word of an item reference is the position and the high word the menu; 0xFFFF stands for
// an item that is not in the menu and comes out as -1.
int ItemPosition(MenuItemRef item) {
  const uint16_t p = LOWORD(item);
  return p == 0xFFFF ? -1 : p;
}
HMENU ItemMenu(MenuItemRef item) { return static_cast<HMENU>(HIWORD(item)); }

bool IsSeparator(HMENU menu, int position) {
  // GetMenuState answers 0xFFFF for a missing item, which has the separator bit set too, so that
  // value must be ruled out first.
  const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return state != 0xFFFF && (state & MF_SEPARATOR) != 0;
}

// A condition's test against the state words.
bool ConditionMatches(const MenuStateCondition& c, uint16_t id) {
  // An empty mask matches unconditionally, which lets a condition serve as the default at the end
  // of an entry's list.
  if (c.mask == 0) return true;
  if (c.action == kActSwap) return (g_words.general & c.mask) != 0;
  if (c.selector == kSelectorExtra && id != 0) return (g_words.extra & c.mask) != 0;
  if (c.selector == kSelectorGeneral && id != 0) return (g_words.general & c.mask) != 0;
  if (c.mask == kMaskAnyContext) return (g_words.context & c.mask) != 0;
  // Plain context masks need all their bits, unlike the tests above, where one shared bit is
  // enough: mask 6 against context 2 fails here but would pass there.
  return (g_words.context & c.mask) == c.mask;
}

// The frame's menu bar, for the remembered-position rule.
bool IsFrameBar(HMENU menu) { return menu != 0 && menu == FrameRec()->currentMenu; }

}  // namespace

// ---------------------------------------------------------------- table access

uint16_t TableWord(const uint8_t* table, uint32_t offset) {
  if (table == nullptr) return 0;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(table, &size);
  if (base == nullptr) return 0;
  return DefWord(base, size, static_cast<uint32_t>(table - base) + offset);
}

// Counts from the start of the block, where TableWord counts from the table. For a table at 40 in
// its block, TableWord(table, 10) and BlockWord(table, 50) read the same word.
uint16_t BlockWord(const uint8_t* table, uint32_t offset) {
  if (table == nullptr) return 0;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(table, &size);
  return base != nullptr ? DefWord(base, size, offset) : 0;
}

// Cuts a count read from the table down to what fits, so loops over records stay inside the block.
// In a block of 100 bytes, 5 records of 6 bytes at 80 become 3, as 20 / 6 leaves room for 3. The
// size must not be zero.
uint32_t RecordsInBlock(const uint8_t* table, uint32_t at, uint32_t count, uint32_t size) {
  uint16_t blockSize = 0;
  if (table == nullptr || DefinitionBlockOf(table, &blockSize) == nullptr || at >= blockSize) return 0;
  const uint32_t room = (blockSize - at) / size;
  return count < room ? count : room;
}

uint32_t TableAt(const uint8_t* table) {
  const uint8_t* base = table != nullptr ? DefinitionBlockOf(table, nullptr) : nullptr;
  return base != nullptr ? static_cast<uint32_t>(table - base) : 0;
}

// Stores the low byte first and drops a write that does not fit whole: in a block of 100 bytes,
// offset 98 is written and 99 is not.
void TableWordSet(uint8_t* table, uint32_t offset, uint16_t value) {
  if (table == nullptr) return;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(table, &size);
  if (base == nullptr) return;
  const uint32_t at = static_cast<uint32_t>(table - base) + offset;
  if (at + 2 > size) return;
  base[at] = static_cast<uint8_t>(value);
  base[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The byte at offset 10 tells the kind of definition; a value other than kDefKindMenu counts as a
// state table.
bool TableIsStateTable(const uint8_t* table) {
  if (table == nullptr) return false;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(table, &size);
  const uint32_t at = static_cast<uint32_t>(table - base) + 10;
  return base != nullptr && at < size && base[at] != kDefKindMenu;
}

uint16_t StateGroupOf(const uint8_t* table, HMENU menu) {
  if (table == nullptr || menu == 0) return 0;
  const uint16_t n = TableWord(table, kMenuStateCountAt);
  for (uint32_t i = 0; i < n && i < 4096; ++i) {
    const uint32_t g = kMenuStateGroupsAt + 8 * i;
    // The search runs in table offsets but the result is a block offset, ready for BlockWord; the
    // table's own place is added here.
    if (TableWord(table, g + 2) == menu) return static_cast<uint16_t>(TableAt(table) + g);
  }
  return 0;
}

MenuStateWords& MenuStates() { return g_words; }

// The copy belongs to the caller, who releases it with DlgBlockFree or hands it to a record.
char* MenuTextDup(const char* text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  if (n > kMenuTextMax) n = kMenuTextMax;
  char* copy = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n + 1)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

bool ChildMaximised() {
  const HWND client = FrameRec()->mdiClient;
  if (client == 0) return false;
  // WM_MDIGETACTIVE returns the active child in the low word and its maximised flag in the high
  // word.
  return HIWORD(static_cast<uint32_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))) == 1;
}

// ---------------------------------------------------------------- applying a table

void MenuStateRefresh(WindowContext* context, HMENU menu) {
  if (menu == 0) return;
  uint8_t* base = MenuStateBaseTable();
  uint8_t* own = context != nullptr ? context->menuStateTable : nullptr;
  const uint16_t baseGroup = StateGroupOf(base, menu);
  // A window whose own table is the base table gets no second group, or the same entries would be
  // applied twice.
  const uint16_t ownGroup = own != base ? StateGroupOf(own, menu) : 0;
  // Both computations must come before the tables are applied, since the conditions read the words
  // they fill.
  MenuStateContextCompute();
  MenuStateGeneralCompute(base, baseGroup, own, ownGroup);
  // Base first, own second: where both set the same item, the window's table has the last word.
  if (baseGroup != 0 && BlockWord(base, baseGroup + 4) != 0) MenuStateApply(base, baseGroup);
  if (ownGroup != 0 && BlockWord(own, ownGroup + 4) != 0) MenuStateApply(own, ownGroup);
}

void MenuStateApply(uint8_t* table, uint16_t group) {
  const HMENU menu = BlockWord(table, group + 2);
  int count = GetMenuItemCount(menu);
  // GetMenuItemCount gives -1 for a handle that is not a menu.
  if (count < 0) return;
  const uint16_t at = BlockWord(table, group + 6);
  const uint32_t entries = RecordsInBlock(table, at, BlockWord(table, group + 4), sizeof(MenuStateEntry));
  auto entry = [&](uint32_t j, uint32_t field) { return BlockWord(table, at + 10 * j + field); };
  uint32_t k = 0;
  uint16_t ordinal = 0;
  for (int p = 0; p < count;) {
    const uint16_t id = static_cast<uint16_t>(GetMenuItemID(menu, p));
    // GetMenuItemID gives 0xFFFF for a pop-up, which is then known by its sub-menu handle instead.
    const HMENU sub = id == 0xFFFF ? GetSubMenu(menu, p) : 0;
    const bool separator = id == 0 && IsSeparator(menu, p);
    // Separators have no id of their own, so entries name them by order: the second one met in
    // this pass matches an entry with id 2. Taking one out does not renumber those after it in the
    // same pass.
    if (separator) ++ordinal;
    bool matched = false;
    // The search starts at the entry matched last, so entries have to stand in the order of the
    // menu's items. An entry left behind is not looked at again in this loop.
    for (uint32_t j = k; j < entries && !matched; ++j) {
      const uint16_t eid = entry(j, 0);
      const uint16_t subGroup = entry(j, 2);
      // The entry's second word is the block offset of another group in the table; a pop-up
      // matches when the handle bound into that group is its sub-menu.
      bool m = (eid == id && id != 0) || (subGroup != 0 && sub != 0 && BlockWord(table, subGroup + 2) == sub) ||
               (separator && eid == ordinal);
      const uint32_t conditionCount = RecordsInBlock(table, entry(j, 8), entry(j, 6), sizeof(MenuStateCondition));
      for (uint32_t c = 0; !m && c < conditionCount; ++c) {
        const uint32_t co = entry(j, 8) + 6 * c;
        // An entry also matches the partner of its swap: with id 100 and a swap selector of 200,
        // it is found whether 100 or 200 stands in the menu now.
        m = BlockWord(table, co + 2) == kActSwap && BlockWord(table, co + 4) == id && id != 0;
      }
      if (!m) continue;
      matched = true;
      k = j;
      // After a removal the next item has slid into place p, so p stays and the count drops:
      // taking out item 2 of 6 leaves 5, and 2 is looked at again.
      if (MenuStateEntryApply(MenuItemAt(menu, p), eid, entry(j, 6), table, entry(j, 8)) == 1) --count;
      else ++p;
    }
    if (!matched) ++p;
  }
  // The second pass runs flagged entries with no position. Gray, enable, check and remove then do
  // nothing, while restore and swap can still bring an item back from its record.
  for (uint32_t j = 0; j < entries; ++j)
    if (entry(j, 4) & kEntryAlsoAbsent) MenuStateEntryApply(MenuItemAt(menu, 0xFFFF), entry(j, 0), entry(j, 6), table, entry(j, 8));
}

// The first condition that matches decides and the rest are not read. Returns 1 only when the item
// was taken out of the menu, which MenuStateApply needs to keep its place.
int MenuStateEntryApply(MenuItemRef item, uint16_t id, uint16_t count, const uint8_t* table, uint16_t conditions) {
  const HMENU menu = ItemMenu(item);
  const int position = ItemPosition(item);
  const uint32_t n = RecordsInBlock(table, conditions, count, sizeof(MenuStateCondition));
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = conditions + 6 * i;
    MenuStateCondition c{BlockWord(table, at), BlockWord(table, at + 2), BlockWord(table, at + 4)};
    const bool matched = ConditionMatches(c, id);
    if (c.action == kActSwap) {
      // A swap acts on either outcome and so ends the list. With id 100 and selector 200, a match
      // shows 200 and hides 100, and no match shows 100 and hides 200.
      const uint16_t show = matched ? c.selector : id, hide = matched ? id : c.selector;
      // A result of 0 means nothing was exchanged, so the item standing at the position is just
      // enabled.
      if (MenuItemSwap(item, show, hide) == 0 && position >= 0)
        EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_ENABLED);
      return 0;
    }
    if (!matched) continue;
    const UINT by = static_cast<UINT>(position);
    switch (c.action) {
      case kActGray:
        if (position >= 0) EnableMenuItem(menu, by, MF_BYPOSITION | MF_GRAYED);
        return 0;
      case kActRemove:
        return MenuItemRemoveRemember(item, id) == 1 ? 1 : 0;
      case kActEnable:
        if (position >= 0) EnableMenuItem(menu, by, MF_BYPOSITION | MF_ENABLED);
        return 0;
      case kActRestoreEnabled:
      case kActRestoreGrayed:
        // Separator entries hold ordinals: they come back only when evaluated as absent.
        if (id > 5 || position < 0) {
          // With no record for the item it is taken to be in the menu already, and only its
          // enabled state is set.
          if (MenuItemRestore(menu, id, c.action == kActRestoreEnabled) == 0 && position >= 0)
            EnableMenuItem(menu, by, MF_BYPOSITION | (c.action == kActRestoreEnabled ? MF_ENABLED : MF_DISABLED));
        }
        return 0;
      case kActCheck:
        if (position >= 0) CheckMenuItem(menu, by, MF_BYPOSITION | MF_CHECKED);
        return 0;
      case kActUncheck:
        if (position >= 0) CheckMenuItem(menu, by, MF_BYPOSITION | MF_UNCHECKED);
        return 0;
      default:
        return 0;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- remembered items

int MenuItemRemoveRemember(MenuItemRef item, uint16_t id) {
  const HMENU menu = ItemMenu(item);
  const int position = ItemPosition(item);
  if (position < 0 || position >= GetMenuItemCount(menu)) return 0;
  // A second record under the same menu and id could not be told from the first, so the removal is
  // refused.
  if (Remembered(menu, id) != nullptr) return 0;
  auto* r = static_cast<RemovedMenuItem*>(DlgBlockAlloc(sizeof(RemovedMenuItem)));
  char* text = nullptr;
  if (r == nullptr || !ItemTextCopy(menu, position, &text)) {
    if (r != nullptr) DlgBlockFree(r);
    SetError(-1);
    return 0;
  }
  r->menu = menu;
  r->position = static_cast<int16_t>(MenuPositionAdjust(item, 0));
  r->subMenu = GetSubMenu(menu, position);
  r->flags = r->subMenu != 0 ? MF_POPUP : IsSeparator(menu, position) ? MF_SEPARATOR : 0;
  r->id = id;
  r->text = text;
  ListIterLast(&g_removed);
  ListInsertAfter(&g_removed, &r->links);
  // RemoveMenu detaches a pop-up without destroying it, which keeps the remembered handle usable;
  // DeleteMenu would destroy it.
  RemoveMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // Remembered places follow the shortened menu. Take out item 2 and then item 1: the first record
  // moves from 2 to 1, and putting item 1 back moves it to 2 again.
  PositionsShift(menu, r->position, -1, r, false);
  return 1;
}

int MenuItemRestore(HMENU menu, uint16_t id, int enabled) {
  RemovedMenuItem* r = Remembered(menu, id);
  if (r == nullptr) return 0;
  UINT flags = r->flags;
  // While the frame's bar is disabled as a whole, an item put back takes on the bar's state and
  // the enabled argument is ignored.
  if (IsFrameBar(menu) && g_bar.state != 0) flags |= static_cast<UINT>(g_bar.state);
  else if (!enabled) flags |= MF_GRAYED;
  const int at = MenuPositionAdjust(MenuItemAt(menu, r->position), 1);
  // For a pop-up InsertMenu expects the sub-menu handle in place of the id.
  const UINT newId = r->subMenu != 0 ? r->subMenu : r->id;
  InsertMenu(menu, static_cast<UINT>(at), flags | MF_BYPOSITION, newId, r->text);
  // Kept aside because RecordFree releases the record. InsertMenu has copied the text by then, so
  // that may go too.
  const int16_t from = r->position;
  RecordFree(r);
  PositionsShift(menu, from, 1, nullptr, true);
  return 1;
}

// Puts show in the menu and remembers hide. Returns 1 when the menu was changed, and 0 when there
// was nothing to do or a copy or record could not be made.
int MenuItemSwap(MenuItemRef item, uint16_t show, uint16_t hide) {
  const HMENU menu = ItemMenu(item);
  int position = ItemPosition(item);
  RemovedMenuItem* y = Remembered(menu, hide);
  RemovedMenuItem* x = Remembered(menu, show);
  // Hide is already out and show is not remembered, so the wanted state is in place.
  if (y != nullptr && x == nullptr) return 0;
  if (!(x != nullptr && y != nullptr)) {
    if (position < 0) {
      if (x == nullptr) return 0;
      // Without a position, the remembered place of X is used, as Y stands in its stead.
      position = MenuPositionAdjust(MenuItemAt(menu, x->position), 1);
    }
    int at = position;
    // With neither remembered, both are taken to be in the menu side by side, so the one to hide
    // is at the position or right after it.
    if (x == nullptr && y == nullptr && static_cast<uint16_t>(GetMenuItemID(menu, at)) != hide) ++at;
    if (at >= GetMenuItemCount(menu)) return 0;
    char* text = nullptr;
    if (!ItemTextCopy(menu, at, &text)) {
      SetError(-1);
      return 0;
    }
    RemovedMenuItem* r = x;   // only X remembered: its record serves for Y
    if (r == nullptr) {
      r = static_cast<RemovedMenuItem*>(DlgBlockAlloc(sizeof(RemovedMenuItem)));
      if (r == nullptr) {
        if (text != nullptr) DlgBlockFree(text);
        SetError(-1);
        return 0;
      }
      ListIterLast(&g_removed);
      ListInsertAfter(&g_removed, &r->links);
    } else {
      // X's own text and place go with X below.
      x = static_cast<RemovedMenuItem*>(DlgBlockAlloc(sizeof(RemovedMenuItem)));
      // Allocated before the menu or the record is touched, so running out of memory leaves both
      // as they were.
      if (x == nullptr) {
        if (text != nullptr) DlgBlockFree(text);
        SetError(-1);
        return 0;
      }
      *x = *r;
      // The temporary copy is not in the list; it is released below with DlgBlockFree, as
      // RecordFree would try to unlink it.
      x->links = {};
    }
    r->text = text;
    r->position = static_cast<int16_t>(MenuPositionAdjust(MenuItemAt(menu, at), 0));
    r->menu = menu;
    r->id = hide;
    r->flags = 0;
    r->subMenu = 0;
    RemoveMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
    position = at;
    if (x != nullptr) {
      // X goes in exactly where Y came out, so the item count is unchanged and other records need
      // no shift.
      InsertMenu(menu, static_cast<UINT>(position), MF_BYPOSITION, show, x->text);
      if (x->text != nullptr) DlgBlockFree(x->text);
      DlgBlockFree(x);
    }
    return 1;
  }
  // Both remembered: X goes back where the item is (or where X was), Y's record stays.
  const int at = position >= 0 ? position : MenuPositionAdjust(MenuItemAt(menu, x->position), 1);
  InsertMenu(menu, static_cast<UINT>(at), MF_BYPOSITION | x->flags, x->subMenu != 0 ? x->subMenu : show, x->text);
  RecordFree(x);
  return 1;
}

// For callers that insert or delete an item themselves, so that remembered places keep up with the
// menu.
void RemovedItemsShift(MenuItemRef item, int deleted) {
  const HMENU menu = ItemMenu(item);
  const int position = MenuPositionAdjust(item, 0);
  PositionsShift(menu, position, deleted ? -1 : 1, nullptr, !deleted);
}

// Searches by id alone, across menus: the record earliest in the list wins, and menu is written
// only on a hit. The position is the stored one, not adjusted for a maximised child.
int RemovedItemFind(uint16_t id, HMENU* menu) {
  for (DlgListNode* n = g_removed.first; n != nullptr; n = n->next)
    if (Rec(n)->id == id) {
      if (menu != nullptr) *menu = Rec(n)->menu;
      return Rec(n)->position;
    }
  return -1;
}

int RemovedItemPosition(HMENU menu, uint16_t id) {
  const RemovedMenuItem* r = Remembered(menu, id);
  return r != nullptr ? r->position : -1;
}

int RemovedItemCount() {
  int n = 0;
  for (DlgListNode* p = g_removed.first; p != nullptr; p = p->next) ++n;
  return n;
}

// The pointer belongs to the record and goes stale once the item is restored, swapped or freed.
// Null means either no record or an item without text.
const char* RemovedItemText(HMENU menu, uint16_t id) {
  const RemovedMenuItem* r = Remembered(menu, id);
  return r != nullptr ? r->text : nullptr;
}

bool RemovedHoldsMenu(HMENU menu) {
  for (DlgListNode* n = g_removed.first; n != nullptr; n = n->next)
    if (Rec(n)->subMenu == menu) return true;
  return false;
}

// Converts between live and stored bar positions. A maximised MDI child puts its system menu at 0
// of the frame's bar, so live position 3 is stored as 2 and comes back as 3; other menus and -1
// pass through.
int MenuPositionAdjust(MenuItemRef item, int toMenu) {
  const int position = ItemPosition(item);
  if (position < 0 || !IsFrameBar(ItemMenu(item)) || !ChildMaximised()) return position;
  return toMenu ? position + 1 : position - 1;
}

void RemovedItemsFree() {
  while (DlgListNode* n = g_removed.first) {
    RemovedMenuItem* r = Rec(n);
    // A detached sub-menu is not destroyed along with its former parent, so it has to be destroyed
    // here.
    if (r->subMenu != 0) DestroyMenu(r->subMenu);
    RecordFree(r);
  }
  ListClear(&g_removed);
}

// ---------------------------------------------------------------- binding handles

namespace {
// Writes the menu and its sub-menus depth first into the slots from `index`.
int BindInto(uint8_t* block, bool states, uint32_t count, HMENU menu, int index) {
  // A menu beyond the last slot is not written but still counted, so the numbering continues as if
  // it had one.
  if (static_cast<uint32_t>(index) < count) {
    const uint32_t at = states ? kMenuStateGroupsAt + 8u * static_cast<uint32_t>(index) + 2
                               : kMenuDescAt + 8u * static_cast<uint32_t>(index) + 2;
    TableWordSet(block, at, menu);
  }
  ++index;
  const int n = GetMenuItemCount(menu);
  // The parent takes its slot before its sub-menus. For a menu M with pop-ups A (holding A1) and
  // B, from index 0: M 0, A 1, A1 2, B 3. The table's groups must be in this order.
  for (int p = 0; p < n && index < 4096; ++p)
    if (HMENU sub = GetSubMenu(menu, p)) index = BindInto(block, states, count, sub, index);
  return index;
}
}  // namespace

// Returns the index after the last menu numbered, which can serve as first for a further menu;
// with no block or menu it returns first unchanged.
int MenuDescriptorsBind(uint8_t* block, HMENU menu, int first) {
  if (block == nullptr || menu == 0) return first;
  const bool states = TableIsStateTable(block);
  const uint32_t count = TableWord(block, states ? kMenuStateCountAt : kMenuDescCountAt);
  return BindInto(block, states, count, menu, first);
}

// Pairs groups by their id word and copies the bound handle, so StateGroupOf finds the same menus
// in both tables. A group without a counterpart keeps the handle it had.
void MenuStateHandlesCopy(uint8_t* table, const uint8_t* from) {
  if (table == nullptr || from == nullptr) return;
  const uint16_t n = TableWord(table, kMenuStateCountAt);
  const uint16_t m = TableWord(from, kMenuStateCountAt);
  for (uint32_t i = 0; i < n && i < 4096; ++i) {
    const uint16_t id = TableWord(table, kMenuStateGroupsAt + 8 * i);
    for (uint32_t j = 0; j < m && j < 4096; ++j)
      if (TableWord(from, kMenuStateGroupsAt + 8 * j) == id) {
        TableWordSet(table, kMenuStateGroupsAt + 8 * i + 2, TableWord(from, kMenuStateGroupsAt + 8 * j + 2));
        break;
      }
  }
}

void MenuDescriptorsOwnerSet(uint8_t* definition, WindowContext* context) {
  if (definition == nullptr) return;
  const uint16_t n = TableWord(definition, kMenuDescCountAt);
  // The far reference is stored as two words, low word first, at 4 and 6 of each descriptor.
  const FarRef owner = FarRefOf(context);
  for (uint32_t i = 0; i < n && i < 4096; ++i) {
    TableWordSet(definition, kMenuDescAt + 8 * i + 4, static_cast<uint16_t>(owner));
    TableWordSet(definition, kMenuDescAt + 8 * i + 6, static_cast<uint16_t>(owner >> 16));
  }
}

// ---------------------------------------------------------------- the menu bar

int MenuBarEnableNested(int s, int redraw) {
  FrameRecord* f = FrameRec();
  const HMENU menu = f->frame != 0 ? GetMenu(f->frame) : f->currentMenu;
  if (menu == 0) return kMenuRefused;
  // Disabling calls nest and the last enabling call counts: s of 1, 1, 0, 0 takes the nesting
  // through 1, 2, 1, 0, and only the fourth call enables the bar.
  if (s & 3) {
    ++g_bar.nesting;
  } else {
    if (g_bar.nesting == 0) return 0;
    if (--g_bar.nesting != 0) return 0;
  }
  // The nesting has been counted by now, so a repeated state can stop here; going from 3 to 2 is
  // also left alone, which keeps the bar grayed.
  if (s == g_bar.state || (g_bar.state == 3 && s == 2)) return 0;
  // A redraw is due when the gray bit changes, since that alters the look: 1 to 0 draws, while 0
  // to 2 does so only on request.
  const bool mustDraw = redraw != 0 || ((g_bar.state & 1) && (s == 0 || s == 2)) ||
                        ((g_bar.state == 0 || g_bar.state == 2) && (s & 1));
  g_bar.state = s;
  if (g_bar.maskMenu != menu) {
    // The exempt bits are positions in one particular bar and mean nothing for another.
    g_bar.exempt = 0;
    g_bar.maskMenu = menu;
  }
  const int first = ChildMaximised() ? 1 : 0;
  const int n = GetMenuItemCount(menu);
  for (int p = first; p < n; ++p) {
    const int k = p - first;
    // Exempt items are passed over both when disabling and when enabling, so they keep their own
    // state. Items from 32 on have no bit and are set along with the rest.
    if (k < 32 && (g_bar.exempt & (1u << k))) continue;
    EnableMenuItem(menu, static_cast<UINT>(p), MF_BYPOSITION | static_cast<UINT>(s));
  }
  if (mustDraw && f->frame != 0) DrawMenuBar(f->frame);
  return 0;
}

void MenuBarItemExempt(MenuItemRef item, uint16_t flags) {
  const HMENU menu = ItemMenu(item);
  if (!IsFrameBar(menu)) return;
  if (g_bar.maskMenu != menu) {
    g_bar.exempt = 0;
    g_bar.maskMenu = menu;
  }
  // Bits count without the maximised child's system menu, matching k in MenuBarEnableNested; the
  // item at stored position 2 has bit value 4.
  const int k = MenuPositionAdjust(item, 0);
  if (k < 0 || k >= 32) return;
  if (flags & 3) g_bar.exempt |= 1u << k;
  else g_bar.exempt &= ~(1u << k);
}

int MenuBarState() { return g_bar.state; }
int MenuBarNesting() { return g_bar.nesting; }

void MenuStateModuleReset() {
  // Must run while the records are still linked, as it also destroys the sub-menus they own.
  RemovedItemsFree();
  g_words = {};
  g_bar = {};
}
