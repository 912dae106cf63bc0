// Window contexts, their instances and handlers, the frame's record with
// its activation list and the queue of deferred context operations.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <map>

#include "addinhost.h"
#include "command.h"
#include "shell.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"
#include "statusbar.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMenuFrame = 406;
constexpr uint16_t kTextLimit = 512;   // longest context text taken from a definition
constexpr uint16_t kKeywordAddinRun = 3820, kKeywordAddinRepeat = 3819;
constexpr uint16_t kPanelInit = 2058;

FrameRecord g_frame;
// Index of the next operation to run; entries before it have been taken. It is above 0 while an
// operation runs, which is how ContextOpQueueRun tells a nested call from an outer one.
uint16_t g_queueRead = 0;
int g_queueDepth = 0;

// Kept by the address of the menu definition, so an entry has to be erased before its block is
// released: a later block at the same address would inherit the lists.
struct MenuLists {
  DlgList ranges;
  DlgList entries;
};
// Never destroyed: the lists hold blocks of the dialog heap, which only the
// interface's shutdown frees; a table taken down at exit would drop them.
std::map<const uint8_t*, MenuLists>& Menus() {
  static auto* m = new std::map<const uint8_t*, MenuLists>;
  return *m;
}

template <typename T>
T* Alloc() {
  return static_cast<T*>(DlgBlockAlloc(sizeof(T)));
}

// An instance is on two lists at once. Its activation links lie inside the record and need their
// offset taken off; its context links come first, so FromContextLinks can cast.
ZCO_TOOLINST* FromActivation(DlgListNode* n) {
  return n == nullptr ? nullptr
                      : reinterpret_cast<ZCO_TOOLINST*>(reinterpret_cast<uint8_t*>(n) -
                                                        offsetof(ZCO_TOOLINST, activationLinks));
}
ZCO_TOOLINST* FromContextLinks(DlgListNode* n) { return reinterpret_cast<ZCO_TOOLINST*>(n); }
WindowContext* FromLinks(DlgListNode* n) { return reinterpret_cast<WindowContext*>(n); }

// Gives 0 when the block is absent, and 0 in a definition also means no id, so ContextCreate tests
// for 0 before it compares.
uint16_t SubId(uint16_t which) {
  uint8_t* sub = DefinitionAppSub(which);
  return sub != nullptr ? reinterpret_cast<DefBlockHeader*>(sub)->resourceId : 0;
}

// The length of a text at `offset` of the block, -1 when it does not end
// inside the block (or is longer than kTextLimit).
int TextLength(const uint8_t* def, uint16_t offset) {
  if (offset == 0) return 0;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(def, &size);
  if (base == nullptr || offset >= size) return -1;
  for (uint32_t i = offset; i < size && i - offset <= kTextLimit; ++i)
    if (base[i] == 0) return static_cast<int>(i - offset);
  return -1;
}

// Does no checking: the offset must have passed TextLength first.
const char* TextAt(const uint8_t* def, uint16_t offset) {
  const uint8_t* base = DefinitionBlockOf(def, nullptr);
  return reinterpret_cast<const char*>(base + offset);
}

// The field offset counts from the definition, DefWord's from the block: a definition 200 bytes
// into its block has field 24 at 224.
uint16_t DefField(const uint8_t* def, uint16_t at) {
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(def, &size);
  return DefWord(base, size, static_cast<uint32_t>(def - base) + at);
}

void FreeList(DlgList* list) {
  for (DlgListNode* n = list->first; n != nullptr;) {
    DlgListNode* next = n->next;
    DlgBlockFree(n);
    n = next;
  }
  ListClear(list);
}

void FreeEntries(DlgList* list) {
  for (DlgListNode* n = list->first; n != nullptr;) {
    DlgListNode* next = n->next;
    MenuCommandEntryFree(n);
    n = next;
  }
  ListClear(list);
}

// A freed instance leaves no entry of the queue pointing at it.
void QueueForget(void* value, uint16_t fromIndex) {
  // Cancelled entries get kind 0, which the run loop skips, rather than being taken out: indexes
  // stay valid for a run under way. A switch carries a context and an add-in run a text, so those
  // kinds are not compared. A second kOpFree for the same instance is cancelled this way too.
  for (uint16_t i = fromIndex; i < g_frame.queueCount; ++i)
    if (g_frame.queue[i].value == value && (g_frame.queue[i].kind == kOpActivate || g_frame.queue[i].kind == kOpFree))
      g_frame.queue[i].kind = 0;
}

