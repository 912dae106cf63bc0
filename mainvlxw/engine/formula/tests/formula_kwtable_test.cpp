// The keyword tables: the hash, the build over the two lists of the text
// table, and the lookups the compiler and the macro reader make through them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "formula_fixture.h"
#include "formula_internal.h"
#include "kwtable.h"
#include "ritext.h"

namespace {

std::string ListText(uint16_t first, int i) {
  const char* t = TextById(uint16_t(first + i));
  return t ? t : "";
}

// The index of the first text of the list equal to text, or -1.
int FirstEqual(uint16_t first, int n, const std::string& text) {
  for (int i = 0; i < n; ++i)
    if (ListText(first, i) == text) return i;
  return -1;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class KeywordTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FormulaTestTexts());
    KeywordTablesBuild();
  }
};

TEST(KeywordHashTest, ProductOfBytesModuloTheSize) {
  struct Case {
    uint16_t m;
    const char* text;
    uint16_t hash;
  } cases[] = {
      {288, "", 0},          {485, nullptr, 0},  {288, "A", 65},          {485, "A", 65},
      {288, "AB", 36},       {485, "AB", 476},   {288, "SUM", 65},        {485, "DELETE-ROWS", 138},
      {288, "NETWORKDAYS", 33},  // the product wraps modulo 2^32 before the remainder
      {485, "NETWORKDAYS", 400}, {485, "~", 126}, {288, "\xE9", 233 % 288},  // bytes are unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(KeywordHash(c.m, c.text), c.hash) << (c.text ? c.text : "(null)");
}

TEST_F(KeywordTableTest, TablesHoldEveryIndexOnceAndKeepEmptyEntries) {
  struct List {
    const uint16_t* table;
    int n, m;
  } lists[] = {{FunctionNameTable, kFunctionNameCount, 288}, {MacroKeywordTable, kMacroKeywordCount, 485}};
  for (const List& l : lists) {
    ASSERT_EQ(KeywordTableSize(l.n), l.m);
    std::string seen(size_t(l.n), 0);
    int empty = 0;
    for (int s = 0; s < l.m; ++s) {
      if (l.table[s] == kKeywordSlotEmpty) {
        ++empty;
        continue;
      }
      ASSERT_LT(l.table[s], l.n);
      EXPECT_EQ(seen[l.table[s]]++, 0) << "index " << l.table[s] << " entered twice";
    }
    EXPECT_EQ(empty, l.m - l.n);
  }
}

TEST_F(KeywordTableTest, EveryFunctionNameGivesItsCodeInAnyCase) {
  int named = 0;
  for (int i = 0; i < kFunctionNameCount; ++i) {
    const std::string name = ListText(kFunctionNameFirstText, i);
    if (name.empty()) continue;
    ++named;
    // The list holds capitals: the compiler's lower-case and mixed forms
    // find the same code. Of the names listed twice the first code is found.
    const unsigned code = unsigned(FirstEqual(kFunctionNameFirstText, kFunctionNameCount, name)) + 31;
    EXPECT_EQ(FunctionNameIndex(name.c_str()), int(code - 31)) << name;
    EXPECT_EQ(AtFunctionByName(name.c_str(), int(name.size())), code) << name;
    const std::string lower = Lower(name);
    EXPECT_EQ(AtFunctionByName(lower.c_str(), int(lower.size())), code) << lower;
    std::string mixed = lower;
    mixed[0] = name[0];
    EXPECT_EQ(AtFunctionByName(mixed.c_str(), int(mixed.size())), code) << mixed;
    // The compiler passes the name by its length inside the formula text.
    const std::string inText = lower + "(A1)";
    EXPECT_EQ(AtFunctionByName(inText.c_str(), int(lower.size())), code) << inText;
  }
  EXPECT_GT(named, 250);
  EXPECT_EQ(AtFunctionByName("SUM", 3), 80u);
  EXPECT_EQ(AtFunctionByName("npv", 3), 86u);  // listed again as code 290
  EXPECT_EQ(AtFunctionByName("MIRR", 4), 227u);
}

TEST_F(KeywordTableTest, CaseCountsInTheTableAndNearMissesAreNotFound) {
  const struct {
    const char* text;
    int index;
  } cases[] = {
      {"SUM", 49}, {"sum", -1},  {"Sum", -1}, {"SU", -1},  {"SUMM", -1}, {"SUM ", -1}, {" SUM", -1},
      {"SUMPRODUCTS", -1}, {"ADDIN8", -1}, {"NETWORKDAYS", 254}, {"NETWORKDAYs", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeywordIndexByText(c.text, FunctionNameTable, kFunctionNameCount, kFunctionNameFirstText), c.index)
        << c.text;
  }
  // The list holds empty texts (unused codes): the empty text finds the
  // first of them in the table, but the compiler never asks for it.
  EXPECT_EQ(FunctionNameIndex(""), FirstEqual(kFunctionNameFirstText, kFunctionNameCount, ""));
  EXPECT_EQ(AtFunctionByName("", 0), 0u);
  EXPECT_EQ(AtFunctionByName("SUM", 0), 0u);
  // A name longer than the compiler reads is none, even when a name is its start.
  const std::string longName = "SUM" + std::string(47, 'X');
  EXPECT_EQ(AtFunctionByName(longName.c_str(), int(longName.size())), 0u);
  const std::string longest(kFunctionNameMax, 'X');
  EXPECT_EQ(AtFunctionByName(longest.c_str(), kFunctionNameMax), 0u);
  EXPECT_EQ(FunctionNameIndex(nullptr), -1);
  // The macro keyword list holds no empty text.
  EXPECT_EQ(MacroKeywordTableIndex(""), -1);
}

TEST_F(KeywordTableTest, EveryMacroKeywordIsFoundByItsCapitals) {
  for (int i = 0; i < kMacroKeywordCount; ++i) {
    const std::string text = ListText(kMacroKeywordFirstText, i);
    ASSERT_FALSE(text.empty()) << i;
    // The reader upper-cases what it scanned: the list must hold capitals.
    EXPECT_EQ(text, [&] {
      std::string u = text;
      for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
      return u;
    }()) << i;
    EXPECT_EQ(MacroKeywordTableIndex(text.c_str()), i) << text;
    const std::string lower = Lower(text);
    if (lower != text) {
      EXPECT_EQ(MacroKeywordTableIndex(lower.c_str()), -1) << lower;
    }
    EXPECT_EQ(MacroKeywordTableIndex((text + "X").c_str()), -1) << text;
    EXPECT_EQ(MacroKeywordTableIndex(text.substr(0, text.size() - 1).c_str()),
              FirstEqual(kMacroKeywordFirstText, kMacroKeywordCount, text.substr(0, text.size() - 1)))
        << text;
  }
  EXPECT_EQ(MacroKeywordTableIndex("DELETE-ROWS"), 3983 - kMacroKeywordFirstText);
}

TEST_F(KeywordTableTest, TextsWithTheSameHashAreAllFound) {
  // Find texts of the list that share a hash; each must still give its own
  // index, whichever was entered first.
  const int m = KeywordTableSize(kMacroKeywordCount);
  int pairs = 0;
  for (int i = 0; i < kMacroKeywordCount && pairs < 20; ++i) {
    const std::string a = ListText(kMacroKeywordFirstText, i);
    for (int j = i + 1; j < kMacroKeywordCount; ++j) {
      const std::string b = ListText(kMacroKeywordFirstText, j);
      if (KeywordHash(uint16_t(m), a.c_str()) != KeywordHash(uint16_t(m), b.c_str())) continue;
      ++pairs;
      EXPECT_EQ(MacroKeywordTableIndex(a.c_str()), i) << a;
      EXPECT_EQ(MacroKeywordTableIndex(b.c_str()), j) << b;
    }
  }
  EXPECT_GT(pairs, 0);
}

TEST_F(KeywordTableTest, ATableNeverBuiltAnswersNotFound) {
  // Every entry used and none matching: the probe stops after one round.
  uint16_t full[KeywordTableSize(10)] = {};
  EXPECT_EQ(KeywordIndexByText("NO SUCH TEXT", full, 10, kFunctionNameFirstText), -1);
  uint16_t built[KeywordTableSize(10)];
  EXPECT_EQ(KeywordTableBuild(10, built, kFunctionNameFirstText), 1);
  EXPECT_EQ(KeywordIndexByText("ABS", built, 10, kFunctionNameFirstText), 2);
  EXPECT_EQ(KeywordIndexByText("SUM", built, 10, kFunctionNameFirstText), -1);  // beyond the ten
}

TEST_F(KeywordTableTest, ReplacingTheTextTableRebuildsTheTables) {
  ASSERT_EQ(FunctionNameIndex("SUM"), 49);
  // Without texts nothing is found; the texts loaded again are found again.
  TextFileFreeCurrent();
  EXPECT_EQ(FunctionNameIndex("SUM"), -1);
  EXPECT_EQ(MacroKeywordTableIndex("BEEP"), -1);
  ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), 0);
  EXPECT_EQ(FunctionNameIndex("SUM"), 49);
  EXPECT_EQ(MacroKeywordTableIndex("BEEP"), 3701 - kMacroKeywordFirstText);
}

}  // namespace
