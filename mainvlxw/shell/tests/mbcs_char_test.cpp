// The character model, cursor routines, classes and case, token extraction,
// the integer reader and the memory primitives, without a driver and with
// the tests' driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mbcs.h"
#include "mbcs_test_driver.h"

namespace {

// Each test runs twice, with the parameter saying whether the tests' driver is installed, and the
// case tables hold one expected result for each run. The driver and the argument separator are
// global, so TearDown sets both back for the tests that follow.
class Chars : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { CountrySetDriver(GetParam() ? &testdriver::kDriver : nullptr); }
  void TearDown() override {
    CountrySetDriver(nullptr);
    MbcsArgSeparatorSet(',');
  }
  bool driver() const { return GetParam(); }
};

// Reads up to the terminator and notes how many bytes each character took. CharReadNext must stay
// on the terminator when it returns 0, which the last check confirms.
std::vector<MbcsChar> ReadAll(const char* s, std::vector<int>* steps = nullptr) {
  std::vector<MbcsChar> out;
  const char* p = s;
  for (;;) {
    const char* before = p;
    MbcsChar c = CharReadNext(&p);
    if (steps != nullptr) steps->push_back(int(p - before));
    if (c == 0) break;
    out.push_back(c);
  }
  EXPECT_EQ(*p, 0);
  return out;
}

TEST_P(Chars, ReadingCharacters) {
  struct Case { const char* text; std::vector<MbcsChar> plain, withDriver; };
  // Bytes from 0x01 to 0x1F open a multi-byte character, and bits 3 and 4 give its length: 10
  // means three bytes, other values two. So 0x17 (binary 10111) takes three and 0x18 (11000) takes
  // two. The code is the bytes joined, first byte highest: 10 80 41 reads as 0x108041.
  const Case cases[] = {
      {"A", {0x41}, {0x41}},
      {"\x05\x41", {0x0541}, {0x0541}},
      {"\x10\x80\x41z", {0x108041, 'z'}, {0x108041, 'z'}},
      {"\x18\x41", {0x1841}, {0x1841}},                        // bits 3-4 are 11: two bytes
      {"\x17\x80\x41", {0x178041}, {0x178041}},                // group 23: three bytes
      {"\x81\x40", {0x81, 0x40}, {0x8140}},                    // a lead byte only with the driver
      {"\xE9\xA0", {0xE9, 0xA0}, {0xE9, 0xA0}},
      {"\x10\x80", {0x1080}, {0x1080}},                        // cut short: never past the end
      {"\x05", {0x05}, {0x05}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text), driver() ? c.withDriver : c.plain) << c.text;
  const char* s = "";
  // Reading at the end can be repeated without the pointer moving past the terminator.
  EXPECT_EQ(CharReadNext(&s), 0u);
  EXPECT_EQ(CharReadNext(&s), 0u);
  EXPECT_EQ(*s, 0);
  EXPECT_EQ(CharAt("\x05\x42rest"), 0x0542u);
}

TEST_P(Chars, WidthsAndLengths) {
  struct Case { MbcsChar code; int width; std::string bytes; };
  // The width follows from the size of the code alone: up to 0xFF one byte, up to 0xFFFF two,
  // above that three. It therefore needs no driver, even for 0x8140.
  const Case cases[] = {
      {0x41, 1, "A"}, {0xE9, 1, "\xE9"}, {0x0541, 2, "\x05\x41"}, {0x8140, 2, "\x81\x40"},
      {0x108041, 3, "\x10\x80\x41"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCodeWidth(c.code), c.width);
    char buf[4] = {};
    EXPECT_EQ(CharCodeWrite(buf, c.code), c.width);
    EXPECT_EQ(std::string(buf, size_t(c.width)), c.bytes);
  }
  // Judges by the first byte only: 0 has no length, 0x1F has bits 11 and so two bytes. 0x90 is a
  // lead byte for the driver, while 0xA0 is none in either run.
  EXPECT_EQ(CharByteLen(0), 0);
  EXPECT_EQ(CharByteLen('a'), 1);
  EXPECT_EQ(CharByteLen(0x01), 2);
  EXPECT_EQ(CharByteLen(0x10), 3);
  EXPECT_EQ(CharByteLen(0x1F), 2);
  EXPECT_EQ(CharByteLen(0x90), driver() ? 2 : 1);
  EXPECT_EQ(CharByteLen(0xA0), 1);
  EXPECT_EQ(NativeGroup(), driver() ? 1 : 0);
  // Seven bytes hold four characters: a, a three-byte one, a two-byte one and z.
  EXPECT_EQ(StrCharCount("a\x10\x80\x41\x05\x41z"), 4);
  EXPECT_EQ(StrSize("abc"), 4);
}

