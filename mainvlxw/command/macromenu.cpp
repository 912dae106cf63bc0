// Menus built by macros. The items' command ids come from blocks of 32 taken
// from the current window context's free ids, so that a picked id tells
// whether it is one of ours; every item's description carries the cell of
// its macro as its action, which the worksheet context runs when the id
// arrives. A custom bar replaces the context's menu until the macro puts
// the context's own menu back.
#include "macromenu.h"

#include <win/user.h>

#include <cstring>

#include "command.h"
#include "interactcmds.h"
#include "menus.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgNoMemory = 9218, kMsgBadPosition = 9324, kMsgNoMenuText = 9460;
constexpr uint16_t kIdsPerBlock = 32;
constexpr int kBarMost = 9, kItemsMost = 31;
constexpr int kTextBytes = 128, kHelpBytes = 80;
constexpr int kColumns = 256;
// The standard menu's last two entries (Window, Help) stay last; a
// maximised child adds its system menu and its restore button.
constexpr int kStandardTail = 2, kChildEntries = 2;
constexpr uint16_t kKindBar = '*', kKindPopup = ')';
constexpr uint16_t kItemAction = kDescActionAddress;

// One block of command ids: {first id, next free id, link}.
struct IdBlock {
  uint16_t first;
  uint16_t next;
  IdBlock* link;
};

struct State {
  IdBlock* blocks = nullptr;
  MenuRec* customBar = nullptr;
  HMENU replaced = 0;       // the menu the first custom bar took the place of
  bool customInPlace = false;
};
State g_state;

WindowContext* Context() { return ContextCurrentInEffect(); }


bool ChildMaximized() {
  const HWND client = FrameRec()->mdiClient;
  return client != 0 && HIWORD(static_cast<uint32_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))) == 1;
}

int CountAlong(CellAddr first, int most) {
  const int room = kColumns - static_cast<int>(CellAddrColumn(first));
  if (most > room) most = room;
  int n = 0;
  while (n < most && !MacroCellIsBlankish(CellAddrOffset(first, n, 0))) ++n;
  return n;
}

// An entry's text without the codes that follow it; grayed when it ended
// in "(".
void TextTrim(char* text, bool* grayed) {
  size_t n = std::strlen(text);
  for (;;) {
    if (n > 1 && text[n - 1] == '(') {
      text[--n] = 0;
      *grayed = true;
    } else if (n > 2 && (text[n - 2] == '<' || text[n - 2] == '/')) {
      n -= 2;
      text[n] = 0;
    } else {
      break;
    }
  }
}

// Rows 0 to 2 of an entry: text, help text and state flags.
int EntryRead(CellAddr cell, char* text, char* help, uint16_t* flags, bool item) {
  *flags = 0;
  if (!MacroCellGetText(cell, kTextBytes, text)) return kMsgNoMenuText;
  bool grayed = false;
  if (std::strcmp(text, "-") == 0) *flags |= kDescSeparator;
  else TextTrim(text, &grayed);
  if (!MacroCellGetText(CellAddrOffset(cell, 0, 1), kHelpBytes, help)) help[0] = 0;
  const CellAddr state = CellAddrOffset(cell, 0, 2);
  if (MacroCellIsNa(state)) grayed = true;
  int32_t check = 0;
  if (item && MacroCellGetLong(state, &check) && check == 1) *flags |= kDescChecked;
  if (grayed) *flags |= kDescGrayed;
  return 0;
}

int16_t Insert(MenuRec* into, int position, const char* text, MenuItemDesc* desc) {
  MenuRec* record = into;
  return MenuItemInsert(Context(), &record, MenuByPosition(static_cast<uint16_t>(position)), text, desc);
}

// Every item of `bar`'s entries and then the entries, from the last on.
bool BarEntriesRemove(MenuRec* bar, bool skipChildEntries) {
  const HMENU menu = MenuRecHandle(bar);
  int last = GetMenuItemCount(menu) - 1;
  if (skipChildEntries) last -= kChildEntries;
  for (int e = last; e >= 0; --e) {
    MenuRec* popup = nullptr;
    MenuSubmenuGet(bar, MenuByPosition(static_cast<uint16_t>(e)), &popup);
    if (popup != nullptr)
      for (int i = GetMenuItemCount(popup->menu) - 1; i >= 0; --i)
        if (MenuItemDelete(popup, MenuByPosition(static_cast<uint16_t>(i))) != 0) return false;
    if (MenuItemDelete(bar, MenuByPosition(static_cast<uint16_t>(e))) != 0) return false;
  }
  return true;
}

void RecordFree(MenuRec* record) {
  if (record == nullptr) return;
  FarRefForget(record);
  DlgBlockFree(record);
}

