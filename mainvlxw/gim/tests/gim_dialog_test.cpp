// Dialog windows: the modeless dialog stack and its modal section, making
// the window of a dialog, the error dialog's mode indicator, dialogs kept
// out of sight, and the look with and without the shared dialog library.
#include <win/kernel.h>

#include "commands.h"
#include "error.h"
#include "gim_fixture.h"
#include "ifstart.h"
#include "keyboard.h"

namespace {
// Read by EngineDialogsOutOfSight at the time of the call, so a test sets it before it opens a
// dialog. SetUp puts it back to 0.
int g_outOfSight = 0;
bool g_withLibrary = false;
uint16_t g_mode = 1;
std::vector<uint16_t> g_modes;
std::vector<std::string> g_errorLayout;   // "layout:TEXT", "font", "mode:N" in the order they came
}  // namespace

// What the command engine, the display and the start-up answer, as each
// test wants them.
int EngineDialogsOutOfSight() { return g_outOfSight; }
// Looks at g_withLibrary and the name only. The answer 0 means there is no library, which
// SharedDialogsLoad turns into -1.
HINSTANCE SharedLibraryLoad(const char* name, const char*, const char*) {
  return g_withLibrary ? LoadLibrary(name) : 0;
}
uint16_t ModeIndicatorGet() { return g_mode; }
// Notes the mode twice: in g_modes as a number, and in g_errorLayout as text such as "mode:4",
// where its order against the layout and font calls can be compared.
void ModeIndicatorSet(uint16_t mode) {
  g_mode = mode;
  g_modes.push_back(mode);
  g_errorLayout.push_back("mode:" + std::to_string(mode));
}
// The error service's side of the error dialog.
void ErrorDialogLayout(HWND, const char* text) { g_errorLayout.push_back(std::string("layout:") + text); }
void ErrorDialogFontRelease(HWND) { g_errorLayout.push_back("font"); }

namespace {

class Dialogs : public GimTest {
 protected:
  // The base set-up comes first because it resets the cache and the frame record, which would undo
  // the application definition and the frame made here.
  void SetUp() override {
    GimTest::SetUp();
    g_outOfSight = 0;
    DialogLookSet(0);
    g_withLibrary = false;
    g_mode = 1;
    g_modes.clear();
    g_errorLayout.clear();
    KeyboardTestReset();
    uint8_t* app = nullptr;
    ASSERT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &app), 0);
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    // The module goes into the high word and the context's number into the low one: module 0x0123
    // gives 0x01230000 with the number or-ed in. The cast to 16 bits keeps higher handle bits out,
    // and widening before the shift keeps it unsigned.
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | kContextWorksheet,
                            nullptr);
    ASSERT_NE(context, nullptr);
    instance = ContextInstanceCreate(context);
    WindowContextBind(TestOwner(), instance);
    ContextInstanceActivateNow(instance);
  }
  // The dialogs go before the context, since Dialog() has put a reference to that context into
  // their headers. The base class has the same loop, but it runs too late for this.
  void TearDown() override {
    while (ModelessCount() > 0) {
      DlgHeader* h = nullptr;
      ModelessPop(&h);
      // Some tests push bare headers without a window, and others have closed the window already,
      // so both are checked before destroying.
      if (h != nullptr && h->window != 0 && IsWindow(h->window)) DestroyWindow(h->window);
    }
    SharedDialogsFree();
    ContextDestroy(context);
    GimTest::TearDown();
  }
  // A dialog definition of its own (each block is loaded once: a second
  // dialog of the same number shares it, so tests copy headers as needed).
  DlgHeader* Dialog(uint16_t id) {
    // Returns null when the block did not load, which Block() has already reported. The header is
    // taken from the root control or, in a block without a root, from byte 24. The context and
    // module are written into the cached block itself, so a later call with the same number sees
    // them too.
    uint8_t* b = Block(id);
    if (b == nullptr) return nullptr;
    DlgControl* root = reinterpret_cast<DlgControl*>(DefinitionRoot(b));
    DlgHeader* h = root != nullptr ? DlgHeaderOf(root) : reinterpret_cast<DlgHeader*>(b + 24);
    h->context = FarRefOf(context);
    h->instance = static_cast<uint16_t>(Module());
    return h;
  }
  // Pushes the header and shows only the top of the stack. ModelessShowOne counts from 0 at the
  // bottom, so the newest dialog is ModelessCount() - 1. The result is 0 if no window was made,
  // which the callers check.
  HWND Open(DlgHeader* h) {
    EXPECT_EQ(ModelessPush(h), 0);
    EXPECT_EQ(ModelessShowOne(ModelessCount() - 1), 0);
    Pump();
    return h->window;
  }
  WindowContext* context = nullptr;
  ZCO_TOOLINST* instance = nullptr;
};

