// The program's own dialog manager: control objects in the dialog
// definition blocks, the control-class table with lazy class start, message
// sending and broadcasting, focus moves and keyboard navigation, the dialog
// heap and lists, the default control handling, and the dialog windows with
// the modeless dialog stack and the shared dialog library.
//
// Every reference inside a dialog definition is a 16-bit offset within its
// block; bit 15 of a link means "activate on arrival". A control is passed
// as a native pointer into its block.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "defblock.h"

struct WindowContext;
struct ZCO_TOOLINST;

// ---------------------------------------------------------------- records

#pragma pack(push, 1)
struct DlgHeader {
  uint16_t window;            // 0: dialog window, 0 while none
  uint16_t dialogNumber;      // 2: template id and help context
  uint16_t instance;          // 4: instance that creates the window
  FarRef context;             // 6: owning WindowContext
  uint8_t reserved10[4];
  uint16_t flags;             // 14: kDlgHdr...
  uint8_t reserved16[2];
  uint16_t currentPage;       // 18
  uint16_t description;       // 20: control that receives 2074
  uint8_t reserved22;
  uint8_t topCount;           // 23
  uint16_t topArray;          // 24
  uint8_t queuedTriggers;     // 26
  uint8_t reserved27[3];
  uint16_t tabGroups;         // 30: 16-bit element offsets by tab-group number
  uint16_t mnemonicKeys;      // 32: key codes ending with 0
  uint16_t mnemonicControls;  // 34: parallel element offsets
  uint8_t reserved36[2];
  uint16_t result;            // 38: result word of the dialog's scripts
  uint16_t flagWord;          // 40: flag word of the dialog's scripts
  uint16_t focused;           // 42
  FarRef invoker;             // 44: the command action that ran the dialog, 0 when none
  uint16_t variantTable;      // 48
  uint16_t extraRecord;       // 50
};

struct DlgControl {
  uint8_t state;              // 0: kDlgStateTakesFocus, kDlgStateDialog
  uint8_t classNumber;        // 1
  uint16_t header;            // 2: offset of the DlgHeader
  uint16_t id;                // 4
  uint16_t flags;             // 6: kDlgFlag...
  uint16_t triggers;          // 8: (event, action) word pairs
  uint8_t triggerCount;       // 10
  uint8_t count;              // 11: elements in the array (first) / members (group head)
  uint16_t members;           // 12: first member of a tab group
  uint16_t window;            // 14
  uint16_t page;              // 16
  uint16_t next;              // 18: Down/Right link
  uint16_t prev;              // 20: Up/Left link
  uint16_t enter;             // 22: Enter target
  uint8_t nextGroup;          // 24
  uint8_t prevGroup;          // 25
  FarRef privateData;         // 26: dialog-heap block, 0 when none
  uint8_t reserved30[4];
  uint16_t description;       // 34
  uint16_t children;          // 36
  uint8_t classBytes38[4];
  uint32_t styleA;            // 42
  uint32_t styleB;            // 46
  uint8_t classBytes50[6];
};
#pragma pack(pop)
static_assert(sizeof(DlgHeader) == 52, "dialog header layout");
static_assert(sizeof(DlgControl) == 56, "control element layout");

constexpr uint16_t kDlgLinkActivate = 0x8000;
constexpr uint16_t kDlgLinkMask = 0x7FFF;

constexpr uint8_t kDlgStateTakesFocus = 0x01;
constexpr uint8_t kDlgStateDialog = 0x02;

constexpr uint16_t kDlgHdrNo3D = 0x0001;
constexpr uint16_t kDlgHdrShowSkip = 0x0004;   // set: not shown by ModelessShowOne
constexpr uint16_t kDlgHdrShowWanted = 0x0010; // clear: not shown by ModelessShowOne
constexpr uint16_t kDlgHdrAutoFill = 0x0100;
constexpr uint16_t kDlgHdrInputBits = 0x1800;

constexpr uint16_t kDlgFlagFreeData = 0x0001;
constexpr uint16_t kDlgFlagUpdate = 0x0002;
constexpr uint16_t kDlgFlagFocus = 0x0004;
constexpr uint16_t kDlgFlagHidden = 0x0020;
constexpr uint16_t kDlgFlagDisabled = 0x0040;
constexpr uint16_t kDlgFlagTakesChars = 0x0080;
constexpr uint16_t kDlgFlagExcluded = 0x0100;
constexpr uint16_t kDlgFlagRunRequest = 0x0200;
constexpr uint16_t kDlgFlagRunArmed = 0x0400;
constexpr uint16_t kDlgFlagShowChanged = 0x0800;
constexpr uint16_t kDlgFlagEnableChanged = 0x1000;
constexpr uint16_t kDlgFlagInitHidden = 0x4000;
constexpr uint16_t kDlgFlagInitDisabled = 0x8000;
constexpr uint16_t kDlgFlagUnreachable = kDlgFlagExcluded | kDlgFlagHidden | kDlgFlagDisabled;