// The text of kOpAddinRun is a dialog-heap block handed over with the operation and freed here on
// both paths. The macro is recorded only when the command returned 0.
void AddinRunDeferred(void* value, uint16_t kind) {
  if (!ContextDialogActive()) {
    if (kind == kOpAddinRun) DlgBlockFree(value);
    return;
  }
  if (kind == kOpAddinRun) {
    const char* text = static_cast<const char*>(value);
    if (text != nullptr && AddinCommandTextRun(text) == 0) RecordMacro("{%m \"%s\"}", 0, kKeywordAddinRun, text);
    DlgBlockFree(value);
  } else if (AddinCommandRepeat() == 0) {
    RecordMacro("{%m}", 0, kKeywordAddinRepeat);
  }
}


int MainIndexOf(WindowContext* c) {
  if (c == nullptr) return kMainNone;
  switch (c->contextId) {
    case kContextWorksheet: return kMainWorksheet;
    case kContextChart: return kMainChart;
    case kContextDrawing: return kMainDrawing;
    case kContextDataQuery: return kMainDataQuery;
    case kContextTranscript: return kMainTranscript;
    default: return kMainNone;
  }
}

}  // namespace

FrameRecord* FrameRec() { return &g_frame; }
// The shell loads the resource module and keeps its handle; the contexts
// read it from there.
HINSTANCE ResourceModule() { return g_frameHandles.resources; }
void ResourceModuleSet(HINSTANCE module) { g_frameHandles.resources = module; }

// Asking creates empty lists for a definition not seen before. The pointer stays good while other
// definitions are added, since map nodes do not move, until the entry is erased.
DlgList* MenuDefinitionRanges(uint8_t* menuDefinition) {
  return menuDefinition != nullptr ? &Menus()[menuDefinition].ranges : nullptr;
}
DlgList* MenuDefinitionEntries(uint8_t* menuDefinition) {
  return menuDefinition != nullptr ? &Menus()[menuDefinition].entries : nullptr;
}
void MenuDefinitionListsFree(uint8_t* menuDefinition) {
  if (menuDefinition == nullptr) return;
  FreeList(MenuDefinitionRanges(menuDefinition));
  FreeEntries(MenuDefinitionEntries(menuDefinition));
}

static void CaptionMetricsRead() {
  g_frame.sizeBoxWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSIZE));
  g_frame.frameWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXFRAME));
  g_frame.frameHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYFRAME));
  g_frame.borderWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXBORDER));
  g_frame.borderHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYBORDER));
  g_frame.captionHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION));
  g_frame.restoreButtonWidth = g_frame.sizeBoxWidth;
  if (HBITMAP restore = LoadBitmap(0, MAKEINTRESOURCE(kRestoreBitmapId)); restore != 0) {
    BITMAP bm{};
    if (GetObject(restore, sizeof bm, &bm) != 0) g_frame.restoreButtonWidth = bm.bmWidth;
    DeleteObject(restore);
  }
}

// May be called again: the old queue is freed before the record is cleared. Capacity is set only
// once the new queue exists, so it stays 0 when -1 is returned.
int16_t FrameRecordInit(HWND frame, HWND mdiClient) {
  if (g_frame.queue != nullptr) DlgBlockFree(g_frame.queue);
  g_frame = FrameRecord{};
  g_frame.frame = frame;
  g_frame.mdiClient = mdiClient;
  g_frame.systemMenu = frame != 0 ? GetSystemMenu(frame, FALSE) : 0;
  g_frame.baseMenu = g_frame.currentMenu = frame != 0 ? GetMenu(frame) : 0;
  CaptionMetricsRead();
  g_frame.mainIndex = kMainNone;
  g_frame.definition = DefinitionAppSub(kAppSubContext) != nullptr
                           ? DefinitionBlockOf(DefinitionAppSub(kAppSubContext), nullptr)
                           : nullptr;
  g_frame.panelDefinition = DefinitionAppSub(kAppSubPanel);
  g_frame.baseMenuState = DefinitionAppSub(kAppSubMenuState);
  g_frame.panelRoot = g_frame.panelDefinition != nullptr
                          ? reinterpret_cast<DlgControl*>(DefinitionRealRoot(g_frame.panelDefinition))
                          : nullptr;
  g_frame.queue = static_cast<ContextOp*>(DlgBlockAlloc(kContextQueueStep * sizeof(ContextOp)));
  g_queueRead = 0;
  g_queueDepth = 0;
  if (g_frame.queue == nullptr) return -1;
  g_frame.queueCapacity = kContextQueueStep;
  return 0;
}

void FrameRecordEnd() {
  if (g_frame.queue != nullptr) DlgBlockFree(g_frame.queue);
  g_frame = FrameRecord{};
  g_frame.mainIndex = kMainNone;
}

// ---------------------------------------------------------------- contexts

