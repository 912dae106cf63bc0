// Window contexts: every window that takes commands is driven by a context
// built from a context definition, with its menu, accelerators, command
// table, menu-state table, status-bar item set, panel definition and
// context procedure. The frame keeps the active instance, the order of
// activation and a queue of deferred context operations. Also: the rule by
// which a command id reaches its handler, the free command-id ranges and
// the modal message filter.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "dlgmgr.h"
#include "menus.h"
#include "panel.h"

struct ZCO_TOOLINST;
struct WindowContext;

// A context procedure: instance, message, wParam, lParam.
using ContextProc = int32_t (*)(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam);

// The growable array of nested definitions.
struct ContextGrowArray {
  uint16_t count;
  uint16_t elementSize;   // 4
  uint16_t step;          // 10
  uint16_t capacity;
  void* data;
};

struct WindowContext {
  DlgListNode links;               // in the frame's context list
  HINSTANCE module;                // of the definition
  uint16_t commandTableId;
  uint16_t menuId;
  uint16_t accelId;
  uint16_t contextId;              // the definition's resource id
  uint16_t menuStateId;
  uint16_t windowListPopupId;
  uint16_t zeroWord;
  uint16_t panelId;
  ContextProc procedure;
  DlgList instances;               // its ZCO_TOOLINST records
  DlgList handlers;                // its ContextHandlerEntry records
  ContextGrowArray nested;
  HINSTANCE currentModule;
  DlgControl* currentElement;      // the definition element the context runs now
  DlgControl* panelShown;
  void* secondFar;
  uint16_t iconSet;
  uint16_t word54;
  uint16_t word52;
  uint16_t nameText;               // offsets of the copied texts in this block, 0 when absent
  uint16_t secondText;
  uint16_t thirdText;
  ZCO_TOOLINST* lastInstance;      // most recently activated
  HMENU menu;
  uint8_t* menuDefinition;
  uint8_t* statusItems;
  uint8_t* panelDefinition;
  uint8_t* menuStateTable;
  uint8_t flags;                   // kContextPanelReady, kContextOwnBlock
  void* ownBlock;
};

constexpr uint8_t kContextPanelReady = 0x01;
constexpr uint8_t kContextOwnBlock = 0x02;

struct ZCO_TOOLINST {
  DlgListNode contextLinks;        // in its context's instance list
  DlgListNode activationLinks;     // in the frame's activation list
  HWND window;
  uint16_t word;
  WindowContext* inEffect;         // starts as its own; a context switch replaces it
  WindowContext* own;
  uint32_t data;                   // the window owner's data word
};

struct ContextHandlerEntry {
  DlgListNode links;
  ContextProc previous;
  WindowContext* context;
  uint32_t data;
};

struct CommandIdRange {
  DlgListNode links;
  uint16_t first;
  uint16_t count;
};

// The resource ids of the main contexts.
enum WindowContextId : uint16_t {
  kContextWorksheet = 401, kContextDataQuery = 410, kContextDrawing = 412, kContextChart = 414,
  kContextTranscript = 1600,
};
constexpr int kMainContexts = 5;
// Main-context indexes.
constexpr int kMainNone = -1, kMainWorksheet = 0, kMainChart = 1, kMainDrawing = 2, kMainDataQuery = 3,
              kMainTranscript = 4;

// Deferred-operation kinds.
enum ContextOpKind : uint16_t {
  kOpFree = 1, kOpActivate = 2, kOpSwitch = 4, kOpAddinRun = 8, kOpAddinRepeat = 16,
};
struct ContextOp {
  void* value;
  uint16_t kind;
};
constexpr uint16_t kContextQueueStep = 16;

// Context messages sent by this layer.
constexpr uint16_t kCtxHelp = 8, kCtxCommand = 11, kCtxCloseFrame = 21, kCtxCloseChild = 22,
                   kCtxActivated = 26;
// Notifications of the dialog windows to their context procedure.
constexpr uint16_t kNoteDialogClosing = 13, kNoteDialogOpened = 15, kNoteDialogShown = 16;

// The frame's record: the run-time state kept beside the application
// definition 409.
struct FrameRecord {
  uint8_t* definition;             // the loaded application definition
  HWND frame;
  HWND mdiClient;
  ZCO_TOOLINST* active;
  WindowContext* defaultContext;
  ZCO_TOOLINST* lastWorksheet;
  DlgControl* panelRoot;
  DlgList contexts;
  HMENU systemMenu;
  DlgList activation;
  HMENU currentMenu;
  ContextOp* queue;
  uint16_t queueCapacity;
  uint16_t queueCount;
  uint8_t* panelDefinition;
  uint8_t* baseMenuState;
  int mainIndex;
  WindowContext* main[kMainContexts];   // worksheet, chart, drawing, data query, Transcript
  int switches;                         // context switches since start
  HMENU baseMenu;                       // the frame's own menu
  // Caption metrics, read once when the frame record is made.
  int16_t sizeBoxWidth;                 // SM_CXSIZE
  int16_t frameWidth, frameHeight;      // SM_CXFRAME, SM_CYFRAME
  int16_t borderWidth, borderHeight;    // SM_CXBORDER, SM_CYBORDER
  int16_t captionHeight;                // SM_CYCAPTION
  int16_t restoreButtonWidth;           // the restore bitmap's width, else SM_CXSIZE
};
constexpr uint16_t kRestoreBitmapId = 32747;
FrameRecord* FrameRec();

