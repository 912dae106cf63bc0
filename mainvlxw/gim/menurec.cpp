// Menu records and the menu services of the add-in interface: records are
// found by id or by menu handle, items are addressed by position or by
// command id, and every item the services insert carries a command entry in
// its context's menu definition, kept in ascending order of command id.
#include <win/user.h>

#include <cstring>

#include "error.h"
#include "menus.h"
#include "menus_internal.h"
#include "structedit.h"
#include "wincontext.h"

namespace {

constexpr size_t kServiceTextMax = 255;

// A dialog-heap copy of a caller's text (at most 255 characters).
FarRef TextCopyRef(const char* text) {
  size_t n = std::strlen(text);
  if (n > kServiceTextMax) n = kServiceTextMax;
  char* copy = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n + 1)));
  if (copy == nullptr) return 0;
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return FarRefOf(copy);
}

// Frees the text a reference names; answers the cleared reference (the
// fields that hold them are packed: no reference to them is taken).
FarRef TextFreeRef(FarRef ref) {
  if (void* p = FarRefNear(ref)) {
    FarRefForget(p);
    DlgBlockFree(p);
  }
  return 0;
}

MenuCommandEntry* Entry(DlgListNode* n) { return reinterpret_cast<MenuCommandEntry*>(n); }

MenuRec* PopupRecord(const MenuItemDesc& d) {
  return (d.flags & kDescPopup) ? static_cast<MenuRec*>(FarRefNear(d.data)) : nullptr;
}

int16_t Fail(int16_t code) {
  SetError(code);
  return code;
}

// The menu definition's descriptors that lie inside its block.
uint32_t DescriptorCount(uint8_t* definition) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(definition, &size);
  if (base == nullptr) return 0;
  const uint32_t at = static_cast<uint32_t>(definition - base);
  const uint32_t n = TableWord(definition, kMenuDescCountAt);
  if (at + kMenuDescAt > size) return 0;
  const uint32_t room = (size - at - kMenuDescAt) / sizeof(MenuRec);
  return n < room ? n : room;
}

MenuRec* Descriptor(uint8_t* definition, uint32_t i) {
  return reinterpret_cast<MenuRec*>(definition + kMenuDescAt + sizeof(MenuRec) * i);
}

void EntryLinkSorted(DlgList* list, MenuCommandEntry* e) {
  for (DlgListNode* n = list->first; n != nullptr; n = n->next)
    if (Entry(n)->desc.id >= e->desc.id) {
      ListIterSet(list, n);
      ListInsertBefore(list, &e->links);
      return;
    }
  ListIterLast(list);
  ListInsertAfter(list, &e->links);
}

MenuCommandEntry* EntryMake(WindowContext* context, const MenuItemDesc* desc) {
  DlgList* list = context != nullptr ? MenuDefinitionEntries(context->menuDefinition) : nullptr;
  if (list == nullptr) return nullptr;
  auto* e = static_cast<MenuCommandEntry*>(DlgBlockAlloc(sizeof(MenuCommandEntry)));
  if (e == nullptr) return nullptr;
  std::memcpy(&e->desc, desc, sizeof(MenuItemDesc));
  EntryLinkSorted(list, e);
  return e;
}

void EntryUnlinkFree(WindowContext* context, MenuCommandEntry* e, bool freeDesc) {
  if (e == nullptr) return;
  if (DlgList* list = context != nullptr ? MenuDefinitionEntries(context->menuDefinition) : nullptr)
    ListRemove(&e->links, list);
  if (freeDesc) MenuItemDescFree(nullptr, &e->desc);
  DlgBlockFree(e);
}

int PositionOfId(HMENU menu, uint16_t id) {
  const int n = GetMenuItemCount(menu);
  for (int p = 0; p < n; ++p)
    if (static_cast<uint16_t>(GetMenuItemID(menu, p)) == id) return p;
  return -1;
}

UINT StateFlags(uint16_t flags) {
  UINT f = 0;
  if (flags & kDescDisabled) f |= MF_DISABLED;
  else if (flags & kDescGrayed) f |= MF_GRAYED;
  if (flags & kDescChecked) f |= MF_CHECKED;
  return f;
}