WindowContext* ContextCreate(uint32_t definition, ContextProc procedure) {
  // The definition packs the module in the high word and the resource id in the low one:
  // 0x01230064 is id 100 of module 0x0123. The frame's own context definition is already held, so
  // isBase takes it without a fetch.
  const HINSTANCE module = static_cast<HINSTANCE>(definition >> 16);
  const uint16_t id = static_cast<uint16_t>(definition & 0xFFFF);
  const bool isBase = id != 0 && id == SubId(kAppSubContext) && module == g_frameHandles.resources;
  uint8_t* def = isBase ? DefinitionAppSub(kAppSubContext) : nullptr;
  if (def == nullptr && DefinitionBlockGet(module, id, &def, nullptr) != 0) return nullptr;

  const uint16_t textAt[3] = {DefField(def, 24), DefField(def, 26), DefField(def, 56)};
  int lengths[3];
  // Record and texts share one block, so the lengths are measured before anything is allocated.
  // Texts of 5 and 3 characters with no third need sizeof(WindowContext) + 6 + 4 bytes.
  size_t room = sizeof(WindowContext);
  for (int i = 0; i < 3; ++i) {
    lengths[i] = TextLength(def, textAt[i]);
    if (lengths[i] < 0) {
      if (!isBase) DefinitionBlockForget(def);
      SetError(kDefNoMemory);
      return nullptr;
    }
    if (textAt[i] != 0) room += static_cast<size_t>(lengths[i]) + 1;
  }
  WindowContext* c = static_cast<WindowContext*>(DlgBlockAlloc(static_cast<uint16_t>(room)));
  if (c == nullptr) {
    SetError(kDefNoMemory);
    return nullptr;
  }
  uint16_t* textField[3] = {&c->nameText, &c->secondText, &c->thirdText};
  size_t at = sizeof(WindowContext);
  for (int i = 0; i < 3; ++i) {
    if (textAt[i] == 0) continue;
    // Only the characters are copied; the byte after each text must already be 0, so this counts
    // on DlgBlockAlloc giving zeroed memory. The context keeps offsets from its own start, with 0
    // for a text it does not have.
    std::memcpy(reinterpret_cast<char*>(c) + at, TextAt(def, textAt[i]), static_cast<size_t>(lengths[i]));
    *textField[i] = static_cast<uint16_t>(at);
    at += static_cast<size_t>(lengths[i]) + 1;
  }
  c->module = module;
  c->commandTableId = DefField(def, 36);
  c->menuId = DefField(def, 30);
  c->accelId = DefField(def, 38);
  c->contextId = id;
  c->menuStateId = DefField(def, 40);
  c->windowListPopupId = DefField(def, 50);
  c->zeroWord = 0;
  c->word54 = DefField(def, 54);
  c->word52 = DefField(def, 52);

  // Undoes a half-built context. The use count lies in the menu definition, so the lists are
  // judged and erased before DefinitionBlocksRelease; the base menu is shared and stays. The
  // context is not yet in the frame's list and needs no unlinking. fail(0, 0) sets no error of its
  // own.
  auto fail = [&](int16_t code, uint16_t message) -> WindowContext* {
    if (c->menu != 0 && c->menu != g_frame.baseMenu) DestroyMenu(c->menu);
    if (c->nested.data != nullptr) DlgBlockFree(c->nested.data);
    if (c->menuDefinition != nullptr && c->menuDefinition != DefinitionAppSub(kAppSubMenu) &&
        reinterpret_cast<DefBlockHeader*>(c->menuDefinition)->useCount <= 1) {
      MenuDefinitionListsFree(c->menuDefinition);
      Menus().erase(c->menuDefinition);
    }
    DefinitionBlocksRelease(c);
    DlgBlockFree(c);
    if (message != 0) SetErrorMessage(message, nullptr);
    else if (code != 0) SetError(code);
    return nullptr;
  };

  uint8_t* baseMenu = DefinitionAppSub(kAppSubMenu);
  if (c->menuId != 0 && c->menuId != SubId(kAppSubMenu)) {
    c->menu = LoadMenu(module, MAKEINTRESOURCE(c->menuId));
    if (c->menu == 0) return fail(0, 9469);
    if (DefinitionBlockGet(module, c->menuId, &c->menuDefinition, c) != 0) return fail(0, 0);
    // A menu definition shared with a living context keeps the lists it has.
    if (reinterpret_cast<DefBlockHeader*>(c->menuDefinition)->useCount <= 1) {
      MenuDefinitionListsFree(c->menuDefinition);
      // Freeing the whole span into the empty list makes it one free range for CommandIdRangeAlloc
      // to cut from.
      CommandIdRangeFree(c, kFreeIdsFirst, kFreeIdsCount);
    }
    MenuDescriptorsBind(c->menuDefinition, c->menu);
    MenuDescriptorsOwnerSet(c->menuDefinition, c);
  } else {
    c->menuDefinition = baseMenu;
    c->menu = g_frame.baseMenu;
  }
  if (c->menuStateId != 0 && c->menuStateId != SubId(kAppSubMenuState)) {
    if (DefinitionBlockGet(module, c->menuStateId, &c->menuStateTable, c) != 0) return fail(0, 0);
    MenuStateHandlesCopy(c->menuStateTable, g_frame.baseMenuState);
  }
  const uint16_t panelId = DefField(def, 34);
  c->panelId = panelId;
  if (panelId != 0) {
    if (panelId == SubId(kAppSubPanel)) c->panelDefinition = DefinitionAppSub(kAppSubPanel);
    else if (DefinitionBlockGet(module, panelId, &c->panelDefinition, c) != 0) return fail(0, 0);
  }
  const uint16_t statusId = DefField(def, 32);
  if (statusId != 0) {
    if (statusId == SubId(kAppSubStatus)) c->statusItems = DefinitionAppSub(kAppSubStatus);
    const int16_t r = StatusBarDefinitionSelect(statusId, &c->statusItems, c);
    if (r != 0) return fail(r, 0);
  }
  c->procedure = procedure;
  ListClear(&c->instances);
  ListClear(&c->handlers);
  c->nested = ContextGrowArray{0, 4, 10, 0, nullptr};
  c->currentModule = module;
  uint8_t* own = isBase ? def : nullptr;
  // The first fetch named no owner; this one names the context, so that DefinitionBlocksRelease
  // finds the block under it.
  if (own == nullptr && DefinitionBlockGet(module, id, &own, c) != 0) return fail(0, 0);
  c->currentElement = reinterpret_cast<DlgControl*>(DefinitionRoot(own));
  c->panelShown = nullptr;
  c->secondFar = nullptr;
  // Linked last: searches by name or id meet only finished contexts.
  ListInsertAfter(&g_frame.contexts, &c->links);
  return c;
}

