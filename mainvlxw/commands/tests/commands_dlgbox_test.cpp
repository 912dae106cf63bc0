// The dialog-box element over a small dialog of the test's own resources:
// running it fills and shows the dialog and starts at its first control;
// ending it takes the window down, releases the controls and goes on; the
// variant chosen for the frame's mode; what becomes of pointed ranges; the
// check box's states; the group box.
#include <gtest/gtest.h>

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "defblock.h"
#include "dlgactions.h"
#include "dlgbox.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "wincontext.h"

// The fixture calls this at both ends of a test, so that no test starts from definition blocks
// another one loaded and changed.
void DefinitionCacheReset();

namespace {

// FakeProc is installed under this class number; the controls with ids 1 and 2 report through it.
constexpr int kFakeClass = 77;
constexpr uint16_t kDialogBlock = 3200, kContextDef = 3110;
// Offsets of block 3200 (see the resource script).
constexpr uint16_t kRec = 24, kDialog = kRec + 64, kF1 = kDialog + 56, kF2 = kF1 + 56, kEnd = kF2 + 56,
                   kAfter = kEnd + 56, kOk = kAfter + 56, kPlain = kOk + 56, kCancel = kPlain + 56,
                   kVariants = kCancel + 56, kCheck = kVariants + 32 + 10 + 4 + 2;

// One entry per message in arrival order, written "id:message:wParam", for instance "1:2028:0".
std::vector<std::string> g_seen;
// Stands in for a control class: it records and answers 0 to everything. Class initialisation is
// left out, as is any call without a control, which would have no id to record.
int32_t FakeProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM) {
  if (control != nullptr && message != kDlgClassInit)
    g_seen.push_back(std::to_string(control->id) + ":" + std::to_string(message) + ":" + std::to_string(wParam));
  return 0;
}

std::vector<uint16_t> g_told;
// Keeps only the message codes in order; Told searches them.
int32_t ContextRecorder(ZCO_TOOLINST*, uint16_t message, uint32_t, LPARAM) {
  g_told.push_back(message);
  return 0;
}

HINSTANCE Module() { return KernelProgramInstance(); }

// Each test gets a new frame record, a context with an active instance and block 3200. The
// pointers from At and header reach into that block, so changes made through them are what the
// dialog code sees.
class DialogBox : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinitionCacheReset();
    FrameRecordEnd();
    ClearError();
    ResourceModuleSet(Module());
    DialogClassesRegister(Module());
    // The earlier handler is kept so that TearDown can put it back; the class table outlives the
    // test.
    previous_ = DlgClassProcSet(kFakeClass, FakeProc);
    ActionStackFree();
    TriggerQueueFree();
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    // The definition is named by one 32-bit value: the module handle in the high word, resource id
    // 3110 in the low word.
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | kContextDef,
                            ContextRecorder);
    ASSERT_NE(context, nullptr);
    ContextInstanceActivateNow(ContextInstanceCreate(context));
    ASSERT_EQ(DefinitionBlockGet(Module(), kDialogBlock, &block, nullptr), 0);
    header = reinterpret_cast<DlgHeader*>(block + kRec);
    // Emptied last, so that messages from the setup itself cannot satisfy a test's expectations.
    g_seen.clear();
    g_told.clear();
  }
  // Dialog levels still open after a failed test are popped first, while the context they belong
  // to still exists.
  void TearDown() override {
    while (ModelessCount() > 0) ModelessPop(nullptr);
    ActionStackFree();
    TriggerQueueFree();
    ContextDestroy(context);
    FrameRecordEnd();
    DlgClassProcSet(kFakeClass, previous_);
    DefinitionCacheReset();
    ClearError();
  }
  // Offsets count from the start of the block, not from the record. kF1 is 24 + 64 + 56 = 144, the
  // same value header->focused holds when that control has the focus.
  DlgControl* At(uint16_t offset) { return reinterpret_cast<DlgControl*>(block + offset); }
  // Runs one step of whichever element is current. The element moves context->currentElement
  // itself, which is how the tests see where control went.
  int32_t Step() { return DlgSend(context->currentElement, 0, kDlgRunStep, 0, 0, 0); }
  // Gives the index of the first match, or g_seen.size() when there is none. Comparing two results
  // with EXPECT_LT checks order, and comparing with the size checks presence.
  size_t Seen(const std::string& what) {
    return static_cast<size_t>(std::find(g_seen.begin(), g_seen.end(), what) - g_seen.begin());
  }
  bool Told(uint16_t code) { return std::find(g_told.begin(), g_told.end(), code) != g_told.end(); }

  WindowContext* context = nullptr;
  uint8_t* block = nullptr;
  DlgHeader* header = nullptr;
  DlgClassProc previous_ = nullptr;
};