// Inserts the described item at `position` (-1: at the end).
int16_t ItemInsertAt(WindowContext* context, MenuRec* record, int position, const char* text, const MenuItemDesc* desc,
                     UINT state) {
  const HMENU menu = record->menu;
  if (desc->flags & kDescSeparator) {
    const BOOL ok = position < 0 ? AppendMenu(menu, MF_SEPARATOR, 0, nullptr)
                                 : InsertMenu(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    return ok ? 0 : kMenuRefused;
  }
  MenuCommandEntry* e = EntryMake(context, desc);
  if (e == nullptr) return -1;
  UINT flags = MF_STRING | state;
  UINT id = desc->id;
  if (desc->flags & kDescPopup) {
    MenuRec* popup = PopupRecord(*desc);
    if (popup == nullptr) {
      EntryUnlinkFree(context, e, false);
      return kMenuRefused;
    }
    popup->owner = FarRefOf(context);
    flags |= MF_POPUP;
    id = popup->menu;
  }
  // An add-in's text is shown as it is: never a format.
  const BOOL ok = position < 0 ? AppendMenu(menu, flags, id, text)
                               : InsertMenu(menu, static_cast<UINT>(position), flags | MF_BYPOSITION, id, text);
  if (!ok) {
    EntryUnlinkFree(context, e, false);
    return kMenuRefused;
  }
  return 0;
}

bool ValidRecord(const MenuRec* record) { return record != nullptr && record->menu != 0 && IsMenu(record->menu); }

}  // namespace

WindowContext* MenuRecOwner(const MenuRec* record) {
  return record != nullptr ? static_cast<WindowContext*>(FarRefNear(record->owner)) : nullptr;
}
HMENU MenuRecHandle(const MenuRec* record) { return record != nullptr ? record->menu : 0; }

MenuRec* MenuRecFind(WindowContext* context, uint16_t id) {
  if (context == nullptr || context->menuDefinition == nullptr) return nullptr;
  uint8_t* def = context->menuDefinition;
  const uint32_t n = DescriptorCount(def);
  for (uint32_t i = 0; i < n; ++i)
    if (Descriptor(def, i)->id == id) return Descriptor(def, i);
  if (DlgList* list = MenuDefinitionEntries(def))
    for (DlgListNode* p = list->first; p != nullptr; p = p->next)
      if (Entry(p)->desc.id == id) return PopupRecord(Entry(p)->desc);
  return nullptr;
}

uint16_t MenuIdOfPopup(WindowContext* context, HMENU menu) {
  if (context == nullptr || context->menuDefinition == nullptr || menu == 0) return 0;
  uint8_t* def = context->menuDefinition;
  const uint32_t n = DescriptorCount(def);
  for (uint32_t i = 0; i < n; ++i)
    if (Descriptor(def, i)->menu == menu) return Descriptor(def, i)->id;
  if (DlgList* list = MenuDefinitionEntries(def))
    for (DlgListNode* p = list->first; p != nullptr; p = p->next)
      if (MenuRec* r = PopupRecord(Entry(p)->desc); r != nullptr && r->menu == menu) return Entry(p)->desc.id;
  return 0;
}

int16_t MenuItemLocate(MenuRec* record, uint32_t designator, int* position) {
  if (record == nullptr) return kMenuRefused;
  const int count = GetMenuItemCount(record->menu);
  if (count < 0) return kMenuRefused;
  const uint16_t high = HIWORD(designator);
  if (LOWORD(designator) != 0) {
    int p = high < count ? high : count;
    if (record->menu == FrameRec()->currentMenu && ChildMaximised() && p < count) ++p;
    *position = p;
    return 0;
  }
  const HMENU sub = MenuRecHandle(MenuRecFind(MenuRecOwner(record), high));
  for (int p = 0; p < count; ++p) {
    const HMENU s = GetSubMenu(record->menu, p);
    if ((s == 0 && static_cast<uint16_t>(GetMenuItemID(record->menu, p)) == high) || (s != 0 && s == sub)) {
      *position = p;
      return 0;
    }
  }
  return kMenuRefused;
}

