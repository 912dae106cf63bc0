// The number-format list: the catalogue from the resource module, the
// listed marks from the settings text, look-ups and templates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calc_fixture.h"
#include "intl.h"
#include "nflist.h"
#include "settings.h"

namespace {

// Frees the list before each test, so that it is built from the settings that test supplies, and
// afterwards drops list, settings and date order so that nothing reaches the next test.
class NfList : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcTestReset();
    ASSERT_TRUE(CalcTestLoadResources());
    NumFormatListFree();
  }
  void TearDown() override {
    NumFormatListFree();
    IniCacheFree();
    IntlSetDateFormat(0);
  }
  static void Settings(const std::string& nflist) {
    const std::string ini = "[NFORMAT]\r\nnflist=" + nflist + "\r\n";
    ASSERT_EQ(IniCacheFromBytes(ini.data(), uint32_t(ini.size())), 1);
  }
};

TEST_F(NfList, CatalogueLoads) {
  Settings("");
  ASSERT_EQ(NumFormatListLoad(), 0);
  EXPECT_GE(NumFormatListCount(), 57);
  EXPECT_EQ(NumFormatListedCount(), 0);
  EXPECT_EQ(NumFormatCodeOf(0), 0x71);
  EXPECT_EQ(NumFormatCodeOf(13), 0x22);  // currency 1, two decimals
  EXPECT_EQ(NumFormatCodeOf(1000), 2);
  EXPECT_EQ(NumFormatListLookup(1, 0), 1);
  // Number 43 is found at index 42, while 99 has no entry and gives -1.
  EXPECT_EQ(NumFormatListLookup(0, 43), 42);
  EXPECT_EQ(NumFormatListLookup(0, 99), -1);
  // Index 1000 counts as listed although the count of listed formats is 0.
  EXPECT_EQ(NumFormatIsListed(1000), 1);
  char name[256], desc[256];
  NumFormatNames(name, desc, 0);
  EXPECT_STREQ(name, "General");
}

TEST_F(NfList, EntriesOneToThreeNeverComeFromTheSettings) {
  Settings("1;2;3;4;5;");
  EXPECT_EQ(NumFormatIsListed(1), 0);
  EXPECT_EQ(NumFormatIsListed(3), 0);
  EXPECT_EQ(NumFormatIsListed(4), 1);
  EXPECT_EQ(NumFormatIsListed(5), 1);
  EXPECT_EQ(NumFormatListedCount(), 2);
  // Positions count from 0 over the listed entries alone: 4 is at 0 and 5 at 1.
  EXPECT_EQ(NumFormatNthListed(1), 5);
  EXPECT_EQ(NumFormatListedPosition(5), 1);
  EXPECT_EQ(NumFormatListedPosition(3), -1);
}

TEST_F(NfList, BadTokensAndAMissingSemicolon) {
  // Only 7 survives: 1a is not a number, and the closing 9 lacks its semicolon.
  Settings("7;1a;9");
  EXPECT_EQ(NumFormatIsListed(7), 1);
  EXPECT_EQ(NumFormatIsListed(9), 0);
  EXPECT_EQ(NumFormatListedCount(), 1);
  NumFormatSetListed(9, 1);
  // Listing 9 a second time must not raise the count, which goes from 1 to 2 and stays there.
  NumFormatSetListed(9, 1);
  EXPECT_EQ(NumFormatListedCount(), 2);
  NumFormatSetListed(7, 0);
  EXPECT_EQ(NumFormatListedCount(), 1);
}

TEST_F(NfList, InternationalTemplatesFollowTheDateOrder) {
  Settings("");
  char buf[257];
  NumFormatTemplate(buf, 9);  // kind 51
  EXPECT_STREQ(buf, "12/31/99");
  // Changing the date order alone leaves the cached template as it was; only after
  // NumFormatTemplatesDrop is the day put first.
  IntlSetDateFormat(1);
  NumFormatTemplate(buf, 9);
  EXPECT_STREQ(buf, "12/31/99");  // cached until dropped
  NumFormatTemplatesDrop(0);
  NumFormatTemplate(buf, 9);
  EXPECT_STREQ(buf, "31/12/99");
  NumFormatTemplate(buf, 1);
  EXPECT_STREQ(buf, "1234.50");
}

}  // namespace