void ContextDestroy(WindowContext* c) {
  if (c == nullptr) return;
  // Older operations run first, then each instance is queued for freeing and the second run frees
  // them. Queueing instead of freeing in the loop keeps the links intact while they are walked.
  ContextOpQueueRun();
  for (DlgListNode* n = c->instances.first; n != nullptr; n = n->next) ContextOpPost(FromContextLinks(n), kOpFree);
  ContextOpQueueRun();
  if (c->flags & kContextOwnBlock) DlgBlockFree(c->ownBlock);
  c->flags &= static_cast<uint8_t>(~kContextOwnBlock);
  if (c->menuDefinition != DefinitionAppSub(kAppSubMenu)) {
    // The menu now on the frame is left alone, as its window still shows it.
    if (c->menu != 0 && c->menu != g_frame.currentMenu) DestroyMenu(c->menu);
    // The lists belong to the menu definition: they go with its last user.
    if (c->menuDefinition != nullptr && reinterpret_cast<DefBlockHeader*>(c->menuDefinition)->useCount <= 1) {
      MenuDefinitionListsFree(c->menuDefinition);
      Menus().erase(c->menuDefinition);
    }
  }
  FreeList(&c->handlers);
  if (c->nested.data != nullptr) DlgBlockFree(c->nested.data);
  c->nested.data = nullptr;
  if (c->panelDefinition == DefinitionAppSub(kAppSubPanel)) c->panelDefinition = nullptr;
  if (c->contextId != SubId(kAppSubContext)) DefinitionBlocksRelease(c);
  // Removal may move the list's cursor, which a caller might be stepping with; it is put back
  // unless it stood on the node that goes.
  DlgListNode* cursor = g_frame.contexts.cursor;
  ListRemove(&c->links, &g_frame.contexts);
  if (cursor != &c->links) g_frame.contexts.cursor = cursor;
  if (g_frame.defaultContext == c) g_frame.defaultContext = nullptr;
  for (WindowContext*& m : g_frame.main)
    if (m == c) m = nullptr;
  DlgBlockFree(c);
}

ContextProc ContextProcSwap(WindowContext* c, ContextProc procedure) {
  const ContextProc old = c->procedure;
  c->procedure = procedure;
  return old;
}

const char* ContextName(WindowContext* c) {
  return c != nullptr && c->nameText != 0 ? reinterpret_cast<const char*>(c) + c->nameText : "";
}