constexpr uint32_t kDlgStyleANoArrows = 0x00000010;
constexpr uint32_t kDlgStyleBRunEvent = 0x00000040;
constexpr uint32_t kDlgStyleBFocusEvents = 0x01000000;

// Trigger events raised by the dialog manager.
constexpr uint16_t kDlgEventRun = 1;
constexpr uint16_t kDlgEventFocusIn = 2;
constexpr uint16_t kDlgEventFocusOut = 3;
constexpr uint16_t kDlgEventApplied = 10;
constexpr uint16_t kDlgEventEditDone = 0x8008;
constexpr uint16_t kDlgEventNotify13 = 0x8009;

// ---------------------------------------------------------------- messages

enum DlgMessage : uint16_t {
  kDlgRunStep = 2025, kDlgRedisplay = 2026, kDlgRedisplayMoved = 2027, kDlgPrepare = 2028,
  kDlgFreeData = 2029, kDlgUpdate = 2031, kDlgFocusIn = 2033, kDlgFocusOut = 2034, kDlgApply = 2036,
  kDlgForgetWindow = 2037, kDlgHelp = 2039, kDlgBecameCurrent = 2040, kDlgGetText = 2041,
  kDlgRunStepAgain = 2042, kDlgNotify = 2043, kDlgKey = 2044, kDlgActivate = 2046, kDlgEditBegin = 2059,
  kDlgEditEnd = 2060, kDlgClassInit = 2061, kDlgClassExit = 2062, kDlgSetupIn = 2066, kDlgReleaseIn = 2067,
  kDlgShow = 2070, kDlgEnable = 2071, kDlgHiddenDisabled = 2072, kDlgDescribe = 2074,
  kDlgWhichMember = 2076, kDlgFindById = 2077, kDlgEditBegin8 = 2078, kDlgEditEnd8 = 2079,
  kDlgCommandId = 2087, kDlgInitOnly = 2092, kDlgAsk3 = 2093, kDlgPushBreak = 2118, kDlgToEnter = 2121,
  kDlgDefAdmits = 2127, kDlgDefRefuses = 2129, kDlgSetPage = 2130, kDlgSetClass = 2145, kDlgMarkData = 2166,
  kDlgListPlain = 2168, kDlgStoreZero = 2164, kDlgPointBase = 2165,
};

// Sub-codes of 2043.
constexpr uint16_t kDlgNotePage = 3;
constexpr uint16_t kDlgNoteKeyFirst = 10;
constexpr uint16_t kDlgNoteMoved = 12;
constexpr uint16_t kDlgNote13 = 13;

// Answers.
constexpr int32_t kDlgHandled = -20;   // handled: stop a broadcast or a search

// Key codes of the command engine used for navigation.
enum DlgKey : uint16_t {
  kKeyUp = 6148, kKeyDown = 6149, kKeyLeft = 6150, kKeyRight = 6151, kKeyBackTab = 6154, kKeyTab2 = 6155,
  kKeyTab = 6156, kKeyBreak = 6160, kKeyEscape = 6161, kKeyEnter = 6162, kKeyF1 = 6166,
  kKeyCtrlA = 6184, kKeyCtrlZ = 6209, kKeyErrorTone = 6214, kKeyShiftTab = 6273, kKeyAltSpace = 7200,
  kKeyAltF4 = 7283, kKeyCharLimit = 6145,
};
constexpr uint16_t kKeyMnemonicAlt = 6912;    // + character
constexpr uint16_t kKeyMnemonicAlt2 = 7168;   // + character

// ---------------------------------------------------------------- classes

constexpr int kDlgClassCount = 78;
constexpr uint8_t kDlgClassPanelEdit = 46;

// A class procedure (and DlgSend): control, owner window, message, extra
// word, wParam, lParam. 0 not handled / go on, -20 handled, other negative
// values error codes, positive values message-specific.
using DlgClassProc = int32_t (*)(DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                                 uint16_t wParam, LPARAM lParam);

struct DlgClassEntry {
  DlgClassProc procedure;  // the class procedure (null: not built; messages get the final default)
  DlgClassProc current;    // the entry stub until the class is initialised, then the procedure
};
// The table, 78 entries and a zero entry after them.
extern DlgClassEntry DlgClassTable[kDlgClassCount + 1];

