// The memory and trap library by its ordinals: heaps that free their
// blocks, temporary blocks that go with their frame, kept blocks that stay,
// clean-ups called at a frame's end, and raises that come back to the
// innermost trap with their code, ending every frame opened below it.
#include <gtest/gtest.h>
#include <vmcore/q7wsam.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sam : ::testing::Test {
  HINSTANCE module = 0;
  SamAddCleanupFn addCleanup = nullptr;
  SamOpenScopeFn openScope = nullptr;
  SamCloseScopeFn closeScope = nullptr;
  SamSetTrapFn setTrap = nullptr;
  SamEndTrapFn endTrap = nullptr;
  SamRaiseFn raise = nullptr;
  SamDestroyHeapFn destroyHeap = nullptr;
  SamCreateHeapFn createHeap = nullptr;
  SamFreeFn free = nullptr;
  SamResizeFn resize = nullptr;
  SamAllocFn alloc = nullptr;
  WORD heap = 0;

  template <typename F>
  void Bind(WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void SetUp() override {
    module = LoadLibrary("Q7WSAM");
    ASSERT_GE(module, 32);
    Bind(kSamOrdAddCleanup, &addCleanup);
    Bind(kSamOrdOpenScope, &openScope);
    Bind(kSamOrdCloseScope, &closeScope);
    Bind(kSamOrdSetTrap, &setTrap);
    Bind(kSamOrdEndTrap, &endTrap);
    Bind(kSamOrdRaise, &raise);
    Bind(kSamOrdDestroyHeap, &destroyHeap);
    Bind(kSamOrdCreateHeap, &createHeap);
    Bind(kSamOrdFree, &free);
    Bind(kSamOrdResize, &resize);
    Bind(kSamOrdAlloc, &alloc);
    heap = createHeap(0, 0, "versions");
    ASSERT_NE(heap, 0);
  }
  void TearDown() override {
    if (destroyHeap) destroyHeap(heap);
    if (module >= 32) FreeLibrary(module);
  }
  // Whether a block is still the library's: a block it freed resizes to null.
  bool Live(void*& block) {
    void* again = resize(block, 8, 0);
    if (again) block = again;
    return again != nullptr;
  }
};

std::vector<std::string> g_calls;
void Note(void* record) { g_calls.push_back(static_cast<const char*>(record)); }

TEST_F(Sam, TemporaryBlocksGoWithTheirScopeAndKeptOnesStay) {
  struct Case {
    WORD flags;
    bool stays;
  } cases[] = {{kSamTemporary, false}, {kSamKept, true}, {kSamKeptLarge, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.flags);
    openScope();
    void* b = alloc(heap, 100, c.flags);
    ASSERT_NE(b, nullptr);
    const char zero[100] = {};
    EXPECT_EQ(std::memcmp(b, zero, 100), 0) << "blocks come zeroed";
    std::memset(b, 7, 100);
    openScope();  // an inner scope ends without taking the outer one's blocks
    closeScope();
    EXPECT_TRUE(Live(b));
    closeScope();
    EXPECT_EQ(Live(b), c.stays);
    if (c.stays) free(b);
    EXPECT_FALSE(Live(b)) << "freed";
  }
  void* big = alloc(heap, 10, kSamKept);
  void* grown = resize(big, 5000, 0);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(static_cast<const char*>(grown)[4999], 0) << "what a block grows by is zeroed";
  EXPECT_EQ(alloc(heap, kSamMaxBlock + 1, kSamKept), nullptr);
  EXPECT_EQ(alloc(0x7777, 10, kSamKept), nullptr) << "no such heap";
}

TEST_F(Sam, DestroyingAHeapFreesEveryBlockInIt) {
  WORD other = createHeap(0, 0, "other");
  ASSERT_NE(other, 0);
  EXPECT_NE(other, heap);
  void* mine = alloc(heap, 10, kSamKept);
  void* theirs = alloc(other, 10, kSamKept);
  openScope();
  void* temporary = alloc(other, 10, kSamTemporary);
  destroyHeap(other);
  EXPECT_FALSE(Live(theirs));
  EXPECT_FALSE(Live(temporary));
  closeScope();  // its freed temporary block is not freed again
  EXPECT_TRUE(Live(mine));
  EXPECT_EQ(alloc(other, 10, kSamKept), nullptr) << "the heap is gone";
}

TEST_F(Sam, CleanupsRunWhenTheirFrameEndsEitherWay) {
  g_calls.clear();
  static char outer[] = "outer", inner[] = "inner", later[] = "later", owned[] = "owned";
  EXPECT_EQ(addCleanup(outer, Note, kSamCleanupScope), 1) << "no frame to end with";
  openScope();
  EXPECT_EQ(addCleanup(outer, Note, kSamCleanupScope), 0);
  EXPECT_EQ(addCleanup(owned, Note, kSamCleanupOwner), 0);
  openScope();
  addCleanup(inner, Note, kSamCleanupScope);
  addCleanup(later, Note, kSamCleanupScope);
  closeScope();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"later", "inner"})) << "last added first";
  SamTrap t{};
  DWORD code = SamTrapped(setTrap, closeScope, endTrap, &t, [&] {
    addCleanup(inner, Note, kSamCleanupScope);
    raise(258);
  });
  EXPECT_EQ(code, 258u);
  EXPECT_EQ(g_calls.back(), "inner") << "the trap's clean-up ran on the error path";
  closeScope();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"later", "inner", "inner", "outer"})) << "an owner's clean-up is not run";
}

TEST_F(Sam, ARaiseComesBackToTheInnermostTrapWithItsCode) {
  SamTrap outer{}, inner{};
  void* kept = nullptr;
  void* temporary = nullptr;
  bool afterInner = false, afterRaise = false;
  DWORD outerCode = SamTrapped(setTrap, closeScope, endTrap, &outer, [&] {
    DWORD innerCode = SamTrapped(setTrap, closeScope, endTrap, &inner, [&] {
      openScope();  // left open by the raise: the trap ends it
      temporary = alloc(heap, 16, kSamTemporary);
      kept = alloc(heap, 16, kSamKept);
      raise(0x00010000u | 3850u);
      afterRaise = true;
    });
    EXPECT_EQ(innerCode, 0x00010000u | 3850u);
    EXPECT_EQ(inner.code, innerCode);
    afterInner = true;
  });
  EXPECT_EQ(outerCode, 0u) << "the outer trap saw nothing";
  EXPECT_TRUE(afterInner);
  EXPECT_FALSE(afterRaise) << "a raise never returns";
  EXPECT_FALSE(Live(temporary)) << "the scope the raise left open ended with the trap";
  EXPECT_TRUE(Live(kept));
  // The frames are balanced again: a temporary block now goes with a new scope.
  openScope();
  void* b = alloc(heap, 4, kSamTemporary);
  closeScope();
  EXPECT_FALSE(Live(b));
}

}  // namespace