WindowContext* ContextFindByName(const char* name) {
  for (DlgListNode* n = g_frame.contexts.first; n != nullptr; n = n->next) {
    WindowContext* c = FromLinks(n);
    // Letter case is ignored; contexts without a name are passed over, so an empty name does not
    // find them.
    if (c->nameText != 0 && lstrcmpi(ContextName(c), name) == 0) return c;
  }
  return nullptr;
}

WindowContext* ContextById(uint16_t id) {
  for (DlgListNode* n = g_frame.contexts.first; n != nullptr; n = n->next)
    if (FromLinks(n)->contextId == id) return FromLinks(n);
  return nullptr;
}

// lastInstance is set by activation, so this gives null until a window of the context has been
// activated, and again after that instance is freed.
ZCO_TOOLINST* ContextOwnerWindow(WindowContext* c) { return c != nullptr ? c->lastInstance : nullptr; }

HWND ContextWindow(WindowContext* c) {
  return c != nullptr && c->lastInstance != nullptr ? c->lastInstance->window : 0;
}

// ---------------------------------------------------------------- instances

ZCO_TOOLINST* ContextInstanceCreate(WindowContext* c) {
  if (c == nullptr) return nullptr;   // no such context: the window goes without
  ZCO_TOOLINST* i = Alloc<ZCO_TOOLINST>();
  if (i == nullptr) {
    SetError(kDefNoMemory);
    return nullptr;
  }
  i->own = i->inEffect = c;
  // Read before the new instance is linked. The panel is initialized once for the context, when a
  // second instance joins it.
  const bool hadOne = c->instances.first != nullptr;
  ListIterLast(&c->instances);
  ListInsertAfter(&c->instances, &i->contextLinks);
  // Inserts after the cursor, which activation leaves on the last node, so a new window joins
  // behind the ones already used.
  ListInsertAfter(&g_frame.activation, &i->activationLinks);
  if (hadOne && c->panelDefinition != nullptr && (c->flags & kContextPanelReady) == 0) {
    DlgControl* root = reinterpret_cast<DlgControl*>(DefinitionRealRoot(c->panelDefinition));
    DlgSend(root, ContextWindow(c), kPanelInit, 0, 0, 0);
    c->flags |= kContextPanelReady;
  }
  return i;
}

LPARAM WindowContextBind(HWND window, ZCO_TOOLINST* instance) {
  // The window's extra bytes hold a far reference, not a pointer, so its class must reserve at
  // least four of them. The return value is the previous reference.
  const LONG previous = GetWindowLong(window, 0);
  SetWindowLong(window, 0, static_cast<LONG>(FarRefOf(instance)));
  if (instance != nullptr) instance->window = window;
  return static_cast<LPARAM>(static_cast<uint32_t>(previous));
}

ZCO_TOOLINST* WindowContextOf(HWND window) {
  return static_cast<ZCO_TOOLINST*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, 0))));
}

void ContextInstanceDestroy(ZCO_TOOLINST* instance) {
  // Only queues the freeing: the instance stays valid until the queue runs, so code still working
  // with it can finish.
  if (instance != nullptr) ContextCommandNotify(instance, kOpFree);
}

void ContextInstanceFree(ZCO_TOOLINST* i) {
  if (i == nullptr) return;
  if (g_frame.active == i) g_frame.active = nullptr;
  if (g_frame.lastWorksheet == i) {
    g_frame.lastWorksheet = nullptr;
    // The activation list runs from the most recently active instance on, so the first other one
    // of the same context is the worksheet used last.
    for (DlgListNode* n = g_frame.activation.first; n != nullptr; n = n->next) {
      ZCO_TOOLINST* o = FromActivation(n);
      if (o != i && o->own == i->own) {
        g_frame.lastWorksheet = o;
        break;
      }
    }
    ListIterLast(&g_frame.activation);
  }
  if (i->own != nullptr && i->own->lastInstance == i) i->own->lastInstance = nullptr;
  if (i->inEffect != nullptr && i->inEffect->lastInstance == i) i->inEffect->lastInstance = nullptr;
  ListRemove(&i->activationLinks, &g_frame.activation);
  if (i->own != nullptr) ListRemove(&i->contextLinks, &i->own->instances);
  // A queued activation of this instance would otherwise reach freed memory.
  QueueForget(i, g_queueRead);
  DlgBlockFree(i);
}

// Returns 0 when the activation is done or queued or there is nothing to activate, else the filter
// mode that forbids it. The direct path empties the queue first, so an older activation cannot
// come after this one and undo it.
int ContextInstanceActivate(ZCO_TOOLINST* instance) {
  if (instance == nullptr) return 0;
  const uint16_t mode = MessageFilterMode();
  if (mode & (2 | kFilterDefinition | kFilterMdiChild)) return mode;
  if (g_frame.active == nullptr || ContextDialogActive()) {
    if (g_frame.queueCount != 0) ContextOpQueueRun();
    ContextInstanceActivateNow(instance);
  } else {
    ContextCommandNotify(instance, kOpActivate);
  }
  return 0;
}

