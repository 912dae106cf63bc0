// Setting the interface up and taking it down: the frame record, the
// dialogs' look and background, the dialog window class, the message-filter
// hook, the start and stop messages to the control classes, and the frame's
// menu with its main window contexts.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include "chartui.h"
#include "commands.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "ifstart.h"
#include "gimstatic.h"
#include "recorder.h"
#include "settings.h"
#include "shell.h"
#include "view.h"
#include "wincontext.h"
#include "statusbar.h"

namespace {

constexpr uint16_t kFrameDefinition = 409;
constexpr UINT kDialogClassStyle = 0x4800;     // save bits, global class
constexpr int kDialogWindowExtra = 34;
// Offset 30 in the 34 extra bytes leaves exactly 4 bytes from there to the end, so this value and
// kDialogWindowExtra must change together.
constexpr uint16_t kDialogRecordAt = 30;
constexpr uint16_t kClassesStart = 2061, kClassesStop = 2062;
constexpr uint16_t kPanelInit = 2058, kPanelFree = 2029;
constexpr uint8_t kEntryOwnsText = 0x20;
constexpr int16_t kNoClassParts = -4, kNoRegistration = -1, kNoContext = -17;
constexpr uint16_t kManagerMakingPalette = 0x08;  // the manager's flag while it does

// Records which startup steps took effect, so that InterfaceShutdown undoes just those. hook is
// only a mark, set to 1 or 0; removing the hook needs hookProc, because UnhookWindowsHook takes
// the hook type and the procedure.
struct StartState {
  HHOOK hook = 0;
  HOOKPROC hookProc = nullptr;
  bool classRegistered = false;
} g_start;

HINSTANCE ProgramInstance() { return KernelProgramInstance(); }

}  // namespace

uint16_t g_dialogRecordOffset = 0;

