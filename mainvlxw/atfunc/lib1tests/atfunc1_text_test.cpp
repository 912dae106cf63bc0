// Text functions: cuts by characters, searching, the 512-byte limit,
// case mapping, trimming and cleaning, padding and the hexadecimal
// conversions.
#include <string>

#include "atfunc_lib1.h"
#include "lib1_fixture.h"

namespace {
using TextTest = Lib1Test;

TEST_F(TextTest, Cuts) {
  EXPECT_TEXT(Call(LEFT, {"abc", 5}), "abc");
  EXPECT_TEXT(Call(LEFT, {"abc", 2}), "ab");
  EXPECT_ERR(Call(LEFT, {"abc", -1}));
  EXPECT_TEXT(Call(LEFT, {"abc", Arg::Err()}), "abc");
  EXPECT_TEXT(Call(RIGHT, {"abcdef", 2}), "ef");
  EXPECT_TEXT(Call(RIGHT, {"abc", 9}), "abc");
  EXPECT_TEXT(Call(MID, {"abcdef", 2, 2}), "cd");
  EXPECT_TEXT(Call(MID, {"abcdef", 9, 2}), "");
  EXPECT_ERR(Call(MID, {"abcdef", -1, 2}));
  EXPECT_ERR(Call(LEFT, {5, 2}));
  EXPECT_NA(Call(MID, {Arg::Na(), 1, 1}));
  EXPECT_NUM(Call(AtFnLength, {"abcdef"}), 6);
  EXPECT_NUM(Call(AtFnLength, {"\xE9t\xE9"}), 3);
}

TEST_F(TextTest, Find) {
  EXPECT_NUM(Call(FIND, {"c", "abc", 0}), 2);
  EXPECT_NUM(Call(FIND, {"", "abc", 1}), 1);
  EXPECT_ERR(Call(FIND, {"", "abc", 3}));
  EXPECT_ERR(Call(FIND, {"a", "abc", 1}));
  EXPECT_ERR(Call(FIND, {"a", "abc", -1}));
  EXPECT_NUM(Call(FIND, {"b", "abcb", 2}), 3);
}

TEST_F(TextTest, RepeatAndReplaceStayWithin512Bytes) {
  Result r = Call(REPEAT, {"ab", 300});
  EXPECT_EQ(r.text.size(), 512u);
  Result odd = Call(REPEAT, {"abc", 300});
  EXPECT_EQ(odd.text.size(), 512u);  // the part of one more copy that fits
  EXPECT_TEXT(Call(REPEAT, {"ab", 0}), "");
  EXPECT_ERR(Call(REPEAT, {"ab", -1}));
  EXPECT_TEXT(Call(REPLACE, {"abcdef", 1, 2, "XY"}), "aXYdef");
  EXPECT_TEXT(Call(REPLACE, {"abc", 9, 0, "X"}), "abcX");
  EXPECT_ERR(Call(REPLACE, {"abc", -1, 0, "X"}));
  std::string big(400, 'x');
  EXPECT_ERR(Call(REPLACE, {big.c_str(), 0, 0, big.c_str()}));
}

TEST_F(TextTest, CaseTrimAndClean) {
  EXPECT_TEXT(Call(UPPER, {"abC1"}), "ABC1");
  EXPECT_TEXT(Call(LOWER, {"AbC1"}), "abc1");
  EXPECT_TEXT(Call(PROPER, {"hELLO wORLD-x"}), "Hello World-X");
  EXPECT_TEXT(Call(AtFnTrim, {"  a   b  "}), "a b");
  EXPECT_TEXT(Call(AtFnTrim, {"   "}), "");
  EXPECT_TEXT(Call(AtFnClean, {"a\x01\x05" "b"}), "ab");
  EXPECT_TEXT(Call(AtFnClean, {"abc"}), "abc");
  EXPECT_NUM(Call(EXACT, {"a", "A"}), 0);
  EXPECT_NUM(Call(EXACT, {"ab", "ab"}), 1);
  Result m = Call(AtFnTextMap4, {"abc"});
  EXPECT_EQ(m.type == 4 || m.type == 6, true);
}

TEST_F(TextTest, CharactersAndCodes) {
  EXPECT_TEXT(Call(AtFnChar, {65}), "A");
  EXPECT_ERR(Call(AtFnChar, {0}));
  EXPECT_ERR(Call(AtFnChar, {-5}));
  EXPECT_NUM(Call(AtFnCode, {"A"}), 65);
  EXPECT_ERR(Call(AtFnCode, {""}));
}

TEST_F(TextTest, Padding) {
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5, 1}), "  ab ");
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5}), "ab   ");
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5, 2}), "   ab");
  EXPECT_TEXT(Call(AtFnPad, {"abcdef", 3}), "abcdef");
  EXPECT_ERR(Call(AtFnPad, {"ab", 513}));
  EXPECT_ERR(Call(AtFnPad, {"ab", 5, 3}));
}

TEST_F(TextTest, Hexadecimal) {
  EXPECT_NUM(Call(AtFnHexToNumber, {"FFFFFFFF"}), -1);
  EXPECT_NUM(Call(AtFnHexToNumber, {"ff"}), 255);
  EXPECT_NUM(Call(AtFnHexToNumber, {"7FFFFFFF"}), 2147483647);
  EXPECT_NUM(Call(AtFnHexToNumber, {""}), 0);
  EXPECT_ERR(Call(AtFnHexToNumber, {"G"}));
  EXPECT_ERR(Call(AtFnHexToNumber, {"123456789"}));
  EXPECT_TEXT(Call(AtFnNumberToHex, {-1}), "FFFFFFFF");
  EXPECT_TEXT(Call(AtFnNumberToHex, {255}), "FF");
  EXPECT_TEXT(Call(AtFnNumberToHex, {0}), "0");
  EXPECT_TEXT(Call(AtFnNumberToHex, {-2147483648.0}), "80000000");
  EXPECT_ERR(Call(AtFnNumberToHex, {2147483648.0}));
}
}  // namespace