void ContextInstanceActivateNow(ZCO_TOOLINST* i) {
  if (i == nullptr || i->inEffect == nullptr || g_frame.active == i) return;
  WindowContext* c = i->inEffect;
  ZCO_TOOLINST* previous = g_frame.active;
  // Moving the instance to the front keeps the list in order of last use; the cursor then goes to
  // the end, where ContextInstanceCreate adds.
  ListRemove(&i->activationLinks, &g_frame.activation);
  ListIterFirst(&g_frame.activation);
  ListInsertBefore(&g_frame.activation, &i->activationLinks);
  ListIterLast(&g_frame.activation);
  g_frame.active = i;
  // The test for null matters: with no worksheet context yet, both sides could be null and match.
  if (i->own == g_frame.main[kMainWorksheet] && i->own != nullptr) g_frame.lastWorksheet = i;
  if (c->menu != g_frame.currentMenu) {
    MenuRec* rec = MenuRecFind(c, c->windowListPopupId);
    if (g_frame.mdiClient != 0)
      SendMessage(g_frame.mdiClient, WM_MDISETMENU, 0, MAKELPARAM(c->menu, MenuRecHandle(rec)));
    g_frame.currentMenu = c->menu;
    if (g_frame.frame != 0) DrawMenuBar(g_frame.frame);
  }
  if (!RecentFilesActive() && c->menuId == kMenuFrame) RecentFilesMenuBuild();
  c->lastInstance = i;
  if (c->procedure != nullptr) c->procedure(i, kCtxActivated, 0, 0);
  // From one worksheet to another neither branch applies. From a chart to a worksheet, or from any
  // window to a chart, the context is switched; only a worksheet with no predecessor takes the
  // icon branch.
  const bool worksheetBefore = previous != nullptr && previous->own != nullptr &&
                               previous->own->contextId == kContextWorksheet;
  const bool worksheetNow = i->own != nullptr && i->own->contextId == kContextWorksheet;
  if ((previous != nullptr && !worksheetBefore) || !worksheetNow)
    ContextSwitchNow(previous != nullptr ? previous->inEffect : nullptr, c);
  else if (previous == nullptr)
    // A first worksheet window has no switch to bring its icons: the icon
    // set comes now, as a switch would bring it.
    IconBarsShow(c->iconSet, i);
}

void ContextSwitch(int from, int to) {
  auto entry = [](int k) { return k >= 0 && k < kMainContexts ? g_frame.main[k] : nullptr; };
  WindowContext* f = entry(from);
  WindowContext* t = entry(to);
  if (ContextDialogActive()) {
    if (g_frame.queueCount != 0) {
      ContextOpQueueRun();
      // The queue may have held another switch, so the context being left is looked up again.
      f = entry(g_frame.mainIndex);
    }
    ContextSwitchNow(f, t);
  } else {
    ContextCommandNotify(t, kOpSwitch);
  }
}

void ContextSwitchNow(WindowContext* f, WindowContext* t) {
  ZCO_TOOLINST* a = g_frame.active;
  if (a == nullptr) return;
  // "No context" leaves the instance with its own.
  if (t == nullptr) t = a->own;
  // Set even when both contexts are the same, so the active instance has its context in force; the
  // early return skips only the menu, accelerator, icon and panel work.
  a->inEffect = t;
  if (t == f) return;
  if (t->menuId == kMenuFrame) {
    MenuStateRefresh(t, t->menu);
    if (g_frame.frame != 0) DrawMenuBar(g_frame.frame);
  }
  const HACCEL accel = t->accelId != 0 ? LoadAccelerators(t->module, MAKEINTRESOURCE(t->accelId)) : 0;
  *FrameAccelSlot() = accel;
  if (ModalSectionLevel() > 0) ModalSectionRestart();
  if (t->iconSet == 0) IconBarsHide(a);
  IconBarsShow(t->iconSet, a);
  // Contexts with the same panel id share the panel, so it is left in place; one without a panel
  // gets the application's.
  if (f == nullptr || f->panelId != t->panelId) {
    g_frame.panelDefinition = t->panelDefinition != nullptr ? t->panelDefinition : DefinitionAppSub(kAppSubPanel);
    g_frame.panelRoot = g_frame.panelDefinition != nullptr
                            ? reinterpret_cast<DlgControl*>(DefinitionRealRoot(g_frame.panelDefinition))
                            : nullptr;
  }
  g_frame.mainIndex = MainIndexOf(t);
  const bool panelOn = t->contextId == kContextWorksheet || t->contextId == kContextDataQuery ||
                       t->contextId == kContextTranscript;
  if (g_frame.panelRoot != nullptr && g_frame.panelRoot->window != 0)
    EnableWindow(g_frame.panelRoot->window, panelOn ? TRUE : FALSE);
  StatusBarContextUpdate(g_frame.mainIndex, g_frame.switches >= 1);
  ++g_frame.switches;
}

