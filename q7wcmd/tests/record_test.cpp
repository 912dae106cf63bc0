// Finished commands written down as the sheet's macro commands: the
// keyword by its number, the argument text, comments without their quotes,
// the report's first ten versions, commands that record nothing.
#include <cstring>

#include "fixture.h"

namespace wtest {
namespace {

constexpr const char* kFile = "C:\\BUDGET.WK4";

// Holds one call of the recording callback, with the text copied into a string so that it can be
// checked after the command has returned.
struct Line {
  WORD keyword;
  std::string text;
  WORD flag;
};
// The host callbacks are plain functions without a context argument, so they hand their results to
// the tests through this global.
std::vector<Line> g_lines;

// Entry i of the table becomes 100 + i, so an expected keyword of 107 says that the command looked
// up entry 7.
DWORD Keywords(WORD count, WORD* table) {
  for (WORD i = 0; i < count; ++i) table[i] = static_cast<WORD>(100 + i);
  return 0;
}
// Spells out the option number and its value, which lets a test read both from the text. The
// longest result, "W65535=65535", needs 13 bytes with its terminator and fits the 16.
DWORD OptionText(WORD n, WORD value, char* text) {
  std::snprintf(text, 16, "W%u=%u", unsigned(n), unsigned(value));
  return 0;
}
DWORD RecordLine(WORD keyword, const char* text, WORD flag) {
  g_lines.push_back({keyword, text, flag});
  return 0;
}

class Recording : public Core {
 protected:
  void SetUp() override {
    Core::SetUp();
    host.macroKeywords = Keywords;
    host.optionWord = OptionText;
    host.recordMacro = RecordLine;
    // The list is global and would otherwise carry lines over from the test before.
    g_lines.clear();
    Name(kFile, "SALES", 0, 0, 0, 3, 0, 3);
  }
};

TEST_F(Recording, ACreatedVersionIsRecordedWithItsCommentWithoutQuotes) {
  ASSERT_EQ(Go(0x0A00, {{0, kFile}, {1, "SALES"}, {2, "Q1"}, {3, "say \"hi\""}}, {{5, 1}, {7, 1}}), 0u);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].keyword, 107);
  EXPECT_EQ(g_lines[0].text, "SALES;\"Q1\";\"W1=1\";\"W2=1\";\"say hi\"");
  EXPECT_EQ(g_lines[0].flag, 0);
}

TEST_F(Recording, ALongCommentEndsWithItsQuoteAtTheLastPlace) {
  const std::string comment(600, 'c');
  ASSERT_EQ(Go(0x0A00, {{0, kFile}, {1, "SALES"}, {2, "Q1"}, {3, comment.c_str()}}), 0u);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].text.size(), 512u);
  EXPECT_EQ(g_lines[0].text.back(), '"');
}

TEST_F(Recording, CommandsWithoutALineOrWithTheNoRecordFlagRecordNothing) {
  ASSERT_EQ(Go(0x0A00, {{0, kFile}, {1, "SALES"}, {2, "Q1"}}, {}, kCcbPerform | kCcbNoRecord), 0u);
  EXPECT_TRUE(g_lines.empty());
  // The scenario has to exist before it can be changed. It is created with the no-record flag, so
  // the list is still empty when the change runs without that flag.
  ASSERT_EQ(Go(0x0A0D, {{0, kFile}, {1, "PLAN"}}, {{2, 0}}, kCcbPerform | kCcbNoRecord), 0u);
  ASSERT_EQ(Go(0x0A12, {{0, kFile}, {1, "PLAN"}}, {{3, 0}}), 0u);
  EXPECT_TRUE(g_lines.empty()) << "changing a scenario records nothing";
}

TEST_F(Recording, TheManagerWindowAndTheIndexAreRecorded) {
  ASSERT_EQ(Go(0x0A28, {}, {{0, 10}}), 0u);
  ASSERT_EQ(Go(0x0A29), 0u);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].keyword, 100);
  EXPECT_EQ(g_lines[0].text, "\"W0=1\"");
  EXPECT_EQ(g_lines[1].keyword, 109);
  EXPECT_EQ(g_lines[1].text, "");
}

TEST_F(Recording, AReportRecordsItsFirstTenVersions) {
  std::vector<ObjsVersion*> versions;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "V" + std::to_string(i);
    ASSERT_EQ(CreateVersion(kFile, "SALES", name.c_str()), 0u);
    versions.push_back(Version(kFile, "SALES", name.c_str()));
  }
  // Creating the versions recorded lines of its own, and the single line expected below must be
  // the report's.
  g_lines.clear();
  CommandControlBlock* b = Block(0x0A17, {}, {{3, 1}, {4, 0}, {5, 1}});
  b->slots[0].data = Range(kFile, "SALES");
  b->slots[1].data = versions.data();
  b->slots[1].value = 12;
  EXPECT_EQ(CMDLVERSIONREPORT(b, "A:A1..A:B2"), 0u);
  // The range belongs to the store and the array to this test, so both pointers are taken out of
  // the block before it is released.
  b->slots[0].data = b->slots[1].data = nullptr;
  Release(b);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].keyword, 104);
  std::string expected = "SALES;A:A1..A:B2;\"W5=1\";\"W6=0\";\"W7=0\"";
  // Twelve versions went in, but only V0 to V9 are expected; V10 and V11 are left out without an
  // error.
  for (int i = 0; i < 10; ++i) expected += ";\"V" + std::to_string(i) + "\"";
  EXPECT_EQ(g_lines[0].text, expected);

  EXPECT_EQ(CMDLRANGEGOTO("SALES"), 0u);
  EXPECT_EQ(g_lines.back().keyword, 116);
  EXPECT_EQ(g_lines.back().text, "SALES;\"W4=0\"");
  EXPECT_EQ(g_lines.back().flag, 1);
}

}  // namespace
}  // namespace wtest