// DlgClassProcSet: installs class n's procedure; the class starts again
// lazily. Answers the previous procedure (null for a bad n).
DlgClassProc DlgClassProcSet(int n, DlgClassProc procedure);
// DlgClassStarted: 1 once class n has been initialised.
int DlgClassStarted(int n);

// The inert class procedures (classes 1, 8, 23, ... and 26).
int32_t DlgInertClassProc(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM);
int32_t DlgInertFullClassProc(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM);

// ---------------------------------------------------------------- sending

int32_t DlgSend(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                LPARAM lParam);
int32_t DlgSendFar(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                   void* farPointer);
int32_t DlgClassCall(int classNumber, DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam);
// DlgClassCallService: DlgClassCall for callers that hold the control as
// two words: its reference (FarRefOf), low word first. A reference that
// names no live control reaches the class with a null control, as a
// class-wide message does.
int32_t DlgClassCallService(int classNumber, uint16_t controlLow, uint16_t controlHigh, HWND owner,
                            uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam);
int32_t DlgBroadcast(DlgControl* elements, int count, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam);
using DlgWalkProc = int32_t (*)(DlgControl* element, uint16_t word1, uint16_t word2);
int32_t DlgBroadcastCall(DlgControl* elements, int count, DlgWalkProc procedure, uint16_t word1,
                         uint16_t word2);
int32_t DlgArraySend(DlgControl* elements, int count, HWND owner, uint16_t message, uint16_t extra,
                     uint16_t wParam, LPARAM lParam);
int32_t DlgClassBroadcast(HWND owner, uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam);

// Navigation. Controls given as element pointers; a link with bit 15 is
// given as the element pointer plus `activate`.
int32_t DlgFocusMove(WindowContext* context, DlgControl* from, DlgControl* to, bool activate = false);
void DlgSetCurrent(WindowContext* context, DlgControl* control);
// DlgKeyTarget: the control `key` moves to, or null; *activate gets the
// link's bit 15.
DlgControl* DlgKeyTarget(DlgControl* control, uint16_t key, bool* activate = nullptr);
DlgControl* DlgMnemonicFind(DlgHeader* header, uint16_t key, bool* activate = nullptr);
DlgControl* DlgTabGroupStep(DlgHeader* header, DlgControl* control, int forward);
int32_t DlgFocusByKey(DlgControl* control, int noMove, uint16_t key);

// Element access, bounded by the block that holds the control: null when an
// offset (masked with 0x7FFF) leaves the block.
DlgHeader* DlgHeaderOf(const DlgControl* control);
DlgControl* DlgElementAt(const void* inBlock, uint16_t offset);
uint16_t DlgOffsetOf(const void* element);
WindowContext* DlgContextOf(const DlgControl* control);
HWND DlgOwnerWindow(const DlgControl* control);
// DlgTopElements: the header's top-level array and its count.
DlgControl* DlgTopElements(DlgHeader* header, int* count);
// DlgControlById: 2077 over the dialog's controls; null when none.
DlgControl* DlgControlById(DlgHeader* header, uint16_t id);

// ---------------------------------------------------------------- heap and lists

void* DlgBlockAlloc(uint16_t size);
void* DlgBlockAllocAlias(uint16_t size);
void DlgBlockFree(void* block);
void* DlgBlockResize(void* block, uint16_t size);
uint16_t DlgBlockSize(const void* block);
int DlgBlockLive();   // blocks allocated and not freed

struct DlgListNode {
  DlgListNode* prev;
  DlgListNode* next;
};
struct DlgList {
  DlgListNode* first;
  DlgListNode* last;
  DlgListNode* cursor;
};
void ListClear(DlgList* list);
DlgListNode* ListIterFirst(DlgList* list);
DlgListNode* ListIterLast(DlgList* list);
DlgListNode* ListIterNext(DlgList* list);
void ListIterSet(DlgList* list, DlgListNode* node);
void ListInsertBefore(DlgList* list, DlgListNode* node);
void ListInsertAfter(DlgList* list, DlgListNode* node);
DlgListNode* ListRemove(DlgListNode* node, DlgList* list);

// ---------------------------------------------------------------- default handling

int32_t DlgDefaultProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                       LPARAM lParam);
int32_t DlgDefaultFinal(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                        LPARAM lParam);

// Run codes of DlgNextEvent.
constexpr int16_t kRunTasks = 1;
constexpr int16_t kRunNothing = 2;
constexpr int16_t kRunLeave = 5;
constexpr int16_t kRunDialogOpen = 14;

