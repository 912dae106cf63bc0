#include <win/dos.h>

#include <gtest/gtest.h>

TEST(DosCharset, AnsiToUtf8Table) {
  struct Case { std::string ansi; std::string utf8; } cases[] = {
      {"abc", "abc"},
      {"\x80", "\xE2\x82\xAC"},           // euro sign
      {"\x92", "\xE2\x80\x99"},           // right single quote
      {"\x9F", "\xC5\xB8"},               // Y with diaeresis
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}, // e acute
      {"\xA0", "\xC2\xA0"},
      {"\x81", "\xC2\x81"},               // undefined byte keeps its C1 control
      {"\xFF", "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinAnsiToUtf8(c.ansi), c.utf8) << c.ansi;
    EXPECT_EQ(Utf8ToWinAnsi(c.utf8), c.ansi) << c.ansi;
  }
}

TEST(DosCharset, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    std::string s(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToWinAnsi(WinAnsiToUtf8(s)), s) << b;
  }
}

TEST(DosCharset, UnmappableAndMalformedBecomeQuestionMarks) {
  struct Case { std::string utf8; std::string ansi; } cases[] = {
      {"\xE4\xB8\xAD", "?"},            // a CJK character
      {"a\xF0\x9F\x98\x80" "b", "a?b"}, // an emoji
      {"\xC3", "?"},                    // cut sequence
      {"\xC0\xAF", "??"},               // overlong '/'
      {"\xED\xA0\x80", "???"},          // surrogate
      {"\xFFx", "?x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWinAnsi(c.utf8), c.ansi);
}

TEST(DosCharset, ShortBufferCutsAtCharacterAndReportsFullLength) {
  char buf[4];
  // "\xE9\xE9" is four UTF-8 bytes; only one character fits in 3 bytes of text.
  EXPECT_EQ(WinAnsiToUtf8("\xE9\xE9", 2, buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "\xC3\xA9");
  EXPECT_EQ(WinAnsiToUtf8("ab", 2, nullptr, 0), 2u);
  char one[1];
  EXPECT_EQ(Utf8ToWinAnsi("xy", 2, one, 1), 2u);
  EXPECT_STREQ(one, "");
}