ZCO_TOOLINST* ContextCurrent() {
  // A queued activation counts as done: the newest one still waiting wins over the active
  // instance. The casts let an empty queue start at -1 and end at once.
  for (int k = static_cast<int>(g_frame.queueCount) - 1; k >= static_cast<int>(g_queueRead); --k)
    if (g_frame.queue[k].kind == kOpActivate) return static_cast<ZCO_TOOLINST*>(g_frame.queue[k].value);
  return g_frame.active;
}

WindowContext* ContextCurrentInEffect() {
  ZCO_TOOLINST* i = ContextCurrent();
  return i != nullptr ? i->inEffect : nullptr;
}

int ActiveIsWorksheet() {
  // Asks for the instance's own context, so a worksheet stays a worksheet while another context is
  // in effect for it.
  return g_frame.active != nullptr && g_frame.active->own != nullptr &&
                 g_frame.active->own->contextId == kContextWorksheet
             ? 1
             : 0;
}

// ---------------------------------------------------------------- handlers and calls

int16_t ContextHandlerAdd(WindowContext* c, ContextProc procedure, ContextHandlerEntry** out) {
  ContextHandlerEntry* e = Alloc<ContextHandlerEntry>();
  if (e == nullptr) {
    SetError(kDefNoMemory);
    if (out != nullptr) *out = nullptr;
    return -1;
  }
  // Handlers form a chain: each entry keeps the procedure that was in force before it, and the
  // list runs from oldest to newest, which ContextHandlerRemove needs.
  e->previous = c->procedure;
  e->context = c;
  c->procedure = procedure;
  ListIterLast(&c->handlers);
  ListInsertAfter(&c->handlers, &e->links);
  if (out != nullptr) *out = e;
  return 0;
}

void ContextHandlerRemove(ContextHandlerEntry* e) {
  if (e == nullptr) return;
  WindowContext* c = e->context;
  // With procedure P and handlers A then B, removing A hands P to B's entry; removing B puts A
  // back as the context's procedure. Handlers can so be removed in any order.
  DlgListNode* newer = e->links.next;
  if (newer != nullptr) reinterpret_cast<ContextHandlerEntry*>(newer)->previous = e->previous;
  else c->procedure = e->previous;
  ListRemove(&e->links, &c->handlers);
  DlgBlockFree(e);
}

int32_t InstanceProcCall(ZCO_TOOLINST* i, uint16_t message, uint32_t wParam, LPARAM lParam) {
  // The context in effect answers, not the instance's own, so a switch redirects messages at once.
  if (i == nullptr || i->inEffect == nullptr || i->inEffect->procedure == nullptr) return 0;
  return i->inEffect->procedure(i, message, wParam, lParam);
}

int32_t ObjectProcCall(WindowContext* c, ZCO_TOOLINST* i, uint16_t message, uint32_t wParam, LPARAM lParam) {
  return c != nullptr && c->procedure != nullptr ? c->procedure(i, message, wParam, lParam) : 0;
}

int32_t HandlerProcCall(ContextHandlerEntry* e, ZCO_TOOLINST* i, uint16_t message, uint32_t wParam,
                        LPARAM lParam) {
  // Calls what was in force below this handler. Going through InstanceProcCall instead would start
  // at the newest handler again and could recurse.
  return e != nullptr && e->previous != nullptr ? e->previous(i, message, wParam, lParam) : 0;
}

uint32_t InstanceDataGet(ZCO_TOOLINST* i) { return i->data; }
uint32_t ContextObjectSwap(ZCO_TOOLINST* i, uint32_t value) {
  const uint32_t old = i->data;
  i->data = value;
  return old;
}
uint32_t HandlerDataGet(ContextHandlerEntry* e) { return e->data; }
uint32_t HandlerDataSwap(ContextHandlerEntry* e, uint32_t value) {
  const uint32_t old = e->data;
  e->data = value;
  return old;
}

int32_t DefaultContextCall(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam) {
  return ObjectProcCall(g_frame.defaultContext, instance, message, wParam, lParam);
}

// ---------------------------------------------------------------- the queue

void ContextCommandNotify(void* value, uint16_t kind) {
  ContextOpPost(value, kind);
  UpdateTaskRequest();
}

