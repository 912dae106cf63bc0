// The run step of the default handling and its input source: keys move the
// focus, Ctrl+Break leaves through its mnemonic, typed characters go to the
// control, a macro typing into a dialog leaves ':' and '/' to the command
// engine, and the mouse-press latch.
#include "gim_context_fixture.h"

namespace {

class RunStep : public ContextDialogTest {
 protected:
  void SetUp() override {
    ContextDialogTest::SetUp();
    if (HasFatalFailure()) return;
    context->currentElement = r1;
    g_seen.clear();
  }
  void TearDown() override {
    DlgMacroInDialogSet(0);
    DlgReplaySet(nullptr);
    ContextDialogTest::TearDown();
  }
  // One run step of `control` with `key` waiting.
  int32_t Step(DlgControl* control, uint32_t key) {
    KeyPushBack(key);
    return DlgSend(control, 0, kDlgRunStep, 0, 0, 0);
  }
};

// The run step finds the focus's context as the frame's current one.
struct Current : RunStep {
  void SetUp() override {
    RunStep::SetUp();
    instance = ContextInstanceCreate(context);
    ContextInstanceActivateNow(instance);
    context->currentElement = r1;
  }
  ZCO_TOOLINST* instance = nullptr;
};

int ContextDialogActiveAnswer = 0;
}  // namespace

// No dialog element is current in these tests: the run step takes keys.
int ContextDialogActive() { return ContextDialogActiveAnswer; }

