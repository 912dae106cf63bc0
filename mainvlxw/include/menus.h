// Menus of the frame: the menu-state tables that gray, remove, put back,
// swap and check items each time a pop-up opens, the items removed and
// remembered for later, the nested disabling of the menu bar, the frame's
// menu loop, the quick menu of the right button and its message hook, the
// caption prompts; the menu records and menu services of the add-in
// interface, with their command entries; and the recent-files list at the
// foot of the File menu.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "defblock.h"
#include "dlgmgr.h"

struct WindowContext;
struct ZCO_TOOLINST;

// ------------------------------------------------------------ records

#pragma pack(push, 1)
// A menu record; the pop-up descriptors of a menu definition (from offset
// 54, count at 52) have the same layout.
struct MenuRec {
  uint16_t id;
  uint16_t menu;          // HMENU
  FarRef owner;           // WindowContext, 0 until a context takes it
};
// The description of an item that the menu services insert.
struct MenuItemDesc {
  uint16_t flags;
  FarRef data;            // pop-up MenuRec, action block or the caller's data
  uint16_t id;
  FarRef prompt;          // dialog-heap copy of the first text, or 0
  FarRef second;          // dialog-heap copy of the second text, or 0
};
// The action block an item's description owns.
struct MenuActionBlock {
  uint16_t flags;
  FarRef data;            // with bit 9 a dialog-heap text
};
// The menu-state table's layouts after its 24-byte header.
struct MenuStateGroup {
  uint16_t popupId;
  uint16_t menu;
  uint16_t count;
  uint16_t entries;       // offset in the block
};
struct MenuStateEntry {
  uint16_t id;            // a separator's ordinal from 1
  uint16_t subGroup;      // offset of the sub-menu's group, 0 none
  uint16_t flags;
  uint16_t conditionCount;
  uint16_t conditions;    // offset in the block
};
struct MenuStateCondition {
  uint16_t mask;
  uint16_t action;
  uint16_t selector;      // the alternate id of a swap
};
#pragma pack(pop)
static_assert(sizeof(MenuRec) == 8, "menu record layout");
static_assert(sizeof(MenuItemDesc) == 16, "menu item description layout");
static_assert(sizeof(MenuActionBlock) == 6, "menu action block layout");
static_assert(sizeof(MenuStateGroup) == 8, "menu-state group layout");
static_assert(sizeof(MenuStateEntry) == 10, "menu-state entry layout");
static_assert(sizeof(MenuStateCondition) == 6, "menu-state condition layout");

constexpr uint16_t kMenuDescCountAt = 52;
constexpr uint16_t kMenuDescAt = 54;
constexpr uint16_t kMenuStateCountAt = 24;
constexpr uint16_t kMenuStateGroupsAt = 26;
constexpr uint16_t kEntryAlsoAbsent = 0x0100;

// MenuStateAction.
enum MenuStateAction : uint16_t {
  kActGray = 1, kActRemove = 2, kActEnable = 30, kActRestoreEnabled = 31, kActRestoreGrayed = 32,
  kActSwap = 33, kActCheck = 34, kActUncheck = 35,
};
constexpr uint16_t kSelectorExtra = 1, kSelectorGeneral = 3;
constexpr uint16_t kMaskAnyContext = 0xFF80;

// MenuItemDesc flags.
constexpr uint16_t kDescGrayed = 0x0001, kDescDisabled = 0x0002, kDescChecked = 0x0008,
                   kDescOwnTexts = 0x0010, kDescWithAction = 0x0020, kDescSeparator = 0x0040,
                   kDescPopup = 0x0100, kDescActionText = 0x0200, kDescActionDefinition = 0x0400,
                   kDescActionContext = 0x0800, kDescActionFreed = 0x1000, kDescOwnAction = 0x2000,
                   kDescActionModule = 0x4000, kDescActionAddress = 0x8000;
constexpr uint16_t kDescActionKinds = kDescActionText | kDescActionDefinition | kDescActionContext |
                                      kDescActionModule | kDescActionAddress;

// A command entry of a context's menu definition.
struct MenuCommandEntry {
  DlgListNode links;
  MenuItemDesc desc;
};

// Pop-up ids of the base menu.
constexpr uint16_t kPopupFile = 500, kPopupEdit = 501, kPopupView = 502, kPopupDrawing = 503,
                   kPopupPlain = 508, kPopupEmbedded = 509, kPopupLast = 510;
constexpr uint16_t kMenuQuick = 430, kQuickTemplate = 440, kQuickTables = 441;

// The menu services' answers.
constexpr int16_t kMenuRefused = -22;

