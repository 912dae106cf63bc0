// Search and comparison, without a driver and with the tests' driver.
#include <gtest/gtest.h>

#include <cstring>

#include "mbcs.h"
#include "mbcs_test_driver.h"

// Message texts for the routines that read them.
const char* TextById(uint16_t n) {
  // Ids 100 and 101 are the ones with a text; the tests use 7 and 999 as ids for which this
  // returns null.
  if (n == 100) return "Yes";
  if (n == 101) return "GRAPH";
  return nullptr;
}

namespace {

// The bool parameter selects the driver, so each test body runs once without one and once with
// testdriver::kDriver.
class Search : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { CountrySetDriver(GetParam() ? &testdriver::kDriver : nullptr); }
  // The driver setting outlives the fixture object, so it is cleared here to keep it from reaching
  // the next test.
  void TearDown() override { CountrySetDriver(nullptr); }
  bool driver() const { return GetParam(); }
};

TEST_P(Search, Comparisons) {
  // The case-blind result has one column per driver state; the exact result has a single column
  // because it must not depend on the driver.
  struct Case { const char* s1; const char* s2; int noCase, noCaseDriver, exact; };
  // The sign is that of s1 against s2. In the exact column "ab" sorts after "ABC" because 'a' is
  // 0x61 and 'A' is 0x41. The last row needs bytes compared as unsigned: 0xE9 as a negative char
  // would sort before 'a'.
  const Case cases[] = {
      {"ab", "ABC", -1, -1, 1},
      {"abc", "AB", 1, 1, 1},
      {"Abc", "aBC", 0, 0, -1},
      {"abc", "abc", 0, 0, 0},
      {"", "", 0, 0, 0},
      {"", "a", -1, -1, -1},
      {"a", "", 1, 1, 1},
      {"abd", "ABC", 1, 1, 1},
      {"a[", "AZ", 1, 1, 1},                     // '[' sorts after 'Z'
      {"a\xE9", "A\xC9", 1, 0, 1},               // only the driver knows the pair
      {"\x10\x80\x41", "\x10\x80\x42", -1, -1, -1},
      {"\x05\x61", "A", 1, 0, 1},                // the driver upper-cases it to 'A'
      {"x\xE9", "xa", 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCompareNoCase(c.s1, c.s2), driver() ? c.noCaseDriver : c.noCase) << c.s1 << "|" << c.s2;
    EXPECT_EQ(StrCompare(c.s1, c.s2), c.exact) << c.s1 << "|" << c.s2;
  }
}

TEST_P(Search, Prefixes) {
  struct Case { const char* keyword; const char* text; int noCase, exact; const char* rest; };
  // A result of 0 means the whole keyword was matched; otherwise the sign orders keyword against
  // text. "GRAPHS" gives 1 because the text ends first, and "GR" against "gz" gives -1 because R
  // sorts before Z.
  const Case cases[] = {
      {"GRA", "graph", 0, -1, "ph"},
      {"gra", "graph", 0, 0, "ph"},
      {"GRAPHS", "graph", 1, -1, nullptr},
      {"GRB", "graph", 1, -1, nullptr},
      {"GR", "gz", -1, -1, nullptr},
      {"", "text", 0, 0, "text"},
      {"ab\x05\x41", "AB\x05\x41z", 0, 1, "z"},
  };
  for (const Case& c : cases) {
    const char* cur = c.text;
    EXPECT_EQ(StrPrefixNoCase(c.keyword, &cur), c.noCase) << c.keyword;
    if (c.rest != nullptr && c.noCase == 0) {
      EXPECT_STREQ(cur, c.rest) << c.keyword;
    }
    // A failed match must leave the cursor where it was.
    if (c.noCase != 0) {
      EXPECT_EQ(cur, c.text) << c.keyword;
    }
    cur = c.text;
    EXPECT_EQ(StrPrefixCase(c.keyword, &cur), c.exact) << c.keyword;
  }
  const char* cur = "graphics";
  // Text 101 is "GRAPH", so five characters of "graphics" are consumed. Id 999 has no text and
  // counts as a mismatch.
  EXPECT_EQ(StrPrefixText(101, &cur), 0);
  EXPECT_STREQ(cur, "ics");
  EXPECT_EQ(StrPrefixText(999, &cur), 1);
}