// The resource module (module of the interface's definitions).
HINSTANCE ResourceModule();
// DateTimeTextIntl: the date (year, month, day) as three two-digit numbers
// in the order and with the separator of the system's international
// settings, a blank, then the time (hour, minute, second); at most size
// bytes with the terminator.
void DateTimeTextIntl(const uint16_t ymd[3], const uint16_t hms[3], char* buffer, int size);
void ResourceModuleSet(HINSTANCE module);

// ---------------------------------------------------------------- contexts and instances

int16_t FrameRecordInit(HWND frame, HWND mdiClient);
void FrameRecordEnd();
WindowContext* ContextCreate(uint32_t definition, ContextProc procedure);
void ContextDestroy(WindowContext* context);
ContextProc ContextProcSwap(WindowContext* context, ContextProc procedure);
ZCO_TOOLINST* ContextInstanceCreate(WindowContext* context);
LPARAM WindowContextBind(HWND window, ZCO_TOOLINST* instance);
ZCO_TOOLINST* WindowContextOf(HWND window);
void ContextInstanceDestroy(ZCO_TOOLINST* instance);
int ContextInstanceActivate(ZCO_TOOLINST* instance);
void ContextInstanceActivateNow(ZCO_TOOLINST* instance);
void ContextInstanceFree(ZCO_TOOLINST* instance);
void ContextSwitch(int from, int to);
void ContextSwitchNow(WindowContext* from, WindowContext* to);
ZCO_TOOLINST* ContextCurrent();
WindowContext* ContextCurrentInEffect();   // ContextCurrent's context in effect, null when none
int ActiveIsWorksheet();
WindowContext* ContextFindByName(const char* name);
// ContextById: the context made from definition `id`, null when none.
WindowContext* ContextById(uint16_t id);
ZCO_TOOLINST* ContextOwnerWindow(WindowContext* context);
HWND ContextWindow(WindowContext* context);   // the window of its most recent instance, 0 when none
const char* ContextName(WindowContext* context);
int16_t ContextHandlerAdd(WindowContext* context, ContextProc procedure, ContextHandlerEntry** out);
void ContextHandlerRemove(ContextHandlerEntry* entry);
int32_t InstanceProcCall(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam);
int32_t ObjectProcCall(WindowContext* context, ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam,
                       LPARAM lParam);
int32_t HandlerProcCall(ContextHandlerEntry* entry, ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam,
                        LPARAM lParam);
uint32_t InstanceDataGet(ZCO_TOOLINST* instance);
uint32_t ContextObjectSwap(ZCO_TOOLINST* instance, uint32_t value);
uint32_t HandlerDataGet(ContextHandlerEntry* entry);
uint32_t HandlerDataSwap(ContextHandlerEntry* entry, uint32_t value);
int32_t DefaultContextCall(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam);
void ContextCommandNotify(void* value, uint16_t kind);
void ContextOpPost(void* value, uint16_t kind);
void ContextOpQueueRun();
// ContextOpQueuePending: 1 while deferred context operations wait.
int ContextOpQueuePending();
int16_t ContextDefinitionSelect(ZCO_TOOLINST* instance, HINSTANCE module, uint16_t id, int32_t offset,
                                WindowContext* owner);
int16_t ContextDefinitionReset(ZCO_TOOLINST* instance);
// The free ranges and command entries kept with a menu definition.
DlgList* MenuDefinitionRanges(uint8_t* menuDefinition);
// MenuDefinitionListsFree: frees every node of the definition's command-id
// ranges and command entries, leaving both lists empty.
void MenuDefinitionListsFree(uint8_t* menuDefinition);
DlgList* MenuDefinitionEntries(uint8_t* menuDefinition);

// ---------------------------------------------------------------- commands

constexpr uint16_t kCommandPageIds = 256;
constexpr uint16_t kFreeIdsFirst = 4500;
constexpr uint16_t kFreeIdsCount = 2500;