// ------------------------------------------------------------ menu state
// An item: the menu handle in the high word, the position in the low word
// (0xFFFF: the item is not in the menu).
using MenuItemRef = uint32_t;
constexpr MenuItemRef MenuItemAt(HMENU menu, int position) {
  return (static_cast<uint32_t>(menu) << 16) | static_cast<uint16_t>(position);
}

void MenuStateRefresh(WindowContext* context, HMENU menu);
void MenuStateApply(uint8_t* table, uint16_t group);
int MenuStateEntryApply(MenuItemRef item, uint16_t id, uint16_t count, const uint8_t* table, uint16_t conditions);
int MenuItemRemoveRemember(MenuItemRef item, uint16_t id);
int MenuItemRestore(HMENU menu, uint16_t id, int enabled);
int MenuItemSwap(MenuItemRef item, uint16_t show, uint16_t hide);
void RemovedItemsShift(MenuItemRef item, int deleted);
// The remembered record's position (remembered form) and insertion flags
// of (id) in any menu; -1 when nothing of that id is remembered.
int RemovedItemFind(uint16_t id, HMENU* menu);
int RemovedItemPosition(HMENU menu, uint16_t id);
int RemovedItemCount();
int MenuPositionAdjust(MenuItemRef item, int toMenu);
// MenuDescriptorsBind: the menu and each sub-menu, depth first, into the
// block's descriptors (a menu definition) or groups (a menu-state table)
// from `first` on; the next index.
int MenuDescriptorsBind(uint8_t* block, HMENU menu, int first = 0);
void MenuStateHandlesCopy(uint8_t* table, const uint8_t* from);
void MenuDescriptorsOwnerSet(uint8_t* menuDefinition, WindowContext* context);
int MenuCommandAvailable(uint16_t popupId, uint16_t itemId);

// The three state words and the freeze of QAFORCECONTEXTSWITCH.
struct MenuStateWords {
  uint16_t general, context, extra, freeze;
};
MenuStateWords& MenuStates();
uint16_t MenuStateContextCompute();
uint16_t MenuStateGeneralCompute(const uint8_t* baseTable, uint16_t baseGroup, const uint8_t* table,
                                 uint16_t group);
void MenuStateReset(int reload);

// ------------------------------------------------------------ menu bar and loop
int MenuBarEnableNested(int state, int redraw);
void MenuBarItemExempt(MenuItemRef item, uint16_t flags);
int MenuBarState();
int MenuBarNesting();
LRESULT FrameMenuMessage(UINT message, WPARAM wParam, LPARAM lParam);
void QuickMenuShow(uint32_t point);
LRESULT MenuMessageFilterHook(int code, WPARAM wParam, LPARAM lParam);
extern "C" void QAFORCECONTEXTSWITCH(int16_t to, uint16_t context, uint16_t extra, uint16_t general,
                                     uint16_t freeze);
extern "C" HMENU QAGETQUICKMENU();

struct QuickMenuState {
  HMENU menu;             // 0xFFFF before first use
  uint8_t* tmpl;          // RCDATA 440
  uint8_t* tables[5];     // RCDATA 441 + main-context index
  uint16_t flags;         // QuickMenuFlags
  int16_t x, y;           // where it was opened
  uint32_t time;          // the message time it was opened at
};
constexpr uint16_t kQuickTracked = 0x1, kQuickDragArmed = 0x2, kQuickRightAsLeft = 0x4;
QuickMenuState& QuickMenu();
// The menu loop's words.
struct MenuLoopState {
  uint16_t inLoop;
  uint16_t selectedId;
  uint16_t maximised;
  HMENU childSystemMenu;  // 0xFFFF when none
  uint16_t restoreId;     // 0xFFFF when none
};
MenuLoopState& MenuLoop();
void MaximisedChildMenuNote();
// The help topics of F1 in a menu.
constexpr uint16_t kTopicWindowEntry = 749, kTopicRecentFile = 750, kTopicWindowMore = 740;
uint16_t MenuHelpTopic(uint16_t selectedId);

// Pop-up preparation.
void MenuTemplateTextsCapture(WindowContext* context, HMENU menu);
const char* MenuTemplateText(int which);   // 0: 526, 1: 523, 2: 536, 3: 579, 4: 762
void FileMenuPrepare(HMENU popup);
void EditMenuPrepare(HMENU popup, int refreshOnly);
void EditMenuRestore(HMENU popup);
void ZoomItemTextSet(HMENU popup);
void DrawingMenuPrepare(HMENU popup);
void EmbeddedItemTextSet(HMENU popup);

