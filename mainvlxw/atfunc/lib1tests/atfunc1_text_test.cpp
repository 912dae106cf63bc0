// Text functions: cuts by characters, searching, the 512-byte limit,
// case mapping, trimming and cleaning, padding and the hexadecimal
// conversions, and the conversions between texts and numbers.
#include <string>

#include <limits>

#include "atfunc_lib1.h"
#include "lib1_fixture.h"
#include "ritext.h"
#include "win/dos.h"

namespace {
using TextTest = Lib1Test;

// Positions count from 0, so MID at 2 starts with the "c". A count past the end takes what is
// there, and a start past the end gives an empty text; negative ones are refused.
TEST_F(TextTest, Cuts) {
  EXPECT_TEXT(Call(LEFT, {"abc", 5}), "abc");
  EXPECT_TEXT(Call(LEFT, {"abc", 2}), "ab");
  EXPECT_ERR(Call(LEFT, {"abc", -1}));
  // An ERR as the count does not spread to the result: LEFT returns the whole text.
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

// Both the start and the result count from 0. An empty search text is found at the start itself,
// but a start equal to the length, 3 here, is already refused.
TEST_F(TextTest, Find) {
  EXPECT_NUM(Call(FIND, {"c", "abc", 0}), 2);
  EXPECT_NUM(Call(FIND, {"", "abc", 1}), 1);
  EXPECT_ERR(Call(FIND, {"", "abc", 3}));
  EXPECT_ERR(Call(FIND, {"a", "abc", 1}));
  EXPECT_ERR(Call(FIND, {"a", "abc", -1}));
  // The search begins at 2 and so passes over the "b" at 1; the result still counts from the
  // beginning of the text.
  EXPECT_NUM(Call(FIND, {"b", "abcb", 2}), 3);
}

TEST_F(TextTest, RepeatAndReplaceStayWithin512Bytes) {
  Result r = Call(REPEAT, {"ab", 300});
  EXPECT_EQ(r.text.size(), 512u);
  // 170 copies fill 510 bytes, and two bytes of the next copy bring it to 512.
  Result odd = Call(REPEAT, {"abc", 300});
  EXPECT_EQ(odd.text.size(), 512u);  // the part of one more copy that fits
  EXPECT_TEXT(Call(REPEAT, {"ab", 0}), "");
  EXPECT_ERR(Call(REPEAT, {"ab", -1}));
  EXPECT_TEXT(Call(REPLACE, {"abcdef", 1, 2, "XY"}), "aXYdef");
  // A position past the end appends the new text.
  EXPECT_TEXT(Call(REPLACE, {"abc", 9, 0, "X"}), "abcX");
  EXPECT_ERR(Call(REPLACE, {"abc", -1, 0, "X"}));
  std::string big(400, 'x');
  // The result would take 800 bytes. REPLACE refuses it, where REPEAT cuts at 512.
  EXPECT_ERR(Call(REPLACE, {big.c_str(), 0, 0, big.c_str()}));
}

TEST_F(TextTest, CaseTrimAndClean) {
  EXPECT_TEXT(Call(UPPER, {"abC1"}), "ABC1");
  EXPECT_TEXT(Call(LOWER, {"AbC1"}), "abc1");
  // A letter after any character that is no letter starts a word here, so the "x" behind the
  // hyphen is raised too.
  EXPECT_TEXT(Call(PROPER, {"hELLO wORLD-x"}), "Hello World-X");
  EXPECT_TEXT(Call(AtFnTrim, {"  a   b  "}), "a b");
  EXPECT_TEXT(Call(AtFnTrim, {"   "}), "");
  // The literal is split because "b" is a hexadecimal digit and would otherwise become part of the
  // \x05 escape.
  EXPECT_TEXT(Call(AtFnClean, {"a\x01\x05" "b"}), "ab");
  EXPECT_TEXT(Call(AtFnClean, {"abc"}), "abc");
  EXPECT_NUM(Call(EXACT, {"a", "A"}), 0);
  EXPECT_NUM(Call(EXACT, {"ab", "ab"}), 1);
  Result m = Call(AtFnTextMap4, {"abc"});
  // Either text type will do; the mapped characters are not checked.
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
  // Mode 1 centres. Three spaces are to be shared out and the odd one goes to the left; mode 2
  // puts them all on the left, and the default puts them on the right.
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5, 1}), "  ab ");
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5}), "ab   ");
  EXPECT_TEXT(Call(AtFnPad, {"ab", 5, 2}), "   ab");
  // A text longer than the width comes back uncut.
  EXPECT_TEXT(Call(AtFnPad, {"abcdef", 3}), "abcdef");
  EXPECT_ERR(Call(AtFnPad, {"ab", 513}));
  EXPECT_ERR(Call(AtFnPad, {"ab", 5, 3}));
}

// The conversions work on signed 32-bit values in two's complement: eight F digits are -1, and
// nine digits are refused. Going back, -2147483648 still fits while 2147483648 is one too many.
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
// The conversions read month names and time texts from the resource file.
class ConvertTest : public Lib1TextsTest {};