MenuCommandEntry* MenuCommandEntryFind(WindowContext* context, MenuRec* record, uint16_t positionOrId, int byPosition) {
  DlgList* list = context != nullptr ? MenuDefinitionEntries(context->menuDefinition) : nullptr;
  if (list == nullptr || record == nullptr) return nullptr;
  uint16_t id = positionOrId;
  HMENU sub = 0;
  if (byPosition) {
    sub = GetSubMenu(record->menu, positionOrId);
    id = static_cast<uint16_t>(GetMenuItemID(record->menu, positionOrId));
  }
  for (DlgListNode* p = list->first; p != nullptr; p = p->next) {
    const MenuItemDesc& d = Entry(p)->desc;
    if (d.flags & kDescPopup) {
      if (sub != 0 && MenuRecHandle(PopupRecord(d)) == sub) return Entry(p);
    } else if (sub == 0 && d.id == id) {
      return Entry(p);
    }
  }
  return nullptr;
}

void MenuPopupPrepare(MenuRec* record) {
  if (record == nullptr || record->menu == 0 || record->menu == FrameRec()->currentMenu) return;
  if (GetMenuItemCount(record->menu) < 0) return;
  WindowContext* owner = MenuRecOwner(record);
  if (owner == nullptr) return;
  const HMENU m = record->menu;
  switch (record->id) {
    case kPopupFile: MenuStateRefresh(owner, m); FileMenuPrepare(m); break;
    case kPopupEdit: MenuStateRefresh(owner, m); EditMenuPrepare(m, 0); break;
    case kPopupView: MenuStateRefresh(owner, m); ZoomItemTextSet(m); break;
    case kPopupDrawing: MenuStateRefresh(owner, m); DrawingMenuPrepare(m); break;
    case 504: case 505: case 506: case 507: case kPopupLast: MenuStateRefresh(owner, m); break;
    case kPopupEmbedded: MenuStateRefresh(owner, m); EmbeddedItemTextSet(m); break;
    default: break;
  }
}

// ---------------------------------------------------------------- descriptions

int16_t MenuItemDescMake(WindowContext*, MenuItemDesc* desc, uint16_t id, uint16_t flags, uint32_t, const char* first,
                         const char* second, uint32_t data) {
  return MenuItemDescMakeWith(desc, id, flags, first, second, data, nullptr);
}

int16_t MenuItemDescMakeWith(MenuItemDesc* desc, uint16_t id, uint16_t flags, const char* first, const char* second,
                             uint32_t data, const char* actionText) {
  if (desc == nullptr) return Fail(kMenuRefused);
  desc->flags = flags;
  desc->id = id;
  desc->prompt = desc->second = 0;
  desc->data = data;
  auto undo = [desc](int16_t code) {
    desc->prompt = TextFreeRef(desc->prompt);
    desc->second = TextFreeRef(desc->second);
    desc->flags = static_cast<uint16_t>(desc->flags & ~kDescOwnTexts);
    return Fail(code);
  };
  if (first != nullptr) {
    if ((desc->prompt = TextCopyRef(first)) == 0) return undo(-1);
    desc->flags |= kDescOwnTexts;
  }
  if (second != nullptr) {
    if ((desc->second = TextCopyRef(second)) == 0) return undo(-1);
    desc->flags |= kDescOwnTexts;
  }
  if (flags & kDescActionKinds) {
    auto* block = static_cast<MenuActionBlock*>(DlgBlockAlloc(sizeof(MenuActionBlock)));
    if (block == nullptr) return undo(-1);
    block->flags = flags;
    block->data = data;
    if (flags & kDescActionText) {
      block->data = actionText != nullptr ? TextCopyRef(actionText) : 0;
      if (block->data == 0) {
        DlgBlockFree(block);
        return undo(-1);
      }
    }
    desc->data = FarRefOf(block);
    desc->flags = static_cast<uint16_t>((desc->flags & 0x00FF) | (desc->flags & (kDescPopup | kDescActionFreed | kDescOwnAction)) |
                                        kDescWithAction | kDescOwnAction);
  }
  return 0;
}