void ContextOpPost(void* value, uint16_t kind) {
  if (g_frame.queueCount >= g_frame.queueCapacity) {
    const uint32_t grown = static_cast<uint32_t>(g_frame.queueCapacity) + kContextQueueStep;
    // Block sizes are 16 bits wide, so growth stops at 65531 bytes; without room, an idle queue is
    // run to empty it.
    void* bigger = grown * sizeof(ContextOp) <= 0xFFFF - 4
                       ? DlgBlockResize(g_frame.queue, static_cast<uint16_t>(grown * sizeof(ContextOp)))
                       : nullptr;
    if (bigger != nullptr) {
      g_frame.queue = static_cast<ContextOp*>(bigger);
      g_frame.queueCapacity = static_cast<uint16_t>(grown);
    } else {
      SetError(kDefNoMemory);
      ReportError();
      if (g_queueDepth == 0) ContextOpQueueRun();
      if (g_frame.queueCount >= g_frame.queueCapacity) return;   // running: the operation is dropped
    }
  }
  g_frame.queue[g_frame.queueCount++] = ContextOp{value, kind};
}

int ContextOpQueuePending() { return g_queueRead < g_frame.queueCount ? 1 : 0; }

void ContextOpQueueRun() {
  // Operations may call this again. With three queued and the first calling back, the nested run
  // starts at index 1, does the other two and leaves the indexes; the outer loop then finds
  // nothing and resets both to 0.
  const bool outermost = g_queueRead == 0;
  ++g_queueDepth;
  while (g_queueRead < g_frame.queueCount) {
    // Copied out and passed over before it runs: the operation may post others, which can move the
    // array, and these are still done in this run.
    const ContextOp op = g_frame.queue[g_queueRead++];
    switch (op.kind) {
      case kOpFree:
        ContextInstanceFree(static_cast<ZCO_TOOLINST*>(op.value));
        break;
      case kOpActivate:
        ContextInstanceActivateNow(static_cast<ZCO_TOOLINST*>(op.value));
        break;
      case kOpSwitch: {
        // The context being left is taken from mainIndex at this moment, after the switches queued
        // earlier.
        const int k = g_frame.mainIndex;
        ContextSwitchNow(k >= 0 && k < kMainContexts ? g_frame.main[k] : nullptr,
                         static_cast<WindowContext*>(op.value));
        break;
      }
      case kOpAddinRun:
      case kOpAddinRepeat:
        AddinRunDeferred(op.value, op.kind);
        break;
      default:
        break;
    }
  }
  --g_queueDepth;
  if (outermost) {
    g_queueRead = 0;
    g_frame.queueCount = 0;
  }
}

// ---------------------------------------------------------------- current definition

int16_t ContextDefinitionSelect(ZCO_TOOLINST* instance, HINSTANCE module, uint16_t id, int32_t offset,
                                WindowContext* owner) {
  if (instance == nullptr || instance->inEffect == nullptr) return 0;
  WindowContext* c = instance->inEffect;
  uint8_t* block = nullptr;
  // The nearest source comes first: the block that holds the current element, then the
  // application's own blocks, then a fetch for the owner.
  uint8_t* holder = c->currentElement != nullptr ? DefinitionBlockOf(c->currentElement, nullptr) : nullptr;
  if (holder != nullptr && reinterpret_cast<DefBlockHeader*>(holder)->resourceId == id) block = holder;
  if (block == nullptr) block = DefinitionAppSubFind(id);
  if (block == nullptr) {
    const int16_t r = DefinitionBlockGet(module, id, &block, owner);
    if (r != 0) return r;
  }
  // -1 asks for the root. The offset is 32 bits wide so that 65535 stays distinct from it.
  DlgControl* element = offset == -1 ? reinterpret_cast<DlgControl*>(DefinitionRoot(block))
                                     : DlgElementAt(block, static_cast<uint16_t>(offset));
  if (element == nullptr && offset != -1) {   // an element outside the block
    SetError(kDefNoMemory);
    return kDefNoMemory;
  }
  // Changed only after the exits for failure, so a failed selection leaves the former element and
  // module together.
  c->currentElement = element;
  c->currentModule = module;
  return 0;
}

int16_t ContextDefinitionReset(ZCO_TOOLINST* instance) {
  // Null means the active instance. Nested definitions are dropped first, then the context's own
  // root is selected again; the nested count goes to 0 even when that fails.
  if (instance == nullptr) instance = g_frame.active;
  if (instance == nullptr || instance->inEffect == nullptr) return 0;
  DialogNestedDefinitionsDrop();
  WindowContext* c = instance->inEffect;
  const int16_t r = ContextDefinitionSelect(instance, c->module, c->contextId, -1, nullptr);
  c->nested.count = 0;
  return r;
}
