// Command blocks of the event manager by their ordinals: each command's
// slots at their defaults, the data a block owns, its queries.
#include <gtest/gtest.h>
#include <vmcore/q7wemgr.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

namespace {

// Loads the event manager for each test and binds the block functions by ordinal. The tests
// release their own blocks; TearDown only gives back the module.
struct Blocks : ::testing::Test {
  HINSTANCE module = 0;
  EmNewBlockFn newBlock = nullptr;
  EmReleaseBlockFn release = nullptr;
  EmSetArgFn setArg = nullptr;
  EmClearArgFn clearArg = nullptr;
  EmQueryBlockFn query = nullptr;

  // Hands the pointer out through a parameter so that the function is void and ASSERT can be used.
  // The ASSERT leaves only Bind, so SetUp goes on to the next ordinal, but gtest then skips the
  // test body.
  template <typename F>
  void Bind(WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void SetUp() override {
    module = LoadLibrary("Q7WEMGR");
    ASSERT_GE(module, 32);
    Bind(kEmOrdNewBlock, &newBlock);
    Bind(kEmOrdReleaseBlock, &release);
    Bind(kEmOrdSetArg, &setArg);
    Bind(kEmOrdClearArg, &clearArg);
    Bind(kEmOrdQueryBlock, &query);
  }
  void TearDown() override {
    if (module >= 32) FreeLibrary(module);
  }
};

TEST(BlockLayout, SlotsAreTwentyTwoBytesApartInTheirRecordedFields) {
  // The fields the command processor and the interface read, in order.
  EXPECT_EQ(offsetof(CcbSlot, type), 0u);
  EXPECT_EQ(offsetof(CcbSlot, extra), 4u);
  // State at 11 with value at 12 leaves the state a single byte.
  EXPECT_EQ(offsetof(CcbSlot, state), 11u);
  EXPECT_EQ(offsetof(CcbSlot, value), 12u);
  EXPECT_EQ(offsetof(CommandControlBlock, slots), 8u);
}

// Each row names a command, its slot count, one slot to look at, and that slot's type and default.
// Command 0x0A0B, for one, has six slots, and its slot 2 is an integer that starts at 109.
TEST_F(Blocks, EachCommandGetsItsSlotsAtTheirDefaults) {
  struct Case {
    WORD code;
    WORD count;
    WORD slot;
    WORD type;
    WORD value;
  } cases[] = {
      {0x0A00, 8, 1, kCcbText, 0},       {0x0A00, 8, 5, kCcbInteger, 0},   {0x0A01, 7, 3, kCcbInteger, 0},
      {0x0A0B, 6, 2, kCcbInteger, 109},  {0x0A0B, 6, 3, kCcbInteger, 157}, {0x0A0B, 6, 4, kCcbInteger, 1},
      {0x0A0B, 6, 5, kCcbInteger, 3},    {0x0A0D, 10, 3, kCcbPointer, 0},  {0x0A0D, 10, 9, kCcbText, 0},
      {0x0A0E, 4, 2, kCcbInteger, 0},    {0x0A0F, 5, 4, kCcbText, 0},      {0x0A10, 4, 3, kCcbText, 0},
      {0x0A11, 10, 9, kCcbInteger, 0},   {0x0A12, 11, 10, kCcbText, 0},    {0x0A13, 8, 6, kCcbPointer, 0},
      {0x0A17, 6, 0, kCcbPointer, 0},    {0x0A22, 7, 6, kCcbInteger, 0},   {0x0A26, 6, 5, kCcbText, 0},
      {0x0A2B, 4, 1, kCcbInteger, 0},    {0x0A2C, 4, 3, kCcbText, 0},      {0x0A0C, 2, 0, kCcbPointer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " slot " << c.slot);
    CommandControlBlock* b = newBlock(c.code);
    ASSERT_NE(b, nullptr);
    // gtest takes its arguments by reference. The unary plus makes a plain value first, so no
    // reference to the block's own field is formed.
    EXPECT_EQ(+b->code, c.code);
    EXPECT_EQ(+b->count, c.count);
    EXPECT_EQ(+b->flags, 0);
    EXPECT_EQ(+b->options, 0);
    EXPECT_EQ(+b->slots[c.slot].type, c.type);
    EXPECT_EQ(+b->slots[c.slot].value, c.value);
    EXPECT_EQ(b->slots[c.slot].data, nullptr);
    EXPECT_EQ(query(b, kCcbQueryDefault, c.slot), c.value);
    // An integer is never missing, since its default stands in even when that is 0. Texts and
    // pointers are missing until they are set.
    EXPECT_EQ(query(b, kCcbQueryMissing, c.slot), c.type == kCcbInteger ? 0u : 1u);
    release(b);
  }
  // EXPECT rather than ASSERT lets the loop report each code without a block; release accepts the
  // null that such a code would give.
  for (WORD code = kVqCmdFirst; code <= kVqCmdLast; ++code) {
    CommandControlBlock* b = newBlock(code);
    EXPECT_NE(b, nullptr) << std::hex << code;
    release(b);
  }
  // The first two lie just outside the table's lowest and highest codes, 0x0A00 and 0x0A2C.
  for (WORD code : {WORD(0x09FF), WORD(0x0A2D), WORD(0)}) EXPECT_EQ(newBlock(code), nullptr) << std::hex << code;
}

TEST_F(Blocks, SetArgCopiesWhatTheBlockThenOwns) {
  CommandControlBlock* b = newBlock(0x0A00);
  ASSERT_NE(b, nullptr);
  char name[] = "SALES";
  // The length counts the terminator, so "SALES" is passed as 6 bytes.
  ASSERT_EQ(setArg(&b->slots[1], kCcbText, name, WORD(std::strlen(name) + 1), 0), 0);
  // Changing the caller's buffer tells a copy from a kept pointer: a kept pointer would now read
  // "OTHER".
  std::strcpy(name, "OTHER");
  ASSERT_NE(b->slots[1].data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(b->slots[1].data), "SALES") << "a copy, not the caller's text";
  EXPECT_EQ(query(b, kCcbQueryMissing, 1), 0u);

  // A text given without its terminator still ends in one.
  ASSERT_EQ(setArg(&b->slots[2], kCcbText, "V1xx", 2, 0), 0);
  // Only the two bytes given are taken; the rest of the caller's text is left out.
  EXPECT_STREQ(static_cast<const char*>(b->slots[2].data), "V1");
  ASSERT_EQ(setArg(&b->slots[2], kCcbText, "", 1, 0), 0);
  EXPECT_EQ(query(b, kCcbQueryMissing, 2), 1u) << "an empty text is a missing argument";

  // Integers: two bytes, or four with the second word.
  WORD hidden = 1;
  ASSERT_EQ(setArg(&b->slots[6], kCcbInteger, &hidden, 2, 0), 0);
  EXPECT_EQ(+b->slots[6].value, 1);
  // The low word, 4098, goes to value and the high word, 7, to value2.
  DWORD type = MAKELONG(4098, 7);
  ASSERT_EQ(setArg(&b->slots[7], kCcbInteger, &type, 4, 0), 0);
  EXPECT_EQ(+b->slots[7].value, 4098);
  EXPECT_EQ(+b->slots[7].value2, 7);

  // Setting a slot again, or clearing it, frees the old copy; a pointer the
  // owner stores itself stays the owner's.
  b->slots[3].state = kCcbUsed | kCcbWrong;
  ASSERT_EQ(setArg(&b->slots[3], kCcbText, "comment", 8, 0), 0);
  EXPECT_EQ(+b->slots[3].state, kCcbUsed) << "set again, the argument is no longer wrong";
  clearArg(&b->slots[3]);
  EXPECT_EQ(b->slots[3].data, nullptr);
  // Clearing drops the used mark too, whereas setting the slot again dropped only the wrong mark.
  EXPECT_EQ(+b->slots[3].state, 0);
  EXPECT_EQ(+b->slots[3].type, kCcbText) << "its type stays";
  static char owners[] = "owner's";
  // Stored directly, not through setArg, so the block has no copy to free. Release must leave this
  // static array alone, as it never came from an allocator.
  b->slots[0].data = owners;
  release(b);
  EXPECT_STREQ(owners, "owner's");

  // A slot standing alone has no block to own a copy, so setArg refuses it with 1. Clearing it and
  // releasing null must simply return.
  CcbSlot loose{};
  EXPECT_EQ(setArg(&loose, kCcbText, "x", 2, 0), 1) << "not a slot of a block";
  clearArg(&loose);
  release(nullptr);
}

TEST_F(Blocks, QueriesAnswerForBlocksOnly) {
  CommandControlBlock* b = newBlock(0x0A0B);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(query(b, kCcbQueryCount, 0), 6u);
  EXPECT_EQ(query(b, kCcbQueryCode, 0), 0x0A0Bu);
  EXPECT_EQ(query(b, kCcbQueryType, 1), kCcbInteger);
  // Six slots are numbered 0 to 5, so 6 is the first one out of range.
  EXPECT_EQ(query(b, kCcbQueryType, 6), kCcbQueryBad) << "no such slot";
  EXPECT_EQ(query(b, 99, 0), kCcbQueryBad);
  release(b);
  EXPECT_EQ(query(b, kCcbQueryCount, 0), kCcbQueryBad) << "released";
}

}  // namespace