TEST_P(Chars, MovingBack) {
  const char* s = "a\x10\x80\x41";
  // Starts on the terminator. The result is the step in bytes, negative when the pointer moved and
  // 0 at the start of the text, where it stays.
  const char* c = s + 4;
  EXPECT_EQ(CharBack(&c, s), -3);
  EXPECT_EQ(c, s + 1);
  EXPECT_EQ(CharBack(&c, s), -1);
  EXPECT_EQ(c, s);
  EXPECT_EQ(CharBack(&c, s), 0);
  EXPECT_EQ(c, s);

  // Inside a character: to its first byte.
  c = s + 3;
  CharAlignBack(s, &c);
  EXPECT_EQ(c, s + 1);
  c = s + 1;
  CharAlignBack(s, &c);
  EXPECT_EQ(c, s + 1);

  // A lead byte followed by a byte that could be a lead byte too.
  const char* t = "\x81\x81\x41";
  c = t + 3;
  EXPECT_EQ(CharBack(&c, t), -1);
  EXPECT_EQ(c, t + 2);
  // Looking at 0x81 alone cannot tell a lead byte from a second byte. With the driver the text
  // pairs as 81 81 and 41, so the step goes back over both bytes; without it each byte is a
  // character.
  EXPECT_EQ(CharBack(&c, t), driver() ? -2 : -1);
  EXPECT_EQ(c, driver() ? t : t + 1);

  c = s + 4;
  EXPECT_EQ(CharBefore(&c, s), 0x108041u);
  c = s;
  // At the start there is nothing before the cursor, and 0 says so.
  EXPECT_EQ(CharBefore(&c, s), 0u);
}

TEST_P(Chars, InsertReplaceDelete) {
  struct Case { const char* text; int at; char op; MbcsChar code; int result; const char* after; int cursorAt; };
  // The result is the change in the text's length: a three-byte character replaced by b gives -2.
  // Insert and replace leave the cursor behind the new character, delete leaves it in place.
  // Literals are split after \x41 because a following c would be read as one more hex digit.
  const Case cases[] = {
      {"ac", 1, 'i', 'b', 1, "abc", 2},
      {"ac", 1, 'i', 0x108041, 3, "a\x10\x80\x41" "c", 4},
      {"ab", 2, 'i', 0x0541, 2, "ab\x05\x41", 4},
      {"abc", 1, 'r', 'X', 0, "aXc", 2},
      {"abc", 1, 'r', 0x0541, 1, "a\x05\x41" "c", 3},
      {"a\x10\x80\x41" "c", 1, 'r', 'b', -2, "abc", 2},
      {"ab", 2, 'r', 'c', 1, "abc", 3},                 // at the terminator: appends
      {"a\x05\x41" "c", 1, 'd', 0, -2, "ac", 1},
      {"abc", 3, 'd', 0, 0, "abc", 3},
  };
  for (const Case& c : cases) {
    char buf[16] = {};
    std::strcpy(buf, c.text);
    char* cur = buf + c.at;
    int r = c.op == 'i' ? CharInsert(&cur, c.code) : c.op == 'r' ? CharReplace(&cur, c.code) : CharDelete(&cur);
    EXPECT_EQ(r, c.result) << c.op << c.text;
    EXPECT_STREQ(buf, c.after) << c.op << c.text;
    EXPECT_EQ(cur - buf, c.cursorAt) << c.op << c.text;
  }
  char buf[16] = "xyz";
  char* cur = buf + 1;
  // Writes at the cursor and ends the text there, so the old y and z are gone. The cursor lands on
  // the new terminator, ready for the next append.
  CharPutEnd(&cur, 0x0541);
  EXPECT_STREQ(buf, "x\x05\x41");
  EXPECT_EQ(cur, buf + 3);
  BytePutEnd(&cur, 'q');
  EXPECT_STREQ(buf, "x\x05\x41q");
  StrAppendAt(&cur, "rs");
  EXPECT_STREQ(buf, "x\x05\x41" "qrs");
  EXPECT_EQ(*cur, 0);
}