// The text must be used up to its end, so "12x" and "1 2" are ERR, while "1 1/2" is a whole number
// with a fraction. A time is a part of the day, 12:30 being 12.5 / 24, and a date is its day
// number.
TEST_F(ConvertTest, ValueReadsAWholeText) {
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"12.5", 12.5}, {"  12  ", 12}, {"", 0}, {"   ", 0}, {"-3", -3}, {"1,234.5", 1234.5},
      {"50%", 0.5}, {"1.5E3", 1500}, {"3/4", 0.75}, {"1 1/2", 1.5}, {"12:30", 12.5 / 24},
      {"1-Jan-2000", 36526},
  };
  for (const Row& r : rows) EXPECT_NUM(Call(VALUE, {r.text}), r.value);
  for (const char* bad : {"12x", "x", "1 2", "--1", "12 :"}) EXPECT_ERR(Call(VALUE, {bad})) << bad;
  // Any other value is its own result.
  EXPECT_NUM(Call(VALUE, {7.25}), 7.25);
  EXPECT_ERR(Call(VALUE, {Arg::Err()}));
  EXPECT_NA(Call(VALUE, {Arg::Na()}));
  // A blank stays a blank (type 0x20) and is not turned into 0.
  EXPECT_EQ(Call(VALUE, {Arg::Blank()}).type, 0x20);
  EXPECT_ERR(Call(VALUE, {1, 2}));
}

TEST_F(ConvertTest, ValueOfRanges) {
  PutLabel(0, 0, " 42 ");
  PutNumber(0, 1, 5);
  EXPECT_NUM(Call(VALUE, {Range(0, 0, 0, 0)}), 42);
  EXPECT_NUM(Call(VALUE, {Range(0, 1, 0, 1)}), 5);
  // A range stands for its value only when it is a single cell.
  EXPECT_ERR(Call(VALUE, {Range(0, 0, 0, 1)}));
}

TEST_F(ConvertTest, StringByCode) {
  // The code picks the format. 0 to 116 is that many decimal places, and adding 1000 puts in the
  // thousands separators. -1 to -18 is scientific with one place fewer than the size of the code,
  // so -3 gives two places. From 10001 on it is the general format in a width of code - 10000, so
  // 10005 allows five characters.
  struct Row {
    double value;
    double code;
    const char* text;  // null: ERR
  } rows[] = {
      {1234.5, 1002, "1,234.50"},
      {3.14159, 2, "3.14"},
      {3.14159, 2.9, "3.14"},  // the code is truncated
      {2.5e-1, 0, "0"},
      {1234567, 1000, "1,234,567"},
      {1, 20, "1.00000000000000000000"},
      {123456, -3, "1.23E+05"},
      {123456, -1, "1E+05"},
      {1, -18, "1.00000000000000000E+00"},
      {1234.5, 10010, "1234.5"},
      {123456789, 10005, "1E+08"},        // general does not fit: scientific
      {-123456789, 10008, "-1.2E+08"},
      {-123456789, 10005, nullptr},       // negative below width 6
      {123456789, 10004, nullptr},
      {0, 10000, nullptr},                // longer than the width
      {0, 10001, "0"},
      {1, 117, nullptr},
      {1, 999, nullptr},
      {1, 1117, nullptr},
      {1, -19, nullptr},
      {1, 0.5 - 1, "1"},                  // -0.5 truncates to 0
      {1, 10513, nullptr},
      {1, 65536 + 2, nullptr},            // not taken modulo 16 bits
      {1e300, 0, nullptr},
  };
  for (const Row& r : rows) {
    Result got = Call(STRING, {r.value, r.code});
    if (r.text == nullptr) {
      EXPECT_ERR(got) << r.value << " " << r.code;
    } else {
      EXPECT_TEXT(got, r.text);
    }
  }
  // Beyond the 15 places of a format code: 18 significant digits, then zeros.
  Result third = Call(STRING, {1.0L / 3, 116});
  // 18 threes and 98 zeros make up the 116 places.
  EXPECT_EQ(third.text, "0." + std::string(18, '3') + std::string(98, '0'));
  // More places than the digits reach: the digits stand after zeros.
  EXPECT_EQ(Call(STRING, {1e-30L, 40}).text, "0." + std::string(29, '0') + "1" + std::string(10, '0'));
  // The value vanishes within 100 places, and its minus sign goes with it.
  EXPECT_EQ(Call(STRING, {-1e-200L, 100}).text, "0." + std::string(100, '0'));
  EXPECT_EQ(Call(STRING, {-1234.5, 1116}).text.size() > 116, true);
  EXPECT_TEXT(Call(STRING, {"abc", 0}), "0");  // a text counts as 0
  EXPECT_NA(Call(STRING, {Arg::Na(), 2}));
  // The ERR of the first argument wins over the NA of the second.
  EXPECT_ERR(Call(STRING, {Arg::Err(), Arg::Na()}));
  EXPECT_ERR(Call(STRING, {1}));
}

TEST_F(ConvertTest, NumberText) {
  EXPECT_TEXT(Call(AtFnNumberText, {12, 1}), "12");
  // Each ordered comparison with a NaN is false, so a range check that only asks for "below 1 or
  // above 3" would let it through.
  EXPECT_ERR(Call(AtFnNumberText, {12, std::numeric_limits<long double>::quiet_NaN()}));
  // The number is rounded to a whole one, not truncated.
  EXPECT_TEXT(Call(AtFnNumberText, {12.6, 2}), "13");
  EXPECT_TEXT(Call(AtFnNumberText, {-5, 3}), "-5");
  EXPECT_ERR(Call(AtFnNumberText, {12, 0}));
  EXPECT_ERR(Call(AtFnNumberText, {12, 4}));
  EXPECT_ERR(Call(AtFnNumberText, {1e300, 1}));
  EXPECT_NA(Call(AtFnNumberText, {Arg::Na(), 1}));
  EXPECT_ERR(Call(AtFnNumberText, {12}));
}
}  // namespace
