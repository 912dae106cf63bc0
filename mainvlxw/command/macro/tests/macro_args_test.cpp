// The keyword table, the argument scanner and converter, and the error of
// every malformed text.
#include <cstring>
#include <set>
#include <string>

#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "intl.h"
#include "macro_fixture.h"
#include "macrokw.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "ritext.h"
#include "view.h"
#include "valstack.h"

namespace {

class ArgsTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    saved_ = g_intl.argSeparator;
    SelectionListClear();
    EngineNodeSet(0);
  }
  void TearDown() override {
    g_intl.argSeparator = saved_;
    MacroTest::TearDown();
  }
  // Runs one line of macro text; the first error the reader raised (0 none).
  static uint16_t RunLine(const std::string& text) {
    MacroRunStateReset();
    Log().errors.clear();
    Sheet(A(0), {text});
    MacroRunBegin(A(0), 0);
    Run();
    MacroRunStateReset();
    return Log().errors.empty() ? 0 : Log().errors.front();
  }
  uint8_t saved_ = ',';
};

}  // namespace

namespace {

TEST_F(ArgsTest, EveryKeywordHasItsTextAndItsTypesDecode) {
  std::set<std::string> seen;
  for (int i = 0; i < kKeywordCount; ++i) {
    char text[64];
    ASSERT_GT(MessageText(kKeywordTextBase + i, text, sizeof text), 0) << i;
    EXPECT_TRUE(seen.insert(text).second) << text;
    EXPECT_EQ(MacroKeywordIndex(text), i) << text;
    const MacroKeywordRecord& k = kMacroKeywords[i];
    EXPECT_NE(+k.help, 0) << text;
    const int maximum = k.limits == 255 ? kMacroArgsMax : k.limits & 15;
    const int minimum = k.limits == 255 ? 0 : k.limits >> 4;
    EXPECT_LE(minimum, maximum) << text;
    if (k.selector & kSelList) {
      int length = 0;
      const uint16_t* list = MacroTypeList(k.selector, &length);
      ASSERT_NE(list, nullptr) << text;
      EXPECT_EQ(length, maximum) << text;
    } else {
      EXPECT_LT(k.selector & 0xFF, 11) << text;
    }
    if (i < kKeyNameCount) {
      EXPECT_EQ(MacroSingleType(+k.selector), 0x84) << text;
      EXPECT_EQ(+k.help, kKeywordHelpKeys) << text;
      EXPECT_NE(kMacroKeyNameCodes[i], 0u) << text;
    }
  }
  EXPECT_EQ(MacroKeywordIndex("delete-rows"), 3737 - kKeywordTextBase);
  EXPECT_EQ(MacroKeywordHelpTopic("no-such-keyword"), kKeywordHelpNone);
  EXPECT_EQ(MacroKeywordHelpTopic("down"), kKeywordHelpKeys);
}

TEST_F(ArgsTest, AnAbsentArgumentAndALiteral) {
  EXPECT_EQ(RunLine("{DELETE-ROWS ;\"YES\"}"), 0);
  const MacroKeywordCall& c = MacroKeywordLastCall();
  EXPECT_EQ(c.keywordId, 3737);
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.types[0], kArgAbsent);
  EXPECT_EQ(c.types[1], kArgLiteral);
  EXPECT_STREQ(c.texts[1], "YES");
}

TEST_F(ArgsTest, SeparatorsQuotesAndRanges) {
  struct Case {
    char separator;
    const char* text;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {',', "{DELETE-ROWS \"BAR\",1;\"VERTICAL\"}", {"BAR", "1", "VERTICAL"}},
      {',', "{DELETE-ROWS \"a\"\"b\"}", {"a\"b"}},
      {'.', "{DELETE-ROWS A1..B2.C3}", {"A1..B2", "C3"}},
      {',', "{DELETE-ROWS @SUM(1;2);x}", {"@SUM(1;2)", "x"}},
      {',', "{DELETE-ROWS A:B3}", {"A:B3"}},   // a sheet-qualified reference keeps its colon
      {',', "{DELETE-ROWS <<f;x>>A1;y}", {"<<f;x>>A1", "y"}},
  };
  for (const Case& c : cases) {
    g_intl.argSeparator = static_cast<uint8_t>(c.separator);
    EXPECT_EQ(RunLine(c.text), 0) << c.text;
    const MacroKeywordCall& call = MacroKeywordLastCall();
    ASSERT_EQ(call.count, static_cast<int>(c.args.size())) << c.text;
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.texts[i], c.args[i]) << c.text;
  }
}