// Caption texts.
void CaptionTextPaint(const char* text);      // host service 382
void CaptionTextSet(uint16_t flags, const char* text, int keep);
int CaptionTextShown();
const char* CaptionTextDrawn();

// ------------------------------------------------------------ menu records and services
uint16_t MenuItemCount(MenuRec* record);                                       // 637
int16_t MenuItemDescMake(WindowContext*, MenuItemDesc* desc, uint16_t id, uint16_t flags, uint32_t,
                         const char* first, const char* second, uint32_t data);  // 638
// The same with a command text as the action data (action kind bit 9).
int16_t MenuItemDescMakeWith(MenuItemDesc* desc, uint16_t id, uint16_t flags, const char* first, const char* second,
                             uint32_t data, const char* actionText);
int16_t MenuItemDelete(MenuRec* record, uint32_t designator);                  // 639
void MenuItemDescFree(WindowContext*, MenuItemDesc* desc);                     // 640
int16_t MenuItemTextGet(MenuRec* record, uint32_t designator, uint16_t size, char* buffer);  // 641
int16_t MenuSubmenuGet(MenuRec* record, uint32_t designator, MenuRec** out);   // 642
int16_t MenuItemIdGet(MenuRec* record, uint16_t position, uint16_t* id);       // 643
int16_t MenuItemInsert(WindowContext* context, MenuRec** record, uint32_t designator, const char* text,
                       const MenuItemDesc* desc);                              // 644
int16_t MenuItemEnableCheck(MenuRec* record, uint32_t designator, uint16_t flags);  // 645
int16_t MenuItemRemove(MenuRec* record, uint32_t designator);                  // 646
int16_t MenuItemTextSet(MenuRec* record, uint32_t designator, const char* text);  // 647
int16_t MenuItemStateGet(MenuRec* record, uint32_t designator, uint16_t* state);  // 648
int16_t MenuCreate(uint16_t kind, uint16_t id, uint16_t, MenuRec** out);       // 649
int16_t MenuDestroy(MenuRec* record);                                          // 650
int16_t FrameMenuBarDraw();                                                    // 651
MenuRec* ContextMenuGet(ZCO_TOOLINST* instance);                               // 652
int16_t ContextMenuSet(ZCO_TOOLINST* instance, MenuRec* record);               // 653
// Designators: the low word MF_BYPOSITION (or any non-zero value) and the
// position in the high word, or the low word 0 and a command id.
constexpr uint32_t MenuByPosition(uint16_t position) { return (static_cast<uint32_t>(position) << 16) | 0x400; }
constexpr uint32_t MenuByCommand(uint16_t id) { return static_cast<uint32_t>(id) << 16; }

MenuRec* MenuRecFind(WindowContext* context, uint16_t id);
HMENU MenuRecHandle(const MenuRec* record);
uint16_t MenuIdOfPopup(WindowContext* context, HMENU menu);
int16_t MenuItemLocate(MenuRec* record, uint32_t designator, int* position);
MenuCommandEntry* MenuCommandEntryFind(WindowContext* context, MenuRec* record, uint16_t positionOrId,
                                       int byPosition);
void MenuPopupPrepare(MenuRec* record);
int16_t MenuItemDeleteOwn(MenuRec* record, uint32_t designator);
int16_t MenuItemDeleteAt(MenuRec* record, uint16_t positionOrId, int byPosition);
int16_t MenuItemAppend(WindowContext* context, MenuRec* record, const char* text, const MenuItemDesc* desc);
int16_t MenuBarReset(ZCO_TOOLINST* instance);
void MenuActionsAddrAdjust();
// The command entries of a context's menu definition.
void MenuCommandEntryFree(DlgListNode* entry);
uint16_t MenuCommandEntryId(const DlgListNode* entry);
WindowContext* MenuRecOwner(const MenuRec* record);

// ------------------------------------------------------------ recent files
constexpr int kRecentFiles = 5;
constexpr int kRecentPath = 157;
constexpr uint16_t kRecentAction = 1757;
int16_t RecentFileAdd(const char* path);
int16_t RecentFilesMenuBuild();
int16_t RecentFilesMenuRemove(int save);
int RecentFilesCountGet();
int RecentFilesCountSet(int count);
int RecentFilesActive();
uint16_t RecentFilesIdBase();
int RecentFilesShown();
const char* RecentFileEntry(int index);   // null beyond the buffer
// RecentFileLabel: "&n NAME" of a path (capitals, no directory, '&'
// doubled) into a buffer of `size` bytes; the full converted path into
// `prompt` (157 bytes) when given.
void RecentFileLabel(int number, const char* path, char* label, int size, char* prompt);
// The state of this file's services back to the start (tests, shutdown).
void MenusReset();