TEST_F(DialogBox, RunningShowsTheDialogAndEndingTakesItDown) {
  context->currentElement = At(kDialog);
  ASSERT_EQ(Step(), 0);
  EXPECT_EQ(ModelessCount(), 1) << "one modal level";
  ASSERT_NE(int(header->window), 0);
  // Copied because ending the dialog sets header->window to 0, and the old handle is still needed
  // to check that the window is gone.
  const HWND window = header->window;
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(uint32_t(header->context), FarRefOf(context));
  EXPECT_EQ(DialogStarting(header), 0) << "no longer starting";
  EXPECT_NE(header->flags & 0x0010, 0) << "running";
  // The controls prepared, loaded, told it is done, then shown.
  for (const char* id : {"1", "2"}) {
    SCOPED_TRACE(id);
    const std::string c = id;
    EXPECT_LT(Seen(c + ":2028:0"), Seen(c + ":2089:0"));
    EXPECT_LT(Seen(c + ":2089:0"), Seen(c + ":2043:13"));
    // An absent entry would count as later than the others, so the last link of the chain is also
    // compared with the size.
    EXPECT_LT(Seen(c + ":2043:13"), g_seen.size());
  }
  EXPECT_LT(Seen("1:2033:0"), g_seen.size()) << "the first control gets the focus";
  EXPECT_EQ(context->currentElement, At(kF1));
  EXPECT_EQ(int(header->focused), kF1);
  EXPECT_TRUE(Told(kCtxDialogShown));

  // From here the list holds only what the ending sends.
  g_seen.clear();
  At(kF1)->flags |= kDlgFlagFocus;   // as a control's class marks it when it takes the focus
  context->currentElement = At(kEnd);
  ASSERT_EQ(Step(), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(int(header->window), 0);
  EXPECT_EQ(ModelessCount(), 0);
  EXPECT_LT(Seen("1:2034:0"), g_seen.size()) << "the focus control loses the focus";
  EXPECT_LT(Seen("2:2037:0"), Seen("2:2029:0")) << "windows forgotten, then data freed";
  EXPECT_TRUE(Told(kCtxDialogClosing));
  EXPECT_EQ(context->currentElement, At(kAfter));
  EXPECT_EQ(header->flags & 0x0010, 0);
}

TEST_F(DialogBox, TheVariantForTheFramesModeIsApplied) {
  header->variantTable = kVariants;
  ASSERT_EQ(DialogVariantApply(header), 1);
  // The table begins at block offset 536 and the result is 552, so the entries before it were
  // passed over. The record keeps the offset of the chosen entry.
  EXPECT_EQ(int(header->extraRecord), kVariants + 16) << "not another mode's, nor a mask no display has";
  EXPECT_LT(Seen("1:2071:0"), g_seen.size()) << "kind 1 disables";
  EXPECT_LT(Seen("2:2070:0"), g_seen.size()) << "kind 3 hides";
  EXPECT_NE(At(kF1)->flags & kDlgFlagEnableChanged, 0);
  EXPECT_NE(At(kF2)->flags & kDlgFlagShowChanged, 0);
  EXPECT_NE(At(kF2)->flags & kDlgFlagNoLoad, 0) << "not loaded";
  EXPECT_EQ(At(kF1)->flags & kDlgFlagNoLoad, 0);
  // Starting 24 bytes in leaves only the end entry to be read.
  header->variantTable = kVariants + 24;
  EXPECT_EQ(DialogVariantApply(header), 0) << "the end of the table chooses nothing";
}

// Dropping needs both the flag 0x0020 and a following element that is neither OK nor Cancel;
// without the flag the ranges are kept even before a plain return.
TEST_F(DialogBox, PointedRangesAreKeptUnlessDroppedBeforeAPlainReturn) {
  struct Case {
    const char* what;
    uint16_t next;
    bool drop;
    bool kept;
  };
  const Case cases[] = {
      {"nothing asked", kPlain, false, true},     {"dropped before the plain return", kPlain, true, false},
      {"dropped, but OK follows", kOk, true, true}, {"dropped, but Cancel follows", kCancel, true, true},
      {"dropped, another element follows", kAfter, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole word is assigned, so nothing set for one case carries over to the next.
    header->flags = static_cast<uint16_t>(c.drop ? 0x0020 : 0);
    EXPECT_EQ(DialogPointedRangesCommitted(header, At(c.next)), c.kept);
  }
}

TEST_F(DialogBox, AThreeStateCheckBoxCyclesThroughIndeterminateOnceAFillHasSetIt) {
  DlgControl* box = At(kCheck);
  ASSERT_EQ(DlgSend(box, 0, kDlgPrepare, 0, 0, 0), 0);
  // Activates the box once and returns the state it then has.
  auto next = [&] {
    DlgSend(box, 0, kDlgActivate, 0, 0, 0);
    return DlgSend(box, 0, kDlgGetCheck, 0, 0, 0);
  };
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 0);
  DialogStartingSet(header, 1);   // an automatic fill
  // State 2 set while the dialog counts as starting is what adds the third state to the cycle;
  // until then the box went 0, 1, 0.
  DlgSend(box, 0, kDlgSetCheck, 0, 2, 0);
  DialogStartingSet(header, 0);
  std::vector<int32_t> states;
  for (int i = 0; i < 4; ++i) states.push_back(next());
  EXPECT_EQ(states, (std::vector<int32_t>{1, 0, 2, 1}));
  // Cleared after the one-shot byte was armed, the box fires no event 5.
  TriggerQueueFree();
  // Message 2171 arms the byte. The first clearing uses it up, so the later set and clear behave
  // normally.
  DlgSend(box, 0, 2171, 0, 0, 0);
  DlgSend(box, 0, kDlgSetCheck, 0, 0, 0);
  EXPECT_EQ(TriggerQueueCount(), 0);
  DlgSend(box, 0, kDlgSetCheck, 0, 1, 0);
  DlgSend(box, 0, kDlgSetCheck, 0, 0, 0);
  // The count covers both calls, so setting the box to 1 queued nothing.
  EXPECT_EQ(TriggerQueueCount(), 1) << "unarmed, clearing fires event 5";
  // The box was prepared by hand, outside a running dialog, so its data is released by hand too.
  DlgSend(box, 0, kDlgFreeData, 0, 0, 0);
}

}  // namespace