int ContextCommandRun(ZCO_TOOLINST* instance, int16_t id, uint16_t code, HWND control);
int ActiveContextCommandRun(int16_t id);
uint16_t CommandIdRangeAlloc(WindowContext* context, uint16_t n);
void CommandIdRangeFree(WindowContext* context, uint16_t first, uint16_t count);
HINSTANCE CommandModuleOf(ZCO_TOOLINST* instance, int16_t id);
int SystemCommandFilter(ZCO_TOOLINST* instance, uint16_t command);
// CommandTablePage: the page of a command id (truncating division).
int CommandTablePage(int16_t id);
// CommandTableLookup: the definition word of `id` in a command table
// block; 0 with *word set, or -1 when the page or the word lies outside.
int16_t CommandTableLookup(const uint8_t* table, int16_t id, uint16_t* word);

// ---------------------------------------------------------------- modal message filter

constexpr uint16_t kFilterOff = 0, kFilterDialog = 1, kFilterDefinition = 4, kFilterScroll = 8,
                   kFilterAll = 16, kFilterMdiChild = 32;
constexpr int kHitRefused = -2;

uint16_t MessageFilterModeSet(uint16_t mode, HWND window);
uint16_t MessageFilterMode();
uint16_t MessageFilterModeGet(HWND* window);
int MessageFilterCheck(int code, HWND window, WPARAM wParam, LPARAM lParam);
void ActiveWindowRemember();
void ActiveWindowForget();
HWND ActiveWindowRemembered();
// The global filter-enabled word: 0 switches the filter off.
extern uint16_t g_filterEnabled;

// ---------------------------------------------------------------- other parts of the chrome
// Services of the menus, status bar, icon bars and run loop that this
// layer calls; their least forms stand in standin_gim.cpp.

int ContextDialogActive();
// ContextKeysAllowed: non-zero when the current context lets a Ctrl+letter
// key run a macro.
int ContextKeysAllowed();
void IconBarsShow(uint16_t iconSet, ZCO_TOOLINST* instance);
void IconBarsHide(ZCO_TOOLINST* instance);
HWND IconBarManagerWindow();
// SharedLibraryLoad: the library's module handle, or a value of 32 or
// below (0 or 8: out of memory) when it cannot be loaded.
HINSTANCE SharedLibraryLoad(const char* name, const char* section, const char* key);
void ContextHelp(uint16_t topic);
// IconBarsInit: the icon-bar manager; non-zero when the manager exists.
int IconBarsInit();
// The manager's enabled state, its icon palette's window (0: none yet) and
// its flag bits.
int IconBarManagerEnabled();
HWND IconPaletteWindow();
void IconBarManagerFlagSet(uint16_t bits, int on);
// IconPaletteCreate: the manager's palette in the parent window; non-zero
// when it was made.
int IconPaletteCreate(HWND parent);
// IconBarsPlace: a docked palette laid out again and the MDI client placed
// beside it (after the frame, the control panel or the status bar changed).
void IconBarsPlace();
// IconBarLayout: the MDI client (which 1) or the frame's client window
// (which 0) placed beside the palette's rectangle at the position (1-4
// docked, 5 floating, 6 none).
void IconBarLayout(const RECT* palette, uint16_t position, int which);
// IconPaletteToggle: the View command: the palette hidden, or shown (with
// thenShow) and made when it never was; recorded as macro text.
void IconPaletteToggle(int thenShow);
// SchedulerStateSave: remembers the dialog layer's scheduler state.
void SchedulerStateSave();
uint16_t EditLineWord();       // set while the edit line holds an entry
// MenuLoopMessage: the menu state service for a window's menu messages.
void MenuLoopMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// OdpButtonSetup: an owner-drawn button with its two bitmaps.
void OdpButtonSetup(HWND button, uint16_t bitmapUp, uint16_t bitmapDown);
// EditLineEndRequest: asks the edit line to finish its entry.
void EditLineEndRequest(int how);
// ContextRunResultClear: the stored result of the context run loop becomes 0.
void ContextRunResultClear();

// ContextErrorText: the context object writes the text of an error of a
// command id 4500-7000 (its handler code 29) into a 512-byte buffer.
void ContextErrorText(void* context, int16_t id, char* buffer);
// Services of the menus and chrome that the sheet commands call.
void RecentFilesRefresh(int how);
void IconPaletteCommand();
void IconPaletteSwitch();
void UpdateTaskRequestIfIdle();
void MenuItemPropertyText(HMENU menu);
void GraphMenuPrepare(HMENU menu);
void EmbeddedUpdateItemText(HMENU menu);
struct DlgCommandArgs;
int DialogTextsApply(const char* first, const char* second, const char* third);
void SearchStateReset();
int SelectorDialogCommand(DlgCommandArgs* args, uint16_t id);
void EngineKeyPost(uint16_t key);
void SelectionStepKey(uint16_t key);
DlgControl* DialogInvokingElement(DlgHeader* dialog);   // the element that invoked the dialog, null none
void EditLineInsertSet(int on);