// Returns 0, or the code of the first step that failed, and later steps are then not run. Only a
// failed definition load is also passed to SetError; the class failures are reported by the return
// value alone.
int16_t InterfaceStartup() {
  uint8_t* definition = nullptr;
  const int16_t loaded = AppDefinitionLoad(ResourceModule(), kFrameDefinition, &definition);
  if (loaded != 0) {
    SetError(loaded);
    return loaded;
  }
  StatusBarSettingsRead();
  DialogLookRead();
  DialogBackgroundMake();
  WNDCLASS wc{};
  wc.style = kDialogClassStyle;
  wc.lpfnWndProc = DialogClassWindowProc;
  wc.cbWndExtra = kDialogWindowExtra;
  wc.hInstance = ProgramInstance();
  wc.hCursor = CursorLoad(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kDialogClassName;
  // The system cursor and the stock brush are shared objects, so this early return has nothing to
  // give back for them.
  if (wc.hCursor == 0 || wc.hbrBackground == 0) return kNoClassParts;
  if (!RegisterClass(&wc)) return kNoRegistration;
  // Marked before the sheet classes are tried: if those fail, InterfaceShutdown still knows that
  // the dialog class has to be unregistered.
  g_start.classRegistered = true;
  g_dialogRecordOffset = kDialogRecordAt;
  if (!SheetClassesRegister()) return kNoRegistration;
  g_start.hookProc = MenuMessageFilterHook;
  SetWindowsHook(WH_MSGFILTER, g_start.hookProc);
  g_start.hook = 1;
  StaticClassesStart(ProgramInstance());
  // The control classes hear of the start last, when the window classes and the hook are in place.
  // The instance travels in the word parameter, as it does in the stop message.
  DlgClassBroadcast(0, kClassesStart, 0, static_cast<uint16_t>(ProgramInstance()), 0);
  return 0;
}

// Returns 0, or kNoContext as soon as a context cannot be made. Contexts made before that stay in
// f->main, where InterfaceShutdown finds and destroys them.
int16_t FrameMenuSetup(HMENU menu, HACCEL accelerators) {
  FrameRecord* f = FrameRec();
  StatusBarLibraryLoadIfShown();
  // The tests run left to right and stop at the first that fails, so IconBarsInit is called only
  // while there is no manager window, and a palette is considered only if it succeeded.
  if (IconBarManagerWindow() == 0 && IconBarsInit() != 0 && IconBarManagerEnabled() && IconPaletteWindow() == 0) {
    IconBarManagerFlagSet(kManagerMakingPalette, 1);
    if (f->frame != 0) IconPaletteCreate(f->frame);
    if (IconPaletteWindow() != 0) IconBarManagerFlagSet(kManagerMakingPalette, 0);
  }
  if (f->frame != 0) SetMenu(f->frame, menu);
  f->currentMenu = menu;
  if (HACCEL* slot = FrameAccelSlot()) *slot = accelerators;
  // No modal section is open yet: the frame's keys work from the start.
  ModalSectionLevelReset();
  // The frame's base menu definition (not the application definition that holds it).
  uint8_t* const baseMenu = DefinitionAppSub(kAppSubMenu);
  if (uint8_t* base = baseMenu) {
    ListClear(MenuDefinitionRanges(base));
    ListClear(MenuDefinitionEntries(base));
    MenuDescriptorsBind(base, menu);
  }
  if (f->baseMenuState != nullptr) MenuDescriptorsBind(f->baseMenuState, menu);
  const HINSTANCE module = ResourceModule();
  // Packs the module into the high word and the number into the low word: module 0x1234 with
  // number 5 gives 0x12340005. The inner cast keeps the handle to 16 bits before it is widened.
  auto id = [module](uint16_t n) { return (static_cast<uint32_t>(static_cast<uint16_t>(module)) << 16) | n; };
  WindowContext* sheet = ContextCreate(id(kContextWorksheet), SheetContextHandler);
  if (sheet == nullptr) return kNoContext;
  f->defaultContext = sheet;
  f->main[kMainWorksheet] = sheet;
  // The owner can be set only here, because the worksheet context did not exist when the base menu
  // was bound above.
  if (baseMenu != nullptr) MenuDescriptorsOwnerSet(baseMenu, sheet);
  MenuTemplateTextsCapture(sheet, menu);
  CommandIdRangeFree(sheet, kFreeIdsFirst, kFreeIdsCount);
  MenuStateRefresh(sheet, menu);
  if (f->frame != 0) DrawMenuBar(f->frame);
  // The flag lets the panel's init message go out once per setup; InterfaceShutdown sends the
  // matching free message only if it finds the flag, then clears it. A definition without a root
  // gets no message but is still marked.
  if ((sheet->flags & kContextPanelReady) == 0 && sheet->panelDefinition != nullptr) {
    if (auto* root = reinterpret_cast<DlgControl*>(DefinitionRealRoot(sheet->panelDefinition)))
      DlgSend(root, f->frame, kPanelInit, 0, 0, 0);
    sheet->flags |= kContextPanelReady;
  }
  const struct {
    uint16_t id;
    int slot;
  } others[] = {{kContextChart, kMainChart}, {kContextDrawing, kMainDrawing}, {kContextDataQuery, kMainDataQuery}};
  // These three contexts share one handler and differ by id. Each is stored as soon as it is made,
  // so a failure part way loses none of the earlier ones.
  for (const auto& o : others) {
    WindowContext* c = ContextCreate(id(o.id), ChartDrawContextProc);
    if (c == nullptr) return kNoContext;
    f->main[o.slot] = c;
  }
  SchedulerStateSave();
  return 0;
}

void InterfaceShutdown() {
  // The dialog manager's class end takes the Transcript with it: its
  // window, its class and its text, which may hold what the user typed.
  TranscriptEnd();
  // The frame's edit line lives in the frame record's panel definition,
  // which goes with the definitions below: its data and window go first.
  EditLineControlFree();
  FrameRecord* f = FrameRec();
  // The recent files go back to the settings while their menu still exists.
  RecentFilesMenuRemove(1);
  MenuStateReset(0);
  // Read once here because the slot is cleared in the loop below, while the menu and default
  // context steps still need the pointer.
  WindowContext* sheet = f->main[kMainWorksheet];
  if (sheet != nullptr && (sheet->flags & kContextPanelReady) != 0) {
    if (sheet->panelDefinition != nullptr)
      if (auto* root = reinterpret_cast<DlgControl*>(DefinitionRealRoot(sheet->panelDefinition)))
        DlgSend(root, f->frame, kPanelFree, 0, 0, 0);
    sheet->flags = static_cast<uint8_t>(sheet->flags & ~kContextPanelReady);
  }
  // Sent while the hook, the window classes and the definitions still exist, so the control
  // classes can clean up against a working interface.
  DlgClassBroadcast(0, kClassesStop, 0, static_cast<uint16_t>(ProgramInstance()), 0);
  if (g_start.hook != 0) {
    UnhookWindowsHook(WH_MSGFILTER, g_start.hookProc);
    g_start.hook = 0;
  }
  if (g_start.classRegistered) {
    UnregisterClass(kDialogClassName, ProgramInstance());
    g_start.classRegistered = false;
  }
  SheetClassesUnregister();
  StaticClassesStop(ProgramInstance());
  DialogBackgroundFree();
  // A menu attached to a window is destroyed by Windows with that window, so the sheet's menu is
  // destroyed here only if it is not the frame's current one.
  if (sheet != nullptr && sheet->menu != 0 && f->currentMenu != sheet->menu) {
    DestroyMenu(sheet->menu);
    sheet->menu = 0;
  }
  for (int slot : {kMainDrawing, kMainDataQuery, kMainTranscript, kMainChart, kMainWorksheet}) {
    if (f->main[slot] != nullptr) ContextDestroy(f->main[slot]);
    f->main[slot] = nullptr;
  }
  // Only the pointer value is compared; the context itself has already been destroyed and must not
  // be read.
  if (f->defaultContext == sheet) f->defaultContext = nullptr;
  // The lists are reached through the application definition, so they have to be freed before its
  // release below.
  MenuDefinitionListsFree(DefinitionAppSub(kAppSubMenu));
  const uint16_t released = AppDefinitionRelease(ResourceModule(), kFrameDefinition);
  if (released != 0) SetError(static_cast<int16_t>(released));
  UserNameServiceEnd();
  CursorSlotDestroy();
  CommandCachedBlocksRelease();
  SharedDialogsFree();
}

// ---------------------------------------------------------------- small services

namespace {
HINSTANCE g_userNames = 0;
HCURSOR g_cursorSlot = 0;
struct UserNameTerm {
  uint8_t bytes[8];
};
using UserNameTermFn = void (*)(UserNameTerm*);
}  // namespace

HINSTANCE* UserNameServiceSlot() { return &g_userNames; }

void UserNameServiceEnd() {
  // LoadLibrary reports failure with small numbers instead of a handle, so a slot holding 0 or an
  // error such as 2 counts as no library loaded.
  if (static_cast<uint16_t>(g_userNames) <= 32) return;
  // The library's own end routine must run before FreeLibrary unloads its code. A library without
  // that export is simply freed.
  if (auto f = reinterpret_cast<UserNameTermFn>(GetProcAddress(g_userNames, "UNSTerm"))) {
    UserNameTerm record{};
    f(&record);
  }
  FreeLibrary(g_userNames);
  g_userNames = 0;
}

HCURSOR* CursorSlot() { return &g_cursorSlot; }

int CursorSlotDestroy() {
  if (g_cursorSlot != 0) {
    DestroyCursor(g_cursorSlot);
    g_cursorSlot = 0;
  }
  return 1;
}

void StaticClassesStart(HINSTANCE instance) {
  DlgStaticClassProc(nullptr, 0, kClassesStart, 0, static_cast<uint16_t>(instance), 0);
}
void StaticClassesStop(HINSTANCE instance) {
  DlgStaticClassProc(nullptr, 0, kClassesStop, 0, static_cast<uint16_t>(instance), 0);
}

// Registers a class built on a system class and returns the base procedure, to which the new one
// can pass messages on; nullptr means failure. baseExtra receives the offset where the added bytes
// begin: a base with 6 extra bytes and extraBytes 4 gives offset 6 and a total of 10.
WNDPROC WindowClassDerive(const char* name, const char* base, HINSTANCE instance, int extraBytes,
                          int* baseExtra, WNDPROC procedure, UINT style) {
  WNDCLASS wc{};
  if (name == nullptr || base == nullptr || !GetClassInfo(0, base, &wc)) return nullptr;
  const WNDPROC baseProc = wc.lpfnWndProc;
  if (baseExtra != nullptr) *baseExtra = wc.cbWndExtra;
  wc.lpfnWndProc = procedure;
  // The base's style bits are kept, since its procedure may depend on them, and the global bit
  // lets other modules create windows of the class.
  wc.style = wc.style | style | CS_GLOBALCLASS;
  wc.hInstance = instance;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = name;
  wc.cbWndExtra = wc.cbWndExtra + extraBytes;
  return RegisterClass(&wc) ? baseProc : nullptr;
}