TEST_P(Search, CharacterSearch) {
  // Byte offsets: a 0, b 1, the 3-byte character 2 to 4, c 5, A 6, b 7. The literal is split so
  // that the 'c' is not read as another digit of the \x41 escape.
  const char* s = "ab\x10\x80\x41" "cAb";
  const char* c = s;
  EXPECT_EQ(CharFind(&c, 'b'), 1);
  EXPECT_EQ(c, s + 1);
  EXPECT_EQ(CharFind(&c, 'b'), 1);   // the character under the cursor counts
  EXPECT_EQ(c, s + 1);
  // A multi-byte character is passed as one code with its first byte highest: 10 80 41 becomes
  // 0x108041.
  EXPECT_EQ(CharFind(&c, 0x108041), 1);
  EXPECT_EQ(c, s + 2);
  EXPECT_EQ(CharFind(&c, 'z'), 0);
  EXPECT_EQ(c, s + 2);
  // 0x41 inside the 3-byte character is not a character of its own.
  c = s;
  EXPECT_EQ(CharFind(&c, 'A'), 1);
  EXPECT_EQ(c, s + 6);
  c = s;
  EXPECT_EQ(CharFindUpper(&c, 'a'), 1);
  EXPECT_EQ(c, s);
  // Unlike CharFindUpper, this form skips the character under the cursor, so from offset 0 it
  // passes the 'a' there and stops at the 'A' at 6.
  EXPECT_EQ(CharFindUpperNext(&c, 'a'), 1);
  EXPECT_EQ(c, s + 6);
  EXPECT_EQ(CharFindUpperNext(&c, 'a'), 0);
  EXPECT_EQ(c, s + 6);
  c = s;
  EXPECT_EQ(CharFindCaseless(&c, 'C'), 1);
  EXPECT_EQ(c, s + 5);

  const char* t = "abcabc";
  const char* limit = t + 6;
  // The limit is exclusive and receives the position found, so repeated calls walk backwards: 6
  // gives 4, 4 gives 1, and 1 gives no match and stays.
  EXPECT_EQ(CharFindLast(&limit, t, 'b'), 1);
  EXPECT_EQ(limit, t + 4);
  EXPECT_EQ(CharFindLast(&limit, t, 'b'), 1);
  EXPECT_EQ(limit, t + 1);
  EXPECT_EQ(CharFindLast(&limit, t, 'b'), 0);
  EXPECT_EQ(limit, t + 1);
  limit = t + 6;
  EXPECT_EQ(CharFindLastCaseless(&limit, t, 'C'), 1);
  EXPECT_EQ(limit, t + 5);

  EXPECT_EQ(StrHasCharNoCase("Hello", 'h'), 1);
  EXPECT_EQ(StrHasCharNoCase("Hello", 'z'), 0);
  // The driver maps 0xE9 to 0xC9 (minus 0x20), which makes the two a case pair; without it they
  // stay different.
  EXPECT_EQ(StrHasCharNoCase("caf\xC9", 0xE9), driver() ? 1 : 0);
  EXPECT_EQ(TextHasCharNoCase(100, 'y'), 1);
  EXPECT_EQ(TextHasCharNoCase(100, 'n'), 0);
  EXPECT_EQ(TextHasCharNoCase(7, 'y'), 0);
}

TEST_P(Search, SubstringSearch) {
  struct Case { const char* text; const char* pattern; int exact, noCase; int at; };
  // "aab" with "ab" needs a restart at the second 'a' after a partial match. "Ay" must not match
  // at the 0x41 that ends the 3-byte character.
  const Case cases[] = {
      {"hello world", "wor", 1, 1, 6},
      {"hello world", "WOR", 0, 1, 6},
      {"hello world", "xyz", 0, 0, -1},
      {"aab", "ab", 1, 1, 1},
      {"abab", "abab", 1, 1, 0},
      {"x\x10\x80\x41y", "\x10\x80\x41y", 1, 1, 1},
      {"x\x10\x80\x41y", "Ay", 0, 0, -1},
      {"abc", "", 1, 1, 0},
      {"ab", "abc", 0, 0, -1},
  };
  for (const Case& c : cases) {
    const char* cur = c.text;
    EXPECT_EQ(StrFind(&cur, c.pattern), c.exact) << c.text << "/" << c.pattern;
    if (c.exact) {
      EXPECT_EQ(cur - c.text, c.at);
    }
    cur = c.text;
    EXPECT_EQ(StrFindNoCase(&cur, c.pattern), c.noCase) << c.text << "/" << c.pattern;
    if (c.noCase) {
      EXPECT_EQ(cur - c.text, c.at);
    } else {
      EXPECT_EQ(cur, c.text);
    }
  }
}

TEST_P(Search, CollationAndWildcardsGoToTheDriver) {
  // The tests' driver collates backwards; without one the codes decide.
  EXPECT_EQ(StrCompareCollated("a", "b", 1), driver() ? 1 : -1);
  EXPECT_EQ(StrCompareCollated("b", "b", 1), 0);
  // Without a driver '*' is an ordinary character and the comparison ignores case; the tests'
  // driver gives '*' its meaning but compares with strcmp, so "Same" and "SAME" differ there.
  EXPECT_EQ(StrCompareWildcard("*", "anything"), driver() ? 1 : 0);
  EXPECT_EQ(StrCompareWildcard("Same", "SAME"), driver() ? 0 : 1);
  EXPECT_EQ(StrCompareWildcard("same", "same"), 1);
}

INSTANTIATE_TEST_SUITE_P(DriverOffAndOn, Search, ::testing::Values(false, true));

}  // namespace
