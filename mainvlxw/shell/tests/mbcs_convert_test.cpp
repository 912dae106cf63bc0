// Conversions: code pages and the Windows character set through the driver
// or as plain copies, group conversion, selectors and the tables.
#include <gtest/gtest.h>

#include <string>

#include "mbcs.h"
#include "mbcs_test_driver.h"

namespace {

using testdriver::kDriver;

class Convert : public ::testing::Test {
 protected:
  void TearDown() override {
    CountrySetDriver(nullptr);
    MbcsCodeTableWordsSet(0, 0);
  }
};

TEST_F(Convert, BindingTakesTheRecordAndTables) {
  EXPECT_EQ(CountryDriverCurrent(), nullptr);
  EXPECT_EQ(NativeGroup(), 0);
  EXPECT_EQ(LeadByteTable()[0], 0);
  EXPECT_EQ(XlatTableCurrent(), nullptr);
  testdriver::nativeAsked = 0;
  CountrySetDriver(&kDriver);
  EXPECT_EQ(CountryDriverCurrent(), &kDriver);
  EXPECT_EQ(NativeGroup(), 1);
  EXPECT_EQ(LeadByteTable()[0], 0x81);
  EXPECT_EQ(LeadByteTable()[1], 0x9F);
  EXPECT_EQ(testdriver::nativeAsked, 1);
  EXPECT_EQ(XlatTableCurrent(), &testdriver::kNative);   // asked with the value kept
  MbcsCodeTableWordsSet(1, 0);
  EXPECT_EQ(XlatTableCurrent(), &testdriver::kSecond);
  EXPECT_EQ(XlatTableRefresh(), &testdriver::kNative);
  EXPECT_EQ(testdriver::nativeAsked, 2);
  CountrySetDriver(nullptr);
  EXPECT_EQ(NativeGroup(), 0);
  EXPECT_EQ(LeadByteTable()[0], 0);
}

TEST_F(Convert, WindowsTextWithoutDriverIsCopied) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  char out[300];
  EXPECT_EQ(TextAnsiToMbcs(all.c_str(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), all);
  EXPECT_EQ(TextMbcsToAnsi(all.c_str(), out, sizeof out), 1);
  EXPECT_EQ(std::string(out), all);
  EXPECT_EQ(TextNativeToMbcs(nullptr, "abc", out, 3), 0);   // too small: cut, terminated
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(TextMbcsToNative(nullptr, "abc", out, 4), 1);
  EXPECT_EQ(TextAnsiToMbcs(nullptr, out, 4), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(TextAnsiToMbcs("x", out, 0), 0);
}

TEST_F(Convert, WindowsTextThroughTheAnsiTable) {
  CountrySetDriver(&kDriver);
  char out[16];
  EXPECT_EQ(TextAnsiToMbcs("\x80" "5", out, sizeof out), 1);   // euro sign of Windows-1252
  EXPECT_STREQ(out, "\xA4" "5");
  EXPECT_EQ(TextMbcsToAnsi(out, out + 8, 8), 1);
  EXPECT_STREQ(out + 8, "\x80" "5");
  // Every Windows character comes back unchanged.
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  char mid[300], back[300];
  ASSERT_EQ(TextAnsiToMbcs(all.c_str(), mid, sizeof mid), 1);
  ASSERT_EQ(TextMbcsToAnsi(mid, back, sizeof back), 1);
  EXPECT_EQ(std::string(back), all);
  EXPECT_EQ(TextAnsiToMbcs("abcdef", out, 4), 0);
  EXPECT_STREQ(out, "abc");
}

TEST_F(Convert, SelectorsPickTheTables) {
  CountrySetDriver(&kDriver);
  struct Case { uint16_t charset; uint16_t word2; const char* in; const char* out; };
  const Case cases[] = {
      {kCharsetNative, 0, "\x82", "\xE9"},   // native table
      {kCharsetE, 0, "A", "B"},              // table E
      {kCharsetF, 0, "C", "D"},              // table F
      {kCharsetF, 1, "A", "B"},              // the second word turns 'f' into E
  };
  for (const Case& c : cases) {
    MbcsCodeTableWordsSet(0, c.word2);
    char out[8];
    EXPECT_EQ(CharsetToMbcs(c.charset, nullptr, c.in, out, sizeof out), 1);
    EXPECT_STREQ(out, c.out) << c.charset;
    char back[8];
    EXPECT_EQ(MbcsToCharset(c.charset, nullptr, out, back, sizeof back), 1);
    EXPECT_STREQ(back, c.in) << c.charset;
  }
  char out[8];
  EXPECT_EQ(NumberTextConvert(5, "12", out, sizeof out), 1);
  EXPECT_STREQ(out, "5:12");
}

TEST_F(Convert, GroupConversionByTable) {
  const uint8_t lead[10] = {0x81, 0x9F, 0};
  struct Case { uint8_t a, b; const uint8_t* ta; const uint8_t* tb; const char* in; int size; int result; const char* out; };
  const Case cases[] = {
      {5, 5, nullptr, nullptr, "ab\xE9\x05\x41", 16, 1, "ab\xE9\x05\x41"},     // A = B: unchanged
      {5, 5, nullptr, nullptr, "abcdef", 4, 0, "abc"},                         // too small
      {5, 1, nullptr, nullptr, "a\xE9" "b", 16, 1, "a\x05\xE9" "b"},           // two-byte group A
      {16, 1, lead, nullptr, "\x81\x40", 16, 1, "\x10\x81\x40"},               // three-byte A, lead byte
      {16, 1, lead, nullptr, "\xE9", 16, 1, "\x10\x10\xE9"},                   // three-byte A, single byte
      {16, 1, lead, nullptr, "\xE9", 3, 0, ""},                                // no room for 3 bytes
      {0, 1, nullptr, nullptr, "\xE9", 16, 1, "\xE9"},                         // A = 0: no group byte
      {1, 5, nullptr, nullptr, "\x05\xE9z", 16, 1, "\xE9z"},                   // group byte of B dropped
      {1, 5, nullptr, nullptr, "\x05\x41", 16, 1, "\x05\x41"},                 // not a B character by itself
      {1, 5, nullptr, lead, "\x05\x85\x40", 16, 1, "\x85\x40"},                // B's double-byte character
      {1, 16, nullptr, nullptr, "\x10\x10\xE9", 16, 1, "\xE9"},                // three-byte B, single byte
      {1, 16, nullptr, lead, "\x10\x81\x40", 16, 1, "\x81\x40"},               // three-byte B, lead byte
      {1, 16, nullptr, nullptr, "\x10\x41\x42", 16, 1, "\x10\x41\x42"},        // copied whole
      {1, 5, nullptr, nullptr, "\x07\x41", 16, 1, "\x07\x41"},                 // another group: whole
      {1, 5, nullptr, nullptr, "ab\x07\x41", 4, 0, "ab"},                      // a whole character or none
  };
  for (const Case& c : cases) {
    char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(GroupTextConvert(c.a, c.b, c.ta, c.tb, c.in, out, uint16_t(c.size)), c.result) << int(c.a) << ">" << int(c.b) << " " << c.in;
    EXPECT_STREQ(out, c.out) << int(c.a) << ">" << int(c.b) << " " << c.in;
  }
}

TEST_F(Convert, StandardGroupAndCharacterCodes) {
  char out[16];
  // Without a driver the native group is 0, so group 1 takes group bytes.
  EXPECT_EQ(StdGroupToMbcs("a\xE9", out, sizeof out), 1);
  EXPECT_STREQ(out, "a\x01\xE9");
  char back[16];
  EXPECT_EQ(MbcsToStdGroup(out, back, sizeof back), 1);
  EXPECT_STREQ(back, "a\xE9");
  EXPECT_EQ(StdGroupToMbcs(nullptr, out, sizeof out), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CharCodeFromCharset(0xE9, 5), 0x05E9u);
  EXPECT_EQ(CharCodeFromCharset(0xE9, 0), 0xE9u);
  EXPECT_EQ(TextConvertCharset(5, nullptr, "\x05\xE9", out, sizeof out), 1);
  EXPECT_STREQ(out, "\xE9");
  CountrySetDriver(&kDriver);   // native group 1: plain copies
  EXPECT_EQ(StdGroupToMbcs("a\xE9", out, sizeof out), 1);
  EXPECT_STREQ(out, "a\xE9");
  EXPECT_EQ(MbcsToStdGroup("a\xE9", out, sizeof out), 1);
  EXPECT_STREQ(out, "a\xE9");
  EXPECT_EQ(CharCodeFromCharset(0xE9, 1), 0xE9u);
  EXPECT_EQ(CharCodeFromCharset(0xE9, 5), 0x05E9u);
}

}  // namespace