namespace {

TEST_F(Current, AnArrowKeyMovesTheFocus) {
  EXPECT_EQ(Step(r1, kKeyDown), 0);
  EXPECT_EQ(context->currentElement, r2);
  EXPECT_TRUE(Saw("11:2043"));   // offered to the control first
}

TEST_F(Current, CtrlBreakMovesToItsMnemonicAndLeaves) {
  EXPECT_EQ(Step(r1, kKeyBreak), kRunLeave);
  EXPECT_EQ(context->currentElement, cancel);
  EXPECT_EQ(PendingKey(), kKeyBreak);   // handed back to the command engine
}

TEST_F(Current, ATypedCharacterGoesToTheControl) {
  context->currentElement = edit;
  EXPECT_EQ(Step(edit, 'c'), 0);   // not the Cancel mnemonic: the edit takes characters
  EXPECT_EQ(context->currentElement, edit);
  EXPECT_TRUE(Saw("14:2044"));
}

TEST_F(Current, NothingToDoClearsTheInputBits) {
  header->flags |= kDlgHdrInputBits;
  EXPECT_EQ(DlgSend(r1, 0, kDlgRunStep, 0, 0, 0), kRunNothing);
  EXPECT_EQ(header->flags & kDlgHdrInputBits, 0);
}

TEST_F(Current, ARunRequestFiresInsteadOfReadingAKey) {
  r1->styleB |= kDlgStyleBRunEvent;
  r1->flags |= kDlgFlagRunRequest | kDlgFlagRunArmed;
  EXPECT_EQ(Step(r1, kKeyDown), 0);
  EXPECT_EQ(r1->flags & kDlgFlagRunRequest, 0);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_EQ(PendingKey(), kKeyDown);   // still waiting
}

TEST_F(RunStep, AMacroTypingIntoADialogLeavesColonAndSlash) {
  uint32_t key = 0;
  uint16_t ch = 0;
  DlgMacroInDialogSet(1);
  EXPECT_EQ(DlgNextEvent(&key, &ch), kRunLeave);   // the first wait leaves once
  struct Case {
    uint32_t key;
    int16_t answer;
    uint32_t handedBack;
  } cases[] = {{':', kRunLeave, ':'}, {'/', kRunLeave, '/'}, {'a', kRunLeave, 0}, {0, kRunNothing, 0}};
  for (const Case& k : cases) {
    KeyboardTestReset();
    if (k.key != 0) KeyPushBack(k.key);
    EXPECT_EQ(DlgNextEvent(&key, &ch), k.answer) << k.key;
    EXPECT_EQ(PendingKey(), k.handedBack) << k.key;
  }
  DlgMacroInDialogSet(0);
  KeyboardTestReset();
  KeyPushBack(':');
  EXPECT_EQ(DlgNextEvent(&key, &ch), 0);
  EXPECT_EQ(key, static_cast<uint32_t>(':'));
}

TEST_F(RunStep, KeysOfTheInputSource) {
  struct Case {
    uint32_t key;
    int16_t answer;
    uint32_t keyOut, handedBack;
  } cases[] = {
      {'x', 0, 'x', 0},
      {kKeyDown, 0, kKeyDown, 0},
      {kKeyF1, kRunNothing, 0, 0},
      {kKeyCtrlA + 2, kRunLeave, kKeyCtrlA + 2, kKeyCtrlA + 2},
  };
  for (const Case& k : cases) {
    KeyboardTestReset();
    KeyPushBack(k.key);
    uint32_t key = 1;
    uint16_t ch = 1;
    EXPECT_EQ(DlgNextEvent(&key, &ch), k.answer) << k.key;
    EXPECT_EQ(key, k.keyOut) << k.key;
    EXPECT_EQ(PendingKey(), k.handedBack) << k.key;
  }
}

TEST_F(RunStep, TypedTextOfAMacroIsReplayedFirst) {
  static const uint16_t table[] = {'A', 'B'};
  DlgReplayRecord replay{"ab", table, 0};
  DlgReplaySet(&replay);
  uint32_t key = 0;
  uint16_t ch = 0;
  EXPECT_EQ(DlgNextEvent(&key, &ch), 0);
  EXPECT_EQ(key, static_cast<uint32_t>('a'));
  EXPECT_EQ(ch, 'A');
  EXPECT_EQ(DlgNextEvent(&key, &ch), 0);
  EXPECT_EQ(ch, 'B');
  KeyPushBack('z');
  EXPECT_EQ(DlgNextEvent(&key, &ch), 0);   // the text is used up: the keyboard again
  EXPECT_EQ(key, static_cast<uint32_t>('z'));
}

TEST_F(RunStep, TheMouseLatchTakesEachPressOncePerWait) {
  uint32_t key = 0;
  uint16_t ch = 0;
  KeyPushBack('x');
  DlgNextEvent(&key, &ch);   // a key delivered: the latch closes
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONDOWN), 0);
  DlgMouseLatch(1);
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONUP), 1);
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(DlgMouseLatch(WM_LBUTTONDBLCLK), 0);
}

}  // namespace

namespace {

DlgControl* g_windowControl = nullptr;
LRESULT ControlWindow(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DlgControlWindowProc(g_windowControl, DefWindowProc, h, m, w, l, 0);
}

TEST_F(Current, AKeyInTheCurrentControlsWindowRunsItsSteps) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ControlWindow;
  wc.lpszClassName = "GimTestControl";
  RegisterClass(&wc);
  HWND window = CreateWindow("GimTestControl", "", WS_POPUP, 0, 0, 20, 20, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  g_windowControl = r1;
  EXPECT_EQ(SendMessage(window, WM_KEYDOWN, VK_DOWN, 0), 0);
  EXPECT_EQ(context->currentElement, r2);   // the steps ran until the focus left it
  // Not the current control: the key is only queued.
  KeyboardTestReset();
  SendMessage(window, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(context->currentElement, r2);
  // Its hit tests pass the modal filter.
  HWND other = CreateWindow("GimTestControl", "", WS_POPUP, 0, 0, 20, 20, 0, 0, 0, nullptr);
  MessageFilterModeSet(kFilterDialog, other);
  EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, 0), kHitRefused);
  EXPECT_EQ(SendMessage(other, WM_NCHITTEST, 0, 0), 1);
  MessageFilterModeSet(kFilterOff, 0);
  DestroyWindow(other);
  DestroyWindow(window);
  g_windowControl = nullptr;
}

}  // namespace