int16_t DlgNextEvent(uint32_t* keyOut, uint16_t* charOut);
LRESULT DlgControlWindowProc(DlgControl* control, WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam, int translateOnly);
int DlgMouseLatch(uint16_t message);

// A text that a macro types into a dialog: its characters are the keys of
// the next run steps; table[i] is the translated character of key i.
struct DlgReplayRecord {
  const char* text;
  const uint16_t* table;
  uint16_t counter;
};
void DlgReplaySet(DlgReplayRecord* record);
// DlgReplayGet: the text being replayed, null when none is.
DlgReplayRecord* DlgReplayGet();
// While a macro runs inside a dialog, its next run step leaves the dialog
// once, and ':' and '/' are handed to the command engine.
void DlgMacroInDialogSet(int on);

void UpdateTaskRequest();
int ModeIsReadyTest();
void InputDrain();
// KeyTranslate: a keyboard message of a control window made into a key
// code for the command engine; non-zero when a key was produced.
int KeyTranslate(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// KeyPass: a key code handed on to the keyboard layer's queue (posted);
// `flag` is its notify word. 1 when the key was queued.
int KeyPass(uint32_t key, int flag);
// DlgSchedulerState: the scheduler's state record as SchedulerStateSave
// kept it; null before.
struct TaskTableState;
TaskTableState* DlgSchedulerState();
// DlgKeyState: the keyboard state text from the property service (1,024
// bytes when flags has bit 4), asked in the frame's current mode. 1 when
// the answer has bit 8; else the buffer holds an empty text and 0.
constexpr uint16_t kKeyStateProperty = 386;
constexpr uint16_t kKeyStateKind = 0x3100;
constexpr uint16_t kKeyStateWide = 0x0010;
constexpr int kKeyStateBytes = 1024;
constexpr int kKeyStateAnswered = 0x0100;
int DlgKeyState(char* buffer, uint16_t flags);

// Chained lists (the general pool's ChainList) as dialog code uses them.
struct ChainList;
uint16_t ChainCountOf(const ChainList* list);     // 0 for no list
void ChainFree(ChainList* list);
// ChainItemCopy: `count` bytes of item `index` (at most the item's size)
// into `destination`; 1, or 0 when there is no such item.
int ChainItemCopy(ChainList* list, uint16_t index, void* destination, uint16_t count);

// ---------------------------------------------------------------- dialog windows

constexpr int kModelessMax = 10;
constexpr int16_t kModelessFull = -2;
constexpr int16_t kModelessEmpty = -3;
constexpr uint16_t kErrorDialog = 257;
constexpr uint16_t kModeError = 7;

BOOL DlgDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// DialogBackBrush: the brush dialogs paint their background with; they
// answer WM_CTLCOLOR with it.
HBRUSH DialogBackBrush();
LRESULT DialogClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int16_t ModelessPush(DlgHeader* header);
int16_t ModelessPop(DlgHeader** headerOut);
int ModelessCount();
DlgHeader* ModelessNth(int n);
int16_t ModelessShowOne(int index);
int16_t ModelessDialogsRefresh();
int16_t ModelessShowAll();
void ModelessHideAll();
void ModalSectionBegin();
void ModalSectionEnd();
int ModalSectionLevel();
void DialogCentre(HWND window, const RECT* rectangle);
void DialogCentreWindow(HWND window);
void DialogMoveAway(HWND window);
void PopupCloseForFocus();
int16_t SharedDialogsLoad(HINSTANCE instance);
void SharedDialogsFree();
int SharedDialogsLoaded();
// The accelerator table the main loop translates with (a modal section
// keeps it at 0); the frame sets it at start.
HACCEL* FrameAccelSlot();
HINSTANCE SharedDialogsLibrary();
// ModalSectionRestart: one modal section from nothing (a context switch
// makes its accelerators the ones restored when the section ends).
void ModalSectionRestart();
// ModalSectionLevelReset: no modal section open, the accelerators as they
// are (the frame's set-up).
void ModalSectionLevelReset();
// The class of dialog windows, and its registration (34 extra bytes: those
// of a dialog window and the header's reference at 30).
constexpr const char* kDialogClassName = "GIMdialog";
int DialogClassesRegister(HINSTANCE instance);
DlgHeader* DialogHeaderOfWindow(HWND window);
// The dialog-up word: 1 while the edit line or a dialog holds the input.
extern uint16_t g_dialogUpWord;

// FontFaceLookup: 1 when the face is among the installed fonts (any letter
// case), with its character set and its pitch and family; 0 otherwise.
int FontFaceLookup(const char* face, uint8_t* charSet, uint8_t* pitchFamily);