void MenuItemDescFree(WindowContext*, MenuItemDesc* desc) {
  if (desc == nullptr) return;
  if (desc->flags & kDescOwnTexts) {
    desc->prompt = TextFreeRef(desc->prompt);
    desc->second = TextFreeRef(desc->second);
  }
  if (desc->flags & kDescPopup) {
    if (void* p = FarRefNear(desc->data)) {
      FarRefForget(p);
      DlgBlockFree(p);
    }
    desc->data = 0;
  }
  if (desc->flags & kDescOwnAction) {
    if (auto* block = static_cast<MenuActionBlock*>(FarRefNear(desc->data))) {
      if (block->flags & kDescActionText) block->data = TextFreeRef(block->data);
      FarRefForget(block);
      DlgBlockFree(block);
    }
    desc->data = 0;
    desc->flags = static_cast<uint16_t>((desc->flags & ~kDescOwnAction) | kDescActionFreed);
  }
}

void MenuCommandEntryFree(DlgListNode* entry) {
  if (entry == nullptr) return;
  MenuItemDescFree(nullptr, &Entry(entry)->desc);
  DlgBlockFree(entry);
}

uint16_t MenuCommandEntryId(const DlgListNode* entry) {
  return entry != nullptr ? reinterpret_cast<const MenuCommandEntry*>(entry)->desc.id : 0;
}

// ---------------------------------------------------------------- services 637-653

uint16_t MenuItemCount(MenuRec* record) {
  const int n = record != nullptr ? GetMenuItemCount(record->menu) : -1;
  if (n < 0) {
    SetError(kMenuRefused);
    return 0;
  }
  return static_cast<uint16_t>(n);
}

int16_t MenuItemInsert(WindowContext* context, MenuRec** address, uint32_t designator, const char* text,
                       const MenuItemDesc* desc) {
  MenuRec* record = address != nullptr ? *address : nullptr;
  if (!ValidRecord(record) || desc == nullptr) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  if (position >= GetMenuItemCount(record->menu)) position = -1;
  const int16_t r = ItemInsertAt(context, record, position, text, desc, StateFlags(desc->flags));
  if (r != 0) return Fail(r);
  RemovedItemsShift(MenuItemAt(record->menu, position < 0 ? GetMenuItemCount(record->menu) - 1 : position), 0);
  return 0;
}

int16_t MenuItemAppend(WindowContext* context, MenuRec* record, const char* text, const MenuItemDesc* desc) {
  if (!ValidRecord(record) || desc == nullptr) return Fail(kMenuRefused);
  const int16_t r = ItemInsertAt(context, record, -1, text, desc, 0);
  return r != 0 ? Fail(r) : 0;
}

int16_t MenuItemDelete(MenuRec* record, uint32_t designator) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  WindowContext* owner = MenuRecOwner(record);
  MenuCommandEntry* e = MenuCommandEntryFind(owner, record, static_cast<uint16_t>(position), 1);
  if (!DeleteMenu(record->menu, static_cast<UINT>(position), MF_BYPOSITION)) return Fail(kMenuRefused);
  EntryUnlinkFree(owner, e, true);
  RemovedItemsShift(MenuItemAt(record->menu, position), 1);
  return 0;
}

int16_t MenuItemDeleteOwn(MenuRec* record, uint32_t designator) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  WindowContext* owner = MenuRecOwner(record);
  if (MenuCommandEntry* e = MenuCommandEntryFind(owner, record, static_cast<uint16_t>(position), 1)) {
    if (!DeleteMenu(record->menu, static_cast<UINT>(position), MF_BYPOSITION)) return Fail(kMenuRefused);
    EntryUnlinkFree(owner, e, true);
  }
  RemovedItemsShift(MenuItemAt(record->menu, position), 1);
  return 0;
}

int16_t MenuItemDeleteAt(MenuRec* record, uint16_t positionOrId, int byPosition) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  int position = positionOrId;
  if (!byPosition) {
    position = PositionOfId(record->menu, positionOrId);
    if (position < 0) position = GetMenuItemCount(record->menu);
  }
  WindowContext* owner = MenuRecOwner(record);
  MenuCommandEntry* e = MenuCommandEntryFind(owner, record, static_cast<uint16_t>(position), 1);
  if (!DeleteMenu(record->menu, static_cast<UINT>(position), MF_BYPOSITION)) return Fail(kMenuRefused);
  EntryUnlinkFree(owner, e, true);
  return 0;
}

int16_t MenuItemRemove(MenuRec* record, uint32_t designator) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  if (!RemoveMenu(record->menu, static_cast<UINT>(position), MF_BYPOSITION)) return Fail(kMenuRefused);
  RemovedItemsShift(MenuItemAt(record->menu, position), 1);
  return 0;
}