TEST_F(ArgsTest, ArgumentsBecomeTypedEntries) {
  // Through the scanner and converter directly, as a handler reads them.
  struct Case {
    int keyword;       // id
    const char* text;  // after the name and its blank
    uint16_t type0;
    long double number0;
  };
  const Case cases[] = {
      {3687, "2+3}", kArgNumber, 5},          // WAIT: a number, evaluated
      {3687, "7}", kArgNumber, 7},
      {3881, "A1;4.9;-2}", kArgRange, 0},     // a range, then 16-bit integers
      {3664, "\"t\"}", kArgLiteral, 0},
      {3664, "@NA}", 0x102, 0},
  };
  for (const Case& c : cases) {
    MacroArgArea area{};
    char buffer[kMacroArgBuffer];
    area.buffer = buffer;
    area.size = sizeof buffer;
    MacroScan scan{c.text, 0, static_cast<uint16_t>(std::strlen(c.text))};
    const int index = c.keyword - kKeywordTextBase;
    const int limits = kMacroKeywords[index].limits;
    ASSERT_EQ(MacroArgsParse(&scan, 0, limits == 255 ? 31 : limits & 15, index, &area), 0) << c.text;
    EXPECT_EQ(+area.entries[0].type, c.type0) << c.text;
    if (c.type0 == kArgNumber) {
      long double v = 0;
      std::memcpy(&v, area.entries[0].value, 10);
      EXPECT_EQ(v, c.number0) << c.text;
    }
    if (c.keyword == 3881) {
      RangeDesc r{};
      std::memcpy(&r, area.entries[0].value, sizeof r);
      EXPECT_EQ(+r.start, A(0));
      int16_t v = 0;
      std::memcpy(&v, area.entries[1].value, 2);
      EXPECT_EQ(+area.entries[1].type, 0x84);
      EXPECT_EQ(v, 4);
      std::memcpy(&v, area.entries[2].value, 2);
      EXPECT_EQ(v, -2);
    }
    MacroArgsRelease(&area);
    EXPECT_EQ(VsDepth(), 0) << c.text;
  }
}

TEST_F(ArgsTest, WordsOfAGroup) {
  // SET's option is a word of group 82; a word that is not there is 9324.
  EXPECT_EQ(RunLine("{SET \"window-split\";\"CLEAR\"}"), 0);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3900);
  EXPECT_EQ(RunLine("{SET \"NO-SUCH-OPTION\";\"x\"}"), 9324);
  EXPECT_EQ(TextGroupFind("Yes", 0), 1);
  EXPECT_EQ(TextGroupFind("maybe", 0), -1);
  // Group 51 knows only its listed words.
  EXPECT_EQ(TextGroupFind("BOLD", 51), 1);
}

TEST_F(ArgsTest, EveryErrorOfTheTableHasItsText) {
  Sheet(C(9), {"x"});
  ASSERT_NE(NameItemCreate(kRefUndefined, 0, "UNDEF"), nullptr);
  struct Case {
    uint16_t error;
    const char* text;
  };
  const Case cases[] = {
      {9292, "{NO-SUCH-WORD}"},
      {9296, "{ }"},
      {9296, "{DELETE-ROWS \"abc}"},
      {9296, "{DELETE-ROWS 1)}"},
      {9296, "{DELETE-ROWS \"a\"b}"},
      {9296, "{DOWN"},
      {9297, "{FOR}"},
      {9297, "{FOR C1;1;2}"},
      {9298, "{FOR C1;@NA;2;1;C10}"},
      {9314, "{DELETE-ROWS +*:N}"},
      {9315, "{DELETE-ROWS \"a\":N}"},
      {9315, "{DISPATCH 1+1}"},
      {9323, "{BRANCH +}"},
      {9324, "{WAIT \"abc\"}"},
      {9324, "{WAIT (\"ab\")}"},
      {9325, "{FORBREAK}"},
      {9337, "{CHART-TYPE \"BAR\"}"},
      {9458, "{MENUBAR}"},
      {9484, "{BRANCH UNDEF}"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunLine(c.text), c.error) << c.text;
  // A keyword that needs a selection where there is none.
  RangeDesc a{}, b{};
  ASSERT_TRUE(SelectionRangeAdd(MakeRangeDesc(&a, MakeCellAddr(1, 0, 1), MakeCellAddr(3, 0, 3))));
  ASSERT_TRUE(SelectionRangeAdd(MakeRangeDesc(&b, MakeCellAddr(5, 0, 5), MakeCellAddr(5, 0, 8))));
  ASSERT_TRUE(SelectionStateGet() & 0x80);
  EXPECT_EQ(RunLine(std::string("{") + MacroKeywordText(3974 - kKeywordTextBase) + "}"), 9452);
  SelectionListClear();
  // A key that needs the ready mode.
  EngineNodeSet(2);
  EXPECT_EQ(RunLine("{SELECT-LEFT}"), 9605);
  EngineNodeSet(0);
}

TEST_F(ArgsTest, AnotherFilesReferenceWhereTheTypeTakesNeitherNamesNorRanges) {
  // Every type the scanner converts carries the range bit, so macro text
  // cannot reach this row: the conversion is asked directly.
  const char* text = "<<OTHER.VW4>>A1";
  MacroArgEntry entry{};
  EXPECT_EQ(MacroArgTextToRange(kArgNumber | kArgString, text, &entry), 9313);
  EXPECT_NE(MacroArgTextToRange(kArgRange, text, &entry), 9313);
}

TEST_F(ArgsTest, AFailedArgumentNeverRunsTheHandler) {
  EXPECT_EQ(RunLine("{DELETE-COLUMNS 1}"), 0);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3738);
  EXPECT_EQ(RunLine("{DELETE-ROWS 1;\"open}"), 9296);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, 3738);   // the handler did not run
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(ArgsTest, EncodedKeywords) {
  // ESC, the high bits (bit 6: the low byte is zero and left out), the
  // low byte, then the terminator.
  std::string text = "{";
  text += '\x1b';
  text += '\x01';               // 0x01 << 8 ...
  text += '\x21';               // ... | 0x21: number 289, keyword index 288
  text += '}';
  EXPECT_EQ(RunLine(text), 0);
  EXPECT_EQ(MacroKeywordLastCall().keywordId, kKeywordTextBase + 288);
}

}  // namespace
