// The dialog manager's small services: chained lists, keys handed on to the
// keyboard layer, the scheduler's state, the keyboard-state property, class
// calls with the control as two words, and the frame's caption metrics.
#include <cstring>

#include "arena.h"
#include "chain.h"
#include "gim_fixture.h"
#include "keyboard.h"
#include "pool.h"
#include "shell.h"
#include "view.h"

// The property service as each test wants it: what it was asked, what it
// writes and answers.
namespace {
struct PropertyCall {
  int calls = 0;
  uint16_t property = 0, object = 0;
  int size = -1;
  uint16_t mode = 0xFFFF;
};
PropertyCall g_asked;
int g_answer = 0;
const char* g_written = "";
}  // namespace

int PropertyDispatch(uint16_t property, uint16_t object, void* out, uint16_t* status, int16_t, size_t size) {
  ++g_asked.calls;
  g_asked.property = property;
  g_asked.object = object;
  g_asked.size = static_cast<int>(size);
  if (status != nullptr) std::memcpy(&g_asked.mode, status, sizeof g_asked.mode);
  std::strcpy(static_cast<char*>(out), g_written);
  return g_answer;
}

namespace {

using Services = GimTest;

// A general-pool list of n 6-byte items, 4 to a block; item i reads "i" in
// its first word and 0xA5 in its other bytes.
ChainList* MakeList(int n) {
  ChainList* l = ChainCreate(6, 4, kArenaNone, 0);
  if (l == nullptr) return nullptr;
  ChainIter it;
  ChainIterInit(0, &it, l);
  for (int i = 0; i < n; ++i) {
    auto* p = static_cast<uint8_t*>(ChainAppend(&it));
    if (p == nullptr) return nullptr;
    const uint16_t v = static_cast<uint16_t>(i);
    std::memcpy(p, &v, 2);
    std::memset(p + 2, 0xA5, 4);
  }
  return l;
}

TEST_F(Services, ChainedListsCountCopyAndFree) {
  ASSERT_EQ(MemoryInit(), 0);
  ChainList* l = MakeList(10);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(ChainCountOf(l), 10);
  EXPECT_EQ(ChainCountOf(nullptr), 0);

  struct Case {
    uint16_t index, count;
    int answer;
    int copied;   // bytes written, the rest of the destination untouched
  } cases[] = {{0, 6, 1, 6}, {5, 6, 1, 6}, {9, 6, 1, 6},   // first, a middle block, the last item
               {3, 2, 1, 2},                              // fewer bytes than the item
               {4, 40, 1, 6},                             // never beyond the item
               {10, 6, 0, 0}, {0xFFFF, 6, 0, 0}};         // no such item
  for (const Case& k : cases) {
    uint8_t out[48];
    std::memset(out, 0x11, sizeof out);
    EXPECT_EQ(ChainItemCopy(l, k.index, out, k.count), k.answer) << k.index;
    for (int b = 0; b < static_cast<int>(sizeof out); ++b) {
      uint8_t want = 0x11;
      if (b < k.copied) want = b == 0 ? static_cast<uint8_t>(k.index) : b == 1 ? 0 : 0xA5;
      ASSERT_EQ(out[b], want) << "item " << k.index << " byte " << b;
    }
  }
  uint8_t out[6] = {};
  EXPECT_EQ(ChainItemCopy(nullptr, 0, out, 6), 0);

  DWORD total = 0, before = 0, after = 0;
  PoolStats(&total, &before);
  ChainFree(l);
  PoolStats(&total, &after);
  EXPECT_LT(after, before);   // its three blocks and its header went back
  ChainFree(nullptr);   // no list: nothing to do
}

TEST_F(Services, KeyPassQueuesTheKeyForTheKeyboardLayer) {
  KeyboardTestReset();
  ASSERT_EQ(KeySourceCount(), 0);
  EXPECT_EQ(KeyPass(6170, 0), 1);
  EXPECT_EQ(KeySourceCount(), 1);
  EXPECT_EQ(KeySourcePeek(), 6170u);
  KeyboardTestReset();
}

TEST_F(Services, TheSchedulerStateIsKeptForTheDialogCode) {
  SchedulerStateSave();
  EXPECT_EQ(DlgSchedulerState(), SchedulerState());
  EXPECT_NE(DlgSchedulerState(), nullptr);
}

TEST_F(Services, KeyStateAsksThePropertyServiceInTheCurrentMode) {
  struct Case {
    uint16_t flags;
    int answer;
    int size;
    int result;
    const char* text;
  } cases[] = {{kKeyStateWide, 0x0100, 1024, 1, "Ctrl+Q"},   // answered, the wide buffer
               {0, 0x0100, 0, 1, "Ctrl+Q"},                    // answered, no wide buffer asked
               {kKeyStateWide | 0x0001, 0x0101, 1024, 1, "Ctrl+Q"},
               {kKeyStateWide, 0, 1024, 0, ""},                // no answer bit: an empty text
               {kKeyStateWide, 9218, 1024, 0, ""},             // an error: an empty text
               {kKeyStateWide, 1, 1024, 0, ""}};
  for (const Case& k : cases) {
    g_asked = PropertyCall{};
    g_answer = k.answer;
    g_written = "Ctrl+Q";
    char buffer[kKeyStateBytes];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(DlgKeyState(buffer, k.flags), k.result) << k.answer;
    EXPECT_STREQ(buffer, k.text);
    EXPECT_EQ(g_asked.calls, 1);
    EXPECT_EQ(g_asked.property, 386);
    EXPECT_EQ(g_asked.object, 0x3100);
    EXPECT_EQ(g_asked.size, k.size);
    EXPECT_EQ(g_asked.mode, ModeIndicatorGet());
  }
  g_asked = PropertyCall{};
  EXPECT_EQ(DlgKeyState(nullptr, kKeyStateWide), 0);
  EXPECT_EQ(g_asked.calls, 0);
}

DlgControl* g_reached = reinterpret_cast<DlgControl*>(1);
int32_t Reached(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM) {
  g_reached = control;
  return message == 2093 ? 3 : wParam;
}

TEST_F(Services, ClassCallsWithTheControlAsTwoWords) {
  DlgClassProc before = DlgClassProcSet(50, Reached);
  uint8_t* block = Block(2500);
  ASSERT_NE(block, nullptr);
  DlgControl* root = reinterpret_cast<DlgControl*>(DefinitionRealRoot(block));
  ASSERT_NE(root, nullptr);
  const FarRef ref = FarRefOf(root);
  ASSERT_NE(ref, 0u);
  const uint16_t low = static_cast<uint16_t>(ref & 0xFFFF), high = static_cast<uint16_t>(ref >> 16);

  g_reached = nullptr;
  EXPECT_EQ(DlgClassCallService(50, low, high, TestOwner(), 2093, 0, 0, 0), 3);
  EXPECT_EQ(g_reached, root);
  EXPECT_EQ(DlgClassCallService(50, low, high, TestOwner(), 2000, 0, 77, 0), 77);

  // No control, a reference to nothing, a forgotten control: class-wide.
  struct Case {
    uint16_t low, high;
  } nulls[] = {{0, 0}, {0xFFFF, 0x7FFF}};
  for (const Case& k : nulls) {
    g_reached = root;
    EXPECT_EQ(DlgClassCallService(50, k.low, k.high, TestOwner(), 2093, 0, 0, 0), 3);
    EXPECT_EQ(g_reached, nullptr);
  }
  uint8_t other[4];
  const FarRef gone = FarRefOf(other);
  FarRefForget(other);
  g_reached = root;
  DlgClassCallService(50, static_cast<uint16_t>(gone), static_cast<uint16_t>(gone >> 16), TestOwner(), 2093,
                      0, 0, 0);
  EXPECT_EQ(g_reached, nullptr);
  // A class number outside the table reaches nothing.
  g_reached = root;
  EXPECT_EQ(DlgClassCallService(kDlgClassCount, low, high, TestOwner(), 2093, 0, 0, 0), 0);
  EXPECT_EQ(g_reached, root);
  DlgClassProcSet(50, before);
}

TEST_F(Services, TheFrameRecordKeepsTheCaptionMetrics) {
  ASSERT_EQ(FrameRecordInit(0, 0), 0);
  const FrameRecord* f = FrameRec();
  EXPECT_EQ(f->sizeBoxWidth, GetSystemMetrics(SM_CXSIZE));
  EXPECT_EQ(f->frameWidth, GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(f->frameHeight, GetSystemMetrics(SM_CYFRAME));
  EXPECT_EQ(f->borderWidth, GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(f->borderHeight, GetSystemMetrics(SM_CYBORDER));
  EXPECT_EQ(f->captionHeight, GetSystemMetrics(SM_CYCAPTION));
  EXPECT_GT(f->captionHeight, 0);
  // The restore button's width: its bitmap's, else the size box's.
  int16_t restore = static_cast<int16_t>(GetSystemMetrics(SM_CXSIZE));
  if (HBITMAP b = LoadBitmap(0, MAKEINTRESOURCE(kRestoreBitmapId)); b != 0) {
    BITMAP bm{};
    if (GetObject(b, sizeof bm, &bm) != 0) restore = bm.bmWidth;
    DeleteObject(b);
  }
  EXPECT_EQ(f->restoreButtonWidth, restore);
  EXPECT_GT(f->restoreButtonWidth, 0);
}

}  // namespace