int16_t MenuItemTextGet(MenuRec* record, uint32_t designator, uint16_t size, char* buffer) {
  if (buffer == nullptr || size == 0) return Fail(kMenuRefused);
  buffer[0] = 0;
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  GetMenuString(record->menu, static_cast<UINT>(position), buffer, size, MF_BYPOSITION);
  return 0;
}

int16_t MenuItemTextSet(MenuRec* record, uint32_t designator, const char* text) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  const UINT at = static_cast<UINT>(position);
  const HMENU sub = GetSubMenu(record->menu, position);
  const UINT state = GetMenuState(record->menu, at, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  const UINT id = sub != 0 ? sub : GetMenuItemID(record->menu, position);
  // The add-in's text goes in as it is, '%' included.
  if (!ModifyMenu(record->menu, at, MF_BYPOSITION | MF_STRING | state | (sub != 0 ? MF_POPUP : 0), id, text))
    return Fail(kMenuRefused);
  return 0;
}

int16_t MenuSubmenuGet(MenuRec* record, uint32_t designator, MenuRec** out) {
  if (out != nullptr) *out = nullptr;
  if (!ValidRecord(record) || out == nullptr) return Fail(kMenuRefused);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  const HMENU sub = GetSubMenu(record->menu, position);
  WindowContext* owner = MenuRecOwner(record);
  if (sub != 0) *out = MenuRecFind(owner, MenuIdOfPopup(owner, sub));
  if (*out != nullptr && (*out)->menu != sub) *out = nullptr;
  return 0;
}

int16_t MenuItemIdGet(MenuRec* record, uint16_t position, uint16_t* id) {
  if (!ValidRecord(record) || id == nullptr) return Fail(kMenuRefused);
  if (const HMENU sub = GetSubMenu(record->menu, position)) *id = MenuIdOfPopup(MenuRecOwner(record), sub);
  else *id = static_cast<uint16_t>(GetMenuItemID(record->menu, position));
  return 0;
}

int16_t MenuItemEnableCheck(MenuRec* record, uint32_t designator, uint16_t flags) {
  if (!ValidRecord(record)) return Fail(kMenuRefused);
  MenuPopupPrepare(record);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  const UINT at = static_cast<UINT>(position);
  EnableMenuItem(record->menu, at,
                 MF_BYPOSITION | ((flags & kDescGrayed) ? MF_GRAYED : (flags & kDescDisabled) ? MF_DISABLED : MF_ENABLED));
  CheckMenuItem(record->menu, at, MF_BYPOSITION | ((flags & kDescChecked) ? MF_CHECKED : MF_UNCHECKED));
  if ((flags & kDescChecked) == 0) MenuBarItemExempt(MenuItemAt(record->menu, position), flags & 3);
  return 0;
}

int16_t MenuItemStateGet(MenuRec* record, uint32_t designator, uint16_t* state) {
  if (!ValidRecord(record) || state == nullptr) return Fail(kMenuRefused);
  int position = 0;
  if (const int16_t r = MenuItemLocate(record, designator, &position)) return Fail(r);
  const UINT s = GetMenuState(record->menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (s == 0xFFFF) return Fail(kMenuRefused);
  *state = static_cast<uint16_t>(s);
  return 0;
}

int16_t MenuCreate(uint16_t kind, uint16_t id, uint16_t, MenuRec** out) {
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || (kind != ')' && kind != '*')) return Fail(kMenuRefused);
  const HMENU menu = kind == ')' ? CreatePopupMenu() : CreateMenu();
  if (menu == 0) return Fail(kMenuRefused);
  auto* r = static_cast<MenuRec*>(DlgBlockAlloc(sizeof(MenuRec)));
  if (r == nullptr) {
    DestroyMenu(menu);
    return Fail(-1);
  }
  r->id = id;
  r->menu = menu;
  r->owner = 0;
  *out = r;
  return 0;
}

int16_t MenuDestroy(MenuRec* record) {
  if (record == nullptr) return Fail(kMenuRefused);
  if (record->menu != 0) DestroyMenu(record->menu);
  return 0;
}

int16_t FrameMenuBarDraw() {
  if (FrameRec()->frame != 0) DrawMenuBar(FrameRec()->frame);
  return 0;
}

