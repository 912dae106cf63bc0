// The string library by its ordinals: bytes compared, copied (overlapping
// too) and filled; texts compared without regard to case, copied, measured,
// cut and appended; null texts read as empty.
#include <gtest/gtest.h>
#include <vmcore/q7wlstr.h>
#include <win/kernel.h>

#include <cstring>

namespace {

// Loads the library afresh for a test and reaches its routines through pointers looked up by
// ordinal, so a wrong or absent export fails here and not inside a test body.
struct Lstr : ::testing::Test {
  HINSTANCE module = 0;
  LstrCompareBytesFn compareBytes = nullptr;
  LstrCopyBytesFn copyBytes = nullptr;
  LstrFillFn fill = nullptr;
  LstrCompareTextFn compareText = nullptr;
  LstrCopyTextFn copyText = nullptr;
  LstrLengthFn length = nullptr;
  LstrCopyAtMostFn copyAtMost = nullptr;
  LstrAppendFn append = nullptr;

  // ASSERT_NE leaves just this method, so SetUp goes on to the next ordinal. The fatal failure
  // still keeps gtest from running the test body, and no null pointer gets called.
  template <typename F>
  void Bind(WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void SetUp() override {
    module = LoadLibrary("Q7WLSTR");
    ASSERT_GE(module, 32);
    Bind(kLstrOrdCompareBytes, &compareBytes);
    Bind(kLstrOrdCopyBytes, &copyBytes);
    Bind(kLstrOrdFill, &fill);
    Bind(kLstrOrdCompareText, &compareText);
    Bind(kLstrOrdCopyText, &copyText);
    Bind(kLstrOrdLength, &length);
    Bind(kLstrOrdCopyAtMost, &copyAtMost);
    Bind(kLstrOrdAppend, &append);
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed. A value below 32 is LoadLibrary's error code and not a
    // module, so it must not be freed.
    if (module >= 32) FreeLibrary(module);
  }
};

// Reduces a result to -1, 0 or 1, so the tables pin down the order and not the size of the
// difference: 7 gives 1 - 0 = 1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST_F(Lstr, BytesAreComparedCopiedAndFilled) {
  struct Case {
    const char *a, *b;
    WORD n;
    // The "a\0b" row differs after a zero byte, so the comparison has to go by the count; a count
    // of 0 makes "x" and "y" equal.
    int sign;
  } cases[] = {{"abcd", "abcd", 4, 0}, {"abcd", "abce", 4, -1}, {"abce", "abcd", 4, 1},
               {"abcd", "abce", 3, 0}, {"a\0b", "a\0c", 3, -1}, {"x", "y", 0, 0}};
  for (auto& c : cases) EXPECT_EQ(Sign(compareBytes(c.a, c.b, c.n)), c.sign) << c.a << " " << c.b << " " << c.n;

  char buf[16] = "0123456789";
  // Source bytes 0 to 4 overlap target bytes 2 to 6. A plain forward copy would read bytes it had
  // just written and give "0101010789".
  EXPECT_EQ(copyBytes(buf + 2, buf, 5), buf + 2);
  EXPECT_STREQ(buf, "0101234789") << "overlapping areas copy as if through a buffer";
  EXPECT_EQ(fill(buf, 'z', 3), buf);
  EXPECT_STREQ(buf, "zzz1234789");
  EXPECT_EQ(fill(buf, 'q', 0), buf);
  EXPECT_EQ(buf[0], 'z');
}

TEST_F(Lstr, TextsAreComparedWithoutRegardToCase) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {{"Budget", "BUDGET", 0}, {"budget", "budgets", -1}, {"b", "A", 1},
               {"\xC9t\xE9", "\xE9T\xC9", 0},  // Windows-1252 letters fold too
               {nullptr, "", 0},            {"", "a", -1}};
  for (auto& c : cases) EXPECT_EQ(Sign(compareText(c.a, c.b)), c.sign) << (c.a ? c.a : "(null)") << " " << c.b;
}

TEST_F(Lstr, TextsAreCopiedMeasuredCutAndAppended) {
  char buf[32];
  EXPECT_EQ(copyText(buf, "Sales"), buf);
  EXPECT_STREQ(buf, "Sales");
  EXPECT_EQ(length(buf), 5);
  EXPECT_EQ(length(nullptr), 0);
  EXPECT_EQ(append(buf, " 1995"), buf);
  EXPECT_STREQ(buf, "Sales 1995");
  EXPECT_EQ(append(buf, nullptr), buf);
  EXPECT_STREQ(buf, "Sales 1995");

  struct Cut {
    const char* source;
    WORD n;
    const char* want;
  } cuts[] = {{"Scenario", 3, "Sce"}, {"Scenario", 8, "Scenario"}, {"Scenario", 20, "Scenario"}, {"x", 0, ""},
              {nullptr, 4, ""}};
  for (auto& c : cuts) {
    // The '#' filling shows up a missing terminator: "Scenario" cut at 3 without one would read
    // "Sce###...". The count leaves the terminator out, as 8 still yields the whole word.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(copyAtMost(buf, c.source, c.n), buf);
    EXPECT_STREQ(buf, c.want) << c.n;
  }
  copyText(buf, nullptr);
  EXPECT_STREQ(buf, "");
}

}  // namespace