namespace {

// The check box and the group box in a window of their own: a click cycles
// the box through its states, a click on the frame goes to the group's
// Enter target, and without the three-dimensional look the frame is drawn
// with its title measured into the style table.
class Boxes : public DialogBox {
 protected:
  // The base setup comes first, because the context and the registered classes are needed below.
  // Block 3210 is loaded beside block 3200, not in place of it.
  void SetUp() override {
    DialogBox::SetUp();
    ASSERT_EQ(DefinitionBlockGet(Module(), 3210, &boxes, nullptr), 0);
    rec = reinterpret_cast<DlgHeader*>(boxes + 24);
    // No dialog-box element runs here, so the test fills in the record's context and instance
    // itself before creating the window.
    rec->context = FarRefOf(context);
    rec->instance = static_cast<uint16_t>(Module());
    // The record takes 64 bytes; the elements follow it.
    check = reinterpret_cast<DlgControl*>(boxes + 24 + 64);
    group = reinterpret_cast<DlgControl*>(boxes + 24 + 64 + 56);
    target = reinterpret_cast<DlgControl*>(boxes + 24 + 64 + 112);
    // Guards the computed offsets 88, 144 and 200: if the resource layout shifts, the setup stops
    // here instead of using wrong memory as controls.
    ASSERT_TRUE(check->id == 31 && group->id == 32 && target->id == 33);
    ASSERT_EQ(DlgSend(check, 0, kDlgPrepare, 0, 0, 0), 0);
    ASSERT_EQ(DlgSend(group, 0, kDlgPrepare, 0, 0, 0), 0);
    // The record travels as the creation parameter, which is how DlgDialogProc learns which dialog
    // it serves.
    window = CreateDialogParam(Module(), MAKEINTRESOURCE(3210), 0, DlgDialogProc, reinterpret_cast<LPARAM>(rec));
    ASSERT_NE(window, 0);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    ASSERT_NE(check->window, 0);
    ASSERT_NE(group->window, 0);
  }
  // The window goes before the base teardown destroys the context that its record refers to.
  void TearDown() override {
    DlgSend(check, 0, kDlgFreeData, 0, 0, 0);
    if (window != 0 && IsWindow(window)) DestroyWindow(window);
    DialogBox::TearDown();
  }
  // Presses and releases at client point (3, 3), setting the latch before each half. SendMessage
  // returns only after the window has handled the message, so the new state can be read at once.
  void Click(HWND w) {
    DlgMouseLatch(1);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    DlgMouseLatch(1);
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }
  uint8_t* boxes = nullptr;
  DlgHeader* rec = nullptr;
  DlgControl *check = nullptr, *group = nullptr, *target = nullptr;
  HWND window = 0;
};

TEST_F(Boxes, ClicksCycleTheThreeStatesOnceAFillHasSetTheThird) {
  std::vector<int> states;
  for (int i = 0; i < 3; ++i) {
    Click(check->window);
    states.push_back(static_cast<int>(SendMessage(check->window, BM_GETCHECK, 0, 0)));
  }
  EXPECT_EQ(states, (std::vector<int>{1, 0, 1})) << "no third state before a fill shows it";
  DialogStartingSet(rec, 1);
  DlgSend(check, 0, kDlgSetCheck, 0, 2, 0);
  DialogStartingSet(rec, 0);
  EXPECT_EQ(SendMessage(check->window, BM_GETCHECK, 0, 0), 2);
  states.clear();
  for (int i = 0; i < 4; ++i) {
    Click(check->window);
    // Read through the dialog message here and through BM_GETCHECK in the first loop, so both ways
    // of asking are covered.
    states.push_back(static_cast<int>(DlgSend(check, 0, kDlgGetCheck, 0, 0, 0)));
  }
  EXPECT_EQ(states, (std::vector<int>{1, 0, 2, 1}));
  // Space sets the next state, Delete clears the box.
  DlgSend(check, 0, kDlgKey, 0, 0, ' ');
  // The loop above ended in state 1, so the space moves the box to 0.
  EXPECT_EQ(DlgSend(check, 0, kDlgGetCheck, 0, 0, 0), 0);
  DlgSend(check, 0, kDlgKey, 0, 0, ' ');
  // The space before it took the box from 0 to 2, so this clears the indeterminate state, not
  // merely a checked one.
  DlgSend(check, 0, kDlgKey, 0, 0, 6164);
  EXPECT_EQ(DlgSend(check, 0, kDlgGetCheck, 0, 0, 0), 0);
  // The owner's words.
  DlgSend(check, 0, 2148, 0, 2, 77);
  EXPECT_EQ(DlgSend(check, 0, 2149, 0, 2, 0), 77);
}

TEST_F(Boxes, AClickOnTheGroupBoxGoesToItsEnterTarget) {
  context->currentElement = check;
  Click(group->window);
  EXPECT_EQ(context->currentElement, target);
}

TEST_F(Boxes, WithoutTheThreeDimensionalLookTheFrameIsDrawnAroundItsMeasuredTitle) {
  int16_t title[5];
  uint16_t table = 0;
  // The last two bytes of the 56-byte element hold the block offset of its style entry; 0 would
  // mean none. They are copied out with memcpy, as is the entry itself, so that alignment does not
  // matter.
  std::memcpy(&table, reinterpret_cast<uint8_t*>(group) + 54, 2);
  ASSERT_NE(table, 0);
  std::memcpy(title, boxes + table, sizeof title);
  EXPECT_EQ(title[4], 7) << "the length of \"Options\"";
  // The entry is used as left, top, right, bottom and text length, so this asks for a title with
  // some width.
  EXPECT_GT(title[2], title[0]);
  EXPECT_GT(title[3], 0);
  // RDW_UPDATENOW paints before the call returns, so the picture is taken of finished drawing.
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::string picture = std::string(VLX_TEST_TMP) + "/group_box.png";
  ASSERT_TRUE(UserCaptureWindowPng(window, picture.c_str()));
}

}  // namespace