MenuRec* ContextMenuGet(ZCO_TOOLINST* instance) {
  WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
  if (c == nullptr || c->menu == 0) return nullptr;
  const uint16_t id = MenuIdOfPopup(c, c->menu);
  return id != 0 ? MenuRecFind(c, id) : nullptr;
}

int16_t ContextMenuSet(ZCO_TOOLINST* instance, MenuRec* record) {
  WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
  if (c == nullptr || !ValidRecord(record)) return Fail(kMenuRefused);
  FrameRecord* f = FrameRec();
  const HMENU windows = MenuRecHandle(MenuRecFind(c, c->windowListPopupId));
  if (f->mdiClient != 0) SendMessage(f->mdiClient, WM_MDISETMENU, 0, MAKELPARAM(record->menu, windows));
  f->currentMenu = record->menu;
  c->menu = record->menu;
  const int n = GetMenuItemCount(record->menu);
  for (int p = 0; p < n; ++p)
    if (GetMenuState(record->menu, static_cast<UINT>(p), MF_BYPOSITION) & MF_GRAYED)
      MenuBarItemExempt(MenuItemAt(record->menu, p), 1);
  if (instance->own != nullptr && instance->own == f->main[kMainWorksheet])
    for (WindowContext* m : f->main)
      if (m != nullptr) m->menu = record->menu;
  if (record->owner == 0) record->owner = FarRefOf(c);
  return 0;
}

int16_t MenuBarReset(ZCO_TOOLINST* instance) {
  FrameRecord* f = FrameRec();
  uint8_t* base = DefinitionAppSub(kAppSubMenu);
  const uint16_t id = base != nullptr ? TableWord(base, 14) : 0;
  const HMENU menu = id != 0 ? LoadMenu(ResourceModule(), MAKEINTRESOURCE(id)) : 0;
  if (menu == 0) return -1;
  MenuDescriptorsBind(base, menu, 0);
  if (f->baseMenuState != nullptr) MenuDescriptorsBind(f->baseMenuState, menu, 0);
  WindowContext* own = instance != nullptr ? instance->own : nullptr;
  WindowContext* current = f->mainIndex >= 0 ? f->main[f->mainIndex] : nullptr;
  const HMENU windows = MenuRecHandle(MenuRecFind(current, own != nullptr ? own->windowListPopupId : 0));
  HMENU old = f->currentMenu;
  if (f->mdiClient != 0)
    old = static_cast<HMENU>(SendMessage(f->mdiClient, WM_MDISETMENU, 0, MAKELPARAM(menu, windows)));
  else if (f->frame != 0)
    SetMenu(f->frame, menu);
  f->currentMenu = menu;
  const HMENU previousBase = f->baseMenu;
  f->baseMenu = menu;
  for (WindowContext* m : f->main) {
    if (m == nullptr) continue;
    if (m->menuStateTable != nullptr) MenuStateHandlesCopy(m->menuStateTable, f->baseMenuState);
    if (m->menu == previousBase || m->menuDefinition == base) m->menu = menu;
  }
  MenuStateReset(1);
  if (old != 0 && old != menu && IsMenu(old)) DestroyMenu(old);
  if (current != nullptr) {
    MenuStateRefresh(current, menu);
    MenuTemplateTextsCapture(current, menu);
  }
  if (instance != nullptr && own != nullptr && own->procedure != nullptr) own->procedure(instance, 35, 0, 0);
  return 0;
}

void MenuActionsAddrAdjust() {
  WindowContext* c = FrameRec()->active != nullptr ? FrameRec()->active->inEffect : nullptr;
  DlgList* list = c != nullptr ? MenuDefinitionEntries(c->menuDefinition) : nullptr;
  if (list == nullptr) return;
  for (DlgListNode* p = list->first; p != nullptr; p = p->next) {
    const MenuItemDesc& d = Entry(p)->desc;
    if (!(d.flags & kDescOwnAction)) continue;
    auto* block = static_cast<MenuActionBlock*>(FarRefNear(d.data));
    if (block == nullptr || !(block->flags & kDescActionAddress)) continue;
    CellAddr a = block->data;
    AddrAdjustStructEdit(&a);
    block->data = a;
  }
}