// The pop-up the positions name in the current menu, or in the custom bar
// when the context has no menu of its own in place.
MenuRec* PopupAt(int menuPosition) {
  MenuRec* parent = ContextMenuGet(ContextCurrent());
  if (parent == nullptr) parent = g_state.customBar;
  if (parent == nullptr || menuPosition < 1) return nullptr;
  if (menuPosition - 1 >= GetMenuItemCount(parent->menu)) return nullptr;
  MenuRec* popup = nullptr;
  MenuSubmenuGet(parent, MenuByPosition(static_cast<uint16_t>(menuPosition - 1)), &popup);
  return popup;
}

}  // namespace

// ---- Command ids.

bool MacroMenuIdOwned(uint16_t id) {
  for (const IdBlock* b = g_state.blocks; b != nullptr; b = b->link)
    if (id >= b->first && id < b->first + kIdsPerBlock) return true;
  return false;
}

uint16_t MacroMenuIdTake() {
  IdBlock** tail = &g_state.blocks;
  for (IdBlock* b = g_state.blocks; b != nullptr; b = b->link) {
    if (b->next < b->first + kIdsPerBlock) return b->next++;
    tail = &b->link;
  }
  WindowContext* context = Context();
  const uint16_t first = CommandIdRangeAlloc(context, kIdsPerBlock);
  if (first == 0) return 0;
  auto* block = static_cast<IdBlock*>(DlgBlockAlloc(sizeof(IdBlock)));
  if (block == nullptr) {
    CommandIdRangeFree(context, first, kIdsPerBlock);
    return 0;
  }
  block->first = first;
  block->next = static_cast<uint16_t>(first + 1);
  block->link = nullptr;
  *tail = block;
  return first;
}

// ---- Building.

int MacroMenuPosition(int requested, int count) {
  int end = g_state.customInPlace ? count : count - kStandardTail;
  int beyond = count;
  if (ChildMaximized()) {
    end -= kChildEntries;
    beyond = count - 2 * kChildEntries;
  }
  int at = requested == -1 || requested >= beyond ? end : requested;
  return at < 0 ? 0 : at;
}

int MacroMenuItem(CellAddr cell, int position, MenuRec* popup) {
  char text[kTextBytes], help[kHelpBytes];
  uint16_t flags = 0;
  if (const int r = EntryRead(cell, text, help, &flags, true)) return r;
  const uint16_t id = MacroMenuIdTake();
  if (id == 0) return kMsgNoMemory;
  MenuItemDesc desc{};
  if (MenuItemDescMake(Context(), &desc, id, static_cast<uint16_t>(flags | kItemAction), 0, help, nullptr,
                       CellAddrOffset(cell, 0, 4)) != 0)
    return kMsgNoMemory;
  const int16_t r = Insert(popup, position, text, &desc);
  // A separator takes no command entry: its description stays ours.
  if (r != 0 || (flags & kDescSeparator)) MenuItemDescFree(Context(), &desc);
  return r;
}

int MacroMenuPopup(CellAddr header, uint16_t id, int position, MenuRec* parent) {
  char text[kTextBytes], help[kHelpBytes];
  uint16_t flags = 0;
  if (const int r = EntryRead(header, text, help, &flags, false)) return r;
  flags &= static_cast<uint16_t>(~kDescSeparator);
  CellAddr items = kNoAddress;
  if (!MacroCellGetRef(CellAddrOffset(header, 0, 3), &items)) return kMsgNoMenuText;
  const int count = CountAlong(items, kItemsMost);
  if (count == 0) return kMsgNoMenuText;
  MenuRec* popup = nullptr;
  if (MenuCreate(kKindPopup, id, 0, &popup) != 0) return kMsgNoMemory;
  for (int i = 0; i < count; ++i)
    if (const int r = MacroMenuItem(CellAddrOffset(items, i, 0), i, popup)) {
      // The items made so far go with the pop-up.
      for (int k = GetMenuItemCount(popup->menu) - 1; k >= 0; --k)
        MenuItemDelete(popup, MenuByPosition(static_cast<uint16_t>(k)));
      MenuDestroy(popup);
      RecordFree(popup);
      return r;
    }
  MenuItemDesc desc{};
  if (MenuItemDescMake(Context(), &desc, id, static_cast<uint16_t>(kDescPopup | flags), 0, help, nullptr,
                       FarRefOf(popup)) != 0) {
    MenuDestroy(popup);
    RecordFree(popup);
    return kMsgNoMemory;
  }
  if (const int16_t r = Insert(parent, position, text, &desc)) {
    // The description owns the pop-up's record now.
    MenuDestroy(popup);
    MenuItemDescFree(Context(), &desc);
    return r;
  }
  FrameMenuBarDraw();
  return 0;
}

// ---- The operations.

