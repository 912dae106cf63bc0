// The definition cache: finding, loading, sharing and releasing definition
// blocks, the application definition's sub-blocks, and damaged resources.
#include "error.h"
#include "gim_fixture.h"

namespace {

using DefCache = GimTest;

// An owner for the tests of which nothing but the address counts: room is never filled in, and the
// owner found in a block is compared with FarRefOf(p()). Two instances alive together have
// different addresses, so they make two owners.
struct FakeContext {
  WindowContext* p() { return reinterpret_cast<WindowContext*>(this); }
  char room[8];
};

TEST_F(DefCache, MissingResourceIsMinusSixAndKeepsNothing) {
  // The pointer starts as a non-null dummy, so the null check below shows that the failed call
  // cleared it.
  uint8_t* b = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(DefinitionBlockGet(Module(), 9999, &b, nullptr), kDefNotFound);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(DefinitionBlockCount(), 0);
}

TEST_F(DefCache, DamagedBlocksFailTheLoadAsOutOfMemory) {
  for (uint16_t id : {3001, 3002, 3003, 3004}) {
    ClearError();
    uint8_t* b = reinterpret_cast<uint8_t*>(1);
    // 3003 and 3004 go through the application loader and the other two through the plain one;
    // both ways must answer alike.
    const int16_t r = id == 3003 || id == 3004 ? AppDefinitionLoad(Module(), id, &b)
                                               : DefinitionBlockGet(Module(), id, &b, nullptr);
    EXPECT_EQ(r, kDefNoMemory) << id;
    EXPECT_EQ(b, nullptr) << id;
    EXPECT_EQ(ErrorRecord()->message, 9218) << id;
    EXPECT_EQ(DefinitionBlockCount(), 0) << id;
  }
  // The cache counts only blocks it has listed. The heap's own count also shows a block that was
  // allocated for a load and then not given back.
  EXPECT_EQ(DlgBlockLive(), 0);
}

TEST_F(DefCache, HeaderIsFilledInOnLoad) {
  uint8_t* b = Block(2401);
  ASSERT_NE(b, nullptr);
  const DefBlockHeader* h = reinterpret_cast<DefBlockHeader*>(b);
  EXPECT_EQ(h->resourceId, 2401);
  EXPECT_EQ(h->useCount, 1);
  EXPECT_EQ(h->module, static_cast<uint16_t>(Module()));
  const FarRef owner = h->owner;
  EXPECT_EQ(owner, 0u);
  // The sum is 552 bytes, 514 of them from the 257 two-byte entries.
  EXPECT_EQ(DefinitionBlockSize(b), 26 + 2 + 8 + 2 * 257 + 2);
  // Asked again: the same block, no second load.
  EXPECT_EQ(Block(2401), b);
  EXPECT_EQ(DefinitionBlockCount(), 1);
}

TEST_F(DefCache, TwoOwnersShareOneBlockThatOutlivesTheFirst) {
  FakeContext one, two;
  uint8_t* a = nullptr;
  uint8_t* b = nullptr;
  ASSERT_EQ(DefinitionBlockGet(Module(), 2410, &a, one.p()), 0);
  ASSERT_EQ(DefinitionBlockGet(Module(), 2410, &b, two.p()), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(reinterpret_cast<DefBlockHeader*>(a)->useCount, 2);
  // Releasing the first owner takes away only its share: the block stays, and its header must now
  // name the second owner.
  EXPECT_EQ(DefinitionBlocksRelease(one.p()), 0);
  EXPECT_EQ(DefinitionBlockCount(), 1);
  const FarRef owner = reinterpret_cast<DefBlockHeader*>(a)->owner;
  EXPECT_EQ(owner, FarRefOf(two.p()));
  EXPECT_EQ(DefinitionBlockSize(a), 62);   // still a live block
  EXPECT_EQ(DefinitionBlocksRelease(two.p()), 0);
  EXPECT_EQ(DefinitionBlockCount(), 0);
  // A release that finds nothing for its owner answers kDefListEmpty, so a second release is not
  // reported as success.
  EXPECT_EQ(DefinitionBlocksRelease(two.p()), kDefListEmpty);
}

TEST_F(DefCache, AnUnownedBlockMovesToItsFirstOwner) {
  FakeContext one;
  uint8_t* free = Block(2410);
  uint8_t* owned = nullptr;
  ASSERT_EQ(DefinitionBlockGet(Module(), 2410, &owned, one.p()), 0);
  EXPECT_EQ(owned, free);
  const FarRef owner = reinterpret_cast<DefBlockHeader*>(owned)->owner;
  EXPECT_EQ(owner, FarRefOf(one.p()));
  // The unowned list is empty now; without an owner it is still found.
  EXPECT_EQ(DefinitionBlocksRelease(nullptr), kDefListEmpty);
  EXPECT_EQ(Block(2410), owned);
  // 2401 is loaded without an owner, so the release with null has one block to free. 2410 belongs
  // to one by now and is the block still counted.
  Block(2401);
  EXPECT_EQ(DefinitionBlocksRelease(nullptr), 0);
  EXPECT_EQ(DefinitionBlockCount(), 1);
}

TEST_F(DefCache, ApplicationSubBlocksAreFoundFirstAndGetTheModule) {
  uint8_t* app = nullptr;
  ASSERT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &app), 0);
  uint8_t* again = nullptr;
  EXPECT_EQ(AppDefinitionLoad(Module(), kFrameDefinitionId, &again), 0);
  EXPECT_EQ(again, app);
  // The sub-blocks lie inside the application block, between app and app + size, so their pointers
  // last only as long as that block.
  const uint16_t size = DefinitionBlockSize(app);
  for (uint16_t which : {kAppSubPanel, kAppSubMenu, kAppSubContext, kAppSubStatus, kAppSubMenuState}) {
    uint8_t* sub = DefinitionAppSub(which);
    ASSERT_NE(sub, nullptr);
    EXPECT_GT(sub, app);
    EXPECT_LT(sub, app + size);
    const uint16_t module = reinterpret_cast<DefBlockHeader*>(sub)->module;
    EXPECT_EQ(module, which == kAppSubMenuState ? 0 : static_cast<uint16_t>(Module())) << which;
  }
  // The base menu (406) and the base context (1300) are never loaded apart.
  uint8_t* menu = nullptr;
  ASSERT_EQ(DefinitionBlockGet(Module(), 406, &menu, nullptr), 0);
  EXPECT_EQ(menu, DefinitionAppSub(kAppSubMenu));
  EXPECT_EQ(DefinitionBlockCount(), 1);
  // The second load above handed out the same block, yet one release is enough to drop it. After
  // that sub and menu point at nothing usable.
  EXPECT_EQ(AppDefinitionRelease(Module(), kFrameDefinitionId), 0);
  EXPECT_EQ(AppDefinitionRelease(Module(), kFrameDefinitionId), kDefListEmpty);
  EXPECT_EQ(DefinitionAppSub(kAppSubMenu), nullptr);
}

TEST_F(DefCache, OutOfMemoryKeepsNothing) {
  // 0 makes the very next heap allocation fail and -1 turns the failing off. It has to be off
  // again before the last line, which loads the same block to show that the failed try left
  // nothing in its way.
  DlgHeapFailAfter(0);
  uint8_t* b = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(DefinitionBlockGet(Module(), 2401, &b, nullptr), kDefNoMemory);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(DefinitionBlockCount(), 0);
  DlgHeapFailAfter(-1);
  EXPECT_NE(Block(2401), nullptr);
}

TEST_F(DefCache, RootAndIndirectRoot) {
  uint8_t* d = Block(2500);
  uint8_t* root = DefinitionRoot(d);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(reinterpret_cast<DlgControl*>(root)->id, 10);
  EXPECT_EQ(DefinitionRealRoot(d), root);   // its second byte is its class, 42, not 4
}

}  // namespace