TEST_F(Dialogs, TheStackHoldsTenAndRefusesTheEleventh) {
  // These headers are pushed and popped but never shown, so zeroed records are enough.
  DlgHeader headers[kModelessMax + 1] = {};
  *FrameAccelSlot() = static_cast<HACCEL>(77);
  for (int i = 0; i < kModelessMax; ++i) ASSERT_EQ(ModelessPush(&headers[i]), 0) << i;
  EXPECT_EQ(*FrameAccelSlot(), 0);   // no accelerators while the section lasts
  EXPECT_EQ(DialogOpenFlag(), 1);
  // The whole stack shares one modal section: kModelessMax pushes raise the level to 1 only, and
  // the last pop lowers it again.
  EXPECT_EQ(ModalSectionLevel(), 1);
  EXPECT_EQ(ModelessPush(&headers[kModelessMax]), kModelessFull);
  EXPECT_EQ(ModelessCount(), kModelessMax);
  // ModelessNth counts from the top, starting at 1: 1 is the last header pushed, kModelessMax the
  // first, and one more is past the bottom.
  EXPECT_EQ(ModelessNth(1), &headers[kModelessMax - 1]);
  EXPECT_EQ(ModelessNth(kModelessMax), &headers[0]);
  EXPECT_EQ(ModelessNth(kModelessMax + 1), nullptr);
  for (int i = kModelessMax - 1; i >= 0; --i) {
    DlgHeader* h = nullptr;
    ASSERT_EQ(ModelessPop(&h), 0);
    EXPECT_EQ(h, &headers[i]);
  }
  EXPECT_EQ(*FrameAccelSlot(), static_cast<HACCEL>(77));
  EXPECT_EQ(DialogOpenFlag(), 0);
  EXPECT_EQ(ModalSectionLevel(), 0);
  DlgHeader* h = &headers[0];
  EXPECT_EQ(ModelessPop(&h), kModelessEmpty);
  EXPECT_EQ(h, &headers[0]);   // untouched
  *FrameAccelSlot() = 0;
}

TEST_F(Dialogs, ModalSectionsNest) {
  *FrameAccelSlot() = static_cast<HACCEL>(5);
  // Only the outermost begin may save the accelerators. If the second one saved the slot again, it
  // would keep the 0 put there by the first, and 5 would not come back at the end.
  ModalSectionBegin();
  ModalSectionBegin();
  EXPECT_EQ(*FrameAccelSlot(), 0);
  ModalSectionEnd();
  EXPECT_EQ(*FrameAccelSlot(), 0);
  ModalSectionEnd();
  EXPECT_EQ(*FrameAccelSlot(), static_cast<HACCEL>(5));
  ModalSectionEnd();   // below 0 nothing happens
  EXPECT_EQ(ModalSectionLevel(), 0);
  *FrameAccelSlot() = 0;
}