int MacroMenuBarSet(CellAddr range) {
  const int count = CountAlong(range, kBarMost);
  if (count == 0) return kMsgNoMenuText;
  ZCO_TOOLINST* instance = ContextCurrent();
  WindowContext* context = Context();
  if (instance == nullptr || context == nullptr) return kMsgNoMemory;
  const uint16_t barId = MacroMenuIdTake();
  MenuRec* bar = nullptr;
  if (barId == 0 || MenuCreate(kKindBar, barId, 0, &bar) != 0) return kMsgNoMemory;
  // The bar's pop-ups find their owner through it.
  bar->owner = FarRefOf(context);
  for (int i = 0; i < count; ++i) {
    const uint16_t id = MacroMenuIdTake();
    const int r = id != 0 ? MacroMenuPopup(CellAddrOffset(range, i, 0), id, i, bar) : kMsgNoMemory;
    if (r != 0) {
      BarEntriesRemove(bar, false);
      MenuDestroy(bar);
      RecordFree(bar);
      return r;
    }
  }
  const HMENU before = context->menu;
  MenuRec* previous = g_state.customInPlace ? g_state.customBar : nullptr;
  if (g_state.customInPlace) MacroMenuRemoveAll(0);
  else g_state.customInPlace = true;
  ContextMenuSet(instance, bar);
  FrameMenuBarDraw();
  if (previous != nullptr) {
    // The earlier custom bar, emptied, is not the frame's any more.
    MenuDestroy(previous);
    RecordFree(previous);
  } else if (before != 0) {
    g_state.replaced = before;
  }
  g_state.customBar = bar;
  return 0;
}

int MacroMenuPopupAdd(CellAddr range, int position) {
  if (const int r = MacroMenuRestore()) return r;
  MenuRec* menu = ContextMenuGet(ContextCurrent());
  if (menu == nullptr) return kMsgNoMemory;
  const uint16_t id = MacroMenuIdTake();
  if (id == 0) return kMsgNoMemory;
  const int at = MacroMenuPosition(position > 0 ? position - 1 : -1, GetMenuItemCount(menu->menu));
  return MacroMenuPopup(range, id, at, menu);
}

int MacroMenuItemAdd(CellAddr range, int menuPosition, int itemPosition) {
  if (itemPosition < 1) return kMsgBadPosition;
  MenuRec* popup = PopupAt(menuPosition);
  if (popup == nullptr) return kMsgBadPosition;
  return MacroMenuItem(range, itemPosition - 1, popup);
}

int MacroMenuItemDelete(int menuPosition, int itemPosition) {
  MenuRec* popup = PopupAt(menuPosition);
  if (popup == nullptr || itemPosition < 1 || itemPosition - 1 >= GetMenuItemCount(popup->menu))
    return kMsgBadPosition;
  if (MenuItemDelete(popup, MenuByPosition(static_cast<uint16_t>(itemPosition - 1))) != 0) return kMsgBadPosition;
  FrameMenuBarDraw();
  return 0;
}

int MacroMenuItemState(int menuPosition, int itemPosition, int enable) {
  MenuRec* popup = PopupAt(menuPosition);
  if (popup == nullptr || itemPosition < 1 || itemPosition - 1 >= GetMenuItemCount(popup->menu))
    return kMsgBadPosition;
  const uint16_t position = static_cast<uint16_t>(itemPosition - 1);
  if (GetSubMenu(popup->menu, position) != 0) return kMsgBadPosition;
  if (!MacroMenuIdOwned(static_cast<uint16_t>(GetMenuItemID(popup->menu, position)))) return kMsgBadPosition;
  if (MenuItemEnableCheck(popup, MenuByPosition(position), enable ? 0 : kDescGrayed) != 0) return kMsgBadPosition;
  return 0;
}

int MacroMenuRemoveAll(int returnIds) {
  int answer = 1;
  if (g_state.customBar != nullptr && !BarEntriesRemove(g_state.customBar, ChildMaximized())) answer = 0;
  g_state.customBar = nullptr;
  if (returnIds) {
    WindowContext* context = Context();
    for (IdBlock* b = g_state.blocks; b != nullptr;) {
      IdBlock* next = b->link;
      CommandIdRangeFree(context, b->first, kIdsPerBlock);
      DlgBlockFree(b);
      b = next;
    }
    g_state.blocks = nullptr;
  }
  return answer;
}

int MacroMenuRestore() {
  MenuRec* bar = g_state.customBar;
  // The recent files leave with the menu they are in and come back with
  // the fresh one.
  RecentFilesMenuRemove(0);
  MacroMenuRemoveAll(1);
  g_state.customInPlace = false;
  ZCO_TOOLINST* instance = ContextCurrent();
  const int16_t r = MenuBarReset(instance);
  // Reloading destroyed the bar the frame showed; its record is left.
  RecordFree(bar);
  if (r != 0) return kMsgNoMemory;
  RecentFilesMenuBuild();
  FrameMenuBarDraw();
  if (g_state.replaced != 0) {
    if (IsMenu(g_state.replaced)) DestroyMenu(g_state.replaced);
    g_state.replaced = 0;
  }
  return 0;
}

MenuRec* MacroMenuCustomBar() { return g_state.customBar; }

void MacroMenuReset() {
  for (IdBlock* b = g_state.blocks; b != nullptr;) {
    IdBlock* next = b->link;
    DlgBlockFree(b);
    b = next;
  }
  g_state = State{};
}