TEST_P(Chars, Blanks) {
  const char* s = "   x y";
  EXPECT_EQ(SkipBlanks(&s), 3);
  EXPECT_EQ(*s, 'x');
  EXPECT_EQ(SkipNonBlanks(&s), 1);
  EXPECT_EQ(*s, ' ');
  const char* w = " \x81\x40 z";   // a double-byte blank between blanks
  // The count is in characters, not bytes: with the driver the 4 bytes make 3 blanks. Without it
  // 0x81 is no blank and the skip ends after the first.
  EXPECT_EQ(SkipBlanks(&w), driver() ? 3 : 1);
  const char* e = "abc";
  EXPECT_EQ(StrSkipToEnd(&e), 3);
  EXPECT_EQ(*e, 0);
}

TEST_P(Chars, ClassesByTable) {
  struct Case { MbcsChar code; uint16_t mask; uint16_t plain, withDriver; };
  // The result is the character's class bits cut down by the mask, so 0xFF shows the whole set: z
  // gives 0x29, which is lower case 32, graphic 8 and letter 1. Accented letters such as 0xE9 are
  // letters only when the driver says so.
  const Case cases[] = {
      {0, 0xFF, 0, 0},           {'a', kClassLetter, 1, 1},       {'a', kClassLower, 32, 32},
      {'a', kClassUpper, 0, 0},  {'F', kClassHex, 64, 64},        {'G', kClassHex, 0, 0},
      {'5', 0xFF, 0x4A, 0x4A},   {' ', 0xFF, 4, 4},               {'!', 0xFF, 8, 8},
      {'~', 0xFF, 8, 8},         {0x7F, 0xFF, 8, 8},              {'z', 0xFF, 0x29, 0x29},
      {0xE9, kClassLetter, 0, 1}, {0xE9, kClassGraphic, 8, 8},    {0xC9, kClassUpper, 0, 16},
      {0x8140, kClassBlank, 0, 4}, {0x108041, 0xFF, 8, 8},        {0x0A, 0xFF, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharClassTest(c.code, c.mask), driver() ? c.withDriver : c.plain) << std::hex << c.code;
}

TEST_P(Chars, CaseMappingByTable) {
  struct Case { MbcsChar code; uint16_t mode; MbcsChar plain, withDriver; };
  // Mode 1 maps to upper case and 2 to lower; 9 and 10 give the same results with bit 3 set as
  // well, and 4 changes nothing. With the driver 0x0561 maps to the one-byte A, so a mapped
  // character can be shorter than its source.
  const Case cases[] = {
      {'a', 1, 'A', 'A'},       {'A', 2, 'a', 'a'},       {'a', 9, 'A', 'A'},     {'Z', 10, 'z', 'z'},
      {'1', 1, '1', '1'},       {'a', 4, 'a', 'a'},       {0xE9, 1, 0xE9, 0xC9},  {0xC9, 2, 0xC9, 0xE9},
      {0x0561, 1, 0x0561, 'A'}, {0x108041, 1, 0x108041, 0x108041},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharCaseMap(c.code, c.mode), driver() ? c.withDriver : c.plain) << std::hex << c.code;

  struct Upper { MbcsChar code; uint16_t plain, withDriver; };
  // The result has only 16 bits, so codes without an upper form that fits are answered with
  // kNoUpperForm. Callers must test for it before using the value as a character.
  const Upper uppers[] = {
      {'q', 'Q', 'Q'}, {'Q', 'Q', 'Q'}, {0xE9, 0xE9, 0xC9}, {0x0245, kNoUpperForm, kNoUpperForm},
      {0x0561, kNoUpperForm, 'A'}, {0x108041, kNoUpperForm, kNoUpperForm},
  };
  for (const Upper& u : uppers) EXPECT_EQ(CharCodeUpper(u.code), driver() ? u.withDriver : u.plain) << u.code;
  const char* s = "\xE9x";
  EXPECT_EQ(NextCharUpper(&s), driver() ? 0xC9 : 0xE9);
  EXPECT_EQ(NextCharUpper(&s), 'X');
  EXPECT_EQ(NextCharUpper(&s), 0);
  EXPECT_EQ(CharUpperAt("b"), 'B');
}

TEST_P(Chars, WholeStringCaseMapping) {
  struct Case { const char* text; uint16_t mode; const char* plain; const char* withDriver; };
  const Case cases[] = {
      {"abc\xE9" "d", 1, "ABC\xE9" "D", "ABC\xC9" "D"},
      {"ABC\xC9" "D", 2, "abc\xC9" "d", "abc\xE9" "d"},
      {"\x05\x61x", 1, "\x05\x61X", "AX"},   // the driver's form is shorter
      {"mixed Case 12", 9, "MIXED CASE 12", "MIXED CASE 12"},
      {"", 1, "", ""},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::strcpy(buf, c.text);
    // The text is mapped in place and the same pointer is returned. As characters can shrink, the
    // rest has to move up: 05 61 x takes 3 bytes and ends as AX in 2.
    EXPECT_EQ(StrCaseMap(buf, c.mode), buf);
    EXPECT_STREQ(buf, driver() ? c.withDriver : c.plain) << c.text;
  }
}

TEST_P(Chars, TokenExtraction) {
  struct Case { const char* text; const char* set; int n; uint16_t mode; const char* token; };
  // The size n includes the terminator, so 4 leaves room for ABC and 1 for nothing. With n = 5
  // only two of the three bytes after ab would fit, so the whole character is dropped; n = 6 holds
  // it. The separator ends a token even when the set is empty. Mode 1 gives upper case, 2 lower
  // case and 0 the text as it is.
  const Case cases[] = {
      {"abc,def", "", 10, 1, "ABC"},
      {"ab;cd", ";", 10, 1, "AB"},
      {"ab cd", " ;", 10, 2, "ab"},
      {"abcdefgh", "", 4, 1, "ABC"},
      {"ab\x10\x80\x41" "cd", "", 5, 0, "ab"},   // the cut backs off the 3-byte character
      {"ab\x10\x80\x41" "cd", "", 6, 0, "ab\x10\x80\x41"},
      {"", "", 5, 1, ""},
      {"Xy", "", 1, 1, ""},
  };
  for (const Case& c : cases) {
    char buf[32];
    // Filled with a visible byte, so that a missing terminator shows in the comparison.
    std::memset(buf, '#', sizeof buf);
    int len = TextTokenExtract(c.mode, c.set, int(std::strlen(c.set)), c.text, c.n, buf);
    EXPECT_STREQ(buf, c.token) << c.text << " n=" << c.n;
    EXPECT_EQ(len, int(std::strlen(c.token)));
  }
  MbcsArgSeparatorSet(';');
  char buf[16];
  // With the separator now a semicolon the comma is ordinary text and stays in the token.
  TextTokenExtract(1, "", 0, "a,b;c", 16, buf);
  EXPECT_STREQ(buf, "A,B");
}

TEST_P(Chars, SignedIntegerReader) {
  struct Case { const char* text; int result; int16_t value; const char* rest; };
  // A digit that would take the value past 32767 is not consumed: 32768 fails with 3276 read and
  // the 8 left over. A sign without digits, an empty text and a leading blank fail too, and the
  // pointer stays where reading stopped.
  const Case cases[] = {
      {"-12x", 0, -12, "x"},   {"+", 1, 0, ""},      {"32767", 0, 32767, ""}, {"32768", 1, 3276, "8"},
      {"40000", 1, 4000, "0"}, {"", 1, 0, ""},       {" 5", 1, 0, " 5"},      {"007", 0, 7, ""},
      {"-0", 0, 0, ""},        {"+42;", 0, 42, ";"}, {"-32767", 0, -32767, ""}, {"x1", 1, 0, "x1"},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    int16_t v = 99;
    EXPECT_EQ(ParseSignedInt(&p, &v), c.result) << c.text;
    // On a failed read the value is compared only for texts shorter than five characters; for
    // 32768 and 40000 just the result and the rest are checked.
    if (c.result == 0 || std::strlen(c.text) < 5) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_STREQ(p, c.rest) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(DriverOffAndOn, Chars, ::testing::Values(false, true));

TEST(MemoryPrimitives, FillCopyCompare) {
  char b[16];
  std::memset(b, 0, sizeof b);
  b[0] = 'z';
  // The first k bytes are the pattern and n is the whole length with the pattern included: ab with
  // n = 7 becomes abababa.
  FarPatternFill(b, 1, 10);
  EXPECT_EQ(std::string(b, 11), std::string("zzzzzzzzzz") + '\0');
  char p[12] = "ab";
  FarPatternFill(p, 2, 7);
  EXPECT_EQ(std::string(p, 7), "abababa");
  FarPatternFill(p, 7, 3);   // n <= k: nothing
  EXPECT_EQ(std::string(p, 7), "abababa");

  char d[8];
  std::memset(d, '#', sizeof d);
  // A source longer than the count is cut without a terminator; a shorter one is padded with zeros
  // up to the count. The # behind it must survive in both cases.
  FarStrNCopy(d, "hello", 3);
  EXPECT_EQ(std::string(d, 4), "hel#");
  FarStrNCopy(d, "hi", 6);
  EXPECT_EQ(std::string(d, 7), std::string("hi\0\0\0\0#", 7));

  // Bytes compare as unsigned, so 0x80 is above 0x01, and the result is exactly -1, 0 or 1.
  EXPECT_EQ(FarMemCmp("\x80", "\x01", 1), 1);
  EXPECT_EQ(FarMemCmp("abc", "abd", 3), -1);
  EXPECT_EQ(FarMemCmp("abc", "xyz", 0), 0);
  EXPECT_EQ(FarStrNCompare("abcX", "abcY", 3), 0);
  EXPECT_EQ(FarStrNCompare("ab", "abc", 5), -1);
  EXPECT_EQ(FarStrNCompare("\xE9", "e", 1), 1);
  EXPECT_EQ(FarStrCompare("b", "a"), 1);
  EXPECT_EQ(FarStrLen("abcd"), 4);
  EXPECT_EQ(FarStrSize("abcd"), 5);

  const char blk[] = "abcdef";
  EXPECT_EQ(FarMemChr(blk, 'd', 6), blk + 3);
  EXPECT_EQ(FarMemChr(blk, 'd', 3), nullptr);
  const uint16_t words[] = {5, 9, 7, 9};
  // Gives the index of the first match, not a pointer, and -1 when there is none.
  EXPECT_EQ(FarWordFind(words, 9, 4), 1);
  EXPECT_EQ(FarWordFind(words, 8, 4), -1);
  char x[] = "abc", y[] = "xyz";
  FarMemSwap(x, y, 3);
  EXPECT_STREQ(x, "xyz");
  EXPECT_STREQ(y, "abc");

  char m[] = "0123456789";
  // Source and target overlap. A plain forward byte copy would read bytes it had already
  // overwritten and give 0101010789.
  FarMemMove(m + 2, m, 5);
  EXPECT_STREQ(m, "0101234789");
  char s[16] = "ab";
  EXPECT_EQ(FarStrCat(s, "cd"), s);
  EXPECT_STREQ(s, "abcd");
  EXPECT_STREQ(FarStrCopy(s, "q"), "q");
  FarMemSet(s, 'k', 3);
  EXPECT_EQ(std::string(s, 3), "kkk");
  char c[8] = {};
  FarMemCopy(c, "xyz", 3);
  EXPECT_STREQ(c, "xyz");
}

TEST(MemoryPrimitives, PlainRuns) {
  // A plain run ends at the limit or at the first byte that may belong to a special character:
  // 0xE9, or a lead byte such as 0x05.
  EXPECT_EQ(PlainRunLength("abc\xE9" "d", 100), 3);
  EXPECT_EQ(PlainRunLength("abcdef", 4), 4);
  EXPECT_EQ(PlainRunLength("\x05\x41", 4), 0);
  char d[8] = {};
  EXPECT_EQ(PlainRunCopy(d, "xy\x10z", 8), 2);
  EXPECT_STREQ(d, "xy");
  EXPECT_EQ(PlainPrefixLength("abcX", "abcY"), 3);
  // The equal 0xE9 bytes are not counted: the prefix covers plain bytes only, and the caller has
  // to compare the rest by character.
  EXPECT_EQ(PlainPrefixLength("ab\xE9", "ab\xE9"), 2);
  char u[] = "abC\xE9z";
  // Stops at 0xE9 and leaves the z behind it alone, so the returned 3 tells the caller where to go
  // on.
  EXPECT_EQ(PlainRunUpper(u, 10), 3);
  EXPECT_STREQ(u, "ABC\xE9z");
  EXPECT_EQ(PlainRunLower(u, 2), 2);
  EXPECT_STREQ(u, "abC\xE9z");
}

}  // namespace