TEST_F(Dialogs, ShowingMakesTheWindowAndBindsTheControls) {
  DlgHeader* h = Dialog(2500);
  ASSERT_NE(h, nullptr);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  EXPECT_EQ(DialogHeaderOfWindow(w), h);
  DlgControl* r1 = DlgControlById(h, 11);
  DlgControl* ok = DlgControlById(h, 1);
  EXPECT_EQ(ok->window, GetDlgItem(w, 1));
  EXPECT_EQ(GetFocus(), r1->window);   // the header's focused element
  EXPECT_TRUE(IsWindowEnabled(w));
  HWND admitted = 0;
  EXPECT_EQ(MessageFilterModeGet(&admitted), kFilterDialog);
  EXPECT_EQ(admitted, w);
  // A second show updates the controls instead of making a window.
  g_seen.clear();
  EXPECT_EQ(ModelessShowOne(0), 0);
  EXPECT_EQ(h->window, w);
  // TestClass notes "id:message", so this is control 1 receiving message 2031. The list was
  // cleared before the second show, so the first one cannot supply the entry.
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "1:2031"), g_seen.end());
}

TEST_F(Dialogs, ADialogWithoutAFocusedElementOpensDisabled) {
  DlgHeader* h = Dialog(257);
  ASSERT_NE(h, nullptr);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  EXPECT_FALSE(IsWindowEnabled(w));
}

TEST_F(Dialogs, AWindowThatCannotBeMadeCancelsTheCommand) {
  DlgHeader* h = Dialog(2600);
  ASSERT_NE(h, nullptr);
  // Open() is not used here because it expects the show to succeed.
  ASSERT_EQ(ModelessPush(h), 0);
  EXPECT_EQ(ModelessShowOne(0), -500);
  EXPECT_EQ(h->window, 0);
  EXPECT_EQ(ErrorRecord()->message, 9469);
  EXPECT_EQ(PendingKey(), kKeyBreak);
}

TEST_F(Dialogs, TheErrorDialogRestoresTheModeIndicator) {
  // 4 differs from the 1 that SetUp leaves, so the check after closing proves that the earlier
  // mode was kept and not a default put back.
  g_mode = 4;
  DlgHeader* h = Dialog(257);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  EXPECT_EQ(g_mode, kModeError);
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_mode, 4);
  EXPECT_EQ(g_modes, (std::vector<uint16_t>{kModeError, 4}));
}

TEST_F(Dialogs, TheErrorDialogIsLaidOutAroundTheErrorTextAndReleasesItsFont) {
  // Without a control 101 the dialog is laid out around the newest error's text.
  SetErrorMessage(9218, "Disk A: is full");
  char want[kErrorTextMax];
  // The text is built before the dialog opens, from the same error record, and compared with what
  // ErrorDialogLayout is given.
  ErrorTextBuild(want, sizeof want);
  // With an empty text the layout check would pass on "layout:" alone.
  ASSERT_NE(std::string(want), "");
  g_mode = 4;
  DlgHeader* h = Dialog(257);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  ASSERT_EQ(g_errorLayout.size(), 2u);
  EXPECT_EQ(g_errorLayout[0], "mode:7");
  EXPECT_EQ(g_errorLayout[1], std::string("layout:") + want);
  // The font goes before the mode indicator comes back.
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_errorLayout, (std::vector<std::string>{"mode:7", std::string("layout:") + want, "font", "mode:4"}));
  ClearError();
}

TEST_F(Dialogs, OtherDialogsAreNotLaidOutByTheErrorService) {
  DlgHeader* h = Dialog(2500);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_errorLayout, std::vector<std::string>{});
}

RECT g_openedAt;
// A context procedure that keeps where the window stood when its opening was announced. wParam
// carries the window. By the time Open() returns the dialog has been centred and that place is
// lost.
int32_t NoteOpened(ZCO_TOOLINST*, uint16_t message, uint32_t wParam, LPARAM) {
  if (message == kNoteDialogOpened) GetWindowRect(static_cast<HWND>(wParam), &g_openedAt);
  return 0;
}

TEST_F(Dialogs, UnderARunningMacroDialogsAreMadeOutOfSight) {
  g_outOfSight = 1;
  // The note comes while the dialog is being shown, so the procedure has to be in place before
  // Open().
  context->procedure = NoteOpened;
  DlgHeader* h = Dialog(2500);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  // Made off the desktop, then centred as the top dialog of the command.
  EXPECT_GE(g_openedAt.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GE(g_openedAt.top, GetSystemMetrics(SM_CYSCREEN));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  context->procedure = nullptr;
}

TEST_F(Dialogs, TheDialogBelowIsDisabledUntilTheTopCloses) {
  DlgHeader* first = Dialog(2500);
  const HWND below = Open(first);
  ASSERT_NE(below, 0);
  DlgHeader* second = Dialog(257);
  const HWND top = Open(second);
  ASSERT_NE(top, 0);
  EXPECT_FALSE(IsWindowEnabled(below));
  HWND admitted = 0;
  MessageFilterModeGet(&admitted);
  EXPECT_EQ(admitted, top);
  DlgHeader* popped = nullptr;
  // Popping takes the header off the stack and leaves the window alone, so the test destroys it
  // itself. The dialog below is looked at after both steps.
  ASSERT_EQ(ModelessPop(&popped), 0);
  EXPECT_EQ(popped, second);
  DestroyWindow(top);
  EXPECT_TRUE(IsWindowEnabled(below));
  MessageFilterModeGet(&admitted);
  EXPECT_EQ(admitted, below);
  // Hidden all, shown all again.
  ModelessHideAll();
  EXPECT_FALSE(IsWindowVisible(below));
  // The windows were hidden and not destroyed: the same handle is visible again.
  EXPECT_EQ(ModelessShowAll(), 0);
  EXPECT_TRUE(IsWindowVisible(below));
}

TEST_F(Dialogs, CentringTakesAHalfAcrossAndAThirdDown) {
  DlgHeader* h = Dialog(2500);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  // The rectangle is left, top, right, bottom, so this is 300 x 200. Only its size counts, as the
  // place is worked out anew: on a 640 x 480 screen the corner would be at 170, 93, the division
  // by 3 dropping the rest.
  RECT given{10, 10, 310, 210};
  DialogCentre(w, &given);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 3);
  EXPECT_EQ(r.right - r.left, 300);
  DialogCentreWindow(w);
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 3);
}

TEST_F(Dialogs, WithoutTheLibraryDialogsOpenPlainWithoutTheModalFrame) {
  EXPECT_EQ(SharedDialogsLoad(Module()), -1);
  EXPECT_EQ(SharedDialogsLoaded(), 0);
  DlgHeader* h = Dialog(2500);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  EXPECT_EQ(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  // Centring and then pumping lets the pending paint messages be handled before the picture is
  // taken.
  DialogCentreWindow(w);
  Pump();
  EXPECT_TRUE(MatchesGolden(w, "dialog_plain"));
}

TEST_F(Dialogs, WithTheLibraryDialogsGetItsLook) {
  // SharedLibraryLoad reads this flag when it is called, so it must be set before
  // SharedDialogsLoad.
  g_withLibrary = true;
  DialogLookSet(1);
  ASSERT_EQ(SharedDialogsLoad(Module()), 0);
  ASSERT_EQ(SharedDialogsLoaded(), 1);
  DlgHeader* h = Dialog(2500);
  const HWND w = Open(h);
  ASSERT_NE(w, 0);
  EXPECT_NE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);   // the template as it is
  using LookGet = WORD (*)(HWND);
  // MAKEINTRESOURCE passes the number 111 in place of a name, so the function is looked up by
  // ordinal. Its result is a word of flags, of which only bit 0x10 is tested.
  auto get = reinterpret_cast<LookGet>(GetProcAddress(SharedDialogsLibrary(), MAKEINTRESOURCE(111)));
  ASSERT_NE(get, nullptr);
  EXPECT_NE(get(w) & 0x10, 0);   // applied
  DialogCentreWindow(w);
  Pump();
  EXPECT_TRUE(MatchesGolden(w, "dialog_3d"));
}

}  // namespace
